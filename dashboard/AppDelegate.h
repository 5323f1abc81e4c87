#pragma once
// The dashboard: the main window with the employer and recipient lists, the
// family and status pop-ups, the list buttons, the menus, and the road into
// and out of a company database. What works in its file is handed its
// session (fw::CompanySession), which is the one way back to this window.

#include "app/CompanySession.h"
#include "app/EditorChoice.h"
#include "app/SharedState.h"
#include "app/databaseInfo.h"
#include "platform/Failure.h"
#include "platform/SessionEnd.h"
#include "dashboard/CommandState.h"
#include "records/FormFamily.h"
#include "dashboard/RowTextModel.h"

#include <QFont>
#include <QHash>
#include <array>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class fwDatabase;
class CompanyDatabase;


class AppDelegate : public QMainWindow {
    Q_OBJECT
public:
    // Editor kinds, in the order of the editor hooks.
    enum EditorKind { CompanyGEN = 0, CompanyALE = 1, RecipientGEN = 2, RecipientALE = 3 };

    // The windows of later subsystems, installed by the program when they
    // exist. A command whose hook is missing opens nothing, and its menu item
    // or button stays disabled.
    struct Hooks {
        // Makes the editor of a kind for what the lists have chosen (a
        // top-level window, not yet shown).
        fw::EditorMaker makeEditor[4];
        // The windows and commands that act on the window's company file are
        // handed its session (or, the editors, its opening and session in
        // the choice): they reach the file and the window through it alone.
        std::function<QWidget*(fw::CompanySession& session)> makeEFileFrame;
        // Runs the employee import dialog of a family modally, for the
        // employer chosen (-1: none).
        std::function<void(fw::CompanySession& session, fw::FormFamily family, int employer)> runEmployeeImport;
        // Runs the user accounts window modally.
        std::function<void(fw::CompanySession& session)> runAdminDialog;
        // Runs the database manager; answers its end code and, on 1235, the
        // entry to open.
        std::function<int(fw::CompanySession& session, databaseInfo& chosen)> runDatabaseManager;
        // Start New Year: closes the session's file before a copy and opens
        // the most recent one after.
        std::function<void(fw::CompanySession& session)> importPriorYearBox;
        // Import Employer: the chooser, then the employer import of the
        // family chosen, which makes a company file of its own and closes
        // the session's just before.
        std::function<void(fw::CompanySession& session)> importEmployer;
        // Back up the session's file; replace it by a backup and open it again.
        std::function<void(fw::CompanySession& session)> backupDatabase;
        std::function<void(fw::CompanySession& session)> restoreDatabase;
        std::function<void()> downloadCloudBackup;
        // The update check in place of the program's own (tests); answers
        // YES when a patch installer was opened. A patch closes the
        // session's file first and opens it again when not installed.
        std::function<bool(fw::CompanySession& session, bool interactive)> checkForUpdates;
        // Makes the "Important Information" window (nullptr: none).
        std::function<QWidget*()> makeInformationWindow;
        // Runs once the main window is up, after that window: tells what an
        // earlier run stopped by a crash left behind.
        std::function<void()> tellLeftByStoppedRuns;
        // Runs once launching has ended: the window up, the most recent
        // file opened and listed, every window of the start closed.
        std::function<void(const AppDelegate&)> launched;
    };
    static Hooks& hooks();

    // A standard key's bindings on this desktop; where it names none (some
    // desktops bind no Quit), the usual Linux key.
    static QList<QKeySequence> standardKeys(QKeySequence::StandardKey key);

    // file: the company database object to open files in, kept by its owner
    // for the window's life (the run's holder, for the start-up's window);
    // without one the window makes its own.
    explicit AppDelegate(QWidget* parent = nullptr, CompanyDatabase* file = nullptr);
    ~AppDelegate() override;

    // --- the company file
    // The window's own connection to its company file: opened, switched and
    // closed by the window alone; every list, command and window it starts
    // reads and stores through it (handed over, never found through a
    // global). Not open while the window holds no file.
    CompanyDatabase& companyDatabase() const { return *m_companyDb; }
    // The opening the window holds now (empty when none), for the editors,
    // the E-File window and the jobs it starts.
    fw::CompanyFile openFile() const;
    // The window's session: its file, its choice and its close path, handed
    // to every window and command that works in the file.
    fw::CompanySession& session() const { return *m_session; }

