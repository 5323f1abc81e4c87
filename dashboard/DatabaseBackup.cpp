#include "dashboard/DatabaseBackup.h"

#include "app/AppDatabase.h"
#include "app/FileAccess.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "app/databaseInfo.h"
#include "app/fwDatabaseHelpers.h"
#include "dashboard/CloudBackupDialog.h"
#include "dashboard/DashboardStore.h"
#include "platform/InstallSettings.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"
#include "storage/sqlite/Sqlite.h"

#include <QDateTime>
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

const QString kRestoreFailed = QStringLiteral("Unable to restore from backup.");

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

// Copies the whole of source into an open file and makes it durable.
bool copyInto(const QString& source, QFileDevice& out)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            return false;
    }
    if (in.error() != QFileDevice::NoError || !out.flush())
        return false;
    return ::fsync(out.handle()) == 0;
}

const QString kSidePrefix = QStringLiteral(".fw1095-");

// Side files of an earlier run that ended before its rename (a crash, a
// kill): whole hidden copies of a database. Only old ones go, so a copy
// another running program is still writing is left alone.
void removeStaleSideFiles(const QString& folder)
{
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-DatabaseBackup::kStaleSideFileSecs);
    const QFileInfoList found = QDir(folder).entryInfoList({kSidePrefix + QStringLiteral("??????.db")},
                                                          QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : found) {
        if (!f.isSymLink() && f.lastModified().toUTC() < cutoff && QFile::remove(f.filePath()))
            qCInfo(fwLog).noquote() << "removed a leftover copy" << f.fileName();
    }
}

// A file beside target that is only renamed over it when everything worked.
struct SideFile {
    QTemporaryFile file;
    explicit SideFile(const QString& target)
        : file(fwDatabaseHelpers::folderOf(target) + QLatin1Char('/') + kSidePrefix + QStringLiteral("XXXXXX.db"))
    {
        file.setAutoRemove(true);
        removeStaleSideFiles(fwDatabaseHelpers::folderOf(target));
    }
    bool commitOver(const QString& target)
    {
        file.close();
        if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
            return false;
        file.setAutoRemove(false);
        // The rename lives in the folder: without this a power cut could
        // bring back the old file or none at all.
        if (!DatabaseBackup::syncFolder()(fwDatabaseHelpers::folderOf(target)))
            qCWarning(fwLog) << "folder not synced after rename";
        return true;
    }
};

// Why a copy may not replace the open database; "" when it may.
QString refusalOf(const QString& path)
{
    fw::sql::Database probe;
    if (!probe.open(path, fw::sql::Database::Mode::ReadOnly))
        return QStringLiteral("Unable to initialize the temporary restore database.");
    {
        fw::sql::Statement check = probe.prepare(QStringLiteral("PRAGMA integrity_check;"));
        if (!check.next() || check.text(0) != QLatin1String("ok") || check.next())
            return QStringLiteral("The selected backup is damaged and cannot be restored. Please choose another "
                                  "backup.");
    }
    const QString notCompany = QStringLiteral("The selected file is not a Fennowick 1095 company database, or it "
                                              "holds no employer. Please choose another backup.");
    fw::sql::Statement tables = probe.prepare(
        QStringLiteral("select count(*) from sqlite_master where type = 'table' and name in "
                       "('database', 'logins', 'companies_B', 'companies_C_1');"));
    if (!tables.next() || tables.toInt(0) != 4)
        return notCompany;
    const QVariant version = probe.scalar(QStringLiteral("select current_version from database;"));
    if (!version.isValid() || version.toInt() < 1)
        return notCompany;
    if (version.toInt() > CompanyDatabase::kCurrentVersion)
        return QStringLiteral("The selected backup was made by a newer version of Fennowick 1095 and cannot be "
                              "restored with this version.");
    const QVariant employers =
        probe.scalar(QStringLiteral("select (select count(*) from companies_B) + (select count(*) from companies_C_1);"));
    if (!employers.isValid() || employers.toInt() < 1)
        return notCompany;
    return QString();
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

void closeOpenDatabase()
{
    if (AppDelegateLink* main = appDelegate()) {
        main->CloseDatabase(false, false);
        return;
    }
    CompanyDatabase& db = dashboard::companyDb();
    if (db.IsReady()) {
        db.SetInUse(0);
        db.Close();
    }
}

bool reopenRecentDatabase()
{
    if (AppDelegateLink* main = appDelegate())
        return main->OpenRecentDatabase(-1, false, false);
    AppDatabase& app = dashboard::appDb();
    databaseInfo recent;
    if (!app.IsReady() || !app.GetRecentDatabaseInfo(recent))
        return false;
    return dashboard::companyDb().Init(recent.path(), true, true, true, recent.name());
}

void refreshMain()
{
    if (AppDelegateLink* main = appDelegate())
        main->Refresh();
}

} // namespace

