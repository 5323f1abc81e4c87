#include "dashboard/LostDatabases.h"

#include "app/AccountSettings.h"
#include "app/AppDatabase.h"
#include "app/FennowickDir.h"
#include "app/SharedState.h"
#include "app/Teller.h"
#include "dashboard/CreateDatabaseDialog.h"
#include "dashboard/DashboardStore.h"
#include "platform/Log.h"
#include "records/Years.h"
#include "storage/company/CompanyFileLook.h"
#include "storage/company/fwDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace dashboard {

namespace {

using Stamp = AppDatabase::FileStamp;
using Look = fw::storage::CompanyFileLook;

// The file a listed path names, through links on the way (stat, not lstat).
Stamp fileOf(const QString& path)
{
    Stamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        s.device = qint64(st.st_dev);
        s.inode = qint64(st.st_ino);
    }
    return s;
}

QString fileKey(const Stamp& s) { return QString::number(s.device) + QLatin1Char(':') + QString::number(s.inode); }

// The files every entry of the list names.
QSet<QString> listedFiles(AppDatabase& app)
{
    QSet<QString> out;
    for (const databaseInfo& e : app.SelectDatabaseList())
        if (const Stamp s = fileOf(e.path()); s.valid())
            out.insert(fileKey(s));
    return out;
}

// A file that may go on the list: a company file of this year, no backup.
bool offerable(const Look& look)
{
    return look.verdict == Look::Verdict::Company && look.year == fwYears::ThisYear && !look.backup
        && !look.name.isEmpty();
}

enum class Answer { List, SetAside, NotNow };

// Yes lists the file, No sets it aside; Cancel, Esc and the close box decide
// nothing: the file is offered again at the next start.
Answer ask(const QString& caption, const QString& details)
{
    switch (fwDatabase::fwMessageBox(caption, details + QStringLiteral(" Cancel asks again at the next start."), 26,
                                     QStringLiteral("Database Manager"), 0x400, false)) {
    case 2:
        return Answer::List;
    case 16:
        return Answer::SetAside;
    default:
        return Answer::NotNow;
    }
}

// Lists the file (in place of the entry at oldPath, "" for none); false
// when the list refused, which is told.
bool listAgain(AppDatabase& app, const QString& oldPath, const databaseInfo& entry)
{
    if (const fw::Failure failed = app.ReplaceDatabaseInfo(oldPath, entry); failed.failed()) {
        fw::tellFailure(failed, QStringLiteral("Unable to add database to list."),
                        QStringLiteral("The database was not added to the list:\n\n    ")
                            + QDir::toNativeSeparators(entry.path()));
        return false;
    }
    return true;
}

void setAside(AppDatabase& app, const QString& path, const Stamp& stamp)
{
    // Not told: the file is offered once more at the next start.
    if (app.SetFileAside(path, stamp).failed())
        qCWarning(fwLog) << "a company file the user chose not to list could not be set aside";
}

// The notes of commands a run left unfinished.
int offerNoted(AppDatabase& app, QSet<QString>& seen)
{
    int listedAgain = 0;
    for (const AppDatabase::PendingListing& note : app.PendingListings()) {
        const QString path = note.entry.path();
        int err = 0;
        const Stamp stamp = AppDatabase::stampOf(path, &err);
        // A folder that cannot be looked into tells nothing: the note waits.
        if (!stamp.valid() && err != 0 && err != ENOENT && err != ENOTDIR)
            continue;
        if (!stamp.valid() || app.IsListed(path)) {
            app.DropPendingListing(path);
            continue;
        }
        // A copy made while its original still stands listed (a Move
        // stopped before the list named it) stays a copy, set aside.
        if (!note.oldPath.isEmpty() && note.oldPath != path && QFileInfo::exists(note.oldPath)) {
            setAside(app, path, stamp);
            app.DropPendingListing(path);
            continue;
        }
        const Look look = fw::storage::lookAtCompanyFile(path);
        if (look.verdict == Look::Verdict::Unjudged)
            continue;
        seen.insert(fileKey(stamp));
        if (look.verdict != Look::Verdict::Company) {
            app.DropPendingListing(path);
            continue;
        }
        const Answer answer = ask(
            QStringLiteral("Add the database to the list again?"),
            QStringLiteral("Fennowick 1095 stopped while it was putting the database \"%1\" in place, before the "
                           "list of databases named it. The file is at:\n\n    %2\n\nDo you want to add it to the "
                           "list again?")
                .arg(note.entry.name(), QDir::toNativeSeparators(path)));
        if (answer == Answer::NotNow)
            continue; // the note stays
        if (answer == Answer::SetAside) {
            setAside(app, path, stamp);
            app.DropPendingListing(path);
            continue;
        }
        if (!listAgain(app, note.oldPath, note.entry))
            continue;
        fw::AccountSettings account = fw::accountSettings();
        if (const std::optional<databaseInfo> recent = account.recentDatabase();
            recent && !note.oldPath.isEmpty() && recent->path() == note.oldPath)
            fw::tellNotRemembered(account.setRecentDatabase(note.entry), fw::Remembered::NextDatabase);
        ++listedAgain;
    }
    return listedAgain;
}

