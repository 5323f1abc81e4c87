#pragma once
// The writers the report driver runs, by report number.
//
// How a writer registers: the folder that owns it (efile/ for the AIR files
// 10-13) calls ReportWriters::setFileWriter(reptnum, fn) from its own
// install function, which main.cpp (and a test) calls once; print/ never
// includes that folder's headers. A later registration replaces an earlier
// one; an empty function removes it.
//
// What a file writer receives: the job's TextReport, already opened on the
// file the user chose in the "Save Report" panel (TextFile positioned at 0,
// title set). It writes through PutXML/PutXML_string/PutXML_long or TextFile
// and must not close the file: the driver closes it. A sink of its own that
// writes to a QIODevice may write to out.TextFile.device() instead; the
// chosen path is out.TextFile.path().
//
// What it returns: true when it produced its report; false when it could not
// (it has then told the user why). On false the driver discards the file and
// DoReport answers false, as it does when the file could not be written
// whole.
//
// Form print writers (0, 1, 4, 7) receive the job's PrtForm and answer
// whether the forms were printed or saved (false when the print panel was
// cancelled or the job stopped).

#include <functional>

class Report;
class TextReport;
class PrtForm;

namespace ReportWriters {

using FileWriter = std::function<bool(TextReport& out)>;
using FormWriter = std::function<bool(PrtForm& out)>;

void setFileWriter(int reptnum, FileWriter writer);
void setFormWriter(int reptnum, FormWriter writer);
FileWriter fileWriter(int reptnum);
FormWriter formWriter(int reptnum);
// Removes every registration (tests).
void clear();

} // namespace ReportWriters
