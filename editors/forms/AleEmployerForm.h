#pragma once
// What the 1094-C employer window does that is not about widgets: the plain
// snapshot of its controls, the transfers between that snapshot and the
// record, the validation slots, the error messages, the state list
// matching and the typing limits. The window class only reads and writes
// controls through a snapshot.

#include "editors/forms/FormSnapshot.h"
#include "records/CompanyALEInfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace aleemployer {

// Part III row prefixes: line 23 (All 12 Months), then January .. December.
extern const QStringList RowPrefixes;
constexpr int Rows = 13;
constexpr int Members = 30;
constexpr int SlotCount = 129;
using Flags = std::array<bool, SlotCount>;

// Slots of the rules (shared by the validator, the colours and the messages).
namespace slot {
constexpr int Name = 0, EIN = 1, Street = 2, City = 3, State = 4, Zip = 5, Country = 6, CtFirst = 7,
              CtLast = 8, Phone = 9;
constexpr int DGEname = 10, DGEEIN = 11, DGEAddr = 12, DGECity = 13, DEState = 14, DGEZIP = 15,
              DGECountry = 16, DGEFname = 19, DGEPhone = 20, DGELname = 126;
constexpr int FreeState = 127;
// Line 23 and monthly lines both filled.
constexpr int AllAndMonths = 128;
constexpr int AllCounts = 87;
constexpr int monthCounts(int m) { return 88 + 2 * m; }  // m = 1..12
constexpr int rowCounts(int row) { return row == 0 ? AllCounts : monthCounts(row); }
constexpr int memberName(int k) { return 25 + 2 * k; }   // k = 1..30
constexpr int memberEIN(int k) { return 26 + 2 * k; }
constexpr int sectionE(int row) { return 113 + row; }
} // namespace slot

// The window's controls as plain values; a state pop-up gives the title of
// its selected entry.
using Snapshot = fw::FormSnapshot;

// Control names, in the order the window builds them.
QStringList partOneTextFields();   // Firstname .. Phone, state_not_in_us_aleComp
QStringList entityTextFields();    // the nine DGE text fields
QStringList countFields(int row);  // FTEmpCount, TotEmpCount of a row
QStringList memberFields(int k);   // NameK, EINK
QStringList plainCheckBoxes();     // the boxes whose clicks only mark a change

// Window to record: every field as the window holds it (fixed values too).
void ViewToCompanyInfo(const Snapshot& view, CompanyALEInfo& record);
// Record to window: the controls' contents. Sections whose record flag is
// clear keep what view already holds.
void CompanyInfoToView(const CompanyALEInfo& record, Snapshot& view);
// The fields that Validate copies into the record (texts as they stand).
void copyValidatedFields(const Snapshot& view, CompanyALEInfo& record);

// The slots for a snapshot.
Flags Validate(const Snapshot& view);
bool allPass(const Flags& flags);
// The failing rules' messages, in the window's order; with the window's
// values (view), each names its real cause (a character a street cannot
// take, a count that is not a number).
QStringList generateErrorStrings(const Flags& flags, bool isGroupTicked, const Snapshot* view = nullptr);

// The state pop-up's entries: the state list, and a stored state that matches
// no entry kept as an extra entry so that it is never lost silently.
QStringList stateEntries(const QString& stored = QString());
// Index of the entry for a stored state: exact entry, else its code or name
// ignoring case; -1 when nothing matches ("" and "None" give 0).
int stateIndex(const QStringList& entries, const QString& stored);
// A state pop-up title that the rules accept.
bool isListedState(const QString& title);

// The platform's text-to-integer reading: leading blanks, optional sign, the
// digits behind it; 0 when the text does not begin with a number.
int intValue(const QString& text);

// Typing limits (UTF-16 units) of the editable text fields.
int typingLimit(const QString& control); // -1: none
// Fields with an end-of-editing cut, and the cut text.
bool hasEndOfEditingCut(const QString& control);
QString endOfEditingCut(const QString& control, const QString& text);

// The instruction text of the window.
QString instructionText();

} // namespace aleemployer
