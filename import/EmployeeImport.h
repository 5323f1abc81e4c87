#pragma once
// The employee import run of both families: required caption, file, lines,
// field mapping, duplicate test, error list, storing of the new employees,
// conflicts with those on file, overwriting of the chosen ones and the
// completion box. Widget-free; questions go through ImportQuestions. Its
// parts: the file's rows (ImportFile, RowCutter), the rows above and
// around the people (FirstLine, RowSurvey), the columns' cells
// (ImportColumns, EmployeeMapping), the people on file (PeopleOnFile), who
// each line is (LineMatching), the lines with one SSN (DuplicateLines),
// what is stored and held (EmployeeStore, OverwriteRule), what the run
// says of each line (EmployeeWords) and what it tells at the end
// (ImportReport).

#include "import/ImportCaptions.h"
#include "import/ImportFile.h"
#include "import/ImportOutcome.h"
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
