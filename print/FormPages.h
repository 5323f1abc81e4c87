#pragma once
// Page models of the four printed forms: for each page the blank page it is
// printed over and the texts placed on it, each with the frame of its layout
// entry, in composition order. Building them reads only the records; nothing
// is marked or stored here.

#include "records/CompanyALEInfo.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "records/RecipientGENInfo1.h"
#include "records/WX_FORMAT.h"

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

struct PlacedText {
    int entry = -1;
    QString text;
    QRect frame; // page-view points: x, y, width, height x 20
    int box = 0; // width of the form's box at the frame's corner; the value never passes it
};

struct PageModel {
    QString blankPage; // e.g. "f1095c_1"
    int table = -1;    // layout table, -1 for a page without values
    // A further page of the same blank page that carries the rows that did
    // not fit (1095-C covered individuals 14 to 18).
    bool continuation = false;
    // An instruction page: which of the statement's instruction pages, from 0.
    int part = 0;
    QList<PlacedText> texts;

    // The text placed at an entry; nothing when no value was placed there.
    std::optional<QString> at(int entry) const;
};

// Composes one page: loads the page's layout table into the working layout
// and places values at its entries.
class FormPage {
public:
    FormPage(const QString& blankPage, WX_FORMAT& fmt, int table);
    explicit FormPage(const QString& blankPage); // a page without values

    // Places a text at an entry of a further layout that the page carries
    // besides its table; entries are numbered after the table's.
    void placeExtra(const QList<WX_FMTVAL>& layout, int entry, const QString& text);
    void setContinuation() { m_page.continuation = true; }
    void setPart(int part) { m_page.part = part; }

    // Places the text at the entry's frame; the renderer fits it into the
    // entry's box. An entry outside the layout places nothing (logged): a
    // layout is never read out of bounds.
    void place(int entry, const QString& text);
    // Places the text when there is one; nothing for an absent value.
    void place(int entry, const std::optional<QString>& text);
    void placeBox(int entry, bool ticked);

    PageModel page() const { return m_page; }

private:
    const WX_FORMAT* m_fmt = nullptr;
    PageModel m_page;
};

namespace FormValues {
// The first n UTF-16 units of a text, one less when the cut would split a
// surrogate pair.
QString cut(const QString& text, int n);
// State of a record with its not-in-US flag (employers and recipients):
// outside the US the stored text; a state-list entry its name; "None"
// nothing; any other text unchanged.
std::optional<QString> stateWithFlag(const QString& state, bool notUS);
// State of a 1095-B sponsoring employer.
std::optional<QString> sponsorState(const QString& state);
// State of an issuer or a designated government entity.
std::optional<QString> plainState(const QString& state);
// Country, a blank, then the ZIP: a US one as it is filed (fw::usZipPrinted),
// read by the address's state.
QString countryZip(const QString& country, const QString& zip, const QString& state, bool notUS = false);
// Whole cents as "%0.2f" dollars; nothing printed for -1 or -2.
QString amount(int cents);
QString startMonth(int month);
QString age(int age);
// The initial of a middle name, for a box the form labels "middle
// initial": its first letter (the filing keeps the whole name).
QString initial(const QString& middleName);
// The employee as the head of a 1095-C Part III sheet names them: first
// name, middle initial, last name.
QString employeeName(const QString& first, const QString& middle, const QString& last);
} // namespace FormValues

namespace FormPages {
// A transmittal counts statementCount statements, those of the choice a
// paper filing holds (fw::storage::PaperStatements::counted).
QList<PageModel> form1094B(const CompanyGENInfo& employer, int statementCount);
// A statement's pages: its first page, its first instruction page (the
// back of the first sheet), its further form pages, then the rest of its
// instruction pages (instructionPages in all, at least one).
QList<PageModel> form1095B(const CompanyGENInfo& employer, const RecipientGENInfo& r, const RecipientGENInfo1& sponsor,
                           int instructionPages = 1);
QList<PageModel> form1094C(const CompanyALEInfo& employer, int statementCount);
QList<PageModel> form1095C(const CompanyALEInfo& employer, const RecipientALEInfo& e, int instructionPages = 2);

// Whether any field of 1095-B covered individuals 7 to 18 holds data.
bool needsContinuation(const RecipientGENInfo& r);
// Whether covered individuals 14 to 18 of a 1095-C employee hold data; they
// print on a continuation page.
bool hasContinuation(const RecipientALEInfo& e);
// Rows of covered individuals on one 1095-C page.
constexpr int AleCoveredRows = 13;
// The line number the form gives covered individual `person` (from 1):
// 1095-C lines 18 on, 1095-B lines 23 on.
constexpr int coveredLine(bool ale, int person) { return (ale ? 17 : 22) + person; }
} // namespace FormPages
