/*
 * Owns the run's long-lived objects in file-local unique pointers and hands out plain pointers,
 * which callers must not delete or keep past a reset. The setters fill them, and
 * resetStartupGlobals() returns everything to its starting values.
 */
#include "app/StartupGlobals.h"

#include "app/AppDatabase.h"
#include "app/Preferences.h"
#include "storage/company/DatabaseHolder.h"

#include <memory>

FennowickDir configDir;
Preferences* Prefs = nullptr;
QString ControlledTempDir;
bool FirstRunOfTheYear = true;

namespace {
std::unique_ptr<Preferences> g_prefs;
std::unique_ptr<AppDatabase> g_appDatabase;
std::unique_ptr<DatabaseHolder> g_holder;
} // namespace

AppDatabase* startupAppDatabase() { return g_holder ? g_holder->appDatabase() : nullptr; }

DatabaseHolder* startupHolder() { return g_holder.get(); }

void setStartupPrefs(std::unique_ptr<Preferences> prefs)
{
    g_prefs = std::move(prefs);
    Prefs = g_prefs.get();
}

void setStartupAppDatabase(std::unique_ptr<AppDatabase> appDatabase)
{
    if (g_appDatabase)
        g_appDatabase->Close();
    // This destroys the old database while the holder still has its address, so the holder must be
    // given the new one before anything asks it.
    g_appDatabase = std::move(appDatabase);
    if (!g_holder)
        g_holder = std::make_unique<DatabaseHolder>();
    g_holder->setAppDatabase(g_appDatabase.get());
}

void resetStartupGlobals()
{
    if (g_appDatabase)
        g_appDatabase->Close();
    g_appDatabase.reset();
    g_holder.reset();
    if (g_prefs)
        g_prefs->Close();
    g_prefs.reset();
    Prefs = nullptr;
    configDir = FennowickDir();
    ControlledTempDir.clear();
    FirstRunOfTheYear = true;
}
