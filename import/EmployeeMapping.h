#pragma once
// The field mappings of the two employee imports: one field text of a line,
// with the position of its column's caption, goes into the record. A check
// that refuses a value clears the record's validated flag; nothing is ever
// refused outright and nothing is shown.

#include "import/ImportCaptions.h"
#include "import/ImportFile.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"

#include <QDate>
#include <QHash>
#include <QStringList>

namespace fw::import {

// The lists a run needs, made once per run.
struct MappingContext {
    QStringList states;   // Utils::StateWithCode
    // The entry that matchStateEntry gives for each text that matches one,
    // by the text case-folded: a line's state is looked up, not searched.
    QHash<QString, QString> stateByFolded;
    QStringList coverage; // Utils::CoverageCode
    QStringList section;  // Utils::SectionCode
    bool middleSelected = false; // the middle-name caption is one of the columns
    bool commaRun = false;       // the 1095-C all-year safe harbor is matched in comma files

    static MappingContext make(const QStringList& selected, const QString& middleCaption, bool commaRun);
};

// What a note tells, so that the list tells the notes of one cause in one
// column once, with their count and rows.
enum class NoteCause {
    None,
    GroupedSsnRead,     // an SSN shown with thousands separators, read as the number
    GroupedSsnOnFile,   // the same, taken as the SSN on file
    SsnZerosGivenBack,  // an SSN that lost its leading zeros, taken as the SSN on file
    ZipZerosGivenBack,  // the same of a ZIP
    ShortZip,           // a ZIP that may have lost its leading zeros
    LineBreakInCell,    // a quoted value holding a line break
    SsnKeptOnFile,      // an SSN cell that holds no SSN, the SSN on file kept
    BirthDateBesideKeptSsn, // a birth date not stored beside the SSN kept on file
    SsnOfAnotherName,   // an SSN on file under another name: overwritten only where chosen row by row
    CoveredSsnOfAnother, // a covered individual given another's SSN on file: overwritten only where chosen
    CoveredSsnOfAnotherStored, // the same in a new employee's line, stored as the line gives it
    SsnMovedInGroup,    // lines that give one another's SSNs on file: asked next as one group
};

// A value of a line that failed its check, or a note: the caption position
// of its column and why.
struct FieldFailure {
    int position;
    QString reason;
    NoteCause cause = NoteCause::None;
};

// What one line leaves besides the record.
struct LineState {
    QString stateText;     // the line's state field as typed
    bool hadState = false; // the line reached the state column
    QList<FieldFailure> failures;
    // Whether the failures' reasons are made: not once the list that would
    // show them is full.
    bool wantReasons = true;
    // What the line tells beside its failures (a quoted value that runs onto
    // the next line): listed, but no reason to leave the employee not validated.
    QList<FieldFailure> notes;
    // The caption positions whose cells gave no value (an error value, an
    // amount cut in two): an employee on file keeps what it holds there.
    QList<int> keepOnFile;
};

// The state rule: the list entry whose code, name or whole text equals the
// text without regard to case; otherwise the text itself, or "None" when empty.
QString matchStateEntry(const QStringList& states, const QString& text);

// A line's state column: kept as typed in the line (an address outside the US
// keeps it so) and matched as above for the record.
QString lineStateEntry(const MappingContext& ctx, const QString& text, LineState& line);

// The box rule: "1" sets, "" and "0" clear; any other text clears and fails.
struct BoxValue {
    bool on;
    bool ok;
};
BoxValue boxValue(const QString& text);

// The checks the employee and employer mappings share: a refused value
// clears the record's validated flag.
inline bool lengthOk(const QString& text, int least, int most)
{
    return text.size() >= least && text.size() <= most;
}

template <class R>
void check(R& r, bool ok)
{
    if (!ok)
        r.setValidated(false);
}

template <class R>
void setBox(R& r, bool R::*member, const QString& text)
{
    const BoxValue b = boxValue(text);
    r.*member = b.on;
    check(r, b.ok);
}

QString lengthReason(const QString& text, int least, int most);
QString boxReason(const QString& text);
QString ssnReason(const QString& text);

// The employee mappings also say which column failed and why. The reason is
// made only for a value that fails: a line passes hundreds of checks.
template <class R, class Reason>
void check(R& r, LineState& line, int position, bool ok, const Reason& reason)
{
    if (!ok) {
        r.setValidated(false);
        line.failures.append({position, line.wantReasons ? reason() : QString()});
    }
}
// The length check with its reason ("is empty", "has 41 characters...").
template <class R>
void checkLength(R& r, LineState& line, int position, const QString& text, int least, int most)
{
    check(r, line, position, lengthOk(text, least, most), [&] { return lengthReason(text, least, most); });
}

template <class R>
void setBox(R& r, LineState& line, int position, bool R::*member, const QString& text)
{
    const BoxValue b = boxValue(text);
    r.*member = b.on;
    check(r, line, position, b.ok, [&] { return boxReason(text); });
}

// The digits of a number a spreadsheet shows with thousands separators, as
// a column formatted so shows an SSN ("450,603,850", "64,643,878" whose
// leading zero it dropped, "1.234.567" or "450 603 850" in languages that
// group so): seven to nine digits, a first group of one to three and the
// others of three, parted by one separator throughout (a comma, a full
// stop, a blank, a non-breaking blank or an apostrophe), blanks around
// aside. "" for anything else.
QString groupedNumberDigits(QStringView text);
// An SSN cell's value as the sheet means it: a number shown with thousands
// separators is its digits (`grouped` tells), anything else the text
// without the blanks around it.
QString ssnCellValue(const QString& cell, bool* grouped = nullptr);

// An SSN with its dashes and blanks removed, a grouped number as its
// digits, for comparing SSNs written either way.
QString ssnKey(const QString& ssn);

// A first or last name as compared when telling people apart: the blanks
// around it, case, accents (a letter and its marks as Unicode decomposes
// them) and typographic apostrophes (U+2019, U+2018, U+02BC as ') aside, so
// that "O'Neil" typed with a spreadsheet's curly apostrophe is the "O'Neil"
// on file, and "Jose Nunez" from an export without accents is the accented
// name on file. Names are stored as the sheet gives them; this is only
// their key.
QString nameKey(const QString& name);

// The key an SSN of a line, or one on file, is matched by: ssnKey, with the
// leading zeros a spreadsheet dropped given back (seven or eight digits
// alone that are an SSN once padded, fw::ssnWithDroppedZero), so that
// 12345678 in a file finds 012-34-5678 on file. A value that is no SSN a
// person can hold (fw::ssnCanBeIssued: all zeros, a placeholder of one
// digit, too few digits, words) is no key, "": it never makes two lines
// one person, nor a line someone on file. `restored` tells whether zeros
// were given back.
QString ssnMatchKey(const QString& ssn, bool* restored = nullptr);

// A spreadsheet's error value, blanks around it aside: what a cell shows
// whose formula failed (#N/A, #VALUE!, #REF!, #DIV/0!, #NAME?, #NUM!,
// #NULL!, and "Err:502" as some spreadsheets write them). It is no value of
// any column: the imports refuse it, naming the column (noValueReason), and
// leave the field as an empty cell leaves it, or as on file.
bool spreadsheetError(QStringView text);

// Whether `next`, the cell after `number`, reads as the rest of it, cut
// off at a comma the file did not quote: "1" then "234" or "234.56" (a
// thousands comma), "9" then "50" (a decimal comma).
bool continuesNumber(QStringView number, QStringView next);
// Whether the column at a caption position holds an amount or a count,
// which such a comma cuts: the 1095-C's contributions, the 1094-C's counts.
bool amountColumn(ImportKind kind, int position);

// Whether a value reads as an SSN: nine digits, or 3-2-4 digits with dashes
// or blanks between, blanks around it aside. In a ZIP column nine digits are
// a ZIP+4, so only the grouped forms count there.
bool ssnShaped(QStringView text, bool inZipColumn);

// The dates the imports read, as spreadsheets write them: year first
// (2025-01-31, 2025/1/31) or the US month first (1/31/2025, 01/31/25, a
// two-digit year taken in the century up to the tax year). Invalid for
// anything else.
QDate importDate(const QString& text);
// A date column's value as stored: such a date in the form's own spelling
// (YYYY-MM-DD), anything else as written without the blanks around it. Two
// dates are compared by it, so one day written either way is one date.
QString storedDate(const QString& text);

// Amounts as spreadsheets write them ("1,234.50", "$95.00", blanks around):
// whole cents as Utils::dollarStringToInt, -1 for an empty text and -2 for a
// text that is no amount, a comma anywhere but between groups of three
// digits of the dollars included ("9,50").
int amountCents(const QString& text);

void mapGenEmployeeField(RecipientGENInfo& r, int position, const QString& text, const MappingContext& ctx,
                         LineState& line);
void mapAleEmployeeField(RecipientALEInfo& r, int position, const QString& text, const MappingContext& ctx,
                         LineState& line);

// The record fields that the column at a caption position always sets,
// whatever the record held: an employee on file being overwritten need not be
// read for them.
QStringList fieldsSetByColumn(ImportKind kind, int position);

// The rules after the last column of a line (country, street, the state of an
// address outside the US). The first-name question is the run's own.
void finishGenEmployee(RecipientGENInfo& r, LineState& line);
void finishAleEmployee(RecipientALEInfo& r, LineState& line);

} // namespace fw::import
