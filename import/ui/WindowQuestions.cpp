#include "import/ui/WindowQuestions.h"

#include "app/FormErrorDialog.h"
#include "import/ui/ConflictRecipientDlg.h"
#include "platform/Platform.h"
#include "storage/company/fwDatabase.h"

#include <QApplication>
#include <QProgressDialog>
#include <QStandardPaths>

namespace fw::import {

WindowQuestions::~WindowQuestions()
{
    delete m_progress;
}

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

bool WindowQuestions::askYesNo(const QString& title, const QString& text, bool errorIcon)
{
    return fwDatabase::fwMessageBox(QString(), text, 10, title, errorIcon ? 0x200 : 0x400, false) == 2;
}

bool WindowQuestions::continueDespiteErrors(const QStringList& names)
{
    FormErrorDialog dialog(m_owner);
    dialog.setWindowFlag(Qt::Window);
    dialog.geterrors(names);
    dialog.caption();
    return dialog.run() == FormErrorDialog::ContinueCode;
}

bool WindowQuestions::continueEmployerErrors(const QStringList& names)
{
    FormErrorDialog dialog(m_owner);
    dialog.setWindowFlag(Qt::Window);
    dialog.geterrors(names);
    return dialog.run() == FormErrorDialog::ContinueCode;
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

std::optional<QList<int>> WindowQuestions::chooseConflicts(const QStringList& names)
{
    ConflictRecipientDlg dialog(m_owner);
    dialog.geterrors(names);
    if (dialog.run() != ConflictRecipientDlg::OkCode)
        return std::nullopt;
    return dialog.getselection().value_or(QList<int>{});
}

void WindowQuestions::progress(int done, int total)
{
    if (total < kProgressFrom)
        return;
    if (!m_progress) {
        m_progress = new QProgressDialog(QStringLiteral("Storing the imported employees..."), QString(), 0, total,
                                         m_owner);
        m_progress->setObjectName(QStringLiteral("ImportProgress"));
        m_progress->setWindowTitle(QStringLiteral("Importing"));
        m_progress->setWindowModality(Qt::ApplicationModal);
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
    }
    m_progress->setValue(done);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (done >= total)
        m_progress->hide();
}

} // namespace fw::import
