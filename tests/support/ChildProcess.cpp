/*
 * Starts a second process for a test and talks with it over a socket pair. The parent prepares
 * arguments, environment and descriptors, forks, and lets the child set up its account and limits
 * before exec; a separate pipe tells the parent whether that worked. A child started from this
 * executable arrives in runChildRole(), which looks up the registered function and hands it a
 * Channel on descriptor 3. From then on both sides exchange newline-ended text, and the parent
 * collects the exit status through reap(). The parent's waits work towards a deadline on the
 * steady clock, and a wait that runs out kills the child and is remembered in m_timedOut.
 */
#include "tests/support/ChildProcess.h"

#include "tests/support/LoginAccount.h"

#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fw::test {

namespace {

// The child's end of the socket, and where it tells the parent that exec
// failed (closed by a successful exec).
constexpr int kChannelFd = 3;
constexpr int kExecFailureFd = 4;
constexpr uid_t kNobodyUid = 65534;

std::map<std::string, Child::Role>& roles()
{
    // A static inside the function is built at its first use. Roles register from static
    // initialisers in other source files, whose order is not fixed, so a plain global map could
    // still be unbuilt when the first one arrives.
    static std::map<std::string, Child::Role> all;
    return all;
}

using SteadyClock = std::chrono::steady_clock;

int msLeft(SteadyClock::time_point deadline)
{
    // The result goes to poll(), where a negative number means no limit at all, so a passed
    // deadline becomes 0. The upper bound keeps the value inside an int.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left <= 0 ? 0 : int(std::min<long long>(left, 1 << 30));
}

bool sendAll(int fd, const QByteArray& bytes)
{
    // A stream socket may take only part of the bytes: if 4 of 10 are accepted, the next round
    // offers the remaining 6. MSG_NOSIGNAL turns a vanished reader into an error return; without
    // it SIGPIPE could end the test.
    qsizetype off = 0;
    while (off < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + off, size_t(bytes.size() - off), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        off += n;
    }
    return true;
}

// Waits until fd is readable (or closed); false when the limit passed.
bool readable(int fd, SteadyClock::time_point deadline)
{
    // The time left is worked out anew in each round, so a wait interrupted by signals does not
    // grow beyond its deadline.
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, msLeft(deadline));
        if (n > 0)
            return true;
        if (n == 0)
            return false;
        if (errno != EINTR)
            return true; // let the read say what is wrong
    }
}

// The executable of this test, or the copy other accounts may run.
QByteArray thisExecutable(bool otherAccount)
{
    if (otherAccount)
        return QFile::encodeName(runnableByOtherAccounts().program);
    char path[4096];
    // readlink() adds no terminating zero, so the length has to come from n. A failure gives an
    // empty array, which the constructor reports.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? QByteArray(path, n) : QByteArray();
}

// Writes an errno where the parent reads why the child did not start, and
// ends. Only plain system calls: the child has not exec'd yet.
[[noreturn]] void failInChild(int step)
{
    // errno is copied before write() can change it. The step is the index into the table of step
    // names in start(). _exit() skips exit handlers and the flushing of stdio buffers, which here
    // are copies of the parent's.
    const int what[2] = {step, errno};
    [[maybe_unused]] const ssize_t n = ::write(kExecFailureFd, what, sizeof what);
    ::_exit(127);
}

} // namespace

// ---- the child's side -------------------------------------------------------

void Child::Channel::say(const QByteArray& text) const { sendAll(kChannelFd, text + '\n'); }

void Child::Channel::waitForGo() const
{
    // The text is thrown away and the result ignored: whatever line comes first lets the role go
    // on, and so does a closed socket.
    QByteArray line;
    nextLine(&line);
}

