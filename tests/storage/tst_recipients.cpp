// 1095-B recipient and 1095-C employee storage, the import column maps and
// the import conflict lists.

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
// The employer key is set after filling, so it replaces whatever value the variant gave that
// field. Tests can then put samples of different variants under one employer, or the same variant
// under two.
RecipientGENInfo genSample(int variant, int company)
{
    RecipientGENInfo r = filled<RecipientGENInfo>(variant);
    r.setCompany_FK(company);
    return r;
}
RecipientALEInfo aleSample(int variant, int company)
{
    RecipientALEInfo r = filled<RecipientALEInfo>(variant);
    r.setCompany_FK(company);
    return r;
}
// Fields not named here stay as a new record has them, and without an ssn the tax number is a null
// text. The conflict-list tests rely on that for people who have no number.
RecipientGENInfo genNamed(const QString& first, const QString& last, int company, const QString& ssn = QString())
{
    RecipientGENInfo r;
    r.setName(first);
    r.setLName(last);
    r.setSSN(ssn);
    r.setCompany_FK(company);
    return r;
}
RecipientALEInfo aleNamed(const QString& first, const QString& last, int company, const QString& ssn = QString())
{
    RecipientALEInfo r;
    r.setName(first);
    r.setLName(last);
    r.setSSN(ssn);
    r.setCompany_FK(company);
    return r;
}
// A table name cannot be bound as an SQL parameter, so it is spliced into the statement; callers
// pass literal names from this file.
int rows(CompanyDatabase& db, const char* table)
{
    return count(db, QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
}

// Records of every kind of text a read-all meets, stored for employer
// `company`, read back all at once and each on its own.
template <class R>
struct Family;
// Lets the shared checks below run on both forms: each specialization gives the same static names,
// and the checks call through them without knowing which tables or CompanyDatabase methods are
// behind. A new check that needs another operation has to add it to both specializations.
template <>
struct Family<RecipientGENInfo> {
    using R = RecipientGENInfo;
    static constexpr const char* table = "recipient_B_1";
    static constexpr const char* fk = "recipient_B_1_FK";
    // Child tables point back to the main row through the column named in fk. Sponsor rows live in
    // recipient_B_3, which insert below does not write; a test that wants one adds it with
    // insertGENRecipientInfo_2.
    static constexpr const char* children[] = {"recipient_B_2", "recipient_B_3"};
    static bool insert(CompanyDatabase& db, R& r) { return db.insertGENRecipientInfo(r); }
    static QList<R> all(CompanyDatabase& db, int company) { return db.getGENRecipients(company); }
    static R one(CompanyDatabase& db, int key) { return db.getGENRecipientInfo(key); }
    // The batch read of this form fills recipients and sponsors together, so the sponsors are
    // checked here, where the generic caller cannot see them. They start out with variant 77's
    // values, so a field the read fails to set shows up as a difference.
    static bool batch(CompanyDatabase& db, const QList<int>& keys, QList<R>& out)
    {
        QList<RecipientGENInfo1> sponsors(keys.size(), fwsample::filled<RecipientGENInfo1>(77));
        if (!db.getGENRecipientInfos(keys, out, sponsors))
            return false;
        // Each sponsor as its own read gives it: a key without a row, a new one.
        for (qsizetype i = 0; i < keys.size(); ++i)
            if (const QString d = fwsample::firstDifference(sponsors.at(i), db.getGENRecipientInfo1(keys.at(i)), {});
                !d.isEmpty()) {
                // Qt Test's checking macros expand to a bare return, which a function returning
                // bool cannot use. The difference is therefore logged here and the caller's
                // QVERIFY turns the false into a failure.
                qWarning() << "sponsor of key" << keys.at(i) << d;
                return false;
            }
        return true;
    }
    // The callback gets one batch after another and answers whether to go on.
    static bool batches(CompanyDatabase& db, int company, const std::function<bool(const QList<R>&)>& each)
    {
        return db.readGENRecipients(company, each);
    }
};
template <>
struct Family<RecipientALEInfo> {
    using R = RecipientALEInfo;
    static constexpr const char* table = "recipient_C_1";
    static constexpr const char* fk = "Rec_C_1_FK";
    static constexpr const char* children[] = {"recipient_C_2", "recipient_C_3"};
    static bool insert(CompanyDatabase& db, R& r) { return db.insertALERecipientInfo(r); }
    static QList<R> all(CompanyDatabase& db, int company) { return db.getALERecipients(company); }
    static R one(CompanyDatabase& db, int key) { return db.getALERecipientInfo(key); }
    // This overload fills a list the caller already holds, which is what the refill checks need;
    // batchReadsMatchSingleReads also uses the one that returns a new list.
    static bool batch(CompanyDatabase& db, const QList<int>& keys, QList<R>& out)
    {
        return db.getALERecipientInfos(keys, out);
    }
    static bool batches(CompanyDatabase& db, int company, const std::function<bool(const QList<R>&)>& each)
    {
        return db.readALERecipients(company, each);
    }
};

// Reads that fill records again in place (a batch of keys into records of
// other values; every record of an employer a batch at a time, more than one
// batch of them) give each record exactly as a read into a new record does:
// no field keeps the value of the record read into it before, whether the
// read sets it, no column holds it, or the record lacks a child row or its
// main row.
template <class R>
void checkFilledAgain(CompanyDatabase& db)
{
    using F = Family<R>;
    // A failed check returns from this helper alone, not from the test that called it, so callers
    // should do nothing after it. The keys are expected to run from 0, which holds because init
    // gives each test a new file.
    constexpr int kCompany = 6;
    // Two records more than one batch holds, so that a second, short batch has to reuse what the
    // first one filled.
    const int records = int(CompanyDatabase::kEmployerBatch) + 2;
    QList<int> keys;
    for (int i = 0; i < records; ++i) {
        R r = fwsample::filled<R>(i + 1);
        r.setCompany_FK(kCompany);
        QVERIFY(F::insert(db, r));
        // Sponsor rows go to the records with even i only, so neighbouring records in a batch
        // alternate between having one and lacking one. A sponsor left over from the record before
        // would then be noticed. The 1095-C insert writes its three tables itself and needs no
        // such step.
        if constexpr (std::is_same_v<R, RecipientGENInfo>)
            if (i % 2 == 0)
                QVERIFY(db.insertGENRecipientInfo_2(r, fwsample::filled<RecipientGENInfo1>(i + 1), r.getPK()));
        keys << r.getPK();
    }
    // Records without their child rows, among them the first of the second
    // batch, filled before with the first record, which has them.
    for (const char* child : F::children)
        QVERIFY(db.db().exec(QStringLiteral("delete from %1 where %2 % 5 = 3;")
                                 .arg(QLatin1String(child), QLatin1String(F::fk))));
    // Guards the setup: in a new file this key equals the batch size, and the rows deleted above
    // were those whose key leaves 3 when divided by 5. If the batch size changes so that this no
    // longer holds, the remainder in the delete has to change with it, or the case of a refilled
    // record without child rows is no longer met.
    QCOMPARE(keys.at(int(CompanyDatabase::kEmployerBatch)) % 5, 3);

    // Twenty keys, 0 to 19, become twenty-one with the unknown one: 0, 1, 2, 999, 3 and so on. Key
    // 3, right after the unknown key, is also one that lost its child rows. The unknown key must
    // stay above the largest key inserted.
    QList<int> asked = keys.mid(0, 20);
    asked.insert(3, 999); // a key without a row
    // The list has its full size and foreign values in each field before the read, so anything the
    // read leaves untouched still holds variant 77's value and differs from the single read.
    QList<R> out(asked.size(), fwsample::filled<R>(77));
    QVERIFY(F::batch(db, asked, out));
    QCOMPARE(out.size(), asked.size());
    // The answer is matched by position: the unknown key must give a new record at its own place
    // and must not shift the ones after it.
    for (qsizetype i = 0; i < asked.size(); ++i)
        QCOMPARE(fwsample::firstDifference(out.at(i), asked.at(i) == 999 ? R() : F::one(db, asked.at(i)), {}),
                 QString());

    // The sizes show how the read was cut into batches and the keys show which records came and in
    // what order; both are compared after the read has ended.
    QList<int> seen, sizes;
    QVERIFY(F::batches(db, kCompany, [&](const QList<R>& batch) {
        sizes << int(batch.size());
        for (const R& r : batch) {
            seen << r.getPK();
            const QString d = fwsample::firstDifference(r, F::one(db, r.getPK()), {});
            if (!d.isEmpty())
                qWarning() << "key" << r.getPK() << d;
            if (!d.isEmpty())
                return false;
        }
        return true;
    }));
    // One full batch and then the two records left over; a trailing empty batch would add a third
    // size and fail here.
    QCOMPARE(sizes, (QList<int>{int(CompanyDatabase::kEmployerBatch), 2}));
    // Equal lists mean that no record was skipped or given twice and that they came in the order
    // they were inserted, which is ascending key order.
    QCOMPARE(seen, keys);
    // A caller that has what it needs stops the read.
    int calls = 0;
    // The first call raises calls to 1, and 1 > 1 is false, so the read is told to stop after one
    // batch although two records remain. A stop asked for by the caller still counts as a
    // successful read, hence the QVERIFY around it.
    QVERIFY(F::batches(db, kCompany, [&calls](const QList<R>&) { return ++calls > 1; }));
    QCOMPARE(calls, 1);
}

// Picks the text fields out of the record's own field table: each entry holds a member pointer of
// one of several types, and get_if gives null for those that are not texts. A text field missing
// from fields() would not be covered by the checks that use this list.
template <class R>
QList<QString R::*> textMembers()
{
    QList<QString R::*> members;
    for (const auto& f : R::fields())
        if (const auto* m = std::get_if<QString R::*>(&f.member))
            members << *m;
    return members;
}

// Stores 80 records in four patterns of text, reads them in one pass and one by one, and compares.
// The single reads then serve as the untouched reference while records of the list are changed,
// copied and dropped. Strings that wrongly shared memory would show as a change in a record that
// was not touched.
template <class R>
void checkReadAllTexts(CompanyDatabase& db)
{
    using F = Family<R>;
    constexpr int kCompany = 6;
    constexpr int kRecords = 80; // texts enough for several shared blocks
    for (int i = 0; i < kRecords; ++i) {
        R r = filled<R>(i + 1);
        r.setCompany_FK(kCompany);
        // Twenty records fall into each pattern. For i = 0, 4, ... 76 the city has 1 to 77 letters
        // beyond ASCII, and the name ends in a character that takes two UTF-16 units, so lengths
        // in bytes, units and characters all differ.
        switch (i % 4) {
        case 0:
            r.setName(QString::fromUtf8("Zo\xc3\xab M\xc3\xbcller \xf0\x9f\x98\x80"));
            r.setCity(QString(i + 1, QChar(0x00e9)));
            break;
        case 1: // on both sides of the length a shared block takes
            // Name lengths run from 251 (i = 1) to 327 (i = 77), each in a letter that depends on
            // i, so text taken from the wrong record would differ in content as well as in length.
            r.setName(QString(250 + i, QLatin1Char(char('a' + i % 26))));
            r.setStreet(QString(400, QLatin1Char('s')));
            break;
        case 2:
            // An empty name and a null street are stored differently but must both read as an
            // empty text that is not null.
            r.setName(QString(QLatin1String("")));
            r.setStreet(QString());
            break;
        default:
            // Short names of 3 to 79 letters, growing with i.
            r.setName(QString(i, QLatin1Char('n')));
            break;
        }
        QVERIFY(F::insert(db, r));
    }
    // A NULL where a value stood, as older files hold them.
    QVERIFY(db.db().exec(QStringLiteral("update %1 set Lname = NULL where pk % 3 = 0;").arg(QLatin1String(F::table))));

    // Read after the update above, so keys 0, 3, 6 and so on up to 78 come with a NULL last name.
    QList<R> all = F::all(db, kCompany);
    QCOMPARE(all.size(), kRecords);
    // Filled by separate reads before anything is changed, so it can act as the expected state for
    // the rest of the function.
    QList<R> alone;
    for (const R& r : std::as_const(all)) {
        alone << F::one(db, r.getPK());
        QCOMPARE(firstDifference(r, alone.last(), {}), QString());
        // Works in both directions: the names set to NULL are empty and the other ones are not, so
        // a NULL in one row must not blank the next.
        QCOMPARE(r.getLName().isEmpty(), r.getPK() % 3 == 0);
        for (QString R::*m : textMembers<R>()) {
            const QString& text = r.*m;
            QVERIFY2(!text.isNull(), "a text reads as \"\", never as null");
            // The unit just past the end of the text must be zero, since code that takes the text
            // as a zero-terminated string reads up to it.
            QCOMPARE(text.utf16()[text.size()], ushort(0));
        }
    }
    QCOMPARE(alone.at(0).getName(), QString::fromUtf8("Zo\xc3\xab M\xc3\xbcller \xf0\x9f\x98\x80"));
    // Record 1 falls under the second pattern: 250 + 1 letters.
    QCOMPARE(alone.at(1).getName().size(), 251);

    // A change to one record's texts changes no other's.
    for (QString R::*m : textMembers<R>()) {
        (all[0].*m).append(QLatin1Char('+'));
        (all[1].*m).resize(0);
    }
    // Starts at 2 because records 0 and 1 were the ones changed on purpose, one made longer and
    // one emptied.
    for (qsizetype i = 2; i < all.size(); ++i)
        QCOMPARE(firstDifference(all.at(i), alone.at(i), {}), QString());
    // A record kept past its list keeps its texts, and changes them alone.
    R kept = all.last();
    // Clearing the list first means the comparison below reads the kept copy when the list's own
    // records are gone.
    all.clear();
    QCOMPARE(firstDifference(kept, alone.last(), {}), QString());
    for (QString R::*m : textMembers<R>())
        (kept.*m).append(QLatin1Char('+'));
    // Checked in a second pass, after all fields were appended to, so that a change in one field
    // which spilled into another field of the same record would be seen too.
    for (QString R::*m : textMembers<R>())
        QCOMPARE(kept.*m, alone.last().*m + QLatin1Char('+'));
}
} // namespace

