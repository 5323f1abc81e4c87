#pragma once
// A second process for tests that need one: another copy of the program
// holding a file (its own locks, as the kernel sees them), a run killed in
// the middle of its work, a run whose files may not grow (RLIMIT_FSIZE), or
// one working as another account.
//
// The child is this test executable started again (fork, then exec at
// once) in a role registered by name, with FW_CHILD_ROLE:
//
//     FW_CHILD_ROLE(sidefile_half_written) // the role's body; `channel` is the parent
//     {
//         QCoreApplication app(channel.argc, channel.argv); // when Qt needs one
//         SideFile side(channel.args.at(0));
//         ...
//         channel.say("written");  // a line to the parent
//         channel.waitForGo();     // until the parent's go() (or its end)
//         return 0;                // the child's exit code
//     }
//
//     fw::test::Child child("sidefile_half_written", {folder});
//     QCOMPARE(child.nextLine(), QByteArray("written"));
//     child.kill();                // as kill -9 would, where it waits
//     QCOMPARE(child.finish(), -1 - SIGKILL);
//
// Between fork and exec the child makes only plain system calls (its
// account, limits and descriptors), so no lock or thread of the test can
// stop it; the program's code runs only after exec, in a process of its
// own. Every wait has a limit: past it the child is killed and the wait
// says so (Child::TimedOut). A child is killed when its Child goes, and by
// the system when the thread that started it ends (a test that aborts or
// times out leaves no process behind); start children from the test's
// own thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <utility>

namespace fw::test {

// How the child runs. Aggregate order kept: {fileSizeLimit, unprivileged}.
struct ChildOptions {
    // Bytes its files may grow to; SIGXFSZ is ignored, so the system
    // answers a write past it with EFBIG, as it does a program over its
    // limit. -1: no limit.
    qint64 fileSizeLimit = -1;
    // As root: runs as the unprivileged account "nobody" (65534, no
    // supplementary groups), so that folders' permissions hold.
    bool unprivileged = false;
    // As root: runs as this account (uid, its primary group and groups).
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    QList<gid_t> groups = {};
    // Empty: the test's own, or "/" for another account (the test's
    // folder may be closed to it).
    QString workingDirectory = {};
    // NAME=value, added to (or replacing in) the test's environment, or
    // the whole environment with cleanEnvironment.
    QStringList environment = {};
    bool cleanEnvironment = false;
    // A file its output (stdout and stderr) goes to, made when missing;
    // empty: the test's own output.
    QString outputFile = {};
};

class Child {
public:
    // Results of finish() that are no exit code.
    static constexpr int NotStarted = -1000;
    static constexpr int TimedOut = -2000;
    // How long one wait lasts at most (below Qt Test's limit for a test
    // function): a busy machine is slow, not wrong.
    static constexpr int kPatienceMs = 240 * 1000;

    // The child's side of the pipe, handed to its role.
    class Channel {
    public:
        // What the parent gave after the role's name.
        QStringList args;
        // For an application object: the program's name alone.
        int& argc;
        char** argv;

        // A line to the parent (text should hold no newline of its own,
        // unless the parent reads everything with readAll).
        void say(const QByteArray& text) const;
        void say(const QString& text) const { say(text.toUtf8()); }
        void say(const char* text) const { say(QByteArray(text)); }
        // Waits until the parent calls go() (or ends).
        void waitForGo() const;
        // The parent's next line (tell()); false once it ended or closed.
        bool nextLine(QByteArray* line) const;

        Channel(QStringList a, int& c, char** v) : args(std::move(a)), argc(c), argv(v) {}
    };
    using Role = int (*)(const Channel&);

    // Starts this executable again in the registered role, with args.
    explicit Child(const char* role, const QStringList& args = {}, const ChildOptions& options = {});
    // Starts another program (program[0], found on PATH when no path).
    struct Program {
        QStringList argv;
    };
    explicit Child(const Program& program, const ChildOptions& options = {});
    ~Child(); // kills the child if it still runs
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0; }
    // Why it did not start; empty when it did.
    QString startFailure() const { return m_startFailure; }
    pid_t pid() const { return m_pid; }

    // The next line the child said (without its newline); empty when it
    // ended first, or when none came within the limit (it is then killed).
    QByteArray nextLine(int limitMs = kPatienceMs);
    // Everything the child said until it ended (or the limit passed).
    QByteArray readAll(int limitMs = kPatienceMs);
    // Lets the child go on past waitForGo().
    void go();
    // A line to the child (its Channel::nextLine).
    void tell(const QByteArray& line);
    // Closes the way to the child: its nextLine answers false.
    void closeInput();
    // Waits for its end: the exit code, -1 - signal when a signal ended it,
    // TimedOut when it was still running at the limit (it is killed then).
    int finish(int limitMs = kPatienceMs);
    // Ends the child at once, as a crash or kill -9 would, and waits for it.
    void kill();
    // True once finish() ran out of time for it.
    bool timedOut() const { return m_timedOut; }

private:
    void start(const QByteArray& executable, const QList<QByteArray>& argv, const ChildOptions& options);
    bool reap(int limitMs);

    pid_t m_pid = -1;
    int m_socket = -1;
    QByteArray m_pending;
    int m_status = 0;
    bool m_done = false;
    bool m_timedOut = false;
    QString m_startFailure;
};

// Registers a role under name (a duplicate name stops the executable at
// its start). Use FW_CHILD_ROLE.
bool registerChildRole(const char* name, Child::Role role);
// Whether this executable has the role.
bool hasChildRole(const char* name);

// For the tests' main(): runs the role named by argv ("--child" <role>
// <args...>) and answers its exit code.
int runChildRole(int argc, char* argv[]);

} // namespace fw::test

#define FW_CHILD_ROLE(name)                                                                                  \
    static int fwChildRole_##name(const fw::test::Child::Channel& channel);                                \
    [[maybe_unused]] static const bool fwChildRoleRegistered_##name =                                       \
        fw::test::registerChildRole(#name, fwChildRole_##name);                                             \
    static int fwChildRole_##name([[maybe_unused]] const fw::test::Child::Channel& channel)
