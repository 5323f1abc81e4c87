#pragma once
// What the rows of a file are before its people (or its employer): column
// headings, a title above them, or data. One judgement for every import:
// judged from what the cells say about their columns, and left to the user
// only where a row could truly be either.

#include "import/EmployeeMapping.h"
#include "import/ImportFile.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace fw::import {

enum class FirstLine {
    Person, // a person, or an employer: data
    Headings,
    Either, // the user decides, the line shown whole
};

// Each cell under a chosen caption counts as a heading when it names its
// column (the caption, one of its usual short forms or words such as
// "SSN (9 digits)", "Zip5", "FEIN #", "Birth Date (YYYY-MM-DD)"), and as a
// value when it reads as one of its column. A cell that reads as a value
// no heading ever is (an SSN or EIN of seven to nine digits, a ZIP, a
// date, an amount, a telephone number, a count, a code of the column's
// list) makes the row data, whatever the other cells say ("M" for a middle
// initial, "Apt 5, 12 Elm Street"). Otherwise: a row of headings with no
// value is headings, as is one mostly of headings in words of its own (its
// SSN or EIN cell words without a digit). A row of values with no heading
// is data; so is one where a value stands beside one cell that happens to
// read as a heading. Anything else, a row with no value and no heading
// whose SSN or EIN cell holds words ("pending") included, could be either.
// idColumn: where the SSN (employees) or the EIN (employers) stands, -1
// for none.
FirstLine judgeFirstLine(const QStringList& fields, const QStringList& selected, const MappingContext& ctx,
                         qsizetype idColumn = -1);

// The same judgement made for many rows: what the columns chosen say is
// worked out once.
class RowJudge {
public:
    RowJudge(const QStringList& selected, const MappingContext& ctx, qsizetype idColumn);
    ~RowJudge();
    RowJudge(const RowJudge&) = delete;
    RowJudge& operator=(const RowJudge&) = delete;

    FirstLine judge(const QStringList& fields) const;
    // A row that is a title where headings follow it: one filled cell, or
    // words alone, none a value of its column, that name no one (a first
    // and a last name beside a filled SSN cell or two more cells).
    bool titleLike(const QStringList& fields) const;
    // A row that holds no one: no SSN (nor what a spreadsheet left of one)
    // and no name, a last name in words (a first name where no last name
    // was chosen), as a total, a count or a date under the people holds
    // none: their labels stand in the first column.
    bool holdsNoOne(const QStringList& fields) const;

private:
    struct Columns;
    bool headingsOfTheirOwn(const QStringList& fields, qsizetype count, qsizetype id) const;
    bool namesSomeone(const QStringList& fields, qsizetype count, qsizetype filled) const;
    const MappingContext& m_ctx;
    Columns* m_columns;
    qsizetype m_idColumn;
};

// A row of a file that holds no person: a title above the headings, the
// headings themselves, or a row with no one's name or SSN before or after
// the people.
struct SkippedRow {
    int row = 0; // the sheet's row
    bool title = false;
    QStringList cells;
    bool noOne = false; // a row that holds no one (holdsNoOne), neither title nor headings
};

// The rows before the data, from the first rows of a file (a few, in
// order). A row of headings among them is skipped, with every row above it
// that is a title or holds no one (titleLike, holdsNoOne); a row above it
// that holds a person is data, as a sort may have put the headings among
// the people. Without one, up to kMaxTitleRows titles (rows titleLike)
// above a row that could be headings are skipped when that row is; a row
// that could be headings or data is asked (ask answers true for headings,
// nothing for Cancel), and so is a first row of one filled cell where more
// columns were chosen, unless `headingsBelow` (asked only then) finds a
// row of headings further down the file: the row is then a title. Answers
// nothing when the user cancelled.
constexpr int kMaxTitleRows = 4;
using AskHeadings = std::function<std::optional<bool>(const ImportLine& row)>;
std::optional<QList<SkippedRow>> rowsBeforeTheData(const QList<ImportLine>& first, const RowJudge& judge,
                                                   int columnsChosen, const AskHeadings& ask,
                                                   const std::function<bool()>& headingsBelow = {});

// The question asked of a row that could be either, naming the people (or
// the employer) of the import: "Is the first line of the file a line of
// column headings, or an employee? ..."
QString headingsQuestion(int row, const QString& aPerson);

// What the completion box says of the rows skipped, one sentence each on a
// line of its own ("The first line of the file holds column headings and
// was not imported. It reads: First Name | SSN\n"); "" for none.
QString skippedRowsText(const QList<SkippedRow>& skipped);

} // namespace fw::import
