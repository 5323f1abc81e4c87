// Every command that puts a company file at a name (Move, Rename, Start New
// Year, Backup, Restore) meets what stands at the names SQLite reads beside
// it, and what is put at the name itself while it works: a journal or
// write-ahead log of another file, a pipe, a link or a folder where the
// journal, the log or its index would be is refused before anything is
// written, and a file that takes the name meanwhile is never replaced. The
// same beside a file a command reads (Add too). In every case the user's
// files stay whole and the command says what it did not do.

#include "app/CommonName.h"
#include "app/RecordAccess.h"
#include "app/SharedState.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DatabaseBackup.h"
#include "dashboard/DatabaseManagerDialog.h"
#include "dashboard/LostDatabases.h"
#include "dashboard/NewYearCopy.h"
#include "platform/ScratchArea.h"
#include "platform/SideFile.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientGENInfo.h"
#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/dashboard/ListCommandKit.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FolderPowers.h"
#include "tests/support/HotJournal.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

#include <functional>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace placing {

enum class Cmd { Move, Rename, NewYear, Backup, Restore, Add };
enum class Obstacle { StaleJournal, Pipe, Link, FileTakesTheName };
// What stands at a write-ahead log's name, or its index's.
enum class Beside { LogFile, Pipe, Link, Folder };

// A company file of one 1094-B employer and its people.
void company(const QString& path, const QString& name, const QStringList& people, int year = 2025)
{
    kit::World::makeFileWithPeople(path, name, people, year);
}

// What stands at a name, to see it untouched afterwards.
struct Standing {
    mode_t type = 0;
    QString linksTo;
    QByteArray bytes;
    bool operator==(const Standing& o) const { return type == o.type && linksTo == o.linksTo && bytes == o.bytes; }
};

Standing standing(const QString& path)
{
    Standing s;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.type = st.st_mode & S_IFMT;
    if (S_ISLNK(st.st_mode))
        s.linksTo = QFileInfo(path).symLinkTarget();
    else if (S_ISREG(st.st_mode))
        s.bytes = fw::test::fileBytes(path);
    return s;
}

} // namespace placing

// Another copy of the program working in the file given (its claim held)
// until the test lets it go.
FW_CHILD_ROLE(placing_works_in_file)
{
    CompanyDatabase other;
    if (!other.Init(channel.args.value(0), true, true, true, QString()))
        return 1;
    channel.say("working");
    channel.waitForGo();
    return 0;
}



class TestPlacing : public QObject {
    Q_OBJECT

    std::unique_ptr<kit::World> world;

    QString said() const { return world->boxes.told(); }

    // A journal a program killed in the middle of a change left, of a file
    // since deleted by hand: its pages would be played into any database
    // put at its name.
    QString strayJournal()
    {
        const QString other = world->path(QStringLiteral("crashed/Other 2025.db"));
        placing::company(other, QStringLiteral("Other"), {QStringLiteral("Cole"), QStringLiteral("Dale"), QStringLiteral("Eton")});
        if (!fw::test::leaveHotJournal(other, QStringLiteral("delete from recipient_B_1; drop table logins;")))
            qFatal("hot journal");
        QFile::remove(other);
        return other + QStringLiteral("-journal");
    }

    // A write-ahead log of another company file, holding changes not yet in
    // it (other cities, no accounts): played into a file at its name, its
    // frames would become that file's pages.
    QByteArray foreignLog()
    {
        const QString other = world->path(QStringLiteral("logged/Other 2025.db"));
        placing::company(other, QStringLiteral("Other"), {QStringLiteral("Cole"), QStringLiteral("Dale")});
        sqlite3* db = nullptr;
        if (sqlite3_open(QFile::encodeName(other).constData(), &db) != SQLITE_OK
            || sqlite3_exec(db,
                            "pragma journal_mode = wal; pragma wal_autocheckpoint = 0; update recipient_B_1 set "
                            "city = 'Elsewhere'; delete from logins;",
                            nullptr, nullptr, nullptr)
                != SQLITE_OK)
            qFatal("write-ahead log");
        const QByteArray log = fw::test::fileBytes(other + QStringLiteral("-wal"));
        sqlite3_close(db);
        if (log.isEmpty())
            qFatal("write-ahead log empty");
        return log;
    }

