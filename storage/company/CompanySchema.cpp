// Schema of a company database: the create branch (the tables as they were at
// version 1) and the upgrade chain to the current version. Every step runs as
// one unit, so a failed step leaves the file exactly at its previous version.
// Steps only add what is missing, which lets a file that records version 0
// (an interrupted creation) pass the whole chain again safely.

#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"

#include "platform/InstallSettings.h"
#include "platform/JobProgress.h"
#include "platform/Log.h"
#include "records/FiledStatements.h"
#include "records/RulesVersion.h"
#include "storage/sqlite/DatabaseFile.h"

#include <QDir>
#include <cerrno>
#include <QFileInfo>
#include <QPair>
#include <sqlite3.h>
#include <QStringList>
#include <optional>

namespace {

using Columns = QList<QPair<QString, QString>>; // name, declared type

const QString kInt = QStringLiteral("INT");
const QString kText = QStringLiteral("TEXT");
const QString kKey = QStringLiteral("INT PRIMARY KEY");

const QStringList& months()
{
    static const QStringList m = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return m;
}

Columns cols(std::initializer_list<const char*> columnList)
{
    // "name:TYPE" pairs; a bare name is TEXT.
    Columns out;
    for (const char* entry : columnList) {
        const QString e = QString::fromLatin1(entry);
        const int colon = int(e.indexOf(QLatin1Char(':')));
        if (colon < 0)
            out.append({e, kText});
        else
            out.append({e.left(colon), e.mid(colon + 1)});
    }
    return out;
}

Columns companiesB(const QString& einType)
{
    return cols({"pk:INT PRIMARY KEY", "name", "contact", "contactPhone", "address", "city", "state", "zip",
                 "country", "validated:INT", "printed:INT"})
        + Columns{{QStringLiteral("EIN"), einType}}
        + cols({"completed:INT", "mode:INT", "corrected:INT", "void:INT"});
}

Columns coveredIndividuals()
{
    Columns out;
    for (int n = 1; n <= 18; ++n) {
        const QString s = QString::number(n);
        out.append({QStringLiteral("name") + s, kText});
        out.append({QStringLiteral("SSN") + s, kText});
        out.append({QStringLiteral("BirthDate") + s, kText});
        out.append({QStringLiteral("All_months") + s, kInt});
        for (const QString& m : months())
            out.append({m + QStringLiteral("_Flag") + s, kInt});
    }
    return out;
}

Columns versionOneColumns(const QString& table)
{
    if (table == QLatin1String("database"))
        return cols({"pk:INT PRIMARY KEY", "current_version:INT", "in_use:INTEGER", "year:INT", "name",
                     "isBackup:INT"});
    if (table == QLatin1String("logins"))
        return cols({"pk:INT PRIMARY KEY", "userType:INT", "name", "password", "fontSize:INT"});
    if (table == QLatin1String("companies_B"))
        return companiesB(kInt);
    if (table == QLatin1String("Companies_B_Issuer"))
        return cols({"pk:INT PRIMARY KEY", "Issuer_name", "Issuer_SSN", "Issuer_address", "Issuer_city",
                     "Issuer_State", "Issuer_zip", "Issuer_country", "Issuer_Con_Phone", "Company_FK:INT"});
    if (table == QLatin1String("companies_C_1"))
        return cols({"pk:INT PRIMARY KEY", "Is_ALE:INT", "name", "EIN", "address", "city", "state", "zip",
                     "country", "contact", "contactPhone", "IsDesign:INT", "DesignName", "DesignEIN",
                     "DesignStreet", "DesignCity", "DesignState", "DesignZip", "DesignCountry:TEX",
                     "DesignContact", "DesignCtPhone", "Autho_ALE:INT", "Aggr_ALE:INT", "Qua_Off_Meth:INT",
                     "Qua_Off_MTR:INT", "Sec_4980H:INT", "Off_Method:INT", "validated:INT", "printed:INT",
                     "completed:INT", "mode:INT", "corrected:INT", "void:INT", "no_of_add:INT"});
    if (table == QLatin1String("companies_C_2")) {
        Columns c = cols({"Comp_C_1_FK:INT", "pk:INT PRIMARY KEY", "All_months_Cover:INT", "All_Emp_Count",
                          "All_Total_Emp_count", "All_Aggr_Group_Ind:INT", "All_sec_Rel_Ind"});
        for (const QString& m : months()) {
            c.append({m + QStringLiteral("_Flag_Cover"), kInt});
            c.append({m + QStringLiteral("_Emp_Count"), kText});
            c.append({m + QStringLiteral("_Total_Emp_count"), kText});
            c.append({m + QStringLiteral("_Aggr_Group_Ind"), kInt});
            c.append({m + QStringLiteral("_sec_Rel_Ind"), kText});
        }
        return c;
    }
    if (table == QLatin1String("companies_C_3")) {
        Columns c = cols({"Comp_C_1_FK:INT", "pk:INT PRIMARY KEY"});
        for (int n = 1; n <= 30; ++n) {
            c.append({QStringLiteral("name%1").arg(n), kText});
            c.append({QStringLiteral("EIN%1").arg(n), kText});
        }
        return c;
    }
    if (table == QLatin1String("recipient_B_1"))
        return cols({"company_FK:INT", "pk:INT PRIMARY KEY", "respo_name", "taxID", "DOB", "street", "city",
                     "state", "zip", "country", "Identity:INT", "shop", "validated:INT", "printed:INT",
                     "completed:INT", "mode:INT", "corrected:INT", "void:INT", "self:INT"});
    if (table == QLatin1String("recipient_B_2"))
        return cols({"company_FK:INT INT", "recipient_B_1_FK:INT", "pk:INT PRIMARY KEY"}) + coveredIndividuals();
    if (table == QLatin1String("recipient_B_3"))
        return cols({"company_FK:INT", "recipient_B_1_FK:INT", "pk:INT PRIMARY KEY", "SponCheck:INT", "name",
                     "EIN", "address", "city", "state", "country", "zip"});
    if (table == QLatin1String("recipient_C_1"))
        return cols({"pk:INT PRIMARY KEY", "Company_FK:INT", "name", "SSN", "Address", "City", "State", "Zip",
                     "Country", "StartMonth:INT", "SelfCoverage:INT", "validated:INT", "printed:INT",
                     "completed:INT", "mode:INT", "corrected:INT", "void:INT"});
    if (table == QLatin1String("recipient_C_2")) {
        Columns c = cols({"Company_FK:INT", "Rec_C_1_FK:INT", "pk:INT PRIMARY KEY", "All_Off_Cov",
                          "All_Emp_Share:INT", "All_App"});
        for (const QString& m : months()) {
            c.append({m + QStringLiteral("_off_Cov"), kText});
            c.append({m + QStringLiteral("_Emp_Share"), kInt});
            c.append({m + QStringLiteral("_App"), kText});
        }
        return c;
    }
    if (table == QLatin1String("recipient_C_3"))
        return cols({"Company_FK:INT", "Rec_C_1_FK:INT", "pk:INT PRIMARY KEY"}) + coveredIndividuals();
    if (table == QLatin1String("transmitter"))
        return cols({"pk:INT PRIMARY KEY", "controlCode", "tin", "name", "company", "address", "city", "state",
                     "zip", "contactName", "contactPhone", "contactEmail", "testFile:INT",
                     "combinedFilingProgram:INT"});
    if (table.startsWith(QLatin1String("importFields")))
        return cols({"recipientType:INT", "fieldIndex:INT", "importField:INT"});
    if (table.startsWith(QLatin1Char('_')) && table.contains(QLatin1String("Format")))
        return cols({"mappingID:INT", "noPrint:INT", "rJust:INT", "height:INT", "width:INT", "xCoord:INT",
                     "yCoord:INT"});
    return {};
}

QString createStatement(const QString& table, const Columns& columns)
{
    QStringList parts;
    for (const auto& [name, type] : columns)
        parts.append(name + QLatin1Char(' ') + type);
    return QStringLiteral("create table %1 (%2);").arg(table, parts.join(QStringLiteral(", ")));
}

// Tables of the version-1 layout, in their order of creation after logins.
const QStringList kVersionOneTables = {
    QStringLiteral("companies_B"),   QStringLiteral("Companies_B_Issuer"), QStringLiteral("companies_C_1"),
    QStringLiteral("companies_C_2"), QStringLiteral("companies_C_3"),      QStringLiteral("recipient_B_1"),
    QStringLiteral("recipient_B_2"), QStringLiteral("recipient_C_1"),      QStringLiteral("recipient_C_2"),
    QStringLiteral("recipient_C_3"), QStringLiteral("transmitter"),        QStringLiteral("importFields")};

struct FormatTable {
    const char* table;
    const char* index;
};
const FormatTable kFormatTables[] = {
    {"_1095BFormat", "MiscFormatIndex"},  {"_1095BFormat1", "MiscFormatIndex1"},
    {"_1094BFormat", "SFormatIndex"},     {"_1094CFormat", "INTFormatIndex"},
    {"_1094CFormat1", "INTFormatIndex1"}, {"_1094CFormat2", "INTFormatIndex2"},
    {"_1095CFormat", "DIVFormatIndex"},   {"_1095CFormat1", "DIVFormatIndex1"}};

const QVariant kEmpty = QVariant(QString(QLatin1String("")));
const QVariant kOne = QVariant(1);
const QVariant kMinusOne = QVariant(-1);
const QVariant kTextZero = QVariant(QStringLiteral("0"));

} // namespace

