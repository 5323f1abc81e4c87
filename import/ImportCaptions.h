#pragma once
// The fixed caption lists of the four import windows. A caption's position in
// its list identifies a record field, both in the column choices saved in the
// company database and in the field mappings, so the lists' order is a stored
// file format and must never change.

#include <QList>
#include <QStringList>

namespace fw::import {

enum class ImportKind {
    GenEmployer = 0, // 1094-B employer, saved in importFields
    AleEmployer = 1, // 1094-C employer, importFields1
    GenEmployee = 2, // 1095-B employees, importFields2
    AleEmployee = 3, // 1095-C employees, importFields3
};

const QStringList& captions(ImportKind kind);
// The payroll-export layout: the positions the payroll button selects.
QList<int> payrollPreset(ImportKind kind);
// The caption that must be selected before a file is asked for.
QString requiredCaption(ImportKind kind);
// Employee windows append the missing captions on add-all; employer windows
// replace the selection by the whole list.
bool addAllAppends(ImportKind kind);

// Whether a line is a row of column headings rather than data, in either of
// two ways. Each of its fields under a chosen caption equals that caption,
// one of its usual short forms ("First Name", "SSN", "ZIP Code") or a run of
// five or more of its letters ("Origin", "Offer of Coverage"), without
// regard to case, blanks and punctuation. Or, as people write headings of
// their own ("Offer 12M", "Employee Contribution"): its SSN field (at
// ssnColumn, -1 when none is chosen) holds text but no digit, no field holds
// a run of five digits as ZIP codes and SSNs do, no field of a column of
// numbers (ZIP, SSN, date, amount, age, month) holds one (a digit and fewer
// than three letters: "2134" under ZIP makes the line a record), and most
// fields that hold anything are words rather than values.
bool isHeadingLine(const QStringList& fields, const QStringList& selected, qsizetype ssnColumn = -1);

// How the texts of an import name the people it brings in: the 1095-B forms
// are of recipients (responsible individuals), the 1095-C forms of employees.
struct People {
    QString one;  // "recipient"
    QString many; // "recipients"
    QString One;  // "Recipient"
    QString Many; // "Recipients"
};
People peopleOf(ImportKind kind);

// Month words of the caption lists, January first.
const QStringList& monthWords();

} // namespace fw::import
