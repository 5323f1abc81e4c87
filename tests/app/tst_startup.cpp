#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/Configuration_Setup.h"
#include "app/Preferences.h"
#include "app/StartupGlobals.h"
#include "app/databaseInfo.h"
#include "app/fwStartup.h"
#include "platform/Folders.h"
#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SmallDisk.h"
#include "tests/app/FakeFileAccess.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <sys/stat.h>

using fw::test::ShownWindow;
using fw::test::TestEnv;

namespace {
struct Run {
    int status = -99;
    bool reachedLoop = false;
    bool mainWindowShown = false;
    QString controlledTempDir;
    QList<int> exits;
};

// Runs the whole start-up against the test's world. Instead of entering the
// event loop, the hooks note that it was reached.
Run startProgram()
{
    AppMessageBoxes boxes;
    fw::setMessageBoxService(&boxes);
    Run r;
    fwStartup::showMainWindow() = [&r] { r.mainWindowShown = true; };
    fwStartup::runEventLoop() = [&r](int, char**) {
        r.reachedLoop = true;
        return 0;
    };
    Configuration_Setup::exitProcess() = [&r](int status) { r.exits << status; };
    r.status = fwStartup::main(0, nullptr);
    r.controlledTempDir = ControlledTempDir;
    fwStartup::resetHooks();
    Configuration_Setup::exitProcess() = [](int status) { std::exit(status); };
    fw::setMessageBoxService(nullptr);
    return r;
}

int shownCount(const QList<ShownWindow>& shown, const QString& className)
{
    int n = 0;
    for (const ShownWindow& w : shown)
        n += w.className == className ? 1 : 0;
    return n;
}

bool anyText(const QList<ShownWindow>& shown, const QString& text)
{
    for (const ShownWindow& w : shown)
        if (w.texts.contains(text))
            return true;
    return false;
}

void clickFinish(fw::test::ScriptedPlatform& p)
{
    p.answerModal([](QWidget* w) {
        w->findChild<QPushButton*>(QStringLiteral("Finish_btn"))->click();
        return 0;
    });
}

QString recordedFolder(int year)
{
    Preferences prefs;
    prefs.init(Preferences::defaultLocation(), true);
    return prefs.selectAppDetails(QStringLiteral("1095"), year);
}

void record(int year, const QString& folder)
{
    Preferences prefs;
    QDir().mkpath(QFileInfo(Preferences::defaultLocation()).absolutePath());
    prefs.init(Preferences::defaultLocation(), true);
    prefs.InsertAppDetails(QStringLiteral("1095"), year, folder);
}

databaseInfo entry(const QString& name, const QString& path, int year, int testfile)
{
    databaseInfo e;
    e.setName(name);
    e.setPath(path);
    e.setYear(year);
    e.setTestfile(testfile);
    return e;
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetStartupGlobals(); }

    void firstRunThenSecondRun();
    void priorYearTakenOver_data();
    void priorYearTakenOver();
    void exitFromSetupWindow();
    void refusedFolderAsksAgain_data();
    void refusedFolderAsksAgain();
    void treeFailureThenExit_data();
    void treeFailureThenExit();
    void treeFailureThenNewConfiguration();
    void appDbPaths();
    void unreadableAppDatabase();
    void damagedAppDatabaseReplaced();
    void damagedAppDatabaseThatCannotBeMoved();
    void damagedAppDatabaseInUseElsewhereStays();
    void invalidPreferencesVersion();
    void folderNotRecordedIsReported();
    void legacyTakeOverNotDoneIsToldOnce_data();
    void legacyTakeOverNotDoneIsToldOnce();
    void newYearNotWrittenIsDropped();
    void configurationOnAFullDiskIsNamed_data();
    void configurationOnAFullDiskIsNamed();
    void configurationJournalThatIsNoFile_data();
    void configurationJournalThatIsNoFile();
    void priorYearListNotBroughtOverIsTold_data();
    void priorYearListNotBroughtOverIsTold();
};

void TestStartup::firstRunThenSecondRun()
{
    TestEnv env;
    auto& p = env.platform();
    const QString docs = fw::Folders::documents() + "/";
    const QString yearDir = docs + "Fennowick/1095/2025/";

    p.answerModalClick("Continue"); // welcome
    clickFinish(p);                  // set-up window: the default folder
    p.answerModalCode(2);            // the new-folder announcement
    Run first = startProgram();

    QCOMPARE(first.status, 0);
    QVERIFY(first.reachedLoop);
    QVERIFY(first.mainWindowShown);
    QCOMPARE(shownCount(p.modals, "WelcomeDialog"), 1);
    QCOMPARE(p.modals.at(0).className, QStringLiteral("WelcomeDialog"));
    QCOMPARE(p.modals.at(1).className, QStringLiteral("Configuration_Setup"));
    QVERIFY(anyText(p.modals, "Created Fennowick Configuration Directory. Please Do Not Modify!"));
    for (const char* sub : {"__Configuration", "_Backups", "_Backups/_Auto_Backups", "_Reports"})
        QVERIFY2(QFileInfo(yearDir + sub).isDir(), sub);
    QCOMPARE(first.controlledTempDir, yearDir + "__Configuration");
    QCOMPARE(recordedFolder(2025), yearDir);

    const QString appDb = yearDir + "__Configuration/Fennowick_1095_2025.db";
    QVERIFY(QFileInfo::exists(appDb));
    QVERIFY(startupAppDatabase()->IsReady());
    QCOMPARE(startupAppDatabase()->GetVersion(true), 7);
    QVERIFY(startupAppDatabase()->SelectDatabaseList().isEmpty());
    QCOMPARE(startupAppDatabase()->db().scalar("select year from database;").toInt(), 2025);
    // A new year records the empty entry: known, but naming no database.
    const auto recent = startupAppDatabase()->GetRecentDatabaseInfo();
    QVERIFY(recent.has_value());
    QVERIFY(recent->IsNull());
    resetStartupGlobals();

    const int shownBefore = p.modals.size();
    Run second = startProgram();
    QCOMPARE(second.status, 0);
    QVERIFY(second.reachedLoop);
    QCOMPARE(p.modals.size(), shownBefore); // no welcome, no set-up, no box
    QCOMPARE(second.controlledTempDir, yearDir + "__Configuration");
    QVERIFY(p.allAnswersUsed());
}

