/*
 * Checks where the program keeps its data, how the folder tree is built, how the setup window
 * picks and tests a location, and how the database helpers judge files and company names. Most
 * tests build a TestEnv, which supplies temporary paths and a scripted platform: answers for
 * windows, boxes and folder panels are queued first, the code under test uses them up, and the
 * recorded modals and panels are then compared. FakeFileAccess marks chosen paths as unwritable or
 * impossible to make. Some tests change process-wide state, such as the message box service, the
 * exit hook, the window factory and ControlledTempDir, and put it back at their end for the tests
 * that follow.
 */
#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/Configuration_Setup.h"
#include "app/FennowickDir.h"
#include "app/StartupGlobals.h"
#include "app/fwDatabaseHelpers.h"
#include "platform/Folders.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/app/FakeFileAccess.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using fw::test::TestEnv;

namespace {
// Installs the window-backed message boxes for the length of a test.
struct Boxes {
    // The service is registered by address, so it has to live as long as the registration. The
    // destructor sets the pointer back to null before this member goes away.
    AppMessageBoxes service;
    Boxes() { fw::setMessageBoxService(&service); }
    ~Boxes() { fw::setMessageBoxService(nullptr); }
};

// QVERIFY2 returns only from this helper when the button is missing: the failure is recorded and
// the null pointer is not used, but the calling lambda carries on. The click runs the connected
// slots directly, so a question box opened by a button is answered before this returns.
void click(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    b->click();
}
} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test of
// its own: it fills the table for the slot with the same stem, which then runs once for each row.
// The column names are matched as text by QFETCH and QTEST, so rename them in both places.
class TestDataDir : public QObject {
    Q_OBJECT
private slots:
    void paths_data();
    void paths();
    void setBaseDir_data();
    void setBaseDir();
    void accessWords_data();
    void accessWords();
    void initMakesTreeAndAnnouncesOnce();
    void initWithoutBaseFolder();
    void initStopsAtFirstFailure();

    void setupFinishDefault();
    void setupRefusedFolder();
    void setupMissingFolder_data();
    void setupMissingFolder();
    void setupAfterRefusalAnswersTestedFolder();
    void setupChooseFolder_data();
    void setupChooseFolder();
    void setupRootIsEmptiedForCaller();
    void setupCancel();

    void canAccessFile_data();
    void canAccessFile();
    void underscoreMarker();
    void databaseHelp();
    void createDatabaseBox();
    void companyNameInUse();
};

void TestDataDir::paths_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("getDir");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("backups");
    QTest::addColumn<QString>("autoBackups");
    QTest::addColumn<QString>("reports");

    // The paths are compared as plain text, so the slashes matter. GetDir ends in a slash; the
    // configuration folder follows it directly, while the backups and reports folders are expected
    // with a second slash, as in "2025//_Backups".
    QTest::newRow("documents") << "/Users/user/Documents/" << 2025 << "/Users/user/Documents/Fennowick/1095/2025/"
                               << "/Users/user/Documents/Fennowick/1095/2025/__Configuration"
                               << "/Users/user/Documents/Fennowick/1095/2025//_Backups"
                               << "/Users/user/Documents/Fennowick/1095/2025//_Backups/_Auto_Backups"
                               << "/Users/user/Documents/Fennowick/1095/2025//_Reports";
    // An empty base stands for the root: the result starts with a single slash, and this is the
    // one row where IsAtRoot must hold.
    QTest::newRow("root") << "" << 2025 << "/Fennowick/1095/2025/" << "/Fennowick/1095/2025/__Configuration"
                          << "/Fennowick/1095/2025//_Backups" << "/Fennowick/1095/2025//_Backups/_Auto_Backups"
                          << "/Fennowick/1095/2025//_Reports";
    // Year 0 is not treated as unset; it is written into the path as "0".
    QTest::newRow("year 0") << "/d/" << 0 << "/d/Fennowick/1095/0/" << "/d/Fennowick/1095/0/__Configuration"
                            << "/d/Fennowick/1095/0//_Backups" << "/d/Fennowick/1095/0//_Backups/_Auto_Backups"
                            << "/d/Fennowick/1095/0//_Reports";
    // A volume whose name begins with the maker's word is taken as given.
    QTest::newRow("maker word in base") << "/Volumes/Fennowick Disk/" << 2025 << "/Volumes/Fennowick Disk/"
                                        << "/Volumes/Fennowick Disk/__Configuration"
                                        << "/Volumes/Fennowick Disk//_Backups"
                                        << "/Volumes/Fennowick Disk//_Backups/_Auto_Backups"
                                        << "/Volumes/Fennowick Disk//_Reports";
}

