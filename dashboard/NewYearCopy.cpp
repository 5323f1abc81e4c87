#include "dashboard/NewYearCopy.h"
#include "app/AccountSettings.h"
#include "app/Teller.h"
#include "platform/ScratchArea.h"

#include "app/AppDatabase.h"
#include "app/BackgroundTask.h"
#include "app/FileAccess.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "app/fwDatabaseHelpers.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/UpgradeJob.h"
#include "editors/forms/FormRules.h"
#include "platform/InstallSettings.h"
#include "platform/JobProgress.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/FileSwap.h"
#include "storage/company/fwDatabase.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const QString kNewYearCopyTitle = QStringLiteral("Start New Year (Import from Prior Year)");

QString yearText(int year) { return QString::number(year); }

// A scratch copy an earlier version left in the configuration folder.
void removeTemporaryCopy()
{
    QFile::remove(newyear::temporaryCopyPath());
}

bool isBuiltInAccount(const QString& name)
{
    const fw::InstallSettings& s = fw::InstallSettings::current();
    return name == s.reservedAccountName || name == s.defaultAccountName;
}

QString confirmationText(const databaseInfo& entry, const QStringList& names)
{
    const bool restart = entry.imported();
    const QString year = yearText(entry.year());
    QString t = QStringLiteral("Please confirm that you want to ") + (restart ? QStringLiteral("restart") : QStringLiteral("start"))
        + QStringLiteral(" the new year for the following database:\n\n    ") + entry.name() + QStringLiteral(" ") + year
        + QStringLiteral("\n    ") + entry.path() + QStringLiteral("\n\n    Companies:");
    if (names.isEmpty())
        t += QStringLiteral("    None");
    for (const QString& n : names)
        t += QStringLiteral("\n        ") + n;
    if (entry.year() != newyear::kPriorYear)
        t += QStringLiteral("\n\n    WARNING: The selected database is for ") + year
            + QStringLiteral(". Importing prior year information from a ") + yearText(newyear::kPriorYear)
            + QStringLiteral(" database is recommended.");
    t += QStringLiteral("\n\n\nIMPORTANT: Please close any prior year version of Fennowick 1095 before continuing.")
        + QStringLiteral("\n\n\nAdditional Details:\n    ");
    t += restart ? QStringLiteral("Restarting a new year will delete the existing 2025 database,  erasing all of this "
                                  "database's 2025 company information. A new database will be created and the new "
                                  "year will be restarted ")
                 : QStringLiteral("Starting a new year will create a new database for 1095 year 2025. A new year will "
                                  "be started ");
    t += QStringLiteral("for every company in the database by importing all setup information, including their forms "
                        "details with amounts to the new database. So you can begin processing 1095 for the new "
                        "year.\n    ")
        + QStringLiteral("The new year starts clean: no form or employer in the new database is marked corrected, "
                         "void, printed or completed, and each is marked validated only when it passes the 2025 "
                         "checks.\n    ")
        + year + QStringLiteral(" information will remain accessible using Fennowick 1095 2025.")
        + QStringLiteral(" You can continue to use Fennowick 1095 ") + year
        + QStringLiteral(" to finish processing 1095 for ") + year
        + QStringLiteral(", as well as printing any of the forms for filing, please be aware that any changes to setup "
                         "information will not be reflected in the new year's database once a new year has been "
                         "started.");
    if (restart)
        t += QStringLiteral("\n    Restarting a new year is usually not recommended.");
    t += QStringLiteral("\n\nPlease be patience, ") + (restart ? QStringLiteral("restarting") : QStringLiteral("starting"))
        + QStringLiteral(" a new year may take several minutes.\n\n")
        + (restart ? QStringLiteral("Are you sure you want to restart") : QStringLiteral("Continue starting"))
        + QStringLiteral(" 1095 Year 2025 for the selected database?\n\n");
    return t;
}

bool hasRow(CompanyDatabase& db, const QString& sql, int key)
{
    fw::sql::Statement s = db.db().prepare(sql);
    s.bind(1, key);
    return s.next();
}

