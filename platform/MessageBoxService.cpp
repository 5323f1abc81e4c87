#include "platform/MessageBoxService.h"
#include "platform/Log.h"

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

namespace {
// A box with no window service installed is logged and answers its style.
int noService(const QString& caption, int style)
{
    qCInfo(fwLog).noquote() << "message box (no window service):" << caption;
    return style;
}
} // namespace

int MessageBoxes::fwMessageBox(const QString& caption, const QString& details, int style,
                             const QString& title, int image, bool defaultNo)
{
    if (!messageBoxService())
        return noService(caption, style);
    return showMessageBox(
        [&](MessageBoxService& s) { return s.fwMessageBox(caption, details, style, title, image, defaultNo); },
        style);
}

int MessageBoxes::fwMessageBox_2(const QString& caption, const QString& details, int style,
                               const QString& title, int image, const QString& yesTitle,
                               const QString& noTitle, bool defaultNo, bool patchLink)
{
    if (!messageBoxService())
        return noService(caption, style);
    return showMessageBox(
        [&](MessageBoxService& s) {
            return s.fwMessageBox_2(caption, details, style, title, image, yesTitle, noTitle, defaultNo, patchLink);
        },
        style);
}

int MessageBoxes::NewMessageDialog(const QString& caption, const QString& details, int style,
                                 const QString& title, bool inField, bool ignored)
{
    if (!messageBoxService())
        return noService(caption, style);
    return showMessageBox(
        [&](MessageBoxService& s) { return s.NewMessageDialog(caption, details, style, title, inField, ignored); },
        style);
}

} // namespace fw
