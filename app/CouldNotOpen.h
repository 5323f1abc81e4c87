#pragma once
// One teller for a company file that a command could not open, in the window
// or through a job: the schema's verdict in a box of its own, or else what
// the command could not do, why (by the reason's code) and what to do.
// Opening itself shows nothing (it may run in a job); the window side tells
// here, on the window's thread, every time the same way.

#include "storage/company/CompanyDatabase.h"
#include "storage/company/JobOutcome.h"

#include <QString>

namespace fw {

// Tells the schema's verdict on a file that was refused (a version this
// program does not know, an upgrade that failed, a full disk) in a box of its
// own, with the words the opening gave; true when there was one to tell.
bool tellSchemaProblem(CompanyDatabase::SchemaProblem problem, const QString& words);
// The same for a job whose file was not opened.
bool tellSchemaProblem(const JobOutcome& outcome);

// The words for a file not opened: what (the command's sentence, "The
// company database could not be opened for the import."), the reason's own
// words, and what to do where the reason's words do not say it.
QString couldNotOpenWords(CompanyDatabase::OpenReason reason, const QString& words, const QString& what);

// Tells a file not opened: the schema's verdict when there is one, else a box
// headed and titled caption, with couldNotOpenWords. False (nothing told) when the outcome
// is not NotOpened.
bool tellCouldNotOpen(const JobOutcome& outcome, const QString& caption, const QString& what);
// The same for a file the window itself opened.
void tellCouldNotOpen(const CompanyDatabase& file, const QString& caption, const QString& what);

} // namespace fw