    // --- launch, close, quit
    void applicationWillFinishLaunching();
    // Answers NO when the process must end (a patch installer was opened).
    bool applicationDidFinishLaunching();
    bool CloseFrames();
    bool applicationShouldTerminateAfterLastWindowClosed();
    void applicationWillTerminate();
    // The desktop session ends (SIGTERM, SIGHUP, the session manager's end
    // of the program): no one is there to answer, so every job stops as its
    // Cancel stops it (its change rolled back; one that kept its work is
    // done), every question and panel ends as its close box ends it, and
    // once the program is free the editors and the E-File window go without
    // asking, the file is let go of as Quit lets go of it (its in-use mark
    // cleared, the connection closed, the claim removed) and the program
    // ends, whatever a window would have said. What an open editor holds
    // unsaved was never in the file and is not saved: no one can be asked
    // about it.
    void endSession();
    // Told again (a second signal, or the first not done within its grace):
    // the program ends now, without waiting for a job. The file is let go of
    // where nothing holds it; a job's unfinished change is left to the next
    // opening to undo. Does not return.
    [[noreturn]] void endSessionNow();
    // The session manager asks for work to be saved before a logout or a
    // shutdown (or a checkpoint of the session, which ends nothing). With
    // changes in a window and the user's turn given, each such window asks
    // Save / Don't Save / Cancel, and Cancel (or a save that did not store)
    // cancels the logout; without a turn nothing is saved, closed or
    // dropped. The program goes on either way until the session's end.
    void answerSaveWork(fw::SaveWorkRequest& request);

    // --- lists
    void FillCompanyList(std::optional<fw::FormFamily> family);
    void FillRecipientList(std::optional<fw::FormFamily> family);
    void SelectCompany();
    void SelectRecipient();
    void showSavedEmployer(fw::FormFamily family, int key);
    void showSavedEmployee(fw::FormFamily family, int key);
    void EmprFilterBtn();
    void EmpFilterBtn();
    // Edit > Find: puts the focus in a search field with its text selected.
    void FindInLists();
    void CompanyTypeChanged();
    // Tools > Convert: moves the selected employer with its people to the
    // other form family, after a question that says what cannot come along.
    void ConvertGENtoALECommand();
    void ConvertALEtoGENCommand();
    // Closes the open editors and the transmitter window, each through its
    // own close (which offers to save); NO when one of them stayed open
    // (the session asks them, CompanySession::closeWindows).
    bool CloseEditors();
    // Shows an employer's family with that employer selected and its people
    // listed (after it moved to another family).
    void ShowEmployer(fw::FormFamily family, int key);
    void EmprSelComboBox();
    void AllStatusChanged();
    void Empr_table();
    void Emp_table();
    void Company_Sel();
    void Sort_Comp_Ascen_A();
    void Sort_Comp_Desc_A();
    void Sort_Emp_Ascen_A();
    void Sort_Emp_Desc_A();

    // --- editors and the windows they report from
    // Opens (or brings forward) the employer or employee editor of a family,
    // handing a new one the lists' choice: the employer, and in edit mode
    // the record (the employer, or the first employee chosen).
    void openEditor(bool employer, fw::FormFamily family, bool edit);
    // While an editor is open (made and not yet closed) the list buttons
    // that would change its records stay off.
    bool editorOpen(EditorKind kind) const;
    bool anEditorOpen() const;
    // A command that would open, change or delete records while an editor is
    // open brings that editor forward instead; true when one was open.
    bool raiseOpenEditor();
    static EditorKind editorKind(bool employer, fw::FormFamily family);
    void EFile();
    void ImportEmployee();
    // File > Import Employer, through its hook: a company file made for the
    // employer of a file, which the window then holds.
    void ImportEmployerCommand();
    void Admin();

    // --- list buttons
    void NewCompany();
    void UpdateCompany();
    void DeleteCompany();
    void NewRecipient();
    void UpdateRecipient();
    void DeleteRecipient();