// A file keeps one transmitter row; older files may hold it under the
// employer's key, newer ones under the first key, whatever the employer's.
E_FileInfo priorTransmitter(CompanyDatabase& prior, int key)
{
    E_FileInfo t = prior.getEFileInfo(key);
    if (t.pk() < 0) {
        fw::sql::Statement s = prior.db().prepare(QStringLiteral("select pk from transmitter order by pk;"));
        if (s.next())
            t = prior.getEFileInfo(s.toInt(0));
    }
    return t;
}

// A new tax year starts with no form corrected, voided, printed or filed:
// those marks were about last year's filing. "Validated" is judged again by
// this year's rules.
void startClean(RecipientGENInfo& r, const RecipientGENInfo1& sponsor)
{
    r.setCorrected(false);
    r.setVoided(false);
    r.setPrinted(false);
    r.setCompleted(false);
    r.setValidated(fw::rules::passes1095B(r, sponsor));
}

void startClean(RecipientALEInfo& r)
{
    r.setCorrected(false);
    r.setVoided(false);
    r.setPrinted(false);
    r.setCompleted(false);
    r.setValidated(fw::rules::passes1095C(r));
}

void startClean(CompanyGENInfo& c)
{
    c.setValidated(fw::rules::passes1094B(c));
}

// The transmitter's name, TIN, address, contact and settings go on; what
// was about last year's filing does not: the new year's first filing is an
// original, not a test (last year's last run may have been one) nor a
// replacement of a rejected one, and last year's receipt IDs name no filing
// of this year. (The message file's name, size and UUID and the original
// receipt ID are not copied at all.) A test database still files tests only:
// the E-File window ticks the box for it.
void startClean(E_FileInfo& t)
{
    t.setIsTest(false);
    t.setIsResubmit(false);
    t.setIsResubmit1(false);
    t.setRecipitId(QString());
    t.setOrgRecipitId(QString());
}

// The import windows' column choices go with the file, so a payroll file of
// the same layout imports without picking its columns again.
bool copyImportChoices(CompanyDatabase& prior, CompanyDatabase& made)
{
    for (const char* table : {"importFields", "importFields1", "importFields2", "importFields3"}) {
        const QString name = QString::fromLatin1(table);
        if (!prior.db().tableExists(name) || !made.db().tableExists(name))
            continue;
        fw::sql::Statement read = prior.db().prepare(
            QStringLiteral("select recipientType, fieldIndex, importField from %1 order by fieldIndex;").arg(name));
        fw::sql::Statement write = made.db().prepare(
            QStringLiteral("insert into %1(recipientType, fieldIndex, importField) values (?, ?, ?);").arg(name));
        if (!read.isValid() || !write.isValid())
            return false;
        while (read.next()) {
            write.reset();
            write.bindVariant(1, read.value(0)).bindVariant(2, read.value(1)).bindVariant(3, read.value(2));
            if (!write.exec())
                return false;
        }
        if (read.failed())
            return false;
    }
    return true;
}

void startClean(CompanyALEInfo& c)
{
    c.setCorrected(false);
    c.setVoided(false);
    c.setPrinted(false);
    c.setCompleted(false);
    c.setValidated(fw::rules::passes1094C(c));
}

// People read from the prior year and written to the new file at a time.
constexpr int kBatch = 300;

// The records a copy reads into, batch after batch: filled again in place,
// they never meet fresh memory.
struct Read {
    QList<RecipientGENInfo> recipients;
    QList<RecipientGENInfo1> sponsors;
    QList<RecipientALEInfo> employees;
};

// Copies one batch of 1095-B recipients with their sponsors.
bool copyGENBatch(CompanyDatabase& prior, CompanyDatabase& made, int key, const QList<int>& keys, Read& read)
{
    QList<RecipientGENInfo>& recipients = read.recipients;
    const QList<RecipientGENInfo1>& sponsors = read.sponsors;
    if (!prior.getGENRecipientInfos(keys, recipients, read.sponsors))
        return false;
    fw::sql::CachedStatement hasSponsor(
        prior.db(), QStringLiteral("select 1 from recipient_B_3 where company_FK = ? and recipient_B_1_FK = ? limit 1;"));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const int pk = keys.at(i);
        qCInfo(fwLog).noquote() << QStringLiteral("Adding B2 record with PK %1").arg(pk);
        hasSponsor->reset();
        hasSponsor->bind(1, key).bind(2, pk);
        RecipientGENInfo1 sponsor;
        if (hasSponsor->next()) {
            sponsor = sponsors.at(i);
            qCInfo(fwLog).noquote() << QStringLiteral("Adding B3 record with PK %1").arg(pk);
        } else {
            qCInfo(fwLog).noquote() << QStringLiteral(" No matching B3 found for PK %1").arg(pk);
        }
        RecipientGENInfo& r = recipients[i];
        r.setCompany_FK(0);
        if (r.Country1().isEmpty())
            r.setCountry1(QStringLiteral("US"));
        startClean(r, sponsor);
        if (!made.insertGENRecipientInfoImportPrioryears(r, sponsor))
            return false;
    }
    return true;
}

