#pragma once
// Objects that belong to one thread (a database connection, the message
// boxes) check that they are used from it. A use from another thread is a
// fault in the program: it is logged (critical) in every build and, in a
// debug build or when made fatal (the tests do), stops the program on the
// spot so that testing cannot miss it.

class QThread;

namespace fw {

// Logs (and, when fatal, aborts) when the calling thread is not owner.
// Answers whether the thread was right. A null owner accepts any thread.
bool checkThread(const QThread* owner, const char* what);

// The thread of the application object (the windows' thread); null before
// the application object exists.
QThread* windowThread();

// Whether a use from the wrong thread stops the program: on in a debug
// build, off in a release build until set.
void setThreadChecksFatal(bool fatal);
bool threadChecksFatal();

// While it lives, a use from the wrong thread is logged only: for a test that
// makes one on purpose to see it reported.
class ThreadChecksLogOnly {
public:
    ThreadChecksLogOnly() : m_was(threadChecksFatal()) { setThreadChecksFatal(false); }
    ~ThreadChecksLogOnly() { setThreadChecksFatal(m_was); }
    ThreadChecksLogOnly(const ThreadChecksLogOnly&) = delete;
    ThreadChecksLogOnly& operator=(const ThreadChecksLogOnly&) = delete;

private:
    bool m_was;
};

} // namespace fw
