#pragma once
// The form print writers of report numbers 0 (1094-B), 1 (1094-C), 4
// (1095-B) and 7 (1095-C): read the selected records, write their pages into
// a private temporary PDF off the window's thread (progress and Cancel), hand
// it to the print panel and, once printed or saved, mark the records printed
// in one transaction.

#include <QList>
#include <QString>

class CompanyDatabase;
class FormRenderer;
class PrtForm;
namespace fw {
class JobProgress;
}

namespace FormPrintJobs {
bool GenEmployer(PrtForm& out);
bool ALEEmployer(PrtForm& out);
bool GenEmployee(PrtForm& out);
bool ALEEmployee(PrtForm& out);
// Registers the four writers with the report driver.
void install();

// What one job prints: form 0 (1094-B), 1 (1094-C), 4 (1095-B) or 7
// (1095-C) of the employer and, for 4 and 7, of the recipients.
struct Request {
    int form = -1;
    int employer = -1;
    QList<int> recipients;
};

// The job's core, without windows: writes the pages into pdfPath as they are
// made, reading one record at a time, one progress step per record. False
// when cancelled (error left empty; no file at pdfPath) or failed (error
// says why). Records whose covered individuals run past the form's rows are
// listed in overflow.
bool writeForms(CompanyDatabase& db, const Request& request, FormRenderer& renderer, const QString& pdfPath,
                fw::JobProgress& progress, QString* error);

// Forgets that the program's own pages were announced (tests).
void resetSubstituteNotice();
} // namespace FormPrintJobs
