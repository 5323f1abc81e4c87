#include "tests/support/SmallDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fw::test {

SmallDisk::SmallDisk(const QString& folder, qint64 bytes)
    : m_folder(folder)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        options.constData())
        == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool SmallDisk::fill(qint64 leave)
{
    const QByteArray filler = QFile::encodeName(m_folder + QStringLiteral("/.filler"));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    for (;;) {
        struct statvfs st {};
        if (::fstatvfs(fd, &st) != 0)
            break;
        const qint64 free = qint64(st.f_bavail) * qint64(st.f_frsize);
        if (free <= leave)
            break;
        const qint64 chunk = qMin<qint64>(block.size(), free - leave);
        if (::write(fd, block.constData(), size_t(chunk)) <= 0)
            break;
    }
    ::close(fd);
    return true;
}

} // namespace fw::test