std::function<void(int)>& DatabaseBackup::terminate()
{
    static std::function<void(int)> end = [](int code) { std::exit(code); };
    return end;
}

std::function<bool(const QString&)>& DatabaseBackup::syncFolder()
{
    static std::function<bool(const QString&)> sync = [](const QString& folder) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    };
    return sync;
}

bool DatabaseBackup::isNetworkAvailable()
{
    const bool up = fw::platform().networkUp();
    qCInfo(fwLog) << (up ? "Connection is Available" : "Connection is down");
    return up;
}

bool DatabaseBackup::writeBackupCopy(const QString& source, const QString& destination)
{
    SideFile side(destination);
    if (!side.file.open() || !copyInto(source, side.file))
        return false;
    side.file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    side.file.close();
    {
        // The flags are set in the copy, never in the working file.
        CompanyDatabase copy;
        if (!copy.Init(side.file.fileName(), false, false, false, QString()))
            return false;
        copy.SetInUse(0);
        copy.SetBackup(1);
        const bool flagged = copy.IsBackup() && copy.GetInUseCount() == 0;
        copy.Close();
        if (!flagged)
            return false;
    }
    return side.commitOver(destination);
}

void DatabaseBackup::Backup_DB()
{
    OnBackup();
    refreshMain();
}