// ---- helpers ----------------------------------------------------------------

bool CompanyDatabase::createMissingTable(const QString& name)
{
    if (m_db->tableExists(name))
        return true;
    return run(createStatement(name, versionOneColumns(name)));
}

bool CompanyDatabase::createMissingIndex(const QString& index, const QString& table, const QString& columns)
{
    if (intQuery(QStringLiteral("select count(*) from sqlite_master where type = 'index' and name = ?;"), {index}, 0) > 0)
        return true;
    return run(QStringLiteral("create index %1 ON %2(%3);").arg(index, table, columns));
}

namespace {

// One recipient's child rows are read by its key, one employer's by the
// employer key; without these every such read scans the table. Older
// program versions read and write the file unchanged with them.
struct ReadIndex {
    const char* index;
    const char* table;
    const char* columns;
};
const ReadIndex kReadIndexes[] = {
    {"RecB2RecipientIndex", "recipient_B_2", "recipient_B_1_FK"},
    {"RecB2CompanyIndex", "recipient_B_2", "company_FK"},
    {"RecB3RecipientIndex", "recipient_B_3", "recipient_B_1_FK"},
    {"RecB3CompanyIndex", "recipient_B_3", "company_FK"},
    {"RecC2RecipientIndex", "recipient_C_2", "Rec_C_1_FK"},
    {"RecC2CompanyIndex", "recipient_C_2", "Company_FK"},
    {"RecC3RecipientIndex", "recipient_C_3", "Rec_C_1_FK"},
    {"RecC3CompanyIndex", "recipient_C_3", "Company_FK"},
    // The lists, in their order (name, then key): read along these, a
    // list of any length comes out sorted, never through a sorter that
    // spills to a temporary file. They hold every column a list row
    // shows, so the rows themselves are not read.
    {"RecB1ListIndex", "recipient_B_1",
     "Lname collate nocase, respo_name collate nocase, pk, Mname, company_FK, void, printed, completed, "
     "validated, corrected"},
    {"RecC1ListIndex", "recipient_C_1",
     "Lname collate nocase, name collate nocase, pk, Mname, Company_FK, void, printed, validated, corrected"},
    // A person deleted: the kept e-files' forms of that key, found without
    // visiting every form the family's runs kept (forgetKeptForms).
    {"EFileRunFormsRecipientIndex", "efile_run_forms", "recipient_FK"},
};

} // namespace

