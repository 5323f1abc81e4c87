#include "dashboard/DatabaseManagerDialog.h"
#include "app/AccountSettings.h"
#include "dashboard/UpgradeJob.h"
#include "app/Teller.h"
#include "platform/ScratchArea.h"
#include "platform/SharedFolder.h"
#include "app/ScreenFit.h"

#include "app/AppDatabase.h"
#include "app/BackgroundTask.h"
#include "app/CommonName.h"
#include "app/FennowickDir.h"
#include "app/FileAccess.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "app/fwDatabaseHelpers.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/DialogButtons.h"
#include "dashboard/FindDatabase.h"
#include "dashboard/LostDatabases.h"
#include "dashboard/OpenDatabase.h"
#include "dashboard/RowLists.h"
#include "platform/JobProgress.h"
#include "platform/Platform.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/JobOutcome.h"
#include "storage/company/Integrity.h"
#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/Sqlite.h"
#include "storage/company/fwDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <unistd.h>


namespace {

const QString kAddHeadline = QStringLiteral("Unable to add database to list.");
const QString kRenameFailed = QStringLiteral("Unable to rename database.");
const QString kMoveFailed = QStringLiteral("Unable to move database.");
const QString kScratchName = QStringLiteral("temporaryRestoreDatabase.db");
constexpr int kYes = 2;
constexpr int kNo = 16;
constexpr int kCancel = 8;

bool exists(const QString& path)
{
    return !path.isEmpty() && fw::fileAccess().exists(path);
}

QString folderWithSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

DatabaseManagerDialog::DatabaseManagerDialog(CompanyDatabase& db, QWidget* parent)
    : ModalWindow(CloseCode, parent), m_db(db)
{
    setObjectName(QStringLiteral("DatabaseManagerDialog"));
    setWindowTitle(tr("Database Manager"));

    DbList = new QTableWidget(0, 2, this);
    DbList->setObjectName(QStringLiteral("DbList"));
    DbList->setHorizontalHeaderLabels({tr("Name"), tr("Year")});
    DbList->horizontalHeader()->setStretchLastSection(false);
    DbList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DbList->verticalHeader()->hide();
    DbList->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbList->setSelectionMode(QAbstractItemView::SingleSelection);
    DbList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Path_Label = new QLabel(this);
    Path_Label->setObjectName(QStringLiteral("Path_Label"));
    DBManger_TxtPath = new QLineEdit(this);
    DBManger_TxtPath->setObjectName(QStringLiteral("DBManger_TxtPath"));
    DBManger_TxtPath->setReadOnly(true);
    Create_Button = dashboard::makeButton(this, tr("Create Database"), "Create_Button");
    OpenDB_B = dashboard::makeButton(this, tr("Open Database"), "OpenDB_B");
    AddDB_List = dashboard::makeButton(this, QStringLiteral("Add Database to List"), "AddDB_List");
    FindDB = dashboard::makeButton(this, tr("Find Databases"), "FindDB");
    Rename_DB = dashboard::makeButton(this, tr("Rename Database"), "Rename_DB");
    MoveDB_Button = dashboard::makeButton(this, tr("Move Database"), "MoveDB_Button");
    RemoveDB_Button = dashboard::makeButton(this, tr("Remove Database"), "RemoveDB_Button");
    Help_Button = dashboard::makeButton(this, tr("Help"), "Help_Button");
    CloseDB_Button = dashboard::makeButton(this, tr("Close"), "CloseDB_Button");

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {Create_Button, OpenDB_B, AddDB_List, FindDB, Rename_DB, MoveDB_Button, RemoveDB_Button})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(Help_Button);
    side->addWidget(CloseDB_Button);
    auto* top = new QHBoxLayout;
    top->addWidget(DbList, 1);
    top->addLayout(side);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(Path_Label);
    pathRow->addWidget(DBManger_TxtPath, 1);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top, 1);
    box->addLayout(pathRow);
    fw::keepFitted(this, {680, 420});

    connect(DbList, &QTableWidget::cellClicked, this, [this] { DBM_ListSel(); });
    // Clicks beside the rows are handled by the manager, not the view.
    DbList->viewport()->installEventFilter(this);
    // A key or a drag is never a second click: it chooses the row it ends on.
    dashboard::rowList(DbList, [this] { takeRow(tableRow()); });
    connect(Create_Button, &QPushButton::clicked, this, &DatabaseManagerDialog::DBM_CreateNewDB);
    connect(OpenDB_B, &QPushButton::clicked, this, &DatabaseManagerDialog::DBM_OpenDB);
    connect(AddDB_List, &QPushButton::clicked, this, &DatabaseManagerDialog::DBManager_BtnAddDb);
    connect(FindDB, &QPushButton::clicked, this, &DatabaseManagerDialog::DBManager_BtnFindDB);
    connect(Rename_DB, &QPushButton::clicked, this, &DatabaseManagerDialog::DBManager_BtnRenameDB);
    connect(MoveDB_Button, &QPushButton::clicked, this, &DatabaseManagerDialog::DBManager_BtnMoveDB);
    connect(RemoveDB_Button, &QPushButton::clicked, this, &DatabaseManagerDialog::DBManager_BtnRemoveDB);
    connect(Help_Button, &QPushButton::clicked, this, &DatabaseManagerDialog::HelpButton);
    connect(CloseDB_Button, &QPushButton::clicked, this, &DatabaseManagerDialog::CloseDbManager);
    // Tab goes from the list down its buttons, then to the path below.
    dashboard::setTabChain({DbList, Create_Button, OpenDB_B, AddDB_List, FindDB, Rename_DB, MoveDB_Button,
                            RemoveDB_Button, Help_Button, CloseDB_Button, DBManger_TxtPath});

    // Loading.
    m_buttonsOn.clear();
    lastSelected = -1;
    m_chosen = databaseInfo();
    setReturnButton(Create_Button);
    const std::optional<databaseInfo> entry = dashboard::preselectedDatabase(m_db);
    if (entry && !entry->path().isEmpty())
        DBManger_TxtPath->setText(entry->path());
    RefreshListAndSelect(entry);
}

