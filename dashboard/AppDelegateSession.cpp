// The open company database: opening, closing and creating one.

#include "dashboard/AppDelegate.h"
#include "app/AccountSettings.h"
#include "app/Teller.h"
#include "dashboard/AppDelegateShared.h"
#include "dashboard/UpgradeJob.h"
#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/BackgroundTask.h"
#include "app/FileAccess.h"
#include "app/FormErrorDialog.h"
#include "app/InformationDialog.h"
#include "app/UpdateCheck.h"
#include "app/fwDatabaseHelpers.h"
#include "convert/FamilyConversion.h"
#include "dashboard/CreateDatabaseDialog.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/FamilyPopup.h"
#include "dashboard/DeleteDialogs.h"
#include "dashboard/RowLists.h"
#include "dashboard/LoginDialog.h"
#include "dashboard/NewCompanyFrame.h"
#include "dashboard/OpenDatabase.h"
#include "dashboard/RowTextModel.h"
#include "platform/InstallSettings.h"
#include "platform/MessageBoxService.h"
#include "platform/Platform.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/JobOutcome.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"
#include "storage/sqlite/DatabaseFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QLocale>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

using dashboard::appTitle;

// ---------------------------------------------------------------------------
// Opening and closing a company database

bool AppDelegate::OpenDB()
{
    ::OpenDatabase dialog(companyDatabase(), this);
    std::optional<databaseInfo> entry;
    if (dialog.runModal() == ::OpenDatabase::OpenCode)
        entry = dialog.GetSelectedDatabase();
    return OpenDatabase(entry);
}

void AppDelegate::Opendatabase()
{
    EnableMenus(false);
    OpenDB();
    EnableMenus(true);
    Refresh();
}

databaseInfo AppDelegate::DatabaseManagerBox()
{
    EnableMenus(false);
    databaseInfo result;
    if (hooks().runDatabaseManager) {
        for (;;) {
            databaseInfo chosen;
            const int code = hooks().runDatabaseManager(*m_session, chosen);
            static const QList<int> again = {0, 2, 8, 16, 1000, 1001, 1221, 1234};
            if (again.contains(code))
                continue;
            if (code == 1235)
                result = chosen;
            break;
        }
    }
    EnableMenus(true);
    Refresh();
    return result;
}

void AppDelegate::DatabaseManager()
{
    OpenDatabase(std::nullopt);
    Refresh();
}

