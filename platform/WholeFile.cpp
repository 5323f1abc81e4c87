#include "platform/WholeFile.h"

#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

Failure notRead(int err, const QString& path)
{
    Failure f;
    f.reason = reasonOfErrno(err);
    f.path = path;
    f.systemErrno = err;
    if (f.reason == Failure::Reason::NoAccess)
        f.words = accessProblem(path, Need::Read);
    if (f.words.isEmpty())
        f.words = QStringLiteral("The file \"%1\" could not be read (%2).")
                      .arg(QDir::toNativeSeparators(path), qt_error_string(err));
    return f;
}

Failure tooLarge(const QString& path, qint64 size, qint64 limit)
{
    return Failure::of(Failure::Reason::Other,
                       QStringLiteral("The file \"%1\" holds %2 bytes, more than the %3 such a file can hold.")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(size)
                           .arg(limit),
                       path);
}

} // namespace

int openToRead(QFile& file, const QString& path, QIODevice::OpenMode also)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno != 0 ? errno : EIO;
    if (!file.open(fd, QIODevice::ReadOnly | also, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return EIO;
    }
    return 0;
}

Failure readWholeFile(const QString& path, qint64 limit, QByteArray* bytes)
{
    bytes->clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return notRead(errno, path);
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (!S_ISREG(st.st_mode))
        err = EINVAL;
    if (err == 0 && st.st_size > limit) {
        ::close(fd);
        return tooLarge(path, qint64(st.st_size), limit);
    }
    if (err == 0) {
        // The size read may change while reading: up to the limit, and one
        // byte past it to know the file grew beyond it.
        bytes->resize(qsizetype(st.st_size));
        qsizetype got = 0;
        for (;;) {
            if (got == bytes->size()) {
                if (got > limit)
                    break;
                bytes->resize(got + 4096);
            }
            const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                err = errno;
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        bytes->resize(got);
        if (err == 0 && got > limit) {
            ::close(fd);
            bytes->clear();
            return tooLarge(path, got, limit);
        }
    }
    ::close(fd);
    if (err != 0) {
        bytes->clear();
        return notRead(err, path);
    }
    return {};
}

} // namespace fw
