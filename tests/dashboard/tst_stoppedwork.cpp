// The main window and work that stops: the desktop session's end (SIGTERM,
// SIGHUP) closes the program as Quit does, leaving no claim, no in-use mark
// and no half of a change behind; and a change a program stopped in the
// middle of, found as the file is opened, is undone and told once.

#include "app/BackgroundTask.h"
#include "app/RecordAccess.h"
#include "dashboard/AppDelegate.h"
#include "platform/JobProgress.h"
#include "platform/Platform.h"
#include "records/RecipientGENInfo.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/DatabaseFile.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/import/ImportCaps.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HotJournal.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <memory>
#include <sqlite3.h>

namespace stoppedwork {

const QStringList kPeople{QStringLiteral("Avery"), QStringLiteral("Brook"), QStringLiteral("Cole")};

databaseInfo entryOf(const QString& path)
{
    databaseInfo e;
    e.setName(QStringLiteral("Acme"));
    e.setPath(path);
    e.setYear(2025);
    return e;
}

QStringList peopleIn(const QString& path)
{
    fw::sql::Database db;
    if (!db.open(path, fw::sql::Database::Mode::ReadOnly))
        return {QStringLiteral("<cannot open>")};
    QStringList out;
    fw::sql::Statement s = db.prepare(QStringLiteral("select Lname from recipient_B_1 order by pk;"));
    while (s.next())
        out << s.text(0);
    return out;
}

QStringList claimsBeside(const QString& path)
{
    return QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral(".fw1095-*")}, QDir::Files | QDir::Hidden);
}

// The rows of a table stored (SQLITE_INSERT) or changed (SQLITE_UPDATE)
// until the process is killed in the middle of the work.
int g_killedAt = 0;
const char* g_killedIn = "recipient_B_1";
int g_changesBeforeKill = 0;

void killAtChange(void*, int op, const char*, const char* table, sqlite3_int64)
{
    if (op == g_killedAt && std::strcmp(table, g_killedIn) == 0 && --g_changesBeforeKill == 0)
        ::raise(SIGKILL);
}

// Once the import is told complete, the blanks around what it stored are
// removed: killed there, as the 1,500th person's are.
struct KilledAfterImport : fw::import::ScriptedQuestions {
    void message(const QString& title, const QString& text) override
    {
        ScriptedQuestions::message(title, text);
        if (title == QLatin1String("Import Complete")) {
            g_killedAt = SQLITE_UPDATE;
            g_changesBeforeKill = 1500;
        }
    }
};

} // namespace stoppedwork

// A copy of the program importing 3,000 people from a file into the file at
// the first argument (its only employer's), killed as it stores the
// 1,500th, or with "blanks" as the second, once the import is stored, as
// it removes the blanks around the 1,500th person's name: its cache so
// small that the pages of a change reach the file long before a commit
// would write them.
FW_CHILD_ROLE(stoppedwork_import_killed)
{
    using namespace fw::import;
    QCoreApplication app(channel.argc, channel.argv);
    fw::test::useTestSettings();
    const QString path = channel.args.value(0);
    CompanyDatabase db;
    if (!db.Init(path, true, true, true, QString())) {
        channel.say(QStringLiteral("not opened: ") + db.openFailure());
        return 1;
    }
    const bool afterImport = channel.args.value(1) == QLatin1String("blanks");
    QByteArray lines;
    for (int i = 0; i < 3000; ++i)
        lines += "Ann\tImported " + QByteArray::number(i) + (afterImport ? " \n" : "\n");
    stoppedwork::KilledAfterImport q;
    q.file = QFileInfo(path).absolutePath() + QStringLiteral("/people.txt");
    QFile file(q.file);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size())
        return 1;
    file.close();
    q.firstLineAnswers = {false};
    sqlite3_exec(db.db().handle(), "PRAGMA cache_size = 2;", nullptr, nullptr, nullptr);
    if (!afterImport) {
        stoppedwork::g_killedAt = SQLITE_INSERT;
        stoppedwork::g_changesBeforeKill = 1500;
    }
    sqlite3_update_hook(db.db().handle(), stoppedwork::killAtChange, nullptr);
    EmployeeImportSetup setup = employerZeroSetup(ImportKind::GenEmployee, Separator::Tab,
                                                  caps(ImportKind::GenEmployee, {0, 2}));
    runEmployeeImport(db, setup, q);
    channel.say(QStringLiteral("not killed: ") + q.messages.join(QLatin1Char('\n')));
    return 2;
}

