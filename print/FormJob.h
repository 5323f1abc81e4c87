#pragma once
// The core of a form print job, without windows: walks the records in
// document order, builds each one's pages and paints at once only the pages
// the print panel chose, in the order chosen, onto a PDF writer, so memory
// does not grow with the page count. One progress step per record; Cancel
// is checked between records.

#include "platform/Failure.h"
#include "platform/Platform.h"
#include "records/FilingText.h"
#include "records/FormKind.h"
#include "storage/company/PaperStatements.h"
#include "storage/sqlite/Sqlite.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>

class CompanyDatabase;
class FormRenderer;
class QPagedPaintDevice;
namespace fw {
class JobProgress;
}

namespace FormJob {

// The most bytes of one value a print reads, the windows' own: far beyond
// what any box shows (a few hundred characters at the smallest size), so
// that nothing printed changes, while a crafted value of hundreds of
// millions of characters costs what its box shows.
constexpr qsizetype kShownTextBytes = fw::kLongestReadText;
// Holds a connection to that while it reads for print or its check.
class ShownTextOnly {
public:
    explicit ShownTextOnly(fw::sql::Database& db) : m_cap(db, kShownTextBytes) {}

private:
    fw::sql::TextReadCap m_cap;
};

// What one job prints: the employer's form and, for a statement, the
// recipients' (each once, those in the company file as the employer's). A
// transmittal counts the statements a print of the same choice puts on
// paper, with none chosen every one of the employer's, those marked VOID
// left out (fw::storage::paperStatements).
struct Request {
    fw::FormKind form = fw::FormKind::Transmittal1094B;
    int employer = -1;
    QList<int> recipients;
    // How many recipients carry a continuation page, when the caller has
    // read them all: pageBound is then the document's page count. -1 when
    // not known.
    int continuations = -1;
};

QString title(fw::FormKind form);

// The print panel's page count: the document's pages when the request
// counts its continuation pages, else the most it can have (known before
// any record is read).
int pageBound(const Request& request, FormRenderer& renderer);

// Whether page n (from 1) of the document is among the chosen pages.
bool chosen(const fw::PrintChoice& choice, int page);
// How many pages a job composes of a document of `pages` pages: those
// chosen, times the copies a file holds.
int pagesChosen(const fw::PrintChoice& choice, int pages);
// Why a choice takes no page of a document of `pages` pages (odd or even
// pages of one that has none), and what to choose instead.
QString noPageChosen(const fw::PrintChoice& choice, int pages);
// The least a PDF of pages of the form takes, so that a disk with less free
// is found before anything is composed. Measured on what the renderer
// writes, with the program's own fonts: each kind of page of the form
// (official or the program's own, instruction and further pages included)
// painted without values, once and twice in a document. The page's part is
// the least a second page of a kind added, the fixed part (the fonts and
// backgrounds, written once, and the document's frame) the least a
// document of one page held besides; a page with values holds all its
// empty page does and more, and its fonts at least those glyphs, so no
// document of that many pages is smaller. Zero when a page cannot be
// painted (the job then says why).
struct LeastSize {
    qint64 fixed = 0;
    qint64 page = 0;
    qint64 of(int pages) const;
};
LeastSize leastSize(fw::FormKind form, FormRenderer& renderer);

// A value on a page composed that the program's fonts cannot draw whole
// (a name in a script they lack): it prints with "?" for each such
// character, so the user hears of it before the document is kept.
struct Undrawable {
    int page = 0;  // of the document, from 1
    QString whose; // the statement's person; empty on a transmittal
    QString box;   // the box's caption; empty where the page names none
    QString value; // as stored
};

// What a job composed.
struct Outcome {
    int documentPages = 0;   // pages of the whole document (0 when not all were walked)
    int composed = 0;        // pages painted (copies included)
    QList<int> whole;        // recipients every page of which was composed
    bool employerWhole = false; // every page of a transmittal was composed
    QList<Undrawable> undrawable; // the first kMostUndrawableListed, in page order
    int undrawableCount = 0;      // all of them
    // The statements of the choice on paper: a transmittal's count, and
    // what it and a statements' print left out.
    fw::storage::PaperStatements paper;
};
constexpr int kMostUndrawableListed = 20;
// Asked once the pages are composed and before the document is kept, when
// some value cannot be drawn whole: true keeps it, false stops the job as a
// Cancel does.
using UndrawableQuestion = std::function<bool(const Outcome&)>;
// The list of such values as a message names them, one a line.
QString undrawableList(const Outcome& outcome);
// Asked before anything is composed when a transmittal's count line counts
// fewer statements than the employer has, because only some were chosen
// (PaperStatements::partial): true prints that count, false stops the job
// as a Cancel does. It is told which mailing the choice makes
// (PaperStatements::mailing) and, of a 1094-C, whether line 19 (the
// authoritative transmittal) is ticked.
struct PartialCount {
    fw::storage::PaperStatements paper;
    bool authoritative = false;
};
using PartialCountQuestion = std::function<bool(const PartialCount&)>;
// The questions a job may ask on its way; one left empty goes on unasked.
struct Questions {
    PartialCountQuestion partialCount;
    UndrawableQuestion undrawable;
};

// Paints the chosen pages onto a device set to 72 dots per inch, on the
// choice's paper: US Letter as it is, any other paper with each page scaled
// whole onto it. Copies are painted when the choice goes to a file (the
// print system makes a printer's, and turns two-sided sheets for Reverse;
// on two sides a record whose pages end on a front gets an empty back).
// False when cancelled (no failure) or failed or refused (the failure says
// why: about the blank page's file that could not be read, or about no
// file for a choice the document cannot take).
bool paint(CompanyDatabase& db, const Request& request, const fw::PrintChoice& choice, FormRenderer& renderer,
           QPagedPaintDevice& device, fw::JobProgress& progress, Outcome* outcome, fw::Failure* failure,
           const PartialCountQuestion& partialCount = {});

// The same into a PDF file, owner-only, written whole or not at all: on
// Cancel or failure no file is left at pdfPath. Cancel is closed
// (progress.closeCancel) just before the file takes its name. A failure of
// the document itself is about pdfPath (FormRenderer::writePdfFile).
bool writePdf(CompanyDatabase& db, const Request& request, const fw::PrintChoice& choice, FormRenderer& renderer,
              const QString& pdfPath, fw::JobProgress& progress, Outcome* outcome, fw::Failure* failure,
              const Questions& questions = {});

// Every page of the document once, in order, on US Letter.
fw::PrintChoice everyPage();

} // namespace FormJob
