// The 1095-B message file's read of its recipients (see GENFilingRows.h).

#include "storage/company/GENFilingRows.h"

#include "storage/company/StorageMaps.h"

#include <sqlite3.h>

#include <cstring>

namespace fw::storage {

namespace {

using Rows = GENFilingRows;

constexpr int kCoveredGroup = 18; // columns of one individual in recipient_B_2
constexpr int kCoveredRows = 18;
constexpr int kCoveredTexts = 5;  // first, middle, last name, SSN, date of birth

Rows::Text appendText(sqlite3_stmt* st, int col, QByteArray& bytes)
{
    sqlite3_value* v = sqlite3_column_value(st, col);
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    if (!p || n <= 0)
        return {};
    const Rows::Text t{qint32(bytes.size()), qint32(n)};
    // Grown as a vector grows; the buffer keeps its memory from batch to batch.
    if (bytes.capacity() < bytes.size() + n)
        bytes.reserve(2 * (bytes.size() + n));
    bytes.resize(bytes.size() + n);
    std::memcpy(bytes.data() + t.at, p, size_t(n));
    return t;
}

// A child row of a recipient counts when it is the recipient's first met or
// has a lower "pk" than the one kept (a negative one too).
bool takes(const std::optional<int>& kept, int pk)
{
    return !kept || pk < *kept;
}

// Part I: keys and flags, then the texts in the order of Rows::Field.
const QString kMainSql = QStringLiteral(
    "select pk, company_FK, RecordID, SubmissionID, corrected, self, GEN_NOTUS, void, Filed, respo_name, Mname, "
    "Lname, taxID, DOB, street, city, state, zip, country, Identity from recipient_B_1 where pk in (%1);");
constexpr int kMainFirstText = 9;

const QString kSponsorSql = QStringLiteral(
    "select pk, recipient_B_1_FK, SponCheck, name, EIN, address, city, state, zip from recipient_B_3 where "
    "recipient_B_1_FK in (%1);");
constexpr int kSponsorFirstText = 3;

// A query over a batch's covered rows: with `named`, the first and last
// name of every individual not in `read` (which ones have both not empty is
// worked out here, since an expression per individual costs the query far
// more than the columns); then, for each individual in `read`, its five
// texts (its names among them), its all-year flag and its twelve month
// flags. Made once per shape and thread.
const QString& coveredSql(int read, bool named)
{
    thread_local QHash<int, QString> made;
    const int shape = read * 2 + (named ? 1 : 0);
    const auto found = made.constFind(shape);
    if (found != made.cend())
        return *found;
    const QList<Column<RecipientGENInfo>>& cols = genCoveredColumns();
    const auto name = [&cols](int k, int c) { return cols.at(k * kCoveredGroup + c).name; };
    QStringList columns;
    if (named)
        for (int k = 0; k < kCoveredRows; ++k)
            if (!(read & (1 << k)))
                columns << name(k, 0) << name(k, 2);
    for (int k = 0; k < kCoveredRows; ++k) {
        if (!(read & (1 << k)))
            continue;
        for (int c = 0; c < kCoveredGroup; ++c)
            columns << name(k, c);
    }
    return *made.insert(shape, QStringLiteral("select pk, recipient_B_1_FK, %1 from recipient_B_2 where "
                                              "recipient_B_1_FK in (%2);")
                                   .arg(columns.join(QStringLiteral(", ")), QStringLiteral("%1")));
}

// A flag column set as the full read sets a flag (fillFromRow): the value
// as an int above 0, so that the file ticks the boxes the form prints.
bool flagSet(sqlite3_stmt* st, int col)
{
    return sqlite3_value_int(sqlite3_column_value(st, col)) > 0;
}

// A name column that holds a text that is not empty ("<> ''").
bool nameGiven(sqlite3_stmt* st, int col)
{
    sqlite3_value* v = sqlite3_column_value(st, col);
    return sqlite3_value_type(v) != SQLITE_NULL && sqlite3_value_bytes(v) > 0;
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
    const QHash<int, qsizetype>& at() const { return m_at; }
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
        r->voided = sqlite3_column_int(st, 7) != 0;
        r->filed = sqlite3_column_int(st, 8);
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
    // Where each individual's first and last name are, as coveredSql lays
    // the columns out.
    int firstName[kCoveredRows] = {};
    int lastName[kCoveredRows] = {};
    int column = 2;
    if (choose)
        for (int k = 0; k < kCoveredRows; ++k)
            if (!(read & (1 << k))) {
                firstName[k] = column++;
                lastName[k] = column++;
            }
    const int firstGroup = column;
    QList<int> groupOf; // the individual of each group of selected columns
    for (int k = 0; k < kCoveredRows; ++k)
        if (read & (1 << k)) {
            firstName[k] = firstGroup + int(groupOf.size()) * kCoveredGroup;
            lastName[k] = firstName[k] + 2;
            groupOf << k;
        }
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
            int named = 0;
            for (int k = 0; k < kCoveredRows; ++k)
                if (nameGiven(st, firstName[k]) && nameGiven(st, lastName[k]))
                    named |= 1 << k;
            r->coveredNamed = named;
        } else if (r->coveredRow != pk) {
            continue;
        }
        r->firstCovered = int(out.covered.size());
        for (qsizetype g = 0; g < groupOf.size(); ++g) {
            if (!(r->coveredNamed & (1 << groupOf.at(g))))
                continue;
            Rows::Covered& c = out.covered.emplace_back();
            c.row = groupOf.at(g);
            const int first = firstGroup + int(g) * kCoveredGroup;
            for (int t = 0; t < kCoveredTexts; ++t)
                c.text[t] = appendText(st, first + t, out.bytes);
            // Months win over the all-year flag (a row with both reads by
            // its months, as fw::coveredAllYear has it).
            int months = 0;
            for (int m = 1; m < kCoveredGroup - kCoveredTexts; ++m)
                if (flagSet(st, first + kCoveredTexts + m))
                    months |= 1 << m;
            c.months = months != 0 ? months : (flagSet(st, first + kCoveredTexts) ? 1 : 0);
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
    // Emptied, not freed: the next batch's texts go into the same memory.
    out.bytes.resize(0);
    out.covered.clear();
    out.recipients.assign(size_t(keys.size()), Rows::Recipient());
    if (keys.isEmpty())
        return true;
    const Places places(keys);
    if (!readMain(db, keys, places, out) || !readSponsors(db, keys, places, out) || !readCovered(db, keys, places, out))
        return false;
    // The copies share the buffers' texts and covered individuals.
    copyRepeatedKeys(keys, places.at(), out.recipients);
    return true;
}

} // namespace fw::storage
