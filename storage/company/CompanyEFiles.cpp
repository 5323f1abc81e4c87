// The e-files kept of each employer (table efile_runs): what a correction of
// the 1094-C or the replacement of a rejected submission names.

#include "storage/company/CompanyDatabase.h"

#include "records/FiledStatements.h"
#include "records/KeptEFiles.h"

#include <QPair>
#include <QSet>
#include <algorithm>

namespace {

// An employer's e-files: its family (the employer type, 0 B and 1 C, whose
// tables keep keys of their own), its key, and each run's numbers.
const QString kCreate = QStringLiteral(
    "create table efile_runs (pk INTEGER PRIMARY KEY, family INT, company_FK INT, SubmissionID INT, Filed INT, "
    "FirstRecordID INT, Records INT, FileName TEXT, Made TEXT, ReceiptId TEXT);");

// How far back an older file's submission numbers are listed where its
// statements tell nothing of them: each run of an earlier version used a
// number, sent or not.
constexpr int kOlderNumbersListed = 1000;

struct FamilyTables {
    fw::FormFamily family;
    const char* recipients;
    const char* employerKey;
    const char* employers;
};
const FamilyTables kFamilies[] = {{fw::FormFamily::GEN, "recipient_B_1", "company_FK", "companies_B"},
                                  {fw::FormFamily::ALE, "recipient_C_1", "Company_FK", "companies_C_1"}};

fw::Filing keptKind(int stored)
{
    const fw::Filing f = fw::filingOf(stored);
    return f == fw::Filing::RealRun || f == fw::Filing::TestRun ? f : fw::Filing::Carried;
}

} // namespace

bool CompanyDatabase::addKeptEFiles()
{
    // A file that passes the chain again keeps the e-files it holds.
    if (m_db->tableExists(QStringLiteral("efile_runs")))
        return true;
    if (!run(kCreate) || !createMissingIndex(QStringLiteral("EFileRunsIndex"), QStringLiteral("efile_runs"),
                                             QStringLiteral("family, company_FK, SubmissionID")))
        return false;
    // A file of an earlier version kept no e-files: its statements tell the
    // submissions that carried them (step 22's judgement of each: a run that
    // was not a test, a test, or a kind not kept), and its employers'
    // counters the numbers used before, whose e-files nothing tells of.
    for (const FamilyTables& t : kFamilies) {
        const QString recipients = QLatin1String(t.recipients);
        const QString key = QLatin1String(t.employerKey);
        const QString employers = QLatin1String(t.employers);
        const int family = fw::employerType(t.family);
        const QString seen =
            QStringLiteral("insert into efile_runs (family, company_FK, SubmissionID, Filed, FirstRecordID, Records, "
                           "FileName, Made, ReceiptId) "
                           "select ?1, r.%2, r.SubmissionID, case when max(r.Filed = ?2) then ?2 "
                           "when min(r.Filed = ?3) then ?3 else ?4 end, 0, sum(r.Filed <> ?5), '', '', '' "
                           "from %1 r join %3 e on e.pk = r.%2 "
                           "where r.Filed in (?2, ?3, ?4, ?5) and r.SubmissionID >= 1 and r.RecordID >= 1 "
                           "group by r.%2, r.SubmissionID;")
                .arg(recipients, key, employers);
        const QString unseen =
            QStringLiteral("with recursive n(k, v, last) as ("
                           "select pk, max(1, SubmissionID - %2), SubmissionID - 1 from %1 where SubmissionID > 1 "
                           "union all select k, v + 1, last from n where v < last) "
                           "insert into efile_runs (family, company_FK, SubmissionID, Filed, FirstRecordID, Records, "
                           "FileName, Made, ReceiptId) "
                           "select ?1, k, v, ?2, 0, 0, '', '', '' from n where not exists (select 1 from efile_runs x "
                           "where x.family = ?1 and x.company_FK = n.k and x.SubmissionID = n.v);")
                .arg(employers)
                .arg(kOlderNumbersListed);
        if (!run(seen, {family, int(fw::Filing::RealRun), int(fw::Filing::TestRun), int(fw::Filing::Carried),
                        int(fw::Filing::Unsure)})
            || !run(unseen, {family, int(fw::Filing::Carried)}))
            return false;
    }
    return true;
}

