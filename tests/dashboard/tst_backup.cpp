// Backup, restore, the cloud-backup window and the portal links, on company
// databases made in a temporary folder.

#include "app/BackgroundTask.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/CloudBackupDialog.h"
#include "app/Teller.h"
#include "dashboard/DatabaseBackup.h"
#include "dashboard/MaintenanceHooks.h"
#include "platform/Clock.h"
#include "storage/sqlite/Sqlite.h"
#include "storage/sqlite/DatabaseFile.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/OtherProgram.h"
#include "tests/dashboard/KilledRun.h"
#include "tests/support/HotJournal.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString kEmptyDigest = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
const QString kAbcDigest = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

// SHA-256 of the texts the links digest, computed outside the program.
const QString kProductDigest = // "Fennowick 1095 Professional": the test title without its year
    QStringLiteral("5d46f02dfbb11bedf980ba9ff665fca3a2b1987d2e85faf1dedb5d689e68efcc");
const QString k12345Digest = QStringLiteral("5994471abb01112afcc18159f6cc74b4f511b99806da59b3caf5a9c173cacfc5");
const QString k987654Digest = QStringLiteral("2a8610aefdd0028c6bf074dd18721c0ef8bc43241cc7a653d7aedf2036bdf6b3");
const QString kBackupNameDigest = // "Acme 2025 Backup 7-3-2025.db"
    QStringLiteral("95e24e60df4c536b98d7c97b5e5cec634e0685e6abd4d4f78fd7cb6b99590ab2");

// Whether another copy of the program, a process of its own, could claim
// the company file now: it opens the claim's lock file afresh and tries its
// lock, as FileClaim::take does (0: it could, 1: held, 2: not readable).
FW_CHILD_ROLE(backup_claim_probe)
{
    const int fd = ::open(QFile::encodeName(channel.args.value(0)).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? 0 : 2; // no lock file: a second copy makes one and takes it
    const int rc = ::flock(fd, LOCK_EX | LOCK_NB);
    ::close(fd);
    return rc == 0 ? 0 : 1;
}

bool secondCopyCouldClaim(const QString& databasePath)
{
    const QString lock = fw::sql::FileClaim::claimPath(databasePath);
    const int code = fw::test::Child("backup_claim_probe", {lock}).finish();
    if (code != 0 && code != 1)
        qFatal("lock file of %s not tried: %d", qPrintable(lock), code);
    return code == 0;
}

// A backup of the file at the first path to the second, in a process whose
// files may not grow past a limit: says what a failed one tells (its lines
// parted by 0x1f), and ends 0 once copied, else 1.
FW_CHILD_ROLE(backup_write_limited)
{
    QCoreApplication app(channel.argc, channel.argv);
    fw::test::useTestSettings();
    const QString source = channel.args.value(0), target = channel.args.value(1);
    fw::sql::FileCheck check;
    const fw::sql::FileCopy copy = DatabaseBackup::writeCheckedBackup(source, target, &check);
    const DatabaseBackup::Failed why = DatabaseBackup::backupFailure(copy, check, source, target);
    channel.say(fw::failureMessage(why.failure, why.what).toUtf8().replace('\n', '\x1f'));
    return copy.copied() ? 0 : 1;
}

// Presses Cancel in the running job's progress window, as the user would,
// from the job's own thread at the moment a test hook runs there, and waits
// until the window's thread has handled the press. False when no job's
// progress window was there to press.
bool pressCancelFromTheJob()
{
    bool pressed = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->objectName() == QLatin1String("JobProgress")) {
                    emit d->canceled();
                    pressed = true;
                }
        },
        Qt::BlockingQueuedConnection);
    return pressed;
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<kit::World> world;
    QString openPath;

    CompanyDatabase& db() { return world->mainFile; }
    QString backupsDir() const { return configDir.GetBackupsDir(); }
    QString proposed() const { return backupsDir() + QStringLiteral("/Acme 2025 Backup 7-3-2025.db"); }

    void answerCloudWindow() { world->platform().answerModalClick(QStringLiteral("Continue")); }

    void storeCloud(const QString& email, const QString& customer)
    {
        databaseInfo e;
        e.setCloudCheck(1);
        e.setEmailaddress(email);
        e.setCustomerId(customer);
        QVERIFY(world->app().InsertCloudBackupInfo(e));
    }

    bool sawBox(const QString& caption) const { return world->boxes.captions().contains(caption); }

    void addUser(const QString& path, const QString& name)
    {
        CompanyDatabase f;
        QVERIFY(f.Init(path, false, false, false, QString()));
        UserInfo u;
        u.setUserName(name);
        u.setPassword(QStringLiteral("x"));
        u.setUserType(1);
        f.insertUserInfo(u);
        f.Close();
    }

    static void addEmployer(const QString& path, const QString& name, const QString& ein)
    {
        CompanyDatabase f;
        QVERIFY(f.Init(path, false, false, false, QString()));
        CompanyGENInfo c;
        c.setName1(name);
        c.setTaxID1(ein);
        QVERIFY(f.insertCompanyInfo(c));
        f.Close();
    }

    // A backup of another file: stored name, year, flags and one employer.
    static void makeBackup(const QString& path, const QString& name, int year = 2025,
                           const QString& ein = QStringLiteral("12-3456789"))
    {
        kit::World::makeFile(path, name, year, true);
        addEmployer(path, name + QStringLiteral(" Inc"), ein);
    }

    bool hasUser(const QString& path, const QString& name)
    {
        CompanyDatabase f;
        if (!f.Init(path, false, false, false, QString()))
            return false;
        const bool found = f.isNameTaken(name);
        f.Close();
        return found;
    }

