#pragma once
// A second process for tests that need one: a forked child that holds a file
// (its own locks, as another copy of the program would), or that runs with
// limits of its own (RLIMIT_FSIZE). The child runs only the function given
// and ends with _exit, so it never returns into the test framework.

#include <QByteArray>
#include <functional>
#include <sys/types.h>

namespace fw::test {

// A child told what to do, which says what it did through a pipe.
class Child {
public:
    // Starts body in a child. body gets a channel: say() sends text to the
    // parent, waitForGo() waits until the parent calls go() (or goes away).
    struct Channel {
        int toParent = -1;
        int fromParent = -1;
        void say(const QByteArray& text) const;
        void waitForGo() const;
    };
    explicit Child(const std::function<int(const Channel&)>& body);
    ~Child(); // kills the child if it still runs
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Text the child said up to (but not including) the next newline; empty
    // when the child ended first.
    QByteArray nextLine();
    // Lets the child go on past waitForGo().
    void go();
    // Waits for the end: the exit code, or -1 - signal when killed by one.
    int finish();
    // Ends the child at once, as a crash or kill -9 would.
    void kill();

private:
    pid_t m_pid = -1;
    int m_fromChild = -1;
    int m_toChild = -1;
    QByteArray m_pending;
    int m_status = 0;
    bool m_done = false;
};

} // namespace fw::test