bool copyALEBatch(CompanyDatabase& prior, CompanyDatabase& made, const QList<int>& keys, Read& read)
{
    if (!prior.getALERecipientInfos(keys, read.employees))
        return false;
    for (RecipientALEInfo& r : read.employees) {
        r.setCompany_FK(0);
        if (r.Country1().isEmpty())
            r.setCountry1(QStringLiteral("US"));
        startClean(r);
        if (!made.insertALERecipientInfo(r))
            return false;
    }
    return true;
}

void newYearStep(const char* what)
{
    if (NewYearCopy::stepDone())
        NewYearCopy::stepDone()(QLatin1String(what));
}

} // namespace

namespace newyear {

QString temporaryCopyPath()
{
    return ControlledTempDir + QStringLiteral("/temporaryRestoreDatabase.db");
}

QString fileStem(const QString& companyName) { return newYearStem(companyName); }

QString newFileName(const QString& stem, bool useUnderScores) { return newYearFileName(stem, useUnderScores); }

ScratchCopy::ScratchCopy()
    : m_dir(fw::scratchTemplate())
{
    m_dir.setAutoRemove(true);
    if (m_dir.isValid())
        m_path = m_dir.filePath(QStringLiteral("temporaryRestoreDatabase.db"));
}

bool ScratchCopy::copyFrom(const QString& source)
{
    if (!m_dir.isValid() || m_path.isEmpty())
        return false;
    // Through SQLite: the prior year's file may be open in this or another
    // program.
    return fw::sql::copyDatabaseFile(source, m_path).copied();
}

bool openReadOnly(CompanyDatabase& db, const QString& path)
{
    if (!fw::fileAccess().exists(path)) {
        db.Close();
        return false;
    }
    return db.openUnchanged(path);
}

bool fillNewYear(CompanyDatabase& prior, CompanyDatabase& made, int key, const QList<UserInfo>& accounts,
                 const QString& stem, fw::JobProgress* progress)
{
    // The prior year's file is read as of one moment: a program that writes
    // it meanwhile is kept out, so no copy mixes before and after a change.
    fw::sql::Transaction snapshot(prior.db(), false);
    if (!snapshot.ok())
        return false;
    // The family follows the table that holds the employer, so a 1094-B
    // employer whose name was left empty keeps its 1095-B recipients.
    const bool gen = hasRow(prior, QStringLiteral("select pk from companies_B where pk = ?;"), key);
    QList<int> keys;
    if (!prior.recipientKeys(gen ? fw::FormFamily::GEN : fw::FormFamily::ALE, key, keys))
        return false;
    if (progress) {
        progress->setTotal(keys.size());
        progress->setDone(0);
    }
    fw::sql::Transaction t(made.db());
    bool ok = t.ok();
    for (UserInfo u : accounts) {
        if (!ok)
            break;
        if (isBuiltInAccount(u.userName()))
            continue;
        const int before = int(made.getUsers().size());
        made.insertUserInfo(u);
        ok = made.getUsers().size() == before + 1;
    }
    if (ok && gen) {
        CompanyGENInfo g = prior.getCompanyInfo(key);
        if (g.Country1().isEmpty())
            g.setCountry1(QStringLiteral("US"));
        if (g.IssuerCountry().isEmpty())
            g.setIssuerCountry(QStringLiteral("US"));
        g.setName1(g.name1().trimmed());
        startClean(g);
        ok = made.insertCompanyInfo(g);
    } else if (ok) {
        CompanyALEInfo a = prior.getCompanyALEInfo1import(key);
        if (a.Country1().isEmpty())
            a.setCountry1(QStringLiteral("US"));
        if (a.DesignCountry().isEmpty())
            a.setDesignCountry(QStringLiteral("US"));
        a.setName(a.Name().trimmed());
        startClean(a);
        ok = made.insertCompanyALEInfo(a);
    }
    Read read;
    for (qsizetype at = 0; ok && at < keys.size(); at += kBatch) {
        const QList<int> part = keys.mid(at, kBatch);
        ok = gen ? copyGENBatch(prior, made, key, part, read) : copyALEBatch(prior, made, part, read);
        if (progress) {
            progress->advance(part.size());
            if (progress->cancelled())
                return false;
        }
    }
    if (ok) {
        E_FileInfo transmitter = priorTransmitter(prior, key);
        startClean(transmitter);
        made.updateEFileInfo(transmitter);
        ok = made.getEFileInfo(0).pk() == 0;
    }
    if (ok)
        ok = copyImportChoices(prior, made);
    if (ok) {
        made.SetYear(kThisYear);
        ok = made.SetBackup(0);
        made.SetName(stem);
    }
    if (!ok || made.GetYear() != kThisYear || made.GetName() != stem || !t.commit())
        return false;
    if (progress)
        progress->setCommitted();
    return true;
}

} // namespace newyear

