#include "dashboard/DatabaseBackup.h"
#include "app/AccountSettings.h"
#include "platform/SharedFolder.h"
#include "app/Teller.h"
#include "platform/ScratchArea.h"

#include "app/AppDatabase.h"
#include "app/CompanySession.h"
#include "app/FileAccess.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "app/databaseInfo.h"
#include "app/fwDatabaseHelpers.h"
#include "dashboard/CloudBackupDialog.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/DatabaseManagerDialog.h"
#include "platform/InstallSettings.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"
#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/FileSwap.h"
#include "storage/sqlite/Sqlite.h"
#include "app/BackgroundTask.h"
#include "platform/JobProgress.h"

#include <QDateTime>
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Why the open file may not be replaced now: another program writing it
// (its writer's lock looked at, never taken: a journal beside the file is
// not played back for the look), else anything at a name SQLite reads
// beside it, which would be played into the restored file (a log of
// another program's is told as its own).
fw::Failure notReplaceable(const QString& path)
{
    if (fw::sql::Database::writerLockHeld(path))
        return fw::Failure::of(fw::Failure::Reason::InUse, fw::sql::kInUseSentence, path).leftUnchanged();
    if (const fw::Failure beside = fw::sql::strangerBeside(path); beside.failed())
        return beside;
    return fw::sql::sideNameInTheWay(path);
}

// Restore's steps, which tests stop a run at (as the Database Manager's).
void restoreStep(const char* what)
{
    if (DatabaseManagerDialog::stepDone())
        DatabaseManagerDialog::stepDone()(QLatin1String(what));
}

const QString kRestoreFailed = QStringLiteral("Unable to restore from backup.");

// The end of a restore's box wherever it stops before the swap.
QString restoreChangedNothing()
{
    return QStringLiteral("Nothing was restored, and the open database was not changed.");
}

QString copyFailedWords(const QString& temporary, const QString& openPath)
{
    return QStringLiteral("Unable to copy the temporary restore database to the currently open database.\n\n            "
                          "To resolve this issue, please try again, or have a system administrator provide you with "
                          "Read & Write access for the following files:\n\n    ")
        + temporary + QStringLiteral("\n    ") + openPath;
}
// The answers of the question before a restore (Yes, No; Cancel is 8).
constexpr int kRestoreWithBackup = 2;
constexpr int kRestoreWithoutBackup = 16;
const QString kNotCompany = QStringLiteral("The selected file is not a Fennowick 1095 company database, or it holds "
                                           "no employer.");
const QString kBackupInUse = QStringLiteral("The selected backup is in use by another program at the moment.");
const QString kBackupDamaged = QStringLiteral("The selected backup is damaged and cannot be restored.");

// A backup that cannot be restored, as another backup may be.
fw::Failure notRestorable(const QString& path)
{
    return fw::Failure::of(fw::Failure::Reason::NotCompanyFile, kNotCompany, path,
                           fw::Failure::Remedy::ChooseAnotherBackup);
}

QString backupAppTitle()
{
    return fw::InstallSettings::current().appTitle;
}

