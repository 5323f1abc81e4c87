#pragma once
// Collects the log lines that match a pattern, from any thread, while it
// lives; every line still goes on to the handler that was installed before.

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

namespace fw::test {

class LogWatch {
public:
    explicit LogWatch(const QRegularExpression& pattern);
    ~LogWatch();
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    QStringList lines() const;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QRegularExpression m_pattern;
    mutable QMutex m_lock;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// The line a connection or a message box used off its own thread leaves.
inline QRegularExpression wrongThreadLine()
{
    return QRegularExpression(QStringLiteral("used from a thread it does not belong to"));
}

} // namespace fw::test
