#include "tests/support/FailingWrites.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fw::test {

namespace {
constexpr uid_t kNobody = 65534;
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit r{};
    if (::getrlimit(RLIMIT_FSIZE, &r) != 0)
        return;
    m_before[0] = r.rlim_cur;
    m_before[1] = r.rlim_max;
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    m_handled = m_handler != SIG_ERR;
    r.rlim_cur = rlim_t(bytes);
    m_set = ::setrlimit(RLIMIT_FSIZE, &r) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_set) {
        const rlimit r{rlim_t(m_before[0]), rlim_t(m_before[1])};
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    if (m_handled)
        std::signal(SIGXFSZ, m_handler);
}

QString inChild(const char* role, const QStringList& args, const ChildOptions& options)
{
    Child child(role, args, options);
    if (!child.started())
        return QStringLiteral("child not started: ") + child.startFailure();
    QByteArray said = child.readAll();
    const int code = child.finish();
    if (code == Child::TimedOut)
        return QStringLiteral("child did not end in time");
    if (code < 0)
        return QStringLiteral("child ended by signal %1").arg(-1 - code);
    if (said.endsWith('\n'))
        said.chop(1);
    return QString::fromUtf8(said);
}

QString inChild(const ChildLimits& limits, const std::function<QString()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("child not started: no pipe");
    const pid_t pid = ::fork();
    if (pid < 0)
        return QStringLiteral("child not started: no fork");
    if (pid == 0) {
        ::close(fds[0]);
        bool ready = true;
        if (limits.unprivileged && ::geteuid() == 0)
            ready = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        if (ready && limits.fileSizeLimit >= 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{};
            ::getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = rlim_t(limits.fileSizeLimit);
            ready = ::setrlimit(RLIMIT_FSIZE, &r) == 0;
        }
        const QByteArray out = ready ? work().toUtf8() : QByteArrayLiteral("child could not set its limits");
        // The pipe is not a file: the size limit does not reach it.
        qsizetype sent = 0;
        while (sent < out.size()) {
            const ssize_t n = ::write(fds[1], out.constData() + sent, size_t(out.size() - sent));
            if (n <= 0)
                break;
            sent += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray in;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        in.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return QStringLiteral("child ended by signal %1").arg(WTERMSIG(status));
    return QString::fromUtf8(in);
}

namespace {
// Whether every account may enter folder and each folder above it.
bool enterableByAll(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return false;
    for (;;) {
        struct stat st {};
        if (::stat(QFile::encodeName(dir.canonicalPath()).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        if (dir.isRoot())
            return true;
        dir.cdUp();
    }
}
} // namespace

QString reachableTempBase()
{
    for (const QString& base : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
                                QStringLiteral("/dev/shm")})
        if (enterableByAll(base))
            return QDir(base).canonicalPath();
    return QString();
}

QString reachableTempTemplate(const QString& name)
{
    const QString base = reachableTempBase();
    return (base.isEmpty() ? QDir::tempPath() : base) + QLatin1Char('/') + name + QStringLiteral("-XXXXXX");
}

void openFolderToChild(const QString& folder, bool writable)
{
    QDir dir(folder);
    ::chmod(QFile::encodeName(dir.absolutePath()).constData(), writable ? 0777 : 0555);
    // Only the test's own folders below the temporary folder (or the one
    // other accounts reach) are opened.
    const QString temp = QDir(QDir::tempPath()).canonicalPath();
    const QString top = dir.canonicalPath().startsWith(temp + QLatin1Char('/')) ? temp : reachableTempBase();
    if (top.isEmpty())
        return;
    while (dir.cdUp() && dir.canonicalPath().startsWith(top + QLatin1Char('/'))) {
        struct stat st {};
        const QByteArray path = QFile::encodeName(dir.canonicalPath());
        if (::stat(path.constData(), &st) == 0)
            ::chmod(path.constData(), (st.st_mode & 07777) | 0055);
    }
}

} // namespace fw::test