// Each test works on a company file of its own, made in init and removed with its folder in
// cleanup. A new file gives out keys from 0, so many tests write 0, 1 or 2 where they mean the
// first, second or third record inserted. Records go in through the database's methods; raw SQL is
// used to look at what was stored, or to set up rows and values that the tests do not get through
// those methods.
class TestRecipients : public QObject {
    Q_OBJECT

    // One row a family, "ale" telling which.
    static void bothFamilies()
    {
        // Qt Test calls a slot's _data function first and then runs the slot once for each row
        // added. This is kept out of the slots section so that it is not run as a test itself.
        QTest::addColumn<bool>("ale");
        QTest::newRow("1095-B") << false;
        QTest::newRow("1095-C") << true;
    }

    // Both pointers are owned by this class and are valid between init and cleanup.
    TestEnv* m_env = nullptr;
    CompanyDatabase* m_db = nullptr;

private slots:
    // Runs before each test and before each data row, so rows of a data-driven test do not see one
    // another's records.
    void init()
    {
        m_env = new TestEnv;
        m_db = new CompanyDatabase;
        QVERIFY(m_db->Init(newFile(m_env->root()), true, true, true, QString()));
    }
    void cleanup()
    {
        // The database goes first, because its open file lies in the folder that belongs to the
        // environment.
        delete m_db;
        delete m_env;
    }

