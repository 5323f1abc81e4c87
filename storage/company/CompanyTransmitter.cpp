// The transmitter row (key 0) and the filing identifiers of employers and
// recipients that the AIR file writers keep counting.

#include "storage/company/CompanyDatabase.h"

#include "records/FiledStatements.h"
#include "storage/company/fwDatabase.h"

#include <QList>
#include <QPair>
#include <QStringList>

// Stores and reads one electronic-filing sender record, then the record and submission numbers
// kept on employer and recipient rows, through SQL on the shared m_db connection. The sender's TIN
// passes through Encrypt and Decrypt only when the database version calls for it, so reading,
// writing and converting must agree on that version. Recipient numbers are written either one at a
// time or as a batch, and both ways also set the Filed column, which later decides whether a run
// may overwrite what a row holds. Several writers open no transaction of their own, so a caller
// that needs a group of them to succeed or fail together must hold one.
E_FileInfo CompanyDatabase::getEFileInfo(int key)
{
    E_FileInfo info;
    readEFileInfo(key, info);
    return info;
}

// Separates "no row" from "could not read": a missing key returns true with info reset to its
// defaults, while a failed prepare or step returns false. getEFileInfo drops this result, so its
// callers cannot tell the two apart.
bool CompanyDatabase::readEFileInfo(int key, E_FileInfo& info)
{
    // Resetting first keeps values from an earlier read out of the result on each early return.
    info = E_FileInfo();
    fw::sql::Statement s = m_db->prepare(QStringLiteral("select * from transmitter where pk = ?;"));
    if (!s.isValid())
        return false;
    s.bind(1, key);
    if (!s.next())
        return !s.failed();
    // Columns are fetched by name, so the select * does not depend on the order of the table's
    // columns.
    auto text = [&s](const char* c) { return s.text(QString::fromLatin1(c)); };
    auto flag = [&s](const char* c) { return fwDatabase::intToBool(s.toInt(QString::fromLatin1(c))); };
    info.setPk(s.toInt(QStringLiteral("pk")));
    info.setTCC(text("controlCode"));
    // The version check must match the one in updateEFileInfo; decrypting a plain TIN, or showing
    // an enciphered one, would give a wrong number.
    info.setTIN(transmitterTinEnciphered() ? fwDatabase::Decrypt(text("tin")) : text("tin"));
    info.setName(text("name"));
    info.setCompany(text("company"));
    info.setAddress(text("address"));
    info.setCity(text("city"));
    info.setState(text("state"));
    info.setZip(text("zip"));
    info.setContact(text("contactName"));
    info.setContact1(text("contactName1"));
    info.setPhone(text("contactPhone"));
    info.setEmail(text("contactEmail"));
    info.setIsTest(flag("testFile"));
    info.setIsCombinedFedState(flag("combinedFilingProgram"));
    info.setRecipitId(text("RecipitId"));
    info.setIsResubmit(flag("ReSubmit"));
    info.setIsResubmit1(flag("ReSubmit1"));
    info.setState_not_us_check(flag("EFILE_NOTUS"));
    info.setOrgRecipitId(text("OrgRecipitId"));
    return true;
}

