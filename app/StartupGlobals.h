#pragma once
// Shared state that the start-up settles before the event loop and the whole
// program then uses. No company file is among it: the holder of the run's
// databases owns the main window's company database object, but the
// start-up hands it to the main window, which alone opens files in it.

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

// The running year's application database (the catalogue of company files,
// the cloud and folder settings), owned by the start-up for the whole run;
// nullptr before the start-up made it. It is the holder's.
AppDatabase* startupAppDatabase();

// The holder of the run's long-lived databases, made with the first
// application database the start-up hands over and kept, never replaced,
// until resetStartupGlobals(); nullptr before. Its company database is
// for the main window the start-up makes, and for nothing else.
DatabaseHolder* startupHolder();

// The start-up hands over what it made; owned here until
// resetStartupGlobals(). Prefs points at it; the holder holds the
// application database.
void setStartupPrefs(std::unique_ptr<Preferences> prefs);
void setStartupAppDatabase(std::unique_ptr<AppDatabase> appDatabase);
// Drops Prefs, the application database and the holder made by the start-up, and
// empties configDir and ControlledTempDir (tests, and the end of the run).
void resetStartupGlobals();
