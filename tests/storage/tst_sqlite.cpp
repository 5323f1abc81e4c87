#include "platform/ThreadCheck.h"
#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/support/LogWatch.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QThread>
#include <QtTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fw::sql;
using fw::test::TestEnv;

class TestSqlite : public QObject {
    Q_OBJECT
private slots:
    // A connection belongs to the thread that opened it: a use from another
    // thread is reported and refused (SQLite's handle is opened without its
    // own lock), a connection a worker opens for itself is not.
    void connectionReportsUseFromAnotherThread()
    {
        const fw::ThreadChecksLogOnly logOnly;
        TestEnv env;
        const QString p = env.path(QStringLiteral("t.db"));
        Database mine;
        QVERIFY(mine.open(p));
        QVERIFY(mine.exec(QStringLiteral("create table t (a INT)")));
        fw::test::LogWatch watch(fw::test::wrongThreadLine());
        auto onWorker = [](const std::function<void()>& f) {
            std::unique_ptr<QThread> t(QThread::create(f));
            t->start();
            t->wait();
        };
        onWorker([&] {
            Database own;
            QVERIFY(own.open(p));
            QVERIFY(own.exec(QStringLiteral("insert into t values (1)")));
        });
        QCOMPARE(watch.lines().size(), 0);
        bool wrote = true, began = true;
        onWorker([&] {
            wrote = mine.exec(QStringLiteral("insert into t values (2)"));
            began = mine.begin();
        });
        QVERIFY(!watch.lines().isEmpty());
        QVERIFY(!wrote);
        QVERIFY(!began);
        QVERIFY(!mine.inTransaction());
        QCOMPARE(mine.scalar(QStringLiteral("select count(*) from t")).toInt(), 1);
    }

    void createsOwnerOnlyAndNeverCreatesInReadModes()
    {
        TestEnv env;
        const QString p = env.path(QStringLiteral("a.db"));
        Database ro;
        QVERIFY(!ro.open(p, Database::Mode::ReadWrite));
        QVERIFY(!ro.open(p, Database::Mode::ReadOnly));
        QVERIFY(!QFile::exists(p));
        Database db;
        QVERIFY(db.open(p));
        QCOMPARE(QFile::permissions(p) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions{});
        QVERIFY(!db.open(env.writeFile(QStringLiteral("junk.db"), QByteArray(4096, 'x'))));
    }

    void bindsValuesNotText()
    {
        TestEnv env;
        Database db;
        QVERIFY(db.open(env.path(QStringLiteral("b.db"))));
        QVERIFY(db.exec(QStringLiteral("create table t (a TEXT, b INT)")));
        const QString evil = QStringLiteral("x'); drop table t; --");
        QVERIFY(db.exec(QStringLiteral("insert into t values (?, ?)"), {evil, 5}));
        QVERIFY(db.tableExists(QStringLiteral("t")));
        Statement s = db.prepare(QStringLiteral("select a, b from t where a = ?"));
        s.bind(1, evil);
        QVERIFY(s.next());
        QCOMPARE(s.text(0), evil);
        QCOMPARE(s.toInt(QStringLiteral("b")), 5);
        QVERIFY(!s.next());
        QVERIFY(!s.failed());
        QVERIFY(db.columnExists(QStringLiteral("t"), QStringLiteral("B")));
        QVERIFY(!db.columnExists(QStringLiteral("t"), QStringLiteral("c")));
    }

