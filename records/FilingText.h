#pragma once
// How a stored text or ZIP becomes the value the tax authority's files (and
// the printed statements) carry. The files allow only plain ASCII in names
// and addresses, with single blanks and a few punctuation marks per kind, and
// cap every kind's length. The e-file writers and the forms' rule set both
// read these functions, so that a value the rules accept is filed, and one
// they refuse is one the file could not carry.

#include <QString>

namespace fw {

enum class TextKind {
    PersonName,   // letters and "-", 20 characters
    BusinessName, // letters, digits and - ( ) & ', 75 characters
    Street,       // letters, digits, "-" and "/", beginning with a letter or digit, 35 characters a line
    City,         // letters, 22 characters
    Province,     // letters, digits, ".", "-" and "/", beginning with a letter or digit, 17 characters
    CountryName,  // letters, 35 characters
    PostalCode,   // letters, digits, ".", "-" and "/", beginning with a letter or digit, 16 characters
};

// The most characters an element of the kind takes (a street: one line).
int maxLength(TextKind kind);

// The most bytes of one stored text a window reads: far beyond what any
// field takes (a name or address line of the kinds above, a path, a
// password's cipher), so that every value a field can hold is read whole,
// while a crafted or damaged file's value of hundreds of millions of
// characters costs what a field does. A value cut so is told, naming its
// record and field, and the file keeps it as it is.
constexpr qsizetype kLongestReadText = 64 * 1024;

// The stored text as the kind allows it: folded to ASCII, other characters
// dropped, blanks collapsed and trimmed, cut to the kind's length (and to
// room characters when room is smaller) without leaving a trailing blank.
QString fitText(const QString& text, TextKind kind, int room = -1);

// Whether a stored text is filed exactly as it stands: not empty, plain
// ASCII the kind takes, blanks single and inside, within the kind's length
// (and room). Such a text is its own fitText and its fitReport finds
// nothing; nearly every stored name and code is one, so callers answer it
// first and leave the full report for the rest.
bool filedAsStored(const QString& text, TextKind kind, int room = -1);

// Whether a text is empty or blanks alone (its trimmed() is empty), asked
// without a trimmed copy made.
bool isBlank(const QString& text);

// What filing a stored text as an element of the kind does to it.
struct FitReport {
    QString whole;  // the text as the kind allows it, not cut for length
    QString lost;   // its letters and digits the kind cannot carry (a digit in a city, a Chinese letter, "\u00bd")
    QString invisible; // control, format and unassigned characters it holds (a zero-width space)
    bool changed = false; // whole differs from the stored text (blanks around it aside)
    int limit = 0;        // the element's length
    bool tooLong() const { return whole.size() > limit; }
};
FitReport fitReport(const QString& text, TextKind kind, int room = -1);

// A street filed as one or two address lines of the kind's length, split at
// a blank; false when two lines do not take it.
bool splitStreet(const QString& whole, QString& first, QString& second);

// What the file takes of a kind, in words ("the file takes plain letters A
// to Z and single blanks").
QString kindTakes(TextKind kind);

// Why the file cannot carry a stored text of the kind, said after the value
// ("holds \"51\", which ... Correct it."; "is too long for the file ...";
// "holds nothing the tax authority's files can carry": only punctuation,
// which would be left out); "" when it can, changed or not, and for an
// empty text.
QString filingProblem(const QString& stored, TextKind kind, int room = -1);
// The same from fitReport(stored, kind, room), made before: a writer that
// files the text answers both with one look at it.
QString filingProblem(const FitReport& fit, TextKind kind, int room = -1);

// The two-letter code of a stored US state as the one table of states reads
// it (fw::stateCodeOf): the entry ("Texas-TX"), a bare code ("tx") or a
// state name ("texas"); "" for anything else ("None", "C9A").
QString usStateCode(const QString& stored);

// A transmitter control code as the tax authority issues it and the e-file
// files it: five capital letters A to Z and digits, the first two letters,
// no vowel. The transmitter window and the e-file check both judge it so,
// and a message file's name holds one.
bool tccOk(const QString& tcc);
// The same as a regular expression's pattern, unanchored.
QString tccPattern();
// Why a stored text is no TCC, said after it ("is not a TCC: ..."); "" for
// one.
QString tccProblem(const QString& tcc);

// A number the file carries as its digits alone (a telephone number, a
// TIN). What a number is written with (blanks, "-", "(", ")", ".", "+") is
// dropped unsaid; anything else dropped ("x12", "ext.") changes the number
// the file carries ("217-555-0100 x12" is filed as 217555010012), which
// changed says, so that the check can name both.
struct FiledDigits {
    QString digits;
    bool changed = false;
};
FiledDigits filedDigits(const QString& stored);

// A country that names the United States: "US", "USA", "United States" or
// "United States of America", in any letter case, with or without full
// stops and blanks ("U.S.A."); or a US territory's name as the table of
// states spells it ("Puerto Rico", "Guam", "American Samoa", "Virgin
// Islands", "Mariana Islands") where the address's state is that territory.
// A US address is filed without its country (the file's US address has no
// place for one), so such an address takes only these; anything else
// ("Canada", "C9A", "Guam" with state Texas) would be printed and then
// silently lost.
bool namesUnitedStates(const QString& country, const QString& state);
// The territory whose name the country is ("Guam" -> "GU"), whichever the
// state; "" for any other country.
QString territoryNamed(const QString& country);

// A US ZIP as it is filed and printed. Taken: five digits, ZIP+4 with or
// without its dash, and four digits where a spreadsheet dropped the leading
// zero, which only ZIPs of CT, MA, ME, NH, NJ, RI, VT, PR, VI and the
// military AE begin with: four digits are a ZIP only when the padded ZIP
// lies in the range of the address's state.
struct UsZip {
    QString five;  // the five digits filed; "" when the text is no ZIP
    QString plus4; // the four more digits of a ZIP+4, "" when none
    bool padded = false;   // four digits given back their leading zero
    bool dashAdded = false; // nine digits written without their dash
    bool ok() const { return !five.isEmpty(); }
    // "02134", "78701-1234": as the statement prints it.
    QString printed() const;
    // The stored text differs from what is filed and printed.
    bool changed() const { return padded || dashAdded; }
};
UsZip usZip(const QString& stored, const QString& state);
// Whether a padded ZIP's first three digits lie in the range of the state
// (its two-letter code or any spelling usStateCode reads).
bool zipBelongsToState(const QString& five, const QString& state);
// The note for a ZIP filed and printed otherwise than stored ("ZIP 2134 is
// filed and printed as 02134"); "" when it is not.
QString usZipNote(const QString& stored, const UsZip& zip);
// A US ZIP as the statement prints it: as filed ("02134", "78701-1234"), or
// as stored when it is no ZIP (the rules name it).
QString usZipPrinted(const QString& stored, const QString& state);
// Why a stored US ZIP is no ZIP of the state; "" when usZip takes it.
QString usZipProblem(const QString& stored, const QString& state);

} // namespace fw
