#include "dashboard/LostDatabases.h"

#include "app/AccountSettings.h"
#include "app/AppDatabase.h"
#include "app/FennowickDir.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "app/Teller.h"
#include "dashboard/CreateDatabaseDialog.h"
#include "dashboard/DashboardStore.h"
#include "platform/CheckedFile.h"
#include "platform/Log.h"
#include "platform/ScratchArea.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/FileSwap.h"
#include "records/Years.h"
#include "storage/company/CompanyFileLook.h"
#include "storage/company/fwDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <memory>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace dashboard {

namespace {

using Stamp = AppDatabase::FileStamp;
using Look = fw::storage::CompanyFileLook;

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
        // A copy made while its original still stands listed (a Move of an
        // earlier version stopped before the list named it) stays a copy,
        // set aside.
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

using Change = AppDatabase::UnfinishedChange;

bool isFile(const Stamp& at, qint64 device, qint64 inode)
{
    return at.valid() && inode >= 0 && at.device == device && at.inode == inode;
}

void toldSettled(const QString& caption, const QString& details)
{
    fwDatabase::fwMessageBox(caption, details, 4, QStringLiteral("Database Manager"), 0x100, false);
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The entry a change came from: its old name at its old path.
databaseInfo before(const Change& c)
{
    databaseInfo e = c.entry;
    e.setName(c.oldName);
    e.setPath(c.oldPath);
    return e;
}

// The name stored in the file at path (opened without upgrade, in-use mark
// or a new file; a journal a stop left rolled back), written as name when
// it differs. None when the file holds name now; else why (in use: the
// change waits).
fw::Failure storeNameAt(const QString& path, const QString& name, QString* stored)
{
    CompanyDatabase file;
    if (!file.Init(path, false, false, false, name))
        return file.failure();
    *stored = file.GetName();
    fw::Failure why;
    if (*stored != name) {
        const fw::sql::FailureWatch watch(file.db());
        if (file.SetName(name) && file.GetName() == name)
            *stored = name;
        else
            why = fw::storage::failureOf(path, watch, QStringLiteral("The name was not stored in the database."));
    }
    file.Close();
    return why;
}

// Lists the change's entry in place of what the list names at from; false
// when the list refused, which is told.
bool relist(AppDatabase& app, const QString& from, const databaseInfo& entry, const QString& caption)
{
    if (const fw::Failure failed = app.ReplaceDatabaseInfo(from, entry); failed.failed()) {
        fw::tellFailure(failed, caption,
                        QStringLiteral("The list of databases could not be brought in step with the file:\n\n    ")
                            + shown(entry.path()));
        return false;
    }
    return true;
}

void followRecent(const QString& oldPath, const databaseInfo& entry)
{
    fw::AccountSettings account = fw::accountSettings();
    if (const std::optional<databaseInfo> recent = account.recentDatabase();
        recent && !oldPath.isEmpty() && recent->path() == oldPath)
        fw::tellNotRemembered(account.setRecentDatabase(entry), fw::Remembered::NextDatabase);
}

// A folder that cannot be looked into now (a share not mounted, no
// access): what stands there is not known, so nothing is decided.
bool unreachable(const QString& path)
{
    int err = 0;
    AppDatabase::stampOf(path, &err);
    return err != 0 && err != ENOENT && err != ENOTDIR;
}

// Whether the change may be settled now: its run has ended, both its places
// can be looked into, and no copy of the program works in its file (claimed
// here while settled).
bool mayBeSettled(const Change& c, const QString& filePath, std::unique_ptr<fw::sql::FileSwap>& claimed)
{
    if (fw::runIsAlive(c.runLock) || unreachable(c.oldPath) || unreachable(c.entry.path()))
        return false;
    if (filePath.isEmpty())
        return true;
    claimed = std::make_unique<fw::sql::FileSwap>(filePath);
    if (claimed->claim().reason == fw::Failure::Reason::InUse) {
        qCInfo(fwLog) << "an unfinished change waits: its file is in use";
        return false;
    }
    return true;
}

// A Move: finished once its copy is listed (or its original is gone),
// else undone.
bool settleMove(AppDatabase& app, const Change& c)
{
    const QString caption = QStringLiteral("A move of a database did not finish.");
    const QString newPath = c.entry.path();
    const bool originalThere = isFile(fileOf(c.oldPath), c.device, c.inode);
    const bool copyThere = isFile(AppDatabase::stampOf(newPath), c.copyDevice, c.copyInode);
    std::unique_ptr<fw::sql::FileSwap> claim;
    if (!mayBeSettled(c, originalThere ? c.oldPath : (copyThere ? newPath : QString()), claim))
        return false;
    const QString stopped = QStringLiteral("Fennowick 1095 stopped while it was moving the database \"%1\" from:\n\n    "
                                           "%2\n\nto:\n\n    %3\n\n")
                                .arg(c.entry.name(), shown(c.oldPath), shown(newPath));
    if (copyThere && (app.IsListed(newPath) || !originalThere)) {
        if (!app.IsListed(newPath) && !relist(app, c.oldPath, c.entry, caption))
            return false;
        // The original goes only while no other program reads or writes it,
        // and is let go before the user is told.
        QString original;
        if (originalThere) {
            const fw::Failure kept =
                fw::sql::FileSwap(c.oldPath).whileHeld(fw::sql::FileSwap::Hold::EveryoneOut,
                                                       [](fw::sql::FileSwap::Held& held) { return held.remove(); });
            if (kept.reason == fw::Failure::Reason::InUse) {
                qCInfo(fwLog) << "an unfinished change waits: its file is in use";
                return false;
            }
            original = !kept.failed()
                ? QStringLiteral("\n\nThe original it was copied from was removed.")
                : QStringLiteral("\n\nThe original it was copied from could not be removed (%1); to avoid "
                                 "confusion, delete it by hand:\n\n    %2")
                      .arg(fw::writeCause(kept.systemErrno), shown(c.oldPath));
        }
        followRecent(c.oldPath, c.entry);
        app.DropUnfinishedChange(newPath);
        toldSettled(caption, stopped + QStringLiteral("The move was finished: the database is listed at its new "
                                                      "place.")
                                 + original);
        return true;
    }
    if (originalThere) {
        // The copy is removed only while no copy of the program works in it,
        // nor another program reads or writes it; it is let go before the
        // user is told.
        if (copyThere) {
            fw::sql::FileSwap copy(newPath);
            if (const fw::Failure refused = copy.claim(); refused.reason == fw::Failure::Reason::InUse)
                return false;
            const fw::Failure kept = copy.whileHeld(fw::sql::FileSwap::Hold::EveryoneOut,
                                                    [](fw::sql::FileSwap::Held& held) { return held.remove(); });
            if (kept.reason == fw::Failure::Reason::InUse)
                return false;
            if (kept.failed()) {
                fw::tellFailure(kept, caption,
                                stopped + QStringLiteral("The copy it had made could not be removed; the next start "
                                                         "tries again:\n\n    ")
                                    + shown(newPath));
                return false;
            }
        }
        if (!app.IsListed(c.oldPath) && !relist(app, newPath, before(c), caption))
            return false;
        app.DropUnfinishedChange(newPath);
        toldSettled(caption, stopped + QStringLiteral("The move was undone: the database stays where it was, listed "
                                                      "as before.")
                                 + (copyThere ? QStringLiteral(" The copy it had made was removed.") : QString()));
        return true;
    }
    app.DropUnfinishedChange(newPath);
    toldSettled(caption, stopped + QStringLiteral("Neither the database nor its copy is at either place now, so "
                                                  "nothing was changed."));
    return true;
}

// A Rename: finished once the file has its new name on disk, else undone;
// the name stored in the file follows the list either way.
bool settleRename(AppDatabase& app, const Change& c)
{
    const QString caption = QStringLiteral("Renaming a database did not finish.");
    const QString newPath = c.entry.path();
    const bool atNew = isFile(fileOf(newPath), c.device, c.inode);
    const bool atOld = isFile(fileOf(c.oldPath), c.device, c.inode);
    std::unique_ptr<fw::sql::FileSwap> claim;
    if (!mayBeSettled(c, atNew ? newPath : (atOld ? c.oldPath : QString()), claim))
        return false;
    const QString stopped = QStringLiteral("Fennowick 1095 stopped while it was renaming the database \"%1\" to "
                                           "\"%2\":\n\n    %3\n\n")
                                .arg(c.oldName, c.entry.name(), shown(c.oldPath));
    if (!atNew && !atOld) {
        app.DropUnfinishedChange(newPath);
        toldSettled(caption, stopped + QStringLiteral("The database is at neither its old nor its new name now, so "
                                                      "nothing was changed."));
        return true;
    }
    // The same path: the name stored decides whether the rename got that far.
    QString stored;
    bool finish = atNew && newPath != c.oldPath;
    if (!finish && atNew) {
        CompanyDatabase file;
        if (file.Init(newPath, false, false, false, c.entry.name())) {
            stored = file.GetName();
            file.Close();
        }
        finish = stored == c.entry.name();
    }
    const QString path = finish ? newPath : c.oldPath;
    const databaseInfo listed = finish ? c.entry : before(c);
    if (const fw::Failure unnamed = storeNameAt(path, listed.name(), &stored); unnamed.failed()) {
        if (unnamed.reason == fw::Failure::Reason::InUse)
            return false;
        // The file keeps the name it holds, and the list takes that one, so
        // the two agree.
        databaseInfo asStored = listed;
        if (!stored.isEmpty())
            asStored.setName(stored);
        if (!relist(app, finish ? c.oldPath : newPath, asStored, caption))
            return false;
        app.DropUnfinishedChange(newPath);
        fw::tellFailure(unnamed, caption,
                        stopped + QStringLiteral("The database is listed at:\n\n    %1\n\nunder the name it holds, "
                                                 "\"%2\".")
                                      .arg(shown(path), asStored.name()));
        return true;
    }
    if (!relist(app, finish ? c.oldPath : newPath, listed, caption))
        return false;
    // A rename stopped between a second name made and the old one removed
    // (where the disk cannot rename without replacing) leaves both: the old
    // one goes, so one name stays.
    QString oldName;
    if (finish && atOld && newPath != c.oldPath) {
        if (const fw::Failure kept = fw::sql::FileSwap::removeCompanyFile(c.oldPath, fw::sql::FileSwap::Journal::Keep);
            kept.failed())
            oldName = QStringLiteral("\n\nIts old name, a second name of the same file, could not be removed (%1); "
                                     "to avoid confusion, delete it by hand:\n\n    %2")
                          .arg(fw::writeCause(kept.systemErrno), shown(c.oldPath));
    }
    if (finish)
        followRecent(c.oldPath, c.entry);
    app.DropUnfinishedChange(newPath);
    toldSettled(caption, stopped
                    + (finish ? QStringLiteral("The rename was finished: the database is listed as \"%1\" at:\n\n    %2")
                                    .arg(c.entry.name(), shown(newPath))
                              : QStringLiteral("The rename was undone: the database keeps its name \"%1\", listed "
                                               "as before.")
                                    .arg(c.oldName))
                    + oldName);
    return true;
}

} // namespace

AppDatabase::FileStamp fileOf(const QString& path)
{
    Stamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        s.device = qint64(st.st_dev);
        s.inode = qint64(st.st_ino);
    }
    return s;
}

AppDatabase::UnfinishedChange changeOf(AppDatabase::UnfinishedChange::Kind kind, const databaseInfo& from,
                                       const databaseInfo& to, const AppDatabase::FileStamp& file)
{
    Change c;
    c.kind = kind;
    c.oldPath = from.path();
    c.oldName = from.name();
    c.entry = to;
    c.device = file.device;
    c.inode = file.inode;
    c.runLock = fw::runLockPath();
    return c;
}

int settleUnfinishedChanges()
{
    AppDatabase& app = appDb();
    if (!app.IsReady())
        return 0;
    int settled = 0;
    for (const Change& c : app.UnfinishedChanges())
        if (c.kind == Change::Kind::Move ? settleMove(app, c) : settleRename(app, c))
            ++settled;
    return settled;
}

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
    settleUnfinishedChanges();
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