bool sameFile(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The day's backup name, or, when a file in folder has that name, the same
// with the first number from 2 no file has: the panel never proposes to
// replace an earlier backup (the one about to be restored among them).
QString freeBackupName(const QString& folder, const QString& dayName)
{
    const QDir dir(folder);
    const auto taken = [&dir](const QString& name) {
        const QFileInfo at(dir.filePath(name));
        return at.exists() || at.isSymLink();
    };
    if (!taken(dayName))
        return dayName;
    const QString stem = dayName.endsWith(QLatin1String(".db")) ? dayName.chopped(3) : dayName;
    for (int n = 2; n < 100000; ++n) {
        const QString name = QStringLiteral("%1 (%2).db").arg(stem).arg(n);
        if (!taken(name))
            return name;
    }
    return dayName;
}

// What, past the page check, keeps a file from replacing the open database.
enum class Unrestorable { No, CannotOpen, NotCompany, Newer };

Unrestorable companyRefusal(const QString& path)
{
    fw::sql::Database probe;
    if (!probe.open(path, fw::sql::Database::Mode::ReadOnly))
        return Unrestorable::CannotOpen;
    fw::sql::Statement tables = probe.prepare(
        QStringLiteral("select count(*) from sqlite_master where type = 'table' and name in "
                       "('database', 'logins', 'companies_B', 'companies_C_1');"));
    if (!tables.next() || tables.toInt(0) != 4)
        return Unrestorable::NotCompany;
    const QVariant version = probe.scalar(QStringLiteral("select current_version from database;"));
    if (!version.isValid() || version.toInt() < 1)
        return Unrestorable::NotCompany;
    if (version.toInt() > CompanyDatabase::kCurrentVersion)
        return Unrestorable::Newer;
    const QVariant employers =
        probe.scalar(QStringLiteral("select (select count(*) from companies_B) + (select count(*) from companies_C_1);"));
    if (!employers.isValid() || employers.toInt() < 1)
        return Unrestorable::NotCompany;
    return Unrestorable::No;
}

// Why a copy may not replace the open database; none when it may. Backup
// runs the same checks on its copies, so it never makes one this refuses.
fw::Failure refusalOf(const QString& path, fw::JobProgress* progress)
{
    using R = fw::Failure::Reason;
    const fw::sql::FileCheck check = fw::storage::checkCompanyFile(path, progress);
    if (check.state == fw::sql::FileCheck::State::Cancelled)
        return fw::Failure::of(R::Other, QStringLiteral("The restore was cancelled."), path, fw::Failure::Remedy::None);
    if (check.state == fw::sql::FileCheck::State::InUse)
        return fw::Failure::of(R::InUse, kBackupInUse, path).leftUnchanged();
    // A check the disk could not finish found nothing wrong.
    if (check.state == fw::sql::FileCheck::State::CannotOpen && check.failure.failed())
        return check.failure;
    if (!check.sound())
        return fw::Failure::of(R::Damaged, kBackupDamaged, path, fw::Failure::Remedy::ChooseAnotherBackup);
    if (fw::Failure foreign = fw::sql::foreignSchema(path, QStringLiteral("The selected backup")); foreign.failed()) {
        foreign.remedy = fw::Failure::Remedy::ChooseAnotherBackup;
        return foreign;
    }
    switch (companyRefusal(path)) {
    case Unrestorable::No: return {};
    case Unrestorable::CannotOpen:
        return fw::Failure::of(R::Other, QStringLiteral("Unable to initialize the temporary restore database."), path);
    case Unrestorable::NotCompany: return notRestorable(path);
    case Unrestorable::Newer:
        return fw::Failure::of(R::NewerVersion,
                               QStringLiteral("The selected backup was made by a newer version of Fennowick 1095 and "
                                              "cannot be restored with this version."),
                               path);
    }
    return notRestorable(path);
}

// The EINs and names of a file's employers.
QList<COMPANYLISTSTRUCT> employersOf(CompanyDatabase& db)
{
    QList<COMPANYLISTSTRUCT> list;
    db.GetCompanyList(list, false);
    return list;
}

// YES when the two files share an employer, or when either has no EIN to
// compare.
bool sameEmployer(const QList<COMPANYLISTSTRUCT>& a, const QList<COMPANYLISTSTRUCT>& b)
{
    auto eins = [](const QList<COMPANYLISTSTRUCT>& list) {
        QSet<QString> out;
        for (const COMPANYLISTSTRUCT& c : list) {
            QString digits = c.Fed_Id();
            digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
            if (!digits.isEmpty())
                out.insert(digits);
        }
        return out;
    };
    const QSet<QString> ea = eins(a);
    const QSet<QString> eb = eins(b);
    return ea.isEmpty() || eb.isEmpty() || ea.intersects(eb);
}

QString employerNames(const QList<COMPANYLISTSTRUCT>& list)
{
    QStringList names;
    for (const COMPANYLISTSTRUCT& c : list)
        names << QStringLiteral("        ") + c.companyName();
    return names.join(QLatin1Char('\n'));
}

// The restored file by its own path: the account's last-used entry may name
// another file.
bool reopenRestored(fw::CompanySession& session, const QString& path, const QString& name, int year)
{
    databaseInfo entry;
    entry.setPath(path);
    entry.setName(name);
    entry.setYear(year);
    return session.openAt(entry);
}

// Why a backup may not be written at destination: a refusal in the box's
// words, or a folder this account may not write in (told by the teller);
// neither when it may. A file already there is claimed like any company
// file before it is looked at or replaced: one another copy of the program
// works in is never replaced under it, and the box names that copy. The
// claim is held until the backup has taken the name.
struct BackupPlace {
    QString refusal;
    fw::Failure failure;
    bool fine() const { return refusal.isEmpty() && !failure.failed(); }
};

BackupPlace placeForBackup(const QString& destination, const QString& source, const QString& keep,
                           std::unique_ptr<fw::sql::FileSwap>* claim)
{
    BackupPlace out;
    claim->reset();
    if (sameFile(destination, source)) {
        out.refusal = QStringLiteral("Creating the backup would overwrite an important Fennowick 1095 file. Please "
                                     "click 'OK', then choose a different name or location for the backup.");
        return out;
    }
    if (!keep.isEmpty() && sameFile(destination, keep)) {
        out.refusal = QStringLiteral("The backup would overwrite the backup you are restoring from:\n\n    ")
            + QDir::toNativeSeparators(keep)
            + QStringLiteral("\n\nPlease click 'OK', then choose a different name or location for the backup.");
        return out;
    }
    if (QFileInfo(destination).isFile()) {
        *claim = std::make_unique<fw::sql::FileSwap>(destination);
        if (const fw::Failure held = (*claim)->claim(); held.failed()) {
            claim->reset();
            out.refusal = QStringLiteral("The backup would replace \"%1\", and it was not replaced: ")
                              .arg(QDir::toNativeSeparators(destination))
                + held.words
                + QStringLiteral(" Please click 'OK', then choose another name or folder for the backup.");
            return out;
        }
    }
    if (!fwDatabaseHelpers::CanCreateFile(destination, false, QString(), QString())) {
        claim->reset();
        // A folder this account may not write in is named with its owner
        // and group.
        const QString folder = fwDatabaseHelpers::folderOf(destination);
        if (const QString whose = fw::folderAccessProblem(folder); !whose.isEmpty())
            out.failure = fw::Failure::of(fw::Failure::Reason::NoAccess, whose, folder);
        else
            out.refusal = QStringLiteral(
                "Fennowick 1095 was unable create a backup at the selected location. To resolve this issue, please "
                "click 'OK',then choose a different location with Read & Write access to create a backup, or have a "
                "system administator provide you with Read & Write access for the selected directory.If this does "
                "not resolve the issue, please remove any slashes ('/' or '\\') and unicode characters such as the "
                "latin 'f' from the file name and the name of the directory you're trying to save to.");
    }
    return out;
}

} // namespace

