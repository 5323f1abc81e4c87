#pragma once
// The column maps of the employer and recipient tables, built once from the
// records' field lists.

#include "records/CompanyALEInfo.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "records/RecipientGENInfo1.h"
#include "platform/LargeBlocks.h"
#include "storage/company/RecordColumns.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <numeric>
#include <vector>


namespace fw::storage {

// companies_B: written by insert and update, read back.
const QList<Column<CompanyGENInfo>>& genCompanyColumns();
// companies_B: read only (key and the filing counters).
const QList<Column<CompanyGENInfo>>& genCompanyReadColumns();
// Companies_B_Issuer, without its own key and Company_FK.
const QList<Column<CompanyGENInfo>>& genIssuerColumns();

// companies_C_1 without the designated government entity.
const QList<Column<CompanyALEInfo>>& aleCompanyColumns();
// companies_C_1: the designated government entity, read only while IsDesign.
const QList<Column<CompanyALEInfo>>& aleDesignColumns();
const QList<Column<CompanyALEInfo>>& aleCompanyReadColumns();
// companies_C_2, the 78 month columns.
const QList<Column<CompanyALEInfo>>& aleMonthColumns();
// companies_C_3, name1/EIN1 ... name30/EIN30.
const QList<Column<CompanyALEInfo>>& aleMemberColumns();

// recipient_B_1 without pk, company_FK and the filing counters.
const QList<Column<RecipientGENInfo>>& genRecipientColumns();
const QList<Column<RecipientGENInfo>>& genRecipientReadColumns();
// recipient_B_2, the 18 covered individuals.
const QList<Column<RecipientGENInfo>>& genCoveredColumns();
// recipient_B_3, the sponsoring employer.
const QList<Column<RecipientGENInfo1>>& genSponsorColumns();

// recipient_C_1 without pk, Company_FK and the filing counters.
const QList<Column<RecipientALEInfo>>& aleRecipientColumns();
const QList<Column<RecipientALEInfo>>& aleRecipientReadColumns();
// recipient_C_2: lines 14 to 16 by month, then the line 17 ZIP codes.
const QList<Column<RecipientALEInfo>>& aleMonthlyColumns();
// recipient_C_3, the 18 covered individuals.
const QList<Column<RecipientALEInfo>>& aleCoveredColumns();

// Reads the rows of a query one record each, the column positions resolved
// once. Answers NO when stepping failed.
template <class Fill>
bool forEachRow(fw::sql::Statement& s, Fill fill)
{
    std::optional<RowReader> row;
    while (s.next()) {
        if (!row)
            row.emplace(s);
        fill(*row);
    }
    return !s.failed();
}

// Fills one child table's fields into the records of `at` (key -> list
// position) from a query over their rows in no particular order, the owner's
// key in column `fkColumn`: of a record's rows the one with the lowest "pk"
// counts. Sorting the wide child rows in the query costs more than this
// check. Answers NO when stepping failed.
template <class R>
bool fillChildRowsLowestKey(fw::sql::Statement& s, QList<R>& list, const QHash<int, qsizetype>& at,
                            const QList<Column<R>>& cols, const QString& fkColumn,
                            std::vector<bool>* found = nullptr)
{
    QHash<int, int> filledFrom; // owner key -> pk of the row it holds
    QList<int> idx;
    int fkAt = -1, pkAt = -1;
    return forEachRow(s, [&](const RowReader& row) {
        if (idx.isEmpty()) {
            idx = resolveColumns(row, cols);
            fkAt = row.index(fkColumn);
            pkAt = row.index(QStringLiteral("pk"));
        }
        const int fk = row.toInt(fkAt);
        const auto it = at.constFind(fk);
        if (it == at.cend())
            return;
        const int pk = row.toInt(pkAt);
        const auto held = filledFrom.find(fk);
        if (held != filledFrom.end()) {
            if (held.value() <= pk)
                return;
            held.value() = pk;
        } else {
            filledFrom.insert(fk, pk);
        }
        if (found)
            (*found)[size_t(it.value())] = true;
        fillFromRow(list[it.value()], row, cols, idx);
    });
}

// The map without the columns of the named record fields, made once per
// thread and set of names and kept, so that the column positions a read
// resolves for it (kept by the map's address) always belong to it.
template <class R>
const QList<Column<R>>& columnsLeavingOut(const QList<Column<R>>& cols, const QStringList& fields)
{
    if (fields.isEmpty())
        return cols;
    // A reader of one record after another passes the same names each time:
    // the list last given for the map is kept, and sharing its data answers
    // the comparison at once.
    thread_local std::map<const void*, std::pair<QStringList, const QList<Column<R>>*>> last;
    auto& hit = last[&cols];
    if (hit.second && hit.first == fields) {
        // The same names in another list (the next import's): shared from
        // now on, so that they are not compared name by name again.
        hit.first = fields;
        return *hit.second;
    }
    thread_local std::map<std::pair<const void*, QString>, QList<Column<R>>> made;
    const auto key = std::make_pair(static_cast<const void*>(&cols), fields.join(QLatin1Char('\n')));
    auto it = made.find(key);
    if (it == made.end()) {
        QList<Column<R>> kept;
        for (const Column<R>& c : cols)
            if (!fields.contains(QLatin1String(c.field->name)))
                kept << c;
        it = made.emplace(key, kept).first;
    }
    hit = {fields, &it->second};
    return it->second;
}

// Fills the records of `at` (key -> list position) in place from a query over
// their main table's rows, the key in column "pk"; the column positions are
// resolved once for the query. Answers NO when stepping failed.
template <class R>
bool fillMainRows(fw::sql::Statement& s, QList<R>& list, const QHash<int, qsizetype>& at,
                  const QList<Column<R>>& cols, const QList<Column<R>>& readCols, std::vector<bool>* found = nullptr)
{
    QList<int> idx, readIdx;
    int keyAt = -1;
    return forEachRow(s, [&](const RowReader& row) {
        if (idx.isEmpty()) {
            idx = resolveColumns(row, cols);
            readIdx = resolveColumns(row, readCols);
            keyAt = row.index(QStringLiteral("pk"));
        }
        const auto it = at.constFind(row.toInt(keyAt));
        if (it == at.cend())
            return;
        R& r = list[it.value()];
        if (found)
            (*found)[size_t(it.value())] = true;
        fillFromRow(r, row, cols, idx);
        fillFromRow(r, row, readCols, readIdx);
    });
}

// A query of one row's columns by one key column: `lead` columns first, then
// the map's, and where each stands. Made once per thread and map, kept by the
// map's address (columnsLeavingOut keeps its maps for the same reason).
template <class R>
struct KeyedQuery {
    QString text;
    QList<int> leadAt;
    QList<int> colsAt;
};

template <class R, class LeadNames>
const KeyedQuery<R>& keyedQuery(const QList<Column<R>>& cols, LeadNames leadNames, QLatin1String table,
                                QLatin1String keyColumn)
{
    thread_local std::map<const void*, KeyedQuery<R>> made;
    auto it = made.find(&cols);
    if (it == made.end()) {
        KeyedQuery<R> q;
        const QStringList lead = leadNames();
        QStringList names = lead;
        for (const Column<R>& c : cols)
            names << c.name;
        q.text = QStringLiteral("select %1 from %2 where %3 = ?;").arg(names.join(QStringLiteral(", ")), table,
                                                                      keyColumn);
        q.leadAt.resize(lead.size());
        std::iota(q.leadAt.begin(), q.leadAt.end(), 0);
        q.colsAt.resize(cols.size());
        std::iota(q.colsAt.begin(), q.colsAt.end(), int(lead.size()));
        it = made.emplace(&cols, std::move(q)).first;
    }
    return it->second;
}

// One record by key, its fields reset first: the main row's read columns and
// `cols`, and from each child table the row with the lowest key (the rule of
// the batch reads), the child map's columns only. A map that leaves columns
// out (columnsLeavingOut) leaves their fields as a new record has them.
// Answers NO when a query failed or no main row has the key.
template <class R>
struct ChildRead {
    QLatin1String table;
    QLatin1String ownerColumn; // indexed (see createReadIndexes)
    const QList<Column<R>>* cols;
};

template <class R>
bool readOneRecord(fw::sql::Database& db, int key, R& r, QLatin1String table, const QList<Column<R>>& cols,
                   const QList<Column<R>>& readCols, std::initializer_list<ChildRead<R>> children)
{
    r = R();
    {
        const KeyedQuery<R>& q =
            keyedQuery(cols, [&readCols] { return columnNames(readCols); }, table, QLatin1String("pk"));
        fw::sql::CachedStatement s(db, q.text);
        s->bind(1, key);
        if (!s->next())
            return false;
        const RowReader row(*s);
        fillFromRow(r, row, cols, q.colsAt);
        fillFromRow(r, row, readCols, q.leadAt);
    }
    for (const ChildRead<R>& child : children) {
        const KeyedQuery<R>& q =
            keyedQuery(*child.cols, [] { return QStringList{QStringLiteral("pk")}; }, child.table, child.ownerColumn);
        fw::sql::CachedStatement s(db, q.text);
        s->bind(1, key);
        bool any = false;
        int lowest = 0;
        while (s->next()) {
            const int pk = s->toInt(0);
            if (any && pk >= lowest)
                continue;
            any = true;
            lowest = pk;
            fillFromRow(r, RowReader(*s), *child.cols, q.colsAt);
        }
        if (s->failed())
            return false;
    }
    return true;
}

// The fields of R that none of the maps reads (no column, or one written
// only): a record filled again gets them back as a new record has them.
// Made once per thread and set of maps.
template <class R>
const QList<const fw::RecordField<R>*>& fieldsNotReadBy(const std::vector<const QList<Column<R>>*>& maps)
{
    thread_local std::map<std::vector<const QList<Column<R>>*>, QList<const fw::RecordField<R>*>> made;
    auto it = made.find(maps);
    if (it == made.end()) {
        std::vector<const void*> read;
        for (const QList<Column<R>>* map : maps)
            for (const Column<R>& c : *map)
                if (c.conv != Conv::WriteOnly && c.conv != Conv::FlagWriteOnly)
                    read.push_back(c.field);
        std::sort(read.begin(), read.end());
        QList<const fw::RecordField<R>*> rest;
        for (const auto& f : R::fields())
            if (!std::binary_search(read.begin(), read.end(), static_cast<const void*>(&f)))
                rest << &f;
        it = made.emplace(maps, rest).first;
    }
    return it->second;
}

template <class R>
void resetFields(R& r, const QList<const fw::RecordField<R>*>& fields)
{
    for (const auto* f : fields)
        f->set(r, f->initial);
}

// The fields a map reads, back as a new record holds them (a child row the
// record lacks).
template <class R>
void resetColumns(R& r, const QList<Column<R>>& cols)
{
    for (const Column<R>& c : cols)
        if (c.conv != Conv::WriteOnly && c.conv != Conv::FlagWriteOnly)
            c.field->set(r, c.field->initial);
}

// A batch read into records filled again (their texts' memory kept), after
// the main rows (found: which key had one): a record whose key has no row
// becomes a new record, the others get back the fields no map reads.
template <class R>
void settleMainRows(QList<R>& list, const std::vector<bool>& found, const QList<const fw::RecordField<R>*>& notRead)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (found[size_t(i)])
            resetFields(list[i], notRead);
        else
            list[i] = R();
    }
}

