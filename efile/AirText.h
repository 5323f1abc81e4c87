#pragma once
// How stored texts become AIR element values. The tax authority's schemas
// allow only plain ASCII in names and addresses, with single blanks and a
// few punctuation marks per kind, and cap every kind's length; these helpers
// turn a stored text into the value that fits, or tell that none does.

#include <QString>

namespace fw::efile {

// Keeps the ASCII letters, digits and blanks of source, in order, within a
// field of capacity bytes (capacity - 1 characters).
QString filterString(const QString& source, int capacity);

// Accented and other Latin letters as their plain ASCII letters ("é" -> "e",
// "ß" -> "ss"); characters with no ASCII form are dropped.
QString asciiFold(const QString& text);

enum class TextKind {
    PersonName,   // letters and "-", 20 characters
    BusinessName, // letters, digits and - ( ) & ', 75 characters
    Street,       // letters, digits, "-" and "/", beginning with a letter or digit, 35 characters
    City,         // letters, 22 characters
    Province,     // letters, digits, ".", "-" and "/", beginning with a letter or digit, 17 characters
    CountryName,  // letters, 35 characters
    PostalCode,   // letters, digits, ".", "-" and "/", beginning with a letter or digit, 16 characters
};

// The most characters an element of the kind takes.
int maxLength(TextKind kind);

// The stored text as the kind allows it: folded to ASCII, other characters
// dropped, blanks collapsed and trimmed, cut to the kind's length (and to
// room characters when room is smaller) without leaving a trailing blank.
QString fitText(const QString& text, TextKind kind, int room = -1);

// What filing a stored text as an element of the kind does to it.
struct FitReport {
    QString whole;  // the text as the kind allows it, not cut for length
    QString lost;   // its letters and digits the kind cannot carry (a digit in a city, a Chinese letter)
    bool changed = false; // whole differs from the stored text (blanks around it aside)
    int limit = 0;        // the element's length
    bool tooLong() const { return whole.size() > limit; }
};
FitReport fitReport(const QString& text, TextKind kind, int room = -1);

// What the file takes of a kind, in words ("plain letters A to Z and single blanks").
QString kindTakes(TextKind kind);

QString digitsOnly(const QString& text);

// A ZIP as written: the text trimmed, cut to five when it has six or more
// characters, then only its digits kept; four digits alone get back the
// leading zero a spreadsheet dropped (padded tells). Valid when the result
// is five digits.
QString zipValue(const QString& stored, bool* padded = nullptr);
bool isValidZip5(const QString& value);
// The four digits after the five of a ZIP+4 ("62701-1234", "627011234"); "" otherwise.
QString zipExtension(const QString& stored);

// Telephone as digits only; valid when 10 to 30 digits.
bool isValidPhoneDigits(const QString& digits);

// The two-letter code of a US state-list entry ("Texas-TX"), of a bare code
// ("tx") or of a state name ("texas"); "" when it names no state the schemas
// know (also for "None").
QString usStateCode(const QString& stored);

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

// Transmitter control code: five upper-case letters and digits, no vowel,
// the first two letters.
bool isValidTcc(const QString& tcc);
// A receipt id as the schemas take it: no blanks, 3 to 82 characters.
bool isValidReceiptId(const QString& receiptId);
// "1094B_Request_<TCC>_<yyyyMMdd>T<hhmmssSSS>Z.xml" (C in place of B for the C family).
bool isValidMessageFileName(const QString& fileName);

} // namespace fw::efile
