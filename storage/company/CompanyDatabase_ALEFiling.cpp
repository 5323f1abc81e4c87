// The 1095-C filing read: whole employees, Part III read only where it holds
// something (see CompanyDatabase::readALEFilingRecords).

#include "storage/company/CompanyDatabase.h"
#include "storage/company/StorageMaps.h"

#include <QSet>

#include <array>
#include <limits>
#include <optional>

#include <sqlite3.h>

namespace {

using fw::storage::Column;
using ALECovered = CompanyDatabase::ALECovered;

constexpr int kGroup = 18; // columns of one individual in recipient_C_3, as the map lays them out
constexpr int kRows = 18;
constexpr int kTexts = 5;  // first, middle, last name, SSN, date of birth
constexpr int kAllRows = (1 << kRows) - 1;

using R = RecipientALEInfo;

// One column of a filing read and the member it fills, resolved once per
// statement: the read sets each member straight from SQLite's value, with
// one call for the value and none through the field table.
struct Into {
    int at = -1; // the statement's column; -1 when the row lacks it
    fw::storage::Conv conv = fw::storage::Conv::Text;
    QString R::*text = nullptr;
    int R::*number = nullptr;
    bool R::*flag = nullptr;
    const fw::RecordField<R>* field = nullptr; // a member of another kind than the column's
};

QList<Into> intoFor(const QList<Column<R>>& cols, const QList<int>& idx, int columnCount)
{
    using fw::storage::Conv;
    QList<Into> plan;
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const Column<R>& c = cols.at(i);
        if (c.conv == Conv::WriteOnly || c.conv == Conv::FlagWriteOnly)
            continue;
        Into into;
        into.at = idx.at(i) < columnCount ? idx.at(i) : -1;
        into.conv = c.conv;
        into.field = c.field;
        if (const auto* t = std::get_if<QString R::*>(&c.field->member); t && (c.conv == Conv::Text || c.conv == Conv::Cipher))
            into.text = *t;
        else if (const auto* n = std::get_if<int R::*>(&c.field->member); n && c.conv == Conv::Int)
            into.number = *n;
        else if (const auto* b = std::get_if<bool R::*>(&c.field->member);
                 b && (c.conv == Conv::Flag || c.conv == Conv::FlagNZ || c.conv == Conv::FlagOne))
            into.flag = *b;
        plan << into;
    }
    return plan;
}

// The same for columns that start at `first` of the statement, offsets given.
QList<Into> intoAt(const QList<Column<R>>& cols, int first)
{
    QList<int> idx;
    for (qsizetype i = 0; i < cols.size(); ++i)
        idx << first + int(i);
    return intoFor(cols, idx, std::numeric_limits<int>::max());
}

// A text as the full read gives it: "" for NULL or nothing, never a null
// text, and no more than the connection's read cap (Statement::utf8 cuts and
// notes a longer one). An empty text stays as it is.
inline void readText(QString& s, const fw::sql::Statement& statement, sqlite3_value* v, int at, qsizetype cap)
{
    const auto* p = static_cast<const char*>(static_cast<const void*>(sqlite3_value_text(v)));
    qsizetype n = sqlite3_value_bytes(v);
    if (!p || n <= 0) {
        if (!s.isEmpty() || s.isNull())
            fw::storage::assignUtf8(s, nullptr, 0);
        return;
    }
    if (cap > 0 && n > cap) {
        const QByteArrayView cut = statement.utf8(at);
        fw::storage::assignUtf8(s, cut.data(), cut.size());
        return;
    }
    fw::storage::assignUtf8(s, p, n);
}

// The member when the plan holds it, else the field by its table.
template <class T>
void setMember(R& r, T R::*member, const fw::RecordField<R>& field, T value)
{
    if (member)
        r.*member = std::move(value);
    else
        fw::storage::storeField(r, field, std::move(value));
}