void TestDataDir::paths()
{
    QFETCH(QString, base);
    QFETCH(int, year);
    FennowickDir d;
    d.SetBaseDir(base);
    d.SetYear(year);
    // QTEST compares the value with the column of that name in the current row.
    QTEST(d.GetDir(), "getDir");
    QTEST(d.GetConfigDir(), "config");
    QTEST(d.GetBackupsDir(), "backups");
    QTEST(d.GetAutoBackupsDir(), "autoBackups");
    QTEST(d.GetReportsDir(), "reports");
    QCOMPARE(d.IsAtRoot(), base.isEmpty());
}

void TestDataDir::accessWords_data()
{
    QTest::addColumn<QString>("base");  // "" for a temporary folder, "/" for the root
    QTest::addColumn<bool>("makerThere");
    QTest::addColumn<QString>("named"); // the folder the words name, "" for the base
    QTest::newRow("base folder") << "" << false << "";
    QTest::newRow("maker folder there") << "" << true << "Fennowick";
    QTest::newRow("root folder") << "/" << false << "/";
}

// Where an administrator is sent when the tree cannot be made: a folder of
// this computer, named by its path.
void TestDataDir::accessWords()
{
    QFETCH(QString, base);
    QFETCH(bool, makerThere);
    QFETCH(QString, named);
    TestEnv env;
    if (base.isEmpty()) {
        base = env.path("data") + "/";
        // With no maker folder wanted, the added text is empty and just the base folder is made.
        // The words under test depend on what is on the disk, so this has to come before
        // AccessWords is called.
        QVERIFY(QDir().mkpath(base + (makerThere ? "Fennowick" : "")));
    } else if (QFileInfo(base + "Fennowick").isDir()) {
        // The root row reads the real disk. An existing maker folder there would select the longer
        // wording, which this row does not expect.
        QSKIP("this computer has a maker folder at its root");
    }
    FennowickDir d;
    d.SetBaseDir(base);
    d.SetYear(2025);
    // The conditional binds more loosely than the plus signs, so each branch is a whole sentence.
    // With base "/" and named "/", the second branch gives the short wording followed by "/"
    // alone; with the maker folder present, the first branch ends in base + "Fennowick".
    const QString expected = makerThere
        ? "the following directory and all of its sub-directories and files:\n\n    " + base + named
        : "the following directory:\n\n    " + (named.isEmpty() ? base : named);
    QCOMPARE(d.AccessWords(), expected);
}

void TestDataDir::setBaseDir_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    // An empty text is stored as "/", so GetBaseDir gives back a usable folder even then.
    QTest::newRow("empty") << "" << "/";
    QTest::newRow("plain") << "/Users/u/Documents/" << "/Users/u/Documents/";
    // A path from inside the tree is cut back to what stands before the maker folder, so
    // "/Volumes/Data/Fennowick/1095/2024/" gives "/Volumes/Data/". This keeps a second tree from
    // being nested in the first.
    QTest::newRow("year folder") << "/Volumes/Data/Fennowick/1095/2024/" << "/Volumes/Data/";
    QTest::newRow("file inside")
        << "/Volumes/Data/Fennowick/1095/2024/__Configuration/Fennowick_1095_2024.db" << "/Volumes/Data/";
    QTest::newRow("maker at root") << "/Fennowick/1095/2012//Fennowick_1095_2012.db" << "/";
    QTest::newRow("no trailing slash") << "/Users/u/Data" << "/Users/u/Data/";
    // The maker's word alone does not cause a cut; here it is part of a volume name and the whole
    // text is kept.
    QTest::newRow("maker word, no cut") << "/Volumes/Fennowick Disk/" << "/Volumes/Fennowick Disk/";
}

