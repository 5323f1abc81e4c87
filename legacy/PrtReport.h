#pragma once
// The paged report printer: the payroll report routines' lines laid out on
// US Letter pages through the PDF writer, a footer on every page (title,
// "Page n", date), printed through the print panel and the print system when
// closed. Beside WinReport, which prints the same lines as plain text. No
// menu command runs a paged report.

#include "legacy/PayrollReport.h"

#include <QByteArray>
#include <QString>
#include <memory>

class PDF;

namespace fw::legacy {

// Page metrics of a paged report. Column c lies at x = CharWidth * c; line n
// has its baseline LinePix * (n + 1) points below the page's top.
class Printer {
public:
    void init() { *this = Printer(); }
    // Counts the finished page; sets prterr once past LastPage.
    void ClosePage();

    bool closedoc = true;
    bool prterr = false;
    qint16 Ascent = 9;
    qint16 FontSize = 9;
    qint16 FontNum = 4;
    qint32 FormNum = -1;
    qint32 LeftCol = -1;
    qint32 CharWidth = 6;
    qint32 LinesPerPage = 65;
    qint32 PageNum = 1;
    qint32 LinePix = 11;
    qint32 xRes = 72;
    qint32 yRes = 72;
    qint32 xMarg = 18;
    qint32 yMarg = 18;
    qint32 xPaper = -18;
    qint32 yPaper = -18;
    quint64 FirstPage = 1;
    quint64 LastPage = 32000;
};

class PrtReport : public LineSink {
public:
    // The report's document is written as "report.PDF" in configFolder
    // while it prints, and removed after.
    explicit PrtReport(const QString& configFolder);
    ~PrtReport() override;

    // Prepares the report: counters reset and, unless pdfFlag1 is set, the
    // first page open in the program's sans at 11 points. Always true.
    bool Open();
    // Draws text on the current line at a character column: alignment 1
    // ends it at the column, 2 centres it there, any other starts it there.
    void Put(const QString& text, int column, int alignment) override;
    // Ends the line; the 62nd line of a page finishes the page.
    void EndLine() override;
    // Draws the footer on line 63 and closes the page.
    void FinishPage();
    // Finishes the last page, asks the print panel, and prints the chosen
    // pages (or writes them to the file chosen there). True when printed or
    // saved; false when cancelled (nothing printed, no file left) or when it
    // failed or was refused (the user is told why). Nothing with pdfFlag1.
    bool Close();
    void UnderLn(bool) {}

    // The header lines 0 to 2 of pages after the first; this program's
    // reports have none.
    virtual void PageHeader() {}

    // Width in points of a text in the report's font (the program's sans,
    // as the document carries it) of the given size, wrapped in a
    // box maxWidth points wide (the widest wrapped line).
    static double measureText(const QString& text, int size, double maxWidth);

    // Fields of the report base that the printer uses.
    QString title;
    qint32 alert = 0;
    bool stop = false;
    bool TextFlag = false;
    bool oe4flag = false;
    qint32 LineNum = 0;
    qint32 PageNum = 0;
    bool pageopen = false;
    Printer Prt;

    // Form-print mode: opening only resets the counters, closing does
    // nothing.
    qint32 pdfFlag1 = 0;
    // Opening adds no first page: texts before the first FinishPage reach
    // no page of the writer.
    qint32 pdfStub1 = 0;

    PDF* pdf() const { return m_pdf.get(); }
    QString documentPath() const;

private:
    QString m_folder;
    std::unique_ptr<PDF> m_pdf;
};

} // namespace fw::legacy
