#pragma once
// The form print writers of report numbers 0 (1094-B), 1 (1094-C), 4
// (1095-B) and 7 (1095-C): read the selected records, build the page models,
// render them over the blank pages into a private temporary PDF, hand it to
// the print panel and, once printed or saved, mark the records printed.

class PrtForm;

namespace FormPrintJobs {
bool GenEmployer(PrtForm& out);
bool ALEEmployer(PrtForm& out);
bool GenEmployee(PrtForm& out);
bool ALEEmployee(PrtForm& out);
// Registers the four writers with the report driver.
void install();
} // namespace FormPrintJobs