QString DatabaseManagerDialog::openDatabasePath() const
{
    return m_db.IsReady() ? m_db.GetPath() : QString();
}

DatabaseManagerDialog::~DatabaseManagerDialog() = default;

std::optional<databaseInfo> DatabaseManagerDialog::GetDatabaseInfo() const
{
    return m_chosen;
}

// ---------------------------------------------------------------------------
// List and buttons

int DatabaseManagerDialog::tableRow() const
{
    const QList<QTableWidgetItem*> items = DbList->selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
}

void DatabaseManagerDialog::selectTableRow(int row)
{
    DbList->clearSelection();
    if (row >= 0 && row < DbList->rowCount())
        DbList->selectRow(row);
}

// The keys work in the list from the chosen row (the open or last-used file
// when the window opens); Return still reaches Open.
void DatabaseManagerDialog::focusList()
{
    if (Selected >= 0 && Selected < DbList->rowCount())
        DbList->setCurrentCell(Selected, 0, QItemSelectionModel::NoUpdate);
    DbList->setFocus();
}

void DatabaseManagerDialog::RefreshListAndSelect(const std::optional<databaseInfo>& entry)
{
    Selected = -1;
    db_info_list.clear();
    infoVec = dashboard::appDb().IsReady() ? dashboard::appDb().SelectDatabaseList() : QList<databaseInfo>();
    const QString openPath = openDatabasePath();
    int pick = -1;
    for (int i = 0; i < infoVec.size(); ++i) {
        const databaseInfo& e = infoVec.at(i);
        DBList_Model row;
        row.setName(e.name());
        const bool isOpen = !openPath.isEmpty() && openPath == e.path();
        row.setYear((isOpen ? QStringLiteral("* ") : QStringLiteral("  ")) + QString::number(e.year()));
        db_info_list << row;
        if (entry && !entry->path().isEmpty() && entry->path() == e.path() && pick < 0)
            pick = i;
    }
    DbList->clearSelection();
    DbList->setRowCount(int(db_info_list.size()));
    for (int i = 0; i < db_info_list.size(); ++i) {
        DbList->setItem(i, 0, new QTableWidgetItem(db_info_list.at(i).Name()));
        DbList->setItem(i, 1, new QTableWidgetItem(db_info_list.at(i).Year()));
    }
    if (pick >= 0) {
        Selected = pick;
        selectTableRow(pick);
    }
    if (!db_info_list.isEmpty())
        setReturnButton(OpenDB_B);
    if (Selected < 0 && lastSelected >= 0 && lastSelected < infoVec.size())
        Selected = lastSelected;
    RefreshButtonsAndText();
    if (!db_info_list.isEmpty())
        focusList();
}

void DatabaseManagerDialog::RefreshButtonsAndText()
{
    dbExists = dbAccess = dbIsOpen = false;
    bool usable = false;
    if (Selected >= 0 && Selected < infoVec.size()) {
        m_chosen = infoVec.at(Selected);
        const QString path = m_chosen->path();
        dbExists = exists(path);
        if (dbExists)
            dbAccess = dashboard::canAccessFile(path, true, QStringLiteral("Unable to access the selected database."),
                                                QString());
        if (dbExists && dbAccess) {
            dbIsOpen = openDatabasePath() == path;
            usable = true;
        } else {
            DbList->clearSelection();
            Selected = -1;
            dbExists = false;
        }
    } else {
        Selected = -1;
    }
    if (!usable) {
        m_chosen.reset();
        for (QPushButton* b : {Rename_DB, MoveDB_Button, RemoveDB_Button, OpenDB_B})
            b->setEnabled(false);
        DBManger_TxtPath->clear();
    } else {
        for (QPushButton* b : {Rename_DB, MoveDB_Button, RemoveDB_Button})
            b->setEnabled(true);
        OpenDB_B->setEnabled(!dbIsOpen);
        DBManger_TxtPath->setText(m_chosen->path());
    }
    AddDB_List->setText(QStringLiteral("Add Database to List"));
    Path_Label->setText(QStringLiteral("Path"));
    if (Selected >= 0) {
        selectTableRow(Selected);
        lastSelected = Selected;
    }
    if (!db_info_list.isEmpty() && returnButton() == Create_Button)
        setReturnButton(OpenDB_B);
}

bool DatabaseManagerDialog::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == DbList->viewport()
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick)
        && !DbList->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid()) {
        // The view would drop the selection without a cellClicked; the
        // manager's own click handling decides instead.
        if (type == QEvent::MouseButtonRelease && tableRow() < 0)
            DBM_ListSel();
        return true;
    }
    return ModalWindow::eventFilter(watched, event);
}

void DatabaseManagerDialog::DBM_ListSel()
{
    const int row = tableRow();
    if (row >= 0 && row == lastSelected) {
        // A second click on the chosen row unselects it.
        Selected = lastSelected = -1;
        DbList->clearSelection();
        RefreshButtonsAndText();
        return;
    }
    takeRow(row);
}

void DatabaseManagerDialog::takeRow(int row)
{
    Selected = row;
    if (row < 0 && lastSelected >= 0) {
        // Nothing selected (a click beside the rows) keeps the previous choice.
        Selected = lastSelected;
        selectTableRow(Selected);
        RefreshButtonsAndText();
        lastSelected = Selected;
    } else if (row < 0) {
        Selected = lastSelected = -1;
        DbList->clearSelection();
        RefreshButtonsAndText();
    } else {
        setReturnButton(OpenDB_B);
        RefreshButtonsAndText();
        lastSelected = Selected;
        // A listed file that is not at its path cannot be chosen: said, so
        // the click is not taken for one that missed.
        if (row < infoVec.size() && !exists(infoVec.at(row).path()))
            tell(fw::missingFile(infoVec.at(row).path()), QStringLiteral("Unable to access the selected database."),
                 listedButMissingText(infoVec.at(row)));
    }
}