// When the stream ends in the middle of a line the answer is false, but line still holds the bytes
// read up to then.
bool Child::Channel::nextLine(QByteArray* line) const
{
    // One byte at a time: what follows the line stays for the next call.
    line->clear();
    for (;;) {
        char c = 0;
        const ssize_t n = ::recv(kChannelFd, &c, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (c == '\n')
            return true;
        line->append(c);
    }
}

bool registerChildRole(const char* name, Child::Role role)
{
    // emplace() leaves an existing entry alone and reports false, so a second role cannot silently
    // replace the first.
    if (!roles().emplace(name, role).second) {
        std::fprintf(stderr, "two child roles named %s\n", name);
        std::abort();
    }
    // The value only gives FW_CHILD_ROLE something to initialise its static bool with, which is
    // what makes the registration run before main().
    return true;
}

bool hasChildRole(const char* name) { return roles().count(name) > 0; }

int runChildRole(int argc, char* argv[])
{
    // argv[1] is the "--child" switch and argv[2] the role, so the role's own arguments begin at
    // index 3.
    if (argc < 3) {
        std::fprintf(stderr, "Usage: %s --child ROLE [args]\n", argc > 0 ? argv[0] : "tests");
        return 2;
    }
    const auto it = roles().find(argv[2]);
    if (it == roles().end()) {
        std::fprintf(stderr, "no child role %s\n", argv[2]);
        return 2;
    }
    // Kept from what the role may start in turn: the parent reads until
    // the role's end closes it.
    ::fcntl(kChannelFd, F_SETFD, FD_CLOEXEC);
    QStringList args;
    for (int i = 3; i < argc; ++i)
        args << QFile::decodeName(argv[i]);
    // Channel keeps a reference to the count and a pointer to the array, and an application object
    // built from them needs both for its whole life, hence static. They hold the program name
    // alone, so the switch and the role's arguments are not parsed as application options.
    static int appArgc = 1;
    static char* appArgv[] = {argv[0], nullptr};
    const Child::Channel channel(args, appArgc, appArgv);
    return it->second(channel);
}

// ---- the parent's side ------------------------------------------------------

Child::Child(const char* role, const QStringList& args, const ChildOptions& options)
{
    if (!hasChildRole(role)) {
        m_startFailure = QStringLiteral("no child role %1").arg(QString::fromLatin1(role));
        return;
    }
    // Only root can change accounts. For any other user the account options have no effect and the
    // child runs as the test does. start() works out the same condition again, and the two must
    // agree, or the child could be told to run a file its account cannot reach.
    const bool otherAccount = ::geteuid() == 0 && (options.unprivileged || options.uid != uid_t(-1));
    const QByteArray executable = thisExecutable(otherAccount);
    if (executable.isEmpty()) {
        m_startFailure = otherAccount ? runnableByOtherAccounts().program.isEmpty()
                ? QStringLiteral("no folder every account may enter to run the child from")
                : QStringLiteral("no copy of the test for other accounts")
                                      : QStringLiteral("this executable not found");
        return;
    }
    // This is the layout runChildRole() expects: role "r" with the argument "/tmp/a" becomes
    // executable, --child, r, /tmp/a.
    QList<QByteArray> argv{executable, QByteArrayLiteral("--child"), QByteArray(role)};
    for (const QString& a : args)
        argv << QFile::encodeName(a);
    start(executable, argv, options);
}

Child::Child(const Program& program, const ChildOptions& options)
{
    if (program.argv.isEmpty()) {
        m_startFailure = QStringLiteral("no program");
        return;
    }
    QString path = program.argv.first();
    // The search uses the test's own PATH, not one given in options.environment. A relative path
    // with a slash is left as it is, and execve() resolves it after the change of working folder.
    if (!path.contains(QLatin1Char('/')))
        path = QStandardPaths::findExecutable(path);
    if (path.isEmpty()) {
        m_startFailure = QStringLiteral("%1 not found").arg(program.argv.first());
        return;
    }
    QList<QByteArray> argv;
    for (const QString& a : program.argv)
        argv << QFile::encodeName(a);
    start(QFile::encodeName(path), argv, options);
}

void Child::start(const QByteArray& executable, const QList<QByteArray>& args, const ChildOptions& options)
{
    // Everything the child needs is made here: after fork it only makes
    // system calls with it.
    std::vector<char*> argv;
    // The pointers lead into the byte arrays of args, which must stay alive and unchanged until
    // the fork has copied them.
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);

    QList<QByteArray> envStore;
    // The name is compared with its "=" included: "A=2" replaces "A=1" but leaves "AB=1" alone.
    auto setEnv = [&envStore](const QByteArray& entry) {
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        for (QByteArray& e : envStore)
            if (e.startsWith(name)) {
                e = entry;
                return;
            }
        envStore << entry;
    };
    if (!options.cleanEnvironment)
        for (char** e = environ; e && *e; ++e)
            envStore << QByteArray(*e);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || options.cleanEnvironment)
        setEnv(QByteArrayLiteral("QT_QPA_PLATFORM=offscreen"));
    const bool asRoot = ::geteuid() == 0;
    const bool otherAccount = asRoot && (options.unprivileged || options.uid != uid_t(-1));
    if (otherAccount)
        setEnv("FW_TEST_FIXTURES=" + QFile::encodeName(runnableByOtherAccounts().fixtures));
    // Applied last, so the caller's entries win over the platform and fixture settings above.
    for (const QString& e : options.environment)
        setEnv(QFile::encodeName(e));
    // Collected only once envStore is complete, because replacing an entry later would leave a
    // pointer to its old bytes.
    std::vector<char*> envp;
    for (const QByteArray& e : envStore)
        envp.push_back(const_cast<char*>(e.constData()));
    envp.push_back(nullptr);

    // unprivileged wins over uid, gid and groups. Otherwise a missing gid takes the number of the
    // uid: uid 1000 alone gives group 1000. With no uid either, the child skips the change of
    // account and these values go unused.
    const uid_t uid = options.unprivileged ? kNobodyUid : options.uid;
    const gid_t gid = options.unprivileged ? kNobodyUid : options.gid == gid_t(-1) ? gid_t(uid) : options.gid;
    std::vector<gid_t> groups;
    if (!options.unprivileged)
        for (gid_t g : options.groups)
            groups.push_back(g);
    const QByteArray workingDirectory = QFile::encodeName(
        !options.workingDirectory.isEmpty() ? options.workingDirectory : otherAccount ? QStringLiteral("/") : QString());
    const QByteArray output = QFile::encodeName(options.outputFile);
    const qint64 sizeLimit = options.fileSizeLimit;
    const pid_t parent = ::getpid();

    int sv[2];
    // Index 0 of each pair stays with the parent and index 1 goes to the child. Close-on-exec
    // keeps other programs the test starts from holding an end open, which would hide the end of
    // the stream.
    int failure[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
        m_startFailure = QStringLiteral("no socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (::pipe2(failure, O_CLOEXEC) != 0) {
        m_startFailure = QStringLiteral("no pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(sv[0]);
        ::close(sv[1]);
        return;
    }

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Plain system calls only from here to exec.
        const int channel = ::fcntl(sv[1], F_DUPFD_CLOEXEC, 10);
        // Both ends first move to 10 or above, because fork may hand them over as 3 or 4. If
        // failure[1] were 3, putting the channel there directly would close the failure pipe.
        const int failed = ::fcntl(failure[1], F_DUPFD_CLOEXEC, 10);
        if (channel < 0 || failed < 0 || ::dup2(failed, kExecFailureFd) < 0)
            ::_exit(127);
        ::fcntl(kExecFailureFd, F_SETFD, FD_CLOEXEC);
        // dup2() gives a copy without close-on-exec, so the channel survives into the new program.
        // Descriptor 4 had the flag set again just above, so that a successful exec closes it.
        if (::dup2(channel, kChannelFd) < 0)
            failInChild(1);
        if (!output.isEmpty()) {
            // Opened before the account and the working folder change: the test's rights apply,
            // and a relative name counts from the test's folder. Append mode keeps what the file
            // already holds.
            const int out = ::open(output.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0)
                failInChild(2);
        }
        // Nothing of the test's open files goes with it (a lock on a file
        // is dropped by the last descriptor that holds it).
        if (::syscall(SYS_close_range, kExecFailureFd + 1, ~0U, 0) != 0)
            for (int fd = kExecFailureFd + 1; fd < 65536; ++fd)
                ::close(fd);
        // The user id goes last, since without root the group calls would be refused. Real,
        // effective and saved ids are all set, so the child cannot switch back.
        if (uid != uid_t(-1) && asRoot) {
            // The thread's own credentials: raw calls, no library step.
            if (::syscall(SYS_setgroups, groups.size(), groups.empty() ? nullptr : groups.data()) != 0
                || ::syscall(SYS_setresgid, gid, gid, gid) != 0 || ::syscall(SYS_setresuid, uid, uid, uid) != 0)
                failInChild(3);
        }
        // Set after the credentials change, which clears it: the child goes
        // with the thread that started it, whatever ends that.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            failInChild(4);
        // 0 is a real limit, and only negative values mean none. An ignored signal stays ignored
        // through exec, so the new program sees the failed write instead of being ended. Only the
        // soft limit changes; a value above the hard one makes setrlimit() fail and is reported as
        // step 5.
        if (sizeLimit >= 0) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            rlimit r{};
            if (::sigaction(SIGXFSZ, &ignore, nullptr) != 0 || ::getrlimit(RLIMIT_FSIZE, &r) != 0)
                failInChild(5);
            r.rlim_cur = rlim_t(sizeLimit);
            if (::setrlimit(RLIMIT_FSIZE, &r) != 0)
                failInChild(5);
        }
        // Ignored signals and the blocked set would pass through exec, so SIGPIPE and the mask are
        // reset, whatever the test had done with them.
        struct sigaction deflt {};
        deflt.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &deflt, nullptr);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!workingDirectory.isEmpty() && ::chdir(workingDirectory.constData()) != 0)
            failInChild(6);
        ::execve(executable.constData(), argv.data(), envp.data());
        // Reached only when execve() failed, as it does not return otherwise.
        failInChild(7);
    }
    ::close(sv[1]);
    ::close(failure[1]);
    // The parent has just closed its copies of the child's ends. While it held them, neither the
    // failure pipe nor the socket could report the end of the stream.
    if (pid < 0) {
        m_startFailure = QStringLiteral("no fork: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(sv[0]);
        ::close(failure[0]);
        return;
    }
    m_pid = pid;
    m_socket = sv[0];
    // Closed by the exec: nothing to read then.
    int what[2] = {0, 0};
    // Three outcomes follow: 0 means the exec closed the pipe, a full pair of ints is a message
    // from failInChild(), and the initial -1 remains when nothing came in time.
    ssize_t n = -1;
    if (readable(failure[0], SteadyClock::now() + std::chrono::milliseconds(kPatienceMs)))
        while ((n = ::read(failure[0], what, sizeof what)) < 0 && errno == EINTR) {
        }
    ::close(failure[0]);
    if (n != 0) {
        static const char* const steps[] = {"",           "its channel",      "its output file",  "its account",
                                            "its parent", "its size limit", "its working folder", "exec"};
        // For example {6, ENOENT} gives "its working folder" followed by the system's text for a
        // missing file.
        m_startFailure = n == ssize_t(sizeof what)
            ? QStringLiteral("%1: %2").arg(QString::fromLatin1(steps[std::clamp(what[0], 0, 7)]),
                                           QString::fromLocal8Bit(std::strerror(what[1])))
            : QStringLiteral("no exec in time");
        // Collects the failed child so that no zombie stays behind. With m_pid back at -1,
        // started() is false and finish() answers NotStarted.
        while (::waitpid(pid, &m_status, 0) < 0 && errno == EINTR) {
        }
        m_done = true;
        m_pid = -1;
    }
}

