// A start looks through the folders where company files live for ones the
// list of databases lost, and offers each back once; and every command of
// the Database Manager that changes the list (Add, Remove, Create) leaves a
// file listed exactly once, at its true path, when it is killed after any
// of its steps or meets a full configuration disk.

#include "app/SharedState.h"
#include "dashboard/DatabaseManagerDialog.h"
#include "dashboard/LostDatabases.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/dashboard/ListCommandKit.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "platform/ScratchArea.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/FolderPowers.h"
#include "tests/support/HotJournal.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace lostfiles {

enum class Unlisted {
    Backup,
    PriorYear,
    OtherDatabase,
    TextFile,
    EmptyFile,
    HiddenCopy,
    ScratchCopy,
    InSubfolder,
    LinkToCompanyFile,
    Pipe,
    UnfinishedByACrash,
    HardLinkOfListed,
    ListedThroughLinkedFolder,
};

} // namespace lostfiles

// The start of unreadableFolderDecidesNothing on the parent's data folder
// and list, once the folder (the third argument) cannot be read: how many
// files it listed again, the boxes it showed and the notes left pending.
FW_CHILD_ROLE(lostfiles_unreadable)
{
    QApplication app(channel.argc, channel.argv);
    kit::World world;
    const fw::test::WithoutFolderPowers powers;
    if (!powers.dropped()) {
        channel.say("skip: cannot drop the powers over folders");
        return 0;
    }
    if (DIR* d = ::opendir(QFile::encodeName(channel.args.value(2)).constData())) {
        ::closedir(d);
        channel.say("skip: the folder is still readable");
        return 0;
    }
    configDir.SetBaseDir(channel.args.value(0));
    if (!configDir.Init() || !dashboard::appDb().Init(channel.args.value(1), false)) {
        channel.say("the list could not be opened");
        return 0;
    }
    world.boxes.boxes.clear();
    const int listedAgain = dashboard::offerLostDatabases();
    channel.say(QStringLiteral("%1 %2 %3")
                    .arg(listedAgain)
                    .arg(world.boxes.boxes.size())
                    .arg(dashboard::appDb().PendingListings().size()));
    return 0;
}

class TestLostFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<kit::World> world;

    QString said() const { return world->boxes.told(); }

    QString yearFolder() const { return configDir.GetDir(); }