// Writes over the first row found, whatever its key, and inserts under key 0 only when none is
// found. info's pk is changed to the key used, even if the write then fails. OrgRecipitId is not
// among the columns written; UpdateOrgRecipitId stores it.
bool CompanyDatabase::updateEFileInfo(E_FileInfo& info)
{
    fw::sql::Transaction t(*m_db);
    if (!t.ok())
        return false;
    int existing = -1;
    bool found = false;
    {
        // The inner block ends this read before the write is prepared, so no open cursor on
        // transmitter remains when the transaction commits.
        fw::sql::Statement s = m_db->prepare(QStringLiteral("select * from transmitter;"));
        if (s.next()) {
            found = true;
            existing = s.toInt(QStringLiteral("pk"));
        }
    }
    const QString tin = transmitterTinEnciphered() ? fwDatabase::Encrypt(info.TIN()) : info.TIN();
    // The order here must follow the column order of both statements below, since values are bound
    // by position alone. A new column needs its place in all three.
    const QVariant values[] = {info.TCC(), tin, info.name(), info.company(), info.address(), info.city(),
                               info.state(), info.zip(), info.contact(), info.contact1(), info.phone(),
                               info.email(), fwDatabase::boolToInt(info.isTest()),
                               fwDatabase::boolToInt(info.isCombinedFedState()), info.RecipitId(),
                               fwDatabase::boolToInt(info.isResubmit()), fwDatabase::boolToInt(info.isResubmit1()),
                               fwDatabase::boolToInt(info.state_not_us_check())};
    fw::sql::Statement w;
    // Parameter positions start at 1 and i carries on across the bindings. In the update the 18
    // values take 1 to 18 and the key takes 19; in the insert the key takes 1 and the values 2 to
    // 19.
    int i = 1;
    if (found) {
        info.setPk(existing);
        w = m_db->prepare(QStringLiteral(
            "update transmitter set controlCode = ?, tin = ?, name = ?, company = ?, address = ?, city = ?, "
            "state = ?, zip = ?, contactName = ?, contactName1 = ?, contactPhone = ?, contactEmail = ?, "
            "testFile = ?, combinedFilingProgram = ?, RecipitId = ?, ReSubmit = ?, ReSubmit1 = ?, "
            "EFILE_NOTUS = ? where pk = ?;"));
        for (const QVariant& v : values)
            w.bindVariant(i++, v);
        w.bind(i, existing);
    } else {
        info.setPk(0);
        w = m_db->prepare(QStringLiteral(
            "insert into transmitter (pk, controlCode, tin, name, company, address, city, state, zip, "
            "contactName, contactName1, contactPhone, contactEmail, testFile, combinedFilingProgram, RecipitId, "
            "ReSubmit, ReSubmit1, EFILE_NOTUS) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"));
        w.bind(i++, 0);
        for (const QVariant& v : values)
            w.bindVariant(i++, v);
    }
    if (w.exec())
        return t.commit();
    t.rollback();
    return false;
}

// Compares the stored database version with the one from which TINs are kept enciphered.
// kCurrentVersion is handed over as the fallback, so without a stored version the answer is the
// one for a current database.
bool CompanyDatabase::transmitterTinEnciphered()
{
    return intQuery(QStringLiteral("select current_version from database;"), {}, kCurrentVersion)
        >= kTransmitterTinEnciphered;
}

// Converts stored TINs from plain to enciphered. It does not check whether that was already done,
// so it must run once, on plain values; a second pass would encipher the ciphertext. No
// transaction is opened here, so rows converted before a failure stay converted unless the caller
// rolls back.
bool CompanyDatabase::encipherTransmitterTins()
{
    // Every row, whatever its key: older files may keep the transmitter
    // under the employer's key.
    QList<QPair<int, QString>> rows;
    {
        // All rows are collected before the first update, so the table is not changed under a
        // cursor still reading it. NULL TINs are left out and stay NULL.
        fw::sql::Statement s = m_db->prepare(QStringLiteral("select pk, tin from transmitter;"));
        if (!s.isValid())
            return false;
        while (s.next())
            if (!s.isNull(1))
                rows.append({s.toInt(0), s.text(1)});
        // next() also returns false on an error, so without this check a broken read would pass
        // for the end of the table and leave some TINs plain.
        if (s.failed())
            return false;
    }
    for (const auto& [key, tin] : rows)
        if (!run(QStringLiteral("update transmitter set tin = ? where pk = ?;"), {fwDatabase::Encrypt(tin), key}))
            return false;
    return true;
}

// Commits only if the update ran, and reports nothing to the caller either way. An update never
// adds a row, so an unknown key stores nothing.
void CompanyDatabase::UpdateOrgRecipitId(const QString& recipitId, int key)
{
    fw::sql::Transaction t(*m_db);
    if (t.ok() && run(QStringLiteral("update transmitter set OrgRecipitId  =(?) where pk = (?);"), {recipitId, key}))
        t.commit();
}

QString CompanyDatabase::getRecipitId(int key)
{
    return textQuery(QStringLiteral("select RecipitId from transmitter where pk = ?;"), {key}, QString(QLatin1String("")));
}

void CompanyDatabase::UpdateFileName(int key, const QString& name)
{
    fw::sql::Transaction t(*m_db);
    if (t.ok() && run(QStringLiteral("update transmitter set DocSysFileNumber = (?) where pk = (?);"), {name, key}))
        t.commit();
}

