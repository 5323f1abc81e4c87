// Every command that could not act says the true reason, on real small
// disks and with files another program holds: a full disk is named with its
// folder, a file in use is "in use, try again", and nothing is left behind
// where the command would have written.

#include "app/BackgroundTask.h"
#include "app/CommonName.h"
#include "app/RecordAccess.h"
#include "app/SharedState.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/CreateDatabaseDialog.h"
#include "dashboard/DatabaseBackup.h"
#include "dashboard/DatabaseManagerDialog.h"
#include "dashboard/ImportPriorYearDialog.h"
#include "dashboard/NewYearCopy.h"
#include "efile/ui/EFileFrameController.h"
#include "efile/ui/EFileWindows.h"
#include "import/ui/ImportWindow.h"
#include "platform/ScratchArea.h"
#include "platform/ThreadStart.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientGENInfo.h"
#include "storage/company/Integrity.h"
#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/app/CountingSession.h"
#include "tests/dashboard/FailureKit.h"
#include "tests/dashboard/KilledRun.h"
#include "tests/dashboard/ListCommandKit.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/efile/AirFixture.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/ListRows.h"
#include "tests/support/LogWatch.h"
#include "tests/support/LoginAccount.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/ReadFault.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QScopeGuard>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Trouble { DiskFull, InUse };

using failkit::companyToFile;
using failkit::efileRun;
using failkit::leftIn;
using failkit::Told;

// A company file with one 1094-B employer and two recipients.
void companyWithPeople(const QString& path, const QString& name, int year = 2025)
{
    kit::World::makeFileWithPeople(path, name, {QStringLiteral("Adams"), QStringLiteral("Brown")}, year);
}

// Start New Year from a 2024 company file of one employer "Acme".
bool startNewYearFrom(const QString& prior)
{
    databaseInfo entry;
    entry.setName(QStringLiteral("Acme"));
    entry.setPath(prior);
    entry.setYear(2024);
    return NewYearCopy({QStringLiteral("0")}, false).CloseYear(entry);
}

} // namespace

class TestFailures : public QObject {
    Q_OBJECT

    std::unique_ptr<kit::World> world;
    std::unique_ptr<fw::test::SmallDisk> disk;
    std::unique_ptr<fw::test::OtherProgram> other;

    QString said() const
    {
        if (world->boxes.boxes.isEmpty())
            return QString();
        const kit::Box& b = world->boxes.boxes.last();
        return b.caption + QStringLiteral(" | ") + b.details;
    }

    // A company file of "Acme" at path with its two people, in the list of databases.
    databaseInfo acme(const QString& path)
    {
        companyWithPeople(path, QStringLiteral("Acme"));
        return world->catalogue(path, QStringLiteral("Acme"));
    }

    // The trouble set up on path: its disk (a small one, filled) or another
    // program holding it. False (the row skipped) without root for a disk.
    bool trouble(Trouble t, const QString& path, const char* lock = "exclusive")
    {
        if (t == Trouble::InUse) {
            other = std::make_unique<fw::test::OtherProgram>(path, lock);
            return other->holds();
        }
        return disk && disk->fill(4096);
    }

    // A folder on a small disk of its own (filled later by trouble()).
    QString smallFolder()
    {
        disk = std::make_unique<fw::test::SmallDisk>(world->path(QStringLiteral("small")), 1024 * 1024);
        return disk->mounted() ? disk->folder() : QString();
    }

    // The Database Manager's Move of the file at source into target: what
    // it told, and what it left in target, a source changed or gone, or a
    // catalogue that moved.
    Told moveInto(const QString& source, const QString& target)
    {
        const QByteArray before = fw::test::fileBytes(source);
        world->platform().answerFolderPanel(target);
        DatabaseManagerDialog m(world->mainFile);
        listkit::chooseIn(m, source);
        m.DBManager_BtnMoveDB();
        QStringList left = leftIn(target);
        if (fw::test::fileBytes(source) != before)
            left << QStringLiteral("the source was deleted or changed");
        if (world->cataloguePaths() != QStringList{source})
            left << QStringLiteral("the catalogue moved");
        return {said(), left};
    }

    // The Database Manager's Rename of the file at path, the new name typed.
    void renameIn(const QString& path, const QString& newName)
    {
        listkit::answerName(world->platform(), newName);
        DatabaseManagerDialog m(world->mainFile);
        listkit::chooseIn(m, path);
        m.DBManager_BtnRenameDB();
    }

    // Restore of a backup into the open file while another program holds a
    // writer's lock on the open file with a change not yet committed: from
    // the start, or taken only once the replacement stands staged beside it.
    Told restoreUnderAWriter(Trouble how, bool late)
    {
        const QString backup = world->path(QStringLiteral("backups/Acme backup.db"));
        companyWithPeople(backup, QStringLiteral("Acme"));
        const QString open = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        companyWithPeople(open, QStringLiteral("Acme"));
        world->app().SetRecentDatabaseInfo(world->catalogue(open, QStringLiteral("Acme")));
        if (!world->mainFile.Init(open, true, true, true, QStringLiteral("Acme")))
            qFatal("open database");
        const QByteArray before = fw::test::fileBytes(open);
        bool held = false;
        if (late) {
            other = std::make_unique<fw::test::OtherProgram>(open, "immediate", fw::test::OtherProgram::When::OnCue);
            DatabaseManagerDialog::stepDone() = [&](const QString& step) {
                if (step == QLatin1String("staged"))
                    held = other->take();
            };
        } else {
            held = trouble(how, open, "immediate");
        }
        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(backup);
        DatabaseBackup::Restore_DB(world->session);
        DatabaseManagerDialog::stepDone() = {};
        if (!held)
            return {QStringLiteral("the other program holds no lock"), {}};
        const QString told = said();
        other->release();
        QStringList left;
        if (fw::test::fileBytes(open) != before)
            left << QStringLiteral("the open file changed");
        return {told, left};
    }

    // The run's preferences database made unable to keep anything, for
    // real: on a small disk of its own, filled (false without root), or
    // with a file where its folder goes, so that it could not be made.
    bool preferencesFail(bool diskFull)
    {
        QString folder = world->path(QStringLiteral("prefs"));
        if (diskFull) {
            disk = std::make_unique<fw::test::SmallDisk>(folder, 1024 * 1024);
            if (!disk->mounted())
                return false;
        } else {
            world->env->writeFile(QStringLiteral("prefs"), "not a folder");
        }
        auto prefs = std::make_unique<Preferences>();
        prefs->init(folder + QStringLiteral("/Preferences.db"));
        setStartupPrefs(std::move(prefs));
        return !diskFull || disk->fill(0);
    }

    // The boxes that told what could not be remembered.
    QStringList notRemembered() const
    {
        QStringList out;
        for (const kit::Box& b : world->boxes.boxes)
            if (b.caption.startsWith(QLatin1String("Unable to remember")))
                out << b.caption + QStringLiteral(" | ") + b.details;
        return out;
    }

    // The cases: each sets its trouble up and runs its command.
    using Case = std::function<Told(TestFailures&, Trouble)>;
    static const QList<QPair<QString, Case>>& cases();

private slots:
    void init()
    {
        world = std::make_unique<kit::World>();
        // The page check after an open waits a moment; not in these cases.
        AppDelegate::integrityCheckDelayMs() = 1 << 30;
    }

    void cleanup()
    {
        other.reset(); // a program not let go by its case ends with it
        world->mainFile.Close();
        // What is open on a small disk closes before the disk goes, and the
        // disk goes before the world's folder it is mounted in.
        resetStartupGlobals();
        disk.reset();
        world.reset();
    }

