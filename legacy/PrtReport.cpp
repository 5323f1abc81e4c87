#include "legacy/PrtReport.h"

#include "platform/CheckedFile.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "platform/Log.h"
#include "platform/MessageBoxService.h"
#include "platform/Platform.h"
#include "platform/fonts/ProgramFonts.h"
#include "print/FormJob.h"
#include "print/PDF.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace fw::legacy {

void Printer::ClosePage()
{
    ++PageNum;
    if (quint64(PageNum) > LastPage)
        prterr = true;
}

namespace {

// The advance of a character in the report's font (the program's own
// sans, embedded), in thousandths of the size, as the document declares it.
double unitWidth(QChar c)
{
    return PDF::EmbeddedWidth(fw::fonts::sansFamily(), c);
}

void tell(const QString& caption, const QString& details)
{
    fw::showMessageBox(
        [&](fw::MessageBoxService& s) { return s.fwMessageBox(caption, details, 4, QString(), 0x200, false); }, 2);
}

// The document's pages to print, in order, as the print panel chose them:
// the page set and ranges, Reverse (a printer turns two-sided sheets itself)
// and, for a file, the copies. Empty, with why, when the choice names no
// page or a page past the end.
QList<int> chosenPages(const fw::PrintChoice& choice, int pages, QString* why)
{
    int last = 0;
    for (const auto& r : choice.ranges)
        last = std::max({last, r.first, r.second});
    if (last > pages) {
        *why = QStringLiteral("The report has %1, so page %2 does not exist. %3")
                   .arg(fw::pagesText(pages))
                   .arg(last)
                   .arg(fw::choosePagesText(pages));
        return {};
    }
    QList<int> order;
    for (int p = 1; p <= pages; ++p)
        if (FormJob::chosen(choice, p))
            order << p;
    if (order.isEmpty()) {
        *why = QStringLiteral("None of the pages chosen is a page of the report, which has %1. Choose other pages, "
                              "or All.")
                   .arg(fw::pagesText(pages));
        return {};
    }
    const bool twoSided = !choice.toFile && choice.sides != fw::PrintChoice::Sides::One;
    if (choice.reverse && !twoSided)
        std::reverse(order.begin(), order.end());
    const int copies = choice.toFile ? std::max(1, choice.copies) : 1;
    QList<int> out;
    if (choice.collate) {
        for (int c = 0; c < copies; ++c)
            out << order;
    } else {
        for (int p : order)
            for (int c = 0; c < copies; ++c)
                out << p;
    }
    return out;
}

} // namespace

double PrtReport::measureText(const QString& text, int size, double maxWidth)
{
    // Greedy word wrap inside the box; the widest line is the measure.
    const double scale = size / 1000.0;
    double widest = 0, line = 0, word = 0, pendingSpace = 0;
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

PrtReport::PrtReport(const QString& configFolder) : m_folder(configFolder) {}
PrtReport::~PrtReport() = default;

QString PrtReport::documentPath() const { return QDir(m_folder).filePath(QStringLiteral("report.PDF")); }

bool PrtReport::Open()
{
    Prt.init();
    PageNum = 0;
    LineNum = 0;
    pageopen = false;
    if (pdfFlag1)
        return true;
    if (!m_pdf)
        m_pdf = std::make_unique<PDF>();
    // The program's own sans, carried in the document: the same pages on
    // every computer.
    m_pdf->setFontFamily(fw::fonts::sansFamily());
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
    if (!pageopen) {
        m_pdf->AddPage();
        pageopen = true;
        if (PageNum > 0)
            PageHeader();
    }
    int x = Prt.CharWidth * column;
    const int width = text.isEmpty() ? 0 : int(measureText(text, 11, 310));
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
    if (pdfFlag1)
        return true;
    if (!m_pdf) {
        tell(QStringLiteral("Unable to print the report."),
             QStringLiteral("The report was closed before it was opened, so it has no pages."));
        return false;
    }
    if (pageopen)
        FinishPage();

    if (!m_pdf->unprintable().isEmpty())
        tell(QStringLiteral("Some characters of the report cannot be printed."),
             QStringLiteral("The report's fonts have no sign for %1, so each prints as \"?\". Everything else "
                            "prints as it is.")
                 .arg(m_pdf->unprintable()));
    // The panel first: a cancelled report leaves nothing behind.
    fw::PrintSetup setup;
    setup.jobTitle = title;
    setup.pageCount = m_pdf->Page();
    setup.landscape = false;
    fw::PrintChoice choice;
    if (!fw::platform().choosePrint(setup, &choice))
        return false;
    // A choice not taken is told as where the report was going: a file is
    // not saved, paper not printed.
    const auto refuse = [&](const QString& why) {
        tell(choice.toFile ? QStringLiteral("The report was not saved.") : QStringLiteral("The report was not printed."),
             why + (choice.toFile ? QStringLiteral(" Nothing was saved.") : QStringLiteral(" Nothing was printed.")));
        return false;
    };
    if (!choice.refusal.isEmpty())
        return refuse(choice.refusal);
    QString why;
    const QList<int> pages = chosenPages(choice, m_pdf->Page(), &why);
    if (pages.isEmpty())
        return refuse(why);
    m_pdf->KeepPages(pages);

    const QString path = choice.toFile ? choice.fileName : documentPath();
    // Worded as the teller words it: what happened, then its one advice
    // (another place only where the user chose the place).
    if (fw::Failure failed = fw::writeChecked(path, m_pdf->Document())) {
        if (!choice.toFile)
            failed.remedy = fw::Failure::Remedy::ByReason;
        tell(choice.toFile ? QStringLiteral("Unable to save the report.") : QStringLiteral("Unable to print the report."),
             fw::failureMessage(failed, QString()));
        return false;
    }
    QString error;
    if (choice.toFile)
        return true;
    const bool sent = fw::platform().sendToPrinter(choice, path, title, &error);
    if (!QFile::remove(path) && QFile::exists(path)) {
        qCWarning(fwLog) << "The report's document could not be removed:" << path;
        tell(QStringLiteral("The report's document was left behind."),
             QStringLiteral("The file \"%1\" could not be removed after printing. It holds the report as "
                            "printed; remove it yourself when it is no longer needed.")
                 .arg(QDir::toNativeSeparators(path)));
    }
    if (!sent) {
        tell(QStringLiteral("Unable to print the report."),
             error + QStringLiteral(" To resolve this issue, make sure the printer is ready and try again."));
        return false;
    }
    return true;
}

} // namespace fw::legacy
