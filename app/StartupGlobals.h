#pragma once
// Shared state that the start-up settles before the event loop and the whole
// program then uses. DBH itself is declared with DatabaseHolder.

#include "app/FennowickDir.h"

#include <QString>
#include <memory>

class AppDatabase;
class DatabaseHolder;
class Preferences;

// This year's data directory. A folder chosen for a new database replaces
// its base folder for the rest of the run.
extern FennowickDir configDir;
// The preferences database, open for the whole run.
extern Preferences* Prefs;
// This year's configuration folder, without a trailing "/".
extern QString ControlledTempDir;
// This is the first start of the tax year for this account (nothing was
// recorded for it): the "Important Information" window shows then only.
// True until the start-up says otherwise.
extern bool FirstRunOfTheYear;

// The running year's application database. It belongs with DBH, but the
// holder lives in the storage layer, which cannot name this app-layer type;
// the start-up keeps it here for the same lifetime.
AppDatabase* appDatabaseOfDBH();

// The start-up hands over what it made; owned here until
// resetStartupGlobals(). Prefs and DBH point at them.
void setStartupPrefs(std::unique_ptr<Preferences> prefs);
void setStartupHolder(std::unique_ptr<DatabaseHolder> holder, std::unique_ptr<AppDatabase> appDatabase);
// Drops Prefs, the application database and the DBH made by the start-up, and
// empties configDir and ControlledTempDir (tests, and the end of the run).
void resetStartupGlobals();
