/*
 * Checks how the company database stores the one transmitter row, the counters that number
 * submissions and records, and the e-files kept for each employer. Each test gets a new
 * environment and an open database, writes through CompanyDatabase and reads back through its
 * getters, through direct SQL or, for the TIN, through the sqlite3 program. Data that a method
 * cannot write itself, such as odd flag values or an older file version, is put in by SQL first.
 * The tests share only the three members that init sets, so they do not depend on one another's
 * order.
 */
#include "storage/company/CompanyDatabase.h"
#include "records/FiledStatements.h"
#include "records/KeptEFiles.h"
#include "storage/company/fwDatabase.h"
#include "tests/storage/CompanyFixtures.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include "tests/support/ChildProcess.h"
#include <QStandardPaths>
#include <QtTest>

using fw::test::TestEnv;
using namespace fwtest;

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not run as one: it
// supplies the rows for the slot of the same name without that ending.
class TestCompanyTransmitter : public QObject {
    Q_OBJECT

    TestEnv* m_env = nullptr;
    CompanyDatabase* m_db = nullptr;
    // Kept beside the open database so that valueOf and the sqlite3 program can look at the same
    // file without going through m_db.
    QString m_path;

    // A transmitter with every text field filled and the flags mixed. The apostrophe in the name
    // would break a statement that pasted the value into its SQL text instead of binding it.
    static E_FileInfo sample()
    {
        E_FileInfo e;
        e.setTCC(QStringLiteral("BB123"));
        e.setTIN(QStringLiteral("12-3456789"));
        e.setName(QStringLiteral("Trans O'Mitter"));
        e.setCompany(QStringLiteral("Payroll Co"));
        e.setAddress(QStringLiteral("1 Main St"));
        e.setCity(QStringLiteral("Springfield"));
        e.setState(QStringLiteral("Illinois-IL"));
        e.setZip(QStringLiteral("62701"));
        e.setContact(QStringLiteral("Ann"));
        e.setContact1(QStringLiteral("Lee"));
        e.setPhone(QStringLiteral("2175551234"));
        e.setEmail(QStringLiteral("ann@example.test"));
        e.setRecipitId(QStringLiteral("1094C-26-00000042"));
        // The one field the round trip must not bring back: the save test expects it empty after
        // the first save, and unchanged by the second.
        e.setOrgRecipitId(QStringLiteral("not stored by a save"));
        e.setTest(true);
        e.setReSubmit(false);
        e.setReSubmit1(true);
        e.setaddress_Tcomp_notus(true);
        e.setCombinedFedState(false);
        return e;
    }

private slots:
    // Runs before every test function and every data row, so a row cannot see what the row before
    // it wrote.
    void init()
    {
        m_env = new TestEnv;
        m_path = m_env->path(QStringLiteral("a.db"));
        m_db = new CompanyDatabase;
        QVERIFY(m_db->Init(m_path, true, true, true, QString()));
    }
    // Reverse order of init: the database goes before the environment that gave its file a path.
    void cleanup()
    {
        delete m_db;
        delete m_env;
    }

    // With no row the getters answer with defaults instead of failing: a key of -1, empty text,
    // flags off.
    void newFileHasNoTransmitterRow()
    {
        const E_FileInfo e = m_db->getEFileInfo(0);
        QCOMPARE(e.pk(), -1);
        QVERIFY(e.TCC().isEmpty() && e.TIN().isEmpty());
        QVERIFY(!e.isTest() && !e.isResubmit() && !e.isResubmit1() && !e.state_not_us_check() && !e.isCombinedFedState());
        // -1 means that no size is held. It must differ from 0, which is a size that can be
        // stored.
        QCOMPARE(m_db->getFile_Size(0), qint64(-1));
        // Single-column writes find no row and change nothing.
        m_db->UpdateFileName(0, QStringLiteral("x.xml"));
        m_db->UpdateFilePath(0, QStringLiteral("/tmp/x.xml"));
        m_db->UpdateFile_Size(0, 10);
        m_db->UpdateUUID(0, QStringLiteral("u"));
        QCOMPARE(m_db->getFileName(0), QString());
        QCOMPARE(m_db->getFilePath(0), QString());
        QCOMPARE(m_db->getFile_Size(0), qint64(-1));
        QCOMPARE(m_db->getUUID(0), QString());
        QCOMPARE(m_db->getRecipitId(0), QString());
        // Counts over the whole table, so a row inserted under some other key would be noticed
        // too, which the getters asking for key 0 would miss.
        QCOMPARE(valueOf(m_path, QStringLiteral("select count(*) from transmitter")).toInt(), 0);
    }

