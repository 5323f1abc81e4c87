#pragma once
// Form printing as the main window's Print commands run it: the print panel
// first, then only the chosen pages composed off the window's thread
// (progress and Cancel), printed or saved, and the records whose pages were
// all printed marked printed in one transaction.

#include "print/FormJob.h"
#include "storage/company/CompanyFile.h"

#include <functional>

namespace fw {
class JobProgress;
}

namespace FormPrintJobs {

// What a command's check before printing found, asked once the print panel
// has been answered and before anything is composed: whether to go on (the
// check told the user why not, or the user chose not to), and the
// statements with a continuation page when every record was read (-1: not
// known).
struct Verdict {
    bool goOn = false;
    int continuations = -1;
};

// Prints the request's form from the company file of the window's opening
// (a job of its own reads that file alone, and the marks go into it). True
// when it was printed or saved; false when the opening has ended, or when
// the panel was cancelled, the job stopped, or it failed or was refused
// (the user is told why). With a verdict, the panel comes before it: the
// panel offers the request's page count (its bound when the continuations
// are not known yet), and the pages chosen are read again against the
// document's own count once the verdict gives it.
bool printForms(const fw::CompanyFile& file, const FormJob::Request& request,
                const std::function<Verdict()>& verdict = {});

// Forgets that the program's own pages were announced (tests).
void resetSubstituteNotice();

// Tests: called on the job's thread with its progress once the document is
// kept, as the moment a user's Cancel may come too late.
std::function<void(fw::JobProgress&)>& afterDocumentKept();

} // namespace FormPrintJobs