bool CompanyDatabase::readIndexesMade()
{
    QStringList names;
    for (const ReadIndex& i : kReadIndexes)
        names << QString::fromLatin1(i.index);
    fw::sql::CachedStatement s(*m_db, QStringLiteral("select count(*) from sqlite_master where type = 'index' "
                                                     "and name in (%1);")
                                          .arg(QStringList(names.size(), QStringLiteral("?")).join(u',')));
    for (qsizetype i = 0; i < names.size(); ++i)
        s->bind(int(i) + 1, names.at(i));
    return s->next() && s->toInt(0) == int(names.size());
}

void CompanyDatabase::createReadIndexes()
{
    // Every open for work comes here: one read answers the usual case, a file
    // that has them all, without a write transaction.
    if (readIndexesMade())
        return;
    // Inside an upgrade's unit they join it: one that cannot be made is
    // passed over there too, without undoing the unit.
    const bool joined = m_db->inTransaction();
    std::optional<fw::sql::Transaction> own;
    if (!joined)
        own.emplace(*m_db);
    bool ok = joined || own->ok();
    for (const ReadIndex& i : kReadIndexes) {
        const QString table = QString::fromLatin1(i.table);
        if (!ok || !m_db->tableExists(table))
            continue;
        // A file of an early version gains the list columns in its upgrade,
        // which comes here again once they are there.
        bool columns = true;
        for (const QString& column : QString::fromLatin1(i.columns).split(u','))
            columns = columns && m_db->columnExists(table, column.trimmed().section(u' ', 0, 0));
        if (columns)
            ok = createMissingIndex(QString::fromLatin1(i.index), table, QString::fromLatin1(i.columns));
    }
    if (own) {
        if (ok)
            ok = own->commit();
        else
            own->rollback();
    }
    // The file stays correct without them, only slower to read.
    if (!ok)
        qCWarning(fwLog).noquote() << "read indexes not created:" << m_db->lastError();
}

