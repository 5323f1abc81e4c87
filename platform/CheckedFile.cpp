/*
 * Writes bytes into a side file next to the target and gives it the target's name only once its
 * size has been checked. Data passes from QIODevice::write() through writeData() into m_buffer,
 * which drain() empties by way of put(); large pieces go to put() directly. The calls run open(),
 * writes, commit(), and commit() runs finish() itself if the caller has not. Write and sync errors
 * end in fail(), which keeps the first one for asFailure(). writeChecked() does the whole sequence
 * for bytes already in memory.
 */
#include "platform/CheckedFile.h"
#include "platform/SharedFolder.h"
#include "platform/ScratchArea.h"
#include "platform/SideFile.h"

#include "platform/Digest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fw {

namespace {
// Both the fill at which the buffer is drained and the size from which a piece bypasses it.
constexpr qsizetype kBufferBytes = 256 * 1024;
// Large files hand their pages to the disk every few megabytes as they are
// written, so the sync before the rename finds little left to do.
constexpr qint64 kHintStep = 8 * 1024 * 1024;

QString folderOf(const QString& target) { return QDir::toNativeSeparators(QFileInfo(target).absolutePath()); }
} // namespace

Failure CheckedFile::asFailure() const
{
    if (!m_failed)
        return {};
    // The error number sets the reason first; the lines below override it where the number alone
    // says too little.
    Failure f = failureOfErrno(m_errno, m_target, m_failure);
    f.remedy = m_remedy;
    if (m_errno == 0)
        f.reason = Failure::Reason::Other;
    else if (m_noAccess)
        f.reason = Failure::Reason::NoAccess;
    return f;
}

QString writeCause(int err)
{
    switch (err) {
    case ENOSPC: return QStringLiteral("The disk is full.");
    case EDQUOT: return QStringLiteral("Your share of the disk is used up.");
    case EFBIG: return QStringLiteral("The file is too large for this disk.");
    case EROFS: return QStringLiteral("The disk cannot be written (it is read-only).");
    case EACCES:
    case EPERM: return QStringLiteral("The folder cannot be written.");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("The folder does not exist.");
    case EISDIR: return QStringLiteral("A folder of that name is in the way.");
    case ENAMETOOLONG: return QStringLiteral("The name is too long for this disk.");
    case EIO: return QStringLiteral("The disk reported an error while writing.");
    case EMFILE:
    case ENFILE: {
        // The full stop is added first, so there is always a first character to capitalise.
        QString words = resourceWords(err) + QLatin1Char('.');
        words[0] = words[0].toUpper();
        return words;
    }
    default: return QStringLiteral("The system said: %1.").arg(QString::fromLocal8Bit(std::strerror(err)));
    }
}

namespace {
// Carries the closing quote of the file name and the opening quote of the folder, which the format
// string in writeFailureMessage() leaves out.
const QString kCouldNotBeSaved = QStringLiteral("\" could not be saved in the folder \"");
}

QString writeFailureMessage(const QString& target, int err, const QString& reason, bool kept)
{
    const QFileInfo info(target);
    // One arg() call fills all four places in a single pass, so a file name that itself contains
    // "%1" is left as it is.
    QString text = QStringLiteral("The file \"%1%2%3\".\n\n%4")
                       .arg(info.fileName(), kCouldNotBeSaved, folderOf(target),
                            reason.isEmpty() ? writeCause(err) : reason);
    if (kept)
        text += QStringLiteral("\n\nThe earlier file of that name is unchanged.");
    return text;
}

CheckedFile::CheckedFile(const QString& target, int mode) : m_target(target), m_mode(mode) {}

void CheckedFile::keepChecksum()
{
    m_hash = std::make_unique<Sha256>();
}

void CheckedFile::keepQuickDigest()
{
    m_quick = std::make_unique<QuickDigest>();
}

// Answers 0 when no digest was asked for, so 0 alone does not show that one was computed.
quint64 CheckedFile::quickDigest() const
{
    return m_quick ? m_quick->value() : 0;
}

