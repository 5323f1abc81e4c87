#include "platform/qt/QtPlatform.h"
#include "platform/qt/BrowserOpener.h"
#include "platform/qt/HttpExchange.h"
#include "platform/Failure.h"
#include "platform/SafeCopy.h"
#include "platform/ThreadStart.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrintEngine>
#include <QPageRanges>
#include <QPageSize>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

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

int QtPlatform::doRunModal(QWidget* window, int closeCode)
{
    if (!window)
        return closeCode;
    Run run;
    QEventLoop loop;
    run.loop = &loop;
    run.closeCode = closeCode;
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

void QtPlatform::doStopModal(QWidget* window, int code)
{
    Run* run = m_runs.value(window);
    if (!run || run->stopped)
        return;
    run->stopped = true;
    run->code = code;
    run->loop->exit(0);
}

void QtPlatform::doEndModalRuns()
{
    // The runs of windows end as their close box ends them; Qt's own
    // dialogs (alerts, panels, the print panel) are rejected, and a pop-up
    // menu closes. The job's progress window is not one of these: the job
    // ends it once it has stopped.
    for (Run* run : std::as_const(m_runs))
        if (!run->stopped) {
            run->stopped = true;
            run->code = run->closeCode;
            run->loop->exit(0);
        }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->isVisible() && dialog->isModal() && !qobject_cast<QProgressDialog*>(dialog))
            dialog->done(QDialog::Rejected);
    }
    while (QWidget* popup = QApplication::activePopupWidget())
        if (!popup->close())
            break;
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

namespace {
// Y and N, alone or with Alt, press a box's Yes or No button.
class YesNoKeys : public QObject {
public:
    explicit YesNoKeys(QWidget* box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Y && key->key() != Qt::Key_N) || (mods != Qt::NoModifier && mods != Qt::AltModifier))
            return false;
        const QString title = key->key() == Qt::Key_Y ? QStringLiteral("Yes") : QStringLiteral("No");
        for (QAbstractButton* b : m_box->findChildren<QAbstractButton*>()) {
            if (b->isVisibleTo(m_box) && b->isEnabled() && QString(b->text()).remove(QLatin1Char('&')) == title) {
                b->click();
                return true;
            }
        }
        return false;
    }

private:
    QWidget* m_box;
};
} // namespace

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
    box->installEventFilter(new YesNoKeys(box.get()));
    box->setDefaultButton(static_cast<QPushButton*>(buttons.first()));
    // Esc answers the button that does nothing (the scripted platform reads
    // the same rule).
    if (const int quiet = alertEscapeButton(request); quiet >= 0)
        box->setEscapeButton(buttons.at(quiet));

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

int QtPlatform::doAlert(const AlertRequest& request)
{
    QList<QAbstractButton*> buttons;
    std::unique_ptr<QMessageBox> box = makeAlertBox(request, buttons);
    keepAboveFront(*box);
    box->exec();
    const int i = buttons.indexOf(box->clickedButton());
    return AlertFirstButtonReturn + (i < 0 ? 0 : i);
}

bool QtPlatform::panelMayOpen(const PanelRequest& request)
{
    // A file panel starts a thread of Qt's own as it is made (the reader of
    // the folder it shows), whose event loop takes a descriptor: one that
    // could not have it would end the program. So the panel opens only where
    // a thread may start beside what the panel opens here meanwhile (its
    // settings, their lock, what they read beside them, the folder's watch);
    // else the want is told and the panel answers as one cancelled.
    constexpr int kPanelOwnFiles = 4;
    const int wanting = wantForThread(kPanelOwnFiles);
    if (wanting == 0)
        return true;
    AlertRequest told;
    told.windowTitle = request.title;
    told.messageText = QStringLiteral("The window to choose a file could not be opened.");
    told.informativeText = failureMessage(
        resourceFailure(wanting, request.directory, QStringLiteral("The window \"%1\" could not be opened").arg(request.title)),
        QString());
    alert(told);
    return false;
}