void TestDataDir::setBaseDir()
{
    QFETCH(QString, given);
    FennowickDir d;
    d.SetBaseDir(given);
    QTEST(d.GetBaseDir(), "stored");
    // setDir keeps the text as it is.
    d.setDir(given);
    // For the "no trailing slash" row, SetBaseDir stores "/Users/u/Data/" while setDir leaves
    // "/Users/u/Data".
    QCOMPARE(d.dir(), given);
}

void TestDataDir::initMakesTreeAndAnnouncesOnce()
{
    TestEnv env;
    Boxes boxes;
    const QString base = env.path("data/");
    // The base must exist for the announcement to appear; initWithoutBaseFolder covers the case
    // where it does not and no box is shown.
    QDir().mkpath(base);
    FennowickDir d;
    d.SetBaseDir(base);
    d.SetYear(2024); // the tree is always this program's year

    // The box opens inside Init, so its answer must be queued beforehand.
    env.platform().answerModalCode(2);
    QVERIFY(d.Init());
    for (const char* rel : {"Fennowick/1095/2025", "Fennowick/1095/2025/__Configuration",
                            "Fennowick/1095/2025/_Backups", "Fennowick/1095/2025/_Backups/_Auto_Backups",
                            "Fennowick/1095/2025/_Reports"})
        QVERIFY2(QFileInfo(base + rel).isDir(), rel);
    QVERIFY(!QFileInfo::exists(base + "Fennowick/1095/2024"));
    QCOMPARE(env.platform().modals.size(), 1);
    const auto& box = env.platform().modals.first();
    QCOMPARE(box.className, QStringLiteral("fwMessageDialog"));
    QCOMPARE(box.title, QStringLiteral("Fennowick Message"));
    // On a string list, contains matches a whole entry. The next check looks for part of a longer
    // text, so it joins the entries first.
    QVERIFY(box.texts.contains("Created Fennowick Configuration Directory. Please Do Not Modify!"));
    QVERIFY(box.texts.join('\n').contains("has created the following directory:\n\n    " + base + "Fennowick\n\n"));

    // The second run finds the tree in place and must succeed without a box, so the count stays at
    // 1.
    QVERIFY(d.Init());
    QCOMPARE(env.platform().modals.size(), 1);
}

void TestDataDir::initWithoutBaseFolder()
{
    TestEnv env;
    Boxes boxes;
    FennowickDir d;
    // Neither "not" nor "there" exists yet, so Init has to make the missing parents as well. No
    // answer is queued, because no box is expected.
    d.SetBaseDir(env.path("not/there/"));
    d.SetYear(2025);
    QVERIFY(d.Init());
    QVERIFY(QFileInfo(env.path("not/there/Fennowick/1095/2025/_Reports")).isDir());
    QVERIFY(env.platform().modals.isEmpty());
}

void TestDataDir::initStopsAtFirstFailure()
{
    TestEnv env;
    Boxes boxes;
    FakeFileAccess fs;
    const QString base = env.path("data/");
    QDir().mkpath(base);
    FennowickDir d;
    d.SetBaseDir(base);
    d.SetYear(2025);
    const QString year = base + "Fennowick/1095/2025";
    // The year folder and __Configuration come before _Backups in the sequence, and _Auto_Backups
    // and _Reports after it. Blocking _Backups therefore separates what must exist from what must
    // not.
    fs.unmakeable << year + "/_Backups";
    QVERIFY(!d.Init());
    // Folders made before the failure stay on the disk; nothing is rolled back.
    QVERIFY(QFileInfo(year + "/__Configuration").isDir());
    QVERIFY(!fs.made.contains(year + "/_Backups/_Auto_Backups"));
    QVERIFY(!fs.made.contains(year + "/_Reports"));
    QVERIFY(!QFileInfo::exists(year + "/_Reports"));
    QVERIFY(env.platform().modals.isEmpty()); // the caller reports the failure
}