Child::~Child()
{
    if (m_pid > 0 && !m_done)
        kill();
    if (m_socket >= 0)
        ::close(m_socket);
}

QByteArray Child::nextLine(int limitMs)
{
    // One deadline covers the whole line, however many pieces it arrives in.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        const qsizetype nl = m_pending.indexOf('\n');
        // Bytes behind the newline wait in m_pending. If "a\nb\nc" arrives at once, this call
        // returns "a", the next returns "b" without touching the socket, and the one after reads
        // on to complete "c".
        if (nl >= 0) {
            const QByteArray line = m_pending.left(nl);
            m_pending.remove(0, nl + 1);
            return line;
        }
        if (m_socket < 0)
            break;
        if (!readable(m_socket, deadline)) {
            // Nothing within the limit: it is stopped, so nothing waits on it.
            qWarning("child %d said nothing within %d ms; killed", int(m_pid), limitMs);
            // The mark stays set, so a later finish() answers TimedOut and not the SIGKILL sent
            // here.
            m_timedOut = true;
            kill();
            break;
        }
        char buf[4096];
        const ssize_t n = ::recv(m_socket, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        m_pending.append(buf, n);
    }
    // An unfinished last line is handed out once, and later calls then return empty. A blank line
    // from the child looks the same as that.
    const QByteArray rest = m_pending;
    m_pending.clear();
    return rest;
}