std::function<void(const QString&)>& NewYearCopy::stepDone()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

NewYearCopy::NewYearCopy(const QStringList& compksel, bool useUnderScores, const CompanyDatabase* mainFile)
    : m_compksel(compksel), m_useUnderScores(useUnderScores), m_mainFile(mainFile)
{
}

bool NewYearCopy::CloseYear(databaseInfo& entry)
{
    using namespace newyear;
    m_lastNewPath.clear();
    m_newPaths.clear();
    m_declined = false;
    fw::FileAccess& fs = fw::fileAccess();

    if (m_mainFile && m_mainFile->IsReady()) {
        fwDatabase::fwMessageBox(QStringLiteral("Database must be closed before starting a new year."),
                                 QStringLiteral("Any currently open database must be closed before starting a new "
                                                "year. Please close the 'Start New Year' screen and select 'Close "
                                                "Database' from the 'File' menu before starting a new year."),
                                 4, QStringLiteral("Import Prior Year"), 0x200, false);
        return false;
    }

    const QString headline = QStringLiteral("Unable to start new year");
    const QString accessText = QStringLiteral("Unable to access create/access the temporary database file.");
    if (!fwDatabaseHelpers::CanReadFile(entry.path(), true, headline, accessText))
        return false;
    removeTemporaryCopy();
    ScratchCopy scratch;
    const QString temp = scratch.path();
    if (!scratch.isValid() || !fwDatabaseHelpers::CanAccessFile(temp, true, headline, accessText))
        return false;

    // A copy of a large file takes a while: a job, with progress and Cancel.
    const fw::sql::FileCopy copied = dashboard::copyAsJob(kNewYearCopyTitle, entry.path(), temp,
                                                          m_owner);
    if (copied.state == fw::sql::FileCopy::State::Cancelled)
        return false;
    const QString notRead = QStringLiteral("The prior year database could not be read, so no new year was started:"
                                           "\n\n    ")
        + entry.path();
    if (!copied.copied()) {
        // Only a file that could not be read is blamed: a temporary folder
        // without room is named as such, with the room the copy needs.
        const bool unread = copied.state == fw::sql::FileCopy::State::SourceUnreadable
            || copied.state == fw::sql::FileCopy::State::InUse;
        fw::tellFailure(copied.failure, QStringLiteral("Unable to start new year."),
                        unread ? notRead
                               : QStringLiteral("No new year was started: the prior year database could not be "
                                                "copied to be read. It is as it was:\n\n    ")
                                   + entry.path());
        return false;
    }
    newYearStep("copied");

    QList<COMPANYLISTSTRUCT> employers;
    QList<UserInfo> accounts;
    // The copy of an older file is brought up to date first: a job, since
    // its data passes visit every employee.
    const fw::JobOutcome read = dashboard::withUpgradedFile(
        kNewYearCopyTitle, temp,
        [&](CompanyDatabase& copy) {
            copy.GetCompanyList(employers, true);
            copy.SetInUse(0);
            // The list read leaves the account type out; the single read has it.
            for (const UserInfo& u : copy.getUsers())
                accounts << copy.getUserInfo(u.PK());
        },
        m_owner);
    if (read.cancelled()) {
        removeTemporaryCopy();
        return false;
    }
    if (fw::tellFailure(read, QStringLiteral("Unable to start new year."), notRead)) {
        removeTemporaryCopy();
        return false;
    }

    QList<COMPANYLISTSTRUCT> chosen;
    for (const QString& k : m_compksel) {
        bool ok = false;
        const int key = k.toInt(&ok);
        if (!ok)
            continue;
        for (const COMPANYLISTSTRUCT& c : employers) {
            if (c.CompanyPK() == key) {
                chosen << c;
                break;
            }
        }
    }

    configDir.SetYear(kThisYear);
    if (fs.exists(configDir.GetDir() + entry.newYearFileName(m_useUnderScores)))
        entry.setImported(true);

    const QString year = yearText(entry.year());
    if (entry.year() != kPriorYear) {
        fw::AlertRequest a;
        a.windowTitle = kNewYearCopyTitle;
        a.messageText = QStringLiteral("Import prior year information from a ") + year + QStringLiteral(" database");
        a.informativeText = QStringLiteral("Are you sure you want to import prior year information from a ") + year
            + QStringLiteral(" database?\n\n") + QStringLiteral("Importing prior year information from a ")
            + yearText(kPriorYear) + QStringLiteral(" database is recommended.");
        a.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
        a.style = fw::AlertStyle::Warning;
        if (fw::platform().alert(a) != fw::AlertFirstButtonReturn) {
            removeTemporaryCopy();
            m_declined = true;
            return false;
        }
    }

    QStringList names;
    for (const COMPANYLISTSTRUCT& c : chosen)
        names << c.companyName();
    const int answer = fwDatabase::fwMessageBox(
        entry.imported() ? QStringLiteral("Restart New Year?") : QStringLiteral("Start New Year?"),
        confirmationText(entry, names), 10, kNewYearCopyTitle, 0x400, false);
    if (answer != 2) {
        m_declined = true;
        return false;
    }
    if (chosen.isEmpty())
        return true;

    for (const COMPANYLISTSTRUCT& c : chosen) {
        if (!copyEmployer(entry, c.CompanyPK(), c.companyName(), c.Fed_Id(), accounts))
            return false;
    }

    fwDatabase::fwMessageBox(
        QStringLiteral("Successfully started new year."),
        QStringLiteral("1095 Year 2025 was successfully started. You may now begin processing 1095 for 2025 in the "
                       "following database:\n\n    ")
            + entry.name() + QStringLiteral("   ") + yearText(kThisYear) + QStringLiteral("\n    ") + m_lastNewPath
            + QStringLiteral("\n\nTo open this database select 'Database Manager' from the 'File' menu, choose this "
                             "database from the list of 2025 databases, and click 'Open Database'. Alternatively, you "
                             "may select 'Open Database' from the 'File' menu, and open a Database from this database "
                             "directly.")
            + QStringLiteral("\n\nIf you need to access your prior year information, please exit this version of "
                             "Fennowick 1095 and launch the prior year's version of Fennowick 1095."),
        4, kNewYearCopyTitle, 0x100, false);
    return true;
}

