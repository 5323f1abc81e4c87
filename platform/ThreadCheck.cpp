#include "platform/ThreadCheck.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QThread>

namespace fw {

bool checkThread(const QThread* owner, const char* what)
{
    if (!owner || QThread::currentThread() == owner)
        return true;
    qCCritical(fwLog) << what << "used from a thread it does not belong to";
#ifndef QT_NO_DEBUG
    qFatal("%s used from a thread it does not belong to", what);
#endif
    return false;
}

QThread* windowThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->thread() : nullptr;
}

} // namespace fw
