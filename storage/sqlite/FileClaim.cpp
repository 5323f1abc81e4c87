#include "storage/sqlite/DatabaseFile.h"

#include "platform/Log.h"
#include "platform/ScratchArea.h"
#include "platform/SharedFolder.h"
#include "storage/sqlite/DatabaseFileParts.h"
#include "storage/sqlite/Sqlite.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <sqlite3.h>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The holds on a database file: this program's claim (one copy works in a
// file at a time) with the notes of the journals this program begins, a
// hold against other programs, and the shared use of the configuration
// database.

namespace fw::sql {

// ---- the claim --------------------------------------------------------------

namespace {

struct HeldClaim {
    int fd = -1;
    QByteArray lockPath;
    int users = 0;
    QByteArray databasePath;
    // False for a claim file another account left in a sticky folder,
    // taken over where it lies: held through a descriptor that may only
    // read it, never written nor removed (its owner's, or the next copy's
    // that may).
    bool writable = true;
};

// Never destroyed: a database still open at exit (held by a global) releases
// its claim after the function-local statics are gone.
QMutex& claimsLock()
{
    static auto* m = new QMutex;
    return *m;
}

QHash<QString, HeldClaim>& claims()
{
    static auto* h = new QHash<QString, HeldClaim>;
    return *h;
}

using fw::accountName;

// The notes of the journals this process began, or took over from a claim
// file a copy that ended left, by database ("device:inode"); guarded by
// claimsLock, as the claims that note them on disk are.
QHash<QString, JournalNote>& ownJournals()
{
    static auto* h = new QHash<QString, JournalNote>;
    return *h;
}

// Databases every copy of the program writes, whose journals any copy may
// have left (canonical paths); guarded by claimsLock.
QSet<QString>& anyCopysJournals()
{
    static auto* s = new QSet<QString>;
    return *s;
}

// A journal's note as a claim file keeps it, at fw::kLockNoteAt: a line
// of its head ("journal=", as every version reads it), then what this
// version adds, each on a line of its own ("commit=" and "stamp=" last,
// past what an earlier version reads, which takes no line it does not
// know); always as
// long, so that a note written over another leaves nothing of it.
constexpr qsizetype kNoteSize = 256;

struct WorkName {
    Work work;
    const char* name;
};
constexpr WorkName kWorkNames[] = {
    {Work::Import, "import"}, {Work::Save, "save"}, {Work::EFile, "efile"}, {Work::Upgrade, "upgrade"}};

QByteArray noteText(const JournalNote& note)
{
    QByteArray text = QByteArray(fw::kLockNoteTag) + note.print.toHex() + '\n';
    if (!note.firstPage.isEmpty())
        text += "page1=" + note.firstPage.toHex() + '\n';
    for (const WorkName& w : kWorkNames)
        if (w.work == note.work)
            text += QByteArray("work=") + w.name + '\n';
    if (note.tellsCommit)
        text += "commit=" + note.committedPage.toHex() + '\n';
    if (note.committedStamp != 0)
        text += "stamp=" + QByteArray::number(note.committedStamp, 16).rightJustified(8, '0') + '\n';
    text.append(kNoteSize - text.size(), '\n');
    return text;
}

// The note in a claim file (no print when it notes none). Only names of
// work this version knows are taken: a claim may come from anyone.
JournalNote noteIn(int fd)
{
    JournalNote note;
    char text[kNoteSize] = {};
    const ssize_t n = ::pread(fd, text, sizeof text, fw::kLockNoteAt);
    const QList<QByteArray> lines = QByteArray(text, n > 0 ? qsizetype(n) : 0).split('\n');
    const QByteArray tag(fw::kLockNoteTag);
    if (lines.isEmpty() || !lines.first().startsWith(tag) || lines.first().size() < tag.size() + 2 * kJournalPrintSize)
        return note;
    note.print = QByteArray::fromHex(lines.first().mid(tag.size(), 2 * kJournalPrintSize));
    for (const QByteArray& line : lines) {
        if (line.startsWith("page1=") && line.size() == 6 + 2 * kFirstPageDigestSize) {
            note.firstPage = QByteArray::fromHex(line.mid(6));
        } else if (line.startsWith("work=")) {
            for (const WorkName& w : kWorkNames)
                if (line.mid(5) == w.name)
                    note.work = w.work;
        } else if (line.startsWith("commit=")) {
            // Anything but a digest there names no page the change wrote.
            note.tellsCommit = true;
            if (line.size() == 7 + 2 * kFirstPageDigestSize)
                note.committedPage = QByteArray::fromHex(line.mid(7));
        } else if (line.startsWith("stamp=") && line.size() == 6 + 8) {
            bool ok = false;
            const uint stamp = line.mid(6).toUInt(&ok, 16);
            note.committedStamp = ok ? quint32(stamp) : 0;
        }
    }
    return note;
}

bool writeNote(int fd, const JournalNote& note)
{
    const QByteArray text = noteText(note);
    if (::pwrite(fd, text.constData(), size_t(text.size()), fw::kLockNoteAt) == text.size())
        return true;
    qCWarning(fwLog) << "a journal could not be noted beside its database:" << std::strerror(errno);
    return false;
}

QString userName() { return accountName(::geteuid()); }

FileClaim::Holder readHolder(int fd)
{
    FileClaim::Holder h;
    char buf[1024];
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return h;
    const QStringList lines = QString::fromUtf8(buf, int(n)).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1).left(200);
        if (key == QLatin1String("pid"))
            h.pid = value.toLongLong();
        else if (key == QLatin1String("host"))
            h.host = value;
        else if (key == QLatin1String("user"))
            h.user = value;
        else if (key == QLatin1String("since"))
            h.since = QDateTime::fromString(value, Qt::ISODate);
    }
    return h;
}

