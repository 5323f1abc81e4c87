#pragma once
// A main window's world in a test's own folder: every window behind its
// commands installed as the program installs them (the four editors, the
// E-File window, the maintenance windows), and the year's folders with the
// list of databases.

#include "app/AppDatabase.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/MaintenanceHooks.h"
#include "editors/ale_employee/RecipientAleInfoDetails.h"
#include "editors/ale_employer/CompanyAleInfoDetails.h"
#include "editors/gen/CompanyGenInfoDetails.h"
#include "editors/gen/RecipientGenInfoDetails.h"
#include "efile/ui/EFileFrameController.h"
#include "tests/support/TestEnv.h"

#include <QtTest>
#include <memory>

namespace editortest {

// False when the year's folders or the list of databases could not be made.
inline bool setUpEveryWindow(fw::test::TestEnv& env)
{
    AppDelegate::hooks() = AppDelegate::Hooks();
    installAleEmployerEditorHook(AppDelegate::hooks().makeEditor[AppDelegate::CompanyALE]);
    installAleEmployeeEditor(AppDelegate::hooks().makeEditor[AppDelegate::RecipientALE]);
    fw::gen::installGenEditorHooks(AppDelegate::hooks().makeEditor[AppDelegate::CompanyGEN],
                                   AppDelegate::hooks().makeEditor[AppDelegate::RecipientGEN]);
    installEFileHooks();
    installMaintenanceHooks();
    configDir = FennowickDir();
    configDir.SetBaseDir(env.path(QStringLiteral("home/Documents/")));
    configDir.SetYear(2025);
    if (!configDir.Init())
        return false;
    ControlledTempDir = configDir.GetConfigDir();
    setStartupAppDatabase(std::make_unique<AppDatabase>());
    return dashboard::appDb().Init(ControlledTempDir + QStringLiteral("/Fennowick_1095_2025.db"), false);
}

} // namespace editortest