enum class PriorYearFrom { Preferences, LegacyFile, Disk };
Q_DECLARE_METATYPE(PriorYearFrom)

void TestStartup::priorYearTakenOver_data()
{
    QTest::addColumn<PriorYearFrom>("from");
    QTest::newRow("recorded in the preferences") << PriorYearFrom::Preferences;
    // Taken over by a job on a connection of its own (thread checks are
    // fatal in the tests).
    QTest::newRow("recorded in the legacy preferences file") << PriorYearFrom::LegacyFile;
    QTest::newRow("found on disk only") << PriorYearFrom::Disk;
}

void TestStartup::priorYearTakenOver()
{
    QFETCH(PriorYearFrom, from);
    const bool recorded = from != PriorYearFrom::Disk;
    TestEnv env;
    auto& p = env.platform();
    // A recorded prior year may lie anywhere; one found on disk lies under
    // the Documents folder, where the search looks.
    const QString base = recorded ? env.path("volume") + "/" : fw::Folders::documents() + "/";
    const QString priorYearDir = base + "Fennowick/1095/2024/";
    const QString priorDb = priorYearDir + "__Configuration/Fennowick_1095_2024.db";
    QDir().mkpath(priorYearDir + "__Configuration");
    {
        AppDatabase old;
        QVERIFY(old.Init(priorDb, false));
        old.SetYear(2024);
        QVERIFY(old.InsertDatabaseInfo(entry("Acme", priorYearDir + "Acme 2024.db", 2024, 0)));
        QVERIFY(old.InsertDatabaseInfo(entry("Zenith", priorYearDir + "Zenith 2024.db", 2024, 0)));
        QVERIFY(old.InsertDatabaseInfo(entry("Trial", priorYearDir + "Trial 2024.db", 2024, 1)));
        QVERIFY(old.InsertDatabaseInfo(entry("Ancient", priorYearDir + "Ancient 2023.db", 2023, 0)));
        old.SaveFolderPath(3, QStringLiteral("/kept/folder"));
        // Left one step behind, as last year's program version wrote it.
        QVERIFY(old.db().exec("update database set current_version = 5;"));
        old.Close();
    }
    if (from == PriorYearFrom::Preferences)
        record(2024, priorYearDir);
    if (from == PriorYearFrom::LegacyFile) {
        QDir().mkpath(fw::Folders::configuration());
        env.writeFile(QDir(env.root()).relativeFilePath(Preferences::legacyFileLocation()),
                      "[General]\n[Payroll/Preferences]\nFont_Size=12\n[1095/2024]\nConfig_Directory="
                          + priorYearDir.toUtf8() + "\n");
    }
    // Acme was already started in 2025.
    env.writeFile(QDir(env.root()).relativeFilePath(base + "Fennowick/1095/2025/Acme 2025.db"), "x");

    p.answerModalClick("Continue"); // welcome: first run of 2025
    Run r = startProgram();
    QCOMPARE(r.status, 0);
    QVERIFY(r.reachedLoop);
    QCOMPARE(shownCount(p.modals, "Configuration_Setup"), 0);
    QCOMPARE(p.modals.size(), 1); // the maker folder was there: no announcement

    const QString yearDir = base + "Fennowick/1095/2025/";
    QCOMPARE(r.controlledTempDir, yearDir + "__Configuration");
    QCOMPARE(recordedFolder(2025), yearDir);
    QCOMPARE(recordedFolder(2024), recorded ? priorYearDir : QString(""));
    if (from == PriorYearFrom::LegacyFile) {
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        prefs.selectPreferences();
        QCOMPARE(prefs.fontSize(), QStringLiteral("12"));
    }
    AppDatabase* app = startupAppDatabase();
    QCOMPARE(app->filePath(), yearDir + "__Configuration/Fennowick_1095_2025.db");
    QCOMPARE(app->GetVersion(true), 7);
    QVERIFY(app->SelectDatabaseList().isEmpty()); // no catalogue carried over
    QString folder;
    QVERIFY(app->LoadFolderPath(3, folder));
    QCOMPARE(folder, QStringLiteral("/kept/folder"));
    QCOMPARE(app->db().scalar("select year from database;").toInt(), 2025);
    QCOMPARE(app->db().scalar("select isPriorYear from database;").toInt(), 0);

    const QList<databaseInfo> prior = app->SelectPriorYearList();
    QCOMPARE(prior.size(), 2);
    for (const databaseInfo& e : prior) {
        QVERIFY2(e.name() == "Acme" || e.name() == "Zenith", qPrintable(e.name()));
        QCOMPARE(e.imported(), e.name() == "Acme");
    }
    // Read again (as Start New Year does): every entry read counts, and a
    // path already listed is not listed twice.
    QCOMPARE(fwStartup::LoadPriorYearDatabaseList(), 4);
    QCOMPARE(app->SelectPriorYearList().size(), 2);
    // Zenith started since it was listed: marked when the list is read again.
    env.writeFile(QDir(env.root()).relativeFilePath(yearDir + "Zenith 2025.db"), "x");
    QCOMPARE(fwStartup::LoadPriorYearDatabaseList(), 4);
    for (const databaseInfo& e : app->SelectPriorYearList())
        QVERIFY2(e.imported(), qPrintable(e.name()));

    fw::sql::Database old;
    QVERIFY(old.open(priorDb, fw::sql::Database::Mode::ReadOnly));
    QCOMPARE(old.scalar("select isPriorYear from database;").toInt(), 1);
    QCOMPARE(old.scalar("select current_version from database;").toInt(), 7);
    QCOMPARE(old.scalar("select count(*) from databaseList;").toInt(), 4);
}