QByteArray Child::readAll(int limitMs)
{
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limitMs);
    // Starts with what nextLine() had read ahead, so the two can be mixed without losing text.
    // Newlines are kept, and after a time-out the part received so far is still returned.
    QByteArray all = m_pending;
    m_pending.clear();
    while (m_socket >= 0) {
        if (!readable(m_socket, deadline)) {
            qWarning("child %d did not end within %d ms; killed", int(m_pid), limitMs);
            m_timedOut = true;
            kill();
            break;
        }
        char buf[4096];
        const ssize_t n = ::recv(m_socket, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        all.append(buf, n);
    }
    return all;
}

// This is an ordinary line, so it waits in the socket if the child has not reached waitForGo()
// yet.
void Child::go() { tell(QByteArrayLiteral("go")); }

void Child::tell(const QByteArray& line)
{
    if (m_socket >= 0)
        sendAll(m_socket, line + '\n');
}

void Child::closeInput()
{
    // Closes the sending direction only; what the child says can still be read.
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_WR);
}

bool Child::reap(int limitMs)
{
    // waitpid() has no time limit of its own, so it is polled with pauses of 1, 2, 4 ms and so on
    // up to 50. A child that ends after 5 ms is noticed at about 7. The status is checked before
    // the deadline, so even a limit of 0 looks once.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limitMs);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const pid_t r = ::waitpid(m_pid, &m_status, WNOHANG);
        if (r == m_pid || (r < 0 && errno == ECHILD)) {
            m_done = true;
            return true;
        }
        if (r < 0 && errno != EINTR)
            return false;
        if (SteadyClock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

int Child::finish(int limitMs)
{
    if (m_pid <= 0)
        return NotStarted;
    // Once m_done is set, the stored status is used again, so finish() may be called repeatedly.
    if (!m_done && !reap(limitMs)) {
        qWarning("child %d did not end within %d ms; killed", int(m_pid), limitMs);
        m_timedOut = true;
        ::kill(m_pid, SIGKILL);
        reap(kPatienceMs);
    }
    if (m_timedOut)
        return TimedOut;
    // Exit code 3 gives 3, while SIGKILL, signal 9, gives -10; negative values therefore cannot be
    // mistaken for exit codes.
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1 - WTERMSIG(m_status);
}

void Child::kill()
{
    // A collected child is left alone, because the system may have given its pid to another
    // process.
    if (m_pid > 0 && !m_done) {
        ::kill(m_pid, SIGKILL);
        // A killed process ends once the system lets it go (a process in
        // the middle of a disk write ends after it).
        reap(kPatienceMs);
    }
}

} // namespace fw::test