    // --- states
    // The title lines and the context button follow the open file, and
    // every command its state.
    void Refresh();
    void RefreshInfoText();
    // What the window knows that decides its commands, and those commands
    // set from it: the one place that turns a command on or off.
    dashboard::WindowFacts windowFacts() const;
    void applyCommandState();
    // A modal question is up (false) or has been answered (true): the menus
    // are off while any is up. Counted: a question inside another releases
    // its own hold only.
    void EnableMenus(bool flag);
    int menuHolds() const { return m_menuHolds; }
    // True while applyCommandState sets the controls (tests watch that no
    // control is turned on or off at any other moment).
    bool applyingCommandState() const { return m_applying; }
    // While one is alive a modal command holds the window: the commands are off.
    class CommandsHeld {
    public:
        explicit CommandsHeld(AppDelegate& w);
        ~CommandsHeld();
        CommandsHeld(const CommandsHeld&) = delete;
        CommandsHeld& operator=(const CommandsHeld&) = delete;

    private:
        AppDelegate& m_w;
    };

    // --- View: the program's font a point larger or smaller, kept for the
    // login account.
    void IncreaseFontSize();
    void DecreaseFontSize();
    int fontStep() const { return m_fontStep; }

    // --- print
    void PrintformsforEmployer();
    void PrintformsforEmployee();

    // --- opening, closing, creating
    // Opens the entry's file (none: the one the Database Manager chooses);
    // true when it is open afterwards.
    bool OpenDatabase(std::optional<databaseInfo> entry);
    // Runs the full check of a database just opened off the window's thread
    // and tells the user when it fails.
    void checkOpenedDatabase(const QString& path);
    // How long after opening the check starts (tests set 0).
    static int& integrityCheckDelayMs();
    // How long the background check waits to try again after meeting a lock.
    static int& integrityRetryDelayMs();

private:
    void runIntegrityCheck(const QString& path);
    // Tells why the file at path was not opened (the open one was left as
    // it was); at the start, a last database another copy holds, or one
    // gone from its path, is kept for one note once the window is up.
    void tellNotOpened(const fw::Failure& why, const QString& notOpened);
    bool m_launching = false;
    fw::Failure m_heldAtLaunch;
    // The session's end (SIGTERM, SIGHUP, the session manager's quit) and
    // the session manager's request to save, while the window lives.
    std::unique_ptr<fw::SessionEndWatch> m_sessionEndWatch;
    bool m_sessionEnding = false;

public:
    bool OpenDB();
    void Opendatabase();
    databaseInfo DatabaseManagerBox();
    void DatabaseManager();
    // The account's most recent database; NO when none is recorded or it
    // is not open afterwards.
    bool OpenRecentDatabase();
    // Opens the company file at the entry's path, telling why when it
    // cannot; false when it is not open afterwards.
    bool OpenDatabaseAt(const databaseInfo& entry);
    // Closes the open file through the session (CompanySession::requestClose):
    // false, with the file and every window as they were, when one stayed open.
    bool CloseDatabase();
    // The window shows no file: its title lines, lists and choice emptied.
    bool CloseCompany();
    void CloseDB_Fm();
    void CreateDatabaseCommand();
    bool CreateDatabase();
    bool CreateCompany(QString& name, QString& ein, fw::FormFamily& family, bool& testFile);
    // Asks for the employer of the open file, which holds none, and stores
    // it, naming it in the file's list entry; false when none was stored.
    bool AddFirstEmployer(databaseInfo entry);
    void Context_Btn();

    QWidget* cmpyGenInfo() const { return CmpyGenInfo; }
    QWidget* cmpyAleInfo() const { return CmpyAleInfo; }
    QWidget* recipGenInfo() const { return RecipGenInfo; }
    QWidget* recipAleInfo() const { return RecipAleInfo; }
    QWidget* editor(EditorKind kind) const;
    QWidget* getEfileframe() const { return efileframe; }