    // Follows one 1095-B recipient through insert, read and update. The insert writes the new key
    // back into the record; the sponsor is a separate record with its own insert, and the update
    // takes it as an optional pointer.
    void genRoundTripOfEveryField()
    {
        RecipientGENInfo in = genSample(1, 4);
        QVERIFY(m_db->insertGENRecipientInfo(in));
        QCOMPARE(in.getPK(), 0);
        QCOMPARE(m_db->getGENRecipientPK(), 0);
        QCOMPARE(m_db->getGENRecipientPK_1(), 0);
        // -1 is the answer for a table without rows, where the first key given out will be 0.
        QCOMPARE(m_db->getGENRecipientPK_2(), -1); // the sponsor row comes from the caller
        RecipientGENInfo1 sponsor = filled<RecipientGENInfo1>(1);
        QVERIFY(m_db->insertGENRecipientInfo_2(in, sponsor, 0));

        RecipientGENInfo out = m_db->getGENRecipientInfo(0);
        // The skip list names the fields that do not come back as they went in; the lines below
        // check some of these one by one.
        QCOMPARE(firstDifference(out, in, genRecipientSkip()), QString());
        QCOMPARE(out.getShop(), QString()); // written, never read back
        QCOMPARE(text(*m_db, QStringLiteral("select shop from recipient_B_1")), in.getShop());
        QCOMPARE(out.IssuerName(), QString());
        QCOMPARE(out.getType(), 1);
        QCOMPARE(out.getRecordID(), 1);
        QCOMPARE(out.getSubmissionID(), 1);
        QCOMPARE(firstDifference(m_db->getGENRecipientInfo1(0), sponsor, {}), QString());

        RecipientGENInfo changed = genSample(2, 4);
        // The update finds its row by the key in the record, and the employer must match as well
        // (see updateSelectsByEmployer), so the second sample gets key 0 and the same employer 4.
        changed.setPK(0);
        const RecipientGENInfo1 sponsor2 = filled<RecipientGENInfo1>(2);
        QVERIFY(m_db->updateGENRecipientInfo(changed, &sponsor2));
        QCOMPARE(firstDifference(m_db->getGENRecipientInfo(0), changed, genRecipientSkip()), QString());
        QCOMPARE(firstDifference(m_db->getGENRecipientInfo1(0), sponsor2, {}), QString());
        // Without a sponsor record the sponsor row stays as it is.
        QVERIFY(m_db->updateGENRecipientInfo(in));
        QCOMPARE(firstDifference(m_db->getGENRecipientInfo1(0), sponsor2, {}), QString());
        QCOMPARE(m_db->getGENRecipients(4).size(), 1);
        QCOMPARE(firstDifference(m_db->getGENRecipients(4).first(), in, genRecipientSkip()), QString());
    }

    // Unlike the 1095-B insert, one call fills all three tables, which is why each key query
    // answers 0 without a second insert.
    void aleRoundTripOfEveryField()
    {
        RecipientALEInfo in = aleSample(1, 3);
        // Set to true so that the stored 1 differs from the false a new record holds; otherwise it
        // could not be shown that the column is written but not read.
        in.setCompleted(true);
        QVERIFY(m_db->insertALERecipientInfo(in));
        QCOMPARE(in.getPK(), 0);
        QCOMPARE(m_db->getALERecipientPK(), 0);
        QCOMPARE(m_db->getALERecipientPK_1(), 0);
        QCOMPARE(m_db->getALERecipientPK_2(), 0);

        const RecipientALEInfo out = m_db->getALERecipientInfo(0);
        QCOMPARE(firstDifference(out, in, aleRecipientSkip()), QString());
        QCOMPARE(out.getCompleted(), false); // stored, never read back
        QCOMPARE(count(*m_db, QStringLiteral("select completed from recipient_C_1")), 1);
        QCOMPARE(out.getType(), 2);
        QCOMPARE(out.getRecordID(), 1);
        QCOMPARE(out.getSubmissionID(), 1);

        RecipientALEInfo changed = aleSample(2, 3);
        changed.setPK(0);
        // Negative amounts must be stored and read back unchanged rather than be taken for missing
        // or cut to zero.
        changed.setAllEmpShare(-2);
        changed.setJanEmpShare(-1);
        QVERIFY(m_db->updateALERecipientInfo(changed));
        QCOMPARE(firstDifference(m_db->getALERecipientInfo(0), changed, aleRecipientSkip()), QString());
        const QList<RecipientALEInfo> all = m_db->getALERecipients(3);
        QCOMPARE(all.size(), 1);
        QCOMPARE(firstDifference(all.first(), changed, aleRecipientSkip()), QString());
    }

    // Values are bound as they are: text beyond ASCII whole, a null text as
    // NULL, an empty one as ''; an update rewrites a child row gone missing.
    void writersKeepTextAsGiven()
    {
        RecipientALEInfo ale = aleSample(1, 3);
        ale.setName(QStringLiteral("Zo\u00eb"));
        ale.setCity(QString::fromUtf8("Malm\xc3\xb6 \xf0\x9f\x98\x80"));
        ale.setStreet(QString());
        ale.setZip(QString(QLatin1String("")));
        ale.setFieldValue(QStringLiteral("CLName2"), QStringLiteral("N\u00fa\u00f1ez"));
        // Texts longer than a short length holds, in ASCII and beyond.
        ale.setCountry(QString(300, QLatin1Char('x')));
        ale.setFieldValue(QStringLiteral("CName3"), QString(200, QChar(0x00e9)));
        QVERIFY(m_db->insertALERecipientInfo(ale));
        // Asks SQLite how the value is stored. There is no where clause, so it relies on the table
        // holding a single row at this point.
        const auto kind = [&](const char* column) {
            return m_db->db()
                .scalar(QStringLiteral("select typeof(%1) from recipient_C_1").arg(QLatin1String(column)))
                .toString();
        };
        QCOMPARE(kind("Address"), QStringLiteral("null"));
        QCOMPARE(kind("Zip"), QStringLiteral("text"));
        QCOMPARE(m_db->db().scalar(QStringLiteral("select City from recipient_C_1")).toString(), ale.getCity());
        // QString's comparison treats null and empty as equal, so this shows that the text is
        // empty; checkReadAllTexts is where it is shown not to be null.
        QCOMPARE(m_db->getALERecipientInfo(ale.getPK()).getStreet(), QString(QLatin1String("")));
        QCOMPARE(firstDifference(m_db->getALERecipientInfo(ale.getPK()), ale, aleRecipientSkip()), QString());

        RecipientALEInfo changed = aleSample(2, 3);
        changed.setPK(ale.getPK());
        changed.setName(QStringLiteral("\u00c5sa"));
        // With both child rows gone, an update that changed existing rows and nothing more would
        // report success and lose the data. The row counts and the full comparison below show that
        // the rows were written anew.
        QVERIFY(m_db->db().exec(QStringLiteral("delete from recipient_C_2")));
        QVERIFY(m_db->db().exec(QStringLiteral("delete from recipient_C_3")));
        QVERIFY(m_db->updateALERecipientInfo(changed));
        QCOMPARE(rows(*m_db, "recipient_C_2"), 1);
        QCOMPARE(rows(*m_db, "recipient_C_3"), 1);
        QCOMPARE(firstDifference(m_db->getALERecipientInfo(ale.getPK()), changed, aleRecipientSkip()), QString());

        RecipientGENInfo gen = genSample(1, 3);
        QVERIFY(m_db->insertGENRecipientInfo(gen));
        RecipientGENInfo genChanged = genSample(2, 3);
        genChanged.setPK(gen.getPK());
        genChanged.setCity(QStringLiteral("K\u00f8ge"));
        QVERIFY(m_db->db().exec(QStringLiteral("delete from recipient_B_2")));
        // Takes the two-step way of updating: the record is encoded first, and the encoded form is
        // then written. No sponsor row was inserted here, so the only child row to restore is the
        // one in recipient_B_2.
        QVERIFY(m_db->updateGENRecipient(CompanyDatabase::encodeGENRecipient(genChanged)));
        QCOMPARE(rows(*m_db, "recipient_B_2"), 1);
        QCOMPARE(firstDifference(m_db->getGENRecipientInfo(gen.getPK()), genChanged, genRecipientSkip()), QString());
    }

