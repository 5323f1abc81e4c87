#include "platform/qt/QtPlatform.h"
#include "platform/qt/HttpExchange.h"
#include "platform/SafeCopy.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include <cups/cups.h>

namespace fw {

namespace {
// Ends a modal run when the user closes the window from its title bar.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget* w, std::function<void()> onClose)
        : QObject(w), m_onClose(std::move(onClose)) { w->installEventFilter(this); }
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Close)
            m_onClose();
        return false;
    }
private:
    std::function<void()> m_onClose;
};

// A window without an owner is left to the window manager, which may stack
// it under the window in front (a progress window the user is watching)
// when it opens during a running job, out of sight. It is tied to the
// window in front instead, which window managers keep it above.
void keepAboveFront(QWidget& window)
{
    if (window.parentWidget())
        return;
    QWidget* front = QApplication::activeModalWidget();
    if (!front || front == &window)
        front = QApplication::activeWindow();
    if (!front || front == &window)
        return;
    window.winId(); // the native window, so that it has a handle to tie
    QWindow* handle = window.windowHandle();
    QWindow* owner = front->window()->windowHandle();
    if (handle && owner && owner != handle)
        handle->setTransientParent(owner);
}
} // namespace

QString nameFilterFor(const QStringList& types)
{
    if (types.isEmpty())
        return {};
    QStringList globs;
    for (const QString& t : types)
        globs << QStringLiteral("*.") + t;
    return QStringLiteral("Files (%1)").arg(globs.join(QLatin1Char(' ')));
}

int QtPlatform::runModal(QWidget* window, int closeCode)
{
    if (!window)
        return closeCode;
    Run run;
    QEventLoop loop;
    run.loop = &loop;
    m_runs.insert(window, &run);
    QPointer<QWidget> guard(window);
    auto* watcher = new CloseWatcher(window, [&run, closeCode] {
        if (!run.stopped) {
            run.stopped = true;
            run.code = closeCode;
            run.loop->exit(0);
        }
    });
    const Qt::WindowModality old = window->windowModality();
    window->setWindowModality(Qt::ApplicationModal);
    keepAboveFront(*window);
    window->show();
    window->raise();
    window->activateWindow();
    if (!run.stopped)
        loop.exec(QEventLoop::DialogExec);
    m_runs.remove(window);
    if (guard) {
        delete watcher;
        guard->hide();
        guard->setWindowModality(old);
    }
    return run.code;
}

void QtPlatform::stopModal(QWidget* window, int code)
{
    Run* run = m_runs.value(window);
    if (!run || run->stopped)
        return;
    run->stopped = true;
    run->code = code;
    run->loop->exit(0);
}

int widthForTitle(const QString& title, const QFont& font)
{
    if (title.isEmpty())
        return 0;
    // Title bars draw in a bold, often larger face and keep room for their
    // own buttons on the left or right.
    QFont bold = font;
    bold.setBold(true);
    constexpr int kTitleBarButtons = 150;
    return QFontMetrics(bold).horizontalAdvance(title) * 11 / 10 + kTitleBarButtons;
}

std::unique_ptr<QMessageBox> makeAlertBox(const AlertRequest& request, QList<QAbstractButton*>& buttons)
{
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(request.windowTitle);
    box->setText(request.messageText);
    box->setInformativeText(request.informativeText);
    if (!request.accessoryText.isEmpty())
        box->setDetailedText(request.accessoryText);
    switch (request.style) {
    case AlertStyle::Warning: box->setIcon(QMessageBox::Warning); break;
    case AlertStyle::Informational: box->setIcon(QMessageBox::Information); break;
    case AlertStyle::Critical: box->setIcon(QMessageBox::Critical); break;
    }
    const QStringList titles = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    buttons.clear();
    for (const QString& t : titles)
        buttons << box->addButton(t, QMessageBox::ActionRole);
    box->setDefaultButton(static_cast<QPushButton*>(buttons.first()));

    // The box sizes itself to the screen, not to its title, and on a small
    // screen breaks even short lines. It is made wide enough for the title
    // and for the longest line of its text, up to a readable measure.
    QFont bold = box->font();
    bold.setBold(true);
    const QFontMetrics plain(box->font());
    const QFontMetrics strong(bold);
    constexpr int kIconAndMargins = 130;
    constexpr int kMost = 620;
    int want = widthForTitle(request.windowTitle, box->font());
    for (const QString& line : request.messageText.split(QLatin1Char('\n')))
        want = std::max(want, strong.horizontalAdvance(line) + kIconAndMargins);
    for (const QString& line : request.informativeText.split(QLatin1Char('\n')))
        want = std::max(want, plain.horizontalAdvance(line) + kIconAndMargins);
    want = std::min(want, kMost);
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(want, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0,
                      1, grid->columnCount());
    return box;
}

int QtPlatform::alert(const AlertRequest& request)
{
    QList<QAbstractButton*> buttons;
    std::unique_ptr<QMessageBox> box = makeAlertBox(request, buttons);
    keepAboveFront(*box);
    box->exec();
    const int i = buttons.indexOf(box->clickedButton());
    return AlertFirstButtonReturn + (i < 0 ? 0 : i);
}

