// 1095-C employees: recipient_C_1 (employee row), recipient_C_2 (lines 14 to
// 17 by month) and recipient_C_3 (covered individuals).

#include "storage/company/CompanyDatabase.h"
#include "storage/company/StorageMaps.h"

using namespace fw::storage;

namespace {
const QString kRecipientC1 = QStringLiteral("recipient_C_1");
const QString kRecipientC2 = QStringLiteral("recipient_C_2");
const QString kRecipientC3 = QStringLiteral("recipient_C_3");

// Applies the write map and the read-only map to one row, using column positions the caller has
// already resolved for that same result.
void fillEmployeeRow(RecipientALEInfo& r, const RowReader& row, const QList<int>& idx, const QList<int>& readIdx)
{
    fillFromRow(r, row, aleRecipientColumns(), idx);
    fillFromRow(r, row, aleRecipientReadColumns(), readIdx);
}

// Turns the rows of a select on recipient_C_1 into records. Only the employee row is read, so
// months and covered individuals stay at their defaults.
QList<RecipientALEInfo> employeeRows(fw::sql::Statement& s)
{
    QList<RecipientALEInfo> list;
    QList<int> idx, readIdx;
    forEachRow(s, [&](const RowReader& row) {
        // Column positions are the same for each row of a result, so the names are looked up on
        // the first row only.
        if (idx.isEmpty()) {
            idx = resolveColumns(row, aleRecipientColumns());
            readIdx = resolveColumns(row, aleRecipientReadColumns());
        }
        // emplace_back returns a reference to the new element, which is filled in place instead of
        // being copied in.
        fillEmployeeRow(list.emplace_back(), row, idx, readIdx);
    });
    return list;
}
} // namespace

int CompanyDatabase::getALERecipientPK() { return highestKey(db(), kRecipientC1); }
int CompanyDatabase::getALERecipientPK_1() { return highestKey(db(), kRecipientC2); }
int CompanyDatabase::getALERecipientPK_2() { return highestKey(db(), kRecipientC3); }

// Writes the employee and both child rows in one transaction. info must already name its employer,
// since Company_FK is taken from it for all three rows; its own key is set only after the commit.
bool CompanyDatabase::insertALERecipientInfo(RecipientALEInfo& info)
{
    fw::sql::Transaction t(db());
    const auto key = t.ok() ? allocateKey(db(), kRecipientC1) : std::nullopt;
    if (!key)
        return false;
    static const QString sql = [] {
        // The list order fixes the parameter numbers: key, employer, mapped columns, then the two
        // counters.
        QStringList names{QStringLiteral("pk"), QStringLiteral("company_FK")};
        names << columnNames(aleRecipientColumns()) << QStringLiteral("RecordID") << QStringLiteral("SubmissionID");
        return insertSql(kRecipientC1, names);
    }();
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, *key).bind(2, info.getCompany_FK());
    // With 30 mapped columns, for example, they take parameters 3 to 32 and next is 33, so
    // RecordID is bound at 33 and SubmissionID at 34. Both start at 1, whatever the record holds.
    const int next = bindColumns(s, 3, info, aleRecipientColumns());
    s.bind(next, 1);
    s.bind(next + 1, 1);
    // The employee row goes in first because the child rows carry its key. Each step runs only if
    // the one before it succeeded.
    if (!execLogged(s, "1095-C employee insert") || !insertALERecipientInfo_1(info, *key) ||
        !insertALERecipientInfo_2(info, *key) || !t.commit())
        return false;
    info.setPK(*key);
    return true;
}

