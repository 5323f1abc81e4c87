#pragma once
// Bringing a company file of an earlier version up to this one before it is
// opened for work: the upgrade chain's data passes visit every employee, so
// they run as a job (a connection of its own, progress and Cancel).

#include "records/FormKind.h"
#include "storage/company/JobOutcome.h"
#include "storage/sqlite/DatabaseFile.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class CompanyDatabase;
namespace fw {
class JobProgress;
} // namespace fw
class QWidget;

namespace dashboard {

// The validated marks judgeMarksAgain took away: how many records of each
// form.
struct MarksCleared {
    QList<QPair<fw::FormKind, int>> byForm;
    int total() const;
};

// Brings the file at path up to date before it is opened for work, as one
// job and one unit: its schema (the upgrade chain with its data passes)
// and, where older rules set its validated marks, those marks judged again
// by this version's rules (judgeMarksAgain), with progress and Cancel. A
// Cancel, or a failure anywhere, keeps nothing: the file is byte for byte
// as it was, so an earlier version of the program still opens it. A file of
// this version whose marks this version's rules set needs nothing (nor one
// it cannot read, which the opening that follows refuses): Done. A Cancel
// is told here (tellOpenCancelled); a file the job could not open or bring
// up to date ends NotOpened or Failed with the failure, for the caller to
// tell. cleared (when given) receives the marks the judging took away, to
// be told once the file is listed (tellMarksCleared).
fw::JobOutcome upgradeAsJob(const QString& path, QWidget* parent, MarksCleared* cleared = nullptr);

// Told when the user cancelled bringing a file up to date: nothing in it
// was changed and it is not open.
void tellOpenCancelled();

// Judges again by this version's rules the validated marks of a file that
// older rules set (its rules version below fw::kRulesVersion): a record
// marked validated that the rules now refuse loses its mark (a mark is only
// taken away: an import's doubt about a record stays), and the file records
// this version, all in one unit (inside the upgrade's, when it runs in
// one). The employees are read in batches (on several connections, as the
// print check reads them, unless the connection is inside a transaction
// no other sees), counted on progress and stopped by its Cancel (nothing
// stored). Nothing to do for a file whose marks are this version's.
// Answers why nothing was stored, else none; once stored, cleared (when
// given) says how many marks went.
fw::Failure judgeMarksAgain(CompanyDatabase& db, fw::JobProgress* progress, MarksCleared* cleared = nullptr);

// Tells once, with how many records of each form and why, the marks the
// rules took away from the file at path.
// Without a login (the file's login was refused) the box leaves out what
// the file holds and says where to see it.
void tellMarksCleared(const QString& path, const MarksCleared& cleared, bool loggedIn = true);

// Tests and benches: called on the window's thread with the progress of
// the job that brings a file up to date just before it starts (the file
// not yet open in the window), to act at a chosen step of it.
std::function<void(fw::JobProgress&)>& upgradeJobStarting();

// Opens the company file at path for work on a connection of its own in a
// job, brought up to date first (its data passes with progress and Cancel),
// and runs work on it there; work must not touch widgets. Answers how the
// job ended, a file not opened with the failure (the caller tells it).
fw::JobOutcome withUpgradedFile(const QString& title, const QString& path,
                                const std::function<void(CompanyDatabase&)>& work, QWidget* parent);

// Copies a whole database file (through SQLite's backup API, so the source
// may be open in another program) as a job, with progress and Cancel: a
// large file never holds the window. Cancelled keeps nothing at target. A
// target in this run's private folder (a copy made to be read: Start New
// Year, Import Prior Year, Add Database) is written directly, so the
// temporary folder holds one copy, and a temporary folder without room is
// named as such with the room the copy needs.
// progress is the job's (made here when none is given).
fw::sql::FileCopy copyAsJob(const QString& title, const QString& source, const QString& target, QWidget* parent,
                            fw::JobProgress* progress = nullptr);

} // namespace dashboard
