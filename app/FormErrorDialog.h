#pragma once
// The modal list of validation failures, asking whether to go on.

#include "app/ModalWindow.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class FormErrorDialog : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int ContinueCode = 1234;
    static constexpr int CancelCode = 1000; // also closing from the title bar

    explicit FormErrorDialog(QWidget* parent = nullptr);

    // The messages, one a line; hand them in before the run.
    void geterrors(const QStringList& errors);
    // The heading the employee importers use.
    void caption();
    int getbuttonSelection() const { return m_buttonSelection; }

    // Fills the list, gives Continue Anyway the Return key and runs the
    // window modally.
    int run();

    void ContinueAnyway();
    void Cancel();

private:
    void load();

    QStringList m_errorString;
    int m_buttonSelection = 0;
    QLabel* m_caption = nullptr;
    QPlainTextEdit* m_view = nullptr;
    QPushButton* m_continue = nullptr;
    QPushButton* m_cancel = nullptr;
};
