#pragma once
// The import runs' questions answered by the program's windows: the open
// panel through the platform, the message boxes, the form error list, the
// conflict dialog and the question of changed SSNs.

#include "import/ImportCaptions.h"
#include "import/ImportQuestions.h"

class QWidget;

namespace fw::import {

class WindowQuestions : public ImportQuestions {
public:
    // people: how the lists of an employee import name who is in them.
    explicit WindowQuestions(QWidget* owner = nullptr, const People& people = peopleOf(ImportKind::AleEmployee))
        : m_owner(owner), m_people(people)
    {
    }

    QString chooseFile(Separator separator) override;
    void message(const QString& title, const QString& text) override;
    void failed(const QString& title, const QString& what, const Failure& why) override;
    bool askYesNo(const QString& title, const QString& text, bool errorIcon) override;
    std::optional<bool> askYesNoOrCancel(const QString& title, const QString& text, bool errorIcon) override;
    bool askToCancel(const QString& title, const QString& text, bool errorIcon) override;
    bool continueDespiteErrors(const QList<EmployeeRow>& rows) override;
    bool continueEmployerErrors(const QStringList& names) override;
    std::optional<bool> firstLineIsHeadings(const QString& question, const QString& line) override;
    void alert(const QString& title, const QString& text) override;
    std::optional<QList<int>> chooseConflicts(const QList<EmployeeRow>& rows) override;
    std::optional<QList<int>> chooseDuplicateLines(const QList<EmployeeRow>& rows,
                                                   const QList<int>& preselected) override;
    std::optional<QList<int>> chooseLinesToAdd(const QList<EmployeeRow>& rows) override;
    std::optional<ChangedSsnChoice> chooseChangedSsns(const QList<ChangedSsnRow>& rows) override;

private:
    QWidget* m_owner;
    People m_people;
};

} // namespace fw::import
