// 1094-B and 1094-C employer storage: round trips over every field, the
// enciphered columns, the list searches and filters, deletion, and the
// failure paths that must leave nothing half-written.

#include "storage/company/CompanyDatabase.h"
#include "tests/storage/CompanyFixtures.h"
#include "tests/storage/RecordSamples.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QtTest>
#include <sqlite3.h>

using fw::test::TestEnv;
using namespace fwsample;

namespace {
// A whole-record comparison needs the flag set: with it false, the design name and EIN read back
// empty although they are stored, as aleEntityBlockReadsOnlyWhileSet shows.
CompanyALEInfo aleSample(int variant)
{
    CompanyALEInfo r = filled<CompanyALEInfo>(variant);
    r.setIsDesign(true); // the entity block reads back only while set
    return r;
}
} // namespace

// QtTest calls init before and cleanup after each test function, and again for each row of a
// data-driven one, so each run starts with an empty database. The fixed keys (the first is 0) and
// the whole-table counts in the tests rest on that; a test that shared a database with another
// would break them.
class TestEmployers : public QObject {
    Q_OBJECT

    TestEnv* m_env = nullptr;
    CompanyDatabase* m_db = nullptr;

private slots:
    void init()
    {
        // The environment comes first because the database file lies under its root.
        m_env = new TestEnv;
        m_db = new CompanyDatabase;
        QVERIFY(m_db->Init(newFile(m_env->root()), true, true, true, QString()));
    }
    void cleanup()
    {
        // Deleted in the reverse order of init, so that the database object is gone before the
        // environment that owns the directory of its file.
        delete m_db;
        delete m_env;
    }

    void genRoundTripOfEveryField()
    {
        CompanyGENInfo in = filled<CompanyGENInfo>(1);
        in.setValidated(true);
        QVERIFY(m_db->insertCompanyInfo(in));
        // The insert writes the new key back into the record it was given. Keys in an empty table
        // start at 0, so 0 is a real key here and -1 is the mark of a record that is not stored.
        QCOMPARE(in.getPK(), 0);
        QCOMPARE(m_db->getGENCompanyPK(), 0);
        QCOMPARE(m_db->getIssuerPK(), 0);

        CompanyGENInfo out = m_db->getCompanyInfo(0);
        // An empty string from firstDifference means that the two records agree outside the skip
        // list. Fields whose stored value differs from the sample by design, such as the counters,
        // get checks of their own below.
        QCOMPARE(firstDifference(out, in, genCompanySkip()), QString());
        QCOMPARE(out.getPK(), 0);
        QCOMPARE(out.getType(), 0);
        QCOMPARE(out.phone(), QString());
        QCOMPARE(out.email(), QString());
        // The insert starts the filing counters at 1 whatever the record says.
        QCOMPARE(out.getSubmissionID(), 1);
        QCOMPARE(out.getRecordID(), 1);
        QCOMPARE(out.getOrgSubmissionID(), 1);

        // A second variant is used so that a column the update forgot would still show the value
        // of variant 1. The update finds its row by key, so the sample must first take the key of
        // the stored row.
        CompanyGENInfo changed = filled<CompanyGENInfo>(2);
        changed.setPK(0);
        QVERIFY(m_db->updateCompanyInfo(changed));
        out = m_db->getCompanyInfo(0);
        QCOMPARE(firstDifference(out, changed, genCompanySkip()), QString());
        // The counter is still at the insert's 1 after the update; updatesLeaveTheFilingCounters
        // checks the same rule with counters that have moved.
        QCOMPARE(out.getSubmissionID(), 1);

        // The upgrade's read takes the row's counters, no issuer and no flags.
        const CompanyGENInfo partial = m_db->getCompanyInfo1(0);
        QCOMPARE(partial.getTaxID1(), changed.getTaxID1());
        QCOMPARE(partial.getName(), changed.getName());
        QCOMPARE(partial.getIssuerName(), QString());
        QCOMPARE(partial.getValidated(), false);
        QCOMPARE(partial.getContactmiddle(), QString());
    }

