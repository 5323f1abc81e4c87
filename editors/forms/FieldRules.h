#pragma once
// The field rules the four forms share, so that a name, a state or a date
// means the same in every editor, import, print check and e-file check.
// Lengths are limits of the tax authority's filing format.

#include <QString>

namespace fw::rules {

// Person-name elements (first, middle, last) take 20 characters.
constexpr int kPersonName = 20;
// The first line of a business name takes 75.
constexpr int kBusinessName = 75;

// The employer windows store an employer only under a name of 1 to
// kBusinessName characters, blanks at both ends aside; the refusal says so.
bool employerNamePresent(const QString& name);
QString employerNameRefusal();

// A person's name: 1..most characters (counted composed, so "é" is one),
// letters plain or accented, blanks, "-", ".", "'" and ",", and a letter
// the filing format can carry.
bool personNameOk(const QString& name, int most = kPersonName);
// A business name: 1..most characters of letters, digits and the business
// punctuation, with at least one letter or digit.
bool businessNameOk(const QString& name, int most = kBusinessName);
// A state that names an entry of the state list: the entry ("Texas-TX") or
// a stored spelling the pop-up shows as one ("TX", "texas"); never "None".
bool listedState(const QString& title);
// A date of birth written YYYY-MM-DD that names a real day.
bool birthDateOk(const QString& text);
// An SSN written as nine digits or 123-45-6789 that could have been issued.
bool ssnOk(const QString& text);
// The message of an SSN field that fails ssnOk: formText when the SSN is
// not written as one, else "<label>: <ssn> cannot be an SSN: <why>.". Eight
// digits alone are told as an SSN that may have lost its leading zero in a
// spreadsheet, with the nine digits it would then be.
QString ssnMessage(const QString& label, const QString& ssn, const QString& formText);
// A US ZIP of an address in state as fw::usZip takes it: five digits, ZIP+4
// with or without its dash, blanks around allowed, and four digits only
// where the padded ZIP is one of the state's.
bool usZipOk(const QString& zip, const QString& state);
// "<label>: <why the ZIP is not one of the state>".
QString usZipMessage(const QString& label, const QString& zip, const QString& state);

// The texts an address files, as the e-file writer carries them: something
// to file, every letter and digit carried (punctuation may be dropped and
// accents folded, with a note), and within the file's length (a street on
// at most two lines). A text that fails is never filed.
bool streetOk(const QString& street);
bool cityOk(const QString& city);
// What a street box takes while typing: as much as the file carries on its
// two address lines (one line's length twice, parted by a blank).
int streetBoxLength();
// A city box takes what the file takes of a city (22), a box of a state or
// province outside the US what it takes of one (17).
int cityBoxLength();
int provinceBoxLength();
// A state or province outside the US: letters, blanks and "-", at most the
// file's 17.
bool provinceOk(const QString& province);
// A country: 1 to 15 characters without digits, with letters the file takes.
bool countryOk(const QString& country);
// The country of an address the file carries as one in the US (an
// employer's or a person's when not marked as abroad, the issuer's, a
// sponsoring employer's, the government entity's): that address has no
// place for a country, so it must name the United States
// (fw::namesUnitedStates: a territory's name where the state is that
// territory) as countryOk takes it, or be empty where the address may be
// left without one.
bool usCountryOk(const QString& country, const QString& state, bool mayBeEmpty);
// The message of a country that fails usCountryOk: the country rule's own
// (ruleMessage, or the cause textFieldMessage names) while it fails that,
// else that it is not the United States; canBeAbroad adds that the
// address can be marked as outside the US.
QString usCountryMessage(const QString& label, const QString& country, const QString& ruleMessage,
                         bool canBeAbroad);
// A contact person's first or last name: letters, blanks and . , - ', at most 20.
bool contactNameOk(const QString& name);
// A middle name: may be empty; else a name as personNameOk takes it (a
// letter in it: one of only punctuation would be left out of the file).
bool middleNameOk(const QString& name);
// A postal code outside the US: may be left empty; else at most 10 letters
// A to Z, digits, blanks, ".", "-" and "/" with a letter or digit among
// them: a code is never filed with a character dropped, and one of only
// punctuation ("--") would be left out of the file.
bool foreignPostalCodeOk(const QString& code);
// A street or city with something the filing format can carry.
bool hasLetterOrDigit(const QString& text);
// The postal code box outside the US takes this many characters.
constexpr int kForeignPostalCode = 10;

// The message of a covered individual's row in use with no month ticked
// (neither All 12 Months nor a month), for both statements: label names
// the row ("Employee's Covered Individual 18"), first and last the person.
QString noCoveredMonthMessage(const QString& label, const QString& first, const QString& last);

// A covered individual the 1095-B's file record carries: both names hold
// something the file takes. The record cannot be without one, so a 1095-B
// with none does not pass: the editor, the import, print and the e-file's
// writer all read this one rule.
bool coveredIndividualFiled(const QString& first, const QString& last);
QString noCoveredIndividualMessage();

// An address the file carries only with its street (the issuer's, a 1095-B
// sponsoring employer's): a city, state or ZIP without a street would be
// left out of the file, so the street is then required.
bool addressHasMoreThanStreet(const QString& city, const QString& state, const QString& zip);

// The characters of a person's name beside letters.
bool personNameChar(QChar c);
// The characters of a postal code outside the US.
bool postalCodeChar(QChar c);

// The message of a text field that failed its rule, naming the real cause:
// the characters the field does not take when it holds any ("Employee's
// First Name: \"1\" cannot be used in it: use letters, ..."), a name
// without a letter, what the file cannot carry ("holds \"\u00bd\", which the
// tax authority's files cannot carry"; "is too long for the file, which takes
// at most 22 characters"; an invisible character; only punctuation, which
// would be left out), else the rule's own message (length, empty).
enum class TextField { Street, City, PersonName, MiddleName, ContactName, BusinessName, Province, Country, PostalCode };
QString textFieldMessage(TextField field, const QString& label, const QString& text, const QString& ruleMessage);
// The same for a value given; an empty one gets the rule's own message.
QString givenFieldMessage(TextField field, const QString& label, const QString& text, const QString& ruleMessage);

} // namespace fw::rules
