#include "platform/ThreadStart.h"

#include "platform/Failure.h"
#include "platform/Log.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <sys/select.h>

namespace fw {

namespace {

// Qt later limited the pool it paints with to about this many threads: more
// make painting no faster, and each holds a descriptor for good.
constexpr int kSharedThreads = 4;
// How long the pool's threads may take to start; past it the pool keeps
// what started.
constexpr int kStartingMs = 30 * 1000;

} // namespace

void raiseOpenFilesLimit()
{
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0)
        return;
    const rlim_t wanted = r.rlim_max == RLIM_INFINITY ? rlim_t(FD_SETSIZE) : std::min<rlim_t>(r.rlim_max, FD_SETSIZE);
    if (r.rlim_cur != RLIM_INFINITY && r.rlim_cur < wanted) {
        r.rlim_cur = wanted;
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
}

int keepSharedThreads()
{
    static std::mutex lock;
    static bool kept = false;
    const std::lock_guard<std::mutex> hold(lock);
    if (kept)
        return 0;
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool)
        return 0;
    const int count = std::clamp(QThread::idealThreadCount(), 1, kSharedThreads);
    if (const int err = wantOfDescriptors(count * kThreadDescriptors))
        return err;
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(count);
    // Each task holds its thread until every one runs, so each runs on a
    // thread of its own; idle from then on, the threads wait for work.
    auto started = std::make_shared<QSemaphore>();
    auto go = std::make_shared<QSemaphore>();
    for (int i = 0; i < count; ++i)
        pool->start([started, go] {
            started->release();
            go->acquire();
        });
    if (!started->tryAcquire(count, kStartingMs))
        qCWarning(fwLog) << "Not every thread of the shared pool started";
    go->release(count);
    kept = true;
    return 0;
}

int wantForThread(int alsoOpened)
{
    if (const int err = keepSharedThreads())
        return err;
    return wantOfDescriptors(kThreadDescriptors + alsoOpened);
}

} // namespace fw