// Only ever into a claim file this process has just made (O_EXCL), so the
// write can reach no other file.
bool writeHolder(int fd)
{
    const QByteArray text = QStringLiteral("pid=%1\nhost=%2\nuser=%3\nsince=%4\n")
                                .arg(QString::number(::getpid()), QSysInfo::machineHostName(), userName(),
                                     QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                .toUtf8();
    return ::pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size();
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Everyone who may read or write the database may read its claim, so a
// second user meets the claim (a lock needs no more than a read) rather than
// a file they cannot open, and a reader knows a journal a crash left for the
// program's own by the note in it. Only its owner may write it: what it says
// of its holder is then the owner's word.
void shareLikeDatabase(int fd, const struct stat& database)
{
    mode_t mode = 0600;
    if (database.st_mode & (S_IWGRP | S_IRGRP))
        mode |= 0040;
    if (database.st_mode & (S_IWOTH | S_IROTH))
        mode |= 0004;
    if ((mode & 0040) && ::fchown(fd, uid_t(-1), database.st_gid) != 0)
        qCInfo(fwLog) << "claim file not given the database's group:" << std::strerror(errno);
    if (::fchmod(fd, mode) != 0)
        qCWarning(fwLog) << "claim file permissions not set:" << std::strerror(errno);
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// How many names of the file `file` the folder holds (its hard links there).
nlink_t namesInFolder(const QString& folder, const struct stat& file)
{
    DIR* dir = ::opendir(encoded(folder).constData());
    if (!dir)
        return 0;
    nlink_t found = 0;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_dev == file.st_dev && st.st_ino == file.st_ino)
            ++found;
    }
    ::closedir(dir);
    return found;
}

// Claim files in database's folder whose database no longer has a name
// there (a crash of a copy that held it, before claims were noted for the
// start-up sweep; a file replaced or moved since): each is removed as its
// holder would remove it, only while its lock is free and taken and the
// name is still that file, so a claim a running copy holds is never
// touched.
void removeOrphanClaims(const QString& database)
{
    // Not while a journal is beside the file itself: the opening may yet be
    // refused for it, and a refused opening removes nothing beside the file.
    struct stat journal {};
    if (::stat(encoded(database + QStringLiteral("-journal")).constData(), &journal) == 0 && journal.st_size > 0)
        return;
    const QString folder = QFileInfo(database).absolutePath();
    DIR* dir = ::opendir(encoded(folder).constData());
    if (!dir)
        return;
    QSet<qulonglong> inodes;
    QList<QPair<QByteArray, qulonglong>> claimFiles;
    bool journalHere = false;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        inodes.insert(qulonglong(st.st_ino));
        const qulonglong claimOf = fw::inodeOfClaimName(QFile::decodeName(e->d_name));
        if (claimOf != 0 && S_ISREG(st.st_mode))
            claimFiles.append({QByteArray(e->d_name), claimOf});
        if (S_ISREG(st.st_mode) && st.st_size > 0 && QByteArray(e->d_name).endsWith("-journal"))
            journalHere = true;
    }
    for (const auto& [name, inode] : std::as_const(claimFiles)) {
        if (inodes.contains(inode))
            continue;
        const int fd = ::openat(::dirfd(dir), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        // One that notes a journal while a journal is in the folder may be
        // the claim of a file copied here with it (named by the inode the
        // file had where it was): it knows that journal for the program's
        // own, and stays until the journal is gone.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_nlink == 1
            && !(journalHere && !noteIn(fd).print.isEmpty()) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(::dirfd(dir), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(held, named)
            && ::unlinkat(::dirfd(dir), name.constData(), 0) == 0)
            qCInfo(fwLog) << "removed a claim file left by a copy that ended";
        ::close(fd);
    }
    ::closedir(dir);
}

// A folder with the sticky bit that this account may write in: a file
// another account left there is that account's to remove, not ours.
bool stickyFolderWeWrite(const QString& folder)
{
    struct stat st {};
    return ::stat(encoded(folder).constData(), &st) == 0 && (st.st_mode & S_ISVTX)
        && ::faccessat(AT_FDCWD, encoded(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The copy a held claim names has ended on this computer: another copy
// took the claim over where it lies, and holds it now.
bool holderGone(const FileClaim::Holder& holder)
{
    return holder.pid > 0 && holder.host == QSysInfo::machineHostName() && ::kill(pid_t(holder.pid), 0) != 0
        && errno == ESRCH;
}

// A claim held by the account owner, told with nothing the claim says.
QString reservedText(const QString& databaseName, const QString& owner, const QString& lockPath)
{
    return QStringLiteral("\"%1\" is reserved by the user \"%2\": the file \"%3\" beside it notes that a copy of "
                          "Fennowick 1095 of that user works in it. Only one window can work in a database at a "
                          "time.")
        .arg(databaseName, owner, shown(lockPath));
}

QString notOurs(const QString& databaseName, const QString& lockPath, const QString& what)
{
    return QStringLiteral("\"%1\" was not opened: the file \"%2\" beside it, where Fennowick 1095 notes which copy "
                          "of the program works in the database, is %3. It was left as it is.")
        .arg(databaseName, shown(lockPath), what);
}

} // namespace

QString FileClaim::claimPath(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    const QString canonical = info.canonicalFilePath();
    struct stat st {};
    if (canonical.isEmpty() || ::stat(encoded(canonical).constData(), &st) != 0)
        return QString();
    return QFileInfo(canonical).absolutePath() + QLatin1Char('/') + fw::claimFileName(qulonglong(st.st_ino));
}

std::shared_ptr<FileClaim> FileClaim::take(const QString& databasePath, Holder* holder, Failure* why)
{
    const QString databaseName = QFileInfo(databasePath).fileName();
    // A claim refused changes nothing in the database.
    auto refuse = [&](Failure::Reason reason, const QString& text, Failure::Remedy remedy = Failure::Remedy::ByReason,
                      int err = 0) -> std::shared_ptr<FileClaim> {
        if (why) {
            *why = Failure::of(reason, text, databasePath, remedy).leftUnchanged();
            why->systemErrno = err;
        }
        qCInfo(fwLog).noquote() << "claim refused for" << databaseName;
        return nullptr;
    };
    using R = Failure::Reason;
    // The claim belongs to the file, not to one of its names: every name
    // (a hard link, a link to it, a path with ".." in it) meets the same one.
    const QString canonical = QFileInfo(databasePath).canonicalFilePath();
    struct stat database {};
    if (canonical.isEmpty() || ::stat(encoded(canonical).constData(), &database) != 0)
        return refuse(R::Missing, QStringLiteral("\"%1\" cannot be found.").arg(databaseName));
    if (!S_ISREG(database.st_mode))
        return refuse(R::NotCompanyFile, QStringLiteral("\"%1\" is not a database file.").arg(databaseName));
    // The claim lives in the database's folder, which every name there and
    // every link to it meets; a second name in another folder (a hard link)
    // would meet a claim of its own, and two copies could work in the file
    // at once. Such a file is not opened.
    if (database.st_nlink > 1) {
        const nlink_t here = namesInFolder(QFileInfo(canonical).absolutePath(), database);
        if (here < database.st_nlink)
            return refuse(R::Other,
                          QStringLiteral("\"%1\" was not opened: the file has %2 names, and %3 of them are in other "
                                         "folders than \"%4\" (hard links). Fennowick 1095 notes beside a database "
                                         "that it works in it, so that no second window works in it at the same "
                                         "time; under a name in another folder that note would not be seen, and "
                                         "two windows could undo each other's work.")
                              .arg(databaseName)
                              .arg(qulonglong(database.st_nlink))
                              .arg(qulonglong(database.st_nlink - here))
                              .arg(shown(QFileInfo(canonical).absolutePath())),
                          Failure::Remedy::OneName);
    }
    const QString key = fileKey(database.st_dev, database.st_ino);
    QMutexLocker guard(&claimsLock());
    auto it = claims().find(key);
    if (it != claims().end()) {
        ++it->users;
        return std::shared_ptr<FileClaim>(new FileClaim(key));
    }
    const QString lockName = claimPath(canonical);
    const QByteArray lockPath = encoded(lockName);
    const QString folder = shown(QFileInfo(canonical).absolutePath());
    // For want of a descriptor (or memory, or a lock) the claim is not
    // made or looked at: told by that want, nothing changed.
    auto wanting = [&](int e) {
        if (why)
            *why = resourceFailure(e, databasePath,
                                   QStringLiteral("\"%1\" was not opened: Fennowick 1095 could not note beside it "
                                                  "that it works in the database")
                                       .arg(databaseName));
        qCInfo(fwLog).noquote() << "claim refused for" << databaseName;
        return std::shared_ptr<FileClaim>();
    };
    // The claim file could not be made or written (errno e).
    auto cannotNote = [&](int e) {
        if (isResourceErrno(e))
            return wanting(e);
        return refuse(reasonOfErrno(e),
                      QStringLiteral("\"%1\" was not opened: Fennowick 1095 could not note in the folder \"%2\" "
                                     "that it works in the database (%3).")
                          .arg(databaseName, folder,
                               e == ENOSPC ? QStringLiteral("the disk is full") : QString::fromLocal8Bit(std::strerror(e))),
                      Failure::Remedy::ByReason, e);
    };
    // The journal a copy that ended in the middle of a change noted in the
    // claim it left: taken over with the claim, so that journal is known
    // for the program's own until it is played back.
    JournalNote leftJournal;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A fresh claim file, made by us: the only file the holder is ever
        // written into. Noted first, so that a start after a crash removes
        // it even when the database's inode changed meanwhile (a restore)
        // and no open of the file ever meets it again.
        fw::noteLockFile(lockName);
        int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const int createError = errno;
        if (fd < 0)
            fw::forgetLockFile(lockName);
        if (fd >= 0) {
            struct stat made {};
            struct stat named {};
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &made) != 0
                || ::lstat(lockPath.constData(), &named) != 0 || !sameFile(made, named)) {
                // Another copy took it between our create and our lock.
                ::close(fd);
                continue;
            }
            shareLikeDatabase(fd, database);
            if (!writeHolder(fd)) {
                const int e = errno;
                ::unlink(lockPath.constData());
                fw::forgetLockFile(lockName);
                ::close(fd);
                return cannotNote(e);
            }
            if (!leftJournal.print.isEmpty()) {
                writeNote(fd, leftJournal);
                ::fdatasync(fd);
                ownJournals().insert(key, leftJournal);
            }
            claims().insert(key, HeldClaim{fd, lockPath, 1, encoded(canonical)});
            removeOrphanClaims(canonical);
            return std::shared_ptr<FileClaim>(new FileClaim(key));
        }
        if (createError != EEXIST) {
            if (createError == EACCES || createError == EPERM || createError == EROFS)
                return refuse(R::ReadOnly,
                              QStringLiteral("\"%1\" cannot be opened for work: the folder \"%2\" is read-only for "
                                             "you, and Fennowick 1095 must note beside the database that it works "
                                             "in it.")
                                  .arg(databaseName, folder),
                              Failure::Remedy::ByReason, createError);
            return cannotNote(createError);
        }
        // A claim file is there: another copy's, or one left by a copy that
        // ended. It is looked at, never followed, written or cut.
        fd = ::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const int e = errno;
            if (e == ENOENT)
                continue; // removed meanwhile by its holder
            if (isResourceErrno(e))
                return wanting(e);
            if (e == ELOOP)
                return refuse(R::Other, notOurs(databaseName, lockName, QStringLiteral("a link to another file")),
                              Failure::Remedy::AskToRemove);
            struct stat there {};
            if (e == EACCES && ::lstat(lockPath.constData(), &there) == 0) {
                // A claim we may not read counts as held: its owner works in
                // the database, or left the file after a crash.
                if (holder)
                    holder->user = accountName(there.st_uid);
                return refuse(R::InUse, reservedText(databaseName, accountName(there.st_uid), lockName),
                              Failure::Remedy::WhenOtherUserCloses);
            }
            return refuse(R::Other,
                          notOurs(databaseName, lockName,
                                  QStringLiteral("unreadable (%1)").arg(QString::fromLocal8Bit(std::strerror(e)))),
                          Failure::Remedy::AskToRemove);
        }
        struct stat there {};
        if (::fstat(fd, &there) != 0 || !S_ISREG(there.st_mode)) {
            ::close(fd);
            return refuse(R::Other,
                          notOurs(databaseName, lockName,
                                  S_ISDIR(there.st_mode) ? QStringLiteral("a folder") : QStringLiteral("not a file")),
                          Failure::Remedy::AskToRemove);
        }
        if (there.st_nlink != 1) {
            ::close(fd);
            return refuse(R::Other, notOurs(databaseName, lockName, QStringLiteral("a second name of another file")),
                          Failure::Remedy::AskToRemove);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            if (e == EWOULDBLOCK) {
                Holder other = readHolder(fd);
                ::close(fd);
                // What a claim says of its holder is believed only from its
                // owner: one that names someone else, or that others may
                // have written, is held by its owner, told in no one's words.
                const QString owner = accountName(there.st_uid);
                if (other.user != owner || (there.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
                    if (holder)
                        *holder = Holder{0, QString(), owner, QDateTime()};
                    return refuse(R::InUse, reservedText(databaseName, owner, lockName),
                                  Failure::Remedy::WhenOtherUserCloses);
                }
                if (holderGone(other)) {
                    if (holder)
                        *holder = Holder{};
                    return refuse(R::InUse,
                                  QStringLiteral("\"%1\" is open in another copy of Fennowick 1095 at this moment. "
                                                 "The file \"%2\" beside it names a copy of the user \"%3\" that "
                                                 "has ended; another copy has taken the database over since. Only "
                                                 "one window can work in a database at a time.")
                                      .arg(databaseName, shown(lockName), owner));
                }
                if (holder)
                    *holder = other;
                return refuse(R::InUse, inUseText(databasePath, other));
            }
            ::close(fd);
            if (isResourceErrno(e))
                return wanting(e);
            return refuse(R::Other,
                          QStringLiteral("\"%1\" was not opened: its claim file \"%2\" could not be checked (%3).")
                              .arg(databaseName, shown(lockName), QString::fromLocal8Bit(std::strerror(e))),
                          Failure::Remedy::ByReason, e);
        }
        // Left by a copy that ended: removed while we hold its lock (no one
        // else can be taking it), then made afresh.
        if (JournalNote noted = noteIn(fd); !noted.print.isEmpty())
            leftJournal = std::move(noted);
        struct stat named {};
        const bool stillNamed = ::lstat(lockPath.constData(), &named) == 0 && sameFile(there, named);
        const bool removed = stillNamed && ::unlink(lockPath.constData()) == 0;
        const int e = errno;
        if (stillNamed && !removed && (e == EPERM || e == EACCES)
            && stickyFolderWeWrite(QFileInfo(canonical).absolutePath())) {
            // Another account's, in a folder with the sticky bit, where only
            // its owner may remove it: held where it lies, its lock the one
            // every copy meets, so no administrator need remove it first.
            if (!leftJournal.print.isEmpty())
                ownJournals().insert(key, leftJournal);
            claims().insert(key, HeldClaim{fd, lockPath, 1, encoded(canonical), false});
            qCInfo(fwLog).noquote() << "took over the claim another account left for" << databaseName;
            removeOrphanClaims(canonical);
            return std::shared_ptr<FileClaim>(new FileClaim(key));
        }
        ::close(fd);
        if (stillNamed && !removed)
            return refuse(R::Other,
                          QStringLiteral("\"%1\" was not opened: the file \"%2\" left beside it by the user \"%3\" "
                                         "after Fennowick 1095 ended cannot be removed (%4).")
                              .arg(databaseName, shown(lockName), accountName(there.st_uid),
                                   QString::fromLocal8Bit(std::strerror(e))),
                          Failure::Remedy::AskToRemove, e);
    }
    return refuse(R::InUse,
                  QStringLiteral("\"%1\" was not opened: another copy of Fennowick 1095 is opening or closing it at "
                                 "this moment.")
                      .arg(databaseName));
}