    void commandsSayTheTrueReason_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("trouble");
        for (int i = 0; i < cases().size(); ++i) {
            const QString& name = cases().at(i).first;
            const bool needsDisk = !name.endsWith(QLatin1String("(in use)"));
            QTest::addRow("%s", qPrintable(name)) << i << int(needsDisk ? Trouble::DiskFull : Trouble::InUse);
        }
    }

    void commandsSayTheTrueReason()
    {
        QFETCH(int, which);
        QFETCH(int, trouble);
        const Told told = cases().at(which).second(*this, Trouble(trouble));
        if (told.said == QLatin1String("skip"))
            QSKIP("needs root to mount a small disk");
        if (Trouble(trouble) == Trouble::DiskFull) {
            QVERIFY2(told.said.contains(QLatin1String("disk is full")) && told.said.contains(disk->folder()),
                     qPrintable(told.said));
        } else {
            QVERIFY2(told.said.contains(QLatin1String("in use")) && told.said.contains(QLatin1String("try again"))
                         && !told.said.contains(QLatin1String("damaged"))
                         && !told.said.contains(QLatin1String("Read & Write")),
                     qPrintable(told.said));
        }
        QVERIFY2(told.left.isEmpty(), qPrintable(told.left.join(QStringLiteral(", "))));
    }

    // Seeing that no other program works in a file before it is deleted
    // writes nothing and brings nothing up to date: a file a newer version
    // made, which this one may not open for work, or a damaged one, can
    // still be deleted.
    void deleteAFileOfANewerVersionOrDamaged_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("newer version") << false;
        QTest::newRow("damaged") << true;
    }
    void deleteAFileOfANewerVersionOrDamaged()
    {
        QFETCH(bool, damaged);
        const QString source = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        companyWithPeople(source, QStringLiteral("Acme"));
        if (damaged) {
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.write(QByteArray(100, 'x')) == 100); // the header overwritten
        } else {
            fw::sql::Database file;
            QVERIFY(file.open(source, fw::sql::Database::Mode::ReadWrite));
            QVERIFY(file.exec(QStringLiteral("update database set current_version = 999;")));
        }
        world->catalogue(source, QStringLiteral("Acme"));
        // Remove from the list? Yes. Delete the file too? Yes. Sure? Yes.
        world->boxes.answers << 2 << 2 << 2;
        DatabaseManagerDialog m(world->mainFile);
        listkit::chooseIn(m, source);
        m.DBManager_BtnRemoveDB();
        QVERIFY2(!QFile::exists(source), qPrintable(world->boxes.captions().join(QStringLiteral(" || "))));
        QVERIFY(!world->cataloguePaths().contains(source));
    }

    // A disk that cannot read the company file at the moment (every read of
    // it fails with EIO) is told as a read error of the disk that often
    // passes, never as damage nor as access: at Open, at Backup's copy and at
    // a store into the open file. Once the disk reads again, the file is
    // whole and as it was.
    void aReadErrorOfTheDiskIsNoDamage_data()
    {
        QTest::addColumn<QString>("command");
        for (const char* c : {"open", "backup", "store"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }

    void aReadErrorOfTheDiskIsNoDamage()
    {
        QFETCH(QString, command);
        const QString path = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        const databaseInfo entry = acme(path);
        CompanyDatabase& db = world->mainFile;
        if (command != QLatin1String("open"))
            QVERIFY(db.Init(path, true, true, true, QStringLiteral("Acme")));
        const QByteArray before = fw::test::fileBytes(path);
        const QString backups = world->path(QStringLiteral("backups"));
        QDir().mkpath(backups);
        {
            fw::test::ReadFault disk(path);
            QVERIFY(disk.armed());
            const int failedBefore = fw::test::ReadFault::failedReads();
            bool done = false;
            if (command == QLatin1String("open")) {
                AppDelegate w;
                done = w.OpenDatabase(entry);
            } else if (command == QLatin1String("backup")) {
                world->platform().answerModalClick(QStringLiteral("Continue"));
                world->platform().answerSavePanel(backups + QStringLiteral("/Acme backup.db"));
                done = DatabaseBackup::OnBackup(world->session);
            } else {
                done = fw::storeOrTell(&db, QStringLiteral("Unable to save."), QStringLiteral("The employer"),
                                       QStringLiteral("Employer"), [&] {
                                           CompanyGENInfo c;
                                           c.setPK(0);
                                           c.setName1(QStringLiteral("Zenith Inc"));
                                           return db.updateCompanyInfo(c);
                                       });
            }
            QVERIFY(fw::test::ReadFault::failedReads() > failedBefore);
            const QString told = said();
            QVERIFY2(!done, qPrintable(told));
            QVERIFY2(told.contains(QLatin1String("The disk could not read \"Acme 2025.db\""))
                         && told.contains(QLatin1String("Input/output error"))
                         && told.contains(QLatin1String("often passes")),
                     qPrintable(told));
            for (const char* wrong : {"damaged", "cut short", "not a database", "Read & Write", "read and written",
                                      "Success"})
                QVERIFY2(!told.contains(QLatin1String(wrong)), qPrintable(told));
        }
        QCOMPARE(fw::test::fileBytes(path), before);
        db.Close();
        QCOMPARE(kit::soundPeople(path), 2);
        QCOMPARE(leftIn(backups), QStringList());
    }

    // Closing the file, or quitting, when its in-use mark cannot be cleared
    // (a log beside the file, another program writing it) says so once,
    // with why; the mark is tried once, so the close waits on a lock once,
    // and nothing is written.
    void aMarkNotClearedAtCloseIsTold_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::addColumn<bool>("writer");
        for (const bool quit : {false, true})
            for (const bool writer : {false, true})
                QTest::addRow("%s, %s", quit ? "quit" : "Close Database",
                              writer ? "another program writing" : "a log beside the file")
                    << quit << writer;
    }

    void aMarkNotClearedAtCloseIsTold()
    {
        QFETCH(bool, quit);
        QFETCH(bool, writer);
        const QString path = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        const QString log = path + QStringLiteral("-wal");
        const databaseInfo entry = acme(path);
        AppDelegate w;
        QVERIFY(w.OpenDatabase(entry));
        if (writer) {
            QVERIFY(trouble(Trouble::InUse, path, "immediate"));
        } else {
            QFile stray(log);
            QVERIFY(stray.open(QIODevice::WriteOnly) && stray.write("another file's log") > 0);
        }
        const QByteArray before = fw::test::fileBytes(path);
        world->boxes.boxes.clear();
        const fw::test::LogWatch writes(QRegularExpression(QStringLiteral("update database set in_Use")));
        if (quit)
            w.applicationWillTerminate();
        else
            QVERIFY(w.CloseDatabase());
        const QString told = said();
        QCOMPARE(world->boxes.captions(), QStringList{QStringLiteral("Unable to mark the database as closed.")});
        QVERIFY2(told.contains(QLatin1String("could not clear the mark in \"Acme 2025.db\""))
                     && told.contains(writer ? fw::sql::kInUseSentence : QStringLiteral("\"Acme 2025.db-wal\""))
                     && !told.contains(QLatin1String("damaged")),
                 qPrintable(told));
        if (writer)
            QVERIFY2(!told.contains(QLatin1String("try again")), qPrintable(told));
        QCOMPARE(writes.lines().size(), 1);
        if (other)
            other->release();
        QCOMPARE(fw::test::fileBytes(path), before);
        if (!writer)
            QCOMPARE(fw::test::fileBytes(log), QByteArray("another file's log"));
    }

    // A program reading the file in an open transaction (a SQLite tool's
    // "begin; select ...;") keeps it, as one writing it does: Move, Delete
    // and Restore refuse it in use at once, with the file's bytes as they
    // were, and the change that program commits afterwards lands in the
    // file. A reader that begins while Move copies is met before the
    // original would go, and the copy goes instead.
    void aReadersOpenTransactionKeepsTheFile_data()
    {
        QTest::addColumn<QString>("command");
        for (const char* c : {"move", "move, the reader begins during the copy", "delete", "restore"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }

    void aReadersOpenTransactionKeepsTheFile()
    {
        QFETCH(QString, command);
        const QString path = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        acme(path);
        const QString backup = world->path(QStringLiteral("backups/Acme backup.db"));
        if (command == QLatin1String("restore")) {
            companyWithPeople(backup, QStringLiteral("Acme"));
            world->app().SetRecentDatabaseInfo(world->catalogue(path, QStringLiteral("Acme")));
            QVERIFY(world->mainFile.Init(path, true, true, true, QStringLiteral("Acme")));
        }
        const QByteArray before = fw::test::fileBytes(path);
        bool reading = false;
        if (command.contains(QLatin1String("during"))) {
            other = std::make_unique<fw::test::OtherProgram>(path, "read", fw::test::OtherProgram::When::OnCue);
            DatabaseManagerDialog::stepDone() = [&](const QString& step) {
                if (step == QLatin1String("staged"))
                    reading = other->take();
            };
        } else {
            reading = trouble(Trouble::InUse, path, "read");
        }
        const QString target = world->path(QStringLiteral("target"));
        QString told;
        QStringList left;
        if (command.startsWith(QLatin1String("move"))) {
            QDir().mkpath(target);
            const Told moved = moveInto(path, target);
            told = moved.said;
            left = moved.left;
        } else if (command == QLatin1String("delete")) {
            // Remove from the list? Yes. Delete the file too? Yes. The
            // refusal (OK). Remove from the list anyway? No.
            world->boxes.answers << 2 << 2 << 2 << 16;
            DatabaseManagerDialog m(world->mainFile);
            listkit::chooseIn(m, path);
            m.DBManager_BtnRemoveDB();
            for (const kit::Box& b : world->boxes.boxes)
                if (b.caption == QLatin1String("Unable to delete database file."))
                    told = b.caption + QStringLiteral(" | ") + b.details;
            if (world->cataloguePaths() != QStringList{path})
                left << QStringLiteral("the entry was removed");
        } else {
            world->boxes.answers << 16; // No: no backup first
            world->platform().answerOpenPanel(backup);
            DatabaseBackup::Restore_DB(world->session);
            told = said();
            if (!world->mainFile.IsReady())
                left << QStringLiteral("the open file was closed");
        }
        DatabaseManagerDialog::stepDone() = {};
        QVERIFY(reading);
        QVERIFY2(told.contains(fw::sql::kInUseSentence) && told.contains(QLatin1String("try again"))
                     && !told.contains(QLatin1String("Success")),
                 qPrintable(told));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
        QCOMPARE(fw::test::fileBytes(path), before);
        QVERIFY(!QFileInfo::exists(target + QStringLiteral("/Acme 2025.db")));
        QCOMPARE(other->changeAndCommit(), QByteArray("committed"));
        other->release();
        world->mainFile.Close();
        QCOMPARE(kit::World::read(path).name, QString::fromLatin1(fw::test::OtherProgram::kChangedName));
    }

    // Move's hold on the file is let go before a box says why the move
    // stopped: no other program waits on the file while the box is open.
    // (Here the copy meets a journal's name taken at the target, which is
    // named once, by what SQLite keeps there.)
    void moveLetsGoOfTheFileBeforeItTells()
    {
        const QString source = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        acme(source);
        const QString target = world->path(QStringLiteral("target"));
        QDir().mkpath(target);
        world->env->writeFile(QStringLiteral("target/Acme 2025.db-journal"), "left by someone");
        Told told;
        QStringList heldWhileTold;
        {
            kit::HoldWatch watch(world->boxes, {source});
            told = moveInto(source, target);
            heldWhileTold = watch.heldWhileShown;
        }
        QVERIFY2(told.said.contains(QLatin1String("\"Acme 2025.db-journal\""))
                     && told.said.count(QLatin1String("the record SQLite keeps of a change in progress")) == 1,
                 qPrintable(told.said));
        QVERIFY2(heldWhileTold.isEmpty(), qPrintable(heldWhileTold.join(QLatin1Char('\n'))));
        QCOMPARE(told.left, QStringList{QStringLiteral("Acme 2025.db-journal")});
    }

    // A reader's open transaction in the file is met first: Move, Rename,
    // Delete, Restore and a new year's restart say "in use" before any of
    // their steps (nothing of the file copied, written beside it, noted or
    // stored), and hold nothing of the file while they say it. Beside
    // another program's unsaved change (its journal there) a restart says
    // the same under its own heading, never that a crash or someone left the
    // journal.
    void aReaderIsMetBeforeAnythingIsCopied_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("lock");
        QTest::addColumn<QString>("caption");
        QTest::newRow("move") << "move" << QByteArray("read") << "Unable to move database.";
        QTest::newRow("rename") << "rename" << QByteArray("read") << "Unable to rename database.";
        QTest::newRow("delete") << "delete" << QByteArray("read") << "Unable to delete database file.";
        QTest::newRow("restore") << "restore" << QByteArray("read") << "Unable to restore from backup.";
        QTest::newRow("restart") << "restart" << QByteArray("read") << "Unable to restart new year.";
        QTest::newRow("restart beside an unsaved change")
            << "restart" << QByteArray("unsaved") << "Unable to restart new year.";
    }

    void aReaderIsMetBeforeAnythingIsCopied()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, lock);
        QFETCH(QString, caption);
        const QString path = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        const QString prior = world->path(QStringLiteral("prior/Acme 2024.db"));
        const QString backup = world->path(QStringLiteral("backups/Acme backup.db"));
        const QString target = world->path(QStringLiteral("target"));
        QDir().mkpath(target);
        if (command == QLatin1String("restart")) {
            companyWithPeople(prior, QStringLiteral("Acme"), 2024);
            QVERIFY(startNewYearFrom(prior));
        } else {
            acme(path);
        }
        if (command == QLatin1String("restore")) {
            companyWithPeople(backup, QStringLiteral("Acme"));
            world->app().SetRecentDatabaseInfo(world->catalogue(path, QStringLiteral("Acme")));
            QVERIFY(world->mainFile.Init(path, true, true, true, QStringLiteral("Acme")));
        }
        QVERIFY(trouble(Trouble::InUse, path, lock.constData()));
        const QByteArray before = fw::test::fileBytes(path);
        world->boxes.boxes.clear();
        // Every step a command takes once it has looked (the prior year's
        // own private copy, which a restart reads before its questions, is
        // no copy of the file in use).
        QStringList steps;
        DatabaseManagerDialog::stepDone() = [&](const QString& step) { steps << step; };
        NewYearCopy::stepDone() = [&](const QString& step) {
            if (step != QLatin1String("copied"))
                steps << step;
        };
        QStringList heldWhileTold;
        {
            kit::HoldWatch watch(world->boxes);
            if (command == QLatin1String("move")) {
                moveInto(path, target);
            } else if (command == QLatin1String("rename")) {
                renameIn(path, QStringLiteral("Zenith"));
            } else if (command == QLatin1String("delete")) {
                // Remove from the list? Yes. Delete the file too? Yes. The
                // refusal (OK). Remove from the list anyway? No.
                world->boxes.answers << 2 << 2 << 2 << 16;
                DatabaseManagerDialog m(world->mainFile);
                listkit::chooseIn(m, path);
                m.DBManager_BtnRemoveDB();
            } else if (command == QLatin1String("restore")) {
                world->boxes.answers << 16; // No: no backup first
                world->platform().answerOpenPanel(backup);
                DatabaseBackup::Restore_DB(world->session);
            } else {
                QVERIFY(!startNewYearFrom(prior)); // restart, and delete the 2025 file: Yes
            }
            heldWhileTold = watch.heldWhileShown;
        }
        DatabaseManagerDialog::stepDone() = {};
        NewYearCopy::stepDone() = {};
        QString told;
        for (const kit::Box& b : world->boxes.boxes)
            if (b.caption == caption)
                told = b.details;
        QVERIFY2(told.contains(fw::sql::kInUseSentence) && !told.contains(QLatin1String("stopped in the middle")),
                 qPrintable(world->boxes.told()));
        QVERIFY2(!world->boxes.captions().contains(QStringLiteral("Unable to start new year.")),
                 qPrintable(world->boxes.told()));
        QVERIFY2(steps.isEmpty(), qPrintable(steps.join(QStringLiteral(", "))));
        QVERIFY2(heldWhileTold.isEmpty(), qPrintable(heldWhileTold.join(QLatin1Char('\n'))));
        QCOMPARE(leftIn(target), QStringList());
        QCOMPARE(kit::sideFilesIn(configDir.GetDir()), QStringList());
        QCOMPARE(fw::test::fileBytes(path), before);
        other->release();
    }

    // A restart whose list cannot note the new file (another program reads
    // the list in an open transaction) says so with the existing 2025 file
    // let go: no other program waits on it while the box is open, and the
    // file is as it was.
    void restartLetsGoOfTheFileBeforeItTells()
    {
        const QString prior = world->path(QStringLiteral("prior/Acme 2024.db"));
        companyWithPeople(prior, QStringLiteral("Acme"), 2024);
        QVERIFY(startNewYearFrom(prior));
        const QString path = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        const QByteArray before = fw::test::fileBytes(path);
        other = std::make_unique<fw::test::OtherProgram>(world->app().filePath(), "read",
                                                         fw::test::OtherProgram::When::OnCue);
        bool listHeld = false;
        NewYearCopy::stepDone() = [&](const QString& step) {
            if (step == QLatin1String("staged"))
                listHeld = other->take();
        };
        world->boxes.boxes.clear();
        QStringList heldWhileTold;
        {
            kit::HoldWatch watch(world->boxes, {path});
            QVERIFY(!startNewYearFrom(prior));
            heldWhileTold = watch.heldWhileShown;
        }
        NewYearCopy::stepDone() = {};
        other->release();
        QVERIFY(listHeld);
        QCOMPARE(world->boxes.captions().last(), QStringLiteral("Unable to start new year."));
        QVERIFY2(heldWhileTold.isEmpty(), qPrintable(heldWhileTold.join(QLatin1Char('\n'))));
        QCOMPARE(fw::test::fileBytes(path), before);
        QCOMPARE(kit::sideFilesIn(configDir.GetDir()), QStringList());
    }

    // Delete leaves a file another program holds, told as such: one whose
    // writer began while the last question was open, and one another
    // program keeps in write-ahead log mode with its log beside it (its last
    // changes there alone). The file stays, listed, and the other program's
    // change reaches it.
    void deleteLeavesAFileAnotherProgramHolds_data()
    {
        QTest::addColumn<bool>("logMode");
        QTest::newRow("a writer begins during the last question") << false;
        QTest::newRow("kept in write-ahead log mode, its log beside it") << true;
    }

    void deleteLeavesAFileAnotherProgramHolds()
    {
        QFETCH(bool, logMode);
        const QString source = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        acme(source);
        sqlite3* tool = nullptr;
        const auto closeTool = qScopeGuard([&] { sqlite3_close(tool); });
        if (logMode) {
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(source).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr),
                     SQLITE_OK);
            QCOMPARE(sqlite3_exec(tool,
                                  "pragma journal_mode = wal; pragma wal_autocheckpoint = 0; update database set "
                                  "name = 'Changed';",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
        } else {
            world->boxes.shown = [&](const kit::Box& b) {
                if (b.caption == QLatin1String("Permanently delete?"))
                    QVERIFY(trouble(Trouble::InUse, source, "immediate"));
            };
        }
        // Remove from the list? Also delete the file? (Sure? for the file
        // that could be held at first) Yes, each; then the refusal, and No:
        // keep it in the list.
        world->boxes.answers << 2 << 2;
        if (!logMode)
            world->boxes.answers << 2;
        world->boxes.answers << 2 << 16;
        DatabaseManagerDialog m(world->mainFile);
        listkit::chooseIn(m, source);
        m.DBManager_BtnRemoveDB();
        world->boxes.shown = nullptr;
        const QStringList captions = world->boxes.captions();
        QString told;
        for (const kit::Box& b : world->boxes.boxes)
            if (b.caption == QLatin1String("Unable to delete database file."))
                told = b.details;
        QVERIFY2(told.contains(logMode ? QStringLiteral("is kept in write-ahead log mode") : fw::sql::kInUseSentence),
                 qPrintable(captions.join(QStringLiteral(" || ")) + QStringLiteral("\n") + told));
        QVERIFY(QFileInfo::exists(source));
        QCOMPARE(world->cataloguePaths(), QStringList{source});
        if (other)
            other->release();
        // The tool sets the journal mode back: its log goes into the file.
        if (tool)
            QCOMPARE(sqlite3_exec(tool, "pragma journal_mode = delete;", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(kit::World::read(source).name, logMode ? QStringLiteral("Changed") : QStringLiteral("Acme"));
    }

    // A company file from elsewhere whose own rule (a CHECK constraint on
    // the database's name) refuses Rename's store: the rule is named with
    // what helps, never the access to the file; nothing is renamed.
    void renameRefusedByARuleOfTheFile()
    {
        const QString source = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        acme(source);
        {
            fw::sql::Database db;
            QVERIFY(db.open(source, fw::sql::Database::Mode::ReadWrite));
            const QString made =
                db.scalar(QStringLiteral("select sql from sqlite_master where type = 'table' and name = 'database';"))
                    .toString();
            QVERIFY(made.endsWith(u')'));
            QVERIFY(db.exec(QStringLiteral("alter table database rename to database_was;")));
            QVERIFY(db.exec(made.chopped(1) + QStringLiteral(", constraint short_name check (length(name) <= 8))")));
            QVERIFY(db.exec(QStringLiteral("insert into database select * from database_was;")));
            QVERIFY(db.exec(QStringLiteral("drop table database_was;")));
        }
        renameIn(source, QStringLiteral("Zenith Holdings"));
        const QString told = said();
        QVERIFY2(told.contains(QLatin1String("A rule that \"Acme 2025.db\" holds refused the change"))
                     && told.contains(QLatin1String("short_name"))
                     && told.contains(QLatin1String("it came with the file from the program that made or changed it"))
                     && told.contains(QLatin1String("Give a value that rule takes")),
                 qPrintable(told));
        for (const char* wrong : {"Read & Write", "read and written", "read-only", "damaged"})
            QVERIFY2(!told.contains(QLatin1String(wrong)), qPrintable(told));
        QVERIFY(QFile::exists(source));
        QVERIFY(!QFile::exists(configDir.GetDir() + QStringLiteral("Zenith Holdings 2025.db")));
        QCOMPARE(kit::World::read(source).name, QStringLiteral("Acme"));
        QCOMPARE(world->cataloguePaths(), QStringList{source});
    }

    // A command that did what it was asked but could not remember its
    // database or folder for the next time says so once, with the
    // preferences database's own reason, and its result stands: the
    // account's preferences database on a full disk, or with a file where
    // its folder goes.
    void commandDoneButNotRemembered_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("diskFull");
        for (const char* c : {"Open Database", "Rename", "Add Database", "Create Database's folder", "E-File"}) {
            QTest::addRow("%s, full disk", c) << QString::fromLatin1(c) << true;
            QTest::addRow("%s, a file in its folder's place", c) << QString::fromLatin1(c) << false;
        }
    }
    void commandDoneButNotRemembered()
    {
        QFETCH(QString, command);
        QFETCH(bool, diskFull);
        const QString acmePath = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        const databaseInfo e = acme(acmePath);
        if (!preferencesFail(diskFull))
            QSKIP("needs root to mount a small disk");
        const bool database = command == QLatin1String("Open Database") || command == QLatin1String("Rename");
        QString stands; // the command's result, when it did not stand
        if (command == QLatin1String("Open Database")) {
            AppDelegate w;
            if (!w.OpenDatabase(e) || w.companyDatabase().GetPath() != acmePath)
                stands = QStringLiteral("not opened");
        } else if (command == QLatin1String("Rename")) {
            renameIn(acmePath, QStringLiteral("Zenith"));
            const QString renamed = configDir.GetDir() + QStringLiteral("Zenith 2025.db");
            if (!QFile::exists(renamed) || kit::World::read(renamed).name != QLatin1String("Zenith")
                || !world->cataloguePaths().contains(renamed))
                stands = QStringLiteral("not renamed");
        } else if (command == QLatin1String("Add Database")) {
            const QString other = world->path(QStringLiteral("elsewhere/Gulf 2025.db"));
            companyWithPeople(other, QStringLiteral("Gulf"));
            world->platform().answerOpenPanel(other);
            DatabaseManagerDialog m(world->mainFile);
            m.DBManager_BtnAddDb();
            if (!world->cataloguePaths().contains(other))
                stands = QStringLiteral("not listed");
        } else if (command == QLatin1String("Create Database's folder")) {
            const QString chosen = world->path(QStringLiteral("chosen"));
            QDir().mkpath(chosen);
            world->platform().answerFolderPanel(chosen);
            CreateDatabaseDialog d;
            d.Choose_Dir();
            if (d.Comp_Dir->text() != chosen + QStringLiteral("/Fennowick/1095/2025/"))
                stands = QStringLiteral("not chosen");
        } else {
            const QString reports = world->path(QStringLiteral("reports"));
            QDir().mkpath(reports);
            const Told told = efileRun(*world, configDir.GetDir() + QStringLiteral("Air 2025.db"), reports,
                                       [] { return true; });
            if (told.left.filter(QStringLiteral(".xml")).size() != 2 || !told.said.contains(QLatin1String("Created")))
                stands = QStringLiteral("not filed: ") + told.said;
        }
        QCOMPARE(stands, QString());
        const QStringList told = notRemembered();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(database ? QLatin1String("Unable to remember the database.")
                                                  : QLatin1String("Unable to remember the folder.")),
                 qPrintable(told.first()));
        QVERIFY2(told.first().contains(QLatin1String("did what you asked")), qPrintable(told.first()));
        if (diskFull) {
            QVERIFY2(told.first().contains(QLatin1String("disk is full")) && told.first().contains(disk->folder()),
                     qPrintable(told.first()));
        } else {
            QVERIFY2(told.first().contains(QStringLiteral("\"%1\" is a file, where its folder goes")
                                               .arg(world->path(QStringLiteral("prefs"))))
                         && told.first().contains(QLatin1String("move it away")),
                     qPrintable(told.first()));
        }
    }

    // A start whose home folder is full before this account's preferences
    // database took over the last database an earlier version kept for
    // everyone (or before that database could be made at all): the last
    // database still opens, and that it cannot be remembered is told, with
    // the full disk and its folder, never passed over.
    void fullHomeAtStartOpensTheLastDatabaseAndTells_data()
    {
        QTest::addColumn<bool>("made");
        QTest::newRow("the preferences database could not be made") << false;
        QTest::newRow("made, the shared settings not taken over") << true;
    }
    void fullHomeAtStartOpensTheLastDatabaseAndTells()
    {
        QFETCH(bool, made);
        const databaseInfo a = acme(configDir.GetDir() + QStringLiteral("Acme 2025.db"));
        // Kept for every account by an earlier version.
        QVERIFY(world->app().SetRecentDatabaseInfo(a));
        const QString folder = world->path(QStringLiteral("prefs"));
        disk = std::make_unique<fw::test::SmallDisk>(folder, 1024 * 1024);
        if (!disk->mounted())
            QSKIP("needs root to mount a small disk");
        if (!made)
            QVERIFY(disk->fill(0));
        auto prefs = std::make_unique<Preferences>();
        prefs->init(folder + QStringLiteral("/Preferences.db"));
        setStartupPrefs(std::move(prefs));
        if (made)
            QVERIFY(disk->fill(0));
        AppDelegate w;
        QVERIFY(w.OpenRecentDatabase());
        QCOMPARE(w.companyDatabase().GetPath(), a.path());
        const QStringList told = notRemembered();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(QLatin1String("Unable to remember the database."))
                     && told.first().contains(QLatin1String("disk is full")) && told.first().contains(disk->folder()),
                 qPrintable(told.first()));
    }

    // A preferences database that keeps failing is told once a run for each
    // thing to remember, not at every command; once it keeps one again, a
    // later failure is news and is told.
    void notRememberedIsToldOnceUntilKeptAgain()
    {
        const databaseInfo a = acme(configDir.GetDir() + QStringLiteral("Acme 2025.db"));
        const QString gulfPath = configDir.GetDir() + QStringLiteral("Gulf 2025.db");
        companyWithPeople(gulfPath, QStringLiteral("Gulf"));
        const databaseInfo b = world->catalogue(gulfPath, QStringLiteral("Gulf"));
        if (!preferencesFail(true))
            QSKIP("needs root to mount a small disk");
        AppDelegate w;
        QVERIFY(w.OpenDatabase(a));
        QVERIFY(w.OpenDatabase(b));
        QCOMPARE(w.companyDatabase().GetPath(), b.path());
        QCOMPARE(notRemembered().size(), 1);
        // A folder is another thing to remember: told of its own.
        world->platform().answerFolderPanel(world->path(QStringLiteral("home")));
        CreateDatabaseDialog d;
        d.Choose_Dir();
        QCOMPARE(notRemembered().size(), 2);
        QVERIFY(notRemembered().last().startsWith(QLatin1String("Unable to remember the folder.")));
        // Room again: the database is remembered, and nothing is told.
        QVERIFY(QFile::remove(disk->folder() + QStringLiteral("/.filler")));
        QVERIFY(w.OpenDatabase(a));
        QCOMPARE(notRemembered().size(), 2);
        const std::optional<databaseInfo> recent = fw::accountSettings().recentDatabase();
        QVERIFY(recent && recent->path() == a.path());
        // Full again: news, told again.
        QVERIFY(disk->fill(0));
        QVERIFY(w.OpenDatabase(b));
        QCOMPARE(notRemembered().size(), 3);
        QVERIFY(notRemembered().last().startsWith(QLatin1String("Unable to remember the database.")));
    }

    // A folder or file of another account that this one may not write is
    // named with its owner and group, and nothing is left there: the
    // commands run as an unprivileged account (the cases of
    // TestFailuresAsAccount) against folders and files root keeps.
    void commandsNameOwnerAndGroup()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run the program as another account");
        if (!fw::test::LoginAccount::available())
            QSKIP(qPrintable(fw::test::LoginAccount::unavailable()));
        // The account reaches root's folders whoever may enter the temporary
        // folder.
        world.reset();
        world = std::make_unique<kit::World>(fw::test::TestEnv::Reach::OtherAccounts);
        AppDelegate::integrityCheckDelayMs() = 1 << 30;
        // Root's folders and files: not writable by the other account.
        const QString locked = world->path(QStringLiteral("locked"));
        const QString yearFolder = locked + QStringLiteral("/data/Fennowick/1095/2025");
        QDir().mkpath(locked + QStringLiteral("/target"));
        QDir().mkpath(yearFolder);
        companyWithPeople(locked + QStringLiteral("/Secret 2025.db"), QStringLiteral("Secret"));
        const QString theirs = locked + QStringLiteral("/own/Acme 2025.db");
        companyWithPeople(theirs, QStringLiteral("Acme"));
        QVERIFY(::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0);
        fw::test::openFolderToChild(locked, false);
        for (const QString& f : {locked + QStringLiteral("/target"), locked + QStringLiteral("/own"), yearFolder,
                                 locked + QStringLiteral("/data"), locked + QStringLiteral("/data/Fennowick"),
                                 locked + QStringLiteral("/data/Fennowick/1095")})
            QVERIFY(::chmod(QFile::encodeName(f).constData(), 0755) == 0);
        const QByteArray secretBefore = fw::test::fileBytes(locked + QStringLiteral("/Secret 2025.db"));
        // The other account's own temporary folder.
        const QString shared = world->path(QStringLiteral("account"));
        QDir().mkpath(shared);
        fw::test::openFolderToChild(shared, true);

        const fw::test::ProgramRun account = fw::test::runProgram(
            {fw::test::runnableByOtherAccounts().program, QStringLiteral("failures_as_account")}, {},
            fw::test::Child::kPatienceMs,
            {.unprivileged = true,
             .workingDirectory = shared,
             .environment = {QStringLiteral("TMPDIR=") + shared, QStringLiteral("FW_LOCKED=") + locked,
                             QStringLiteral("QT_QPA_PLATFORM=offscreen")}});
        const QString out = QString::fromUtf8(account.out + account.err);
        QVERIFY2(account.ok(), qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("Totals: 11 passed, 0 failed")), qPrintable(out));
        // Nothing was made in root's folders, and root's file is as it was.
        QCOMPARE(leftIn(locked + QStringLiteral("/target")), QStringList());
        QCOMPARE(leftIn(yearFolder), QStringList());
        QCOMPARE(leftIn(locked + QStringLiteral("/own")), QStringList{QStringLiteral("Acme 2025.db")});
        QCOMPARE(fw::test::fileBytes(locked + QStringLiteral("/Secret 2025.db")), secretBefore);
    }
};

