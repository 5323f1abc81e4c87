#pragma once
// The Open Database dialog: the catalogue of company databases, the open one
// marked, and the chosen file checked before it is handed back.

#include "app/ModalWindow.h"
#include "app/databaseInfo.h"

#include <QList>
#include <optional>

class CompanyDatabase;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Said, with fw::missingFile, when the user chooses a listed database whose
// file is not at its path (the Open Database dialog, the database manager).
QString listedButMissingText(const databaseInfo& entry);

class OpenDatabase : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int OpenCode = 1234;
    static constexpr int CancelCode = 1000; // also closing from the title bar

    // db: the main window's company file, marked in the list when open.
    explicit OpenDatabase(CompanyDatabase& db, QWidget* parent = nullptr);

    // The chosen entry, or none.
    std::optional<databaseInfo> GetSelectedDatabase();

    void RefreshListAndSelect(const std::optional<databaseInfo>& preChoose);
    void RefreshButtonsAndText();
    void DBList();
    void OpenDB();
    void OpenDB_Cancel();

    int selected() const { return Selected; }
    const QList<DBList_Model>& rows() const { return db_info_list; }
    bool isOpenChoice() const { return dbIsOpen; }

    QTableWidget* DBListTable = nullptr;
    QPushButton* OpenBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QLabel* Path_Label = nullptr;
    QLineEdit* DB_Manager_Txt = nullptr;

private:
    // Says that the chosen entry's file is not at its path, when it is not.
    void tellIfMissing();

    CompanyDatabase& m_db;
    QList<databaseInfo> infoVec;
    QList<DBList_Model> db_info_list;
    int Selected = -1;
    // The entry of the row chosen now; none when no row is.
    std::optional<databaseInfo> m_chosen;
    bool dbExists = false;
    bool dbAccess = false;
    bool dbIsOpen = false;
};