private slots:
    void init()
    {
        world = std::make_unique<kit::World>();
    }

    void cleanup()
    {
        DatabaseManagerDialog::stepDone() = {};
        world.reset();
    }

    // A company file no entry names, in the year folder or beside a listed
    // file: offered, listed once at its path under its stored name, and not
    // asked about at the next start.
    void lostFileIsOfferedAndListedOnce_data()
    {
        QTest::addColumn<bool>("besideListed");
        QTest::newRow("in the year folder") << false;
        QTest::newRow("beside a listed file elsewhere") << true;
    }

    void lostFileIsOfferedAndListedOnce()
    {
        QFETCH(bool, besideListed);
        const QString listed = world->path(QStringLiteral("office/Acme 2025.db"));
        kit::World::makeFile(listed, QStringLiteral("Acme"));
        world->catalogue(listed, QStringLiteral("Acme"));
        const QString lost = (besideListed ? world->path(QStringLiteral("office/")) : yearFolder())
            + QStringLiteral("Zenith 2025.db");
        kit::World::makeFileWithPeople(lost, QStringLiteral("Zenith"), {QStringLiteral("Adams")});
        const QByteArray before = fw::test::fileBytes(lost);

        QCOMPARE(dashboard::offerLostDatabases(), 1);
        QCOMPARE(world->boxes.boxes.size(), 1);
        QVERIFY2(said().contains(QStringLiteral("\"Zenith\"")) && said().contains(lost), qPrintable(said()));
        QStringList paths = world->cataloguePaths();
        paths.sort();
        QStringList expected{listed, lost};
        expected.sort();
        QCOMPARE(paths, expected);
        databaseInfo entry;
        QVERIFY(world->app().SelectDatabaseInfo(entry, QStringLiteral("Zenith")));
        QCOMPARE(entry.path(), lost);
        QCOMPARE(entry.year(), 2025);
        // Looked at, never changed.
        QCOMPARE(fw::test::fileBytes(lost), before);

        world->boxes.boxes.clear();
        QCOMPARE(dashboard::offerLostDatabases(), 0);
        QCOMPARE(world->boxes.boxes.size(), 0);
        QCOMPARE(world->cataloguePaths().size(), 2);
    }

    // What is not a company file of this year the list lost is never
    // offered, nor looked at in a way that changes it; a pipe is not waited
    // on.
    void onlyLostCompanyFilesAreOffered_data()
    {
        using lostfiles::Unlisted;
        QTest::addColumn<int>("kind");
        QTest::newRow("a backup") << int(Unlisted::Backup);
        QTest::newRow("a prior year's file") << int(Unlisted::PriorYear);
        QTest::newRow("another kind of database") << int(Unlisted::OtherDatabase);
        QTest::newRow("a text file named .db") << int(Unlisted::TextFile);
        QTest::newRow("an empty file") << int(Unlisted::EmptyFile);
        QTest::newRow("a hidden side copy") << int(Unlisted::HiddenCopy);
        QTest::newRow("a scratch copy") << int(Unlisted::ScratchCopy);
        QTest::newRow("in a folder below") << int(Unlisted::InSubfolder);
        QTest::newRow("a link to a company file") << int(Unlisted::LinkToCompanyFile);
        QTest::newRow("a pipe named .db") << int(Unlisted::Pipe);
        QTest::newRow("unfinished by a crash") << int(Unlisted::UnfinishedByACrash);
        QTest::newRow("a second name of a listed file") << int(Unlisted::HardLinkOfListed);
        QTest::newRow("listed through a linked folder") << int(Unlisted::ListedThroughLinkedFolder);
    }

    void onlyLostCompanyFilesAreOffered()
    {
        using lostfiles::Unlisted;
        QFETCH(int, kind);
        const QString folder = yearFolder();
        QString path = folder + QStringLiteral("Zenith 2025.db");
        switch (Unlisted(kind)) {
        case Unlisted::Backup:
            kit::World::makeFile(path, QStringLiteral("Zenith"), 2025, true);
            break;
        case Unlisted::PriorYear:
            kit::World::makeFile(path, QStringLiteral("Zenith"), 2024);
            break;
        case Unlisted::OtherDatabase: {
            fw::sql::Database db;
            QVERIFY(db.open(path));
            QVERIFY(db.exec(QStringLiteral("create table database (name TEXT, year INT, isBackup INT);")));
            QVERIFY(db.exec(QStringLiteral("insert into database values ('Zenith', 2025, 0);")));
            break;
        }
        case Unlisted::TextFile: {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
            break;
        }
        case Unlisted::EmptyFile: {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            break;
        }
        case Unlisted::HiddenCopy:
            path = folder + QStringLiteral(".Zenith 2025.db");
            kit::World::makeFile(path, QStringLiteral("Zenith"));
            break;
        case Unlisted::ScratchCopy:
            path = folder + QStringLiteral("temporaryRestoreDatabase.db");
            kit::World::makeFile(path, QStringLiteral("Zenith"));
            break;
        case Unlisted::InSubfolder:
            path = configDir.GetBackupsDir() + QStringLiteral("/Zenith 2025.db");
            kit::World::makeFile(path, QStringLiteral("Zenith"));
            break;
        case Unlisted::LinkToCompanyFile: {
            const QString elsewhere = world->path(QStringLiteral("elsewhere/Zenith 2025.db"));
            kit::World::makeFile(elsewhere, QStringLiteral("Zenith"));
            QVERIFY(QFile::link(elsewhere, path));
            break;
        }
        case Unlisted::Pipe:
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        case Unlisted::UnfinishedByACrash:
            kit::World::makeFileWithPeople(path, QStringLiteral("Zenith"), {QStringLiteral("Adams")});
            QVERIFY(fw::test::leaveHotJournal(path, QStringLiteral("delete from recipient_B_1; update database set "
                                                                   "year = 2024;")));
            break;
        case Unlisted::HardLinkOfListed: {
            const QString listed = folder + QStringLiteral("Acme 2025.db");
            kit::World::makeFile(listed, QStringLiteral("Acme"));
            world->catalogue(listed, QStringLiteral("Acme"));
            QCOMPARE(::link(QFile::encodeName(listed).constData(), QFile::encodeName(path).constData()), 0);
            break;
        }
        case Unlisted::ListedThroughLinkedFolder: {
            // Listed as .../alias/Zenith 2025.db, found as the year folder's.
            kit::World::makeFile(path, QStringLiteral("Zenith"));
            const QString alias = world->path(QStringLiteral("alias"));
            QVERIFY(QFile::link(QDir::cleanPath(folder), alias));
            world->catalogue(alias + QStringLiteral("/Zenith 2025.db"), QStringLiteral("Zenith"));
            break;
        }
        }
        const QStringList listedBefore = world->cataloguePaths();
        const QByteArray bytes = QFileInfo(path).isFile() && !QFileInfo(path).isSymLink() ? fw::test::fileBytes(path)
                                                                                          : QByteArray();
        const QString journal = path + QStringLiteral("-journal");
        const QByteArray journalBytes = QFileInfo::exists(journal) ? fw::test::fileBytes(journal) : QByteArray();

        QCOMPARE(dashboard::offerLostDatabases(), 0);
        QVERIFY2(world->boxes.boxes.isEmpty(), qPrintable(said()));
        QCOMPARE(world->cataloguePaths(), listedBefore);
        if (!bytes.isEmpty())
            QCOMPARE(fw::test::fileBytes(path), bytes);
        if (!journalBytes.isEmpty())
            QCOMPARE(fw::test::fileBytes(journal), journalBytes);
    }

    // A file the user declines is not asked about at the next start; once
    // it changes, it is offered again. A file taken off the list by Remove
    // is not offered back either.
    void declinedFileIsNotAskedAgainUntilItChanges()
    {
        const QString lost = yearFolder() + QStringLiteral("Zenith 2025.db");
        kit::World::makeFile(lost, QStringLiteral("Zenith"));
        world->boxes.answers << 16; // No
        QCOMPARE(dashboard::offerLostDatabases(), 0);
        QCOMPARE(world->boxes.boxes.size(), 1);
        QCOMPARE(world->cataloguePaths(), QStringList());

        world->boxes.boxes.clear();
        QCOMPARE(dashboard::offerLostDatabases(), 0);
        QVERIFY2(world->boxes.boxes.isEmpty(), qPrintable(said()));

        // Worked in (by another program, or an older version of this one).
        {
            CompanyDatabase db;
            QVERIFY(db.Init(lost, false, false, false, QString()));
            db.SetName(QStringLiteral("Zenith Two"));
            db.Close();
        }
        QCOMPARE(dashboard::offerLostDatabases(), 1);
        QCOMPARE(world->boxes.boxes.size(), 1);
        QVERIFY(said().contains(QStringLiteral("\"Zenith Two\"")));
        QCOMPARE(world->cataloguePaths(), QStringList{lost});

        // Taken off the list, the file kept: not offered back.
        world->boxes.boxes.clear();
        listkit::runListCommand(*world, QStringLiteral("unlist"), lost, QString());
        QCOMPARE(world->cataloguePaths(), QStringList());
        QVERIFY(QFileInfo::exists(lost));
        world->boxes.boxes.clear();
        QCOMPARE(dashboard::offerLostDatabases(), 0);
        QVERIFY2(world->boxes.boxes.isEmpty(), qPrintable(said()));
    }

    // Cancel (what Esc and the close box answer) at the offer decides
    // nothing: nothing listed or set aside, a noted file keeps its note, and
    // the next start asks again; there No sets the file aside for good.
    void cancelledOfferIsAskedAgainAtTheNextStart_data()
    {
        QTest::addColumn<bool>("noted");
        QTest::newRow("a file found in the year folder") << false;
        QTest::newRow("a file a stopped run noted") << true;
    }

    void cancelledOfferIsAskedAgainAtTheNextStart()
    {
        QFETCH(bool, noted);
        const QString lost = yearFolder() + QStringLiteral("Zenith 2025.db");
        kit::World::makeFile(lost, QStringLiteral("Zenith"));
        if (noted) {
            databaseInfo note;
            note.setName(QStringLiteral("Zenith"));
            note.setPath(lost);
            note.setYear(2025);
            QVERIFY(!world->app().NotePendingListing(QString(), note).failed());
        }
        const QByteArray listBefore = fw::test::fileBytes(world->app().filePath());

        world->boxes.answers << 8; // Cancel
        QCOMPARE(dashboard::offerLostDatabases(), 0);
        QCOMPARE(world->boxes.boxes.size(), 1);
        QCOMPARE(world->boxes.boxes.first().style, 26);
        QVERIFY2(said().contains(QStringLiteral("Cancel asks again at the next start.")), qPrintable(said()));
        QCOMPARE(world->cataloguePaths(), QStringList());
        QCOMPARE(world->app().PendingListings().size(), noted ? 1 : 0);
        QCOMPARE(fw::test::fileBytes(world->app().filePath()), listBefore);

        world->boxes.boxes.clear();
        world->boxes.answers << 16; // No
        QCOMPARE(dashboard::offerLostDatabases(), 0);
        QCOMPARE(world->boxes.boxes.size(), 1);
        QCOMPARE(world->app().PendingListings().size(), 0);

        world->boxes.boxes.clear();
        QCOMPARE(dashboard::offerLostDatabases(), 0);
        QVERIFY2(world->boxes.boxes.isEmpty(), qPrintable(said()));
        QCOMPARE(world->cataloguePaths(), QStringList());
    }

    // A folder of company files this account cannot read: nothing is
    // offered, nothing listed or set aside, no note dropped; once it can be
    // read, its files are offered.
    void unreadableFolderDecidesNothing()
    {
        const QString office = world->path(QStringLiteral("office"));
        const QString listed = office + QStringLiteral("/Acme 2025.db");
        kit::World::makeFile(listed, QStringLiteral("Acme"));
        world->catalogue(listed, QStringLiteral("Acme"));
        const QString lost = office + QStringLiteral("/Lost 2025.db");
        kit::World::makeFile(lost, QStringLiteral("Lost"));
        // A file a stopped Create noted, never listed.
        const QString noted = office + QStringLiteral("/Noted 2025.db");
        kit::World::makeFile(noted, QStringLiteral("Noted"));
        databaseInfo note;
        note.setName(QStringLiteral("Noted"));
        note.setPath(noted);
        note.setYear(2025);
        QVERIFY(!world->app().NotePendingListing(QString(), note).failed());

        QCOMPARE(::chmod(QFile::encodeName(office).constData(), 0), 0);
        const auto reopen = qScopeGuard([&] { ::chmod(QFile::encodeName(office).constData(), 0755); });
        const QString listPath = world->app().filePath();
        // Another start, in a process that has given up root's powers over
        // folders, on this data folder and list.
        const QString inChild = fw::test::inChild("lostfiles_unreadable", {configDir.GetBaseDir(), listPath, office});
        if (inChild.startsWith(QLatin1String("skip: ")))
            QSKIP(qPrintable(inChild));
        QCOMPARE(inChild, QStringLiteral("0 0 1"));

        ::chmod(QFile::encodeName(office).constData(), 0755);
        world->boxes.boxes.clear();
        QCOMPARE(dashboard::offerLostDatabases(), 2);
        QCOMPARE(world->boxes.boxes.size(), 2);
        QStringList paths = world->cataloguePaths();
        paths.sort();
        QCOMPARE(paths, (QStringList{listed, lost, noted}));
        QCOMPARE(world->app().PendingListings().size(), 0);
    }

    // Add, Remove and Create killed after each of their steps (in a process
    // of their own, SIGKILL), then a start: the file is listed at most once,
    // at the path where it is, and only where the command had got to.
    void killedBetweenStepsListsTheFileOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("listed");   // listed after the start
        QTest::addColumn<bool>("fileStays"); // the file is there
        QTest::addColumn<int>("offered");   // questions at the start
        QTest::newRow("Add, killed once listed") << "add" << "listed" << true << true << 0;
        QTest::newRow("Remove, killed once unlisted") << "unlist" << "unlisted" << false << true << 0;
        QTest::newRow("Remove and delete, killed once unlisted") << "delete" << "unlisted" << false << true << 0;
        QTest::newRow("Remove and delete, killed once deleted") << "delete" << "deleted" << false << false << 0;
        QTest::newRow("Create, killed once noted") << "create" << "noted" << false << false << 0;
        QTest::newRow("Create, killed once made") << "create" << "made" << true << true << 1;
        QTest::newRow("Create, killed once listed") << "create" << "listed" << true << true << 0;
    }

    void killedBetweenStepsListsTheFileOnce()
    {
        QFETCH(QString, command);
        QFETCH(QString, step);
        QFETCH(bool, listed);
        QFETCH(bool, fileStays);
        QFETCH(int, offered);
        QString path = yearFolder() + QStringLiteral("Acme 2025.db");
        if (command == QLatin1String("add")) {
            path = world->path(QStringLiteral("elsewhere/Acme 2025.db"));
            kit::World::makeFile(path, QStringLiteral("Acme"));
        } else if (command != QLatin1String("create")) {
            kit::World::makeFile(path, QStringLiteral("Acme"));
            world->catalogue(path, QStringLiteral("Acme"));
        }

        const QString killed = listkit::killedAfter(*world, command, step, path, QString());
        QVERIFY2(killed.isEmpty(), qPrintable(killed));

        // The next start.
        world->boxes.boxes.clear();
        dashboard::offerLostDatabases();
        QCOMPARE(world->boxes.boxes.size(), offered);
        QCOMPARE(world->cataloguePaths(), listed ? QStringList{path} : QStringList());
        QCOMPARE(QFileInfo::exists(path), fileStays);
        if (fileStays)
            QCOMPARE(kit::World::read(path).name, QStringLiteral("Acme"));
        // Nothing is offered at the start after.
        world->boxes.boxes.clear();
        QCOMPARE(dashboard::offerLostDatabases(), 0);
        QCOMPARE(world->boxes.boxes.size(), 0);
        QCOMPARE(world->app().PendingListings().size(), 0);
    }

    // Restore killed after each of its steps: the open file's name holds
    // the file as it was or the backup, whole, listed once at that path,
    // and the start after leaves nothing beside it.
    void killedRestoreLeavesOneWholeFile_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("people");
        QTest::newRow("killed once the backup is fetched") << "fetched" << 2;
        QTest::newRow("killed once the replacement is beside it") << "staged" << 2;
        QTest::newRow("killed once replaced") << "replaced" << 3;
    }

    void killedRestoreLeavesOneWholeFile()
    {
        QFETCH(QString, step);
        QFETCH(int, people);
        const QString path = yearFolder() + QStringLiteral("Acme 2025.db");
        kit::World::makeFileWithPeople(path, QStringLiteral("Acme"), {QStringLiteral("Adams"), QStringLiteral("Brown")});
        world->catalogue(path, QStringLiteral("Acme"));
        const QString backup = world->path(QStringLiteral("backups/Acme old.db"));
        kit::World::makeFileWithPeople(backup, QStringLiteral("Acme"),
                                       {QStringLiteral("Adams"), QStringLiteral("Brown"), QStringLiteral("Clay")});

        const QString killed = listkit::killedAfter(*world, QStringLiteral("restore"), step, path, backup);
        QVERIFY2(killed.isEmpty(), qPrintable(killed));

        // The next start.
        fw::sweepLeftovers();
        world->boxes.boxes.clear();
        QCOMPARE(dashboard::offerLostDatabases(), 0);
        QVERIFY2(world->boxes.boxes.isEmpty(), qPrintable(said()));
        QCOMPARE(world->cataloguePaths(), QStringList{path});
        QCOMPARE(kit::soundPeople(path), people);
        QCOMPARE(kit::World::read(path).name, QStringLiteral("Acme"));
        QCOMPARE(kit::sideFilesIn(yearFolder()), QStringList());
        QCOMPARE(kit::soundPeople(backup), 3);
    }

    // The configuration's disk full before Add, Remove or Create, or filled
    // once Create noted its file: the command says why, names the disk's
    // folder and no success, and the list and the files agree as before.
    void fullConfigurationDiskIsTold_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fillAt");
        QTest::newRow("Add, full before") << "add" << QString();
        QTest::newRow("Remove, full before") << "unlist" << QString();
        QTest::newRow("Remove and delete, full before") << "delete" << QString();
        QTest::newRow("Create, full before") << "create" << QString();
        QTest::newRow("Create, full once noted") << "create" << "noted";
    }

    void fullConfigurationDiskIsTold()
    {
        QFETCH(QString, command);
        QFETCH(QString, fillAt);
        listkit::ListOnSmallDisk disk(*world);
        if (!disk.mounted())
            QSKIP("needs root to mount a small disk");
        QVERIFY(disk.open());
        QString path = yearFolder() + QStringLiteral("Acme 2025.db");
        const bool wasListed = command == QLatin1String("unlist") || command == QLatin1String("delete");
        if (command == QLatin1String("add")) {
            path = world->path(QStringLiteral("elsewhere/Acme 2025.db"));
            kit::World::makeFile(path, QStringLiteral("Acme"));
        } else if (wasListed) {
            kit::World::makeFileWithPeople(path, QStringLiteral("Acme"), {QStringLiteral("Adams")});
            world->catalogue(path, QStringLiteral("Acme"));
        }
        QVERIFY(disk.runFull(*world, fillAt, command, path, QString()));
        QVERIFY2(disk.toldFull(said()), qPrintable(said()));
        QCOMPARE(world->cataloguePaths(), wasListed ? QStringList{path} : QStringList());
        if (command == QLatin1String("create")) {
            QVERIFY(!QFileInfo::exists(path));
        } else {
            QVERIFY(QFileInfo::exists(path));
            QCOMPARE(kit::World::read(path).name, QStringLiteral("Acme"));
        }
    }
};

FW_TEST_MAIN(TestLostFiles)
#include "tst_lostfiles.moc"