// The same commands as an unprivileged account, against the folders and
// files root made for it (FW_LOCKED): each says whose folder or file it is.
class TestFailuresAsAccount : public QObject {
    Q_OBJECT

    std::unique_ptr<kit::World> world;
    QString locked = qEnvironmentVariable("FW_LOCKED");

    QString said() const
    {
        QStringList all;
        for (const kit::Box& b : world->boxes.boxes)
            all << b.caption + QStringLiteral(" | ") + b.details;
        return all.join(QStringLiteral("\n"));
    }

    // A file of this account's own, listed.
    QString ownFile()
    {
        const QString path = configDir.GetDir() + QStringLiteral("Mine 2025.db");
        companyWithPeople(path, QStringLiteral("Mine"));
        world->app().SetRecentDatabaseInfo(world->catalogue(path, QStringLiteral("Mine")));
        return path;
    }

    // Whose folder or file: root's, named with its group, and this account's.
    static bool namesOwnerAndGroup(const QString& said)
    {
        return said.contains(QLatin1String("belongs to the user \"root\" (group \"root\")"))
            && said.contains(QLatin1String("\"nobody\""));
    }

private slots:
    void init()
    {
        QVERIFY(!locked.isEmpty());
        world = std::make_unique<kit::World>();
        AppDelegate::integrityCheckDelayMs() = 1 << 30;
    }