// ... and after a child table: a record without its row gets the map's
// fields back.
template <class R>
void settleChildRows(QList<R>& list, const std::vector<bool>& found, const QList<Column<R>>& cols)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (!found[size_t(i)])
            resetColumns(list[i], cols);
}

// A key given more than once is read into its last place only (`at`, key ->
// list position): its other places get a copy of that record, as the read
// of the key alone gives, not a record of no one.
template <class List>
void copyRepeatedKeys(const QList<int>& keys, const QHash<int, qsizetype>& at, List& list)
{
    if (at.size() == keys.size())
        return;
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (const qsizetype last = at.value(keys.at(i), i); last != i)
            list[i] = list[last];
}

// One child table of a record, read beside its main row.
template <class R>
struct ChildTable {
    const char* table;
    const char* ownerColumn; // the main row's key, indexed (see createReadIndexes)
    const QList<Column<R>>* cols;
};

// How many columns "select *" gives for a table; -1 when it cannot be read.
inline int tableColumnCount(fw::sql::Database& db, const QString& table)
{
    fw::sql::CachedStatement s(db, QStringLiteral("select * from %1 limit 0;").arg(table));
    return s->isValid() ? s->columnCount() : -1;
}

// The log names each record of the employer a failed read left out, by its
// key (`what` names the record kind).
inline void logSkippedRecords(fw::sql::Database& db, const QString& mainTable, const QString& companyColumn,
                              int companyKey, const char* what)
{
    fw::sql::Statement k = db.prepare(QStringLiteral("select pk from %1 where %2 = ? order by pk;")
                                          .arg(mainTable, companyColumn));
    k.bind(1, companyKey);
    while (k.next())
        qCWarning(fwLog).noquote() << what << "skipped, its rows could not be read; key" << k.toInt(0);
}

