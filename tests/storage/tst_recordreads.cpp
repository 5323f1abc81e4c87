// Every read that fills records again in place gives each record as the
// plain read of a new record does, whatever the records held before:
// random rows of both families (RandomRecipients.h) read through the key
// batches, the filing and rules reads, the reads of an employer a batch at a
// time and into one list, in batches of every size, into records that held
// other people, while a copy of what was read before is read on another
// thread, or after a read that failed part-way. And no column of the
// recipient tables is left out of the reads.

#include "storage/company/CompanyDatabase.h"
#include "storage/company/CoveredRead.h"
#include "storage/company/GENFilingRows.h"
#include "storage/company/StorageMaps.h"
#include "tests/storage/RandomRecipients.h"
#include "tests/storage/RecordSamples.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <future>

using Mode = CompanyDatabase::ALECovered;

namespace {

constexpr int kEmployer = 3;
constexpr int kOtherEmployer = 4;
constexpr int kFullRead = -1; // the key batch read, beside the modes of the filing reads

// The reads of one family into records filled again.
template <class R>
struct Reads;

template <>
struct Reads<RecipientALEInfo> {
    using R = RecipientALEInfo;
    static constexpr bool ale = true;
    static QList<int> modes() { return {kFullRead, int(Mode::None), int(Mode::Named), int(Mode::InUse)}; }
    QList<RecipientGENInfo1> sponsors; // none in this family

    bool read(CompanyDatabase& db, int mode, const QList<int>& keys, QList<R>& out)
    {
        return mode == kFullRead ? db.getALERecipientInfos(keys, out)
                                 : db.readALEFilingRecords(keys, out, Mode(mode));
    }
    static R plain(CompanyDatabase& db, int key) { return fwrandom::plainALE(db, key); }
    static bool batches(CompanyDatabase& db, const std::function<bool(const QList<R>&)>& each)
    {
        return db.readALERecipients(kEmployer, each);
    }
    static QList<R> all(CompanyDatabase& db) { return db.getALERecipients(kEmployer); }
};

template <>
struct Reads<RecipientGENInfo> {
    using R = RecipientGENInfo;
    static constexpr bool ale = false;
    static QList<int> modes() { return {kFullRead, int(Mode::InUse)}; }
    QList<RecipientGENInfo1> sponsors;

