#pragma once
// How an employee import ended and what became of every row of its file:
// what the run answers and the completion box tells.

#include "import/FirstLine.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fw::import {

enum class ImportEnd {
    Cancelled,       // Cancel in the progress window: nothing stored
    MissingCaption,  // the required caption was not chosen
    NoFile,          // the panel was cancelled
    NoData,          // nothing readable in the file
    CancelledAtLine, // Yes to the first-name question
    FirstLineCancelled, // Cancel in the question whether the first line is headings
    FileChanged,     // the file changed before the import was stored: nothing stored
    ErrorListCancelled,
    DuplicatesCancelled, // Cancel in the list of lines with the same SSN, or at its question: nothing stored
    StoreFailed,     // the database refused; nothing of the run was kept
    Completed,
};

struct ImportOutcome {
    ImportEnd end = ImportEnd::NoFile;
    int stored = 0;      // lines stored as new employees
    int overwritten = 0; // lines that overwrote an employee on file, one each
    int ssnChanged = 0;  // of those, whose SSN the line changed (the user chose it so)
    int validated = 0;   // of those, stored as validated
    // The lines left out, by why:
    int duplicates = 0;  // another line with their SSN was chosen and taken instead
    int noLineOfSsn = 0; // their SSN shared with other lines, of which none was taken
    int notChosen = 0;   // their employee on file was not chosen for overwriting
    int ambiguous = 0;   // they fit several employees on file, or share one with another line
    // Their SSN cell gives no SSN (an error value, a number shown in
    // scientific notation), and the rest of the line is no one on file for
    // certain: never a new employee.
    int unreadableSsn = 0;
    int nameless = 0;    // no first name
    int misplaced = 0;   // a value shaped as an SSN outside an SSN column: its values do not fit their columns
    // No SSN a person holds, and of a name that fits someone on file who
    // cannot be told for certain: not chosen to be added as new.
    int notAdded = 0;
    // An SSN no one on file holds, of a name that fits one whose SSN the
    // file no longer gives: chosen neither as that one's changed SSN nor as
    // someone new.
    int notChanged = 0;
    // Answered as that person's SSN changed, or as someone new, where the
    // SSN the line gives stays another person's on file, whose own change
    // was not chosen: not stored, or two people would hold one SSN.
    int ssnStillHeld = 0;
    int leftOut() const
    {
        return duplicates + noLineOfSsn + notChosen + ambiguous + unreadableSsn + nameless + misplaced + notAdded
            + notChanged + ssnStillHeld;
    }
    // What the user must do about people an e-file carried whose SSN this
    // import changed, or whose filed record stays beside a new person: one
    // sentence each.
    QStringList filed;
    // People an e-file carried whose values (other than the SSN, told in
    // `filed`) this import changed, "Ann Lee (line 2)": a CORRECTED form is
    // due for each. And of everyone whose values it changed, those whose
    // filed record was a correction, whose values it took back.
    QStringList filedChanged;
    QStringList correctionsTakenBack;
    // The same of people whose statement went out on paper (printed, or
    // marked CORRECTED or VOID) and no e-file told of: a CORRECTED form is
    // due for each if it went out; and those whose statement was a
    // correction, whose values it took back.
    QStringList printedChanged;
    QStringList printedCorrectionsTakenBack;
    // The rows that hold no one: titles and column headings, at the top
    // and where a second export was joined on, and rows of no one's name or
    // SSN before and after the people (totals, counts), each named in the box.
    QList<SkippedRow> skipped;
    bool headingSkipped = false; // of those, a row of headings above the people
    QString heading; // its cells, as shown in the completion box
    QStringList headingCells;
    // The file's own shape: the cells its rows hold, and its columns no
    // caption was chosen for (from 1), each named once in the completion box.
    int fileColumns = 0;
    QList<int> unchosenColumns;
    // The captions chosen past the file's last column: empty for everyone.
    QStringList columnsPastTheFile;
};

} // namespace fw::import
