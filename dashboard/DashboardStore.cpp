/*
 * Gives the dashboard plain functions over the company database, the database list and the shared
 * folders, so that its windows need not know the two record families apart. Most calls take the
 * open CompanyDatabase and a FormFamily, pick the GEN or ALE query, and turn the records into
 * EmployerRow or RecipientRow. Reads on a database that is not ready give empty results rather
 * than errors. Deletions report more: recipients go in one transaction, and an employer's deletion
 * returns a state with a failure.
 */
#include "dashboard/DashboardStore.h"
#include "app/AccountSettings.h"

#include "app/AppDatabase.h"
#include "app/FennowickDir.h"
#include "app/SharedState.h"
#include "app/fwDatabaseHelpers.h"
#include "platform/JobProgress.h"
#include "records/CompanyALEInfo.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"

#include "app/StartupGlobals.h"

#include <memory>

namespace {

// The name is passed in because the families store it under different getters, name1() for GEN and
// getName() for ALE; the other getters are shared.
template <class R>
dashboard::EmployerRow employerRow(const R& r, fw::FormFamily family, const QString& name)
{
    dashboard::EmployerRow row;
    row.family = family;
    row.key = r.getPK();
    row.name = name;
    row.validated = r.getValidated();
    return row;
}

// Works for both families because their recipient records share these getter names; a getter
// renamed in one family stops this from compiling.
template <class R>
dashboard::RecipientRow recipientRow(const R& r, fw::FormFamily family)
{
    dashboard::RecipientRow row;
    row.family = family;
    row.key = r.getPK();
    row.lastName = r.getLName();
    row.firstName = r.getName();
    row.middleName = r.getMName();
    row.voided = r.getVoided();
    row.printed = r.getPrinted();
    row.completed = r.getCompleted();
    row.validated = r.getValidated();
    row.corrected = int(r.getCorrected());
    return row;
}

} // namespace