// An object dropped before a successful commit() gives up its side file here, which covers early
// returns in callers.
CheckedFile::~CheckedFile()
{
    if (!m_committed)
        removeTemporary();
}

// Only the first failure is recorded, as later ones tend to follow from it. The answer is always
// false so that callers can return it directly.
bool CheckedFile::fail(int err, const QString& reason, Failure::Remedy remedy)
{
    if (!m_failed) {
        m_failed = true;
        m_errno = err;
        m_remedy = remedy;
        // A folder this account may not write in is named with its owner
        // and group.
        QString why = reason;
        if (why.isEmpty() && (err == EACCES || err == EPERM))
            why = folderAccessProblem(QFileInfo(m_target).absolutePath());
        // True only when the folder check supplied the words; asFailure() then reports NoAccess.
        m_noAccess = reason.isEmpty() && !why.isEmpty();
        m_failure = writeFailureMessage(m_target, err, why, m_existed);
        setErrorString(m_failure);
    }
    removeTemporary();
    return false;
}

// m_fd is a copy of the side file's descriptor, so it is only forgotten here, not closed.
// Resetting it also makes later writes answer -1.
void CheckedFile::removeTemporary()
{
    m_fd = -1;
    m_side.reset();
    m_buffer.clear();
    if (QIODevice::isOpen())
        QIODevice::close();
}

bool CheckedFile::open()
{
    const QFileInfo info(m_target);
    // Noted before anything is written, because the failure message uses it to say whether an
    // earlier file is unchanged.
    m_existed = info.exists();
    if (info.isDir())
        return fail(EISDIR);
    // Made new and exclusive beside the target, written only through its
    // own descriptor (SideFile): no one sharing the folder can redirect it.
    m_side = std::make_unique<SideFile>(m_target);
    // The two classes each have their own kFolderMode, so this one is translated instead of being
    // passed through as a number.
    if (!m_side->create(m_mode == kFolderMode ? SideFile::kFolderMode : m_mode))
        return fail(m_side->error());
    m_fd = m_side->fd();
    m_buffer.reserve(kBufferBytes);
    // Unbuffered, since m_buffer already gathers small writes. The base class is named because a
    // plain open() with a mode would come back to this function.
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

// Two writes of 200 KiB show the buffering: the first stays in m_buffer, the second brings it to
// 400 KiB and both are drained. A caller therefore may learn of a disk error only at a later write
// or at finish().
qint64 CheckedFile::writeData(const char* data, qint64 len)
{
    if (m_failed || m_fd < 0)
        return -1;
    if (m_hash)
        m_hash->add(data, len);
    if (m_quick)
        m_quick->add(data, len);
    // Counts bytes accepted, not yet stored; finish() and commit() compare the file's size with
    // this number.
    m_written += len;
    // A large piece goes to the system as it is, not through a copy.
    if (len >= kBufferBytes) {
        // The buffer is drained first, or the large piece would land ahead of bytes written
        // earlier.
        if (!drain() || !put(data, len))
            return -1;
        return len;
    }
    m_buffer.append(data, len);
    if (m_buffer.size() >= kBufferBytes && !drain())
        return -1;
    return len;
}

// The system may take fewer bytes than offered, so the loop goes on from where it stopped. An
// interrupted call is simply repeated.
bool CheckedFile::put(const char* p, qint64 left)
{
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        // No progress and no error would loop forever, so it is treated as a full disk.
        if (n == 0)
            return fail(ENOSPC);
        p += n;
        left -= n;
        m_onDisk += n;
    }
    return true;
}

bool CheckedFile::drain()
{
    if (!put(m_buffer.constData(), m_buffer.size()))
        return false;
    // Unlike clear(), resize(0) keeps the reserved memory for the next round.
    m_buffer.resize(0);
#ifdef Q_OS_LINUX
    // Each hint starts where the last one ended. With 8 MiB on disk and none hinted, the first 8
    // MiB are handed over, and the next hint waits until 16 MiB.
    if (m_onDisk - m_hinted >= kHintStep) {
        // Only a head start: the sync before the rename still decides.
        ::sync_file_range(m_fd, m_hinted, m_onDisk - m_hinted, SYNC_FILE_RANGE_WRITE);
        m_hinted = m_onDisk;
    }
#endif
    return true;
}

