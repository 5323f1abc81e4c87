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
class QWidget;

namespace dashboard {

// Brings the file at path up to this version as a job, its validated marks
// included (judgeMarksAgain); a file of this version whose marks this
// version's rules set (or one it cannot read, which the opening that follows
// refuses) needs nothing: Done. A Cancel is told here (the file is as it
// was), and so are the marks the rules took away, once, with how many of
// each form and why; a file the job could not open or bring up to date ends
// NotOpened or Failed with the failure, for the caller to tell.
fw::JobOutcome upgradeAsJob(const QString& path, QWidget* parent);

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