void TestDataDir::setupFinishDefault()
{
    TestEnv env;
    const QString docs = fw::Folders::documents() + "/";
    Configuration_Setup w;
    QCOMPARE(w.ListOfFiles()->objectName(), QStringLiteral("ListOfFiles"));
    QVERIFY(w.ListOfFiles()->toPlainText().startsWith("In order to run, Fennowick 1095 needs a place"));
    // It speaks of this platform's folders and of no command that is missing.
    for (const char* foreign : {"Macintosh HD", "Change Data Location", "Tools menu"})
        QVERIFY2(!w.ListOfFiles()->toPlainText().contains(foreign), foreign);
    QVERIFY(w.ListOfFiles()->toPlainText().contains("home folder"));
    QCOMPARE(w.Dir_Path()->text(), docs + "Fennowick/1095/2025/");
    QVERIFY(w.Dir_Path()->isReadOnly());
    // The lambda plays the user once runModal has the window open. It returns 0 in every setup
    // test, although the expected results differ, so the code comes from what the buttons did.
    env.platform().answerModal([](QWidget* win) {
        click(win, "Finish_btn");
        return 0;
    });
    QCOMPARE(w.runModal(), Configuration_Setup::Accepted);
    // The window shows the full year folder but answers with the base folder alone, which is the
    // form SetBaseDir takes.
    QCOMPARE(w.getFennowickDir(), docs);
}

void TestDataDir::setupRefusedFolder()
{
    TestEnv env;
    FakeFileAccess fs;
    const QString chosen = env.path("locked");
    QDir().mkpath(chosen);
    // The panel answers without a trailing slash, but the window adds one before testing the
    // folder, so the locked entry carries the slash too.
    fs.unwritable << chosen + "/";
    Configuration_Setup w;
    env.platform().answerFolderPanel(chosen);
    env.platform().answerModal([](QWidget* win) {
        click(win, "Choose_btn");
        click(win, "Finish_btn");
        return 0;
    });
    QCOMPARE(w.runModal(), Configuration_Setup::Refused);
    // A refusal still answers the folder that was tested, so the caller can name it and hand it
    // back to a new window.
    QCOMPARE(w.getFennowickDir(), chosen + "/");
    QCOMPARE(env.platform().panels.first().title,
             QStringLiteral("Choose a local directory in which to save configuration information."));
}

void TestDataDir::setupMissingFolder_data()
{
    QTest::addColumn<bool>("parentLocked");
    QTest::addColumn<int>("code");
    QTest::newRow("can be made") << false << Configuration_Setup::Accepted;
    QTest::newRow("parent locked") << true << Configuration_Setup::Refused;
}

void TestDataDir::setupMissingFolder()
{
    // A new account may have no Documents folder yet: the tree makes it, so
    // the default is usable whenever the folder above it is.
    QFETCH(bool, parentLocked);
    TestEnv env;
    FakeFileAccess fs;
    const QString docs = fw::Folders::documents() + "/";
    // This deletes the folder named by Folders::documents() with all its contents.
    // removeRecursively also returns true when the folder is not there, so the check holds in both
    // cases.
    QVERIFY(QDir(docs).removeRecursively());
    if (parentLocked)
        fs.unwritable << fw::Folders::home();
    Configuration_Setup w;
    env.platform().answerModal([](QWidget* win) {
        click(win, "Finish_btn");
        return 0;
    });
    // With Documents gone, the verdict rests on the home folder above it: writable gives Accepted,
    // locked gives Refused. Either way the answer is still the Documents path.
    QTEST(w.runModal(), "code");
    QCOMPARE(w.getFennowickDir(), docs);
}

