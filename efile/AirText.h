#pragma once
// How stored texts become AIR element values. The tax authority's schemas
// allow only plain ASCII in names and addresses, with single blanks and a
// few punctuation marks per kind, and cap every kind's length; these helpers
// turn a stored text into the value that fits, or tell that none does.

#include "records/FilingText.h"
#include "records/FormFamily.h"

#include <QString>

namespace fw::efile {

// The tax year whose forms the files carry.
inline constexpr int kTaxYear = 2025;

// Keeps the ASCII letters, digits and blanks of source, in order, within a
// field of capacity bytes (capacity - 1 characters).
QString filterString(const QString& source, int capacity);

// Accented and other Latin letters as their plain ASCII letters ("é" -> "e",
// "ß" -> "ss"); characters with no ASCII form are dropped.
QString asciiFold(const QString& text);

// The texts' kinds, fitting and reports, shared with the forms' rule set.
using fw::FitReport;
using fw::TextKind;
using fw::fitReport;
using fw::fitText;
using fw::filingProblem;
using fw::kindTakes;
using fw::maxLength;
using fw::usStateCode;
using fw::usZip;
using fw::UsZip;

QString digitsOnly(const QString& text);
// The same without a text made for it: `text` itself when it holds digits
// only, else the digits written into `scratch`'s memory.
const QString& digitsOnly(const QString& text, QString& scratch);

// Telephone as digits only; valid when 10 to 30 digits.
bool isValidPhoneDigits(const QString& digits);

// Country of a foreign address: a recognised two-letter code goes into
// CountryCd, any other name into CountryNm; both empty when nothing is left.
struct CountryValue {
    QString code;
    QString name;
    bool isEmpty() const { return code.isEmpty() && name.isEmpty(); }
};
CountryValue countryValue(const QString& stored);

// A stored date of birth (year-month-day) that names a real day.
bool isValidBirthDate(const QString& stored);

// Offer-of-coverage ("1A".."1Z") and safe-harbor ("2A".."2H") codes the
// schemas know, either case.
bool isKnownOfferCode(const QString& code);
bool isKnownSafeHarborCode(const QString& code);

// Transmitter control code: the rule the transmitter window shares.
inline bool isValidTcc(const QString& tcc) { return fw::tccOk(tcc); }
// The receipt ID a correction or a replacement names, as typed: blanks
// around it do not count.
QString filedReceiptId(const QString& typed);
// Why the receipt ID typed is not the tax authority's receipt of an earlier
// transmission of the family's forms ("" when it is): 1094B-/1094C- (1095B-/
// 1095C- in the forms' first years), the year it was processed in (the tax
// year's to the year after today's, by fw::Clock) and an 8-digit number.
// Refused: empty, "|" and a number appended, a blank or another character
// inside, lower case, another family's, another year's, no receipt's shape.
QString receiptIdProblem(fw::FormFamily family, const QString& typed);
// "1094B_Request_<TCC>_<yyyyMMdd>T<hhmmssSSS>Z.xml" (C in place of B for the C family).
bool isValidMessageFileName(const QString& fileName);

} // namespace fw::efile