    // The keys the lists have chosen, read from the lists themselves, in
    // row order: what a command acts on.
    QList<int> chosenEmployers() const;
    // How many employees the holder had from the list when it last took them.
    int chosenEmployeeCount() const { return m_chosenEmployeeCount; }
    QList<int> chosenEmployees() const;
    // The employees' keys in the order the list shows them.
    QList<int> listedEmployees() const;
    // Read-only views for the windows and tests.
    QStringList emprVec() const { return m_employerRows->rows().toList(); }
    const RowTexts& empvec() const { return m_recipientRows->rows(); }
    int context() const { return m_context; }
    int companySort() const { return CompanySort; }
    int recipientSort() const { return recipientSort_; }
    // The family the Form Type pop-up shows.
    std::optional<fw::FormFamily> shownFamily() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    // An editor shown or hidden turns the commands it holds off or on again.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Made with the window, kept for its life: the one connection it opens
    // its files in.
    std::unique_ptr<CompanyDatabase> m_ownDb; // when no object was handed over
    CompanyDatabase* m_companyDb = nullptr;
    fw::CompanySession* m_session = nullptr;
    void makeSession();
    // The session let go of the file: the window shows none.
    void fileClosed();
    void buildWindow();
    void buildMenus();
    QAction* item(QMenu* menu, const char* name, const QString& title, void (AppDelegate::*slot)());
    // Sets a control's state (only the applier calls it).
    void setOn(QObject* control, bool on);
    bool isOn(QObject* control) const;
    void watchEditor(QWidget* w);
    bool hasOpenDatabase() const;
    void reloadTable(QTableView* table, const RowTexts& rows, const QList<int>& keys);
    // Runs read (what a list shows) on the open file; a read that failed is
    // told with Try Again (fw::readForWindow). False when the user gave up:
    // the list then shows nothing and says it could not be read, never an
    // empty list taken for the stored one.
    bool readForList(const QString& what, const std::function<void()>& read);
    // The user gave up reading a list: the other lists the same action
    // refills are not asked about again until control returns to the
    // event loop.
    bool m_listReadGivenUp = false;
    void selectOnlyRow(QTableView* table, int row);
    // Takes in the employee list's choice (what the buttons need of it).
    void publishChosenEmployees();
    // A command's first step: the window takes the lists' choice in; NO
    // when nothing is chosen.
    bool takeChosenEmployer();
    bool takeChosenEmployees();
    // Shows the errors found before printing; true when there are none or
    // the user goes on despite them.
    bool goOnDespite(const QStringList& errors);
    void sayNoEmployeeChosen(const QString& command);
    // With no employee chosen: the chosen employer's Form 1094-C goes alone
    // (fw::goesAlone), as E-File may file it; unread: it could not be read (told).
    bool transmittalGoesAlone(bool& unread);
    void sayNoEmployerChosen(const QString& command);
    RowTextModel* rowsOf(QTableView* table) const;
    void setTestFlagFromCatalogue();
    void setSort(int which, int order);
    // The sort orders and the window's place this login account left.
    void restoreAccountChoices();
    static inline const QString kEmployerSortSetting = QStringLiteral("Sort_Employers");
    static inline const QString kEmployeeSortSetting = QStringLiteral("Sort_Employees");
    static inline const QString kMainWindowPlace = QStringLiteral("MainWindow");
    static inline const QString kFontStepSetting = QStringLiteral("FontSizeStep");
    void setFontStep(int step);
    // The employee rows the list keeps at any font size, and the fewest it
    // keeps on a screen too small for them.
    static constexpr int kEmployeeRowsKept = 5;
    static constexpr int kEmployeeRowsAtLeast = 3;
    int keepListRoom();
    void fitToFont();
    bool m_roomQueued = false;
    int m_fontStep = 0;
    // The program's font before the first step, given back when the window goes.
    std::optional<QFont> m_desktopFont;
    bool recipientEditorAvailable(fw::FormFamily family) const;
    bool employerEditorAvailable(fw::FormFamily family) const;
    // Moves the chosen employer with its people to the family to.
    void convertEmployer(fw::FormFamily to);
    // Sets the Form Type pop-up to the family of the open database's employers.
    void showFamilyOfEmployers();
    // Chooses the open database's employer in its list, which lists its people.
    void chooseTheEmployer();
    // Chooses these rows alone, by key, and takes the choice in.
    void chooseEmployer(int key);
    void chooseEmployees(const QList<int>& keys);