void TestStartup::exitFromSetupWindow()
{
    TestEnv env;
    auto& p = env.platform();
    p.answerModalClick("Continue");
    p.answerModal([](QWidget* w) {
        w->findChild<QPushButton*>(QStringLiteral("Cancel_btn"))->click();
        return 0;
    });
    p.answerModalClick("Yes");
    Run r = startProgram();
    QCOMPARE(r.exits, QList<int>({1}));
    QCOMPARE(r.status, 1);
    QVERIFY(!r.reachedLoop);
    QVERIFY(!r.mainWindowShown);
    QVERIFY(!QFileInfo::exists(fw::Folders::documents() + "/Fennowick"));
    QVERIFY(recordedFolder(2025).isEmpty());
}

void TestStartup::refusedFolderAsksAgain_data()
{
    QTest::addColumn<bool>("root");
    QTest::newRow("a folder") << false;
    QTest::newRow("the root") << true;
}

void TestStartup::refusedFolderAsksAgain()
{
    QFETCH(bool, root);
    TestEnv env;
    FakeFileAccess fs;
    auto& p = env.platform();
    const QString locked = root ? QString() : env.path("locked");
    const QString open = env.path("open");
    if (!root)
        QDir().mkpath(locked);
    QDir().mkpath(open);
    fs.unwritable << locked + "/";

    p.answerModalClick("Continue");
    p.answerFolderPanel(root ? QStringLiteral("/") : locked);
    p.answerModal([](QWidget* w) {
        w->findChild<QPushButton*>(QStringLiteral("Choose_btn"))->click();
        w->findChild<QPushButton*>(QStringLiteral("Finish_btn"))->click();
        return 0;
    });
    p.answerModalCode(2); // "Unable to use selected directory."
    p.answerFolderPanel(open);
    QString shownAgain;
    p.answerModal([&shownAgain](QWidget* w) {
        shownAgain = w->findChild<QLineEdit*>(QStringLiteral("Dir_Path"))->text();
        w->findChild<QPushButton*>(QStringLiteral("Choose_btn"))->click();
        w->findChild<QPushButton*>(QStringLiteral("Finish_btn"))->click();
        return 0;
    });
    p.answerModalCode(2); // announcement
    Run r = startProgram();
    QVERIFY(r.reachedLoop);
    QCOMPARE(shownAgain, locked + "/Fennowick/1095/2025/");
    const ShownWindow& refusal = p.modals.at(2);
    QVERIFY(refusal.texts.contains("Unable to use selected directory."));
    // The root folder is named as it is, as any other folder.
    const QString where = "the following directory:\n\n    " + locked + "/";
    QVERIFY(refusal.texts.contains(
        "You do not have Read & Write permissions for the selected directory. Please choose a different directory "
        "or have a system administrator provide you with Read & Write access for "
        + where));
    QCOMPARE(recordedFolder(2025), open + "/Fennowick/1095/2025/");
    if (!root)
        QVERIFY(!QFileInfo::exists(locked + "/Fennowick"));
}

void TestStartup::treeFailureThenExit_data()
{
    // Where the administrator is sent: the maker folder once it is there,
    // else the base folder, the root folder named as it is.
    QTest::addColumn<QString>("where");
    QTest::newRow("maker folder made") << "maker";
    QTest::newRow("root") << "root";
    QTest::newRow("base folder") << "base";
}

