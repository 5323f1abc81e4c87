// The 1095-C filing read: whole employees, Part III read only where it holds
// something (see CompanyDatabase::readALEFilingRecords).

#include "storage/company/CompanyDatabase.h"
#include "storage/company/StorageMaps.h"

#include <QSet>

#include <sqlite3.h>

namespace {

using fw::storage::Column;
using ALECovered = CompanyDatabase::ALECovered;

constexpr int kGroup = 18; // columns of one individual in recipient_C_3, as the map lays them out
constexpr int kRows = 18;
constexpr int kTexts = 5;  // first, middle, last name, SSN, date of birth
constexpr int kAllRows = (1 << kRows) - 1;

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

// Individual k as a record holds it when the table holds nothing for it.
// A text keeps its memory for the next value read into it.
void clearIndividual(RecipientALEInfo& r, int k)
{
    for (const Column<RecipientALEInfo>& c : individualColumns(k)) {
        if (const auto* t = std::get_if<QString RecipientALEInfo::*>(&c.field->member)) {
            if (!(r.*(*t)).isEmpty())
                (r.*(*t)).resize(0);
        } else if (const auto* b = std::get_if<bool RecipientALEInfo::*>(&c.field->member)) {
            r.*(*b) = false;
        } else {
            c.field->set(r, c.field->initial);
        }
    }
}

bool individualHeld(const RecipientALEInfo& r, int k)
{
    for (const Column<RecipientALEInfo>& c : individualColumns(k)) {
        if (const auto* t = std::get_if<QString RecipientALEInfo::*>(&c.field->member)) {
            if (!(r.*(*t)).isEmpty())
                return true;
        } else if (const auto* b = std::get_if<bool RecipientALEInfo::*>(&c.field->member)) {
            if (r.*(*b))
                return true;
        } else if (c.field->get(r) != c.field->initial) {
            return true;
        }
    }
    return false;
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
    fw::storage::KeyBatchStatement s(db, coveredSql(read, choose), keys);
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
    QList<int> idx(kGroup);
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
        const fw::sql::Statement& statement = *s;
        const fw::storage::RowReader row(statement);
        for (int k = 0; k < kRows; ++k) {
            if (!(read & h.wanted & (1 << k)))
                continue;
            for (int c = 0; c < kGroup; ++c)
                idx[c] = groupAt[k] + c;
            fw::storage::fillFromRow(r, row, individualColumns(k), idx);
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
    fw::storage::KeyBatchStatement s(db(), QStringLiteral("select * from recipient_C_1 where pk in (%1);"), keys);
    if (!fw::storage::fillMainRows(*s, out, at, fw::storage::aleRecipientColumns(),
                                   fw::storage::aleRecipientReadColumns(), &found))
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (!found[size_t(i)])
            out[i] = RecipientALEInfo();
    const QString owner = QStringLiteral("Rec_C_1_FK");
    found.assign(size_t(n), false);
    fw::storage::KeyBatchStatement monthly(db(), QStringLiteral("select * from recipient_C_2 where Rec_C_1_FK in (%1);"),
                                           keys);
    if (!fw::storage::fillChildRowsLowestKey(*monthly, out, at, fw::storage::aleMonthlyColumns(), owner, &found))
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (!found[size_t(i)])
            for (const Column<RecipientALEInfo>& c : fw::storage::aleMonthlyColumns())
                c.field->set(out[i], c.field->initial);
    // What the records held of Part III goes; the read fills what it holds now.
    for (RecipientALEInfo& r : out)
        for (int k = 0; k < kRows; ++k)
            if (individualHeld(r, k))
                clearIndividual(r, k);
    return covered == ALECovered::None || readCovered(db(), keys, at, out, covered);
}
