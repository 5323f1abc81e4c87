// 1094-B employers: the companies_B row and its Companies_B_Issuer row.

#include "storage/company/CompanyDatabase.h"
#include "storage/company/StorageMaps.h"

using namespace fw::storage;

int CompanyDatabase::getGENCompanyPK() { return highestKey(db(), QStringLiteral("companies_B")); }

int CompanyDatabase::getIssuerPK() { return highestKey(db(), QStringLiteral("Companies_B_Issuer")); }

// Another name for the 1094-B lookup; it does not consider the 1094-C employers.
int CompanyDatabase::getCompanyPK() { return getGENCompanyPK(); }

// Inserts the employer and its issuer row together. info receives the new key only after the
// commit, so a failed insert leaves it unchanged.
bool CompanyDatabase::insertCompanyInfo(CompanyGENInfo& info)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    const auto key = allocateKey(db(), QStringLiteral("companies_B"));
    if (!key)
        return false;
    // The filing counters start at 1 whatever the record holds; only the
    // filing operations move them.
    static const QString sql = [] {
        QStringList names{QStringLiteral("pk")};
        names << columnNames(genCompanyColumns()) << QStringLiteral("SubmissionID") << QStringLiteral("Record_Id")
              << QStringLiteral("Orig_SubmissionID");
        return insertSql(QStringLiteral("companies_B"), names);
    }();
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, *key);
    // next is the first parameter after the mapped columns, where the three counters begin: with
    // 20 columns they sit at 22, 23 and 24.
    const int next = bindColumns(s, 2, info, genCompanyColumns());
    for (int i = 0; i < 3; ++i)
        s.bind(next + i, 1);
    // The issuer row needs the employer's key, so it is written second. The commit is reached only
    // if both inserts succeed.
    if (!execLogged(s, "1094-B employer insert") || !InsertIssuerDetails(info, *key) || !t.commit())
        return false;
    info.setPK(*key);
    return true;
}

// Used by the insert and, for a missing row, by updateCompanyInfo. The employer key is an argument
// because a newly inserted record does not hold it yet.
bool CompanyDatabase::InsertIssuerDetails(const CompanyGENInfo& info, int companyKey)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    const auto key = allocateKey(db(), QStringLiteral("Companies_B_Issuer"));
    if (!key)
        return false;
    static const QString sql = [] {
        QStringList names{QStringLiteral("pk")};
        // Company_FK stands after the mapped columns here, so it is bound at next and not at
        // parameter 2.
        names << columnNames(genIssuerColumns()) << QStringLiteral("Company_FK");
        return insertSql(QStringLiteral("Companies_B_Issuer"), names);
    }();
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, *key);
    const int next = bindColumns(s, 2, info, genIssuerColumns());
    s.bind(next, companyKey);
    return execLogged(s, "1094-B issuer insert") && t.commit();
}

// Updates the employer and its issuer row in one transaction, both found through the record's key.
bool CompanyDatabase::updateCompanyInfo(const CompanyGENInfo& info)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    // The three counters are not in this set list, so saving an employer leaves them as the filing
    // operations last set them.
    static const QString sql =
        updateSql(QStringLiteral("companies_B"), columnNames(genCompanyColumns()), QStringLiteral("pk = ?"));
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(bindColumns(s, 1, info, genCompanyColumns()), info.getPK());
    // A key without an employer ends the update here, before the issuer step could insert a row
    // for it.
    if (!execLogged(s, "1094-B employer update") || db().changes() != 1)
        return false;

    static const QString issuerSql = updateSql(QStringLiteral("Companies_B_Issuer"),
                                               columnNames(genIssuerColumns()), QStringLiteral("Company_FK = ?"));
    fw::sql::CachedStatement isCached(db(), issuerSql);
    fw::sql::Statement& is = *isCached;
    // The issuer row is found by its employer, so the record need not know the issuer row's own
    // key.
    is.bind(bindColumns(is, 1, info, genIssuerColumns()), info.getPK());
    if (!execLogged(is, "1094-B issuer update"))
        return false;
    // An employer that lost its issuer row gets it back rather than dropping
    // the issuer block silently.
    if (db().changes() == 0 && !InsertIssuerDetails(info, info.getPK()))
        return false;
    return t.commit();
}