FileClaim::~FileClaim()
{
    QMutexLocker guard(&claimsLock());
    auto it = claims().find(m_key);
    if (it == claims().end() || --it->users > 0)
        return;
    // Removed while still locked, so that no one takes the old name's lock;
    // only when the name is still our file. One that notes a journal of
    // ours still beside the database (a change that could not be rolled
    // back) stays, for the next opening to take over.
    struct stat held {};
    struct stat named {};
    struct stat journal {};
    const bool journalLeft = ownJournals().contains(m_key)
        && ::lstat((it->databasePath + "-journal").constData(), &journal) == 0;
    if (it->writable && !journalLeft && ::fstat(it->fd, &held) == 0 && ::lstat(it->lockPath.constData(), &named) == 0
        && sameFile(held, named))
        ::unlink(it->lockPath.constData());
    if (it->writable)
        fw::forgetLockFile(QFile::decodeName(it->lockPath));
    ::close(it->fd);
    claims().erase(it);
}

QString FileClaim::inUseText(const QString& databasePath, const Holder& holder)
{
    const QString name = QFileInfo(databasePath).fileName();
    QString where = QStringLiteral("in another window of Fennowick 1095");
    if (!holder.host.isEmpty() && holder.host != QSysInfo::machineHostName())
        where = QStringLiteral("in Fennowick 1095 on the computer \"%1\"").arg(holder.host);
    if (!holder.user.isEmpty() && holder.user != userName())
        where += QStringLiteral(" by the user \"%1\"").arg(holder.user);
    QString since;
    if (holder.since.isValid()) {
        const QDateTime local = holder.since.toLocalTime();
        since = local.date() == QDate::currentDate()
            ? QStringLiteral(" since %1").arg(local.toString(QStringLiteral("HH:mm")))
            : QStringLiteral(" since %1").arg(local.toString(QStringLiteral("MMM d, HH:mm")));
    }
    return QStringLiteral("\"%1\" is open %2%3. Only one window can work in a database at a time.")
        .arg(name, where, since);
}