std::function<bool(const QString&)>& DatabaseBackup::syncFolder() { return fw::sql::syncFolder(); }

bool DatabaseBackup::isNetworkAvailable()
{
    const bool up = fw::platform().networkUp();
    qCInfo(fwLog) << (up ? "Connection is Available" : "Connection is down");
    return up;
}

fw::sql::FileCopy DatabaseBackup::writeCheckedBackup(const QString& source, const QString& destination,
                                                     fw::sql::FileCheck* check, fw::JobProgress* progress)
{
    const fw::sql::FileCopy copied = fw::sql::copyDatabaseFile(
        source, destination,
        [&](const QString& copyPath) {
            if (progress) {
                progress->setLabel(QStringLiteral("Checking the copy..."));
                progress->setTotal(0);
            }
            // The same full check Restore runs, on the copy itself: the pages
            // are the open file's, so this checks the open file too.
            using R = fw::Failure::Reason;
            *check = fw::storage::checkCompanyFile(copyPath, progress);
            if (!check->sound())
                return check->failure.failed()
                    ? check->failure
                    : fw::Failure::of(R::Other, fw::storage::checkWords(*check), copyPath);
            if (companyRefusal(copyPath) != Unrestorable::No)
                return fw::Failure::of(R::NotCompanyFile,
                                       QStringLiteral("The open database holds no employer, so a backup of it could "
                                                      "not be restored."),
                                       source, fw::Failure::Remedy::AddEmployerFirst);
            // The flags are set in the copy, never in the working file.
            CompanyDatabase copy;
            if (!copy.Init(copyPath, false, false, false, QString()))
                return fw::Failure::of(R::Other, QStringLiteral("The copy could not be opened to mark it as a "
                                                                "backup."),
                                       copyPath);
            const fw::sql::FailureWatch watch(copy.db());
            copy.SetInUse(0);
            copy.SetBackup(1);
            const bool flagged = copy.IsBackup() && copy.GetInUseCount() == 0;
            fw::Failure unflagged = fw::storage::failureOf(copyPath, watch, QString());
            copy.Close();
            if (!flagged) {
                unflagged.words = QStringLiteral("The copy could not be marked as a backup, so it was not kept. ")
                    + unflagged.words;
                return unflagged;
            }
            // Next the copy takes its name, which cannot be undone: a Cancel
            // comes in time before it (the copy is then dropped) or not at all.
            if (progress)
                progress->closeCancel();
            return fw::Failure();
        },
        // Replaces only the file the user chose to replace, as it was when
        // looked at.
        progress, fw::sql::SideCopy::Place::OverFound);
    if (copied.copied() && progress)
        progress->setCommitted();
    return copied;
}