    void putBeside(placing::Beside b, const QString& name)
    {
        QDir().mkpath(QFileInfo(name).absolutePath());
        const QByteArray encoded = QFile::encodeName(name);
        switch (b) {
        case placing::Beside::LogFile: {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(foreignLog()) > 0);
            break;
        }
        case placing::Beside::Pipe:
            QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
            break;
        case placing::Beside::Link: {
            const QByteArray bytes = foreignLog();
            const QString log = world->path(QStringLiteral("logged/stray-wal"));
            QFile f(log);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) > 0);
            f.close();
            QVERIFY(QFile::link(log, name));
            break;
        }
        case placing::Beside::Folder:
            QVERIFY(QDir().mkdir(name));
            break;
        }
    }

    // Runs a command from source (Restore: on the open file, from backup) to
    // target, every question answered yes; true when it said it succeeded
    // (the commands whose answer tells that).
    bool run(placing::Cmd c, const QString& source, const QString& target, const QString& backup)
    {
        switch (c) {
        case placing::Cmd::Move:
            listkit::runListCommand(*world, QStringLiteral("move"), source, QFileInfo(target).absolutePath());
            return false;
        case placing::Cmd::Rename:
            listkit::runListCommand(*world, QStringLiteral("rename"), source, QString());
            return false;
        case placing::Cmd::Add:
            listkit::runListCommand(*world, QStringLiteral("add"), source, QString());
            return false;
        case placing::Cmd::NewYear: {
            databaseInfo entry;
            entry.setName(QStringLiteral("Acme"));
            entry.setPath(source);
            entry.setYear(2024);
            return NewYearCopy({QStringLiteral("0")}, false, &world->mainFile).CloseYear(entry);
        }
        case placing::Cmd::Backup:
            world->platform().answerModalClick(QStringLiteral("Continue"));
            world->platform().answerSavePanel(target);
            return DatabaseBackup::OnBackup(world->session);
        case placing::Cmd::Restore:
            world->boxes.answers << 16; // No: no backup first
            world->platform().answerOpenPanel(backup);
            DatabaseBackup::Restore_DB(world->session);
            return false;
        }
        return false;
    }

    void putObstacle(placing::Obstacle o, const QString& target)
    {
        const QString journal = target + QStringLiteral("-journal");
        QDir().mkpath(QFileInfo(target).absolutePath());
        switch (o) {
        case placing::Obstacle::StaleJournal:
            QVERIFY(QFile::rename(strayJournal(), journal));
            break;
        case placing::Obstacle::Pipe:
            QCOMPARE(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
            break;
        case placing::Obstacle::Link:
            QVERIFY(QFile::link(strayJournal(), journal));
            break;
        case placing::Obstacle::FileTakesTheName:
            break;
        }
    }

    // A Move of the listed file at source stopped once its copy stood at
    // copy, as the list notes it; runEnded: the run that made it is gone.
    // Answers the entry as the move would list it.
    databaseInfo stoppedMove(const QString& source, const QString& copy, bool runEnded)
    {
        placing::company(source, QStringLiteral("Acme"), {QStringLiteral("Adams"), QStringLiteral("Brown")});
        const databaseInfo entry = world->catalogue(source, QStringLiteral("Acme"));
        placing::company(copy, QStringLiteral("Acme"), {QStringLiteral("Adams"), QStringLiteral("Brown")});
        databaseInfo moved = entry;
        moved.setPath(copy);
        AppDatabase::UnfinishedChange change = dashboard::changeOf(AppDatabase::UnfinishedChange::Kind::Move, entry,
                                                                   moved, dashboard::fileOf(source));
        if (runEnded)
            change.runLock = world->path(QStringLiteral("a run that ended.lock"));
        if (world->app().NoteUnfinishedChange(change).failed())
            qFatal("the move's note");
        const AppDatabase::FileStamp made = AppDatabase::stampOf(copy);
        if (world->app().NoteChangeCopy(copy, made.device, made.inode).failed())
            qFatal("the copy's note");
        return moved;
    }

private slots:
    void init()
    {
        world = std::make_unique<kit::World>();
        AppDelegate::integrityCheckDelayMs() = 1 << 30;
    }

    void cleanup()
    {
        fw::SideFile::beforeTakingName() = {};
        world->mainFile.Close();
        world.reset();
    }

    void nothingUnexpectedIsMetAtTheName_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("obstacle");
        const QList<QPair<const char*, placing::Cmd>> commands = {{"Move", placing::Cmd::Move},
                                                             {"Rename", placing::Cmd::Rename},
                                                             {"Start New Year", placing::Cmd::NewYear},
                                                             {"Backup", placing::Cmd::Backup},
                                                             {"Restore", placing::Cmd::Restore}};
        const QList<QPair<const char*, placing::Obstacle>> obstacles = {
            {"a journal of a deleted file", placing::Obstacle::StaleJournal},
            {"a pipe at the journal's name", placing::Obstacle::Pipe},
            {"a link at the journal's name", placing::Obstacle::Link},
            {"a file takes the name meanwhile", placing::Obstacle::FileTakesTheName}};
        for (const auto& [c, command] : commands)
            for (const auto& [o, obstacle] : obstacles)
                QTest::addRow("%s, %s", c, o) << int(command) << int(obstacle);
    }

    void nothingUnexpectedIsMetAtTheName()
    {
        QFETCH(int, command);
        QFETCH(int, obstacle);
        const placing::Cmd c = placing::Cmd(command);
        const placing::Obstacle o = placing::Obstacle(obstacle);
        const QString folder = configDir.GetDir();
        const QStringList two = {QStringLiteral("Adams"), QStringLiteral("Brown")};

        // The user's file the command works from, and where it puts one.
        QString source;
        QString target;
        switch (c) {
        case placing::Cmd::Move:
            source = folder + QStringLiteral("Acme 2025.db");
            target = world->path(QStringLiteral("target/Acme 2025.db"));
            break;
        case placing::Cmd::Rename:
            source = folder + QStringLiteral("Acme 2025.db");
            target = folder + QStringLiteral("Zenith 2025.db");
            break;
        case placing::Cmd::NewYear:
            source = world->path(QStringLiteral("prior/Acme 2024.db"));
            target = folder + QStringLiteral("Acme 2025.db");
            break;
        case placing::Cmd::Backup:
            source = folder + QStringLiteral("Acme 2025.db");
            target = world->path(QStringLiteral("backups/Acme backup.db"));
            break;
        case placing::Cmd::Restore:
            source = folder + QStringLiteral("Acme 2025.db");
            target = source; // the open file is replaced
            break;
        case placing::Cmd::Add:
            QFAIL("Add puts no file at a name");
        }
        placing::company(source, QStringLiteral("Acme"), two, c == placing::Cmd::NewYear ? 2024 : 2025);
        if (c != placing::Cmd::NewYear)
            world->app().SetRecentDatabaseInfo(world->catalogue(source, QStringLiteral("Acme")));
        const QString backup = world->path(QStringLiteral("backups/Acme old.db"));
        if (c == placing::Cmd::Restore)
            placing::company(backup, QStringLiteral("Acme"), two + QStringList{QStringLiteral("Clay")});
        QDir().mkpath(QFileInfo(target).absolutePath());
        // The file Backup and Restore work on is open; a journal put beside
        // it comes after (any read of the open file would meet it).
        if (c == placing::Cmd::Backup || c == placing::Cmd::Restore)
            QVERIFY(world->mainFile.Init(source, true, true, true, QStringLiteral("Acme")));
        putObstacle(o, target);
        if (QTest::currentTestFailed())
            return;
        const QString journal = target + QStringLiteral("-journal");
        const placing::Standing before = placing::standing(journal);

        // Another file put at the name while the command works: for Restore,
        // the open file's name is given to another file (the open one moved
        // aside).
        const QString theirs = world->path(QStringLiteral("theirs/Theirs 2025.db"));
        const QString movedAside = source + QStringLiteral(".aside");
        QByteArray theirBytes;
        if (o == placing::Obstacle::FileTakesTheName) {
            placing::company(theirs, QStringLiteral("Theirs"), {QStringLiteral("Zed")});
            theirBytes = fw::test::fileBytes(theirs);
            fw::SideFile::beforeTakingName() = [&, placed = false](const QString& name) mutable {
                if (placed || name != QFileInfo(target).absoluteFilePath())
                    return;
                placed = true;
                if (c == placing::Cmd::Restore)
                    QVERIFY(QFile::rename(target, movedAside));
                QVERIFY(QFile::copy(theirs, target));
            };
        }
        const bool claimedSuccess = run(c, source, target, backup);
        fw::SideFile::beforeTakingName() = {};
        const QString told = said();

        // It says what it did not do, and says no success.
        QVERIFY2(!claimedSuccess, qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("Success")), qPrintable(told));
        if (o == placing::Obstacle::FileTakesTheName)
            QVERIFY2(told.contains(QLatin1String("was not replaced")), qPrintable(told));
        else
            QVERIFY2(told.contains(QFileInfo(journal).fileName())
                         && told.contains(QLatin1String("nothing was"), Qt::CaseInsensitive),
                     qPrintable(told));

        // What stood at the journal's name is as it was.
        QVERIFY(placing::standing(journal) == before);
        if (c == placing::Cmd::Restore && o != placing::Obstacle::FileTakesTheName) {
            // Beside the open file's name it is moved away before the file
            // is read again.
            QVERIFY(QFile::remove(journal));
        }
        world->mainFile.Close();
        // The user's file is whole, with its people, where it was.
        if (c == placing::Cmd::Restore && o == placing::Obstacle::FileTakesTheName)
            QCOMPARE(kit::soundPeople(movedAside), 2);
        else
            QCOMPARE(kit::soundPeople(source), 2);
        if (c == placing::Cmd::Restore)
            QCOMPARE(kit::soundPeople(backup), 3);
        // The name holds nothing of the command: nothing, or the other file.
        if (o == placing::Obstacle::FileTakesTheName) {
            if (c == placing::Cmd::Restore)
                QCOMPARE(kit::soundPeople(target), 1); // reopened, so marked in use: not byte for byte
            else
                QCOMPARE(fw::test::fileBytes(target), theirBytes);
        } else if (c != placing::Cmd::Restore) {
            QVERIFY(!QFileInfo::exists(target) && !QFileInfo(target).isSymLink());
        }
        QCOMPARE(kit::sideFilesIn(QFileInfo(target).absolutePath()), QStringList());
        // A command of the list leaves the file listed once, where it is.
        if (c == placing::Cmd::Move || c == placing::Cmd::Rename)
            QCOMPARE(world->cataloguePaths(), QStringList{source});
    }

    // SQLite reads a write-ahead log ("-wal") and its index ("-shm") beside
    // any database, one in journal mode too, and plays the log in: whatever
    // stands at either name beside the file a command reads, or the file it
    // puts somewhere, refuses the command by that name, before anything is
    // read or written, and the user's files stay as they were.
    void nothingIsPlayedInFromBeside_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("atSource");
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("beside");
        const QList<QPair<const char*, placing::Cmd>> commands = {
            {"Move", placing::Cmd::Move},       {"Rename", placing::Cmd::Rename},
            {"Add", placing::Cmd::Add},         {"Start New Year", placing::Cmd::NewYear},
            {"Backup", placing::Cmd::Backup},   {"Restore", placing::Cmd::Restore}};
        const QList<QPair<const char*, placing::Beside>> kinds = {{"a log of another file", placing::Beside::LogFile},
                                                                  {"a pipe", placing::Beside::Pipe},
                                                                  {"a link", placing::Beside::Link},
                                                                  {"a folder", placing::Beside::Folder}};
        for (const auto& [c, command] : commands)
            for (const bool atSource : {true, false}) {
                if (command == placing::Cmd::Add && !atSource)
                    continue; // Add puts no file anywhere
                for (const char* side : {"-wal", "-shm"})
                    for (const auto& [k, kind] : kinds)
                        QTest::addRow("%s, %s at the %s's %s", c, k, atSource ? "source" : "target", side)
                            << int(command) << atSource << QString::fromLatin1(side) << int(kind);
            }
    }

    void nothingIsPlayedInFromBeside()
    {
        QFETCH(int, command);
        QFETCH(bool, atSource);
        QFETCH(QString, side);
        QFETCH(int, beside);
        const placing::Cmd c = placing::Cmd(command);
        const QString folder = configDir.GetDir();
        const QStringList two = {QStringLiteral("Adams"), QStringLiteral("Brown")};
        // The file the command reads, and the one it puts somewhere.
        const QString acme = folder + QStringLiteral("Acme 2025.db");
        const QString backup = world->path(QStringLiteral("backups/Acme old.db"));
        QString source = acme;
        QString target;
        switch (c) {
        case placing::Cmd::Move: target = world->path(QStringLiteral("target/Acme 2025.db")); break;
        case placing::Cmd::Rename: target = folder + QStringLiteral("Zenith 2025.db"); break;
        case placing::Cmd::Add: source = world->path(QStringLiteral("elsewhere/Acme 2025.db")); break;
        case placing::Cmd::NewYear:
            source = world->path(QStringLiteral("prior/Acme 2024.db"));
            target = acme;
            break;
        case placing::Cmd::Backup: target = world->path(QStringLiteral("backups/Acme backup.db")); break;
        case placing::Cmd::Restore:
            source = backup;
            target = acme; // the open file is replaced
            break;
        }
        if (c == placing::Cmd::Restore) {
            placing::company(acme, QStringLiteral("Acme"), two);
            placing::company(backup, QStringLiteral("Acme"), two + QStringList{QStringLiteral("Clay")});
        } else {
            placing::company(source, QStringLiteral("Acme"), two, c == placing::Cmd::NewYear ? 2024 : 2025);
        }
        if (c != placing::Cmd::NewYear && c != placing::Cmd::Add)
            world->app().SetRecentDatabaseInfo(world->catalogue(acme, QStringLiteral("Acme")));
        if (!target.isEmpty())
            QDir().mkpath(QFileInfo(target).absolutePath());
        // Backup and Restore work on the open file; what stands beside it
        // comes after it was opened.
        const bool opens = c == placing::Cmd::Backup || c == placing::Cmd::Restore;
        if (opens)
            QVERIFY(world->mainFile.Init(acme, true, true, true, QStringLiteral("Acme")));
        const QString obstacle = (atSource ? source : target) + side;
        putBeside(placing::Beside(beside), obstacle);
        if (QTest::currentTestFailed())
            return;
        const placing::Standing before = placing::standing(obstacle);
        const QByteArray sourceBytes = fw::test::fileBytes(source);
        const QByteArray acmeBytes = fw::test::fileBytes(acme);
        const QStringList listed = world->cataloguePaths();

        const bool claimedSuccess = run(c, source, target, backup);
        const QString told = said();

        // Refused by the name, with no success.
        QVERIFY2(!claimedSuccess, qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("Success")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("\"%1\"").arg(QFileInfo(obstacle).fileName())), qPrintable(told));
        // Nothing read in, nothing written: what stands there and the files
        // read are byte for byte as they were, and nothing is at the target.
        QVERIFY(placing::standing(obstacle) == before);
        QCOMPARE(fw::test::fileBytes(source), sourceBytes);
        QCOMPARE(fw::test::fileBytes(acme), acmeBytes);
        if (!target.isEmpty() && c != placing::Cmd::Restore)
            QVERIFY(!QFileInfo::exists(target) && !QFileInfo(target).isSymLink());
        if (!target.isEmpty())
            QCOMPARE(kit::sideFilesIn(QFileInfo(target).absolutePath()), QStringList());
        QCOMPARE(world->cataloguePaths(), listed);
        // Nothing lost: once the name is free, the files are whole.
        if (placing::Beside(beside) == placing::Beside::Folder)
            QVERIFY(QDir().rmdir(obstacle));
        else
            QVERIFY(QFile::remove(obstacle));
        world->mainFile.Close();
        QCOMPARE(kit::soundPeople(acme), c == placing::Cmd::Add || c == placing::Cmd::NewYear ? -1 : 2);
        QCOMPARE(kit::soundPeople(source), c == placing::Cmd::Restore ? 3 : 2);
    }

    // Opening a company file whose journal's name holds a pipe or a link, or
    // beside which anything stands where a write-ahead log or its index
    // would be: named in words, never waited on, played in or called
    // damaged, the file as it was.
    void openingMeetsNothingBesideIt_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("beside");
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe at the journal's name") << "-journal" << int(placing::Beside::Pipe) << "a pipe";
        QTest::newRow("a link at the journal's name") << "-journal" << int(placing::Beside::Link) << "a link";
        for (const char* side : {"-wal", "-shm"}) {
            QTest::addRow("a log of another file at %s", side) << side << int(placing::Beside::LogFile) << "a file";
            QTest::addRow("a pipe at %s", side) << side << int(placing::Beside::Pipe) << "a pipe";
            QTest::addRow("a link at %s", side) << side << int(placing::Beside::Link) << "a link";
            QTest::addRow("a folder at %s", side) << side << int(placing::Beside::Folder) << "a folder";
        }
    }

    void openingMeetsNothingBesideIt()
    {
        QFETCH(QString, side);
        QFETCH(int, beside);
        QFETCH(QString, kind);
        const QString path = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        placing::company(path, QStringLiteral("Acme"), {QStringLiteral("Adams")});
        const databaseInfo e = world->catalogue(path, QStringLiteral("Acme"));
        const QString name = path + side;
        putBeside(placing::Beside(beside), name);
        const QByteArray before = fw::test::fileBytes(path);
        AppDelegate w;
        QVERIFY(!w.OpenDatabase(e));
        const QString told = said();
        QVERIFY2(told.contains(QStringLiteral("\"%1\"").arg(QFileInfo(name).fileName())) && told.contains(kind)
                     && !told.contains(QLatin1String("damaged")) && told.contains(QLatin1String("move it away"))
                     && !told.contains(QLatin1String("read and written")),
                 qPrintable(told));
        QCOMPARE(fw::test::fileBytes(path), before);
        if (placing::Beside(beside) == placing::Beside::Folder)
            QVERIFY(QDir().rmdir(name));
        else
            QVERIFY(QFile::remove(name));
        QCOMPARE(kit::soundPeople(path), 1);
    }

    // A write-ahead log that appears beside the file the window has open
    // (another file's, copied there; or the log of a SQLite tool that
    // switched the file to write-ahead log mode and wrote) is never played
    // into it nor removed: Restore and a store refuse by the log's name, say
    // what the file holds and a remedy that can help, and closing writes
    // nothing. The file's bytes and the log's are as they were.
    void aLogBesideTheOpenFileIsNeverPlayedIn_data()
    {
        QTest::addColumn<bool>("otherProgram");
        QTest::newRow("another file's log copied beside it") << false;
        QTest::newRow("a SQLite tool keeps it in write-ahead log mode") << true;
    }

    void aLogBesideTheOpenFileIsNeverPlayedIn()
    {
        QFETCH(bool, otherProgram);
        const QString acme = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        const QString log = acme + QStringLiteral("-wal");
        placing::company(acme, QStringLiteral("Acme"), {QStringLiteral("Adams"), QStringLiteral("Brown")});
        CompanyDatabase& db = world->mainFile;
        QVERIFY(db.Init(acme, true, true, true, QStringLiteral("Acme")));
        sqlite3* tool = nullptr;
        if (otherProgram) {
            // Its change sits in its log, not yet in the file.
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(acme).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr),
                     SQLITE_OK);
            QCOMPARE(sqlite3_exec(tool,
                                  "pragma journal_mode = wal; pragma wal_autocheckpoint = 0; update recipient_B_1 "
                                  "set city = 'Later';",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
        } else {
            putBeside(placing::Beside::LogFile, log);
        }
        const auto closeTool = qScopeGuard([&] { sqlite3_close(tool); });
        const QByteArray fileBefore = fw::test::fileBytes(acme);
        const QByteArray logBefore = fw::test::fileBytes(log);
        QVERIFY(!logBefore.isEmpty());
        const QString holds = otherProgram ? QStringLiteral("holds what that program last wrote into it")
                                           : QStringLiteral("which holds what it held before");
        const QString remedy = otherProgram ? QStringLiteral("Close the file in the program that keeps it so")
                                            : QStringLiteral("move it away");

        DatabaseBackup::Restore_DB(world->session);
        const QString restore = said();
        QVERIFY2(restore.contains(QLatin1String("\"Acme 2025.db-wal\"")) && restore.contains(holds)
                     && restore.contains(remedy) && restore.contains(QLatin1String("Nothing was restored"))
                     && !restore.contains(QLatin1String("Success")) && !restore.contains(QLatin1String("read and written")),
                 qPrintable(restore));

        world->boxes.boxes.clear();
        const auto rename = [&db](const QString& to) {
            return fw::storeOrTell(&db, QStringLiteral("Unable to save."), QStringLiteral("The employer"),
                                   QStringLiteral("Employer"), [&] {
                                       CompanyGENInfo c = db.getCompanyInfo(0);
                                       c.setName1(to);
                                       return db.updateCompanyInfo(c);
                                   });
        };
        QVERIFY(!rename(QStringLiteral("Zenith Inc")));
        const QString save = said();
        QVERIFY2(save.contains(QLatin1String("\"Acme 2025.db-wal\"")) && save.contains(holds) && save.contains(remedy)
                     && save.contains(QLatin1String("was not stored")) && !save.contains(QLatin1String("read and written")),
                 qPrintable(save));

        db.Close();
        // Nothing was read in, written or removed.
        QCOMPARE(fw::test::fileBytes(acme), fileBefore);
        QCOMPARE(fw::test::fileBytes(log), logBefore);
        if (!otherProgram) {
            QVERIFY(!QFileInfo::exists(acme + QStringLiteral("-shm")));
            // Once the stray log is moved away the file works as it was.
            QVERIFY(QFile::remove(log));
            QVERIFY(db.Init(acme, true, true, true, QStringLiteral("Acme")));
            QCOMPARE(db.getCompanyInfo(0).getName(), QStringLiteral("Acme Inc"));
            QVERIFY(rename(QStringLiteral("Zenith Inc")));
            db.Close();
            QCOMPARE(kit::soundPeople(acme), 2);
            return;
        }
        // The tool's change reaches the file when it closes it; a file it
        // leaves in write-ahead log mode is still refused by name.
        sqlite3_close(tool);
        tool = nullptr;
        QVERIFY(!QFileInfo::exists(log));
        world->boxes.boxes.clear();
        QVERIFY(!db.Init(acme, true, true, true, QStringLiteral("Acme")));
        QVERIFY2(db.failure().words.contains(QLatin1String("is kept in write-ahead log mode"))
                     && fw::failureAdvice(db.failure()).contains(QLatin1String("journal mode back to DELETE")),
                 qPrintable(db.failure().words));
        sqlite3* reader = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(acme).constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* later = nullptr;
        sqlite3_prepare_v2(reader, "select count(*) from recipient_B_1 where city = 'Later';", -1, &later, nullptr);
        QCOMPARE(sqlite3_step(later), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(later, 0), 2);
        sqlite3_finalize(later);
        sqlite3_close(reader);
    }

    // A Rename or Move killed after each of its steps (in a process of its
    // own, SIGKILL), then a start: the change is finished once the file had
    // reached its new place and name, else undone, and the user is told
    // which; the file is listed exactly once, where it is, whole, under the
    // name it holds, and no copy is left anywhere unlisted.
    void killedBetweenStepsListsTheFileOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("finished");
        for (const char* step : {"noted", "named", "placed", "listed"})
            QTest::addRow("Rename, killed once %s", step)
                << QStringLiteral("rename") << QString::fromLatin1(step)
                << (qstrcmp(step, "placed") == 0 || qstrcmp(step, "listed") == 0);
        for (const char* step : {"noted", "staged", "copied", "folders", "listed", "deleted"})
            QTest::addRow("Move, killed once %s", step)
                << QStringLiteral("move") << QString::fromLatin1(step)
                << (qstrcmp(step, "listed") == 0 || qstrcmp(step, "deleted") == 0);
    }

    void killedBetweenStepsListsTheFileOnce()
    {
        QFETCH(QString, command);
        QFETCH(QString, step);
        QFETCH(bool, finished);
        const bool rename = command == QLatin1String("rename");
        const QString source = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        placing::company(source, QStringLiteral("Acme"), {QStringLiteral("Adams"), QStringLiteral("Brown")});
        world->app().SetRecentDatabaseInfo(world->catalogue(source, QStringLiteral("Acme")));
        const QString folder = world->path(QStringLiteral("target"));
        QDir().mkpath(folder);

        const QString killed = listkit::killedAfter(*world, command, step, source, folder);
        QVERIFY2(killed.isEmpty(), qPrintable(killed));

        // The next start.
        fw::sweepLeftovers();
        world->boxes.boxes.clear();
        dashboard::offerLostDatabases();
        const QString other = rename ? configDir.GetDir() + QStringLiteral("Zenith 2025.db")
                                     : folder + QStringLiteral("/Acme 2025.db");
        const QString where = finished ? other : source;
        const QString gone = finished ? source : other;
        // Told once, which.
        QCOMPARE(world->boxes.boxes.size(), 1);
        QCOMPARE(world->boxes.boxes.first().caption, rename ? QStringLiteral("Renaming a database did not finish.")
                                                            : QStringLiteral("A move of a database did not finish."));
        QVERIFY2(said().contains(finished ? QLatin1String("was finished") : QLatin1String("was undone")),
                 qPrintable(said()));
        // One file, listed once where it is, whole, under the name it holds.
        QCOMPARE(world->cataloguePaths(), QStringList{where});
        QCOMPARE(kit::soundPeople(where), 2);
        QVERIFY(!QFileInfo::exists(gone));
        const QString name = rename && finished ? QStringLiteral("Zenith") : QStringLiteral("Acme");
        QCOMPARE(kit::World::read(where).name, name);
        databaseInfo listed;
        QVERIFY(world->app().SelectDatabaseInfo(listed, name));
        QCOMPARE(listed.path(), where);
        QCOMPARE(kit::sideFilesIn(folder), QStringList());
        QCOMPARE(kit::sideFilesIn(configDir.GetDir()), QStringList());
        // The start after has nothing to settle or offer.
        world->boxes.boxes.clear();
        QCOMPARE(dashboard::offerLostDatabases(), 0);
        QCOMPARE(world->boxes.boxes.size(), 0);
        QCOMPARE(world->app().UnfinishedChanges().size(), 0);
    }

    // A change another copy of the program is still making (its run goes
    // on), or one whose file another copy works in, is neither finished nor
    // undone by a start: its copy, its file and its note stay as they are.
    void changeInProgressElsewhereWaits_data()
    {
        QTest::addColumn<bool>("runGoesOn");
        QTest::newRow("the run that makes it goes on") << true;
        QTest::newRow("another copy works in the file") << false;
    }

    void changeInProgressElsewhereWaits()
    {
        QFETCH(bool, runGoesOn);
        const QString source = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        const QString copy = world->path(QStringLiteral("target/Acme 2025.db"));
        stoppedMove(source, copy, !runGoesOn);
        std::unique_ptr<fw::test::Child> other;
        if (!runGoesOn) {
            other = std::make_unique<fw::test::Child>("placing_works_in_file", QStringList{source});
            QCOMPARE(other->nextLine(), QByteArray("working"));
        }
        QCOMPARE(dashboard::settleUnfinishedChanges(), 0);
        QVERIFY2(world->boxes.boxes.isEmpty(), qPrintable(said()));
        QVERIFY(QFileInfo::exists(copy) && QFileInfo::exists(source));
        QCOMPARE(world->cataloguePaths(), QStringList{source});
        QCOMPARE(world->app().UnfinishedChanges().size(), 1);
        if (other) {
            // Once it is done, the change is settled: undone, told.
            other->go();
            QCOMPARE(other->finish(), 0);
            QCOMPARE(dashboard::settleUnfinishedChanges(), 1);
            QVERIFY(!QFileInfo::exists(copy) && QFileInfo::exists(source));
            QVERIFY2(said().contains(QLatin1String("was undone")), qPrintable(said()));
        }
    }

    // A Rename stopped after its file took the new name as a second name,
    // where the disk cannot rename without replacing, before the old one
    // went: the start finishes it, and one name stays, listed.
    void renameStoppedWithTwoNamesKeepsOne()
    {
        const QString source = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        const QString renamed = configDir.GetDir() + QStringLiteral("Zenith 2025.db");
        placing::company(source, QStringLiteral("Acme"), {QStringLiteral("Adams"), QStringLiteral("Brown")});
        const databaseInfo entry = world->catalogue(source, QStringLiteral("Acme"));
        databaseInfo to = entry;
        to.setName(QStringLiteral("Zenith"));
        to.setPath(renamed);
        AppDatabase::UnfinishedChange change = dashboard::changeOf(AppDatabase::UnfinishedChange::Kind::Rename, entry,
                                                                   to, dashboard::fileOf(source));
        change.runLock = world->path(QStringLiteral("a run that ended.lock"));
        QVERIFY(!world->app().NoteUnfinishedChange(change).failed());
        QCOMPARE(::link(QFile::encodeName(source).constData(), QFile::encodeName(renamed).constData()), 0);
        QCOMPARE(dashboard::settleUnfinishedChanges(), 1);
        QVERIFY2(said().contains(QLatin1String("was finished")), qPrintable(said()));
        QCOMPARE(world->cataloguePaths(), QStringList{renamed});
        QVERIFY(!QFileInfo::exists(source));
        QCOMPARE(kit::World::read(renamed).name, QStringLiteral("Zenith"));
        QCOMPARE(kit::soundPeople(renamed), 2);
    }

    // A stopped move whose copy is listed but whose original cannot be
    // removed (its folder lets no one write) is finished, and the box that
    // says so comes with the original let go: no other program waits on it
    // while the box is open.
    void settledMoveLetsGoOfTheOriginalBeforeItTells()
    {
        const QString folder = world->path(QStringLiteral("old"));
        const QString source = folder + QStringLiteral("/Acme 2025.db");
        const QString copy = world->path(QStringLiteral("target/Acme 2025.db"));
        const databaseInfo moved = stoppedMove(source, copy, true);
        // The move had listed its copy.
        QVERIFY(!world->app().ReplaceDatabaseInfo(source, moved).failed());
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        const auto writable = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
        QStringList heldWhileTold;
        {
            const fw::test::WithoutFolderPowers powers;
            QVERIFY(powers.dropped());
            kit::HoldWatch watch(world->boxes, {source});
            QCOMPARE(dashboard::settleUnfinishedChanges(), 1);
            heldWhileTold = watch.heldWhileShown;
        }
        QVERIFY2(said().contains(QLatin1String("was finished")) && said().contains(QLatin1String("could not be removed")),
                 qPrintable(said()));
        QVERIFY2(heldWhileTold.isEmpty(), qPrintable(heldWhileTold.join(QLatin1Char('\n'))));
        QVERIFY(QFileInfo::exists(source));
        QCOMPARE(world->cataloguePaths(), QStringList{copy});
    }

    // The configuration's disk full before a Rename or Move, or filled while
    // it works (once the file is in place): the command says why and the
    // file is listed once, where it is, under its old name.
    void fullConfigurationDiskListsTheFileOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fillAt");
        QTest::newRow("Rename, full before") << QStringLiteral("rename") << QString();
        QTest::newRow("Rename, full once placed") << QStringLiteral("rename") << QStringLiteral("placed");
        QTest::newRow("Move, full before") << QStringLiteral("move") << QString();
        QTest::newRow("Move, full once copied") << QStringLiteral("move") << QStringLiteral("folders");
    }

    void fullConfigurationDiskListsTheFileOnce()
    {
        QFETCH(QString, command);
        QFETCH(QString, fillAt);
        listkit::ListOnSmallDisk disk(*world);
        if (!disk.mounted())
            QSKIP("needs root to mount a small disk");
        QVERIFY(disk.open());
        const QString source = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        placing::company(source, QStringLiteral("Acme"), {QStringLiteral("Adams"), QStringLiteral("Brown")});
        world->app().SetRecentDatabaseInfo(world->catalogue(source, QStringLiteral("Acme")));
        const QString folder = world->path(QStringLiteral("target"));
        QDir().mkpath(folder);
        QVERIFY(disk.runFull(*world, fillAt, command, source, folder));
        QVERIFY2(disk.toldFull(said()), qPrintable(said()));
        QCOMPARE(world->cataloguePaths(), QStringList{source});
        QCOMPARE(kit::soundPeople(source), 2);
        QCOMPARE(kit::World::read(source).name, QStringLiteral("Acme"));
        QVERIFY(!QFileInfo::exists(configDir.GetDir() + QStringLiteral("Zenith 2025.db")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Acme 2025.db")));
    }

    // Add Database only reads the file it is given: one a program killed in
    // the middle of a change left with its journal is read as of its last
    // commit from a private copy, and the file and its journal stay byte for
    // byte as they were.
    void addingAnUnfinishedFileLeavesItAsItWas()
    {
        const QString path = world->path(QStringLiteral("elsewhere/Acme 2025.db"));
        placing::company(path, QStringLiteral("Acme"), {QStringLiteral("Adams"), QStringLiteral("Brown")});
        QVERIFY(fw::test::leaveHotJournal(path, QStringLiteral("delete from recipient_B_1; create table filler (b); "
                                                               "insert into filler values (randomblob(300000));")));
        const QString journal = path + QStringLiteral("-journal");
        const QByteArray fileBefore = fw::test::fileBytes(path);
        const QByteArray journalBefore = fw::test::fileBytes(journal);
        world->platform().answerOpenPanel(path);
        DatabaseManagerDialog m(world->mainFile);
        m.DBManager_BtnAddDb();
        QVERIFY2(world->cataloguePaths().contains(path), qPrintable(said()));
        QCOMPARE(fw::test::fileBytes(path), fileBefore);
        QCOMPARE(fw::test::fileBytes(journal), journalBefore);
    }

    // Start New Year with the temporary folder's disk too small for a copy
    // of the prior year, or with room for that copy but not for the new
    // database made beside it: the temporary folder is named (the one the
    // user knows, not the run's own inside it) with the room needed and
    // free, the prior year's file is not blamed, and nothing is made.
    void fullTemporaryFolderIsNamed_data()
    {
        QTest::addColumn<bool>("roomForTheCopy");
        QTest::newRow("no room for the copy") << false;
        QTest::newRow("room for the copy, not for the new database") << true;
    }

    void fullTemporaryFolderIsNamed()
    {
        QFETCH(bool, roomForTheCopy);
        const QString prior = world->path(QStringLiteral("prior/Acme 2024.db"));
        QStringList people;
        for (int i = 0; i < 400; ++i)
            people << QStringLiteral("Adams %1").arg(i);
        placing::company(prior, QStringLiteral("Acme"), people, 2024);
        const qint64 size = QFileInfo(prior).size();
        fw::test::SmallDisk disk(world->path(QStringLiteral("tmp")), 4 * size);
        if (!disk.mounted())
            QSKIP("needs root to mount a small disk");
        QVERIFY(disk.fill(roomForTheCopy ? size + size / 3 : size / 2));
        const QByteArray tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(disk.folder()));
        const auto restore = qScopeGuard([&] {
            if (tmpdir.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", tmpdir);
        });
        databaseInfo entry;
        entry.setName(QStringLiteral("Acme"));
        entry.setPath(prior);
        entry.setYear(2024);
        QVERIFY(!NewYearCopy({QStringLiteral("0")}, false, &world->mainFile).CloseYear(entry));
        const QString told = said();
        const QRegularExpressionMatch room =
            QRegularExpression(QStringLiteral("needs about ([0-9.]+) MB and ([0-9.]+) MB are free")).match(told);
        QVERIFY2(told.contains(QStringLiteral("The temporary folder \"%1\"").arg(disk.folder())) && room.hasMatch()
                     && room.captured(1).toDouble() > room.captured(2).toDouble()
                     && !told.contains(QLatin1String("/run-")) && !told.contains(QLatin1String("could not be read")),
                 qPrintable(told));
        // The copy was made when there was room for it: it is the new
        // database the disk refused.
        QCOMPARE(told.contains(QLatin1String("makes a new year database")), roomForTheCopy);
        QCOMPARE(kit::soundPeople(prior), 400);
        QVERIFY(!QFileInfo::exists(configDir.GetDir() + QStringLiteral("Acme 2025.db")));
        QCOMPARE(kit::sideFilesIn(configDir.GetDir()), QStringList());
    }
};

FW_TEST_MAIN(TestPlacing)
#include "tst_placing.moc"