namespace dashboard {

AppDatabase& appDb()
{
    // Callers get a reference in either case. Before the start-up has supplied its database they
    // get a local one that nothing here opens, which is why they ask IsReady() before using the
    // list.
    if (AppDatabase* a = startupAppDatabase())
        return *a;
    static AppDatabase none;
    return none;
}

// There are three outcomes: the open database's own details; otherwise, with the list ready, the
// account's recent database or a blank databaseInfo if there is none; otherwise no value. A value
// can therefore be blank, and callers must not take it as proof that a database was found.
std::optional<databaseInfo> preselectedDatabase(CompanyDatabase& db)
{
    if (db.IsReady()) {
        databaseInfo e;
        e.setName(db.GetName());
        e.setPath(db.GetPath());
        e.setYear(db.GetYear());
        return e;
    }
    // This account's own last database, never another's.
    if (appDb().IsReady())
        return fw::accountSettings().recentDatabase().value_or(databaseInfo());
    return std::nullopt;
}

QString controlledTempDir()
{
    return ControlledTempDir;
}

QString configYearDir()
{
    return configDir.GetDir();
}

void setConfigBaseDir(const QString& folder)
{
    // Changes the shared configDir, so later calls of configYearDir() follow the new folder.
    configDir.setDir(folder);
}

QList<EmployerRow> listEmployers(CompanyDatabase& db, fw::FormFamily family, const QString& search, int order)
{
    QList<EmployerRow> rows;
    if (!db.IsReady())
        return rows;
    if (family == fw::FormFamily::GEN) {
        for (const CompanyGENInfo& r : db.execCompanyListQuery(search, order, 0))
            rows << employerRow(r, family, r.name1());
    } else {
        for (const CompanyALEInfo& r : db.execCompanyALEListQuery(search, order, 1, 0))
            rows << employerRow(r, family, r.getName());
    }
    return rows;
}

CompanyDatabase::RecipientList listRecipients(CompanyDatabase& db, fw::FormFamily family, const QList<int>& employers,
                                              const QString& search, int order)
{
    if (!db.IsReady())
        return {};
    return db.recipientListEntries(family, search, order, employers);
}

// Takes the same family, search and employers as listRecipients, so the two can be compared; order
// is left out because it cannot change a count.
int countRecipients(CompanyDatabase& db, fw::FormFamily family, const QList<int>& employers, const QString& search)
{
    if (!db.IsReady())
        return 0;
    return db.recipientListCount(family, search, employers);
}

EmployerRow readEmployer(CompanyDatabase& db, fw::FormFamily family, int key)
{
    if (!db.IsReady())
        return {};
    if (family == fw::FormFamily::GEN) {
        const CompanyGENInfo r = db.getCompanyInfo(key);
        return employerRow(r, family, r.name1());
    }
    const CompanyALEInfo r = db.getCompanyALEInfo(key);
    return employerRow(r, family, r.getName());
}

RecipientRow readRecipient(CompanyDatabase& db, fw::FormFamily family, int key)
{
    if (!db.IsReady())
        return {};
    if (family == fw::FormFamily::GEN)
        return recipientRow(db.getGENRecipientInfo(key), family);
    return recipientRow(db.getALERecipientInfo(key), family);
}

// Deletes all the recipients or none. If the third of five keys fails, the function returns before
// the commit and the first two deletions are undone with the transaction. An empty list commits
// nothing and succeeds.
bool deleteRecipients(CompanyDatabase& db, fw::FormFamily family, const QList<int>& keys, fw::JobProgress& progress)
{
    fw::sql::Transaction all(db.db());
    if (!all.ok())
        return false;
    progress.setTotal(keys.size());
    for (const int key : keys) {
        // Looked at before each deletion, not after the last: a cancel that arrives while the
        // final key is being deleted no longer stops the commit.
        if (progress.cancelled())
            return false; // rolled back
        bool deleted = false;
        if (family == fw::FormFamily::ALE) {
            RecipientALEInfo r;
            // The record is only a carrier for the key; its other fields are left at their
            // defaults.
            r.setPK(key);
            deleted = db.deleteALERecipient(r);
        } else {
            RecipientGENInfo r;
            r.setPK(key);
            deleted = db.deleteGENRecipient(r);
        }
        if (!deleted)
            return false;
        progress.advance();
    }
    return all.commit();
}

EmployerDeleted deleteEmployer(CompanyDatabase& db, fw::FormFamily family, int key)
{
    EmployerDeleted out;
    if (!db.IsReady()) {
        out.failure = fw::Failure::of(fw::Failure::Reason::Other, QStringLiteral("No company database is open."),
                                      QString(), fw::Failure::Remedy::OpenAgain);
        return out;
    }
    // The watch must exist before the deletion starts, so that failureOf below can tell what went
    // wrong during it.
    const fw::sql::FailureWatch watch(db.db());
    if (family == fw::FormFamily::GEN) {
        CompanyGENInfo c;
        c.setPK(key);
        out.state = db.deleteCompany(c);
    } else {
        CompanyALEInfo c;
        c.setPK(key);
        out.state = db.deleteALECompany(c);
    }
    // Only Failed gets a failure; for the other states the caller has to read out.state, as
    // out.failure stays unset.
    if (out.state == CompanyDatabase::EmployerDeletion::Failed)
        out.failure = fw::storage::failureOf(db.filePath(), watch,
                                             QStringLiteral("The company database did not delete the employer."));
    return out;
}

// Only the name, the EIN and the "US" country defaults are filled in; the caller sees just whether
// the insert succeeded.
bool insertEmployer(CompanyDatabase& db, fw::FormFamily family, const QString& name, const QString& ein)
{
    if (!db.IsReady())
        return false;
    if (family == fw::FormFamily::ALE) {
        CompanyALEInfo c;
        c.setName(name);
        c.setEIN(ein);
        c.setCountry1(QStringLiteral("US"));
        c.setDesignCountry(QStringLiteral("US"));
        return db.insertCompanyALEInfo(c);
    }
    CompanyGENInfo c;
    c.setName1(name);
    c.setEIN(ein);
    c.setCountry(QStringLiteral("US"));
    c.setIssuerCountry(QStringLiteral("US"));
    return db.insertCompanyInfo(c);
}

bool hasOtherAccounts(CompanyDatabase& db)
{
    return db.hasNonDefaultLogin(false, -1);
}

bool canAccessFile(const QString& path, bool report, const QString& headline, const QString& explanation)
{
    return fwDatabaseHelpers::CanAccessFile(path, report, headline, explanation);
}

bool useUnderscoresInDatabasePath()
{
    return fwDatabaseHelpers::UseUnderscoresInDatabasePath();
}

bool companyNameInUse(const QString& name, QString& databaseName)
{
    return fwDatabaseHelpers::CompanyNameInUse(appDb(), name, databaseName);
}

namespace {

// Whether the employer table holds a row; none when it cannot be read.
std::optional<bool> holdsRows(CompanyDatabase& db, const char* table)
{
    // The table name is put into the text because SQL cannot bind one as a parameter; it comes
    // only from the two constants below. exists stops at the first row, so a large table costs no
    // more than a small one.
    fw::sql::Statement s = db.db().prepare(QStringLiteral("select exists(select 1 from %1);").arg(QLatin1String(table)));
    if (!s.isValid() || !s.next())
        return std::nullopt;
    return s.toInt(0) == 1;
}

const char* const kGenEmployers = "companies_B";
const char* const kAleEmployers = "companies_C_1";

} // namespace

std::optional<fw::FormFamily> familyOfEmployers(CompanyDatabase& db)
{
    if (!db.IsReady())
        return std::nullopt;
    const bool gen = holdsRows(db, kGenEmployers).value_or(false);
    const bool ale = holdsRows(db, kAleEmployers).value_or(false);
    // Equal answers settle nothing: neither table has employers, or both do. An unreadable table
    // counts as empty here, so GEN rows beside an unreadable ALE table still give GEN.
    if (gen == ale)
        return std::nullopt;
    return ale ? fw::FormFamily::ALE : fw::FormFamily::GEN;
}

bool holdsNoEmployer(CompanyDatabase& db)
{
    // Compared with false on purpose: an unreadable table gives no value, which is not equal to
    // false, so the file is not reported as empty. Using !value_or(false) would report it so and
    // turn New Employer on.
    return db.IsReady() && holdsRows(db, kGenEmployers) == false && holdsRows(db, kAleEmployers) == false;
}

} // namespace dashboard
