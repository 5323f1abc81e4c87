// 1095-B recipients: recipient_B_1 (Part I), recipient_B_2 (covered
// individuals) and recipient_B_3 (sponsoring employer).

#include "storage/company/CompanyDatabase.h"
#include "storage/company/CoveredRead.h"
#include "storage/company/StorageMaps.h"

using namespace fw::storage;

namespace {
// The insert and update builders and the key lookups take the table from these names, while the
// select and delete texts below spell it out, so a renamed table has to be changed in both places.
const QString kB1 = QStringLiteral("recipient_B_1");
const QString kB2 = QStringLiteral("recipient_B_2");
const QString kB3 = QStringLiteral("recipient_B_3");

void fillRecipientRow(RecipientGENInfo& r, const RowReader& row)
{
    fillFromRow(r, row, genRecipientColumns());
    fillFromRow(r, row, genRecipientReadColumns());
}

QList<RecipientGENInfo> recipientRows(fw::sql::Statement& s)
{
    QList<RecipientGENInfo> list;
    forEachRow(s, [&](const RowReader& row) {
        fillRecipientRow(list.emplace_back(), row);
    });
    return list;
}
} // namespace

// The plain name, _1 and _2 stand for the recipient, covered and sponsor tables, here and in the
// insert and update methods below.
int CompanyDatabase::getGENRecipientPK() { return highestKey(db(), kB1); }
int CompanyDatabase::getGENRecipientPK_1() { return highestKey(db(), kB2); }
int CompanyDatabase::getGENRecipientPK_2() { return highestKey(db(), kB3); }

bool CompanyDatabase::insertGENRecipientInfo(RecipientGENInfo& info)
{
    fw::sql::Transaction t(db());
    const auto key = t.ok() ? allocateKey(db(), kB1) : std::nullopt;
    if (!key)
        return false;
    // Built once, on the first call. The order of the names is the order of the binds below: pk is
    // 1, company_FK is 2, the shared columns start at 3, and RecordID and SubmissionID follow the
    // last of them.
    static const QString sql = [] {
        QStringList names{QStringLiteral("pk"), QStringLiteral("company_FK")};
        names << columnNames(genRecipientColumns()) << QStringLiteral("RecordID") << QStringLiteral("SubmissionID");
        return insertSql(kB1, names);
    }();
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, *key).bind(2, info.getCompany_FK());
    const int next = bindColumns(s, 3, info, genRecipientColumns());
    // A new recipient starts with RecordID and SubmissionID both 1, whatever the record passed in
    // holds. `next` is the position after the last shared column, so a longer column list needs no
    // change here.
    s.bind(next, 1);
    s.bind(next + 1, 1);
    if (!execLogged(s, "1095-B recipient insert") || !insertGENRecipientInfo_1(info, *key) || !t.commit())
        return false;
    // Set only after the commit, so a failed insert leaves the caller's record with the key it
    // had.
    info.setPK(*key);
    return true;
}

namespace {
// Inserts the one recipient_B_2 row that holds all of a recipient's covered individuals, under a
// key of its own. `values` must have been encoded with genCoveredColumns(), because the statement
// names its columns from that same list.
bool insertGenCovered(fw::sql::Database& db, int recipientKey, int companyKey, const QByteArray& values)
{
    fw::sql::Transaction t(db);
    const auto key = t.ok() ? allocateKey(db, kB2) : std::nullopt;
    if (!key)
        return false;
    static const QString sql = [] {
        QStringList names{QStringLiteral("pk"), QStringLiteral("recipient_B_1_FK")};
        names << columnNames(genCoveredColumns()) << QStringLiteral("company_FK");
        return insertSql(kB2, names);
    }();
    fw::sql::CachedStatement sCached(db, sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, *key).bind(2, recipientKey);
    // The inner call binds the encoded values from position 3 and returns the position after them,
    // which is that of company_FK, the last name in the list.
    s.bind(bindEncoded(s, 3, values), companyKey);
    return execLogged(s, "1095-B covered individuals insert") && t.commit();
}

// The row is chosen by key and employer, so a record of another employer
// changes nothing; the filing counters stay with the filing operations.
bool updateGenMain(fw::sql::Database& db, const CompanyDatabase::EncodedRecipient& rows)
{
    static const QString sql =
        updateSql(kB1, columnNames(genRecipientColumns()), QStringLiteral("pk = ? and company_FK = ?"));
    fw::sql::CachedStatement sCached(db, sql);
    fw::sql::Statement& s = *sCached;
    const int next = bindEncoded(s, 1, rows.main);
    s.bind(next, rows.key).bind(next + 1, rows.companyKey);
    // SQLite counts a matched row as changed even when the new values equal the old, so saving an
    // unedited record succeeds. A count of 0 means that no row has this key and employer, and the
    // save fails.
    return execLogged(s, "1095-B recipient update") && db.changes() == 1;
}

// Updates the covered row, or inserts it when the recipient has none. The row is found by
// recipient key alone; companyKey matters only for the insert.
bool updateGenCovered(fw::sql::Database& db, int recipientKey, int companyKey, const QByteArray& values)
{
    fw::sql::Transaction t(db);
    if (!t.ok())
        return false;
    {
        // The inner block ends the use of the update statement before the insert and the commit
        // below. The change count is still that of this update, as no other write comes between.
        static const QString sql =
            updateSql(kB2, columnNames(genCoveredColumns()), QStringLiteral("recipient_B_1_FK = ?"));
        fw::sql::CachedStatement sCached(db, sql);
        fw::sql::Statement& s = *sCached;
        s.bind(bindEncoded(s, 1, values), recipientKey);
        if (!execLogged(s, "1095-B covered individuals update"))
            return false;
    }
    if (db.changes() == 0 && !insertGenCovered(db, recipientKey, companyKey, values))
        return false;
    return t.commit();
}
} // namespace

