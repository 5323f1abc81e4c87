#include "platform/qt/BrowserOpener.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace fw {

void runOpener(const QString& program, const QStringList& arguments, int graceMs,
               std::function<void(bool opened)> opened)
{
    // Owned by the application, not by a window that may close first; it
    // goes once the opener ends.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    // Its output would name the address, which may carry an e-mail address:
    // neither it nor the address goes to the log.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(opened));
    const auto tell = [answer](bool ok) {
        if (!*answer)
            return;
        const auto once = std::move(*answer);
        *answer = nullptr;
        once(ok);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, tell](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        tell(false);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, tell](int code, QProcess::ExitStatus status) {
        tell(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    QTimer::singleShot(graceMs, process, [tell] { tell(true); });
    process->start();
}

} // namespace fw
