#pragma once
// The 1095-B recipient window without widgets: the names and typing limits of
// its 117 text fields and 239 boxes, the transfers between the records and a
// snapshot of the window, the 110 validation slots with their messages, and
// the instruction text.

#include "editors/forms/GenFormSnapshot.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientGENInfo.h"
#include "records/RecipientGENInfo1.h"

#include <QList>
#include <QStringList>
#include <array>

namespace fw::gen {

namespace recipient {
constexpr int kRows = 18;
inline const QString kStatePopup = QStringLiteral("State");
inline const QString kNotUsBox = QStringLiteral("Address_not_inUS_GenRec_Checkbox");
inline const QString kNotUsState = QStringLiteral("state_not_inus_RecGen");
inline const QString kSIBox = QStringLiteral("SI_CheckBox");
inline const QString kSponsorBox = QStringLiteral("Empr_CheckBox");
inline const QString kVoid = QStringLiteral("VOID");
inline const QString kCorrected = QStringLiteral("CORRECTED");

// Column prefixes of a covered row's text fields and boxes.
const QStringList& rowTextPrefixes();  // Fname Mname Lname SSN DOB
const QStringList& monthNames();       // Jan .. Dec
QString rowName(const QString& prefix, int row); // "Fname" 3 -> "Fname3"
QString allYearBox(int row);
QString monthBox(int month, int row); // month 0 = Jan

const QStringList& partOneFields();   // the 12 text fields of Part I
const QStringList& sponsorFields();   // the 7 text fields of Part II
const QStringList& issuerFields();    // the 8 text fields of Part III
} // namespace recipient

struct RecipientTextField {
    QString outlet;
    int limit; // the field's tag: the longest text accepted while typing
};
// All 117 text fields in the window's order, with their limits.
const QList<RecipientTextField>& recipientTextFields();
// All 239 boxes: SI, not-in-US, Part II, VOID, CORRECTED, then row by row
// the all-year box and January to December.
const QStringList& recipientBoxes();

// Record -> window for Part I, the status boxes and Part IV. A row whose
// months are set shows its months and not its all-year box.
FormSnapshot recipientToSnapshot(const RecipientGENInfo& r);
// Window -> record: kind 1, the boxes, Part I (the state from the free text
// when the address is outside the US), SI, and rows 1 to 18 (row 1 trimmed).
void snapshotToRecipient(const FormSnapshot& s, RecipientGENInfo& r);

// Part II.
void sponsorToSnapshot(const RecipientGENInfo1& sponsor, FormSnapshot& s);
void employerToSponsorSnapshot(const CompanyGENInfo& employer, FormSnapshot& s);
void snapshotToSponsor(const FormSnapshot& s, RecipientGENInfo1& sponsor); // trimmed
// Part III, shown from the employer's issuer block.
void issuerToSnapshot(const CompanyGENInfo& employer, FormSnapshot& s);

// How a stored row sets its boxes: months win over the all-year box, and a
// row with neither leaves the boxes as they are.
enum class RowBoxes { Months, AllYear, Untouched };
RowBoxes rowBoxesFor(const RecipientGENInfo& r, int row);

// One pass/fail slot per rule; true = passed.
using RecipientGenFlags = std::array<bool, 128>;
// The sponsoring employer's EIN, street, city, state and ZIP, checked as the
// file carries them when the recipient names a sponsor of its own.
constexpr int kSponsorEinSlot = 86, kSponsorStreetSlot = 87, kSponsorCitySlot = 88, kSponsorStateSlot = 89,
              kSponsorZipSlot = 90;
// Its country, whenever the statement shows the sponsor: its address is
// filed as one in the US.
constexpr int kSponsorCountrySlot = 109;
// No covered individual the file carries (fw::rules::coveredIndividualFiled).
constexpr int kNoCoveredSlot = 12;
bool passed(const RecipientGenFlags& flags);

struct RecipientGenCheck {
    RecipientGenFlags flags{};
    QStringList messages;
    bool passed() const;
};
// Slot numbers of a covered row.
inline int firstNameSlot(int row) { return 13 + 3 * (row - 1); }
inline int ssnSlot(int row) { return firstNameSlot(row) + 1; }
inline int dobSlot(int row) { return firstNameSlot(row) + 2; }
inline int lastNameSlot(int row) { return 68 + (row - 1); }
inline int middleNameSlot(int row) { return 91 + (row - 1); }
// A covered row in use with no month ticked.
inline int noMonthSlot(int row) { return 110 + (row - 1); }

// What the recipient's rules read, in typed slots: a stored record and its
// sponsor are checked through this without a table by control name.
struct RecipientFields {
    bool notUs = false;
    // Part I as the window shows it ("State" is the pop-up's title), and
    // Part II's name.
    QString first, middle, last, ssn, dob, street, city, freeState, state, zip, country, origin, sponsorName;
    // Part II: the sponsor filed with the recipient when it is not self-insured
    // coverage and the sponsor is not the employer filing.
    bool selfInsured = false, sponsorIsFiler = false;
    QString sponsorEin, sponsorStreet, sponsorCity, sponsorState, sponsorZip, sponsorCountry;
    QString row[5][recipient::kRows + 1]; // rowTextPrefixes' columns, rows 1..18
    bool ticked[recipient::kRows + 1] = {}; // the row's All 12 Months or a month is ticked
};
RecipientFields recipientFields(const RecipientGENInfo& r, const RecipientGENInfo1& sponsor);
// A window's snapshot; a control it lacks reads "" and unticked.
RecipientFields recipientFields(const FormSnapshot& s);

RecipientGenCheck validateRecipientGen(const FormSnapshot& s);
RecipientGenCheck validateRecipientGen(const RecipientFields& s);
// The verdicts alone, which build no message: what a check that shows none
// calls; validateRecipientGen is these and then the messages of the slots
// that failed (none when all passed).
RecipientGenFlags recipientGenFlags(const RecipientFields& s);
QStringList recipientGenMessages(const RecipientGenFlags& flags, const RecipientFields& s);
// What validation copies into the records before it judges them.
void applyValidationRead(const FormSnapshot& s, RecipientGENInfo& r, RecipientGENInfo1& sponsor);
// Fields coloured by the slots: (outlet, slot), 123 of them; an outlet of
// several slots is coloured when any of them failed.
const QList<QPair<QString, int>>& recipientColouredFields();

// The instruction text of the window.
QString recipientInstructions();

} // namespace fw::gen