QString NewYearCopy::freePath(const QString& stem) const
{
    for (int n = 2;; ++n) {
        QString name = stem + QStringLiteral(" ") + QString::number(newyear::kThisYear) + QStringLiteral(" (")
            + QString::number(n) + QStringLiteral(").db");
        if (m_useUnderScores)
            name.replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString path = configDir.GetDir() + name;
        if (!m_newPaths.contains(path) && !fw::fileAccess().exists(path))
            return path;
    }
}

NewYearCopy::Target NewYearCopy::targetOf(databaseInfo& entry, const QString& companyName) const
{
    using namespace newyear;
    Target t;
    // The new year's file keeps the database's own name. A further employer
    // of the same database started in the same run, and a database with no
    // name, give the employer's name.
    const bool ownName = m_newPaths.isEmpty() && !entry.name().trimmed().isEmpty();
    t.stem = fileStem(ownName ? entry.name() : companyName);
    t.path = configDir.GetDir() + newFileName(t.stem, m_useUnderScores);
    bool matched = false;
    for (const databaseInfo& e : dashboard::appDb().SelectDatabaseList()) {
        // A file made earlier in this run belongs to another employer of the
        // same name; it is never reused, so never deleted.
        if (e.Company_Name() == companyName && !m_newPaths.contains(e.path())) {
            t.path = e.path();
            t.matchedName = e.name();
            matched = true;
            break;
        }
    }
    // Two employers whose names give one stem each get a file of their own.
    if (m_newPaths.contains(t.path))
        t.path = freePath(t.stem);
    t.exists = fw::fileAccess().exists(t.path);
    if (matched || t.exists)
        entry.setImported(true);
    return t;
}

