#pragma once
// Who a line's covered individual is among those on file: by first and
// last name (as given, the other way round, or one of them changed) and
// birth date. No database and no windows: names and dates in, decisions
// out. The covered SSNs held on file (CoveredSsnsOnFile) and the overwrite
// of an employee's rows (OverwriteRule) ask these; so does LineMatching of
// an employee's names the other way round.

#include <QString>

#include <functional>

namespace fw::import {

// How a line's first and last names stand to those on file, as names are
// compared (nameKey): the same; each the other's (columns once chosen the
// wrong way round); one of them the same, the other changed (a married
// name); or neither.
enum class NamesFit { Same, Swapped, OneChanged, Other };
NamesFit namesFit(const QString& first, const QString& last, const QString& firstOnFile, const QString& lastOnFile);

// Whether two birth dates can be one person's: one not given, or the same
// date however each is written.
bool birthDatesAgree(const QString& a, const QString& b);

// Whether a line's covered row and a covered individual on file who holds
// the SSN it gives are one person. The same names are, with birth dates
// that agree, or in the employee the line is whatever the dates (one
// corrected); the names the other way round likewise, and, in the employee
// the line is with dates that agree, one name changed: these two only
// where the line's name is no other covered individual's of that employee
// on file (SameUnlessNamedElsewhere, for the caller to look).
enum class CoveredIs { Same, SameUnlessNamedElsewhere, Other };
CoveredIs coveredIndividual(NamesFit fit, bool datesAgree, bool ownEmployee);

// A covered row's first and last name.
struct CoveredNames {
    QString first, last;
};
// The row on file (1 to `rows`) of the person a line's covered row k
// names: k where row k on file holds them (a name the line leaves empty
// telling nothing); else, where the sheet's rows moved, the one other row
// that holds the line's first and last name; 0 where none does, or several.
// `onFile` answers a row's names on file, asked only as far as needed.
int coveredRowOnFile(int rows, int k, const CoveredNames& line, const std::function<CoveredNames(int row)>& onFile);

} // namespace fw::import
