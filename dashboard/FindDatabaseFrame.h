#pragma once
// The Find Prior Year Databases window: walks a folder tree the user chooses
// for files whose path holds a year text (the prior year unless edited) and
// ".db", and lets the user pick some of them for the prior-year list.

#include "app/ModalWindow.h"

#include <QStringList>

class QLineEdit;
class QPushButton;
class QTableWidget;

class FindDatabaseFrame : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int AddCode = 1234;
    static constexpr int CancelCode = 1000; // also closing from the title bar
    static constexpr int YearLimit = 4;

    explicit FindDatabaseFrame(QWidget* parent = nullptr);

    void SetDbYear(int y);
    void Search_DB();
    void FindDatabase();
    void DbList_A();
    void AddList_FindDB();
    void Cancel_findDB();
    // Every file below folder, depth first; hidden entries are skipped and a
    // symbolic link is collected, never followed.
    static void RecursePath1(const QString& folder, QStringList& contentsprior);

    const QStringList& found() const { return Find_List; }
    // The paths Add picked, in row order (none until then).
    const QStringList& picked() const { return m_picked; }

    QLineEdit* Version_year = nullptr;
    QPushButton* Find_DB = nullptr;
    QTableWidget* DB_List = nullptr;
    QPushButton* AddList_P = nullptr;
    QPushButton* Cancel_FindDB = nullptr;

private:
    int year = 0;
    int lastselected = -1;
    QStringList Find_List;
    QStringList m_picked;
};
