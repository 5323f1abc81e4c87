#include "platform/ScratchArea.h"

#include "platform/Log.h"
#include "platform/SharedFolder.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <utility>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fw {

namespace {

const char kAlive[] = "/alive";
const char kSideFiles[] = "/sidefiles";
// A run folder without its lock file is one being made, or one whose run
// died in that moment; only the second is ever this old.
constexpr int kUnfinishedRunSecs = 60;

struct Run {
    pid_t pid = 0;
    QString area;
    QString folder;
    int aliveFd = -1;
    // Folders of this run under another temporary folder (TMPDIR changed),
    // still locked and removed at exit too.
    QStringList earlier;
};

QMutex& runLock()
{
    static auto* m = new QMutex;
    return *m;
}

Run& run()
{
    static auto* r = new Run;
    return *r;
}

QString areaPath()
{
    return QDir::tempPath() + QStringLiteral("/fennowick1095-%1").arg(qulonglong(::geteuid()));
}

// The shared temporary folder holds our area only when it is a real folder
// of ours that no one else may enter.
bool areaIsOurs(const QByteArray& area, QString* why)
{
    struct stat st {};
    if (::lstat(area.constData(), &st) != 0) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (why)
            *why = QStringLiteral("it is not a folder");
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        if (why)
            *why = QStringLiteral("it belongs to the account \"%1\"").arg(accountName(st.st_uid));
        return false;
    }
    if ((st.st_mode & 077) != 0 && ::chmod(area.constData(), 0700) != 0) {
        if (why)
            *why = QStringLiteral("others may enter it");
        return false;
    }
    return true;
}

// Where this process keeps its run folders: the shared name when it is a
// folder of ours, otherwise (another account made it, or a link stands
// there) a private folder beside it, "fennowick1095-<uid>-XXXXXX", which the
// sweep of a later start finds by that name. Guarded by runLock.
struct Area {
    QString temp;    // the temporary folder it was chosen for
    QString path;    // "" until chosen, or when none could be made
    QString refusal; // why the shared name was refused, for the user
};

Area& area()
{
    static auto* a = new Area;
    return *a;
}

QString chooseArea(QString* problem)
{
    Area& a = area();
    if (a.temp == QDir::tempPath() && !a.path.isEmpty())
        return a.path;
    a = Area{QDir::tempPath(), QString(), QString()};
    const QString shared = areaPath();
    const QByteArray encoded = QFile::encodeName(shared);
    QString why;
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        *problem = QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    if (areaIsOurs(encoded, &why)) {
        a.path = shared;
        return a.path;
    }
    QByteArray pattern = QFile::encodeName(shared + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        *problem = QStringLiteral("%1; no private folder could be made beside it: %2")
                       .arg(why, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    a.path = QFile::decodeName(pattern);
    a.refusal = QStringLiteral("The temporary folder \"%1\" is not used, because %2: another account could read "
                               "or remove what the program keeps there (a document being printed holds taxpayer "
                               "numbers in full). The program keeps its temporary files in \"%3\" instead, which "
                               "only you can open, and removes them as before. To resolve this issue, ask a "
                               "system administrator to remove \"%1\".")
                    .arg(QDir::toNativeSeparators(shared), why, QDir::toNativeSeparators(a.path));
    qCWarning(fwLog).noquote() << "temporary folder refused:" << why;
    return a.path;
}

void removeRunAtExit()
{
    QMutexLocker guard(&runLock());
    Run& r = run();
    if (r.pid != ::getpid())
        return;
    for (const QString& folder : r.earlier + QStringList{r.folder})
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
    r.folder.clear();
    r.earlier.clear();
}

void appendNote(char sign, const QString& path)
{
    const QString folder = runFolder();
    if (folder.isEmpty())
        return;
    const QByteArray line = sign + QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding() + '\n';
    const int fd = ::open(QFile::encodeName(folder + QLatin1String(kSideFiles)).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, line.constData(), size_t(line.size())) != line.size())
        qCWarning(fwLog) << "a side file could not be noted for removal after a crash";
    if (fd >= 0)
        ::close(fd);
}

// A side file noted by a run that ended: removed when it is still a plain
// hidden file of ours.
int removeSideFile(const QByteArray& path)
{
    struct stat st {};
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    if (!name.startsWith('.') || ::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)
        || st.st_uid != ::geteuid() || ::unlink(path.constData()) != 0)
        return 0;
    ::unlink((path + "-journal").constData());
    return 1;
}

