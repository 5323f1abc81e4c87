#pragma once
// Form printing as the main window's Print commands run it: the print panel
// first, then only the chosen pages composed off the window's thread
// (progress and Cancel), printed or saved, and the records whose pages were
// all printed marked printed in one transaction.

#include "print/FormJob.h"

#include <functional>

namespace fw {
class JobProgress;
}

namespace FormPrintJobs {

// Prints the request's form. True when it was printed or saved; false when
// the panel was cancelled, the job stopped, or it failed or was refused
// (the user is told why).
bool printForms(const FormJob::Request& request);

// Forgets that the program's own pages were announced (tests).
void resetSubstituteNotice();

// Tests: called on the job's thread with its progress once the document is
// kept, as the moment a user's Cancel may come too late.
std::function<void(fw::JobProgress&)>& afterDocumentKept();

} // namespace FormPrintJobs
