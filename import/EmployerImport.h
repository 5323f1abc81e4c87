#pragma once
// The employer imports of both families: one employer from the first line of
// a file becomes a new company database in the year folder, entered in the
// application database's catalogue once the file exists and holds it.

#include "import/EmployeeMapping.h"
#include "import/FirstLine.h"
#include "import/ImportCaptions.h"
#include "import/ImportFile.h"
#include "import/ImportQuestions.h"
#include "platform/Failure.h"
#include "records/CompanyALEInfo.h"
#include "records/CompanyGENInfo.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace fw::import {

// A catalogued company database that is not a test file, in search order.
struct CatalogueFile {
    QString path;
    QString name;
};

struct EmployerImportSetup {
    ImportKind kind = ImportKind::GenEmployer; // GenEmployer or AleEmployer
    Separator separator = Separator::Tab;
    bool payroll = false;        // the fixed payroll-export layout
    QStringList selected;        // chosen captions in file-column order
    QString yearFolder;          // ends with "/"
    QList<CatalogueFile> catalogue;
    // Enters the new file in the catalogue; answers none when it was
    // entered, else why not.
    std::function<Failure(const QString& path, const QString& stem)> addToCatalogue;
    // Called once every question is answered, just before the new file is
    // made; NO (a window on the open database stayed open) stops the import.
    std::function<bool()> closeOpenDatabase;
};

enum class EmployerImportEnd {
    MissingCaption,
    NoFile,
    NoData,
    FirstLineCancelled, // Cancel in the question whether a row is column headings
    NamelessCancelled, // Yes at the nameless-employer question
    NamelessSkipped,
    ErrorListCancelled,
    DuplicateName,
    FileExists,
    CreateFailed,
    OpenDatabaseKept, // the open database could not be closed
    Completed,
};

struct EmployerOutcome {
    EmployerImportEnd end = EmployerImportEnd::NoFile;
    QString path; // the new file when completed
    // CreateFailed: why the file could not be made or written.
    Failure failure;
};

EmployerOutcome runEmployerImport(const EmployerImportSetup& setup, ImportQuestions& ask);

// The catalogue name of the first listed database holding an employer of
// exactly this name, "" for none. Each file is opened read-only: nothing is
// upgraded or written.
QString employerNameInUse(const QList<CatalogueFile>& catalogue, const QString& name);

// The file-name stem of a new company database (Utils::trimdbcomp), cut so
// that the file name stays within 255 bytes.
QString databaseFileStem(const QString& employerName);

// The payroll layout's state: an exact code, name or list entry, ignoring
// case; a blank is no state ("None"); anything else is kept as typed.
QString payrollStateEntry(const QStringList& states, const QString& text);

void mapGenEmployerField(CompanyGENInfo& r, int position, const QString& text, const MappingContext& ctx,
                         LineState& line, bool payroll);
void mapAleEmployerField(CompanyALEInfo& r, int position, const QString& text, const MappingContext& ctx,
                         LineState& line, bool payroll);

} // namespace fw::import
