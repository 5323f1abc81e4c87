#include "tests/support/ScriptedPlatform.h"

#include <QFile>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>
#include <QtGlobal>

namespace fw::test {

namespace {
[[noreturn]] void unanswered(const char* what, const QString& detail)
{
    qFatal("ScriptedPlatform: no answer queued for %s (%s)", what, qPrintable(detail));
}
} // namespace

ShownWindow ScriptedPlatform::snapshot(QWidget* w)
{
    ShownWindow s;
    s.className = QString::fromLatin1(w->metaObject()->className());
    s.objectName = w->objectName();
    s.title = w->windowTitle();
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w))
            continue;
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->text().isEmpty())
            s.texts << l->text();
        else if (auto* t = qobject_cast<QTextEdit*>(c); t && !t->toPlainText().isEmpty())
            s.texts << t->toPlainText();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(c); p && !p->toPlainText().isEmpty())
            s.texts << p->toPlainText();
        else if (auto* e = qobject_cast<QLineEdit*>(c); e && !e->text().isEmpty())
            s.texts << e->text();
        else if (auto* b = qobject_cast<QPushButton*>(c); b && b->isEnabled())
            s.buttons << b->text();
    }
    return s;
}

void ScriptedPlatform::answerModalClick(const QString& buttonTitle)
{
    answerModal([buttonTitle](QWidget* w) {
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (b->text() == buttonTitle && b->isVisibleTo(w) && b->isEnabled()) {
                b->click();
                return -1;
            }
        }
        qFatal("ScriptedPlatform: no button \"%s\" in %s", qPrintable(buttonTitle),
               w->metaObject()->className());
    });
}

bool ScriptedPlatform::allAnswersUsed() const
{
    return m_modal.isEmpty() && m_alert.isEmpty() && m_open.isEmpty() && m_save.isEmpty()
        && m_folder.isEmpty() && m_print.isEmpty() && m_choices.isEmpty();
}

int ScriptedPlatform::doRunModal(QWidget* window, int closeCode)
{
    if (!window)
        return closeCode;
    ShownWindow shown = snapshot(window);
    if (m_modal.isEmpty())
        unanswered("modal window", shown.className + QLatin1Char(' ') + shown.title);
    ModalAnswer answer = m_modal.dequeue();
    QPointer<QWidget> guard(window);
    const int returned = answer(window);
    int code = returned;
    if (auto it = m_stopped.find(window); it != m_stopped.end()) {
        code = it.value();
        m_stopped.erase(it);
    }
    shown.result = code;
    modals << shown;
    if (guard)
        guard->hide();
    return code;
}

void ScriptedPlatform::doStopModal(QWidget* window, int code)
{
    if (!m_stopped.contains(window))
        m_stopped.insert(window, code);
}

int ScriptedPlatform::doAlert(const AlertRequest& request)
{
    alerts << request;
    if (m_alert.isEmpty())
        unanswered("alert", request.messageText);
    const int code = m_alert.dequeue();
    if (code != kEscape)
        return code;
    const int quiet = alertEscapeButton(request);
    if (quiet < 0)
        qFatal("ScriptedPlatform: Esc answers nothing in the alert \"%s\"", qPrintable(request.messageText));
    return AlertFirstButtonReturn + quiet;
}

QString ScriptedPlatform::doOpenPanel(const PanelRequest& request)
{
    panels << request;
    if (m_open.isEmpty())
        unanswered("open panel", request.title);
    return m_open.dequeue();
}

QString ScriptedPlatform::doSavePanel(const PanelRequest& request)
{
    panels << request;
    if (m_save.isEmpty())
        unanswered("save panel", request.title);
    const QString answer = m_save.dequeue();
    if (answer.startsWith(kProposedIn))
        return answer.mid(kProposedIn.size()) + QLatin1Char('/') + request.proposedName;
    return answer;
}

QString ScriptedPlatform::doChooseFolder(const PanelRequest& request)
{
    panels << request;
    if (m_folder.isEmpty())
        unanswered("folder panel", request.title);
    return m_folder.dequeue();
}

bool ScriptedPlatform::doSetClipboardText(const QString& text)
{
    if (m_clipboardRefuses)
        return false;
    m_clipboard = text;
    return true;
}

void ScriptedPlatform::doOpenUrl(const QUrl& url, std::function<void(bool opened)> opened)
{
    urlsOpened << url;
    opened(m_openUrlResult);
}

bool ScriptedPlatform::openFile(const QString& path)
{
    filesOpened << path;
    return true;
}

bool ScriptedPlatform::doPrintPdf(const QString& pdfPath, const QString& jobTitle)
{
    printedFiles << pdfPath;
    QFile f(pdfPath);
    printedBytes << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    printTitles << jobTitle;
    return m_print.isEmpty() ? true : m_print.dequeue();
}

bool ScriptedPlatform::doChoosePrint(const PrintSetup& setup, PrintChoice* choice)
{
    printSetups << setup;
    if (!m_choices.isEmpty()) {
        *choice = m_choices.dequeue();
        // A Pages text is read as the real panel reads it.
        applyPageList(*choice, setup);
        return true;
    }
    if (!m_print.isEmpty() && !m_print.dequeue())
        return false;
    *choice = PrintChoice();
    choice->printer = QStringLiteral("Scripted");
    return true;
}

bool ScriptedPlatform::sendToPrinter(const PrintChoice& choice, const QString& pdfPath, const QString& jobTitle,
                                     QString* error)
{
    printedFiles << pdfPath;
    QFile f(pdfPath);
    printedBytes << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    printTitles << jobTitle;
    printJobs << choice;
    if (m_printerRefuses && error)
        *error = QStringLiteral("The scripted print system refused the job.");
    return !m_printerRefuses;
}

HttpReply ScriptedPlatform::httpHead(const QUrl& url, int)
{
    httpRequests << url;
    if (!m_networkUp)
        return {0, {}, QStringLiteral("offline")};
    HttpReply r = m_http.value(url.toString(), HttpReply{404, {}, {}});
    r.body.clear();
    return r;
}

HttpReply ScriptedPlatform::httpGet(const QUrl& url, int)
{
    httpRequests << url;
    if (!m_networkUp)
        return {0, {}, QStringLiteral("offline")};
    return m_http.value(url.toString(), HttpReply{404, {}, {}});
}

} // namespace fw::test