QString CompanyDatabase::getFileName(int key)
{
    return textQuery(QStringLiteral("select DocSysFileNumber from transmitter where pk = ?;"), {key},
                     QString(QLatin1String("")));
}

void CompanyDatabase::UpdateFilePath(int key, const QString& path)
{
    run(QStringLiteral("update transmitter set DocSysFilePath = ? where pk = ?;"), {path, key});
}

QString CompanyDatabase::getFilePath(int key)
{
    return textQuery(QStringLiteral("select DocSysFilePath from transmitter where pk = ?;"), {key},
                     QString(QLatin1String("")));
}

// The size goes in as a qint64 variant, so files over 2 GB are not cut to 32 bits on the way.
void CompanyDatabase::UpdateFile_Size(int key, qint64 size)
{
    // SQLite keeps the column's integers in 64 bits whatever its declared type.
    run(QStringLiteral("update transmitter set file_size = ? where pk = ?;"), {QVariant::fromValue(size), key});
}

// Returns -1 when the statement cannot be prepared or no row is read, which keeps 0 free for a
// real size.
qint64 CompanyDatabase::getFile_Size(int key)
{
    fw::sql::Statement s = m_db->prepare(QStringLiteral("select file_size from transmitter where pk = ?;"));
    if (!s.isValid())
        return -1;
    s.bindAll({key});
    return s.next() ? s.toInt64(0) : -1;
}

void CompanyDatabase::UpdateUUID(int key, const QString& uuid)
{
    run(QStringLiteral("update transmitter set UUID = ? where pk = ?;"), {uuid, key});
}

QString CompanyDatabase::getUUID(int key)
{
    return textQuery(QStringLiteral("select UUID from transmitter where pk = ?;"), {key}, QString(QLatin1String("")));
}

// ---- filing identifiers ------------------------------------------------------

int CompanyDatabase::getSubmissionId(int company)
{
    // The fallback is 1 here, whereas the record id getters fall back to -1. Only companies_B is
    // read, so a number stored by UpdateSubmissionID_C_1 is not seen.
    return intQuery(QStringLiteral("select SubmissionID from companies_B where pk = ?"), {company}, 1);
}

bool CompanyDatabase::UpdateSubmissionID_B(int company, int value)
{
    return run(QStringLiteral("Update companies_B set SubmissionID = ? where pk = ?;"), {value, company});
}

bool CompanyDatabase::UpdateSubmissionID_C_1(int company, int value)
{
    return run(QStringLiteral("Update companies_C_1 set SubmissionID = ? where pk = ?;"), {value, company});
}

int CompanyDatabase::gettheRecordID(int company)
{
    return intQuery(QStringLiteral("select Record_Id from companies_B where pk = ?"), {company}, -1);
}

int CompanyDatabase::gettheRecordID1(int company)
{
    return intQuery(QStringLiteral("select Record_Id from companies_C_1 where pk = ?"), {company}, -1);
}

bool CompanyDatabase::UpdateRecordId_B(int company, int value)
{
    return run(QStringLiteral("Update companies_B set Record_Id = ? where pk = ? ;"), {value, company});
}

bool CompanyDatabase::UpdateRecordId_C(int company, int value)
{
    return run(QStringLiteral("Update companies_C_1 set Record_Id = ? where pk = ?;"), {value, company});
}

namespace {
// A statement's ids set one by one say that a filing carried it, of a kind
// the call does not say (fw::Filing::Carried); a run's own mark stays.
QString setIdsSql(const char* table, const char* ids, const char* employerKey)
{
    return QStringLiteral("update %1 set %2, Filed = case when Filed in (%3, %4) then Filed else %5 end where pk = ? "
                          "and %6 = ?;")
        .arg(QLatin1String(table), QLatin1String(ids))
        .arg(int(fw::Filing::TestRun))
        .arg(int(fw::Filing::RealRun))
        .arg(int(fw::Filing::Carried))
        .arg(QLatin1String(employerKey));
}

// Reuses a prepared statement found by its SQL text, which suits updates repeated for many
// recipients. It does not compare the number of rows changed, as storeBatchFilingIds does.
bool runCached(fw::sql::Database& db, const QString& sql, std::initializer_list<QVariant> values)
{
    fw::sql::CachedStatement s(db, sql);
    if (!s->isValid())
        return false;
    s->bindAll(values);
    return s->exec();
}
} // namespace