// Every main row of one employer in key order, each with the lowest-key row
// of each child table, read by one joined query in one pass into the
// records of `batch`, filled again in place (their texts' memory kept):
// `each` is given up to `size` records at a time, and stops the read by
// answering NO. A record without a row in a child table holds a new
// record's values for its fields. Answers NO when the read failed (the
// batches handed on before stay read; the log names the employer's records).
template <class R, class Each>
bool readEmployerBatches(fw::sql::Database& db, const char* what, const char* mainTable, const char* companyColumn,
                         int companyKey, const QList<Column<R>>& mainCols, const QList<Column<R>>& readCols,
                         std::initializer_list<ChildTable<R>> children, qsizetype size, QList<R>& batch,
                         Each each)
{
    const QString main = QLatin1String(mainTable);
    const QString company = QLatin1String(companyColumn);
    auto failed = [&] {
        logSkippedRecords(db, main, company, companyKey, what);
        return false;
    };
    QString select = QStringLiteral("m.*"), joins;
    std::vector<int> bounds{0, tableColumnCount(db, main)};
    int n = 0;
    for (const ChildTable<R>& c : children) {
        const QString table = QLatin1String(c.table);
        const QString alias = QStringLiteral("c%1").arg(n++);
        select += QStringLiteral(", %1.*").arg(alias);
        // rowid, not pk, joins: the child's pk is no rowid alias.
        joins += QStringLiteral(" left join %1 %2 on %2.rowid = (select rowid from %1 where %3 = m.pk order by pk "
                                "limit 1)")
                     .arg(table, alias, QLatin1String(c.ownerColumn));
        const int count = tableColumnCount(db, table);
        bounds.push_back(count < 0 ? -1 : bounds.back() + count);
    }
    if (std::find(bounds.begin(), bounds.end(), -1) != bounds.end())
        return failed();
    fw::sql::CachedStatement sCached(
        db, QStringLiteral("select %1 from %2 m%3 where m.%4 = ? order by m.pk;").arg(select, main, joins, company));
    fw::sql::Statement& s = *sCached;
    s.bind(1, companyKey);
    std::vector<RowReader> parts;
    QList<int> mainIdx, readIdx;
    std::vector<QList<int>> childIdx;
    std::vector<int> childKeyAt;
    if (batch.size() != size)
        batch.resize(size);
    R* records = batch.data();
    qsizetype filled = 0;
    bool going = true;
    while (going && s.next()) {
        if (parts.empty()) {
            for (size_t p = 0; p + 1 < bounds.size(); ++p)
                parts.emplace_back(s, bounds[p], bounds[p + 1]);
            mainIdx = resolveColumns(parts[0], mainCols);
            readIdx = resolveColumns(parts[0], readCols);
            size_t p = 1;
            for (const ChildTable<R>& c : children) {
                childIdx.push_back(resolveColumns(parts[p], *c.cols));
                childKeyAt.push_back(parts[p].index(QStringLiteral("pk")));
                ++p;
            }
        }
        // The fields no map reads keep a new record's values: the batch's
        // records are new, and `each` sees them as constant.
        R& r = records[filled++];
        fillFromRow(r, parts[0], mainCols, mainIdx);
        fillFromRow(r, parts[0], readCols, readIdx);
        size_t p = 0;
        for (const ChildTable<R>& c : children) {
            if (childKeyAt[p] >= 0 && !s.isNull(childKeyAt[p]))
                fillFromRow(r, parts[p + 1], *c.cols, childIdx[p]);
            else
                resetColumns(r, *c.cols);
            ++p;
        }
        if (filled == size) {
            going = each(std::as_const(batch));
            // The caller may have kept the list: filled again, it is this read's own.
            records = batch.data();
            filled = 0;
        }
    }
    if (s.failed())
        return failed();
    if (going && filled > 0) {
        batch.resize(filled);
        each(std::as_const(batch));
    }
    return true;
}

