/*
 * Streams the source block by block into a CheckedFile and commits only once the end of the source
 * is reached; each failure returns before that.
 */
#include "platform/SafeCopy.h"

#include "platform/CheckedFile.h"

#include <QFile>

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
    CheckedFile out(target);
    if (!out.open())
        return fail(out.failure());
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        // A negative count is a read error and zero the end, so a source that breaks off halfway
        // is not taken for a shorter file.
        if (n < 0)
            return fail(QStringLiteral("The document could not be read (%1).").arg(in.errorString()));
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return fail(out.failure());
    }
    if (!out.commit())
        return fail(out.failure());
    return true;
}

} // namespace fw
