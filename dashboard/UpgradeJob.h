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
class CompanyFile;
class JobProgress;
} // namespace fw
class QWidget;

namespace dashboard {

// Brings the file at path up to this version's schema as a job (its data
// passes with progress and Cancel); a file of this version (or one it
// cannot read, which the opening that follows refuses) needs nothing: Done.
// Its validated marks are judged once the window shows it (judgeMarksAsJob).
// A Cancel is told here (the file is as it was); a file the job could not
// open or bring up to date ends NotOpened or Failed with the failure, for
// the caller to tell.
fw::JobOutcome upgradeAsJob(const QString& path, QWidget* parent);

// Told when the user cancelled bringing a file up to date (its schema or
// its marks): the file was left as it was and is not open.
void tellOpenCancelled();

// The validated marks judgeMarksAgain took away: how many records of each
// form.
struct MarksCleared {
    QList<QPair<fw::FormKind, int>> byForm;
    int total() const;
};

// Judges again by this version's rules the validated marks of a file that
// older rules set (its rules version below fw::kRulesVersion): a record
// marked validated that the rules now refuse loses its mark (a mark is only
// taken away: an import's doubt about a record stays), and the file records
// this version, all in one unit. The employees are read in batches on
// several connections, as the print check reads them, counted on progress
// and stopped by its Cancel (nothing stored). Nothing to do for a file whose
// marks are this version's. Answers why nothing was stored, else none; once
// stored, cleared (when given) says how many marks went.
fw::Failure judgeMarksAgain(CompanyDatabase& db, fw::JobProgress* progress, MarksCleared* cleared = nullptr);

// How the judging of an open file's marks ended, and which marks it took
// away.
struct MarksJudged {
    fw::JobOutcome job;
    MarksCleared cleared;
};

// judgeMarksAgain as a job on the file a window holds open, on a connection
// of its own, the windows disabled from its first moment, progress after
// half a second, Cancel keeping nothing. The file's marks stay what older
// rules set unless the job is done. Nothing is told: the window first lists
// the marks written, then tells them (tellMarksCleared), or closes the file
// when the job did not end done.
MarksJudged judgeMarksAsJob(const fw::CompanyFile& file, QWidget* parent);

// Tells once, with how many records of each form and why, the marks the
// rules took away from the file at path.
void tellMarksCleared(const QString& path, const MarksCleared& cleared);

// Tests and benches: called on the window's thread with the progress of each
// marks' job just before it starts (the file listed in its window), to act
// at a chosen step of it.
std::function<void(fw::JobProgress&)>& marksJobStarting();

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
