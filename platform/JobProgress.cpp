#include "platform/JobProgress.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace fw {

void JobProgress::setTotal(qint64 total)
{
    m_total.store(total < 0 ? 0 : total);
}

void JobProgress::setDone(qint64 done)
{
    m_done.store(done);
    const qint64 at = m_cancelAt.load();
    if (at >= 0 && done >= at)
        cancel();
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
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return question();
    int answer = 0;
    QMetaObject::invokeMethod(
        app, [&] { answer = question(); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace fw