private slots:
    void init()
    {
        world = std::make_unique<kit::World>();
        fw::Clock::setFixed(QDateTime(QDate(2025, 7, 3), QTime(10, 0)));
        openPath = configDir.GetDir() + QStringLiteral("Acme 2025.db");
        kit::World::makeFile(openPath, QStringLiteral("Acme"));
        addEmployer(openPath, QStringLiteral("Acme Inc"), QStringLiteral("12-3456789"));
        QVERIFY(!fw::accountSettings().setRecentDatabase(world->catalogue(openPath, QStringLiteral("Acme"))).failed());
        QVERIFY(db().Init(openPath, true, true, true, QStringLiteral("Acme")));
    }

    void cleanup()
    {
        db().Close();
        world.reset();
    }

    // --- backup ------------------------------------------------------------

    void backupNameFlagsAndSuccess()
    {
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(DatabaseBackup::OnBackup(world->session));

        const fw::PanelRequest& panel = world->platform().panels.last();
        QCOMPARE(panel.proposedName, QStringLiteral("Acme 2025 Backup 7-3-2025.db"));
        QCOMPARE(panel.directory, backupsDir());
        QCOMPARE(panel.title, QStringLiteral("Create a Database Backup (All Companies in Database)"));

        const kit::World::Stored copy = kit::World::read(proposed());
        QCOMPARE(copy.name, QStringLiteral("Acme"));
        QVERIFY(copy.backup);
        QCOMPARE(copy.inUse, 0);
        const QFileDevice::Permissions perms = QFile::permissions(proposed());
        QVERIFY(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                           | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)));

        // The working file is open again and was never flagged.
        QVERIFY(db().IsReady());
        QVERIFY(!db().IsBackup());
        QCOMPARE(db().GetInUseCount(), 1);
        // The cloud window, then the backup: no box about cloud backup between.
        QCOMPARE(world->boxes.captions(), QStringList{QStringLiteral("Successfully created backup.")});
        QCOMPARE(world->boxes.boxes.last().title, QStringLiteral("Fennowick 1095 Professional 2025"));
        QVERIFY(world->platform().urlsOpened.isEmpty());
        // Nothing is left beside the backup.
        QCOMPARE(QDir(backupsDir()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Acme 2025 Backup 7-3-2025.db")});
    }

    // A second backup on the same day: the panel proposes a name no file has
    // yet; the first's name, chosen, is replaced.
    void secondBackupReplacesFirst()
    {
        QDir().mkpath(backupsDir());
        world->env->writeFile(proposed().mid(world->env->root().size() + 1), "an older backup");
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(DatabaseBackup::OnBackup(world->session));
        QCOMPARE(world->platform().panels.last().proposedName, QStringLiteral("Acme 2025 Backup 7-3-2025 (2).db"));
        QVERIFY(kit::World::read(proposed()).backup);
    }

    // The file the backup would replace is a company file another copy of
    // the program works in: it is not replaced, the box names that copy, and
    // the copy's next write into its file succeeds.
    void destinationHeldByAnotherCopyIsNotReplaced()
    {
        const QString target = backupsDir() + QStringLiteral("/Working 2025.db");
        QDir().mkpath(backupsDir());
        kit::World::makeFile(target, QStringLiteral("Working"));
        fw::test::OtherCopy holder(target);
        QCOMPARE(holder.answer(), QStringLiteral("open"));
        const QByteArray before = fw::test::fileBytes(target);
        const auto employers = [&target] {
            fw::sql::Database read;
            return read.open(target, fw::sql::Database::Mode::ReadOnly)
                       ? read.scalar(QStringLiteral("select count(*) from companies_B")).toInt()
                       : -1;
        };
        const int employersBefore = employers();
        QVERIFY(employersBefore >= 0);
        answerCloudWindow();
        world->platform().answerSavePanel(target);
        world->platform().answerSavePanel(QString()); // the panel again after the box's OK: cancelled
        QVERIFY(!DatabaseBackup::OnBackup(world->session));
        QVERIFY(world->platform().allAnswersUsed());
        const kit::Box& box = world->boxes.boxes.last();
        QCOMPARE(box.caption, QStringLiteral("Unable to create backup."));
        QVERIFY2(box.details.contains(QStringLiteral("is open in another window of Fennowick 1095"))
                     && box.details.contains(QDir::toNativeSeparators(target))
                     && !box.details.contains(QStringLiteral("Read & Write")),
                 qPrintable(box.details));
        QCOMPARE(fw::test::fileBytes(target), before);
        QVERIFY(!sawBox(QStringLiteral("Successfully created backup.")));
        QCOMPARE(holder.release(true), 0);
        QCOMPARE(employers(), employersBefore + 1);
        QVERIFY(!kit::World::read(target).backup);
        // Once that copy is gone, the backup takes the name.
        answerCloudWindow();
        world->platform().answerSavePanel(target);
        QVERIFY(DatabaseBackup::OnBackup(world->session));
        QVERIFY(kit::World::read(target).backup);
    }

    // The file the backup would replace is one another program reads in an
    // open transaction: it is kept as it was, told in use, and the change
    // that program commits afterwards lands in it.
    void destinationAnotherProgramReadsIsKept()
    {
        const QString target = backupsDir() + QStringLiteral("/Working 2025.db");
        QDir().mkpath(backupsDir());
        kit::World::makeFile(target, QStringLiteral("Working"));
        fw::test::OtherProgram reader(target, "read");
        QVERIFY(reader.holds());
        const QByteArray before = fw::test::fileBytes(target);
        answerCloudWindow();
        world->platform().answerSavePanel(target);
        QVERIFY(!DatabaseBackup::OnBackup(world->session));
        const kit::Box& box = world->boxes.boxes.last();
        QCOMPARE(box.caption, QStringLiteral("Unable to create backup."));
        QVERIFY2(box.details.contains(fw::sql::kInUseSentence) && box.details.contains(QLatin1String("kept as it was")),
                 qPrintable(box.details));
        QVERIFY(!sawBox(QStringLiteral("Successfully created backup.")));
        QCOMPARE(fw::test::fileBytes(target), before);
        QCOMPARE(kit::sideFilesIn(backupsDir()), QStringList());
        QCOMPARE(reader.changeAndCommit(), QByteArray("committed"));
        reader.release();
        QCOMPARE(kit::World::read(target).name, QString::fromLatin1(fw::test::OtherProgram::kChangedName));
    }

    void backupRefusals_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("details");
        QTest::newRow("the open file") << QString() << QStringLiteral("Creating the backup would overwrite");
        QTest::newRow("a folder without write access")
            << QStringLiteral("locked/copy.db") << QStringLiteral("was unable create a backup");
    }

    // A name refused is told in one box, whose OK brings the panel back for
    // another name (here the proposed one, which is made); its Cancel ends
    // the backup with nothing made.
    void backupRefusals()
    {
        QFETCH(QString, destination);
        QFETCH(QString, details);
        QString target = openPath;
        if (!destination.isEmpty()) {
            target = world->path(destination);
            QDir().mkpath(QFileInfo(target).absolutePath());
            world->access.notWritable << QFileInfo(target).absolutePath();
        }
        for (const bool again : {true, false}) {
            world->boxes.boxes.clear();
            world->boxes.answers << (again ? 2 : 8);
            answerCloudWindow();
            world->platform().answerSavePanel(target);
            if (again)
                world->platform().answerSavePanel(proposed());
            QCOMPARE(DatabaseBackup::OnBackup(world->session), again);
            QVERIFY(world->platform().allAnswersUsed());
            const kit::Box& box = world->boxes.boxes.first();
            QCOMPARE(box.caption, QStringLiteral("Unable to create backup."));
            QVERIFY(box.details.startsWith(details) || box.details.contains(details));
            QCOMPARE(box.style, 20);
            QCOMPARE(box.image, 0x200);
            QCOMPARE(world->boxes.boxes.size(), again ? 2 : 1);
            if (again)
                QCOMPARE(world->boxes.boxes.last().caption, QStringLiteral("Successfully created backup."));
            QVERIFY(db().IsReady());
            QCOMPARE(db().GetPath(), openPath);
            QVERIFY(!db().IsBackup());
            if (!destination.isEmpty())
                QVERIFY(!QFile::exists(target));
            if (again)
                QVERIFY(kit::World::read(proposed()).backup);
            QFile::remove(proposed());
        }
    }

    // A damaged database is not copied over a sound backup the user may still
    // need; the message says why and how to recover. The check is the one
    // Restore runs, so an index that no longer matches its table (which a
    // quicker page check passes) stops the backup too.
    void damagedDatabaseIsNotBackedUp_data()
    {
        QTest::addColumn<bool>("oneIndexByte");
        QTest::newRow("a table page scribbled over") << false;
        QTest::newRow("one bit of an index page flipped") << true;
    }

    void damagedDatabaseIsNotBackedUp()
    {
        QFETCH(bool, oneIndexByte);
        QDir().mkpath(backupsDir());
        world->env->writeFile(proposed().mid(world->env->root().size() + 1), "an older backup");
        {
            fw::sql::Database raw;
            QVERIFY(raw.open(openPath, fw::sql::Database::Mode::ReadWrite));
            if (oneIndexByte) {
                QVERIFY(raw.exec(QStringLiteral("create table notes (x TEXT);")));
                QVERIFY(raw.exec(QStringLiteral("create index notes_x on notes (x);")));
                for (int i = 0; i < 40; ++i)
                    QVERIFY(raw.exec(QStringLiteral("insert into notes values (?);"), {QStringLiteral("note %1").arg(i)}));
            }
            const QString damaged = oneIndexByte ? QStringLiteral("notes_x") : QStringLiteral("recipient_C_3");
            const int root = raw.scalar(QStringLiteral("select rootpage from sqlite_master where name = ?;"),
                                        {damaged}).toInt();
            const int pageSize = raw.scalar(QStringLiteral("PRAGMA page_size;")).toInt();
            const bool quickPassed = raw.scalar(QStringLiteral("PRAGMA quick_check;")).toString() == QLatin1String("ok");
            raw.close();
            QVERIFY(root > 1 && quickPassed);
            QFile f(openPath);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (oneIndexByte) {
                // The last byte of the index's leaf page: the row id of its
                // first entry.
                QVERIFY(f.seek(qint64(root) * pageSize - 1));
                const char c = f.read(1).at(0);
                QVERIFY(f.seek(qint64(root) * pageSize - 1));
                QCOMPARE(f.write(QByteArray(1, char(c ^ 0x01))), qint64(1));
            } else {
                QVERIFY(f.seek(qint64(root - 1) * pageSize));
                QCOMPARE(f.write(QByteArray(pageSize, '\x5a')), qint64(pageSize));
            }
        }
        if (oneIndexByte) {
            fw::sql::Database raw;
            QVERIFY(raw.open(openPath, fw::sql::Database::Mode::ReadOnly));
            QCOMPARE(raw.scalar(QStringLiteral("PRAGMA quick_check;")).toString(), QStringLiteral("ok"));
        }
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(!DatabaseBackup::OnBackup(world->session));
        const kit::Box& box = world->boxes.boxes.last();
        QCOMPARE(box.caption, QStringLiteral("Unable to create backup."));
        QVERIFY2(box.details.contains(QStringLiteral("did not pass its check")), qPrintable(box.details));
        QVERIFY2(box.details.contains(openPath), qPrintable(box.details));
        QVERIFY2(box.details.contains(QStringLiteral("To resolve this issue, restore the database")),
                 qPrintable(box.details));
        QCOMPARE(fw::test::fileBytes(proposed()), QByteArray("an older backup"));
        QVERIFY(!sawBox(QStringLiteral("Successfully created backup.")));
        QVERIFY(db().IsReady());
        QCOMPARE(db().GetPath(), openPath);
    }

    void cancelInCloudWindowStopsBackup()
    {
        world->platform().answerModalClick(QStringLiteral("Cancel"));
        QVERIFY(!DatabaseBackup::OnBackup(world->session));
        QVERIFY(world->platform().panels.isEmpty());
        QVERIFY(db().IsReady());
    }

    // The backup takes its name past the point where Cancel is switched off
    // and is kept from then on: a Cancel pressed as it takes its name comes
    // too late, and the backup is told as made.
    void cancelAsTheBackupTakesItsNameIsTooLate()
    {
        bool pressed = false;
        const auto saved = DatabaseBackup::syncFolder();
        DatabaseBackup::syncFolder() = [&](const QString& folder) {
            // Called on the job's thread right after the rename.
            pressed = pressCancelFromTheJob();
            return saved(folder);
        };
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        const bool made = DatabaseBackup::OnBackup(world->session);
        DatabaseBackup::syncFolder() = saved;
        QVERIFY(pressed);
        QVERIFY(made);
        QVERIFY(sawBox(QStringLiteral("Successfully created backup.")));
        QVERIFY(kit::World::read(proposed()).backup);
    }

    // A Cancel pressed while the backup is copied keeps nothing: no backup,
    // no side file, and the job ends as cancelled.
    void cancelWhileCopyingKeepsNoBackup()
    {
        QDir().mkpath(backupsDir());
        fw::JobProgress progress;
        bool pressed = false;
        progress.setDoneHook([&](qint64) {
            if (!pressed) {
                progress.cancel();
                pressed = true;
            }
        });
        fw::sql::FileCheck check;
        fw::sql::FileCopy copy;
        const fw::JobOutcome job = fw::runJob(QStringLiteral("Backup Database"), progress, fw::JobFile::none(),
                                              [&](fw::JobContext& context) {
                                                  copy = DatabaseBackup::writeCheckedBackup(openPath, proposed(), &check,
                                                                                            &context.progress());
                                              });
        QVERIFY(pressed);
        QCOMPARE(job.state, fw::JobOutcome::State::Cancelled);
        QCOMPARE(copy.state, fw::sql::FileCopy::State::Cancelled);
        QVERIFY(!progress.committed());
        QCOMPARE(QDir(backupsDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void failedCopyNeverReportsSuccess()
    {
        // The panel's folder vanished before the copy.
        const QString target = world->path(QStringLiteral("gone/Acme backup.db"));
        answerCloudWindow();
        world->platform().answerSavePanel(target);
        QVERIFY(!DatabaseBackup::OnBackup(world->session));
        QVERIFY(!sawBox(QStringLiteral("Successfully created backup.")));
        QCOMPARE(world->boxes.boxes.last().caption, QStringLiteral("Unable to create backup."));
        QCOMPARE(world->boxes.boxes.last().style, 4); // reported after the copy, not by the location check
        QVERIFY2(world->boxes.boxes.last().details.startsWith(QStringLiteral("No backup was made at:\n\n    ") + target),
                 qPrintable(world->boxes.boxes.last().details));
        QVERIFY(!QFile::exists(target));
        QVERIFY(db().IsReady());
        QCOMPARE(db().GetInUseCount(), 1);
    }

    void unflaggableCopyIsNotKept()
    {
        // A file that refuses the backup flag: the copy cannot be marked, so
        // it must not be left behind looking like a working database.
        QVERIFY(db().db().exec(QStringLiteral("create trigger refuse_backup before update of isBackup on database "
                                              "when new.isBackup = 1 begin select raise(abort, 'refused'); end;")));
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(!DatabaseBackup::OnBackup(world->session));
        QVERIFY(!sawBox(QStringLiteral("Successfully created backup.")));
        QCOMPARE(world->boxes.boxes.last().caption, QStringLiteral("Unable to create backup."));
        QVERIFY(!QFile::exists(proposed()));
        QCOMPARE(QDir(backupsDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(db().IsReady());
    }

    // Backup keeps Restore's rules: a copy Restore would refuse is not made.
    void backupRestoreWouldRefuseIsNotMade()
    {
        QVERIFY(db().db().exec(QStringLiteral("delete from companies_B;")));
        QVERIFY(db().db().exec(QStringLiteral("delete from companies_C_1;")));
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(!DatabaseBackup::OnBackup(world->session));
        QVERIFY(!sawBox(QStringLiteral("Successfully created backup.")));
        const kit::Box& box = world->boxes.boxes.last();
        QCOMPARE(box.caption, QStringLiteral("Unable to create backup."));
        QVERIFY2(box.details.contains(QStringLiteral("holds no employer")), qPrintable(box.details));
        QVERIFY(!QFile::exists(proposed()));
    }

    // A backup whose write fails (the file-size limit of the process reached
    // at the first byte, in the middle, at the last byte) leaves no new file,
    // keeps the earlier one, and says what happened, naming the file. With
    // room for the whole copy the same run writes it.
    void backupWriteFailure_data()
    {
        QTest::addColumn<int>("where"); // 0 first byte, 1 middle, 2 last byte, 3 room for all
        QTest::newRow("first byte") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("last byte") << 2;
        QTest::newRow("room for all") << 3;
    }

    void backupWriteFailure()
    {
        QFETCH(int, where);
        const QString source = world->path(QStringLiteral("elsewhere/Zenith 2025.db"));
        kit::World::makeFile(source, QStringLiteral("Zenith"));
        addEmployer(source, QStringLiteral("Zenith LLC"), QStringLiteral("98-7654321"));
        const qint64 size = QFileInfo(source).size();
        const rlim_t limit = where == 0 ? 0 : where == 1 ? rlim_t(size / 2) : where == 2 ? rlim_t(size - 1)
                                                                                          : rlim_t(size * 4);
        QDir().mkpath(backupsDir());
        world->env->writeFile(proposed().mid(world->env->root().size() + 1), "an older backup");

        fw::test::Child child("backup_write_limited", {source, proposed()}, {.fileSizeLimit = qint64(limit)});
        const QString said = QString::fromUtf8(child.nextLine().replace('\x1f', '\n'));
        const int code = child.finish();
        QCOMPARE(QDir(backupsDir()).entryList({QStringLiteral(".fw1095-*")}, QDir::Files | QDir::Hidden), QStringList());
        if (where == 3) {
            QCOMPARE(code, 0);
            QVERIFY(kit::World::read(proposed()).backup);
            return;
        }
        QCOMPARE(code, 1);
        QCOMPARE(fw::test::fileBytes(proposed()), QByteArray("an older backup"));
        QVERIFY2(said.startsWith(QStringLiteral("No backup was made at:\n\n    ") + proposed()), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("could not be written in the folder")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("the file grew larger than this system lets it")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("The earlier file of that name was kept as it was.")), qPrintable(said));
    }

    // What a backup that was not made tells, by what the copy and the check
    // met: only pages read and found wrong are damage and advise restoring a
    // backup; a source the copy could not open is told as it is.
    void backupFailureNamesItsCause_data()
    {
        using S = fw::sql::FileCopy::State;
        using C = fw::sql::FileCheck::State;
        using R = fw::Failure::Reason;
        QTest::addColumn<int>("copyState");
        QTest::addColumn<int>("copyReason");
        QTest::addColumn<int>("checkState");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("checked");
        QTest::newRow("pages read wrong by the copy") << int(S::SourceUnreadable) << int(R::Damaged)
                                                      << int(C::Sound) << int(R::Damaged) << true;
        QTest::newRow("copy's check found damage") << int(S::Refused) << int(R::Damaged) << int(C::Damaged)
                                                   << int(R::Damaged) << true;
        QTest::newRow("source this account may not read") << int(S::SourceUnreadable) << int(R::NoAccess)
                                                           << int(C::Sound) << int(R::NoAccess) << false;
        QTest::newRow("crash's journal not recovered") << int(S::SourceUnreadable) << int(R::Other)
                                                       << int(C::Sound) << int(R::Other) << false;
        QTest::newRow("source missing") << int(S::SourceUnreadable) << int(R::Missing) << int(C::Sound)
                                        << int(R::Missing) << false;
        QTest::newRow("source locked") << int(S::InUse) << int(R::InUse) << int(C::Sound) << int(R::InUse) << false;
        QTest::newRow("disk full") << int(S::WriteFailed) << int(R::DiskFull) << int(C::Sound) << int(R::DiskFull)
                                   << false;
    }

    void backupFailureNamesItsCause()
    {
        QFETCH(int, copyState);
        QFETCH(int, copyReason);
        QFETCH(int, checkState);
        QFETCH(int, reason);
        QFETCH(bool, checked);
        const QString source = world->path(QStringLiteral("Acme 2025.db"));
        const QString words = QStringLiteral("What the copy met.");
        fw::sql::FileCopy copy;
        copy.state = fw::sql::FileCopy::State(copyState);
        copy.failure = fw::Failure::of(fw::Failure::Reason(copyReason), words, source);
        fw::sql::FileCheck check;
        check.state = fw::sql::FileCheck::State(checkState);
        const DatabaseBackup::Failed why = DatabaseBackup::backupFailure(copy, check, source, proposed());
        QCOMPARE(int(why.failure.reason), reason);
        QCOMPARE(why.failure.checked, checked);
        const QString told = fw::failureMessage(why.failure, why.what);
        QCOMPARE(told.contains(QStringLiteral("restore the database from a backup")), checked);
        QCOMPARE(why.what.contains(QStringLiteral("did not pass its check")), checked);
        // What the copy met reaches the user, except where the failure's own
        // words replace it (damage, a lock).
        if (!checked && reason != int(fw::Failure::Reason::InUse))
            QVERIFY2(told.contains(words), qPrintable(told));
    }

    void cloudLinkAfterBackup_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline") << false;
    }

    void cloudLinkAfterBackup()
    {
        QFETCH(bool, online);
        storeCloud(QStringLiteral("a+b&c=d@example.com"), QStringLiteral("12345"));
        world->platform().setNetworkUp(online);
        answerCloudWindow(); // the stored settings are shown and kept
        world->platform().answerSavePanel(proposed());
        QVERIFY(DatabaseBackup::OnBackup(world->session));
        QVERIFY(sawBox(QStringLiteral("Backup saved in the below path.")));
        if (!online) {
            QVERIFY(world->platform().urlsOpened.isEmpty());
            QCOMPARE(world->boxes.boxes.last().caption, QStringLiteral("Connection Failed."));
            QVERIFY(world->boxes.boxes.last().details.contains(QStringLiteral("Fennowick 1095 requires")));
            return;
        }
        QCOMPARE(world->platform().urlsOpened.size(), 1);
        const QString expected = QStringLiteral("https://cloud.test/process-backup?uid=a%2Bb%26c%3Dd%40example.com")
            + QStringLiteral("&&cno=") + k12345Digest + QStringLiteral("&&prod=")
            + kProductDigest + QStringLiteral("&&file=")
            + kBackupNameDigest + QStringLiteral("&&year=2025");
        QCOMPARE(QString::fromLatin1(world->platform().urlsOpened.first().toEncoded()), expected);
    }

    void linksFromKnownVectors()
    {
        QCOMPARE(cloudbackup::digest(QStringLiteral("abc")), kAbcDigest);
        QCOMPARE(cloudbackup::digest(QString()), kEmptyDigest);
        const QUrl backup = cloudbackup::backupLink(QStringLiteral("me@x.org"), QStringLiteral("abc"), QString());
        QCOMPARE(QString::fromLatin1(backup.toEncoded()),
                 QStringLiteral("https://cloud.test/process-backup?uid=me%40x.org&&cno=") + kAbcDigest
                     + QStringLiteral("&&prod=") + kProductDigest + QStringLiteral("&&file=") + kEmptyDigest
                     + QStringLiteral("&&year=2025"));
        // Settings deleted: the customer number's digest is that of "".
        const QUrl download = cloudbackup::downloadLink(QString(), QString());
        QCOMPARE(QString::fromLatin1(download.toEncoded()),
                 QStringLiteral("https://cloud.test/process-download?uid=&&cno=") + kEmptyDigest
                     + QStringLiteral("&&prod=") + kProductDigest + QStringLiteral("&&year=2025"));
    }

    void downloadCommand_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline") << false;
    }

    void downloadCommand()
    {
        QFETCH(bool, online);
        storeCloud(QStringLiteral("pay@roll.com"), QStringLiteral("987654"));
        world->platform().setNetworkUp(online);
        DatabaseBackup::Download_Cloudbackup();
        if (online) {
            QCOMPARE(QString::fromLatin1(world->platform().urlsOpened.value(0).toEncoded()),
                     QStringLiteral("https://cloud.test/process-download?uid=pay%40roll.com&&cno=")
                         + k987654Digest + QStringLiteral("&&prod=") + kProductDigest
                         + QStringLiteral("&&year=2025"));
            QVERIFY(world->boxes.boxes.isEmpty());
        } else {
            QVERIFY(world->platform().urlsOpened.isEmpty());
            QCOMPARE(world->boxes.boxes.value(0).caption, QStringLiteral("Connection Failed."));
            QVERIFY(world->boxes.boxes.value(0).details.contains(QStringLiteral("Fennowick Payroll requires")));
        }
    }

    // --- cloud settings window -----------------------------------------------

    void cloudContinue_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("shown"); // alert message or box caption
        QTest::addColumn<bool>("ends");
        QTest::newRow("off") << false << "" << "" << "" << true;
        QTest::newRow("no e-mail") << true << "" << "12345" << "Information Required." << false;
        QTest::newRow("bad e-mail") << true << "nobody" << "12345" << "Invalid Email Address." << false;
        QTest::newRow("no customer number") << true << "a@b.com" << "" << "Information Required." << false;
        QTest::newRow("four digits") << true << "a@b.com" << "1234" << "Invalid Customer Number." << false;
        QTest::newRow("a letter") << true << "a@b.com" << "1234x" << "Invalid Customer Number." << false;
        QTest::newRow("five digits") << true << "a@b.com" << "12345"
                                     << "Your Fennowick Cloud Backup account has been successfully created." << true;
    }

    void cloudContinue()
    {
        QFETCH(bool, on);
        QFETCH(QString, email);
        QFETCH(QString, customer);
        QFETCH(QString, shown);
        QFETCH(bool, ends);
        CloudBackupDialog d;
        world->platform().answerAlert(1000);
        world->platform().answerModal([&](QWidget*) {
            if (on)
                d.CloudBackupCB->click();
            d.EmailAdress->setText(email);
            d.CustID->setText(customer);
            d.Continue->click();
            return 777;
        });
        QCOMPARE(d.runModal(), ends ? CloudBackupDialog::ContinueCode : 777);
        QStringList seen = world->boxes.captions();
        for (const fw::AlertRequest& a : world->platform().alerts)
            seen << a.messageText;
        QCOMPARE(seen, shown.isEmpty() ? QStringList{} : QStringList{shown});
        databaseInfo stored;
        world->app().GetCloudBackupInfo(stored);
        const bool kept = ends && on;
        QCOMPARE(stored.CloudCheck(), kept ? 1 : 0);
        if (kept) {
            QCOMPARE(stored.Emailaddress(), email);
            QCOMPARE(stored.CustomerId(), customer);
        }
        if (shown == QLatin1String("Invalid Email Address."))
            QCOMPARE(world->platform().alerts.first().windowTitle, QStringLiteral("Fennowick 1095 Cloud Backup"));
    }

    // The account on file, continued as it is: no box says it was made.
    void storedAccountContinuesQuietly()
    {
        storeCloud(QStringLiteral("a@b.com"), QStringLiteral("12345"));
        CloudBackupDialog d;
        world->platform().answerModal([&](QWidget*) {
            d.Continue->click();
            return -1;
        });
        QCOMPARE(d.runModal(), CloudBackupDialog::ContinueCode);
        QVERIFY(world->boxes.captions().isEmpty());
        QVERIFY(world->platform().alerts.isEmpty());
        databaseInfo stored;
        world->app().GetCloudBackupInfo(stored);
        QCOMPARE(stored.CloudCheck(), 1);
        QCOMPARE(stored.Emailaddress(), QStringLiteral("a@b.com"));
    }

    void clearingTheBoxDeletesStoredSettings()
    {
        storeCloud(QStringLiteral("a@b.com"), QStringLiteral("12345"));
        CloudBackupDialog d;
        QVERIFY(d.CloudBackupCB->isChecked());
        QCOMPARE(d.EmailAdress->text(), QStringLiteral("a@b.com"));
        QVERIFY(d.CustID->isEnabled());
        world->platform().answerModal([&](QWidget*) {
            d.CloudBackupCB->click();
            d.Cancel->click();
            return -1;
        });
        QCOMPARE(d.runModal(), CloudBackupDialog::CancelCode);
        QVERIFY(!d.EmailAdress->isEnabled());
        QVERIFY(d.EmailAdress->text().isEmpty());
        QVERIFY(!world->app().SelectCloudBackup());
    }

    // --- restore -------------------------------------------------------------

    void restoreReplacesOpenFile()
    {
        // A backup taken now, then a change to the working file.
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(DatabaseBackup::OnBackup(world->session));
        addUser(openPath, QStringLiteral("later"));
        world->boxes.boxes.clear();

        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(proposed());
        DatabaseBackup::Restore_DB(world->session);

        QCOMPARE(world->platform().panels.last().title, QStringLiteral("Restore Database"));
        QVERIFY(!hasUser(openPath, QStringLiteral("later")));
        const kit::World::Stored restored = kit::World::read(openPath);
        QCOMPARE(restored.name, QStringLiteral("Acme"));
        QVERIFY(!restored.backup);
        // The restored database is open again, marked in use.
        QVERIFY(db().IsReady());
        QCOMPARE(db().GetPath(), openPath);
        QCOMPARE(restored.inUse, 1);
        QVERIFY(world->boxes.captions().contains(QStringLiteral("Successfully restored from backup.")));
        QCOMPARE(world->boxes.boxes.last().title, QStringLiteral("Restore Successful"));
        QVERIFY(kit::World::read(proposed()).backup); // the backup itself is unchanged
        QCOMPARE(QDir(configDir.GetDir()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QFileInfo(fw::sql::FileClaim::claimPath(openPath)).fileName(), QStringLiteral("Acme 2025.db")}));
    }

    // The account's last-used entry may name another file (here the backup
    // itself): the restored file is the one opened again and called restored.
    void restoreOpensTheRestoredFileNotTheLastUsed()
    {
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(DatabaseBackup::OnBackup(world->session));
        addUser(openPath, QStringLiteral("later"));
        databaseInfo other;
        other.setName(QStringLiteral("Acme"));
        other.setPath(proposed());
        other.setYear(2025);
        QVERIFY(!fw::accountSettings().setRecentDatabase(other).failed());
        world->boxes.boxes.clear();

        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(proposed());
        DatabaseBackup::Restore_DB(world->session);

        QVERIFY(!hasUser(openPath, QStringLiteral("later")));
        QVERIFY(db().IsReady());
        QCOMPARE(db().GetPath(), openPath);
        QCOMPARE(kit::World::read(openPath).inUse, 1);
        QVERIFY(!kit::World::read(proposed()).inUse); // the backup was not opened
        QVERIFY(world->boxes.captions().contains(QStringLiteral("Successfully restored from backup.")));
    }

    // A backup that a program killed in the middle of a change left with
    // its journal is restored as of its last commit: neither called damaged
    // nor restored with the change half made. Restore only reads the
    // backup, so one this account may only read (a colleague's, in a folder
    // it may not write) is restored too.
    void backupACrashLeftIsRestoredAsLastSaved_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("backup this account may write") << false;
        QTest::newRow("backup this account may only read") << true;
    }

    void backupACrashLeftIsRestoredAsLastSaved()
    {
        QFETCH(bool, readOnly);
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(DatabaseBackup::OnBackup(world->session));
        addUser(openPath, QStringLiteral("later"));
        QVERIFY(fw::test::leaveHotJournal(proposed(), QStringLiteral("update companies_B set name = 'Half';"
                                                                     "create table filler (b); insert into filler "
                                                                     "values (randomblob(300000));")));
        if (readOnly)
            world->access.notWritable << proposed() << backupsDir();
        world->boxes.boxes.clear();
        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(proposed());
        DatabaseBackup::Restore_DB(world->session);
        QVERIFY2(sawBox(QStringLiteral("Successfully restored from backup.")),
                 qPrintable(world->boxes.boxes.isEmpty() ? QString() : world->boxes.boxes.last().details));
        QVERIFY(!hasUser(openPath, QStringLiteral("later")));
        db().Close();
        fw::sql::Database restored;
        QVERIFY(restored.open(openPath, fw::sql::Database::Mode::ReadOnly));
        QCOMPARE(restored.scalar(QStringLiteral("select name from companies_B;")).toString(), QStringLiteral("Acme Inc"));
        QVERIFY(!restored.tableExists(QStringLiteral("filler")));
    }

    // The window keeps its claim on the file from the first step of a restore
    // to the last: another copy of the program that tries the file while it
    // is closed, replaced and opened again is refused.
    void restoreKeepsTheClaimAcrossTheSwap()
    {
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(DatabaseBackup::OnBackup(world->session));
        QStringList claimable;
        int probes = 0;
        const auto saved = DatabaseBackup::syncFolder();
        DatabaseBackup::syncFolder() = [&](const QString& folder) {
            // Called as each copy is put in place, the open file's last,
            // between its closing and its opening again.
            ++probes;
            if (secondCopyCouldClaim(openPath))
                claimable << folder;
            return saved(folder);
        };
        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(proposed());
        DatabaseBackup::Restore_DB(world->session);
        DatabaseBackup::syncFolder() = saved;
        QVERIFY(sawBox(QStringLiteral("Successfully restored from backup.")));
        QVERIFY(probes >= 2);
        QCOMPARE(claimable, QStringList());
        QVERIFY(db().IsReady());
        QVERIFY(!secondCopyCouldClaim(openPath));
        db().Close();
        QVERIFY(secondCopyCouldClaim(openPath));
    }

    // Nothing is kept before the swap: a Cancel pressed once the backup has
    // been fetched and checked (its scratch copy just named) ends the
    // restore with the open file as it was, still open, and no word of
    // success.
    void cancelBeforeTheSwapKeepsTheOpenFile()
    {
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(DatabaseBackup::OnBackup(world->session));
        addUser(openPath, QStringLiteral("later"));
        world->boxes.boxes.clear();
        int probes = 0;
        bool pressed = false;
        const auto saved = DatabaseBackup::syncFolder();
        DatabaseBackup::syncFolder() = [&](const QString& folder) {
            if (++probes == 1)
                pressed = pressCancelFromTheJob();
            return saved(folder);
        };
        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(proposed());
        DatabaseBackup::Restore_DB(world->session);
        DatabaseBackup::syncFolder() = saved;
        QVERIFY(pressed);
        QCOMPARE(probes, 1);
        QVERIFY(!sawBox(QStringLiteral("Successfully restored from backup.")));
        QVERIFY(hasUser(openPath, QStringLiteral("later")));
        QVERIFY(db().IsReady());
        QCOMPARE(db().GetPath(), openPath);
        QCOMPARE(QDir(configDir.GetDir()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QFileInfo(fw::sql::FileClaim::claimPath(openPath)).fileName(), QStringLiteral("Acme 2025.db")}));
    }

    void restoreWithBackupFirst()
    {
        const QString older = backupsDir() + QStringLiteral("/older.db");
        makeBackup(older, QStringLiteral("Other"));
        addUser(openPath, QStringLiteral("current"));
        world->boxes.answers << 2; // "Yes": back up first
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        world->platform().answerOpenPanel(older);
        DatabaseBackup::Restore_DB(world->session);
        QVERIFY(hasUser(proposed(), QStringLiteral("current")));
        QVERIFY(!hasUser(openPath, QStringLiteral("current")));
        // The restored file takes the open database's name.
        QCOMPARE(kit::World::read(openPath).name, QStringLiteral("Acme"));
    }

    // A restore on the day of an earlier backup, with a backup first: the
    // panel proposes a name no file has, the earlier backup is restored
    // byte for byte as it was, and both backups are kept.
    void restoreOnTheDayOfAnEarlierBackup()
    {
        addUser(openPath, QStringLiteral("morning"));
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(DatabaseBackup::OnBackup(world->session));
        const QByteArray earlier = fw::test::fileBytes(proposed());
        QVERIFY(!earlier.isEmpty());
        addUser(openPath, QStringLiteral("afternoon"));

        world->platform().answerOpenPanel(proposed());
        world->boxes.answers << 2; // "Yes": back up first
        answerCloudWindow();
        world->platform().answerSavePanelProposed(backupsDir());
        DatabaseBackup::Restore_DB(world->session);

        const QString second = backupsDir() + QStringLiteral("/Acme 2025 Backup 7-3-2025 (2).db");
        QVERIFY(sawBox(QStringLiteral("Successfully created backup.")));
        QVERIFY(sawBox(QStringLiteral("Successfully restored from backup.")));
        QCOMPARE(fw::test::fileBytes(proposed()), earlier);
        QVERIFY(hasUser(second, QStringLiteral("afternoon")));
        QVERIFY(hasUser(openPath, QStringLiteral("morning")));
        QVERIFY(!hasUser(openPath, QStringLiteral("afternoon")));
        QCOMPARE(QDir(backupsDir()).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name),
                 (QStringList{QFileInfo(second).fileName(), QFileInfo(proposed()).fileName()}));
        // The next backup of the day takes the next number.
        answerCloudWindow();
        world->platform().answerSavePanelProposed(backupsDir());
        QVERIFY(DatabaseBackup::OnBackup(world->session));
        QCOMPARE(world->platform().panels.last().proposedName, QStringLiteral("Acme 2025 Backup 7-3-2025 (3).db"));
    }

    // The backup before a restore may not be written over the backup being
    // restored, however its path is spelled: refused in one box, whose OK
    // brings the panel back for another name; cancelled there, the restore
    // stops with nothing changed and no second box.
    void backupOverTheFileBeingRestoredIsRefused_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("the same path") << false;
        QTest::newRow("a link to it") << true;
    }
    void backupOverTheFileBeingRestoredIsRefused()
    {
        QFETCH(bool, throughLink);
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(DatabaseBackup::OnBackup(world->session));
        const QByteArray earlier = fw::test::fileBytes(proposed());
        addUser(openPath, QStringLiteral("afternoon"));
        const QByteArray current = fw::test::fileBytes(openPath);
        QString destination = proposed();
        if (throughLink) {
            destination = backupsDir() + QStringLiteral("/link.db");
            QVERIFY(QFile::link(proposed(), destination));
        }
        world->boxes.boxes.clear();

        world->platform().answerOpenPanel(proposed());
        world->boxes.answers << 2; // "Yes": back up first
        answerCloudWindow();
        world->platform().answerSavePanel(destination);
        world->platform().answerSavePanel(QString()); // the panel again: cancelled
        DatabaseBackup::Restore_DB(world->session);

        QVERIFY(world->platform().allAnswersUsed());
        const QList<kit::Box>& boxes = world->boxes.boxes;
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(0).title, QStringLiteral("Create a backup before restoring?"));
        QCOMPARE(boxes.at(1).caption, QStringLiteral("Unable to create backup."));
        QVERIFY2(boxes.at(1).details.startsWith(QStringLiteral("The backup would overwrite the backup you are restoring "
                                                                "from")),
                 qPrintable(boxes.at(1).details));
        QCOMPARE(world->platform().panels.last().title,
                 QStringLiteral("Create a Database Backup (All Companies in Database)"));
        QCOMPARE(fw::test::fileBytes(proposed()), earlier);
        QCOMPARE(fw::test::fileBytes(openPath), current);
        QVERIFY(db().IsReady());
        QCOMPARE(db().GetPath(), openPath);
    }

    // A backup asked for before a restore that cannot be made (the open
    // file is damaged) is told in one box, which says that nothing was
    // restored; the restore ends there, the open file as it was.
    void failedBackupFirstRestoresNothingInOneBox()
    {
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(DatabaseBackup::OnBackup(world->session));
        const QByteArray sound = fw::test::fileBytes(proposed());
        {
            fw::sql::Database raw;
            QVERIFY(raw.open(openPath, fw::sql::Database::Mode::ReadOnly));
            const int root = raw.scalar(QStringLiteral("select rootpage from sqlite_master where name = "
                                                       "'recipient_C_3';")).toInt();
            const int pageSize = raw.scalar(QStringLiteral("PRAGMA page_size;")).toInt();
            raw.close();
            QFile f(openPath);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(qint64(root - 1) * pageSize));
            QCOMPARE(f.write(QByteArray(pageSize, '\x5a')), qint64(pageSize));
        }
        const QByteArray damaged = fw::test::fileBytes(openPath);
        world->boxes.boxes.clear();

        world->platform().answerOpenPanel(proposed());
        world->boxes.answers << 2; // "Yes": back up first
        answerCloudWindow();
        world->platform().answerSavePanel(backupsDir() + QStringLiteral("/before.db"));
        DatabaseBackup::Restore_DB(world->session);

        QVERIFY(world->platform().allAnswersUsed());
        const QList<kit::Box>& boxes = world->boxes.boxes;
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(1).caption, QStringLiteral("Unable to create backup."));
        QVERIFY2(boxes.at(1).details.contains(QStringLiteral("did not pass its check"))
                     && boxes.at(1).details.contains(QStringLiteral("Nothing was restored: the open database is as "
                                                                     "it was.")),
                 qPrintable(boxes.at(1).details));
        QCOMPARE(fw::test::fileBytes(openPath), damaged);
        QCOMPARE(fw::test::fileBytes(proposed()), sound);
        QVERIFY(!QFile::exists(backupsDir() + QStringLiteral("/before.db")));
        QVERIFY(db().IsReady());
        QCOMPARE(db().GetPath(), openPath);
    }

    void restoreRefusals_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup of 2024")
            << "b2024.db" << 2024
            << "Backup is for a different year. Please use 'Import Prior Year' from the File menu to access prior "
               "year information.";
        QTest::newRow("the open file") << "" << 2025
                                       << "The selected database is the currently open database, not a backup.";
        QTest::newRow("not a database") << "junk.db" << 0
                                         << "The selected file is not a Fennowick 1095 company database, or it holds "
                                            "no employer. Please choose another backup.";
    }

    void restoreRefusals()
    {
        QFETCH(QString, chosen);
        QFETCH(int, year);
        QFETCH(QString, message);
        QString path = openPath;
        if (year == 0)
            path = world->env->writeFile(chosen, "this is not a database");
        else if (!chosen.isEmpty()) {
            path = world->path(chosen);
            makeBackup(path, QStringLiteral("Acme"), year);
        }
        addUser(openPath, QStringLiteral("current"));
        const QByteArray before = fw::test::fileBytes(openPath);
        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(path);
        DatabaseBackup::Restore_DB(world->session);
        const kit::Box& box = world->boxes.boxes.last();
        QCOMPARE(box.details, message);
        QVERIFY(db().IsReady());
        QCOMPARE(db().GetPath(), openPath);
        QVERIFY(hasUser(openPath, QStringLiteral("current")));
        QCOMPARE(fw::test::fileBytes(openPath), before);
    }

    // Copies that pass the year and name checks but must never replace the
    // open database.
    void restoreRefusesUnsoundCopies_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const QString notCompany = QStringLiteral("The selected file is not a Fennowick 1095 company database, or it "
                                                  "holds no employer. Please choose another backup.");
        QTest::newRow("nothing but a 2025 row") << 0 << notCompany;
        QTest::newRow("company tables without an employer") << 1 << notCompany;
        QTest::newRow("made by a newer version")
            << 2 << "The selected backup was made by a newer version of Fennowick 1095 and cannot be restored with "
                    "this version.";
        QTest::newRow("damaged pages")
            << 3 << "The selected backup is damaged and cannot be restored. Please choose another backup.";
    }

    void restoreRefusesUnsoundCopies()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        const QString chosen = backupsDir() + QStringLiteral("/hostile.db");
        QDir().mkpath(backupsDir());
        if (kind == 0) {
            fw::sql::Database raw;
            QVERIFY(raw.open(chosen));
            QVERIFY(raw.exec(QStringLiteral("create table database (pk INT, current_version INT, in_use INT, year INT, "
                                            "name TEXT, isBackup INT);")));
            QVERIFY(raw.exec(QStringLiteral("insert into database values (0, 19, 0, 2025, 'Acme', 1);")));
        } else if (kind == 1) {
            kit::World::makeFile(chosen, QStringLiteral("Acme"), 2025, true);
        } else {
            makeBackup(chosen, QStringLiteral("Acme"));
            fw::sql::Database raw;
            QVERIFY(raw.open(chosen, fw::sql::Database::Mode::ReadWrite));
            if (kind == 2) {
                QVERIFY(raw.exec(QStringLiteral("update database set current_version = ?;"),
                                 {CompanyDatabase::kCurrentVersion + 1}));
            } else {
                // Scribble over the employer table's page.
                const int root = raw.scalar(QStringLiteral("select rootpage from sqlite_master where name = "
                                                           "'companies_B';")).toInt();
                const int pageSize = raw.scalar(QStringLiteral("PRAGMA page_size;")).toInt();
                raw.close();
                QVERIFY(root > 1);
                QFile f(chosen);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.seek(qint64(root - 1) * pageSize));
                QVERIFY(f.write(QByteArray(pageSize, '\x5a')) == pageSize);
            }
        }
        addUser(openPath, QStringLiteral("current"));
        const QByteArray before = fw::test::fileBytes(openPath);
        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(chosen);
        DatabaseBackup::Restore_DB(world->session);
        QVERIFY(!sawBox(QStringLiteral("Successfully restored from backup.")));
        const kit::Box& box = world->boxes.boxes.last();
        // A file of a newer version is told as every such file is.
        QCOMPARE(box.title, kind == 2 ? QStringLiteral("Database Warning") : QStringLiteral("Unable to restore from backup."));
        QCOMPARE(box.caption, QStringLiteral("Unable to restore from backup."));
        QCOMPARE(box.details, message);
        QVERIFY(db().IsReady());
        QCOMPARE(db().GetPath(), openPath);
        QCOMPARE(fw::test::fileBytes(openPath), before);
    }

    // Another company's working file is restored only when the user says so.
    void otherEmployerAsksFirst_data()
    {
        QTest::addColumn<QString>("ein");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("restored");
        QTest::newRow("other EIN, No") << "98-7654321" << 16 << true << false;
        QTest::newRow("other EIN, Yes") << "98-7654321" << 2 << true << true;
        QTest::newRow("same EIN written apart") << "123456789" << 16 << false << true;
    }

    void otherEmployerAsksFirst()
    {
        QFETCH(QString, ein);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, restored);
        const QString other = world->path(QStringLiteral("elsewhere/Zenith 2025.db"));
        kit::World::makeFile(other, QStringLiteral("Zenith"));
        addEmployer(other, QStringLiteral("Zenith LLC"), ein);
        addUser(openPath, QStringLiteral("current"));
        const QByteArray before = fw::test::fileBytes(openPath);
        world->boxes.answers << 16; // No: no backup first
        if (asked)
            world->boxes.answers << answer;
        world->platform().answerOpenPanel(other);
        DatabaseBackup::Restore_DB(world->session);
        QCOMPARE(sawBox(QStringLiteral("Backup is for a different employer.")), asked);
        if (asked) {
            const kit::Box& q = world->boxes.boxes.at(1);
            QCOMPARE(q.style, 10);
            QVERIFY(q.details.contains(QStringLiteral("Zenith LLC")));
            QVERIFY(q.details.contains(QStringLiteral("Acme Inc")));
        }
        QCOMPARE(sawBox(QStringLiteral("Successfully restored from backup.")), restored);
        QCOMPARE(hasUser(openPath, QStringLiteral("current")), !restored);
        if (!restored) {
            QCOMPARE(fw::test::fileBytes(openPath), before);
            QVERIFY(db().IsReady());
        }
    }

    // A copy left by a backup that was killed before its rename goes the next
    // time the folder is written; a fresh one may belong to a running copy.
    void leftoverSideCopiesAreRemoved()
    {
        QDir().mkpath(backupsDir());
        const QString stale = backupsDir() + QStringLiteral("/.fw1095-AbC123.db");
        const QString fresh = backupsDir() + QStringLiteral("/.fw1095-XyZ789.db");
        const QString foreign = backupsDir() + QStringLiteral("/.keep-me.db");
        for (const QString& p : {stale, fresh, foreign})
            world->env->writeFile(p.mid(world->env->root().size() + 1), "a whole hidden copy");
        {
            QFile f(stale);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-2 * DatabaseBackup::kStaleSideFileSecs),
                                  QFileDevice::FileModificationTime));
        }
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        QVERIFY(DatabaseBackup::OnBackup(world->session));
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(fresh));
        QVERIFY(QFile::exists(foreign));
        QVERIFY(kit::World::read(proposed()).backup);
    }

    // The folder is synced after the rename, for the backup and the restore.
    void renameIsSyncedToTheFolder()
    {
        QStringList synced;
        const auto saved = DatabaseBackup::syncFolder();
        DatabaseBackup::syncFolder() = [&](const QString& folder) {
            // Called once the new file is in place.
            synced << folder + (QFileInfo::exists(proposed()) ? QStringLiteral(" +") : QStringLiteral(" -"));
            return saved(folder);
        };
        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        const bool backedUp = DatabaseBackup::OnBackup(world->session);
        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(proposed());
        DatabaseBackup::Restore_DB(world->session);
        DatabaseBackup::syncFolder() = saved;
        QVERIFY(backedUp);
        QVERIFY(sawBox(QStringLiteral("Successfully restored from backup.")));
        // The backup's folder first, the open file's last (the restore's
        // private scratch folder between them).
        QVERIFY(synced.size() >= 2);
        QCOMPARE(synced.first(), QDir::cleanPath(backupsDir()) + QStringLiteral(" +"));
        QCOMPARE(synced.last(), QFileInfo(openPath).absolutePath() + QStringLiteral(" +"));
    }

    void failedReplacementLeavesOpenFileIntact()
    {
        const QString backup = backupsDir() + QStringLiteral("/good.db");
        makeBackup(backup, QStringLiteral("Acme"));
        addUser(openPath, QStringLiteral("current"));
        world->access.notWritable << QFileInfo(openPath).absolutePath();
        const QByteArray before = fw::test::fileBytes(openPath);
        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(backup);
        DatabaseBackup::Restore_DB(world->session);
        const kit::Box& box = world->boxes.boxes.last();
        QCOMPARE(box.title, QStringLiteral("Unable to restore from backup."));
        QVERIFY(box.details.startsWith(
            QStringLiteral("Unable to copy the temporary restore database to the currently open database.")));
        QVERIFY(box.details.endsWith(openPath));
        QCOMPARE(fw::test::fileBytes(openPath), before);
        QVERIFY(db().IsReady());
        QVERIFY(hasUser(openPath, QStringLiteral("current")));
        QCOMPARE(QDir(configDir.GetDir()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QFileInfo(fw::sql::FileClaim::claimPath(openPath)).fileName(), QStringLiteral("Acme 2025.db")}));
    }

    // Restoring onto a disk that is full says so, with the folder, and
    // leaves the open database as it was: no one is sent to ask for access
    // they already have.
    void restoreOntoFullDiskSaysTheDiskIsFull()
    {
        const QString backup = backupsDir() + QStringLiteral("/good.db");
        makeBackup(backup, QStringLiteral("Acme"));
        db().Close();
        fw::test::SmallDisk disk(world->path(QStringLiteral("small")), 1024 * 1024);
        if (!disk.mounted())
            QSKIP("needs root to mount a small disk");
        const QString onDisk = disk.folder() + QStringLiteral("/Acme 2025.db");
        QVERIFY(QFile::copy(openPath, onDisk));
        QVERIFY(db().Init(onDisk, true, true, true, QStringLiteral("Acme")));
        QVERIFY(disk.fill(4096));
        const QByteArray before = fw::test::fileBytes(onDisk);
        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(backup);
        DatabaseBackup::Restore_DB(world->session);
        const kit::Box& box = world->boxes.boxes.last();
        QCOMPARE(box.title, QStringLiteral("Unable to restore from backup."));
        QVERIFY2(box.details.contains(QStringLiteral("the disk is full")) && box.details.contains(disk.folder())
                     && !box.details.contains(QStringLiteral("Read & Write")),
                 qPrintable(box.details));
        QCOMPARE(fw::test::fileBytes(onDisk), before);
        QVERIFY(db().IsReady());
        db().Close();
    }

    // The program goes on without a file open, saying why, where it once
    // ended with "An unexpected error occured".
    void failedReplacementThatCannotReopenSaysWhyAndGoesOn()
    {
        const QString backup = backupsDir() + QStringLiteral("/good.db");
        makeBackup(backup, QStringLiteral("Acme"));
        // A folder takes the open file's place: the checked copy cannot be
        // renamed over it and the file cannot be opened again.
        QVERIFY(QFile::remove(openPath));
        QVERIFY(QDir().mkpath(openPath + QStringLiteral("/inside")));
        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(backup);
        DatabaseBackup::Restore_DB(world->session);
        QCOMPARE(world->boxes.boxes.size(), 3);
        QVERIFY(world->boxes.boxes.at(1).details.startsWith(
            QStringLiteral("Unable to copy the temporary restore database to the currently open database.")));
        const kit::Box& last = world->boxes.boxes.last();
        QCOMPARE(last.caption, QStringLiteral("The open database could not be opened again."));
        QVERIFY2(last.details.contains(openPath) && last.details.contains(QStringLiteral("goes on without a database open"))
                     && !last.details.contains(QStringLiteral("unexpected")),
                 qPrintable(last.details));
        QVERIFY(!db().IsReady());
        QVERIFY(kit::World::read(backup).backup); // the backup itself is unchanged
    }

    void menuCommandsThroughTheMainWindow()
    {
        db().Close();
        AppDelegate::hooks() = AppDelegate::Hooks();
        installMaintenanceHooks();
        AppDelegate w;
        databaseInfo entry;
        entry.setName(QStringLiteral("Acme"));
        entry.setPath(openPath);
        entry.setYear(2025);
        QVERIFY(w.OpenDatabase(entry));
        CompanyDatabase& db = w.companyDatabase();

        answerCloudWindow();
        world->platform().answerSavePanel(proposed());
        w.Backup_DB->trigger();
        QVERIFY(kit::World::read(proposed()).backup);
        QVERIFY(db.IsReady());
        QCOMPARE(db.GetPath(), openPath);
        QCOMPARE(db.GetInUseCount(), 1);

        world->boxes.answers << 16; // No: no backup first
        world->platform().answerOpenPanel(proposed());
        w.Restore_DB->trigger();
        QVERIFY(world->boxes.captions().contains(QStringLiteral("Successfully restored from backup.")));
        // The window shows the restored database, open and listed.
        QVERIFY(db.IsReady());
        QCOMPARE(db.GetPath(), openPath);
        QCOMPARE(kit::World::read(openPath).inUse, 1);
        QVERIFY(w.Db_name->text().startsWith(db.GetName()));
        QVERIFY(w.CloseDB_FM->isEnabled());
        AppDelegate::hooks() = AppDelegate::Hooks();
    }

    // With no database open both File menu items stay available and each
    // says why it cannot act, before any window, panel or copy.
    void menuItemsWithoutOpenDatabaseSayWhy_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("details");
        QTest::newRow("backup") << "Backup_DB" << "Backup Database"
                                << "Please open a database, then you can create a backup of it.";
        QTest::newRow("restore") << "Restore_DB" << "Restore Database"
                                 << "Please create a database and create a backup then you can use restore option!!";
    }

    void menuItemsWithoutOpenDatabaseSayWhy()
    {
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(QString, details);
        db().Close();
        AppDelegate::hooks() = AppDelegate::Hooks();
        installMaintenanceHooks();
        {
            AppDelegate w;
            w.Refresh();
            QCOMPARE(w.Db_name->text(), QStringLiteral("Not Open"));
            auto* action = w.findChild<QAction*>(item);
            QVERIFY(action && action->isEnabled());
            const qsizetype before = world->boxes.boxes.size();
            action->trigger();
            QCOMPARE(world->boxes.boxes.size(), before + 1);
            QCOMPARE(world->boxes.boxes.last().details, details);
            QCOMPARE(world->boxes.boxes.last().title, title);
            QVERIFY(world->platform().modals.isEmpty());
            QVERIFY(world->platform().panels.isEmpty());
            QVERIFY(!w.companyDatabase().IsReady());
            QCOMPARE(QDir(backupsDir()).entryList({QStringLiteral("*.db")}), QStringList());
        }
        AppDelegate::hooks() = AppDelegate::Hooks();
    }

    void restoreWithoutOpenDatabase()
    {
        db().Close();
        DatabaseBackup::Restore_DB(world->session);
        QCOMPARE(world->boxes.boxes.size(), 1);
        QCOMPARE(world->boxes.boxes.first().details,
                 QStringLiteral("Please create a database and create a backup then you can use restore option!!"));
        QVERIFY(world->platform().panels.isEmpty());
    }
};

FW_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
