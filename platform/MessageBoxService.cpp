#include "platform/MessageBoxService.h"

#include "platform/ThreadCheck.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace fw {
namespace {
MessageBoxService* g_service = nullptr;
}
MessageBoxService* messageBoxService() { return g_service; }
void setMessageBoxService(MessageBoxService* s) { g_service = s; }

int showMessageBox(const std::function<int(MessageBoxService&)>& box, int fallback)
{
    MessageBoxService* service = g_service;
    if (!service)
        return fallback;
    QThread* windows = windowThread();
    if (checkThread(windows, "a message box"))
        return box(*service);
    int answer = fallback;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { answer = box(*service); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace fw