void TestDataDir::setupAfterRefusalAnswersTestedFolder()
{
    // The caller hands back its directory holding the refused folder: the
    // window shows it, and Finish must answer the folder it tested rather
    // than the Documents folder it starts with.
    TestEnv env;
    FakeFileAccess fs;
    const QString refused = env.path("locked") + "/";
    QDir().mkpath(refused);
    fs.unwritable << refused;
    FennowickDir caller;
    // setDir stores the refused folder exactly as given, without the cutting and slash handling of
    // SetBaseDir.
    caller.setDir(refused);
    caller.SetYear(2025);

    Configuration_Setup w;
    w.SetFennowickDir(&caller);
    QCOMPARE(w.Dir_Path()->text(), refused + "Fennowick/1095/2025/");
    // The window now holds two different folders: the shown path follows the caller, while
    // selectdir is still Documents. Finish has to use the shown one, or it would accept Documents
    // and hide the refusal.
    QCOMPARE(w.selectdir(), fw::Folders::documents() + "/");
    env.platform().answerModal([](QWidget* win) {
        click(win, "Finish_btn");
        return 0;
    });
    QCOMPARE(w.runModal(), Configuration_Setup::Refused);
    QCOMPARE(w.getFennowickDir(), refused);

    // The default button moves on to the Documents folder.
    Configuration_Setup again;
    again.SetFennowickDir(&caller);
    env.platform().answerModal([](QWidget* win) {
        // The default button must come first, since Finish tests whatever folder the window holds
        // at that moment.
        click(win, "Default_btn");
        click(win, "Finish_btn");
        return 0;
    });
    QCOMPARE(again.runModal(), Configuration_Setup::Accepted);
    QCOMPARE(again.getFennowickDir(), fw::Folders::documents() + "/");
    QCOMPARE(again.Dir_Path()->text(), fw::Folders::documents() + "/Fennowick/1095/2025/");
}

void TestDataDir::setupChooseFolder_data()
{
    QTest::addColumn<QString>("panelAnswer");
    QTest::addColumn<QString>("selectdir");
    QTest::addColumn<QString>("shown");
    // The chosen folder gets one trailing slash if it has none. The two rows below already end in
    // a slash and must not gain another, so "/" stays "/".
    QTest::newRow("blanks") << "/srv/My Data" << "/srv/My Data/" << "/srv/My Data/Fennowick/1095/2025/";
    QTest::newRow("trailing slash") << "/srv/data/" << "/srv/data/" << "/srv/data/Fennowick/1095/2025/";
    QTest::newRow("root") << "/" << "/" << "/Fennowick/1095/2025/";
}

void TestDataDir::setupChooseFolder()
{
    QFETCH(QString, panelAnswer);
    TestEnv env;
    Configuration_Setup w;
    const QString before = w.Dir_Path()->text();
    // An empty answer is how the panel reports a cancel.
    env.platform().answerFolderPanel(QString()); // cancelled: nothing changes
    w.Choose_Dir();
    QCOMPARE(w.Dir_Path()->text(), before);
    // The panel opens at the path shown in the window, even though that folder may not exist yet.
    QCOMPARE(env.platform().panels.last().directory, before);

    env.platform().answerFolderPanel(panelAnswer);
    w.Choose_Dir();
    QTEST(w.selectdir(), "selectdir");
    // The chosen folder is held in two places, selectdir and configDir1, and both must agree with
    // the same expected column.
    QTEST(w.configDir1().dir(), "selectdir");
    QTEST(w.Dir_Path()->text(), "shown");
}

void TestDataDir::setupRootIsEmptiedForCaller()
{
    TestEnv env;
    FennowickDir caller;
    caller.SetBaseDir("/");
    caller.SetYear(2025);
    Configuration_Setup w;
    w.SetFennowickDir(&caller);
    // SetFennowickDir changes the caller's own object: "/" becomes empty. The tree path adds its
    // own leading slash, so leaving "/" in place would give "//Fennowick/1095/2025/".
    QCOMPARE(caller.dir(), QString());
    QCOMPARE(w.Dir_Path()->text(), QStringLiteral("/Fennowick/1095/2025/"));
}

