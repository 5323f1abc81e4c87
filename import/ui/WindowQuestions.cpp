#include "import/ui/WindowQuestions.h"

#include "app/FormErrorDialog.h"
#include "app/Teller.h"
#include "import/ui/ChangedSsnDlg.h"
#include "import/ui/ConflictRecipientDlg.h"
#include "import/ui/ImportErrorDlg.h"
#include "platform/Platform.h"
#include "storage/company/fwDatabase.h"

#include <QStandardPaths>

namespace fw::import {

QString WindowQuestions::chooseFile(Separator separator)
{
    PanelRequest r;
    r.title = QStringLiteral("Choose the file to import");
    r.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    r.allowedTypes = {separator == Separator::Tab ? QStringLiteral("txt") : QStringLiteral("csv")};
    return fw::platform().openPanel(r);
}

void WindowQuestions::message(const QString& title, const QString& text)
{
    fwDatabase::NewMessageDialog(QString(), text, 4, title, false, false);
}

void WindowQuestions::failed(const QString& title, const QString& what, const Failure& why)
{
    fw::tellFailure(why, title, what);
}

bool WindowQuestions::askYesNo(const QString& title, const QString& text, bool errorIcon)
{
    return fwDatabase::fwMessageBox(QString(), text, 10, title, errorIcon ? 0x200 : 0x400, false) == 2;
}

std::optional<bool> WindowQuestions::askYesNoOrCancel(const QString& title, const QString& text, bool errorIcon)
{
    // Yes, No and Cancel: Esc and the close box answer Cancel.
    switch (fwDatabase::fwMessageBox(QString(), text, 26, title, errorIcon ? 0x200 : 0x400, false)) {
    case 2:
        return true;
    case 16:
        return false;
    default:
        return std::nullopt;
    }
}

bool WindowQuestions::askToCancel(const QString& title, const QString& text, bool errorIcon)
{
    // Yes, No and Cancel: only No goes on, so Esc (Cancel) stops the run.
    return fwDatabase::fwMessageBox(QString(), text, 26, title, errorIcon ? 0x200 : 0x400, false) != 16;
}

bool WindowQuestions::continueDespiteErrors(const QList<EmployeeRow>& rows)
{
    ImportErrorDlg dialog(m_owner, m_people);
    dialog.geterrors(rows);
    return dialog.run() == ImportErrorDlg::ContinueCode;
}

bool WindowQuestions::continueEmployerErrors(const QStringList& names)
{
    FormErrorDialog dialog(m_owner);
    dialog.setWindowFlag(Qt::Window);
    dialog.geterrors(names);
    return dialog.run() == FormErrorDialog::ContinueCode;
}

std::optional<bool> WindowQuestions::firstLineIsHeadings(const QString& question, const QString& line)
{
    AlertRequest r;
    r.windowTitle = QStringLiteral("First Line of the File");
    r.messageText = question;
    // Shown whole: under the question, or in the box's scrolling details
    // when it is too long for a label.
    constexpr qsizetype kLabelChars = 2000;
    if (line.size() <= kLabelChars)
        r.informativeText = line;
    else {
        r.accessoryText = line;
        r.messageText += QStringLiteral(" The line is long: Show Details shows it.");
    }
    r.style = AlertStyle::Warning;
    r.buttons = {QStringLiteral("Skip It: Headings"), QStringLiteral("Import It: %1").arg(m_people.One),
                 QStringLiteral("Cancel")};
    switch (fw::platform().alert(r) - AlertFirstButtonReturn) {
    case 0:
        return true;
    case 1:
        return false;
    default:
        return std::nullopt;
    }
}

void WindowQuestions::alert(const QString& title, const QString& text)
{
    AlertRequest r;
    r.windowTitle = title;
    r.messageText = text;
    r.style = AlertStyle::Critical;
    r.buttons = {QStringLiteral("OK")};
    fw::platform().alert(r);
}

std::optional<QList<int>> WindowQuestions::chooseConflicts(const QList<EmployeeRow>& rows)
{
    ConflictRecipientDlg dialog(m_owner, m_people);
    dialog.geterrors(rows);
    if (dialog.run() != ConflictRecipientDlg::OkCode)
        return std::nullopt;
    return dialog.getselection().value_or(QList<int>{});
}

std::optional<QList<int>> WindowQuestions::chooseDuplicateLines(const QList<EmployeeRow>& rows,
                                                                const QList<int>& preselected)
{
    ConflictRecipientDlg dialog(m_owner, m_people);
    dialog.setPurpose(QStringLiteral("Lines with the Same SSN"),
                      QStringLiteral("These lines of the file have the same SSN. Select the one line of each SSN "
                                     "to import, then press OK: of each, the later line that has a first name is "
                                     "selected. A line not selected is not imported."));
    dialog.geterrors(rows);
    dialog.preselect(preselected);
    if (dialog.run() != ConflictRecipientDlg::OkCode)
        return std::nullopt;
    return dialog.getselection().value_or(QList<int>{});
}

std::optional<QList<int>> WindowQuestions::chooseLinesToAdd(const QList<EmployeeRow>& rows)
{
    ConflictRecipientDlg dialog(m_owner, m_people);
    dialog.setPurpose(QStringLiteral("%1 That May Be on File").arg(m_people.Many),
                      QStringLiteral("The name of each of these lines fits %1 on file, but which one it is, if "
                                     "any, cannot be told for certain, or you chose not to overwrite the one it "
                                     "fits (the reason says which). Select the lines to add as new %1, then press "
                                     "OK. A line not selected is not imported, and no one on file is changed.")
                          .arg(m_people.many));
    dialog.geterrors(rows);
    if (dialog.run() != ConflictRecipientDlg::OkCode)
        return std::nullopt;
    return dialog.getselection().value_or(QList<int>{});
}

std::optional<ChangedSsnChoice> WindowQuestions::chooseChangedSsns(const QList<ChangedSsnRow>& rows)
{
    ChangedSsnDlg dialog(m_owner, m_people);
    dialog.setRows(rows);
    if (dialog.run() != ChangedSsnDlg::OkCode)
        return std::nullopt;
    return dialog.choice();
}

} // namespace fw::import
