/*
 * Compares the calling thread with an object's owner and reports a mismatch, ending the program
 * when a process-wide flag, on in debug builds, says so.
 */
#include "platform/ThreadCheck.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace fw {

namespace {
#ifndef QT_NO_DEBUG
std::atomic<bool> g_fatal{true};
#else
std::atomic<bool> g_fatal{false};
#endif
} // namespace

void setThreadChecksFatal(bool fatal)
{
    g_fatal = fatal;
}

bool threadChecksFatal()
{
    return g_fatal;
}

bool checkThread(const QThread* owner, const char* what)
{
    if (!owner || QThread::currentThread() == owner)
        return true;
    qCCritical(fwLog) << what << "used from a thread it does not belong to";
    if (g_fatal)
        qFatal("%s used from a thread it does not belong to", what);
    return false;
}

QThread* windowThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    // checkThread() takes this null as an owner that accepts any thread.
    return app ? app->thread() : nullptr;
}

} // namespace fw