    // Two saves with the single-column writers between them: the first must insert, the second
    // must update the same row and leave alone the columns it does not own.
    void saveInsertsThenUpdatesAndKeepsTheFileColumns()
    {
        E_FileInfo e = sample();
        m_db->updateEFileInfo(e);
        // After the save the object carries key 0, the key that every getter here asks for.
        QCOMPARE(e.pk(), 0);
        E_FileInfo back = m_db->getEFileInfo(0);
        // Goes through the class's own field table, so a field added there is compared without a
        // change here. OrgRecipitId is skipped because a save leaves it out.
        for (const auto& f : E_FileInfo::fields()) {
            if (QLatin1String(f.name) == QLatin1String("OrgRecipitId"))
                continue;
            QCOMPARE(back.fieldValue(QString::fromLatin1(f.name)), e.fieldValue(QString::fromLatin1(f.name)));
        }
        QCOMPARE(back.OrgRecipitId(), QString());
        // Enciphered at rest, as every taxpayer number.
        QCOMPARE(valueOf(m_path, QStringLiteral("select tin from transmitter")).toString(),
                 fwDatabase::Encrypt(QStringLiteral("12-3456789")));

        // Takes the value first and the key second, the opposite of the four writers below it.
        m_db->UpdateOrgRecipitId(QStringLiteral("1094C-26-00000001"), 0);
        m_db->UpdateFileName(0, QStringLiteral("1094C_Request_BB123_20250101T010101000Z.xml"));
        m_db->UpdateFilePath(0, QStringLiteral("/r/1094C_Request.xml"));
        m_db->UpdateFile_Size(0, 12345);
        m_db->UpdateUUID(0, QStringLiteral("6f1b0a52-1111-4c1e-9a5e-000000000001"));

        // Built afresh, so it has not been through the first save. The count of 1 below shows that
        // the save still finds the existing row instead of adding another.
        E_FileInfo second = sample();
        second.setName(QStringLiteral("Changed"));
        second.setTest(false);
        second.setReSubmit(true);
        m_db->updateEFileInfo(second);
        QCOMPARE(valueOf(m_path, QStringLiteral("select count(*) from transmitter")).toInt(), 1);
        back = m_db->getEFileInfo(0);
        QCOMPARE(back.name(), QStringLiteral("Changed"));
        QVERIFY(!back.isTest());
        QVERIFY(back.isResubmit());
        // The second object held different text in this field, so reading the earlier value proves
        // that the save did not touch the column.
        QCOMPARE(back.OrgRecipitId(), QStringLiteral("1094C-26-00000001"));
        QCOMPARE(m_db->getFileName(0), QStringLiteral("1094C_Request_BB123_20250101T010101000Z.xml"));
        QCOMPARE(m_db->getFilePath(0), QStringLiteral("/r/1094C_Request.xml"));
        QCOMPARE(m_db->getFile_Size(0), qint64(12345));
        QCOMPARE(m_db->getUUID(0), QStringLiteral("6f1b0a52-1111-4c1e-9a5e-000000000001"));
        // Unlike OrgRecipitId, this one is written by the save itself and comes from the sample.
        QCOMPARE(m_db->getRecipitId(0), QStringLiteral("1094C-26-00000042"));
        // A transaction left open by a writer would hold back the changes and get in the way of
        // the next one that begins.
        QVERIFY(!m_db->db().inTransaction());
    }

