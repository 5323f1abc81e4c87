#include "dashboard/CommandState.h"

namespace dashboard {

const char* controlName(Command c)
{
    switch (c) {
    case Command::CreateDatabase: return "Create_db";
    case Command::OpenDatabase: return "FM_OpenDB";
    case Command::CloseDatabase: return "CloseDB_FM";
    case Command::DatabaseManager: return "DB_Manager_P";
    case Command::ImportEmployer: return "ImportEmployer";
    case Command::ImportEmployees: return "ImportEmployee";
    case Command::StartNewYear: return "ImportPriorYear";
    case Command::Backup: return "Backup_DB";
    case Command::Restore: return "Restore_DB";
    case Command::DownloadCloudBackup: return "Download_Cloudbackup";
    case Command::PrintForEmployer: return "PrintFormsForEmployer";
    case Command::PrintForEmployees: return "PrintFormsForEmployee";
    case Command::EFile: return "EFile";
    case Command::UserAccounts: return "Admin";
    case Command::ConvertGENtoALE: return "ConvertGENtoALE";
    case Command::ConvertALEtoGEN: return "ConvertALEtoGEN";
    case Command::SortEmployersAscending: return "Sort_Comp_Ascen";
    case Command::SortEmployersDescending: return "Sort_Comp_Desc";
    case Command::SortEmployeesAscending: return "Sort_Emp_Ascen";
    case Command::SortEmployeesDescending: return "Sort_Emp_Desc";
    case Command::NewEmployer: return "New_Empr_B";
    case Command::UpdateEmployer: return "Update_Empr_B";
    case Command::DeleteEmployer: return "Del_Empr_B";
    case Command::NewEmployee: return "New_Emp_B";
    case Command::UpdateEmployee: return "Update_Emp_B";
    case Command::DeleteEmployees: return "Del_Emp_B";
    case Command::FormType: return "CompanyType";
    case Command::StatusFilter: return "AllStatus";
    case Command::EmployerSearch: return "Filter_Text";
    case Command::EmployerSearchButton: return "Filter_B";
    case Command::EmployeeSearch: return "FilterEmp_Text";
    case Command::EmployeeSearchButton: return "Filter_Emp_B";
    case Command::EmployerList: return "Empr_Sel";
    case Command::EmployeeList: return "Emp_Sel";
    case Command::ContextButton: return "Context_B";
    case Command::Copy: return "Copy";
    case Command::Paste: return "Paste";
    case Command::Find: return "Find";
    case Command::IncreaseFont: return "IncreaseFont";
    case Command::DecreaseFont: return "DecreaseFont";
    case Command::FileMenu: return "FileMenu";
    case Command::EditMenu: return "Editmenu";
    case Command::ViewMenu: return "ViewMenu";
    case Command::ToolsMenu: return "Tools_P";
    case Command::SortMenu: return "Sort_P";
    case Command::HelpMenu: return "Help_menu";
    case Command::Quit: return "Quit_1095";
    case Command::About: return "About_1095";
    case Command::Count: break;
    }
    return "";
}

CommandStates commandStates(const WindowFacts& f)
{
    using C = Command;
    CommandStates s;
    const Installed& has = f.installed;
    const bool open = f.databaseOpen;
    // A command acts on the employers taken in only while their family is shown.
    const bool employer = open && f.chosenEmployers > 0 && f.shownFamily && f.chosenEmployersFamily == f.shownFamily;
    const bool oneEmployer = employer && f.chosenEmployers == 1;
    const bool employees = employer && f.chosenEmployees > 0;
    const bool free = !f.commandRunning;
    // While an employer or employee window is open, nothing opens, changes or
    // deletes a record under it (its typing would be lost), and nothing
    // reorders or refills the lists (its Next and Previous follow them).
    const bool changes = free && !f.editorOpen;
    const bool refill = open && !f.editorOpen;

    s[C::CreateDatabase] = free;
    s[C::OpenDatabase] = free;
    s[C::CloseDatabase] = free && open;
    s[C::DatabaseManager] = free && has.databaseManager;
    s[C::ImportEmployer] = changes && has.employerImport;
    s[C::ImportEmployees] = changes && employer && has.employeeImport;
    s[C::StartNewYear] = changes && has.startNewYear;
    // Backup and Restore say why they cannot act without an open database.
    s[C::Backup] = free && has.backup;
    s[C::Restore] = free && has.restore;
    // The user accounts live in the company file.
    s[C::UserAccounts] = free && open && has.userAccounts;
    s[C::DownloadCloudBackup] = free && open && f.cloudBackup && has.cloudDownload;
    // A test database keeps Print on: choosing it says why nothing prints.
    s[C::PrintForEmployer] = free && employer;
    s[C::PrintForEmployees] = free && employees;
    s[C::EFile] = free && employer && has.eFile;
    s[C::ConvertGENtoALE] = changes && employer;
    s[C::ConvertALEtoGEN] = changes && employer;
    // The employer list holds the one employer of the file: nothing to sort.
    s[C::SortEmployersAscending] = false;
    s[C::SortEmployersDescending] = false;
    s[C::SortEmployeesAscending] = free && refill;
    s[C::SortEmployeesDescending] = free && refill;

    // A company file holds its one employer from its creation: new employers
    // come with new files, and the employer goes with its file. A file left
    // without one (its New Employer window cancelled) gets it here.
    s[C::NewEmployer] = changes && open && f.noEmployerInFile;
    s[C::DeleteEmployer] = false;
    s[C::UpdateEmployer] = changes && employer && has.employerEditor;
    s[C::NewEmployee] = changes && oneEmployer && has.employeeEditor;
    s[C::UpdateEmployee] = changes && employees && has.employeeEditor;
    s[C::DeleteEmployees] = changes && employees;

    // The employee list stays usable under an editor (a choice there
    // refills nothing); the employer list, the family, the status filter
    // and the searches refill the lists, and are off. Without a file there
    // is nothing to search.
    s[C::FormType] = refill;
    s[C::StatusFilter] = refill;
    s[C::EmployerSearch] = refill;
    s[C::EmployerSearchButton] = refill;
    s[C::EmployeeSearch] = refill;
    s[C::EmployeeSearchButton] = refill;
    s[C::EmployerList] = refill;
    s[C::EmployeeList] = open;
    s[C::ContextButton] = !open;
    // Find goes to a search field, which is there only to refill a list.
    s[C::Find] = refill;
    // Copy and Paste act on the field that has the focus; the font items
    // are there until the size reaches its end.
    s[C::Copy] = true;
    s[C::Paste] = true;
    s[C::IncreaseFont] = f.fontStep < kLargestFontStep;
    s[C::DecreaseFont] = f.fontStep > kSmallestFontStep;

    for (C m : {C::FileMenu, C::EditMenu, C::ViewMenu, C::ToolsMenu, C::SortMenu, C::HelpMenu, C::Quit, C::About})
        s[m] = !f.menusHeld;
    return s;
}

} // namespace dashboard
