#pragma once
// Bringing a company file of an earlier version up to this one before it is
// opened for work: the upgrade chain's data passes visit every employee, so
// they run as a job (a connection of its own, progress and Cancel).

#include "storage/company/JobOutcome.h"
#include "storage/sqlite/DatabaseFile.h"

#include <QString>
#include <functional>

class CompanyDatabase;
class QWidget;

namespace dashboard {

// Brings the file at path up to this version as a job; a file of this
// version (or one it cannot read, which the opening that follows refuses)
// needs nothing: Done. A Cancel is told here (the file is as it was); a file
// the job could not open or bring up to date ends NotOpened with the
// failure, for the caller to tell.
fw::JobOutcome upgradeAsJob(const QString& path, QWidget* parent);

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
