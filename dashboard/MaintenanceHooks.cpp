#include "dashboard/MaintenanceHooks.h"

#include "app/CompanySession.h"
#include "dashboard/AdminDialog.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DatabaseBackup.h"
#include "dashboard/DatabaseManagerDialog.h"

void installMaintenanceHooks()
{
    AppDelegate::Hooks& h = AppDelegate::hooks();
    h.runDatabaseManager = [](fw::CompanySession& session, databaseInfo& chosen) {
        DatabaseManagerDialog manager(session.database(), session.window());
        const int code = manager.runModal();
        if (code == DatabaseManagerDialog::OpenCode) {
            if (const std::optional<databaseInfo> entry = manager.GetDatabaseInfo())
                chosen = *entry;
        }
        return code;
    };
    h.runAdminDialog = [](fw::CompanySession& session) {
        AdminDialog accounts(session);
        accounts.runModal();
    };
    h.backupDatabase = [](fw::CompanySession& session) { DatabaseBackup::Backup_DB(session); };
    h.restoreDatabase = [](fw::CompanySession& session) { DatabaseBackup::Restore_DB(session); };
    h.downloadCloudBackup = &DatabaseBackup::Download_Cloudbackup;
}
