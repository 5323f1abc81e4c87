/*
 * Turns a job's output into bytes: XML lines written straight to an open file, or lines of text
 * laid out on PDF pages. A paged report calls Open, then Put and EndLine for the body, then Close.
 * Put starts a page when none is open, EndLine ends it once the body is full, and Close ends the
 * last one and sends the document to print. These calls share LineNum, PageNum, pageopen and the
 * Printer metrics.
 */
#include "print/Report.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "print/PDF.h"
#include "storage/company/fwDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

// --- Printer ----------------------------------------------------------------

void Printer::init() { *this = Printer(); }

void Printer::ClosePage()
{
    ++PageNum;
    // PageNum starts at 1 and is already the next page's number here, so with LastPage 2 the flag
    // goes up when page 2 is finished (3 > 2), not before.
    if (quint64(PageNum) > LastPage)
        prterr = true;
}

// --- Report -----------------------------------------------------------------

void Report::Put(const QString&, int, int) {}

QString Report::filterString(const QString& source)
{
    QString out;
    out.reserve(source.size());
    for (QChar c : source) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ' ')
            out += c;
    }
    return out;
}

// --- TextReport ---------------------------------------------------------------

bool TextReport::Open()
{
    TextFile.SetFilePos(0);
    return true;
}

bool TextReport::Close() { return TextFile.Close(); }

void TextReport::PutXML(const QString& text, bool lineEnd)
{
    QByteArray bytes = text.toUtf8();
    if (lineEnd)
        bytes += "\r\n";
    TextFile.Write(bytes);
}

QString TextReport::escapeXml(const QString& value)
{
    QString v = value;
    // The ampersand must be replaced first: the later replacements bring in ampersands of their
    // own, which would otherwise be escaped a second time.
    v.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    v.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    v.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    v.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    v.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return v;
}

void TextReport::PutXML_string(const QString& startTag, const QString& value)
{
    // The end tag is the start tag with a slash put in, so startTag must be a bare tag; an
    // attribute would be repeated in the end tag.
    QString endTag = startTag;
    endTag.replace(QLatin1Char('<'), QLatin1String("</"));
    PutXML(startTag + escapeXml(value) + endTag, true);
}

void TextReport::PutXML_long(const QString& startTag, qint32 value)
{
    PutXML_string(startTag, QString::number(value));
}

qint32 TextReport::GetSize()
{
    const qint64 size = TextFile.GetFileSize();
    return size > 0x7fffffff ? 0x7fffffff : qint32(size);
}

// --- PrtReport --------------------------------------------------------------

namespace {
// Advance widths of Helvetica (1/1000 em) for the printable ASCII characters
// 32..126 in the standard encoding; the PDF viewer draws these widths.
constexpr short kHelvetica[95] = {
    278, 278, 355, 556, 556, 889, 667, 222, 333, 333, 389, 584, 278, 333, 278, 278, // space../
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                               // 0..9
    278, 278, 584, 584, 584, 556, 1015,                                             // :..@
    667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, // A..P
    778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                               // Q..Z
    278, 278, 278, 469, 556, 222,                                                   // [..`
    556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, 556, // a..p
    556, 333, 500, 278, 556, 500, 722, 500, 500, 500,                               // q..z
    334, 260, 334, 584,                                                             // {..~
};

double unitWidth(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 32 && u <= 126)
        return kHelvetica[u - 32];
    return 556; // a character outside ASCII is drawn as bytes; count an average glyph
}
} // namespace

double PrtReport::measureHelvetica(const QString& text, int size, double maxWidth)
{
    // Greedy word wrap inside the box; the widest line is the measure.
    const double scale = size / 1000.0;
    double widest = 0, line = 0, word = 0, pendingSpace = 0;
    // Adds the finished word to the line, or starts a new line with it when blank and word do not
    // fit. With maxWidth 310, a line of 290, a blank of 3 and a word of 40 make 333, so 290 counts
    // as a width and the line restarts at 40. Blanks before the first word or after the last add
    // nothing.
    auto flushWord = [&] {
        if (word <= 0)
            return;
        if (line > 0 && line + pendingSpace + word > maxWidth) {
            widest = std::max(widest, line);
            line = word;
        } else {
            line += (line > 0 ? pendingSpace : 0) + word;
        }
        // A single word wider than the box is broken at the box's edge.
        while (line > maxWidth) {
            widest = maxWidth;
            line -= maxWidth;
        }
        word = 0;
        pendingSpace = 0;
    };
    for (QChar c : text) {
        if (c == QLatin1Char(' ')) {
            flushWord();
            pendingSpace += unitWidth(c) * scale;
        } else {
            word += unitWidth(c) * scale;
        }
    }
    flushWord();
    return std::max(widest, line);
}

