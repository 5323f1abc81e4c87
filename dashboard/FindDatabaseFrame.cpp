#include "dashboard/FindDatabaseFrame.h"

#include "app/FileAccess.h"
#include "dashboard/DatabaseSearch.h"
#include "dashboard/FindWindowLayout.h"
#include "platform/Platform.h"
#include "storage/company/fwDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace {
const QString kTitle = QStringLiteral("Find Prior Year Databases");
}

FindDatabaseFrame::FindDatabaseFrame(QWidget* parent) : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("FindDatabaseFrame"));
    setWindowTitle(kTitle);

    const dbsearch::FindWindowControls c = dbsearch::buildFindWindow(this, QStringLiteral("AddList_P"));
    Version_year = c.year;
    Find_DB = c.find;
    DB_List = c.list;
    AddList_P = c.add;
    Cancel_FindDB = c.cancel;

    connect(Find_DB, &QPushButton::clicked, this, &FindDatabaseFrame::Search_DB);
    connect(AddList_P, &QPushButton::clicked, this, &FindDatabaseFrame::AddList_FindDB);
    connect(Cancel_FindDB, &QPushButton::clicked, this, &FindDatabaseFrame::Cancel_findDB);
    connect(DB_List, &QTableWidget::cellClicked, this, &FindDatabaseFrame::DbList_A);
    connect(Version_year, &QLineEdit::textEdited, this, &FindDatabaseFrame::LengthValidation);

    AddList_P->setEnabled(false);
    setReturnButton(Find_DB);
}

void FindDatabaseFrame::SetDbYear(int y)
{
    year = y;
    Version_year->setText(QString::number(y));
    PreviousValue_ = Version_year->text();
}

void FindDatabaseFrame::LengthValidation(const QString& text)
{
    if (text.size() > YearLimit)
        Version_year->setText(PreviousValue_);
    else
        PreviousValue_ = text;
}

void FindDatabaseFrame::reloadTable()
{
    DB_List->clearSelection();
    DB_List->setRowCount(int(Find_List.size()));
    for (int i = 0; i < Find_List.size(); ++i)
        DB_List->setItem(i, 0, new QTableWidgetItem(Find_List.at(i)));
}

void FindDatabaseFrame::Search_DB()
{
    FindDatabase();
    reloadTable();
}

void FindDatabaseFrame::RecursePath1(const QString& folder, QStringList& contentsprior)
{
    dbsearch::collectFiles(folder, contentsprior);
}

void FindDatabaseFrame::FindDatabase()
{
    const int go = fwDatabase::fwMessageBox(
        QStringLiteral("Find Databases"),
        QStringLiteral("In the following screen, please choose a directory to start searching. To search your entire "
                       "computer, select your local hard disk (usually 'Macintosh HD'). However, searching your entire "
                       "computer may be very slow (30+ minutes). For a faster search, select a higher-level directory "
                       "such as your 'Users' directory.\n\nYou will not be able to cancel the search once it has "
                       "started. The search may take several minutes, and Fennowick 1095 may appear unresponsive "
                       "during the search."),
        20, kTitle, 0x100, false);
    if (go == 8)
        return;
    fw::PanelRequest panel;
    panel.title = QStringLiteral("Choose a starting point for your search.");
    panel.prompt = QStringLiteral("Choose");
    const QString folder = fw::platform().chooseFolder(panel);
    Find_List.clear();
    if (folder.isEmpty())
        return;
    const fw::FileAccess& fs = fw::fileAccess();
    if (fs.exists(folder) && !fs.isReadable(folder)) {
        fwDatabase::fwMessageBox(QStringLiteral("Unable to find databases."),
                                 QStringLiteral("Unable to search the selected directory.\n\nTo resolve this issue,    "
                                                "                 please have a system administrator provide you with "
                                                "Read & Write access for the following directory:\n\n    ")
                                     + folder,
                                 4, QStringLiteral("Find Database"), 0x200, false);
        return;
    }
    QStringList contentsprior;
    RecursePath1(folder, contentsprior);
    const QString yearText = Version_year->text();
    Find_List = dbsearch::matchingPaths(contentsprior, yearText);
    fwDatabase::fwMessageBox(QStringLiteral("Finished Search."),
                             QStringLiteral("Fennowick 1095 has finished searching for ") + yearText
                                 + QStringLiteral(" databases in ") + folder,
                             4, kTitle, 0x100, false);
}

void FindDatabaseFrame::DbList_A()
{
    if (DB_List->selectionModel()->selectedRows().isEmpty()) {
        if (lastselected >= 0 && lastselected < DB_List->rowCount())
            DB_List->selectRow(lastselected);
        return;
    }
    AddList_P->setEnabled(true);
    lastselected = DB_List->currentRow();
}

void FindDatabaseFrame::AddList_FindDB()
{
    QList<int> rows;
    for (const QModelIndex& i : DB_List->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    selected_list = QStringList();
    for (int r : rows)
        if (r >= 0 && r < Find_List.size())
            selected_list << Find_List.at(r);
    selecteddbname_inFDsearch = selected_list.value(0);
    endModal(AddCode);
}

void FindDatabaseFrame::Cancel_findDB()
{
    endModal(CancelCode);
}
