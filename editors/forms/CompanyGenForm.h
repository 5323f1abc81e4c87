#pragma once
// The 1094-B employer window without widgets: its text fields with their
// typing limits and end-of-editing cuts, the transfers between the record and
// a snapshot of the window, and the checks of the employer and its issuer
// with their messages.

#include "editors/forms/GenFormSnapshot.h"
#include "records/CompanyGENInfo.h"

#include <QList>
#include <QStringList>
#include <array>

namespace fw::gen {

// Control names of the 1094-B window that are not plain text fields.
namespace employer {
inline const QString kStatePopup = QStringLiteral("State_Province_txt");
inline const QString kIssuerStatePopup = QStringLiteral("Issuer_State_txt");
inline const QString kNotUsBox = QStringLiteral("AddressCheckbox_GenComp");
inline const QString kNotUsState = QStringLiteral("Gen_Comp_NotUS_State");
inline const QString kName = QStringLiteral("EmprName_text");
inline const QString kMiddleName = QStringLiteral("Middle_Name_Contact_txt");
} // namespace employer

struct EmployerTextField {
    QString outlet;  // object name of the field
    QString field;   // CompanyGENInfo field it shows
    int limit;       // longest text accepted while typing
    int cut;         // cut to this many characters on leaving the field; 0 = not cut
    bool trimmed;    // blanks at both ends removed when copied into the record
};

// The 18 text fields in the window's order (the free-text state included).
const QList<EmployerTextField>& employerTextFields();

// Record -> window: the states go in as stored, the window selects the
// pop-up entries (stateEntryIndex).
FormSnapshot companyToSnapshot(const CompanyGENInfo& company);
// Window -> record: trimmed texts, the state from the free text when the box
// is ticked, else the pop-up title; type 0. Key, validated flag and filing
// counters stay as they are.
void snapshotToCompany(const FormSnapshot& s, CompanyGENInfo& company);

// The checks' flags: the employer's eleven, then the issuer's, whom every
// 1095-B of the employer names (its name and EIN are required; its street,
// city, state and ZIP go to the file together, or not at all).
namespace slot {
constexpr int IssuerName = 11, IssuerEIN = 12, IssuerPhone = 13, IssuerStreet = 14, IssuerCity = 15,
              IssuerState = 16, IssuerZip = 17;
// The contact's middle name, filed with the contact's name.
constexpr int ContactMiddle = 18;
// The issuer's country: its address is filed as one in the US.
constexpr int IssuerCountry = 19, Count = 20;
} // namespace slot

using CompanyGenFlags = std::array<bool, slot::Count>;

struct CompanyGenCheck {
    CompanyGenFlags flags{};
    QStringList messages; // in the order the error list shows them
    bool passed() const;
};

// The checks on the window as the user left it. Texts are judged trimmed,
// so a blank alone never fills a required field; outside the US the postal
// code is not judged by the US ZIP rule. The flags alone build no message
// (a verdict); the check adds the messages of the flags that failed.
CompanyGenFlags companyGenFlags(const FormSnapshot& s);
CompanyGenCheck validateCompanyGen(const FormSnapshot& s);

// Fields coloured by the checks: (outlet, flag), in painting order.
const QList<QPair<QString, int>>& employerColouredFields();

} // namespace fw::gen