    // The file writers read recipients in batches: each comes back whole at its
    // key's position, an unknown key as a new record, and of two child rows of
    // one recipient the one with the lower key counts, whatever the row order.
    void batchReadsMatchSingleReads()
    {
        // The recipients of each form get keys 0, 1 and 2, the 1095-B ones under employer 4 and
        // the 1095-C ones under employer 3.
        for (int v = 1; v <= 3; ++v) {
            RecipientGENInfo g = genSample(v, 4);
            QVERIFY(m_db->insertGENRecipientInfo(g));
            const RecipientGENInfo1 sponsor = filled<RecipientGENInfo1>(v);
            QVERIFY(m_db->insertGENRecipientInfo_2(g, sponsor, g.getPK()));
            RecipientALEInfo a = aleSample(v, 3);
            QVERIFY(m_db->insertALERecipientInfo(a));
        }
        // For each child table, recipient 1 ends up with three rows: its own, one with key -5 and
        // one with key 900.
        for (const char* table : {"recipient_B_2", "recipient_B_3", "recipient_C_2", "recipient_C_3"}) {
            const QString fk = QLatin1String(table).startsWith(QLatin1String("recipient_B"))
                                   ? QStringLiteral("recipient_B_1_FK") : QStringLiteral("Rec_C_1_FK");
            // Copies of recipient 1's row, added after it: a lower key counts, a higher one does not.
            for (int pk : {-5, 900}) {
                // The condition on pk keeps the copy to one row. Without it, the second round
                // would also pick up the row with key -5 made in the first, and both copies would
                // be given the key 900.
                QVERIFY(m_db->db().exec(QStringLiteral("create temp table copyRow as select * from %1 where %2 = 1 and pk >= 0;")
                                            .arg(QLatin1String(table), fk)));
                QVERIFY(m_db->db().exec(QStringLiteral("update copyRow set pk = ?;"), {pk}));
                QVERIFY(m_db->db().exec(QStringLiteral("insert into %1 select * from copyRow;").arg(QLatin1String(table))));
                QVERIFY(m_db->db().exec(QStringLiteral("drop table copyRow;")));
            }
        }
        // Marks the rows with the lowest key. They were inserted last but one, so a read that took
        // the first row by order of insertion, or the last, would not give these values.
        QVERIFY(m_db->db().exec(QStringLiteral("update recipient_B_2 set name1 = 'Lower' where pk = -5;")));
        QVERIFY(m_db->db().exec(QStringLiteral("update recipient_B_3 set name = 'Lower' where pk = -5;")));
        QVERIFY(m_db->db().exec(QStringLiteral("update recipient_C_2 set Jan_App = '2A' where pk = -5;")));
        QVERIFY(m_db->db().exec(QStringLiteral("update recipient_C_3 set name1 = 'Lower' where pk = -5;")));

        // Neither ascending nor without gaps: results put in file order, or closed up over the
        // unknown key, would land at the wrong positions.
        const QList<int> keys{2, 99, 1, 0};
        QList<RecipientGENInfo> gens;
        QList<RecipientGENInfo1> sponsors;
        QVERIFY(m_db->getGENRecipientInfos(keys, gens, sponsors));
        const QList<RecipientALEInfo> ales = m_db->getALERecipientInfos(keys);
        QCOMPARE(gens.size(), keys.size());
        QCOMPARE(sponsors.size(), keys.size());
        QCOMPARE(ales.size(), keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const int key = keys.at(i);
            if (key == 99) {
                QCOMPARE(firstDifference(gens.at(i), RecipientGENInfo(), {}), QString());
                QCOMPARE(firstDifference(sponsors.at(i), RecipientGENInfo1(), {}), QString());
                QCOMPARE(firstDifference(ales.at(i), RecipientALEInfo(), {}), QString());
                continue;
            }
            RecipientGENInfo g = m_db->getGENRecipientInfo(key);
            RecipientGENInfo1 sponsor = m_db->getGENRecipientInfo1(key);
            RecipientALEInfo a = m_db->getALERecipientInfo(key);
            // The marked values are written into the expected records by hand, so the comparison
            // does not depend on which of recipient 1's rows a single read picks.
            if (key == 1) {
                g.setCName1(QStringLiteral("Lower"));
                sponsor.setSName(QStringLiteral("Lower"));
                a.setJanSection(QStringLiteral("2A"));
                a.setCName1(QStringLiteral("Lower"));
            }
            QCOMPARE(firstDifference(gens.at(i), g, {}), QString());
            QCOMPARE(gens.at(i).getPK(), key);
            QCOMPARE(firstDifference(sponsors.at(i), sponsor, {}), QString());
            QCOMPARE(firstDifference(ales.at(i), a, {}), QString());
            QCOMPARE(ales.at(i).getPK(), key);
        }
        // One recipient at a time, into the same record (as an import that
        // overwrites employees reads them): the same values, nothing left
        // from the one read before, and the fields left out as a new
        // record's.
        RecipientGENInfo oneGen = genSample(7, 4);
        RecipientALEInfo oneAle = aleSample(7, 3);
        // The fields to leave out are given by name, and the same list goes to both forms.
        // JanSection is expected to make a difference to the 1095-C record and none to the 1095-B
        // one.
        const QStringList leaveOut{QStringLiteral("CName1"), QStringLiteral("City"), QStringLiteral("JanSection"),
                                   QStringLiteral("SSN")};
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const int key = keys.at(i);
            // The return value tells whether the key has a row, so key 99 must give false. The
            // next read goes into the same record and has to come out right all the same.
            QCOMPARE(m_db->readGENRecipient(key, oneGen), key != 99);
            QCOMPARE(m_db->readALERecipient(key, oneAle), key != 99);
            if (key == 99)
                continue;
            QCOMPARE(firstDifference(oneGen, gens.at(i), {}), QString());
            QCOMPARE(firstDifference(oneAle, ales.at(i), {}), QString());
            // The full read just before has put real values into these fields, so leaving a field
            // out must reset it, not merely skip it.
            QVERIFY(m_db->readGENRecipient(key, oneGen, leaveOut));
            QVERIFY(m_db->readALERecipient(key, oneAle, leaveOut));
            RecipientGENInfo g = gens.at(i);
            g.setCName1(QString());
            g.setCity(QString());
            g.setSSN(QString());
            RecipientALEInfo a = ales.at(i);
            a.setCName1(QString());
            a.setCity(QString());
            // Taken from a new record instead of being written as an empty text, since a new
            // record's value is the rule and need not be empty.
            a.setJanSection(RecipientALEInfo().getJanSection());
            a.setSSN(QString());
            // Makes sure the fields left out do hold something in the full read; if they were
            // empty anyway, the comparisons below would prove nothing about them.
            QVERIFY(!gens.at(i).getCity().isEmpty() && !ales.at(i).getSSN().isEmpty());
            QCOMPARE(firstDifference(oneGen, g, {}), QString());
            QCOMPARE(firstDifference(oneAle, a, {}), QString());
        }

