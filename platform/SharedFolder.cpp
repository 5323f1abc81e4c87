#include "platform/SharedFolder.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

QByteArray sharedEncoded(const QString& path) { return QFile::encodeName(path); }

bool sharedStat(const QString& path, struct stat& st) { return ::stat(sharedEncoded(path).constData(), &st) == 0; }

bool sharedBits(const struct stat& folder)
{
    return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISGID) && (folder.st_mode & S_IWGRP);
}

QString sharedFolderOf(const QString& path)
{
    const QFileInfo info(path);
    return info.absolutePath();
}

QString sharedGroupName(gid_t gid)
{
    struct group entry {};
    struct group* found = nullptr;
    char buffer[4096];
    if (::getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->gr_name)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

// Refused for this account. A disk mounted read-only is no matter of whose
// file it is: it counts as allowed here, and the write that fails says so.
bool sharedAllowed(const QString& path, int mode)
{
    return ::faccessat(AT_FDCWD, sharedEncoded(path).constData(), mode, AT_EACCESS) == 0 || errno == EROFS;
}

QString sharedShown(const QString& path) { return QDir::toNativeSeparators(path); }

// The first folder on the way from the root to path that this account may
// not enter; empty when there is none.
QString closedFolderAbove(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString folder;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder += QLatin1Char('/') + parts.at(i);
        if (!sharedAllowed(folder, X_OK))
            return folder;
    }
    return QString();
}

} // namespace

bool isSharedFolder(const QString& folder)
{
    struct stat st {};
    return sharedStat(folder, st) && sharedBits(st);
}

mode_t fileModeIn(const QString& folder) { return isSharedFolder(folder) ? 0660 : 0600; }

bool followFolder(int fd, const QString& folder)
{
    struct stat st {};
    const bool inShared = sharedStat(folder, st) && sharedBits(st);
    bool ok = true;
    // The group first: a change of group may clear the setgid bit of a file,
    // never the bits given after it.
    if (inShared && ::fchown(fd, uid_t(-1), st.st_gid) != 0) {
        qCInfo(fwLog) << "file not given its folder's group:" << std::strerror(errno);
        ok = false;
    }
    if (::fchmod(fd, inShared ? 0660 : 0600) != 0) {
        qCInfo(fwLog) << "file permissions not set:" << std::strerror(errno);
        ok = false;
    }
    return ok;
}

bool followFolder(const QString& path)
{
    // By path, never through a descriptor: the file may be a database a
    // connection has open, and closing any descriptor of it would drop that
    // connection's locks.
    const QByteArray name = sharedEncoded(path);
    struct stat file {};
    if (::lstat(name.constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return false;
    struct stat folder {};
    const bool inShared = sharedStat(sharedFolderOf(path), folder) && sharedBits(folder);
    bool ok = true;
    if (inShared && file.st_gid != folder.st_gid && ::chown(name.constData(), uid_t(-1), folder.st_gid) != 0) {
        qCInfo(fwLog) << "file not given its folder's group:" << std::strerror(errno);
        ok = false;
    }
    if (::chmod(name.constData(), inShared ? 0660 : 0600) != 0) {
        qCInfo(fwLog) << "file permissions not set:" << std::strerror(errno);
        ok = false;
    }
    return ok;
}

bool makeFolders(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // Made from the top down, so that each folder knows whether the one it
    // stands in is shared.
    QStringList missing;
    QString at = absolute;
    while (!at.isEmpty() && at != QLatin1String("/") && !QFileInfo::exists(at)) {
        missing.prepend(at);
        at = QFileInfo(at).absolutePath();
    }
    for (const QString& folder : missing) {
        if (::mkdir(sharedEncoded(folder).constData(), 0777) != 0 && errno != EEXIST)
            return false;
        struct stat parent {};
        struct stat made {};
        if (sharedStat(QFileInfo(folder).absolutePath(), parent) && sharedBits(parent) && sharedStat(folder, made)) {
            if (made.st_gid != parent.st_gid && ::chown(sharedEncoded(folder).constData(), uid_t(-1), parent.st_gid) != 0)
                qCInfo(fwLog) << "folder not given its parent's group:" << std::strerror(errno);
            ::chmod(sharedEncoded(folder).constData(), (made.st_mode & 07777) | S_ISGID | S_IRWXG);
        }
    }
    return QFileInfo(absolute).isDir();
}

QString accountName(uid_t uid)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString accessProblem(const QString& path, Need need)
{
    struct stat file {};
    if (path.isEmpty())
        return QString();
    const QString me = accountName(::geteuid());
    const QString name = QFileInfo(path).fileName();
    if (::stat(sharedEncoded(path).constData(), &file) != 0) {
        // A folder on the way that this account may not enter hides
        // whether the file is there at all: that folder is the reason,
        // never a file taken for missing.
        if (errno != EACCES)
            return QString();
        const QString closed = closedFolderAbove(path);
        struct stat st {};
        if (closed.isEmpty() || !sharedStat(closed, st))
            return QString();
        return QStringLiteral("The file \"%1\" cannot be reached: the folder above it belongs to the user \"%2\" "
                              "(group \"%3\"), and your account (\"%4\") may not enter it:\n\n    %5")
            .arg(name, accountName(st.st_uid), sharedGroupName(st.st_gid), me, sharedShown(closed));
    }
    const bool mayRead = sharedAllowed(path, R_OK);
    const bool mayWrite = need == Need::Read || sharedAllowed(path, W_OK);
    if (!mayRead) {
        return QStringLiteral("The file \"%1\" belongs to the user \"%2\" (group \"%3\"), and your account (\"%4\") "
                              "may not read %5it:\n\n    %6")
                   .arg(name, accountName(file.st_uid), sharedGroupName(file.st_gid), me,
                        mayWrite ? QString() : QStringLiteral("or write "), sharedShown(path));
    }
    if (!mayWrite) {
        return QStringLiteral("The file \"%1\" belongs to the user \"%2\" (group \"%3\") and is read-only for you "
                              "(your account: \"%4\"):\n\n    %5")
                   .arg(name, accountName(file.st_uid), sharedGroupName(file.st_gid), me, sharedShown(path));
    }
    if (need == Need::ReadWrite) {
        const QString folder = sharedFolderOf(path);
        if (!sharedAllowed(folder, W_OK | X_OK)) {
            struct stat st {};
            sharedStat(folder, st);
            return QStringLiteral("The folder of \"%1\" belongs to the user \"%2\" (group \"%3\") and is read-only "
                                  "for you (your account: \"%4\"); the file cannot be changed without writing beside "
                                  "it:\n\n    %5")
                       .arg(name, accountName(st.st_uid), sharedGroupName(st.st_gid), me, sharedShown(folder));
        }
    }
    return QString();
}

QString folderAccessProblem(const QString& folder)
{
    // A folder still to be made is made in the nearest one that exists.
    QString at = QDir::cleanPath(folder);
    struct stat st {};
    while (!at.isEmpty() && !sharedStat(at, st)) {
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            return QString();
        at = up;
    }
    if (at.isEmpty() || sharedAllowed(at, W_OK | X_OK))
        return QString();
    return QStringLiteral("The folder \"%1\" belongs to the user \"%2\" (group \"%3\"), and your account (\"%4\") "
                          "may not make files in it:\n\n    %5")
        .arg(QFileInfo(at).fileName(), accountName(st.st_uid), sharedGroupName(st.st_gid), accountName(::geteuid()),
             sharedShown(at));
}

} // namespace fw