// Defined here, where PDF is a complete type, because the unique_ptr needs that to delete the
// object.
PrtReport::PrtReport() = default;
PrtReport::~PrtReport() = default;

bool PrtReport::Open()
{
    Prt = Printer();
    PageNum = 0;
    LineNum = 0;
    pageopen = false;
    if (pdfFlag1)
        return true;
    if (!m_pdf)
        m_pdf = std::make_unique<PDF>();
    m_pdf->setFontFamily(QStringLiteral("Helvetica"));
    m_pdf->setFontSize(11);
    m_pdf->setYRes(Prt.yRes);
    m_pdf->setXRes(Prt.xRes);
    if (!pdfStub1)
        m_pdf->AddPage();
    pageopen = true;
    return true;
}

void PrtReport::Put(const QString& text, int column, int alignment)
{
    if (!m_pdf)
        return;
    // After the first page, a page is added only when text arrives, so a report that ends on a
    // full page gets no blank one after it. pageopen is set before PageHeader, whose own Put calls
    // would otherwise come back here.
    if (!pageopen) {
        m_pdf->AddPage();
        pageopen = true;
        if (PageNum > 0)
            PageHeader();
    }
    // The column gives the left edge, the right edge (1) or the middle (2). At CharWidth 6, column
    // 68 is x 408, and a text 40 wide with alignment 1 starts at 368.
    int x = Prt.CharWidth * column;
    const int width = text.isEmpty() ? 0 : int(measureHelvetica(text, 11, 310));
    if (alignment == 1)
        x -= width;
    else if (alignment == 2)
        x -= width / 2;
    if (quint64(Prt.PageNum) >= Prt.FirstPage)
        m_pdf->TextOut(x, (LineNum + 1) * Prt.LinePix, text);
}

void PrtReport::EndLine()
{
    ++LineNum;
    if (LineNum >= Prt.LinesPerPage - 3) {
        FinishPage();
        if (Prt.prterr)
            stop = true;
    }
}

void PrtReport::FinishPage()
{
    // Put places text by LineNum, so it moves to the footer line first and afterwards to 3, where
    // the next page's body starts. ClosePage follows the footer because Put compares Prt.PageNum
    // with FirstPage.
    LineNum = Prt.LinesPerPage - 2;
    Put(title, 5, 0);
    ++PageNum;
    Put(QStringLiteral("Page ") + QString::number(PageNum), 40, 2);
    Put(fw::Clock::today().toString(QStringLiteral("MM/dd/yy")), 68, 1);
    LineNum = 3;
    Prt.ClosePage();
    pageopen = false;
}

bool PrtReport::Close()
{
    if (pdfFlag1 || !m_pdf)
        return true;
    if (pageopen)
        FinishPage();
    // Stored before any writing, so the bytes are there even when the file or the print fails.
    m_lastDocument = m_pdf->Document();

    // The file lives only in a private folder that goes with this scope.
    QTemporaryDir dir;
    const QString path = dir.isValid() ? QDir(dir.path()).filePath(QStringLiteral("report.PDF")) : QString();
    bool written = false;
    if (!path.isEmpty()) {
        FileWrap file;
        if (file.Open(path)) {
            file.Write(m_lastDocument);
            written = file.Close();
        }
    }
    if (!written) {
        fwDatabase::fwMessageBox(QStringLiteral("Unable to print the report."),
                                 QStringLiteral("The report's document could not be written. To resolve this issue, "
                                                "make sure the temporary folder has free space and try again."),
                                 20, QString(), 512, false);
        return false;
    }
    return fw::platform().printPdf(path, title);
}

// --- Titles -------------------------------------------------------------------

QString RTITLE(int reptnum)
{
    switch (reptnum) {
    case 0: return QStringLiteral("Review Calculations");
    case 1: return QStringLiteral("Personal Information");
    case 4: return QStringLiteral("Income-Deduction Info");
    case 7: return QStringLiteral("Check Summary");
    case 10: return QStringLiteral("Posting Summary");
    case 12: return QStringLiteral("WEB DIRECT DEPOSIT");
    default: return QString();
    }
}