// The recipient key is passed separately because insertGENRecipientInfo calls this before it has
// set the new key in the record.
bool CompanyDatabase::insertGENRecipientInfo_1(const RecipientGENInfo& info, int recipientKey)
{
    return insertGenCovered(db(), recipientKey, info.getCompany_FK(), encodedColumns(info, genCoveredColumns()));
}

// The employer comes from `info` but the recipient from recipientKey, so info's own key is not
// looked at. This adds a row each time it is called; to replace a stored sponsor, use
// updateGENRecipientInfo_2.
bool CompanyDatabase::insertGENRecipientInfo_2(const RecipientGENInfo& info, const RecipientGENInfo1& sponsor,
                                               int recipientKey)
{
    fw::sql::Transaction t(db());
    const auto key = t.ok() ? allocateKey(db(), kB3) : std::nullopt;
    if (!key)
        return false;
    static const QString sql = [] {
        QStringList names{QStringLiteral("pk"), QStringLiteral("company_FK"), QStringLiteral("recipient_B_1_FK")};
        names << columnNames(genSponsorColumns());
        return insertSql(kB3, names);
    }();
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, *key).bind(2, info.getCompany_FK()).bind(3, recipientKey);
    bindColumns(s, 4, sponsor, genSponsorColumns());
    return execLogged(s, "1095-B sponsor insert") && t.commit();
}

// Stores a recipient together with its sponsor: the outer transaction spans both inserts, and the
// caller's record gets its key only when all of it is committed.
bool CompanyDatabase::insertGENRecipientInfoImportPrioryears(RecipientGENInfo& info, const RecipientGENInfo1& sponsor)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    // insertGENRecipientInfo sets the key as soon as its own part is done, when the sponsor insert
    // and the outer commit can still fail. Working on a copy keeps such a key out of the caller's
    // record.
    RecipientGENInfo stored = info;
    if (!insertGENRecipientInfo(stored) || !insertGENRecipientInfo_2(stored, sponsor, stored.getPK()) || !t.commit())
        return false;
    info.setPK(stored.getPK());
    return true;
}

// Turns a record into the values updateGENRecipient binds, so that the write itself no longer
// needs the record. The covered individuals go into firstChild; the last member stays empty, as
// the updates here use one child table. The sponsor is not part of it.
CompanyDatabase::EncodedRecipient CompanyDatabase::encodeGENRecipient(const RecipientGENInfo& info)
{
    return {info.getPK(), info.getCompany_FK(), encodedColumns(info, genRecipientColumns()),
            encodedColumns(info, genCoveredColumns()), QByteArray()};
}

// A null sponsor leaves the stored sponsor row as it is. The main update must come first: it alone
// checks the employer, while the sponsor and covered updates match by recipient key only, so a
// record of another employer has to stop here before they run.
bool CompanyDatabase::updateGENRecipientInfo(const RecipientGENInfo& info, const RecipientGENInfo1* sponsor)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    const EncodedRecipient rows = encodeGENRecipient(info);
    if (!updateGenMain(db(), rows))
        return false;
    if (sponsor && !updateGENRecipientInfo_2(info, *sponsor))
        return false;
    return updateGenCovered(db(), rows.key, rows.companyKey, rows.firstChild) && t.commit();
}