QString CheckedFile::temporaryPath() const
{
    return m_side ? m_side->path() : QString();
}

bool CheckedFile::flush()
{
    // An earlier failure keeps its own cause; EBADF stands for a file that is not open, which
    // includes one already finished.
    if (m_failed || m_fd < 0)
        return m_failed ? false : fail(EBADF);
    return drain();
}

bool CheckedFile::finish()
{
    // Lets a caller finish several files first and then commit each, without a second sync.
    if (m_finished)
        return true;
    if (m_failed || m_fd < 0)
        return m_failed ? false : fail(EBADF);
    if (!drain())
        return false;
    // A file system that cannot sync says so with EINVAL; nothing is lost.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        return fail(errno);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return fail(errno);
    // Error number 0 marks a failure the system did not report, so the message rests on the two
    // sizes.
    if (qint64(st.st_size) != m_written)
        return fail(0, QStringLiteral("The disk kept %1 of its %2 bytes.")
                           .arg(qint64(st.st_size))
                           .arg(m_written));
    // Forgotten before the side file closes it, so that no later write can reach a descriptor
    // number the system may have reused.
    m_fd = -1;
    if (!m_side->close())
        return fail(m_side->error());
    m_finished = true;
    if (m_hash)
        m_checksum = m_hash->hex();
    return true;
}

bool CheckedFile::commit()
{
    if (m_committed)
        return true;
    if (!finish())
        return false;
    struct stat st {};
    const QByteArray target = QFile::encodeName(QFileInfo(m_target).absoluteFilePath());
    // The rename reaches the disk with the folder's own sync (putInPlace).
    if (!m_side->putInPlace()) {
        if (m_side->replaced()) {
            // What stood in the target's place before is gone only when the
            // taking over came between the check and the rename.
            m_existed = m_existed && QFileInfo::exists(m_target);
            return fail(0,
                        QStringLiteral("The hidden file it was being written into beside it was renamed or "
                                       "replaced by someone else (another account of the folder's group), so it "
                                       "was not put in place and nothing was written anywhere else."),
                        Failure::Remedy::SomeoneChangesFiles);
        }
        // As above, the number is 0 because the words given here explain the case, and asFailure()
        // answers Other.
        if (m_side->taken())
            return fail(0, takenTargetWords(m_target), Failure::Remedy::MoveAway);
        return fail(m_side->error());
    }
    m_side.reset();
    // From here the destructor and cancel() have nothing to remove.
    m_committed = true;
    QIODevice::close();
    // Looks the file up by name again, so the check covers what a reader opening the target would
    // get.
    if (::stat(target.constData(), &st) != 0 || qint64(st.st_size) != m_written) {
        const int err = errno;
        ::unlink(target.constData());
        m_committed = false;
        // The rename has already replaced any earlier file, so the message must not say that it is
        // unchanged.
        m_existed = false;
        return fail(err, QStringLiteral("The file on the disk is not the file written."));
    }
    return true;
}

// Does not count as a failure: asFailure() stays empty if nothing failed before.
void CheckedFile::cancel()
{
    if (!m_committed)
        removeTemporary();
}

// The steps stop at the first that fails, and the side file goes with the local object. Empty
// bytes are valid and give an empty file, as 0 written equals size 0.
Failure writeChecked(const QString& target, const QByteArray& bytes, int mode)
{
    CheckedFile file(target, mode);
    if (file.open() && file.write(bytes) == bytes.size() && file.commit())
        return {};
    return file.asFailure();
}

// error is set only on failure; on success it keeps whatever the caller had in it.
bool writeFileChecked(const QString& target, const QByteArray& bytes, QString* error, int mode)
{
    const Failure failure = writeChecked(target, bytes, mode);
    if (failure && error)
        *error = failure.words;
    return !failure;
}

} // namespace fw