bool AppDelegate::OpenDatabase(std::optional<databaseInfo> entry)
{
    if (!entry)
        entry = DatabaseManagerBox();
    CompanyDatabase& db = companyDatabase();
    databaseInfo previous;
    if (db.IsReady()) {
        previous.setName(db.GetName());
        previous.setPath(db.GetPath());
        previous.setYear(db.GetYear());
        if (db.GetPath() == entry->path())
            return true;
    }
    if (entry->IsNull())
        return false;
    const QString path = entry->path();
    const QString explanation = QStringLiteral("Unable to open the following 1095 Company Database:\n\n    ")
        + entry->name();
    if (!fw::fileAccess().exists(path)) {
        // The catalogue lists it, but no file is there: said, and the open
        // file stays open.
        tellNotOpened(fw::missingFile(path), explanation);
        return false;
    }
    // One box that says why, never a second one after it.
    const fw::Failure problem = fwDatabaseHelpers::AccessProblem(path);
    if (problem.failed()) {
        fw::tellFailure(problem, QStringLiteral("Unable to open database."), explanation);
        return false;
    }
    const QString notOpened = explanation + QStringLiteral("\n\n    ") + path;
    // A change a program stopped in the middle of is undone as the file is
    // first opened, below: kept for this opening alone.
    fw::sql::UndoneChangeWatch undoneWatch(path);
    // An older file is brought up to date, its marks judged by this
    // version's rules with it, before anything of the open one changes.
    dashboard::MarksCleared cleared;
    const fw::JobOutcome upgrade = dashboard::upgradeAsJob(path, this, &cleared);
    // The change undone (this program's, with what it was where its note
    // says so, or another's): told once, whatever follows.
    if (const fw::sql::UndoneChange undone = undoneWatch.take())
        fwDatabase::fwMessageBox(QStringLiteral("An unfinished change was undone."),
                                 fw::sql::undoneChangeWords(path, undone), 4, appTitle(), 0x100, false);
    if (upgrade.cancelled())
        return false;
    if (upgrade.state == fw::JobOutcome::State::NotOpened || upgrade.state == fw::JobOutcome::State::Failed) {
        tellNotOpened(upgrade.failure, notOpened);
        return false;
    }
    // The marks went with the upgrade whatever keeps the file from showing
    // now (a refused login, an editor's Cancel, another copy taking the
    // file), and the check is not made again: told on every way out, what
    // the file holds only once it shows with its login.
    struct MarksTold {
        const QString& path;
        const dashboard::MarksCleared& cleared;
        bool told = false;
        ~MarksTold()
        {
            if (!told && cleared.total() > 0)
                dashboard::tellMarksCleared(path, cleared, false);
        }
    } marksTold{path, cleared};
    // Whatever refuses the file (another copy or account working in it, a
    // lock, damage, a newer version, a folder that cannot be written)
    // refuses it before anything of the open one changes: that file stays
    // open, with its lists, its choice and its searches as they were.
    std::shared_ptr<fw::sql::FileClaim> claim;
    {
        CompanyDatabase trial;
        if (!trial.Init(path, true, true, true, entry->name())) {
            tellNotOpened(trial.failure(), notOpened);
            return false;
        }
        // Held through the switch: no other copy takes the file meanwhile.
        claim = fw::sql::FileClaim::take(path, nullptr, nullptr);
        trial.Close();
    }
    // The open file's claim too, should it have to come back: the one its
    // opening holds, kept past its close.
    const std::shared_ptr<fw::sql::FileClaim> previousClaim = db.opening().claim();
    // Every open editor is asked first; a Cancel there keeps this file open
    // with its windows, lists and choice as they were.
    if (!CloseDatabase())
        return false;
    if (!db.Init(path, true, true, true, entry->name())) {
        // The file changed since it was tried (it went, or another program
        // damaged it): the one open before comes back, listed as it was.
        const fw::Failure why = db.failure();
        if (!previous.IsNull() && fw::fileAccess().exists(previous.path())
            && db.Init(previous.path(), true, false, false, previous.name())) {
            showFamilyOfEmployers();
            FillCompanyList(shownFamily());
            chooseTheEmployer();
        }
        Refresh();
        tellNotOpened(why, notOpened);
        return false;
    }
    db.opening().setTestFile(entry->testfile() == 1);
    // A search typed for the last database means nothing in this one.
    for (QLineEdit* search : {Filter_Text, FilterEmp_Text})
        search->clear();
    CompanyFilterString.clear();
    RecipientFilterString.clear();
    // A backup copy opened as a database is a working database from now on.
    db.SetBackup(0);
    // This account's last database: another account's start never opens it.
    fw::tellNotRemembered(fw::accountSettings().setRecentDatabase(*entry), fw::Remembered::NextDatabase);
    // The login belongs to this opening of the file: a new opening starts
    // with no one logged in, and the login goes when the file closes.
    if (dashboard::hasOtherAccounts(db)) {
        LoginDialog login(db, this);
        const int code = login.runModal();
        if (!(code == LoginDialog::LoginCode && login.getValiDLogin())) {
            CloseDatabase();
            return false;
        }
    } else {
        const fw::InstallSettings& s = fw::InstallSettings::current();
        Login_Info login;
        login.setName(s.defaultAccountName);
        login.setPassWord(s.defaultAccountPassword);
        db.getLoginInfo(login);
        db.opening().setLogin(login);
    }
    showFamilyOfEmployers();
    FillCompanyList(shownFamily());
    chooseTheEmployer();
    Refresh();
    // The marks the judging took away, told once the lists show the file.
    marksTold.told = true;
    if (cleared.total() > 0)
        dashboard::tellMarksCleared(path, cleared);
    checkOpenedDatabase(path);
    return true;
}

void AppDelegate::tellNotOpened(const fw::Failure& why, const QString& notOpened)
{
    // At the start, the last database held by another copy or account, or
    // gone from its path, is told once, when the window is up, and the
    // window starts without it.
    if (m_launching && (why.reason == fw::Failure::Reason::InUse || why.reason == fw::Failure::Reason::Missing)) {
        m_heldAtLaunch = why;
        return;
    }
    fw::tellFailure(why, QStringLiteral("Unable to open database."), notOpened);
}

