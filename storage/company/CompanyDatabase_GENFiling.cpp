// The 1095-B message file's read of its recipients (see GENFilingRows.h).

#include "storage/company/GENFilingRows.h"

#include "storage/company/StorageMaps.h"

#include <sqlite3.h>

namespace fw::storage {

namespace {

using Rows = GENFilingRows;

constexpr int kCoveredGroup = 18; // columns of one individual in recipient_B_2
constexpr int kCoveredRows = 18;
constexpr int kCoveredTexts = 5;  // first, middle, last name, SSN, date of birth

Rows::Text appendText(sqlite3_stmt* st, int col, QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    const int n = sqlite3_column_bytes(st, col);
    if (!p || n <= 0)
        return {};
    const Rows::Text t{qint32(bytes.size()), qint32(n)};
    bytes.append(p, n);
    return t;
}

// A child row of a recipient counts when it is the recipient's first met or
// has a lower "pk" than the one kept.
bool takes(int kept, int pk)
{
    return kept < 0 || pk < kept;
}

// Part I: keys and flags, then the texts in the order of Rows::Field.
const QString kMainSql = QStringLiteral(
    "select pk, company_FK, RecordID, SubmissionID, corrected, self, GEN_NOTUS, respo_name, Mname, Lname, taxID, "
    "DOB, street, city, state, zip, country, Identity from recipient_B_1 where pk in (%1);");
constexpr int kMainFirstText = 7;

const QString kSponsorSql = QStringLiteral(
    "select pk, recipient_B_1_FK, SponCheck, name, EIN, address, city, state, zip from recipient_B_3 where "
    "recipient_B_1_FK in (%1);");
constexpr int kSponsorFirstText = 3;

// A query over a batch's covered rows: with `named`, first which individuals of
// the row have a first and a last name that are not empty, one bit each
// (names of blanks only are left to the writer); then, for each individual in
// `read`, its five texts and its months as one number: the month flags, each
// set as the full read sets it (an integer above 0), or 1 when no month is
// set and the all-year flag is (a row with both reads by its months, as
// fw::coveredAllYear has it).
QString coveredSql(int read, bool named)
{
    const QList<Column<RecipientGENInfo>>& cols = genCoveredColumns();
    const auto name = [&cols](int k, int c) { return cols.at(k * kCoveredGroup + c).name; };
    const auto isSet = [](const QString& column) { return QStringLiteral("cast(%1 as integer) > 0").arg(column); };
    QStringList columns;
    if (named) {
        QStringList bits;
        for (int k = 0; k < kCoveredRows; ++k)
            bits << QStringLiteral("(case when %1 <> '' and %2 <> '' then %3 else 0 end)")
                        .arg(name(k, 0), name(k, 2))
                        .arg(1 << k);
        columns << bits.join(QStringLiteral(" | "));
    }
    for (int k = 0; k < kCoveredRows; ++k) {
        if (!(read & (1 << k)))
            continue;
        for (int c = 0; c < kCoveredTexts; ++c)
            columns << name(k, c);
        QStringList bits;
        for (int f = 1; f < kCoveredGroup - kCoveredTexts; ++f)
            bits << QStringLiteral("(case when %1 then %2 else 0 end)").arg(isSet(name(k, kCoveredTexts + f))).arg(1 << f);
        const QString months = bits.join(QStringLiteral(" | "));
        columns << QStringLiteral("(case when (%1) <> 0 then (%1) when %2 then 1 else 0 end)")
                       .arg(months, isSet(name(k, kCoveredTexts)));
    }
    return QStringLiteral("select pk, recipient_B_1_FK, %1 from recipient_B_2 where recipient_B_1_FK in (%2);")
        .arg(columns.join(QStringLiteral(", ")), QStringLiteral("%1"));
}

// Where each key's recipient sits in out.recipients.
class Places {
public:
    explicit Places(const QList<int>& keys)
    {
        m_at.reserve(keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i)
            m_at.insert(keys.at(i), i);
    }
    Rows::Recipient* find(Rows& rows, int key) const
    {
        const auto it = m_at.constFind(key);
        return it == m_at.cend() ? nullptr : &rows.recipients[size_t(it.value())];
    }

private:
    QHash<int, qsizetype> m_at;
};

bool readMain(fw::sql::Database& db, const QList<int>& keys, const Places& places, Rows& out)
{
    KeyBatchStatement s(db, kMainSql, keys);
    if (!(*s).isValid())
        return false;
    sqlite3_stmt* st = (*s).handle();
    while ((*s).next()) {
        Rows::Recipient* r = places.find(out, sqlite3_column_int(st, 0));
        if (!r)
            continue;
        r->pk = sqlite3_column_int(st, 0);
        r->companyKey = sqlite3_column_int(st, 1);
        r->recordId = sqlite3_column_int(st, 2);
        r->submissionId = sqlite3_column_int(st, 3);
        r->corrected = sqlite3_column_int(st, 4) != 0;
        r->self = sqlite3_column_int(st, 5) != 0;
        r->foreignAddress = sqlite3_column_int(st, 6) > 0;
        for (int f = Rows::Name; f <= Rows::Origin; ++f)
            r->text[f] = appendText(st, kMainFirstText + f - Rows::Name, out.bytes);
    }
    return !(*s).failed();
}

bool readSponsors(fw::sql::Database& db, const QList<int>& keys, const Places& places, Rows& out)
{
    KeyBatchStatement s(db, kSponsorSql, keys);
    if (!(*s).isValid())
        return false;
    sqlite3_stmt* st = (*s).handle();
    while ((*s).next()) {
        Rows::Recipient* r = places.find(out, sqlite3_column_int(st, 1));
        const int pk = sqlite3_column_int(st, 0);
        if (!r || !takes(r->sponsorRow, pk))
            continue;
        r->sponsorRow = pk;
        r->sponsorIsFiler = sqlite3_column_int(st, 2) > 0;
        for (int f = Rows::SponsorName; f <= Rows::SponsorZip; ++f)
            r->text[f] = appendText(st, kSponsorFirstText + f - Rows::SponsorName, out.bytes);
    }
    return !(*s).failed();
}

// Reads the individuals in `read` of the batch's covered rows (see
// coveredSql). With `choose`, the query also tells which individuals are
// named, and each recipient's row that counts is chosen; without, only the
// rows chosen before are read.
bool readCoveredRows(fw::sql::Database& db, const QList<int>& keys, const Places& places, Rows& out, int read,
                     bool choose)
{
    KeyBatchStatement s(db, coveredSql(read, choose), keys);
    if (!(*s).isValid())
        return false;
    QList<int> groupOf; // the individual of each group of selected columns
    for (int k = 0; k < kCoveredRows; ++k)
        if (read & (1 << k))
            groupOf << k;
    const int firstGroup = choose ? 3 : 2;
    sqlite3_stmt* st = (*s).handle();
    while ((*s).next()) {
        Rows::Recipient* r = places.find(out, sqlite3_column_int(st, 1));
        const int pk = sqlite3_column_int(st, 0);
        if (!r)
            continue;
        if (choose) {
            if (!takes(r->coveredRow, pk))
                continue;
            r->coveredRow = pk;
            r->coveredNamed = sqlite3_column_int(st, 2);
        } else if (r->coveredRow != pk) {
            continue;
        }
        r->firstCovered = int(out.covered.size());
        for (qsizetype g = 0; g < groupOf.size(); ++g) {
            if (!(r->coveredNamed & (1 << groupOf.at(g))))
                continue;
            Rows::Covered& c = out.covered.emplace_back();
            c.row = groupOf.at(g);
            const int first = firstGroup + int(g) * (kCoveredTexts + 1);
            for (int t = 0; t < kCoveredTexts; ++t)
                c.text[t] = appendText(st, first + t, out.bytes);
            c.months = sqlite3_column_int(st, first + kCoveredTexts);
        }
        r->coveredCount = int(out.covered.size()) - r->firstCovered;
    }
    return !(*s).failed();
}

// The covered individuals written. Stepping a query makes SQLite copy out
// every column it selects, and the row has 324, so only the individuals with
// names are read. Which those are is known from the query itself; the
// individuals to read with it are those of the batch before, read again in a
// second query only when a recipient has more.
bool readCovered(fw::sql::Database& db, const QList<int>& keys, const Places& places, Rows& out)
{
    thread_local int usual = 0;
    if (!readCoveredRows(db, keys, places, out, usual, true))
        return false;
    int wanted = 0; // the individuals written for some recipient of the batch
    for (const Rows::Recipient& r : out.recipients)
        wanted |= r.coveredNamed;
    const int missed = wanted & ~usual;
    usual = wanted;
    if (missed == 0)
        return true;
    out.covered.clear();
    for (Rows::Recipient& r : out.recipients)
        r.firstCovered = r.coveredCount = 0;
    return readCoveredRows(db, keys, places, out, wanted, false);
}

} // namespace

bool readGENFilingRows(fw::sql::Database& db, const QList<int>& keys, GENFilingRows& out)
{
    out.bytes.clear();
    out.covered.clear();
    out.recipients.assign(size_t(keys.size()), Rows::Recipient());
    if (keys.isEmpty())
        return true;
    // Each column read takes the connection's lock (it is opened for use
    // from any thread); holding it for the batch makes those takes cheap.
    sqlite3_mutex* lock = db.handle() ? sqlite3_db_mutex(db.handle()) : nullptr;
    sqlite3_mutex_enter(lock);
    const Places places(keys);
    const bool ok = readMain(db, keys, places, out) && readSponsors(db, keys, places, out)
                    && readCovered(db, keys, places, out);
    sqlite3_mutex_leave(lock);
    return ok;
}

} // namespace fw::storage
