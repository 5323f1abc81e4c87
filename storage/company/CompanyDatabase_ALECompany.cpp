// 1094-C employers: companies_C_1 with its month row (companies_C_2) and its
// aggregated-group row (companies_C_3).

#include "storage/company/CompanyDatabase.h"
#include "storage/company/StorageMaps.h"

using namespace fw::storage;

namespace {
// These names feed highestKey, allocateKey and the insertSql/updateSql builders, so a row's key
// comes from the table the row goes into. The select and delete texts further down spell the table
// names out, so a rename has to reach both places.
const QString kC1 = QStringLiteral("companies_C_1");
const QString kC2 = QStringLiteral("companies_C_2");
const QString kC3 = QStringLiteral("companies_C_3");

// Status filters of the employer list: fixed fragments, never data.
QString statusCondition(int filter)
{
    // Indexed directly by the filter number: 3 gives "completed = 0" and 7 gives "void = 0". Slot
    // 0 only fills the place of "no filter" and is never read.
    static const char* const conditions[] = {
        nullptr,           "printed = 0",   "printed = 1", "completed = 0", "completed = 1", "validated = 0",
        "validated = 1",   "void = 0",      "void = 1",    "corrected = 0", "corrected = 1",
    };
    // The bounds belong to the table above, 11 entries with indexes 0 to 10. Any number outside 1
    // to 10 returns an empty condition, which leaves the list unfiltered rather than empty.
    if (filter < 1 || filter > 10)
        return QString();
    // The leading " and " relies on the caller's query already having a where clause to extend.
    return QStringLiteral(" and ") + QLatin1String(conditions[filter]);
}

// Insert and update take both their column names and their bound values from this one list, so
// placeholders and values stay in step. The design columns are appended to a copy, which leaves
// the shared company map as it was.
QList<Column<CompanyALEInfo>> employerWriteColumns()
{
    QList<Column<CompanyALEInfo>> c = aleCompanyColumns();
    c << aleDesignColumns();
    return c;
}
} // namespace

// The inserts below do not use these three getters; they take a new row's key from allocateKey
// inside their transaction.
int CompanyDatabase::getCompanyALEPK() { return highestKey(db(), kC1); }
int CompanyDatabase::getCompanyALEPK_1() { return highestKey(db(), kC2); }
int CompanyDatabase::getCompanyALEPK_2() { return highestKey(db(), kC3); }

// Writes the employer row and both child rows as one unit. The record learns its new key only
// after the commit, so after a failure the caller's object still holds the key it came with.
bool CompanyDatabase::insertCompanyALEInfo(CompanyALEInfo& info)
{
    // The two child inserts open a Transaction on the same connection while this one is still
    // open, so the class has to allow nesting, and nothing is final until the commit here.
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    const auto key = allocateKey(db(), kC1);
    if (!key)
        return false;
    // Built once, on the first call. The three counters are named after the mapped columns, which
    // is why they are bound last.
    static const QString sql = [] {
        QStringList names{QStringLiteral("pk")};
        names << columnNames(employerWriteColumns()) << QStringLiteral("SubmissionID") << QStringLiteral("Record_Id")
              << QStringLiteral("Orig_SubmissionID");
        return insertSql(kC1, names);
    }();
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, *key);
    // bindColumns returns the first parameter it did not use. With 40 mapped columns, for example,
    // they take 2 to 41, next is 42, and the counters go to 42, 43 and 44.
    const int next = bindColumns(s, 2, info, employerWriteColumns());
    for (int i = 0; i < 3; ++i)
        s.bind(next + i, 1);
    // The order matters: the employer row comes first, because both child rows point to its key
    // through Comp_C_1_FK. The first failure skips the rest, including the commit.
    if (!execLogged(s, "1094-C employer insert") || !insertCompanyALEInfo_1(info, *key) ||
        !insertCompanyALEInfo_2(info, *key) || !t.commit())
        return false;
    info.setPK(*key);
    return true;
}