// Whether the claim file at path (open as fd) notes the journal of a change
// its holder began, and that journal is still beside its database (the file
// of the folder with the inode the claim is named by).
bool notesALeftJournal(int fd, const QByteArray& path)
{
    char tag[sizeof kLockNoteTag - 1] = {};
    if (::pread(fd, tag, sizeof tag, kLockNoteAt) != ssize_t(sizeof tag)
        || std::memcmp(tag, kLockNoteTag, sizeof tag) != 0)
        return false;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : QByteArray(".");
    const QByteArray name = path.mid(slash + 1);
    const ino_t inode = ino_t(inodeOfClaimName(QFile::decodeName(name)));
    if (inode == 0)
        return false;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return true; // not known to be gone
    bool left = false;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_ino == inode) {
            struct stat journal {};
            // An emptied one (played back by an account that could not
            // remove it) is no journal.
            left = ::fstatat(::dirfd(dir), (QByteArray(e->d_name) + "-journal").constData(), &journal,
                             AT_SYMLINK_NOFOLLOW)
                    == 0
                && journal.st_size > 0;
            break;
        }
    }
    ::closedir(dir);
    return left;
}

// A lock file noted by a run that ended (a company file's claim): removed
// only while we hold its lock and the name is still that file, as its holder
// would remove it, so a file another copy made afresh and holds is never
// touched, and a copy opening the old one meanwhile sees it go.
int removeLockFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat held {};
    struct stat named {};
    int removed = 0;
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_nlink == 1
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && !notesALeftJournal(fd, path) && ::lstat(path.constData(), &named) == 0
        && named.st_dev == held.st_dev && named.st_ino == held.st_ino && ::unlink(path.constData()) == 0)
        removed = 1;
    ::close(fd);
    return removed;
}

// A side folder noted by a run that ended: removed with what is in it when
// it is still a real folder of ours (never through a link).
int removeSideFolder(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return 0;
    return QDir(QFile::decodeName(path)).removeRecursively() ? 1 : 0;
}

int sweepRun(const QString& folder)
{
    const QByteArray alive = QFile::encodeName(folder + QLatin1String(kAlive));
    const int fd = ::open(alive.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const QFileInfo info(folder);
        if (errno != ENOENT || info.lastModified().secsTo(QDateTime::currentDateTime()) < kUnfinishedRunSecs)
            return 0;
    } else {
        const bool ended = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!ended) {
            ::close(fd);
            return 0;
        }
        // Kept locked while the folder goes, so that no sweep of another
        // copy works on it at the same time.
    }
    int removed = 0;
    QFile notes(folder + QLatin1String(kSideFiles));
    if (notes.open(QIODevice::ReadOnly)) {
        // '+' and '-' note and forget a file, 'D' and 'd' a folder, 'L' and
        // 'l' a lock file.
        QHash<QByteArray, char> left;
        const QList<QByteArray> lines = notes.readAll().split('\n');
        for (const QByteArray& line : lines) {
            if (line.size() < 2)
                continue;
            const QByteArray path = QByteArray::fromPercentEncoding(line.mid(1));
            if (line.at(0) == '+' || line.at(0) == 'D' || line.at(0) == 'L')
                left.insert(path, line.at(0));
            else
                left.remove(path);
        }
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            removed += it.value() == 'D'   ? removeSideFolder(it.key())
                       : it.value() == 'L' ? removeLockFile(it.key())
                                           : removeSideFile(it.key());
    }
    if (QDir(folder).removeRecursively())
        ++removed;
    if (fd >= 0)
        ::close(fd);
    return removed;
}

} // namespace

QString claimFileName(qulonglong inode) { return QStringLiteral(".fw1095-%1.lock").arg(inode); }

qulonglong inodeOfClaimName(const QString& name)
{
    static const QRegularExpression claimName(QStringLiteral("^\\.fw1095-(\\d+)\\.lock$"));
    const QRegularExpressionMatch m = claimName.match(name);
    return m.hasMatch() ? m.captured(1).toULongLong() : 0;
}

