// Esc never confirms a change: at every question that ends in a change to
// a file, Esc and the question's own way out (Cancel, else No) leave the
// files it would change byte for byte as they were. The questions are the
// program's real boxes and windows, answered by key or button through the
// scripted platform; the commands are the main window's and its dialogs'.
#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/CommonName.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "dashboard/AdminDialog.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/DatabaseBackup.h"
#include "dashboard/DatabaseManagerDialog.h"
#include "dashboard/FamilyPopup.h"
#include "dashboard/ImportPriorYearDialog.h"
#include "dashboard/LostDatabases.h"
#include "dashboard/MaintenanceHooks.h"
#include "dashboard/NewYearCopy.h"
#include "editors/ale_employee/RecipientAleInfoDetails.h"
#include "editors/ale_employer/CompanyAleInfoDetails.h"
#include "editors/gen/CompanyGenInfoDetails.h"
#include "editors/gen/RecipientGenInfoDetails.h"
#include "efile/ui/EFileFrameController.h"
#include "efile/ui/EFileWindows.h"
#include "records/KeptEFiles.h"
#include "import/ImportCaptions.h"
#include "import/ui/EmployeeRowTable.h"
#include "import/ui/ImportWindow.h"
#include "print/jobs/FormPrintJobs.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/editors/EveryWindow.h"
#include "tests/editors/common/EditorTestKit.h"
#include "tests/efile/AirFixture.h"
#include "tests/storage/FreshCompanyFile.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include "tests/support/ChildProcess.h"
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Says how a question is left. In a window, pressTheWayOut turns it into a key press or a button
// click; for a platform alert the test queues an escape or the number of the alert's button.
enum class Key { Esc, WayOut };

// Names the question at which a case stops. Each one needs a row name, the words to look for and a
// branch that leads the program up to it; the answers queued in that branch get past the earlier
// questions.
enum class Question {
    RestoreBackupFirst,
    RestoreCloudWindow,
    RestoreBackupNameRefused,
    RestoreOtherEmployer,
    RenameWarning,
    RenameNewName,
    RenameNameInUse,
    MoveWarning,
    RemoveFromList,
    RemoveAlsoDeleteFile,
    RemovePermanently,
    AddBackupToList,
    NewYearOlderYear,
    NewYearStart,
    NewYearDeleteCurrentYear,
    NewYearRemoveFromList,
    NewYearAddBackupToList,
    Conversion,
    DeleteEmployees,
    PrintErrorList,
    EditorSaveAtClose,
    EFileSaveAtClose,
    EFileSaveAtCloseErrors,
    EFileCreateErrors,
    EFileCheckList,
    EFileTestCompanyName,
    EFileEarlierEFile,
    UserDelete,
    UserDetails,
    ImportFirstLine,
    ImportCancelInstead,
    ImportErrorList,
    ImportSameSsnNameless,
    StartLostDatabase,
};

// One employer of each family, one person of each; valid enough that only
// what a case changes makes a question come.
void makeClientFile(const QString& path, const QString& ein = QStringLiteral("12-3456789"))
{
    // The file is made fresh and then filled through the program's own storage class, so it has
    // the tables and header the program expects on opening.
    fw::test::freshCompanyFile(path);
    CompanyDatabase db;
    if (!db.Init(path, false, false, true, QStringLiteral("Client")))
        qFatal("company file");
    db.SetYear(2025);
    CompanyALEInfo ale = airtest::aleEmployer();
    ale.setEIN(ein);
    ale.setCorrected(false);
    CompanyGENInfo gen = airtest::genFiler();
    // Both families get the same number, so a file made with another one belongs to a different
    // employer whichever family is looked at.
    gen.setTaxID1(ein);
    // Has to come before the people: inserting gives the employers their keys, which the employees
    // and the recipient below refer to.
    if (!db.insertCompanyALEInfo(ale) || !db.insertCompanyInfo(gen))
        qFatal("employers");
    // The loop variable is a copy, so the flag can be cleared and the insert can work on it
    // without touching the fixture list. Two employees are kept, which lets a case spoil one and
    // leave the other in order.
    for (RecipientALEInfo e : airtest::aleEmployees(ale.getPK()).mid(0, 2)) {
        e.setCorrected(false);
        if (!db.insertALERecipientInfo(e))
            qFatal("employee");
    }
    // The pair is constant, so its parts are copied into records that the insert can modify.
    const auto [recipient, sponsor] = airtest::genRecipients(gen.getPK()).first();
    RecipientGENInfo r = recipient;
    RecipientGENInfo1 s = sponsor;
    if (!db.insertGENRecipientInfoImportPrioryears(r, s))
        qFatal("recipient");
    // Closed here so that later openings, and the byte comparison, find a finished file with no
    // connection from this helper.
    db.Close();
}

// Answers the question of a modal window: the Esc key where the user's
// focus is, or the window's button that changes nothing.
int pressTheWayOut(QWidget* w, Key key)
{
    if (key == Key::Esc) {
        // The focus widget can be null or lie elsewhere; the key then goes to the window itself.
        // Sending it to the focused field matters because a field may handle Esc before the window
        // does.
        QWidget* focus = w->focusWidget();
        QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_Escape);
        return -1;
    }
    // Cancel is looked for through the whole window before No is tried, so a box with Yes, No and
    // Cancel is left by Cancel. Trimming lets a caption such as "Cancel " match, and hidden or
    // disabled buttons are passed over as a user could not press them.
    for (const char* title : {"Cancel", "No"})
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text().trimmed() == QLatin1String(title) && b->isVisibleTo(w) && b->isEnabled()) {
                b->click();
                return -1;
            }
    // A window with neither button ends the run; returning without an answer would leave the case
    // undecided.
    qFatal("no way out in %s", w->metaObject()->className());
}

} // namespace