namespace {
// The child rows' statements: parameters 1 to 3 of an insert are the row's
// key, the employee's key and the employer's key, then the map's columns; an
// update sets the map's columns, then picks the row by the employee's and the
// employer's key.
QString aleChildInsertText(const QString& table, const QList<Column<RecipientALEInfo>>& cols)
{
    // insertAleChildRow binds by position, so these three names and their order must match its
    // parameters 1, 2 and 3, with the mapped columns from 4 on.
    QStringList names{QStringLiteral("pk"), QStringLiteral("Rec_C_1_FK"), QStringLiteral("Company_FK")};
    names << columnNames(cols);
    return insertSql(table, names);
}

QString aleChildUpdateText(const QString& table, const QList<Column<RecipientALEInfo>>& cols)
{
    // The employee column comes before the employer column here, and updateAleChildRow binds the
    // two keys in that order.
    return updateSql(table, columnNames(cols), childRowWhere(QStringLiteral("Rec_C_1_FK"), QStringLiteral("Company_FK")));
}

// Serves both child tables. The statement text and the encoded values have to come from the same
// column map, since the values are bound by position and nothing here compares them with the
// column names.
bool insertAleChildRow(fw::sql::Database& db, const QString& table, const QString& sql, int recipientKey,
                    int companyKey, const QByteArray& values, const char* what)
{
    fw::sql::Transaction t(db);
    // The child row gets a key from its own table, unrelated to the employee's key.
    const auto key = t.ok() ? allocateKey(db, table) : std::nullopt;
    if (!key)
        return false;
    fw::sql::CachedStatement sCached(db, sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, *key).bind(2, recipientKey).bind(3, companyKey);
    bindEncoded(s, 4, values);
    return execLogged(s, what) && t.commit();
}

// A missing child row is written anew instead of losing its lines.
bool updateAleChildRow(fw::sql::Database& db, const QString& table, const QString& updateText,
                    const QString& insertText, int recipientKey, int companyKey, const QByteArray& values,
                    const char* what)
{
    fw::sql::Transaction t(db);
    if (!t.ok())
        return false;
    {
        // The block ends the use of the update statement before the insert below may run.
        fw::sql::CachedStatement sCached(db, updateText);
        fw::sql::Statement& s = *sCached;
        // bindEncoded returns the first free parameter, which is where the two keys of the where
        // clause begin.
        const int next = bindEncoded(s, 1, values);
        s.bind(next, recipientKey).bind(next + 1, companyKey);
        if (!execLogged(s, what))
            return false;
    }
    // The count belongs to the latest write on this connection, so it has to be read before any
    // other statement changes it. The same encoded values serve the insert, as both texts are
    // built from one map.
    if (db.changes() == 0 && !insertAleChildRow(db, table, insertText, recipientKey, companyKey, values, what))
        return false;
    return t.commit();
}

// recipient_C_2: lines 14 to 17.
const QString& aleMonthlyInsertText()
{
    // Kept in a function so that the plain insert and the update's fallback share one text, built
    // when first needed.
    static const QString sql = aleChildInsertText(kRecipientC2, aleMonthlyColumns());
    return sql;
}

// recipient_C_3: the covered individuals.
const QString& aleCoveredInsertText()
{
    static const QString sql = aleChildInsertText(kRecipientC3, aleCoveredColumns());
    return sql;
}

// Ties the month table to its statement text; values must be encoded with aleMonthlyColumns.
bool insertAleMonthly(fw::sql::Database& db, int recipientKey, int companyKey, const QByteArray& values)
{
    return insertAleChildRow(db, kRecipientC2, aleMonthlyInsertText(), recipientKey, companyKey, values,
                          "1095-C monthly row insert");
}

bool insertAleCovered(fw::sql::Database& db, int recipientKey, int companyKey, const QByteArray& values)
{
    return insertAleChildRow(db, kRecipientC3, aleCoveredInsertText(), recipientKey, companyKey, values,
                          "1095-C covered individuals insert");
}

// Passes the insert text along with the update text, so a missing month row can be added in the
// same transaction.
bool updateAleMonthly(fw::sql::Database& db, int recipientKey, int companyKey, const QByteArray& values)
{
    static const QString sql = aleChildUpdateText(kRecipientC2, aleMonthlyColumns());
    return updateAleChildRow(db, kRecipientC2, sql, aleMonthlyInsertText(), recipientKey, companyKey, values,
                          "1095-C monthly row update");
}

// Does the same for the covered individuals, whose values must be encoded with aleCoveredColumns.
bool updateAleCovered(fw::sql::Database& db, int recipientKey, int companyKey, const QByteArray& values)
{
    static const QString sql = aleChildUpdateText(kRecipientC3, aleCoveredColumns());
    return updateAleChildRow(db, kRecipientC3, sql, aleCoveredInsertText(), recipientKey, companyKey, values,
                          "1095-C covered individuals update");
}
} // namespace