// ---- the program's own journals ---------------------------------------------

bool noteOwnJournal(dev_t device, ino_t inode, const JournalNote& note)
{
    const QString key = fileKey(device, inode);
    QMutexLocker guard(&claimsLock());
    ownJournals().insert(key, note);
    const auto it = claims().constFind(key);
    return it == claims().cend() || !it->writable || writeNote(it->fd, note);
}

bool syncOwnJournalNote(dev_t device, ino_t inode)
{
    QMutexLocker guard(&claimsLock());
    const auto it = claims().constFind(fileKey(device, inode));
    return it == claims().cend() || !it->writable || ::fdatasync(it->fd) == 0;
}

bool noteCommittedPage(dev_t device, ino_t inode, const QByteArray& digest, quint32 stamp)
{
    const QString key = fileKey(device, inode);
    QMutexLocker guard(&claimsLock());
    const auto noted = ownJournals().find(key);
    if (noted == ownJournals().end())
        return true; // no journal of ours: a change without one is no crash's to undo
    noted->tellsCommit = true;
    noted->committedPage = digest;
    noted->committedStamp = stamp;
    const auto it = claims().constFind(key);
    if (it == claims().cend() || !it->writable)
        return true;
    if (!writeNote(it->fd, *noted))
        return false;
    if (::fdatasync(it->fd) == 0)
        return true;
    qCWarning(fwLog) << "a journal's note could not be made durable:" << std::strerror(errno);
    return false;
}

