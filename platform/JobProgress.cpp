/*
 * Keeps a job's progress and carries cancels and questions between the job's thread and the
 * window's. Each object lists itself while it lives, so that cancelEvery() can reach it.
 */
#include "platform/JobProgress.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <QThread>

namespace fw {

namespace {
// Every progress that lives, for the session's end.
QMutex& everyLock()
{
    // Never deleted, so a progress destroyed during exit still finds it.
    static auto* m = new QMutex;
    return *m;
}

QList<JobProgress*>& every()
{
    static auto* list = new QList<JobProgress*>;
    return *list;
}
} // namespace

JobProgress::JobProgress()
{
    QMutexLocker guard(&everyLock());
    every().append(this);
}

JobProgress::~JobProgress()
{
    QMutexLocker guard(&everyLock());
    every().removeOne(this);
}

void JobProgress::cancelEvery()
{
    // Held throughout, so no progress finishes its destructor while it is being cancelled.
    QMutexLocker guard(&everyLock());
    for (JobProgress* p : std::as_const(every()))
        p->cancel();
}

void JobProgress::setTotal(qint64 total)
{
    m_total.store(total < 0 ? 0 : total);
}

void JobProgress::setDone(qint64 done)
{
    m_done.store(done);
    const qint64 at = m_cancelAt.load();
    // At or past: with a limit of 10, a step from 8 to 12 still cancels; -1 means no limit.
    if (at >= 0 && done >= at)
        cancel();
    if (m_doneHook)
        m_doneHook(done);
}

void JobProgress::setLabel(const QString& label)
{
    QMutexLocker lock(&m_labelLock);
    m_label = label;
}

QString JobProgress::label() const
{
    QMutexLocker lock(&m_labelLock);
    return m_label;
}

int JobProgress::ask(const std::function<int()>& question)
{
    auto asked = [this, &question] {
        if (m_askingHook)
            m_askingHook(true);
        const int answer = question();
        if (m_askingHook)
            m_askingHook(false);
        return answer;
    };
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the caller's own thread would deadlock.
    if (!app || QThread::currentThread() == app->thread())
        return asked();
    int answer = 0;
    QMetaObject::invokeMethod(
        app, [&] { answer = asked(); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace fw