void AppDelegate::checkOpenedDatabase(const QString& path)
{
    // Opening checks only the header, the schema and the version; the page
    // check of a large file takes a while, so it runs on its own connection
    // off the window's thread and speaks up only when the file fails it.
    // It waits a moment first, so it does not compete with the first list
    // fill and the user's first clicks.
    QTimer::singleShot(integrityCheckDelayMs(), this, [this, path] { runIntegrityCheck(path); });
}

int& AppDelegate::integrityCheckDelayMs()
{
    static int delay = 3000;
    return delay;
}

int& AppDelegate::integrityRetryDelayMs()
{
    static int delay = 60000;
    return delay;
}

void AppDelegate::runIntegrityCheck(const QString& path)
{
    // The file may have been closed or another opened meanwhile.
    if (!companyDatabase().IsReady() || companyDatabase().GetPath() != path)
        return;
    auto check = std::make_shared<fw::sql::FileCheck>();
    const auto told = [this, path, check] {
        using State = fw::sql::FileCheck::State;
        if (check->state == State::Sound)
            return;
        // A lock (a long import, another program) is not damage: the
        // check tries again later without a word.
        if (check->state == State::InUse) {
            QTimer::singleShot(integrityRetryDelayMs(), this, [this, path] { runIntegrityCheck(path); });
            return;
        }
        // Only a check that ran and found the file wrong says it failed;
        // one that could not run (no descriptor left, the disk) says so.
        const bool damaged = check->state == State::Damaged;
        fw::tellFailure(check->failure,
                        damaged ? QStringLiteral("The open database is damaged.")
                                : QStringLiteral("The open database could not be checked."),
                        (damaged ? QStringLiteral("The following 1095 Company Database did not pass its check:")
                                 : QStringLiteral("The following 1095 Company Database could not be checked:"))
                            + QStringLiteral("\n\n    ") + path);
    };
    // A check whose thread could not start could not run, and says so.
    if (const int wanting = fw::runInBackground(
            this, [path, check] { *check = fw::storage::checkCompanyFile(path); }, told)) {
        check->failure = fw::resourceFailure(wanting, path,
                                             QStringLiteral("\"%1\" could not be checked").arg(QFileInfo(path).fileName()));
        told();
    }
}

void AppDelegate::chooseTheEmployer()
{
    // A company database holds one employer: it is chosen and its people
    // are listed, with none of them chosen yet.
    chooseKeys(Emp_Sel, {});
    chooseEmployer(m_employerRows->keyAt(0));
}

void AppDelegate::showFamilyOfEmployers()
{
    // A database is made for one employer of one family: showing the other
    // family's empty list would look like lost data. With employers of both
    // families, or none, the pop-up stays as the user left it.
    if (const std::optional<fw::FormFamily> family = dashboard::familyOfEmployers(companyDatabase()))
        dashboard::showFamilyIn(CompanyType, *family);
}

bool AppDelegate::OpenRecentDatabase()
{
    if (!dashboard::appDb().IsReady())
        return false;
    const std::optional<databaseInfo> recent = fw::accountSettings().recentDatabase();
    if (!recent)
        return false;
    return OpenDatabase(recent);
}

bool AppDelegate::OpenDatabaseAt(const databaseInfo& entry)
{
    return OpenDatabase(entry) && companyDatabase().IsReady() && companyDatabase().GetPath() == entry.path();
}

bool AppDelegate::CloseDatabase()
{
    // The one way a file stops being the window's: the session closes the
    // window's dialogs, then every open editor and the E-File window close,
    // each asking to save its changes into the file it was opened on. One
    // kept open (Cancel, or a save that failed) keeps the file open and
    // everything as it was; once all have closed the session closes the
    // file and the window shows none (fileClosed).
    return m_session->requestClose();
}

void AppDelegate::fileClosed()
{
    CloseCompany();
    EmployeeCount->setText(QStringLiteral("Employee 0 of 0"));
    AllStatus->setCurrentIndex(0);
    Refresh();
}

bool AppDelegate::CloseCompany()
{
    Db_name->setText(QStringLiteral("Not Open"));
    Db_Path->setText(QStringLiteral(" "));
    reloadTable(Empr_Sel, {}, {});
    reloadTable(Emp_Sel, {}, {});
    takeChosenEmployer();
    publishChosenEmployees();
    Context_B->setDefault(true);
    applyCommandState();
    return true;
}

void AppDelegate::CloseDB_Fm()
{
    CloseDatabase();
}

// ---------------------------------------------------------------------------
// Creating a company database