    // Under a read cap a text is cut where a character begins, never inside
    // one, and the cut is noted once with its table, column, the row's key
    // and the whole length; a text within the cap, or read without one, is
    // whole and noted nowhere.
    void readCapCutsOnACharacterAndNotesIt_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("cap");
        QTest::addColumn<QString>("read");
        QTest::newRow("within the cap") << QStringLiteral("abcdef") << 6 << QStringLiteral("abcdef");
        QTest::newRow("plain letters") << QStringLiteral("abcdef") << 4 << QStringLiteral("abcd");
        QTest::newRow("cap inside a two-byte letter") << QStringLiteral("a\u00e9\u00e9") << 4
                                                     << QStringLiteral("a\u00e9");
        QTest::newRow("cap inside a four-byte letter") << QStringLiteral("ab\U0001F600c") << 5 << QStringLiteral("ab");
        QTest::newRow("no cap") << QStringLiteral("abcdef") << 0 << QStringLiteral("abcdef");
    }

    void readCapCutsOnACharacterAndNotesIt()
    {
        QFETCH(QString, value);
        QFETCH(int, cap);
        QFETCH(QString, read);
        TestEnv env;
        Database db;
        QVERIFY(db.open(env.path(QStringLiteral("c.db"))));
        QVERIFY(db.exec(QStringLiteral("create table people (pk INT, name TEXT)")));
        QVERIFY(db.exec(QStringLiteral("insert into people values (7, ?)"), {value}));
        db.setTextReadCap(cap);
        for (int pass = 0; pass < 2; ++pass) {
            Statement s = db.prepare(QStringLiteral("select name, pk from people"));
            QVERIFY(s.next());
            QCOMPARE(s.text(0), read);
            QCOMPARE(s.value(0).toString(), read);
            QCOMPARE(QString::fromUtf8(s.utf8(0)), read);
        }
        const bool cut = read != value;
        QCOMPARE(db.cutValues().size(), cut ? 1 : 0);
        if (cut) {
            const Database::CutValue& note = db.cutValues().first();
            QCOMPARE(note.table, QStringLiteral("people"));
            QCOMPARE(note.column, QStringLiteral("name"));
            QCOMPARE(note.key, qint64(7));
            QCOMPARE(note.bytes, qint64(value.toUtf8().size()));
        }
        // Held lower while a TextReadCap lives, then as it was.
        {
            const TextReadCap lower(db, 2);
            QCOMPARE(db.textReadCap(), qsizetype(cap == 0 || cap > 2 ? 2 : cap));
        }
        QCOMPARE(db.textReadCap(), qsizetype(cap));
        db.close();
        QVERIFY(db.cutValues().isEmpty());
    }

    // A full disk met inside a transaction may make SQLite roll the whole
    // transaction back by itself; the writes that follow must not then run
    // on their own, each committed at once: they are refused, the commit
    // fails, the failure kept is the full disk, and the file holds nothing
    // of the unit.
    void writesAfterATransactionSQLiteEndedAreRefused()
    {
        TestEnv env;
        fw::test::SmallDisk disk(env.path(QStringLiteral("small")), 512 * 1024);
        if (!disk.mounted())
            QSKIP("needs root to mount a small disk");
        Database db;
        QVERIFY(db.open(disk.folder() + QStringLiteral("/t.db")));
        QVERIFY(db.exec(QStringLiteral("create table t (a INT, b BLOB)")));
        QVERIFY(db.exec(QStringLiteral("insert into t values (1, zeroblob(1000))")));
        QVERIFY(disk.fill(16 * 1024));
        const FailureWatch watch(db);
        QVERIFY(db.begin());
        QVERIFY(db.exec(QStringLiteral("update t set a = 2")));
        // Far more than the disk holds: the statement fails, and SQLite ends the transaction.
        QVERIFY(!db.exec(QStringLiteral("insert into t values (3, zeroblob(4000000))")));
        QCOMPARE(db.lastFailure().code & 0xff, SQLITE_FULL);
        QVERIFY(!db.exec(QStringLiteral("update t set a = 4")));
        QVERIFY(db.inTransaction());
        QVERIFY(!db.commit());
        QVERIFY(watch.failed());
        QCOMPARE(watch.failure().code & 0xff, SQLITE_FULL);
        QCOMPARE(db.scalar(QStringLiteral("select group_concat(a) from t")).toString(), QStringLiteral("1"));
        // The connection works again once the unit has ended.
        QVERIFY(db.exec(QStringLiteral("delete from t where a = 1")));
    }

    void nestedTransactionsCommitOnlyAtTheOutermostLevel()
    {
        TestEnv env;
        Database db;
        QVERIFY(db.open(env.path(QStringLiteral("c.db"))));
        QVERIFY(db.exec(QStringLiteral("create table t (a INT)")));
        {
            Transaction outer(db);
            QVERIFY(db.exec(QStringLiteral("insert into t values (1)")));
            {
                Transaction inner(db);
                QVERIFY(db.exec(QStringLiteral("insert into t values (2)")));
                QVERIFY(inner.commit());
            }
            QCOMPARE(db.transactionDepth(), 1);
            QVERIFY(outer.commit());
        }
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from t")).toInt(), 2);

        // An inner unit that fails takes the whole unit with it.
        {
            Transaction outer(db);
            QVERIFY(db.exec(QStringLiteral("insert into t values (3)")));
            {
                Transaction inner(db);
                QVERIFY(!db.exec(QStringLiteral("insert into missing values (4)")));
                // left without commit: rolled back
            }
            QVERIFY(!outer.commit());
        }
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from t")).toInt(), 2);
        QCOMPARE(db.transactionDepth(), 0);

        // One level: a failed statement and a rollback leave nothing behind.
        {
            Transaction unit(db);
            QVERIFY(db.exec(QStringLiteral("insert into t values (5)")));
            QVERIFY(!db.exec(QStringLiteral("insert into t (missing) values (6)")));
            unit.rollback();
        }
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from t")).toInt(), 2);
    }

    void cachedStatementsAreKeptPerTextAndHandedBackReset()
    {
        TestEnv env;
        const QString p = env.path(QStringLiteral("e.db"));
        Database db, other;
        QVERIFY(db.open(p));
        QVERIFY(other.open(p));
        QVERIFY(db.exec(QStringLiteral("create table t (a INT)")));
        QVERIFY(db.exec(QStringLiteral("insert into t values (1), (2)")));
        const QString sql = QStringLiteral("select a from t where a >= ? order by a");
        const Statement* kept = nullptr;
        {
            CachedStatement outer(db, sql);
            kept = &*outer;
            outer->bind(1, 0);
            QVERIFY(outer->next());
            // The same text while the first is still stepping gets a statement of its own.
            CachedStatement inner(db, sql);
            QVERIFY(&*inner != kept);
            inner->bind(1, 2);
            QVERIFY(inner->next());
            QCOMPARE(inner->toInt(0), 2);
            QVERIFY(outer->next());
            QCOMPARE(outer->toInt(0), 2);
        }
        {
            // Left half-read above, yet no read stays open: another connection writes.
            CachedStatement again(db, sql);
            QCOMPARE(&*again, kept);
            again->bind(1, 0);
            QVERIFY(again->next());
            QCOMPARE(again->toInt(0), 1);
        }
        other.setBusyTimeout(50);
        QVERIFY(other.exec(QStringLiteral("insert into t values (3)")));

        // A text that cannot be prepared yet is not kept.
        const QString later = QStringLiteral("select count(*) from later");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^sqlite prepare failed")));
        QVERIFY(!CachedStatement(db, later)->isValid());
        QVERIFY(db.exec(QStringLiteral("create table later (a INT)")));
        CachedStatement now(db, later);
        QVERIFY(now->next());
        QCOMPARE(now->toInt(0), 0);
    }

    void beginThatCannotLockIsAnError()
    {
        TestEnv env;
        const QString p = env.path(QStringLiteral("d.db"));
        Database holder, db;
        QVERIFY(holder.open(p));
        QVERIFY(db.open(p));
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA busy_timeout;")).toInt(), Database::kBusyTimeoutMs);
        QVERIFY(holder.exec(QStringLiteral("create table t (a INT)")));
        QVERIFY(holder.begin());
        QVERIFY(holder.exec(QStringLiteral("insert into t values (1)")));

        db.setBusyTimeout(50);
        const QRegularExpression beginFailed(QStringLiteral("^sqlite begin failed"));
        QTest::ignoreMessage(QtWarningMsg, beginFailed);
        QVERIFY(!db.begin());
        QVERIFY(!db.inTransaction());
        QTest::ignoreMessage(QtWarningMsg, beginFailed);
        {
            Transaction t(db);
            QVERIFY(!t.ok());
            QVERIFY(!t.commit());
        }
        QVERIFY(!db.commit());
        QVERIFY(holder.commit());
        // Once the lock is gone the same connection begins normally.
        QVERIFY(db.begin());
        QVERIFY(db.exec(QStringLiteral("insert into t values (2)")));
        QVERIFY(db.commit());
        QCOMPARE(holder.scalar(QStringLiteral("select count(*) from t")).toInt(), 2);
    }

    // A write on its own runs in a unit of its own: where its commit cannot
    // lock the file (another connection reading it), the write fails with
    // that cause kept as the connection's last error, not the rollback's
    // success after it, and nothing of it is stored.
    void writeOnItsOwnKeepsTheFailureOfItsCommit()
    {
        TestEnv env;
        const QString p = env.path(QStringLiteral("d.db"));
        Database reader, db;
        QVERIFY(reader.open(p));
        QVERIFY(db.open(p));
        QVERIFY(db.exec(QStringLiteral("create table t (a INT)")));
        // A read unit: it holds the file's shared lock until it ends.
        QVERIFY(reader.begin(false));
        QCOMPARE(reader.scalar(QStringLiteral("select count(*) from t")).toInt(), 0);

        db.setBusyTimeout(0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^sqlite commit failed")));
        QVERIFY(!db.exec(QStringLiteral("insert into t values (1)")));
        QVERIFY(!db.inTransaction());
        QVERIFY2(isLockCode(db.lastErrorCode()), qPrintable(QString::number(db.lastErrorCode())));
        QVERIFY(isLockCode(db.lastFailure().code));
        QVERIFY(db.lastError().contains(QLatin1String("locked")));
        reader.rollback();
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from t")).toInt(), 0);
    }

    // A pipe or a link put at a journal's name after the open looked
    // (here: while the connection is open) is never opened as a journal:
    // the write fails at once instead of waiting on the pipe, or writing
    // through the link into the file it names.
    void journalNamesOpenOnlyAsRegularFiles_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("a pipe") << true;
        QTest::newRow("a link") << false;
    }

    void journalNamesOpenOnlyAsRegularFiles()
    {
        QFETCH(bool, pipe);
        TestEnv env;
        const QString p = env.path(QStringLiteral("d.db"));
        const QString elsewhere = env.writeFile(QStringLiteral("elsewhere"), "kept");
        Database db;
        QVERIFY(db.open(p));
        QVERIFY(db.exec(QStringLiteral("create table t (a INT)")));
        const QByteArray journal = QFile::encodeName(p + QStringLiteral("-journal"));
        if (pipe)
            QCOMPARE(::mkfifo(journal.constData(), 0600), 0);
        else
            QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), journal.constData()), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^sqlite")));
        QVERIFY(!db.exec(QStringLiteral("insert into t values (1)")));
        QCOMPARE(fw::test::fileBytes(elsewhere), QByteArray("kept"));
        ::unlink(journal.constData());
        QVERIFY(db.exec(QStringLiteral("insert into t values (2)")));
        QCOMPARE(db.scalar(QStringLiteral("select sum(a) from t")).toInt(), 2);
    }
};

FW_TEST_MAIN(TestSqlite)
#include "tst_sqlite.moc"
