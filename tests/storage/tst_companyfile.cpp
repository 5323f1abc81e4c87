#include "storage/company/CompanyDatabase.h"
#include "storage/company/DatabaseHolder.h"
#include "storage/company/Integrity.h"
#include "tests/storage/CompanyFixtures.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QFile>
#include <QtEndian>
#include <QtTest>
#include <memory>

using fw::test::TestEnv;
using namespace fwtest;

namespace {
// The header's change counter: SQLite adds one with every commit that
// changed the file.
quint32 changeCounter(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray h = f.read(100);
    return h.size() < 28 ? 0 : qFromBigEndian<quint32>(h.constData() + 24);
}
} // namespace

class TestCompanyFile : public QObject {
    Q_OBJECT
private slots:
    void initCreatesAnOwnerOnlyFileMarkedInUse()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("Acme 2025.db"));
        CompanyDatabase cdb;
        QVERIFY(!cdb.IsReady());
        QCOMPARE(cdb.GetPath(), QString());
        QVERIFY(cdb.Init(path, true, true, true, QStringLiteral("Acme")));
        QVERIFY(cdb.IsReady() && cdb.isReady());
        QCOMPARE(cdb.filePath(), path);
        QCOMPARE(cdb.GetPath(), path);
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::Permissions{});
        QCOMPARE(cdb.GetInUseCount(), 1);
        cdb.Close();
        QVERIFY(!cdb.IsReady());
        QCOMPARE(valueOf(path, QStringLiteral("select in_use from database")).toInt(), 0);
    }

    void initRefusesFilesItCannotUse_data()
    {
        QTest::addColumn<QString>("relPath");
        QTest::addColumn<QByteArray>("content"); // written first unless null
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("folder missing") << QStringLiteral("no/such/folder/x.db") << QByteArray() << true;
        QTest::newRow("not a database") << QStringLiteral("junk.db") << QByteArray(4096, 'j') << true;
        QTest::newRow("reader, file gone") << QStringLiteral("gone.db") << QByteArray() << false;
    }

    void initRefusesFilesItCannotUse()
    {
        QFETCH(QString, relPath);
        QFETCH(QByteArray, content);
        QFETCH(bool, upgrade);
        TestEnv env;
        const QString path = content.isNull() ? env.path(relPath) : env.writeFile(relPath, content);
        CompanyDatabase cdb;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("company database cannot be opened")));
        QVERIFY(!cdb.Init(path, upgrade, upgrade, upgrade, QString()));
        QVERIFY(!cdb.IsReady());
        QCOMPARE(QFile::exists(path), !content.isNull());
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
        // Reads on the refused object give their empty answers.
        QCOMPARE(cdb.GetInUseCount(), -1);
        QCOMPARE(cdb.GetYear(), 0);
        QCOMPARE(cdb.GetName(), QString());
        QVERIFY(!cdb.IsBackup());
        cdb.Close();
    }

    // Why a file was not opened, as the code callers switch on, for opening
    // to work and opening to read.
    void openReasons_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("reason");
        using R = CompanyDatabase::OpenReason;
        for (bool readOnly : {false, true}) {
            const char* how = readOnly ? "read" : "work";
            QTest::addRow("%s: gone", how) << "gone" << readOnly << int(R::Missing);
            QTest::addRow("%s: not a database", how) << "junk" << readOnly << int(R::Damaged);
            QTest::addRow("%s: another program's database", how) << "other" << readOnly << int(R::NotCompanyFile);
            QTest::addRow("%s: newer version", how) << "newer" << readOnly << int(R::NewerVersion);
            QTest::addRow("%s: held by another program", how) << "held" << readOnly << int(R::InUse);
        }
        // SQLite cannot open it at all (the process has no descriptor left):
        // not a file it read and refused.
        QTest::addRow("read: no descriptor left") << "no descriptor" << true << int(R::Other);
        QTest::addRow("work: folder gone") << "no folder" << false << int(R::Missing);
    }

    void openReasons()
    {
        QFETCH(QString, file);
        QFETCH(bool, readOnly);
        QFETCH(int, reason);
        TestEnv env;
        QString path = env.path(QStringLiteral("acme.db"));
        if (file == QLatin1String("no folder"))
            path = env.path(QStringLiteral("no/such/acme.db"));
        if (file == QLatin1String("junk"))
            env.writeFile(QStringLiteral("acme.db"), QByteArray(4096, 'j'));
        if (file == QLatin1String("other")) {
            fw::sql::Database other;
            QVERIFY(other.open(path, fw::sql::Database::Mode::ReadWriteCreate));
            QVERIFY(other.exec(QStringLiteral("create table notes (x);")));
            other.close();
        }
        if (file == QLatin1String("newer") || file == QLatin1String("held") || file == QLatin1String("no descriptor")) {
            CompanyDatabase made;
            QVERIFY(made.Init(path, false, false, true, QString()));
            if (file == QLatin1String("newer"))
                QVERIFY(made.db().exec(QStringLiteral("update database set current_version = ?;"),
                                       {CompanyDatabase::kCurrentVersion + 1}));
            made.Close();
        }
        std::unique_ptr<fw::test::OtherProgram> holder;
        if (file == QLatin1String("held")) {
            holder = std::make_unique<fw::test::OtherProgram>(path, "exclusive");
            QVERIFY(holder->holds());
        }
        CompanyDatabase cdb;
        // A file that is gone is made only by the opening that creates files.
        const bool create = file != QLatin1String("gone");
        rlimit files{};
        QVERIFY(getrlimit(RLIMIT_NOFILE, &files) == 0);
        QList<int> filler;
        if (file == QLatin1String("no descriptor")) {
            // Every descriptor below a low limit taken: the next open fails
            // with EMFILE.
            rlimit few = files;
            few.rlim_cur = 256;
            QVERIFY(setrlimit(RLIMIT_NOFILE, &few) == 0);
            for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                filler << fd;
        }
        const bool opened = readOnly ? cdb.openReadOnly(path) : cdb.Init(path, true, false, create, QString());
        for (int fd : filler)
            ::close(fd);
        QVERIFY(setrlimit(RLIMIT_NOFILE, &files) == 0);
        QVERIFY(!opened);
        QCOMPARE(int(cdb.openReason()), reason);
        QVERIFY(!cdb.openFailure().isEmpty());
        // Only a file read and refused is called damaged.
        QCOMPARE(cdb.openFailure().contains(QLatin1String("damaged")), reason == int(CompanyDatabase::OpenReason::Damaged));
        cdb.Close();
    }

    void reopeningKeepsTheFileAsItWas()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("a.db"));
        {
            CompanyDatabase cdb;
            QVERIFY(cdb.Init(path, true, true, true, QString()));
            QVERIFY(cdb.SetYear(2025));
            QVERIFY(cdb.SetName(QStringLiteral("Acme's \"books\"")));
            // A file already in use opens without comment.
            CompanyDatabase other;
            QVERIFY(other.Init(path, true, true, true, QString()));
            QCOMPARE(other.GetInUseCount(), 1);
            other.Close();
            cdb.Close();
        }
        const QStringList before = layoutOf(path);
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        QCOMPARE(cdb.GetYear(), 2025);
        QCOMPARE(cdb.GetName(), QStringLiteral("Acme's \"books\""));
        QCOMPARE(layoutOf(path), before);
        // Without in-use checking the flag is left alone, also on close.
        QVERIFY(execOn(path, QStringLiteral("update database set in_use = 1")));
        cdb.Close();
        QCOMPARE(valueOf(path, QStringLiteral("select in_use from database")).toInt(), 1);

        CompanyDatabase never;
        never.Close();
        QVERIFY(!never.IsReady());
    }

    void initOnAnotherFileLeavesTheFirstFlagAlone()
    {
        TestEnv env;
        const QString a = env.path(QStringLiteral("a.db")), b = env.path(QStringLiteral("b.db"));
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(a, true, true, true, QString()));
        QVERIFY(cdb.Init(b, true, true, true, QString()));
        QCOMPARE(valueOf(a, QStringLiteral("select in_use from database")).toInt(), 1);
        cdb.Close();
        QCOMPARE(valueOf(b, QStringLiteral("select in_use from database")).toInt(), 0);
    }

    void databaseRowValues()
    {
        TestEnv env;
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(env.path(QStringLiteral("a.db")), false, true, true, QString()));
        cdb.SetInUse(-5);
        QCOMPARE(cdb.GetInUseCount(), 0);
        cdb.SetInUse(3);
        QCOMPARE(cdb.GetInUseCount(), 3);
        QVERIFY(!cdb.IsBackup());
        QVERIFY(cdb.SetBackup(1));
        QVERIFY(cdb.IsBackup());
        QVERIFY(cdb.SetBackup(2));
        QVERIFY(!cdb.IsBackup()); // only exactly 1 marks a backup
        QCOMPARE(cdb.GetYear(), 0);
        QCOMPARE(cdb.GetName(), QString());
    }

    void companyList()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("a.db"));
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        QList<COMPANYLISTSTRUCT> list{COMPANYLISTSTRUCT()};
        QCOMPARE(cdb.GetCompanyList(list, false), 0);
        QVERIFY(list.isEmpty());

        QVERIFY(cdb.db().exec(QStringLiteral("insert into companies_C_1 (pk, name, EIN) values (0, 'Cee', ?)"),
                              {fwDatabase::Encrypt(QStringLiteral("11-1111111"))}));
        QCOMPARE(cdb.GetCompanyList(list, false), 1);
        QCOMPARE(list[0].companyName(), QStringLiteral("Cee"));
        QCOMPARE(list[0].Fed_Id(), QStringLiteral("11-1111111"));

        QVERIFY(cdb.db().exec(QStringLiteral("insert into companies_B (pk, name, EIN) values (1, 'Bee', ?), (0, 'Aye', ?)"),
                              {fwDatabase::Encrypt(QStringLiteral("22-2222222")), fwDatabase::Encrypt(QStringLiteral("33-3333333"))}));
        QCOMPARE(cdb.GetCompanyList(list, false), 2);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].CompanyPK(), 0);
        QCOMPARE(list[0].locationInList(), 0);
        QCOMPARE(list[0].companyName(), QStringLiteral("Aye"));
        QCOMPARE(list[0].Fed_Id(), QStringLiteral("33-3333333"));
        QCOMPARE(list[1].CompanyPK(), 1);
        QCOMPARE(list[1].locationInList(), 1);
        QCOMPARE(list[1].Fed_Id(), QStringLiteral("22-2222222"));
    }

    void keyAllocation()
    {
        TestEnv env;
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(env.path(QStringLiteral("a.db")), false, true, true, QString()));
        const QString table = QStringLiteral("companies_B");
        QCOMPARE(cdb.nextKey(table), 0);
        for (int i = 0; i < 3; ++i)
            QVERIFY(cdb.db().exec(QStringLiteral("insert into companies_B (pk) values (?)"), {cdb.nextKey(table)}));
        QCOMPARE(cdb.nextKey(table), 3);
        QVERIFY(cdb.db().exec(QStringLiteral("delete from companies_B where pk = 2")));
        QCOMPARE(cdb.nextKey(table), 2);
        QVERIFY(cdb.db().exec(QStringLiteral("delete from companies_B where pk = 0")));
        QCOMPARE(cdb.nextKey(table), 2);
    }

    void legacyOperationsFindNothing()
    {
        TestEnv env;
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(env.path(QStringLiteral("a.db")), false, true, true, QString()));
        QCOMPARE(cdb.GetVersion(false), -1);
        QCOMPARE(cdb.GetFedId(), QString());
        QVERIFY(cdb.SetID(0));
        QCOMPARE(cdb.GetID(), 0);
        QVERIFY(!cdb.CheckInUse());
        QCOMPARE(cdb.GetNextCompanyPK(), 0);
        QCOMPARE(cdb.GetCompanyPKfromName(QStringLiteral("x")), 0);
        QCOMPARE(cdb.GetCompanyPKfromID(QStringLiteral("123456789")), 0);
        QVERIFY(cdb.SetRecentCompanyPK(3));
        QCOMPARE(cdb.GetRecentCompanyPK(0), -1);
        QVERIFY(cdb.DeleteCompany(1));
        QVERIFY(cdb.PurgeCompanies());
        QVERIFY(cdb.Log(0, 0, 1, QStringLiteral("s"), QStringLiteral("l"), 0, 0));
        QVERIFY(cdb.PurgeLog());
        QCOMPARE(cdb.NumberOfEmployees(0), 0);
        QVERIFY(!cdb.db().inTransaction());
    }

    // Opening for work writes its two marks in one commit, and a file that
    // is already as opening leaves it (indexes made, version current) gets
    // no other write; opening to read writes nothing.
    void openingWritesItsMarksInOneCommit()
    {
        TestEnv env;
        const QString path = env.path(QStringLiteral("Acme 2025.db"));
        {
            CompanyDatabase cdb;
            QVERIFY(cdb.Init(path, false, true, true, QString()));
            QVERIFY(cdb.SetBackup(1));
            cdb.Close();
        }
        const quint32 before = changeCounter(path);
        CompanyDatabase cdb;
        QVERIFY(cdb.Init(path, true, true, true, QString()));
        QCOMPARE(changeCounter(path), before + 1);
        QCOMPARE(cdb.GetInUseCount(), 1);
        QVERIFY(!cdb.IsBackup());
        // The openers that clear the mark themselves cost nothing more.
        QVERIFY(cdb.SetBackup(0));
        QCOMPARE(changeCounter(path), before + 1);
        cdb.Close();
        const quint32 closed = changeCounter(path);
        QCOMPARE(closed, before + 2);
        QVERIFY(cdb.Init(path, false, false, false, QString()));
        QVERIFY(cdb.Init(path, false, true, true, QString()));
        cdb.Close();
        QCOMPARE(changeCounter(path), closed);
    }

    // Opening checks the header, not every page: a file whose data page is
    // scribbled over opens, and the full check (run on backup, restore and
    // after the main window opened it) finds it; a file cut short is
    // refused at once.
    void fullCheckIsApartFromOpening_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("opens");
        QTest::newRow("sound") << "none" << true;
        QTest::newRow("data page scribbled") << "page" << true;
        QTest::newRow("cut short") << "cut" << false;
    }

    void fullCheckIsApartFromOpening()
    {
        QFETCH(QString, damage);
        QFETCH(bool, opens);
        TestEnv env;
        const QString path = env.path(QStringLiteral("Acme 2025.db"));
        {
            CompanyDatabase cdb;
            QVERIFY(cdb.Init(path, true, true, true, QString()));
            for (int i = 0; i < 40; ++i) {
                RecipientALEInfo r;
                r.setCompany_FK(0);
                r.setLName(QStringLiteral("Last%1").arg(i));
                QVERIFY(cdb.insertALERecipientInfo(r));
            }
            cdb.Close();
        }
        fw::sql::Database raw;
        QVERIFY(raw.open(path, fw::sql::Database::Mode::ReadOnly));
        const int root = raw.scalar(QStringLiteral("select rootpage from sqlite_master where name = "
                                                   "'recipient_C_3';")).toInt();
        const int pageSize = raw.scalar(QStringLiteral("PRAGMA page_size;")).toInt();
        raw.close();
        QVERIFY(root > 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (damage == QLatin1String("page")) {
            QVERIFY(f.seek(qint64(root - 1) * pageSize));
            QCOMPARE(f.write(QByteArray(pageSize, '\x5a')), qint64(pageSize));
        } else if (damage == QLatin1String("cut")) {
            QVERIFY(f.resize(f.size() - pageSize));
        }
        f.close();

        const bool sound = damage == QLatin1String("none");
        const fw::sql::FileCheck check = fw::storage::checkCompanyFile(path);
        QCOMPARE(check.sound(), sound);
        if (!sound)
            QCOMPARE(fw::storage::checkWords(check),
                     QStringLiteral("The file is damaged, cut short or is not a database."));
        CompanyDatabase cdb;
        if (!opens)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("company database cannot be opened")));
        QCOMPARE(cdb.Init(path, false, false, false, QString()), opens);
        QCOMPARE(cdb.IsReady(), opens);
        if (!opens)
            QCOMPARE(cdb.openFailure(), QStringLiteral("The file is damaged, cut short or is not a database."));
        cdb.Close();
    }

    // A new holder has its company database object made and unopened, and
    // no application database until the start-up hands it one.
    void holderOwnsAnUnopenedCompanyDatabase()
    {
        TestEnv env;
        DatabaseHolder holder;
        QVERIFY(!holder.companyDatabase().IsReady());
        QVERIFY(!holder.appDatabase());
    }
};

FW_TEST_MAIN(TestCompanyFile)
#include "tst_companyfile.moc"