QString QtPlatform::doOpenPanel(const PanelRequest& request)
{
    if (!panelMayOpen(request))
        return {};
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title, request.directory,
                                        nameFilterFor(request.allowedTypes));
}

QString QtPlatform::doSavePanel(const PanelRequest& request)
{
    if (!panelMayOpen(request))
        return {};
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

QString QtPlatform::doChooseFolder(const PanelRequest& request)
{
    if (!panelMayOpen(request))
        return {};
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.title, request.directory);
}

bool QtPlatform::doSetClipboardText(const QString& text)
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    cb->clear();
    cb->setText(text);
    return cb->text() == text;
}

QString QtPlatform::doClipboardText()
{
    QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->text() : QString();
}

void QtPlatform::doOpenUrl(const QUrl& url, std::function<void(bool opened)> opened)
{
    runOpener(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)}, kOpenerGraceMs, std::move(opened));
}

bool QtPlatform::openFile(const QString& path)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

namespace {
QByteArray defaultQueue();
QList<QByteArray> queueNames();
} // namespace

PanelPageControls panelPageControls(const QPrintDialog& dialog)
{
    PanelPageControls c;
    c.byNumber = dialog.findChild<QAbstractButton*>(QStringLiteral("pagesRadioButton"));
    c.pagesText = dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
    c.pageSet = dialog.findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
    return c;
}

bool QtPlatform::doPrintPdf(const QString& pdfPath, const QString& jobTitle)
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
    if (const QByteArray queue = startQueue(m_lastPrinter, defaultQueue(), queueNames()); !queue.isEmpty())
        printer.setPrinterName(QString::fromLocal8Bit(queue));
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    dlg.setWindowTitle(jobTitle);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (printer.outputFormat() != QPrinter::PdfFormat && !printer.printerName().isEmpty())
        m_lastPrinter = printer.printerName().toLocal8Bit();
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
    // This document is made before the panel, so the print system picks
    // its pages, in the order and set chosen.
    if (printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty())
        count = cupsAddOption("page-ranges", printer.pageRanges().toString().toLatin1().constData(), count, &options);
    else if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        const QByteArray range = QByteArray::number(printer.fromPage()) + '-' +
                                 QByteArray::number(printer.toPage() > 0 ? printer.toPage() : doc.pageCount());
        count = cupsAddOption("page-ranges", range.constData(), count, &options);
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        count = cupsAddOption("outputorder", "reverse", count, &options);
    if (const auto* set = panelPageControls(dlg).pageSet; set && set->isEnabled())
        if (set->currentIndex() == 1 || set->currentIndex() == 2)
            count = cupsAddOption("page-set", set->currentIndex() == 1 ? "odd" : "even", count, &options);
    count = cupsAddOption("media", printer.pageLayout().pageSize().key().toLatin1().constData(), count, &options);
    count = cupsAddOption("collate", printer.collateCopies() ? "true" : "false", count, &options);
    if (printer.duplex() == QPrinter::DuplexLongSide)
        count = cupsAddOption("sides", "two-sided-long-edge", count, &options);
    else if (printer.duplex() == QPrinter::DuplexShortSide)
        count = cupsAddOption("sides", "two-sided-short-edge", count, &options);
    count = cupsAddOption("fit-to-page", "true", count, &options);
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

namespace {

// A PPD's default page size ("*DefaultPageSize: Letter"); empty when the
// file has none.
QByteArray ppdDefaultPageSize(const QString& ppdPath)
{
    QFile f(ppdPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.startsWith("*DefaultPageSize:"))
            return line.mid(int(qstrlen("*DefaultPageSize:"))).trimmed();
    }
    return {};
}

} // namespace

