#include "dashboard/FindDatabaseFrame.h"

#include "app/LengthLimit.h"
#include "dashboard/DatabaseSearch.h"
#include "dashboard/FindWindowLayout.h"
#include "dashboard/RowLists.h"
#include "storage/company/fwDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {
const QString kFindPriorTitle = QStringLiteral("Find Prior Year Databases");
}

FindDatabaseFrame::FindDatabaseFrame(QWidget* parent) : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("FindDatabaseFrame"));
    setWindowTitle(kFindPriorTitle);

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
    dashboard::rowList(DB_List, [this] { DbList_A(); });
    fw::limitLength(Version_year, YearLimit);

    AddList_P->setEnabled(false);
    setReturnButton(Find_DB);
}

void FindDatabaseFrame::SetDbYear(int y)
{
    year = y;
    Version_year->setText(QString::number(y));
}

void FindDatabaseFrame::Search_DB()
{
    FindDatabase();
    dbsearch::fillList(DB_List, Find_List);
}

void FindDatabaseFrame::RecursePath1(const QString& folder, QStringList& contentsprior)
{
    dbsearch::collectFiles(folder, contentsprior);
}

void FindDatabaseFrame::FindDatabase()
{
    if (!dbsearch::confirmSearchStart(kFindPriorTitle))
        return;
    const QString folder = dbsearch::chooseSearchFolder();
    Find_List.clear();
    if (folder.isEmpty())
        return;
    if (dbsearch::reportUnreadableFolder(folder))
        return;
    QStringList contentsprior;
    RecursePath1(folder, contentsprior);
    const QString yearText = Version_year->text();
    Find_List = dbsearch::matchingPaths(contentsprior, yearText);
    fwDatabase::fwMessageBox(QStringLiteral("Finished Search."),
                             QStringLiteral("Fennowick 1095 has finished searching for ") + yearText
                                 + QStringLiteral(" databases in ") + folder,
                             4, kFindPriorTitle, 0x100, false);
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
    m_picked = dbsearch::pickedPaths(DB_List, Find_List);
    endModal(AddCode);
}

void FindDatabaseFrame::Cancel_findDB()
{
    endModal(CancelCode);
}
