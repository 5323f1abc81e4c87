#include "dashboard/MaintenanceHooks.h"

#include "dashboard/AdminDialog.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DatabaseBackup.h"
#include "dashboard/DatabaseManagerDialog.h"

namespace {
QWidget* mainWindow()
{
    return appDelegate() ? appDelegate()->mainWindow() : nullptr;
}
} // namespace

void installMaintenanceHooks()
{
    AppDelegate::Hooks& h = AppDelegate::hooks();
    h.runDatabaseManager = [](CompanyDatabase& db, databaseInfo& chosen) {
        DatabaseManagerDialog manager(db, mainWindow());
        if (AppDelegateLink* main = appDelegate())
            main->setDBManager(&manager);
        const int code = manager.runModal();
        if (code == DatabaseManagerDialog::OpenCode) {
            if (const std::optional<databaseInfo> entry = manager.GetDatabaseInfo())
                chosen = *entry;
        }
        return code;
    };
    h.runAdminDialog = [](CompanyDatabase& db) {
        AdminDialog accounts(db, mainWindow());
        accounts.runModal();
    };
    h.backupDatabase = &DatabaseBackup::Backup_DB;
    h.restoreDatabase = &DatabaseBackup::Restore_DB;
    h.downloadCloudBackup = &DatabaseBackup::Download_Cloudbackup;
}
