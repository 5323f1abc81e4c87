#pragma once
#include "platform/Platform.h"

#include <QHash>
#include <QPageSize>
#include <QPointer>
#include <QSize>

#include <memory>

class QAbstractButton;
class QComboBox;
class QEventLoop;
class QLineEdit;
class QPrintDialog;
class QFont;
class QMessageBox;

namespace fw {

// The platform on Qt Widgets, used by the application.
class QtPlatform : public Platform {
public:
    int doRunModal(QWidget* window, int closeCode) override;
    void doEndModalRuns() override;
    void doStopModal(QWidget* window, int code) override;
    int doAlert(const AlertRequest& request) override;
    QString doOpenPanel(const PanelRequest& request) override;
    QString doSavePanel(const PanelRequest& request) override;
    QString doChooseFolder(const PanelRequest& request) override;
    bool doSetClipboardText(const QString& text) override;
    QString doClipboardText() override;
    void doOpenUrl(const QUrl& url, std::function<void(bool opened)> opened) override;
    bool openFile(const QString& path) override;
    bool doPrintPdf(const QString& pdfPath, const QString& jobTitle) override;
    bool doChoosePrint(const PrintSetup& setup, PrintChoice* choice) override;
    bool sendToPrinter(const PrintChoice& choice, const QString& pdfPath, const QString& jobTitle,
                       QString* error) override;
    bool networkUp() override;
    HttpReply httpHead(const QUrl& url, int timeoutMs) override;
    HttpReply httpGet(const QUrl& url, int timeoutMs) override;

private:
    struct Run {
        QEventLoop* loop = nullptr;
        int code = 0;
        int closeCode = 0;
        bool stopped = false;
    };
    QHash<QWidget*, Run*> m_runs;
    // The printer chosen last, which the next print panel opens on.
    QByteArray m_lastPrinter;
    HttpReply http(const QUrl& url, int timeoutMs, bool head);
    // Whether a file panel may open now; when not, says why.
    bool panelMayOpen(const PanelRequest& request);
};

// What the print system holds about a queue's default paper, as it reads
// it: sizes in hundredths of a millimetre, names as the print system gives
// them.
struct QueueDefaults {
    QByteArray chosenMedia;  // the "media" option set for the queue (lpoptions)
    QSize mediaColSize;      // media-col-default's media-size
    QByteArray mediaColName; // media-col-default's media-size-name
    QByteArray mediaDefault; // media-default
    QByteArray ppdPageSize;  // the PPD's *DefaultPageSize
    QByteArray systemMedia;  // the print system's answer when the queue names none
};
// The queue's own default paper: media-col-default and the PPD's default
// page size come before the system's paper. Invalid when nothing is known.
QPageSize queueDefaultPaper(const QueueDefaults& defaults);
// What the print system holds about a queue ("" the default queue).
QueueDefaults readQueueDefaults(const QByteArray& queue);

// The queue a print panel opens on: the one chosen last while the print
// system still has it, else the system's default.
QByteArray startQueue(const QByteArray& lastChosen, const QByteArray& systemDefault, const QList<QByteArray>& queues);

// The print panel's page choices, reached by their object names inside Qt's
// QPrintDialog, as QPrinter's public API does not give them. The From and
// To boxes are read through QPrinter (printRange, pageRanges, fromPage,
// toPage); but the Pages text reaches QPrinter only as the print system's
// "page-ranges" option, after Qt has dropped what it cannot read and merged
// and sorted the rest, while the program reads the text itself (readPageList)
// and says what it cannot read; the page set (All, Odd, Even) reaches it only
// as the "page-set" option, turned round when the From box starts on an even
// page; and Qt greys out both for a PDF file, which the program writes
// itself and gives them. tst_platform (printPanelKeepsItsPageControls) fails
// when a Qt update renames or drops them; without them the program falls
// back on QPrinter's From and To and Qt's options.
struct PanelPageControls {
    QAbstractButton* byNumber = nullptr; // "Pages" (pagesRadioButton)
    QLineEdit* pagesText = nullptr;      // its text (pagesLineEdit)
    QComboBox* pageSet = nullptr;        // All, Odd or Even pages (pageSetCombo)
};
PanelPageControls panelPageControls(const QPrintDialog& dialog);

// The width a top-level window needs so that the title bar does not cut its
// title short.
int widthForTitle(const QString& title, const QFont& font);

// The alert box of a request, sized to its title and text; buttons receives
// its buttons in the request's order.
std::unique_ptr<QMessageBox> makeAlertBox(const AlertRequest& request, QList<QAbstractButton*>& buttons);

// Qt file-dialog name filters for a list of extensions.
QString nameFilterFor(const QStringList& types);

// Hands the desktop session manager's requests to save work to the session's
// watch (fw::SessionEndWatch::deliverSaveWork), for as long as the
// application object lives. Once, after the application object is made.
void forwardSessionRequests();

} // namespace fw
