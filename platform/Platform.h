#pragma once
// The program's layer over the desktop. Every modal question, panel, the
// clipboard, the browser, printing and network access go through here so that
// tests can answer them from a script (see tests/support/ScriptedPlatform).
// This header includes QtCore only; the widget-based implementation lives in
// platform/qt.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace fw {

enum class AlertStyle { Warning, Informational, Critical };

// A platform alert panel. Buttons are listed left to right in the order the
// caller adds them; the answer is 1000 for the first, 1001 for the second...
struct AlertRequest {
    QString messageText;      // bold first line
    QString informativeText;  // smaller text under it
    QString windowTitle;
    AlertStyle style = AlertStyle::Warning;
    QStringList buttons;      // empty means one "OK"
    QString accessoryText;    // optional extra read-only text
};
constexpr int AlertFirstButtonReturn = 1000;

// The button of an alert that Esc (and the title bar's close) answers: the
// one that changes nothing, Cancel (with or without blanks around it), else
// No; a lone button takes Esc too. -1 when the alert has none of these: Esc
// then answers nothing, so a question that ends in a change must offer one.
int alertEscapeButton(const AlertRequest& request);

struct PanelRequest {
    QString title;
    QString directory;        // start folder
    QStringList allowedTypes; // extensions without dot, e.g. "db", "txt"
    QString proposedName;     // save panels only
    QString prompt;           // button title, optional
    // Save panels: an optional "label + pop-up" accessory under the file
    // list (the pop-up only shows the formats; choosing changes nothing).
    QString accessoryLabel;
    QStringList accessoryChoices;
};

// What the print panel was asked to show before anything is composed.
struct PrintSetup {
    QString jobTitle;
    int pageCount = 1;  // pages of the whole document (an upper bound when not known yet)
    bool pageCountExact = true; // false: pageCount is only the most there can be
    bool landscape = true;
};

// The choices made in the print panel, as the program must honour them.
struct PrintChoice {
    enum class PageSet { All, Odd, Even };
    enum class Sides { One, LongEdge, ShortEdge };

    bool toFile = false;
    QString printer;  // paper: the print queue
    QString fileName; // file: the path chosen
    // Pages of the document, first and last of each run, in the order typed;
    // empty means every page. Read from pageList by readPageList.
    QList<QPair<int, int>> ranges;
    // The Pages text as typed when pages were chosen by number; none when
    // every page was chosen.
    std::optional<QString> pageList;
    // The pages were chosen with the panel's From and To boxes, not typed.
    // The panel may offer more pages than the document turns out to have
    // (its count is not known yet): a To past the document's end means its
    // end, as the boxes would have stopped there.
    bool pagesFromTo = false;
    PageSet pageSet = PageSet::All;
    bool reverse = false;
    int copies = 1;
    bool collate = true;
    Sides sides = Sides::One;
    // The paper the pages go on, in points as held upright, and its name
    // for the print system ("Letter", "A4").
    double paperWidth = 612, paperHeight = 792;
    QString paperName = QStringLiteral("Letter");
    // Further options of the print system chosen in the panel (pages per
    // sheet, banners...), handed on as they are.
    QList<QPair<QByteArray, QByteArray>> extraOptions;
    // A choice the program cannot honour, in words; the job is then refused.
    QString refusal;
};

struct HttpReply {
    int status = 0;          // HTTP status; 0 when no answer came
    QByteArray body;
    QString error;           // empty on a completed exchange
    bool ok() const { return status >= 200 && status < 300; }
    // A success whose body arrived whole.
    bool complete() const { return ok() && error.isEmpty(); }
};

// A modal run of the program held open for its life: a window's, an
// alert's, a panel's (the platform's modal calls hold one each) or a job's
// wait. The event loop then runs inside a question or a job, and what
// arrives from it on its own (the start-up's update check) waits until the
// program is free again (fw::modalUp).
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};
// Whether a ModalScope is held now, on the window's thread.
bool modalUp();

class Platform {
public:
    virtual ~Platform() = default;

    // The modal calls (windows, panels, the clipboard) belong to the window's
    // thread: each checks it is called there (fw::checkThread), so a job
    // that shows one from its own thread is caught as a fault. A job asks
    // through JobProgress::ask instead.

    // Runs the window application-modally until stopModal() is called for it
    // (or it is closed, which answers closeCode). Returns the code.
    int runModal(QWidget* window, int closeCode = 8)
    {
        checkModal("Platform::runModal");
        if (modalRunsEnded())
            return closeCode;
        const ModalScope modal;
        return doRunModal(window, closeCode);
    }
    void stopModal(QWidget* window, int code)
    {
        checkModal("Platform::stopModal");
        doStopModal(window, code);
    }

    int alert(const AlertRequest& request)
    {
        checkModal("Platform::alert");
        if (modalRunsEnded())
            return endedAlert(request);
        const ModalScope modal;
        const int answer = doAlert(request);
        return modalRunsEnded() ? endedAlert(request) : answer;
    }

    // Local paths; empty when the user cancelled.
    QString openPanel(const PanelRequest& request)
    {
        checkModal("Platform::openPanel");
        if (modalRunsEnded())
            return {};
        const ModalScope modal;
        const QString chosen = doOpenPanel(request);
        return modalRunsEnded() ? QString() : chosen;
    }
    QString savePanel(const PanelRequest& request)
    {
        checkModal("Platform::savePanel");
        if (modalRunsEnded())
            return {};
        const ModalScope modal;
        const QString chosen = doSavePanel(request);
        return modalRunsEnded() ? QString() : chosen;
    }
    QString chooseFolder(const PanelRequest& request)
    {
        checkModal("Platform::chooseFolder");
        if (modalRunsEnded())
            return {};
        const ModalScope modal;
        const QString chosen = doChooseFolder(request);
        return modalRunsEnded() ? QString() : chosen;
    }