DatabaseBackup::Failed DatabaseBackup::backupFailure(const fw::sql::FileCopy& copy, const fw::sql::FileCheck& check,
                                                     const QString& source, const QString& destination)
{
    using State = fw::sql::FileCheck::State;
    using R = fw::Failure::Reason;
    Failed out;
    // A source the copy could not open (no access, a crash's journal not
    // recovered) is told as it is: only pages read and found wrong are damage.
    const bool unreadPages =
        copy.state == fw::sql::FileCopy::State::SourceUnreadable && copy.failure.reason == R::Damaged;
    if (check.state == State::Damaged || unreadPages) {
        // Its pages were read whole and found wrong: the one finding that
        // advises a backup.
        out.what = QStringLiteral("The open database did not pass its check, so no backup was made:\n\n    ") + source;
        out.failure = fw::Failure::of(R::Damaged, fw::storage::kDamagedWords, source);
        out.failure.checked = true;
        return out;
    }
    if (check.state == State::InUse || copy.state == fw::sql::FileCopy::State::InUse) {
        out.what = QStringLiteral("The open database is in use by another program at the moment, so no backup was "
                                  "made.");
        out.failure = fw::Failure::of(R::InUse, fw::storage::kInUseSentence, source);
        return out;
    }
    out.what = QStringLiteral("No backup was made at:\n\n    ") + destination;
    out.failure = copy.failure.failed()
        ? copy.failure
        : fw::Failure::of(R::Other, QStringLiteral("The copy could not be written."), destination);
    if (QFileInfo::exists(destination))
        out.failure.words += QStringLiteral("\n\nThe earlier file of that name was kept as it was.");
    return out;
}

void DatabaseBackup::Backup_DB(fw::CompanySession& session)
{
    OnBackup(session);
    session.reportChanged();
}

