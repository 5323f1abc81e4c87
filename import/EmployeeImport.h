#pragma once
// The employee import run of both families: required caption, file, lines,
// field mapping, duplicate test, error list, storing of the new employees,
// conflicts with those on file, overwriting of the chosen ones and the
// completion box. Widget-free; questions go through ImportQuestions. Its
// parts: the file's rows (ImportFile, RowCutter), the rows above and
// around the people (FirstLine, RowSurvey), the columns' cells
// (ImportColumns, EmployeeMapping), the people on file (PeopleOnFile), the
// lines with one SSN (DuplicateLines), the overwrite (OverwriteRule) and
// what the run tells (ImportReport).

#include "import/FirstLine.h"
#include "import/ImportCaptions.h"
#include "import/ImportFile.h"
#include "import/ImportQuestions.h"

#include <QList>
#include <QStringList>
#include <functional>

class CompanyDatabase;

namespace fw::import {

struct EmployeeImportSetup {
    ImportKind kind = ImportKind::GenEmployee; // GenEmployee or AleEmployee
    Separator separator = Separator::Tab;
    QStringList selected;          // chosen captions in file-column order
    int employerKey = -1;          // the employer that receives new employees
    QList<int> selectedCompanies;  // whose employees count as already on file
    // Tests: runs after each line is taken and once more just before the
    // file is looked at a last time, where a program still writing the file
    // would act.
    std::function<void()> whileImporting;
};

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
    int leftOut() const
    {
        return duplicates + noLineOfSsn + notChosen + ambiguous + unreadableSsn + nameless + misplaced;
    }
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

// Runs the whole import against the open company database: the required
// caption, the panel, then runEmployeeImportFile. Progress (when given)
// follows the reading, checking and storing, and its Cancel rolls back
// everything of the run.
ImportOutcome runEmployeeImport(CompanyDatabase& db, const EmployeeImportSetup& setup, ImportQuestions& ask,
                                fw::JobProgress* progress = nullptr);
// The required caption alone, told to the user when missing (the windows ask
// this before the panel).
bool requiredCaptionChosen(const EmployeeImportSetup& setup, ImportQuestions& ask);
// The run from a chosen file on: read, check, store. This part may run off
// the window's thread (its questions then go through JobQuestions).
ImportOutcome runEmployeeImportFile(CompanyDatabase& db, const EmployeeImportSetup& setup, const QString& path,
                                    ImportQuestions& ask, fw::JobProgress* progress = nullptr);
// The same from bytes already read.
ImportOutcome runEmployeeImportText(CompanyDatabase& db, const EmployeeImportSetup& setup, const ImportText& text,
                                    ImportQuestions& ask, fw::JobProgress* progress = nullptr);

} // namespace fw::import