// The employee key is an argument because insertALERecipientInfo calls this before the new key is
// in the record; the employer key does come from the record.
bool CompanyDatabase::insertALERecipientInfo_1(const RecipientALEInfo& info, int recipientKey)
{
    return insertAleMonthly(db(), recipientKey, info.getCompany_FK(), encodedColumns(info, aleMonthlyColumns()));
}

bool CompanyDatabase::insertALERecipientInfo_2(const RecipientALEInfo& info, int recipientKey)
{
    return insertAleCovered(db(), recipientKey, info.getCompany_FK(), encodedColumns(info, aleCoveredColumns()));
}

// Turns a record into the bound values of its three rows without touching the database, so
// encoding can be done apart from writing.
CompanyDatabase::EncodedRecipient CompanyDatabase::encodeALERecipient(const RecipientALEInfo& info)
{
    // The values are given by position: employee key, employer key, employee row, month row as
    // firstChild, covered individuals as secondChild. The keys are both plain integers and the
    // rows are all byte arrays, so a swapped pair would still compile.
    return {info.getPK(), info.getCompany_FK(), encodedColumns(info, aleRecipientColumns()),
            encodedColumns(info, aleMonthlyColumns()), encodedColumns(info, aleCoveredColumns())};
}

// Encoding comes before the transaction that updateALERecipient opens, so the transaction covers
// only the writes.
bool CompanyDatabase::updateALERecipientInfo(const RecipientALEInfo& info)
{
    return updateALERecipient(encodeALERecipient(info));
}

// Writes three encoded rows or none. It works from the keys in rows alone, so these must name an
// existing employee and the employer it belongs to.
bool CompanyDatabase::updateALERecipient(const EncodedRecipient& rows)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    // The filing counters stay with the filing operations.
    static const QString sql =
        updateSql(kRecipientC1, columnNames(aleRecipientColumns()), QStringLiteral("Company_FK = ? and pk = ?"));
    {
        fw::sql::CachedStatement sCached(db(), sql);
        fw::sql::Statement& s = *sCached;
        const int next = bindEncoded(s, 1, rows.main);
        // Here the employer key is bound before the employee key, the reverse of the child
        // updates, because this where clause names Company_FK first.
        s.bind(next, rows.companyKey).bind(next + 1, rows.key);
        // Anything but one changed row means that no employee has this key under this employer.
        // Returning here keeps the child updates from adding rows for it.
        if (!execLogged(s, "1095-C employee update") || db().changes() != 1)
            return false;
    }
    return updateAleMonthly(db(), rows.key, rows.companyKey, rows.firstChild) &&
           updateAleCovered(db(), rows.key, rows.companyKey, rows.secondChild) && t.commit();
}

// Writes the months alone and leaves the employee row untouched; a missing month row is inserted.
bool CompanyDatabase::updateALERecipientInfo_1(const RecipientALEInfo& info)
{
    return updateAleMonthly(db(), info.getPK(), info.getCompany_FK(), encodedColumns(info, aleMonthlyColumns()));
}

bool CompanyDatabase::updateALERecipientInfo_2(const RecipientALEInfo& info)
{
    return updateAleCovered(db(), info.getPK(), info.getCompany_FK(), encodedColumns(info, aleCoveredColumns()));
}

// Makes three separate reads, each by the key passed in. A part whose row is missing keeps its
// defaults, and the other parts are still read.
RecipientALEInfo CompanyDatabase::getALERecipientInfo(int key)
{
    RecipientALEInfo info;
    {
        fw::sql::CachedStatement sCached(db(), QStringLiteral("select * from recipient_C_1 where pk = (?);"));
        fw::sql::Statement& s = *sCached;
        s.bind(1, key);
        if (s.next()) {
            RowReader row(s);
            fillEmployeeRow(info, row, resolveColumns(row, aleRecipientColumns()),
                            resolveColumns(row, aleRecipientReadColumns()));
        }
    }
    {
        fw::sql::CachedStatement sCached(db(), QStringLiteral("select * from recipient_C_2 where Rec_C_1_FK = (?);"));
        fw::sql::Statement& s = *sCached;
        s.bind(1, key);
        if (s.next()) {
            RowReader row(s);
            fillFromRow(info, row, aleMonthlyColumns());
        }
    }
    fw::sql::CachedStatement sCached(db(), QStringLiteral("select * from recipient_C_3 where Rec_C_1_FK = (?);"));
    fw::sql::Statement& s = *sCached;
    s.bind(1, key);
    if (s.next()) {
        RowReader row(s);
        fillFromRow(info, row, aleCoveredColumns());
    }
    return info;
}

