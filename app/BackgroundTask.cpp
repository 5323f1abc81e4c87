#include "app/BackgroundTask.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <memory>

namespace fw {

namespace {

// Workers still running; each removes itself when it ends.
QList<QPointer<QThread>>& running()
{
    static QList<QPointer<QThread>> list;
    return list;
}

QThread* startWorker(std::function<void()> work)
{
    QThread* t = QThread::create(std::move(work));
    QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
    running().append(t);
    t->start();
    return t;
}

constexpr int kShowCancelAfterMs = 400;

} // namespace

bool runCancellable(const QString& label, std::function<void()> work, QWidget* parent)
{
    QThread* t = startWorker(std::move(work));
    QEventLoop loop;
    bool cancelled = false;
    QObject::connect(t, &QThread::finished, &loop, &QEventLoop::quit);

    QProgressDialog progress(label, QStringLiteral("Cancel"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("BusyProgress"));
    progress.setWindowTitle(label);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.hide();
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        cancelled = true;
        loop.quit();
    });
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &progress, [&progress] { progress.show(); });
    later.start(kShowCancelAfterMs);

    QApplication::setOverrideCursor(Qt::BusyCursor);
    if (!t->isFinished())
        loop.exec();
    QApplication::restoreOverrideCursor();
    return !cancelled;
}

void runInBackground(QObject* context, std::function<void()> work, std::function<void()> done)
{
    QThread* t = startWorker(std::move(work));
    QPointer<QObject> guard(context);
    QObject::connect(t, &QThread::finished, context, [guard, done = std::move(done)] {
        if (guard && done)
            done();
    });
}

void waitForBackgroundWork()
{
    for (const QPointer<QThread>& t : running())
        if (t)
            t->wait();
    running().removeAll(nullptr);
    QCoreApplication::sendPostedEvents();
}

} // namespace fw
