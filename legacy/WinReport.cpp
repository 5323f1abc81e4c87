/*
 * Collects a report as fixed-pitch text and, on closing, paints it into a temporary PDF for the
 * platform to print. Put() fills the current line, EndLine() moves it to the collected text, and
 * Close() reads only that text, so a line must be ended before closing to be printed.
 */
#include "legacy/WinReport.h"
#include "platform/ScratchArea.h"

#include "platform/Platform.h"
#include "platform/fonts/ProgramFonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace fw::legacy {

// For "Total" at column 40, alignment 1 starts the text at 35 and alignment 2 at 38, since 5 / 2
// is 2.
void WinReport::Put(const QString& text, int column, int alignment)
{
    qint64 col = column;
    if (alignment == 2) col -= text.size() / 2;
    else if (alignment == 1) col -= text.size();
    // A line already past the column gets no padding and the text follows directly; nothing is
    // overwritten. The upper bound keeps the value within int and limits the spaces added.
    AddSpace(int(qBound<qint64>(qint64(0), col - m_LineBuffer.size(), qint64(1) << 20)));
    m_LineBuffer += text;
}

void WinReport::AddSpace(int count)
{
    if (count > 0) m_LineBuffer += QString(count, QLatin1Char(' '));
}

void WinReport::EndLine()
{
    m_TextData += m_LineBuffer + QLatin1Char('\n');
    m_LineBuffer.clear();
}

bool WinReport::Close()
{
    if (!ptint_flag) return false;
    PageNum = 1;
    // The folder and the PDF in it are deleted when this function returns.
    QTemporaryDir dir(fw::scratchTemplate());
    if (!dir.isValid()) return false;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    {
        // This inner block ends the painter first and then the writer, so the PDF is complete
        // before it is handed on.
        QPdfWriter writer(path);
        writer.setTitle(title);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(5, 5, 0, 0), QPageLayout::Point);
        writer.setResolution(72);
        QPainter p;
        if (!p.begin(&writer)) return false;
        const QFont font = fw::fonts::mono(11);
        p.setFont(font);
        // Measured on the writer (72 dots per inch), not the screen.
        const QFontMetricsF fm(font, &writer);
        // At 72 dots per inch one point is one painter unit, so this height compares directly with
        // y.
        const qreal pageHeight = writer.pageLayout().paintRect(QPageLayout::Point).height();
        qreal y = fm.ascent();
        QStringList lines = m_TextData.split(QLatin1Char('\n'));
        // Each ended line leaves a newline, so "a\nb\n" splits into "a", "b" and an empty piece
        // that is no line of the report.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        for (const QString& line : lines) {
            // y is a baseline, so the descent below it must fit on the page as well.
            if (y + fm.descent() > pageHeight) {
                writer.newPage();
                y = fm.ascent();
            }
            p.drawText(QPointF(0, y), line);
            y += fm.lineSpacing();
        }
    }
    if (!hasPlatform()) return false;
    return platform().printPdf(path, title);
}

} // namespace fw::legacy
