#pragma once
// The dashboard's road to the databases and the start-up globals: the
// application database, the configuration folder, and the few reads and
// writes of employers and recipients that the lists, the print checks, the
// deletes and the create road need, each in the company file it is handed
// (the main window's own). Keeping them here lets the windows work with
// plain rows.

#include "app/databaseInfo.h"
#include "records/FormFamily.h"
#include "storage/company/CompanyDatabase.h"

#include <QList>
#include <QString>

#include <optional>

class AppDatabase;
class CompanyDatabase;

namespace dashboard {

// The application database of the year, owned by the start-up.
AppDatabase& appDb();
// The database the open and manager windows pre-choose: db when open, else the application database's most recent entry (empty when it
// has none); nothing when neither database is ready.
std::optional<databaseInfo> preselectedDatabase(CompanyDatabase& db);
// The year's configuration folder, no trailing "/".
QString controlledTempDir();
// The year folder of the data-directory object (ends in "/").
QString configYearDir();
// Replaces the data-directory object's base folder unchanged.
void setConfigBaseDir(const QString& folder);

struct EmployerRow {
    int key = -1;
    fw::FormFamily family = fw::FormFamily::GEN;
    QString name;
    bool validated = false;
};

struct RecipientRow {
    int key = -1;
    fw::FormFamily family = fw::FormFamily::GEN;
    QString lastName, firstName, middleName;
    bool voided = false, printed = false, completed = false, validated = false;
    int corrected = 0;
};

// Employers of a family matching the search text, in the query's order.
QList<EmployerRow> listEmployers(CompanyDatabase& db, fw::FormFamily family, const QString& search, int order);
// Recipients of those employers: each row's key, its text and what the
// status filter reads. Only the columns a row shows are read.
CompanyDatabase::RecipientList listRecipients(CompanyDatabase& db, fw::FormFamily family, const QList<int>& employers,
                                              const QString& search, int order);
// How many rows listRecipients would give, without reading them.
int countRecipients(CompanyDatabase& db, fw::FormFamily family, const QList<int>& employers, const QString& search);

EmployerRow readEmployer(CompanyDatabase& db, fw::FormFamily family, int key);
RecipientRow readRecipient(CompanyDatabase& db, fw::FormFamily family, int key);

// Deletes the recipients of the family with those keys, with their monthly
// and covered rows, in db (a job's connection) as one transaction, counting
// them on progress. True when every one was deleted and the deletion kept;
// false when a delete or the commit failed, or the job was cancelled:
// nothing was deleted then.
bool deleteRecipients(CompanyDatabase& db, fw::FormFamily family, const QList<int>& keys, fw::JobProgress& progress);
// Deletes the employer of the family with that key from db; shows nothing (the caller tells the outcome). Failed carries why.
struct EmployerDeleted {
    CompanyDatabase::EmployerDeletion state = CompanyDatabase::EmployerDeletion::Failed;
    fw::Failure failure;
};
EmployerDeleted deleteEmployer(CompanyDatabase& db, fw::FormFamily family, int key);

// Stores the one employer of a new company database; false when the storage
// for that family is missing.
bool insertEmployer(CompanyDatabase& db, fw::FormFamily family, const QString& name, const QString& ein);

// Accounts other than the two built-in ones exist in db.
bool hasOtherAccounts(CompanyDatabase& db);

// File checks of the database windows (they show their own box when asked).
bool canAccessFile(const QString& path, bool report, const QString& headline, const QString& explanation);
bool useUnderscoresInDatabasePath();
// A catalogued non-test database holds an employer of exactly this name.
bool companyNameInUse(const QString& name, QString& databaseName);

// The family every employer of db belongs to; none when it holds none, or
// employers of both families.
std::optional<fw::FormFamily> familyOfEmployers(CompanyDatabase& db);

// db holds no employer of either family (its New Employer window was
// cancelled); false when that cannot be read.
bool holdsNoEmployer(CompanyDatabase& db);

} // namespace dashboard