    // The two flags read the same number by different rules: validated is true for exactly 1, the
    // other for anything above 0. The stored 2 tells them apart, giving false for the first and
    // true for the second.
    void genValidatedReadsOnlyOne()
    {
        CompanyGENInfo in;
        in.setName(QStringLiteral("Acme"));
        QVERIFY(m_db->insertCompanyInfo(in));
        for (int stored : {1, 2, 0}) {
            // Written with SQL because a bool setter has no way to put a 2 in the column. The one
            // value is bound to both placeholders, and without a where clause the update reaches
            // the single row there is.
            QVERIFY(m_db->db().exec(QStringLiteral("update companies_B set validated = ?, GENC_NOTUS = ?"),
                                    {stored, stored}));
            const CompanyGENInfo out = m_db->getCompanyInfo(0);
            QCOMPARE(out.getValidated(), stored == 1);
            QCOMPARE(out.getaddress_gencomp_notus(), stored > 0);
        }
    }

    void aleRoundTripOfEveryField()
    {
        CompanyALEInfo in = aleSample(1);
        QVERIFY(m_db->insertCompanyALEInfo(in));
        QCOMPARE(in.getPK(), 0);
        // The three key queries must agree after one insert, since a 1094-C employer is spread
        // over several tables that belong together by key.
        QCOMPARE(m_db->getCompanyALEPK(), 0);
        QCOMPARE(m_db->getCompanyALEPK_1(), 0);
        QCOMPARE(m_db->getCompanyALEPK_2(), 0);

        // The three reads must give the same full record, so one loop holds them to the same
        // checks. All of them run before the first pass, and the list keeps the results alive
        // until the loop ends.
        for (const CompanyALEInfo& out :
             {m_db->getCompanyALEInfo(0), m_db->getCompanyALEInfo1(0), m_db->getCompanyALEInfo1import(0)}) {
            QCOMPARE(firstDifference(out, in, aleCompanySkip()), QString());
            QCOMPARE(out.getType(), 1);
            QCOMPARE(out.getSubmissionID(), 1);
            QCOMPARE(out.getRecordID(), 1);
            QCOMPARE(out.getOrgSubmissionID(), 1);
            QCOMPARE(out.DGName(), QString());
        }

        // As with the 1094-B record, other values under the stored key show up any column that the
        // update leaves alone.
        CompanyALEInfo changed = aleSample(2);
        changed.setPK(0);
        QVERIFY(m_db->updateCompanyALEInfo(changed));
        QCOMPARE(firstDifference(m_db->getCompanyALEInfo(0), changed, aleCompanySkip()), QString());
    }

    void aleEntityBlockReadsOnlyWhileSet()
    {
        CompanyALEInfo in = aleSample(1);
        in.setIsDesign(false);
        QVERIFY(m_db->insertCompanyALEInfo(in));
        const CompanyALEInfo out = m_db->getCompanyALEInfo(0);
        QCOMPARE(out.getDesignName(), QString());
        QCOMPARE(out.getDesignEIN(), QString());
        // The flag hides the block when reading and does not erase it: the name is still in its
        // column, so setting the flag again can bring it back. The name is stored as plain text,
        // unlike the EIN beside it, so the raw column can be compared directly.
        QCOMPARE(text(*m_db, QStringLiteral("select DesignName from companies_C_1")), in.getDesignName());
        // A stored -1 (as old upgrade steps wrote) reads as not set.
        QVERIFY(m_db->db().exec(QStringLiteral("update companies_C_1 set Aggr_ALE_No = -1")));
        QVERIFY(m_db->db().exec(QStringLiteral("update companies_C_2 set Jan_Flag_Cover_No = -1")));
        const CompanyALEInfo again = m_db->getCompanyALEInfo(0);
        // A plain test for nonzero would turn the -1 into true here.
        QCOMPARE(again.getIsGroupNo(), false);
        QCOMPARE(again.getJanCoverNo(), false);
    }