    void cleanup()
    {
        world->mainFile.Close();
        world.reset();
    }

    void moveIntoAFolderOfAnotherAccount()
    {
        const QString mine = ownFile();
        world->platform().answerFolderPanel(locked + QStringLiteral("/target"));
        DatabaseManagerDialog m(world->mainFile);
        listkit::chooseIn(m, mine);
        m.DBManager_BtnMoveDB();
        QVERIFY2(namesOwnerAndGroup(said()), qPrintable(said()));
        QVERIFY(QFile::exists(mine));
    }

    void renameInAFolderOfAnotherAccount()
    {
        const QString theirs = locked + QStringLiteral("/own/Acme 2025.db");
        world->catalogue(theirs, QStringLiteral("Acme"));
        DatabaseManagerDialog m(world->mainFile);
        listkit::chooseIn(m, theirs);
        // Not choosable: the file cannot be changed, and it is said why.
        QVERIFY2(namesOwnerAndGroup(said()), qPrintable(said()));
        QCOMPARE(m.selected(), -1);
        QVERIFY(!m.Rename_DB->isEnabled());
    }

    void backupIntoAFolderOfAnotherAccount()
    {
        const QString mine = ownFile();
        QVERIFY(world->mainFile.Init(mine, true, true, true, QStringLiteral("Mine")));
        world->platform().answerModalClick(QStringLiteral("Continue"));
        world->platform().answerSavePanel(locked + QStringLiteral("/target/Mine backup.db"));
        world->platform().answerSavePanel(QString()); // offered again after the box: cancelled
        QVERIFY(!DatabaseBackup::OnBackup(world->session));
        QVERIFY(world->platform().allAnswersUsed());
        QVERIFY2(namesOwnerAndGroup(said()), qPrintable(said()));
    }

