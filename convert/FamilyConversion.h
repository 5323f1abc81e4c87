#pragma once
// Moving an employer with all its recipients between the two form families.
// Every field the target family has a place for is copied whole; what only
// one family has is dropped, and the question names each such value before
// anything changes. The new records keep a new record's values elsewhere (so
// they are not validated). A conversion is one transaction: it stores every copy and
// deletes every source, or changes nothing.

#include "records/CompanyALEInfo.h"
#include "records/FormFamily.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "storage/company/JobOutcome.h"

#include <QList>
#include <functional>
#include <optional>

class CompanyDatabase;

namespace fw {
class JobProgress;
}

namespace fw::convert {

CompanyALEInfo aleEmployerFrom(const CompanyGENInfo& source);
CompanyGENInfo genEmployerFrom(const CompanyALEInfo& source);
RecipientALEInfo aleEmployeeFrom(const RecipientGENInfo& source, int companyKey);
RecipientGENInfo genRecipientFrom(const RecipientALEInfo& source, int companyKey);

// Answer the new employer's key, or -1 when nothing was changed. The people
// are read, copied and deleted a batch at a time (memory does not grow with
// their number); progress, when given, counts them, and its Cancel rolls the
// whole conversion back. It is marked committed once the conversion is kept.
int convertGENtoALE(CompanyDatabase& db, int genEmployerKey, fw::JobProgress* progress = nullptr);
int convertALEtoGEN(CompanyDatabase& db, int aleEmployerKey, fw::JobProgress* progress = nullptr);

// What a conversion of one employer would drop, counted before anything
// changes, for the question that asks the user.
struct ConversionLosses {
    QString employer;
    int people = 0;
    int marked = 0;        // people whose form is marked CORRECTED or VOID
    // 1094-B to 1094-C.
    int birthDates = 0;    // people with a date of birth (line 3)
    int originCodes = 0;   // people with an origin-of-coverage code
    int sponsors = 0;      // people with a sponsoring employer or the no-sponsor box
    bool issuer = false;   // the filer's issuer block holds something
    bool contactMiddle = false; // the contact person's middle name
    // 1094-C to 1094-B.
    int offers = 0;        // people with anything in Part II or the self-insured box
    bool employerMarked = false; // the 1094-C is marked CORRECTED
};
// Read in batches; a Cancel of progress stops the count (the result is then
// not to be used).
ConversionLosses lossesGENtoALE(CompanyDatabase& db, int genEmployerKey, fw::JobProgress* progress = nullptr);
ConversionLosses lossesALEtoGEN(CompanyDatabase& db, int aleEmployerKey, fw::JobProgress* progress = nullptr);
// The confirmation text: both form families, the number of people and what
// cannot be carried over.
QString questionGENtoALE(const ConversionLosses& l);
QString questionALEtoGEN(const ConversionLosses& l);

// Runs a job's work on a connection to the company file that belongs to the
// thread the work runs on, and answers how it ended. The window runs it on a
// worker behind a progress window, with the file opened there (fw::runJob
// with a fw::JobFile); runAtOnce(db) runs it on db, at once, on the caller's
// thread. A file the runner could not open ends the job NotOpened with the
// failure, which the command hands to its teller.
using JobRunner = std::function<JobOutcome(const QString& title, fw::JobProgress& progress,
                                           const std::function<void(CompanyDatabase&)>& work)>;
// Tells a failure that kept the command from its work: the failure whole,
// the box's caption and the command's own sentence (the window's teller,
// fw::tellFailure).
using Teller = std::function<void(const fw::Failure& failure, const QString& caption, const QString& what)>;
JobRunner runAtOnce(CompanyDatabase& db);

// The menu commands: the family check, the count of what would be dropped
// and the conversion, each a job of run, the confirmation between them, and
// the closing box; a file not opened or a statement that failed is handed to
// failed. `family` is the family the main window shows (none while it shows
// none). Answer whether the main window's lists should be refreshed.
// `converted`, when given, receives the new employer's key (-1 when nothing
// was converted), so the window can show it.
bool ConvertGENtoALE(std::optional<fw::FormFamily> family, const QList<int>& selectedCompanies, const JobRunner& run,
                     const Teller& failed, int* converted = nullptr);
bool ConvertALEtoGEN(std::optional<fw::FormFamily> family, const QList<int>& selectedCompanies, const JobRunner& run,
                     const Teller& failed, int* converted = nullptr);

} // namespace fw::convert
