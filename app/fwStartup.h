#pragma once
// The start-up sequence: preferences, the first-run welcome, the year's data
// directory and folder tree, the application database (taken over from the
// prior year in a new year), the shared globals, then the event loop.

#include "app/FennowickDir.h"
#include "platform/Failure.h"

#include <QString>
#include <functional>

class fwStartup {
public:
    // The whole sequence; the answer is the program's exit status.
    static int main(int argc, char** argv);

    // Settles the data directory and the application database; NO means the
    // program must end.
    static bool InitConfigInfo();
    static bool InitAppDatabase(const FennowickDir* priorYear);
    static QString GetAppDbPath(const FennowickDir* directory = nullptr);
    static bool GetPriorConfigDir(FennowickDir& directory);
    static FennowickDir GetConfigDir();
    // Adds the prior year's company databases to the prior-year list; answers
    // the number of entries read from the prior year's catalogue, 0 without a
    // prior year, -1 when the application database is not ready. A prior
    // year's file that is there but cannot be read is told
    // (tellPriorYearListUnread), or handed to unread when one is given.
    static int LoadPriorYearDatabaseList(fw::Failure* unread = nullptr);
    static void tellPriorYearListUnread(const fw::Failure& unread);
    static void InitGlobals();
    static int OpenCommandFrame(int argc, char** argv);

    // Replaceable steps: showing the main window, and running the event loop
    // (tests report that the loop was reached instead of entering it).
    static std::function<void()>& showMainWindow();
    static std::function<int(int, char**)>& runEventLoop();
    // Drops the stand-in main window and restores the default steps.
    static void resetHooks();

    // The exit status when the start-up ended before the event loop: 0, or 1
    // when the user confirmed the exit question of the set-up window.
    static int exitStatus();
};