// The same save from values encoded earlier, without a sponsor. The main row again goes first, for
// its employer check.
bool CompanyDatabase::updateGENRecipient(const EncodedRecipient& rows)
{
    fw::sql::Transaction t(db());
    return t.ok() && updateGenMain(db(), rows) && updateGenCovered(db(), rows.key, rows.companyKey, rows.firstChild) &&
           t.commit();
}

bool CompanyDatabase::updateGENRecipientInfo_1(const RecipientGENInfo& info)
{
    return updateGenCovered(db(), info.getPK(), info.getCompany_FK(), encodedColumns(info, genCoveredColumns()));
}

// Updates the sponsor by recipient key and inserts it when no row matched. The insert is in the
// same transaction as the update that found nothing.
bool CompanyDatabase::updateGENRecipientInfo_2(const RecipientGENInfo& info, const RecipientGENInfo1& sponsor)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    static const QString sql =
        updateSql(kB3, columnNames(genSponsorColumns()), QStringLiteral("recipient_B_1_FK = ?"));
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    // The inner call binds the sponsor's columns from 1 and returns the position of the where
    // clause's parameter, so the recipient key always lands after the last column.
    s.bind(bindColumns(s, 1, sponsor, genSponsorColumns()), info.getPK());
    if (!execLogged(s, "1095-B sponsor update"))
        return false;
    // Recipients stored before the sponsor table existed have no row yet.
    if (db().changes() == 0 && !insertGENRecipientInfo_2(info, sponsor, info.getPK()))
        return false;
    return t.commit();
}

// An unknown key gives a default record, and a recipient without a covered row keeps the defaults
// in those fields. Callers that must tell a missing record apart have to check the key in the
// result.
RecipientGENInfo CompanyDatabase::getGENRecipientInfo(int key)
{
    RecipientGENInfo info;
    // Both reads under one shared lock instead of taking it for each.
    fw::sql::Transaction read(db(), false);
    {
        fw::sql::CachedStatement sCached(db(), QStringLiteral("select * from recipient_B_1 where pk = (?);"));
        fw::sql::Statement& s = *sCached;
        s.bind(1, key);
        if (s.next())
            fillRecipientRow(info, RowReader(s));
    }
    fw::sql::CachedStatement sCached(db(), QStringLiteral("select * from recipient_B_2 where recipient_B_1_FK = (?);"));
    fw::sql::Statement& s = *sCached;
    s.bind(1, key);
    if (s.next()) {
        RowReader row(s);
        fillFromRow(info, row, genCoveredColumns());
    }
    // Only the first row was stepped to, so the query is still open. It is reset before the commit
    // because an open SQLite read holds its lock until it is finished or reset.
    s.reset();
    read.commit();
    return info;
}

// Gives a default sponsor when no row is read, so the result alone does not tell whether one is
// stored.
RecipientGENInfo1 CompanyDatabase::getGENRecipientInfo1(int key)
{
    RecipientGENInfo1 sponsor;
    fw::sql::CachedStatement sCached(db(), QStringLiteral("select * from recipient_B_3 where recipient_B_1_FK = (?);"));
    fw::sql::Statement& s = *sCached;
    s.bind(1, key);
    if (s.next()) {
        RowReader row(s);
        fillFromRow(sponsor, row, genSponsorColumns());
    }
    return sponsor;
}

namespace {
// The list is static because an initializer_list does not own its elements: they live as long as
// the original list object, and callers keep a reference. The sponsor table is not in it, so the
// employer reads below return recipients without sponsors.
const std::initializer_list<ChildTable<RecipientGENInfo>>& genChildTables()
{
    static const std::initializer_list<ChildTable<RecipientGENInfo>> children = {
        {"recipient_B_2", "recipient_B_1_FK", &genCoveredColumns()}};
    return children;
}
} // namespace

QList<RecipientGENInfo> CompanyDatabase::getGENRecipients(int companyKey)
{
    QList<RecipientGENInfo> list;
    readEmployerRecords<RecipientGENInfo>(db(), "1095-B recipient", "recipient_B_1", "company_FK", companyKey,
                                          genRecipientColumns(), genRecipientReadColumns(), genChildTables(), list);
    return list;
}

// Reads the same records as getGENRecipients but hands them over in batches of kEmployerBatch. The
// batch list ends with this call, so `each` must copy whatever it wants to keep.
bool CompanyDatabase::readGENRecipients(int companyKey,
                                        const std::function<bool(const QList<RecipientGENInfo>&)>& each)
{
    QList<RecipientGENInfo> batch;
    return readEmployerBatches<RecipientGENInfo>(db(), "1095-B recipient", "recipient_B_1", "company_FK", companyKey,
                                                 genRecipientColumns(), genRecipientReadColumns(), genChildTables(),
                                                 kEmployerBatch, batch, each);
}

