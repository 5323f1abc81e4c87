#pragma once
// The Find Databases window: walks a folder tree the user chooses for
// company database files of a year and lets the user pick some of them.

#include "app/ModalWindow.h"

#include <QStringList>

class QLineEdit;
class QPushButton;
class QTableWidget;

class FindDatabase : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int AddCode = 1234;
    static constexpr int CancelCode = 1000; // also closing from the title bar
    static constexpr int YearLimit = 4;

    explicit FindDatabase(QWidget* parent = nullptr);

    void SetDbYear(int y);
    void FindDB_Find();
    void FindDatabase_Search();
    void DBList_finddb();
    void FindDB_Add();
    void FindDB_Cancel();

    // Every file below folder, depth first, hidden entries skipped; a
    // symbolic link is listed, never followed.
    static void RecursePath(const QString& folder, QStringList& contents);

    const QStringList& found() const { return Find_List; }
    // The paths Add picked, in row order (none until then).
    const QStringList& picked() const { return m_picked; }

    QLineEdit* Version_year = nullptr;
    QPushButton* Find_DB = nullptr;
    QTableWidget* DB_List = nullptr;
    QPushButton* Adddblist = nullptr;
    QPushButton* Cancel_FindDB = nullptr;

private:
    int year = 0;
    int lastselected = -1;
    QStringList Find_List;
    QStringList m_picked;
};
