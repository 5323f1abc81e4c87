/*
 * Carries each question of an import run from the job to the window and brings the answer back.
 * The methods share one shape: a lambda calls the method of the same name on m_window, and
 * m_progress.ask() runs it and hands back an int. Yes/No answers travel as that int; paths,
 * optionals and lists are written to a local that the lambda captures by reference. Arguments and
 * answers pass through unchanged.
 */
#include "import/ImportQuestions.h"

#include "platform/JobProgress.h"

namespace fw::import {

QString JobQuestions::chooseFile(Separator separator)
{
    // The lambda fills this local by reference, which relies on ask() not returning before the
    // lambda has run. Its return 0 carries no answer; an untouched path stays "", the value for a
    // cancelled panel.
    QString path;
    m_progress.ask([&] {
        path = m_window.chooseFile(separator);
        return 0;
    });
    return path;
}

void JobQuestions::message(const QString& title, const QString& text)
{
    m_progress.ask([&] {
        m_window.message(title, text);
        return 0;
    });
}

bool JobQuestions::askYesNo(const QString& title, const QString& text, bool errorIcon)
{
    return m_progress.ask([&] { return int(m_window.askYesNo(title, text, errorIcon)); }) != 0;
}

std::optional<bool> JobQuestions::askYesNoOrCancel(const QString& title, const QString& text, bool errorIcon)
{
    // Three answers do not fit the 0 or 1 of a plain bool, so the optional is carried whole.
    // Without this override the base class would fall back to askYesNo and lose the Cancel answer.
    std::optional<bool> answer;
    m_progress.ask([&] {
        answer = m_window.askYesNoOrCancel(title, text, errorIcon);
        return 0;
    });
    return answer;
}

bool JobQuestions::askToCancel(const QString& title, const QString& text, bool errorIcon)
{
    return m_progress.ask([&] { return int(m_window.askToCancel(title, text, errorIcon)); }) != 0;
}

bool JobQuestions::continueDespiteErrors(const QList<EmployeeRow>& rows)
{
    return m_progress.ask([&] { return int(m_window.continueDespiteErrors(rows)); }) != 0;
}

bool JobQuestions::continueEmployerErrors(const QStringList& names)
{
    return m_progress.ask([&] { return int(m_window.continueEmployerErrors(names)); }) != 0;
}

std::optional<bool> JobQuestions::firstLineIsHeadings(const QString& question, const QString& line)
{
    std::optional<bool> answer;
    m_progress.ask([&] {
        answer = m_window.firstLineIsHeadings(question, line);
        return 0;
    });
    return answer;
}

void JobQuestions::alert(const QString& title, const QString& text)
{
    m_progress.ask([&] {
        m_window.alert(title, text);
        return 0;
    });
}

void JobQuestions::failed(const QString& title, const QString& what, const Failure& why)
{
    m_progress.ask([&] {
        m_window.failed(title, what, why);
        return 0;
    });
}

std::optional<QList<int>> JobQuestions::chooseConflicts(const QList<EmployeeRow>& rows)
{
    // Nothing means Cancel, while an empty list means OK with no row chosen, so the optional must
    // reach the run as it is.
    std::optional<QList<int>> chosen;
    m_progress.ask([&] {
        chosen = m_window.chooseConflicts(rows);
        return 0;
    });
    return chosen;
}

std::optional<QList<int>> JobQuestions::chooseDuplicateLines(const QList<EmployeeRow>& rows,
                                                             const QList<int>& preselected)
{
    std::optional<QList<int>> chosen;
    m_progress.ask([&] {
        chosen = m_window.chooseDuplicateLines(rows, preselected);
        return 0;
    });
    return chosen;
}

std::optional<QList<int>> JobQuestions::chooseLinesToAdd(const QList<EmployeeRow>& rows)
{
    std::optional<QList<int>> chosen;
    m_progress.ask([&] {
        chosen = m_window.chooseLinesToAdd(rows);
        return 0;
    });
    return chosen;
}

std::optional<ChangedSsnChoice> JobQuestions::chooseChangedSsns(const QList<ChangedSsnRow>& rows)
{
    std::optional<ChangedSsnChoice> chosen;
    m_progress.ask([&] {
        chosen = m_window.chooseChangedSsns(rows);
        return 0;
    });
    return chosen;
}

} // namespace fw::import