Q_DECLARE_METATYPE(Question)
Q_DECLARE_METATYPE(Key)

class TestWayOut : public QObject {
    Q_OBJECT

    std::unique_ptr<fw::test::TestEnv> env;
    // The message box service is a plain pointer to this object, so cleanup takes the service off
    // before it frees the object.
    std::unique_ptr<AppMessageBoxes> boxes;
    // Each case opens alpha; bravo is the listed file that is not open, the one the database
    // manager cases act on.
    databaseInfo alpha, bravo;

    fw::test::ScriptedPlatform& platform() { return env->platform(); }

    // Makes a company file and enters it in the list of databases. The folder must exist before
    // the file is made, and the list entry comes last, when the file is there.
    databaseInfo catalogued(const QString& name, const QString& folder = QStringLiteral("dbs"), int testfile = 0)
    {
        databaseInfo e;
        e.setName(name);
        // With the default folder, Alpha becomes dbs/Alpha 2025.db under the test's own directory.
        e.setPath(env->path(QStringLiteral("%1/%2 2025.db").arg(folder, name)));
        e.setYear(2025);
        e.setTestfile(testfile);
        QDir().mkpath(QFileInfo(e.path()).absolutePath());
        makeClientFile(e.path());
        dashboard::appDb().InsertDatabaseInfo(e);
        return e;
    }

    static void choose(AppDelegate& w, fw::FormFamily family, bool everyone)
    {
        // The order counts: the family decides which employers are listed, the employer decides
        // whose people are listed, and people are selected last. The handlers are called directly
        // after each selection so the window has taken it in before the next step.
        dashboard::showFamilyIn(w.CompanyType, family);
        w.CompanyTypeChanged();
        w.Empr_Sel->selectRow(0);
        w.Empr_table();
        if (everyone) {
            w.Emp_Sel->selectAll();
            w.Emp_table();
        }
    }

