#include "platform/DisplayText.h"

namespace fw {

namespace {
// Appends line, cut to limit, without copying what is not shown.
void appendShown(QString& out, QStringView line, qsizetype limit)
{
    if (line.size() <= limit) {
        out += line;
        return;
    }
    qsizetype cut = limit;
    // Never half a character of two UTF-16 units.
    if (cut > 0 && line.at(cut - 1).isHighSurrogate())
        --cut;
    out += line.left(cut);
    out += QStringLiteral("… (%1 more characters not shown)").arg(line.size() - cut);
}
} // namespace

QString shownLine(const QString& text, qsizetype limit)
{
    QString out;
    appendShown(out, text, limit);
    return out;
}

QString shownLines(const QStringList& entries, qsizetype limit)
{
    QString out;
    bool first = true;
    for (const QString& entry : entries) {
        if (!first)
            out += QLatin1Char('\n');
        first = false;
        qsizetype from = 0;
        for (;;) {
            const qsizetype end = entry.indexOf(QLatin1Char('\n'), from);
            appendShown(out, QStringView(entry).mid(from, end < 0 ? entry.size() - from : end - from), limit);
            if (end < 0)
                break;
            out += QLatin1Char('\n');
            from = end + 1;
        }
    }
    return out;
}

} // namespace fw