bool CompanyDatabase::addColumn(const QString& table, const QString& column, const QString& type,
                                const QVariant& value, bool setValue)
{
    // A column that is there already keeps its values.
    if (m_db->columnExists(table, column))
        return true;
    if (!run(QStringLiteral("alter table %1 add column %2 %3;").arg(table, column, type)))
        return false;
    return !setValue || run(QStringLiteral("update %1 set %2 = ?;").arg(table, column), {value});
}

bool CompanyDatabase::addFilingColumns()
{
    // What the last e-file that carried a statement was (fw::Filing); a
    // statement stored later holds 0, never filed. Before this, a statement
    // was stored with the ids 1 and 1, those of an employer's first record:
    // other ids came from a filing, but those, once the employer has filed,
    // cannot be told from a statement never filed. An employer has filed
    // when its record counter moved on, or when another of its statements
    // holds a filing's ids (an employer row saved by an older program from
    // a read made before a filing set its counter back to 1).
    const struct {
        const char* recipients;
        const char* employerKey;
        const char* employers;
    } tables[] = {{"recipient_B_1", "company_FK", "companies_B"}, {"recipient_C_1", "Company_FK", "companies_C_1"}};
    for (const auto& t : tables) {
        const QString table = QLatin1String(t.recipients);
        if (m_db->columnExists(table, QStringLiteral("Filed")))
            continue;
        const QString employers = QLatin1String(t.employers);
        const QString key = QLatin1String(t.employerKey);
        if (!run(QStringLiteral("alter table %1 add column Filed INT DEFAULT 0;").arg(table))
            || !run(QStringLiteral("update %1 set Filed = ? where not (RecordID = 1 and SubmissionID = 1);").arg(table),
                    {int(fw::Filing::Carried)}))
            return false;
        // Each pass reads every statement: in a file that never filed (none
        // carried, no employer's counter moved on) nothing is in doubt, and
        // the second pass is left out.
        const bool carried = m_db->changes() > 0;
        QString filedEmployers = QStringLiteral("select pk from %1 where Record_Id > 1").arg(employers);
        if (carried)
            filedEmployers += QStringLiteral(" union select %1 from %2 where Filed = ?2 and RecordID >= 1 and "
                                             "SubmissionID >= 1")
                                  .arg(key, table);
        else if (intQuery(QStringLiteral("select exists (%1);").arg(filedEmployers), {}, 1) == 0)
            continue;
        const QString unsure = QStringLiteral("update %1 set Filed = ?1 where RecordID = 1 and SubmissionID = 1 and %2 in "
                                              "(%3);")
                                   .arg(table, key, filedEmployers);
        if (!(carried ? run(unsure, {int(fw::Filing::Unsure), int(fw::Filing::Carried)})
                      : run(unsure, {int(fw::Filing::Unsure)})))
            return false;
    }
    return true;
}