void TestStartup::treeFailureThenExit()
{
    QFETCH(QString, where);
    TestEnv env;
    FakeFileAccess fs;
    auto& p = env.platform();
    QString base = fw::Folders::documents() + "/";
    QString target;
    if (where == "maker") {
        fs.unmakeable << base + "Fennowick/1095/2025/_Reports";
        target = "the following directory and all of its sub-directories and files:\n\n    " + base + "Fennowick";
    } else if (where == "root") {
        base = "/";
        fs.unmakeable << "/Fennowick";
        target = "the following directory:\n\n    /";
    } else {
        base = env.path("plain") + "/";
        QDir().mkpath(base);
        fs.unmakeable << base + "Fennowick";
        target = "the following directory:\n\n    " + base;
    }
    record(2025, base + "Fennowick/1095/2025/");

    p.answerModalCode(2);              // "Unable to initialize the ... Directory."
    p.answerModalClick("Exit Fennowick 1095");
    Run r = startProgram();
    QCOMPARE(r.status, 0);
    QVERIFY(!r.reachedLoop);
    QCOMPARE(p.modals.size(), 2);
    QVERIFY(p.modals.at(0).texts.contains("Unable to initialize the Fennowick Configuration Directory."));
    QVERIFY2(p.modals.at(0).texts.contains(
                 "To resolve this issue, please have a system administrator provide you with Read & Write access for "
                 + target),
             qPrintable(p.modals.at(0).texts.join('|')));
    QVERIFY(p.modals.at(1).texts.contains("Create new configuration files?"));
    QVERIFY(p.modals.at(1).buttons.contains("Create New Configuration Files"));
}

void TestStartup::treeFailureThenNewConfiguration()
{
    TestEnv env;
    FakeFileAccess fs;
    auto& p = env.platform();
    const QString docs = fw::Folders::documents() + "/";
    const QString elsewhere = env.path("elsewhere");
    QDir().mkpath(elsewhere);
    fs.unmakeable << docs + "Fennowick/1095/2025/_Reports";
    record(2025, docs + "Fennowick/1095/2025/");

    p.answerModalCode(2);
    p.answerModalClick("Create New Configuration Files");
    p.answerFolderPanel(elsewhere);
    p.answerModal([](QWidget* w) {
        w->findChild<QPushButton*>(QStringLiteral("Choose_btn"))->click();
        w->findChild<QPushButton*>(QStringLiteral("Finish_btn"))->click();
        return 0;
    });
    p.answerModalCode(2); // announcement of the new maker folder
    Run r = startProgram();
    QVERIFY(r.reachedLoop);
    QCOMPARE(shownCount(p.modals, "Configuration_Setup"), 1);
    QCOMPARE(recordedFolder(2025), elsewhere + "/Fennowick/1095/2025/");
    QCOMPARE(r.controlledTempDir, elsewhere + "/Fennowick/1095/2025/__Configuration");
}

void TestStartup::appDbPaths()
{
    TestEnv env;
    FennowickDir d;
    d.SetBaseDir("/b/");
    d.SetYear(2012);
    QCOMPARE(fwStartup::GetAppDbPath(&d), QStringLiteral("/b/Fennowick/1095/2012//Fennowick_1095_2012.db"));
    d.SetYear(2024);
    QCOMPARE(fwStartup::GetAppDbPath(&d),
             QStringLiteral("/b/Fennowick/1095/2024/__Configuration/Fennowick_1095_2024.db"));

    // A 2012 file under this year's base counts as a prior year when no
    // later one is recorded or found.
    configDir.SetBaseDir(env.path("base") + "/");
    configDir.SetYear(2025);
    env.writeFile("base/Fennowick/1095/2012/Fennowick_1095_2012.db", "");
    FennowickDir prior = fwStartup::GetConfigDir();
    QVERIFY(fwStartup::GetPriorConfigDir(prior));
    QCOMPARE(prior.GetYear(), 2012);
    QCOMPARE(prior.GetBaseDir(), env.path("base") + "/");
}

void TestStartup::unreadableAppDatabase()
{
    TestEnv env;
    FakeFileAccess fs;
    auto& p = env.platform();
    const QString yearDir = fw::Folders::documents() + "/Fennowick/1095/2025/";
    const QString appDb = yearDir + "__Configuration/Fennowick_1095_2025.db";
    env.writeFile(QDir(env.root()).relativeFilePath(appDb), "");
    record(2025, yearDir);
    fs.unreadable << appDb;

    p.answerModalClick("Yes");
    p.answerModalClick("Exit Fennowick 1095");
    Run r = startProgram();
    QCOMPARE(r.status, 0);
    QVERIFY(!r.reachedLoop);
    QCOMPARE(p.modals.size(), 2);
    QVERIFY(p.modals.at(0).texts.contains("Unable to initialize the Configuration Database."));
    QCOMPARE(p.modals.at(0).title, QStringLiteral("Fennowick Error"));
    QVERIFY(p.modals.at(0).buttons.contains("No"));
    QVERIFY(p.modals.at(1).texts.contains("Create new configuration files?"));
    QVERIFY(!startupAppDatabase()->IsReady());
}

