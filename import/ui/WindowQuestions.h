#pragma once
// The import runs' questions answered by the program's windows: the open
// panel through the platform, the message boxes, the form error list, the
// conflict dialog and a progress window for long stores.

#include "import/ImportQuestions.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

namespace fw::import {

class WindowQuestions : public ImportQuestions {
public:
    explicit WindowQuestions(QWidget* owner = nullptr) : m_owner(owner) {}
    ~WindowQuestions() override;

    QString chooseFile(Separator separator) override;
    void message(const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text, bool errorIcon) override;
    bool continueDespiteErrors(const QStringList& names) override;
    bool continueEmployerErrors(const QStringList& names) override;
    void alert(const QString& title, const QString& text) override;
    std::optional<QList<int>> chooseConflicts(const QStringList& names) override;
    void progress(int done, int total) override;

    // Runs shorter than this store without a progress window.
    static constexpr int kProgressFrom = 500;

private:
    QWidget* m_owner;
    QProgressDialog* m_progress = nullptr;
};

} // namespace fw::import
