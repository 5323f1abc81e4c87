#pragma once
// The import runs' questions answered by the program's windows: the open
// panel through the platform, the message boxes, the form error list, the
// conflict dialog.

#include "import/ImportQuestions.h"

class QWidget;

namespace fw::import {

class WindowQuestions : public ImportQuestions {
public:
    explicit WindowQuestions(QWidget* owner = nullptr) : m_owner(owner) {}

    QString chooseFile(Separator separator) override;
    void message(const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text, bool errorIcon) override;
    bool continueDespiteErrors(const QList<EmployeeRow>& rows) override;
    bool continueEmployerErrors(const QStringList& names) override;
    void alert(const QString& title, const QString& text) override;
    std::optional<QList<int>> chooseConflicts(const QList<EmployeeRow>& rows) override;
    std::optional<QList<int>> chooseDuplicateLines(const QList<EmployeeRow>& rows,
                                                   const QList<int>& preselected) override;

private:
    QWidget* m_owner;
};

} // namespace fw::import