QList<QPushButton*> DatabaseManagerDialog::bracketed() const
{
    return {Help_Button, Create_Button, AddDB_List, FindDB, Rename_DB, MoveDB_Button, RemoveDB_Button, OpenDB_B,
            CloseDB_Button};
}

void DatabaseManagerDialog::DisableBtns()
{
    m_buttonsOn.clear();
    for (QPushButton* b : bracketed()) {
        m_buttonsOn << b->isEnabled();
        b->setEnabled(false);
    }
}

void DatabaseManagerDialog::EnableBtns()
{
    const QList<QPushButton*> buttons = bracketed();
    for (int i = 0; i < buttons.size() && i < m_buttonsOn.size(); ++i)
        buttons.at(i)->setEnabled(m_buttonsOn.at(i));
}

int DatabaseManagerDialog::message(const QString& caption, const QString& details, int style, int image,
                                   bool defaultNo, const QString& title)
{
    DisableBtns();
    const int answer = fwDatabase::fwMessageBox(caption, details, style, title, image, defaultNo);
    EnableBtns();
    return answer;
}

QString DatabaseManagerDialog::relocationInstructions(const QString& name) const
{
    return QStringLiteral(
               "If you are the only one who accesses this database, you may safely continue renaming or moving the "
               "database now and ignore the following insructions.\n\n Other users accessing this database from "
               "different computers will need to re-locate this database after renaming or moving.If the database is "
               "being accessed by multiple users, please follow these instructions to succussfully modify this "
               "database file and re-locate it on other computers:\n")
        + QStringLiteral("    (1) Exit Fennowick 1095 on all other computers that access this database.\n")
        + QStringLiteral("    (2) Continue modifying the database file from this computer.\n")
        + QStringLiteral("    (3) For each computer that accesses this database, complete the following steps:\n")
        + QStringLiteral("    (4) Launch Fennowick 1095 and open the Database Manager from the 'File' menu.\n")
        + QStringLiteral("    (5) Click the 'Add Database to List' button.\n")
        + QStringLiteral("    (6) Navigate the File Dialog to find the modified database file of the following "
                         "database:\n")
        + QStringLiteral("        \"") + name + QStringLiteral("\"\n")
        + QStringLiteral("    (7) Click 'Open' to list the database at its new place.\n\n\n")
        + QStringLiteral("TIP: You can print these instructions by clicking the 'Print' link under the Fennowick logo, "
                         "or save them by clicking the 'Copy' link and then pasting the message into your favorite "
                         "text editor.\n\n")
        + QStringLiteral("Do you want to continue modifying this database file?");
}

bool DatabaseManagerDialog::claimForChange(fw::sql::FileSwap& swap, const QString& caption, const QString& what)
{
    // Held through the whole change: a file another copy of the program
    // works in is never renamed, moved or deleted under it. Another copy (or
    // account) has it, or the claim could not be made or read: the claim
    // says which.
    const fw::Failure held = swap.claim();
    if (held.failed())
        tell(held, caption, what);
    return !held.failed();
}

void DatabaseManagerDialog::tell(const fw::Failure& failure, const QString& caption, const QString& what)
{
    DisableBtns();
    fw::tellFailure(failure, caption, what, QStringLiteral("Database Manager"));
    EnableBtns();
}

fw::JobOutcome DatabaseManagerDialog::storeName(const QString& path, const QString& name, const QString& title)
{
    if (!exists(path))
        return fw::JobOutcome::notOpened(fw::Failure::of(
            fw::Failure::Reason::Missing, QStringLiteral("The file cannot be found."), path));
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Reading the database..."));
    return fw::runJob(title, progress, fw::JobFile::upgradedCompany(path),
                      [&](fw::JobContext& context) {
                          if (name.isEmpty())
                              return;
                          CompanyDatabase& file = context.company();
                          const fw::sql::FailureWatch watch(file.db());
                          if (!file.SetName(name) || file.GetName() != name)
                              context.fail(fw::storage::failureOf(path, watch,
                                                                  QStringLiteral("The new name was not stored in "
                                                                                 "the database.")));
                      },
                      this);
}

fw::JobOutcome DatabaseManagerDialog::heldByAnotherProgram(const fw::sql::FileSwap& swap)
{
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Reading the database..."));
    return fw::runJob(QStringLiteral("Remove Database"), progress, fw::JobFile::none(),
                      [&](fw::JobContext& context) {
                          // A lock that keeps everyone out, taken and given
                          // back: no page and no journal is written.
                          if (const fw::Failure inUse = swap.inUseNow(fw::sql::FileSwap::Hold::ForRemoval);
                              inUse.failed())
                              context.fail(inUse);
                      },
                      this);
}

QStringList DatabaseManagerDialog::madeFolders(const FennowickDir& tree)
{
    QStringList missing;
    for (const QString& folder : tree.folders()) {
        if (!QFileInfo(folder).isDir())
            missing << folder;
    }
    return missing;
}

void DatabaseManagerDialog::removeMadeFolders(const FennowickDir& tree, const QStringList& missingBefore)
{
    // Deepest first; a folder that holds anything now (someone else's) stays.
    QStringList folders = tree.folders();
    std::reverse(folders.begin(), folders.end());
    for (const QString& folder : folders) {
        if (missingBefore.contains(folder))
            QDir().rmdir(folder);
    }
}