// The names in folder, or nothing (logged) when it cannot be read.
std::optional<QStringList> namesIn(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        if (errno != ENOENT)
            qCWarning(fwLog) << "a folder of company files could not be read; its files are looked at next time";
        return std::nullopt;
    }
    QStringList names;
    errno = 0;
    while (const dirent* d = ::readdir(dir))
        names << QFile::decodeName(d->d_name);
    const int err = errno;
    ::closedir(dir);
    if (err != 0) {
        qCWarning(fwLog) << "a folder of company files could not be read whole; its files are looked at next time";
        return std::nullopt;
    }
    return names;
}

// A name a company file of the list may have: not hidden (side files,
// claims, marks), a database's ending, not a scratch copy's.
bool companyFileName(const QString& name)
{
    return !name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)
        && name.compare(QLatin1String("temporaryRestoreDatabase.db"), Qt::CaseInsensitive) != 0;
}

} // namespace

QStringList foldersOfCompanyFiles()
{
    QStringList folders;
    QSet<QString> known;
    auto add = [&](const QString& folder) {
        if (folder.isEmpty())
            return;
        const QString clean = QDir::cleanPath(folder);
        const QString canonical = QFileInfo(clean).canonicalFilePath();
        const QString key = canonical.isEmpty() ? clean : canonical;
        if (!known.contains(key)) {
            known.insert(key);
            folders << clean;
        }
    };
    add(configDir.GetDir());
    QString made;
    if (fw::accountSettings().loadFolderPath(CreateDatabaseDialog::FolderKind, made))
        add(made);
    if (appDb().IsReady())
        for (const databaseInfo& e : appDb().SelectDatabaseList())
            add(QFileInfo(e.path()).absolutePath());
    return folders;
}

std::optional<databaseInfo> listedEntryOf(const QString& path)
{
    AppDatabase& app = appDb();
    if (!app.IsReady())
        return std::nullopt;
    const Stamp file = fileOf(path);
    for (const databaseInfo& e : app.SelectDatabaseList())
        if (e.path() == path || (file.valid() && fileOf(e.path()).sameFile(file)))
            return e;
    return std::nullopt;
}

int offerLostDatabases()
{
    AppDatabase& app = appDb();
    if (!app.IsReady())
        return 0;
    QSet<QString> seen;
    int listedAgain = offerNoted(app, seen);

    // Files no note names: looked at only when no entry names them and they
    // were not set aside unchanged, so a start reads a page or two of a few
    // files at most.
    const QSet<QString> listed = listedFiles(app);
    const Stamp list = fileOf(app.filePath());
    for (const QString& folder : foldersOfCompanyFiles()) {
        const std::optional<QStringList> names = namesIn(folder);
        if (!names)
            continue;
        for (const QString& name : *names) {
            if (!companyFileName(name))
                continue;
            const QString path = folder + QLatin1Char('/') + name;
            const Stamp stamp = AppDatabase::stampOf(path);
            if (!stamp.valid() || stamp.sameFile(list))
                continue;
            const QString key = fileKey(stamp);
            if (listed.contains(key) || seen.contains(key) || app.IsSetAside(stamp))
                continue;
            seen.insert(key);
            const Look look = fw::storage::lookAtCompanyFile(path);
            if (!offerable(look))
                continue;
            const Answer answer = ask(
                QStringLiteral("Add the database to the list?"),
                QStringLiteral("The company database \"%1\" is in a folder where company databases are kept, but "
                               "the list of databases does not name it (an earlier version, or someone, may have "
                               "taken it off the list). The file is at:\n\n    %2\n\nDo you want to add it to the "
                               "list? If you answer No, it is not offered again unless it changes.")
                    .arg(look.name, QDir::toNativeSeparators(path)));
            if (answer == Answer::NotNow)
                continue;
            if (answer == Answer::SetAside) {
                setAside(app, path, stamp);
                continue;
            }
            databaseInfo entry;
            entry.setName(look.name);
            entry.setPath(path);
            entry.setYear(look.year);
            entry.setFed_Id(QString());
            if (listAgain(app, QString(), entry))
                ++listedAgain;
        }
    }
    return listedAgain;
}

} // namespace dashboard
