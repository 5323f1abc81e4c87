#pragma once
// The Database Manager: keeps the application database's catalogue in step
// with the company database files on disk. It lists the catalogue, marks the
// open database, and creates, opens, adds, finds, renames, moves and removes
// databases. It never changes the file of the database that is open.

#include "app/FennowickDir.h"
#include "app/ModalWindow.h"
#include "app/databaseInfo.h"
#include "storage/company/JobOutcome.h"
#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/FileSwap.h"

#include <QList>
#include <memory>
#include <optional>

class CompanyDatabase;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class DatabaseManagerDialog : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int OpenCode = 1235;
    static constexpr int CloseCode = 1010; // also closing from the title bar
    static constexpr int AddFolderKind = 2;

    // db: the main window's company file: the file open there is marked,
    // and is closed through the main window before it is changed.
    explicit DatabaseManagerDialog(CompanyDatabase& db, QWidget* parent = nullptr);
    ~DatabaseManagerDialog() override;

    std::optional<databaseInfo> GetDatabaseInfo() const;

    void RefreshListAndSelect(const std::optional<databaseInfo>& entry);
    void RefreshButtonsAndText();
    // The add check: an entry with a name when the file may be catalogued, an
    // entry without a name when a test failed, none when it was refused after
    // it had been read.
    std::optional<databaseInfo> VerifyDatabaseToAdd(const QString& path, const QString& headline);
    bool ConfirmFileChange(bool warn);
    // This program's claim on a file about to be renamed, moved or deleted,
    // taken into swap; false (the user told who has it, under caption and
    // what) when another copy works in it.
    bool claimForChange(fw::sql::FileSwap& swap, const QString& caption, const QString& what);
    void DisableBtns();
    void EnableBtns();
    void ShowDatabaseInformation();

    void DBM_ListSel();
    void DBM_CreateNewDB();
    void DBM_OpenDB();
    void DBManager_BtnAddDb();
    void DBManager_BtnFindDB();
    void DBManager_BtnRenameDB();
    void DBManager_BtnMoveDB();
    void DBManager_BtnRemoveDB();
    void HelpButton();
    void CloseDbManager();

    int selected() const { return Selected; }
    const QList<DBList_Model>& rows() const { return db_info_list; }
    const QList<databaseInfo>& entries() const { return infoVec; }
    // Tests: called after each step of a command that leaves the file or
    // the list changed (Rename: "noted", "named", "placed", "listed"; Move:
    // "noted", "staged", "copied", "folders", "listed", "deleted"; Add: "listed"; Remove:
    // "unlisted", "deleted"; Create: "noted", "made", "listed"; the File
    // menu's Restore: "fetched", "staged", "replaced"; the employer import:
    // "made"), to stop the run there.
    static std::function<void(const QString& step)>& stepDone();

    QTableWidget* DbList = nullptr;
    QLineEdit* DBManger_TxtPath = nullptr;
    QLabel* Path_Label = nullptr;
    QPushButton* Create_Button = nullptr;
    QPushButton* OpenDB_B = nullptr;
    QPushButton* AddDB_List = nullptr;
    QPushButton* FindDB = nullptr;
    QPushButton* Rename_DB = nullptr;
    QPushButton* MoveDB_Button = nullptr;
    QPushButton* RemoveDB_Button = nullptr;
    QPushButton* Help_Button = nullptr;
    QPushButton* CloseDB_Button = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CompanyDatabase& m_db;
    // The file open in m_db ("" when none).
    QString openDatabasePath() const;
    QList<QPushButton*> bracketed() const;
    int message(const QString& caption, const QString& details, int style, int image, bool defaultNo = false,
                const QString& title = QStringLiteral("Database Manager"));
    void selectTableRow(int row);
    int tableRow() const;
    // Makes row (-1 for none) the choice without the unselecting of a second
    // click; with none, the previous choice stays.
    void takeRow(int row);
    void focusList();
    // Lists the chosen file under its new name and path in one checked
    // step; none when the list and the file agree, else why (nothing listed
    // changed). notRemembered: where a last-used entry that could not be
    // remembered is handed back rather than told (a hold is kept meanwhile).
    fw::Failure updateCatalogue(const QString& oldPath, const QString& newName, const QString& newPath,
                                std::optional<fw::Failure>* notRemembered = nullptr);
    // Lists a file the add check passed, in one checked step, unless the
    // list names that file already; answers the entry to select (an empty
    // one when the list refused, which is told).
    databaseInfo addToList(const databaseInfo& entry);
    QString relocationInstructions(const QString& name) const;
    // Rename's prompt and the checks of the name typed; none (told) when the
    // rename stops there.
    std::optional<QString> askNewName(const databaseInfo& entry);
    // Tells a failure with the buttons held, as the manager's messages are.
    void tell(const fw::Failure& failure, const QString& caption, const QString& what);
    // Opens the file at path in a job (an older file brought up to date on
    // the way) and, when name is given, stores it as the database's name;
    // answers how the job ended, with the failure it met.
    fw::JobOutcome storeName(const QString& path, const QString& name, const QString& title);
    // Whether another program holds the file (Failed, in use), seen in a
    // job without writing anything: a file on a full disk, of a newer
    // version or damaged may still be deleted.
    fw::JobOutcome heldByAnotherProgram(const fw::sql::FileSwap& swap);
    // How a move under its hold ended, for the box told once it is let go.
    struct MoveEnd {
        QString words;       // the box's own words, when not the command's
        bool cancelled = false;
        bool deleted = false; // the original is gone
        std::optional<fw::Failure> notRemembered;
        // The program's folders made under the chosen one, to be announced.
        std::optional<FennowickDir> treeMade;
    };
    // Move's steps while its file is held: the copy beside the destination
    // and into its name, the folders, the list, the original removed.
    fw::Failure moveHeld(fw::sql::FileSwap::Held& held, const databaseInfo& entry, const QString& folder,
                         const QString& destination, MoveEnd& end);
    // Remove's deletion of the file (asked, held, unlisted, removed);
    // false when the command stops. unlisted: the entry left the list.
    bool deleteChosenFile(const databaseInfo& entry, bool& unlisted);
    // The folders of the program's tree under a folder that do not exist
    // yet, and their removal (those still empty) when a move does not finish.
    static QStringList madeFolders(const FennowickDir& tree);
    static void removeMadeFolders(const FennowickDir& tree, const QStringList& missingBefore);

    QList<databaseInfo> infoVec;
    QList<DBList_Model> db_info_list;
    int Selected = -1;
    int lastSelected = -1;
    // Whether each of the buttons a message brackets was on when it came.
    QList<bool> m_buttonsOn;
    // The entry of the row chosen now (none when no usable row is chosen):
    // what the buttons act on and Open hands back.
    std::optional<databaseInfo> m_chosen;
    bool dbExists = false;
    bool dbAccess = false;
    bool dbIsOpen = false;
};
