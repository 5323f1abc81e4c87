/*
 * Writes a new file under a hidden random name in its target's folder, then gives it the target's
 * name. The constructor records which entry, by device and inode, stands at the target, and
 * create() records the same of the file it makes. putInPlace() holds both records against what the
 * two names hold by then. The order is create(), write(), sync(), close(), putInPlace(); a file
 * that never gets that far is removed by the destructor.
 */
#include "platform/SideFile.h"

#include "platform/Log.h"
#include "platform/ScratchArea.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// lstat does not follow links, so a symbolic link at path fails here even when it leads to the
// very file meant. Device and inode go together because inode numbers repeat across file systems.
bool isFile(const QString& path, dev_t dev, ino_t ino)
{
    struct stat st {};
    return ::lstat(encoded(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == dev
           && st.st_ino == ino;
}

// Any kind of entry counts, not only a regular file: the constructor may have found a symbolic
// link at the target, and then the link itself is compared.
bool sameEntry(const QByteArray& path, dev_t dev, ino_t ino)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && st.st_dev == dev && st.st_ino == ino;
}

bool renameUnsupported(int err) { return err == EINVAL || err == ENOSYS || err == ENOTSUP; }

// A rename changes the folder, not the file, so syncing the file alone would not make its new name
// outlast a crash.
void syncFolderOf(const QString& path)
{
    const int dirFd = ::open(encoded(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace

std::function<void(const QString&)>& SideFile::beforePuttingInPlace()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString&)>& SideFile::beforeTakingName()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

namespace {
int placeNew(const QString& from, const QString& to)
{
    const QByteArray f = encoded(from);
    const QByteArray t = encoded(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (!renameUnsupported(errno))
        return errno;
    // A file system without it: a second name fails the same way when taken.
    if (::link(f.constData(), t.constData()) != 0)
        return errno;
    ::unlink(f.constData());
    return 0;
}
} // namespace

int placeWithoutReplacing(const QString& from, const QString& to)
{
    if (SideFile::beforeTakingName())
        SideFile::beforeTakingName()(to);
    return placeNew(from, to);
}

SideFile::SideFile(const QString& target, Place place)
    : m_target(QFileInfo(target).absoluteFilePath())
{
    struct stat st {};
    // For Place::New nothing is looked at: m_found stays false, and putInPlace() then fails on any
    // entry at the target.
    if (place == Place::OverFound && ::lstat(encoded(m_target).constData(), &st) == 0) {
        m_found = true;
        m_foundFolder = S_ISDIR(st.st_mode);
        m_foundDev = st.st_dev;
        m_foundIno = st.st_ino;
    }
}

SideFile::~SideFile()
{
    // Removal comes before closing: while the descriptor is open the inode number cannot pass to
    // another file, so stillNamed() is not misled by a reused number.
    if (!m_placed)
        remove();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SideFile::create(int mode)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QFileInfo info(m_target);
    const QString folder = info.absolutePath();
    // Named after the file, cut so that its name fits where the file's own
    // name does: a name the disk takes is never refused for the few letters
    // added to it.
    long nameMax = ::pathconf(encoded(folder).constData(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = 255;
    QString base = info.fileName();
    // The 7 bytes are the dot and the six random characters that follow. With a limit of 255, a
    // 255-byte ASCII name is cut to 247, as 1 + 247 + 7 = 255. The encoded size is measured
    // because the limit is in bytes and one character may take several.
    while (!base.isEmpty() && encoded(QLatin1Char('.') + base).size() + 7 > nameMax) {
        base.chop(1);
        // The cut took the second half of a surrogate pair; the first half alone is no character
        // and goes too.
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    const QString prefix = folder + QStringLiteral("/.") + base + QLatin1Char('.');
    m_errno = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString candidate = prefix;
        for (int i = 0; i < 6; ++i)
            candidate += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        // Noted for removal at the next start before it exists, so a run
        // killed the moment it is made leaves nothing unnoted.
        noteSideFile(candidate);
        const int fd = ::open(encoded(candidate).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            m_errno = errno;
            // The note has to go, or the next start could remove a file that somebody else has
            // under this name.
            forgetSideFile(candidate);
            if (m_errno != EEXIST)
                return false;
            continue;
        }
        struct stat made {};
        // fstat tells what was made, isFile() what the name holds now. A link count of 2 means the
        // file already has a second name, 0 that its name is gone.
        if (::fstat(fd, &made) != 0 || !S_ISREG(made.st_mode) || made.st_nlink != 1
            || !isFile(candidate, made.st_dev, made.st_ino)) {
            // Taken over the moment it was made: not ours to remove.
            ::close(fd);
            forgetSideFile(candidate);
            m_errno = EEXIST;
            continue;
        }
        m_fd = fd;
        m_path = candidate;
        m_dev = made.st_dev;
        m_ino = made.st_ino;
        m_errno = 0;
        if (mode == kFolderMode)
            followFolder(m_fd, folder);
        else if (mode != 0600)
            ::fchmod(m_fd, mode_t(mode));
        return true;
    }
    return false;
}

bool SideFile::write(const char* data, qint64 size)
{
    if (m_fd < 0) {
        m_errno = EBADF;
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno, so ENOSPC stands in for it, and leaving here keeps the loop
        // from turning forever.
        if (n <= 0) {
            m_errno = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool SideFile::sync()
{
    if (m_fd < 0) {
        m_errno = EBADF;
        return false;
    }
    // A file system that cannot sync says so with EINVAL; nothing is lost.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool SideFile::close()
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    // Cleared before the call because Linux frees the descriptor even when close() reports an
    // error; closing again could hit a number already reused.
    m_fd = -1;
    if (::close(fd) != 0) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool SideFile::stillNamed() const
{
    return !m_path.isEmpty() && isFile(m_path, m_dev, m_ino);
}

bool SideFile::putInPlace()
{
    if (m_path.isEmpty() || m_placed) {
        m_errno = m_placed ? 0 : EBADF;
        return m_placed;
    }
    if (beforePuttingInPlace())
        beforePuttingInPlace()(m_path);
    if (!stillNamed()) {
        m_replaced = true;
        m_errno = EEXIST;
        qCWarning(fwLog) << "a file being made was replaced by another before it took its name";
        return false;
    }
    const QByteArray target = encoded(m_target);
    const QByteArray side = encoded(m_path);
    const auto taken = [&] {
        m_taken = true;
        m_errno = EEXIST;
        qCWarning(fwLog) << "a file took the name a file being made was to take; it was left as it was";
        return false;
    };
    if (beforeTakingName())
        beforeTakingName()(m_target);
    // An exchange would swap a file with a folder without complaint, so a folder is refused
    // beforehand.
    if (m_foundFolder) {
        m_errno = EISDIR;
        return false;
    }
    bool exchanged = false;
    if (m_found) {
        // Swapped with the file looked at, which then goes; anything else
        // found there is swapped back and kept.
        if (::renameat2(AT_FDCWD, side.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
            exchanged = true;
            // After the exchange the side name holds what stood at the target, so the comparison
            // covers the very entry displaced. If inode 812 was recorded and 977 is found here,
            // 977 goes back to the target.
            if (!sameEntry(side, m_foundDev, m_foundIno)) {
                ::renameat2(AT_FDCWD, side.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE);
                syncFolderOf(m_target);
                return taken();
            }
            ::unlink(side.constData());
        } else if (errno == ENOENT && isFile(m_path, m_dev, m_ino)) {
            // The file looked at is gone: the name is taken as a new one.
            m_found = false;
        } else if (renameUnsupported(errno)) {
            if (!sameEntry(target, m_foundDev, m_foundIno))
                return taken();
            if (::rename(side.constData(), target.constData()) != 0) {
                m_errno = errno;
                return false;
            }
            // rename() has used up the side name, so placeNew() below must be passed over.
            exchanged = true;
        } else {
            m_errno = errno;
            return false;
        }
    }
    if (!exchanged) {
        if (const int e = placeNew(m_path, m_target); e != 0) {
            if (e == EEXIST)
                return taken();
            m_errno = e;
            return false;
        }
    }
    forgetSideFile(m_path);
    m_placed = true;
    syncFolderOf(m_target);
    if (!isFile(m_target, m_dev, m_ino)) {
        // Another file was put in its name between the check and the
        // rename: what now stands there came from that name, and goes.
        m_replaced = true;
        // With m_placed false and m_path empty, a later call fails with EBADF and the destructor
        // has nothing to remove.
        m_placed = false;
        m_path.clear();
        m_errno = EEXIST;
        ::unlink(target.constData());
        syncFolderOf(m_target);
        qCWarning(fwLog) << "a file being made was replaced by another while it took its name";
        return false;
    }
    return true;
}

void SideFile::remove()
{
    if (m_path.isEmpty())
        return;
    if (stillNamed())
        ::unlink(encoded(m_path).constData());
    // Forgotten even when the name holds another file, which the next start must then leave alone.
    forgetSideFile(m_path);
    m_path.clear();
}

QString takenTargetWords(const QString& target)
{
    // Both texts go in through one arg() call, so a file name that itself contains "%2" is not
    // filled in with the folder.
    return QStringLiteral("While \"%1\" was being made, another file took that name in the folder \"%2\" (put "
                          "there by someone or something else since the name was looked at). That file was not "
                          "replaced, and what was being made was not put in its place.")
        .arg(QFileInfo(target).fileName(), QDir::toNativeSeparators(QFileInfo(target).absolutePath()));
}

QString replacedSideFileWords(const QString& target)
{
    return QStringLiteral("While \"%1\" was being made in the folder \"%2\", the hidden file it was written into "
                          "was renamed or replaced by someone else (another account of the folder's group), so "
                          "nothing was put in its place and nothing was written anywhere else.")
        .arg(QFileInfo(target).fileName(), QDir::toNativeSeparators(QFileInfo(target).absolutePath()));
}

} // namespace fw