// The employer key is passed separately because, during an insert, info does not hold the new key
// yet. updateCompanyALEInfo_1 also calls this to restore a missing row.
bool CompanyDatabase::insertCompanyALEInfo_1(const CompanyALEInfo& info, int companyKey)
{
    fw::sql::Transaction t(db());
    // No key is asked for unless the transaction is open; nullopt folds both failures into the
    // single check below.
    const auto key = t.ok() ? allocateKey(db(), kC2) : std::nullopt;
    if (!key)
        return false;
    static const QString sql = [] {
        QStringList names{QStringLiteral("Comp_C_1_FK"), QStringLiteral("pk")};
        names << columnNames(aleMonthColumns());
        return insertSql(kC2, names);
    }();
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, companyKey).bind(2, *key);
    bindColumns(s, 3, info, aleMonthColumns());
    return execLogged(s, "1094-C month row insert") && t.commit();
}

// Works as the month row insert does, with the group columns and a key of its own from
// companies_C_3.
bool CompanyDatabase::insertCompanyALEInfo_2(const CompanyALEInfo& info, int companyKey)
{
    fw::sql::Transaction t(db());
    const auto key = t.ok() ? allocateKey(db(), kC3) : std::nullopt;
    if (!key)
        return false;
    static const QString sql = [] {
        QStringList names{QStringLiteral("Comp_C_1_FK"), QStringLiteral("pk")};
        names << columnNames(aleMemberColumns());
        return insertSql(kC3, names);
    }();
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, companyKey).bind(2, *key);
    bindColumns(s, 3, info, aleMemberColumns());
    return execLogged(s, "1094-C group row insert") && t.commit();
}

// Updates all three rows or none. The record must carry the key of an existing employer, since the
// same key selects the employer row and both child rows.
bool CompanyDatabase::updateCompanyALEInfo(const CompanyALEInfo& info)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    // The filing counters are left to the filing operations, so a record read
    // before a filing cannot move them back.
    static const QString sql = updateSql(kC1, columnNames(employerWriteColumns()), QStringLiteral("pk = (?)"));
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    // The inner bindColumns call fills the set list and returns the next free parameter, which is
    // the "pk = (?)" at the end of the statement.
    s.bind(bindColumns(s, 1, info, employerWriteColumns()), info.getPK());
    // No changed row means no employer has this key. Stopping here also keeps the child updates
    // from inserting rows for an employer that does not exist.
    if (!execLogged(s, "1094-C employer update") || db().changes() != 1)
        return false;
    return updateCompanyALEInfo_1(info) && updateCompanyALEInfo_2(info) && t.commit();
}

bool CompanyDatabase::updateCompanyALEInfo_1(const CompanyALEInfo& info)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    static const QString sql = updateSql(kC2, columnNames(aleMonthColumns()), QStringLiteral("Comp_C_1_FK = (?)"));
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    // The row is picked by its employer, not by its own pk, which the record is not asked for.
    s.bind(bindColumns(s, 1, info, aleMonthColumns()), info.getPK());
    if (!execLogged(s, "1094-C month row update"))
        return false;
    // A missing month row is written anew instead of losing the months.
    if (db().changes() == 0 && !insertCompanyALEInfo_1(info, info.getPK()))
        return false;
    return t.commit();
}

bool CompanyDatabase::updateCompanyALEInfo_2(const CompanyALEInfo& info)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    static const QString sql = updateSql(kC3, columnNames(aleMemberColumns()), QStringLiteral("Comp_C_1_FK = (?)"));
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(bindColumns(s, 1, info, aleMemberColumns()), info.getPK());
    if (!execLogged(s, "1094-C group row update"))
        return false;
    // SQLite counts a matched row as changed even if its values stay the same, so 0 means that the
    // group row is missing, not that it was already up to date.
    if (db().changes() == 0 && !insertCompanyALEInfo_2(info, info.getPK()))
        return false;
    return t.commit();
}

// Reads the employer row first and the child rows after it. If no employer row can be read, the
// result is a default-constructed record and the child tables are not queried.
CompanyALEInfo CompanyDatabase::getCompanyALEInfo(int key)
{
    CompanyALEInfo info;
    int pk = -1;
    {
        fw::sql::CachedStatement sCached(db(), QStringLiteral("select * from companies_C_1 where pk = (?);"));
        fw::sql::Statement& s = *sCached;
        s.bind(1, key);
        if (!s.next())
            return info;
        RowReader row(s);
        fillFromRow(info, row, aleCompanyColumns());
        fillFromRow(info, row, aleCompanyReadColumns());
        // The design columns are written for every employer but read back only when IsDesign is
        // above 0; otherwise those fields keep their defaults.
        if (row.toInt(QStringLiteral("IsDesign")) > 0)
            fillFromRow(info, row, aleDesignColumns());
        // Employers of this family get type 1; the 1094-B reads set 0.
        info.setType(1);
        // The child reads use the key found in the record, so one of the two column maps applied
        // above has to fill it.
        pk = info.getPK();
    }
    getCompanyALEInfo_1(info, pk);
    getCompanyALEInfo_2(info, pk);
    return info;
}