// Every record of an employer in one list, made anew (a caller that keeps
// them all; one that goes through them reads them in batches instead).
// Empty, and NO, when the read failed: half-read records are never handed on
// as whole.
template <class R>
bool readEmployerRecords(fw::sql::Database& db, const char* what, const char* mainTable, const char* companyColumn,
                         int companyKey, const QList<Column<R>>& mainCols, const QList<Column<R>>& readCols,
                         std::initializer_list<ChildTable<R>> children, QList<R>& out)
{
    out.clear();
    // The batch the records are copied from, its texts shared with them.
    constexpr qsizetype kCopiedFrom = 256;
    QList<R> batch;
    if (readEmployerBatches(db, what, mainTable, companyColumn, companyKey, mainCols, readCols, children, kCopiedFrom,
                            batch,
                            [&out](const QList<R>& records) {
                                out.append(records);
                                return true;
                            }))
        return true;
    out.clear();
    return false;
}

// "?, ?, ?" for an IN list of n keys.
inline QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// A query over a batch of keys, "%1" in its text standing for the key list.
// Batches of up to kKeyBatch keys share one prepared text per connection (the
// places past the keys stay NULL, which matches no key), so a run of batches
// parses it once; a larger batch is prepared for itself.
class KeyBatchStatement {
public:
    static constexpr qsizetype kKeyBatch = 500;
    KeyBatchStatement(fw::sql::Database& db, const QString& sqlWithList, const QList<int>& keys)
    {
        if (keys.size() <= kKeyBatch) {
            // Made once: 500 marks joined cost more than the read of a small batch.
            static const QString marks = placeholders(kKeyBatch);
            m_cached.emplace(db, sqlWithList.arg(marks));
            m_s = &**m_cached;
        } else {
            m_own = db.prepare(sqlWithList.arg(placeholders(keys.size())));
        }
        for (qsizetype i = 0; i < keys.size(); ++i)
            m_s->bind(int(i) + 1, keys.at(i));
    }
    fw::sql::Statement& operator*() { return *m_s; }

private:
    std::optional<fw::sql::CachedStatement> m_cached;
    fw::sql::Statement m_own;
    fw::sql::Statement* m_s = &m_own;
};

// Runs a prepared statement; on failure logs which operation failed (never a
// value) and answers NO.
bool execLogged(fw::sql::Statement& s, const char* what);

} // namespace fw::storage
