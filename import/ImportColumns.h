#pragma once
// What the columns chosen for an import hold, and how one line's cells meet
// them: an amount cut in two at a comma the file did not quote (in any
// column), a value shaped as an SSN outside an SSN column, and a cell that
// gives its column no value. One rule for both employee imports and both
// employer imports.

#include "import/ImportCaptions.h"
#include "import/ImportFile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fw::import {

// An amount or count cut in two at a comma the file did not quote: "1" in
// its column and "234.56" in the cell after it.
struct CutAmount {
    qsizetype column = -1; // the chosen column of the amount
    QString amount;        // what stood in it
    QString rest;          // the cell after it, the amount's rest
};

// Why a cell gives its column no value: a spreadsheet's error value in any
// column, or, in an SSN, EIN or ZIP column, a number the spreadsheet showed
// in scientific notation ("9.00521E+08"), whose digits past those shown
// are lost.
enum class NoValue { None, ErrorValue, Scientific };

// A number written in scientific notation, blanks around it aside.
bool scientificNumber(QStringView text);
// Whether the digits of an identifier (an SSN on file, dashes and all) read
// as such a number: the same digits to the precision shown.
bool scientificShows(QStringView shown, const QString& identifier);

class ChosenColumns {
public:
    ChosenColumns(ImportKind kind, const QStringList& selected);

    ImportKind kind() const { return m_kind; }
    const QList<int>& positions() const { return m_positions; }
    qsizetype size() const { return m_positions.size(); }
    // The chosen column of a caption position, -1 when not chosen.
    qsizetype columnOf(int position) const { return m_positions.indexOf(position); }
    bool ssnColumn(qsizetype c) const { return m_kinds.at(c) == Kind::Ssn; }
    bool zipColumn(qsizetype c) const { return m_kinds.at(c) == Kind::Zip; }

    // How many amounts of the line a comma cut in two, as far as the line
    // alone tells: those whose rest reads as thousands ("234", "234.56"),
    // in any column, and one in the last column chosen that the line's
    // next cell, past the columns chosen, continues. What tells the cells
    // the file's rows hold where most rows have an amount so cut.
    int likelyCuts(const QStringList& fields) const;
    // The amounts of a line that a comma cut in two, joined while the line
    // has cells to spare over `rowCells`, the cells the file's rows hold:
    // an amount column whose cell the next continues (continuesNumber),
    // that next taken out as its rest, and the cells after it moved one
    // column back, to the columns they belong to. A rest that reads as
    // thousands ("234", "234.56") is taken before one that reads as cents
    // ("50"), which a next column's small number may be; the employer's
    // counts, whole numbers, are cut only where the rest reads as thousands.
    QList<CutAmount> joinCutAmounts(QStringList& fields, int rowCells) const;

    // The first chosen column, other than an SSN's, whose value is shaped
    // as an SSN (nine digits under ZIP are a ZIP+4); -1 when there is none.
    qsizetype misplacedSsnColumn(const QStringList& fields) const;
    // Whether the cell of chosen column c gives its column no value.
    NoValue noValue(qsizetype c, QStringView cell) const;

private:
    enum class Kind : char { Other, Ssn, Zip, Identifier };
    template <class OnCut>
    int scanCuts(const QStringList& fields, int most, bool thousandsOnly, OnCut&& onCut) const;

    ImportKind m_kind;
    QList<int> m_positions;
    QList<Kind> m_kinds;
    QList<bool> m_amounts;
};

// Why a cell gave no value, for the error list: "line 4: ..." (nothing
// for a row of 0) with what becomes of the field, left empty or, over an
// employee on file, kept as stored.
QString noValueReason(NoValue why, const QString& cell, int row, bool keptOnFile);
// Why an amount was cut in two, likewise.
QString cutAmountReason(const CutAmount& cut, int row, bool keptOnFile);
// Why a line of `cells` cells, where the file's rows hold `rowCells`, may
// have its values in other columns than their own, for the error list.
QString shapeReason(int row, qsizetype cells, int rowCells, Separator separator);

} // namespace fw::import
