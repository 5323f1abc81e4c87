// Company files shared with a second process: another copy of the program,
// or another program holding SQLite's locks. The second process is the
// test started again in a role of its own, with locks of its own, as the
// kernel sees them.

#include "storage/company/CompanyDatabase.h"
#include "storage/company/CompanyFileLook.h"
#include "storage/company/Integrity.h"
#include "storage/sqlite/DatabaseFile.h"
#include "platform/ScratchArea.h"
#include "tests/storage/FreshCompanyFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/HotJournal.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/ReadFault.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <QtTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

using fw::test::Child;
using fw::test::TestEnv;

namespace {

void addRecipients(CompanyDatabase& db, int count, const QString& stem)
{
    for (int i = 0; i < count; ++i) {
        RecipientALEInfo r;
        r.setCompany_FK(0);
        r.setLName(stem + QString::number(i));
        QVERIFY(db.insertALERecipientInfo(r));
    }
}

QString makeCompanyFile(const TestEnv& env, const QString& folder = QString())
{
    const QString path = (folder.isEmpty() ? env.root() : folder) + QStringLiteral("/Acme 2025.db");
    fw::test::freshCompanyFile(path);
    CompanyDatabase db;
    if (!db.Init(path, true, true, true, QStringLiteral("Acme")))
        return QString();
    addRecipients(db, 30, QStringLiteral("Sound"));
    db.Close();
    return path;
}

int recipientCount(const QString& path)
{
    fw::sql::Database db;
    if (!db.open(path, fw::sql::Database::Mode::ReadOnly))
        return -1;
    return db.scalar(QStringLiteral("select count(*) from recipient_C_1;")).toInt();
}

// A change a crash cut short: every employee renamed lastName, and a page
// filler so that the journal holds many pages.
QString halfDoneChange(const QString& lastName)
{
    return QStringLiteral("update recipient_C_1 set LName = '%1'; create table filler (b);"
                          "insert into filler values (randomblob(300000));")
        .arg(lastName);
}

bool leaveHalfDoneJournal(const QString& path, const QString& lastName)
{
    return fw::test::leaveHotJournal(path, halfDoneChange(lastName));
}

// Whether the kernel holds a lock of the process (the second argument) on
// the file, as another process asks it: 0 held, 1 not held, 2 the question
// failed. Asked with fcntl rather than SQLite, as a plain reader would.
FW_CHILD_ROLE(filesafety_lock_probe)
{
    const int fd = ::open(QFile::encodeName(channel.args.value(0)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 2;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const int rc = ::fcntl(fd, F_GETLK, &fl);
    ::close(fd);
    if (rc != 0)
        return 2;
    return fl.l_type != F_UNLCK && fl.l_pid == channel.args.value(1).toInt() ? 0 : 1;
}

int lockSeenFromOtherProcess(const QString& path)
{
    return Child("filesafety_lock_probe", {path, QString::number(::getpid())}).finish();
}

// A reader in the middle of a read of the file: holds SQLite's shared range
// until the parent's go.
FW_CHILD_ROLE(filesafety_reader)
{
    const int fd = ::open(QFile::encodeName(channel.args.value(0)).constData(), O_RDONLY | O_CLOEXEC);
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0x40000002;
    fl.l_len = 510;
    channel.say(fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0 ? "held" : "not held");
    channel.waitForGo();
    return 0;
}

// Another copy of the program in the middle of an import: 500 people added
// in an open transaction, committed on the parent's go (exit 0 once
// committed).
FW_CHILD_ROLE(filesafety_importing_copy)
{
    QCoreApplication app(channel.argc, channel.argv);
    fw::test::useTestSettings();
    CompanyDatabase db;
    if (!db.Init(channel.args.value(0), true, true, true, QString())) {
        channel.say("not opened");
        return 1;
    }
    db.db().begin();
    for (int i = 0; i < 500; ++i) {
        RecipientALEInfo r;
        r.setCompany_FK(0);
        r.setLName(QStringLiteral("Pending%1").arg(i));
        db.insertALERecipientInfo(r);
    }
    channel.say("importing");
    channel.waitForGo();
    const bool committed = db.db().commit();
    db.Close();
    return committed ? 0 : 3;
}

// Another copy holding the file's claim (with "restore", after another file
// took the file's name, as a restore's swap does): says the claim file's
// path and waits.
FW_CHILD_ROLE(filesafety_claim_holder)
{
    QCoreApplication app(channel.argc, channel.argv);
    const QString file = channel.args.value(0);
    fw::Failure why;
    const auto claim = fw::sql::FileClaim::take(file, nullptr, &why);
    if (!claim)
        return 1;
    const QString claimFile = fw::sql::FileClaim::claimPath(file);
    if (channel.args.value(1) == QLatin1String("restore")
        && (!QFile::copy(file, file + QStringLiteral(".new"))
            || ::rename(QFile::encodeName(file + QStringLiteral(".new")).constData(), QFile::encodeName(file).constData())
                != 0))
        return 2;
    channel.say(QFile::encodeName(claimFile));
    channel.waitForGo();
    return 0;
}

// Another copy marking its use of a file several copies use at once (the
// configuration database): says "held" or "not held" and waits.
FW_CHILD_ROLE(filesafety_shared_use)
{
    const auto use = fw::sql::SharedUse::share(channel.args.value(0));
    channel.say(use ? "held" : "not held");
    channel.waitForGo();
    return 0;
}

// A process holding an exclusive flock on the file: says "held" and waits.
FW_CHILD_ROLE(filesafety_flock_holder)
{
    const int fd = ::open(QFile::encodeName(channel.args.value(0)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return 1;
    channel.say("held");
    channel.waitForGo();
    return 0;
}

// Another account opening the file for work and to read only: what each
// said, parted by a line "--".
FW_CHILD_ROLE(filesafety_open_and_read)
{
    QCoreApplication app(channel.argc, channel.argv);
    fw::test::useTestSettings();
    const QString path = channel.args.value(0);
    CompanyDatabase db;
    const bool opened = db.Init(path, true, true, true, QString());
    // Read only, as a check or a copy reads it: the same reason.
    CompanyDatabase reader;
    const QString read = reader.openReadOnly(path) ? QStringLiteral("read") : reader.openFailure();
    channel.say(opened ? QStringLiteral("opened") : db.openFailure() + QStringLiteral("\n--\n") + read);
    return 0;
}

// What a check, a copy (into "copies" beside it) and a read find, each on
// the file as left.
QString judgeCrashLeftFile(const QString& path)
{
    QStringList found;
    const fw::sql::FileCheck check = fw::storage::checkCompanyFile(path);
    found << QStringLiteral("check:%1").arg(check.sound() ? QStringLiteral("sound")
                                            : check.state == fw::sql::FileCheck::State::Damaged
                                                ? QStringLiteral("damaged")
                                                : fw::storage::checkWords(check));
    const QString copy = QFileInfo(path).absolutePath() + QStringLiteral("/copies/Acme copy.db");
    const fw::sql::FileCopy copied = fw::sql::copyDatabaseFile(path, copy);
    found << QStringLiteral("copy:%1:%2").arg(copied.copied() ? QStringLiteral("made") : copied.failure.words)
                 .arg(copied.copied() ? recipientCount(copy) : -1);
    CompanyDatabase db;
    if (!db.openReadOnly(path)) {
        found << QStringLiteral("read:") + db.openFailure();
    } else {
        QStringList names;
        for (const RecipientALEInfo& r : db.getALERecipients(0))
            names << r.getLName().left(5);
        names.removeDuplicates();
        found << QStringLiteral("read:%1").arg(names.join(QLatin1Char(',')));
        found << QStringLiteral("filler:%1").arg(db.db().tableExists(QStringLiteral("filler")));
    }
    return found.join(QLatin1Char(' '));
}

FW_CHILD_ROLE(filesafety_judge)
{
    QCoreApplication app(channel.argc, channel.argv);
    fw::test::useTestSettings();
    channel.say(judgeCrashLeftFile(channel.args.value(0)));
    return 0;
}

// One of the ways the program opens a company file, run with only spare
// descriptors left under a real limit on open files (RLIMIT_NOFILE): what
// it told, on one line, or "ok" once done.
FW_CHILD_ROLE(filesafety_few_descriptors)
{
    QCoreApplication app(channel.argc, channel.argv);
    fw::test::useTestSettings();
    const QString path = channel.args.value(0);
    const QString way = channel.args.value(1);
    const int spare = channel.args.value(2).toInt();
    // The run's own folder, which a run makes once, is made before.
    fw::runFolder();
    const fw::test::FewDescriptors few(spare);
    if (!few.set())
        return 1;
    QString told = QStringLiteral("ok");
    if (way == QLatin1String("work")) {
        CompanyDatabase db;
        if (!db.Init(path, true, true, true, QString()))
            told = fw::failureMessage(db.failure(), QString());
        db.Close();
    } else if (way == QLatin1String("read")) {
        CompanyDatabase db;
        if (!db.openReadOnly(path))
            told = fw::failureMessage(db.failure(), QString());
    } else if (way == QLatin1String("check")) {
        const fw::sql::FileCheck check = fw::storage::checkCompanyFile(path);
        if (!check.sound())
            told = (check.state == fw::sql::FileCheck::State::Damaged ? QStringLiteral("damaged: ") : QString())
                + fw::failureMessage(check.failure, QString());
    } else if (way == QLatin1String("copy")) {
        const fw::sql::FileCopy copied =
            fw::sql::copyDatabaseFile(path, QFileInfo(path).absolutePath() + QStringLiteral("/copies/Acme copy.db"));
        if (!copied.copied())
            told = fw::failureMessage(copied.failure, QString());
    }
    channel.say(told.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return 0;
}

// A company file the account "nobody" may also write, in a folder it may
// write in: a folder shared by two users.
QString makeSharedCompanyFile(const TestEnv& env)
{
    const QString path = makeCompanyFile(env);
    fw::test::openFolderToChild(env.root(), true);
    ::chmod(QFile::encodeName(path).constData(), 0666);
    return path;
}

} // namespace

class TestFileSafety : public QObject {
    Q_OBJECT
private slots:
    // The check of an open file while an import's transaction is open reads
    // through SQLite only: the import keeps its lock in the kernel (which
    // keeps another process from taking its journal for a crashed one), the
    // check says "in use", and the import commits into a sound file.
    void checkDuringAnOpenTransactionKeepsItsLock()
    {
        TestEnv env;
        const QString path = makeCompanyFile(env);
        QVERIFY(!path.isEmpty());
        CompanyDatabase import;
        QVERIFY(import.Init(path, false, false, false, QString()));
        QVERIFY(import.db().begin());
        addRecipients(import, 20, QStringLiteral("Imported"));
        QCOMPARE(lockSeenFromOtherProcess(path), 0);

        const fw::sql::FileCheck check = fw::storage::checkCompanyFile(path);
        QCOMPARE(check.state, fw::sql::FileCheck::State::InUse);
        QCOMPARE(fw::storage::checkWords(check), fw::storage::kInUseSentence);
        QCOMPARE(lockSeenFromOtherProcess(path), 0);
        // Opening the same file for a job of this process reads it through
        // SQLite as well.
        {
            CompanyDatabase job;
            job.Init(path, false, false, false, QString());
        }
        QCOMPARE(lockSeenFromOtherProcess(path), 0);

        QVERIFY(import.db().commit());
        import.Close();
        QVERIFY(fw::storage::checkCompanyFile(path).sound());
        QCOMPARE(recipientCount(path), 30 + 20);
    }

    // The program's own journal after a crash is rolled back as SQLite
    // does, also once the next start has swept what the crashed run left:
    // the claim beside the file, which notes the journal, stays for the
    // opening that plays it back, and goes then.
    void theProgramsOwnJournalIsRolledBackAfterTheSweep()
    {
        TestEnv env;
        const QString path = makeCompanyFile(env);
        QVERIFY(!path.isEmpty());
        QVERIFY(leaveHalfDoneJournal(path, QStringLiteral("Half done")));
        fw::sweepLeftovers();
        QCOMPARE(QDir(env.root()).entryList({QStringLiteral(".fw1095-*")}, QDir::Files | QDir::Hidden).size(), 1);
        CompanyDatabase db;
        QVERIFY2(db.Init(path, true, true, true, QString()), qPrintable(db.openFailure()));
        QStringList names;
        for (const RecipientALEInfo& r : db.getALERecipients(0))
            names << r.getLName().left(5);
        names.removeDuplicates();
        QCOMPARE(names, QStringList{QStringLiteral("Sound")});
        QVERIFY(!db.db().tableExists(QStringLiteral("filler")));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
        db.Close();
        QCOMPARE(QDir(env.root()).entryList({QStringLiteral(".fw1095-*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Short of descriptors (a real limit on open files, stepped from none
    // spare to enough across the steps of each way in: the claim, the
    // connection, its journal, the copy's files, the check, a crash's
    // recovery), a refusal names that want and what helps (close what is
    // not needed, have the limit raised), never access, a read-only file or
    // folder, damage or a check that did not run; and the file is as it was.
    void wantOfDescriptorsIsToldAsSuch_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("crashLeft");
        QTest::newRow("open for work") << "work" << false;
        QTest::newRow("open to read") << "read" << false;
        QTest::newRow("the check") << "check" << false;
        QTest::newRow("a copy") << "copy" << false;
        QTest::newRow("open to read a file a crash left") << "read" << true;
        QTest::newRow("open for work a file a crash left") << "work" << true;
    }

    void wantOfDescriptorsIsToldAsSuch()
    {
        FW_SKIP_IF_SANITIZED_FEW_DESCRIPTORS();
        QFETCH(QString, way);
        QFETCH(bool, crashLeft);
        TestEnv env;
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("copies"))));
        int refused = 0;
        int done = 0;
        for (int spare = 0; spare <= 8; ++spare) {
            const QString path = makeCompanyFile(env);
            QVERIFY(!path.isEmpty());
            if (crashLeft)
                QVERIFY(leaveHalfDoneJournal(path, QStringLiteral("Half")));
            const QString journal = path + QStringLiteral("-journal");
            const QByteArray before = fw::test::fileBytes(path);
            const QByteArray journalBefore = crashLeft ? fw::test::fileBytes(journal) : QByteArray();
            Child child("filesafety_few_descriptors", {path, way, QString::number(spare)});
            const QString told = QString::fromUtf8(child.nextLine());
            QCOMPARE(child.finish(), 0);
            if (told == QLatin1String("ok")) {
                ++done;
            } else {
                ++refused;
                const QString mistold = fw::test::descriptorWantMistold(told);
                QVERIFY2(mistold.isEmpty(), qPrintable(QStringLiteral("%1 spare: %2").arg(spare).arg(mistold)));
                QCOMPARE(fw::test::fileBytes(path), before);
                if (crashLeft)
                    QCOMPARE(fw::test::fileBytes(journal), journalBefore);
            }
            QVERIFY(QFile::remove(path));
            QFile::remove(journal);
            QFile::remove(env.path(QStringLiteral("copies/Acme copy.db")));
        }
        QVERIFY(refused > 0);
        QVERIFY(done > 0);
    }

    // A file a crash left with its journal, while another program reads it
    // (its read lock held): the journal cannot be rolled back for now. The
    // check and a read say "in use" in the one sentence every lock is told
    // in, never damage; once the reader is gone the file is recovered.
    void hotJournalUnderAnotherReaderIsInUse()
    {
        TestEnv env;
        const QString path = makeCompanyFile(env);
        QVERIFY(!path.isEmpty());
        QVERIFY(leaveHalfDoneJournal(path, QStringLiteral("Half done")));
        Child reader("filesafety_reader", {path});
        QCOMPARE(reader.nextLine(), QByteArray("held"));

        const fw::sql::FileCheck check = fw::storage::checkCompanyFile(path);
        QCOMPARE(check.state, fw::sql::FileCheck::State::InUse);
        QCOMPARE(check.failure.reason, fw::Failure::Reason::InUse);
        QVERIFY2(check.failure.words.startsWith(fw::sql::kInUseSentence), qPrintable(check.failure.words));
        CompanyDatabase read;
        QVERIFY(!read.openReadOnly(path));
        QCOMPARE(read.failure().reason, fw::Failure::Reason::InUse);
        QVERIFY2(read.failure().words.startsWith(fw::sql::kInUseSentence), qPrintable(read.failure().words));
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-journal")));

        reader.go();
        QCOMPARE(reader.finish(), 0);
        QVERIFY(fw::storage::checkCompanyFile(path).sound());
        QCOMPARE(recipientCount(path), 30);
    }

    // A second copy of the program is told who has the file and changes
    // nothing: no write, no rollback of the first copy's transaction. Once
    // the first copy ends (closed, or killed), the file opens again; a
    // killed copy's transaction is rolled back then, and only then.
    void secondCopyIsRefused_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("first copy commits and closes") << false;
        QTest::newRow("first copy is killed mid-transaction") << true;
    }

    void secondCopyIsRefused()
    {
        QFETCH(bool, killed);
        TestEnv env;
        const QString path = makeCompanyFile(env);
        QVERIFY(!path.isEmpty());
        Child first("filesafety_importing_copy", {path});
        QCOMPARE(first.nextLine(), QByteArray("importing"));
        const QByteArray before = fw::test::fileBytes(path);

        for (bool forWork : {true, false}) {
            CompanyDatabase second;
            QVERIFY(!second.Init(path, forWork, forWork, forWork, QString()));
            QVERIFY(!second.IsReady());
            const QString why = second.openFailure();
            QVERIFY2(why.contains(QRegularExpression(QStringLiteral(
                         "^\"Acme 2025.db\" is open in another window of Fennowick 1095 since \\d\\d:\\d\\d\\."))),
                     qPrintable(why));
            QCOMPARE(second.failure().reason, fw::Failure::Reason::InUse);
            QVERIFY(second.failure().unchanged);
        }
        QCOMPARE(fw::test::fileBytes(path), before);
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-journal")));

        if (killed) {
            first.kill();
        } else {
            first.go();
            QCOMPARE(first.finish(), 0);
        }
        CompanyDatabase again;
        QVERIFY2(again.Init(path, true, true, true, QString()), qPrintable(again.openFailure()));
        again.Close();
        QCOMPARE(recipientCount(path), killed ? 30 : 30 + 500);
        QVERIFY(fw::storage::checkCompanyFile(path).sound());
        QCOMPARE(QDir(env.root()).entryList({QStringLiteral(".fw1095-*.lock")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // A copy killed while it holds a company file's claim, after a restore
    // gave the file a new inode, leaves a claim file that no open meets
    // again: the next start's sweep removes it, while the claim a running
    // copy holds stays until that copy lets it go.
    void claimOfAKilledCopyIsSweptAtStart()
    {
        TestEnv env;
        QTemporaryDir temp;
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const QString path = makeCompanyFile(env);
        const QString other = env.path(QStringLiteral("Other 2025.db"));
        QVERIFY(QFile::copy(path, other));
        Child killed("filesafety_claim_holder", {path, QStringLiteral("restore")});
        Child running("filesafety_claim_holder", {other});
        const QString left = QFile::decodeName(killed.nextLine());
        const QString held = QFile::decodeName(running.nextLine());
        QVERIFY(!left.isEmpty() && !held.isEmpty());
        killed.kill();
        QCOMPARE(killed.finish(), -1 - SIGKILL);
        QVERIFY(QFileInfo::exists(left));
        QVERIFY(fw::sql::FileClaim::claimPath(path) != left);

        QVERIFY(fw::sweepLeftovers() > 0);
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo::exists(held));
        fw::Failure why;
        QVERIFY(!fw::sql::FileClaim::take(other, nullptr, &why));
        running.go();
        QCOMPARE(running.finish(), 0);
        QCOMPARE(QDir(env.root()).entryList({QStringLiteral(".fw1095-*.lock")}, QDir::Files | QDir::Hidden),
                 QStringList());
        QVERIFY(fw::sql::FileClaim::take(path, nullptr, &why));
        qputenv("TMPDIR", oldTemp);
    }

    // Claim files left beside a database by copies that ended before claims
    // were noted for the sweep, of files no longer there, go when a file of
    // that folder is opened; one a running copy holds stays.
    void orphanClaimsGoWhenTheFolderIsOpened()
    {
        TestEnv env;
        const QString path = makeCompanyFile(env);
        const auto orphanClaim = [&env](const QString& name) {
            const QString gone = env.writeFile(name, "x");
            struct stat st {};
            ::stat(QFile::encodeName(gone).constData(), &st);
            const QString claim = env.writeFile(QStringLiteral(".fw1095-%1.lock").arg(qulonglong(st.st_ino)), "pid 1");
            // Moved to another folder (its inode kept, so no new file here takes it).
            QDir().mkpath(env.path(QStringLiteral("elsewhere")));
            QFile::rename(gone, env.path(QStringLiteral("elsewhere/")) + name);
            return claim;
        };
        const QString left = orphanClaim(QStringLiteral("gone.db"));
        const QString held = orphanClaim(QStringLiteral("moved.db"));
        Child holder("filesafety_flock_holder", {held});
        QCOMPARE(holder.nextLine(), QByteArray("held"));
        CompanyDatabase db;
        QVERIFY2(db.Init(path, true, true, true, QString()), qPrintable(db.openFailure()));
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo::exists(held));
        QVERIFY(QFileInfo::exists(fw::sql::FileClaim::claimPath(path)));
        db.Close();
        holder.go();
        QCOMPARE(holder.finish(), 0);
    }

    // Whatever is planted where the claim goes (a link to the database or to
    // another file, a folder) is left alone, the database stays byte for
    // byte as it was, and the open is refused, saying why.
    void plantedClaimFileIsRefused_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("reason");
        QTest::newRow("symbolic link to the database") << "symlink-db" << "a link to another file";
        QTest::newRow("symbolic link to another file") << "symlink-other" << "a link to another file";
        QTest::newRow("dangling symbolic link") << "symlink-none" << "a link to another file";
        QTest::newRow("hard link to the database") << "hardlink-db" << "a second name of another file";
        QTest::newRow("hard link to another file") << "hardlink-other" << "a second name of another file";
        QTest::newRow("folder") << "folder" << "a folder";
    }

    void plantedClaimFileIsRefused()
    {
        QFETCH(QString, planted);
        QFETCH(QString, reason);
        TestEnv env;
        const QString path = makeCompanyFile(env);
        QVERIFY(!path.isEmpty());
        const QString other = env.writeFile(QStringLiteral("notes.txt"), QByteArrayLiteral("the user's own notes\n"));
        const QString claim = fw::sql::FileClaim::claimPath(path);
        QVERIFY(claim.startsWith(env.root() + QStringLiteral("/.fw1095-")));
        const QByteArray target = QFile::encodeName(planted.endsWith(QLatin1String("-db")) ? path
                                                    : planted.endsWith(QLatin1String("-none"))
                                                    ? env.path(QStringLiteral("nowhere"))
                                                    : other);
        const QByteArray at = QFile::encodeName(claim);
        if (planted.startsWith(QLatin1String("symlink")))
            QCOMPARE(::symlink(target.constData(), at.constData()), 0);
        else if (planted.startsWith(QLatin1String("hardlink")))
            QCOMPARE(::link(target.constData(), at.constData()), 0);
        else
            QVERIFY(QDir().mkdir(claim));
        const QByteArray databaseBefore = fw::test::fileBytes(path);
        const QByteArray otherBefore = fw::test::fileBytes(other);

        for (bool forWork : {true, false}) {
            CompanyDatabase db;
            QVERIFY(!db.Init(path, forWork, forWork, forWork, QString()));
            const QString why = db.openFailure();
            QVERIFY2(why.contains(claim) && why.contains(reason), qPrintable(why));
            QVERIFY(db.failure().unchanged);
        }
        fw::Failure why;
        QVERIFY(!fw::sql::FileClaim::take(path, nullptr, &why));
        QVERIFY(why.words.contains(reason));
        QVERIFY(why.unchanged);
        QCOMPARE(fw::test::fileBytes(path), databaseBefore);
        QCOMPARE(fw::test::fileBytes(other), otherBefore);
        QVERIFY(QFileInfo(claim).isSymLink() || QFileInfo(claim).exists());
        // Once the folder is cleared, the file opens.
        if (planted == QLatin1String("folder"))
            QVERIFY(QDir().rmdir(claim));
        else
            QCOMPARE(::unlink(at.constData()), 0);
        CompanyDatabase db;
        QVERIFY2(db.Init(path, true, true, true, QString()), qPrintable(db.openFailure()));
        QVERIFY(QFileInfo(claim).isFile() && !QFileInfo(claim).isSymLink());
        QVERIFY(fw::test::fileBytes(claim).startsWith("pid="));
    }

    // A second user in a shared folder meets the first user's claim and is
    // refused by name, whichever of the two holds it; a claim file the
    // second user may not read (left by a run under another account)
    // counts as held.
    void claimOfAnotherUserRefusesSecondCopy_data()
    {
        QTest::addColumn<bool>("childHolds");
        QTest::newRow("another user holds it, this user opens") << true;
        QTest::newRow("this user's unreadable claim, another user opens") << false;
    }

    void claimOfAnotherUserRefusesSecondCopy()
    {
        QFETCH(bool, childHolds);
        if (::geteuid() != 0)
            QSKIP("needs root to run a child under a second account");
        TestEnv env(TestEnv::Reach::OtherAccounts);
        const QString path = makeSharedCompanyFile(env);
        QVERIFY(!path.isEmpty());
        const QString claim = fw::sql::FileClaim::claimPath(path);

        if (childHolds) {
            fw::test::OtherCopy other(path, {.unprivileged = true});
            QCOMPARE(other.answer(), QStringLiteral("open"));
            // The claim is shared as the database is: the second user can
            // read it, and only its owner can write it.
            QCOMPARE(QFileInfo(claim).permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::ReadOther);
            const QByteArray before = fw::test::fileBytes(path);
            CompanyDatabase db;
            QVERIFY(!db.Init(path, true, true, true, QString()));
            QVERIFY2(db.openFailure().contains(QStringLiteral("by the user \"nobody\"")), qPrintable(db.openFailure()));
            QCOMPARE(fw::test::fileBytes(path), before);
            QCOMPARE(other.release(), 0);
        } else {
            // A claim file only its owner may read, as a run under another
            // account leaves it.
            const int fd = ::open(QFile::encodeName(claim).constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
            QVERIFY(fd >= 0);
            ::close(fd);
            const QByteArray before = fw::test::fileBytes(path);
            const QString answer = fw::test::OtherCopy(path, {.unprivileged = true}).answer();
            QVERIFY2(answer.contains(QStringLiteral("reserved by the user \"root\"")) && answer.contains(claim),
                     qPrintable(answer));
            QCOMPARE(fw::test::fileBytes(path), before);
        }
    }

    // A file every account of an office may write, used by another
    // account's copy, is never taken for this copy's alone: that copy may
    // read the mark beside it, made by this account now or before.
    void sharedUseOfAnotherAccountIsMet_data()
    {
        QTest::addColumn<bool>("markLeftOwnerOnly");
        QTest::newRow("mark made now") << false;
        QTest::newRow("mark left readable by its owner only") << true;
    }
    void sharedUseOfAnotherAccountIsMet()
    {
        QFETCH(bool, markLeftOwnerOnly);
        if (::geteuid() != 0)
            QSKIP("needs root to run a child under a second account");
        TestEnv env(TestEnv::Reach::OtherAccounts);
        const QString path = makeSharedCompanyFile(env);
        QVERIFY(!path.isEmpty());
        if (markLeftOwnerOnly) {
            const int fd = ::open(QFile::encodeName(fw::sql::SharedUse::markPath(path)).constData(),
                                  O_RDWR | O_CREAT | O_EXCL, 0600);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        QVERIFY(fw::sql::SharedUse::share(path));
        fw::test::Child other("filesafety_shared_use", {path}, {.unprivileged = true});
        QCOMPARE(other.nextLine(), QByteArray("held"));
        QString why;
        QVERIFY(!fw::sql::SharedUse::alone(path, &why));
        QVERIFY2(why.contains(QStringLiteral("in use by another copy")), qPrintable(why));
        other.go();
        QCOMPARE(other.finish(), 0);
        QVERIFY(fw::sql::SharedUse::alone(path, nullptr));
    }

    // What a held claim says of its holder is believed only from its owner:
    // a claim another member of the office wrote, naming someone else, or
    // one others may have rewritten, is told as held by its owner, in none
    // of its own words.
    void claimIsBelievedOnlyFromItsOwner_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("believed");
        QTest::newRow("names another user") << "the auditor" << 0640 << false;
        QTest::newRow("names its owner, others may write it") << "61002" << 0660 << false;
        QTest::newRow("names its owner, only the owner writes it") << "61002" << 0640 << true;
    }

    void claimIsBelievedOnlyFromItsOwner()
    {
        QFETCH(QString, named);
        QFETCH(int, mode);
        QFETCH(bool, believed);
        if (::geteuid() != 0)
            QSKIP("needs root to give a claim file another owner");
        TestEnv env;
        const QString path = makeSharedCompanyFile(env);
        QVERIFY(!path.isEmpty());
        const QString claim = fw::sql::FileClaim::claimPath(path);
        const QByteArray text = QStringLiteral("pid=4242\nhost=payroll-server\nuser=%1\nsince=%2\n")
                                    .arg(named, QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                    .toUtf8();
        const int fd = ::open(QFile::encodeName(claim).constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, text.constData(), size_t(text.size())), ssize_t(text.size()));
        QCOMPARE(::fchown(fd, 61002, 61002), 0);
        QCOMPARE(::fchmod(fd, mode_t(mode)), 0);
        ::close(fd);
        Child holder("filesafety_flock_holder", {claim});
        QCOMPARE(holder.nextLine(), QByteArray("held"));
        CompanyDatabase db;
        QVERIFY(!db.Init(path, true, true, true, QString()));
        const QString why = db.openFailure();
        QCOMPARE(db.openReason(), CompanyDatabase::OpenReason::InUse);
        QVERIFY2(why.contains(QStringLiteral("by the user \"61002\"")), qPrintable(why));
        QCOMPARE(why.contains(QStringLiteral("payroll-server")), believed);
        QVERIFY2(!why.contains(QStringLiteral("the auditor")), qPrintable(why));
        holder.go();
        QCOMPARE(holder.finish(), 0);
    }

    // Two hard-linked names of one database are one file: a copy that works
    // in it under one name keeps out a copy that opens the other.
    void hardLinkedNamesShareOneClaim()
    {
        TestEnv env;
        const QString path = makeCompanyFile(env);
        QVERIFY(!path.isEmpty());
        const QString second = env.path(QStringLiteral("Second name.db"));
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
        QCOMPARE(fw::sql::FileClaim::claimPath(second), fw::sql::FileClaim::claimPath(path));
        fw::test::OtherCopy first(path);
        QCOMPARE(first.answer(), QStringLiteral("open"));
        const QByteArray before = fw::test::fileBytes(path);
        CompanyDatabase db;
        QVERIFY(!db.Init(second, true, true, true, QString()));
        QVERIFY2(db.openFailure().startsWith(QStringLiteral("\"Second name.db\" is open in another window")),
                 qPrintable(db.openFailure()));
        QCOMPARE(fw::test::fileBytes(path), before);
        QCOMPARE(first.release(), 0);
        // Within this process the two names join one claim.
        CompanyDatabase one;
        CompanyDatabase two;
        QVERIFY(one.Init(path, true, true, true, QString()));
        QVERIFY(two.Init(second, false, false, false, QString()));
    }

    // A second name in another folder would meet a claim of its own, so a
    // file with one is opened under neither name, saying why; nothing is
    // made or changed. Once the other name is gone the file opens.
    void hardLinkInAnotherFolderIsRefused()
    {
        TestEnv env;
        const QString path = makeCompanyFile(env);
        QVERIFY(!path.isEmpty());
        const QString other = env.path(QStringLiteral("elsewhere/Second name.db"));
        QVERIFY(QDir().mkpath(QFileInfo(other).absolutePath()));
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        const QByteArray before = fw::test::fileBytes(path);
        const QStringList folderBefore =
            QDir(env.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : {path, other}) {
            CompanyDatabase db;
            QVERIFY(!db.Init(name, true, true, true, QString()));
            QVERIFY2(db.openFailure().contains(QStringLiteral("1 of them are in other folders")),
                     qPrintable(db.openFailure()));
            QVERIFY(db.failure().unchanged);
            QCOMPARE(db.failure().remedy, fw::Failure::Remedy::OneName);
        }
        QCOMPARE(fw::test::fileBytes(path), before);
        QCOMPARE(QDir(env.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), folderBefore);
        QCOMPARE(QDir(QFileInfo(other).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Second name.db")});
        QCOMPARE(::unlink(QFile::encodeName(other).constData()), 0);
        CompanyDatabase db;
        QVERIFY2(db.Init(path, true, true, true, QString()), qPrintable(db.openFailure()));
    }

    // A file a program killed in the middle of a change left with its
    // journal is judged as its last commit: rolled back in place where this
    // account may write it, or read from a private copy rolled back where
    // it may not (its folder read-only), the file and journal then left as
    // they are. Only damage beyond the unfinished change calls it damaged.
    void crashLeftFileIsJudgedRecovered_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("a folder this account writes") << false << false;
        QTest::newRow("a folder this account only reads") << true << false;
        QTest::newRow("damaged beyond the change") << false << true;
    }

    void crashLeftFileIsJudgedRecovered()
    {
        QFETCH(bool, readOnlyFolder);
        QFETCH(bool, damaged);
        if (readOnlyFolder && ::geteuid() != 0)
            QSKIP("needs root to run a child under a second account");
        // The child reaches the folder whoever may enter the temporary folder.
        TestEnv env(readOnlyFolder ? TestEnv::Reach::OtherAccounts : TestEnv::Reach::Owner);
        const QString path = makeCompanyFile(env);
        QVERIFY(!path.isEmpty());
        int accountsPage = 0;
        int pageSize = 0;
        {
            fw::sql::Database db;
            QVERIFY(db.open(path, fw::sql::Database::Mode::ReadOnly));
            accountsPage = db.scalar(QStringLiteral("select rootpage from sqlite_master where name = 'logins';")).toInt();
            pageSize = db.scalar(QStringLiteral("PRAGMA page_size;")).toInt();
        }
        QVERIFY(accountsPage > 1 && pageSize > 0);
        // Another account that may read the file reads the claim the crash
        // left beside it, which knows the journal for the program's own.
        if (readOnlyFolder)
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        QVERIFY(leaveHalfDoneJournal(path, QStringLiteral("Half done")));
        if (damaged) {
            // A page the change never touched, spoilt on the disk.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(qint64(accountsPage - 1) * pageSize));
            QVERIFY(f.write(QByteArray(pageSize, '\xff')) == pageSize);
        }
        const QString journal = path + QStringLiteral("-journal");
        const QByteArray fileBefore = fw::test::fileBytes(path);
        const QByteArray journalBefore = fw::test::fileBytes(journal);

        QString found;
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("copies"))));
        if (readOnlyFolder) {
            const QString temp = env.path(QStringLiteral("temp"));
            QVERIFY(QDir().mkpath(temp));
            fw::test::openFolderToChild(temp, true);
            fw::test::openFolderToChild(env.path(QStringLiteral("copies")), true);
            fw::test::openFolderToChild(env.root(), false);
            for (const QString& f : {path, journal})
                QCOMPARE(::chmod(QFile::encodeName(f).constData(), 0644), 0);
            const QByteArray oldTemp = qgetenv("TMPDIR");
            qputenv("TMPDIR", QFile::encodeName(temp));
            found = fw::test::inChild("filesafety_judge", {path}, {.unprivileged = true});
            qputenv("TMPDIR", oldTemp);
        } else {
            found = judgeCrashLeftFile(path);
        }
        if (damaged) {
            QVERIFY2(found.startsWith(QStringLiteral("check:damaged")), qPrintable(found));
            return;
        }
        QCOMPARE(found, QStringLiteral("check:sound copy:made:30 read:Sound filler:0"));
        if (readOnlyFolder) {
            QCOMPARE(fw::test::fileBytes(path), fileBefore);
            QCOMPARE(fw::test::fileBytes(journal), journalBefore);
        } else {
            QVERIFY(!QFileInfo::exists(journal));
            QCOMPARE(recipientCount(path), 30);
            QCOMPARE(QDir(env.root()).entryList({QStringLiteral(".fw1095-*")}, QDir::Files | QDir::Hidden),
                     QStringList());
        }
    }

    // A folder this user may only read, or one on the way that this user
    // may not enter (a temporary or home folder only its owner may enter):
    // the open is refused with the reason, never taken for a missing file
    // to make, and nothing is made or changed there.
    void folderThisUserMayNotUseIsRefusedSayingWhy_data()
    {
        QTest::addColumn<bool>("closedAbove");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only folder") << false << QStringLiteral("is read-only for you");
        QTest::newRow("folder above closed") << true
                                             << QStringLiteral("the folder above it belongs to the user \"root\"");
    }
    void folderThisUserMayNotUseIsRefusedSayingWhy()
    {
        QFETCH(bool, closedAbove);
        QFETCH(QString, reason);
        if (::geteuid() != 0)
            QSKIP("needs root to run a child under a second account");
        TestEnv env(TestEnv::Reach::OtherAccounts);
        const QString folder = env.path(QStringLiteral("office/data"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = makeCompanyFile(env, folder);
        QVERIFY(!path.isEmpty());
        ::chmod(QFile::encodeName(path).constData(), 0666);
        fw::test::openFolderToChild(folder, closedAbove);
        const QString closed = env.path(QStringLiteral("office"));
        if (closedAbove)
            ::chmod(QFile::encodeName(closed).constData(), 0700);
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QByteArray bytes = fw::test::fileBytes(path);
        const QString answer = fw::test::inChild("filesafety_open_and_read", {path}, {.unprivileged = true});
        const QStringList told = answer.split(QStringLiteral("\n--\n"));
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.at(0).contains(reason) && told.at(0).contains(closedAbove ? closed : folder),
                 qPrintable(answer));
        if (closedAbove)
            QCOMPARE(told.at(1), told.at(0));
        else
            QCOMPARE(told.at(1), QStringLiteral("read"));
        ::chmod(QFile::encodeName(closed).constData(), 0755);
        QCOMPARE(fw::test::fileBytes(path), bytes);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

    // Another program (no claim of ours) holding a write lock: opening and
    // checking say the file is in use, never that it is damaged.
    void lockOfAnotherProgramIsInUseNotDamage()
    {
        TestEnv env;
        const QString path = makeCompanyFile(env);
        QVERIFY(!path.isEmpty());
        fw::test::OtherProgram other(path, "exclusive");
        QVERIFY(other.holds());

        const fw::sql::FileCheck check = fw::storage::checkCompanyFile(path);
        QCOMPARE(check.state, fw::sql::FileCheck::State::InUse);
        CompanyDatabase db;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be opened|database is locked")));
        QVERIFY(!db.Init(path, true, true, true, QString()));
        QCOMPARE(db.openFailure(), fw::storage::kInUseSentence);

        other.release();
        QVERIFY(fw::storage::checkCompanyFile(path).sound());
        QCOMPARE(recipientCount(path), 30);
    }

    // A log that appears beside a file with nothing in it yet is neither
    // removed (as SQLite would, beside an empty file) nor played in: the
    // next statement fails, named by the log, and both stay as they were.
    void aLogBesideAnEmptyFileIsLeftAsItIs()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("New 2025.db"));
        fw::sql::Database db;
        QVERIFY(db.open(path, fw::sql::Database::Mode::ReadWriteCreate));
        QCOMPARE(QFileInfo(path).size(), 0);
        const QByteArray log("another file's log");
        env.writeFile(QStringLiteral("New 2025.db-wal"), log);
        QVERIFY(!db.exec(QStringLiteral("create table t (a);")));
        const fw::Failure why = fw::sql::whyFailed(path, db.lastFailure());
        QVERIFY2(why.failed() && why.unchanged && why.words.contains(QLatin1String("\"New 2025.db-wal\"")),
                 qPrintable(why.words));
        QCOMPARE(fw::test::fileBytes(path + QStringLiteral("-wal")), log);
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    // A schema that cannot be read is never taken for one that holds
    // nothing foreign: the look at it fails closed, saying why (another
    // program's lock, a read the disk could not do), on a connection already
    // open and on one of its own. The page check judges nothing of it
    // (never "damaged"), and the start's look at a company file leaves it
    // unjudged (asked about again later), never "not a company file".
    void unreadableFileIsRefusedNotJudged_data()
    {
        QTest::addColumn<bool>("diskError");
        QTest::newRow("another program's lock") << false;
        QTest::newRow("a read error of the disk") << true;
    }
    void unreadableFileIsRefusedNotJudged()
    {
        QFETCH(bool, diskError);
        TestEnv env;
        const QString path = makeCompanyFile(env);
        QVERIFY(!path.isEmpty());
        fw::sql::Database open;
        QVERIFY(open.open(path, fw::sql::Database::Mode::ReadOnly));
        open.setBusyTimeout(50);
        std::unique_ptr<fw::test::OtherProgram> other;
        std::unique_ptr<fw::test::ReadFault> disk;
        if (diskError) {
            disk = std::make_unique<fw::test::ReadFault>(path);
            QVERIFY(disk->armed());
        } else {
            other = std::make_unique<fw::test::OtherProgram>(path, "exclusive");
            QVERIFY(other->holds());
        }
        for (const fw::Failure& why : {fw::sql::foreignSchema(open, path), fw::sql::foreignSchema(path)}) {
            QVERIFY2(why.failed() && why.unchanged, qPrintable(why.words));
            if (diskError) {
                QCOMPARE(why.remedy, fw::Failure::Remedy::DiskReadError);
                QVERIFY2(why.words.contains(QLatin1String("could not read \"Acme 2025.db\"")), qPrintable(why.words));
            } else {
                QCOMPARE(why.reason, fw::Failure::Reason::InUse);
            }
        }
        const fw::sql::FileCheck check = fw::sql::checkDatabaseFile(path, nullptr, 50);
        QCOMPARE(check.state, diskError ? fw::sql::FileCheck::State::CannotOpen : fw::sql::FileCheck::State::InUse);
        QVERIFY(diskError ? check.failure.remedy == fw::Failure::Remedy::DiskReadError : check.failure.unchanged);
        QCOMPARE(fw::storage::lookAtCompanyFile(path).verdict, fw::storage::CompanyFileLook::Verdict::Unjudged);
        disk.reset();
        other.reset();
        QVERIFY(!fw::sql::foreignSchema(open, path).failed());
        QVERIFY(!fw::sql::foreignSchema(path).failed());
        QCOMPARE(fw::storage::lookAtCompanyFile(path).verdict, fw::storage::CompanyFileLook::Verdict::Company);
    }
};

FW_TEST_MAIN(TestFileSafety)
#include "tst_filesafety.moc"