// What the print system holds about a queue's default paper.
QueueDefaults readQueueDefaults(const QByteArray& queue)
{
    QueueDefaults d;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.isEmpty() ? nullptr : queue.constData(), nullptr);
    if (!dest)
        return d;
    d.chosenMedia = cupsGetOption("media", dest->num_options, dest->options);
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t* col = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media-col")) {
            if (ipp_t* media = ippGetCollection(col, 0)) {
                if (ipp_attribute_t* size = ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION)) {
                    ipp_t* dims = ippGetCollection(size, 0);
                    ipp_attribute_t* x = ippFindAttribute(dims, "x-dimension", IPP_TAG_INTEGER);
                    ipp_attribute_t* y = ippFindAttribute(dims, "y-dimension", IPP_TAG_INTEGER);
                    if (x && y)
                        d.mediaColSize = QSize(ippGetInteger(x, 0), ippGetInteger(y, 0));
                }
                if (ipp_attribute_t* name = ippFindAttribute(media, "media-size-name", IPP_TAG_ZERO))
                    d.mediaColName = ippGetString(name, 0, nullptr);
            }
        }
        if (ipp_attribute_t* media = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media"))
            d.mediaDefault = ippGetString(media, 0, nullptr);
        cups_size_t size;
        if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size))
            d.systemMedia = size.media;
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    // The PPD of a queue that has one (a driver's): its own default size.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!queue.isEmpty())
        if (const char* ppd = cupsGetPPD(queue.constData())) {
            d.ppdPageSize = ppdDefaultPageSize(QFile::decodeName(ppd));
            ::unlink(ppd);
        }
#pragma GCC diagnostic pop
    return d;
}

namespace {

// The paper a queue takes when no paper is named (its default media).
QPageSize queuePaper(const QByteArray& queue) { return queueDefaultPaper(readQueueDefaults(queue)); }

QByteArray defaultQueue()
{
    QByteArray name;
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr)) {
        name = dest->name;
        cupsFreeDests(1, dest);
    }
    return name;
}

QList<QByteArray> queueNames()
{
    QList<QByteArray> out;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i)
        out << QByteArray(dests[i].name);
    cupsFreeDests(n, dests);
    return out;
}

// Options of the print system the panel stores on the printer (pages per
// sheet, banners, the printer's own settings), as key and value pairs.
QList<QPair<QByteArray, QByteArray>> panelOptions(QPrinter& printer)
{
    // The key under which Qt's panel keeps them on the print engine.
    const auto cupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    const QStringList flat = printer.printEngine()->property(cupsOptionsKey).toStringList();
    QList<QPair<QByteArray, QByteArray>> out;
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2)
        out << qMakePair(flat.at(i).toUtf8(), flat.at(i + 1).toUtf8());
    return out;
}

} // namespace

