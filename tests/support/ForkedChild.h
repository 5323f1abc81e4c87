#pragma once
// The forked child that runs a function of the test, on its way out: a
// child that runs the program's code is started again as a process of its
// own (ChildProcess.h), since a forked copy of a threaded program may wait
// forever on a lock or a thread it does not have.

#include <QByteArray>
#include <functional>
#include <sys/types.h>

namespace fw::test {

// A child told what to do, which says what it did through a pipe.
class ForkedChild {
public:
    // Starts body in a child. body gets a channel: say() sends text to the
    // parent, waitForGo() waits until the parent calls go() (or goes away).
    struct Channel {
        int toParent = -1;
        int fromParent = -1;
        void say(const QByteArray& text) const;
        void waitForGo() const;
    };
    explicit ForkedChild(const std::function<int(const Channel&)>& body);
    ~ForkedChild(); // kills the child if it still runs
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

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
