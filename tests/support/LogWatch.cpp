/*
 * Puts itself in front of the message handler and finds the living watch through one global
 * pointer, so one watch may live at a time.
 */
#include "tests/support/LogWatch.h"

#include <atomic>

namespace fw::test {

namespace {
std::atomic<LogWatch*> g_watch{nullptr};
}

LogWatch::LogWatch(const QRegularExpression& pattern) : m_pattern(pattern)
{
    // Stored before the handler goes in, so the first message already finds the watch.
    g_watch.store(this);
    m_previous = qInstallMessageHandler(&LogWatch::handler);
}

LogWatch::~LogWatch()
{
    qInstallMessageHandler(m_previous);
    g_watch.store(nullptr);
}

QStringList LogWatch::lines() const
{
    QMutexLocker lock(&m_lock);
    return m_lines;
}

void LogWatch::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    LogWatch* w = g_watch.load();
    if (!w)
        return;
    if (w->m_pattern.match(message).hasMatch()) {
        QMutexLocker lock(&w->m_lock);
        w->m_lines << message;
    }
    if (w->m_previous)
        w->m_previous(type, context, message);
}

} // namespace fw::test
