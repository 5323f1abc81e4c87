#pragma once
// Bringing a company file of an earlier version up to this one before it is
// opened for work: the upgrade chain's data passes visit every employee, so
// they run as a job (a connection of its own, progress and Cancel).

#include "storage/sqlite/DatabaseFile.h"

#include <QString>
#include <functional>

class CompanyDatabase;
class QWidget;

namespace dashboard {

enum class UpgradeOutcome {
    Current,   // nothing to do: the file is of this version (or not one we can read)
    Upgraded,  // brought up to date
    Cancelled, // the user cancelled: the file is as it was, and was told
    Failed,    // the upgrade failed: the file is as it was, and the user was told
};

UpgradeOutcome upgradeAsJob(const QString& path, QWidget* parent);

// Opens the company file at path for work on a connection of its own in a
// job, brought up to date first (its data passes with progress and Cancel),
// and runs work on it there. work must not touch widgets.
enum class FileJob { Done, NotOpened, Cancelled };
FileJob withUpgradedFile(const QString& title, const QString& path,
                         const std::function<void(CompanyDatabase&)>& work, QWidget* parent);

// Copies a whole database file (through SQLite's backup API, so the source
// may be open in another program) as a job, with progress and Cancel: a
// large file never holds the window. Cancelled keeps nothing at target.
// progress is the job's (made here when none is given).
fw::sql::FileCopy copyAsJob(const QString& title, const QString& source, const QString& target, QWidget* parent,
                            fw::JobProgress* progress = nullptr);

} // namespace dashboard