bool CompanyDatabase::UpdateRec_RecordId_B(int recipient, int company, int value)
{
    return run(setIdsSql("recipient_B_1", "RecordID = ?", "company_FK"), {value, recipient, company});
}

bool CompanyDatabase::UpdateRec_RecordId_C(int recipient, int company, int value)
{
    return run(setIdsSql("recipient_C_1", "RecordID = ?", "Company_FK"), {value, recipient, company});
}

bool CompanyDatabase::UpdateRec_SubmissionID_B(int recipient, int company, int value)
{
    return run(setIdsSql("recipient_B_1", "SubmissionID = ?", "company_FK"), {value, recipient, company});
}

bool CompanyDatabase::UpdateRec_SubmissionID_C_1(int recipient, int company, int value)
{
    return run(setIdsSql("recipient_C_1", "SubmissionID = ?", "Company_FK"), {value, recipient, company});
}

// Sets both ids in one update. The SQL is built once and kept, so each call hands the statement
// cache the same text. The ids are bound in the order they stand in the ids text.
bool CompanyDatabase::UpdateRec_FilingIds_B(int recipient, int company, int recordId, int submissionId)
{
    static const QString sql = setIdsSql("recipient_B_1", "RecordID = ?, SubmissionID = ?", "company_FK");
    return runCached(*m_db, sql, {recordId, submissionId, recipient, company});
}

bool CompanyDatabase::UpdateRec_FilingIds_C(int recipient, int company, int recordId, int submissionId)
{
    static const QString sql = setIdsSql("recipient_C_1", "RecordID = ?, SubmissionID = ?", "Company_FK");
    return runCached(*m_db, sql, {recordId, submissionId, recipient, company});
}

namespace {
// Which statements a run's store replaces, as SQL: those whose stored kind
// fw::runReplacesFiling lets a run of this kind replace. The condition is
// made from that function, value by value, so the function alone decides.
// A stored value no version writes reads as carried by a filing of a kind
// not kept (fw::filingOf), NULL as never filed.
QString replacedByRun(bool testRun)
{
    // The loop relies on Unsure being the lowest and RealRun the highest kind, with no gaps. A
    // kind added outside that range would be treated as an unknown value.
    const int first = int(fw::Filing::Unsure), last = int(fw::Filing::RealRun);
    QStringList kinds;
    for (int v = first; v <= last; ++v)
        if (fw::runReplacesFiling(fw::filingOf(v), testRun))
            kinds << QString::number(v);
    // One value past the range stands for all unknown stored values, since they are read alike.
    const bool others = fw::runReplacesFiling(fw::filingOf(last + 1), testRun);
    // When each known kind and the unknown ones may be replaced, the condition is simply true and
    // Filed need not be looked at.
    if (others && kinds.size() == last - first + 1)
        return QStringLiteral("1");
    // NULL is turned into Never first, because a comparison with NULL is neither true nor false
    // and would fall to the else branch.
    const QString held = QStringLiteral("ifnull(Filed, %1)").arg(int(fw::Filing::Never));
    QStringList any;
    if (!kinds.isEmpty())
        any << QStringLiteral("%1 in (%2)").arg(held, kinds.join(u','));
    if (others)
        any << QStringLiteral("%1 not between %2 and %3").arg(held).arg(first).arg(last);
    // The brackets keep the "or" together inside a larger expression. If the function accepted
    // just the values 1 and 2, the text would end in "in (1,2))"; if it accepted nothing, the
    // result is "0" and rows keep what they hold.
    return any.isEmpty() ? QStringLiteral("0") : QStringLiteral("(%1)").arg(any.join(QStringLiteral(" or ")));
}

// The batch store of a table: each statement's new ids and the kind of run,
// where the run replaces what it holds. Every statement chosen is matched,
// replaced or not, so the count still tells a key of another employer.
QString batchFilingIdsSql(const char* table, const char* employerKey, bool testRun)
{
    // The same condition guards all three columns. SQLite evaluates the right-hand sides against
    // the row as it was before the update, so setting Filed does not disturb the other two
    // decisions. The numbered parameters ?1 to ?5 follow the order of the list bound in
    // storeBatchFilingIds.
    const QString replaces = replacedByRun(testRun);
    return QStringLiteral("update %1 set RecordID = case when %3 then ?1 + j.key else RecordID end, "
                          "SubmissionID = case when %3 then ?2 else SubmissionID end, "
                          "Filed = case when %3 then ?5 else Filed end "
                          "from json_each(?3) as j where %1.pk = j.value and %1.%2 = ?4;")
        .arg(QLatin1String(table), QLatin1String(employerKey), replaces);
}

// The keys travel as one bound JSON array; json_each numbers them from 0 in
// their order, which gives each its record id.
bool storeBatchFilingIds(fw::sql::Database& db, const QString& sql, const QList<int>& recipients, int company,
                         int firstRecordId, int submissionId, bool testRun)
{
    // An empty batch counts as success and touches nothing.
    if (recipients.isEmpty())
        return true;
    QByteArray keys = "[";
    for (qsizetype i = 0; i < recipients.size(); ++i) {
        if (i)
            keys += ',';
        // Position in the list decides the record id. Keys 7, 9, 4 with a first id of 10 become
        // [7,9,4] and get 10, 11 and 12. If row 9 keeps its old ids, number 11 is passed over and
        // row 4 still gets 12.
        keys += QByteArray::number(recipients.at(i));
    }
    keys += ']';
    fw::sql::CachedStatement s(db, sql);
    if (!s->isValid())
        return false;
    s->bindAll({firstRecordId, submissionId, QString::fromLatin1(keys), company, fw::filingStored(testRun)});
    // SQLite counts a matched row as changed even when its values stay the same, so the count
    // shows how many keys belong to this employer. Three keys with one under another employer give
    // 2 and return false; a key listed twice also falls short. The rows that did match are already
    // written by then, so undoing them takes a rollback by the caller.
    return s->exec() && db.changes() == recipients.size();
}
} // namespace