bool DatabaseBackup::OnBackup(fw::CompanySession& session, const QString& keep)
{
    CompanyDatabase& db = session.database();
    // The command stays in the menu with no database open, as Restore does,
    // and says why it cannot act instead of showing windows that lead nowhere.
    if (!db.IsReady()) {
        fwDatabase::NewMessageDialog(QString(),
                                     QStringLiteral("Please open a database, then you can create a backup of it."),
                                     4, QStringLiteral("Backup Database"), false, false);
        return false;
    }
    // What stands at a name SQLite reads beside the open file (a log of
    // another file) would be played into it at its next read, and into the
    // copy: told before the file is read again.
    if (const fw::Failure beside = fw::sql::strangerBeside(db.GetPath()); beside.failed()) {
        fw::tellFailure(beside, QStringLiteral("Unable to create backup."),
                        QStringLiteral("No backup was made of:\n\n    ") + db.GetPath());
        return false;
    }
    QWidget* owner = session.window();
    {
        CloudBackupDialog cloud(owner);
        if (cloud.runModal() == CloudBackupDialog::CancelCode)
            return false;
    }
    AppDatabase& app = dashboard::appDb();
    const bool cloudOn = app.IsReady() && app.SelectCloudBackup();

    if (!db.IsReady())
        return false;
    // The proposed name follows the file-name rule, so a stored name can never
    // point the panel into another folder.
    databaseInfo entry;
    entry.setName(Utils().trimdbcomp(db.GetName()));
    entry.setPath(db.GetPath());
    entry.setYear(db.GetYear());
    const QString source = db.GetPath();

    fw::PanelRequest panel;
    panel.title = QStringLiteral("Create a Database Backup (All Companies in Database)");
    panel.directory = configDir.GetBackupsDir();
    const QString backupName = freeBackupName(panel.directory, entry.GetBackupName(false));
    panel.proposedName = backupName;
    panel.allowedTypes = {QStringLiteral("db")};
    // Before a restore, a backup that could not be made means nothing is
    // restored: its one box says so.
    const QString nothingRestored = keep.isEmpty()
        ? QString()
        : QStringLiteral("\n\nNothing was restored: the open database is as it was.");
    const QString unableCaption = QStringLiteral("Unable to create backup.");
    QString destination;
    std::unique_ptr<fw::sql::FileSwap> destinationClaim;
    // A name refused is told once, and that box's OK leads back to the panel
    // for another name; its Cancel (Esc) or the panel's ends the backup.
    for (;;) {
        destination = fw::platform().savePanel(panel);
        if (destination.isEmpty())
            return false;
        const BackupPlace place = placeForBackup(destination, source, keep, &destinationClaim);
        if (place.fine())
            break;
        if (!place.failure.failed()) {
            if (fwDatabase::fwMessageBox(unableCaption, place.refusal, 20, QString(), 0x200, false) != 2)
                return false;
        } else {
            fw::tellFailure(place.failure, unableCaption, QStringLiteral("No backup was made at:\n\n    ") + destination);
        }
        panel.directory = fwDatabaseHelpers::folderOf(destination);
    }

    // The copy is taken through SQLite from the open file (the window keeps
    // it open) and checked in full before it takes the name: a damaged file
    // is not copied over a sound backup the user may still need, and a
    // backup is never reported made when Restore would refuse it.
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Copying the database..."));
    fw::sql::FileCheck check;
    check.state = fw::sql::FileCheck::State::Sound;
    fw::sql::FileCopy copy;
    const fw::JobOutcome job = fw::runJob(
        QStringLiteral("Backup Database"), progress, fw::JobFile::none(),
        [&](fw::JobContext& context) {
            copy = writeCheckedBackup(source, destination, &check, &context.progress());
        },
        owner);
    qCInfo(fwLog) << (copy.copied() ? "File Copied Succesfully." : "Backup copy failed.");
    // Once the copy has its name a Cancel came too late: the backup is told.
    if (!copy.copied() && (job.cancelled() || copy.state == fw::sql::FileCopy::State::Cancelled))
        return false;
    // A job that could not start (the limit on open files) says so.
    if (fw::tellFailure(job, unableCaption,
                        QStringLiteral("No backup was made at:\n\n    ") + destination + nothingRestored))
        return false;
    if (!copy.copied()) {
        const Failed why = backupFailure(copy, check, source, destination);
        fw::tellFailure(why.failure, unableCaption, why.what + nothingRestored);
        return false;
    }

    fwDatabase::fwMessageBox(QStringLiteral("Successfully created backup."),
                             QStringLiteral("Successfully created a backup of all the employers in the currently "
                                            "open database. Keep in mind that restoring from this backup will revert "
                                            "all of the employers in the database to their state at the time this "
                                            "backup was created."),
                             4, backupAppTitle(), 0x100, false);
    databaseInfo cloud;
    if (app.IsReady())
        app.GetCloudBackupInfo(cloud);
    if (cloud.CloudCheck() == 1)
        fwDatabase::fwMessageBox(QStringLiteral("Backup saved in the below path."), destination, 4, backupAppTitle(), 0x100,
                                 false);
    if (cloudOn) {
        if (isNetworkAvailable()) {
            fw::platform().openUrl(cloudbackup::backupLink(cloud.Emailaddress(), cloud.CustomerId(), backupName));
        } else {
            fwDatabase::fwMessageBox(
                QStringLiteral("Connection Failed."),
                QStringLiteral("We are unable to connect to the Internet. Fennowick 1095 requires an active internet "
                               "connection to backup your files to the cloud. Check your internet connection and try "
                               "again."),
                4, backupAppTitle(), 0x200, false);
        }
    }
    return true;
}

