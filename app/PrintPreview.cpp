/*
 * Shows a text in an editable view and prints whatever the view holds by way of a PDF. A print
 * runs in three steps: the view's text is laid out and written to a numbered file in a temporary
 * folder, the file's path is remembered, and the platform is asked to print it. The folder is made
 * at the first print and shared by later ones. A failure to make the folder or write the pages is
 * told to the user here, while the platform's own result is only passed back to the caller.
 */
#include "app/PrintPreview.h"
#include "app/Teller.h"
#include "platform/ScratchArea.h"
#include "app/ScreenFit.h"

#include "platform/Log.h"
#include "platform/fonts/ProgramFonts.h"
#include "platform/Platform.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr double ViewWidth = 850.0;
const QString kNotPrinted = QStringLiteral("Unable to print the message.");
}

PrintPreview::PrintPreview(QWidget* parent)
    : ModalWindow(CloseCode, parent)
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("Print_Message"));
    m_print = new QPushButton(QStringLiteral("Print"), this);
    m_print->setObjectName(QStringLiteral("Print"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("Close"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);
    // Sets 640 by 520 now and fits the window again at its first show: with a font 1.25 times as
    // high as the desktop's it wants at least 800 by 650, cut to the room on the screen.
    fw::keepFitted(this, {640, 520});

    connect(m_print, &QPushButton::clicked, this, [this] { Print_text(); });
    connect(m_close, &QPushButton::clicked, this, &PrintPreview::Print_Close);
    setReturnButton(m_close);
}

void PrintPreview::setText_Content(const QString& text)
{
    // Typing in the view does not change this copy, so after an edit it differs from what
    // Print_text prints.
    m_text = text;
    m_view->setPlainText(text);
}

void PrintPreview::Print_Close()
{
    endModal(CloseCode);
}

bool PrintPreview::writePdf(const QString& text, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(72); // one unit is one point
    writer.setCreator(QStringLiteral("Fennowick 1095"));
    if (!writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(80, 0, 100, 100), QPageLayout::Point)))
        return false;

    QTextDocument doc;
    // Measures the font at the writer's 72 dots per inch, not the screen's, so line breaks match
    // the page.
    doc.documentLayout()->setPaintDevice(&writer);
    // The program's own sans, as a text view's 12 points: the same lines
    // and page breaks on every computer.
    doc.setDefaultFont(fw::fonts::sans(12));
    // Nothing in another font: a letter the sans lacks prints as "?".
    doc.setPlainText(fw::fonts::sansDrawable(text));
    doc.setTextWidth(ViewWidth);

    const QRectF paper = writer.pageLayout().paintRect(QPageLayout::Point);
    // Letter is 612 by 792 points, so the margins leave 432 by 692. The scale is 432 / 850, about
    // 0.508, a page holds about 1361.6 view units, and 12-point text comes out near 6.1 points.
    const double scale = paper.width() / ViewWidth;
    const double pageHeight = paper.height() / scale; // in view units
    doc.setPageSize(QSizeF(ViewWidth, pageHeight));    // keeps lines whole across pages
    const int pages = std::max(1, doc.pageCount());

    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        // Each page starts from the unscaled state; without the restore the scales would multiply
        // from page to page.
        painter.save();
        painter.scale(scale, scale);
        // Follows the scale, so the shift is in view units: page index 1 moves up by about 1361.6.
        painter.translate(0, -i * pageHeight);
        doc.drawContents(&painter, QRectF(0, i * pageHeight, ViewWidth, pageHeight));
        painter.restore();
    }
    return painter.end();
}

bool PrintPreview::Print_text()
{
    if (!m_tmp) {
        m_tmp = std::make_unique<QTemporaryDir>(fw::scratchTemplate());
        if (!m_tmp->isValid()) {
            qCWarning(fwLog) << "Print preview: no temporary folder for the print";
            const QString folder = QFileInfo(m_tmp->path()).absolutePath();
            // Dropping the invalid folder lets the next print try to make a new one.
            m_tmp.reset();
            fw::tellFailure(fw::Failure::of(fw::Failure::Reason::Other,
                                            QStringLiteral("No temporary folder could be made for the print in "
                                                           "\"%1\".")
                                                .arg(QDir::toNativeSeparators(folder)),
                                            folder),
                            kNotPrinted, QString());
            return false;
        }
    }
    // The number rises even when the write fails, so no print reuses an earlier one's file name.
    const QString path = m_tmp->filePath(QStringLiteral("preview-%1.pdf").arg(++m_printed));
    if (!writePdf(m_view->toPlainText(), path)) {
        qCWarning(fwLog) << "Print preview: the PDF could not be written";
        QFile::remove(path);
        fw::tellFailure(fw::Failure::of(fw::Failure::Reason::Other,
                                        QStringLiteral("The pages could not be written to a temporary file in the "
                                                       "folder \"%1\".")
                                            .arg(QDir::toNativeSeparators(m_tmp->path())),
                                        m_tmp->path()),
                        kNotPrinted, QString());
        return false;
    }
    // Set before the platform is asked, so it names the new PDF even if printing then fails; a
    // failed write leaves the previous path.
    m_lastPdf = path;
    return fw::platform().printPdf(path, windowTitle());
}