namespace {
// Holds pointers to the column maps, not copies, so the maps have to live as long as this static
// list. The whole-employer reads below share it.
const std::initializer_list<ChildTable<RecipientALEInfo>>& aleChildTables()
{
    static const std::initializer_list<ChildTable<RecipientALEInfo>> children = {
        {"recipient_C_2", "Rec_C_1_FK", &aleMonthlyColumns()}, {"recipient_C_3", "Rec_C_1_FK", &aleCoveredColumns()}};
    return children;
}
} // namespace

// Collects all employees of one employer, children included, in a single list; readALERecipients
// hands them over in batches instead.
QList<RecipientALEInfo> CompanyDatabase::getALERecipients(int companyKey)
{
    QList<RecipientALEInfo> list;
    readEmployerRecords<RecipientALEInfo>(db(), "1095-C employee", "recipient_C_1", "Company_FK", companyKey,
                                          aleRecipientColumns(), aleRecipientReadColumns(), aleChildTables(), list);
    return list;
}

// The callback gets a const reference to a list, so it should copy whatever it needs after it
// returns.
bool CompanyDatabase::readALERecipients(int companyKey,
                                        const std::function<bool(const QList<RecipientALEInfo>&)>& each)
{
    QList<RecipientALEInfo> batch;
    return readEmployerBatches<RecipientALEInfo>(db(), "1095-C employee", "recipient_C_1", "Company_FK", companyKey,
                                                 aleRecipientColumns(), aleRecipientReadColumns(), aleChildTables(),
                                                 kEmployerBatch, batch, each);
}

QList<RecipientALEInfo> CompanyDatabase::execRecipientALEListQuery(const QString& search, int sortOrder,
                                                                   int /*unused*/, int /*status*/,
                                                                   const QList<int>& selectedCompanies)
{
    // Without a selected employer there is nothing to list, so no statement with an empty "in ()"
    // is prepared.
    if (selectedCompanies.isEmpty())
        return {};
    const QString dir = sortDirection(sortOrder);
    // ?1 stands in three places but is bound once. The direction replaces all three %2 marks, so
    // every sort column turns together, and pk settles the order of employees with equal names.
    const QString sql = QStringLiteral("select * from recipient_C_1 where (Lname like ?1 or name like ?1 or "
                                       "Mname like ?1) and Company_FK in (%1) order by Lname collate nocase%2, "
                                       "name collate nocase%2, pk%2;")
                            .arg(placeholders(selectedCompanies.size()), dir);
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, searchPattern(search));
    // Parameter 1 is the search pattern, so three employers are bound at 2, 3 and 4.
    for (qsizetype i = 0; i < selectedCompanies.size(); ++i)
        s.bind(int(i) + 2, selectedCompanies.at(i));
    return employeeRows(s);
}

// Lists the employees of the first selected employer only; further entries in the selection have
// no effect.
QList<RecipientALEInfo> CompanyDatabase::getRecipientInfo2(int sortOrder, const QList<int>& selectedCompanies)
{
    if (selectedCompanies.isEmpty())
        return {};
    const QString sql = QStringLiteral("select * from recipient_C_1 where Company_FK = ? order by Lname collate "
                                       "nocase%1, name collate nocase%1, pk%1;")
                            .arg(sortDirection(sortOrder));
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, selectedCompanies.first());
    return employeeRows(s);
}