bool NewYearCopy::replaceAsked(const Target& t, const QString& companyName, fw::sql::FileSwap& swap)
{
    const QString cannotRestart = QStringLiteral("Unable to restart new year.");
    const QString notReplaced =
        QStringLiteral("The existing 2025 database was not replaced:\n\n    ") + QDir::toNativeSeparators(t.path);
    // Claimed until the old file is gone: a file another copy of the
    // program works in is never deleted under it.
    if (const fw::Failure held = swap.claim(); held.failed()) {
        fw::tellFailure(held, cannotRestart, notReplaced);
        removeTemporaryCopy();
        return false;
    }
    CompanyDatabase current;
    if (!newyear::openReadOnly(current, t.path)) {
        const fw::Failure why = current.failure().failed()
            ? current.failure()
            : fw::Failure::of(fw::Failure::Reason::Missing, QStringLiteral("The file cannot be found."), t.path);
        fw::tellFailure(why, cannotRestart, notReplaced);
        removeTemporaryCopy();
        return false;
    }
    current.Close();
    const int answer = fwDatabase::fwMessageBox(
        QStringLiteral("Delete current year database?"),
        // The file is named: the one found may be a database of another
        // name that holds an employer of the same name.
        QStringLiteral("We don't mean to be rude, but are you sure you want to delete the existing 2025 database"
                       "%1:\n\n    %2\n\nand erase all of its 2025 company information in order to restart the new "
                       "year for %3?")
            .arg(t.matchedName.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(t.matchedName),
                 QDir::toNativeSeparators(t.path), companyName),
        10, kNewYearCopyTitle, 0x200, true);
    if (answer != 2) {
        removeTemporaryCopy();
        m_declined = m_newPaths.isEmpty();
        return false;
    }
    // Another program reading or writing the file now (a SQLite tool's open
    // transaction, an unsaved change) is told as such before anything is
    // made: the file is its work, not a journal left behind.
    if (const fw::Failure busy = swap.inUseNow(); busy.failed()) {
        fw::tellFailure(busy, cannotRestart, notReplaced);
        removeTemporaryCopy();
        return false;
    }
    return true;
}

bool NewYearCopy::copyEmployer(databaseInfo& entry, int key, const QString& companyName, const QString& fedId,
                               const QList<UserInfo>& accounts)
{
    using namespace newyear;
    const Target t = targetOf(entry, companyName);
    fw::sql::FileSwap swap(t.path);
    if (entry.imported() && t.exists && !replaceAsked(t, companyName, swap))
        return false;

    // The new file is made whole before it takes its place, so a restart
    // that fails or is cancelled leaves the current year's file as it was,
    // and a file left in place never receives a second copy of everything.
    // It holds the employer's people: SQLite makes it in this run's private
    // folder, which no one sharing the data folder can reach, and it is then
    // written beside its place into a file made new and exclusive, through
    // that file's own handle (fw::sql::SideCopy). Both are noted for the
    // start-up sweep, so a run killed while it works leaves nothing.
    const QFileInfo target(t.path);
    // The folder must take a new file beside the new year's (no file of that
    // name is made or opened here).
    if (!fwDatabaseHelpers::CanCreateFile(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                              + QStringLiteral(".new"),
                                          true, QStringLiteral("Unable to start new year"),
                                          QStringLiteral("Unable to create the new year database file."))) {
        removeTemporaryCopy();
        return false;
    }
    // A restart replaces the file asked about, as it is now; a new start
    // replaces nothing, so a file put at its name meanwhile is kept.
    fw::sql::SideCopy side(t.path, t.exists ? fw::sql::SideCopy::Place::OverFound : fw::sql::SideCopy::Place::New);
    if (side.path().isEmpty()) {
        removeTemporaryCopy();
        fw::tellFailure(side.unavailable(), QStringLiteral("Unable to start new year."),
                        QStringLiteral("Unable to create the new year database file."));
        return false;
    }
    if (const fw::Failure taken = side.targetProblem(); taken.failed()) {
        removeTemporaryCopy();
        fw::tellFailure(taken, QStringLiteral("Unable to start new year."),
                        QStringLiteral("The new year database was not made, and nothing was written:\n\n    ")
                            + t.path);
        return false;
    }
    if (!makeNewFile(entry, t, key, companyName, accounts, side))
        return false;
    newYearStep("staged");
    return putInPlace(entry, t, companyName, fedId, swap, side);
}