    void enciphersEveryTaxNumber()
    {
        CompanyGENInfo gen = filled<CompanyGENInfo>(1);
        QVERIFY(m_db->insertCompanyInfo(gen));
        CompanyALEInfo ale = aleSample(1);
        QVERIFY(m_db->insertCompanyALEInfo(ale));

        // Each pair holds a query for the raw column and the plain number that was put into the
        // record. With the thirty added by the loop below, 34 columns are checked.
        QList<QPair<QString, QString>> checks = {
            {QStringLiteral("select EIN from companies_B"), gen.getTaxID1()},
            {QStringLiteral("select Issuer_SSN from Companies_B_Issuer"), gen.getIssuerEIN()},
            {QStringLiteral("select EIN from companies_C_1"), ale.getEIN()},
            {QStringLiteral("select DesignEIN from companies_C_1"), ale.getDesignEIN()},
        };
        // The columns and the record's fields share the names EIN1 to EIN30, so one number builds
        // both the query and the field lookup.
        for (int k = 1; k <= 30; ++k)
            checks.append({QStringLiteral("select EIN%1 from companies_C_3").arg(k),
                           ale.fieldValue(QStringLiteral("EIN%1").arg(k)).toString()});
        for (const auto& [sql, plain] : checks) {
            const QString stored = text(*m_db, sql);
            // An empty sample would prove nothing, because an empty text enciphers to an empty
            // text. The contains check also catches a plain number stored with something around
            // it, and the query is printed so that a failure names its column.
            QVERIFY2(!plain.isEmpty() && stored != plain && !stored.contains(plain), qPrintable(sql));
            QCOMPARE(fwDatabase::Decrypt(stored), plain);
        }
    }

