#pragma once
// Reads of records filled again batch after batch, each column set straight
// into its member by a plan made once per statement, and of their covered
// individuals (recipient_C_3, recipient_B_2: a row of 327 columns a person,
// most of them empty) only where an individual holds something: the filing
// reads of both families (see CompanyDatabase::readALEFilingRecords and
// readGENCheckedRecords).

#include "storage/company/CompanyDatabase.h"
#include "storage/company/StorageMaps.h"

#include <QHash>

#include <array>
#include <limits>
#include <optional>
#include <vector>

#include <sqlite3.h>

namespace fw::storage::covered {

using Mode = CompanyDatabase::ALECovered;

inline constexpr int kGroup = 18; // columns of one individual, as the map lays them out
inline constexpr int kRows = 18;
inline constexpr int kTexts = 5;  // first, middle, last name, SSN, date of birth
inline constexpr int kAllRows = (1 << kRows) - 1;

// The covered individuals' table of a family.
template <class R>
struct Table;
template <>
struct Table<RecipientALEInfo> {
    static constexpr const char* name = "recipient_C_3";
    static constexpr const char* owner = "Rec_C_1_FK";
    static const QList<Column<RecipientALEInfo>>& columns() { return aleCoveredColumns(); }
};
template <>
struct Table<RecipientGENInfo> {
    static constexpr const char* name = "recipient_B_2";
    static constexpr const char* owner = "recipient_B_1_FK";
    static const QList<Column<RecipientGENInfo>>& columns() { return genCoveredColumns(); }
};

// One column of a read and the member it fills, resolved once per
// statement: the read sets each member straight from SQLite's value, with
// one call for the value and none through the field table.
template <class R>
struct Into {
    int at = -1; // the statement's column; -1 when the row lacks it
    Conv conv = Conv::Text;
    QString R::*text = nullptr;
    int R::*number = nullptr;
    bool R::*flag = nullptr;
    const fw::RecordField<R>* field = nullptr; // a member of another kind than the column's
};

template <class R>
QList<Into<R>> intoFor(const QList<Column<R>>& cols, const QList<int>& idx, int columnCount)
{
    QList<Into<R>> plan;
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const Column<R>& c = cols.at(i);
        if (c.conv == Conv::WriteOnly || c.conv == Conv::FlagWriteOnly)
            continue;
        Into<R> into;
        into.at = idx.at(i) < columnCount ? idx.at(i) : -1;
        into.conv = c.conv;
        into.field = c.field;
        if (const auto* t = std::get_if<QString R::*>(&c.field->member);
            t && (c.conv == Conv::Text || c.conv == Conv::Cipher))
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
template <class R>
QList<Into<R>> intoAt(const QList<Column<R>>& cols, int first)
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
            assignUtf8(s, nullptr, 0);
        return;
    }
    if (cap > 0 && n > cap) {
        const QByteArrayView cut = statement.utf8(at);
        assignUtf8(s, cut.data(), cut.size());
        return;
    }
    assignUtf8(s, p, n);
}

// The member when the plan holds it, else the field by its table.
template <class R, class T>
void setMember(R& r, T R::*member, const fw::RecordField<R>& field, T value)
{
    if (member)
        r.*member = std::move(value);
    else
        storeField(r, field, std::move(value));
}

