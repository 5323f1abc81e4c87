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

// How the texts of an import name the people it brings in: the 1095-B forms
// are of recipients (responsible individuals), the 1095-C forms of
// employees; an employer import brings in an employer.
struct People {
    QString one;  // "recipient"
    QString many; // "recipients"
    QString One;  // "Recipient"
    QString Many; // "Recipients"
    QString aOne; // "a recipient", "an employee"
};
People peopleOf(ImportKind kind);

// Positions alike in both employee lists: the employee's own first and
// last name, ZIP and SSN.
constexpr int kEmployeeFirstNamePosition = 0;
constexpr int kEmployeeLastNamePosition = 2;
constexpr int kEmployeeZipPosition = 6;
constexpr int kEmployeeSsnPosition = 7;
// The 1095-B recipient's birth date (the 1095-C list has none there).
constexpr int kGenBirthDatePosition = 8;

// Month words of the caption lists, January first.
const QStringList& monthWords();

} // namespace fw::import