    bool read(CompanyDatabase& db, int mode, const QList<int>& keys, QList<R>& out)
    {
        return mode == kFullRead ? db.getGENRecipientInfos(keys, out, sponsors)
                                 : db.readGENCheckedRecords(keys, out, sponsors);
    }
    static R plain(CompanyDatabase& db, int key) { return fwrandom::plainGEN(db, key); }
    static bool batches(CompanyDatabase& db, const std::function<bool(const QList<R>&)>& each)
    {
        return db.readGENRecipients(kEmployer, each);
    }
    static QList<R> all(CompanyDatabase& db) { return db.getGENRecipients(kEmployer); }
};

// The records as the plain read gives them, by key; a key of no one reads
// as a new record.
template <class R>
struct Expected {
    QHash<int, R> records;
    QHash<int, RecipientGENInfo1> sponsors;
    R record(int key, int mode) const
    {
        const R plain = records.value(key, R());
        return mode == kFullRead ? plain : fwrandom::coveredAsRead(plain, Mode(mode));
    }
    // The first slot of `out` that is not what its key reads as.
    QString firstWrong(const QList<int>& keys, const QList<R>& out, int mode) const
    {
        if (out.size() != keys.size())
            return QStringLiteral("%1 records for %2 keys").arg(out.size()).arg(keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i)
            if (const QString d = fwrandom::difference(out.at(i), record(keys.at(i), mode)); !d.isEmpty())
                return QStringLiteral("key %1 (slot %2), %3").arg(keys.at(i)).arg(i).arg(d);
        return QString();
    }
};

// The first recipient of `keys` whose rows, as the 1095-B message file
// reads them, are not what the plain read gives: Part I, the sponsor, and
// the covered individuals with both names, each by its months or its
// all-year box.
QString firstWrongRows(const QList<int>& keys, const fw::storage::GENFilingRows& rows,
                       const Expected<RecipientGENInfo>& expected)
{
    using Rows = fw::storage::GENFilingRows;
    if (rows.recipients.size() != size_t(keys.size()))
        return QStringLiteral("%1 recipients for %2 keys").arg(rows.recipients.size()).arg(keys.size());
    const auto text = [&rows](Rows::Text t, bool enciphered = false) {
        return enciphered ? fwDatabase::Decrypt(rows.text(t)) : rows.text(t);
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const Rows::Recipient& r = rows.recipients[size_t(i)];
        const QString who = QStringLiteral("key %1: ").arg(keys.at(i));
        if (!expected.records.contains(keys.at(i))) {
            if (r.pk != -1 || r.coveredCount != 0)
                return who + QStringLiteral("read, though no one has it");
            continue;
        }
        const RecipientGENInfo& f = expected.records[keys.at(i)];
        const RecipientGENInfo1& s = expected.sponsors[keys.at(i)];
        const QList<int> numbers{r.pk, r.companyKey, r.recordId, r.submissionId, r.filed, r.corrected, r.voided,
                                 r.self, r.foreignAddress, r.sponsorIsFiler};
        const QList<int> plainNumbers{f.getPK(), f.getCompany_FK(), f.getRecordID(), f.getSubmissionID(),
                                      f.getFiled(), f.getCorrected(), f.getVoided(), f.getSelf(),
                                      f.getaddress_genrec_notus(), s.getSponCheck()};
        if (numbers != plainNumbers)
            return who + QStringLiteral("numbers and flags differ");
        const QStringList stored{f.getName(), f.getMName(), f.getLName(), f.getSSN(), f.getDOB(),
                                 f.getStreet(), f.getCity(), f.getState(), f.getZip(), f.getCountry(),
                                 f.getPolicyOrigin(), s.getSName(), s.getSEIN(), s.getSStreet(),
                                 s.getSCity(), s.getSState(), s.getSZip()};
        for (int t = 0; t < Rows::FieldCount; ++t)
            if (text(r.text[t], t == Rows::SSN || t == Rows::SponsorEIN) != stored.at(t))
                return who + QStringLiteral("text %1 differs").arg(t);
        int c = 0;
        for (int k = 1; k <= 18; ++k) {
            const auto value = [&f, k](const char* name) {
                return f.fieldValue(QLatin1String(name) + QString::number(k));
            };
            if (value("CName").toString().isEmpty() || value("CLName").toString().isEmpty())
                continue;
            if (c >= r.coveredCount)
                return who + QStringLiteral("individual %1 not read").arg(k);
            const Rows::Covered& p = rows.covered[size_t(r.firstCovered + c++)];
            int months = 0;
            static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
            for (int m = 1; m <= 12; ++m)
                months |= value(kMonths[m - 1]).toBool() ? 1 << m : 0;
            if (fw::coveredAllYear(value("All").toBool(), months != 0))
                months = 1;
            if (p.row != k - 1 || p.months != months || text(p.text[Rows::First]) != value("CName").toString()
                || text(p.text[Rows::Middle]) != value("CMName").toString()
                || text(p.text[Rows::Last]) != value("CLName").toString()
                || text(p.text[Rows::CoveredSSN], true) != value("SSN").toString()
                || text(p.text[Rows::BirthDate]) != value("DOB").toString())
                return who + QStringLiteral("individual %1 differs").arg(k);
        }
        if (r.coveredCount != c)
            return who + QStringLiteral("%1 individuals read, %2 named").arg(r.coveredCount).arg(c);
    }
    return QString();
}

// Batch sizes of every kind: one, a filing batch's and one either side of
// it, an employer batch's, odd ones.
const int kSizes[] = {1, 128, 7, 129, 64, 200, 127, 5, 33};

template <class R>
void checkReads(CompanyDatabase& db, fwrandom::RecipientMaker& maker, const QList<int>& mine,
                const QList<int>& others)
{
    using F = Reads<R>;
    Expected<R> expected;
    for (int key : mine + others) {
        expected.records.insert(key, F::plain(db, key));
        if constexpr (!F::ale)
            expected.sponsors.insert(key, db.getGENRecipientInfo1(key));
    }

    // The key batches, each read into the records of the one before, the
    // keys in no order, some of no one; at last all at once (a list of
    // more keys than one query's share).
    QList<int> keys = mine + others;
    for (int i = 0; i < 40; ++i)
        keys << 900000 + i;
    std::shuffle(keys.begin(), keys.end(), maker.rng());
    QList<QList<int>> chunks;
    for (qsizetype at = 0, n = 0; at < keys.size(); at += kSizes[n++ % std::size(kSizes)])
        chunks << keys.mid(at, kSizes[n % std::size(kSizes)]);
    chunks << keys;
    // A key given twice reads as itself in both places.
    chunks << (mine.mid(0, 3) + others.mid(0, 2) + mine.mid(1, 1) + mine.mid(0, 1));
    for (int mode : F::modes()) {
        F reads;
        QList<R> out(150, fwsample::filled<R>(77));
        reads.sponsors = QList<RecipientGENInfo1>(150, fwsample::filled<RecipientGENInfo1>(77));
        QList<R> kept;
        QList<int> keptKeys;
        for (const QList<int>& chunk : std::as_const(chunks)) {
            // What the batch before gave, kept as a copy, is read on another
            // thread while the batch is filled again.
            auto before = std::async(std::launch::async,
                                     [&expected, kept, keptKeys, mode] { return expected.firstWrong(keptKeys, kept, mode); });
            const bool read = reads.read(db, mode, chunk, out);
            const QString keptWrong = before.get();
            QVERIFY2(read, qPrintable(QStringLiteral("mode %1").arg(mode)));
            const QString wrong = expected.firstWrong(chunk, out, mode);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("mode %1, %2 keys: %3").arg(mode).arg(chunk.size()).arg(wrong)));
            QVERIFY2(keptWrong.isEmpty(), qPrintable(QStringLiteral("kept copy, mode %1: %2").arg(mode).arg(keptWrong)));
            if constexpr (!F::ale) {
                QCOMPARE(reads.sponsors.size(), chunk.size());
                for (qsizetype i = 0; i < chunk.size(); ++i)
                    QVERIFY2(fwrandom::difference(reads.sponsors.at(i), expected.sponsors.value(chunk.at(i))).isEmpty(),
                             qPrintable(QStringLiteral("sponsor of key %1, mode %2: %3")
                                            .arg(chunk.at(i))
                                            .arg(mode)
                                            .arg(fwrandom::difference(reads.sponsors.at(i),
                                                                      expected.sponsors.value(chunk.at(i))))));
            }
            kept = out;
            keptKeys = chunk;
        }
    }
    if constexpr (!F::ale) {
        // The 1095-B message file's own read, its rows filled again batch
        // after batch.
        fw::storage::GENFilingRows rows;
        for (const QList<int>& chunk : std::as_const(chunks)) {
            QVERIFY(fw::storage::readGENFilingRows(db.db(), chunk, rows));
            const QString wrong = firstWrongRows(chunk, rows, expected);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
    }

    // The employer's records a batch at a time, in key order; each batch
    // kept as a copy is still whole once the next has been filled.
    QList<int> seen;
    QList<R> previous;
    QList<int> previousKeys;
    QString wrong;
    int calls = 0;
    const auto keysOf = [](const QList<R>& records) {
        QList<int> k;
        for (const R& r : records)
            k << r.getPK();
        return k;
    };
    QVERIFY(F::batches(db, [&](const QList<R>& batch) {
        ++calls;
        if (wrong.isEmpty())
            wrong = expected.firstWrong(previousKeys, previous, kFullRead);
        if (wrong.isEmpty())
            wrong = expected.firstWrong(keysOf(batch), batch, kFullRead);
        if (batch.size() > CompanyDatabase::kEmployerBatch)
            wrong = QStringLiteral("a batch of %1").arg(batch.size());
        seen << keysOf(batch);
        previous = batch;
        previousKeys = keysOf(batch);
        return true;
    }));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(seen, mine);
    QCOMPARE(calls, int((mine.size() + CompanyDatabase::kEmployerBatch - 1) / CompanyDatabase::kEmployerBatch));
    // A read stopped early, then read again from the start.
    calls = 0;
    QVERIFY(F::batches(db, [&calls](const QList<R>&) { return ++calls < 2; }));
    QCOMPARE(calls, 2);
    seen.clear();
    QVERIFY(F::batches(db, [&](const QList<R>& batch) {
        seen << keysOf(batch);
        if (wrong.isEmpty())
            wrong = expected.firstWrong(keysOf(batch), batch, kFullRead);
        return true;
    }));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(seen, mine);
    // And every one of them in one list.
    const QList<R> all = F::all(db);
    QCOMPARE(expected.firstWrong(mine, all, kFullRead), QString());
}