void TestDataDir::setupCancel()
{
    TestEnv env;
    QList<int> exits;
    // The hook is replaced so that a requested exit is recorded here instead of ending the test
    // process. It is set back to std::exit at the end of this test.
    Configuration_Setup::exitProcess() = [&exits](int status) { exits << status; };

    Configuration_Setup w;
    env.platform().answerModal([](QWidget* win) {
        click(win, "Cancel_btn");
        return 0;
    });
    // Answers are used in the order queued: the first goes to the setup window, and this one to
    // the question its Cancel button opens.
    env.platform().answerModalClick("No");
    QCOMPARE(w.runModal(), Configuration_Setup::StayOpen);
    QVERIFY(exits.isEmpty());
    // The question is opened from within the setup window and finishes first, so it is recorded
    // before the window that asked it.
    const auto& question = env.platform().modals.first();
    QVERIFY(question.texts.contains("Exit Fennowick 1095?"));
    QCOMPARE(question.title, QStringLiteral("Fennowick Error"));
    QVERIFY(question.buttons.contains("No") && question.buttons.contains("Yes"));
    QVERIFY(!question.buttons.contains("Cancel"));

    Configuration_Setup w2;
    env.platform().answerModal([](QWidget* win) {
        click(win, "Cancel_btn");
        return 0;
    });
    env.platform().answerModalClick("Yes");
    QCOMPARE(w2.runModal(), Configuration_Setup::ExitRequested);
    // One entry in total shows that "No" did not reach the exit hook and "Yes" reached it once,
    // with status 1. The stub returns, so runModal goes on to answer ExitRequested.
    QCOMPARE(exits, QList<int>({1}));

    // Closing from the title bar asks the same question.
    Configuration_Setup w3;
    env.platform().answerModal([](QWidget* win) {
        win->close();
        return 0;
    });
    env.platform().answerModalClick("No");
    QCOMPARE(w3.runModal(), Configuration_Setup::StayOpen);
    // Three rounds record two modals each, question before window: 0 and 1 for the first, 2 and 3
    // for the second, 4 and 5 for the third. Index 4 is therefore the question raised by closing
    // the window.
    QCOMPARE(env.platform().modals.size(), 6);
    QVERIFY(env.platform().modals.at(4).texts.contains("Exit Fennowick 1095?"));
    Configuration_Setup::exitProcess() = [](int status) { std::exit(status); };
}

void TestDataDir::canAccessFile_data()
{
    QTest::addColumn<QString>("file");         // relative to the test root
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("refuseWrite");  // relative path made unwritable
    QTest::addColumn<bool>("report");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("boxTail");      // expected end of the details, "" for no box

    QTest::newRow("missing in writable folder") << "f/a.db" << false << "" << true << "Unable." << true << "";
    QTest::newRow("missing, folder locked")
        << "f/a.db" << false << "f" << true << "Unable." << false << "contents:\n\n    {root}/f";
    // The refused path does not exist, so its mark has no effect on the answer: a missing folder
    // is judged by a folder above it, which is writable here.
    QTest::newRow("missing, no folder") << "g/h/a.db" << false << "g/h" << true << "Unable." << true << "";
    // The folder is named first and the file follows in its own paragraph. For a missing file, the
    // details must end at the folder.
    QTest::newRow("existing read-only")
        << "f/a.db" << true << "f/a.db" << true << "Unable." << false
        << "contents:\n\n    {root}/f\n\nand the following file:\n\n    {root}/f/a.db";
    // A box needs both the report flag and a headline. This row and the next drop one of them
    // each; the answer stays false, but nothing is shown.
    QTest::newRow("silent without report") << "f/a.db" << true << "f/a.db" << false << "Unable." << false << "";
    QTest::newRow("silent without headline") << "f/a.db" << true << "f/a.db" << true << "" << false << "";
}

