// The main window and work that stops: the desktop session's end (SIGTERM,
// SIGHUP) closes the program as Quit does, leaving no claim, no in-use mark
// and no half of a change behind; and a change a program stopped in the
// middle of, found as the file is opened, is undone and told once.

#include "app/BackgroundTask.h"
#include "dashboard/AppDelegate.h"
#include "platform/JobProgress.h"
#include "platform/Platform.h"
#include "records/RecipientGENInfo.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/DatabaseFile.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HotJournal.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <memory>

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

} // namespace stoppedwork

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
    // opened. One no note says was the program's own (a SQLite tool's, or
    // the program's whose claim went) is told once, as the file opens; the
    // program's own, noted beside the file, is undone without a word, as
    // the user saw it stop.
    void anUnfinishedChangeIsUndoneAsTheFileOpens_data()
    {
        QTest::addColumn<bool>("noted");
        QTest::newRow("a SQLite tool's, told once") << false;
        QTest::newRow("the program's own, noted beside the file") << true;
    }

    void anUnfinishedChangeIsUndoneAsTheFileOpens()
    {
        using namespace stoppedwork;
        QFETCH(bool, noted);
        const QString path = world->path(QStringLiteral("dbs/Acme 2025.db"));
        kit::World::makeFileWithPeople(path, QStringLiteral("Acme"), kPeople);
        const QString change = QStringLiteral("update recipient_B_1 set Lname = 'Half'; create table filler (b);"
                                              "insert into filler values (randomblob(300000));");
        QVERIFY(noted ? fw::test::leaveHotJournal(path, change) : fw::test::leaveOtherProgramsHotJournal(path, change));
        AppDelegate w;
        QVERIFY(w.OpenDatabaseAt(entryOf(path)));
        QCOMPARE(w.listedEmployees().size(), kPeople.size());
        QVERIFY(!w.companyDatabase().db().tableExists(QStringLiteral("filler")));
        const QString told = world->boxes.told();
        if (noted) {
            QCOMPARE(told, QString());
        } else {
            QCOMPARE(world->boxes.boxes.size(), 1);
            QVERIFY2(told.startsWith(QStringLiteral("An unfinished change was undone.")) && told.contains(QStringLiteral("\"Acme 2025.db-journal\""))
                         && told.contains(QStringLiteral("holds what it held before the change began")),
                     qPrintable(told));
        }
        QVERIFY(w.CloseDatabase());
        QVERIFY(w.OpenDatabaseAt(entryOf(path)));
        QCOMPARE(world->boxes.boxes.size(), noted ? 0 : 1);
        QVERIFY(w.CloseDatabase());
        QCOMPARE(peopleIn(path), kPeople);
    }
};

FW_TEST_MAIN(TestStoppedWork)
#include "tst_stoppedwork.moc"