// A copy of the program saving the first person of the file at the first
// argument renamed, as a window's Save stores its record, killed as the
// save changes the person's second row (its covered individuals'): its
// cache so small that the page of the first row reaches the file before.
FW_CHILD_ROLE(stoppedwork_save_killed)
{
    QCoreApplication app(channel.argc, channel.argv);
    fw::test::useTestSettings();
    CompanyDatabase db;
    if (!db.Init(channel.args.value(0), true, true, true, QString())) {
        channel.say(QStringLiteral("not opened: ") + db.openFailure());
        return 1;
    }
    RecipientGENInfo r = db.getGENRecipientInfo(1);
    r.setLName(QStringLiteral("Saved"));
    sqlite3_exec(db.db().handle(), "PRAGMA cache_size = 2;", nullptr, nullptr, nullptr);
    stoppedwork::g_killedAt = SQLITE_UPDATE;
    stoppedwork::g_killedIn = "recipient_B_2";
    stoppedwork::g_changesBeforeKill = 1;
    sqlite3_update_hook(db.db().handle(), stoppedwork::killAtChange, nullptr);
    fw::storeOrTell(&db, QStringLiteral("The recipient could not be saved."), QStringLiteral("The recipient"),
                    QStringLiteral("Recipient"), [&] { return db.updateGENRecipientInfo(r); });
    channel.say("not killed");
    return 2;
}

// A copy of the program with the file at the first argument open in its
// main window until its session ends, doing what the second says: nothing
// ("idle": says "open"), a job storing people in one unit until it is
// stopped ("job": says "working"), or a question no one answers
// ("question": says "asking").
FW_CHILD_ROLE(stoppedwork_window)
{
    QApplication app(channel.argc, channel.argv);
    kit::World world;
    const QString path = channel.args.value(0);
    const QString doing = channel.args.value(1);
    AppDelegate w;
    if (!w.OpenDatabaseAt(stoppedwork::entryOf(path))) {
        channel.say(QStringLiteral("not opened: ") + world.boxes.told());
        return 1;
    }
    fw::JobProgress progress;
    if (doing == QLatin1String("job")) {
        QTimer::singleShot(0, &w, [&] {
            fw::runJob(QStringLiteral("Import"), progress, fw::JobFile::company(path), [&](fw::JobContext& job) {
                CompanyDatabase& db = job.company();
                fw::sql::Transaction unit(db.db());
                for (int i = 0; !job.cancelled(); ++i) {
                    RecipientGENInfo r;
                    r.setCompany_FK(0);
                    r.setLName(QStringLiteral("Half %1").arg(i));
                    if (!db.insertGENRecipientInfo(r))
                        return;
                    if (i == 20)
                        channel.say("working");
                    QThread::msleep(2);
                }
            });
        });
    } else if (doing == QLatin1String("question")) {
        world.platform().answerModal([&](QWidget*) {
            channel.say("asking");
            QEventLoop wait;
            QTimer look;
            QObject::connect(&look, &QTimer::timeout, &wait, [&] {
                if (fw::Platform::modalRunsEnded())
                    wait.quit();
            });
            look.start(10);
            wait.exec();
            return 8;
        });
        QTimer::singleShot(0, &w, [] {
            QWidget question;
            fw::platform().runModal(&question);
        });
    } else {
        channel.say("open");
    }
    return QApplication::exec();
}

class TestStoppedWork : public QObject {
    Q_OBJECT

    std::unique_ptr<kit::World> world;

private slots:
    void init()
    {
        world = std::make_unique<kit::World>();
        AppDelegate::hooks() = AppDelegate::Hooks();
    }
    void cleanup() { world.reset(); }