// Fills r from the statement's row by the plan; `base` is added to each
// column (a group of columns placed anywhere in the row).
void fillInto(R& r, const fw::sql::Statement& statement, const QList<Into>& plan, int base = 0)
{
    using fw::storage::Conv;
    sqlite3_stmt* st = statement.handle();
    const qsizetype cap = statement.database() ? statement.database()->textReadCap() : 0;
    for (const Into& c : plan) {
        const int at = c.at < 0 ? -1 : base + c.at;
        sqlite3_value* v = at < 0 ? nullptr : sqlite3_column_value(st, at);
        const auto readInto = [&](QString& t) {
            if (v)
                readText(t, statement, v, at, cap);
            else
                fw::storage::assignUtf8(t, nullptr, 0);
        };
        const auto textAt = [&] {
            QString t;
            readInto(t);
            return t;
        };
        const int number = v && c.conv != Conv::Text && c.conv != Conv::Cipher ? sqlite3_value_int(v) : 0;
        switch (c.conv) {
        case Conv::Text:
            if (c.text && v)
                readText(r.*c.text, statement, v, at, cap);
            else
                setMember(r, c.text, *c.field, textAt());
            break;
        case Conv::Cipher: {
            // The stored cipher goes into memory kept for the next one: only
            // the deciphered text is made anew.
            thread_local QString stored;
            readInto(stored);
            setMember(r, c.text, *c.field, fwDatabase::Decrypt(stored));
            break;
        }
        case Conv::Int:
            setMember(r, c.number, *c.field, number);
            break;
        case Conv::Flag:
            setMember(r, c.flag, *c.field, number > 0);
            break;
        case Conv::FlagNZ:
            setMember(r, c.flag, *c.field, number != 0);
            break;
        case Conv::FlagOne:
            setMember(r, c.flag, *c.field, number == 1);
            break;
        case Conv::WriteOnly:
        case Conv::FlagWriteOnly:
            break;
        }
    }
}

// Where the plan of a `select *` stands for a map, made again only when the
// statement's columns differ (resolveColumns keeps the names).
struct Plans {
    QList<Into> plan;
    QList<int> idx;
};
const QList<Into>& planFor(Plans& p, const fw::sql::Statement& statement, const QList<Column<R>>& cols)
{
    const fw::storage::RowReader row(statement);
    const QList<int> idx = fw::storage::resolveColumns(row, cols);
    if (p.plan.isEmpty() || idx != p.idx) {
        p.idx = idx;
        p.plan = intoFor(cols, idx, statement.columnCount());
    }
    return p.plan;
}

