#include "platform/MessageBoxService.h"
#include "platform/Log.h"

#include "platform/ThreadCheck.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <QThread>

#include <utility>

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

// The BoxesWait alive on the windows' thread, and the boxes that wait.
int g_waits = 0;
QList<std::function<void(MessageBoxService&)>>& waiting()
{
    static QList<std::function<void(MessageBoxService&)>> boxes;
    return boxes;
}

// A box that only tells is kept for later while boxes wait (true: it was).
// The caller's values are copied into it.
bool keptForLater(bool onlyTells, const QString& caption, std::function<void(MessageBoxService&)> box)
{
    if (g_waits == 0 || QThread::currentThread() != windowThread())
        return false;
    if (!onlyTells) {
        qCCritical(fwLog).noquote() << "a question is asked while a file is held:" << caption;
        return false;
    }
    waiting().append(std::move(box));
    return true;
}

// fwMessageBox's styles: 0x10 Cancel, 0x08 No; without either, OK alone.
bool onlyOk(int style) { return (style & 0x18) == 0; }
constexpr int kOk = 2;
} // namespace

BoxesWait::BoxesWait()
{
    if (QThread::currentThread() != windowThread())
        return;
    m_counted = true;
    ++g_waits;
}

BoxesWait::~BoxesWait()
{
    if (!m_counted || --g_waits > 0)
        return;
    // Taken first: a box shown now may make others wait again.
    const QList<std::function<void(MessageBoxService&)>> boxes = std::exchange(waiting(), {});
    for (const auto& box : boxes)
        if (MessageBoxService* service = messageBoxService())
            box(*service);
}

int MessageBoxes::fwMessageBox(const QString& caption, const QString& details, int style,
                             const QString& title, int image, bool defaultNo)
{
    if (!messageBoxService())
        return noService(caption, style);
    if (keptForLater(onlyOk(style), caption, [=](MessageBoxService& s) {
            s.fwMessageBox(caption, details, style, title, image, defaultNo);
        }))
        return kOk;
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
    if (keptForLater(onlyOk(style), caption, [=](MessageBoxService& s) {
            s.fwMessageBox_2(caption, details, style, title, image, yesTitle, noTitle, defaultNo, patchLink);
        }))
        return kOk;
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
    // Its style 4 is OK alone; any other asks Yes or No.
    if (keptForLater(style == 4, caption, [=](MessageBoxService& s) {
            s.NewMessageDialog(caption, details, style, title, inField, ignored);
        }))
        return kOk;
    return showMessageBox(
        [&](MessageBoxService& s) { return s.NewMessageDialog(caption, details, style, title, inField, ignored); },
        style);
}

} // namespace fw
