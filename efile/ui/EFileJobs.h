#pragma once
// The e-file run's steps after the transmitter window's checks: which
// recipients it files, the list of what cannot be written, and the two file
// jobs with their "Save Report" panels and boxes. The message file is
// written off the window's thread with a progress window and Cancel.

#include "efile/AirFiles.h"
#include "storage/company/CompanyFile.h"

#include <QList>

class QWidget;

namespace efileui {

// Whether a selected recipient is a corrected return that is filed (one
// marked VOID is not); read off the window's thread (cancelled tells that
// the run stops: the user stopped it, or the file could not be opened or
// read, which was told).
// Every step reads and writes only the company file of the window's
// opening (file), each job on a connection of its own.
bool anyCorrected(const fw::CompanyFile& file, fw::efile::Family family, const QList<int>& keys,
                  bool* cancelled = nullptr, QWidget* parent = nullptr);
// Checks the run (planMessageFile) off the window's thread with a progress
// window; false when the run stops (the user cancelled, or the file could
// not be opened, which was told).
bool checkRun(const fw::CompanyFile& file, fw::efile::Family family, const fw::efile::MessageJob& job,
              fw::efile::AirPlan& plan, QWidget* parent = nullptr);
// Shows what the check found: every problem of a run that cannot go on, in a
// list whose only button ends the run; a file over the tax authority's limit
// in a box; recipients that would be left out and values changed on the way
// in a list where the user may go on. True to go on.
bool confirmPlan(const fw::efile::AirPlan& plan);
// Before an original run, asks whether to go on where the user may mean
// something else (fw::efile::originalRunQuestion); No, like Esc, writes
// nothing. True to go on.
bool confirmOriginalRun(fw::efile::Family family, const fw::efile::AirPlan& plan);
// With no form chosen and the employer's Form 1094-C marked CORRECTED, asks
// whether to file that corrected 1094-C alone (transmittalAloneQuestion); No,
// like Esc, writes nothing. True to go on.
bool confirmTransmittalAlone(const QString& employerName);
// Before the replacement of a rejected correction (the plan's corrections
// replace one), asks once whether to replace it
// (fw::efile::replacedCorrectionQuestion); No, like Esc, writes nothing.
// True to go on.
bool confirmReplacedCorrection(fw::efile::Family family, const fw::efile::AirPlan& plan);
// The folders the message files of the employer's earlier e-files may lie
// in: the reports folder of the file's tree (or the data folder's) and the
// one the Save panels last chose.
QStringList messageFolders(const fw::CompanyFile& file);
// Where the program cannot tell which earlier e-file of the employer the
// Original Receipt ID typed is of (the plan's earlier, Choose), asks; the
// answer goes into job. False when the user cancelled: nothing is written.
bool chooseEarlierEFile(const fw::efile::AirPlan& plan, fw::efile::MessageJob& job);
// Where the run would replace an earlier version's e-file whose message
// file was not found (the plan's olderUntold), asks where that file is; the
// file chosen goes into job. True when one was chosen: the run is checked
// again with it.
bool findOlderMessageFile(const fw::efile::AirPlan& plan, fw::efile::MessageJob& job);
// Whether the e-file the user chose there may change what the run is, so
// that it is checked again with it: the e-file carries corrections (the run
// may replace that correction), or the run is both a correction and a
// replacement until that e-file tells which (or refuses it).
bool choiceChangesTheRun(const fw::efile::AirPlan& plan, const fw::efile::MessageJob& job);
// Asks for the message file's and the manifest's names, writes both, and
// closes with one box naming both files and how many of the forms chosen
// went into the message file.
void runJobs(const fw::CompanyFile& file, fw::efile::Family family, const fw::efile::MessageJob& job,
             const fw::efile::AirPlan& plan, QWidget* parent = nullptr);
// At start: names in a box the message files that runs stopped by a crash
// or a power cut left without their manifest (nothing when there are none).
void tellFilesLeftByStoppedRuns();

} // namespace efileui