void TestDataDir::canAccessFile()
{
    QFETCH(QString, file);
    QFETCH(bool, fileExists);
    QFETCH(QString, refuseWrite);
    QFETCH(bool, report);
    QFETCH(QString, headline);
    QFETCH(bool, answer);
    QFETCH(QString, boxTail);

    TestEnv env;
    Boxes boxes;
    FakeFileAccess fs;
    const QString root = env.path("w");
    QDir().mkpath(root + "/f");
    const QString path = root + "/" + file;
    if (fileExists)
        env.writeFile("w/" + file, "x");
    if (!refuseWrite.isEmpty())
        fs.unwritable << root + "/" + refuseWrite;
    // An answer is queued just for the rows that expect a box.
    if (!boxTail.isEmpty())
        env.platform().answerModalCode(2);

    QCOMPARE(fwDatabaseHelpers::CanAccessFile(path, report, headline, "Because."), answer);
    // CanCreateFile must give the same answer for the same path. It is called with reporting off,
    // so the count of boxes below still belongs to the call above.
    QCOMPARE(fwDatabaseHelpers::CanCreateFile(path, false, headline, QString()), answer);
    if (boxTail.isEmpty()) {
        QVERIFY(env.platform().modals.isEmpty());
        return;
    }
    QCOMPARE(env.platform().modals.size(), 1);
    const auto& box = env.platform().modals.first();
    QCOMPARE(box.title, QStringLiteral("Fennowick Error"));
    QVERIFY(box.texts.contains(headline));
    const QString details = box.texts.join('\n');
    QVERIFY2(details.contains("Because.\n\nTo resolve this issue, please have a system administrator provide you "
                              "with Read & Write access for the following directory and all of its contents:"),
             qPrintable(details));
    // Matching the end rather than any part proves that nothing follows the expected text, such as
    // a file paragraph for a file that does not exist. "{root}" is filled in here because the
    // temporary path is not known when the rows are built.
    QVERIFY2(details.endsWith(QString(boxTail).replace("{root}", root)), qPrintable(details));
}

void TestDataDir::underscoreMarker()
{
    TestEnv env;
    ControlledTempDir = env.path("year/__Configuration");
    QDir().mkpath(ControlledTempDir);
    QVERIFY(!fwDatabaseHelpers::UseUnderscoresInDatabasePath());
    // A marker in the parent folder does not count; it has to be inside ControlledTempDir itself.
    // The file is empty, so its presence alone decides.
    env.writeFile("year/Use Underscores in Database Paths.txt", "");
    QVERIFY(!fwDatabaseHelpers::UseUnderscoresInDatabasePath());
    env.writeFile("year/__Configuration/Use Underscores in Database Paths.txt", "");
    QVERIFY(fwDatabaseHelpers::UseUnderscoresInDatabasePath());
    // This variable outlives the test, and the folder it names belongs to this TestEnv.
    ControlledTempDir.clear();
}

void TestDataDir::databaseHelp()
{
    TestEnv env;
    Boxes boxes;
    env.platform().answerModalCode(2);
    env.platform().answerModalCode(2);
    // The arguments are lead text, window title and caption. An empty caption becomes "Important
    // Database Information", an empty title becomes "Fennowick Message", and an empty lead leaves
    // the help text standing alone without blank lines before it.
    QCOMPARE(fwDatabaseHelpers::ShowDatabaseHelp(QString(), "Help", QString()), 2);
    QCOMPARE(fwDatabaseHelpers::ShowDatabaseHelp("Lead.", QString(), "Own caption"), 2);
    const auto& first = env.platform().modals.at(0);
    QVERIFY(first.texts.contains("Important Database Information"));
    QCOMPARE(first.title, QStringLiteral("Help"));
    QVERIFY(first.texts.contains(fwDatabaseHelpers::DatabaseHelpText()));
    const auto& second = env.platform().modals.at(1);
    QVERIFY(second.texts.contains("Own caption"));
    QCOMPARE(second.title, QStringLiteral("Fennowick Message"));
    QVERIFY(second.texts.contains("Lead.\n\n" + fwDatabaseHelpers::DatabaseHelpText()));
    QVERIFY(fwDatabaseHelpers::DatabaseHelpText().endsWith(" 'Import Prior Year' from the 'File' menu."));
}

