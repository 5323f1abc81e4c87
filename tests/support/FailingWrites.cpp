/*
 * Creates shortages for tests and helps them run code under another account. Two guard objects
 * lower a limit of the whole process, on file size or on open descriptors, and put the old one
 * back when destroyed, so nested guards must end in reverse order. Other functions run a child
 * role and turn its outcome into one string, or check the wording of an error message. The rest
 * find and open folders that other accounts can enter.
 */
#include "tests/support/FailingWrites.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw::test {

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit r{};
    if (::getrlimit(RLIMIT_FSIZE, &r) != 0)
        return;
    m_before[0] = r.rlim_cur;
    m_before[1] = r.rlim_max;
    // By default this signal ends the process, so it is ignored before the limit drops; writes
    // past the limit then fail with EFBIG. Only the soft limit is lowered, which lets the
    // destructor raise it again without root.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    m_handled = m_handler != SIG_ERR;
    r.rlim_cur = rlim_t(bytes);
    m_set = ::setrlimit(RLIMIT_FSIZE, &r) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit goes back before the handler does. The other way round, a write in between could
    // still raise the signal with its old effect.
    if (m_set) {
        const rlimit r{rlim_t(m_before[0]), rlim_t(m_before[1])};
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    if (m_handled)
        std::signal(SIGXFSZ, m_handler);
}

FewDescriptors::FewDescriptors(int spare)
{
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0)
        return;
    m_before[0] = r.rlim_cur;
    m_before[1] = r.rlim_max;
    // A small limit keeps the filling below short. Descriptors already open at higher numbers stay
    // usable, since the limit only concerns new ones.
    r.rlim_cur = 256;
    if (::setrlimit(RLIMIT_NOFILE, &r) != 0)
        return;
    m_set = true;
    // Opens until the system refuses. With 10 numbers below 256 in use, 246 are taken here; spare
    // = 3 then gives three back, so the fourth open in the test fails.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        m_taken << fd;
    for (int i = 0; i < spare && !m_taken.isEmpty(); ++i)
        ::close(m_taken.takeLast());
}

FewDescriptors::~FewDescriptors()
{
    for (const int fd : std::as_const(m_taken))
        ::close(fd);
    if (m_set) {
        const rlimit r{rlim_t(m_before[0]), rlim_t(m_before[1])};
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
}

// An empty result means the message is fine; otherwise the text says what is wrong. The required
// phrases must match in case, while the misleading ones are found in any case.
QString descriptorWantMistold(const QString& told, const QStringList& alsoWrong)
{
    if (!told.contains(QLatin1String("limit on open files")) || !told.contains(QLatin1String("Close"))
        || !told.contains(QLatin1String("raise the limit on open files")))
        return QStringLiteral("names neither the limit on open files nor what helps: ") + told;
    QStringList wrong{QStringLiteral("read-only"), QStringLiteral("Read & Write"), QStringLiteral("write access"),
                      QStringLiteral("writable"), QStringLiteral("may not"), QStringLiteral("damaged"),
                      QStringLiteral("did not pass"), QStringLiteral("restore"), QStringLiteral("read and written"),
                      QStringLiteral("not a database")};
    wrong += alsoWrong;
    for (const QString& w : std::as_const(wrong))
        if (told.contains(w, Qt::CaseInsensitive))
            return QStringLiteral("says \"%1\": %2").arg(w, told);
    return QString();
}

QString inChild(const char* role, const QStringList& args, const ChildOptions& options)
{
    Child child(role, args, options);
    if (!child.started())
        return QStringLiteral("child not started: ") + child.startFailure();
    // Read before waiting for the end: a child with much to say could otherwise block on a full
    // socket and not finish. A positive exit code is not passed on, so a role has to say what went
    // wrong.
    QByteArray said = child.readAll();
    const int code = child.finish();
    if (code == Child::TimedOut)
        return QStringLiteral("child did not end in time");
    // Reverses the coding of finish(): -10 becomes signal 9.
    if (code < 0)
        return QStringLiteral("child ended by signal %1").arg(-1 - code);
    // Only the last newline goes: "a\nb\n" becomes "a\nb".
    if (said.endsWith('\n'))
        said.chop(1);
    return QString::fromUtf8(said);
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
        // Entering a folder needs just the execute bit for others, so reading and writing are not
        // checked.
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
    // When no base is open to everyone, the usual temporary folder serves. Name "db" under /tmp
    // gives "/tmp/db-XXXXXX".
    return (base.isEmpty() ? QDir::tempPath() : base) + QLatin1Char('/') + name + QStringLiteral("-XXXXXX");
}

void openFolderToChild(const QString& folder, bool writable)
{
    QDir dir(folder);
    ::chmod(QFile::encodeName(dir.absolutePath()).constData(), writable ? 0777 : 0555);
    // Only the test's own folders below the temporary folder (or the one
    // other accounts reach) are opened.
    const QString temp = QDir(QDir::tempPath()).canonicalPath();
    // The slash in the comparison keeps /tmp2 from counting as below /tmp.
    const QString top = dir.canonicalPath().startsWith(temp + QLatin1Char('/')) ? temp : reachableTempBase();
    if (top.isEmpty())
        return;
    // The climb stops before top itself. For /tmp/t/x/y, y gets the mode set above, x and t are
    // opened for passing through, and /tmp stays as it is.
    while (dir.cdUp() && dir.canonicalPath().startsWith(top + QLatin1Char('/'))) {
        struct stat st {};
        const QByteArray path = QFile::encodeName(dir.canonicalPath());
        // Adds reading and entering for group and others to the present bits, so 0700 becomes
        // 0755, and special bits such as sticky are kept.
        if (::stat(path.constData(), &st) == 0)
            ::chmod(path.constData(), (st.st_mode & 07777) | 0055);
    }
}

} // namespace fw::test
