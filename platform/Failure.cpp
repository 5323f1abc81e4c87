/*
 * Turns a system error number into a Failure with a reason, words for the user and the path.
 * failureOfErrno sends a want of resources to resourceFailure; otherwise it takes the reason from
 * reasonOfErrno and, when the caller gave no words, builds them from deniedWords or writeCause.
 * wantOfDescriptors asks ahead of time whether more files can be opened.
 */
#include "platform/Failure.h"

#include "platform/CheckedFile.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFileInfo>

#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fw {

bool isResourceErrno(int err)
{
    switch (err) {
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENOBUFS:
    case ENOLCK:
        return true;
    default:
        return false;
    }
}

// Covers the same numbers as isResourceErrno: one added there but not here would leave the cause
// empty in resourceFailure's sentence.
QString resourceWords(int err)
{
    switch (err) {
    case EMFILE:
        return QStringLiteral("Fennowick 1095 has as many files open as the system lets one program have (its limit "
                              "on open files), so it could not open one more file");
    case ENFILE:
        return QStringLiteral("the system has as many files open as it lets all programs together have, so it "
                              "could not open one more file");
    case ENOMEM:
    case ENOBUFS:
        return QStringLiteral("the system has no memory left for it, so it could not go on");
    case ENOLCK:
        return QStringLiteral("the system has no room left for another lock on a file, so it could not go on");
    default:
        return QString();
    }
}

Failure resourceFailure(int err, const QString& path, const QString& what)
{
    Failure f = Failure::of(Failure::Reason::Other,
                            QStringLiteral("%1 at the moment: %2. That says nothing about the file, its folder or "
                                           "its disk.")
                                .arg(what, resourceWords(err)),
                            path);
    // With the reason Other, this number is what lets failureAdvice recognise a want of resources.
    f.systemErrno = err;
    f.unchanged = true;
    return f;
}

int wantOfDescriptors(int count)
{
    QList<int> taken;
    int err = 0;
    // The descriptors are all held until the count is reached: closing each one at once would only
    // prove that a single file can be opened. A count of 0 opens nothing and gives 0.
    while (taken.size() < count) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // Kept before the close calls below, which may set errno themselves.
            err = errno;
            break;
        }
        taken << fd;
    }
    for (const int fd : std::as_const(taken))
        ::close(fd);
    return err;
}

Failure::Reason reasonOfErrno(int err)
{
    switch (err) {
    // Zero gives Other, not None: with None, failed() would be false and the failure would pass
    // for a success.
    case 0:
        return Failure::Reason::Other;
    case ENOSPC:
    case EDQUOT:
        return Failure::Reason::DiskFull;
    case EFBIG:
        return Failure::Reason::TooLarge;
    case EROFS:
        return Failure::Reason::ReadOnly;
    case EACCES:
    case EPERM:
        return Failure::Reason::NoAccess;
    case ENOENT:
    case ENOTDIR:
        return Failure::Reason::Missing;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return Failure::Reason::InUse;
    default:
        return Failure::Reason::Other;
    }
}

QString deniedWords(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return folderAccessProblem(path);
    // The folder is asked only when the file itself shows no problem. Both answers may be empty,
    // and failureOfErrno then falls back to writeCause.
    if (const QString file = accessProblem(path, Need::ReadWrite); !file.isEmpty())
        return file;
    return folderAccessProblem(info.absolutePath());
}

Failure failureOfErrno(int err, const QString& path, const QString& words)
{
    // Words from the caller win: EMFILE with words takes the path below and gets the reason Other
    // and no unchanged mark, but its number still leads failureAdvice to the advice on resources.
    if (isResourceErrno(err) && words.isEmpty())
        return resourceFailure(err, path,
                               QStringLiteral("Fennowick 1095 could not finish its work with the files in the folder \"%1\"")
                                   .arg(QDir::toNativeSeparators(QFileInfo(path).isDir()
                                                                     ? path
                                                                     : QFileInfo(path).absolutePath())));
    Failure f;
    f.reason = reasonOfErrno(err);
    f.path = path;
    f.systemErrno = err;
    f.words = words;
    if (f.words.isEmpty()) {
        const QString folder = QFileInfo(path).isDir() ? path : QFileInfo(path).absolutePath();
        // A file or folder this account may not write is named with its owner and group.
        const QString denied = f.reason == Failure::Reason::NoAccess ? deniedWords(path) : QString();
        f.words = !denied.isEmpty() ? denied
                                    : QStringLiteral("Nothing could be written in the folder \"%1\". %2")
                                          .arg(QDir::toNativeSeparators(folder), writeCause(err));
    }
    return f;
}

Failure missingFile(const QString& path)
{
    return Failure::of(
        Failure::Reason::Missing,
        QStringLiteral("The file \"%1\" cannot be found.")
            .arg(QDir::toNativeSeparators(path)),
        path);
}

} // namespace fw
