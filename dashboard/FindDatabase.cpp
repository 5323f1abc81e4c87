#include "dashboard/FindDatabase.h"

#include "app/LengthLimit.h"
#include "dashboard/DatabaseSearch.h"
#include "dashboard/FindWindowLayout.h"
#include "dashboard/RowLists.h"
#include "storage/company/fwDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>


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
    // Every change of the selection, by click or key, is taken in here.
    connect(DB_List, &QTableWidget::itemSelectionChanged, this, &FindDatabase::DBList_finddb);
    dashboard::rowList(DB_List);
    fw::limitLength(Version_year, YearLimit);

    Adddblist->setEnabled(false);
    lastselected = -1;
    setReturnButton(Find_DB);
}

void FindDatabase::SetDbYear(int y)
{
    year = y;
    Version_year->setText(QString::number(y));
}

void FindDatabase::FindDB_Find()
{
    FindDatabase_Search();
    const QSignalBlocker quiet(DB_List);
    dbsearch::fillList(DB_List, Find_List);
}

void FindDatabase::RecursePath(const QString& folder, QStringList& contents)
{
    dbsearch::collectFiles(folder, contents);
}

void FindDatabase::FindDatabase_Search()
{
    if (!dbsearch::confirmSearchStart(QStringLiteral("Find Databases")))
        return;
    QString folder = dbsearch::chooseSearchFolder();
    if (folder.isEmpty())
        return;
    Find_List.clear();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (dbsearch::reportUnreadableFolder(folder))
        return;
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
    m_picked = dbsearch::pickedPaths(DB_List, Find_List);
    endModal(AddCode);
}

void FindDatabase::FindDB_Cancel()
{
    endModal(CancelCode);
}
