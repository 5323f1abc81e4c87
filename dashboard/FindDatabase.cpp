#include "dashboard/FindDatabase.h"

#include "app/FileAccess.h"
#include "dashboard/DatabaseSearch.h"
#include "dashboard/FindWindowLayout.h"
#include "storage/company/fwDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "platform/Platform.h"

QStringList selected_list;
QString selecteddbname_inFDsearch;

FindDatabase::FindDatabase(QWidget* parent) : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("FindDatabase"));
    setWindowTitle(tr("Find Databases"));

    const dbsearch::FindWindowControls c = dbsearch::buildFindWindow(this, QStringLiteral("Adddblist"));
    Version_year = c.year;
    Find_DB = c.find;
    DB_List = c.list;
    Adddblist = c.add;
    Cancel_FindDB = c.cancel;

    connect(Find_DB, &QPushButton::clicked, this, &FindDatabase::FindDB_Find);
    connect(Adddblist, &QPushButton::clicked, this, &FindDatabase::FindDB_Add);
    connect(Cancel_FindDB, &QPushButton::clicked, this, &FindDatabase::FindDB_Cancel);
    connect(DB_List, &QTableWidget::itemSelectionChanged, this, &FindDatabase::DBList_finddb);
    connect(Version_year, &QLineEdit::textEdited, this, &FindDatabase::LengthValidation);

    Adddblist->setEnabled(false);
    lastselected = -1;
    setReturnButton(Find_DB);
}

void FindDatabase::SetDbYear(int y)
{
    year = y;
    Version_year->setText(QString::number(y));
    PreviousValue_ = Version_year->text();
}

void FindDatabase::LengthValidation(const QString& text)
{
    if (text.size() > YearLimit)
        Version_year->setText(PreviousValue_);
    else
        PreviousValue_ = text;
}

void FindDatabase::reloadTable()
{
    const QSignalBlocker quiet(DB_List);
    DB_List->clearSelection();
    DB_List->setRowCount(int(Find_List.size()));
    for (int i = 0; i < Find_List.size(); ++i)
        DB_List->setItem(i, 0, new QTableWidgetItem(Find_List.at(i)));
}

void FindDatabase::FindDB_Find()
{
    FindDatabase_Search();
    reloadTable();
}

void FindDatabase::RecursePath(const QString& folder, QStringList& contents)
{
    dbsearch::collectFiles(folder, contents);
}

void FindDatabase::FindDatabase_Search()
{
    const int go = fwDatabase::fwMessageBox(
        QStringLiteral("Find Databases"),
        QStringLiteral("In the following screen, please choose a directory to start searching. To search your entire "
                       "computer, select your local hard disk (usually 'Macintosh HD'). However, searching your entire "
                       "computer may be very slow (30+ minutes). For a faster search, select a higher-level directory "
                       "such as your 'Users' directory.\n\nYou will not be able to cancel the search once it has "
                       "started. The search may take several minutes, and Fennowick 1095 may appear unresponsive "
                       "during the search."),
        20, QStringLiteral("Find Databases"), 0x100, false);
    if (go == 8)
        return;
    fw::PanelRequest panel;
    panel.title = QStringLiteral("Choose a starting point for your search.");
    panel.prompt = QStringLiteral("Choose");
    QString folder = fw::platform().chooseFolder(panel);
    if (folder.isEmpty())
        return;
    Find_List.clear();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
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
    QStringList contents;
    RecursePath(folder, contents);
    Find_List = dbsearch::matchingPaths(contents, Version_year->text());
    fwDatabase::fwMessageBox(QStringLiteral("Finished Search."),
                             QStringLiteral("Fennowick 1095 has finished searching for ") + QString::number(year)
                                 + QStringLiteral(" databases in ") + folder,
                             4, QStringLiteral("Find Database"), 0x100, false);
}

void FindDatabase::DBList_finddb()
{
    const QList<QTableWidgetItem*> items = DB_List->selectedItems();
    if (items.isEmpty()) {
        if (lastselected >= 0 && lastselected < DB_List->rowCount()) {
            const QSignalBlocker quiet(DB_List);
            DB_List->selectRow(lastselected);
        }
        return;
    }
    Adddblist->setEnabled(true);
    setReturnButton(Adddblist);
    lastselected = DB_List->currentRow() >= 0 ? DB_List->currentRow() : items.first()->row();
}

void FindDatabase::FindDB_Add()
{
    QList<int> rows;
    for (const QModelIndex& i : DB_List->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    selected_list.clear();
    for (int r : rows)
        if (r >= 0 && r < Find_List.size())
            selected_list << Find_List.at(r);
    endModal(AddCode);
}

void FindDatabase::FindDB_Cancel()
{
    endModal(CancelCode);
}