bool NewYearCopy::makeNewFile(const databaseInfo& entry, const Target& t, int key, const QString& companyName,
                              const QList<UserInfo>& accounts, fw::sql::SideCopy& side)
{
    using namespace newyear;
    const QString building = side.path();
    // The copy is a job: the prior-year file read (runJob opens it to read
    // only) and the new one made and written on connections of its own, a
    // batch of people at a time, in one transaction, so a Cancel leaves no
    // new file.
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Copying %1...").arg(companyName));
    const fw::JobOutcome job = fw::runJob(
        kNewYearCopyTitle, progress, fw::JobFile::readOnlyCompany(entry.path()),
        [&](fw::JobContext& context) {
            // The file being made lies in this run's private folder: a disk
            // that refused it is the temporary folder's, named as the user
            // knows it, with about the room the new file needs (at most what
            // the prior year's file holds) and what is free once the part
            // made is gone.
            const auto madeFailure = [&](fw::Failure why) {
                if (why.reason != fw::Failure::Reason::DiskFull)
                    return why;
                fw::sql::FileSwap::removeCompanyFile(building);
                return fw::sql::noRoomInTemporaryFolder(
                    building,
                    QStringLiteral("makes a new year database before it puts it in place, has no room for the new "
                                   "database of \"%1\": it")
                        .arg(companyName),
                    QFileInfo(entry.path()).size(), why.systemErrno == EDQUOT ? EDQUOT : ENOSPC);
            };
            CompanyDatabase made;
            if (!made.Init(building, true, false, true, t.stem)) {
                // The file being made is new: the schema's words about a file
                // left as it was do not fit it.
                context.fail(madeFailure(made.failure()));
                return;
            }
            newFileCreated(made);
            const fw::sql::FailureWatch writes(made.db());
            const fw::sql::FailureWatch reads(context.company().db());
            const bool filled = fillNewYear(context.company(), made, key, accounts, t.stem, &context.progress());
            if (!filled && !context.cancelled()) {
                // A statement on the file being made (a full disk), else the
                // prior year's own read (a lock taken meanwhile).
                const fw::Failure why = writes.failed()
                    ? fw::storage::failureOf(building, writes.failure())
                    : fw::storage::failureOf(entry.path(), reads,
                                             QStringLiteral("The prior year database could not be read whole."));
                made.Close();
                context.fail(writes.failed() ? madeFailure(why) : why);
            }
            made.Close();
            // Written beside its place in the job, with its progress: the
            // place's disk may be the one that is full.
            if (filled) {
                context.progress().setLabel(QStringLiteral("Saving %1...").arg(companyName));
                if (const fw::sql::FileCopy staged = side.stage(&context.progress()); !staged.copied())
                    context.fail(staged.failure);
            }
        },
        m_owner);
    if (job.done())
        return true;
    removeTemporaryCopy();
    if (job.cancelled()) {
        fwDatabase::fwMessageBox(QStringLiteral("Starting the new year was cancelled."),
                                 QStringLiteral("No new year database was made for ") + companyName
                                     + QStringLiteral("; the prior year database is as it was.")
                                     + leftAsItWas(t.exists),
                                 4, kNewYearCopyTitle, 0x200, false);
        return false;
    }
    const QString what = job.state == fw::JobOutcome::State::NotOpened
        ? QStringLiteral("The prior year database could not be read, so no new year was started for %1:\n\n    ")
                .arg(companyName)
            + entry.path()
        : QStringLiteral("The prior year information could not be written to the new year database, so it was "
                         "not made:\n\n    ")
            + t.path + QStringLiteral("\n\nThe prior year database is as it was.") + leftAsItWas(t.exists);
    fw::tellFailure(job, QStringLiteral("Unable to start new year."), what);
    return false;
}