// The statement's column of that name, in any case; -1 when it has none.
// Looked up once a batch: no table of every name is made for it.
int columnNamed(const fw::sql::Statement& statement, QByteArrayView name)
{
    for (int i = 0; i < statement.columnCount(); ++i)
        if (statement.columnNameUtf8(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The map's columns of individual k (0 to 17), made once.
const QList<Column<RecipientALEInfo>>& individualColumns(int k)
{
    static const auto made = [] {
        std::array<QList<Column<RecipientALEInfo>>, kRows> rows;
        const QList<Column<RecipientALEInfo>>& cols = fw::storage::aleCoveredColumns();
        for (int r = 0; r < kRows; ++r)
            rows[size_t(r)] = cols.mid(r * kGroup, kGroup);
        return rows;
    }();
    return made[size_t(k)];
}

// Individual k's members and the plan that fills them from a group of
// columns laid out as the map lays them out, made once.
struct Individual {
    QList<QString R::*> texts;
    QList<bool R::*> flags;
    QList<const fw::RecordField<R>*> others; // of another kind (none in the map as it is)
    QList<Into> plan;
};

const std::array<Individual, kRows>& individuals()
{
    static const auto made = [] {
        std::array<Individual, kRows> rows;
        for (int r = 0; r < kRows; ++r) {
            Individual& x = rows[size_t(r)];
            for (const Column<R>& c : individualColumns(r)) {
                if (const auto* t = std::get_if<QString R::*>(&c.field->member))
                    x.texts << *t;
                else if (const auto* b = std::get_if<bool R::*>(&c.field->member))
                    x.flags << *b;
                else
                    x.others << c.field;
            }
            x.plan = intoAt(individualColumns(r), 0);
        }
        return rows;
    }();
    return made;
}

const Individual& individual(int k)
{
    return individuals()[size_t(k)];
}

// An individual as a record holds it when the table holds nothing for it.
// A text keeps its memory for the next value read into it.
void clearIndividual(R& r, const Individual& x)
{
    for (QString R::*t : x.texts)
        if (!(r.*t).isEmpty())
            (r.*t).resize(0);
    for (bool R::*b : x.flags)
        r.*b = false;
    for (const auto* f : x.others)
        f->set(r, f->initial);
}

void clearIndividual(R& r, int k)
{
    clearIndividual(r, individual(k));
}

// The fields a read of the employee and monthly rows does not set: those of
// no column and those written only. A record filled again gets them back
// as a new record has them.
const QList<const fw::RecordField<RecipientALEInfo>*>& fieldsNotRead()
{
    static const auto made = [] {
        QSet<const void*> read;
        for (const auto* map : {&fw::storage::aleRecipientColumns(), &fw::storage::aleRecipientReadColumns(),
                                &fw::storage::aleMonthlyColumns(), &fw::storage::aleCoveredColumns()})
            for (const Column<RecipientALEInfo>& c : *map)
                if (c.conv != fw::storage::Conv::WriteOnly && c.conv != fw::storage::Conv::FlagWriteOnly)
                    read.insert(c.field);
        QList<const fw::RecordField<RecipientALEInfo>*> rest;
        for (const auto& f : RecipientALEInfo::fields())
            if (!read.contains(&f))
                rest << &f;
        return rest;
    }();
    return made;
}

// A query over a batch's covered rows: with `choose`, the first and last
// name of every individual not in `read`; then every column of each
// individual in `read`. Made once per shape and thread.
const QString& coveredSql(int read, bool choose)
{
    thread_local QHash<int, QString> made;
    const int shape = read * 2 + (choose ? 1 : 0);
    const auto found = made.constFind(shape);
    if (found != made.cend())
        return *found;
    const QList<Column<RecipientALEInfo>>& cols = fw::storage::aleCoveredColumns();
    QStringList columns;
    if (choose)
        for (int k = 0; k < kRows; ++k)
            if (!(read & (1 << k)))
                columns << cols.at(k * kGroup).name << cols.at(k * kGroup + 2).name;
    for (int k = 0; k < kRows; ++k)
        if (read & (1 << k))
            for (int c = 0; c < kGroup; ++c)
                columns << cols.at(k * kGroup + c).name;
    return *made.insert(shape, QStringLiteral("select pk, Rec_C_1_FK, %1 from recipient_C_3 where "
                                              "Rec_C_1_FK in (%2);")
                                   .arg(columns.join(QStringLiteral(", ")), QStringLiteral("%1")));
}

// A batch's query over its keys: for a batch of the usual size, prepared
// with exactly as many marks (SQLite makes a table of the list's values, a
// mark left unbound included); any other batch as KeyBatchStatement has it.
class BatchStatement {
public:
    BatchStatement(fw::sql::Database& db, const QString& sqlWithList, const QList<int>& keys)
    {
        if (keys.size() != CompanyDatabase::kALEFilingBatch) {
            m_other.emplace(db, sqlWithList, keys);
            m_s = &**m_other;
            return;
        }
        static const QString marks = fw::storage::placeholders(CompanyDatabase::kALEFilingBatch);
        m_cached.emplace(db, sqlWithList.arg(marks));
        m_s = &**m_cached;
        for (qsizetype i = 0; i < keys.size(); ++i)
            m_s->bind(int(i) + 1, keys.at(i));
    }
    fw::sql::Statement& operator*() { return *m_s; }

private:
    std::optional<fw::sql::CachedStatement> m_cached;
    std::optional<fw::storage::KeyBatchStatement> m_other;
    fw::sql::Statement* m_s = nullptr;
};

// A text column that is not NULL and not empty.
bool textGiven(sqlite3_stmt* st, int col)
{
    sqlite3_value* v = sqlite3_column_value(st, col);
    return sqlite3_value_type(v) != SQLITE_NULL && sqlite3_value_bytes(v) > 0;
}

// Whether the individual whose columns start at `first` holds anything the
// full read would give as a value: a text, or a flag read as set (above 0).
bool individualInUse(sqlite3_stmt* st, int first)
{
    for (int t = 0; t < kTexts; ++t)
        if (textGiven(st, first + t))
            return true;
    for (int f = kTexts; f < kGroup; ++f)
        if (sqlite3_value_int64(sqlite3_column_value(st, first + f)) > 0)
            return true;
    return false;
}

// What one batch's covered read keeps of each employee: the row that counts
// (the lowest "pk", as the full read has it), the individuals it holds and
// those filled into the record so far.
struct Held {
    int row = -1;
    int wanted = 0;
    int filled = 0;
};

// Reads the individuals in `read` of the batch's covered rows into the
// records. With `choose` the query also tells which individuals each row
// holds (named, or in use when every individual is read), and picks each
// employee's row; without, only the rows picked before are read.
bool readCoveredRows(fw::sql::Database& db, const QList<int>& keys, const QHash<int, qsizetype>& at,
                     QList<RecipientALEInfo>& out, std::vector<Held>& held, ALECovered mode, int read, bool choose)
{
    BatchStatement s(db, coveredSql(read, choose), keys);
    if (!(*s).isValid())
        return false;
    int firstName[kRows] = {}, lastName[kRows] = {}, groupAt[kRows] = {};
    int column = 2;
    if (choose)
        for (int k = 0; k < kRows; ++k)
            if (!(read & (1 << k))) {
                firstName[k] = column++;
                lastName[k] = column++;
            }
    for (int k = 0; k < kRows; ++k)
        if (read & (1 << k)) {
            groupAt[k] = column;
            firstName[k] = column;
            lastName[k] = column + 2;
            column += kGroup;
        }
    sqlite3_stmt* st = (*s).handle();
    while ((*s).next()) {
        const auto it = at.constFind(sqlite3_column_int(st, 1));
        if (it == at.cend())
            continue;
        const int pk = sqlite3_column_int(st, 0);
        Held& h = held[size_t(it.value())];
        RecipientALEInfo& r = out[it.value()];
        if (choose) {
            if (h.row >= 0 && h.row <= pk)
                continue;
            // A lower row of the same employee counts instead: what the
            // other filled goes.
            for (int k = 0; k < kRows; ++k)
                if (h.filled & (1 << k))
                    clearIndividual(r, k);
            h = Held{pk, 0, 0};
            for (int k = 0; k < kRows; ++k) {
                const bool holds = mode == ALECovered::InUse ? individualInUse(st, groupAt[k])
                                                             : textGiven(st, firstName[k]) && textGiven(st, lastName[k]);
                if (holds)
                    h.wanted |= 1 << k;
            }
        } else if (h.row != pk) {
            continue;
        }
        for (int k = 0; k < kRows; ++k) {
            if (!(read & h.wanted & (1 << k)))
                continue;
            fillInto(r, *s, individual(k).plan, groupAt[k]);
            h.filled |= 1 << k;
        }
    }
    return !(*s).failed();
}

// The covered individuals a filing needs. Stepping a query makes SQLite copy
// out every column it selects, and the row has 327, so for the file only the
// individuals with names are read: which those are is known from the query
// itself, and the individuals read with it are those the batch before
// wanted, read again in a second query only when an employee has more. The
// check reads every individual, but makes values only of those in use.
bool readCovered(fw::sql::Database& db, const QList<int>& keys, const QHash<int, qsizetype>& at,
                 QList<RecipientALEInfo>& out, ALECovered mode)
{
    std::vector<Held> held(size_t(keys.size()));
    if (mode == ALECovered::InUse)
        return readCoveredRows(db, keys, at, out, held, mode, kAllRows, true);
    thread_local int usual = 0;
    if (!readCoveredRows(db, keys, at, out, held, mode, usual, true))
        return false;
    int wanted = 0;
    for (const Held& h : held)
        wanted |= h.wanted;
    const int missed = wanted & ~usual;
    usual = wanted;
    if (missed == 0)
        return true;
    return readCoveredRows(db, keys, at, out, held, mode, wanted, false);
}

} // namespace

bool CompanyDatabase::readALEFilingRecords(const QList<int>& keys, QList<RecipientALEInfo>& out, ALECovered covered)
{
    // The records already in out are filled again, their texts' memory kept:
    // every field is set by the read or set back here.
    const qsizetype n = keys.size();
    out.resize(n);
    for (RecipientALEInfo& r : out)
        for (const auto* f : fieldsNotRead())
            f->set(r, f->initial);
    if (keys.isEmpty())
        return true;
    QHash<int, qsizetype> at;
    at.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        at.insert(keys.at(i), i);
    std::vector<bool> found(size_t(n), false);
    BatchStatement s(db(), QStringLiteral("select * from recipient_C_1 where pk in (%1);"), keys);
    if (!(*s).isValid())
        return false;
    {
        thread_local Plans main, ids;
        const QList<Into>* plan = nullptr;
        const QList<Into>* readPlan = nullptr;
        int keyAt = -1;
        while ((*s).next()) {
            if (!plan) {
                plan = &planFor(main, *s, fw::storage::aleRecipientColumns());
                readPlan = &planFor(ids, *s, fw::storage::aleRecipientReadColumns());
                keyAt = columnNamed(*s, "pk");
            }
            const auto it = at.constFind((*s).toInt(keyAt));
            if (it == at.cend())
                continue;
            found[size_t(it.value())] = true;
            fillInto(out[it.value()], *s, *plan);
            fillInto(out[it.value()], *s, *readPlan);
        }
        if ((*s).failed())
            return false;
    }
    for (qsizetype i = 0; i < n; ++i)
        if (!found[size_t(i)])
            out[i] = RecipientALEInfo();
    found.assign(size_t(n), false);
    BatchStatement monthly(db(), QStringLiteral("select * from recipient_C_2 where Rec_C_1_FK in (%1);"),
                                           keys);
    if (!(*monthly).isValid())
        return false;
    {
        // An employee with two rows reads the lowest "pk", as the full read does.
        thread_local Plans months;
        std::vector<int> filledFrom(static_cast<size_t>(n), 0);
        const QList<Into>* plan = nullptr;
        int ownerAt = -1, keyAt = -1;
        while ((*monthly).next()) {
            if (!plan) {
                plan = &planFor(months, *monthly, fw::storage::aleMonthlyColumns());
                ownerAt = columnNamed(*monthly, "Rec_C_1_FK");
                keyAt = columnNamed(*monthly, "pk");
            }
            const auto it = at.constFind((*monthly).toInt(ownerAt));
            if (it == at.cend())
                continue;
            const size_t i = size_t(it.value());
            const int pk = (*monthly).toInt(keyAt);
            if (found[i] && filledFrom[i] <= pk)
                continue;
            found[i] = true;
            filledFrom[i] = pk;
            fillInto(out[it.value()], *monthly, *plan);
        }
        if ((*monthly).failed())
            return false;
    }
    for (qsizetype i = 0; i < n; ++i)
        if (!found[size_t(i)])
            for (const Column<RecipientALEInfo>& c : fw::storage::aleMonthlyColumns())
                c.field->set(out[i], c.field->initial);
    // What the records held of Part III goes; the read fills what it holds
    // now. Clearing an empty individual costs no more than asking whether it is.
    for (RecipientALEInfo& r : out)
        for (const Individual& x : individuals())
            clearIndividual(r, x);
    return covered == ALECovered::None || readCovered(db(), keys, at, out, covered);
}
