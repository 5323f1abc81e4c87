// The e-files kept of each employer (table efile_runs): what a correction of
// the 1094-C or the replacement of a rejected submission names.

#include "storage/company/CompanyDatabase.h"
#include "records/KeptEFileKind.h"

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

bool CompanyDatabase::addKeptEFileRuns()
{
    // What each run was and what it named, NULL (not told) for the e-files
    // kept before; and the forms a run carrying corrections carried.
    const QString runs = QStringLiteral("efile_runs");
    const QString integer = QStringLiteral("INT"), text = QStringLiteral("TEXT");
    return addColumn(runs, QStringLiteral("RunKind"), integer, QVariant(), false)
           && addColumn(runs, QStringLiteral("Corrected1094"), integer, QVariant(), false)
           && addColumn(runs, QStringLiteral("FilePath"), text, QVariant(), false)
           && addColumn(runs, QStringLiteral("Replaces"), integer, QVariant(), false)
           && addColumn(runs, QStringLiteral("CorrectsSubmission"), integer, QVariant(), false)
           && addColumn(runs, QStringLiteral("Corrects"), integer, QVariant(), false)
           && addColumn(runs, QStringLiteral("CorrectsReceipt"), text, QVariant(), false)
           && (m_db->tableExists(QStringLiteral("efile_run_forms"))
               || run(QStringLiteral("create table efile_run_forms (run_FK INT, recipient_FK INT, Corrected INT, "
                                     "SubmissionID INT, RecordID INT);")))
           && createMissingIndex(QStringLiteral("EFileRunFormsIndex"), QStringLiteral("efile_run_forms"),
                                 QStringLiteral("run_FK"));
}

bool CompanyDatabase::keepEFile(fw::FormFamily family, int employer, fw::KeptEFile& e)
{
    const auto told = [](int value) { return value < 0 ? QVariant() : QVariant(value); };
    fw::sql::Statement s = m_db->prepare(QStringLiteral(
        "insert into efile_runs (family, company_FK, SubmissionID, Filed, FirstRecordID, Records, FileName, Made, "
        "ReceiptId, Authoritative, RunKind, Corrected1094, FilePath, Replaces, CorrectsSubmission, Corrects, "
        "CorrectsReceipt) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"));
    if (!s.isValid())
        return false;
    s.bindAll({fw::employerType(family), employer, e.submission, int(e.kind), e.firstRecord, e.records, e.fileName,
               e.made.isValid() ? e.made.toUTC().toString(Qt::ISODateWithMs) : QString(), e.receipt,
               told(e.authoritative), told(int(e.run)), told(e.corrected1094), e.path, told(e.replaces),
               e.correctsSubmission, told(e.corrects), e.correctsReceipt});
    if (!s.exec())
        return false;
    e.key = m_db->scalar(QStringLiteral("select last_insert_rowid();")).toInt();
    if (e.forms.isEmpty())
        return true;
    fw::sql::Statement f = m_db->prepare(QStringLiteral(
        "insert into efile_run_forms (run_FK, recipient_FK, Corrected, SubmissionID, RecordID) values (?, ?, ?, ?, ?);"));
    if (!f.isValid())
        return false;
    for (const fw::KeptForm& form : std::as_const(e.forms)) {
        f.reset();
        f.bindAll({e.key, form.recipient, form.corrected ? 1 : 0, form.submission, form.record});
        if (!f.exec())
            return false;
    }
    return true;
}

bool CompanyDatabase::readKeptForms(int run, QList<fw::KeptForm>& out)
{
    out.clear();
    fw::sql::Statement s = m_db->prepare(QStringLiteral(
        "select recipient_FK, Corrected, SubmissionID, RecordID from efile_run_forms where run_FK = ? order by rowid;"));
    if (!s.isValid())
        return false;
    s.bindAll({run});
    while (s.next())
        out.append({s.toInt(0), s.toInt(1) > 0, s.toInt(2), s.toInt(3)});
    return !s.failed();
}

bool CompanyDatabase::recipientsFiledIn(fw::FormFamily family, int employer, int submission, QHash<int, int>& out)
{
    out.clear();
    const FamilyTables& t = kFamilies[family == fw::FormFamily::GEN ? 0 : 1];
    fw::sql::Statement s = m_db->prepare(QStringLiteral("select RecordID, pk from %1 where %2 = ? and SubmissionID = ?;")
                                             .arg(QLatin1String(t.recipients), QLatin1String(t.employerKey)));
    if (!s.isValid())
        return false;
    s.bindAll({employer, submission});
    while (s.next())
        out.insert(s.toInt(0), s.toInt(1));
    return !s.failed();
}