bool DatabaseManagerDialog::ConfirmFileChange(bool warn)
{
    if (!m_chosen)
        return false;
    const QString path = m_chosen->path();
    if (!exists(path)) {
        message(QStringLiteral("Unable to modify database file."),
                QStringLiteral("Unable to locate database. The file may have been moved, renamed, or deleted without "
                               "using Fennowick 1095.\n\nTo resolve this issue, use the 'Add Database to List' "
                               "button to browse for the missing database."),
                4, 0x200);
        return false;
    }
    if (!dashboard::canAccessFile(path, true, QStringLiteral("Unable to modify database file."),
                                  QStringLiteral("Unable to access the selected database.")))
        return false;
    if (openDatabasePath() == path) {
        message(QStringLiteral("Database must be closed before modifying."),
                QStringLiteral("The currently open database must be closed before the database file can be modified. "
                               "Please close the Database Manager and select 'Close Database' from the 'File' menu "
                               "before modifying the database file."),
                4, 0x200);
        return false;
    }
    if (warn
        && message(QStringLiteral("Warning! Modifying database file may be unsafe! Continue anyway?"),
                   relocationInstructions(m_chosen->name()), 10, 0x400)
            == kNo)
        return false;
    return true;
}

// ---------------------------------------------------------------------------
// Commands

void DatabaseManagerDialog::DBM_CreateNewDB()
{
    const databaseInfo entry = fwDatabaseHelpers::CreateDatabaseBox();
    if (!entry.name().isEmpty())
        RefreshListAndSelect(entry);
}

void DatabaseManagerDialog::DBM_OpenDB()
{
    endModal(OpenCode);
}

void DatabaseManagerDialog::HelpButton()
{
    ShowDatabaseInformation();
}

void DatabaseManagerDialog::ShowDatabaseInformation()
{
    fwDatabaseHelpers::ShowDatabaseHelp(QString(), QStringLiteral("Database Manager"), QString());
    if (!db_info_list.isEmpty())
        focusList();
}

void DatabaseManagerDialog::CloseDbManager()
{
    endModal(CloseCode);
}

std::function<void(const QString&)>& DatabaseManagerDialog::stepDone()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

namespace {
void step(const char* what)
{
    if (DatabaseManagerDialog::stepDone())
        DatabaseManagerDialog::stepDone()(QLatin1String(what));
}
} // namespace

fw::Failure DatabaseManagerDialog::updateCatalogue(const QString& oldPath, const QString& newName,
                                                   const QString& newPath, std::optional<fw::Failure>* notRemembered)
{
    AppDatabase& app = dashboard::appDb();
    fw::AccountSettings account = fw::accountSettings();
    const std::optional<databaseInfo> recent = account.recentDatabase();
    databaseInfo updated = *m_chosen;
    updated.setName(newName);
    updated.setPath(newPath);
    if (const fw::Failure failed = app.ReplaceDatabaseInfo(oldPath, updated); failed.failed())
        return failed;
    if (!recent || recent->path().isEmpty() || recent->path() == oldPath) {
        const fw::Failure forgot = account.setRecentDatabase(updated);
        if (notRemembered)
            *notRemembered = forgot;
        else
            fw::tellNotRemembered(forgot, fw::Remembered::NextDatabase);
    }
    m_chosen = updated;
    RefreshListAndSelect(updated);
    return {};
}

std::optional<QString> DatabaseManagerDialog::askNewName(const databaseInfo& entry)
{
    QString newName;
    {
        CommonName prompt(this);
        prompt.loadTitle(QStringLiteral("Rename Database"));
        prompt.setlabelName(QStringLiteral("New Name"));
        prompt.setLength_Txt(60);
        prompt.setName(entry.name());
        if (prompt.run() == CommonName::CancelCode)
            return std::nullopt;
        newName = prompt.entered().trimmed();
    }
    if (newName.isEmpty()) {
        message(kRenameFailed,
                QStringLiteral("Please provide a name to rename the database. Fennowick Payroll is unable to rename a "
                               "database without a name."),
                4, 0);
        return std::nullopt;
    }
    if (newName.size() > 59)
        newName = newName.left(60);
    databaseInfo candidate;
    candidate.setName(newName);
    QString why;
    if (!candidate.ValidateName(why)) {
        message(kRenameFailed, why, 4, 0);
        return std::nullopt;
    }
    return newName;
}

