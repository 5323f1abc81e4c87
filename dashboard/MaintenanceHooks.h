#pragma once
// Connects the maintenance windows (database manager, user accounts, backup,
// restore and the cloud-backup download) to the main window's hooks.

void installMaintenanceHooks();
