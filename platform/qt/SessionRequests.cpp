#include "platform/SessionEnd.h"
#include "platform/qt/QtPlatform.h"

#include <QGuiApplication>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

namespace fw {

#ifndef QT_NO_SESSIONMANAGER
namespace {

// Qt's session manager behind the program's own request.
class QtSaveWorkRequest : public SaveWorkRequest {
public:
    explicit QtSaveWorkRequest(QSessionManager& manager) : m_manager(manager) {}
    bool allowsInteraction() override { return m_manager.allowsInteraction(); }
    void release() override { m_manager.release(); }
    void cancel() override { m_manager.cancel(); }

private:
    QSessionManager& m_manager;
};

} // namespace
#endif

void forwardSessionRequests()
{
#ifndef QT_NO_SESSIONMANAGER
    // Answered inside the signal, as the session manager expects: its
    // questions and saves are over when the signal returns.
    QObject::connect(
        qApp, &QGuiApplication::commitDataRequest, qApp,
        [](QSessionManager& manager) {
            QtSaveWorkRequest request(manager);
            SessionEndWatch::deliverSaveWork(request);
        },
        Qt::DirectConnection);
#endif
}

} // namespace fw