void DatabaseManagerDialog::DBManager_BtnRenameDB()
{
    if (!m_chosen || !ConfirmFileChange(true))
        return;
    const databaseInfo entry = *m_chosen;
    const std::optional<QString> asked = askNewName(entry);
    if (!asked)
        return;
    const QString newName = *asked;

    // The new file stays in the file's own folder; its name is built by the
    // file-name rule, never taken from the typed text as it stands.
    const QString oldPath = entry.path();
    QString file = Utils().trimdbcomp(newName) + QStringLiteral(" ") + QString::number(entry.year())
        + QStringLiteral(".db");
    if (fwDatabaseHelpers::UseUnderscoresInDatabasePath())
        file.replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString newPath = folderWithSlash(fwDatabaseHelpers::folderOf(oldPath)) + file;

    if (exists(newPath) && newPath != oldPath) {
        message(kRenameFailed,
                QStringLiteral("Renaming the database would overwrite another database file. Please choose a "
                               "different name."),
                4, 0);
        return;
    }
    databaseInfo sameName;
    if (dashboard::appDb().SelectDatabaseInfo(sameName, newName) && sameName.path() != oldPath
        && message(QStringLiteral("Warning! Database Name already in use! Continue anyway?"),
                   QStringLiteral("Another database with that name already exists. Fennowick recommends against "
                                  "having multiple databases with the same name. You may experience unnecessary "
                                  "difficulties by continuing. Continue renaming database anyway?"),
                   10, 0)
            == kNo)
        return;

    const QString notRenamed = QStringLiteral("The database was not renamed:\n\n    ") + oldPath;
    if (const fw::Failure inTheWay = fw::sql::sideNameInTheWay(newPath); newPath != oldPath && inTheWay.failed()) {
        tell(inTheWay, kRenameFailed, notRenamed);
        return;
    }
    fw::sql::FileSwap swap(oldPath);
    if (!claimForChange(swap, kRenameFailed, notRenamed))
        return;
    // Another program reading or writing the file is in use at once, before
    // anything is noted or stored.
    if (const fw::Failure busy = swap.inUseNow(); busy.failed()) {
        tell(busy, kRenameFailed, notRenamed);
        return;
    }
    // The change is noted before the file is touched, so that a run stopped
    // between its steps is finished or undone at the next start
    // (dashboard::settleUnfinishedChanges); a list that cannot note it stops
    // the rename here.
    AppDatabase& app = dashboard::appDb();
    databaseInfo renamed = entry;
    renamed.setName(newName);
    renamed.setPath(newPath);
    if (const fw::Failure unnoted = app.NoteUnfinishedChange(dashboard::changeOf(
            AppDatabase::UnfinishedChange::Kind::Rename, entry, renamed, dashboard::fileOf(oldPath)));
        unnoted.failed()) {
        tell(unnoted, kRenameFailed, notRenamed);
        return;
    }
    step("noted");
    // Taken off the list of changes only once the file and the list agree
    // again; otherwise the next start settles it.
    const auto undoName = [&] {
        if (storeName(oldPath, entry.name(), QStringLiteral("Rename Database")).done())
            app.DropUnfinishedChange(newPath);
    };
    // The new name goes into the file first, in a job (an older file is
    // brought up to date on the way): a file another program holds is "in
    // use, try again", a full disk names its folder.
    const fw::JobOutcome named = storeName(oldPath, newName, QStringLiteral("Rename Database"));
    if (named.cancelled()) {
        app.DropUnfinishedChange(newPath);
        return;
    }
    if (!named.done()) {
        app.DropUnfinishedChange(newPath);
        tell(named.failure, kRenameFailed, notRenamed);
        return;
    }
    step("named");
    if (newPath != oldPath) {
        // The new name is taken only while free, and with nothing at the
        // names SQLite reads beside it: a file put there meanwhile is never
        // replaced.
        fw::Failure why = fw::sql::sideNameInTheWay(newPath);
        // No other program reads or writes the file while it takes its new
        // name (the store above needed as much; one may have begun since).
        if (!why.failed())
            why = swap.whileHeld(fw::sql::FileSwap::Hold::EveryoneOut, [&](fw::sql::FileSwap::Held&) {
                if (const int err = fw::placeWithoutReplacing(oldPath, newPath); err == EEXIST)
                    return fw::Failure::of(fw::Failure::Reason::Other, fw::takenTargetWords(newPath), newPath,
                                           fw::Failure::Remedy::MoveAway);
                else if (err != 0)
                    return fw::failureOfErrno(err, fwDatabaseHelpers::folderOf(oldPath));
                return fw::Failure();
            });
        if (why.failed()) {
            // The file keeps its old name inside as well as outside.
            undoName();
            tell(why, kRenameFailed, notRenamed);
            return;
        }
        step("placed");
    }
    // The list follows the file in one step; a list that cannot take it
    // gives the file its old name back, so the two agree.
    if (const fw::Failure unlisted = updateCatalogue(oldPath, newName, newPath); unlisted.failed()) {
        if (newPath != oldPath && fw::placeWithoutReplacing(newPath, oldPath) != 0) {
            tell(unlisted, kRenameFailed,
                 QStringLiteral("The database was renamed, but the list of databases could not take its new name, "
                                "and the file could not take its old name back. The next start lists it under its "
                                "new name, or use 'Add Database to List' to list it again:\n\n    ")
                     + newPath);
            return;
        }
        undoName();
        tell(unlisted, kRenameFailed, notRenamed);
        return;
    }
    step("listed");
    app.DropUnfinishedChange(newPath);
}

void DatabaseManagerDialog::DBManager_BtnMoveDB()
{
    if (!m_chosen || !ConfirmFileChange(true))
        return;
    const databaseInfo entry = *m_chosen;
    fw::PanelRequest panel;
    panel.title = QStringLiteral("Choose a directory in which to move the selected database");
    panel.prompt = QStringLiteral("Choose");
    const QString chosen = fw::platform().chooseFolder(panel);
    if (chosen.isEmpty())
        return;
    const QString folder = folderWithSlash(chosen);
    const QString oldPath = entry.path();
    // The stored name only contributes through the file-name rule, and the
    // copy never replaces a file that is already there.
    const QString destination = folder + Utils().trimdbcomp(entry.name()) + QStringLiteral(" ")
        + QString::number(entry.year()) + QStringLiteral(".db");
    const QString notMoved = QStringLiteral("The database was not moved to:\n\n    ") + destination;
    fw::sql::FileSwap swap(oldPath);
    if (!claimForChange(swap, kMoveFailed, notMoved))
        return;
    // Opened once in a job before anything is made: a file another program
    // holds, or one that cannot be brought up to date, stays where it is.
    const fw::JobOutcome opened = storeName(oldPath, QString(), QStringLiteral("Move Database"));
    if (opened.cancelled())
        return;
    if (!opened.done()) {
        tell(opened.failure, kMoveFailed, notMoved);
        return;
    }
    if (exists(destination)) {
        if (QFileInfo(destination).canonicalFilePath() == QFileInfo(oldPath).canonicalFilePath())
            message(QStringLiteral("Database already in directory."),
                    QStringLiteral("The selected database is already in the selected directory."), 4, 0x100);
        else
            message(kMoveFailed,
                    notMoved + QStringLiteral("\n\nA file of that name is already in that folder, and it was not "
                                              "replaced. Choose another folder, or move that file away first."),
                    4, 0x200);
        return;
    }
    // A folder this account may not write in is named with its owner and
    // group before anything is tried there.
    if (const QString denied = fw::folderAccessProblem(folder); !denied.isEmpty()) {
        tell(fw::Failure::of(fw::Failure::Reason::NoAccess, denied, folder), kMoveFailed, notMoved);
        return;
    }
    // A hold on the file from before the copy until the original is gone:
    // a file another program reads or writes is in use before anything is
    // copied (Rename's store meets the same), and no change begun meanwhile
    // is lost with it. It is let go before the move tells anything.
    MoveEnd end;
    const fw::Failure stopped = swap.whileHeld(fw::sql::FileSwap::Hold::WritersOut, [&](fw::sql::FileSwap::Held& held) {
        return moveHeld(held, entry, folder, destination, end);
    });
    if (end.notRemembered)
        fw::tellNotRemembered(*end.notRemembered, fw::Remembered::NextDatabase);
    if (end.cancelled)
        return;
    if (stopped.failed()) {
        tell(stopped, kMoveFailed, end.words.isEmpty() ? notMoved : end.words);
        return;
    }
    step("deleted");
    dashboard::appDb().DropUnfinishedChange(destination);
    if (end.treeMade)
        end.treeMade->announceMadeFolder();
    message(QStringLiteral("Successfully moved database."),
            end.deleted ? QString()
                        : QStringLiteral("The database was successfully copied to the new location, however, "
                                         "Fennowick 1095 was unable to delete the original file. To avoid confusion, "
                                         "the original file should be manually deleted:\n\n    ")
                    + oldPath,
            4, 0x100);
}