    void openAFileOfAnotherAccount()
    {
        const databaseInfo e = world->catalogue(locked + QStringLiteral("/Secret 2025.db"), QStringLiteral("Secret"));
        AppDelegate w;
        QVERIFY(!w.OpenDatabase(e));
        QVERIFY2(namesOwnerAndGroup(said()), qPrintable(said()));
    }

    void efileIntoAFolderOfAnotherAccount()
    {
        const Told told = efileRun(*world, configDir.GetDir() + QStringLiteral("Air 2025.db"),
                                   locked + QStringLiteral("/target"), [] { return true; });
        QVERIFY2(namesOwnerAndGroup(told.said), qPrintable(told.said));
        QCOMPARE(told.left, QStringList());
    }

    // Add Database, Import Prior Year and Restore read a file root keeps
    // to itself.
    void addAFileOfAnotherAccount()
    {
        world->platform().answerOpenPanel(locked + QStringLiteral("/Secret 2025.db"));
        DatabaseManagerDialog m(world->mainFile);
        m.DBManager_BtnAddDb();
        QVERIFY2(namesOwnerAndGroup(said()), qPrintable(said()));
        QVERIFY(world->cataloguePaths().isEmpty());
    }

    void importPriorYearFromAFileOfAnotherAccount()
    {
        ImportPriorYearDialog dialog(world->session);
        const std::optional<databaseInfo> checked = dialog.VerifyDatabaseToAdd(
            locked + QStringLiteral("/Secret 2025.db"), QStringLiteral("Unable to add database to list."));
        QVERIFY2(namesOwnerAndGroup(said()), qPrintable(said()));
        QVERIFY(!checked || checked->name().isEmpty());
    }