namespace {
// The paper a media name of the print system stands for: a PWG name
// ("na_letter_8.5x11in"), a legacy one ("iso-a4") or a PPD's ("Letter").
QPageSize paperOfMedia(const QByteArray& name)
{
    if (name.isEmpty())
        return {};
    const pwg_media_t* m = pwgMediaForPWG(name.constData());
    if (!m)
        m = pwgMediaForLegacy(name.constData());
    if (!m)
        m = pwgMediaForPPD(name.constData());
    if (!m || m->width <= 0 || m->length <= 0)
        return {};
    return QPageSize(QSizeF(m->width / 100.0, m->length / 100.0), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}
} // namespace

QPageSize queueDefaultPaper(const QueueDefaults& d)
{
    // A paper the user set for the queue; then the queue's own default
    // (media-col-default, media-default, its PPD's page size); the system's
    // paper only when the queue names none.
    if (QPageSize p = paperOfMedia(d.chosenMedia); p.isValid())
        return p;
    if (d.mediaColSize.width() > 0 && d.mediaColSize.height() > 0)
        return QPageSize(QSizeF(d.mediaColSize) / 100.0, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    for (const QByteArray& name : {d.mediaColName, d.mediaDefault, d.ppdPageSize, d.systemMedia})
        if (QPageSize p = paperOfMedia(name); p.isValid())
            return p;
    return {};
}

QByteArray startQueue(const QByteArray& lastChosen, const QByteArray& systemDefault, const QList<QByteArray>& queues)
{
    return !lastChosen.isEmpty() && queues.contains(lastChosen) ? lastChosen : systemDefault;
}

bool QtPlatform::doChoosePrint(const PrintSetup& setup, PrintChoice* choice)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(setup.jobTitle);
    // The panel opens on the queue chosen last (else the default) with that
    // queue's paper, so a paper chosen under Properties can be told from the
    // queue's own.
    const QByteArray firstQueue = startQueue(m_lastPrinter, defaultQueue(), queueNames());
    QPageSize firstPaper = queuePaper(firstQueue);
    if (!firstPaper.isValid())
        firstPaper = QPageSize(QPageSize::Letter);
    if (!firstQueue.isEmpty())
        printer.setPrinterName(QString::fromLocal8Bit(firstQueue));
    printer.setPageSize(firstPaper);
    printer.setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const int pages = std::max(1, setup.pageCount);
    printer.setFromTo(1, pages);
    printer.setPrintRange(QPrinter::AllPages);
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    dlg.setWindowTitle(setup.jobTitle);
    dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                   QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dlg.setMinMax(1, pages);
    // Qt offers a file only From and To; the program composes the pages
    // itself, so a file gets the printer's page choices too: the Pages
    // field and the page set.
    const auto offerPageChoices = [&dlg] {
        const auto [byNumber, pagesText, set] = panelPageControls(dlg);
        if (byNumber)
            byNumber->setEnabled(true);
        if (pagesText && byNumber)
            pagesText->setEnabled(byNumber->isChecked());
        if (set)
            set->setEnabled(true);
    };
    if (auto* printers = dlg.findChild<QComboBox*>(QStringLiteral("printers"))) {
        QObject::connect(printers, &QComboBox::currentIndexChanged, &dlg, offerPageChoices);
        // A file has no queue whose paper it must take: it gets the paper the
        // forms are laid out on, US Letter, unless another is chosen under
        // Properties (which opens on the printer's paper as it stands now).
        // Qt has already turned the printer to a file when this runs.
        QObject::connect(printers, &QComboBox::currentIndexChanged, &dlg, [&printer] {
            if (printer.outputFormat() == QPrinter::PdfFormat)
                printer.setPageSize(QPageSize(QPageSize::Letter));
        });
    }
    if (auto* byNumber = panelPageControls(dlg).byNumber)
        QObject::connect(byNumber, &QAbstractButton::toggled, &dlg, offerPageChoices);
    QTimer::singleShot(0, &dlg, offerPageChoices);
    if (dlg.exec() != QDialog::Accepted)
        return false;

    PrintChoice c;
    c.toFile = printer.outputFormat() == QPrinter::PdfFormat;
    c.fileName = c.toFile ? printer.outputFileName() : QString();
    c.printer = c.toFile ? QString() : printer.printerName();
    if (!c.toFile && !c.printer.isEmpty())
        m_lastPrinter = c.printer.toLocal8Bit();
    // The Pages text is read here, not taken from Qt, which turns a text it
    // cannot read into every page without a word.
    const PanelPageControls panel = panelPageControls(dlg);
    if (panel.byNumber && panel.pagesText && panel.byNumber->isChecked()) {
        c.pageList = panel.pagesText->text();
    } else if (printer.printRange() == QPrinter::PageRange) {
        // The From and To boxes (or a Qt without the Pages field).
        QStringList runs;
        for (const QPageRanges::Range& r : printer.pageRanges().toRangeList())
            runs << QStringLiteral("%1-%2").arg(r.from).arg(r.to);
        if (runs.isEmpty())
            runs << QStringLiteral("%1-%2").arg(printer.fromPage()).arg(printer.toPage());
        c.pageList = runs.join(QLatin1Char(','));
        c.pagesFromTo = true;
    }
    if (printer.printRange() == QPrinter::Selection || printer.printRange() == QPrinter::CurrentPage)
        c.refusal = QStringLiteral("The forms have no selection or current page to print. Choose All or the pages "
                                   "by number.");
    applyPageList(c, setup);
    // The page set as the panel shows it. exec() has hidden the panel by
    // now, so the box is read whether shown or not (and when greyed for a
    // file, which the program writes itself); without the box, Qt's own
    // option, which it swaps for a page range that starts on an even page
    // (it counts from the range's first page, the program from the
    // document's).
    const QComboBox* set = panel.pageSet;
    const auto qtOptions = panelOptions(printer);
    if (set) {
        c.pageSet = set->currentIndex() == 1   ? PrintChoice::PageSet::Odd
                    : set->currentIndex() == 2 ? PrintChoice::PageSet::Even
                                               : PrintChoice::PageSet::All;
    } else {
        for (const auto& o : qtOptions)
            if (o.first == "page-set" && (o.second == "odd" || o.second == "even")) {
                bool odd = o.second == "odd";
                if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0 &&
                    printer.fromPage() % 2 == 0)
                    odd = !odd;
                c.pageSet = odd ? PrintChoice::PageSet::Odd : PrintChoice::PageSet::Even;
            }
    }
    c.reverse = printer.pageOrder() == QPrinter::LastPageFirst;
    c.copies = std::max(1, printer.copyCount());
    c.collate = printer.collateCopies();
    c.sides = printer.duplex() == QPrinter::DuplexLongSide    ? PrintChoice::Sides::LongEdge
              : printer.duplex() == QPrinter::DuplexShortSide ? PrintChoice::Sides::ShortEdge
                                                              : PrintChoice::Sides::One;
    QPageSize paper = printer.pageLayout().pageSize();
    // Another queue chosen with the paper left as it was: that queue's own.
    if (!c.toFile && printer.printerName().toLocal8Bit() != firstQueue && paper.isEquivalentTo(firstPaper)) {
        const QPageSize own = queuePaper(printer.printerName().toLocal8Bit());
        if (own.isValid())
            paper = own;
    }
    const QSizeF points = paper.size(QPageSize::Point);
    c.paperWidth = std::min(points.width(), points.height());
    c.paperHeight = std::max(points.width(), points.height());
    c.paperName = paper.key();
    static const QList<QByteArray> handled{"page-ranges", "page-set", "outputorder", "copies", "collate", "sides",
                                           "media", "PageSize", "PageRegion", "fit-to-page", "Duplex"};
    for (const auto& o : qtOptions) {
        if (handled.contains(o.first))
            continue;
        if (c.toFile && o.first == "number-up" && o.second != "1")
            c.refusal = QStringLiteral("Several pages on one sheet cannot be written to a PDF file. Choose one "
                                       "page per sheet, or a printer.");
        else
            c.extraOptions << o;
    }
    if (c.toFile && c.sides != PrintChoice::Sides::One)
        c.refusal = QStringLiteral("A PDF file has no two-sided pages. Choose one-sided, or a printer.");
    if (c.toFile && c.fileName.isEmpty())
        c.refusal = QStringLiteral("No file name was given for the PDF file.");
    *choice = c;
    return true;
}

bool QtPlatform::sendToPrinter(const PrintChoice& choice, const QString& pdfPath, const QString& jobTitle,
                               QString* error)
{
    const QByteArray name = choice.printer.toLocal8Bit();
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("No printer was chosen.");
        return false;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& o : printSystemOptions(choice))
        count = cupsAddOption(o.first.constData(), o.second.constData(), count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(pdfPath).constData(),
                                   jobTitle.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0) {
        if (error)
            *error = QStringLiteral("The print system did not take the job for the printer \"%1\" (%2).")
                         .arg(choice.printer, QString::fromLocal8Bit(cupsLastErrorString()));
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
