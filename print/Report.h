#pragma once
// The output objects of print and file jobs. The report driver (rept) makes
// one per job: a PrtForm for a form print, a TextReport for an AIR file; the
// paged report printer PrtReport lays text lines out on pages through the
// PDF writer.

#include "print/FileWrap.h"
#include "records/WX_FORMAT.h"

#include <QByteArray>
#include <QString>
#include <memory>

class PDF;

// Page metrics of a paged report.
class Printer {
public:
    Printer() = default;
    void init();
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

class Report {
public:
    virtual ~Report() = default;

    // Sinks override what they support; the base accepts and does nothing.
    virtual bool Open() { return true; }
    virtual void Put(const QString& text, int column, int alignment);
    virtual void EndLine() {}
    // Answers whether the report's output was written (or printed) whole.
    virtual bool Close() { return true; }

    // Copies the ASCII letters, digits and blanks of the source, in order.
    static QString filterString(const QString& source);

    QString title;
    qint32 alert = 0;
    bool stop = false;
    bool comma = false;
    bool TextFlag = false;
    bool oe4flag = false;
    qint32 LineNum = 0;
    qint32 PageNum = 0;
    bool pageopen = false;
    Printer Prt;
    WX_FORMAT fmt;
};

// The sink of the AIR file jobs: every line goes straight to TextFile, which
// the driver has opened on the chosen path.
class TextReport : public Report {
public:
    bool Open() override;            // rewinds the file; true
    bool Close() override;           // false when the file was not written whole

    // One raw line; CR LF after it when lineEnd is set.
    void PutXML(const QString& text, bool lineEnd = true);
    // "<tag>escaped value</tag>" CR LF.
    void PutXML_string(const QString& startTag, const QString& value);
    void PutXML_long(const QString& startTag, qint32 value);
    // The file's size in bytes; leaves the position at the end.
    qint32 GetSize();

    static QString escapeXml(const QString& value);

    QString buf;
    FileWrap TextFile;
};

// The paged report printer: lines of text at character columns, a footer on
// every page (title, "Page n", date), printed through the print panel when
// closed. With pdfFlag1 set it is a form print's output object, whose
// opening only resets the counters and whose closing does nothing.
class PrtReport : public Report {
public:
    PrtReport();
    ~PrtReport() override;

    bool Open() override;
    void Put(const QString& text, int column, int alignment) override;
    void EndLine() override;
    void FinishPage();
    // Finishes, writes and prints the document. True when it was printed;
    // false when cancelled or when the document could not be made (the user
    // is told).
    bool Close() override;
    void UnderLn(bool) {}

    // Draws the header lines of pages after the first (none for this
    // program's reports).
    virtual void PageHeader() {}

    // Width in points of a text in Helvetica of the given size, wrapped in a
    // box maxWidth points wide (the widest wrapped line).
    static double measureHelvetica(const QString& text, int size, double maxWidth);

    qint32 pdfFlag1 = 0;
    qint32 pdfStub1 = 0;
    PDF* pdf() const { return m_pdf.get(); }
    // The document bytes of the last Close (kept for checks after printing).
    const QByteArray& lastDocument() const { return m_lastDocument; }

private:
    std::unique_ptr<PDF> m_pdf;
    QByteArray m_lastDocument;
};

// Output object of every form print job.
class PrtForm : public PrtReport {
public:
    PrtForm() { pdfFlag1 = 1; }
};

// Titles by report number (inherited from a payroll product; only those of
// this program's report numbers are meaningful).
QString RTITLE(int reptnum);
