/*
 * Carries a database to a target's name in steps a caller can take one at a time. copyFrom reads
 * the source page by page into a private file, stage writes that file's bytes to a side file in
 * the target's folder and flushes it, and commit renames the side file and flushes the folder. The
 * constructor settles the private path, without which copyFrom and stage refuse. Once stage
 * succeeds, m_staged bars a further copyFrom and turns a repeated stage into a plain success, so
 * commit can call stage itself. Outcomes travel as a FileCopy: a state and, unless copied or
 * cancelled, a Failure worded for the user.
 */
#include "storage/sqlite/DatabaseFile.h"

#include "platform/JobProgress.h"
#include "platform/Log.h"
#include "platform/ScratchArea.h"
#include "platform/SharedFolder.h"
#include "platform/SideFile.h"
#include "storage/sqlite/DatabaseFileParts.h"
#include "storage/sqlite/FileSwap.h"
#include "storage/sqlite/Sqlite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

// Copies of a database file: through SQLite's backup API into this run's
// private folder, then beside the target and into its place.

namespace fw::sql {

// ---- copies -----------------------------------------------------------------

namespace {

// The sweep below matches this prefix, then exactly six characters, then ".db":
// ".fw1095-a1B2c3.db" is found, ".fw1095-copy.db" is not.
const QString kSidePrefix = QStringLiteral(".fw1095-");

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// Side files of an earlier run that ended before its rename (a crash, a
// kill): whole hidden copies of a database. Only old ones go, so a copy
// another running program is still writing is left alone.
void removeStaleSideFiles(const QString& folder)
{
    // Both sides of the later comparison are in UTC, so a change of the local clock for summer
    // time cannot make a fresh copy look old.
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-kStaleSideFileSecs);
    // The names start with a dot, so without QDir::Hidden the listing would leave them out.
    const QFileInfoList found =
        QDir(folder).entryInfoList({kSidePrefix + QStringLiteral("??????.db")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : found) {
        // The removal stands last in the condition, so it is tried only on a real file older than
        // the cutoff. The journal goes only after its database is gone; one that does not exist is
        // no error here.
        if (!f.isSymLink() && f.lastModified().toUTC() < cutoff && QFile::remove(f.filePath())) {
            QFile::remove(f.filePath() + QStringLiteral("-journal"));
            qCInfo(fwLog).noquote() << "removed a leftover copy" << f.fileName();
        }
    }
}

QString errnoReason(int e)
{
    // These words are set into a longer sentence after a colon, so they start in lower case and
    // carry no full stop.
    switch (e) {
    case EFBIG: return QStringLiteral("the file grew larger than this system lets it");
    case ENOSPC: return QStringLiteral("the disk is full");
    case EDQUOT: return QStringLiteral("the disk quota is used up");
    case EROFS:
    case EACCES:
    case EPERM: return QStringLiteral("the folder cannot be written");
    default: return QString::fromLocal8Bit(std::strerror(e));
    }
}

QString systemReason(Database& db)
{
    // The system's number is asked first because it says more than SQLite's code. SQLITE_FULL is
    // accepted beside ENOSPC, so a full disk is named even when the number is 0; SQLite's own
    // message is the last resort, when no number was recorded.
    const int e = sqlite3_system_errno(db.handle());
    if (e == EFBIG)
        return QStringLiteral("the file grew larger than this system lets it");
    if (e == ENOSPC || (db.lastErrorCode() & 0xff) == SQLITE_FULL)
        return QStringLiteral("the disk is full");
    if (e == EDQUOT)
        return QStringLiteral("the disk quota is used up");
    if (e == EROFS || e == EACCES || e == EPERM)
        return QStringLiteral("the folder cannot be written");
    if (e != 0)
        return QString::fromLocal8Bit(std::strerror(e));
    return db.lastError();
}

FileCopy failure(FileCopy::State state, const Failure& why)
{
    FileCopy c;
    c.state = state;
    c.failure = why;
    return c;
}

// A copy the folder or its disk refused: a full disk or a folder that may
// not be written, named with the folder (its owner and group when this
// account may not write in it).
Failure writeRefused(Database& to, const QString& folder, const QString& words)
{
    // Without a handle there is no connection to ask, so the numbers kept from the failed open are
    // used. This lets copyPrivately call the function both when the open fails and when a later
    // step does.
    const int e = to.handle() ? sqlite3_system_errno(to.handle()) : to.openSystemErrno();
    const int code = to.handle() ? to.lastErrorCode() : to.openErrorCode();
    // No descriptor (or memory) for the copy: told by that want, not by the folder.
    if (isResourceErrno(e)) {
        Failure f = resourceFailure(e, folder, QStringLiteral("A copy could not be made in the folder \"%1\"")
                                                   .arg(QDir::toNativeSeparators(folder)));
        f.sqliteCode = code;
        return f;
    }
    Failure f = failureOfErrno(e, folder, words);
    // SQLite's code may know more than the number: SQLITE_FULL with errno 0 still becomes
    // DiskFull. Other is no finding, so it leaves the reason taken from errno.
    if (const Failure::Reason r = reasonOf(code, e); r != Failure::Reason::Other)
        f.reason = r;
    if (f.reason == Failure::Reason::NoAccess) {
        if (const QString denied = deniedWords(folder); !denied.isEmpty())
            f.words = denied;
    }
    f.sqliteCode = code;
    return f;
}

} // namespace

// Returned by reference, so a caller can put another function in place of the default; commit
// calls whatever is held at that moment.
std::function<bool(const QString&)>& syncFolder()
{
    static std::function<bool(const QString&)> sync = [](const QString& folder) {
        // O_DIRECTORY makes the open fail if the path is not a folder. The descriptor serves only
        // for the fsync, which on a folder makes the names in it durable rather than the contents
        // of its files.
        const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    };
    return sync;
}
SideCopy::SideCopy(const QString& target, Place place)
    : m_target(target)
    , m_side(std::make_unique<fw::SideFile>(target, place))
{
    // Copies an earlier version left beside its targets, unnoted.
    removeStaleSideFiles(folderOf(target));
    QString why;
    // A constructor cannot return a failure, so it is kept in m_noPrivate. An empty m_path is the
    // sign of it, which copyFrom and stage test before they use the path.
    m_private = fw::scratchDir(&why);
    if (m_private)
        m_path = m_private->filePath(QStringLiteral("copy.db"));
    else
        m_noPrivate = Failure::of(Failure::Reason::Other, why, QString(), Failure::Remedy::TemporaryFolder);
}

SideCopy::~SideCopy() = default;

QString SideCopy::stagedPath() const
{
    // Empty until stage has written, synced and closed the whole side file, so a half-written
    // copy's path is never handed out.
    return m_staged ? m_side->path() : QString();
}

Failure SideCopy::targetProblem() const
{
    return sideNameInTheWay(m_target);
}

FileCopy SideCopy::copyFrom(const QString& source, JobProgress* progress)
{
    if (m_path.isEmpty())
        return failure(FileCopy::State::WriteFailed, m_noPrivate);
    if (m_staged)
        return failure(FileCopy::State::WriteFailed,
                       Failure::of(Failure::Reason::Other, QStringLiteral("The copy was already put beside its place.")));
    // Asked before the long copy so that a hopeless target costs no time. stage and commit ask
    // again, as things beside the target may change in between.
    if (const Failure taken = targetProblem(); taken.failed())
        return failure(FileCopy::State::Refused, taken);
    return copyPrivately(source, m_path, progress);
}

namespace {

// The temporary folder as the user knows it (the system's, or TMPDIR), not
// this run's folder inside it, which is gone once the run ends.
QString temporaryFolderShown() { return QDir::toNativeSeparators(QDir::tempPath()); }

// In MB, to a tenth below 10 MB: a room needed rounded up, a room free
// rounded down, so that the two never read as equal when one is short.
QString megabytes(qint64 bytes, bool up)
{
    constexpr qint64 kTenth = 1024 * 1024 / 10;
    // Adding kTenth - 1 before the division rounds up. With kTenth at 104857, 1048576 bytes needed
    // give 1153432 / 104857 = 11, shown as "1.1", while the same number of bytes free gives 10,
    // shown as "1.0".
    const qint64 tenths = up ? (bytes + kTenth - 1) / kTenth : bytes / kTenth;
    if (tenths >= 100)
        return QString::number(tenths / 10);
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

Failure noRoomForCopy(const QString& source, const QString& privatePath, int err)
{
    // This is the middle of a sentence, not a whole one: noRoomInTemporaryFolder puts the folder
    // and the program before it and "needs about ... MB" after it. A change to either text must
    // keep the two reading as one.
    return noRoomInTemporaryFolder(privatePath,
                                   QStringLiteral("copies a database before it reads it, has no room for a copy of "
                                                  "\"%1\": the copy")
                                       .arg(QFileInfo(source).fileName()),
                                   QFileInfo(source).size(), err);
}

} // namespace

Failure noRoomInTemporaryFolder(const QString& privatePath, const QString& what, qint64 needed, int err)
{
    // A negative answer means the free room is not known; the sentence then leaves out its second
    // half instead of naming a false number.
    const qint64 free = fw::freeBytes(folderOf(privatePath));
    Failure f = failureOfErrno(err, QDir::tempPath());
    // A quota keeps the reason its errno gives, since the disk itself may have room. Whatever else
    // err holds is told as a full disk.
    f.reason = err == EDQUOT ? f.reason : Failure::Reason::DiskFull;
    f.words = QStringLiteral("The temporary folder \"%1\", where Fennowick 1095 %2 needs about %3 MB%4.")
                  .arg(temporaryFolderShown(), what, megabytes(needed, true),
                       free >= 0 ? QStringLiteral(" and %1 MB are free there").arg(megabytes(free, false)) : QString());
    f.unchanged = true;
    f.remedy = Failure::Remedy::TemporaryFolder;
    return f;
}

FileCopy copyPrivately(const QString& source, const QString& path, JobProgress* progress)
{
    const QString folder = folderOf(path);
    const QString shownFolder = QDir::toNativeSeparators(folder);
    // A copy that cannot fit is refused before it fills the disk.
    if (const qint64 free = fw::freeBytes(folder); free >= 0 && QFileInfo(source).size() > free)
        return failure(FileCopy::State::WriteFailed, noRoomForCopy(source, path, ENOSPC));
    // A copy reads the file as of its last commit and leaves it as it is.
    Database from;
    // A locked source gets a state of its own, so that a caller can tell a file to try again later
    // from one that cannot be read.
    if (!from.open(source, Database::Mode::ReadUnchanged)) {
        const Failure why = unreadableFile(source, from);
        return failure(why.reason == Failure::Reason::InUse ? FileCopy::State::InUse
                                                            : FileCopy::State::SourceUnreadable,
                       why);
    }
    Database to;
    if (!to.open(path, Database::Mode::ReadWriteCreate))
        return failure(FileCopy::State::WriteFailed,
                       writeRefused(to, folder,
                                    QStringLiteral("The copy could not be made in the folder \"%1\" (%2).")
                                        .arg(shownFolder, QString::fromUtf8(sqlite3_errstr(to.openErrorCode())))));
    // The destination comes first in this call. SQLite records a failed start on the destination
    // connection, which is why the message is taken from "to".
    sqlite3_backup* b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!b)
        return failure(FileCopy::State::WriteFailed,
                       Failure::of(Failure::Reason::Other,
                                   QStringLiteral("The copy could not be started (%1).").arg(to.lastError()), folder));
    // SQLite holds its read lock on the source only during a step, so small steps let other
    // programs write in between and give cancelling a chance. If another connection changes the
    // source meanwhile, the backup starts over by itself and the progress may fall back.
    constexpr int kPagesPerStep = 256;
    constexpr int kRetryMs = 50;
    int waited = 0;
    int rc = SQLITE_OK;
    bool cancelled = false;
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        rc = sqlite3_backup_step(b, kPagesPerStep);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            // Counts the sleeps since the last step that got through. Were the limit 200, four
            // sleeps of 50 would be allowed and the fifth refusal in a row would end the loop.
            if (waited >= Database::kBusyTimeoutMs)
                break;
            sqlite3_sleep(kRetryMs);
            waited += kRetryMs;
            continue;
        }
        // Reset after a step that was not locked out, so the limit holds for one unbroken wait and
        // a long copy is not ended by many short ones.
        waited = 0;
        if (progress) {
            const int total = sqlite3_backup_pagecount(b);
            progress->setTotal(total);
            // SQLite updates both counts only in a step, so they are read after it. With 1000
            // pages and 744 remaining, 256 are reported done.
            progress->setDone(total - sqlite3_backup_remaining(b));
            // Only a copy with pages still to go is cancelled. After SQLITE_DONE it is complete,
            // and a late cancel is passed over.
            if (rc == SQLITE_OK && progress->cancelled()) {
                cancelled = true;
                break;
            }
        }
    }
    // The step's code decides what follows, because finish does not report a step that ended busy
    // or locked. Finish runs on all ways out of the loop, as it frees the backup and must come
    // before the connections close.
    const int stepRc = rc;
    sqlite3_backup_finish(b);
    if (cancelled)
        return failure(FileCopy::State::Cancelled, {});
    if (stepRc == SQLITE_BUSY || stepRc == SQLITE_LOCKED)
        return failure(FileCopy::State::InUse,
                       Failure::of(Failure::Reason::InUse, kInUseSentence, source).leftUnchanged());
    if (stepRc != SQLITE_DONE) {
        // The low byte of an extended code is its primary code: 267, a special case of corruption,
        // gives 11, SQLITE_CORRUPT.
        const int primary = stepRc & 0xff;
        // What the source's disk could not read, or what stands beside it
        // now, is not damage.
        Database::Failure stepFailure;
        stepFailure.code = stepRc;
        // The number is taken from the source's connection, since the question here is whether the
        // source is to blame. Trouble with the copy's folder is looked at only after this and
        // after damage are ruled out.
        stepFailure.systemErrno = sqlite3_system_errno(from.handle());
        if (const Failure met = whyFailed(source, stepFailure); met.failed()
            && met.remedy != Failure::Remedy::FileOwnRule) {
            to.close();
            ::unlink(encoded(path).constData());
            return failure(FileCopy::State::SourceUnreadable, met);
        }
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
            Failure f = Failure::of(Failure::Reason::Damaged,
                                    QStringLiteral("The database \"%1\" could not be read whole (%2).")
                                        .arg(QDir::toNativeSeparators(source), QString::fromUtf8(sqlite3_errstr(stepRc))),
                                    source);
            f.sqliteCode = stepRc;
            return failure(FileCopy::State::SourceUnreadable, f);
        }
        // Worded before the close below: both writeRefused and systemReason read the error from
        // the open connection.
        Failure refused = writeRefused(to, folder,
                                       QStringLiteral("The copy could not be written in the folder \"%1\": %2.")
                                           .arg(shownFolder, systemReason(to)));
        to.close();
        ::unlink(encoded(path).constData());
        // Only a path in this run's folder is told as a full temporary folder, with sizes; other
        // callers' folders keep their own name. The slash stops "/tmp/run1" from matching
        // "/tmp/run10/copy.db".
        if (refused.reason == Failure::Reason::DiskFull && path.startsWith(fw::runFolder() + QLatin1Char('/')))
            refused = noRoomForCopy(source, path, ENOSPC);
        return failure(FileCopy::State::WriteFailed, refused);
    }
    return FileCopy{FileCopy::State::Copied, {}};
}