    // The message file's size is kept whole, past what an int holds.
    void fileSizeKeptWhole_data()
    {
        // The sizes lie on both sides of the 32-bit limit. Narrowed to an int, 2147483648 would
        // become -2147483648, and 5000000123 would lose 4294967296 and read as 705032827.
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("an int's most") << qint64(2147483647);
        QTest::newRow("one past an int") << qint64(2147483648);
        QTest::newRow("five GB") << qint64(5'000'000'123);
    }
    void fileSizeKeptWhole()
    {
        QFETCH(qint64, size);
        E_FileInfo e = sample();
        // The row must exist first, since writing the size alone inserts nothing.
        m_db->updateEFileInfo(e);
        m_db->UpdateFile_Size(0, size);
        QCOMPARE(m_db->getFile_Size(0), size);
        // Read by SQL as well as by the getter, so that a loss in writing can be told from a loss
        // in reading.
        QCOMPARE(valueOf(m_path, QStringLiteral("select file_size from transmitter")).toLongLong(), size);
    }

    // The rule is greater than zero. The -1 row tells it apart from "not zero", and the 2 row from
    // "equal to one".
    void flagsReadAsSetWhenAboveZero_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("read");
        QTest::newRow("-1") << QVariant(-1) << false;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("NULL") << QVariant() << false;
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("2") << QVariant(2) << true;
    }

