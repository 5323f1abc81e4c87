/*
 * Cuts text to a length a view can lay out, and marks the line breaks inside list entries.
 * shownLines marks an entry's breaks before it cuts the entry, then joins the results with
 * newlines, so a newline in its output stands between two entries and nowhere else.
 */
#include "platform/DisplayText.h"

#include <algorithm>

namespace fw {

namespace {
// Appends line, cut to limit, without copying what is not shown.
void appendShown(QString& out, QStringView line, qsizetype limit)
{
    if (line.size() <= limit) {
        out += line;
        return;
    }
    // For 1500 units with the first half of a pair at index 999, a limit of 1000 becomes a cut of
    // 999, and the note counts 501.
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
        // A flag, not a test for empty output: an empty first entry still gets its own line.
        if (!first)
            out += QLatin1Char('\n');
        first = false;
        appendShown(out, markLineBreaks(entry), limit);
    }
    return out;
}

namespace {
bool isLineBreak(char16_t u)
{
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}
} // namespace

QString markLineBreaks(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return isLineBreak(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (!isLineBreak(u)) {
            out += QChar(u);
            continue;
        }
        // CR LF is one break.
        if (u == u'\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        out += QChar(kLineBreakMark);
    }
    return out;
}

} // namespace fw
