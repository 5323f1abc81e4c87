#pragma once
// The import window of one kind of record (1094-B or 1094-C employer, 1095-B
// or 1095-C employees): the available captions, the chosen ones in the file's
// column order, the buttons that edit the choice, and the buttons that import
// a tab-delimited, comma-separated or payroll-export file. The choice is
// saved in the open company database and offered again next time.

#include "app/CompanySession.h"
#include "app/ModalWindow.h"
#include "import/ImportFile.h"
#include "import/ImportSelection.h"
#include "storage/company/CompanyFile.h"

#include <QPointer>
#include <functional>

class QListWidget;
class QPushButton;

namespace fw::import {
class ImportQuestions;
}

class ImportWindow : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int ImportCode = 1234;
    static constexpr int CancelCode = 1000;

    // The engine that reads a file for this window: the separator, whether
    // the payroll preset started it, and the chosen captions.
    using Engine = std::function<void(fw::import::Separator, bool payroll, const QStringList& selected,
                                      fw::import::ImportQuestions& ask)>;

    // session: the main window's. An employee import stores into its file
    // as it is open now (the window keeps that opening); an employer import
    // makes a file of its own and closes the session's just before. The
    // window's dialogs are over the session's window unless a parent is
    // given; without a session the window works in no file.
    explicit ImportWindow(fw::import::ImportKind kind, fw::CompanySession* session = nullptr,
                          QWidget* parent = nullptr);

    fw::import::ImportKind kind() const { return m_selection.kind(); }
    const QStringList& selectedCaptions() const { return m_selection.selected(); }
    // The employer the main window chose, which receives the employees of
    // an employee import (-1: none chosen).
    void setEmployer(int key) { m_employer = key; }
    // Replaces the engine (the employee windows run the employee import by default).
    void setEngine(Engine e) { m_engine = std::move(e); }

    // Button actions.
    void AddField();
    void AddAllFields();
    void RemoveField();
    void RemoveAllFields();
    void ImportFromPayroll();
    void ImportTXT();
    void ImportCSV();
    void Cancel();
    void doubleClickInTable1();
    void doubleClickInTable2();
    void EnableControls();
    void InsertTblList();
    void LoadTblList();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void runEngine(fw::import::Separator separator, bool payroll);
    void reloadSelected();
    void selectedClicked();
    void availableSelectionChanged();
    void runEmployeeImport(fw::import::Separator separator, const QStringList& selected,
                           fw::import::ImportQuestions& ask);
    void runEmployerImport(fw::import::Separator separator, bool payroll, const QStringList& selected,
                           fw::import::ImportQuestions& ask);

    fw::import::ImportSelection m_selection;
    int m_employer = -1;
    // The company file the window was opened on (see fw::CompanyFile): the
    // employee import stores into it alone, and keeps its column choice there.
    fw::CompanyFile m_file;
    QPointer<fw::CompanySession> m_session;
    Engine m_engine;
    bool m_saved = false;
    bool m_engineRan = false;
    int m_lastAvailable = -1;
    int m_lastSelected = -1;

    QListWidget* AvailableFields = nullptr;
    QListWidget* SelectedFields = nullptr;
    QPushButton* m_importFromPayroll = nullptr;
    QPushButton* m_addField = nullptr;
    QPushButton* m_addAll = nullptr;
    QPushButton* m_removeField = nullptr;
    QPushButton* m_removeAll = nullptr;
    QPushButton* m_importTxt = nullptr;
    QPushButton* m_importCsv = nullptr;
    QPushButton* m_cancel = nullptr;
};
