#include "dashboard/UpgradeJob.h"

#include "app/BackgroundTask.h"
#include "platform/JobProgress.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"

namespace dashboard {

namespace {

// The file's schema version, or 0 when it cannot be read (the opening that
// follows then says why).
int storedVersion(const QString& path)
{
    fw::sql::Database probe;
    if (!probe.open(path, fw::sql::Database::Mode::ReadOnly) || !probe.tableExists(QStringLiteral("database")))
        return 0;
    return probe.scalar(QStringLiteral("select current_version from database;")).toInt();
}

} // namespace

UpgradeOutcome upgradeAsJob(const QString& path, QWidget* parent)
{
    const int version = storedVersion(path);
    if (version < 1 || version >= CompanyDatabase::kCurrentVersion)
        return UpgradeOutcome::Current;
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Bringing the database up to date..."));
    bool upgraded = false;
    QString failure;
    const bool finished = fw::runJob(
        QStringLiteral("Open Database"), progress,
        [&] {
            CompanyDatabase own;
            own.setJobProgress(&progress);
            upgraded = own.Init(path, false, false, true, QString());
            failure = own.openFailure();
            own.Close();
        },
        parent);
    if (!finished) {
        fwDatabase::fwMessageBox(QStringLiteral("Opening the database was cancelled."),
                                 QStringLiteral("The database was not brought up to this version of the program and "
                                                "was left as it was. Open it again to bring it up to date."),
                                 4, QString(), 0x200, false);
        return UpgradeOutcome::Cancelled;
    }
    if (upgraded)
        return UpgradeOutcome::Upgraded;
    // An upgrade that failed has told the user; a file that could not be
    // opened at all is told by the opening that follows.
    return failure.isEmpty() ? UpgradeOutcome::Failed : UpgradeOutcome::Current;
}

FileJob withUpgradedFile(const QString& title, const QString& path,
                         const std::function<void(CompanyDatabase&)>& work, QWidget* parent)
{
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Reading the database..."));
    bool opened = false;
    const bool finished = fw::runJob(
        title, progress,
        [&] {
            CompanyDatabase own;
            own.setJobProgress(&progress);
            opened = own.Init(path, false, false, true, QString());
            if (!opened)
                return;
            own.setJobProgress(nullptr);
            work(own);
            own.Close();
        },
        parent);
    if (!finished && !opened)
        return FileJob::Cancelled;
    return opened ? FileJob::Done : FileJob::NotOpened;
}

} // namespace dashboard