FileCopy SideCopy::stage(JobProgress* progress)
{
    if (m_staged)
        return FileCopy{FileCopy::State::Copied, {}};
    const QString folder = folderOf(m_target);
    const QString shownFolder = QDir::toNativeSeparators(folder);
    if (m_path.isEmpty())
        return failure(FileCopy::State::WriteFailed, m_noPrivate);
    if (const Failure taken = targetProblem(); taken.failed())
        return failure(FileCopy::State::Refused, taken);
    fw::SideFile* side = m_side.get();
    if (!side->create()) {
        Failure f = failureOfErrno(side->error(), folder);
        if (f.reason == Failure::Reason::NoAccess) {
            if (const QString denied = folderAccessProblem(folder); !denied.isEmpty())
                f.words = denied;
        }
        return failure(FileCopy::State::WriteFailed, f);
    }
    // The private copy has no connection open: its bytes are the database.
    const int in = ::open(encoded(m_path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return failure(FileCopy::State::WriteFailed, failureOfErrno(errno, m_path));
    struct stat st {};
    // The size serves the progress only. If it cannot be learnt it counts as 0, and the loop still
    // copies up to the end of the file.
    const qint64 size = ::fstat(in, &st) == 0 ? qint64(st.st_size) : 0;
    // Told in pages of 4 KiB, as the copy's own steps are.
    constexpr qint64 kChunk = 1024 * 1024;
    // One full read of kChunk moves the count on by 256 units, and the total is rounded up: 10000
    // bytes make 3.
    constexpr qint64 kUnit = 4096;
    if (progress) {
        progress->setTotal(int((size + kUnit - 1) / kUnit));
        progress->setDone(0);
    }
    QByteArray buffer(int(kChunk), Qt::Uninitialized);
    int readError = 0;
    bool written = true;
    for (qint64 done = 0;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(kChunk));
        // A signal interrupted the read before any byte arrived. That is no failure, so the read
        // is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Kept at once, because the close after the loop may overwrite errno.
        if (n < 0)
            readError = errno;
        if (n <= 0)
            break;
        if (!side->write(buffer.constData(), n)) {
            written = false;
            break;
        }
        done += n;
        if (progress) {
            progress->setDone(int(done / kUnit));
            // m_staged is still false here, so a commit that called stage returns Cancelled and
            // the target keeps its old file.
            if (progress->cancelled()) {
                ::close(in);
                return failure(FileCopy::State::Cancelled, {});
            }
        }
    }
    ::close(in);
    // A read error is laid to the private copy, a write error to the target's folder, so the user
    // is sent to the right place.
    if (readError != 0)
        return failure(FileCopy::State::WriteFailed, failureOfErrno(readError, m_path));
    // The data must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on a file whose contents were never written. The first of these that fails
    // stops the rest.
    if (!written || !side->sync() || !side->close())
        return failure(FileCopy::State::WriteFailed,
                       failureOfErrno(side->error(), folder,
                                      QStringLiteral("The copy could not be written in the folder \"%1\": %2.")
                                          .arg(shownFolder, errnoReason(side->error()))));
    m_staged = true;
    return FileCopy{FileCopy::State::Copied, {}};
}

FileCopy SideCopy::commit()
{
    // Does the staging if the caller has not, and returns at once if it is done. A failed or
    // cancelled stage ends the commit before the target is touched.
    const FileCopy staged = stage();
    if (!staged.copied())
        return staged;
    const QString folder = folderOf(m_target);
    // A journal put at the target's name during the copy is met here.
    if (const Failure taken = targetProblem(); taken.failed())
        return failure(FileCopy::State::Refused, taken);
    if (!m_side->putInPlace()) {
        const int err = m_side->error();
        // Something holding the target's name is Refused, with the advice to move it away, and not
        // a failed write: trying again would not help while it is there.
        if (m_side->taken())
            return failure(FileCopy::State::Refused,
                           Failure::of(Failure::Reason::Other, fw::takenTargetWords(m_target), m_target,
                                       Failure::Remedy::MoveAway));
        return failure(FileCopy::State::WriteFailed,
                       m_side->replaced()
                           ? Failure::of(Failure::Reason::Other, fw::replacedSideFileWords(m_target), folder,
                                         Failure::Remedy::SomeoneChangesFiles)
                           : failureOfErrno(err, folder,
                                            QStringLiteral("The finished copy could not be put in place as \"%1\" (%2).")
                                                .arg(QDir::toNativeSeparators(m_target),
                                                     QString::fromLocal8Bit(std::strerror(err)))));
    }
    // Set as soon as the copy stands at the target. The folder sync that follows can no longer
    // undo that, so its failure is logged and the result stays Copied.
    m_committed = true;
    // The rename lives in the folder: without this a power cut could bring
    // back the old file or none at all.
    if (!syncFolder()(folder))
        qCWarning(fwLog) << "folder not synced after rename";
    return FileCopy{FileCopy::State::Copied, {}};
}

FileCopy copyDatabaseFile(const QString& source, const QString& target,
                          const std::function<Failure(const QString&)>& prepare, JobProgress* progress,
                          SideCopy::Place place)
{
    return FileSwap(target).replaceWithCopyOf(source, prepare, progress, place);
}

} // namespace fw::sql
