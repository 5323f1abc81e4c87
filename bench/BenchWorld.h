#pragma once
// The program's world for the benchmarks that run the main window: the
// year's data folder inside the test environment, the message boxes and the
// application database, as the program sets them up at start.

#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "dashboard/DashboardStore.h"
#include "platform/MessageBoxService.h"
#include "tests/support/TestEnv.h"

#include <memory>

namespace bench {

// False when the data folder or the application database cannot be made.
inline bool openWorld(fw::test::TestEnv& env, AppMessageBoxes& boxes)
{
    configDir = FennowickDir();
    configDir.SetBaseDir(env.path(QStringLiteral("home/Documents/")));
    configDir.SetYear(2025);
    if (!configDir.Init())
        return false;
    fw::setMessageBoxService(&boxes);
    ControlledTempDir = configDir.GetConfigDir();
    setStartupAppDatabase(std::make_unique<AppDatabase>());
    return dashboard::appDb().Init(ControlledTempDir + QStringLiteral("/Fennowick_1095_2025.db"), false);
}

} // namespace bench
