#include "tests/support/MadeOnce.h"

#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace fw::test {

bool copyOfMadeOnce(const QString& path, const QByteArray& key, const std::function<bool(const QString& at)>& make)
{
    static QMutex lock;
    static QHash<QByteArray, QByteArray> made;
    const QMutexLocker locked(&lock);
    auto it = made.constFind(key);
    if (it == made.constEnd()) {
        QTemporaryDir folder;
        const QString at = folder.filePath(QStringLiteral("made"));
        if (!folder.isValid() || !make(at))
            return false;
        // Only a file that stands alone is whole.
        if (QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot) != QStringList{QStringLiteral("made")})
            return false;
        QFile file(at);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        it = made.insert(key, file.readAll());
    }
    const QByteArray& bytes = it.value();
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    const bool whole = written == bytes.size() && fw::followFolder(fd, QFileInfo(path).absolutePath());
    ::close(fd);
    if (!whole)
        ::unlink(name.constData());
    return whole;
}

} // namespace fw::test
