#include "platform/SafeCopy.h"

#include <QFile>
#include <QSaveFile>

namespace fw {

bool copyFileSafely(const QString& source, const QString& target, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The document could not be read (%1).").arg(in.errorString()));
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("The file could not be created (%1).").arg(out.errorString()));
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return fail(QStringLiteral("The document could not be read (%1).").arg(in.errorString()));
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            const QString why = out.errorString();
            out.cancelWriting();
            return fail(QStringLiteral("The file could not be written (%1).").arg(why));
        }
    }
    if (!out.commit())
        return fail(QStringLiteral("The file could not be written (%1).").arg(out.errorString()));
    return true;
}

} // namespace fw
