// The main window's help documents and small commands.

#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/HelpLinks.h"
#include "platform/MessageBoxService.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QtTest>
#include <QLabel>

using fw::test::TestEnv;

// Triggers the main window's help and Import Employer actions as a menu click would, then compares
// what the test platform and the hooks recorded with what was expected. Before each test, init
// builds a fresh environment, points the configuration at a folder inside it and opens an
// application database there. Each test then makes its own AppDelegate, installs HelpCommands
// where the help items are under test, and finds its action by object name. The hooks, the message
// box service and the configuration are global, so init sets them up and cleanup puts the hooks
// and the service back.
class TestHelpLinks : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Registered with the message box service as a bare pointer, so it has to outlive that
    // registration.
    std::unique_ptr<AppMessageBoxes> boxes;

    // The name is the action's object name, not its menu text, and the whole tree below the window
    // is searched. A missing item ends the program through qFatal, because QVERIFY cannot return
    // from a function that gives back a value.
    static QAction* action(AppDelegate& w, const char* name)
    {
        auto* a = w.findChild<QAction*>(QString::fromLatin1(name));
        if (!a)
            qFatal("no item %s", name);
        return a;
    }

private slots:
    // The order matters: the configuration needs the environment's folder, and the database's path
    // comes from the configuration once its Init has run.
    void init()
    {
        env = std::make_unique<TestEnv>();
        AppDelegate::hooks() = AppDelegate::Hooks();
        configDir = FennowickDir();
        configDir.SetBaseDir(env->path(QStringLiteral("home/Documents/")));
        configDir.SetYear(2025);
        QVERIFY(configDir.Init());
        boxes = std::make_unique<AppMessageBoxes>();
        fw::setMessageBoxService(boxes.get());
        ControlledTempDir = configDir.GetConfigDir();
        setStartupAppDatabase(std::make_unique<AppDatabase>());
        QVERIFY(dashboard::appDb().Init(ControlledTempDir + QStringLiteral("/Fennowick_1095_2025.db"), false));
    }

    // Takes things down while what they rest on still stands: the service is cleared before its
    // boxes are destroyed, and the environment holding the folders goes last.
    void cleanup()
    {
        resetStartupGlobals();
        fw::setMessageBoxService(nullptr);
        boxes.reset();
        // Hooks set by the tests capture locals by reference, which are gone once the test
        // returns.
        AppDelegate::hooks() = AppDelegate::Hooks();
        env.reset();
    }

    void helpDocuments_data()
    {
        // Item names must match the window's object names letter for letter. The expected paths
        // hold 2024 although init sets the year 2025, so they cannot be built from the configured
        // year.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("url");
        QTest::newRow("manual") << "_1095_Manual" << "https://site.test/1095/2024/1095Manual.pdf";
        QTest::newRow("quick start") << "Quick_StartGuid" << "https://site.test/1095/2024/QuickStartGuide.pdf";
        QTest::newRow("cloud backup") << "_1095_CloudBackup_Instr"
                                      << "https://site.test/1095/2024/1095CloudBackupInstructions.pdf";
        QTest::newRow("licence") << "License_Agreement" << "https://site.test/1095/2024/License_Agreement.pdf";
        QTest::newRow("e-file") << "_1095Efile_requirement"
                                << "https://site.test/1095/2024/1095-E-File_Requirements.pdf";
    }

    void helpDocuments()
    {
        QFETCH(QString, item);
        QFETCH(QString, url);
        AppDelegate w;
        HelpCommands::install(w);
        action(w, item.toLatin1().constData())->trigger();
        // Comparing the whole list also fails an item that opens its page twice.
        QCOMPARE(env->platform().urlsOpened, QList<QUrl>{QUrl(url)});
        QVERIFY(env->platform().modals.isEmpty());
    }

    // With no browser to take the address the user is told and given it.
    void helpDocumentWithoutBrowser_data()
    {
        // 1000 answers OK and 1001 answers Copy Address, the alert's first and second buttons.
        // Only a refused copy brings a second alert.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("clipboardRefuses");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("alertCount");
        const QString manual = QStringLiteral("https://site.test/1095/2024/1095Manual.pdf");
        QTest::newRow("OK") << 1000 << false << QString() << 1;
        QTest::newRow("copy address") << 1001 << false << manual << 1;
        QTest::newRow("clipboard refuses") << 1001 << true << QString() << 2;
    }

    void helpDocumentWithoutBrowser()
    {
        QFETCH(int, answer);
        QFETCH(bool, clipboardRefuses);
        QFETCH(QString, clipboard);
        QFETCH(int, alertCount);
        const QString manual = QStringLiteral("https://site.test/1095/2024/1095Manual.pdf");
        env->platform().setOpenUrlResult(false);
        env->platform().setClipboardRefuses(clipboardRefuses);
        env->platform().answerAlert(answer);
        // The second alert needs an answer of its own, given before the trigger because the alerts
        // come up while the command runs.
        if (alertCount > 1)
            env->platform().answerAlert(1000);
        AppDelegate w;
        HelpCommands::install(w);
        action(w, "_1095_Manual")->trigger();
        const auto& alerts = env->platform().alerts;
        QCOMPARE(alerts.size(), alertCount);
        QCOMPARE(alerts.first().messageText, QStringLiteral("Unable to open the web page."));
        QVERIFY(alerts.first().informativeText.contains(manual));
        QCOMPARE(alerts.first().buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Copy Address")}));
        // The expected null string equals an empty one, so the OK and refused rows both require
        // that nothing was copied.
        QCOMPARE(env->platform().clipboardText(), clipboard);
        if (alertCount > 1)
            QVERIFY(alerts.last().informativeText.contains(manual));
    }

    void checkForUpdatesIsInteractive()
    {
        QList<bool> asked;
        AppDelegate::hooks().checkForUpdates = [&](fw::CompanySession&, bool interactive) {
            asked << interactive;
            return true; // a patch installer opened: the menu command goes on all the same
        };
        AppDelegate w;
        HelpCommands* c = HelpCommands::install(w);
        action(w, "CheckforUpdates")->trigger();
        QCOMPARE(asked, QList<bool>{true});
        // Called directly, the first argument reaches the hook as its interactive flag.
        QVERIFY(c->CheckFor_Updates(false, true));
        QCOMPARE(asked.last(), false);
    }

    void aboutWindowIsKept()
    {
        AppDelegate w;
        HelpCommands* c = HelpCommands::install(w);
        action(w, "About_1095")->trigger();
        // QPointer turns null if the window is destroyed, so a new window at the same address
        // could not pass for the kept one.
        QPointer<AboutFennowick1095> first = c->aboutWindow();
        QVERIFY(first && first->isVisible());
        first->hide();
        action(w, "About_1095")->trigger();
        QCOMPARE(c->aboutWindow(), first.data());
        QVERIFY(first->isVisible());
        QVERIFY(env->platform().modals.isEmpty());
    }

    void importEmployerRunsInTheWindowsSession_data()
    {
        QTest::addColumn<bool>("makesTheFile");
        QTest::newRow("cancelled") << false;
        QTest::newRow("imported") << true;
    }

    // Import Employer runs its windows in the main window's session with
    // the file open and every command held, so that a Cancel leaves the file
    // open; an import about to make its file closes it through the session,
    // and the window then shows no file.
    void importEmployerRunsInTheWindowsSession()
    {
        QFETCH(bool, makesTheFile);
        const QString path = env->path(QStringLiteral("Acme 2025.db"));
        {
            // The scope ends the file's own connection before the main window opens it.
            CompanyDatabase db;
            QVERIFY(db.Init(path, false, false, true, QStringLiteral("Acme")));
            db.SetYear(2025);
            db.Close();
        }
        databaseInfo e;
        e.setName(QStringLiteral("Acme"));
        e.setPath(path);
        e.setYear(2025);
        dashboard::appDb().InsertDatabaseInfo(e);
        AppDelegate w;
        bool ran = false, openThen = false, heldThen = false, closed = false;
        // The hook only records what it sees, since a failing QVERIFY inside the lambda would
        // leave the lambda and not the test.
        AppDelegate::hooks().importEmployer = [&](fw::CompanySession& session) {
            ran = true;
            openThen = &session == &w.session() && session.file().path() == path;
            heldThen = !w.FM_OpenDB->isEnabled() && !w.CloseDB_FM->isEnabled();
            // On the cancelled row closed stays false, so one comparison with makesTheFile serves
            // both rows.
            if (makesTheFile)
                closed = session.requestClose();
        };
        QVERIFY(w.OpenDatabase(e));
        action(w, "ImportEmployer")->trigger();
        QVERIFY(ran && openThen && heldThen);
        QCOMPARE(closed, makesTheFile);
        QCOMPARE(w.companyDatabase().IsReady(), !makesTheFile);
        QCOMPARE(w.Db_name->text() == QStringLiteral("Not Open"), makesTheFile);
        // After a cancel the command is enabled again, which shows that the hold seen inside the
        // hook was lifted; after an import it stays disabled with no file open.
        QVERIFY(w.CloseDB_FM->isEnabled() != makesTheFile);
    }
};

FW_TEST_MAIN(TestHelpLinks)
#include "tst_helplinks.moc"