    // The desktop session ends (a logout, a shutdown, SIGTERM or SIGHUP):
    // no one is there to answer. Every modal run up now ends as its close
    // box ends it (a question's Cancel or No, a panel cancelled), and every
    // one asked from now on answers so at once, without showing.
    void endModalRuns()
    {
        checkModal("Platform::endModalRuns");
        setModalRunsEnded();
        doEndModalRuns();
    }
    static bool modalRunsEnded();

    bool setClipboardText(const QString& text)
    {
        checkModal("Platform::setClipboardText");
        return doSetClipboardText(text);
    }
    QString clipboardText()
    {
        checkModal("Platform::clipboardText");
        return doClipboardText();
    }

    // Opens a web address in the browser. When no browser takes it (the
    // opener cannot start or ends in failure) the address is shown in a box
    // with a button that copies it. The opener runs beside the window, so
    // the box may come after this returns.
    void openUrl(const QUrl& url);
    // Opens a local file with the desktop's opener (argument list, no shell).
    virtual bool openFile(const QString& path) = 0;

    // Shows the print panel for a PDF file and prints it. False when
    // cancelled or failed.
    bool printPdf(const QString& pdfPath, const QString& jobTitle)
    {
        checkModal("Platform::printPdf");
        if (modalRunsEnded())
            return false;
        const ModalScope modal;
        return doPrintPdf(pdfPath, jobTitle) && !modalRunsEnded();
    }
    // The print panel alone, before the document exists. False when
    // cancelled.
    bool choosePrint(const PrintSetup& setup, PrintChoice* choice)
    {
        checkModal("Platform::choosePrint");
        if (modalRunsEnded())
            return false;
        const ModalScope modal;
        return doChoosePrint(setup, choice) && !modalRunsEnded();
    }
    // Hands a finished PDF to the print queue of the choice with its options
    // (copies, collation, sides, paper). False, with error, when the print
    // system refused it.
    virtual bool sendToPrinter(const PrintChoice& choice, const QString& pdfPath, const QString& jobTitle,
                               QString* error) = 0;

    virtual bool networkUp() = 0;
    virtual HttpReply httpHead(const QUrl& url, int timeoutMs) = 0;
    virtual HttpReply httpGet(const QUrl& url, int timeoutMs) = 0;

protected:
    // What each modal call does, behind its thread check.
    virtual int doRunModal(QWidget* window, int closeCode) = 0;
    virtual void doStopModal(QWidget* window, int code) = 0;
    virtual int doAlert(const AlertRequest& request) = 0;
    virtual QString doOpenPanel(const PanelRequest& request) = 0;
    virtual QString doSavePanel(const PanelRequest& request) = 0;
    virtual QString doChooseFolder(const PanelRequest& request) = 0;
    virtual bool doSetClipboardText(const QString& text) = 0;
    virtual QString doClipboardText() = 0;
    virtual bool doPrintPdf(const QString& pdfPath, const QString& jobTitle) = 0;
    virtual bool doChoosePrint(const PrintSetup& setup, PrintChoice* choice) = 0;
    // Hands the address to the desktop's opener and calls opened once, on
    // the window's thread, with whether a browser took it.
    virtual void doOpenUrl(const QUrl& url, std::function<void(bool opened)> opened) = 0;
    // Ends the modal runs up now (endModalRuns); a platform whose runs
    // answer at once has none to end.
    virtual void doEndModalRuns() {}

private:
    static void checkModal(const char* what);
    static void setModalRunsEnded();
    // What an alert answers once the runs ended: the button Esc answers,
    // else its only one.
    static int endedAlert(const AlertRequest& request);
    // The box with the address that no browser took.
    void showUnopenedAddress(const QUrl& url);
};

// The pages of a Pages text, read by the program itself so that a text it
// cannot read is never taken for every page: numbers and ranges ("2-4")
// separated by commas, blanks allowed around each. A text that cannot be
// read, a page 0, a range that runs backwards or a page past the document's
// end gives no ranges and a refusal that names the text and says what to
// type. With toTheEnd (the From and To boxes) a range that runs past the
// end stops at it; one that starts past it is still refused.
struct PageListReading {
    QList<QPair<int, int>> ranges;
    QString refusal;
};
PageListReading readPageList(const QString& text, const PrintSetup& setup, bool toTheEnd = false);
// A print panel's choice with its Pages text read: the ranges, or the
// choice refused.
void applyPageList(PrintChoice& choice, const PrintSetup& setup);

// A count of pages in words: "1 page", "34 pages".
QString pagesText(qint64 pages);
// What to choose in a document of that many pages: "Choose page 1.",
// "Choose pages from 1 to 34."
QString choosePagesText(qint64 pages);

// The options the print system receives for a choice: the program composes
// the chosen pages itself, so no page selection is passed on; copies,
// collation, sides, the paper's name and, for two-sided sheets, Reverse are.
QList<QPair<QByteArray, QByteArray>> printSystemOptions(const PrintChoice& choice);

// The platform in use. The application installs the Qt one; tests install a
// scripted one. Not owned.
Platform& platform();
void setPlatform(Platform* p);
bool hasPlatform();

} // namespace fw