QString NewYearCopy::leftAsItWas(bool exists)
{
    return exists ? QStringLiteral(" The existing 2025 database was left as it was.") : QString();
}

bool NewYearCopy::putInPlace(databaseInfo& entry, const Target& t, const QString& companyName,
                             const QString& fedId, const fw::sql::FileSwap& swap, fw::sql::SideCopy& side)
{
    using namespace newyear;
    AppDatabase& app = dashboard::appDb();
    const QString& path = t.path;
    databaseInfo listed;
    listed.setPath(path);
    listed.setName(t.stem);
    listed.setYear(kThisYear);
    listed.setImported(true);
    listed.setFed_Id(fedId);
    listed.setCompany_Name(companyName);
    listed.setTestfile(0);
    const QString kept = leftAsItWas(t.exists).trimmed();
    // A restart replaces the existing file under a hold that keeps every
    // other program out until it is gone: one reading or writing it now is
    // in use, and its change is never lost with the file. The list notes the
    // file before it takes its name (a run stopped between the two offers
    // it back at the next start). The hold is let go before anything is
    // told.
    fw::Failure unnoted;
    fw::sql::FileCopy put;
    const fw::Failure notPut =
        swap.whileHeld(fw::sql::FileSwap::Hold::EveryoneOut, [&](fw::sql::FileSwap::Held& held) {
            unnoted = app.NotePendingListing(QString(), listed);
            if (unnoted.failed())
                return unnoted;
            newYearStep("noted");
            put = held.putInPlace(side);
            return put.copied() ? fw::Failure() : put.failure;
        });
    if (notPut.failed()) {
        removeTemporaryCopy();
        if (unnoted.failed())
            fw::tellFailure(unnoted, QStringLiteral("Unable to start new year."),
                            QStringLiteral("The new year database was not put in place:\n\n    ") + path
                                + (t.exists ? QStringLiteral("\n\n") + kept : QString()));
        else if (!put.copied() && put.failure.failed()) {
            app.DropPendingListing(path);
            fw::tellFailure(put.failure, QStringLiteral("Unable to start new year."),
                            QStringLiteral("The new year database could not take its name:\n\n    ") + path
                                + (t.exists && QFileInfo::exists(path) ? QStringLiteral("\n\n") + kept : QString()));
        } else
            fw::tellFailure(notPut, QStringLiteral("Unable to restart new year."),
                            QStringLiteral("The existing 2025 database was not replaced:\n\n    ")
                                + QDir::toNativeSeparators(path));
        return false;
    }
    newYearStep("placed");
    if (entry.imported()) {
        fw::AccountSettings account = fw::accountSettings();
        if (const std::optional<databaseInfo> recent = account.recentDatabase(); recent && recent->path() == path)
            fw::tellNotRemembered(account.forgetRecentDatabase(), fw::Remembered::NextDatabase);
    }
    // Listed once, at its path, in one checked step (an earlier entry of
    // that path replaced); success is told only once the list agrees.
    if (const fw::Failure unlisted = app.ReplaceDatabaseInfo(path, listed); unlisted.failed()) {
        fw::tellFailure(unlisted, QStringLiteral("Unable to start new year."),
                        QStringLiteral("The new year database was made, but the list of databases could not take it; "
                                       "it is offered to the list again at the next start:\n\n    ")
                            + path);
        return false;
    }
    newYearStep("listed");

    m_lastNewPath = path;
    m_newPaths << path;
    // The prior-year list shows it started, and offers a restart, from now on.
    app.SetPriorYearImported(entry.path(), true);
    newYearStep("marked");
    return true;
}