    // SIGTERM and SIGHUP (a shutdown, a logout, a closed terminal) end the
    // program as Quit does, whatever it is doing: a job's change is rolled
    // back, a question no one answers ends, and the file is let go of: no
    // claim beside it, no in-use mark in it, nothing of the stopped job.
    void theSessionsEndClosesAsQuitDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("doing");
        QTest::addColumn<QByteArray>("saying");
        QTest::newRow("SIGTERM, the window idle") << SIGTERM << "idle" << QByteArray("open");
        QTest::newRow("SIGHUP, the window idle") << SIGHUP << "idle" << QByteArray("open");
        QTest::newRow("SIGTERM, a job storing in the file") << SIGTERM << "job" << QByteArray("working");
        QTest::newRow("SIGHUP, a question no one answers") << SIGHUP << "question" << QByteArray("asking");
    }

    void theSessionsEndClosesAsQuitDoes()
    {
        using namespace stoppedwork;
        QFETCH(int, signal);
        QFETCH(QString, doing);
        QFETCH(QByteArray, saying);
        const QString path = world->path(QStringLiteral("dbs/Acme 2025.db"));
        kit::World::makeFileWithPeople(path, QStringLiteral("Acme"), kPeople);
        fw::test::Child window("stoppedwork_window", {path, doing});
        const QByteArray said = window.nextLine();
        QVERIFY2(said == saying, said.constData());
        QCOMPARE(claimsBeside(path).size(), 1);

        QCOMPARE(::kill(window.pid(), signal), 0);
        QCOMPARE(window.finish(), 0);
        QCOMPARE(claimsBeside(path), QStringList());
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
        QCOMPARE(kit::World::read(path).inUse, 0);
        QCOMPARE(peopleIn(path), kPeople);
    }

    // A change a program stopped in the middle of is undone as the file is
    // opened, and told once, as the file opens: the program's own with what
    // it was where the note beside the file says so (its claim still
    // there), one no note names (a SQLite tool's, or the program's whose
    // claim went) as a change some program stopped in.
    void anUnfinishedChangeIsUndoneAsTheFileOpens_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QStringList>("told");
        const QStringList unnoted{QStringLiteral("held part of a change that a program stopped in the middle of"),
                                  QStringLiteral("holds what it held before the change began"),
                                  QStringLiteral("If the change was work of yours in Fennowick 1095")};
        QTest::newRow("a SQLite tool's") << "tool" << unnoted;
        QTest::newRow("the program's own change, its claim beside the file")
            << "own"
            << QStringList{QStringLiteral("Fennowick 1095 stopped in the middle of a change to \"Acme 2025.db\""),
                           QStringLiteral("holds what it held before that change began"),
                           QStringLiteral("If you were changing the file then")};
        QTest::newRow("the program's own import killed in its write, its claim beside the file")
            << "import"
            << QStringList{QStringLiteral("Fennowick 1095 stopped in the middle of an import into \"Acme 2025.db\""),
                           QStringLiteral("Fennowick 1095 undid the import"),
                           QStringLiteral("holds what it held before the import began, and nothing of that "
                                          "import is in it"),
                           QStringLiteral("Run the import again.")};
        QTest::newRow("the program's own Save killed in its write, its claim beside the file")
            << "save"
            << QStringList{QStringLiteral("Fennowick 1095 stopped in the middle of saving a record of one of its "
                                          "windows into \"Acme 2025.db\""),
                           QStringLiteral("Fennowick 1095 undid the save"),
                           QStringLiteral("holds what it held before that save"),
                           QStringLiteral("Make that change again in its window and save it.")};
        QTest::newRow("the program's own import killed in its write, its claim removed")
            << "import, claim removed" << unnoted;
    }

    void anUnfinishedChangeIsUndoneAsTheFileOpens()
    {
        using namespace stoppedwork;
        QFETCH(QString, left);
        QFETCH(QStringList, told);
        const QString path = world->path(QStringLiteral("dbs/Acme 2025.db"));
        kit::World::makeFileWithPeople(path, QStringLiteral("Acme"), kPeople);
        const QString change = QStringLiteral("update recipient_B_1 set Lname = 'Half'; create table filler (b);"
                                              "insert into filler values (randomblob(300000));");
        if (left == QLatin1String("tool")) {
            QVERIFY(fw::test::leaveOtherProgramsHotJournal(path, change));
        } else if (left == QLatin1String("own")) {
            QVERIFY(fw::test::leaveHotJournal(path, change));
        } else {
            const QByteArray before = fw::test::fileBytes(path);
            fw::test::Child killed(left == QLatin1String("save") ? "stoppedwork_save_killed"
                                                                 : "stoppedwork_import_killed",
                                   {path});
            const QByteArray said = killed.readAll();
            QVERIFY2(killed.finish() == -1 - SIGKILL, said.constData());
            QVERIFY(fw::test::hotJournalBeside(path));
            QVERIFY(fw::test::fileBytes(path) != before);
            QCOMPARE(claimsBeside(path).size(), 1);
            if (left.endsWith(QLatin1String("claim removed")))
                QVERIFY(QFile::remove(QFileInfo(path).absolutePath() + QLatin1Char('/') + claimsBeside(path).value(0)));
        }
        AppDelegate w;
        QVERIFY(w.OpenDatabaseAt(entryOf(path)));
        QCOMPARE(w.listedEmployees().size(), kPeople.size());
        QVERIFY(!w.companyDatabase().db().tableExists(QStringLiteral("filler")));
        QCOMPARE(world->boxes.boxes.size(), 1);
        const QString words = world->boxes.told();
        QVERIFY2(words.startsWith(QStringLiteral("An unfinished change was undone.")), qPrintable(words));
        for (const QString& expected : std::as_const(told) + QStringList{QStringLiteral("\"Acme 2025.db-journal\"")})
            QVERIFY2(words.contains(expected), qPrintable(words));
        QVERIFY(w.CloseDatabase());
        QVERIFY(w.OpenDatabaseAt(entryOf(path)));
        QCOMPARE(world->boxes.boxes.size(), 1);
        QVERIFY(w.CloseDatabase());
        QCOMPARE(peopleIn(path), kPeople);
        QVERIFY(fw::sql::checkDatabaseFile(path).sound());
    }

    // The program killed once an import was stored and told complete, as it
    // removed the blanks around what the import stored: the opening undoes
    // that removal alone. Every imported person stays, blanks and all, and
    // the words, its claim beside the file or not, neither call the change
    // the import nor ask to do again what the file already holds (an import
    // run again stores its people twice).
    void aChangeAfterAnImportIsNotToldAsTheImport_data()
    {
        QTest::addColumn<bool>("claimRemoved");
        QTest::addColumn<QString>("told");
        QTest::newRow("its claim beside the file")
            << false << QStringLiteral("Fennowick 1095 stopped in the middle of a change to \"Acme 2025.db\"");
        QTest::newRow("its claim removed")
            << true << QStringLiteral("held part of a change that a program stopped in the middle of");
    }

    void aChangeAfterAnImportIsNotToldAsTheImport()
    {
        using namespace stoppedwork;
        QFETCH(bool, claimRemoved);
        QFETCH(QString, told);
        const QString path = world->path(QStringLiteral("dbs/Acme 2025.db"));
        kit::World::makeFileWithPeople(path, QStringLiteral("Acme"), kPeople);
        fw::test::Child killed("stoppedwork_import_killed", {path, QStringLiteral("blanks")});
        const QByteArray said = killed.readAll();
        QVERIFY2(killed.finish() == -1 - SIGKILL, said.constData());
        QVERIFY(fw::test::hotJournalBeside(path));
        QCOMPARE(claimsBeside(path).size(), 1);
        if (claimRemoved)
            QVERIFY(QFile::remove(QFileInfo(path).absolutePath() + QLatin1Char('/') + claimsBeside(path).value(0)));
        AppDelegate w;
        QVERIFY(w.OpenDatabaseAt(entryOf(path)));
        QCOMPARE(world->boxes.boxes.size(), 1);
        const QString words = world->boxes.told();
        for (const QString& expected : {QStringLiteral("An unfinished change was undone."), told,
                                        QStringLiteral("make again only what is not in it")})
            QVERIFY2(words.contains(expected), qPrintable(words));
        for (const char* wrong : {"import into", "undid the import", "nothing of that import", "do it again"})
            QVERIFY2(!words.contains(QLatin1String(wrong)), qPrintable(words));
        QVERIFY(w.CloseDatabase());
        const QStringList people = peopleIn(path);
        QCOMPARE(people.size(), kPeople.size() + 3000);
        QCOMPARE(people.mid(0, kPeople.size()), kPeople);
        QCOMPARE(people.value(kPeople.size()), QStringLiteral("Imported 0 "));
        QCOMPARE(people.constLast(), QStringLiteral("Imported 2999 "));
        QVERIFY(fw::sql::checkDatabaseFile(path).sound());
    }
};

FW_TEST_MAIN(TestStoppedWork)
#include "tst_stoppedwork.moc"
