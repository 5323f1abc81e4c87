#include "dashboard/FindWindowLayout.h"

#include "app/FileAccess.h"
#include "app/ScreenFit.h"
#include "platform/Platform.h"
#include "storage/company/fwDatabase.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace dbsearch {

FindWindowControls buildFindWindow(QWidget* window, const QString& addObjectName)
{
    FindWindowControls c;
    c.year = new QLineEdit(window);
    c.year->setObjectName(QStringLiteral("Version_year"));
    c.find = new QPushButton(QObject::tr("Find"), window);
    c.find->setObjectName(QStringLiteral("Find_DB"));
    c.list = new QTableWidget(0, 1, window);
    c.list->setObjectName(QStringLiteral("DB_List"));
    c.list->setHorizontalHeaderLabels({QObject::tr("Database")});
    c.list->horizontalHeader()->setStretchLastSection(true);
    c.list->verticalHeader()->hide();
    c.list->setSelectionBehavior(QAbstractItemView::SelectRows);
    c.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    c.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.add = new QPushButton(QObject::tr("Add"), window);
    c.add->setObjectName(addObjectName);
    c.cancel = new QPushButton(QObject::tr("Cancel"), window);
    c.cancel->setObjectName(QStringLiteral("Cancel_FindDB"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QObject::tr("Year:"), window));
    top->addWidget(c.year);
    top->addStretch();
    top->addWidget(c.find);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(c.cancel);
    buttons->addWidget(c.add);
    auto* box = new QVBoxLayout(window);
    box->addLayout(top);
    box->addWidget(c.list, 1);
    box->addLayout(buttons);
    fw::keepFitted(window, {600, 400});
    return c;
}

void fillList(QTableWidget* list, const QStringList& paths)
{
    list->clearSelection();
    list->setRowCount(int(paths.size()));
    for (int i = 0; i < paths.size(); ++i)
        list->setItem(i, 0, new QTableWidgetItem(paths.at(i)));
}

QStringList pickedPaths(const QTableWidget* list, const QStringList& paths)
{
    QList<int> rows;
    for (const QModelIndex& i : list->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    QStringList picked;
    for (int r : rows)
        if (r >= 0 && r < paths.size())
            picked << paths.at(r);
    return picked;
}

bool confirmSearchStart(const QString& windowTitle)
{
    const int go = fwDatabase::fwMessageBox(
        QStringLiteral("Find Databases"),
        QStringLiteral("In the following screen, please choose a directory to start searching. To search your entire "
                       "computer, select its root folder (/). However, searching your entire computer may be very "
                       "slow (30+ minutes). For a faster search, select a higher-level directory such as your home "
                       "folder.\n\nYou will not be able to cancel the search once it has "
                       "started. The search may take several minutes, and Fennowick 1095 may appear unresponsive "
                       "during the search."),
        20, windowTitle, 0x100, false);
    return go != 8;
}

QString chooseSearchFolder()
{
    fw::PanelRequest panel;
    panel.title = QStringLiteral("Choose a starting point for your search.");
    panel.prompt = QStringLiteral("Choose");
    return fw::platform().chooseFolder(panel);
}

bool reportUnreadableFolder(const QString& folder)
{
    const fw::FileAccess& fs = fw::fileAccess();
    if (!fs.exists(folder) || fs.isReadable(folder))
        return false;
    fwDatabase::fwMessageBox(QStringLiteral("Unable to find databases."),
                             QStringLiteral("Unable to search the selected directory.\n\nTo resolve this issue,    "
                                            "                 please have a system administrator provide you with "
                                            "Read & Write access for the following directory:\n\n    ")
                                 + folder,
                             4, QStringLiteral("Find Database"), 0x200, false);
    return true;
}

} // namespace dbsearch