// Both maps are keyed by recipient: the one with pk 42 is under "recipient_B_2_42" and its sponsor
// under "recipient_B_3_42". A recipient with no sponsor row gets a default sponsor, so each entry
// in one map has its partner in the other.
CompanyDatabase::GENPriorYearEntries CompanyDatabase::getGENRecipientsImportPrioryear(int companyKey)
{
    GENPriorYearEntries entries;
    const QList<RecipientGENInfo> recipients = getGENRecipients(companyKey);
    for (const RecipientGENInfo& r : recipients) {
        const int pk = r.getPK();
        RecipientGENInfo1 sponsor;
        fw::sql::CachedStatement sCached(
            db(), QStringLiteral("select * from recipient_B_3 where company_FK = ? and recipient_B_1_FK = ?;"));
        fw::sql::Statement& s = *sCached;
        s.bind(1, companyKey).bind(2, pk);
        if (s.next()) {
            RowReader row(s);
            fillFromRow(sponsor, row, genSponsorColumns());
        } else if (s.failed()) {
            // A failed read, unlike a missing row, ends the loop before this recipient is entered.
            // The result then holds just the recipients before it.
            qCWarning(fwLog) << "Unable to fill recipient info. Error: sponsor read failed for key" << pk;
            break;
        }
        entries.recipients.insert(QStringLiteral("recipient_B_2_%1").arg(pk), r);
        entries.sponsors.insert(QStringLiteral("recipient_B_3_%1").arg(pk), sponsor);
    }
    return entries;
}

QList<RecipientGENInfo> CompanyDatabase::execRecipientGENListQuery(const QString& search, int sortOrder,
                                                                   int /*unused*/, int /*status*/,
                                                                   const QList<int>& selectedCompanies)
{
    if (selectedCompanies.isEmpty())
        return {};
    const QString dir = sortDirection(sortOrder);
    // ?1 is the search pattern, used for three columns but bound once. The direction applies to
    // every sort column, and pk comes last so that recipients with equal names keep a fixed order.
    const QString sql = QStringLiteral("select * from recipient_B_1 where (Lname like ?1 or respo_name like ?1 or "
                                       "Mname like ?1) and company_FK in (%1) order by Lname collate nocase%2, "
                                       "respo_name collate nocase%2, pk%2;")
                            .arg(placeholders(selectedCompanies.size()), dir);
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, searchPattern(search));
    // Position 1 is taken by the pattern, so the companies start at 2: for companies 7 and 9, 7 is
    // bound at 2 and 9 at 3.
    for (qsizetype i = 0; i < selectedCompanies.size(); ++i)
        s.bind(int(i) + 2, selectedCompanies.at(i));
    return recipientRows(s);
}

QList<RecipientGENInfo> CompanyDatabase::execRecipientGENListQuerylistimport(const QString& search, int sortOrder,
                                                                             int unused, int status,
                                                                             const QList<int>& selectedCompanies)
{
    QList<RecipientGENInfo> list =
        execRecipientGENListQuery(search, sortOrder, unused, status, selectedCompanies);
    for (RecipientGENInfo& r : list)
        r = getGENRecipientInfo(r.getPK());
    return list;
}

// Lists the recipients of one employer, the first in the selection, in the same order as the
// search list but with no name filter.
QList<RecipientGENInfo> CompanyDatabase::getRecipientInfo1(int sortOrder, const QList<int>& selectedCompanies)
{
    if (selectedCompanies.isEmpty())
        return {};
    const QString sql = QStringLiteral("select * from recipient_B_1 where company_FK = ? order by Lname collate "
                                       "nocase%1, respo_name collate nocase%1, pk%1;")
                            .arg(sortDirection(sortOrder));
    fw::sql::CachedStatement sCached(db(), sql);
    fw::sql::Statement& s = *sCached;
    s.bind(1, selectedCompanies.first());
    return recipientRows(s);
}

// The rows that refer to the recipient go before the recipient itself, and the kept forms are
// dropped in the same transaction. The first step that fails ends the chain, so the commit is not
// reached.
bool CompanyDatabase::deleteGENRecipient(const RecipientGENInfo& info)
{
    fw::sql::Transaction t(db());
    if (!t.ok())
        return false;
    const int pk = info.getPK();
    return db().exec(QStringLiteral("delete from recipient_B_3 where recipient_B_1_FK = ?;"), {pk}) &&
           db().exec(QStringLiteral("delete from recipient_B_2 where recipient_B_1_FK = (?);"), {pk}) &&
           db().exec(QStringLiteral("delete from recipient_B_1 where pk = (?);"), {pk}) &&
           forgetKeptForms(fw::FormFamily::GEN, pk) && t.commit();
}