bool CompanyDatabase::keepEFile(fw::FormFamily family, int employer, fw::KeptEFile& e)
{
    fw::sql::Statement s = m_db->prepare(QStringLiteral(
        "insert into efile_runs (family, company_FK, SubmissionID, Filed, FirstRecordID, Records, FileName, Made, "
        "ReceiptId, Authoritative) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"));
    if (!s.isValid())
        return false;
    s.bindAll({fw::employerType(family), employer, e.submission, int(e.kind), e.firstRecord, e.records, e.fileName,
               e.made.isValid() ? e.made.toUTC().toString(Qt::ISODateWithMs) : QString(), e.receipt,
               e.authoritative < 0 ? QVariant() : QVariant(e.authoritative)});
    if (!s.exec())
        return false;
    e.key = m_db->scalar(QStringLiteral("select last_insert_rowid();")).toInt();
    return true;
}

bool CompanyDatabase::nameEFileReceipt(int key, const QString& receipt)
{
    // A receipt is one transmission's: the e-file the user named it for
    // takes it from any other of its employer's (a test's receipts and a
    // filing's are kept apart), so it is never asked about again.
    fw::sql::Transaction t(*m_db);
    if (!t.ok())
        return false;
    if (!run(QStringLiteral("update efile_runs set ReceiptId = ? where pk = ?;"), {receipt, key})
        || m_db->changes() != 1
        || !run(QStringLiteral("update efile_runs set ReceiptId = '' where ReceiptId = ?1 and pk <> ?2 and "
                               "(family, company_FK, Filed = ?3) = (select family, company_FK, Filed = ?3 from "
                               "efile_runs where pk = ?2);"),
                {receipt, key, fw::filingStored(true)})) {
        t.rollback();
        return false;
    }
    return t.commit();
}

bool CompanyDatabase::readKeptEFiles(fw::FormFamily family, int employer, QList<fw::KeptEFile>& out)
{
    out.clear();
    fw::sql::Statement s = m_db->prepare(QStringLiteral(
        "select pk, SubmissionID, Filed, FirstRecordID, Records, FileName, Made, ReceiptId, "
        "ifnull(Authoritative, -1) from efile_runs where family = ? and company_FK = ? order by SubmissionID, pk;"));
    if (!s.isValid())
        return false;
    s.bindAll({fw::employerType(family), employer});
    while (s.next()) {
        fw::KeptEFile e;
        e.key = s.toInt(0);
        e.submission = s.toInt(1);
        e.kind = keptKind(s.toInt(2));
        e.firstRecord = s.toInt(3);
        e.records = s.toInt(4);
        e.fileName = s.text(5);
        const QString made = s.text(6);
        if (!made.isEmpty())
            e.made = QDateTime::fromString(made, Qt::ISODateWithMs);
        e.receipt = s.text(7);
        e.authoritative = s.toInt(8) < 0 ? -1 : s.toInt(8) > 0 ? 1 : 0;
        out.append(e);
    }
    return !s.failed();
}

bool CompanyDatabase::forgetKeptEFiles(fw::FormFamily family, int employer)
{
    // A key is given again once its employer is gone: the next employer of
    // that key must not inherit these.
    return run(QStringLiteral("delete from efile_runs where family = ? and company_FK = ?;"),
               {fw::employerType(family), employer});
}

bool CompanyDatabase::correctedSubmissions(fw::FormFamily family, int employer, const QList<int>& recipients,
                                           QList<int>& out)
{
    out.clear();
    const FamilyTables& t = kFamilies[family == fw::FormFamily::GEN ? 0 : 1];
    // The employer's corrected statements are few: found by one pass over
    // its rows, then matched with the keys chosen (a set made only when
    // there are any). Flags read as the records read them: set above 0.
    fw::sql::Statement s = m_db->prepare(
        QStringLiteral("select pk, SubmissionID from %1 where %2 = ? and ifnull(corrected, 0) > 0 and not "
                       "ifnull(void, 0) > 0;")
            .arg(QLatin1String(t.recipients), QLatin1String(t.employerKey)));
    if (!s.isValid())
        return false;
    s.bindAll({employer});
    QList<QPair<int, int>> corrected;
    while (s.next())
        corrected.append({s.toInt(0), s.toInt(1)});
    if (s.failed())
        return false;
    if (corrected.isEmpty())
        return true;
    const QSet<int> chosen(recipients.cbegin(), recipients.cend());
    for (const auto& [key, submission] : corrected)
        if (chosen.contains(key) && !out.contains(submission))
            out.append(submission);
    std::sort(out.begin(), out.end());
    return true;
}