void forgetOwnJournal(dev_t device, ino_t inode)
{
    const QString key = fileKey(device, inode);
    QMutexLocker guard(&claimsLock());
    if (!ownJournals().remove(key))
        return;
    if (const auto it = claims().constFind(key);
        it != claims().cend() && it->writable && ::ftruncate(it->fd, fw::kLockNoteAt) != 0)
        qCWarning(fwLog) << "a journal's note could not be taken back:" << std::strerror(errno);
}

namespace {
// Whether the claim file at path notes head; its note then in *note.
bool claimNotes(const QByteArray& path, const QByteArray& head, JournalNote* note, int atFolder = AT_FDCWD)
{
    const int fd = ::openat(atFolder, path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat claim {};
    bool notes = false;
    if (::fstat(fd, &claim) == 0 && S_ISREG(claim.st_mode)) {
        JournalNote found = noteIn(fd);
        notes = found.print == head;
        if (notes)
            *note = std::move(found);
    }
    ::close(fd);
    return notes;
}
} // namespace

NotedJournal journalNoted(const QString& database, const unsigned char* print)
{
    const QByteArray head(reinterpret_cast<const char*>(print), kJournalPrintSize);
    NotedJournal noted;
    const QString canonical = QFileInfo(database).canonicalFilePath();
    struct stat st {};
    if (canonical.isEmpty() || ::stat(encoded(canonical).constData(), &st) != 0)
        return noted;
    {
        QMutexLocker guard(&claimsLock());
        if (anyCopysJournals().contains(canonical)) {
            noted.where = Noted::AnyCopys;
            return noted;
        }
        if (const auto it = ownJournals().constFind(fileKey(st.st_dev, st.st_ino));
            it != ownJournals().cend() && it->print == head) {
            noted.where = Noted::InProcess;
            noted.note = *it;
            return noted;
        }
    }
    // Noted in the claim a copy of the program left beside the file (one
    // that ended in the middle of the change, or another that works in it).
    if (claimNotes(encoded(FileClaim::claimPath(canonical)), head, &noted.note)) {
        noted.where = Noted::InClaim;
        return noted;
    }
    // Or in a claim named by another inode: this file's where it was before,
    // brought along when its folder was copied or the file restored.
    DIR* dir = ::opendir(encoded(QFileInfo(canonical).absolutePath()).constData());
    if (!dir)
        return noted;
    while (const dirent* e = ::readdir(dir)) {
        const qulonglong of = fw::inodeOfClaimName(QFile::decodeName(e->d_name));
        if (of != 0 && of != qulonglong(st.st_ino)
            && claimNotes(QByteArray(e->d_name), head, &noted.note, ::dirfd(dir))) {
            noted.where = Noted::InClaimLeftBeside;
            break;
        }
    }
    ::closedir(dir);
    return noted;
}

void expectJournalOf(const QString& copy, const JournalNote& note)
{
    struct stat st {};
    if (::stat(encoded(copy).constData(), &st) != 0)
        return;
    QMutexLocker guard(&claimsLock());
    ownJournals().insert(fileKey(st.st_dev, st.st_ino), note);
}

QByteArray firstPageDigest(const QByteArray& page)
{
    return QCryptographicHash::hash(page, QCryptographicHash::Sha256);
}

void playAnyJournalOf(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString canonical = info.exists() ? info.canonicalFilePath()
        : folder.isEmpty()                  ? info.absoluteFilePath()
                                            : folder + QLatin1Char('/') + info.fileName();
    QMutexLocker guard(&claimsLock());
    anyCopysJournals().insert(canonical);
}

std::unique_ptr<WriteHold> WriteHold::holdOutUnlessInUse(const QString& path, Failure* inUse)
{
    Failure why;
    std::unique_ptr<WriteHold> hold = take(path, &why, 1000, Out::Everyone);
    if (!hold && why.reason == Failure::Reason::InUse && inUse)
        *inUse = why;
    return hold;
}

std::unique_ptr<WriteHold> WriteHold::take(const QString& path, Failure* why, int waitMs, Out out)
{
    const auto refuse = [&](const Failure& f) -> std::unique_ptr<WriteHold> {
        if (why)
            *why = f;
        return nullptr;
    };
    std::unique_ptr<WriteHold> hold(new WriteHold);
    hold->m_path = path;
    Database& db = hold->m_db;
    if (!db.open(path, Database::Mode::ReadWrite))
        return refuse(isLockCode(db.openErrorCode())
                          ? Failure::of(Failure::Reason::InUse, kInUseSentence, path).leftUnchanged()
                          : unreadableFile(path, db));
    db.setBusyTimeout(waitMs);
    // An exclusive lock is had only while no other connection reads or
    // writes the file: a reader's open transaction is in use as a writer's
    // change is.
    if (!db.exec(QStringLiteral("begin exclusive;")))
        return refuse(hold->failedBegin(QStringLiteral("begin exclusive")));
    if (out == Out::Everyone) {
        // SQLite keeps the lock past the (empty) transaction until the
        // connection closes.
        if (!db.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE;")) || !db.exec(QStringLiteral("commit;")))
            return refuse(hold->failedBegin(QStringLiteral("commit")));
        return hold;
    }
    // Readers may read again (the program's own copy among them); a writer
    // begins nothing until the hold goes.
    db.exec(QStringLiteral("rollback;"));
    if (!db.exec(QStringLiteral("begin immediate;")))
        return refuse(hold->failedBegin(QStringLiteral("begin immediate")));
    return hold;
}

Failure WriteHold::lockOut(int waitMs)
{
    if (!m_db.isOpen())
        return Failure::of(Failure::Reason::InUse, kInUseSentence, m_path).leftUnchanged();
    if (sqlite3_get_autocommit(m_db.handle()))
        return {}; // every other connection is out already
    // Ending the empty transaction in exclusive locking mode takes the
    // exclusive lock, once every reader is done, and keeps it.
    m_db.setBusyTimeout(waitMs);
    if (m_db.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE;")) && m_db.exec(QStringLiteral("commit;")))
        return {};
    const Failure why = failedBegin(QStringLiteral("commit"));
    // Let go whole: a lock half taken would keep new readers out.
    m_db.close();
    return why;
}

Failure WriteHold::failedBegin(const QString& statement)
{
    const Database::Failure met = m_db.lastFailure();
    qCInfo(fwLog).noquote() << "hold on a database not taken at" << statement;
    if (isLockCode(met.code))
        return Failure::of(Failure::Reason::InUse, kInUseSentence, m_path).leftUnchanged();
    if (Failure f = whyFailed(m_path, met); f.failed())
        return f;
    Failure f = unreadableFile(m_path, met.code);
    f.unchanged = true;
    return f;
}

WriteHold::~WriteHold()
{
    // Nothing was written: closing rolls back whatever is open and lets go.
    m_db.close();
}

QString SharedUse::markPath(const QString& path)
{
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".users");
}

namespace {
// Opens (making it when missing) the mark beside path; -1 when it cannot.
// Like a claim, the mark may be read by everyone who may write the file
// (its owner sets that again at each use, for a mark made before), so the
// use of another account's copy is never missed.
int openMark(const QString& path)
{
    const QString mark = SharedUse::markPath(path);
    const QByteArray name = encoded(mark);
    struct stat database {};
    const bool known = ::stat(encoded(path).constData(), &database) == 0;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (known)
            shareLikeDatabase(fd, database);
        else
            fw::followFolder(fd, QFileInfo(mark).absolutePath());
        return fd;
    }
    // Another copy made it: a read is all a lock needs.
    fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    if (fd >= 0 && known && st.st_uid == ::geteuid() && st.st_nlink == 1)
        shareLikeDatabase(fd, database);
    return fd;
}
} // namespace

std::unique_ptr<SharedUse> SharedUse::share(const QString& path)
{
    const int fd = openMark(path);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        // Held alone by a copy about to move the file: it will be gone in a
        // moment, and this copy works on without the mark.
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SharedUse>(new SharedUse(fd));
}

std::unique_ptr<SharedUse> SharedUse::alone(const QString& path, QString* why)
{
    const QString name = QFileInfo(path).fileName();
    const int fd = openMark(path);
    if (fd < 0) {
        if (why)
            *why = QStringLiteral("Fennowick 1095 cannot tell whether another copy of the program (of this or "
                                  "another account) uses \"%1\": the file \"%2\" beside it cannot be read.")
                       .arg(name, shown(markPath(path)));
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        if (why)
            *why = QStringLiteral("\"%1\" is in use by another copy of Fennowick 1095 (of this or another account) "
                                  "at this moment.")
                       .arg(name);
        return nullptr;
    }
    return std::unique_ptr<SharedUse>(new SharedUse(fd));
}

SharedUse::~SharedUse()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace fw::sql