bool CompanyDatabase::UpdateRecs_FilingIds_B(const QList<int>& recipients, int company, int firstRecordId,
                                             int submissionId, bool testRun)
{
    // Indexed by testRun, so the false text must come first. The flag is passed on as well,
    // because it also gives the kind stored in Filed, and both must describe the same run.
    static const QString sql[2] = {batchFilingIdsSql("recipient_B_1", "company_FK", false),
                                   batchFilingIdsSql("recipient_B_1", "company_FK", true)};
    return storeBatchFilingIds(*m_db, sql[testRun], recipients, company, firstRecordId, submissionId, testRun);
}

bool CompanyDatabase::UpdateRecs_FilingIds_C(const QList<int>& recipients, int company, int firstRecordId,
                                             int submissionId, bool testRun)
{
    static const QString sql[2] = {batchFilingIdsSql("recipient_C_1", "Company_FK", false),
                                   batchFilingIdsSql("recipient_C_1", "Company_FK", true)};
    return storeBatchFilingIds(*m_db, sql[testRun], recipients, company, firstRecordId, submissionId, testRun);
}

// Asks for the recipient and the employer together, so a recipient key under another employer
// gives -1, the same as a missing row.
int CompanyDatabase::getRec_RecordID(int recipient, int company)
{
    return intQuery(QStringLiteral("select RecordID from recipient_B_1 where pk = ? and company_FK= ?"),
                    {recipient, company}, -1);
}

int CompanyDatabase::getRec_RecordID1(int recipient, int company)
{
    return intQuery(QStringLiteral("select RecordID from recipient_C_1 where pk = ? and Company_FK = ?"),
                    {recipient, company}, -1);
}

int CompanyDatabase::getRec_SubmissionID(int recipient, int company)
{
    return intQuery(QStringLiteral("select SubmissionID from recipient_B_1 where pk = ? and company_FK= ?"),
                    {recipient, company}, -1);
}

int CompanyDatabase::getRec_SubmissionID1(int recipient, int company)
{
    return intQuery(QStringLiteral("select SubmissionID from recipient_C_1 where pk = ? and Company_FK = ?"),
                    {recipient, company}, -1);
}