namespace {

// The backup fetched into temporary through SQLite (the chosen file may be
// open in another program) and checked in full off the window's thread.
// Only a sound company database this program can open, holding an
// employer, may replace the open one. False (told, unless cancelled) when
// it may not.
bool fetchBackup(const QString& chosen, const QString& temporary, QWidget* owner)
{
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Checking the backup..."));
    fw::Failure refusal;
    fw::sql::FileCopy fetched;
    const fw::JobOutcome fetch = fw::runJob(
        QStringLiteral("Restore Database"), progress, fw::JobFile::none(),
        [&](fw::JobContext& context) {
            fetched = fw::sql::copyDatabaseFile(
                chosen, temporary,
                [&](const QString& copyPath) {
                    refusal = refusalOf(copyPath, &context.progress());
                    return refusal;
                },
                &context.progress());
        },
        owner);
    // Nothing is kept before the swap: a Cancel up to then ends the restore
    // with the open file as it was.
    if (fetch.cancelled() || fetched.state == fw::sql::FileCopy::State::Cancelled
        || fw::tellFailure(fetch, kRestoreFailed, restoreChangedNothing()))
        return false;
    if (fetched.copied())
        return true;
    // The backup's own check, else why the copy met: the backup in use, not
    // a database, damaged, or the scratch copy not written.
    using R = fw::Failure::Reason;
    fw::Failure why = refusal.failed() ? refusal : fetched.failure;
    QString what;
    if (!refusal.failed()) {
        if (why.reason == R::InUse)
            why = fw::Failure::of(R::InUse, kBackupInUse, chosen).leftUnchanged();
        else if (fetched.state == fw::sql::FileCopy::State::SourceUnreadable && (why.sqliteCode & 0xff) == SQLITE_NOTADB)
            why = notRestorable(chosen);
        else if (why.reason == R::Damaged)
            why = fw::Failure::of(R::Damaged, kBackupDamaged, chosen, fw::Failure::Remedy::ChooseAnotherBackup);
        else if (fetched.state == fw::sql::FileCopy::State::WriteFailed)
            what = QStringLiteral("Unable to initialize the temporary restore database.");
    }
    fw::tellFailure(why, kRestoreFailed, what);
    return false;
}

// The fetched copy read, asked about (another employer's backup) and named
// as the open database in a job, on a connection of its own; the open
// file's employers are read here, on its own thread. False (told, unless
// cancelled or declined) when the restore stops; year: the backup's.
bool readBackup(CompanyDatabase& db, const QString& temporary, const QString& openName, int openYear,
                QWidget* owner, int* year)
{
    bool declined = false;
    const QList<COMPANYLISTSTRUCT> ours = employersOf(db);
    fw::JobProgress reading;
    reading.setLabel(QStringLiteral("Checking the backup..."));
    const fw::JobOutcome read = fw::runJob(
        QStringLiteral("Restore Database"), reading, fw::JobFile::company(temporary),
        [&](fw::JobContext& context) {
            CompanyDatabase& restored = context.company();
            *year = restored.GetYear();
            const QList<COMPANYLISTSTRUCT> theirs = employersOf(restored);
            if (*year == openYear && !sameEmployer(theirs, ours)) {
                const int answer = context.ask([&] {
                    return fwDatabase::fwMessageBox(
                        QStringLiteral("Backup is for a different employer."),
                        QStringLiteral("The selected backup holds other employers than the open database. "
                                       "Restoring it will replace every employer of the open database.\n\n    "
                                       "Employers in the backup:\n")
                            + employerNames(theirs) + QStringLiteral("\n\n    Employers in the open database:\n")
                            + employerNames(ours)
                            + QStringLiteral("\n\nDo you want to restore from this backup anyway?"),
                        10, kRestoreFailed, 0x200, true);
                });
                if (answer != 2) {
                    declined = true;
                    return;
                }
            }
            restored.SetName(openName);
            restored.SetBackup(0);
        },
        owner);
    if (read.state == fw::JobOutcome::State::Cancelled || declined)
        return false;
    return !fw::tellFailure(read, kRestoreFailed, QStringLiteral("Unable to initialize the temporary restore database."));
}

// The replacement made and checked whole, written beside the open file in
// a job (the copy and its quick check: it opens, and holds the year and
// the name it was given); false (told, unless cancelled) when it was not.
bool stageReplacement(fw::sql::SideCopy& side, const QString& temporary, const QString& openPath,
                      const QString& openName, int year, QWidget* owner)
{
    bool ready = fw::fileAccess().isWritable(fwDatabaseHelpers::folderOf(openPath));
    fw::sql::FileCopy placed;
    if (ready) {
        fw::JobProgress placing;
        placing.setLabel(QStringLiteral("Copying the backup..."));
        bool checked = false;
        const fw::JobOutcome place = fw::runJob(
            QStringLiteral("Restore Database"), placing, fw::JobFile::none(),
            [&](fw::JobContext& context) {
                placed = side.copyFrom(temporary, &context.progress());
                if (!placed.copied())
                    return;
                CompanyDatabase check;
                checked = check.Init(side.path(), false, false, false, openName) && check.GetYear() == year
                    && check.GetName() == openName;
                check.Close();
                if (checked)
                    placed = side.stage(&context.progress());
            },
            owner);
        if (place.cancelled() || placed.state == fw::sql::FileCopy::State::Cancelled
            || fw::tellFailure(place, kRestoreFailed, restoreChangedNothing()))
            return false;
        ready = placed.copied() && checked;
    }
    if (ready)
        return true;
    // A disk that refused the copy (full, a quota) is told as it is: the
    // folder and why; no one is sent to ask for access they have.
    const QString folder = fwDatabaseHelpers::folderOf(openPath);
    const QString whose = fw::folderAccessProblem(folder);
    const QString notCopied = QStringLiteral("Unable to copy the backup beside the currently open database. The "
                                             "open database was not changed.");
    if (!placed.copied() && placed.failure.failed())
        fw::tellFailure(placed.failure, kRestoreFailed, notCopied);
    else if (!whose.isEmpty())
        fw::tellFailure(fw::Failure::of(fw::Failure::Reason::NoAccess, whose, folder), kRestoreFailed, notCopied);
    else
        fwDatabase::NewMessageDialog(QString(), copyFailedWords(temporary, openPath), 4, kRestoreFailed, false, false);
    return false;
}

// The open file replaced by the staged copy: the open file held out of
// every other program's reach, closed as it stands and swapped; let go
// before anything is told. Then opened again, restored or as it was.
void swapOpenFile(fw::CompanySession& session, const fw::sql::FileSwap& swap, fw::sql::SideCopy& side,
                  const QString& temporary, const QString& openName, int openYear)
{
    CompanyDatabase& db = session.database();
    const QString openPath = swap.path();
    // A claim follows the file, not its name: the replacement is claimed
    // before it takes the open file's place, so the file under that name is
    // never unclaimed.
    fw::sql::FileSwap replacement(side.stagedPath());
    replacement.claim();
    // Looked at again, then a hold on the open file from here until it is
    // replaced that keeps every other program out: one reading or writing
    // it now (a reader's open transaction too, whose next change would go
    // nowhere) is in use, told at once, and none begins under the swap. (A
    // file that cannot be held otherwise, gone or replaced, fails at the
    // swap and is told there.)
    fw::sql::FileCopy swapped;
    fw::Failure notHeld = notReplaceable(openPath);
    if (!notHeld.failed())
        notHeld = swap.whileHeld(fw::sql::FileSwap::Hold::EveryoneOut, [&](fw::sql::FileSwap::Held& held) {
            // The file is replaced as it stands: its in-use mark goes with
            // it, and no connection but the hold's may write it now.
            db.setCheckInUse(false);
            db.Close();
            swapped = held.putInPlace(side);
            return fw::Failure();
        });
    if (notHeld.failed()) {
        fw::tellFailure(notHeld, kRestoreFailed, QStringLiteral("Nothing was restored, and the open database was "
                                                                "not changed."));
        return;
    }
    if (!swapped.copied()) {
        fw::tellFailure(swapped.failure, kRestoreFailed, copyFailedWords(temporary, openPath));
        // Open for work again, marked in use as any opening is.
        if (!db.Init(openPath, true, false, false, openName)) {
            // The program goes on without a file open, saying why, rather
            // than ending: the backup and every other file are as they were.
            const fw::Failure why = db.failure();
            session.requestClose();
            fw::tellFailure(why, QStringLiteral("The open database could not be opened again."),
                            QStringLiteral("The restore did not replace the following database, and it could not "
                                           "be opened again after the attempt:\n\n    ")
                                + openPath
                                + QStringLiteral("\n\nFennowick 1095 goes on without a database open. Open it with "
                                                 "Open Database in the File menu once the cause is mended."));
        }
        return;
    }
    restoreStep("replaced");
    // The restored database stays open: it is the one the user works in, and
    // a window left without it looked as if the restore had lost it.
    if (!reopenRestored(session, openPath, openName, openYear)) {
        fwDatabase::NewMessageDialog(
            QString(),
            QStringLiteral("The backup was restored into the following database, but it could not be opened "
                           "again:\n\n    ")
                + openPath
                + QStringLiteral("\n\nOpen it with Open Database in the File menu once the cause is mended."),
            4, QStringLiteral("The restored database is not open."), false, false);
        session.reportChanged();
        return;
    }
    fwDatabase::NewMessageDialog(QString(), QStringLiteral("Successfully restored from backup."), 4,
                                 QStringLiteral("Restore Successful"), false, false);
    session.reportChanged();
}

} // namespace

