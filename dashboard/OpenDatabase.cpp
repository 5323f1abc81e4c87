/*
 * Shows the listed databases in a modal window and hands back the one the user settles on.
 * Selected is the shared state: an index that fits infoVec, db_info_list and the table rows alike,
 * or -1 for no choice. Filling the list sets it from the wanted path, and a change of the
 * highlighted row sets it again through DBList; both then run RefreshButtonsAndText, which copies
 * the entry to m_chosen and may take the choice back. The buttons only end the window with a code,
 * and GetSelectedDatabase gives the entry.
 */
#include "dashboard/OpenDatabase.h"

#include "app/AppDatabase.h"
#include "app/FileAccess.h"
#include "app/ScreenFit.h"
#include "app/Teller.h"
#include "dashboard/DashboardStore.h"
#include "storage/company/CompanyDatabase.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

QString listedButMissingText(const databaseInfo& entry)
{
    return QStringLiteral("The following 1095 Company Database is listed, but its file is not at its path:\n\n    ")
        + entry.name();
}

OpenDatabase::OpenDatabase(CompanyDatabase& db, QWidget* parent) : ModalWindow(CancelCode, parent), m_db(db)
{
    setObjectName(QStringLiteral("OpenDatabase"));
    setWindowTitle(tr("Open Database"));

    DBListTable = new QTableWidget(0, 1, this);
    DBListTable->setObjectName(QStringLiteral("DBList"));
    DBListTable->setHorizontalHeaderLabels({tr("Database")});
    DBListTable->horizontalHeader()->setStretchLastSection(true);
    DBListTable->verticalHeader()->hide();
    DBListTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBListTable->setSelectionMode(QAbstractItemView::SingleSelection);
    DBListTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Path_Label = new QLabel(this);
    Path_Label->setObjectName(QStringLiteral("Path_Label"));
    DB_Manager_Txt = new QLineEdit(this);
    DB_Manager_Txt->setObjectName(QStringLiteral("DB_Manager_Txt"));
    DB_Manager_Txt->setReadOnly(true);
    OpenBtn = new QPushButton(tr("Open"), this);
    OpenBtn->setObjectName(QStringLiteral("OpenBtn"));
    CancelBtn = new QPushButton(tr("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("OpenDB_Cancel"));

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(Path_Label);
    pathRow->addWidget(DB_Manager_Txt, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    buttons->addWidget(OpenBtn);
    auto* box = new QVBoxLayout(this);
    box->addWidget(DBListTable, 1);
    box->addLayout(pathRow);
    box->addLayout(buttons);
    fw::keepFitted(this, {520, 360});

    connect(DBListTable, &QTableWidget::itemSelectionChanged, this, [this] { DBList(); });
    connect(OpenBtn, &QPushButton::clicked, this, &OpenDatabase::OpenDB);
    connect(CancelBtn, &QPushButton::clicked, this, &OpenDatabase::OpenDB_Cancel);

    // Pre-choose the open database, else the most recent one.
    m_chosen = databaseInfo();
    // Runs last because it fills the table and path field and may make Open the Return button, so
    // these must exist by now.
    RefreshListAndSelect(dashboard::preselectedDatabase(m_db));
}

// Empty when no row is chosen. The reset is needed because m_chosen keeps the last entry looked
// at, even after its row was refused.
std::optional<databaseInfo> OpenDatabase::GetSelectedDatabase()
{
    if (Selected < 0)
        m_chosen.reset();
    return m_chosen;
}

// Rebuilds the list from the catalogue, or leaves it empty while the catalogue is not ready. Rows
// keep the order of infoVec, since a row number is later used as an index into it.
void OpenDatabase::RefreshListAndSelect(const std::optional<databaseInfo>& preChoose)
{
    Selected = -1;
    db_info_list.clear();
    infoVec = dashboard::appDb().IsReady() ? dashboard::appDb().SelectDatabaseList() : QList<databaseInfo>();
    CompanyDatabase& db = m_db;
    const QString openPath = db.IsReady() ? db.GetPath() : QString();
    for (int i = 0; i < infoVec.size(); ++i) {
        const databaseInfo& e = infoVec.at(i);
        DBList_Model row;
        const bool isOpen = db.IsReady() && openPath == e.path();
        row.setName((isOpen ? QStringLiteral("* ") : QStringLiteral("  ")) + e.name());
        row.setYear(QString::number(e.year()));
        db_info_list << row;
        // Paths are compared as exact text. Should two entries share the path, the later one is
        // chosen, as the loop runs on.
        if (preChoose && preChoose->path() == e.path())
            Selected = i;
    }
    // With neither an open nor a recent database listed, the first one that
    // can be opened is the choice, so that Return opens something.
    const fw::FileAccess& fs = fw::fileAccess();
    // Skipped once a row was matched above. With a missing file at 0, a read-only one at 1 and a
    // usable one at 2, Selected becomes 2; with none usable it stays -1.
    for (int i = 0; Selected < 0 && i < infoVec.size(); ++i) {
        const QString path = infoVec.at(i).path();
        if (fs.exists(path) && fs.isReadable(path) && fs.isWritable(path))
            Selected = i;
    }
    {
        // Without the blocker, clearing a highlighted row would call DBList in the middle of the
        // refill and overwrite Selected with -1.
        const QSignalBlocker quiet(DBListTable);
        DBListTable->clearSelection();
        DBListTable->setRowCount(int(db_info_list.size()));
        for (int i = 0; i < db_info_list.size(); ++i)
            DBListTable->setItem(i, 0, new QTableWidgetItem(db_info_list.at(i).Name()));
        DBListTable->setCurrentIndex(QModelIndex());
    }
    // Must come before the row is highlighted: a file that cannot be accessed sets Selected back
    // to -1 here, and then no row is selected.
    RefreshButtonsAndText();
    // The pre-chosen row looks chosen, so that what Open hands back is what
    // the list shows, and a click on it keeps it.
    if (Selected >= 0) {
        const QSignalBlocker quiet(DBListTable);
        DBListTable->selectRow(Selected);
        DBListTable->setFocus();
        setReturnButton(OpenBtn);
    }
}

// Brings the flags, the path field and m_chosen in line with Selected.
void OpenDatabase::RefreshButtonsAndText()
{
    dbExists = dbAccess = dbIsOpen = false;
    if (Selected < 0) {
        DB_Manager_Txt->clear();
    } else {
        m_chosen = infoVec.at(Selected);
        const QString path = m_chosen->path();
        dbExists = fw::fileAccess().exists(path);
        if (dbExists) {
            dbAccess = dashboard::canAccessFile(path, true, QStringLiteral("Unable to access the selected database."),
                                                QString());
            if (dbAccess) {
                CompanyDatabase& db = m_db;
                dbIsOpen = db.IsReady() && db.GetPath() == path;
                DB_Manager_Txt->setText(path);
                // A long path shows from its start.
                DB_Manager_Txt->setCursorPosition(0);
            } else {
                // The refused row loses its highlight with signals held back, so DBList is not
                // entered again from here. As Selected is then -1, choosing that row once more
                // repeats the access check.
                const QSignalBlocker quiet(DBListTable);
                DBListTable->clearSelection();
                Selected = -1;
                dbExists = false;
                DB_Manager_Txt->clear();
            }
        } else {
            // Not at its path: the row stays chosen, with the path it was
            // looked for at; a click on it says so (tellIfMissing), and
            // Open hands it on to be told as not opened.
            DB_Manager_Txt->setText(path);
            DB_Manager_Txt->setCursorPosition(0);
        }
    }
    Path_Label->setText(QStringLiteral("Path"));
}

// Called only after a change of row, so a missing file that was pre-chosen raises no message as
// the window opens. A refused file is passed over too, its Selected being -1.
void OpenDatabase::tellIfMissing()
{
    if (Selected < 0 || dbExists || !m_chosen)
        return;
    fw::tellFailure(fw::missingFile(m_chosen->path()), QStringLiteral("Unable to access the selected database."),
                    listedButMissingText(*m_chosen), windowTitle());
}

void OpenDatabase::DBList()
{
    // The choice is the highlighted row, whether it came by a click or by the
    // arrow keys; a click on the chosen row keeps it.
    const QList<QTableWidgetItem*> items = DBListTable->selectedItems();
    const int row = items.isEmpty() ? -1 : items.first()->row();
    // A row of -1 is let through, so that losing the highlight also clears the path field.
    if (row == Selected && row >= 0)
        return;
    Selected = row;
    if (Selected >= 0)
        setReturnButton(OpenBtn);
    RefreshButtonsAndText();
    tellIfMissing();
}

void OpenDatabase::OpenDB()
{
    endModal(OpenCode);
}

void OpenDatabase::OpenDB_Cancel()
{
    endModal(CancelCode);
}
