#pragma once
// The one rule of an overwrite. A line stores over an employee on file what
// importing it into an empty company would store, in the fields its
// columns set, except where a cell cannot give a value: a spreadsheet's
// error value, a number it showed in scientific notation, an amount cut in
// two at an unquoted comma, an SSN or a ZIP (a US address's, or a month's
// on line 17) whose leading zeros it dropped. There the value on file
// stays as it is, and the error list names the cell; a covered
// individual's from the row on file that holds the same person, wherever
// the sheet's rows moved them, and none where no row does. So does an SSN
// cell that gives no SSN a person holds, where the SSN on file is one,
// noted, and a birth date beside it is not stored: the form takes one only
// where there is no SSN. An SSN or ZIP whose
// zeros, given back, make a value on file (of the employee, or of a
// covered individual of the employee's, in any row) is that value, noted.
// Both employee families; an employee not on file has no such value to
// keep, and takes what an empty cell leaves.

#include "import/EmployeeMapping.h"
#include "import/ImportColumns.h"

#include <QStringList>

namespace fw::import {

// Whether a line holds, in a chosen SSN or ZIP column, a value a
// spreadsheet dropped leading zeros of (an SSN of 7 or 8 digits, a ZIP of
// 3, 4 or 8): worth reading the employee on file whole.
bool holdsDroppedZeros(const ChosenColumns& columns, const QStringList& fields);

// A covered individual's SSN cell the line leaves empty keeps an SSN on
// file only for someone its row names: a row without a name is no one,
// its SSN as empty as the sheet has it. Leaves those out of
// state.keepOnFile, so that an employee on file is read whole only for a
// line with values to keep.
template <class Record>
void forgetUnnamedCoveredRows(const Record& over, const ChosenColumns& columns, const QStringList& fields,
                              LineState& state);

// Settles `over` (the employee on file with the line's values applied)
// against `stored` (as on file): the fields of the columns in
// state.keepOnFile, whose cells gave no value, take the stored values;
// the SSN and ZIP cells whose leading zeros were dropped take the value on
// file they are (noted) or keep the field's stored value (listed as
// failing). A covered individual's values are kept from the row on file
// that holds the person the line's row names, wherever the sheet's rows
// moved them. `abroad`: the employee's address is outside the US, where a
// postal code of four digits is whole. `storedName` names the employee.
template <class Record>
void keepWhatCellsCannotGive(Record& over, const Record& stored, const ChosenColumns& columns,
                             const QStringList& fields, int row, const QString& storedName, bool abroad,
                             LineState& state);

} // namespace fw::import