// Choosing new configuration files after a damaged configuration database
// ends in a working one, the damaged file kept aside, and no second question.
void TestStartup::damagedAppDatabaseReplaced()
{
    TestEnv env;
    auto& p = env.platform();
    const QString yearDir = fw::Folders::documents() + "/Fennowick/1095/2025/";
    const QString appDb = yearDir + "__Configuration/Fennowick_1095_2025.db";
    const QByteArray damaged = "this is not a database, it was overwritten by something else";
    env.writeFile(QDir(env.root()).relativeFilePath(appDb), damaged);
    record(2025, yearDir);

    p.answerModal([](QWidget* w) {
        // The question names this program and this year, not another edition.
        const QString text = fw::test::ScriptedPlatform::snapshot(w).texts.join('\n');
        if (!text.contains("Fennowick 1095") || !text.contains("2025") || text.contains("2023"))
            return -1;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == "Create New Configuration Files")
                b->click();
        return 0;
    });
    clickFinish(p); // the set-up window, keeping the same folder
    Run r = startProgram();
    QVERIFY(p.allAnswersUsed());
    QCOMPARE(p.modals.first().result, 16);
    QVERIFY(r.reachedLoop);
    QVERIFY(!anyText(p.modals.mid(1), "Create new configuration files?"));
    QVERIFY(startupAppDatabase()->IsReady());
    QVERIFY(QFileInfo::exists(appDb));

    const QStringList kept = QDir(yearDir + "__Configuration").entryList({"Fennowick_1095_2025.db.damaged-*"});
    QCOMPARE(kept.size(), 1);
    QFile keptFile(yearDir + "__Configuration/" + kept.first());
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), damaged);
}

// When the unusable file cannot be renamed the user is told why before the
// set-up window and the question come back; nothing is deleted.
void TestStartup::damagedAppDatabaseThatCannotBeMoved()
{
    TestEnv env;
    FakeFileAccess fs;
    auto& p = env.platform();
    const QString yearDir = fw::Folders::documents() + "/Fennowick/1095/2025/";
    const QString appDb = yearDir + "__Configuration/Fennowick_1095_2025.db";
    const QByteArray damaged = "not a database";
    env.writeFile(QDir(env.root()).relativeFilePath(appDb), damaged);
    record(2025, yearDir);
    fs.unrenamable.insert(appDb);

    auto click = [](const QString& title) {
        return [title](QWidget* w) {
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == title)
                    b->click();
            return 0;
        };
    };
    p.answerModal(click("Create New Configuration Files"));
    p.answerModalCode(2); // the reason it could not be set aside
    clickFinish(p);
    p.answerModal(click("Exit Fennowick 1095"));
    Run r = startProgram();
    QVERIFY(p.allAnswersUsed());
    QVERIFY(!r.reachedLoop);
    QVERIFY(anyText(p.modals, "Unable to set aside the Configuration Database."));
    bool named = false;
    for (const ShownWindow& w : p.modals)
        named = named || w.texts.join('\n').contains(appDb);
    QVERIFY(named); // the box names the file
    QFile file(appDb);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
}

// Another copy of the program (of this or another account) uses the
// configuration database: asking for new configuration files does not move it
// aside under that copy, and says why.
// Another copy of the program using the configuration database (its path)
// until the parent's go.
FW_CHILD_ROLE(startup_configuration_in_use)
{
    const std::unique_ptr<fw::sql::SharedUse> use = fw::sql::SharedUse::share(channel.args.value(0));
    channel.say(use ? "held" : "not held");
    channel.waitForGo();
    return 0;
}

void TestStartup::damagedAppDatabaseInUseElsewhereStays()
{
    TestEnv env;
    auto& p = env.platform();
    const QString yearDir = fw::Folders::documents() + "/Fennowick/1095/2025/";
    const QString appDb = yearDir + "__Configuration/Fennowick_1095_2025.db";
    const QByteArray damaged = "not a database";
    env.writeFile(QDir(env.root()).relativeFilePath(appDb), damaged);
    record(2025, yearDir);
    fw::test::Child other("startup_configuration_in_use", {appDb});
    QCOMPARE(other.nextLine(), QByteArray("held"));

    auto click = [](const QString& title) {
        return [title](QWidget* w) {
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == title)
                    b->click();
            return 0;
        };
    };
    p.answerModal(click("Create New Configuration Files"));
    p.answerModalCode(2); // why it was not set aside
    clickFinish(p);
    p.answerModal(click("Exit Fennowick 1095"));
    Run r = startProgram();
    other.go();
    QCOMPARE(other.finish(), 0);
    QVERIFY(p.allAnswersUsed());
    QVERIFY(!r.reachedLoop);
    QVERIFY(anyText(p.modals, "The Configuration Database was not set aside."));
    bool why = false;
    for (const ShownWindow& w : p.modals)
        why = why || w.texts.join('\n').contains("in use by another copy of Fennowick 1095");
    QVERIFY(why);
    QVERIFY(QDir(yearDir + "__Configuration").entryList({"Fennowick_1095_2025.db.*"}).isEmpty());
    QCOMPARE(fw::test::fileBytes(appDb), damaged);
}

void TestStartup::invalidPreferencesVersion()
{
    TestEnv env;
    auto& p = env.platform();
    QDir().mkpath(QFileInfo(Preferences::defaultLocation()).absolutePath());
    {
        fw::sql::Database db;
        QVERIFY(db.open(Preferences::defaultLocation()));
        QVERIFY(db.exec("create table version (version INT);"));
        QVERIFY(db.exec("insert into version values (?);", {0}));
    }
    p.answerModalCode(2);
    Run r = startProgram();
    QCOMPARE(r.status, 1);
    QVERIFY(!r.reachedLoop);
    QCOMPARE(p.modals.size(), 1); // no welcome: nothing starts on an untrusted file
    QVERIFY(p.modals.at(0).texts.contains("Invalid database version."));
}