bool CompanyDatabase::nameEFileReceipt(int key, const QString& receipt)
{
    // A receipt is one transmission's: kept with another e-file of the
    // employer, it is never moved from it (the run names no e-file by it).
    return run(QStringLiteral("update efile_runs set ReceiptId = ?1 where pk = ?2 and not exists (select 1 from "
                              "efile_runs x where x.ReceiptId = ?1 and x.pk <> ?2 and (x.family, x.company_FK) = "
                              "(select family, company_FK from efile_runs where pk = ?2));"),
               {receipt, key})
           && m_db->changes() == 1;
}

bool CompanyDatabase::readKeptEFiles(fw::FormFamily family, int employer, QList<fw::KeptEFile>& out)
{
    out.clear();
    fw::sql::Statement s = m_db->prepare(QStringLiteral(
        "select r.pk, r.SubmissionID, r.Filed, r.FirstRecordID, r.Records, r.FileName, r.Made, r.ReceiptId, "
        "ifnull(r.Authoritative, -1), ifnull(r.RunKind, -1), ifnull(r.Corrected1094, -1), ifnull(r.FilePath, ''), "
        "ifnull(r.Replaces, -1), ifnull(r.CorrectsSubmission, 0), ifnull(r.Corrects, -1), "
        "ifnull(r.CorrectsReceipt, '') "
        "from efile_runs r where r.family = ?1 and r.company_FK = ?2 order by r.SubmissionID, r.pk;"));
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
        const int run = s.toInt(9);
        e.run = run >= 0 && run <= 2 ? fw::KeptEFile::Run(run) : fw::KeptEFile::Run::Unknown;
        e.corrected1094 = s.toInt(10) < 0 ? -1 : s.toInt(10) > 0 ? 1 : 0;
        e.path = s.text(11);
        e.replaces = s.toInt(12);
        e.correctsSubmission = qMax(0, s.toInt(13));
        e.corrects = s.toInt(14);
        e.correctsReceipt = s.text(15);
        out.append(e);
    }
    if (s.failed())
        return false;
    // An e-file a kept replacement replaced is told by the first that did,
    // of a kind a run of its own counts: a test replaces no e-file that was
    // filed (an earlier version kept a test's replacement of one all the same).
    QHash<int, qsizetype> at;
    for (qsizetype i = 0; i < out.size(); ++i)
        at.insert(out.at(i).key, i);
    for (const fw::KeptEFile& x : std::as_const(out)) {
        const auto replaced = at.constFind(x.replaces);
        if (replaced == at.cend())
            continue;
        fw::KeptEFile& r = out[*replaced];
        if (fw::sameRunKind(r.kind, x.kind) && (r.replacedBy < 0 || x.key < r.replacedBy))
            r.replacedBy = x.key;
    }
    return true;
}

bool CompanyDatabase::forgetKeptEFiles(fw::FormFamily family, int employer)
{
    // A key is given again once its employer is gone: the next employer of
    // that key must not inherit these.
    return run(QStringLiteral("delete from efile_run_forms where run_FK in (select pk from efile_runs where family = "
                              "?1 and company_FK = ?2);"),
               {fw::employerType(family), employer})
           && run(QStringLiteral("delete from efile_runs where family = ? and company_FK = ?;"),
                  {fw::employerType(family), employer});
}

bool CompanyDatabase::forgetKeptForms(fw::FormFamily family, int recipient)
{
    // A key is given again once its person is gone: a kept e-file's form of
    // it is told as gone (-1), never as the person given that key next.
    return run(QStringLiteral("update efile_run_forms set recipient_FK = -1 where recipient_FK = ?1 and run_FK in "
                              "(select pk from efile_runs where family = ?2);"),
               {recipient, fw::employerType(family)});
}

bool CompanyDatabase::chosenNeverFiled(fw::FormFamily family, int employer, const QList<int>& recipients,
                                       bool testDatabase, int& out)
{
    out = 0;
    if (recipients.isEmpty())
        return true;
    const FamilyTables& t = kFamilies[family == fw::FormFamily::GEN ? 0 : 1];
    // One pass over the employer's rows, matched with the keys chosen.
    fw::sql::Statement s = m_db->prepare(
        QStringLiteral("select pk, Filed from %1 where %2 = ? and not ifnull(corrected, 0) > 0 and not "
                       "ifnull(void, 0) > 0;")
            .arg(QLatin1String(t.recipients), QLatin1String(t.employerKey)));
    if (!s.isValid())
        return false;
    s.bindAll({employer});
    const QSet<int> chosen(recipients.cbegin(), recipients.cend());
    while (s.next())
        if (chosen.contains(s.toInt(0)) && !fw::filedForReal(fw::filingOf(s.toInt(1)), testDatabase))
            ++out;
    return !s.failed();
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
    for (const auto& [key, submission] : corrected) {
        if (chosen.contains(key) && !out.contains(submission))
            out.append(submission);
    }
    std::sort(out.begin(), out.end());
    return true;
}
