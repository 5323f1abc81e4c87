#pragma once
// Rules about people's names and taxpayer numbers that every check of a
// record shares (the editors, the imports, print's error list and the
// e-file check), so that a record called valid in one place is filed.

#include <QString>

namespace fw {

// Whether number (dashes and blanks allowed between the digits) is a
// taxpayer number a person can hold. False for anything but nine digits,
// for area 000 or 666, group 00, serial 0000, nine times the same digit (a
// placeholder: 999-99-9999), for the numbers no one was given or that were
// voided (123-45-6789, the example forms show, which people type where the
// number is not known yet; 987-65-4320 to 987-65-4329, kept for
// advertisements; 078-05-1120 and 219-09-9999), and for an area of 9xx
// unless its group is one given to individuals: ITINs (groups 50-65, 70-88, 90-92,
// 94-99) and ATINs for children placed for adoption (group 93). Social
// security numbers themselves are never issued in the 9xx areas.
bool ssnCanBeIssued(const QString& number);
// Why number cannot be a person's, in a few plain words ("it begins with
// 666"); "" when it can be.
QString ssnUnissuedReason(const QString& number);
// Eight or seven digits alone: a spreadsheet that took the SSN for a
// number dropped its leading zeros (012-34-5678 shows as 12345678,
// 001-23-4567 as 1234567). The SSN it then was ("012-34-5678"), or "" when
// the text is not such digits alone or could not be an SSN even with the
// zeros.
QString ssnWithDroppedZero(const QString& stored);
// Why such a text is no SSN, said after it ("has 8 digits, one short of an
// SSN: a spreadsheet may have dropped its leading zero. Enter all nine
// digits (012-34-5678, if that is the SSN)."; seven digits are two short,
// their zeros); "" when ssnWithDroppedZero
// finds none. The rules and the e-file writer both say it so.
QString ssnDroppedZeroReason(const QString& stored);

// Whether name holds at least one letter once written in the plain Latin
// letters the tax authority's files take ("Zoë" does, "王" and "--" do not).
bool nameHasLetter(const QString& name);

// Accented and other Latin letters as their plain ASCII letters ("é" -> "e",
// "ß" -> "ss", curly quotes and dashes as their ASCII forms); characters
// with no ASCII form are dropped.
QString latinFold(const QString& text);

} // namespace fw
