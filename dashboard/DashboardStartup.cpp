#include "dashboard/DashboardStartup.h"

#include "app/StartupGlobals.h"
#include "app/fwStartup.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/HelpLinks.h"
#include "dashboard/ImportPriorYearDialog.h"
#include "dashboard/MaintenanceHooks.h"
#include "storage/company/DatabaseHolder.h"

#include <QTimer>
#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<AppDelegate> g_mainWindow;
}

void installDashboard()
{
    installNewYearHooks();
    installMaintenanceHooks();
    fwStartup::showMainWindow() = [] {
        // The window opens its files in the run's one company database object.
        DatabaseHolder* holder = startupHolder();
        g_mainWindow = std::make_unique<AppDelegate>(nullptr, holder ? &holder->companyDatabase() : nullptr);
        HelpCommands::install(*g_mainWindow);
        g_mainWindow->show();
        AppDelegate* w = g_mainWindow.get();
        QTimer::singleShot(0, w, [w] {
            // A patch installer was opened: the program ends at once.
            if (!w->applicationDidFinishLaunching())
                std::exit(1);
        });
    };
}

void removeDashboard()
{
    g_mainWindow.reset();
}