QString QtPlatform::openPanel(const PanelRequest& request)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title, request.directory,
                                        nameFilterFor(request.allowedTypes));
}

QString QtPlatform::savePanel(const PanelRequest& request)
{
    QString start = request.directory;
    if (!request.proposedName.isEmpty())
        start = QDir(request.directory).filePath(request.proposedName);
    if (!request.accessoryLabel.isEmpty()) {
        // The accessory needs Qt's own dialog, whose layout can take it.
        QFileDialog dlg(QApplication::activeWindow(), request.title, start, nameFilterFor(request.allowedTypes));
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        if (!request.proposedName.isEmpty())
            dlg.selectFile(request.proposedName);
        if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) {
            auto* label = new QLabel(request.accessoryLabel, &dlg);
            auto* formats = new QComboBox(&dlg);
            formats->addItems(request.accessoryChoices);
            const int row = grid->rowCount();
            grid->addWidget(label, row, 0);
            grid->addWidget(formats, row, 1);
        }
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return {};
        return dlg.selectedFiles().constFirst();
    }
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title, start,
                                        nameFilterFor(request.allowedTypes));
}

QString QtPlatform::chooseFolder(const PanelRequest& request)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.title, request.directory);
}

bool QtPlatform::setClipboardText(const QString& text)
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    cb->clear();
    cb->setText(text);
    return cb->text() == text;
}

QString QtPlatform::clipboardText()
{
    QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->text() : QString();
}

bool QtPlatform::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtPlatform::openFile(const QString& path)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

bool QtPlatform::printPdf(const QString& pdfPath, const QString& jobTitle)
{
    QPdfDocument doc;
    if (doc.load(pdfPath) != QPdfDocument::Error::None || doc.pageCount() < 1) {
        QMessageBox::warning(QApplication::activeWindow(), jobTitle,
                             QStringLiteral("The document to print could not be read."));
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobTitle);
    const QSizeF first = doc.pagePointSize(0);
    printer.setPageOrientation(first.width() > first.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFromTo(1, doc.pageCount());
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    dlg.setWindowTitle(jobTitle);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // "Print to File (PDF)": the document itself is the file, exact and not
    // re-rasterised; an earlier file of that name stays until the copy is whole.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const QString target = printer.outputFileName();
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(pdfPath).absoluteFilePath())
            return true;
        QString error;
        if (!copyFileSafely(pdfPath, target, &error)) {
            QMessageBox::warning(QApplication::activeWindow(), jobTitle, error);
            return false;
        }
        return true;
    }
    // Paper: the PDF goes to the print system as it is (vectors, the
    // printer's own resolution), with the choices made in the panel.
    const QByteArray name = printer.printerName().toLocal8Bit();
    if (name.isEmpty()) {
        QMessageBox::warning(QApplication::activeWindow(), jobTitle, QStringLiteral("No printer was chosen."));
        return false;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    count = cupsAddOption("copies", QByteArray::number(std::max(1, printer.copyCount())).constData(), count, &options);
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        const QByteArray range = QByteArray::number(printer.fromPage()) + '-' +
                                 QByteArray::number(printer.toPage() > 0 ? printer.toPage() : doc.pageCount());
        count = cupsAddOption("page-ranges", range.constData(), count, &options);
    }
    count = cupsAddOption("collate", printer.collateCopies() ? "true" : "false", count, &options);
    if (printer.duplex() == QPrinter::DuplexLongSide)
        count = cupsAddOption("sides", "two-sided-long-edge", count, &options);
    else if (printer.duplex() == QPrinter::DuplexShortSide)
        count = cupsAddOption("sides", "two-sided-short-edge", count, &options);
    count = cupsAddOption("fit-to-page", "false", count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(pdfPath).constData(),
                                   jobTitle.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0) {
        QMessageBox::warning(QApplication::activeWindow(), jobTitle,
                             QStringLiteral("The forms could not be sent to the printer \"%1\".\n%2")
                                 .arg(printer.printerName(), QString::fromLocal8Bit(cupsLastErrorString())));
        return false;
    }
    return true;
}

bool QtPlatform::networkUp()
{
    const auto ifaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : ifaces) {
        const auto f = i.flags();
        if ((f & QNetworkInterface::IsUp) && (f & QNetworkInterface::IsRunning) && !(f & QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

HttpReply QtPlatform::http(const QUrl& url, int timeoutMs, bool head)
{
    // However long the whole exchange may take, a request that hears nothing
    // (a name lookup or a server that does not answer) gives up soon.
    constexpr int kSilenceMs = 15000;
    return http::exchange(url, timeoutMs, kSilenceMs, head);
}

HttpReply QtPlatform::httpHead(const QUrl& url, int timeoutMs) { return http(url, timeoutMs, true); }
HttpReply QtPlatform::httpGet(const QUrl& url, int timeoutMs) { return http(url, timeoutMs, false); }

} // namespace fw
