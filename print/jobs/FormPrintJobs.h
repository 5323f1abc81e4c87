#pragma once
// The form print writers of report numbers 0 (1094-B), 1 (1094-C), 4
// (1095-B) and 7 (1095-C): read the selected records, write their pages into
// a private temporary PDF off the window's thread (progress and Cancel), hand
// it to the print panel and, once printed or saved, mark the records printed
// in one transaction.

class PrtForm;

namespace FormPrintJobs {
bool GenEmployer(PrtForm& out);
bool ALEEmployer(PrtForm& out);
bool GenEmployee(PrtForm& out);
bool ALEEmployee(PrtForm& out);
// Registers the four writers with the report driver.
void install();

// Forgets that the program's own pages were announced (tests).
void resetSubstituteNotice();
} // namespace FormPrintJobs
