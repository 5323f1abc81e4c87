#pragma once
// Globals shared between the windows of the program.

#include "records/Company.h"
#include "records/Recipient.h"
#include "records/FormFamily.h"
#include "app/StartupGlobals.h"               // configDir, Prefs, ControlledTempDir
#include "app/databaseInfo.h"
#include "records/Login_Info.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/CompanyFile.h"
#include "app/CompanySession.h"

#include <QList>
#include <QString>
#include <optional>

class QWidget;

// The accepted text of the last name prompt (CommonName); "" until OK.
extern QString NameEntered;

// The main window's selection holders, made once and kept for the run:
// written from its lists. No program code reads the choice back from them:
// the main window hands what it chose to the windows and jobs it starts.
extern Company comp_details;
extern Recipient Recip_details;
// Cleared when the new-employer dialog opens, set when an employer editor is
// cancelled or closed; an employer editor validates at once only while set.
extern int companyedit;

// What the other windows call on the main window to report back. The main
// window installs itself; with none installed appDelegate() is nullptr.
class AppDelegateLink {
public:
    virtual ~AppDelegateLink() = default;
    virtual QWidget* mainWindow() = 0;
    virtual void Refresh() = 0;
    // The lists read again for a family; without one nothing is read.
    virtual void FillCompanyList(std::optional<fw::FormFamily> family) = 0;
    virtual void FillRecipientList(std::optional<fw::FormFamily> family) = 0;
    virtual void SelectCompany() = 0;
    virtual void SelectRecipient() = 0;
    // An editor stored a record of a family: the main window lists the
    // family again and chooses that record alone.
    virtual void showSavedEmployer(fw::FormFamily family, int key) = 0;
    virtual void showSavedEmployee(fw::FormFamily family, int key) = 0;
    // A modal question over the main window is up (false) or answered
    // (true): its menus are off while it is up. The holds are counted, so
    // every false is answered by one true.
    virtual void EnableMenus(bool flag) = 0;
    virtual bool OpenRecentDatabase(int unused, bool flag1, bool flag2) = 0;
    // Opens the company file at the entry's path, telling why when it cannot;
    // false when it is not open afterwards.
    virtual bool OpenDatabaseAt(const databaseInfo& entry) = 0;
    // The company file open now, to open it again by its own path after a
    // command closed it (the account's last-used entry may name another).
    virtual std::optional<databaseInfo> openDatabaseEntry() const { return std::nullopt; }
    // Closes the open file: every open editor and the E-File window close
    // first, asking to save their changes (see CloseEditors); false, with
    // the file and every window as they were, when one stayed open.
    virtual bool CloseDatabase(bool backup, bool confirm) = 0;
    // Closes every editor and the E-File window, each asking to save its
    // changes into the file it was opened on; false when one stayed open
    // (Cancel, or a save that failed). Run before anything replaces the file.
    virtual bool CloseEditors() { return true; }
    // A window drops the main window's reference to itself (nullptr).
    virtual void setCmpyGenInfo(QWidget* w) = 0;
    virtual void setCmpyAleInfo(QWidget* w) = 0;
    virtual void setRecipGenInfo(QWidget* w) = 0;
    virtual void setRecipAleInfo(QWidget* w) = 0;
    virtual void setEfileframe(QWidget* w) = 0;
    virtual void setErrorDlg(QWidget* w) = 0;
    virtual void setDBManager(QWidget* w) = 0;
    // The employers and the employees the main window's lists have chosen,
    // the family it shows and, in its order, the employees it lists (after
    // its search and status filter). Empty without a main window.
    virtual QList<int> chosenEmployers() const { return {}; }
    virtual std::optional<fw::FormFamily> shownFamily() const { return std::nullopt; }
    virtual QList<int> chosenEmployees() const { return {}; }
    virtual QList<int> listedEmployees() const { return {}; }
    // The window's session (nullptr: none).
    virtual fw::CompanySession* session() { return nullptr; }
    // The window holds its company file in db (its own connection).
    virtual bool holdsFile(const CompanyDatabase& db) const
    {
        Q_UNUSED(db);
        return false;
    }
};
AppDelegateLink* appDelegate();
// The main window whose connection db is, else nullptr: what acts on a file
// reports back to the window holding it alone (closing its editors, opening
// the file again), never to another main window. A main window is listed
// from its making to its end (addFileHolder, removeFileHolder).
AppDelegateLink* appDelegateHolding(const CompanyDatabase& db);
void addFileHolder(AppDelegateLink* w);
void removeFileHolder(AppDelegateLink* w);
void setAppDelegate(AppDelegateLink* d); // not owned

namespace fw {

// Whom a command acts on in the main window's lists: the employers, or
// the employees (recipients, in the 1095-B forms' word).
enum class NoneChosen { Employer, Employee, Recipient };
// The notice of a command that finds none of them chosen, whichever window
// it runs from (the main window's commands, the E-File window's Create):
// the caption names whom, details say what the command acts on and how to
// choose. A notice carries no window title of its own, so the message box
// titles it by its picture, the same from every window.
void sayNoneChosen(NoneChosen whom, const QString& details);
} // namespace fw

// Puts the globals above back to their start values (tests).
void resetSharedState();