// Reads the employer and the issuer block independently by the same key; a part without a row
// keeps its defaults.
CompanyGENInfo CompanyDatabase::getCompanyInfo(int key)
{
    CompanyGENInfo info;
    {
        fw::sql::CachedStatement sCached(db(), QStringLiteral("select * from companies_B where pk = (?);"));
        fw::sql::Statement& s = *sCached;
        s.bind(1, key);
        if (s.next()) {
            RowReader row(s);
            fillFromRow(info, row, genCompanyColumns());
            fillFromRow(info, row, genCompanyReadColumns());
            // The type is set only when an employer row was found; 0 marks this family, 1 the
            // 1094-C one.
            info.setType(0);
        }
    }
    // The table name is written with a small c here and a capital one in the inserts. SQLite
    // compares table names without regard to case, so both reach the same table.
    fw::sql::CachedStatement sCached(db(), QStringLiteral("select * from companies_B_Issuer where Company_FK = (?)"));
    fw::sql::Statement& s = *sCached;
    s.bind(1, key);
    if (s.next()) {
        RowReader row(s);
        fillFromRow(info, row, genIssuerColumns());
    }
    return info;
}

CompanyGENInfo CompanyDatabase::getCompanyInfo1(int key)
{
    // The upgrade's read: the employer row's address, contact and counters,
    // no issuer block and no flags.
    static const QList<Column<CompanyGENInfo>> cols = [] {
        // The reduced list is derived from the two full maps once, so a column added to either map
        // is read here too unless it is excluded by name.
        QList<Column<CompanyGENInfo>> c;
        for (const auto& column : genCompanyColumns()) {
            const QString n = column.name;
            if (n != QLatin1String("contactmiddle") && n != QLatin1String("validated") &&
                n != QLatin1String("GENC_NOTUS"))
                c << column;
        }
        // Of the read-only columns, all but Orig_SubmissionID are taken.
        for (const auto& column : genCompanyReadColumns())
            if (column.name != QLatin1String("Orig_SubmissionID"))
                c << column;
        return c;
    }();
    CompanyGENInfo info;
    fw::sql::CachedStatement sCached(db(), QStringLiteral("select * from companies_B where pk = ?;"));
    fw::sql::Statement& s = *sCached;
    s.bind(1, key);
    if (s.next()) {
        RowReader row(s);
        // The type is not set here, unlike in getCompanyInfo, so the record keeps its default
        // type.
        fillFromRow(info, row, cols);
    }
    return info;
}

// Returns records with key, name and type only. They serve to show a list; the full record has to
// be read by key before it is edited and saved.
QList<CompanyGENInfo> CompanyDatabase::execCompanyListQuery(const QString& search, int sortOrder, int /*unused*/)
{
    QList<CompanyGENInfo> list;
    const QString sql = QStringLiteral("select pk, name from companies_B where name like ? order by name collate nocase") +
                        sortDirection(sortOrder) + QLatin1Char(';');
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    // The search text is bound as a value, so quotes in it cannot break the statement.
    s.bind(1, searchPattern(search));
    while (s.next()) {
        CompanyGENInfo info;
        info.setPK(s.toInt(0));
        info.setName(s.text(1));
        info.setType(0);
        list << info;
    }
    return list;
}

// Deletes an employer only while no recipient refers to it. HasEmployees is the answer for
// existing recipients, Failed for any database error.
CompanyDatabase::EmployerDeletion CompanyDatabase::deleteCompany(const CompanyGENInfo& info)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return EmployerDeletion::Failed;
    fw::sql::CachedStatement checkCached(
        db(), QStringLiteral("select pk from recipient_B_1 where company_FK = (?) limit 1;"));
    fw::sql::Statement& check = *checkCached;
    check.bind(1, info.getPK());
    const bool hasRecipients = check.next();
    // An error also makes next() return false, so without the failed() test an unreadable table
    // would look like an employer without recipients.
    if (hasRecipients || check.failed()) {
        t.rollback();
        return hasRecipients ? EmployerDeletion::HasEmployees : EmployerDeletion::Failed;
    }
    // The issuer row goes before its employer, and the kept e-files go in the same transaction, so
    // a failure at any step leaves the deletion uncommitted.
    if (!db().exec(QStringLiteral("delete from companies_B_Issuer where Company_FK = (?);"), {info.getPK()}) ||
        !db().exec(QStringLiteral("delete from companies_B where pk = (?);"), {info.getPK()}) ||
        !forgetKeptEFiles(fw::FormFamily::GEN, info.getPK()) || !t.commit())
        return EmployerDeletion::Failed;
    return EmployerDeletion::Deleted;
}
