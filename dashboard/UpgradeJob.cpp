#include "dashboard/UpgradeJob.h"

#include "app/BackgroundTask.h"
#include "app/fwDatabaseHelpers.h"
#include "dashboard/PrintChecks.h"
#include "records/RulesVersion.h"
#include "storage/company/Integrity.h"
#include "platform/JobProgress.h"
#include "platform/ScratchArea.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"

#include <QLocale>

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace dashboard {

namespace {

// The file's schema version and the rules version of its marks, 0 when
// either cannot be read (the opening that follows then says why).
struct Stored {
    int version = 0;
    int rules = 0;
};

Stored storedVersions(const QString& path)
{
    Stored out;
    fw::sql::Database probe;
    if (!probe.open(path, fw::sql::Database::Mode::ReadOnly) || !probe.tableExists(QStringLiteral("database")))
        return out;
    out.version = probe.scalar(QStringLiteral("select current_version from database;")).toInt();
    if (probe.columnExists(QStringLiteral("database"), QStringLiteral("rules_version")))
        out.rules = probe.scalar(QStringLiteral("select rules_version from database;")).toInt();
    return out;
}

} // namespace

fw::sql::FileCopy copyAsJob(const QString& title, const QString& source, const QString& target, QWidget* parent,
                            fw::JobProgress* given)
{
    fw::JobProgress own;
    fw::JobProgress& progress = given ? *given : own;
    progress.setLabel(QStringLiteral("Copying the database..."));
    fw::sql::FileCopy copied;
    const fw::JobOutcome job = fw::runJob(title, progress, fw::JobFile::none(), [&](fw::JobContext&) {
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
    // A job that could not start copied nothing, for the want it met.
    if (job.state == fw::JobOutcome::State::NotOpened)
        copied.failure = job.failure;
    return copied;
}

int MarksCleared::total() const
{
    int n = 0;
    for (const auto& [form, count] : byForm)
        n += count;
    return n;
}

namespace {

// The records of a form, counted in words ("1 1095-C employee", "2 ...s").
QString countOf(fw::FormKind form, int n)
{
    QString noun;
    switch (form) {
    case fw::FormKind::Transmittal1094B: noun = QStringLiteral("1094-B employer"); break;
    case fw::FormKind::Transmittal1094C: noun = QStringLiteral("1094-C employer"); break;
    case fw::FormKind::Statement1095B: noun = QStringLiteral("1095-B recipient"); break;
    case fw::FormKind::Statement1095C: noun = QStringLiteral("1095-C employee"); break;
    }
    // Counted as the main window counts its employees ("12,345").
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("%1 %2%3").arg(us.toString(n), noun, n == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

// Told once: the file records this version's rules in the same unit.
void tellMarksCleared(const QString& path, const MarksCleared& cleared, bool loggedIn)
{
    const QString file = QFileInfo(path).fileName();
    if (!loggedIn) {
        fwDatabase::fwMessageBox(
            QStringLiteral("Some records are no longer marked validated."),
            QStringLiteral("\"%1\" was brought up to date for this version of Fennowick 1095, which checked again, by "
                           "its own rules, the records an earlier version had marked validated. The rules have changed "
                           "since, and some of these records do not pass them now, so they are no longer marked "
                           "validated. Nothing else in them was changed, and the check is not made again.\n\nOnce "
                           "logged in, list the records that are NOT Validated, or open each in its editor to see what "
                           "the rules find; Print and E-File list them too.")
                .arg(file),
            4, QString(), 0x100, false);
        return;
    }
    QStringList counts;
    for (const auto& [form, n] : cleared.byForm)
        counts << QStringLiteral("    ") + countOf(form, n);
    fwDatabase::fwMessageBox(
        QStringLiteral("Some records are no longer marked validated."),
        QStringLiteral("This version of Fennowick 1095 checked again, by its own rules, the records of \"%1\" that an "
                       "earlier version had marked validated. The rules have changed since, and these records do not "
                       "pass them now, so they are no longer marked validated:\n\n%2\n\nNothing else in them was "
                       "changed, and the check is not made again. To see what the rules find, open each in its "
                       "editor; Print and E-File list them too.")
            .arg(file, counts.join(QLatin1Char('\n'))),
        4, QString(), 0x100, false);
}

fw::Failure judgeMarksAgain(CompanyDatabase& db, fw::JobProgress* progress, MarksCleared* cleared)
{
    if (db.rulesVersion() >= fw::kRulesVersion)
        return {};
    if (progress)
        progress->setLabel(QStringLiteral("Checking the records by this version's rules..."));
    const fw::sql::FailureWatch watch(db.db());
    const QString notRead = QStringLiteral("The records could not be read to check them by this version's rules.");
    QList<QPair<fw::FormKind, QList<int>>> refused;
    // The employers, one by one: a file holds few.
    for (const fw::FormKind form : {fw::FormKind::Transmittal1094B, fw::FormKind::Transmittal1094C}) {
        QList<int> keys, out;
        if (!db.validatedKeys(form, keys))
            return fw::storage::failureOf(db.GetPath(), watch, notRead);
        for (int key : keys) {
            const bool passes = employerPassesRules(db, fw::familyOf(form), key);
            // A read that failed leaves blanks the rules refuse: a valid
            // employer would lose its mark for them.
            if (watch.failed())
                return fw::storage::failureOf(db.GetPath(), watch, notRead);
            if (!passes)
                out << key;
        }
        refused << qMakePair(form, out);
    }
    for (const fw::FormKind form : {fw::FormKind::Statement1095B, fw::FormKind::Statement1095C}) {
        QList<int> keys;
        if (!db.validatedKeys(form, keys))
            return fw::storage::failureOf(db.GetPath(), watch, notRead);
        const RecipientsChecked checked = recipientsFailingRules(db, fw::familyOf(form), keys, progress);
        if (checked.unread.failed())
            return checked.unread;
        QList<int> out(checked.failing.cbegin(), checked.failing.cend());
        std::sort(out.begin(), out.end());
        refused << qMakePair(form, out);
    }
    // A Cancel met on the way left the verdicts incomplete: nothing is kept.
    if (progress && progress->stopped())
        return {};
    if (!db.storeMarksJudged(refused, fw::kRulesVersion))
        return fw::storage::failureOf(
            db.GetPath(), watch, QStringLiteral("The records checked by this version's rules could not be marked."));
    // Inside an upgrade's unit nothing is kept before the unit commits.
    if (progress && !db.db().inTransaction())
        progress->setCommitted();
    if (cleared) {
        cleared->byForm.clear();
        for (const auto& [form, keys] : refused)
            if (!keys.isEmpty())
                cleared->byForm << qMakePair(form, int(keys.size()));
    }
    return {};
}

void tellOpenCancelled()
{
    fwDatabase::fwMessageBox(QStringLiteral("Opening the database was cancelled."),
                             QStringLiteral("Nothing in the database was changed: it was neither brought up to this "
                                            "version of the program nor were its records checked by this version's "
                                            "rules, so the version that made it still opens it. Open it again to "
                                            "bring it up to date."),
                             4, QString(), 0x200, false);
}

fw::JobOutcome upgradeAsJob(const QString& path, QWidget* parent, MarksCleared* cleared)
{
    const Stored stored = storedVersions(path);
    if (stored.version < 1 || stored.version > CompanyDatabase::kCurrentVersion
        || (stored.version == CompanyDatabase::kCurrentVersion && stored.rules >= fw::kRulesVersion))
        return {};
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Bringing the database up to date..."));
    if (upgradeJobStarting())
        upgradeJobStarting()(progress);
    MarksCleared judged;
    // Opened as it is: the schema and the marks are one unit, so nothing is
    // written before it begins.
    const fw::JobOutcome job = fw::runJob(
        QStringLiteral("Open Database"), progress, fw::JobFile::company(path),
        [&judged](fw::JobContext& context) {
            CompanyDatabase& db = context.company();
            fw::Failure notJudged;
            db.setJobProgress(&context.progress());
            const bool kept = db.upgradeInOneUnit([&] {
                notJudged = judgeMarksAgain(db, &context.progress(), &judged);
                // A Cancel met while judging left the verdicts incomplete.
                return !notJudged.failed() && !context.progress().stopped();
            });
            db.setJobProgress(nullptr);
            if (!kept && !context.progress().stopped())
                context.fail(notJudged.failed() ? notJudged : db.failure());
        },
        parent);
    if (job.cancelled())
        tellOpenCancelled();
    if (job.done() && cleared)
        *cleared = judged;
    return job;
}

std::function<void(fw::JobProgress&)>& upgradeJobStarting()
{
    static std::function<void(fw::JobProgress&)> hook;
    return hook;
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