void TestStartup::folderNotRecordedIsReported()
{
    TestEnv env;
    auto& p = env.platform();
    {
        Preferences prefs;
        QDir().mkpath(QFileInfo(Preferences::defaultLocation()).absolutePath());
        QVERIFY(prefs.init(Preferences::defaultLocation(), true));
        QVERIFY(prefs.db().exec(
            "create trigger refuse before insert on App_Details begin select raise(abort, 'refused'); end;"));
    }
    const QString yearDir = fw::Folders::documents() + "/Fennowick/1095/2025/";

    p.answerModalClick("Continue"); // welcome
    clickFinish(p);
    p.answerModalCode(2); // announcement
    p.answerModalCode(2); // the folder could not be recorded
    Run r = startProgram();
    QVERIFY(r.reachedLoop); // the directory is usable for this run
    QVERIFY(p.allAnswersUsed());
    const ShownWindow& box = p.modals.last();
    QVERIFY(box.texts.contains("Unable to record the data directory."));
    QVERIFY(box.texts.join('\n').contains(yearDir));
    QVERIFY(recordedFolder(2025).isEmpty());
}

// The take-over of the legacy preferences runs as a job; a write the
// preferences database refuses, or a file that is there but cannot be read,
// is told when the job has ended, naming what was not done, and the start
// goes on. The start then settles its folder, so the next start neither
// reads the file nor tells it again.
void TestStartup::legacyTakeOverNotDoneIsToldOnce_data()
{
    QTest::addColumn<bool>("refusedWrite");
    QTest::addColumn<QStringList>("says");
    QTest::newRow("write refused") << true << QStringList{"Its settings could not be written."};
    QTest::newRow("a folder where the file is read")
        << false
        << QStringList{"could not be read", "the settings this program kept itself"};
}

void TestStartup::legacyTakeOverNotDoneIsToldOnce()
{
    QFETCH(bool, refusedWrite);
    QFETCH(QStringList, says);
    TestEnv env;
    auto& p = env.platform();
    QDir().mkpath(fw::Folders::configuration());
    if (refusedWrite) {
        Preferences prefs;
        QDir().mkpath(QFileInfo(Preferences::defaultLocation()).absolutePath());
        QVERIFY(prefs.init(Preferences::defaultLocation(), true));
        QVERIFY(prefs.db().exec(
            "create trigger refuse before insert on Pref_val begin select raise(abort, 'refused'); end;"));
        env.writeFile(QDir(env.root()).relativeFilePath(Preferences::legacyFileLocation()),
                      "[General]\n[Payroll/Preferences]\nFont_Size=12\n");
    } else {
        QVERIFY(QDir().mkpath(Preferences::legacyFileLocation()));
        says << Preferences::legacyFileLocation(); // the file is named
    }

    p.answerModalCode(2); // the take-over was not done
    p.answerModalClick("Continue"); // welcome
    clickFinish(p);
    p.answerModalCode(2); // announcement
    Run r = startProgram();
    QVERIFY(r.reachedLoop);
    QVERIFY(p.allAnswersUsed());
    const ShownWindow& box = p.modals.first();
    QVERIFY(box.texts.contains("The preferences of earlier years were not taken over."));
    const QString told = box.texts.join('\n');
    for (const QString& said : says)
        QVERIFY2(told.contains(said), qPrintable(told));
    QCOMPARE(shownCount(p.modals, "WelcomeDialog"), 1);
    {
        Preferences prefs;
        QVERIFY(prefs.init(Preferences::defaultLocation()));
        prefs.selectPreferences();
        QVERIFY(prefs.fontSize().isNull());
    }

    resetStartupGlobals();
    const qsizetype shownBefore = p.modals.size();
    Run again = startProgram();
    QVERIFY(again.reachedLoop);
    QCOMPARE(p.modals.size(), shownBefore);
}

void TestStartup::newYearNotWrittenIsDropped()
{
    TestEnv env;
    auto& p = env.platform();
    const QString base = env.path("volume") + "/";
    const QString priorYearDir = base + "Fennowick/1095/2024/";
    QDir().mkpath(priorYearDir + "__Configuration");
    {
        AppDatabase old;
        QVERIFY(old.Init(priorYearDir + "__Configuration/Fennowick_1095_2024.db", false));
        QVERIFY(old.InsertDatabaseInfo(entry("Acme", priorYearDir + "Acme 2024.db", 2024, 0)));
        // The copy keeps the trigger, so the new year's year cannot be set.
        QVERIFY(old.db().exec(
            "create trigger refuse before update on database begin select raise(abort, 'refused'); end;"));
        old.Close();
    }
    record(2024, priorYearDir);
    const QString appDb = base + "Fennowick/1095/2025/__Configuration/Fennowick_1095_2025.db";

    p.answerModalClick("Continue");            // welcome
    p.answerModalCode(2);                      // the database could not be written
    p.answerModalClick("Exit Fennowick 1095"); // create new configuration files?
    Run r = startProgram();
    QCOMPARE(r.status, 0);
    QVERIFY(!r.reachedLoop);
    QVERIFY(p.allAnswersUsed());
    QCOMPARE(p.modals.size(), 3);
    QVERIFY(p.modals.at(1).texts.contains("Unable to initialize the Configuration Database."));
    QVERIFY(p.modals.at(1).texts.join('\n').contains(appDb));
    QVERIFY(p.modals.at(2).texts.contains("Create new configuration files?"));
    // No half-prepared copy stays behind to pass for this year's file.
    QVERIFY(!QFileInfo::exists(appDb));
    QVERIFY(!startupAppDatabase()->IsReady());
    QVERIFY(recordedFolder(2025).isEmpty());
}