// Removes an employee with its child rows and kept forms, or nothing at all.
bool CompanyDatabase::deleteALERecipient(const RecipientALEInfo& info)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    const int pk = info.getPK();
    // The children are deleted before the row they refer to. The && chain stops at the first
    // failure, and the commit is then not reached.
    return db().exec(QStringLiteral("delete from recipient_C_3  where Rec_C_1_FK = (?);"), {pk}) &&
           db().exec(QStringLiteral("delete from recipient_C_2  where Rec_C_1_FK = (?);"), {pk}) &&
           db().exec(QStringLiteral("delete from recipient_C_1  where PK = (?);"), {pk}) &&
           forgetKeptForms(fw::FormFamily::ALE, pk) && t.commit();
}

// A failed read returns an empty list instead of a partly filled one. Callers that must tell a
// failure from an empty request need the bool version below.
QList<RecipientALEInfo> CompanyDatabase::getALERecipientInfos(const QList<int>& keys)
{
    QList<RecipientALEInfo> out;
    if (!getALERecipientInfos(keys, out))
        return {};
    return out;
}

// out[i] answers keys[i]. An empty key list empties out and succeeds without a query, and after a
// false result out may hold a mix of old and new data.
bool CompanyDatabase::getALERecipientInfos(const QList<int>& keys, QList<RecipientALEInfo>& out)
{
    // One query per table for the batch, into the records out holds (filled
    // again, their texts' memory kept). A table that cannot be read ends the
    // read: the next would wait as long for the same lock.
    const qsizetype n = keys.size();
    out.resize(n);
    if (keys.isEmpty())
        return true;
    // With a repeated key the last position wins: keys 8, 3, 8 map 8 to position 2, and position 0
    // waits for copyRepeatedKeys.
    QHash<int, qsizetype> at;
    for (qsizetype i = 0; i < n; ++i)
        at.insert(keys.at(i), i);
    std::vector<bool> found(size_t(n), false);
    KeyBatchStatement s(db(), QStringLiteral("select * from recipient_C_1 where pk in (%1);"), keys);
    if (!fillMainRows(*s, out, at, aleRecipientColumns(), aleRecipientReadColumns(), &found))
        return false;
    // Reused records may hold old values, so the fields that none of the four maps covers are
    // passed on here together with the flags of the rows found. The child fields are settled table
    // by table below.
    settleMainRows(out, found, fieldsNotReadBy<RecipientALEInfo>({&aleRecipientColumns(), &aleRecipientReadColumns(),
                                                                  &aleMonthlyColumns(), &aleCoveredColumns()}));
    const QString owner = QStringLiteral("Rec_C_1_FK");
    const QList<Column<RecipientALEInfo>>* children[] = {&aleMonthlyColumns(), &aleCoveredColumns()};
    const QString tables[] = {QStringLiteral("recipient_C_2"), QStringLiteral("recipient_C_3")};
    // children and tables are parallel arrays: index 0 is the months, index 1 the covered
    // individuals. The flags are cleared in each round because they describe one table only.
    for (int c = 0; c < 2; ++c) {
        found.assign(size_t(n), false);
        KeyBatchStatement rows(db(), QStringLiteral("select * from %1 where Rec_C_1_FK in (%2);").arg(tables[c]), keys);
        // If an employee has several rows in a child table, the one with the lowest key counts.
        if (!fillChildRowsLowestKey(*rows, out, at, *children[c], owner, &found))
            return false;
        settleChildRows(out, found, *children[c]);
    }
    // Runs after both child tables, so a copied record is complete.
    copyRepeatedKeys(keys, at, out);
    return true;
}

// Reads one employee with the columns named in leaveOut dropped from the three written maps; the
// read-only columns are always fetched. The reduced child maps are passed by address, so they have
// to outlive the call.
bool CompanyDatabase::readALERecipient(int key, RecipientALEInfo& out, const QStringList& leaveOut)
{
    return readOneRecord(db(), key, out, QLatin1String("recipient_C_1"),
                         columnsLeavingOut(aleRecipientColumns(), leaveOut), aleRecipientReadColumns(),
                         {{QLatin1String("recipient_C_2"), QLatin1String("Rec_C_1_FK"),
                           &columnsLeavingOut(aleMonthlyColumns(), leaveOut)},
                          {QLatin1String("recipient_C_3"), QLatin1String("Rec_C_1_FK"),
                           &columnsLeavingOut(aleCoveredColumns(), leaveOut)}});
}
