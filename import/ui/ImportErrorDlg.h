#pragma once
// The employees of an import whose values failed a check, one row per
// failing value (the pane under them shows the current row's reason whole),
// asking whether to go on.

#include "app/ModalWindow.h"
#include "import/ImportCaptions.h"
#include "import/ImportQuestions.h"

class QTreeWidget;

class ImportErrorDlg : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int ContinueCode = 1234;
    static constexpr int CancelCode = 1000; // also the close box

    explicit ImportErrorDlg(QWidget* parent = nullptr,
                            const fw::import::People& people = fw::import::peopleOf(fw::import::ImportKind::AleEmployee));
    void geterrors(const QList<fw::import::EmployeeRow>& rows);
    int run();

private:
    QTreeWidget* m_table = nullptr;
    QPushButton* m_continue = nullptr;
};
