// Company files shared with a second process: another copy of the program,
// or another program holding SQLite's locks. The second process is a forked
// child with locks of its own, as the kernel sees them.

#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/sqlite/DatabaseFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>
#include <fcntl.h>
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

QString makeCompanyFile(const TestEnv& env)
{
    const QString path = env.path(QStringLiteral("Acme 2025.db"));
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

// Whether the kernel holds a lock of this process on the file, as another
// process asks it: 0 held, 1 not held, 2 the question failed. Asked with
// fcntl rather than SQLite: a forked child's SQLite would answer from the
// lock table it inherited.
int lockSeenFromOtherProcess(const QString& path)
{
    const pid_t parent = ::getpid();
    Child probe([&](const Child::Channel&) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return 2;
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        const int rc = ::fcntl(fd, F_GETLK, &fl);
        ::close(fd);
        if (rc != 0)
            return 2;
        return fl.l_type != F_UNLCK && fl.l_pid == parent ? 0 : 1;
    });
    return probe.finish();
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
        QCOMPARE(fw::storage::checkWords(check), fw::storage::kInUseWords);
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
        Child first([&](const Child::Channel& channel) {
            CompanyDatabase db;
            if (!db.Init(path, true, true, true, QString())) {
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
        });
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
            QVERIFY2(why.contains(QStringLiteral("Nothing in the database was changed")), qPrintable(why));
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
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral(".Acme 2025.db.lock"))));
    }

    // Another program (no claim of ours) holding a write lock: opening and
    // checking say the file is in use, never that it is damaged.
    void lockOfAnotherProgramIsInUseNotDamage()
    {
        TestEnv env;
        const QString path = makeCompanyFile(env);
        QVERIFY(!path.isEmpty());
        Child other([&](const Child::Channel& channel) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            const int rc = sqlite3_exec(db, "begin exclusive; delete from recipient_C_1;", nullptr, nullptr, nullptr);
            channel.say(rc == SQLITE_OK ? "locked" : "failed");
            channel.waitForGo();
            sqlite3_exec(db, "rollback;", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            return 0;
        });
        QCOMPARE(other.nextLine(), QByteArray("locked"));

        const fw::sql::FileCheck check = fw::storage::checkCompanyFile(path);
        QCOMPARE(check.state, fw::sql::FileCheck::State::InUse);
        CompanyDatabase db;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be opened|database is locked")));
        QVERIFY(!db.Init(path, true, true, true, QString()));
        QCOMPARE(db.openFailure(), fw::storage::kInUseWords);

        other.go();
        QCOMPARE(other.finish(), 0);
        QVERIFY(fw::storage::checkCompanyFile(path).sound());
        QCOMPARE(recipientCount(path), 30);
    }
};

FW_TEST_MAIN(TestFileSafety)
#include "tst_filesafety.moc"