// The configuration on a full disk: the data directory's (its database
// cannot be made) or the preferences' (the data directory cannot be
// recorded). The box says the disk is full and names its folder, never
// SQLite's own words, and asks no one for access they have.
void TestStartup::configurationOnAFullDiskIsNamed_data()
{
    QTest::addColumn<bool>("preferences"); // the preferences' folder, else the data directory's configuration
    QTest::addColumn<QString>("caption");
    QTest::newRow("the configuration folder") << false << "Unable to update/create the application database.";
    QTest::newRow("the preferences folder") << true << "Unable to record the data directory.";
}

void TestStartup::configurationOnAFullDiskIsNamed()
{
    QFETCH(bool, preferences);
    QFETCH(QString, caption);
    TestEnv env;
    auto& p = env.platform();
    const QString yearDir = fw::Folders::documents() + "/Fennowick/1095/2025/";
    const QString full = preferences ? QFileInfo(Preferences::defaultLocation()).absolutePath()
                                     : yearDir + "__Configuration";
    QVERIFY(QDir().mkpath(full));
    fw::test::SmallDisk disk(full, 256 * 1024);
    if (!disk.mounted())
        QSKIP("needs root to mount a small disk");
    QVERIFY(disk.fill(0));
    p.answerModalClick("Continue"); // welcome
    clickFinish(p);                  // set-up window: the default folder
    for (int i = 0; i < 3; ++i)      // the boxes, then "Exit Fennowick 1095"
        p.answerModalCode(0);
    startProgram();
    const auto told = std::find_if(p.modals.cbegin(), p.modals.cend(),
                                   [&](const ShownWindow& w) { return w.texts.contains(caption); });
    QVERIFY(told != p.modals.cend());
    const QString said = told->texts.join('\n');
    QVERIFY2(said.contains("The disk is full") && said.contains(QDir::toNativeSeparators(full))
                 && !said.contains("database or disk is full") && !said.contains("Read & Write access"),
             qPrintable(said));
}

// A pipe or a link where the configuration database's journal is kept is
// named at the start, never waited on, and the configuration database is
// neither called damaged nor set aside for it.
void TestStartup::configurationJournalThatIsNoFile_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("a pipe") << true;
    QTest::newRow("a link") << false;
}

void TestStartup::configurationJournalThatIsNoFile()
{
    QFETCH(bool, pipe);
    TestEnv env;
    auto& p = env.platform();
    const QString yearDir = fw::Folders::documents() + "/Fennowick/1095/2025/";
    const QString appDb = yearDir + "__Configuration/Fennowick_1095_2025.db";
    QVERIFY(QDir().mkpath(QFileInfo(appDb).absolutePath()));
    {
        AppDatabase made;
        QVERIFY(made.Init(appDb, false));
        made.Close();
    }
    record(2025, yearDir);
    const QByteArray before = fw::test::fileBytes(appDb);
    const QString journal = appDb + "-journal";
    if (pipe)
        QCOMPARE(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(env.writeFile("elsewhere/journal", QByteArray(4096, 'j')), journal));
    for (int i = 0; i < 3; ++i) // the box, then "Exit Fennowick 1095"
        p.answerModalCode(0);
    startProgram();
    QVERIFY(!p.modals.isEmpty());
    const QString said = p.modals.first().texts.join('\n');
    QVERIFY2(said.contains("Unable to initialize the Configuration Database.")
                 && said.contains("Fennowick_1095_2025.db-journal") && said.contains(pipe ? "a pipe" : "a link")
                 && !said.contains("damaged"),
             qPrintable(said));
    // Left where it was, whole; what stands at the journal's name too.
    QCOMPARE(fw::test::fileBytes(appDb), before);
    QVERIFY(pipe ? QFileInfo(journal).exists() && !QFileInfo(journal).isFile() : QFileInfo(journal).isSymLink());
    QCOMPARE(QDir(QFileInfo(appDb).absolutePath()).entryList({"*.damaged-*"}), QStringList());
}

// Last year's configuration database that cannot be copied in as this
// year's: the start goes on with an empty list, says once why and what the
// user can do, and leaves last year's file as it was. Its list is not
// copied again at a later start, which says nothing more; the Start New
// Year window, which reads last year's list again, tells why it is empty.
enum class PriorTrouble { PipeAtLog, FileAtLog, Unreadable, NoDatabase };
Q_DECLARE_METATYPE(PriorTrouble)