bool CompanyDatabase::rebuildCompaniesB()
{
    const QString einType = textQuery(
        QStringLiteral("select type from pragma_table_info(?) where name = ? COLLATE NOCASE;"),
        {QStringLiteral("companies_B"), QStringLiteral("EIN")}, QString());
    // Already rebuilt (a file passing the chain again): rebuilding would drop
    // the columns later steps added.
    if (einType.compare(kText, Qt::CaseInsensitive) == 0)
        return true;
    const Columns columns = companiesB(kText);
    QStringList names;
    for (const auto& c : columns)
        names.append(c.first);
    const QString list = names.join(QStringLiteral(", "));
    return run(QStringLiteral("alter table companies_B rename to temp_companies_B"))
        && run(createStatement(QStringLiteral("companies_B"), columns))
        && run(QStringLiteral("insert into companies_B (%1) select %1 from temp_companies_B;").arg(list))
        && run(QStringLiteral("drop table temp_companies_B;"));
}

bool CompanyDatabase::clearMark(const QString& table, const QString& column)
{
    fw::sql::Statement s = m_db->prepare(QStringLiteral("select * from %1 where %2 = '1'").arg(table, column));
    if (!s.isValid())
        return false;
    const bool marked = s.next();
    if (s.failed())
        return false;
    if (!marked)
        return true;
    return run(QStringLiteral("update %1 set %2 = ?;").arg(table, column), {0});
}

void CompanyDatabase::reportUpgradeFailure(int version, const fw::sql::Database::Failure& failure)
{
    qCWarning(fwLog) << "company database schema step" << version << "failed; the file was left as it was";
    const QString what = fw::storage::failureWords(m_filePath, failure);
    m_stepFailure = failure;
    // Nothing is wrong with the file when the disk is full: advice to restore
    // a backup would lose the work done since.
    const int primary = failure.code & 0xff;
    if (primary == SQLITE_FULL || failure.systemErrno == ENOSPC || failure.systemErrno == EDQUOT) {
        m_schemaProblem = SchemaProblem::DiskFull;
        m_openFailure = QStringLiteral("%1 The company database could not be brought up to the current version; it "
                                       "was left exactly as it was and nothing in it was lost.")
                            .arg(what);
        return;
    }
    m_schemaProblem = SchemaProblem::UpgradeFailed;
    // A lock, a read-only file or folder or the disk's error is named with
    // what to do; only a file whose layout or pages the step found wrong is
    // sent to a backup.
    const int err = failure.systemErrno;
    if (fw::sql::isLockCode(failure.code) || primary == SQLITE_READONLY || primary == SQLITE_IOERR
        || primary == SQLITE_CANTOPEN || err == EROFS || err == EACCES || err == EPERM) {
        m_openFailure = QStringLiteral("The company database could not be brought up to the current version and was "
                                       "left as it was. %1")
                            .arg(what);
        return;
    }
    // What happened only: no check of the file ran, so the teller sends no
    // one to a backup.
    m_openFailure = QStringLiteral(
        "The company database could not be brought up to the current version and was left as it was: a step of "
        "the upgrade found its contents other than this version expects.");
}

// ---- create and dispatch ------------------------------------------------------

bool CompanyDatabase::update(int create)
{
    if (create == 1)
        return createSchema() && runUpgradeChain(2, true);

    const int version = intQuery(QStringLiteral("select current_version from database;"), {}, 0);
    if (version == 0)
        return createSchema() && runUpgradeChain(2);
    if (version >= 1 && version < kCurrentVersion)
        return runUpgradeChain(version + 1);
    if (version == kCurrentVersion)
        return true;
    m_schemaProblem = SchemaProblem::UnknownVersion;
    m_openFailure = QStringLiteral("The database version does not match the code version.");
    return false;
}

bool CompanyDatabase::refuseUnknownVersion()
{
    if (!m_isReady || intQuery(QStringLiteral("select current_version from database;"), {}, 0) <= kCurrentVersion)
        return false;
    Close();
    m_schemaProblem = SchemaProblem::UnknownVersion;
    m_openFailure = QStringLiteral("The database version does not match the code version.");
    return true;
}