void AppDelegate::CreateDatabaseCommand()
{
    EnableMenus(false);
    CreateDatabase();
    EnableMenus(true);
    Refresh();
}

bool AppDelegate::CreateCompany(QString& name, QString& ein, fw::FormFamily& family, bool& testFile)
{
    m_session->setChecksEmployerOnOpening(false);
    NewCompanyFrame dialog(this);
    if (dialog.runModal() != NewCompanyFrame::OkCode)
        return false;
    name = dialog.GetName();
    ein = dialog.GetFedId();
    family = dialog.family();
    testFile = dialog.Gettestfile() == 1;
    return true;
}

bool AppDelegate::CreateDatabase()
{
    // The new file replaces the open one: its editors are asked before the
    // file is made.
    if (!CloseEditors())
        return false;
    databaseInfo entry = fwDatabaseHelpers::CreateDatabaseBox();
    AllStatus->setCurrentIndex(0);
    if (entry.IsNull()) {
        Refresh();
        return false;
    }
    if (!OpenDatabase(entry) || !companyDatabase().IsReady()) {
        Refresh();
        return false;
    }

    return AddFirstEmployer(entry);
}

bool AppDelegate::AddFirstEmployer(databaseInfo entry)
{
    QString name, ein, holder;
    fw::FormFamily family = fw::FormFamily::GEN;
    bool testFile = false;
    bool found = false;
    do {
        if (!CreateCompany(name, ein, family, testFile)) {
            Refresh();
            return false;
        }
        if (name.isEmpty()) {
            fwDatabase::fwMessageBox(QStringLiteral("Unable to create new company."),
                                     QStringLiteral("Please provide a Company Name. Fennowick 1095 is unable to "
                                                    "create a new company without a Company Name."),
                                     4, appTitle(), 0x200, false);
        } else {
            found = dashboard::companyNameInUse(name, holder);
        }
    } while (name.isEmpty());

    if (!testFile && found) {
        const int answer = fwDatabase::fwMessageBox(
            QStringLiteral("Duplicate Company Warning"),
            QStringLiteral("A company with the same Company Name and Employer identification number(EIN) is already "
                           "created in the following database:\n\n    ")
                + holder
                + QStringLiteral("\n\nTo avoid duplication issues. we recommend not creating a new company with "
                                 "this name. Do you still wish to proceed?"),
            10, appTitle(), 0x400, true);
        if (answer != 2) {
            Refresh();
            return false;
        }
    }

    const QString trimmed = name.trimmed();
    {
        CompanyDatabase& db = companyDatabase();
        const fw::sql::FailureWatch watch(db.db());
        if (!dashboard::insertEmployer(db, family, trimmed, ein)) {
            fw::tellFailure(fw::storage::failureOf(db.GetPath(), watch, QString()),
                            QStringLiteral("Unable to create new company."),
                            QStringLiteral("The employer was not stored in:\n\n    ") + db.GetPath());
            Refresh();
            return false;
        }
    }
    entry.setFed_Id(QString());
    entry.setCompany_Name(trimmed);
    if (testFile)
        entry.setTestfile(1);
    {
        // The list keeps the employer's name and whether the file is a test
        // one; a list left unchanged would file a test database for real.
        AppDatabase& app = dashboard::appDb();
        const fw::sql::FailureWatch watch(app.db());
        if (!app.UpdateDatabaseInfo(entry))
            fw::tellFailure(fw::storage::failureOf(app.filePath(), watch, QString()),
                            QStringLiteral("Unable to update database listing."),
                            QStringLiteral("The employer was stored, but the list of databases does not yet name it")
                                + (testFile ? QStringLiteral(" nor mark the file as a test file") : QString())
                                + QStringLiteral(":\n\n    ") + entry.path());
    }

    // Show the family of the new employer, so that it is listed at once.
    dashboard::showFamilyIn(CompanyType, family);
    // The file holds only the employer just made: it is chosen, so that
    // its people can be added straight away, and no choice left from the
    // database open before can stand.
    FillCompanyList(shownFamily());
    chooseTheEmployer();
    Refresh();
    return true;
}

void AppDelegate::Context_Btn()
{
    EnableMenus(false);
    switch (m_context) {
    case 3: OpenDB(); break;
    case 2: CreateDatabase(); break;
    case 1:
        if (hooks().importPriorYearBox)
            hooks().importPriorYearBox(*m_session);
        Refresh();
        break;
    default: break;
    }
    EnableMenus(true);
}