    static void typeInto(QWidget* window, const char* field, const QString& text)
    {
        auto* edit = window->findChild<QLineEdit*>(QLatin1String(field));
        QVERIFY(edit);
        // Selecting the old text first makes the typed text replace it. Key presses are used
        // instead of setText so the field reports an edit by the user, which is what an unsaved
        // change is to Qt's textEdited signal.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // As the window will show it: Create stores what it shows first.
    void storeTransmitter(AppDelegate& w, bool test)
    {
        // Has to be stored before the E-File window is opened, because the window takes its fields
        // from the company file.
        E_FileInfo t = airtest::transmitter();
        t.setTest(test);
        QVERIFY(w.companyDatabase().updateEFileInfo(t));
    }

    // Chooses the row of the database at path in the manager.
    static void chooseIn(DatabaseManagerDialog& m, const QString& path)
    {
        // Table rows and entries share their order, so the index found in one selects the row in
        // the other.
        for (int i = 0; i < m.entries().size(); ++i)
            if (m.entries().at(i).path() == path) {
                m.DbList->clearSelection();
                m.DbList->selectRow(i);
                m.DBM_ListSel();
            }
        // Confirms that the manager really has this file chosen; a rename or removal would
        // otherwise be tried on another entry.
        QVERIFY(m.GetDatabaseInfo() && m.GetDatabaseInfo()->path() == path);
    }

    // An employee import window with seven columns chosen, its file panel
    // answered with csv (none: cancelled).
    std::unique_ptr<ImportWindow> importWindow(AppDelegate& w, const QByteArray& csv)
    {
        // An empty csv gives an empty path, which the file panel treats as cancelled; no file is
        // written then.
        const QString path = csv.isEmpty() ? QString() : env->writeFile(QStringLiteral("Employees.csv"), csv);
        auto window = std::make_unique<ImportWindow>(fw::import::ImportKind::AleEmployee, &w.session());
        // The employer is set before the fields are added, as the user would do it.
        window->setEmployer(0);
        // The positions pick first name, last name, street, city, state, zip and SSN, in the order
        // in which the test lines below give them. Each choice replaces the earlier one, so
        // AddField moves a single field.
        for (int p : {0, 2, 3, 4, 5, 6, 7}) {
            window->findChild<QListWidget*>(QStringLiteral("AvailableFields"))
                ->setCurrentRow(p, QItemSelectionModel::ClearAndSelect);
            window->AddField();
        }
        // Queued now and used when the import button is pressed, so one window made here covers
        // one press.
        platform().answerOpenPanel(path);
        return window;
    }

    // The whole file as SQL, but for the header row (whose in-use mark every
    // open sets).
    static QByteArray contentOf(const QString& path)
    {
        // A dump compares schema and rows as text. Rows rewritten with the same values give the
        // same dump even where SQLite laid out its pages differently and the raw bytes changed.
        const fw::test::ProgramRun p =
            fw::test::runProgram({QStringLiteral("sqlite3"), QStringLiteral("-readonly"), path, QStringLiteral(".dump")});
        if (!p.ok())
            qFatal("sqlite3: %s", p.err.constData());
        return p.out;
    }

private slots:
    void init()
    {
        // Comes first, as the files, the scripted platform and the windows' setup below all hang
        // on it.
        env = std::make_unique<fw::test::TestEnv>();
        QVERIFY(editortest::setUpEveryWindow(*env));
        // The program's own windows answer, as they do for the user.
        boxes = std::make_unique<AppMessageBoxes>();
        fw::setMessageBoxService(boxes.get());
        // Both files are made anew for each row, so what one case does to a file cannot reach the
        // next.
        alpha = catalogued(QStringLiteral("Alpha"));
        bravo = catalogued(QStringLiteral("Bravo"));
    }

    void cleanup()
    {
        // The order is the reverse of the setup: windows waiting for deletion go while their
        // environment still exists, the service is taken off before its object is freed, and the
        // environment goes last.
        editortest::runDeferredDeletes();
        fw::setMessageBoxService(nullptr);
        boxes.reset();
        resetStartupGlobals();
        // The hooks are static and would outlast the case, so they are replaced by empty ones.
        AppDelegate::hooks() = AppDelegate::Hooks();
        env.reset();
    }

    void escAndTheWayOutChangeNoFile_data()
    {
        QTest::addColumn<Question>("question");
        QTest::addColumn<Key>("key");
        QTest::addColumn<QString>("asked"); // words of the question, to see it was shown
        // Readable row names in the order the cases run; the words each question must show are
        // kept apart in the table below.
        const QList<std::pair<Question, const char*>> questions = {
            {Question::RestoreBackupFirst, "Restore: Create a backup before restoring?"},
            {Question::RestoreCloudWindow, "Restore: the cloud-backup window"},
            {Question::RestoreBackupNameRefused, "Restore: the backup's name refused"},
            {Question::RestoreOtherEmployer, "Restore: Backup is for a different employer."},
            {Question::RenameWarning, "Rename: Modifying database file may be unsafe"},
            {Question::RenameNewName, "Rename: the new name"},
            {Question::RenameNameInUse, "Rename: Database Name already in use"},
            {Question::MoveWarning, "Move: Modifying database file may be unsafe"},
            {Question::RemoveFromList, "Remove: Remove database from list?"},
            {Question::RemoveAlsoDeleteFile, "Remove: Also delete database file?"},
            {Question::RemovePermanently, "Remove: Permanently delete?"},
            {Question::AddBackupToList, "Add: File appears to be a database backup"},
            {Question::NewYearOlderYear, "Start New Year: a database of 2023"},
            {Question::NewYearStart, "Start New Year: Start New Year?"},
            {Question::NewYearDeleteCurrentYear, "Start New Year: Delete current year database?"},
            {Question::NewYearRemoveFromList, "Start New Year: Remove database from list?"},
            {Question::NewYearAddBackupToList, "Start New Year: File appears to be a database backup"},
            {Question::Conversion, "Convert 1094-C to 1094-B: Confirmation"},
            {Question::DeleteEmployees, "Delete Employees"},
            {Question::PrintErrorList, "Print: the error list"},
            {Question::EditorSaveAtClose, "Close Database: an editor's Save before closing?"},
            {Question::EFileSaveAtClose, "Close Database: the E-File window's Save before closing?"},
            {Question::EFileSaveAtCloseErrors, "Close Database: the E-File window's errors before it saves"},
            {Question::EFileCreateErrors, "E-File: the transmitter's errors"},
            {Question::EFileCheckList, "E-File: the check's list"},
            {Question::EFileTestCompanyName, "E-File: the test company name"},
            {Question::EFileEarlierEFile, "E-File: which earlier e-file the receipt ID is of"},
            {Question::UserDelete, "User accounts: delete"},
            {Question::UserDetails, "User accounts: a changed password"},
            {Question::ImportFirstLine, "Import: the first line"},
            {Question::ImportCancelInstead, "Import: cancel import instead?"},
            {Question::ImportErrorList, "Import: the error list"},
            {Question::ImportSameSsnNameless, "Import: Lines with the Same SSN, a nameless line chosen"},
            {Question::StartLostDatabase, "Start: Add the database to the list?"},
        };
        // Words that are searched in titles, texts and button captions alike. Where a window has
        // no sentence of its own to look for, a caption does, such as Continue for the
        // cloud-backup window. A question added above needs its entry here too.
        const QHash<Question, QString> asked = {
            {Question::RestoreBackupFirst, "Create a backup before restoring?"},
            {Question::RestoreCloudWindow, "Continue"},
            {Question::RestoreBackupNameRefused, "The backup would overwrite the backup you are restoring from"},
            {Question::RestoreOtherEmployer, "Backup is for a different employer."},
            {Question::RenameWarning, "Warning! Modifying database file may be unsafe! Continue anyway?"},
            {Question::RenameNewName, "Rename Database"},
            {Question::RenameNameInUse, "Warning! Database Name already in use! Continue anyway?"},
            {Question::MoveWarning, "Warning! Modifying database file may be unsafe! Continue anyway?"},
            {Question::RemoveFromList, "Remove database from list?"},
            {Question::RemoveAlsoDeleteFile, "Also delete database file?"},
            {Question::RemovePermanently, "Permanently delete?"},
            {Question::AddBackupToList, "Warning! File appears to be a database backup! Continue anyway?"},
            {Question::NewYearOlderYear, "Import prior year information from a 2023 database"},
            {Question::NewYearStart, "Start New Year?"},
            {Question::NewYearDeleteCurrentYear, "Delete current year database?"},
            {Question::NewYearRemoveFromList, "Remove database from list?"},
            {Question::NewYearAddBackupToList, "Warning! File appears to be a database backup! Continue anyway?"},
            {Question::Conversion, "Confirmation"},
            {Question::DeleteEmployees, "Delete"},
            {Question::PrintErrorList, "Continue Anyway"},
            {Question::EditorSaveAtClose, "Save before closing?"},
            {Question::EFileSaveAtClose, "Save before closing?"},
            {Question::EFileSaveAtCloseErrors, "The following errors were discovered:"},
            {Question::EFileCreateErrors, "The following errors were discovered:"},
            {Question::EFileCheckList, "Continue"},
            {Question::EFileTestCompanyName, "Test Company Name"},
            {Question::EFileEarlierEFile, "Which e-file of this employer is the Original Receipt ID"},
            {Question::UserDelete, "bob"},
            {Question::UserDetails, "bob"},
            {Question::ImportFirstLine, "First Line of the File"},
            {Question::ImportCancelInstead, "Do you want to cancel import instead?"},
            {Question::ImportErrorList, "Continue Anyway"},
            {Question::ImportSameSsnNameless, "has no first name and cannot be imported"},
            {Question::StartLostDatabase, "Add the database to the list?"},
        };
        // Each of the 34 questions runs once with Esc and once with its button, 68 rows in all.
        for (const auto& [q, name] : questions)
            for (const auto& [key, keyName] : {std::pair{Key::Esc, "Esc"}, std::pair{Key::WayOut, "Cancel or No"}})
                QTest::addRow("%s, %s", name, keyName) << q << key << asked.value(q);
    }

    // Goes through fixed stages: set up files and earlier answers, queue the answer under test,
    // record the files, run the command, then compare. Nothing may touch the files between the
    // recording and the command, or the comparison would blame the question for it.
    void escAndTheWayOutChangeNoFile()
    {
        QFETCH(Question, question);
        QFETCH(Key, key);
        QFETCH(QString, asked);
        auto w = std::make_unique<AppDelegate>();
        // The file stays open for most commands; the cases that need it closed do so themselves
        // before the files are recorded.
        QVERIFY(w->OpenDatabase(alpha));
        // The files the command could change: the open file, the other
        // listed one, the list of databases, and what a case adds.
        QStringList files{alpha.path(), bravo.path(), ControlledTempDir + QStringLiteral("/Fennowick_1095_2025.db")};
        const QString backups = configDir.GetBackupsDir();
        QDir().mkpath(backups);
        const QString backup = backups + QStringLiteral("/Alpha backup.db");
        // Chooses between the platform's two ways of answering: an alert takes an escape or a
        // button number, a window takes a handler that presses something in it.
        bool alert = false;      // the question is a platform alert
        bool contentOnly = false; // the open file compared by its content
        // Cases whose alert has its way out under another number set it: 1000 in the transmitter
        // error cases, 1002 for the import's first line.
        int alertWayOut = 1001;  // its No or Cancel
        // The command itself, held back until the answers are queued and the files recorded.
        std::function<void()> run;
        std::function<void()> after; // answers queued after the question's
        // Declared outside the switch because run refers to them by reference and is called long
        // after the branch has ended.
        std::unique_ptr<DatabaseManagerDialog> manager;
        std::unique_ptr<ImportPriorYearDialog> priorYears;
        std::unique_ptr<AdminDialog> accounts;
        std::unique_ptr<ImportWindow> import;
        // A QPointer, since a command may delete its window; the tail of the test then sees null
        // and leaves it alone.
        QPointer<QWidget> window;
        databaseInfo prior;

        auto restore = [&] { DatabaseBackup::Restore_DB(w->session()); };
        // Answers are used in the order they are queued, so a branch queues what the program asks
        // before the question under test, and the general code further down adds the final one.
        switch (question) {
        case Question::RestoreBackupFirst:
            makeClientFile(backup);
            files << backup;
            // Just the file panel is answered here, so the offer to make a backup is the next
            // thing the program asks.
            platform().answerOpenPanel(backup);
            run = restore;
            break;
        case Question::RestoreCloudWindow:
            makeClientFile(backup);
            files << backup;
            platform().answerOpenPanel(backup);
            // Yes accepts the backup first, which brings up the cloud-backup window as the
            // question under test.
            platform().answerModalClick(QStringLiteral("Yes"));
            run = restore;
            break;
        case Question::RestoreBackupNameRefused:
            makeClientFile(backup);
            files << backup;
            platform().answerOpenPanel(backup);
            platform().answerModalClick(QStringLiteral("Yes"));
            platform().answerModalClick(QStringLiteral("Continue"));
            // The save panel is given the very file being restored from, which is what the program
            // refuses. The final answer then goes to that refusal.
            platform().answerSavePanel(backup);
            run = restore;
            break;
        case Question::RestoreOtherEmployer:
            // The number differs from the 12-3456789 of the open file, so the backup counts as
            // another employer's.
            makeClientFile(backup, QStringLiteral("98-7654321"));
            files << backup;
            platform().answerOpenPanel(backup);
            // The offer of a backup is declined, and the restore goes on to compare the employers.
            platform().answerModalClick(QStringLiteral("No"));
            run = restore;
            break;
        case Question::RenameWarning:
        case Question::RenameNewName:
        case Question::RenameNameInUse:
            // The three rename cases share one path and differ in how far it is answered: up to
            // the warning, up to the name prompt, or through the prompt with a name already taken.
            manager = std::make_unique<DatabaseManagerDialog>(w->companyDatabase());
            chooseIn(*manager, bravo.path());
            if (question != Question::RenameWarning)
                platform().answerModalClick(QStringLiteral("Yes"));
            if (question == Question::RenameNameInUse) {
                // Charlie lies in another folder, so its name in the list clashes with the new one
                // while no file of that name stands beside bravo. Its file joins the ones
                // compared.
                files << catalogued(QStringLiteral("Charlie"), QStringLiteral("elsewhere")).path();
                // The manager was built before Charlie was listed, so it reloads its list; bravo
                // is selected again at the same time because the rename is meant for it.
                manager->RefreshListAndSelect(bravo);
                // Gives the prompt the taken name and accepts it, which leads to the question
                // under test.
                platform().answerModal([](QWidget* w) {
                    auto* prompt = static_cast<CommonName*>(w);
                    prompt->Name_textChange()->setText(QStringLiteral("Charlie"));
                    prompt->Ok_Click();
                    return -1;
                });
            }
            run = [&] { manager->DBManager_BtnRenameDB(); };
            break;
        case Question::MoveWarning:
            manager = std::make_unique<DatabaseManagerDialog>(w->companyDatabase());
            chooseIn(*manager, bravo.path());
            // No folder is queued, since leaving the warning must end the move before a panel is
            // shown; an unexpected panel would find no answer.
            run = [&] { manager->DBManager_BtnMoveDB(); };
            break;
        case Question::RemoveFromList:
        case Question::RemoveAlsoDeleteFile:
        case Question::RemovePermanently:
            manager = std::make_unique<DatabaseManagerDialog>(w->companyDatabase());
            chooseIn(*manager, bravo.path());
            // One Yes leads past the removal from the list, a second one past the deletion of the
            // file, so the three cases stop at successive questions.
            if (question != Question::RemoveFromList)
                platform().answerModalClick(QStringLiteral("Yes"));
            if (question == Question::RemovePermanently) {
                platform().answerModalClick(QStringLiteral("Yes"));
                // Its Cancel asks whether the list entry should still go.
                after = [&] { platform().answerModal([key](QWidget* w) { return pressTheWayOut(w, key); }); };
            }
            run = [&] { manager->DBManager_BtnRemoveDB(); };
            break;
        case Question::AddBackupToList: {
            const QString copy = env->path(QStringLiteral("elsewhere/Delta 2025.db"));
            QDir().mkpath(QFileInfo(copy).absolutePath());
            makeClientFile(copy);
            {
                // Opened a second time to give the file its name and its backup mark. The inner
                // block ends the connection before the file is added or its bytes are read.
                CompanyDatabase b;
                QVERIFY(b.Init(copy, false, false, false, QString()));
                b.SetName(QStringLiteral("Delta"));
                b.SetBackup(1);
                b.Close();
            }
            files << copy;
            manager = std::make_unique<DatabaseManagerDialog>(w->companyDatabase());
            // The panel names a file marked as a backup and not yet listed; the warning about it
            // is a platform alert.
            platform().answerOpenPanel(copy);
            alert = true;
            run = [&] { manager->DBManager_BtnAddDb(); };
            break;
        }
        case Question::NewYearOlderYear:
        case Question::NewYearStart:
        case Question::NewYearDeleteCurrentYear: {
            // The new files here are of 2025, so 2024 is the year just before and leads to Start
            // New Year, while 2023 is older and brings a question of its own.
            const int year = question == Question::NewYearOlderYear ? 2023 : 2024;
            const QString path = env->path(QStringLiteral("prior/Acme %1.db").arg(year));
            QDir().mkpath(QFileInfo(path).absolutePath());
            makeClientFile(path);
            {
                CompanyDatabase p;
                QVERIFY(p.Init(path, false, false, false, QString()));
                // makeClientFile leaves the name Client and the year 2025, so both are overwritten
                // to turn the file into a prior year's.
                p.SetName(QStringLiteral("Acme"));
                p.SetYear(year);
                p.Close();
            }
            files << path;
            prior.setName(QStringLiteral("Acme"));
            prior.setPath(path);
            prior.setYear(year);
            if (question == Question::NewYearDeleteCurrentYear) {
                // This year's file of the database is there: a restart.
                const QString current = configDir.GetDir() + QStringLiteral("Acme 2025.db");
                // With this file in place, Yes to Start New Year leads on to the question whether
                // the current year's database should be deleted.
                makeClientFile(current);
                files << current;
                platform().answerModalClick(QStringLiteral("Yes"));
            }
            // Listed in the other two cases as well, where nothing stands at this path yet: a new
            // year's file created in spite of the way out would show as a difference.
            files << configDir.GetDir() + QStringLiteral("Acme 2025.db");
            alert = question == Question::NewYearOlderYear;
            // The open database is closed first because the copy is handed the window's own
            // company database object to work with.
            w->CloseDB_Fm();
            run = [&] { NewYearCopy({QStringLiteral("0")}, false, &w->companyDatabase()).CloseYear(prior); };
            break;
        }
        case Question::NewYearRemoveFromList:
        case Question::NewYearAddBackupToList: {
            const bool adding = question == Question::NewYearAddBackupToList;
            const QString path = env->path(QStringLiteral("prior/Acme 2024.db"));
            QDir().mkpath(QFileInfo(path).absolutePath());
            makeClientFile(path);
            {
                CompanyDatabase p;
                QVERIFY(p.Init(path, false, false, false, QString()));
                p.SetName(QStringLiteral("Acme"));
                p.SetYear(2024);
                // The mark separates the two cases: with 1 the add itself raises the warning, with
                // 0 the file is added quietly and can then be removed.
                p.SetBackup(adding ? 1 : 0);
                p.Close();
            }
            files << path;
            w->CloseDB_Fm();
            priorYears = std::make_unique<ImportPriorYearDialog>(w->session());
            // One answer serves both cases. It is used by the command under test when adding, and
            // by the preparation below when removing.
            platform().answerOpenPanel(path);
            if (adding) {
                alert = true;
                run = [&] { priorYears->ImportPriorYearDialog_BtnAddDbToList(); };
                break;
            }
            // Adding is preparation here, so it happens before the files are recorded. The list
            // must hold exactly this entry before its row is selected.
            priorYears->ImportPriorYearDialog_BtnAddDbToList();
            QCOMPARE(priorYears->priorYearList().size(), 1);
            priorYears->PriorYear_List->selectRow(0);
            priorYears->TableSelMethod();
            run = [&] { priorYears->ImportPriorYearDialog_BtnRemoveFromList(); };
            break;
        }
        case Question::Conversion:
            // The conversion is about the employer, so no employees are selected.
            choose(*w, fw::FormFamily::ALE, false);
            run = [&] { w->ConvertALEtoGEN->trigger(); };
            break;
        case Question::DeleteEmployees:
            // Both employees are selected, so a confirmed delete would empty the employer's list;
            // leaving the question must keep both rows.
            choose(*w, fw::FormFamily::ALE, true);
            run = [&] { w->DeleteRecipient(); };
            break;
        case Question::PrintErrorList:
            choose(*w, fw::FormFamily::ALE, true);
            // Written straight to the table because it has to be an error the stored file already
            // contains when printing starts. Without a condition it blanks both employees.
            QVERIFY(w->companyDatabase().db().exec(QStringLiteral("update recipient_C_1 set SSN = '';")));
            // The program's own pages are told of first (once a run).
            FormPrintJobs::resetSubstituteNotice();
            // The notice was reset just above so that it comes in each row and not just in the
            // first of the run; this OK takes it away.
            platform().answerModalClick(QStringLiteral("OK"));
            // The print panel is accepted, and the check that all answers were used requires it to
            // have been shown, so the error list cannot be reached by a shorter way.
            platform().answerPrint(true);
            run = [&] { w->PrintformsforEmployee(); };
            break;
        case Question::EditorSaveAtClose:
            choose(*w, fw::FormFamily::ALE, true);
            // Narrows the selection from both employees to one, as the editor opens for a single
            // person.
            w->Emp_Sel->selectRow(0);
            w->Emp_table();
            w->openEditor(false, fw::FormFamily::ALE, true);
            window = w->recipAleInfo();
            QVERIFY(window);
            // Without an edit the editor would have nothing to ask on closing. The typed city is
            // also what must not reach the file.
            typeInto(window, "City", QStringLiteral("Springfield"));
            run = [&] { w->CloseDB_Fm(); };
            break;
        case Question::EFileSaveAtClose:
        case Question::EFileSaveAtCloseErrors:
        case Question::EFileCreateErrors:
            choose(*w, fw::FormFamily::ALE, true);
            w->EFile();
            window = w->getEfileframe();
            QVERIFY(window);
            // A changed transmitter city is the unsaved work. The rest of the transmitter was not
            // filled in for these three cases, which gives the errors two of them are about.
            typeInto(window, "TCity", QStringLiteral("Springfield"));
            if (question == Question::EFileSaveAtCloseErrors)
                platform().answerModalClick(QStringLiteral("Yes"));
            // The Save question is one of the program's windows, while the list of transmitter
            // errors is an alert.
            alert = question != Question::EFileSaveAtClose;
            alertWayOut = 1000; // "Cancel "
            // Errors can be reached from two sides: by pressing Create, or by closing the database
            // and agreeing to save.
            if (question == Question::EFileCreateErrors)
                run = [&] { QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Create_btn")), Qt::LeftButton); };
            else
                run = [&] { w->CloseDB_Fm(); };
            break;
        case Question::EFileCheckList:
        case Question::EFileTestCompanyName:
            if (question == Question::EFileTestCompanyName) {
                // The list entry is taken out while alpha still matches it, then put back with the
                // test mark. The database is closed and opened again so that the window works with
                // the changed entry.
                dashboard::appDb().DeleteDatabaseInfo(alpha);
                w->CloseDB_Fm();
                alpha.setTestfile(1);
                dashboard::appDb().InsertDatabaseInfo(alpha);
                QVERIFY(w->OpenDatabase(alpha));
            }
            // The test mark in the transmitter has to agree with the file: set for the test
            // company case, clear for the other.
            storeTransmitter(*w, question == Question::EFileTestCompanyName);
            choose(*w, fw::FormFamily::ALE, true);
            // One employee the rules refuse: listed, the other filed.
            QVERIFY(w->companyDatabase().db().exec(
                QStringLiteral("update recipient_C_1 set SSN = '' where pk = (select max(pk) from recipient_C_1);")));
            w->EFile();
            window = w->getEfileframe();
            QVERIFY(window);
            run = [&] { QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Create_btn")), Qt::LeftButton); };
            break;
        case Question::EFileEarlierEFile: {
            // A replacement of a rejected submission, and two e-files of
            // the employer, neither's receipt ID known: the run asks.
            E_FileInfo t = airtest::transmitter();
            t.setReSubmit1(true);
            t.setRecipitId(QStringLiteral("1094C-26-00000101"));
            QVERIFY(w->companyDatabase().updateEFileInfo(t));
            choose(*w, fw::FormFamily::ALE, true);
            // The key is asked of the file, whose single 1094-C employer has the lowest one; the
            // kept e-files below must belong to it.
            const int employer =
                w->companyDatabase().db().scalar(QStringLiteral("select min(pk) from companies_C_1;")).toInt();
            // Two are kept because one alone would leave nothing to choose between.
            for (int submission : {1, 2}) {
                fw::KeptEFile e;
                e.submission = submission;
                e.kind = fw::Filing::RealRun;
                QVERIFY(w->companyDatabase().keepEFile(fw::FormFamily::ALE, employer, e));
            }
            // Moves the employer's submission number past the two kept ones, 1 and 2.
            QVERIFY(w->companyDatabase().UpdateSubmissionID_C_1(employer, 3));
            w->EFile();
            window = w->getEfileframe();
            QVERIFY(window);
            // The check's notes (names filed otherwise) come first.
            platform().answerModalClick(QStringLiteral("Continue Anyway"));
            run = [&] { QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Create_btn")), Qt::LeftButton); };
            break;
        }
        case Question::UserDelete:
        case Question::UserDetails: {
            UserInfo bob;
            bob.setUserName(QStringLiteral("bob"));
            bob.setPassword(QStringLiteral("pw-bob"));
            bob.setUserType(1);
            // Added before the files are recorded, so the account belongs to the state that must
            // stay the same.
            w->companyDatabase().insertUserInfo(bob);
            accounts = std::make_unique<AdminDialog>(w->session());
            // The first row is taken for bob; the check for his name in the window's words would
            // catch another account being picked.
            accounts->UserListTable->selectRow(0);
            accounts->UserList();
            if (question == Question::UserDetails) {
                // The password changed in the window, then the way out.
                platform().answerModal([key](QWidget* d) {
                    // Both password fields get the same text, so the change is one the window
                    // could accept, and it is the way out that keeps it from being stored.
                    for (const char* field : {"Password", "RePasword"})
                        if (auto* e = d->findChild<QLineEdit*>(QLatin1String(field)))
                            e->setText(QStringLiteral("changed"));
                    return pressTheWayOut(d, key);
                });
                run = [&] { accounts->UpdateBtn(); };
            } else {
                // Deleting needs no change in the window, so its confirmation is answered by the
                // general code further down.
                run = [&] { accounts->DelBtn(); };
            }
            break;
        }
        case Question::StartLostDatabase: {
            // A company file in a listed file's folder that the list does
            // not name: a start offers it.
            const QString lost = env->path(QStringLiteral("dbs/Lost 2025.db"));
            // Lies in the folder of alpha and bravo and is never entered in the list, which is
            // what makes it lost. Its name is set in a second opening, closed before the offer is
            // made.
            makeClientFile(lost);
            {
                CompanyDatabase l;
                QVERIFY(l.Init(lost, false, false, false, QString()));
                l.SetName(QStringLiteral("Lost"));
                l.Close();
            }
            files << lost;
            run = [] { dashboard::offerLostDatabases(); };
            break;
        }
        case Question::ImportFirstLine:
        case Question::ImportCancelInstead:
        case Question::ImportErrorList:
        case Question::ImportSameSsnNameless: {
            // The window keeps its column choice in the file after every
            // run, its own act at Import: kept once before, the same choice
            // kept again changes none of the file's content, which is what
            // is compared.
            std::unique_ptr<ImportWindow> first = importWindow(*w, QByteArray());
            // The file panel was answered as cancelled, so this press stores the column choice and
            // imports no one. The window is gone at the end of the branch, before the case makes
            // its own.
            QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("ImportCSV")), Qt::LeftButton);
            contentOnly = true;
            break;
        }
        }
        // Completes the four import cases, whose shared preparation ran in the switch above. The
        // other questions are fully set up by then and pass through the default.
        switch (question) {
        default:
            break;
        case Question::ImportFirstLine:
            import = importWindow(*w, "Ann,Lee,1 Main St,Toronto,ON,M5V 2T6,pending\r\n"
                                      "Zoe,Orr,9 Fir St,Ely,NV,89301,400-11-9999\r\n");
            window = import.get();
            alert = true;
            // The way out of this alert has a number of its own, so the general one would press a
            // different button.
            alertWayOut = 1002;
            run = [&] { QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ImportCSV")), Qt::LeftButton); };
            break;
        case Question::ImportCancelInstead:
        case Question::ImportErrorList:
            import = importWindow(*w, question == Question::ImportCancelInstead
                                          ? QByteArray("Zoe,Orr,9 Fir St,Ely,NV,89301,400-11-9999\r\n"
                                                       ",Lee,1 Main St,Ely,NV,89301,400-11-9998\r\n")
                                          : QByteArray("Zoe,Orr,9 Fir St,Ely,NV,89301,400-11-9999\r\n"));
            window = import.get();
            // Both cases press the same button on different files. The cancel question is tested
            // with a second line that has no first name; the error list with a file that holds
            // just the one complete line.
            run = [&] { QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ImportCSV")), Qt::LeftButton); };
            break;
        case Question::ImportSameSsnNameless:
            // Two lines of one SSN, the nameless one chosen in their list;
            // a third person the import would store.
            import = importWindow(*w, "Ann,Lee,1 Elm St,Ely,NV,89301,400-11-9997\r\n"
                                      ",Lee,2 Elm St,Ely,NV,89301,400-11-9997\r\n"
                                      "Zoe,Orr,9 Fir St,Ely,NV,89301,400-11-9999\r\n");
            window = import.get();
            // Answers the list of lines with the same SSN. Row 1, counted from zero, is the line
            // without a first name; the signal is sent by hand so the window takes note of the
            // choice before OK is pressed. The refusal of that line is then the next question.
            platform().answerModal([](QWidget* dlg) {
                auto* list = dlg->findChild<QTreeWidget*>(QStringLiteral("Conflict_Outlet"));
                fw::import::selectEmployeeRows(list, {1});
                emit list->itemSelectionChanged();
                dlg->findChild<QPushButton*>(QStringLiteral("OK_OUTLET"))->click();
                return -1;
            });
            run = [&] { QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ImportCSV")), Qt::LeftButton); };
            break;
        }

        // The question's answer, then what follows it.
        if (question == Question::UserDetails) {
            // answered with its change above
        } else if (alert) {
            // An alert belongs to the platform and has no widget to press, so its answer is given
            // as an escape or as the button's number.
            if (key == Key::Esc)
                platform().answerAlertEscape();
            else
                platform().answerAlert(alertWayOut);
        } else {
            // key is captured by value because the handler runs later, inside the command.
            platform().answerModal([key](QWidget* w) { return pressTheWayOut(w, key); });
        }
        // Must follow the answer just queued: the window it belongs to appears when that question
        // has been left.
        if (after)
            after();

        // Entry 0 is the open file alpha, so additions to the list go behind it. In the import
        // cases it is compared by its dump, because the window rewrites the column choice there;
        // the other files are compared by their bytes.
        const auto state = [contentOnly, &files](int i) {
            return contentOnly && i == 0 ? contentOf(files.at(i)) : fw::test::fileBytes(files.at(i));
        };
        // Taken after the whole setup, so what the preparation wrote counts as the starting state.
        QList<QByteArray> before;
        for (int i = 0; i < files.size(); ++i)
            before << state(i);
        // A backup made under a new name would be in no listed file, so the number of files in the
        // folder is compared as well.
        const qsizetype backupsBefore = QDir(backups).entryList(QDir::Files).size();
        run();
        // Windows that were closed are really deleted before the files are read, so anything they
        // write on their way out is seen.
        editortest::runDeferredDeletes();

        // An answer left over means an expected question never came. The files would then be
        // unchanged for the wrong reason, and the case must not pass.
        QVERIFY(platform().allAnswersUsed());
        // Collects title, texts and button captions of the windows, then the alerts, into one text
        // to search. On failure the same text is printed and shows what the program did ask.
        QStringList shown;
        for (const fw::test::ShownWindow& s : platform().modals)
            shown << s.title + QLatin1Char('|') + s.texts.join(QLatin1Char('|')) + QLatin1Char('|')
                       + s.buttons.join(QLatin1Char('|'));
        for (const fw::AlertRequest& a : platform().alerts)
            shown << a.windowTitle + QLatin1Char('|') + a.messageText + QLatin1Char('|') + a.informativeText;
        QVERIFY2(shown.join(QLatin1Char('\n')).contains(asked), qPrintable(shown.join(QLatin1Char('\n'))));
        // Index for index the same list and the same way of reading as before, so a difference
        // comes from the command or from the answer to its question.
        for (int i = 0; i < files.size(); ++i)
            QVERIFY2(state(i) == before.at(i), qPrintable(files.at(i)));
        QCOMPARE(QDir(backups).entryList(QDir::Files).size(), backupsBefore);

        // Windows left open by their Cancel go, an editor's change dropped.
        if (window && window->isVisible()) {
            // Cancel kept the editor open with its typed city, so closing it asks about saving
            // once more; No drops the change.
            if (question == Question::EditorSaveAtClose)
                platform().answerModalClick(QStringLiteral("No"));
            window->close();
        }
        editortest::runDeferredDeletes();
        // Checked a second time because the No for the editor was queued after the first check.
        QVERIFY(platform().allAnswersUsed());
    }
};

// The class with its slots is declared in this source file, so its moc output is included right
// after.
FW_TEST_MAIN(TestWayOut)
#include "tst_wayout.moc"
