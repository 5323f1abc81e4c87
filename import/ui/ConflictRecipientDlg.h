#pragma once
// The employees of an import already on file: the user selects the rows whose
// stored employee the imported one overwrites. Rows show the full name, the
// last four SSN digits and the employee on file, and sort by any column.
// Lines that have the SSN of someone on file but name someone else are
// shown apart, the name on file beside the line's, each with a box the
// user ticks on its own: Select All leaves them as they are. The pane
// under the lists shows the current row's reason whole; how many rows are
// of people an e-file carried whose filed values the line changes is said
// above them (each such row says what changes). The dialog only collects
// the choice; the import does the writing.

#include "app/ModalWindow.h"
#include "import/ImportCaptions.h"
#include "import/ImportQuestions.h"

#include <QList>
#include <QStringList>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class ConflictRecipientDlg : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int OkCode = 1234;
    static constexpr int CancelCode = 1000; // also the close box

    explicit ConflictRecipientDlg(QWidget* parent = nullptr,
                                  const fw::import::People& people =
                                      fw::import::peopleOf(fw::import::ImportKind::AleEmployee));

    // The rows, one per conflict (those marked apart in the list of their
    // own); a row stays tied to its index in the caller's list however the
    // user sorts the table.
    void geterrors(const QList<fw::import::EmployeeRow>& rows);
    // The same table for another choice of rows: its title and heading.
    void setPurpose(const QString& title, const QString& heading);
    // Rows (the caller's indexes) selected before the user clicks.
    void preselect(const QList<int>& rows);
    int run();
    // The selected rows and the ticked ones in ascending order, as at the
    // user's last click; nothing when the user never chose in either list.
    std::optional<QList<int>> getselection() const { return m_selectedIndexes; }

    void Conflict_Action();
    void OK_ACTION() { endModal(OkCode); }
    void CANCEL_ACTION() { endModal(CancelCode); }

private:
    void LoadData();

    QList<fw::import::EmployeeRow> m_errorString;
    std::optional<QList<int>> m_selectedIndexes;
    QTreeWidget* Conflict_Outlet = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_filed = nullptr; // how many rows change what an e-file filed, or a printed statement showed
    QPlainTextEdit* m_reason = nullptr; // the current row's reason, whole
    fw::import::People m_people;
    QLabel* m_apartHeading = nullptr;
    QString m_apartWords; // its heading's words for lines that name someone else
    QTreeWidget* m_apart = nullptr; // the rows that name someone else
    QPushButton* OK_OUTLET = nullptr;
    QPushButton* CANCEL_OUTLET = nullptr;
    QPushButton* m_selectAll = nullptr;
};