void TestDataDir::createDatabaseBox()
{
    struct Window : fwDatabaseHelpers::CreateDatabaseWindow {
        QList<int> codes;
        int runs = 0;
        // Each call plays the next code, and the counter belongs to the window. Reaching 1234 in
        // the script 2, 2, 1234 takes three calls on the same window; a new window would start
        // again at 2. The script must be long enough, since at() needs a valid index.
        int runModal() override { return codes.at(runs++); }
        databaseInfo GetDatabaseInfo() const override
        {
            databaseInfo i;
            i.setName("Acme");
            return i;
        }
    };
    TestEnv env;
    auto& factory = fwDatabaseHelpers::createDatabaseFactory();
    // Without a factory there is no window to show, and the result is an empty record.
    factory = nullptr;
    QVERIFY(fwDatabaseHelpers::CreateDatabaseBox().name().isEmpty());

    Window* last = nullptr;
    QList<int> script = {2, 2, 1234};
    // The script is captured by reference and copied into each new window, so assigning a new
    // script below changes the codes of the next window without replacing the factory.
    factory = [&]() {
        auto w = std::make_unique<Window>();
        w->codes = script;
        last = w.get();
        return w;
    };
    QCOMPARE(fwDatabaseHelpers::CreateDatabaseBox().name(), QStringLiteral("Acme"));
    // Code 1001 gives an empty record even though the window itself would still offer "Acme".
    script = {1001};
    QVERIFY(fwDatabaseHelpers::CreateDatabaseBox().name().isEmpty());
    Q_UNUSED(last);
    // The factory outlives this function, while its lambda refers to local variables here, so it
    // must be cleared before returning.
    factory = nullptr;
}

void TestDataDir::companyNameInUse()
{
    TestEnv env;
    // Makes a company file holding one employer row and closes it, so the lookup can open it
    // later. A failed check inside leaves just the lambda, not the whole test.
    auto makeDb = [&](const QString& file, const QString& employer) {
        const QString path = env.path(file);
        CompanyDatabase db;
        QVERIFY(db.Init(path, false, false, true, QStringLiteral("x")));
        QVERIFY(db.db().exec(QStringLiteral("insert into companies_B (pk, name) values (?, ?);"), {0, employer}));
        db.Close();
    };
    makeDb("Alpha 2025.db", "Acme Corp");
    makeDb("Trial 2025.db", "Test Only Inc");

    AppDatabase app;
    QString out = QStringLiteral("untouched");
    // With the application database not yet initialised, the answer is false and the output text
    // is left alone. Once it is ready, a search without a match empties the text instead.
    QVERIFY(!fwDatabaseHelpers::CompanyNameInUse(app, "Acme Corp", out)); // not ready
    QCOMPARE(out, QStringLiteral("untouched"));

    QVERIFY(app.Init(env.path("app.db"), false));
    auto add = [&](const QString& name, const QString& file, int testfile) {
        databaseInfo e;
        e.setName(name);
        e.setPath(env.path(file));
        e.setYear(2025);
        e.setTestfile(testfile);
        QVERIFY(app.InsertDatabaseInfo(e));
    };
    add("Gone", "Gone 2025.db", 0); // its file is missing: skipped
    add("Alpha", "Alpha 2025.db", 0);
    add("Trial", "Trial 2025.db", 1);

    QVERIFY(fwDatabaseHelpers::CompanyNameInUse(app, "Acme Corp", out));
    // The output is the name of the list entry, "Alpha", not the employer name found inside its
    // file.
    QCOMPARE(out, QStringLiteral("Alpha"));
    // The comparison respects case, so "acme corp" does not match "Acme Corp".
    QVERIFY(!fwDatabaseHelpers::CompanyNameInUse(app, "acme corp", out));
    QCOMPARE(out, QString());
    // The Trial file does hold this employer, but its entry is marked as a test file and is left
    // out of the search.
    QVERIFY(!fwDatabaseHelpers::CompanyNameInUse(app, "Test Only Inc", out));
    // Looking up a name must not create a database for an entry whose file is missing.
    QVERIFY(!QFileInfo::exists(env.path("Gone 2025.db")));
    app.Close();
}

// The class with Q_OBJECT is defined in a source file, so the generated moc code has to be
// included after it for the program to link.
FW_TEST_MAIN(TestDataDir)
#include "tst_datadir.moc"
