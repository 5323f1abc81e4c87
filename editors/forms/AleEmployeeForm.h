#pragma once
// The 1095-C employee form without widgets: the names of its controls, the
// display and conversion rules, and the transfers between an employee record
// and a snapshot of the window. The window (RecipientAleInfoDetails) only
// puts snapshots on screen and reads them back.

#include "editors/forms/FormSnapshot.h"
#include "records/RecipientALEInfo.h"

#include <QString>
#include <QStringList>
#include <array>
#include <limits>

namespace ale {

// Columns of Part II and of the covered rows: 0 = All 12 Months, 1..12 = Jan..Dec.
constexpr int kColumns = 13;
// Covered rows the record holds, the window shows and the form prints (the
// 14th to 18th on the continuation page).
constexpr int kFormRows = 18;
constexpr int kWindowRows = kFormRows;

// "All", "Jan" ... "Dec": the words of the error texts and record stems.
QString monthWord(int column);
// Name of a Part II grid field: line 1..4 (form lines 14..17). Lines 1 and 3
// spell the month with its last letter doubled ("Alll1", "Jann3").
QString gridField(int line, int column);
// The data-less twins "All1".."Dec1" and "All3".."Dec3".
QString spareGridField(int line, int column);
// Record field of a grid cell ("AllOffCov", "JanEmpShare", "DecSection", "MarZip").
QString gridRecordField(int line, int column);
// Covered-row controls: "AllCheckBox1", "JanCheckBox7"; and the row's text
// fields in form order (first, middle, last name, SSN, date of birth).
QString coveredBox(int column, int row);
QString coveredText(int field, int row);        // field 0..4
QString coveredRecordText(int field, int row);  // CName, CMName, CLName, SSN, DOB
QString coveredRecordFlag(int column, int row); // All1, Jan1 ...

// The state list of the pop-up, "None" first.
QStringList stateList();
// The fixed instructions text shown beside the form.
QString instructionsText();

// --- display and conversion rules
// Whole cents as dollars "%0.2f"; "" for -1; "INVALID" for other negatives.
QString positiveValueToString(int cents);
// Dollars typed in a line 15 field to whole cents ("112.50", "$1,234.50"):
// -1 for "", -2 for a text that is not an amount.
int ConverInt(const QString& text);
QString startMonthText(int month);
QString ageText(int age);
int startMonthFromText(const QString& text);
int ageFromText(const QString& text);

// Which column of Part II is in use.
enum class GridMode { Open, AllYear, ByMonth };
GridMode gridModeOf(const RecipientALEInfo& r);
// The same, decided by the line 14 texts of a window.
GridMode gridModeOf(const fw::FormSnapshot& s);

// How a covered row's boxes stand for a stored row.
enum class RowBoxes { Clear, Months, AllYear };
RowBoxes rowBoxesOf(const RecipientALEInfo& r, int row);

// Every control of the window in a typed slot: what the rules read. A stored
// record is checked through this without a table by control name.
struct EmployeeFields {
    bool voided = false, corrected = false, notUs = false, selfCovered = false;
    // Part I: "State" is the pop-up's title, freeState the text outside the US.
    QString first, middle, last, ssn, street, city, state, freeState, zip, country, startMonth, age;
    QString grid[4][kColumns];             // line 1..4 at [line - 1]
    // Line 15 in whole cents where its texts were made from a stored record,
    // so the rules judge the amount without reading its text again;
    // kTypedAmount where the text is what a window holds.
    static constexpr int kTypedAmount = std::numeric_limits<int>::min();
    std::array<int, kColumns> shareCents = [] {
        std::array<int, kColumns> typed;
        typed.fill(kTypedAmount);
        return typed;
    }();
    QString covered[5][kWindowRows + 1];   // coveredText's fields, rows 1..18
    bool box[kColumns][kWindowRows + 1] = {};
};

// The window as it shows a record.
EmployeeFields employeeFields(const RecipientALEInfo& r);
// A window's snapshot read into the slots; a control it lacks reads "" and unticked.
EmployeeFields employeeFields(const fw::FormSnapshot& s);
fw::FormSnapshot toSnapshot(const EmployeeFields& f);
GridMode gridModeOf(const EmployeeFields& f);

// The texts and ticks the window shows for a record.
fw::FormSnapshot recordToSnapshot(const RecipientALEInfo& r);
// Copies a window into a record. Keys and status marks are left as the
// record holds them.
void snapshotToRecord(const fw::FormSnapshot& s, RecipientALEInfo& r);

} // namespace ale
