#include "app/FileAccess.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace fw {
namespace {
bool accessible(const QString& path, int mode)
{
    if (path.isEmpty())
        return false;
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

FileAccess g_real;
FileAccess* g_current = nullptr;
} // namespace

bool FileAccess::exists(const QString& path) const
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool FileAccess::isDir(const QString& path) const
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool FileAccess::isReadable(const QString& path) const { return accessible(path, R_OK); }
bool FileAccess::isWritable(const QString& path) const { return accessible(path, W_OK); }

bool FileAccess::makePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).isDir())
        return true;
    return makeFolders(path);
}

bool FileAccess::rename(const QString& from, const QString& to) { return QFile::rename(from, to); }

FileAccess& fileAccess() { return g_current ? *g_current : g_real; }
void setFileAccess(FileAccess* access) { g_current = access; }

} // namespace fw