// A missing month row is not an error: the result is true and info keeps the values it had. Only a
// failed read gives false.
bool CompanyDatabase::getCompanyALEInfo_1(CompanyALEInfo& info, int key)
{
    fw::sql::CachedStatement sCached(db(), QStringLiteral("select * from companies_C_2 where Comp_C_1_FK = ?;"));
    fw::sql::Statement& s = *sCached;
    s.bind(1, key);
    if (!s.next())
        return !s.failed();
    RowReader row(s);
    fillFromRow(info, row, aleMonthColumns());
    return true;
}

// Follows the same rule as the month read: no group row gives true with info unchanged, a failed
// read gives false.
bool CompanyDatabase::getCompanyALEInfo_2(CompanyALEInfo& info, int key)
{
    fw::sql::CachedStatement sCached(db(), QStringLiteral("select * from companies_C_3 where Comp_C_1_FK = ?;"));
    fw::sql::Statement& s = *sCached;
    s.bind(1, key);
    if (!s.next())
        return !s.failed();
    RowReader row(s);
    fillFromRow(info, row, aleMemberColumns());
    return true;
}

CompanyALEInfo CompanyDatabase::getCompanyALEInfo1(int key) { return getCompanyALEInfo(key); }

CompanyALEInfo CompanyDatabase::getCompanyALEInfo1import(int key) { return getCompanyALEInfo(key); }

// Fills only key, name and type, enough for a list. The other fields are defaults, so such a
// record must not be passed to updateCompanyALEInfo, which would write those defaults over the
// stored row.
QList<CompanyALEInfo> CompanyDatabase::execCompanyALEListQuery(const QString& search, int sortOrder, int /*unused*/,
                                                               int statusFilter)
{
    QList<CompanyALEInfo> list;
    // Only the search pattern is bound; the condition and the direction are joined in as text.
    // Filter 3 yields "... where name like ? and completed = 0 order by name ...". sortDirection
    // follows "nocase" directly, so any word it adds needs its own leading space.
    const QString sql = QStringLiteral("select pk, name from companies_C_1 where name like ?") +
                        statusCondition(statusFilter) + QStringLiteral(" order by name collate nocase") +
                        sortDirection(sortOrder) + QLatin1Char(';');
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, searchPattern(search));
    while (s.next()) {
        CompanyALEInfo info;
        info.setPK(s.toInt(0));
        info.setName(s.text(1));
        info.setType(1);
        list << info;
    }
    return list;
}

// Refuses to delete an employer that still has employees, and reports that apart from a database
// failure so that the caller can tell the two cases.
CompanyDatabase::EmployerDeletion CompanyDatabase::deleteALECompany(const CompanyALEInfo& info)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return EmployerDeletion::Failed;
    // One row is enough to prove that employees exist, hence the limit. The check runs inside the
    // transaction that does the deleting.
    fw::sql::CachedStatement checkCached(
        db(), QStringLiteral("select pk from recipient_C_1 where Company_FK = (?) limit 1;"));
    fw::sql::Statement& check = *checkCached;
    check.bind(1, info.getPK());
    const bool hasEmployees = check.next();
    // next() returns false both for "no row" and for an error, so failed() has to be asked before
    // the employer counts as having no employees.
    if (hasEmployees || check.failed()) {
        t.rollback();
        return hasEmployees ? EmployerDeletion::HasEmployees : EmployerDeletion::Failed;
    }
    const int pk = info.getPK();
    // Child rows go before the employer row they refer to, and the kept e-files are dropped in the
    // same transaction. Any failure returns before the commit.
    if (!db().exec(QStringLiteral("delete from companies_C_3 where Comp_C_1_FK = ?;"), {pk}) ||
        !db().exec(QStringLiteral("delete from companies_C_2 where Comp_C_1_FK = (?);"), {pk}) ||
        !db().exec(QStringLiteral("delete from companies_C_1 where pk = (?);"), {pk}) ||
        !forgetKeptEFiles(fw::FormFamily::ALE, pk) || !t.commit())
        return EmployerDeletion::Failed;
    return EmployerDeletion::Deleted;
}