bool CompanyDatabase::createSchema()
{
    const fw::sql::FailureWatch watch(*m_db);
    fw::sql::Transaction t(*m_db);
    bool ok = t.ok() && createMissingTable(QStringLiteral("database"));
    if (ok && intQuery(QStringLiteral("select count(*) from database;"), {}, -1) == 0)
        ok = run(QStringLiteral("insert into database (pk, current_version, in_use, year, name, isBackup) "
                                "values(?,?,?,?,?,?);"),
                 {0, 0, 0, 0, kEmpty, 0});
    ok = ok && createMissingTable(QStringLiteral("logins"));

    const auto& settings = fw::InstallSettings::current();
    const QPair<QString, QString> builtIn[] = {
        {settings.reservedAccountName, settings.reservedAccountPassword},
        {settings.defaultAccountName, settings.defaultAccountPassword}};
    for (const auto& [name, password] : builtIn) {
        if (!ok || isNameTaken(name))
            continue;
        UserInfo user;
        user.setUserName(name);
        user.setPassword(password);
        user.setUserType(1);
        ok = insertUser(user);
    }
    for (const QString& table : kVersionOneTables)
        ok = ok && createMissingTable(table);
    ok = ok && createMissingIndex(QStringLiteral("loginsIndex"), QStringLiteral("logins"), QStringLiteral("pk, userType"));
    ok = ok && run(QStringLiteral("update database set current_version = ?;"), {1});
    if (ok)
        ok = t.commit();
    if (!ok) {
        t.rollback();
        reportUpgradeFailure(1, watch.failure());
    }
    return ok;
}

bool CompanyDatabase::runUpgradeChain(int fromVersion, bool created)
{
    // One transaction for the whole chain: a step that fails, or a Cancel
    // during a data pass, leaves the file at the version it had.
    // The failure told is the one met on the way (the commit's own, kept
    // through the rollback that follows it), not the rollback's answer.
    const fw::sql::FailureWatch watch(*m_db);
    fw::sql::Transaction all(*m_db);
    if (!all.ok()) {
        reportUpgradeFailure(fromVersion, watch.failure());
        return false;
    }
    for (int v = fromVersion; v <= kCurrentVersion; ++v) {
        if (!runStep(v, fromVersion)) {
            all.rollback();
            if (m_jobProgress && m_jobProgress->cancelled())
                qCInfo(fwLog) << "company database upgrade cancelled; the file was left as it was";
            else
                reportUpgradeFailure(v, watch.failure());
            return false;
        }
    }
    // A file made now holds nothing judged by older rules.
    if (created && !run(QStringLiteral("update database set rules_version = ?;"), {fw::kRulesVersion})) {
        all.rollback();
        reportUpgradeFailure(kCurrentVersion, watch.failure());
        return false;
    }
    if (!all.commit()) {
        reportUpgradeFailure(kCurrentVersion, watch.failure());
        return false;
    }
    // Kept only once the outermost unit commits.
    if (m_jobProgress && !m_db->inTransaction())
        m_jobProgress->setCommitted();
    return true;
}

bool CompanyDatabase::upgradeInOneUnit(const std::function<bool()>& also)
{
    const int version = intQuery(QStringLiteral("select current_version from database;"), {}, 0);
    if (version < 0 || version > kCurrentVersion)
        return update(0);
    if (version == kCurrentVersion && readIndexesMade())
        return !also || also();
    if (version == kCurrentVersion && !also) {
        createReadIndexes();
        return true;
    }
    // Nothing is written before the unit begins, so a Cancel or a failure
    // anywhere in it leaves the file as an earlier program left it, and
    // that program still opens it.
    const fw::sql::FailureWatch watch(*m_db);
    const fw::sql::WorkUnderway upgrading(fw::sql::Work::Upgrade);
    fw::sql::Transaction unit(*m_db);
    if (!unit.ok()) {
        reportUpgradeFailure(version + 1, watch.failure());
        return false;
    }
    // Before the chain: its data passes read every recipient, which needs
    // the child tables' key indexes; after it, the lists' indexes over the
    // columns it added.
    createReadIndexes();
    bool ok = update(0);
    if (ok)
        createReadIndexes();
    if (!ok || (also && !also())) {
        unit.rollback();
        return false;
    }
    if (!unit.commit()) {
        reportUpgradeFailure(kCurrentVersion, watch.failure());
        return false;
    }
    if (m_jobProgress)
        m_jobProgress->setCommitted();
    return true;
}