    // Lists.
    QString CompanyFilterString, RecipientFilterString;
    int CompanySort = 0;
    int recipientSort_ = 0;
    int m_context = 0;
    int m_chosenEmployeeCount = 0;
    // The employee list's choice changed since the window last took it in;
    // a take-in is queued while it is set.
    bool m_employeeChoiceUntaken = false;
    // The employers the list had chosen when the window last took its choice in.
    QList<int> m_takenEmployers;
    std::optional<fw::FormFamily> m_takenEmployersFamily; // the family shown then
    // What the recipient list was last filled from. A key release that
    // changed none of it leaves the list standing instead of reading it again.
    struct RecipientFill {
        std::optional<fw::FormFamily> family;
        QList<int> employers;
        QString search, status, database, countLine;
        int sort = 0;
        bool operator==(const RecipientFill& o) const
        {
            return family == o.family && sameKeys(employers, o.employers) && search == o.search && status == o.status
                && database == o.database && countLine == o.countLine && sort == o.sort;
        }
    };
    RecipientFill recipientFillNow(std::optional<fw::FormFamily> family) const;
    std::optional<RecipientFill> m_recipientFill;
    bool m_keepUnchangedRecipientList = false;
    // The control of each command, found by name once the window is built.
    std::array<QPointer<QObject>, dashboard::kCommandCount> m_commandControls{};
    int m_commandsHeld = 0;
    int m_menuHolds = 0;
    bool m_applying = false;
    RowTextModel* m_employerRows = nullptr;
    RowTextModel* m_recipientRows = nullptr;

    // Windows held by the main window.
    QPointer<QWidget> CmpyGenInfo, CmpyAleInfo, RecipGenInfo, RecipAleInfo;
    QPointer<QWidget> efileframe;
    fwDatabase* mes_view = nullptr;

public:
    // Controls (named as the window's elements).
    QTableView* Empr_Sel = nullptr;
    QTableView* Emp_Sel = nullptr;
    QLabel* Db_name = nullptr;
    QLabel* Db_Path = nullptr;
    QLabel* EmployeeCount = nullptr;
    QPushButton* Context_B = nullptr;
    QLineEdit* Filter_Text = nullptr;
    QPushButton* Filter_B = nullptr;
    QLineEdit* FilterEmp_Text = nullptr;
    QPushButton* Filter_Emp_B = nullptr;
    QPushButton* New_Empr_B = nullptr;
    QPushButton* Update_Empr_B = nullptr;
    QPushButton* Del_Empr_B = nullptr;
    QPushButton* New_Emp_B = nullptr;
    QPushButton* Update_Emp_B = nullptr;
    QPushButton* Del_Emp_B = nullptr;
    QComboBox* CompanyType = nullptr;
    QComboBox* AllStatus = nullptr;

    // Menus and items.
    QMenu* FileMenu = nullptr;
    QMenu* Editmenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* Tools_P = nullptr;
    QMenu* Sort_P = nullptr;
    QMenu* Help_menu = nullptr;
    // The separator above About; the help items go in before it.
    QAction* HelpItemsEnd = nullptr;
    QAction* Quit_1095 = nullptr;
    QAction* About_1095 = nullptr;
    QAction* FM_OpenDB = nullptr;
    QAction* CloseDB_FM = nullptr;
    QAction* Create_db = nullptr;
    QAction* DB_Manager_P = nullptr;
    QAction* ImportEmployer = nullptr;
    QAction* ImportPriorYear = nullptr;
    QAction* ImportEmployeeItem = nullptr;
    QAction* EFileItem = nullptr;
    QAction* AdminItem = nullptr;
    QAction* PrintFormsForEmployer = nullptr;
    QAction* PrintFormsForEmployee = nullptr;
    QAction* ConvertGENtoALE = nullptr;
    QAction* ConvertALEtoGEN = nullptr;
    QAction* Backup_DB = nullptr;
    QAction* Restore_DB = nullptr;
    QAction* Download_Cloudbackup = nullptr;
    QAction* IncreaseFont = nullptr;
    QAction* DecreaseFont = nullptr;
    QAction* CopyItem = nullptr;
    QAction* PasteItem = nullptr;
    QAction* FindItem = nullptr;
    QAction* Sort_Comp_Ascen = nullptr;
    QAction* Sort_Comp_Desc = nullptr;
    QAction* Sort_Emp_Ascen = nullptr;
    QAction* Sort_Emp_Desc = nullptr;
};
