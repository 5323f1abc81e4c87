#pragma once
// Which of the main window's commands are on: one pure function from what the
// window knows to the state of every menu item, button and list control it
// turns on or off. The window gathers the facts and applies the answer in one
// place (AppDelegate::applyCommandState); nothing else switches a command.

#include "records/FormFamily.h"

#include <array>
#include <cstddef>
#include <optional>

namespace dashboard {

enum class Command {
    // File menu
    CreateDatabase,
    OpenDatabase,
    CloseDatabase,
    DatabaseManager,
    ImportEmployer,
    ImportEmployees,
    StartNewYear,
    Backup,
    Restore,
    DownloadCloudBackup,
    PrintForEmployer,
    PrintForEmployees,
    EFile,
    // Tools and Sort menus
    UserAccounts,
    ConvertGENtoALE,
    ConvertALEtoGEN,
    SortEmployersAscending,
    SortEmployersDescending,
    SortEmployeesAscending,
    SortEmployeesDescending,
    // The list buttons
    NewEmployer,
    UpdateEmployer,
    DeleteEmployer,
    NewEmployee,
    UpdateEmployee,
    DeleteEmployees,
    // The list controls and the button under them
    FormType,
    StatusFilter,
    EmployerSearch,
    EmployerSearchButton,
    EmployeeSearch,
    EmployeeSearchButton,
    EmployerList,
    EmployeeList,
    ContextButton,
    // Edit and View items
    Copy,
    Paste,
    Find,
    IncreaseFont,
    DecreaseFont,
    // The menus themselves, Quit and About
    FileMenu,
    EditMenu,
    ViewMenu,
    ToolsMenu,
    SortMenu,
    HelpMenu,
    Quit,
    About,
    Count
};
constexpr std::size_t kCommandCount = std::size_t(Command::Count);

// The control's object name in the main window ("Update_Emp_B", "EFile").
const char* controlName(Command c);

// The windows of other parts of the program that commands open, as
// installed (a command whose window is missing stays off): every one is there
// in the program, some are missing in tests.
struct Installed {
    // The editors of the family shown.
    bool employerEditor = true;
    bool employeeEditor = true;
    bool eFile = true;
    bool employeeImport = true;
    bool employerImport = true;
    bool userAccounts = true;
    bool databaseManager = true;
    bool startNewYear = true;
    bool backup = true;
    bool restore = true;
    bool cloudDownload = true;
};

struct WindowFacts {
    Installed installed;
    bool databaseOpen = false;
    // The open file holds no employer of either family.
    bool noEmployerInFile = false;
    // The open database's cloud backup is set up.
    bool cloudBackup = false;
    // The family the Form Type pop-up shows.
    std::optional<fw::FormFamily> shownFamily;
    // The employers the window took in from its list, and the family they
    // were taken in under (a choice taken under another family acts on
    // nothing shown).
    int chosenEmployers = 0;
    std::optional<fw::FormFamily> chosenEmployersFamily;
    int chosenEmployees = 0;
    // An employer or employee window is open.
    bool editorOpen = false;
    // A modal command (a delete's question, an import, the user accounts)
    // holds the window.
    bool commandRunning = false;
    // A modal question or a job is up (held by a count, so a question inside
    // another releases only its own hold): the menus are off.
    bool menusHeld = false;
    // The font size steps already taken (View > Increase/Decrease Font
    // Size), between kSmallestFontStep and kLargestFontStep.
    int fontStep = 0;
};

// How far the font size goes from the desktop's, in points.
constexpr int kSmallestFontStep = -3;
constexpr int kLargestFontStep = 8;

struct CommandStates {
    std::array<bool, kCommandCount> on{};
    bool operator[](Command c) const { return on[std::size_t(c)]; }
    bool& operator[](Command c) { return on[std::size_t(c)]; }
};

CommandStates commandStates(const WindowFacts& f);

} // namespace dashboard
