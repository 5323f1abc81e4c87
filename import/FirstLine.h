#pragma once
// Whether the first line of an employee file is a row of column headings or
// a person: judged from what its cells say about their columns, and left to
// the user where the line could be either.

#include "import/EmployeeMapping.h"

#include <QStringList>

namespace fw::import {

enum class FirstLine {
    Person,
    Headings,
    Either, // the user decides, the line shown whole
};

// Each cell under a chosen caption counts as a heading when it names its
// column (the caption, one of its usual short forms or words such as
// "SSN (9 digits)", "Zip5", "Birth Date (YYYY-MM-DD)"), and as a value when
// it reads as one of its column (nine digits under the SSN, a ZIP, a date,
// an amount, a code of the column's list, a state). A line of headings with
// no value is headings, as is one mostly of headings in words of its own
// (its SSN cell words without a digit). A line of values with no heading
// is a person; so is one where a value stands beside one cell that happens
// to read as a heading ("Zip" where the ZIP is missing). Anything else, a
// line with no value and no heading whose SSN cell holds words ("pending")
// included, could be either.
FirstLine judgeFirstLine(const QStringList& fields, const QStringList& selected, const MappingContext& ctx,
                         qsizetype ssnColumn = -1);

} // namespace fw::import
