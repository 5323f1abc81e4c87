#pragma once
// A platform that answers every modal question from queues the test fills,
// and records everything that was shown. A question with no answer queued
// stops the test at once: nothing ever waits for a person.

#include "platform/Platform.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QQueue>
#include <functional>

namespace fw::test {

struct ShownWindow {
    QString className;
    QString objectName;
    QString title;
    QStringList texts;    // visible labels, text views and fields
    QStringList buttons;  // visible, enabled push-button titles
    int result = 0;
};

class ScriptedPlatform : public Platform {
public:
    // Answer for the next modal run. The function may drive the window
    // (click its buttons, fill its fields); when something in it calls
    // stopModal, that code is the result, otherwise the function's own
    // return value is.
    using ModalAnswer = std::function<int(QWidget*)>;
    void answerModal(ModalAnswer a) { m_modal.enqueue(std::move(a)); }
    void answerModalCode(int code) { m_modal.enqueue([code](QWidget*) { return code; }); }
    // Clicks the visible push button with this title.
    void answerModalClick(const QString& buttonTitle);

    void answerAlert(int code) { m_alert.enqueue(code); }
    // Presses Esc in the next alert: it answers the button the real box
    // gives Esc (fw::alertEscapeButton); an alert with none stops the test.
    void answerAlertEscape() { m_alert.enqueue(kEscape); }
    void answerOpenPanel(const QString& path) { m_open.enqueue(path); }
    void answerSavePanel(const QString& path) { m_save.enqueue(path); }
    // Accepts the name the panel proposes, in folder.
    void answerSavePanelProposed(const QString& folder) { m_save.enqueue(kProposedIn + folder); }
    void answerFolderPanel(const QString& path) { m_folder.enqueue(path); }
    // The print panel: true accepts with the default choice (the queue
    // "Scripted", US Letter), false cancels; or a whole choice.
    void answerPrint(bool ok) { m_print.enqueue(ok); }
    void answerPrintChoice(const PrintChoice& c) { m_choices.enqueue(c); }
    // The print system refuses the next jobs handed to it.
    void setPrinterRefuses(bool r) { m_printerRefuses = r; }
    void setHttpReply(const QUrl& url, const HttpReply& r) { m_http.insert(url.toString(), r); }
    void setNetworkUp(bool up) { m_networkUp = up; }
    void setClipboardRefuses(bool r) { m_clipboardRefuses = r; }
    // Whether a browser takes the addresses opened from now on.
    void setOpenUrlResult(bool ok) { m_openUrlResult = ok; }

    bool allAnswersUsed() const;

    // What was shown.
    QList<ShownWindow> modals;
    QList<AlertRequest> alerts;
    QList<PanelRequest> panels;
    QList<QUrl> urlsOpened;
    QStringList filesOpened;
    QStringList printedFiles;
    // The bytes of each printed file as handed over (it may be gone later),
    // and the job titles.
    QList<QByteArray> printedBytes;
    QStringList printTitles;
    // What the print panel was asked to show, and each job handed to the
    // print system with its choice.
    QList<PrintSetup> printSetups;
    QList<PrintChoice> printJobs;
    QList<QUrl> httpRequests;

    // Platform
    int doRunModal(QWidget* window, int closeCode) override;
    void doStopModal(QWidget* window, int code) override;
    int doAlert(const AlertRequest& request) override;
    QString doOpenPanel(const PanelRequest& request) override;
    QString doSavePanel(const PanelRequest& request) override;
    QString doChooseFolder(const PanelRequest& request) override;
    bool doSetClipboardText(const QString& text) override;
    QString doClipboardText() override { return m_clipboard; }
    void doOpenUrl(const QUrl& url, std::function<void(bool opened)> opened) override;
    bool openFile(const QString& path) override;
    bool doPrintPdf(const QString& pdfPath, const QString& jobTitle) override;
    bool doChoosePrint(const PrintSetup& setup, PrintChoice* choice) override;
    bool sendToPrinter(const PrintChoice& choice, const QString& pdfPath, const QString& jobTitle,
                       QString* error) override;
    bool networkUp() override { return m_networkUp; }
    HttpReply httpHead(const QUrl& url, int timeoutMs) override;
    HttpReply httpGet(const QUrl& url, int timeoutMs) override;

    static ShownWindow snapshot(QWidget* w);

private:
    static constexpr int kEscape = -0x7fff;
    inline static const QString kProposedIn = QStringLiteral("\x01proposed-in:");
    QQueue<ModalAnswer> m_modal;
    QQueue<int> m_alert;
    QQueue<QString> m_open, m_save, m_folder;
    QQueue<bool> m_print;
    QQueue<PrintChoice> m_choices;
    bool m_printerRefuses = false;
    QHash<QString, HttpReply> m_http;
    QHash<QWidget*, int> m_stopped;
    QString m_clipboard;
    bool m_networkUp = true;
    bool m_clipboardRefuses = false;
    bool m_openUrlResult = true;
};

} // namespace fw::test