void DatabaseBackup::Restore_DB(fw::CompanySession& session)
{
    CompanyDatabase& db = session.database();
    if (!db.IsReady()) {
        fwDatabase::NewMessageDialog(QString(),
                                     QStringLiteral("Please create a database and create a backup then you can use "
                                                    "restore option!!"),
                                     4, QStringLiteral("Restore Database"), false, false);
        return;
    }
    if (const fw::Failure inTheWay = notReplaceable(db.GetPath()); inTheWay.failed()) {
        fw::tellFailure(inTheWay, kRestoreFailed, restoreChangedNothing());
        return;
    }
    // The restore replaces the open file under every window: the editors
    // are asked to save into it and close first, and a Cancel ends here.
    if (!session.closeWindows())
        return;
    // The backup to restore is chosen first, so that the backup of the
    // current information offered next can never be written over it.
    fw::PanelRequest panel;
    panel.title = QStringLiteral("Restore Database");
    panel.directory = configDir.GetBackupsDir();
    panel.allowedTypes = {QStringLiteral("db")};
    const QString chosen = fw::platform().openPanel(panel);
    if (chosen.isEmpty())
        return;
    if (sameFile(chosen, db.GetPath())) {
        fwDatabase::fwMessageBox(kRestoreFailed,
                                 QStringLiteral("The selected database is the currently open database, not a backup."),
                                 4, backupAppTitle(), 0x200, false);
        return;
    }
    if (!fwDatabaseHelpers::CanReadFile(chosen, true, kRestoreFailed,
                                        QStringLiteral("Unable to access the database backup.")))
        return;
    // The last question before the open file is replaced: only Yes (a
    // backup first) or No (none) goes on; Cancel, Esc and the close box
    // leave the open file as it is.
    const QString asked = QStringLiteral("Create a backup before restoring?");
    const int answer = fwDatabase::fwMessageBox(
        asked,
        QStringLiteral(" Restoring from a backup will overwrite all of your current information. Would you like to "
                       "backup your current information now? (Recommended) ")
            + QStringLiteral("\n\nNo restores without a backup of the current information; Cancel restores "
                             "nothing."),
        26, asked, 0x400, false);
    if (answer != kRestoreWithBackup && answer != kRestoreWithoutBackup)
        return;
    // This window's claim on the file, kept from here to the end: while the
    // file is closed, replaced and opened again, another copy of the program
    // is still refused. (A file that can no longer be claimed, gone or
    // replaced, fails at the swap and is told there.)
    fw::sql::FileSwap swap(db.GetPath());
    swap.claim();
    // Another program reading or writing the open file now is in use before
    // anything is copied: the backup asked for, the fetch, the replacement.
    if (const fw::Failure busy = swap.inUseNow(); busy.failed()) {
        fw::tellFailure(busy, kRestoreFailed, restoreChangedNothing());
        return;
    }
    // A backup asked for and not made stops the restore: the current
    // information is not overwritten without the copy the user wanted. The
    // backup's own box said why (or the user cancelled it).
    if (answer == kRestoreWithBackup && !OnBackup(session, chosen))
        return;
    if (!db.IsReady())
        return;
    const QString openPath = db.GetPath();
    const QString openName = db.GetName();
    const int openYear = db.GetYear();

    // The scratch copy lives in a private folder of its own and goes with it.
    QTemporaryDir scratch(fw::scratchTemplate());
    const QString temporary = scratch.filePath(QStringLiteral("temporaryRestoreDatabase.db"));
    if (!scratch.isValid()
        || !fwDatabaseHelpers::CanCreateFile(temporary, true, kRestoreFailed,
                                             QStringLiteral("Unable to create/access the temporary restore database.")))
        return;
    QWidget* owner = session.window();
    if (!fetchBackup(chosen, temporary, owner))
        return;
    restoreStep("fetched");
    int year = 0;
    if (!readBackup(db, temporary, openName, openYear, owner, &year))
        return;
    if (year != openYear) {
        if (year != 2025)
            fwDatabase::NewMessageDialog(QString(),
                                         QStringLiteral("Backup is for a different year. Please use 'Import Prior "
                                                        "Year' from the File menu to access prior year information."),
                                         4, kRestoreFailed, false, false);
        return;
    }
    // The replacement is made and checked whole, written beside the open
    // file, and only then takes the open file's place.
    fw::sql::SideCopy side(openPath, fw::sql::SideCopy::Place::OverFound);
    if (!stageReplacement(side, temporary, openPath, openName, year, owner))
        return;
    restoreStep("staged");
    swapOpenFile(session, swap, side, temporary, openName, openYear);
}

void DatabaseBackup::Download_Cloudbackup()
{
    databaseInfo stored;
    if (dashboard::appDb().IsReady())
        dashboard::appDb().GetCloudBackupInfo(stored);
    if (isNetworkAvailable()) {
        fw::platform().openUrl(cloudbackup::downloadLink(stored.Emailaddress(), stored.CustomerId()));
        return;
    }
    fwDatabase::fwMessageBox(
        QStringLiteral("Connection Failed."),
        QStringLiteral("We are unable to connect to the Internet. Fennowick Payroll requires an active internet "
                       "connection to backup your files to the cloud. Check your internet connection and try again."),
        4, backupAppTitle(), 0x200, false);
}