// Fills r from the statement's row by the plan; `base` is added to each
// column (a group of columns placed anywhere in the row).
template <class R>
void fillInto(R& r, const fw::sql::Statement& statement, const QList<Into<R>>& plan, int base = 0)
{
    sqlite3_stmt* st = statement.handle();
    const qsizetype cap = statement.database() ? statement.database()->textReadCap() : 0;
    for (const Into<R>& c : plan) {
        const int at = c.at < 0 ? -1 : base + c.at;
        sqlite3_value* v = at < 0 ? nullptr : sqlite3_column_value(st, at);
        const auto readInto = [&](QString& t) {
            if (v)
                readText(t, statement, v, at, cap);
            else
                assignUtf8(t, nullptr, 0);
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
            // The stored cipher goes into memory kept for the next one, the
            // deciphered text into the member's own.
            thread_local QString stored;
            readInto(stored);
            if (c.text)
                fwDatabase::Decrypt(stored, r.*c.text);
            else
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
template <class R>
struct Plans {
    QList<Into<R>> plan;
    QList<int> idx;
};

template <class R>
const QList<Into<R>>& planFor(Plans<R>& p, const fw::sql::Statement& statement, const QList<Column<R>>& cols)
{
    const RowReader row(statement);
    const QList<int> idx = resolveColumns(row, cols);
    if (p.plan.isEmpty() || idx != p.idx) {
        p.idx = idx;
        p.plan = intoFor(cols, idx, statement.columnCount());
    }
    return p.plan;
}

// The statement's column of that name, in any case; -1 when it has none.
// Looked up once a batch: no table of every name is made for it.
inline int columnNamed(const fw::sql::Statement& statement, QByteArrayView name)
{
    for (int i = 0; i < statement.columnCount(); ++i)
        if (statement.columnNameUtf8(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Individual k's members and the plan that fills them from a group of
// columns laid out as the map lays them out, made once.
template <class R>
struct Individual {
    QList<QString R::*> texts;
    QList<bool R::*> flags;
    QList<const fw::RecordField<R>*> others; // of another kind (none in the map as it is)
    QList<Into<R>> plan;
};

template <class R>
const std::array<Individual<R>, kRows>& individuals()
{
    static const auto made = [] {
        std::array<Individual<R>, kRows> rows;
        const QList<Column<R>>& cols = Table<R>::columns();
        for (int k = 0; k < kRows; ++k) {
            Individual<R>& x = rows[size_t(k)];
            const QList<Column<R>> group = cols.mid(k * kGroup, kGroup);
            for (const Column<R>& c : group) {
                if (const auto* t = std::get_if<QString R::*>(&c.field->member))
                    x.texts << *t;
                else if (const auto* b = std::get_if<bool R::*>(&c.field->member))
                    x.flags << *b;
                else
                    x.others << c.field;
            }
            x.plan = intoAt(group, 0);
        }
        return rows;
    }();
    return made;
}

// An individual as a record holds it when the table holds nothing for it.
// A text keeps its memory for the next value read into it.
template <class R>
void clearIndividual(R& r, const Individual<R>& x)
{
    for (QString R::*t : x.texts)
        if (!(r.*t).isEmpty())
            (r.*t).resize(0);
    for (bool R::*b : x.flags)
        r.*b = false;
    for (const auto* f : x.others)
        f->set(r, f->initial);
}

// Whether an individual may hold anything, worked out by SQLite from its
// own columns: a text other than "" or a flag other than 0. One small
// number a person instead of 18 values handed out. It may say yes where
// the read then finds nothing (a flag of 0.5 or of a text, an empty blob),
// never no where the read would find a value: a flag is read as its
// value's low 32 bits (sqlite3_value_int), which for a number beyond them
// such as -4294967295 is 1, ticked, while SQLite itself compares the
// whole number, so "> 0" would miss it.
template <class R>
QString inUseExpression(int k)
{
    const QList<Column<R>>& cols = Table<R>::columns();
    QStringList tests;
    for (int c = 0; c < kGroup; ++c)
        tests << cols.at(k * kGroup + c).name + (c < kTexts ? QStringLiteral(" <> ''") : QStringLiteral(" <> 0"));
    return QStringLiteral("case when %1 then 1 else 0 end").arg(tests.join(QStringLiteral(" then 1 when ")));
}

// A query over a batch's covered rows: with `choose`, for every individual
// not in `read` what tells whether it is wanted (its first and last name,
// or whether it is in use); then every column of each individual in
// `read`. Made once per shape and thread.
template <class R>
const QString& coveredSql(Mode mode, int read, bool choose)
{
    thread_local QHash<qint64, QString> made;
    const qint64 shape = (qint64(read) * 2 + (choose ? 1 : 0)) * 4 + int(mode);
    const auto found = made.constFind(shape);
    if (found != made.cend())
        return *found;
    const QList<Column<R>>& cols = Table<R>::columns();
    QStringList columns;
    if (choose)
        for (int k = 0; k < kRows; ++k)
            if (!(read & (1 << k))) {
                if (mode == Mode::InUse)
                    columns << inUseExpression<R>(k);
                else
                    columns << cols.at(k * kGroup).name << cols.at(k * kGroup + 2).name;
            }
    for (int k = 0; k < kRows; ++k)
        if (read & (1 << k))
            for (int c = 0; c < kGroup; ++c)
                columns << cols.at(k * kGroup + c).name;
    const QString owner = QLatin1String(Table<R>::owner);
    return *made.insert(shape, QStringLiteral("select pk, %1, %2 from %3 where %1 in (%4);")
                                   .arg(owner, columns.join(QStringLiteral(", ")), QLatin1String(Table<R>::name),
                                        QStringLiteral("%1")));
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
        static const QString marks = placeholders(CompanyDatabase::kALEFilingBatch);
        m_cached.emplace(db, sqlWithList.arg(marks));
        m_s = &**m_cached;
        for (qsizetype i = 0; i < keys.size(); ++i)
            m_s->bind(int(i) + 1, keys.at(i));
    }
    fw::sql::Statement& operator*() { return *m_s; }

private:
    std::optional<fw::sql::CachedStatement> m_cached;
    std::optional<KeyBatchStatement> m_other;
    fw::sql::Statement* m_s = nullptr;
};

// A text column that is not NULL and not empty.
inline bool textGiven(sqlite3_stmt* st, int col)
{
    sqlite3_value* v = sqlite3_column_value(st, col);
    return sqlite3_value_type(v) != SQLITE_NULL && sqlite3_value_bytes(v) > 0;
}

// Whether the individual whose columns start at `first` holds anything the
// full read gives as a value: a text, or a flag read as set (fillFromRow:
// the value as an int above 0).
inline bool individualInUse(sqlite3_stmt* st, int first)
{
    for (int t = 0; t < kTexts; ++t)
        if (textGiven(st, first + t))
            return true;
    for (int f = kTexts; f < kGroup; ++f)
        if (sqlite3_value_int(sqlite3_column_value(st, first + f)) > 0)
            return true;
    return false;
}

// What one batch's covered read keeps of each record: the row that counts
// (the lowest "pk", as the full read has it, a negative one too), the
// individuals it holds and those filled into the record so far.
struct Held {
    std::optional<int> row;
    int wanted = 0;
    int filled = 0;
};

// Reads the individuals in `read` of the batch's covered rows into the
// records. With `choose` the query also tells which individuals each row
// holds (named, or in use), and picks each record's row; without, only the
// rows picked before are read.
template <class R>
bool readCoveredRows(fw::sql::Database& db, const QList<int>& keys, const QHash<int, qsizetype>& at,
                     QList<R>& out, std::vector<Held>& held, Mode mode, int read, bool choose)
{
    BatchStatement s(db, coveredSql<R>(mode, read, choose), keys);
    if (!(*s).isValid())
        return false;
    int firstName[kRows] = {}, lastName[kRows] = {}, inUseAt[kRows] = {}, groupAt[kRows] = {};
    int column = 2;
    if (choose)
        for (int k = 0; k < kRows; ++k)
            if (!(read & (1 << k))) {
                if (mode == Mode::InUse) {
                    inUseAt[k] = column++;
                } else {
                    firstName[k] = column++;
                    lastName[k] = column++;
                }
            }
    for (int k = 0; k < kRows; ++k)
        if (read & (1 << k)) {
            groupAt[k] = column;
            firstName[k] = column;
            lastName[k] = column + 2;
            inUseAt[k] = -1;
            column += kGroup;
        }
    const auto& people = individuals<R>();
    sqlite3_stmt* st = (*s).handle();
    while ((*s).next()) {
        const auto it = at.constFind(sqlite3_column_int(st, 1));
        if (it == at.cend())
            continue;
        const int pk = sqlite3_column_int(st, 0);
        Held& h = held[size_t(it.value())];
        R& r = out[it.value()];
        if (choose) {
            if (h.row && *h.row <= pk)
                continue;
            // A lower row of the same record counts instead: what the
            // other filled goes.
            for (int k = 0; k < kRows; ++k)
                if (h.filled & (1 << k))
                    clearIndividual(r, people[size_t(k)]);
            h = Held{pk, 0, 0};
            for (int k = 0; k < kRows; ++k) {
                bool holds = false;
                if (mode != Mode::InUse)
                    holds = textGiven(st, firstName[k]) && textGiven(st, lastName[k]);
                else if (inUseAt[k] < 0)
                    holds = individualInUse(st, groupAt[k]);
                else
                    holds = sqlite3_column_int(st, inUseAt[k]) != 0;
                if (holds)
                    h.wanted |= 1 << k;
            }
        } else if (h.row != pk) {
            continue;
        }
        for (int k = 0; k < kRows; ++k) {
            if (!(read & h.wanted & (1 << k)))
                continue;
            fillInto(r, *s, people[size_t(k)].plan, groupAt[k]);
            h.filled |= 1 << k;
        }
    }
    return !(*s).failed();
}

// The covered individuals a read needs. Stepping a query makes SQLite copy
// out every column it selects, and the row has 327, so only the
// individuals wanted are read (with a first and a last name for the
// message file; in use, any text or ticked box, for the rules): which
// those are is told by the query itself, and the individuals read with it
// are those the batch before wanted, read again in a second query only when
// a record has more.
template <class R>
bool readCovered(fw::sql::Database& db, const QList<int>& keys, const QHash<int, qsizetype>& at, QList<R>& out,
                 Mode mode)
{
    std::vector<Held> held(size_t(keys.size()));
    thread_local int usual[3] = {0, 0, 0};
    int& before = usual[int(mode)];
    if (!readCoveredRows(db, keys, at, out, held, mode, before, true))
        return false;
    int wanted = 0;
    for (const Held& h : held)
        wanted |= h.wanted;
    const int missed = wanted & ~before;
    before = wanted;
    if (missed == 0)
        return true;
    return readCoveredRows(db, keys, at, out, held, mode, wanted, false);
}

// Empties the covered individuals of every record: a read fills what the
// table holds now. Clearing an empty individual costs no more than asking
// whether it is.
template <class R>
void clearCovered(QList<R>& out)
{
    for (R& r : out)
        for (const Individual<R>& x : individuals<R>())
            clearIndividual(r, x);
}

} // namespace fw::storage::covered
