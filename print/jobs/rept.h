#pragma once
// The report driver: runs the job described by the global Rept. Mode 7
// prints a form (report 0, 1, 4 or 7); mode 8 writes an AIR file (10 to 13)
// to the place the user chooses in the "Save Report" panel.

#include <QString>

class Report;

class rept {
public:
    // True when the job wrote or printed its output. False when the user
    // cancelled (save panel or print panel), the file could not be created
    // or written whole (the user is told), the writer could not produce its
    // report, or the job is unknown.
    bool DoReport(int mode);
    // Runs the writer of the report number on the output object; false, and
    // nothing run, for a number without a writer.
    bool ReprtMethod(int reptnum, Report& out);

    // The folder the "Save Report" panel opens in: the reports folder of the
    // open company database's tree when it exists, else that of configDir.
    static QString reportsFolder();

private:
    bool printJob(int reptnum);
    bool fileJob(int reptnum);
};