        // The read-all passes take the same row of each recipient as the batches.
        const QList<RecipientGENInfo> allGen = m_db->getGENRecipients(4);
        const QList<RecipientALEInfo> allAle = m_db->getALERecipients(3);
        QCOMPARE(allGen.size(), 3);
        QCOMPARE(allAle.size(), 3);
        // Matches by key, so the order of the read-all lists does not matter here. Key 99 matches
        // no record, and the sizes checked above show that none is missing.
        for (qsizetype i = 0; i < keys.size(); ++i) {
            for (const RecipientGENInfo& g : allGen)
                if (g.getPK() == keys.at(i))
                    QCOMPARE(firstDifference(g, gens.at(i), {}), QString());
            for (const RecipientALEInfo& a : allAle)
                if (a.getPK() == keys.at(i))
                    QCOMPARE(firstDifference(a, ales.at(i), {}), QString());
        }
        // A batch larger than the shared statement takes is read as well.
        QList<int> many;
        // Gives 701 keys in falling order, so key k stands at position 700 - k: key 2 is at 698.
        // The two lists still hold four records each from the call above and must be resized by
        // the read.
        for (int k = 700; k >= 0; --k)
            many << k;
        QVERIFY(m_db->getGENRecipientInfos(many, gens, sponsors));
        const QList<RecipientALEInfo> manyAle = m_db->getALERecipientInfos(many);
        QCOMPARE(manyAle.size(), many.size());
        for (int key : {0, 2}) {
            QCOMPARE(firstDifference(gens.at(700 - key), m_db->getGENRecipientInfo(key), {}), QString());
            QCOMPARE(firstDifference(manyAle.at(700 - key), m_db->getALERecipientInfo(key), {}), QString());
        }
        // Position 0 is key 700, which has no row, so its record has the -1 of a new one.
        QCOMPARE(gens.at(0).getPK(), -1);
    }

    // Column positions are kept from one read to the next; a file whose
    // child table holds the same columns in another order must not be read
    // through the positions of the last file.
    void filesWithAnotherColumnOrder()
    {
        // Both files are open at once, because the case to catch is a switch from one to the other
        // with positions still remembered.
        CompanyDatabase other;
        QVERIFY(other.Init(newFile(m_env->root(), QStringLiteral("Other 2025.db")), true, true, true, QString()));
        RecipientGENInfo a = genSample(1, 4);
        RecipientGENInfo b = genSample(2, 4);
        QVERIFY(m_db->insertGENRecipientInfo(a));
        QVERIFY(other.insertGENRecipientInfo(b));
        QStringList columns;
        {
            // The limit of 0 gives the column names without any row. The block ends the statement
            // before its table is replaced below.
            fw::sql::Statement s = other.db().prepare(QStringLiteral("select * from recipient_B_2 limit 0;"));
            for (int i = 0; i < s.columnCount(); ++i)
                columns.prepend(s.columnName(i));
        }
        const QString reversed = columns.join(QLatin1String(", "));
        // The new table takes over the rows as well as the columns, so the recipient inserted
        // above can still be read after the rename.
        QVERIFY(other.db().exec(QStringLiteral("create table reordered as select %1 from recipient_B_2;").arg(reversed)));
        QVERIFY(other.db().exec(QStringLiteral("drop table recipient_B_2;")));
        QVERIFY(other.db().exec(QStringLiteral("alter table reordered rename to recipient_B_2;")));

        // The first round may start with nothing remembered. In the second, each file is read
        // after the other one, so positions carried over from the wrong file would mix up the
        // values.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(firstDifference(m_db->getGENRecipientInfo(a.getPK()), a, genRecipientSkip()), QString());
            QCOMPARE(firstDifference(other.getGENRecipientInfo(b.getPK()), b, genRecipientSkip()), QString());
        }
    }

    // Compares what lies in the columns with the plain numbers: the stored text must differ from
    // the plain one, must not contain it, and must decrypt to it. A tax number column added to the
    // tables needs an entry in the list below.
    void enciphersEveryTaxNumber()
    {
        RecipientGENInfo gen = genSample(1, 0);
        QVERIFY(m_db->insertGENRecipientInfo(gen));
        const RecipientGENInfo1 sponsor = filled<RecipientGENInfo1>(1);
        QVERIFY(m_db->insertGENRecipientInfo_2(gen, sponsor, gen.getPK()));
        RecipientALEInfo ale = aleSample(1, 0);
        // Written with hyphens, and expected back with them: the number is enciphered as typed,
        // not reduced to digits.
        ale.setSSN(QStringLiteral("123-45-6789"));
        QVERIFY(m_db->insertALERecipientInfo(ale));

        QList<QPair<QString, QString>> checks = {
            {QStringLiteral("select taxID from recipient_B_1"), gen.getSSN()},
            {QStringLiteral("select EIN from recipient_B_3"), sponsor.getSEIN()},
            {QStringLiteral("select SSN from recipient_C_1"), ale.getSSN()},
        };
        // The two child tables hold eighteen numbers each. The plain values are fetched by field
        // name, so the loop needs no getter for each one.
        for (int n = 1; n <= 18; ++n) {
            checks.append({QStringLiteral("select SSN%1 from recipient_B_2").arg(n),
                           gen.fieldValue(QStringLiteral("SSN%1").arg(n)).toString()});
            checks.append({QStringLiteral("select SSN%1 from recipient_C_3").arg(n),
                           ale.fieldValue(QStringLiteral("SSN%1").arg(n)).toString()});
        }
        for (const auto& [sql, plain] : checks) {
            const QString stored = text(*m_db, sql);
            // The test for an empty plain text comes first because a field left unfilled would
            // make the other comparisons meaningless. The query is shown on failure, to tell which
            // column it was.
            QVERIFY2(!plain.isEmpty() && stored != plain && !stored.contains(plain), qPrintable(sql));
            QCOMPARE(fwDatabase::Decrypt(stored), plain);
        }
        RecipientALEInfo empty = aleNamed(QStringLiteral("E"), QString(), 0);
        QVERIFY(m_db->insertALERecipientInfo(empty));
        // A missing number stays an empty text and is not enciphered, so a column can be seen to
        // hold no number without decrypting it.
        QCOMPARE(text(*m_db, QStringLiteral("select SSN from recipient_C_1 where pk = ?"), {empty.getPK()}), QString());
    }

    void flagReadRules()
    {
        RecipientGENInfo gen = genNamed(QStringLiteral("A"), QStringLiteral("B"), 0);
        QVERIFY(m_db->insertGENRecipientInfo(gen));
        QVERIFY(m_db->insertGENRecipientInfo_2(gen, RecipientGENInfo1(), gen.getPK()));
        RecipientALEInfo ale = aleNamed(QStringLiteral("A"), QStringLiteral("B"), 0);
        QVERIFY(m_db->insertALERecipientInfo(ale));
        // The values are set by SQL to get numbers other than 0 and 1 into the columns. The
        // readers follow two rules: -1 counts as set for void and self, but as not set for the
        // other flags tried here, while 2 in All_months2 counts as set. Using one common
        // conversion for all flags would change how such files read.
        QVERIFY(m_db->db().exec(QStringLiteral("update recipient_B_1 set void = -1, self = -1, GEN_NOTUS = -1")));
        QVERIFY(m_db->db().exec(QStringLiteral("update recipient_B_2 set Jan_Flag1 = -1, All_months2 = 2")));
        QVERIFY(m_db->db().exec(QStringLiteral("update recipient_B_3 set SponCheck = -1")));
        QVERIFY(m_db->db().exec(QStringLiteral("update recipient_C_1 set void = -1, ALE_NOTUS = -1")));
        const RecipientGENInfo g = m_db->getGENRecipientInfo(0);
        QCOMPARE(g.getVoided(), true);
        QCOMPARE(g.getSelf(), true);
        QCOMPARE(g.getaddress_genrec_notus(), false);
        QCOMPARE(g.getJan1(), false);
        QCOMPARE(g.getAll2(), true);
        QCOMPARE(m_db->getGENRecipientInfo1(0).getSponCheck(), false);
        const RecipientALEInfo a = m_db->getALERecipientInfo(0);
        QCOMPARE(a.getVoided(), true);
        QCOMPARE(a.getaddress_alerec_notus(), false);
    }

    // An unknown key is not reported as an error: a single read gives a record equal to a new one
    // and a list read gives an empty list. Callers that must know whether the row exists can use
    // the return value of readGENRecipient or readALERecipient.
    void missingKeysReadAsNewRecords()
    {
        const RecipientGENInfo g = m_db->getGENRecipientInfo(5);
        QCOMPARE(firstDifference(g, RecipientGENInfo(), {}), QString());
        QCOMPARE(firstDifference(m_db->getGENRecipientInfo1(5), RecipientGENInfo1(), {}), QString());
        QCOMPARE(firstDifference(m_db->getALERecipientInfo(5), RecipientALEInfo(), {}), QString());
        QVERIFY(m_db->getGENRecipients(5).isEmpty());
        QVERIFY(m_db->getALERecipients(5).isEmpty());
    }

    void listSearchAndOrder_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("order");
        QTest::addColumn<QList<int>>("companies");
        QTest::addColumn<QStringList>("names");
        const QList<int> both = {0, 1};
        // The order ignores case: byte by byte, the last name "jones" would come after "Zed".
        // Between the two of that name the first name decides, again ignoring case, so amy comes
        // before Bob.
        QTest::newRow("empty, ascending by last then first")
            << QString() << 0 << both
            << QStringList{QStringLiteral("amy Jones"), QStringLiteral("Bob jones"), QStringLiteral("Jan O'Hara"),
                           QStringLiteral("Joan Smith"), QStringLiteral("Ann Zed")};
        // Both parts of the order are turned round, so Bob now comes before amy.
        QTest::newRow("descending")
            << QString() << 1 << both
            << QStringList{QStringLiteral("Ann Zed"), QStringLiteral("Joan Smith"), QStringLiteral("Jan O'Hara"),
                           QStringLiteral("Bob jones"), QStringLiteral("amy Jones")};
        // Of the orders tried, 1 is the one that descends.
        QTest::newRow("order 2 ascends")
            << QString() << 2 << QList<int>{0}
            << QStringList{QStringLiteral("amy Jones"), QStringLiteral("Jan O'Hara"), QStringLiteral("Ann Zed")};
        QTest::newRow("one employer") << QString() << 0 << QList<int>{1}
                                      << QStringList{QStringLiteral("Bob jones"), QStringLiteral("Joan Smith")};
        // An empty selection means nobody, not everybody.
        QTest::newRow("no employer selected") << QString() << 0 << QList<int>{} << QStringList();
        QTest::newRow("part of a name, any case") << QStringLiteral("JONES") << 0 << both
                                                  << QStringList{QStringLiteral("amy Jones"), QStringLiteral("Bob jones")};
        // With a star the text has to match a whole name: Jan and Joan begin with J and end in n,
        // while jones does not end in n and stays out. Searched for as part of a name, the same
        // pattern would have found the "jon" in jones.
        QTest::newRow("star between letters") << QStringLiteral("J*n") << 0 << both
                                              << QStringList{QStringLiteral("Jan O'Hara"), QStringLiteral("Joan Smith")};
        QTest::newRow("percent is the whole pattern") << QStringLiteral("J%n") << 0 << both
                                                      << QStringList{QStringLiteral("Jan O'Hara"), QStringLiteral("Joan Smith")};
        // An apostrophe ends a text in SQL, so this search finds Jan O'Hara only if it is passed
        // on as a value or properly quoted.
        QTest::newRow("apostrophe") << QStringLiteral("O'H") << 0 << both << QStringList{QStringLiteral("Jan O'Hara")};
        QTest::newRow("injection text is only text") << QStringLiteral("%' or '1'='1") << 0 << both << QStringList();
    }
    void listSearchAndOrder()
    {
        QFETCH(QString, search);
        QFETCH(int, order);
        QFETCH(QList<int>, companies);
        QFETCH(QStringList, names);
        // The order here is neither by name nor by employer, so a list in order of insertion would
        // fail. Employer 2 is in no row's selection, so its Jones must stay out of the search for
        // that name too.
        const QList<std::tuple<const char*, const char*, int>> people = {
            {"Ann", "Zed", 0}, {"Bob", "jones", 1}, {"amy", "Jones", 0}, {"Joan", "Smith", 1}, {"Jan", "O'Hara", 0},
            {"Other", "Jones", 2}};
        for (const auto& [first, last, company] : people) {
            RecipientGENInfo g = genNamed(QLatin1String(first), QLatin1String(last), company);
            QVERIFY(m_db->insertGENRecipientInfo(g));
            RecipientALEInfo a = aleNamed(QLatin1String(first), QLatin1String(last), company);
            QVERIFY(m_db->insertALERecipientInfo(a));
        }
        // The three status values must give the same list for these newly inserted people.
        for (int status : {0, 2, 10}) {
            QStringList gen, ale;
            // The third argument is 1 here and 2 for the other form, the same numbers getType
            // gives for them.
            for (const auto& r : m_db->execRecipientGENListQuery(search, order, 1, status, companies))
                gen << r.getName() + QLatin1Char(' ') + r.getLName();
            for (const auto& r : m_db->execRecipientALEListQuery(search, order, 2, status, companies))
                ale << r.getName() + QLatin1Char(' ') + r.getLName();
            QCOMPARE(gen, names);
            QCOMPARE(ale, names);
        }
        // An empty selection has no first employer to ask for, so it is left out here.
        if (search.isEmpty() && !companies.isEmpty()) {
            // The editors' previous/next lists cover the first selected employer only.
            const QList<int> first = {companies.first()};
            QStringList gen, ale, expected;
            for (const auto& r : m_db->getRecipientInfo1(order, companies))
                gen << r.getName();
            for (const auto& r : m_db->getRecipientInfo2(order, companies))
                ale << r.getName();
            // The expected names come from the list query already checked above, limited to the
            // first employer: with 0 and 1 selected, these are amy, Jan and Ann. One list can
            // serve for both forms because the same people were inserted in each.
            for (const auto& r : m_db->execRecipientALEListQuery(QString(), order, 2, 0, first))
                expected << r.getName();
            QVERIFY(!expected.isEmpty());
            QCOMPARE(gen, expected);
            QCOMPARE(ale, expected);
        }
    }

    // The key alone does not select the row: here it exists but belongs to employer 3 while the
    // record says 4. The update must then return false and change nothing, rather than move the
    // recipient or report a success that wrote no row.
    void updateSelectsByEmployer()
    {
        RecipientALEInfo ale = aleSample(1, 3);
        QVERIFY(m_db->insertALERecipientInfo(ale));
        RecipientGENInfo gen = genSample(1, 3);
        QVERIFY(m_db->insertGENRecipientInfo(gen));
        RecipientALEInfo otherA = aleSample(2, 4);
        otherA.setPK(ale.getPK());
        RecipientGENInfo otherG = genSample(2, 4);
        otherG.setPK(gen.getPK());
        QVERIFY(!m_db->updateALERecipientInfo(otherA));
        QVERIFY(!m_db->updateGENRecipientInfo(otherG));
        QCOMPARE(firstDifference(m_db->getALERecipientInfo(0), ale, aleRecipientSkip()), QString());
        QCOMPARE(firstDifference(m_db->getGENRecipientInfo(0), gen, genRecipientSkip()), QString());
    }

    void updateWithoutSponsorRowWritesIt()
    {
        // A recipient from before the sponsor table had no such row.
        RecipientGENInfo gen = genSample(1, 0);
        QVERIFY(m_db->insertGENRecipientInfo(gen));
        // Confirms the starting point: inserting a 1095-B recipient writes no sponsor row, so the
        // update below has nothing to change and must insert one.
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from recipient_B_3")), 0);
        const RecipientGENInfo1 sponsor = filled<RecipientGENInfo1>(3);
        QVERIFY(m_db->updateGENRecipientInfo(gen, &sponsor));
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from recipient_B_3")), 1);
        QCOMPARE(firstDifference(m_db->getGENRecipientInfo1(gen.getPK()), sponsor, {}), QString());
    }

    void updatesLeaveTheFilingCounters()
    {
        RecipientGENInfo gen = genSample(1, 0);
        QVERIFY(m_db->insertGENRecipientInfo(gen));
        RecipientALEInfo ale = aleSample(1, 0);
        QVERIFY(m_db->insertALERecipientInfo(ale));
        // Set by SQL to two different values, so a counter that was reset, or swapped with the
        // other, would be seen. An update that wrote the record's own counters would overwrite
        // them.
        QVERIFY(m_db->db().exec(QStringLiteral("update recipient_B_1 set SubmissionID = 7, RecordID = 9")));
        QVERIFY(m_db->db().exec(QStringLiteral("update recipient_C_1 set SubmissionID = 7, RecordID = 9")));
        QVERIFY(m_db->updateGENRecipientInfo(gen));
        QVERIFY(m_db->updateALERecipientInfo(ale)); // a record holding 0 for both
        QCOMPARE(m_db->getGENRecipientInfo(0).getSubmissionID(), 7);
        QCOMPARE(m_db->getGENRecipientInfo(0).getRecordID(), 9);
        QCOMPARE(m_db->getALERecipientInfo(0).getSubmissionID(), 7);
        QCOMPARE(m_db->getALERecipientInfo(0).getRecordID(), 9);
    }

    // recipient_B_3 is not listed, because the plain 1095-B insert does not write it;
    // sponsorFailureUndoesTheUnit covers that table.
    void insertFailureLeavesNothing_data()
    {
        QTest::addColumn<QString>("failingTable");
        for (const char* t : {"recipient_B_1", "recipient_B_2", "recipient_C_1", "recipient_C_2", "recipient_C_3"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void insertFailureLeavesNothing()
    {
        QFETCH(QString, failingTable);
        // An abort raised in a trigger undoes the statement it stops but leaves an open
        // transaction open. When the second or third table refuses, the insert has to roll back
        // itself, or the row already in the main table would stay.
        QVERIFY(m_db->db().exec(
            QStringLiteral("create trigger refuse before insert on %1 begin select raise(abort, 'refused'); end;")
                .arg(failingTable)));
        RecipientGENInfo gen = genSample(1, 0);
        RecipientALEInfo ale = aleSample(1, 0);
        // A value no successful insert here would give, so the checks below can tell whether a
        // failed insert wrote a key into the caller's record.
        gen.setPK(-1);
        ale.setPK(-1);
        if (failingTable.contains(QLatin1String("_B_"))) {
            QVERIFY(!m_db->insertGENRecipientInfo(gen));
            QVERIFY(!m_db->insertGENRecipientInfoImportPrioryears(gen, RecipientGENInfo1()));
            QCOMPARE(gen.getPK(), -1);
        } else {
            QVERIFY(!m_db->insertALERecipientInfo(ale));
            QCOMPARE(ale.getPK(), -1);
        }
        // A transaction left open would keep the rows pending and get in the way of the next
        // write.
        QVERIFY(!m_db->db().inTransaction());
        // Counts all six tables, including those written before the refusing one.
        for (const char* t : {"recipient_B_1", "recipient_B_2", "recipient_B_3", "recipient_C_1", "recipient_C_2",
                              "recipient_C_3"})
            QCOMPARE(count(*m_db, QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0);
    }

    void failedKeyQueryNeverInserts()
    {
        RecipientGENInfo first = genSample(1, 0);
        // One complete record of each form goes in first, so that the tables have a known count of
        // 1 to stay at.
        QVERIFY(m_db->insertGENRecipientInfo(first));
        RecipientALEInfo firstC = aleSample(1, 0);
        QVERIFY(m_db->insertALERecipientInfo(firstC));
        // From here on, the query for the highest key fails on this connection. An insert that
        // went on with the failure answer could give the new row a key that is already in use.
        sqlite3_set_authorizer(m_db->db().handle(), denyMax, nullptr);
        RecipientGENInfo gen = genSample(2, 0);
        gen.setPK(-1);
        RecipientALEInfo ale = aleSample(2, 0);
        ale.setPK(-1);
        QVERIFY(!m_db->insertGENRecipientInfo(gen));
        // The recipient exists, so nothing but the failed key query stands in the way of this
        // sponsor row.
        QVERIFY(!m_db->insertGENRecipientInfo_2(first, RecipientGENInfo1(), first.getPK()));
        QVERIFY(!m_db->insertALERecipientInfo(ale));
        QCOMPARE(gen.getPK(), -1);
        QCOMPARE(ale.getPK(), -1);
        // An empty sponsor table gives the same -1 in genRoundTripOfEveryField, so the number by
        // itself does not tell a failed query from an empty table.
        QCOMPARE(m_db->getALERecipientPK(), -1); // the documented answer of a failed query
        // Taken off before the checks, which run their own queries on the same connection.
        sqlite3_set_authorizer(m_db->db().handle(), nullptr, nullptr);
        QVERIFY(!m_db->db().inTransaction());
        for (const char* t : {"recipient_B_1", "recipient_B_2", "recipient_C_1", "recipient_C_2", "recipient_C_3"})
            QCOMPARE(rows(*m_db, t), 1);
        QCOMPARE(rows(*m_db, "recipient_B_3"), 0);
    }

    // The prior-year copy and the import conflict list store whole or not at
    // all when the sponsor row is refused.
    void sponsorFailureUndoesTheUnit()
    {
        RecipientGENInfo kept = genNamed(QStringLiteral("Kept"), QStringLiteral("K"), 0, QStringLiteral("1"));
        QVERIFY(m_db->insertGENRecipientInfo(kept));
        QVERIFY(m_db->db().exec(QStringLiteral(
            "create trigger refuse before insert on recipient_B_3 begin select raise(abort, 'refused'); end;")));
        RecipientGENInfo copy = genSample(1, 0);
        copy.setPK(-1);
        QVERIFY(!m_db->insertGENRecipientInfoImportPrioryears(copy, filled<RecipientGENInfo1>(1)));
        QCOMPARE(copy.getPK(), -1);
        // The first has the number of the recipient on file and would be returned as a conflict;
        // the second is new and would be inserted together with a sponsor row.
        const QList<RecipientGENInfo> given = {
            genNamed(QStringLiteral("Match"), QStringLiteral("M"), 0, QStringLiteral("1")),
            genNamed(QStringLiteral("New"), QStringLiteral("N"), 0, QStringLiteral("2"))};
        // The refused sponsor row ends the whole call: the new recipient is undone and the match
        // is not returned either. An empty answer can therefore also mean that the call failed.
        QVERIFY(m_db->getRecipientConflicts(given, 0, {0}).isEmpty());
        QVERIFY(!m_db->db().inTransaction());
        QCOMPARE(rows(*m_db, "recipient_B_1"), 1);
        QCOMPARE(rows(*m_db, "recipient_B_2"), 1);
        QCOMPARE(rows(*m_db, "recipient_B_3"), 0);
    }

    // Two recipients of each form, with keys 0 and 1 under employers 0 and 1; after deleting key
    // 0, each of the six tables must have one row left.
    void deleteRemovesOnlyThatRecipient()
    {
        for (int company : {0, 1}) {
            RecipientGENInfo g = genSample(company, company);
            QVERIFY(m_db->insertGENRecipientInfo(g));
            QVERIFY(m_db->insertGENRecipientInfo_2(g, RecipientGENInfo1(), g.getPK()));
            RecipientALEInfo a = aleSample(company, company);
            QVERIFY(m_db->insertALERecipientInfo(a));
        }
        // The record handed over has just its key set, which shows that deleting needs none of the
        // other fields.
        RecipientGENInfo g;
        g.setPK(0);
        RecipientALEInfo a;
        a.setPK(0);
        QVERIFY(m_db->deleteGENRecipient(g));
        QVERIFY(m_db->deleteALERecipient(a));
        for (const char* t : {"recipient_B_1", "recipient_B_2", "recipient_B_3", "recipient_C_1", "recipient_C_2",
                              "recipient_C_3"})
            QCOMPARE(count(*m_db, QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 1);
        QCOMPARE(m_db->getALERecipients(1).size(), 1);
        // The deleted largest key is given out again.
        RecipientALEInfo next = aleSample(3, 1);
        // The next key is one above the highest in the table: 1 is still there, so this record
        // gets 2, and the freed key 0 below it is not filled again.
        QVERIFY(m_db->insertALERecipientInfo(next));
        QCOMPARE(next.getPK(), 2); // key 1 remains the largest
    }

    // A read of every record into one list copies each from records filled
    // again batch after batch: each text reads as stored and as a single
    // read gives it (beyond ASCII, NULL and empty as "", short and long),
    // ends in a terminating zero, and stands on its own when another is
    // changed, the batch is filled again or the list is gone.
    void readAllTextsStandAlone_data() { bothFamilies(); }
    // The two forms are different types, so the data row picks the template instance at run time.
    void readAllTextsStandAlone()
    {
        QFETCH(bool, ale);
        if (ale)
            checkReadAllTexts<RecipientALEInfo>(*m_db);
        else
            checkReadAllTexts<RecipientGENInfo>(*m_db);
    }

    void recordsFilledAgain_data() { bothFamilies(); }
    void recordsFilledAgain()
    {
        QFETCH(bool, ale);
        if (ale)
            checkFilledAgain<RecipientALEInfo>(*m_db);
        else
            checkFilledAgain<RecipientGENInfo>(*m_db);
    }

    // The result holds two maps whose keys are a table name, an underscore and the recipient's
    // key: recipient 1 is under recipient_B_2_1, and recipient 0's sponsor is under
    // recipient_B_3_0.
    void priorYearRead()
    {
        RecipientGENInfo withSponsor = genSample(1, 2);
        QVERIFY(m_db->insertGENRecipientInfo(withSponsor));
        const RecipientGENInfo1 sponsor = filled<RecipientGENInfo1>(1);
        QVERIFY(m_db->insertGENRecipientInfo_2(withSponsor, sponsor, withSponsor.getPK()));
        RecipientGENInfo without = genSample(2, 2);
        QVERIFY(m_db->insertGENRecipientInfo(without));
        const auto entries = m_db->getGENRecipientsImportPrioryear(2);
        QCOMPARE(entries.recipients.size(), 2);
        // Two entries, although one recipient has no sponsor row: that one gets a new sponsor
        // record. The size has to be checked, since value() also gives a new record for a key the
        // map does not hold.
        QCOMPARE(entries.sponsors.size(), 2);
        QCOMPARE(firstDifference(entries.recipients.value(QStringLiteral("recipient_B_2_1")), without, genRecipientSkip()),
                 QString());
        QCOMPARE(firstDifference(entries.sponsors.value(QStringLiteral("recipient_B_3_0")), sponsor, {}), QString());
        QCOMPARE(firstDifference(entries.sponsors.value(QStringLiteral("recipient_B_3_1")), RecipientGENInfo1(), {}),
                 QString());
        QVERIFY(m_db->getGENRecipientsImportPrioryear(9).recipients.isEmpty());
    }

    void skippedEmployeesAreLoggedByKey()
    {
        RecipientALEInfo a = aleSample(1, 0);
        a.setSSN(QStringLiteral("987-65-4321"));
        QVERIFY(m_db->insertALERecipientInfo(a));
        // Makes reading this employee fail, as its third table is gone.
        QVERIFY(m_db->db().exec(QStringLiteral("drop table recipient_C_3")));
        // Expected messages have to be announced before the call that causes them, and the test
        // fails if one does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("prepare|no such table")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^1095-C employee skipped.* key 0$")));
        // Any further warning with the first digits of the tax number or with Name# in it fails
        // the test; the log is to point to the employee by key.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("987|Name#")));
        // The employee who could not be read is left out of the list; the call does not hand out a
        // half-filled record.
        QVERIFY(m_db->getALERecipients(0).isEmpty());
    }

    void importColumnMaps()
    {
        // Stored as one row for each entry, with the position counted from 0 as its index: index 1
        // holds the 2.
        QVERIFY(m_db->InsertCompImportList2({5, 2, 9}));
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from importFields2 where recipientType is null")), 3);
        QCOMPARE(count(*m_db, QStringLiteral("select importField from importFields2 where fieldIndex = 1")), 2);
        // The value put in beforehand must be gone after the read, which replaces the list and
        // keeps the stored order.
        QList<int> ordered = {42};
        m_db->SelectCompImportList2(ordered);
        QCOMPARE(ordered, (QList<int>{5, 2, 9}));

        QVERIFY(m_db->InsertCompImportList({5, 2, 9}));
        // This map is read differently: each stored number goes to the position of the same
        // number, so 5, 2 and 9 land at 5, 2 and 9, and the other positions keep their -1. The
        // caller has to give the list its full size first.
        QList<int> positions(10, -1);
        m_db->SelectCompImportList(positions);
        QCOMPARE(positions, (QList<int>{-1, -1, 2, -1, -1, 5, -1, -1, -1, 9}));
        // An index beyond the dialog's fields ends the load there.
        QVERIFY(m_db->InsertCompImportList1({3, 6, 1}));
        // With six positions, 3 is placed, 6 is out of range and ends the load, and the 1 after it
        // is not placed although it would fit.
        QList<int> few(6, -1);
        m_db->SelectCompImportList1(few);
        QCOMPARE(few, (QList<int>{-1, -1, -1, 3, -1, -1}));

        QVERIFY(m_db->InsertCompImportList3({}));
        // An empty stored map clears the list, so the old entry does not pass for a stored one.
        QList<int> none = {1};
        m_db->SelectCompImportList3(none);
        QVERIFY(none.isEmpty());
    }

    // One incoming person can conflict with several on file: the answer has one entry for each
    // match, with the incoming data but the stored record's key. Incoming people without a match
    // are inserted by the same call.
    void genConflictList()
    {
        RecipientGENInfo a = genNamed(QStringLiteral("A"), QStringLiteral("One"), 0, QStringLiteral("111223333"));
        RecipientGENInfo b = genNamed(QStringLiteral("B"), QStringLiteral("Two"), 0, QStringLiteral("111223333"));
        RecipientGENInfo c = genNamed(QStringLiteral("C"), QStringLiteral("Three"), 1, QStringLiteral("444556666"));
        QVERIFY(m_db->insertGENRecipientInfo(a));
        QVERIFY(m_db->insertGENRecipientInfo(b));
        QVERIFY(m_db->insertGENRecipientInfo(c));

        // The second one's number is on file, but under employer 1, which is not among the
        // selected ones, so it is no conflict. The third has no number and so nothing to match by.
        const QList<RecipientGENInfo> given = {
            genNamed(QStringLiteral("Dup"), QStringLiteral("X"), 0, QStringLiteral("111223333")),
            genNamed(QStringLiteral("Other employer"), QStringLiteral("Y"), 0, QStringLiteral("444556666")),
            genNamed(QStringLiteral("No number"), QStringLiteral("Z"), 0)};
        const QList<RecipientGENInfo> answer = m_db->getRecipientConflicts(given, 0, {0});
        QCOMPARE(answer.size(), 2);
        // Collected as a set because the order of the matches is not part of what is checked.
        QSet<int> keys;
        for (const auto& r : answer) {
            QCOMPARE(r.getName(), QStringLiteral("Dup"));
            keys.insert(r.getPK());
        }
        QCOMPARE(keys, (QSet<int>{a.getPK(), b.getPK()}));
        // The two without a match on file came in, each with an empty US sponsor.
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from recipient_B_1 where company_FK = 0")), 4);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from recipient_B_3 where country = 'US'")), 2);
        // A match is only reported, not stored, so the decision about it is left to the caller.
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from recipient_B_1 where respo_name = 'Dup'")), 0);
    }

    void aleConflictList()
    {
        RecipientALEInfo a = aleNamed(QStringLiteral("A"), QStringLiteral("One"), 0, QStringLiteral("111-22-3333"));
        RecipientALEInfo b = aleNamed(QStringLiteral("B"), QStringLiteral("Two"), 1, QStringLiteral("111-22-3333"));
        QVERIFY(m_db->insertALERecipientInfo(a));
        QVERIFY(m_db->insertALERecipientInfo(b));
        // With both employers selected, the first matches one employee under each. The second has
        // no first name and is neither returned nor inserted, although its number is new. The
        // third has no number and is inserted.
        const QList<RecipientALEInfo> given = {
            aleNamed(QStringLiteral("Dup"), QString(), 0, QStringLiteral("111-22-3333")),
            aleNamed(QString(), QStringLiteral("Nameless"), 0, QStringLiteral("999-88-7777")),
            aleNamed(QStringLiteral("New"), QString(), 0)};
        const QList<RecipientALEInfo> answer = m_db->getRecipientALEConflicts(given, 1, 0, {0, 1});
        QCOMPARE(answer.size(), 2);
        QCOMPARE(QSet<int>({answer.at(0).getPK(), answer.at(1).getPK()}), (QSet<int>{a.getPK(), b.getPK()}));
        // The two on file plus the one called New. The count on recipient_C_3 below shows that its
        // child row was written as well.
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from recipient_C_1")), 3);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from recipient_C_1 where name = 'New'")), 1);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from recipient_C_3")), 3);
    }

    // Unlike the recipient lists above, these calls return nothing even for records that are all
    // alike, and insert each one given: two employers of one form and three of the other.
    void employerConflictListsInsertAll()
    {
        QList<CompanyGENInfo> gen(2);
        QList<CompanyALEInfo> ale(3);
        QVERIFY(m_db->getCompanyConflicts(gen, 0).isEmpty());
        QVERIFY(m_db->getCompanyALEConflicts(ale, 0).isEmpty());
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from companies_B")), 2);
        QCOMPARE(count(*m_db, QStringLiteral("select count(*) from companies_C_3")), 3);
    }
};

// The include after it brings in the meta-object code of the class. It is needed because the class
// is declared in a source file and not in a header, and the test slots are found and run through
// that code.
FW_TEST_MAIN(TestRecipients)
#include "tst_recipients.moc"