fw::Failure DatabaseManagerDialog::moveHeld(fw::sql::FileSwap::Held& held, const databaseInfo& entry,
                                            const QString& folder, const QString& destination, MoveEnd& end)
{
    const QString oldPath = entry.path();
    // The move is noted before anything is made, so that a run stopped
    // between its steps is finished or undone at the next start
    // (dashboard::settleUnfinishedChanges) and no copy is left unlisted.
    AppDatabase& app = dashboard::appDb();
    databaseInfo moved = entry;
    moved.setPath(destination);
    if (const fw::Failure unnoted = app.NoteUnfinishedChange(dashboard::changeOf(
            AppDatabase::UnfinishedChange::Kind::Move, entry, moved, dashboard::fileOf(oldPath)));
        unnoted.failed())
        return unnoted;
    step("noted");
    // Taken off the list of changes only when nothing of the move is left;
    // a copy that cannot be removed is removed at the next start.
    const auto removeCopy = [&] {
        if (const fw::Failure kept = fw::sql::FileSwap::removeCompanyFile(destination);
            !kept.failed() || kept.systemErrno == ENOENT)
            app.DropUnfinishedChange(destination);
    };

    // The whole-file copy is a job, with progress and Cancel, through
    // SQLite; it is written beside its name and takes the name only whole,
    // so a full disk or a Cancel leaves nothing in the chosen folder.
    fw::sql::SideCopy side(destination, fw::sql::SideCopy::Place::New);
    fw::sql::FileCopy copied;
    if (side.path().isEmpty()) {
        copied.failure = side.unavailable();
    } else {
        fw::JobProgress progress;
        progress.setLabel(QStringLiteral("Copying the database..."));
        const fw::JobOutcome job =
            fw::runJob(QStringLiteral("Move Database"), progress, fw::JobFile::none(), [&](fw::JobContext&) {
                copied = side.copyFrom(oldPath, &progress);
                if (copied.copied())
                    copied = side.stage(&progress);
            }, this);
        if (job.state == fw::JobOutcome::State::NotOpened)
            copied.failure = job.failure;
    }
    // The copy is known before it takes its name, so that a start after a
    // stop removes it only when it is this copy.
    if (copied.copied()) {
        const AppDatabase::FileStamp made = AppDatabase::stampOf(side.stagedPath());
        if (const fw::Failure unnoted = app.NoteChangeCopy(destination, made.device, made.inode); unnoted.failed())
            copied = {fw::sql::FileCopy::State::WriteFailed, unnoted};
        else
            step("staged");
    }
    if (copied.copied())
        copied = side.commit();
    if (!copied.copied())
        app.DropUnfinishedChange(destination);
    if (copied.state == fw::sql::FileCopy::State::Cancelled) {
        end.cancelled = true;
        return {};
    }
    if (!copied.copied())
        return copied.failure;
    step("copied");
    // From here until the original is gone no other program reads it
    // either: a reader that began during the copy would see its file vanish
    // and its next change go nowhere, so the move is undone instead.
    if (const fw::Failure readers = held.lockOut(); readers.failed()) {
        removeCopy();
        return readers;
    }

    // The program's folders go under the chosen one once the copy is there;
    // folders that cannot be made take the copy back with them.
    FennowickDir target;
    target.setDir(folder);
    const QStringList before = madeFolders(target);
    if (!target.Init(FennowickDir::Announce::Later)) {
        const int err = errno;
        removeCopy();
        removeMadeFolders(target, before);
        end.words = QStringLiteral("Unable to initialize the Fennowick Directory, so the database was not moved.\n\n "
                                   "To resolve this issue, please choose a different directory or have a system "
                                   "administrator provide you with Read & Write access for ")
            + target.AccessWords();
        return fw::failureOfErrno(err, folder);
    }
    step("folders");
    // The list names the copy before the original goes; a list that cannot
    // take it keeps the original listed, and the copy goes.
    if (const fw::Failure unlisted = updateCatalogue(oldPath, entry.name(), destination, &end.notRemembered);
        unlisted.failed()) {
        removeCopy();
        removeMadeFolders(target, before);
        end.words = QStringLiteral("The database was not moved to:\n\n    ") + destination
            + QStringLiteral("\n\nThe database stays where it was, listed as before:\n\n    ") + oldPath;
        return unlisted;
    }
    step("listed");
    end.deleted = !held.remove().failed();
    if (target.madeMakerFolder())
        end.treeMade = target;
    return {};
}

