/*
 * Sends Qt's messages to syslog at a matching priority, then hands all but debug messages to the
 * handler that was installed before.
 */
#include "platform/Log.h"

#include <syslog.h>
#include <cstdio>

Q_LOGGING_CATEGORY(fwLog, "fennowick")

namespace fw {
namespace {
QtMessageHandler g_previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    int prio = LOG_INFO;
    switch (type) {
    case QtDebugMsg: prio = LOG_DEBUG; break;
    case QtInfoMsg: prio = LOG_INFO; break;
    case QtWarningMsg: prio = LOG_WARNING; break;
    case QtCriticalMsg: prio = LOG_ERR; break;
    case QtFatalMsg: prio = LOG_CRIT; break;
    }
    // The fixed format keeps percent signs in a message from being read as conversions.
    syslog(prio, "%s", msg.toUtf8().constData());
    if (g_previous && type != QtDebugMsg)
        g_previous(type, ctx, msg);
}
} // namespace

void installSystemLog(const char* ident)
{
    // openlog keeps the pointer, so ident must outlive the logging.
    openlog(ident, LOG_PID, LOG_USER);
    g_previous = qInstallMessageHandler(handler);
}
} // namespace fw
