#include "efile/TextReport.h"

#include <QIODevice>
#include <cstring>

namespace fw::efile {

namespace {
constexpr qsizetype kChunk = 64 * 1024;
} // namespace

TextReport::TextReport(QIODevice* device) : m_device(device)
{
    // One chunk and the longest line past it; a longer line grows the buffer.
    m_pending.resize(kChunk + 4096);
    m_data = m_pending.data();
    m_capacity = m_pending.size();
}

TextReport::~TextReport() = default;

bool TextReport::Open()
{
    if (!m_device || !m_device->isOpen() || !m_device->isWritable()) {
        m_failed = true;
        m_error = QStringLiteral("The output file is not open for writing.");
    }
    return !m_failed;
}

namespace {

bool needsEscape(QStringView value)
{
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'' || c.isSurrogate()
            || u == 0xFFFE || u == 0xFFFF)
            return true;
    }
    return false;
}

} // namespace

// The pending text lives in m_pending's first m_used bytes; the buffer keeps
// its size, so appending is a copy into room made sure of first.
void TextReport::grow(qsizetype needed)
{
    m_pending.resize(qMax(needed, m_capacity * 2));
    m_data = m_pending.data();
    m_capacity = m_pending.size();
}

void TextReport::PutBytes(const QByteArray& lines)
{
    if (m_failed)
        return;
    if (lines.size() < kChunk) {
        put(lines.constData(), lines.size());
        return;
    }
    // Records made by another sink go to the device as they are, not
    // copied through the pending text first.
    flush();
    writeOut(lines.constData(), lines.size());
}

// Text as UTF-8; plain ASCII is copied without a temporary.
void TextReport::putUtf8(QStringView text)
{
    const qsizetype n = text.size();
    char* d = room(n);
    const QChar* p = text.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u >= 0x80) {
            const QByteArray utf8 = text.toUtf8();
            put(utf8.constData(), utf8.size());
            return;
        }
        d[i] = char(u);
    }
    m_used += n;
}

void TextReport::lineDone()
{
    put("\r\n", 2);
    if (m_used >= kChunk)
        flush();
}

void TextReport::flush()
{
    if (m_used == 0)
        return;
    writeOut(m_pending.constData(), m_used);
    m_used = 0;
}

void TextReport::writeOut(const char* data, qsizetype size)
{
    if (m_failed)
        return;
    const qint64 n = m_device->write(data, size);
    if (n != size) {
        m_failed = true;
        m_error = m_device->errorString();
        if (m_error.isEmpty())
            m_error = QStringLiteral("The output file could not be written.");
    } else {
        m_written += n;
    }
}

void TextReport::PutXML(const QString& text, bool lineEnd)
{
    if (m_failed)
        return;
    putUtf8(text);
    if (lineEnd)
        lineDone();
}

// Element text: plain ASCII with the five markup characters escaped on the
// way; any other text goes through escape() whole.
void TextReport::appendValue(const QString& value)
{
    const qsizetype n = value.size();
    const qsizetype at = m_used;
    // The longest escape is six bytes a character.
    char* d = room(6 * n);
    const QChar* p = value.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u >= 0x80 || u < 0x20) {
            m_used = at;
            putUtf8(needsEscape(value) ? escape(value) : value);
            return;
        }
        switch (u) {
        case u'&': memcpy(d, "&amp;", 5); d += 5; break;
        case u'<': memcpy(d, "&lt;", 4); d += 4; break;
        case u'>': memcpy(d, "&gt;", 4); d += 4; break;
        case u'"': memcpy(d, "&quot;", 6); d += 6; break;
        case u'\'': memcpy(d, "&apos;", 6); d += 6; break;
        default: *d++ = char(u); break;
        }
    }
    m_used = d - m_data;
}

void TextReport::appendNumber(qint64 value)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* d = end;
    // Counted as unsigned so that the smallest value turns positive too.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--d = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--d = '-';
    put(d, end - d);
}

void TextReport::PutXML_string(const QString& startTag, const QString& value)
{
    if (m_failed)
        return;
    // The start tag is plain ("<name>"), so its end tag is "</" + "name>".
    putUtf8(startTag);
    appendValue(value);
    put("</", 2);
    putUtf8(QStringView(startTag).mid(1));
    lineDone();
}

void TextReport::PutXML_long(const QString& startTag, qint64 value)
{
    if (m_failed)
        return;
    putUtf8(startTag);
    appendNumber(value);
    put("</", 2);
    putUtf8(QStringView(startTag).mid(1));
    lineDone();
}

// Tags are ASCII, so their Latin-1 bytes are their UTF-8.
void TextReport::PutXML(QLatin1StringView text, bool lineEnd)
{
    if (m_failed)
        return;
    put(text.data(), text.size());
    if (lineEnd)
        lineDone();
}

void TextReport::PutXML_string(QLatin1StringView startTag, const QString& value)
{
    if (m_failed)
        return;
    put(startTag.data(), startTag.size());
    appendValue(value);
    put("</", 2);
    put(startTag.data() + 1, startTag.size() - 1);
    lineDone();
}

void TextReport::PutXML_long(QLatin1StringView startTag, qint64 value)
{
    if (m_failed)
        return;
    put(startTag.data(), startTag.size());
    appendNumber(value);
    put("</", 2);
    put(startTag.data() + 1, startTag.size() - 1);
    lineDone();
}

void TextReport::PutXML_element(QStringView prefix, QLatin1StringView name, const QString& value)
{
    if (m_failed)
        return;
    put("<", 1);
    putUtf8(prefix);
    put(name.data(), name.size());
    put(">", 1);
    appendValue(value);
    put("</", 2);
    putUtf8(prefix);
    put(name.data(), name.size());
    put(">", 1);
    lineDone();
}

void TextReport::PutXML_tag(QStringView prefix, QLatin1StringView name, bool end)
{
    if (m_failed)
        return;
    put(end ? "</" : "<", end ? 2 : 1);
    putUtf8(prefix);
    put(name.data(), name.size());
    put(">", 1);
    lineDone();
}

qint64 TextReport::GetSize()
{
    flush();
    return m_written;
}

bool TextReport::Close()
{
    flush();
    return !m_failed;
}

QString TextReport::removeForbidden(const QString& value)
{
    QString out;
    out.reserve(value.size());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate()) {
            if (i + 1 < n && value.at(i + 1).isLowSurrogate()) {
                out.append(c);
                out.append(value.at(++i));
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        out.append(c);
    }
    return out;
}

QString TextReport::escape(const QString& value)
{
    QString v = removeForbidden(value);
    v.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    v.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    v.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    v.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    v.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return v;
}

} // namespace fw::efile