void DatabaseManagerDialog::DBManager_BtnRemoveDB()
{
    if (Selected < 0 || !m_chosen)
        return;
    const databaseInfo entry = *m_chosen;
    if (message(QStringLiteral("Remove database from list?"),
                QStringLiteral("Are you sure you want to remove the selected database from the list?"), 10, 0x400)
        == kNo)
        return;
    // The entry leaves the list before its file goes, in one checked step
    // that sets the file aside as it stands: a run stopped between the two
    // leaves a file the user took off the list, never an entry of a file
    // that is gone, and the next start does not offer it back.
    const QString notRemoved = QStringLiteral("The database stays in the list:\n\n    ") + entry.path();
    auto unlist = [&] {
        if (const fw::Failure failed = dashboard::appDb().UnlistDatabase(entry.path()); failed.failed()) {
            tell(failed, QStringLiteral("Unable to remove database from list."), notRemoved);
            RefreshListAndSelect(entry);
            return false;
        }
        step("unlisted");
        return true;
    };
    bool unlisted = false;
    if (exists(entry.path())) {
        const int alsoDelete = message(
            QStringLiteral("Also delete database file?"),
            QStringLiteral("Do you also want to permanently remove the selected database from the disk? This will "
                           "result in the loss of all company information stored in this database. This operation "
                           "cannot be undone."),
            26, 0x400, true);
        if (alsoDelete == kCancel)
            return;
        if (alsoDelete == kYes && !deleteChosenFile(entry, unlisted))
            return;
    }
    if (!unlisted && !unlist())
        return;
    fw::AccountSettings account = fw::accountSettings();
    const std::optional<databaseInfo> recent = account.recentDatabase();
    if (!recent || recent->path().isEmpty() || recent->path() == entry.path())
        fw::tellNotRemembered(account.forgetRecentDatabase(), fw::Remembered::NextDatabase);
    if (Selected >= 0 && Selected < infoVec.size()) {
        infoVec.removeAt(Selected);
        db_info_list.removeAt(Selected);
    }
    lastSelected = Selected = -1;
    RefreshListAndSelect(std::nullopt);
    DbList->clearSelection();
}