void TestStartup::priorYearListNotBroughtOverIsTold_data()
{
    QTest::addColumn<PriorTrouble>("trouble");
    QTest::addColumn<QString>("reason"); // in the words of the failure
    QTest::newRow("a pipe at its log's name") << PriorTrouble::PipeAtLog << "Fennowick_1095_2024.db-wal";
    QTest::newRow("a file at its log's name") << PriorTrouble::FileAtLog << "Fennowick_1095_2024.db-wal";
    QTest::newRow("a file that cannot be read") << PriorTrouble::Unreadable << "You may not read the file";
    QTest::newRow("no database") << PriorTrouble::NoDatabase << "not a database";
}

void TestStartup::priorYearListNotBroughtOverIsTold()
{
    QFETCH(PriorTrouble, trouble);
    QFETCH(QString, reason);
    TestEnv env;
    FakeFileAccess fs;
    auto& p = env.platform();
    const QString base = env.path("volume") + "/";
    const QString priorYearDir = base + "Fennowick/1095/2024/";
    const QString priorDb = priorYearDir + "__Configuration/Fennowick_1095_2024.db";
    QDir().mkpath(priorYearDir + "__Configuration");
    if (trouble == PriorTrouble::NoDatabase) {
        env.writeFile(QDir(env.root()).relativeFilePath(priorDb), QByteArray(8192, 'x'));
    } else {
        AppDatabase old;
        QVERIFY(old.Init(priorDb, false));
        QVERIFY(old.SetYear(2024));
        QVERIFY(old.InsertDatabaseInfo(entry("Acme", priorYearDir + "Acme 2024.db", 2024, 0)));
        old.Close();
    }
    const QString log = priorDb + "-wal";
    if (trouble == PriorTrouble::PipeAtLog)
        QCOMPARE(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
    if (trouble == PriorTrouble::FileAtLog)
        env.writeFile(QDir(env.root()).relativeFilePath(log), QByteArray(4096, 'w'));
    if (trouble == PriorTrouble::Unreadable)
        fs.unreadable << priorDb;
    record(2024, priorYearDir);
    const QByteArray before = fw::test::fileBytes(priorDb);
    const QString caption = "Last year's list of company files was not brought into this year.";

    p.answerModalClick("Continue"); // welcome
    p.answerModalCode(0);           // the list was not brought over
    Run r = startProgram();
    QCOMPARE(r.status, 0);
    QVERIFY(r.reachedLoop);
    QVERIFY(p.allAnswersUsed());
    QCOMPARE(p.modals.size(), 2);
    const ShownWindow& box = p.modals.at(1);
    QVERIFY(box.texts.contains(caption));
    const QString said = box.texts.join('\n');
    for (const QString& part :
         {"Fennowick 1095 could not copy last year's configuration database, which holds last year's list of "
          "company files:\n\n    "
              + priorDb,
          reason,
          QString("This year starts with an empty list of company files, and Fennowick 1095 will not try to copy "
                  "last year's list again. Your company files themselves are untouched: add them to this year's "
                  "list with 'Add Database to List' in the Database Manager."),
          QString("Last year's company files are not listed in the Start New Year window either")})
        QVERIFY2(said.contains(part), qPrintable(said));
    QVERIFY2(!said.contains("try again.") && !said.contains("temporaryRestoreDatabase"), qPrintable(said));

    AppDatabase* app = startupAppDatabase();
    QVERIFY(app->IsReady());
    QCOMPARE(app->filePath(), base + "Fennowick/1095/2025/__Configuration/Fennowick_1095_2025.db");
    QVERIFY(app->SelectDatabaseList().isEmpty());
    QVERIFY(app->SelectPriorYearList().isEmpty());
    QCOMPARE(recordedFolder(2025), base + "Fennowick/1095/2025/");
    // Last year's file, and what stands beside it, as they were.
    QCOMPARE(fw::test::fileBytes(priorDb), before);
    if (trouble == PriorTrouble::PipeAtLog)
        QVERIFY(QFileInfo(log).exists() && !QFileInfo(log).isFile());
    if (trouble == PriorTrouble::FileAtLog)
        QCOMPARE(fw::test::fileBytes(log), QByteArray(4096, 'w'));

    // This year's file is there now: the copy is not tried again, and the
    // start says nothing more.
    resetStartupGlobals();
    const qsizetype shownBefore = p.modals.size();
    Run again = startProgram();
    QVERIFY(again.reachedLoop);
    QCOMPARE(p.modals.size(), shownBefore);

    // The Start New Year window reads last year's list again, and says why
    // it stays empty.
    p.answerModalCode(0);
    QCOMPARE(fwStartup::LoadPriorYearDatabaseList(), 0);
    QVERIFY(p.allAnswersUsed());
    QCOMPARE(p.modals.size(), shownBefore + 1);
    const QString unread = p.modals.last().texts.join('\n');
    QVERIFY2(unread.contains("Last year's company files are not listed for Start New Year.")
                 && unread.contains(priorDb) && unread.contains(reason) && !unread.contains("open it again")
                 && unread.contains("Your company files themselves are untouched. The list is read again when the "
                                    "Start New Year window is opened; you can also add last year's files there "
                                    "with 'Add Database to List'."),
             qPrintable(unread));
    QCOMPARE(fw::test::fileBytes(priorDb), before);
}

FW_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
