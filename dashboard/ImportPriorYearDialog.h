#pragma once
// The Start New Year dialog: the prior-year list, the employers of the chosen
// prior-year file, the list maintenance (add, locate, find, remove) and the
// start of the new-year copy.

#include "app/ModalWindow.h"
#include "app/databaseInfo.h"

#include <QList>
#include <QStringList>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableWidget;
class CompanyDatabase;
namespace fw {
class CompanySession;
}

class ImportPriorYearDialog : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int StartCode = 1234;
    static constexpr int CloseCode = 1000; // also the close box

    // session: the main window's, whose file is closed through it before a
    // run starts (the dialog going on) and opened again after; the dialog is
    // over its window.
    explicit ImportPriorYearDialog(fw::CompanySession& session);

    void windowDidLoad();
    void RefreshListAndSelect(const databaseInfo& added = databaseInfo());
    void RefreshButtonsAndText();
    void TableSelMethod();
    void PriorYear_ListSel() { TableSelMethod(); }
    void PrioyrComp_ListSel() {}

    void ImportPriorYearDialog_BtnStartNewYear();
    void ImportPriorYearDialog_BtnClose();
    void ImportPriorYearDialog_BtnAddDbToList();
    void ImportPriorYearDialog_BtnFindDB();
    void ImportPriorYearDialog_BtnRemoveFromList();

    // The check every file passes before it joins the prior-year list: an
    // entry with the file's name, path and year when it may be added, an
    // empty entry when the check failed before the file could be read, and
    // nothing when the file was refused.
    std::optional<databaseInfo> VerifyDatabaseToAdd(const QString& path, const QString& caption);
    bool CloseYear(databaseInfo& entry);

    const QList<databaseInfo>& priorYearList() const { return dbVec; }
    const QStringList& companies() const { return compVec; }
    const QStringList& companyKeys() const { return comppk; }
    const QStringList& chosenKeys() const { return compksel; }
    int selectedRow() const { return selection; }
    bool selectedExists() const { return dbExists; }

    QTableWidget* PriorYear_List = nullptr;
    QTableWidget* PriorComp_List = nullptr;
    QPushButton* AddDBToList_Btn = nullptr;
    QPushButton* FindDatabase_Btn = nullptr;
    QPushButton* RemoveFromList_Btn = nullptr;
    QPushButton* StartNewYear_Btn = nullptr;
    QPushButton* Close_Btn = nullptr;
    QLineEdit* ImportPriorYearDialog_TxtPath = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    fw::CompanySession& m_session;
    CompanyDatabase& m_db;
    int tableRow() const;
    void reloadCompanies();
    bool markImported(databaseInfo& entry) const;

    QList<databaseInfo> dbVec;
    QStringList compVec, comppk, compsel, compksel;
    int selection = -1;
    bool dbExists = false;
    bool dbAccess = false;
    bool useUnderScores = false;
    bool m_closing = false;
    // The last run ended on the user's "No": the window stays.
    bool m_declined = false;
};

// The Start New Year command of the main window: runs the dialog (whose Start
// closes the open company database just before a copy) and, after Start,
// reopens the most recent one.
void ImportPriorYearBox(fw::CompanySession& session);

// Connects the Start New Year command to the main window's hooks.
void installNewYearHooks();