QString runFolder(QString* why)
{
    QMutexLocker guard(&runLock());
    Run& r = run();
    // A forked child is a run of its own: what it leaves is its own.
    QString problem;
    const QString area = chooseArea(&problem);
    if (r.pid == ::getpid() && r.area == area && !area.isEmpty() && !r.folder.isEmpty())
        return r.folder;
    if (area.isEmpty()) {
    } else if (!areaIsOurs(QFile::encodeName(area), &problem)) {
        // Changed since it was chosen: chosen again at the next call.
        fw::area().path.clear();
    } else {
        QByteArray pattern = QFile::encodeName(area + QStringLiteral("/run-%1-XXXXXX").arg(qlonglong(::getpid())));
        if (!::mkdtemp(pattern.data())) {
            problem = QString::fromLocal8Bit(std::strerror(errno));
        } else {
            const int fd = ::open((pattern + kAlive).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                  0600);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
                problem = QString::fromLocal8Bit(std::strerror(errno));
                if (fd >= 0)
                    ::close(fd);
                QDir(QFile::decodeName(pattern)).removeRecursively();
            } else {
                const bool first = r.pid == 0;
                QStringList earlier;
                if (r.pid == ::getpid())
                    earlier = r.earlier + QStringList{r.folder};
                r = Run{::getpid(), area, QFile::decodeName(pattern), fd, earlier};
                if (first)
                    std::atexit(removeRunAtExit);
                return r.folder;
            }
        }
    }
    if (why)
        *why = QStringLiteral("No private temporary folder could be made in \"%1\" (%2).")
                   .arg(QDir::toNativeSeparators(area.isEmpty() ? areaPath() : area), problem);
    return QString();
}

QString temporaryFolderRefusal()
{
    QMutexLocker guard(&runLock());
    QString problem;
    chooseArea(&problem);
    return area().refusal;
}

std::unique_ptr<QTemporaryDir> scratchDir(QString* why)
{
    const QString folder = runFolder(why);
    if (folder.isEmpty())
        return nullptr;
    auto dir = std::make_unique<QTemporaryDir>(folder + QStringLiteral("/job-XXXXXX"));
    if (!dir->isValid()) {
        if (why)
            *why = QStringLiteral("No private temporary folder could be made in \"%1\" (%2).")
                       .arg(QDir::toNativeSeparators(folder), dir->errorString());
        return nullptr;
    }
    return dir;
}

QString scratchTemplate()
{
    QString why;
    const QString folder = runFolder(&why);
    if (folder.isEmpty()) {
        qCWarning(fwLog).noquote() << why;
        return QString();
    }
    return folder + QStringLiteral("/job-XXXXXX");
}

QString runLockPath()
{
    const QString folder = runFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1String(kAlive);
}

bool runIsAlive(const QString& lockPath)
{
    if (lockPath.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT; // one that cannot be looked at may still go
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void noteSideFile(const QString& path) { appendNote('+', path); }

void forgetSideFile(const QString& path) { appendNote('-', path); }

void noteLockFile(const QString& path) { appendNote('L', path); }

void forgetLockFile(const QString& path) { appendNote('l', path); }

QString makeSideFolder(const QString& prefix, QString* why)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        QString candidate = prefix;
        for (int i = 0; i < 6; ++i)
            candidate += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        // Noted before it exists, so a run killed the moment it is made
        // leaves nothing unnoted.
        appendNote('D', candidate);
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) == 0)
            return candidate;
        err = errno;
        appendNote('d', candidate);
    }
    if (why)
        *why = QString::fromLocal8Bit(std::strerror(err));
    return QString();
}

void forgetSideFolder(const QString& path) { appendNote('d', path); }

int sweepLeftovers()
{
    const QString shared = areaPath();
    QString own, current;
    {
        QMutexLocker guard(&runLock());
        if (run().pid == ::getpid())
            own = run().folder;
        if (area().temp == QDir::tempPath())
            current = area().path;
    }
    // The shared area, and the private ones earlier starts made while
    // another account held its name: the sweep runs whoever holds it.
    QStringList areas;
    if (areaIsOurs(QFile::encodeName(shared), nullptr))
        areas << shared;
    const QFileInfoList privateAreas =
        QDir(QDir::tempPath())
            .entryInfoList({QFileInfo(shared).fileName() + QStringLiteral("-??????")},
                           QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& f : privateAreas)
        if (areaIsOurs(QFile::encodeName(f.absoluteFilePath()), nullptr))
            areas << f.absoluteFilePath();
    int removed = 0;
    for (const QString& a : std::as_const(areas)) {
        const QFileInfoList runs =
            QDir(a).entryInfoList({QStringLiteral("run-*")}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
        for (const QFileInfo& f : runs) {
            if (f.absoluteFilePath() != own)
                removed += sweepRun(f.absoluteFilePath());
        }
        // A private area no run uses any more goes too (rmdir takes only an
        // empty one, so a run starting in it meanwhile keeps it).
        if (a != shared && a != current && ::rmdir(QFile::encodeName(a).constData()) == 0)
            ++removed;
    }
    if (removed > 0)
        qCInfo(fwLog) << "removed" << removed << "temporary files left by an earlier run";
    return removed;
}

qint64 freeBytes(const QString& folder)
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0)
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

void switchOffCoreDumps()
{
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_CORE, &none) != 0)
        qCWarning(fwLog) << "core dumps could not be switched off";
}

} // namespace fw