bool DatabaseManagerDialog::deleteChosenFile(const databaseInfo& entry, bool& unlisted)
{
    const QString cannotDelete = QStringLiteral("Unable to delete database file.");
    const QString notDeleted = QStringLiteral("The database file was not deleted:\n\n    ") + entry.path();
    auto stillRemove = [this] {
        return message(QStringLiteral("Continue removing database from list anyway?"),
                       QStringLiteral("Do you still want to remove the selected database from the list?"), 10, 0x400)
            != kNo;
    };
    if (!ConfirmFileChange(false))
        return stillRemove();
    // Looked at once (in a job) to see that no one works in it: a file
    // another program holds is "in use, try again".
    fw::sql::FileSwap swap(entry.path());
    if (!claimForChange(swap, cannotDelete, notDeleted))
        return stillRemove();
    const fw::JobOutcome opened = heldByAnotherProgram(swap);
    if (!opened.done()) {
        if (!opened.cancelled())
            tell(opened.failure, cannotDelete, notDeleted);
        return stillRemove();
    }
    const int sure = message(QStringLiteral("Permanently delete?"),
                             QStringLiteral("We don't mean to be rude, but we want to make sure that you really want "
                                            "to delete this database and all associated company information. "
                                            "Continue deleting?"),
                             26, 0x200, true);
    if (sure == kNo)
        return false;
    if (sure != kYes)
        return stillRemove();
    // Held again from here to the delete (another program may have begun
    // writing while the user was asked), and let go before anything is told.
    fw::Failure unlistFailed;
    const fw::Failure notDone =
        swap.whileHeld(fw::sql::FileSwap::Hold::ForRemoval, [&](fw::sql::FileSwap::Held& held) {
            unlistFailed = dashboard::appDb().UnlistDatabase(entry.path());
            if (unlistFailed.failed())
                return unlistFailed;
            unlisted = true;
            step("unlisted");
            return held.remove();
        });
    if (unlistFailed.failed()) {
        tell(unlistFailed, QStringLiteral("Unable to remove database from list."),
             QStringLiteral("The database stays in the list:\n\n    ") + entry.path());
        RefreshListAndSelect(entry);
        return false;
    }
    if (!notDone.failed()) {
        step("deleted");
        return true;
    }
    // A file that stays is never told as deleted; kept in the list unless
    // the user still removes it.
    tell(notDone, cannotDelete, notDeleted);
    if (stillRemove())
        return true;
    if (unlisted) {
        if (const fw::Failure relisted = dashboard::appDb().ReplaceDatabaseInfo(QString(), entry); relisted.failed())
            tell(relisted, QStringLiteral("Unable to add database to list."),
                 QStringLiteral("The database was taken off the list and could not be put back. Use 'Add Database "
                                "to List' to list it again:\n\n    ")
                     + entry.path());
        RefreshListAndSelect(entry);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Adding

std::optional<databaseInfo> DatabaseManagerDialog::VerifyDatabaseToAdd(const QString& path, const QString& headline)
{
    databaseInfo r;
    if (!fwDatabaseHelpers::CanAccessFile(path, true, headline, QStringLiteral("Unable to access the database file.")))
        return r;
    // The check works on a copy in a private folder, so the file being added
    // is never upgraded or changed.
    QTemporaryDir scratch(fw::scratchTemplate());
    const QString t = scratch.filePath(kScratchName);
    if (!scratch.isValid()
        || !fwDatabaseHelpers::CanAccessFile(t, true, headline,
                                             QStringLiteral("Unable to create/access the temporary database file.")))
        return r;
    const QString cannotOpen = QStringLiteral("Unable to initialize the following database:\n\n    ") + path;
    // Through SQLite: the file being added may be open in another program.
    // A copy of a large file takes a while: a job, with progress and Cancel.
    const fw::sql::FileCopy copied = dashboard::copyAsJob(QStringLiteral("Add Database"), path, t, this);
    if (copied.state == fw::sql::FileCopy::State::Cancelled)
        return r;
    if (!copied.copied()) {
        // The file itself (in use, damaged, unreadable), or the scratch
        // copy's folder (a full disk, named): told as it is.
        const bool source = copied.state == fw::sql::FileCopy::State::SourceUnreadable
            || copied.state == fw::sql::FileCopy::State::InUse;
        tell(copied.failure, headline,
             source ? cannotOpen
                    : QStringLiteral("Unable to copy the database to the temporary initialization location, so it "
                                     "was not added:\n\n    ")
                          + path);
        return r;
    }
    // The copy of an older file is brought up to date first: a job, since
    // its data passes visit every employee.
    bool backup = false;
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Reading the database..."));
    const fw::JobOutcome job = fw::runJob(
        QStringLiteral("Add Database"), progress, fw::JobFile::upgradedCompany(t),
        [&](fw::JobContext& context) {
            CompanyDatabase& copy = context.company();
            r.setName(copy.GetName());
            r.setPath(path);
            r.setYear(copy.GetYear());
            r.setFed_Id(copy.GetFedId());
            backup = copy.IsBackup();
        },
        this);
    if (job.state == fw::JobOutcome::State::Cancelled)
        return std::nullopt;
    if (job.state == fw::JobOutcome::State::NotOpened) {
        tell(job.failure, headline, cannotOpen);
        return databaseInfo();
    }
    if (r.year() == 0) {
        tell(fw::Failure::of(fw::Failure::Reason::NotCompanyFile, fw::storage::kNoYearWords, path).leftUnchanged(),
             headline, cannotOpen);
        return std::nullopt;
    }
    if (r.year() != fwYears::ThisYear) {
        const QString year = QString::number(r.year());
        QString text = QStringLiteral("Invalid 1095 Year. Only databases for the year 2025 can be opened with this "
                                      "version of Fennowick 1095.\n\n");
        if (r.year() > fwYears::ThisYear)
            text += QStringLiteral("Please use Fennowick 1095 ") + year;
        else
            text += QStringLiteral("If you're trying to start a New Year, please select 'Start New Year (Import "
                                   "Prior Year)' from the 'File' menu.\n\n")
                + QStringLiteral("If you're trying to view prior year information, please use Fennowick 1095 ") + year;
        text += QStringLiteral(" to open the following database:\n\n    ") + path;
        message(headline, text, 4, 0x200);
        return std::nullopt;
    }
    if (backup) {
        fw::AlertRequest request;
        request.style = fw::AlertStyle::Warning;
        request.windowTitle = QStringLiteral("Database manager");
        request.messageText = QStringLiteral("Warning! File appears to be a database backup! Continue anyway?");
        request.informativeText =
            QStringLiteral("The following database to add appears to be a backup of another database:\n\n    ") + path
            + QStringLiteral("\n\nAdding a backup into the Database Manager is not recommended, only the original "
                             "database file should be added to the list.\n\n        If you're trying to restore a "
                             "database from the selected backup, please open the original database, then select "
                             "'Restore Database' from the 'File' menu.\n\n    Original Database: ")
            + r.name() + QStringLiteral("\n\nDo you want to add this database to the Database Manager anyway?");
        request.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
        DisableBtns();
        const int answer = fw::platform().alert(request);
        EnableBtns();
        if (answer != fw::AlertFirstButtonReturn)
            return std::nullopt;
    }
    return r;
}

void DatabaseManagerDialog::DBManager_BtnAddDb()
{
    fw::AccountSettings account = fw::accountSettings();
    QString start;
    if (!account.loadFolderPath(AddFolderKind, start) || start.isEmpty())
        start = configDir.GetDir();
    fw::PanelRequest panel;
    panel.title = QStringLiteral("Choose a database file to add in list.");
    panel.directory = start;
    panel.allowedTypes = {QStringLiteral("db")};
    const QString path = fw::platform().openPanel(panel);
    if (path.isEmpty())
        return;
    fw::tellNotRemembered(account.saveFolderPath(AddFolderKind, path), fw::Remembered::Folder);
    const std::optional<databaseInfo> r = VerifyDatabaseToAdd(path, kAddHeadline);
    if (!r)
        return;
    RefreshListAndSelect(r->name().isEmpty() ? *r : addToList(*r));
}

databaseInfo DatabaseManagerDialog::addToList(const databaseInfo& entry)
{
    // A file the list names already, by this path or another (a link, a
    // folder reached two ways), keeps its one entry.
    if (const std::optional<databaseInfo> listed = dashboard::listedEntryOf(entry.path()))
        return *listed;
    if (const fw::Failure failed = dashboard::appDb().ReplaceDatabaseInfo(QString(), entry); failed.failed()) {
        tell(failed, kAddHeadline, QStringLiteral("The database was not added to the list:\n\n    ") + entry.path());
        return databaseInfo();
    }
    step("listed");
    return entry;
}

void DatabaseManagerDialog::DBManager_BtnFindDB()
{
    int code = 0;
    QStringList picked;
    do {
        FindDatabase finder(this);
        finder.SetDbYear(fwYears::ThisYear);
        code = finder.runModal();
        picked = finder.picked();
    } while (code == 0 || code == 2 || code == 8 || code == 16);
    if (code != FindDatabase::AddCode || picked.isEmpty())
        return;
    // The list then chooses the last file picked, where it is listed.
    databaseInfo last;
    for (const QString& path : picked) {
        const std::optional<databaseInfo> r = VerifyDatabaseToAdd(path, kAddHeadline);
        if (!r)
            last = databaseInfo();
        else if (r->name().isEmpty())
            last = *r;
        else
            last = addToList(*r);
    }
    RefreshListAndSelect(last);
}
