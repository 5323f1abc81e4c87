#include "dashboard/UpgradeJob.h"

#include "app/BackgroundTask.h"
#include "app/fwDatabaseHelpers.h"
#include "platform/JobProgress.h"
#include "platform/ScratchArea.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"

#include <QFile>
#include <QFileInfo>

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

fw::sql::FileCopy copyAsJob(const QString& title, const QString& source, const QString& target, QWidget* parent,
                            fw::JobProgress* given)
{
    fw::JobProgress own;
    fw::JobProgress& progress = given ? *given : own;
    progress.setLabel(QStringLiteral("Copying the database..."));
    fw::sql::FileCopy copied;
    fw::runJob(title, progress, [&] {
        // A copy to read, in this run's own folder (no one else can reach
        // it), is made there directly: one copy, not a copy and its staged
        // twin, on the temporary folder's disk.
        const QString run = fw::runFolder();
        if (!run.isEmpty() && !QFileInfo::exists(target)
            && QFileInfo(target).absoluteFilePath().startsWith(QFileInfo(run).absoluteFilePath() + QLatin1Char('/'))) {
            copied = fw::sql::copyPrivately(source, target, &progress);
            if (!copied.copied())
                QFile::remove(target);
        } else {
            copied = fw::sql::copyDatabaseFile(source, target, {}, &progress);
        }
        // Whole under its name: a Cancel from now on is too late to keep nothing.
        if (copied.copied())
            progress.setCommitted();
    }, parent);
    return copied;
}

fw::JobOutcome upgradeAsJob(const QString& path, QWidget* parent)
{
    const int version = storedVersion(path);
    if (version < 1 || version >= CompanyDatabase::kCurrentVersion)
        return {};
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Bringing the database up to date..."));
    const fw::JobOutcome job = fw::runJob(QStringLiteral("Open Database"), progress,
                                          fw::JobFile::upgradedCompany(path), [](fw::JobContext&) {}, parent);
    if (job.cancelled())
        fwDatabase::fwMessageBox(QStringLiteral("Opening the database was cancelled."),
                                 QStringLiteral("The database was not brought up to this version of the program and "
                                                "was left as it was. Open it again to bring it up to date."),
                                 4, QString(), 0x200, false);
    return job;
}

fw::JobOutcome withUpgradedFile(const QString& title, const QString& path,
                                const std::function<void(CompanyDatabase&)>& work, QWidget* parent)
{
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Reading the database..."));
    return fw::runJob(title, progress, fw::JobFile::upgradedCompany(path),
                      [&](fw::JobContext& context) { work(context.company()); }, parent);
}

} // namespace dashboard