    void flagsReadAsSetWhenAboveZero()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, read);
        // Inserted by SQL because the setters take only true or false and could not produce -1, 2
        // or NULL. All five flag columns get the same value, so one row checks the rule for each
        // of them.
        QVERIFY(m_db->db().exec(QStringLiteral("insert into transmitter (pk, testFile, combinedFilingProgram, ReSubmit, ReSubmit1, EFILE_NOTUS) "
                                               "values (0, ?, ?, ?, ?, ?)"),
                                {stored, stored, stored, stored, stored}));
        const E_FileInfo e = m_db->getEFileInfo(0);
        QCOMPARE(e.pk(), 0);
        QCOMPARE(e.isTest(), read);
        QCOMPARE(e.isCombinedFedState(), read);
        QCOMPARE(e.isResubmit(), read);
        QCOMPARE(e.isResubmit1(), read);
        QCOMPARE(e.state_not_us_check(), read);
    }

    // The transmitter's TIN is not readable in the file by anyone who
    // opens it with sqlite3: in a new file, in a file of the version that
    // kept it in clear once opened for work (brought up to date), and that
    // older file read as it stands (the prior year Start New Year reads)
    // still gives the TIN.
    void transmitterTinIsEncipheredAtRest_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("a new file") << "new";
        QTest::newRow("an older file opened for work") << "upgraded";
        QTest::newRow("an older file read as it stands") << "read only";
    }

    // The file name in the row steers two choices: every value but "new" is set back to the older
    // form, and every value but "read only" is opened through Init, which may bring the file up to
    // date.
    void transmitterTinIsEncipheredAtRest()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("needs the sqlite3 program");
        QFETCH(QString, file);
        const QString tin = QStringLiteral("59-3456789");
        E_FileInfo e = sample();
        e.setTIN(tin);
        QVERIFY(m_db->updateEFileInfo(e));
        // Closed before another process reads and changes the file, so the change is not made
        // behind an open connection.
        m_db->Close();
        // Runs one string of SQL on the file and returns what the program printed. Trimming drops
        // the line end, which would otherwise spoil the comparisons.
        const auto sqlite3 = [this](const QString& sql) {
            return QString::fromUtf8(fw::test::runProgram({QStringLiteral("sqlite3"), m_path, sql}).out).trimmed();
        };
        // Both parts are needed: the version number marks the file as due for the upgrade, and the
        // clear TIN is what the upgrade has to encipher. The closing select confirms that the
        // change took hold.
        if (file != QLatin1String("new")) {
            // The file as the version before kept it: the TIN in clear.
            QCOMPARE(sqlite3(QStringLiteral("update database set current_version = 19; "
                                            "update transmitter set tin = '%1'; select tin from transmitter;")
                                 .arg(tin)),
                     tin);
        }
        // A separate object opens the file, so nothing m_db may still hold in memory can supply
        // the answer.
        CompanyDatabase reader;
        if (file == QLatin1String("read only"))
            QVERIFY(reader.openReadOnly(m_path));
        else
            QVERIFY(reader.Init(m_path, true, true, true, QString()));
        // Callers get the clear TIN in all three cases, so the reader has to cope with a column in
        // clear as well as an enciphered one.
        QCOMPARE(reader.getEFileInfo(0).getTIN(), tin);
        reader.Close();

        const QString stored = sqlite3(QStringLiteral("select tin from transmitter;"));
        const QString version = sqlite3(QStringLiteral("select current_version from database;"));
        if (file == QLatin1String("read only")) {
            // Read, never changed.
            QCOMPARE(stored, tin);
            QCOMPARE(version, QStringLiteral("19"));
            return;
        }
        // For the new file this was already so; for the older one it shows that Init ran the
        // upgrade.
        QCOMPARE(version, QString::number(CompanyDatabase::kCurrentVersion));
        // Searches for the digits after the dash, so the number would be caught whether it was
        // stored as 59-3456789 or as 593456789.
        QVERIFY2(!stored.isEmpty() && !stored.contains(QStringLiteral("3456789")), qPrintable(stored));
        // Being unreadable is not enough: the stored text must still lead back to the same TIN.
        QCOMPARE(fwDatabase::Decrypt(stored), tin);
    }

    // Answers for keys that have no row. The submission counter starts from 1, a number ready for
    // use, while the record getters give -1. The getRec_ getters take the recipient first and the
    // employer second.
    void identifierDefaults()
    {
        QCOMPARE(m_db->getSubmissionId(5), 1);
        QCOMPARE(m_db->gettheRecordID(5), -1);
        QCOMPARE(m_db->gettheRecordID1(5), -1);
        QCOMPARE(m_db->getRec_RecordID(0, 5), -1);
        QCOMPARE(m_db->getRec_RecordID1(0, 5), -1);
        QCOMPARE(m_db->getRec_SubmissionID(0, 5), -1);
        QCOMPARE(m_db->getRec_SubmissionID1(0, 5), -1);
        QCOMPARE(m_db->NumberOfEmployees(0), 0);
    }

    // The order in which the AIR message writers use the counters.
    void filingSequenceMovesTheCounters_data()
    {
        // S and R are the employer's counters at the start, n the number of its recipients. With
        // 4, 10 and 3 the recipients get records 10, 11 and 12, all in submission 4, and the
        // counters end at 5 and 13.
        QTest::addColumn<bool>("family_B");
        QTest::addColumn<int>("S");
        QTest::addColumn<int>("R");
        QTest::addColumn<int>("n");
        QTest::newRow("1094-B, two recipients from 1/1") << true << 1 << 1 << 2;
        QTest::newRow("1094-C, three recipients from 4/10") << false << 4 << 10 << 3;
    }

    void filingSequenceMovesTheCounters()
    {
        QFETCH(bool, family_B);
        QFETCH(int, S);
        QFETCH(int, R);
        QFETCH(int, n);
        // Not 0, because a second employer with key 0 and counters 50 and 60 stands beside it to
        // show whether a write reaches the wrong row.
        const int company = 3;
        auto& db = m_db->db();
        if (family_B) {
            QVERIFY(db.exec(QStringLiteral("insert into companies_B (pk, name, SubmissionID, Record_Id) values (?, 'B', ?, ?)"), {company, S, R}));
            QVERIFY(db.exec(QStringLiteral("insert into companies_B (pk, name, SubmissionID, Record_Id) values (0, 'other', 50, 60)")));
        } else {
            QVERIFY(db.exec(QStringLiteral("insert into companies_C_1 (pk, name, SubmissionID, Record_Id) values (?, 'C', ?, ?)"), {company, S, R}));
            QVERIFY(db.exec(QStringLiteral("insert into companies_C_1 (pk, name, SubmissionID, Record_Id) values (0, 'other', 50, 60)")));
        }
        // Runs one past n on purpose, giving n recipients to the employer under test and one more
        // to the other.
        for (int r = 0; r <= n; ++r) {
            // The last recipient belongs to another employer.
            const int owner = r < n ? company : 0;
            if (family_B)
                QVERIFY(db.exec(QStringLiteral("insert into recipient_B_1 (company_FK, pk, SubmissionID, RecordID) values (?, ?, 1, 1)"), {owner, r}));
            else
                QVERIFY(db.exec(QStringLiteral("insert into recipient_C_1 (Company_FK, pk, SubmissionID, RecordID) values (?, ?, 1, 1)"), {owner, r}));
        }

        // The old value is kept in s, since the counter moves on before the recipients are stamped
        // with it.
        const int s = family_B ? m_db->getSubmissionId(company)
                               : db.scalar(QStringLiteral("select SubmissionID from companies_C_1 where pk = ?"), {company}).toInt();
        QCOMPARE(s, S);
        // Moved once for the whole submission, unlike the record counter, which moves once for
        // each recipient.
        QVERIFY(family_B ? m_db->UpdateSubmissionID_B(company, s + 1) : m_db->UpdateSubmissionID_C_1(company, s + 1));
        for (int r = 0; r < n; ++r) {
            // Read anew on every turn, so the update at the end of the turn before must already be
            // in the file; otherwise two recipients would share a record number.
            const int rec = family_B ? m_db->gettheRecordID(company) : m_db->gettheRecordID1(company);
            QCOMPARE(rec, R + r);
            if (family_B) {
                QVERIFY(m_db->UpdateRec_RecordId_B(r, company, rec));
                QVERIFY(m_db->UpdateRec_SubmissionID_B(r, company, s));
                QVERIFY(m_db->UpdateRecordId_B(company, rec + 1));
            } else {
                QVERIFY(m_db->UpdateRec_RecordId_C(r, company, rec));
                QVERIFY(m_db->UpdateRec_SubmissionID_C_1(r, company, s));
                QVERIFY(m_db->UpdateRecordId_C(company, rec + 1));
            }
        }

        if (family_B) {
            QCOMPARE(m_db->getSubmissionId(company), S + 1);
            QCOMPARE(m_db->gettheRecordID(company), R + n);
            QCOMPARE(m_db->getSubmissionId(0), 50);
            QCOMPARE(m_db->gettheRecordID(0), 60);
        } else {
            QCOMPARE(db.scalar(QStringLiteral("select SubmissionID from companies_C_1 where pk = ?"), {company}).toInt(), S + 1);
            QCOMPARE(m_db->gettheRecordID1(company), R + n);
            QCOMPARE(m_db->gettheRecordID1(0), 60);
        }
        // The same submission for all, the records in an unbroken run from R.
        for (int r = 0; r < n; ++r) {
            QCOMPARE(family_B ? m_db->getRec_RecordID(r, company) : m_db->getRec_RecordID1(r, company), R + r);
            QCOMPARE(family_B ? m_db->getRec_SubmissionID(r, company) : m_db->getRec_SubmissionID1(r, company), S);
        }
        // The other employer's recipient is untouched, and is addressed only
        // together with its own employer's key.
        QCOMPARE(family_B ? m_db->getRec_RecordID(n, 0) : m_db->getRec_RecordID1(n, 0), 1);
        QCOMPARE(family_B ? m_db->getRec_SubmissionID(n, 0) : m_db->getRec_SubmissionID1(n, 0), 1);
        QCOMPARE(family_B ? m_db->getRec_RecordID(n, company) : m_db->getRec_RecordID1(n, company), -1);
        // Answers yes although no row matches: a true result means that the statement ran, not
        // that a recipient was changed. The next check shows that the other employer's recipient
        // kept its record.
        QVERIFY(family_B ? m_db->UpdateRec_RecordId_B(n, company, 99) : m_db->UpdateRec_RecordId_C(n, company, 99));
        QCOMPARE(family_B ? m_db->getRec_RecordID(n, 0) : m_db->getRec_RecordID1(n, 0), 1);
    }

    // A run's store of the filing ids replaces those a statement holds
    // exactly where fw::runReplacesFiling says so, for every value the
    // column may hold (one no version writes, NULL too), in both families.
    void storeFollowsTheRuleOfReplacement_data()
    {
        QTest::addColumn<bool>("family_B");
        QTest::addColumn<bool>("testRun");
        for (bool b : {true, false})
            for (bool test : {false, true})
                QTest::addRow("%s, %s", b ? "1095-B" : "1095-C", test ? "a test run" : "a run that is no test")
                    << b << test;
    }
    void storeFollowsTheRuleOfReplacement()
    {
        QFETCH(bool, family_B);
        QFETCH(bool, testRun);
        auto& db = m_db->db();
        const int company = 2;
        const QString table = family_B ? QStringLiteral("recipient_B_1") : QStringLiteral("recipient_C_1");
        const QString key = family_B ? QStringLiteral("company_FK") : QStringLiteral("Company_FK");
        // The position in this list is also the statement's key, so key 0 holds NULL and key 3
        // holds 0.
        const QList<QVariant> held = {QVariant(), -2, -1, 0, 1, 2, 7};
        QList<int> keys;
        for (int i = 0; i < held.size(); ++i) {
            QVERIFY(db.exec(QStringLiteral("insert into %1 (%2, pk, SubmissionID, RecordID, Filed) values (?, ?, 5, 50, ?)")
                                .arg(table, key),
                            {company, i, held.at(i)}));
            keys << i;
        }
        // All keys are passed, so the method itself must decide which statements to change. 100 is
        // the first record number and 9 the submission.
        QVERIFY(family_B ? m_db->UpdateRecs_FilingIds_B(keys, company, 100, 9, testRun)
                         : m_db->UpdateRecs_FilingIds_C(keys, company, 100, 9, testRun));
        for (int i = 0; i < held.size(); ++i) {
            // NULL turns into 0 here, so a statement with no value is judged as one holding 0.
            const bool replaced = fw::runReplacesFiling(fw::filingOf(held.at(i).toInt()), testRun);
            // Joined into one text so that a single comparison covers all three columns. In SQLite
            // joining with NULL gives NULL, hence the ifnull around Filed.
            const QString ids = db.scalar(QStringLiteral("select SubmissionID || '|' || RecordID || '|' || ifnull(Filed, 'null') "
                                                         "from %1 where pk = ?")
                                              .arg(table),
                                          {i})
                                    .toString();
            // The record follows the statement's place in the list, counting those that keep their
            // ids: key 3, if replaced, gets 103 whatever happened to keys 0 to 2. A statement not
            // replaced keeps 5, 50 and its own Filed value.
            const QString expected = replaced ? QStringLiteral("9|%1|%2").arg(100 + i).arg(fw::filingStored(testRun))
                                              : QStringLiteral("5|50|%1").arg(held.at(i).isNull() ? QStringLiteral("null")
                                                                                                 : held.at(i).toString());
            QVERIFY2(ids == expected, qPrintable(QStringLiteral("held %1: %2, not %3").arg(held.at(i).toString(), ids, expected)));
        }
    }

    // Each e-file kept goes with its employer of its family: read back in
    // the order of the submissions, its receipt kept once a run named it,
    // and gone with its employer, so that one given that key later
    // inherits none.
    void keptEFilesGoWithTheirEmployer()
    {
        CompanyALEInfo c;
        c.setName(QStringLiteral("Kept Co"));
        QVERIFY(m_db->insertCompanyALEInfo(c));
        CompanyGENInfo g;
        g.setName(QStringLiteral("Kept Provider"));
        QVERIFY(m_db->insertCompanyInfo(g));
        QCOMPARE(g.getPK(), c.getPK()); // the two families' keys are their own
        fw::KeptEFile second;
        second.submission = 2;
        second.kind = fw::Filing::TestRun;
        second.firstRecord = 4;
        second.records = 1;
        second.fileName = QStringLiteral("1094C_Request_BB12C_20260203T140506790Z.xml");
        second.made = QDateTime(QDate(2026, 2, 3), QTime(14, 5, 6, 790), Qt::UTC);
        second.run = fw::KeptEFile::Run::Original;
        fw::KeptEFile first = second;
        first.submission = 1;
        first.kind = fw::Filing::RealRun;
        first.firstRecord = 1;
        first.records = 3;
        // Kept in the opposite order to their submission numbers, so reading them back in order
        // cannot come from the order of insertion.
        QVERIFY(m_db->keepEFile(fw::FormFamily::ALE, c.getPK(), second));
        QVERIFY(m_db->keepEFile(fw::FormFamily::ALE, c.getPK(), first));
        // Stored under the same employer key as the two above, so only the family keeps them
        // apart.
        fw::KeptEFile ofB;
        ofB.submission = 1;
        QVERIFY(m_db->keepEFile(fw::FormFamily::GEN, g.getPK(), ofB));
        // Relies on keepEFile having put the new row's key into the object passed to it.
        QVERIFY(m_db->nameEFileReceipt(first.key, QStringLiteral("1094C-26-00000101")));
        // No e-file has this key, and the answer is no, unlike the recipient updates, which answer
        // yes when nothing matches.
        QVERIFY(!m_db->nameEFileReceipt(999, QStringLiteral("1094C-26-00000101")));
        QList<fw::KeptEFile> read;
        QVERIFY(m_db->readKeptEFiles(fw::FormFamily::ALE, c.getPK(), read));
        QCOMPARE(read.size(), 2);
        const auto same = [](const fw::KeptEFile& a, const fw::KeptEFile& b) {
            return a.key == b.key && a.submission == b.submission && a.kind == b.kind && a.firstRecord == b.firstRecord
                   && a.records == b.records && a.fileName == b.fileName && a.made == b.made && a.receipt == b.receipt;
        };
        // Naming the receipt changed only the database, so the local copy is brought level before
        // the comparison.
        first.receipt = QStringLiteral("1094C-26-00000101");
        QVERIFY(same(read.at(0), first));
        QVERIFY(same(read.at(1), second));
        // A receipt kept with one e-file of the employer is never moved to
        // another, a test's or not; the employer's other family keeps its own.
        fw::KeptEFile third = first;
        // The copy still carries the key of first until keepEFile gives it one of its own, and its
        // receipt is cleared so that it starts without any.
        third.submission = 3;
        third.receipt.clear();
        QVERIFY(m_db->keepEFile(fw::FormFamily::ALE, c.getPK(), third));
        QVERIFY(!m_db->nameEFileReceipt(second.key, QStringLiteral("1094C-26-00000101")));
        QVERIFY(!m_db->nameEFileReceipt(third.key, QStringLiteral("1094C-26-00000101")));
        // The same receipt is accepted here because it is held by the other family, even though
        // both employers have the same key number.
        QVERIFY(m_db->nameEFileReceipt(ofB.key, QStringLiteral("1094C-26-00000101")));
        // The refusal above did not bar this e-file from a receipt: one not yet used is accepted.
        QVERIFY(m_db->nameEFileReceipt(third.key, QStringLiteral("1094C-26-00000303")));
        QList<fw::KeptEFile> after;
        QVERIFY(m_db->readKeptEFiles(fw::FormFamily::ALE, c.getPK(), after));
        QCOMPARE(after.size(), 3);
        QCOMPARE(after.at(0).receipt, QStringLiteral("1094C-26-00000101"));
        QCOMPARE(after.at(1).receipt, QString()); // the test's
        QCOMPARE(after.at(2).receipt, QStringLiteral("1094C-26-00000303"));
        // read was filled before the third e-file was kept, and its first entry is submission 1.
        // The record count appears as forms, and the time of making is cut to its date.
        QCOMPARE(fw::keptEFileWords(read.at(0)),
                 QStringLiteral("submission 1 (1094C_Request_BB12C_20260203T140506790Z.xml, made 2026-02-03, 3 forms, "
                                "receipt ID 1094C-26-00000101 as typed before)"));

        QCOMPARE(m_db->deleteALECompany(c), CompanyDatabase::EmployerDeletion::Deleted);
        // The list still held two entries from the earlier read, so an empty result also shows
        // that the call replaces what the list contained.
        QVERIFY(m_db->readKeptEFiles(fw::FormFamily::ALE, c.getPK(), read));
        QVERIFY(read.isEmpty());
        // The provider has the same key number as the deleted employer, so a deletion by key alone
        // would have taken this e-file as well.
        QVERIFY(m_db->readKeptEFiles(fw::FormFamily::GEN, g.getPK(), read));
        QCOMPARE(read.size(), 1);
        CompanyALEInfo again;
        again.setName(QStringLiteral("Next Co"));
        QVERIFY(m_db->insertCompanyALEInfo(again));
        // The freed key is given out again, which is the case where e-files left behind would turn
        // up under the new employer.
        QCOMPARE(again.getPK(), c.getPK());
        QVERIFY(m_db->readKeptEFiles(fw::FormFamily::ALE, again.getPK(), read));
        QVERIFY(read.isEmpty());
        QCOMPARE(m_db->deleteCompany(g), CompanyDatabase::EmployerDeletion::Deleted);
        QVERIFY(m_db->readKeptEFiles(fw::FormFamily::GEN, g.getPK(), read));
        QVERIFY(read.isEmpty());
    }

    // With the database closed each update reports failure, so a caller can stop before using a
    // number that was not saved.
    void failedIdentifierUpdatesAnswerNo()
    {
        m_db->Close();
        QVERIFY(!m_db->UpdateSubmissionID_B(0, 2));
        QVERIFY(!m_db->UpdateSubmissionID_C_1(0, 2));
        QVERIFY(!m_db->UpdateRecordId_B(0, 2));
        QVERIFY(!m_db->UpdateRecordId_C(0, 2));
        QVERIFY(!m_db->UpdateRec_RecordId_B(0, 0, 2));
        QVERIFY(!m_db->UpdateRec_RecordId_C(0, 0, 2));
        QVERIFY(!m_db->UpdateRec_SubmissionID_B(0, 0, 2));
        QVERIFY(!m_db->UpdateRec_SubmissionID_C_1(0, 0, 2));
        // The getters have no such answer: on failure they give the same defaults as for a missing
        // row, so their result alone does not tell the two apart.
        QCOMPARE(m_db->getSubmissionId(0), 1);
        QCOMPARE(m_db->gettheRecordID(0), -1);
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the meta-object through which Qt Test finds the slots would be missing at link time.
FW_TEST_MAIN(TestCompanyTransmitter)
#include "tst_companytransmitter.moc"