    void restoreFromABackupOfAnotherAccount()
    {
        const QString mine = ownFile();
        QVERIFY(world->mainFile.Init(mine, true, true, true, QStringLiteral("Mine")));
        const QByteArray before = fw::test::fileBytes(mine);
        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(locked + QStringLiteral("/Secret 2025.db"));
        DatabaseBackup::Restore_DB(world->session);
        QVERIFY2(namesOwnerAndGroup(said()), qPrintable(said()));
        QCOMPARE(fw::test::fileBytes(mine), before);
    }

    void startNewYearInAFolderOfAnotherAccount()
    {
        const QString prior = world->path(QStringLiteral("prior/Acme 2024.db"));
        companyWithPeople(prior, QStringLiteral("Acme"), 2024);
        configDir.SetBaseDir(locked + QStringLiteral("/data/"));
        QVERIFY(!startNewYearFrom(prior));
        QVERIFY2(namesOwnerAndGroup(said()), qPrintable(said()));
    }
};

[[maybe_unused]] const bool kAccountRegistered =
    fw::test::registerTest("failures_as_account", [](int argc, char* argv[]) -> int {
        QApplication app(argc, argv);
        TestFailuresAsAccount tc;
        return QTest::qExec(&tc, argc, argv);
    });

const QList<QPair<QString, TestFailures::Case>>& TestFailures::cases()
{
    static const QList<QPair<QString, Case>> all = {
        // The Database Manager's Move copies the file into the chosen folder.
        {QStringLiteral("Move (full disk)"), [](TestFailures& t, Trouble how) -> Told {
             const QString source = configDir.GetDir() + QStringLiteral("Acme 2025.db");
             t.acme(source);
             const QString target = t.smallFolder();
             if (target.isEmpty() || !t.trouble(how, target))
                 return {QStringLiteral("skip"), {}};
             return t.moveInto(source, target);
         }},
        {QStringLiteral("Move (in use)"), [](TestFailures& t, Trouble how) -> Told {
             const QString source = configDir.GetDir() + QStringLiteral("Acme 2025.db");
             t.acme(source);
             const QString target = t.world->path(QStringLiteral("target"));
             QDir().mkpath(target);
             t.trouble(how, source);
             return t.moveInto(source, target);
         }},
        // Another program holds a writer's lock with a change not yet
        // committed: readers still read, so only Move's own hold on the file
        // sees it; nothing is copied, and the original is not deleted under
        // the change.
        {QStringLiteral("Move, another program writing (in use)"), [](TestFailures& t, Trouble how) -> Told {
             const QString source = configDir.GetDir() + QStringLiteral("Acme 2025.db");
             t.acme(source);
             const QString target = t.world->path(QStringLiteral("target"));
             QDir().mkpath(target);
             if (!t.trouble(how, source, "immediate"))
                 return {QStringLiteral("the other program holds no lock"), {}};
             return t.moveInto(source, target);
         }},
        // Rename stores the new name in the file, then renames it.
        {QStringLiteral("Rename (full disk)"), [](TestFailures& t, Trouble how) -> Told {
             const QString folder = t.smallFolder();
             if (folder.isEmpty())
                 return {QStringLiteral("skip"), {}};
             const QString source = folder + QStringLiteral("/Acme 2025.db");
             t.acme(source);
             if (!t.trouble(how, folder))
                 return {QStringLiteral("skip"), {}};
             t.renameIn(source, QStringLiteral("Zenith"));
             QStringList left = leftIn(folder);
             left.removeAll(QStringLiteral("Acme 2025.db"));
             if (kit::World::read(source).name != QLatin1String("Acme"))
                 left << QStringLiteral("the stored name changed");
             return {t.said(), left};
         }},
        {QStringLiteral("Rename (in use)"), [](TestFailures& t, Trouble how) -> Told {
             const QString source = configDir.GetDir() + QStringLiteral("Acme 2025.db");
             t.acme(source);
             t.trouble(how, source);
             t.renameIn(source, QStringLiteral("Zenith"));
             const QString said = t.said();
             t.other->release();
             QStringList left;
             if (!QFile::exists(source) || QFile::exists(configDir.GetDir() + QStringLiteral("Zenith 2025.db")))
                 left << QStringLiteral("the file was renamed");
             if (kit::World::read(source).name != QLatin1String("Acme"))
                 left << QStringLiteral("the stored name changed");
             return {said, left};
         }},
        // Remove with its file: the file is opened once to see no one works in it.
        {QStringLiteral("Delete (in use)"), [](TestFailures& t, Trouble how) -> Told {
             const QString source = configDir.GetDir() + QStringLiteral("Acme 2025.db");
             t.acme(source);
             t.trouble(how, source);
             // Remove from the list? Yes. Delete the file too? Yes. The
             // failure told (OK). Remove from the list anyway? No.
             t.world->boxes.answers << 2 << 2 << 2 << 16;
             DatabaseManagerDialog m(t.world->mainFile);
             listkit::chooseIn(m, source);
             m.DBManager_BtnRemoveDB();
             QString said;
             for (const kit::Box& b : t.world->boxes.boxes)
                 if (b.caption == QLatin1String("Unable to delete database file."))
                     said = b.caption + QStringLiteral(" | ") + b.details;
             QStringList left;
             if (!QFile::exists(source))
                 left << QStringLiteral("the file was deleted");
             if (!t.world->cataloguePaths().contains(source))
                 left << QStringLiteral("the entry was removed");
             return {said, left};
         }},
        // Add Database copies the file aside to read it.
        {QStringLiteral("Add Database (in use)"), [](TestFailures& t, Trouble how) -> Told {
             const QString source = t.world->path(QStringLiteral("elsewhere/Acme 2025.db"));
             companyWithPeople(source, QStringLiteral("Acme"));
             t.trouble(how, source);
             t.world->platform().answerOpenPanel(source);
             DatabaseManagerDialog m(t.world->mainFile);
             m.DBManager_BtnAddDb();
             QStringList left;
             if (t.world->cataloguePaths().contains(source))
                 left << QStringLiteral("the file was added");
             return {t.said(), left};
         }},
        // Backup writes the copy where the user chose.
        {QStringLiteral("Backup (full disk)"), [](TestFailures& t, Trouble how) -> Told {
             const QString open = configDir.GetDir() + QStringLiteral("Acme 2025.db");
             companyWithPeople(open, QStringLiteral("Acme"));
             t.world->app().SetRecentDatabaseInfo(t.world->catalogue(open, QStringLiteral("Acme")));
             if (!t.world->mainFile.Init(open, true, true, true, QStringLiteral("Acme")))
                 qFatal("open database");
             const QString target = t.smallFolder();
             if (target.isEmpty() || !t.trouble(how, target))
                 return {QStringLiteral("skip"), {}};
             t.world->platform().answerModalClick(QStringLiteral("Continue"));
             t.world->platform().answerSavePanel(target + QStringLiteral("/Acme backup.db"));
             DatabaseBackup::OnBackup(t.world->session);
             return {t.said(), leftIn(target)};
         }},
        {QStringLiteral("Backup (in use)"), [](TestFailures& t, Trouble how) -> Told {
             const QString open = configDir.GetDir() + QStringLiteral("Acme 2025.db");
             companyWithPeople(open, QStringLiteral("Acme"));
             t.world->app().SetRecentDatabaseInfo(t.world->catalogue(open, QStringLiteral("Acme")));
             if (!t.world->mainFile.Init(open, true, true, true, QStringLiteral("Acme")))
                 qFatal("open database");
             const QString target = t.world->path(QStringLiteral("backups"));
             QDir().mkpath(target);
             t.trouble(how, open);
             t.world->platform().answerModalClick(QStringLiteral("Continue"));
             t.world->platform().answerSavePanel(target + QStringLiteral("/Acme backup.db"));
             DatabaseBackup::OnBackup(t.world->session);
             const QString said = t.said();
             t.other->release();
             return {said, leftIn(target)};
         }},
        // Restore reads the backup chosen and replaces the open file.
        {QStringLiteral("Restore (full disk)"), [](TestFailures& t, Trouble how) -> Told {
             const QString backup = t.world->path(QStringLiteral("backups/Acme backup.db"));
             companyWithPeople(backup, QStringLiteral("Acme"));
             const QString folder = t.smallFolder();
             if (folder.isEmpty())
                 return {QStringLiteral("skip"), {}};
             const QString open = folder + QStringLiteral("/Acme 2025.db");
             companyWithPeople(open, QStringLiteral("Acme"));
             t.world->app().SetRecentDatabaseInfo(t.world->catalogue(open, QStringLiteral("Acme")));
             if (!t.world->mainFile.Init(open, true, true, true, QStringLiteral("Acme")) || !t.trouble(how, folder))
                 return {QStringLiteral("skip"), {}};
             const QByteArray before = fw::test::fileBytes(open);
             t.world->boxes.answers << 16; // No: no backup first
             t.world->platform().answerOpenPanel(backup);
             DatabaseBackup::Restore_DB(t.world->session);
             QStringList left = leftIn(folder);
             left.removeAll(QStringLiteral("Acme 2025.db"));
             if (fw::test::fileBytes(open) != before)
                 left << QStringLiteral("the open file changed");
             return {t.said(), left};
         }},
        {QStringLiteral("Restore (in use)"), [](TestFailures& t, Trouble how) -> Told {
             const QString backup = t.world->path(QStringLiteral("backups/Acme backup.db"));
             companyWithPeople(backup, QStringLiteral("Acme"));
             const QString open = configDir.GetDir() + QStringLiteral("Acme 2025.db");
             companyWithPeople(open, QStringLiteral("Acme"));
             t.world->app().SetRecentDatabaseInfo(t.world->catalogue(open, QStringLiteral("Acme")));
             if (!t.world->mainFile.Init(open, true, true, true, QStringLiteral("Acme")))
                 qFatal("open database");
             const QByteArray before = fw::test::fileBytes(open);
             t.trouble(how, backup);
             t.world->boxes.answers << 16; // No: no backup first
             t.world->platform().answerOpenPanel(backup);
             DatabaseBackup::Restore_DB(t.world->session);
             QStringList left;
             if (fw::test::fileBytes(open) != before)
                 left << QStringLiteral("the open file changed");
             return {t.said(), left};
         }},
        // Another program writing the open file: seen at the first look, or
        // when it begins after the questions, before the file is replaced.
        {QStringLiteral("Restore, another program writing the open file (in use)"),
         [](TestFailures& t, Trouble how) -> Told { return t.restoreUnderAWriter(how, false); }},
        {QStringLiteral("Restore, another program begins writing before the swap (in use)"),
         [](TestFailures& t, Trouble how) -> Told { return t.restoreUnderAWriter(how, true); }},
        // Start New Year makes the new file in the year's folder.
        {QStringLiteral("Start New Year (full disk)"), [](TestFailures& t, Trouble how) -> Told {
             const QString prior = t.world->path(QStringLiteral("prior/Acme 2024.db"));
             companyWithPeople(prior, QStringLiteral("Acme"), 2024);
             const QString base = t.smallFolder();
             if (base.isEmpty())
                 return {QStringLiteral("skip"), {}};
             configDir.SetBaseDir(base + QStringLiteral("/"));
             if (!configDir.Init() || !t.trouble(how, base))
                 return {QStringLiteral("skip"), {}};
             startNewYearFrom(prior);
             return {t.said(), leftIn(configDir.GetDir()).filter(QStringLiteral(".db"))};
         }},
        {QStringLiteral("Start New Year (in use)"), [](TestFailures& t, Trouble how) -> Told {
             const QString prior = t.world->path(QStringLiteral("prior/Acme 2024.db"));
             companyWithPeople(prior, QStringLiteral("Acme"), 2024);
             t.trouble(how, prior);
             startNewYearFrom(prior);
             return {t.said(), leftIn(configDir.GetDir()).filter(QStringLiteral(".db"))};
         }},
        // Import Prior Year's check copies the file aside to read it.
        {QStringLiteral("Import Prior Year (in use)"), [](TestFailures& t, Trouble how) -> Told {
             const QString prior = t.world->path(QStringLiteral("prior/Acme 2024.db"));
             companyWithPeople(prior, QStringLiteral("Acme"), 2024);
             t.trouble(how, prior);
             ImportPriorYearDialog dialog(t.world->session);
             const std::optional<databaseInfo> checked =
                 dialog.VerifyDatabaseToAdd(prior, QStringLiteral("Unable to add database to list."));
             QStringList left;
             if (checked && !checked->name().isEmpty())
                 left << QStringLiteral("the file was accepted");
             return {t.said(), left};
         }},
        // The main window opens a file for work: it marks it in use.
        {QStringLiteral("Open (full disk)"), [](TestFailures& t, Trouble how) -> Told {
             const QString folder = t.smallFolder();
             if (folder.isEmpty())
                 return {QStringLiteral("skip"), {}};
             const QString path = folder + QStringLiteral("/Acme 2025.db");
             const databaseInfo e = t.acme(path);
             if (!t.trouble(how, folder))
                 return {QStringLiteral("skip"), {}};
             const QByteArray before = fw::test::fileBytes(path);
             AppDelegate w;
             QStringList left;
             if (w.OpenDatabase(e))
                 left << QStringLiteral("opened");
             if (fw::test::fileBytes(path) != before)
                 left << QStringLiteral("the file changed");
             return {t.said(), left};
         }},
        {QStringLiteral("Open (in use)"), [](TestFailures& t, Trouble how) -> Told {
             const QString path = configDir.GetDir() + QStringLiteral("Acme 2025.db");
             const databaseInfo e = t.acme(path);
             t.trouble(how, path);
             AppDelegate w;
             QStringList left;
             if (w.OpenDatabase(e))
                 left << QStringLiteral("opened");
             return {t.said(), left};
         }},
        // A conversion writes every person of the employer anew.
        {QStringLiteral("Conversion (full disk)"), [](TestFailures& t, Trouble how) -> Told {
             const QString folder = t.smallFolder();
             if (folder.isEmpty())
                 return {QStringLiteral("skip"), {}};
             const QString path = folder + QStringLiteral("/Acme 2025.db");
             const databaseInfo e = t.acme(path);
             AppDelegate w;
             if (!w.OpenDatabase(e) || !t.trouble(how, folder))
                 return {QStringLiteral("skip"), {}};
             t.world->boxes.answers << 8; // Yes, convert
             w.ConvertGENtoALE->trigger();
             QStringList left;
             if (w.companyDatabase().db().scalar(QStringLiteral("select count(*) from recipient_C_1;")).toInt() != 0)
                 left << QStringLiteral("people were converted");
             return {t.said(), left};
         }},
        {QStringLiteral("Conversion (in use)"), [](TestFailures& t, Trouble how) -> Told {
             const QString path = configDir.GetDir() + QStringLiteral("Acme 2025.db");
             const databaseInfo e = t.acme(path);
             AppDelegate w;
             if (!w.OpenDatabase(e))
                 qFatal("open database");
             // Another program writing: the window's lists are still read.
             t.trouble(how, path, "immediate");
             t.world->boxes.answers << 8; // Yes, convert
             w.ConvertGENtoALE->trigger();
             const QString said = t.said();
             t.other->release();
             QStringList left;
             if (w.companyDatabase().db().scalar(QStringLiteral("select count(*) from recipient_C_1;")).toInt() != 0)
                 left << QStringLiteral("people were converted");
             return {said, left};
         }},
        // Create Database makes a new company file in the year's folder.
        {QStringLiteral("Create Database (full disk)"), [](TestFailures& t, Trouble how) -> Told {
             const QString base = t.smallFolder();
             if (base.isEmpty())
                 return {QStringLiteral("skip"), {}};
             configDir.SetBaseDir(base + QStringLiteral("/"));
             if (!configDir.Init() || !t.trouble(how, base))
                 return {QStringLiteral("skip"), {}};
             CreateDatabaseDialog d;
             d.Comp_Name->setText(QStringLiteral("Acme"));
             d.Create_DB();
             QStringList left = leftIn(configDir.GetDir()).filter(QStringLiteral(".db"));
             if (!d.GetDatabaseInfo().IsNull() || !t.world->cataloguePaths().isEmpty())
                 left << QStringLiteral("the file was catalogued");
             return {t.said(), left};
         }},
        // The e-file writes its two files where the user chose and stores
        // the filing numbers in the company file.
        {QStringLiteral("E-File (full disk)"), [](TestFailures& t, Trouble how) -> Told {
             const QString folder = t.smallFolder();
             if (folder.isEmpty())
                 return {QStringLiteral("skip"), {}};
             return efileRun(*t.world, configDir.GetDir() + QStringLiteral("Air 2025.db"), folder,
                             [&] { return t.trouble(how, folder); });
         }},
        {QStringLiteral("E-File, the company file's disk (full disk)"), [](TestFailures& t, Trouble how) -> Told {
             const QString folder = t.smallFolder();
             if (folder.isEmpty())
                 return {QStringLiteral("skip"), {}};
             const QString reports = t.world->path(QStringLiteral("reports"));
             QDir().mkpath(reports);
             Told told = efileRun(*t.world, folder + QStringLiteral("/Air 2025.db"), reports,
                                  [&] { return t.trouble(how, folder); });
             told.left << leftIn(folder).filter(QStringLiteral("journal"));
             return told;
         }},
        {QStringLiteral("E-File (in use)"), [](TestFailures& t, Trouble how) -> Told {
             const QString reports = t.world->path(QStringLiteral("reports"));
             QDir().mkpath(reports);
             const QString path = configDir.GetDir() + QStringLiteral("Air 2025.db");
             return efileRun(*t.world, path, reports, [&] { return t.trouble(how, path); },
                             [&] { t.other->release(); });
         }},
        {QStringLiteral("E-File, another program writing (in use)"), [](TestFailures& t, Trouble how) -> Told {
             const QString reports = t.world->path(QStringLiteral("reports"));
             QDir().mkpath(reports);
             const QString path = configDir.GetDir() + QStringLiteral("Air 2025.db");
             return efileRun(*t.world, path, reports, [&] { return t.trouble(how, path, "immediate"); },
                             [&] { t.other->release(); });
         }},
    };
    return all;
}

FW_TEST_MAIN(TestFailures)
#include "tst_failures.moc"
