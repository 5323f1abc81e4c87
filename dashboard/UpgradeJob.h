#pragma once
// Bringing a company file of an earlier version up to this one before it is
// opened for work: the upgrade chain's data passes visit every employee, so
// they run as a job (a connection of its own, progress and Cancel).

#include <QString>

class QWidget;

namespace dashboard {

enum class UpgradeOutcome {
    Current,   // nothing to do: the file is of this version (or not one we can read)
    Upgraded,  // brought up to date
    Cancelled, // the user cancelled: the file is as it was, and was told
    Failed,    // the upgrade failed: the file is as it was, and the user was told
};

UpgradeOutcome upgradeAsJob(const QString& path, QWidget* parent);

} // namespace dashboard