template <class R>
void checkAfterFailure(CompanyDatabase& db, const QList<int>& first, const QList<int>& second)
{
    using F = Reads<R>;
    // The 1095-C monthly rows, read after the main rows; the 1095-B sponsors,
    // after the covered individuals too.
    const QString child = fwrandom::tablesOf(F::ale).other;
    Expected<R> expected;
    for (int key : second)
        expected.records.insert(key, F::plain(db, key));
    for (int mode : F::modes()) {
        F reads;
        QList<R> out;
        QVERIFY(reads.read(db, mode, first, out));
        QVERIFY(db.db().exec(QStringLiteral("alter table %1 rename to gone;").arg(child)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
        const bool read = reads.read(db, mode, second, out);
        QVERIFY(db.db().exec(QStringLiteral("alter table gone rename to %1;").arg(child)));
        QVERIFY2(!read, qPrintable(QStringLiteral("mode %1").arg(mode)));
        QVERIFY(reads.read(db, mode, second, out));
        const QString wrong = expected.firstWrong(second, out, mode);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("mode %1: %2").arg(mode).arg(wrong)));
    }
}

} // namespace

class TestRecordReads : public QObject {
    Q_OBJECT

private slots:
    void readsGiveThePlainRecord_data()
    {
        QTest::addColumn<bool>("ale");
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u}) {
            QTest::addRow("1095-B, seed %u", seed) << false << seed;
            QTest::addRow("1095-C, seed %u", seed) << true << seed;
        }
    }
    void readsGiveThePlainRecord()
    {
        QFETCH(bool, ale);
        QFETCH(quint32, seed);
        fw::test::TestEnv env;
        CompanyDatabase db;
        QVERIFY(db.Init(fwsample::newFile(env.root()), true, true, true, QString()));
        fwrandom::RecipientMaker maker(db, seed);
        // The employer's records with another's between them in key order:
        // more than two batches of an employer read.
        QList<int> mine = maker.add(ale, kEmployer, 150);
        const QList<int> others = maker.add(ale, kOtherEmployer, 20);
        mine += maker.add(ale, kEmployer, 150);
        if (ale)
            checkReads<RecipientALEInfo>(db, maker, mine, others);
        else
            checkReads<RecipientGENInfo>(db, maker, mine, others);
    }

    // A read that fails part-way (a child table gone once the main rows are
    // in) answers NO, and the next read into the same
    // half-filled records gives each as the plain read does.
    void readAfterAFailedReadIsWhole_data()
    {
        QTest::addColumn<bool>("ale");
        QTest::newRow("1095-B") << false;
        QTest::newRow("1095-C") << true;
    }
    void readAfterAFailedReadIsWhole()
    {
        QFETCH(bool, ale);
        fw::test::TestEnv env;
        CompanyDatabase db;
        QVERIFY(db.Init(fwsample::newFile(env.root()), true, true, true, QString()));
        fwrandom::RecipientMaker maker(db, 5);
        const QList<int> first = maker.add(ale, kEmployer, 40), second = maker.add(ale, kEmployer, 40);
        if (ale)
            checkAfterFailure<RecipientALEInfo>(db, first, second);
        else
            checkAfterFailure<RecipientGENInfo>(db, first, second);
    }

    // Each column of the recipient tables of a new file is read into a
    // record field (or is a key, or written only), and each column the
    // reads name is in its table: a column added to the tables but not to
    // the reads, or misnamed in them, would otherwise read as empty or keep
    // nothing, silently.
    void everyColumnIsReadOrAKey()
    {
        using namespace fw::storage;
        fw::test::TestEnv env;
        CompanyDatabase db;
        QVERIFY(db.Init(fwsample::newFile(env.root()), true, true, true, QString()));
        const auto names = [](auto... maps) {
            QStringList read, writtenOnly;
            for (const auto* map : {maps...})
                for (const auto& c : *map)
                    (c.conv == Conv::WriteOnly || c.conv == Conv::FlagWriteOnly ? writtenOnly : read)
                        << c.name.toLower();
            return std::make_pair(read, writtenOnly);
        };
        const QList<std::pair<QString, std::pair<QStringList, QStringList>>> tables = {
            {QStringLiteral("recipient_B_1"), names(&genRecipientColumns(), &genRecipientReadColumns())},
            {QStringLiteral("recipient_B_2"), names(&genCoveredColumns())},
            {QStringLiteral("recipient_B_3"), names(&genSponsorColumns())},
            {QStringLiteral("recipient_C_1"), names(&aleRecipientColumns(), &aleRecipientReadColumns())},
            {QStringLiteral("recipient_C_2"), names(&aleMonthlyColumns())},
            {QStringLiteral("recipient_C_3"), names(&aleCoveredColumns())},
        };
        // The keys that tie the rows together, and "mode", which the format
        // keeps and nothing uses.
        const QStringList keys = {QStringLiteral("pk"), QStringLiteral("company_fk"), QStringLiteral("rec_c_1_fk"),
                                  QStringLiteral("recipient_b_1_fk"), QStringLiteral("mode")};
        for (const auto& [table, mapped] : tables) {
            QStringList unread, missing;
            QStringList inTable;
            for (const fwrandom::TableColumn& c : fwrandom::columnsOf(db.db(), table)) {
                const QString name = c.name.toLower();
                inTable << name;
                if (!mapped.first.contains(name) && !keys.contains(name))
                    unread << name;
            }
            for (const QString& name : mapped.first + mapped.second)
                if (!inTable.contains(name))
                    missing << name;
            QVERIFY(!inTable.isEmpty());
            QCOMPARE(missing, QStringList());
            // Written only: the 1095-B "shop" and the 1095-C "completed".
            QCOMPARE(unread, mapped.second);
        }
    }

    // A column read into a field of another kind whose value does not
    // convert (a text that is no number into a number) gives the field a
    // new record's value, as a read into a new record leaves it, not what
    // the record held before.
    void valueThatDoesNotConvertGivesTheNewValue()
    {
        const auto& age = *fw::storage::recordField<RecipientALEInfo>("EmployeeAge_n");
        RecipientALEInfo r;
        r.setEmployeeAge_n(55);
        fw::storage::storeField(r, age, QStringLiteral("fifty"));
        QCOMPARE(r.getEmployeeAge_n(), RecipientALEInfo().getEmployeeAge_n());
        fw::storage::storeField(r, age, QStringLiteral("61"));
        QCOMPARE(r.getEmployeeAge_n(), 61);
    }

    // The read of covered individuals that takes only some of them cuts the
    // map into individuals of kGroup columns, kTexts texts first, the first
    // name first and the last name third: a column added to an individual
    // without the read learning of it would shift every group after it.
    void coveredGroupsFollowTheMap()
    {
        using namespace fw::storage;
        const auto check = [](const auto& cols) {
            QCOMPARE(cols.size(), qsizetype(covered::kRows * covered::kGroup));
            for (int k = 0; k < covered::kRows; ++k)
                for (int c = 0; c < covered::kGroup; ++c) {
                    const auto& col = cols.at(k * covered::kGroup + c);
                    QCOMPARE(fwrandom::individualOf(col.field->name), k + 1);
                    const bool text = col.conv == Conv::Text || col.conv == Conv::Cipher;
                    QCOMPARE(text, c < covered::kTexts);
                }
            QCOMPARE(QLatin1String(cols.at(0).field->name), QLatin1String("CName1"));
            QCOMPARE(QLatin1String(cols.at(2).field->name), QLatin1String("CLName1"));
        };
        check(aleCoveredColumns());
        check(genCoveredColumns());
    }
};

FW_TEST_MAIN(TestRecordReads)
#include "tst_recordreads.moc"