bool DatabaseBackup::OnBackup()
{
    // The command stays in the menu with no database open, as Restore does,
    // and says why it cannot act instead of showing windows that lead nowhere.
    if (!dashboard::companyDb().IsReady()) {
        fwDatabase::NewMessageDialog(QString(),
                                     QStringLiteral("Please open a database, then you can create a backup of it."),
                                     4, QStringLiteral("Backup Database"), false, false);
        return false;
    }
    QWidget* owner = appDelegate() ? appDelegate()->mainWindow() : nullptr;
    {
        CloudBackupDialog cloud(owner);
        if (cloud.runModal() == CloudBackupDialog::CancelCode)
            return false;
    }
    AppDatabase& app = dashboard::appDb();
    const bool cloudOn = app.IsReady() && app.SelectCloudBackup();

    CompanyDatabase& db = dashboard::companyDb();
    if (!db.IsReady())
        return false;
    // The proposed name follows the file-name rule, so a stored name can never
    // point the panel into another folder.
    databaseInfo entry;
    entry.setName(Utils().trimdbcomp(db.GetName()));
    entry.setPath(db.GetPath());
    entry.setYear(db.GetYear());
    const QString backupName = entry.GetBackupName(false);
    const QString source = db.GetPath();

    fw::PanelRequest panel;
    panel.title = QStringLiteral("Create a Database Backup (All Companies in Database)");
    panel.directory = configDir.GetBackupsDir();
    panel.proposedName = backupName;
    panel.allowedTypes = {QStringLiteral("db")};
    const QString destination = fw::platform().savePanel(panel);
    if (destination.isEmpty())
        return false;

    const QString unableCaption = QStringLiteral("Unable to create backup.");
    const QString locationText = QStringLiteral(
        "Fennowick 1095 was unable create a backup at the selected location. To resolve this issue, please click "
        "'OK',then choose a different location with Read & Write access to create a backup, or have a system "
        "administator provide you with Read & Write access for the selected directory.If this does not resolve the "
        "issue, please remove any slashes ('/' or '\\') and unicode characters such as the latin 'f' from the file "
        "name and the name of the directory you're trying to save to.");
    if (sameFile(destination, source)) {
        fwDatabase::fwMessageBox(unableCaption,
                                 QStringLiteral("Creating the backup would overwrite an important Fennowick 1095 "
                                                "file. Please click 'OK', then choose a different name or location "
                                                "for the backup."),
                                 20, QString(), 0x200, false);
        return false;
    }
    if (!fwDatabaseHelpers::CanCreateFile(destination, false, QString(), QString())) {
        fwDatabase::fwMessageBox(unableCaption, locationText, 20, QString(), 0x200, false);
        return false;
    }

    // A backup is what a restore falls back on: a damaged file is not copied
    // over a sound backup the user may still need.
    if (const QString why = fw::storage::integrityProblem(source); !why.isEmpty()) {
        fwDatabase::fwMessageBox(unableCaption,
                                 QStringLiteral("The open database did not pass its check, so no backup was made:\n\n    ")
                                     + source + QStringLiteral("\n\n") + why
                                     + QStringLiteral("\n\nTo resolve this issue, restore the database from an "
                                                      "earlier backup (Restore Database in the File menu)."),
                                 4, QString(), 0x200, false);
        return false;
    }

    // Closed, so the copy is taken from a file nobody is writing.
    closeOpenDatabase();
    const bool written = writeBackupCopy(source, destination);
    qCInfo(fwLog) << (written ? "File Copied Succesfully." : "Backup copy failed.");

    if (reopenRecentDatabase() && db.IsReady()) {
        db.SetBackup(0);
        db.SetInUse(1);
    }

    if (!written) {
        fwDatabase::fwMessageBox(unableCaption, locationText, 4, QString(), 0x200, false);
        if (!db.IsReady())
            reopenRecentDatabase();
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
    if (!db.IsReady())
        reopenRecentDatabase();
    return true;
}

void DatabaseBackup::Restore_DB()
{
    CompanyDatabase& db = dashboard::companyDb();
    if (!db.IsReady()) {
        fwDatabase::NewMessageDialog(QString(),
                                     QStringLiteral("Please create a database and create a backup then you can use "
                                                    "restore option!!"),
                                     4, QStringLiteral("Restore Database"), false, false);
        return;
    }
    const int answer = fwDatabase::NewMessageDialog(
        QString(),
        QStringLiteral(" Restoring from a backup will overwrite all of your current information. Would you like to "
                       "backup your current information now? (Recommended) "),
        10, QStringLiteral("Create a backup before restoring?"), false, false);
    if (answer == 8)
        OnBackup();
    if (!db.IsReady())
        return;

    fw::PanelRequest panel;
    panel.title = QStringLiteral("Restore Database");
    panel.directory = configDir.GetBackupsDir();
    panel.allowedTypes = {QStringLiteral("db")};
    const QString chosen = fw::platform().openPanel(panel);
    if (chosen.isEmpty())
        return;
    const QString openPath = db.GetPath();
    const QString openName = db.GetName();
    const int openYear = db.GetYear();

    if (sameFile(chosen, openPath)) {
        fwDatabase::fwMessageBox(kRestoreFailed,
                                 QStringLiteral("The selected database is the currently open database, not a backup."),
                                 4, backupAppTitle(), 0x200, false);
        return;
    }
    if (!fwDatabaseHelpers::CanAccessFile(chosen, true, kRestoreFailed,
                                          QStringLiteral("Unable to access the database backup.")))
        return;

    // The scratch copy lives in a private folder of its own and goes with it.
    QTemporaryDir scratch;
    const QString temporary = scratch.filePath(QStringLiteral("temporaryRestoreDatabase.db"));
    if (!scratch.isValid()
        || !fwDatabaseHelpers::CanCreateFile(temporary, true, kRestoreFailed,
                                             QStringLiteral("Unable to create/access the temporary restore database.")))
        return;
    const QString initFailed = QStringLiteral("Unable to initialize the temporary restore database.");
    if (!QFile::copy(chosen, temporary) || !QFileInfo::exists(temporary)) {
        QFile::remove(temporary);
        fwDatabase::NewMessageDialog(QString(), initFailed, 4, kRestoreFailed, false, false);
        return;
    }

    // Only a sound company database this program can open, holding an
    // employer, may replace the open one.
    if (const QString why = refusalOf(temporary); !why.isEmpty()) {
        fwDatabase::NewMessageDialog(QString(), why, 4, kRestoreFailed, false, false);
        return;
    }

    int year = 0;
    {
        CompanyDatabase restored;
        if (!restored.Init(temporary, false, false, false, QStringLiteral("temporaryRestoreDatabase.db"))) {
            fwDatabase::NewMessageDialog(QString(), initFailed, 4, kRestoreFailed, false, false);
            return;
        }
        year = restored.GetYear();
        const QList<COMPANYLISTSTRUCT> theirs = employersOf(restored);
        const QList<COMPANYLISTSTRUCT> ours = employersOf(db);
        if (year == openYear && !sameEmployer(theirs, ours)) {
            const int answer = fwDatabase::fwMessageBox(
                QStringLiteral("Backup is for a different employer."),
                QStringLiteral("The selected backup holds other employers than the open database. Restoring it will "
                               "replace every employer of the open database.\n\n    Employers in the backup:\n")
                    + employerNames(theirs) + QStringLiteral("\n\n    Employers in the open database:\n")
                    + employerNames(ours) + QStringLiteral("\n\nDo you want to restore from this backup anyway?"),
                10, kRestoreFailed, 0x200, true);
            if (answer != 2) {
                restored.Close();
                return;
            }
        }
        restored.SetName(openName);
        restored.SetBackup(0);
        restored.Close();
    }
    if (year != openYear) {
        if (year != 2025)
            fwDatabase::NewMessageDialog(QString(),
                                         QStringLiteral("Backup is for a different year. Please use 'Import Prior "
                                                        "Year' from the File menu to access prior year information."),
                                         4, kRestoreFailed, false, false);
        return;
    }

    const QString copyFailed =
        QStringLiteral("Unable to copy the temporary restore database to the currently open database.\n\n            "
                       "To resolve this issue, please try again, or have a system administrator provide you with "
                       "Read & Write access for the following files:\n\n    ")
        + temporary + QStringLiteral("\n    ") + openPath;

    // The replacement is written whole beside the open file and checked before
    // it takes the open file's place.
    SideFile side(openPath);
    bool ready = fw::fileAccess().isWritable(fwDatabaseHelpers::folderOf(openPath)) && side.file.open()
        && copyInto(temporary, side.file);
    if (ready) {
        side.file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        side.file.close();
        CompanyDatabase check;
        ready = check.Init(side.file.fileName(), false, false, false, openName) && check.GetYear() == year
            && check.GetName() == openName;
        check.Close();
    }
    if (!ready) {
        fwDatabase::NewMessageDialog(QString(), copyFailed, 4, kRestoreFailed, false, false);
        return;
    }

    db.SetInUse(0);
    db.Close();
    if (!side.commitOver(openPath)) {
        fwDatabase::NewMessageDialog(QString(), copyFailed, 4, kRestoreFailed, false, false);
        if (!db.Init(openPath, false, false, false, openName)) {
            fwDatabase::fwMessageBox(kRestoreFailed,
                                     QStringLiteral("An unexpected error occured and the database cannot be reopened. "
                                                    "Fennowick 1095 will exit."),
                                     4, QString(), 0x200, false);
            terminate()(1);
        }
        return;
    }

    // The restored database stays open: it is the one the user works in, and
    // a window left without it looked as if the restore had lost it.
    reopenRecentDatabase();
    fwDatabase::NewMessageDialog(QString(), QStringLiteral("Successfully restored from backup."), 4,
                                 QStringLiteral("Restore Successful"), false, false);
    refreshMain();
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