bool CompanyDatabase::runStep(int version, int entry)
{
    fw::sql::Transaction t(*m_db);
    if (!t.ok())
        return false;
    if (!upgradeStep(version, entry) || !run(QStringLiteral("update database set current_version = ?;"), {version})) {
        t.rollback();
        return false;
    }
    return t.commit();
}

// ---- the steps ----------------------------------------------------------------

bool CompanyDatabase::upgradeStep(int version, int entry)
{
    const QString B = QStringLiteral("companies_B");
    const QString C1 = QStringLiteral("companies_C_1");
    const QString RB1 = QStringLiteral("recipient_B_1");
    const QString RB2 = QStringLiteral("recipient_B_2");
    const QString RC1 = QStringLiteral("recipient_C_1");
    const QString RC3 = QStringLiteral("recipient_C_3");
    const QString T = QStringLiteral("transmitter");
    auto add = [this](const QString& table, const char* column, const QString& type, const QVariant& value) {
        return addColumn(table, QString::fromLatin1(column), type, value);
    };
    auto addPerIndividual = [this](const QString& table, const char* stem) {
        for (int n = 1; n <= 18; ++n)
            if (!addColumn(table, QString::fromLatin1(stem) + QString::number(n), kText, kEmpty))
                return false;
        return true;
    };

    switch (version) {
    case 2:
        return rebuildCompaniesB();
    case 3:
        return add(B, "contact1", kText, kEmpty) && add(C1, "contact1", kText, kEmpty)
            && add(C1, "SubmissionID", kInt, kOne) && add(C1, "Record_Id", kInt, kOne)
            && add(B, "SubmissionID", kInt, kOne) && add(B, "Record_Id", kInt, kOne)
            && add(RB1, "Lname", kText, kEmpty) && add(RB1, "SubmissionID", kInt, kOne)
            && add(RC1, "Lname", kText, kEmpty) && add(RC1, "SubmissionID", kInt, kOne)
            && add(T, "contactName1", kText, kEmpty)
            && add(RB1, "RecordID", kInt, kOne) && add(RC1, "RecordID", kInt, kOne)
            && addPerIndividual(RB2, "Lname") && addPerIndividual(RC3, "Lname")
            && add(T, "RecipitId", kText, kEmpty);
    case 4:
        return add(T, "file_size", QStringLiteral("int"), kMinusOne) && add(T, "DocSysFileNumber", kText, kEmpty)
            && add(T, "UUID", kText, kEmpty);
    case 5:
        return add(T, "ReSubmit", kInt, kMinusOne) && add(T, "ReSubmit1", kInt, kMinusOne)
            && add(B, "Orig_SubmissionID", kInt, kOne) && add(C1, "Orig_SubmissionID", kInt, kOne)
            && add(T, "OrgRecipitId", kText, kEmpty);
    case 6: {
        // A file recorded at version 5 may lack some of that step's columns;
        // each is checked and added on its own.
        if (entry == 6
            && !(add(B, "Orig_SubmissionID", kInt, kOne) && add(C1, "Orig_SubmissionID", kInt, kOne)
                 && add(T, "ReSubmit", kInt, kMinusOne) && add(T, "ReSubmit1", kInt, kMinusOne)
                 && add(T, "OrgRecipitId", kText, kEmpty)))
            return false;
        fw::sql::Statement s = m_db->prepare(QStringLiteral("select RecipitId from transmitter where pk = 0;"));
        if (!s.isValid())
            return false;
        if (s.next()) {
            const QString recipitId = s.text(0);
            s = fw::sql::Statement();
            if (!run(QStringLiteral("update transmitter set OrgRecipitId = ? where pk = 0;"), {recipitId}))
                return false;
        } else if (s.failed()) {
            return false;
        }
        return run(QStringLiteral("update companies_B set Orig_SubmissionID = SubmissionID;"))
            && run(QStringLiteral("update companies_C_1 set Orig_SubmissionID = SubmissionID;"));
    }
    case 7: {
        if (!createMissingTable(QStringLiteral("recipient_B_3")))
            return false;
        const QString C2 = QStringLiteral("companies_C_2");
        if (!add(C2, "All_months_Cover_No", kInt, kMinusOne))
            return false;
        for (const QString& m : months())
            if (!addColumn(C2, m + QStringLiteral("_Flag_Cover_No"), kInt, kMinusOne))
                return false;
        return add(C1, "Aggr_ALE_No", kInt, kMinusOne) && add(C1, "DesignLContact", kText, kEmpty);
    }
    case 8:
        return createMissingTable(QStringLiteral("importFields1")) && createMissingTable(QStringLiteral("importFields2"))
            && createMissingTable(QStringLiteral("importFields3"));
    case 9:
        return add(T, "DocSysFilePath", kText, kEmpty);
    case 10:
        for (const FormatTable& f : kFormatTables)
            if (!createMissingTable(QString::fromLatin1(f.table)))
                return false;
        for (const FormatTable& f : kFormatTables)
            if (!createMissingIndex(QString::fromLatin1(f.index), QString::fromLatin1(f.table), QStringLiteral("mappingID")))
                return false;
        return true;
    case 11:
        return clearMark(C1, QStringLiteral("corrected")) && clearMark(RB1, QStringLiteral("void"))
            && clearMark(RB1, QStringLiteral("corrected")) && clearMark(RC1, QStringLiteral("void"))
            && clearMark(RC1, QStringLiteral("corrected"));
    case 12:
        return true;
    case 13:
        return add(RB1, "Mname", kText, kEmpty) && add(RC1, "Mname", kText, kEmpty)
            && addPerIndividual(RB2, "Mname") && addPerIndividual(RC3, "Mname");
    case 14: {
        const QString RC2 = QStringLiteral("recipient_C_2");
        if (!add(RC1, "EmployeeAge", kInt, kMinusOne) || !add(RC2, "AllZip", kText, kEmpty))
            return false;
        for (const QString& m : months())
            if (!addColumn(RC2, m + QStringLiteral("Zip"), kText, kEmpty))
                return false;
        return true;
    }
    case 15:
        StateName_GenCompany();
        StateName_AleCompany();
        if (!StateName_GenRecipient() || !StateName_ALERecipient())
            return false;
        StateName_Transmitter();
        return true;
    case 16:
        if (!offercoverage_1095C())
            return false;
        countryName_GenCompany();
        countryName_AleCompany();
        return countryName_GenRecipient() && countryName_AleRecipient() && add(B, "contactmiddle", kText, kEmpty)
            && run(QStringLiteral("update companies_B_Issuer set Issuer_country = ?;"), {QStringLiteral("US")});
    case 17: {
        const QString kInteger = QStringLiteral("INTEGER");
        if (!(add(B, "GENC_NOTUS", kInteger, kTextZero) && add(C1, "ALEC_NOTUS", kInteger, kTextZero)
              && add(RC1, "ALE_NOTUS", kInteger, kTextZero) && add(RB1, "GEN_NOTUS", kInteger, kTextZero)
              && add(T, "EFILE_NOTUS", kInteger, kTextZero)))
            return false;
        return offer_covarage_prioryear();
    }
    case 18:
        countryName_GenCompany();
        countryName_AleCompany();
        return countryName_GenRecipient() && countryName_AleRecipient();
    case 19:
        return addColumn(QStringLiteral("database"), QStringLiteral("Test_File"), kInt, QVariant(), false);
    case 20:
        // The transmitter's TIN, kept in clear until now, is enciphered as
        // every other taxpayer number.
        return encipherTransmitterTins();
    case 21:
        // The rules version the marks were set by: none kept until now, so
        // an older file's marks count as set by older rules (0).
        return addColumn(QStringLiteral("database"), QStringLiteral("rules_version"), kInt, 0);
    case 22:
        return addFilingColumns();
    case 23:
        return addKeptEFiles();
    case 24:
        // Whether a kept e-file's Form 1094-C was the employer's
        // authoritative transmittal (line 19): NULL where not told, as of
        // every e-file kept before.
        return addColumn(QStringLiteral("efile_runs"), QStringLiteral("Authoritative"), kInt, QVariant(), false);
    case 25:
        return addKeptEFileRuns();
    default:
        return false;
    }
}