    void listSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        // The expected order ignores case. In plain byte order capitals come first, which would
        // put "Acme Zeta" ahead of "acme West" and move "acme West" behind "O'Brien Ltd".
        const QString all = QStringLiteral("acme West|Acme Zeta|Bravo_1|O'Brien Ltd|zulu");
        QTest::newRow("empty lists all, ascending") << QString() << 0 << all.split(QLatin1Char('|'));
        QStringList desc = all.split(QLatin1Char('|'));
        std::reverse(desc.begin(), desc.end());
        QTest::newRow("descending") << QString() << 1 << desc;
        // Only 1 sorts downwards; a value outside 0 and 1 falls back to ascending and is not
        // refused.
        QTest::newRow("other order is ascending") << QString() << 2 << all.split(QLatin1Char('|'));
        QTest::newRow("word anywhere, any case") << QStringLiteral("ACME") << 0
                                                 << QStringList{QStringLiteral("acme West"), QStringLiteral("Acme Zeta")};
        // A star switches off the search for the word anywhere. Were "z*" still matched inside a
        // name, "Acme Zeta" would be found as well, through the z of Zeta.
        QTest::newRow("trailing star begins with") << QStringLiteral("z*") << 0 << QStringList{QStringLiteral("zulu")};
        // Both ends are fixed: the name must begin and end with an a. "acme West" begins with one
        // but ends in t, so only "Acme Zeta" remains.
        QTest::newRow("inner star") << QStringLiteral("a*a") << 0 << QStringList{QStringLiteral("Acme Zeta")};
        // A percent sign typed by the user likewise stops the search from adding its own, so the
        // name has to end in "West".
        QTest::newRow("percent is the whole pattern") << QStringLiteral("%West") << 0
                                                      << QStringList{QStringLiteral("acme West")};
        QTest::newRow("apostrophe") << QStringLiteral("O'Brien") << 0 << QStringList{QStringLiteral("O'Brien Ltd")};
        // The text has to reach the query as a value. Were it pasted into the statement, the quote
        // would end the pattern and the added condition would list every employer; as a value it
        // matches no name.
        QTest::newRow("quote cannot end the pattern") << QStringLiteral("' or 1=1 --") << 0 << QStringList();
        QTest::newRow("underscore is any one character") << QStringLiteral("Bravo_") << 0
                                                         << QStringList{QStringLiteral("Bravo_1")};
    }
    void listSearch()
    {
        QFETCH(QString, search);
        QFETCH(int, order);
        QFETCH(QStringList, names);
        // The names go in unsorted, so the order of the result can come only from the query. Both
        // forms get the same five names because both lists must answer each search alike.
        for (const char* n : {"zulu", "Acme Zeta", "O'Brien Ltd", "acme West", "Bravo_1"}) {
            CompanyGENInfo g;
            g.setName(QLatin1String(n));
            // Stored as true so that the false expected from the list entry further down cannot
            // simply be the stored value.
            g.setValidated(true);
            QVERIFY(m_db->insertCompanyInfo(g));
            CompanyALEInfo a;
            a.setName(QLatin1String(n));
            QVERIFY(m_db->insertCompanyALEInfo(a));
        }
        QStringList gen, ale;
        for (const auto& r : m_db->execCompanyListQuery(search, order, 0)) {
            gen << r.getName();
            QCOMPARE(r.getType(), 0);
            QCOMPARE(r.getValidated(), false); // a list entry carries name and key only
            // The key in a list entry must lead to the full record of the same name, whatever the
            // sort order did to the rows.
            QCOMPARE(m_db->getCompanyInfo(r.getPK()).getName(), r.getName());
        }
        // The last argument is the status filter, and 0 leaves all rows in.
        for (const auto& r : m_db->execCompanyALEListQuery(search, order, 1, 0)) {
            ale << r.getName();
            QCOMPARE(r.getType(), 1);
        }
        QCOMPARE(gen, names);
        QCOMPARE(ale, names);
    }

    void aleStatusFilter_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("names");
        // "P" printed, "C" completed, "V" validated, "X" void, "R" corrected.
        const QStringList all = {QStringLiteral("C"), QStringLiteral("None"), QStringLiteral("P"),
                                 QStringLiteral("R"), QStringLiteral("V"), QStringLiteral("X")};
        // Taking one name out keeps the rest in ascending order, which is the order the query is
        // asked for.
        auto without = [&](const QString& n) {
            QStringList l = all;
            l.removeAll(n);
            return l;
        };
        QTest::newRow("0 none") << 0 << all;
        // The filters come in pairs: an odd number n leaves out the records with a status, and n +
        // 1 keeps only those. So 1 drops "P" and 2 lists just "P". Numbers outside 1 to 10 filter
        // nothing.
        QTest::newRow("1 not printed") << 1 << without(QStringLiteral("P"));
        QTest::newRow("2 printed") << 2 << QStringList{QStringLiteral("P")};
        QTest::newRow("3 not completed") << 3 << without(QStringLiteral("C"));
        QTest::newRow("4 completed") << 4 << QStringList{QStringLiteral("C")};
        QTest::newRow("5 not validated") << 5 << without(QStringLiteral("V"));
        QTest::newRow("6 validated") << 6 << QStringList{QStringLiteral("V")};
        QTest::newRow("7 not void") << 7 << without(QStringLiteral("X"));
        QTest::newRow("8 void") << 8 << QStringList{QStringLiteral("X")};
        QTest::newRow("9 not corrected") << 9 << without(QStringLiteral("R"));
        QTest::newRow("10 corrected") << 10 << QStringList{QStringLiteral("R")};
        QTest::newRow("11 is no filter") << 11 << all;
        QTest::newRow("-1 is no filter") << -1 << all;
    }
    void aleStatusFilter()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, names);
        for (const QString& n : {QStringLiteral("None"), QStringLiteral("P"), QStringLiteral("C"),
                                 QStringLiteral("V"), QStringLiteral("X"), QStringLiteral("R")}) {
            // Each record is named after the one flag it carries, and "None" carries no flag, so
            // the names in the result tell which statuses passed the filter.
            CompanyALEInfo a;
            a.setName(n);
            a.setPrinted(n == QLatin1String("P"));
            a.setCompleted(n == QLatin1String("C"));
            a.setValidated(n == QLatin1String("V"));
            a.setVoided1(n == QLatin1String("X"));
            a.setCorrected(n == QLatin1String("R"));
            QVERIFY(m_db->insertCompanyALEInfo(a));
        }
        QStringList got;
        for (const auto& r : m_db->execCompanyALEListQuery(QString(), 0, 1, filter))
            got << r.getName();
        QCOMPARE(got, names);
    }

    void deleteRefusedWhileRecipientsExist()
    {
        // Set up before the deletions so that any message box storage might raise would be
        // recorded in calls.
        fwtest::RecordingBoxes boxes;
        CompanyGENInfo gen;
        gen.setName(QStringLiteral("B employer"));
        QVERIFY(m_db->insertCompanyInfo(gen));
        RecipientGENInfo rb;
        // The insert above has filled in the employer's key, and this link is what makes the
        // deletion refuse. The recipient must therefore be built after the employer is stored.
        rb.setCompany_FK(gen.getPK());
        QVERIFY(m_db->insertGENRecipientInfo(rb));
        CompanyALEInfo ale;
        ale.setName(QStringLiteral("C employer"));
        QVERIFY(m_db->insertCompanyALEInfo(ale));
        RecipientALEInfo rc;
        rc.setCompany_FK(ale.getPK());
        QVERIFY(m_db->insertALERecipientInfo(rc));

        using Deletion = CompanyDatabase::EmployerDeletion;
        QCOMPARE(m_db->deleteCompany(gen), Deletion::HasEmployees);
        QCOMPARE(m_db->deleteALECompany(ale), Deletion::HasEmployees);
        // Storage says nothing itself: the window tells the refusal.
        QVERIFY(boxes.calls.isEmpty());
        // A refusal must also close whatever transaction the deletion opened, or later writes
        // would land inside it.
        QVERIFY(!m_db->db().inTransaction());
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from companies_B")), 1);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from Companies_B_Issuer")), 1);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from companies_C_2")), 1);

        // Without recipients the employer goes with all its rows.
        QVERIFY(m_db->deleteGENRecipient(rb));
        QVERIFY(m_db->deleteALERecipient(rc));
        QCOMPARE(m_db->deleteCompany(gen), Deletion::Deleted);
        QCOMPARE(m_db->deleteALECompany(ale), Deletion::Deleted);
        QVERIFY(boxes.calls.isEmpty());
        // Child rows count too. Keys are used again after a deletion, as keysFollowTheLargest
        // shows, so a month or issuer row left behind would share its key with the next employer.
        for (const char* table : {"companies_B", "Companies_B_Issuer", "companies_C_1", "companies_C_2",
                                  "companies_C_3", "recipient_B_1", "recipient_B_2", "recipient_C_1",
                                  "recipient_C_2", "recipient_C_3"})
            QCOMPARE(count(*m_db, QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), 0);
    }

    // The next key is the largest one present plus 1, with no memory of deleted ones. Keys 0, 1
    // and 2 are given out; once 2 is deleted the largest is 1, so the next insert gets 2 again.
    void keysFollowTheLargest()
    {
        for (int i = 0; i < 3; ++i) {
            CompanyALEInfo a;
            QVERIFY(m_db->insertCompanyALEInfo(a));
            QCOMPARE(a.getPK(), i);
        }
        CompanyALEInfo last;
        // The key alone is enough for a deletion; the other fields of the record stay at their
        // defaults.
        last.setPK(2);
        QCOMPARE(m_db->deleteALECompany(last), CompanyDatabase::EmployerDeletion::Deleted);
        CompanyALEInfo again;
        QVERIFY(m_db->insertCompanyALEInfo(again));
        QCOMPARE(again.getPK(), 2);
    }

    // A failing statement anywhere in an insert leaves nothing of the record.
    void insertFailureLeavesNothing_data()
    {
        QTest::addColumn<QString>("failingTable");
        QTest::newRow("1094-B employer row") << QStringLiteral("companies_B");
        QTest::newRow("1094-B issuer row") << QStringLiteral("Companies_B_Issuer");
        QTest::newRow("1094-C employer row") << QStringLiteral("companies_C_1");
        QTest::newRow("1094-C month row") << QStringLiteral("companies_C_2");
        QTest::newRow("1094-C group row") << QStringLiteral("companies_C_3");
    }
    void insertFailureLeavesNothing()
    {
        QFETCH(QString, failingTable);
        // The trigger makes each insert into the chosen table fail. In SQLite raise(abort) undoes
        // the failing statement only and keeps the transaction open, so rows already written to
        // the earlier tables go away only if the insert itself rolls back. The table name is put
        // in as text because SQL cannot bind a name.
        QVERIFY(m_db->db().exec(
            QStringLiteral("create trigger refuse before insert on %1 begin select raise(abort, 'refused'); end;")
                .arg(failingTable)));
        CompanyGENInfo gen;
        CompanyALEInfo ale;
        const bool genTable = failingTable.contains(QLatin1String("_B"));
        // The table name picks the form: both 1094-B tables contain "_B" and the three 1094-C
        // tables do not. Only the chosen insert runs.
        QCOMPARE(genTable ? m_db->insertCompanyInfo(gen) : m_db->insertCompanyALEInfo(ale), false);
        // The record must not keep the key it was about to get. With -1 it still counts as new.
        QCOMPARE(genTable ? gen.getPK() : ale.getPK(), -1);
        QVERIFY(!m_db->db().inTransaction());
        for (const char* table : {"companies_B", "Companies_B_Issuer", "companies_C_1", "companies_C_2", "companies_C_3"})
            QCOMPARE(count(*m_db, QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), 0);
    }

    void failedKeyQueryNeverInserts()
    {
        CompanyGENInfo first;
        QVERIFY(m_db->insertCompanyInfo(first));
        // From here on the key query is refused by SQLite. An insert that took this failure for an
        // empty table would choose key 0, which the first record already holds.
        sqlite3_set_authorizer(m_db->db().handle(), denyMax, nullptr);
        CompanyGENInfo gen;
        CompanyALEInfo ale;
        QVERIFY(!m_db->insertCompanyInfo(gen));
        QVERIFY(!m_db->insertCompanyALEInfo(ale));
        QCOMPARE(gen.getPK(), -1);
        QCOMPARE(m_db->getGENCompanyPK(), -1); // the documented answer of a failed query
        // The authorizer is taken off again before the counts, so that they are read without its
        // limits.
        sqlite3_set_authorizer(m_db->db().handle(), nullptr, nullptr);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from companies_B")), 1);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from Companies_B_Issuer")), 1);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from companies_C_1")), 0);
    }

    void updateOfMissingEmployerAnswersNo()
    {
        CompanyGENInfo gen;
        gen.setPK(7);
        QVERIFY(!m_db->updateCompanyInfo(gen));
        CompanyALEInfo ale;
        ale.setPK(7);
        QVERIFY(!m_db->updateCompanyALEInfo(ale));
        // Because an update puts back missing child rows, it must first know that the employer
        // exists. Otherwise key 7 would leave an issuer or month row without an employer.
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from Companies_B_Issuer")), 0);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from companies_C_2")), 0);
        // A key without a row reads as a new record.
        QCOMPARE(m_db->getCompanyInfo(7).getPK(), -1);
        // A stored 1094-C employer reads with type 1, so type 0 shows that this is a default
        // record and not a row.
        QCOMPARE(m_db->getCompanyALEInfo(7).getType(), 0);
    }

    // The child rows are removed behind the back of the storage code while the employer rows stay.
    // An update that only ran update statements would match nothing in those tables and lose the
    // values silently, so it has to insert what is missing.
    void updateRestoresMissingChildRows()
    {
        CompanyGENInfo gen = filled<CompanyGENInfo>(1);
        QVERIFY(m_db->insertCompanyInfo(gen));
        CompanyALEInfo ale = aleSample(1);
        QVERIFY(m_db->insertCompanyALEInfo(ale));
        QVERIFY(m_db->db().exec(QStringLiteral("delete from Companies_B_Issuer")));
        QVERIFY(m_db->db().exec(QStringLiteral("delete from companies_C_2")));
        QVERIFY(m_db->db().exec(QStringLiteral("delete from companies_C_3")));
        QVERIFY(m_db->updateCompanyInfo(gen));
        QVERIFY(m_db->updateCompanyALEInfo(ale));
        QCOMPARE(firstDifference(m_db->getCompanyInfo(0), gen, genCompanySkip()), QString());
        QCOMPARE(firstDifference(m_db->getCompanyALEInfo(0), ale, aleCompanySkip()), QString());
    }

    void updatesLeaveTheFilingCounters()
    {
        CompanyGENInfo gen;
        QVERIFY(m_db->insertCompanyInfo(gen));
        CompanyALEInfo ale;
        QVERIFY(m_db->insertCompanyALEInfo(ale));
        // The filing operations moved the counters after the editor read them.
        QVERIFY(m_db->db().exec(QStringLiteral("update companies_B set SubmissionID = 7, Record_Id = 9")));
        QVERIFY(m_db->db().exec(QStringLiteral("update companies_C_1 set SubmissionID = 7, Record_Id = 9")));
        // The records in hand were stored before the counters became 7 and 9. If the update wrote
        // their counters too, saving an employer would set the filing numbers back.
        QVERIFY(m_db->updateCompanyInfo(gen));
        QVERIFY(m_db->updateCompanyALEInfo(ale));
        QCOMPARE(m_db->getCompanyInfo(0).getSubmissionID(), 7);
        QCOMPARE(m_db->getCompanyInfo(0).getRecordID(), 9);
        QCOMPARE(m_db->getCompanyALEInfo(0).getSubmissionID(), 7);
        QCOMPARE(m_db->getCompanyALEInfo(0).getRecordID(), 9);
    }
};

FW_TEST_MAIN(TestEmployers)
#include "tst_employers.moc"