bool CompanyDatabase::getGENRecipientInfos(const QList<int>& keys, QList<RecipientGENInfo>& recipients,
                                           QList<RecipientGENInfo1>& sponsors)
{
    return readGENRecipientBatch(keys, recipients, sponsors, false);
}

// Differs from getGENRecipientInfos only in the covered individuals: just those in use are read,
// instead of the whole recipient_B_2 row.
bool CompanyDatabase::readGENCheckedRecords(const QList<int>& keys, QList<RecipientGENInfo>& recipients,
                                            QList<RecipientGENInfo1>& sponsors)
{
    return readGENRecipientBatch(keys, recipients, sponsors, true);
}

bool CompanyDatabase::readGENRecipientBatch(const QList<int>& keys, QList<RecipientGENInfo>& recipients,
                                            QList<RecipientGENInfo1>& sponsors, bool coveredInUse)
{
    // One query per table for the batch, into the records the lists hold
    // (filled again, their texts' memory kept). A table that cannot be read
    // ends the read: the next would wait as long for the same lock.
    const qsizetype n = keys.size();
    recipients.resize(n);
    sponsors.resize(n);
    if (keys.isEmpty())
        return true;
    // A key given twice keeps its last position: keys 5, 8, 5 map 5 to 2 and 8 to 1. The queries
    // fill only those positions, and copyRepeatedKeys at the end fills position 0 from position 2.
    QHash<int, qsizetype> at;
    for (qsizetype i = 0; i < n; ++i)
        at.insert(keys.at(i), i);
    std::vector<bool> found(size_t(n), false);
    KeyBatchStatement s(db(), QStringLiteral("select * from recipient_B_1 where pk in (%1);"), keys);
    if (!fillMainRows(*s, recipients, at, genRecipientColumns(), genRecipientReadColumns(), &found))
        return false;
    // The lists may come in with records of an earlier batch. `found` tells which positions got a
    // row, and the field list names what none of the three column lists reads, so that old values
    // do not pass for this batch's.
    settleMainRows(recipients, found,
                   fieldsNotReadBy<RecipientGENInfo>(
                       {&genRecipientColumns(), &genRecipientReadColumns(), &genCoveredColumns()}));
    const QString owner = QStringLiteral("recipient_B_1_FK");
    if (coveredInUse) {
        // Cleared first, since a reused record may still hold individuals of an earlier batch that
        // this narrower read would not overwrite.
        covered::clearCovered(recipients);
        if (!covered::readCovered(db(), keys, at, recipients, ALECovered::InUse))
            return false;
    } else {
        // The marks start over for each table, because a recipient can have its main row and still
        // lack this one.
        found.assign(size_t(n), false);
        KeyBatchStatement rows(db(), QStringLiteral("select * from recipient_B_2 where recipient_B_1_FK in (%1);"),
                               keys);
        if (!fillChildRowsLowestKey(*rows, recipients, at, genCoveredColumns(), owner, &found))
            return false;
        settleChildRows(recipients, found, genCoveredColumns());
    }
    // A sponsor is its row alone: one the key lacks is a new record's.
    found.assign(size_t(n), false);
    KeyBatchStatement sponsor(db(), QStringLiteral("select * from recipient_B_3 where recipient_B_1_FK in (%1);"),
                              keys);
    if (!fillChildRowsLowestKey(*sponsor, sponsors, at, genSponsorColumns(), owner, &found))
        return false;
    settleMainRows(sponsors, found, fieldsNotReadBy<RecipientGENInfo1>({&genSponsorColumns()}));
    // Copied last, when the main, covered and sponsor reads have all filled the position each
    // repeated key maps to.
    copyRepeatedKeys(keys, at, recipients);
    copyRepeatedKeys(keys, at, sponsors);
    return true;
}

bool CompanyDatabase::readGENRecipient(int key, RecipientGENInfo& out, const QStringList& leaveOut)
{
    return readOneRecord(db(), key, out, QLatin1String("recipient_B_1"),
                         columnsLeavingOut(genRecipientColumns(), leaveOut), genRecipientReadColumns(),
                         {{QLatin1String("recipient_B_2"), QLatin1String("recipient_B_1_FK"),
                           &columnsLeavingOut(genCoveredColumns(), leaveOut)}});
}
