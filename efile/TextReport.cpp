#include "efile/TextReport.h"

#include <QIODevice>

namespace fw::efile {

namespace {
constexpr qsizetype kChunk = 64 * 1024;
const QByteArray kLineEnd("\r\n", 2);
} // namespace

TextReport::TextReport(QIODevice* device) : m_device(device)
{
    m_pending.reserve(kChunk + 4096);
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

// Appends text as UTF-8; plain ASCII is copied without a temporary.
void appendUtf8(QByteArray& out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* d = out.data() + at;
    const QChar* p = text.data();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (p[i].unicode() >= 0x80) {
            out.resize(at);
            out.append(text.toUtf8());
            return;
        }
        d[i] = char(p[i].unicode());
    }
}

void appendLatin1(QByteArray& out, QLatin1StringView text)
{
    // Tags are ASCII, so their Latin-1 bytes are their UTF-8.
    out.append(text.data(), text.size());
}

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

void TextReport::lineDone()
{
    m_pending.append(kLineEnd);
    if (m_pending.size() >= kChunk)
        flush();
}

void TextReport::flush()
{
    if (m_failed || m_pending.isEmpty())
        return;
    const qint64 n = m_device->write(m_pending);
    if (n != m_pending.size()) {
        m_failed = true;
        m_error = m_device->errorString();
        if (m_error.isEmpty())
            m_error = QStringLiteral("The output file could not be written.");
    } else {
        m_written += n;
    }
    m_pending.resize(0); // keeps the buffer's room for the next chunk
}

void TextReport::PutXML(const QString& text, bool lineEnd)
{
    if (m_failed)
        return;
    appendUtf8(m_pending, text);
    if (lineEnd)
        lineDone();
}

// Element text: plain ASCII with the five markup characters escaped on the
// way; any other text goes through escape() whole.
void TextReport::appendValue(const QString& value)
{
    const qsizetype at = m_pending.size();
    const QChar* p = value.constData();
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u >= 0x80 || u < 0x20) {
            m_pending.resize(at);
            appendUtf8(m_pending, needsEscape(value) ? escape(value) : value);
            return;
        }
        switch (u) {
        case u'&': m_pending.append("&amp;", 5); break;
        case u'<': m_pending.append("&lt;", 4); break;
        case u'>': m_pending.append("&gt;", 4); break;
        case u'"': m_pending.append("&quot;", 6); break;
        case u'\'': m_pending.append("&apos;", 6); break;
        default: m_pending.append(char(u)); break;
        }
    }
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
    m_pending.append(d, end - d);
}

void TextReport::PutXML_string(const QString& startTag, const QString& value)
{
    if (m_failed)
        return;
    // The start tag is plain ("<name>"), so its end tag is "</" + "name>".
    appendUtf8(m_pending, startTag);
    appendValue(value);
    m_pending.append("</", 2);
    appendUtf8(m_pending, QStringView(startTag).mid(1));
    lineDone();
}

void TextReport::PutXML_long(const QString& startTag, qint64 value)
{
    if (m_failed)
        return;
    appendUtf8(m_pending, startTag);
    appendNumber(value);
    m_pending.append("</", 2);
    appendUtf8(m_pending, QStringView(startTag).mid(1));
    lineDone();
}

void TextReport::PutXML(QLatin1StringView text, bool lineEnd)
{
    if (m_failed)
        return;
    appendLatin1(m_pending, text);
    if (lineEnd)
        lineDone();
}

void TextReport::PutXML_string(QLatin1StringView startTag, const QString& value)
{
    if (m_failed)
        return;
    appendLatin1(m_pending, startTag);
    appendValue(value);
    m_pending.append("</", 2);
    appendLatin1(m_pending, startTag.mid(1));
    lineDone();
}

void TextReport::PutXML_long(QLatin1StringView startTag, qint64 value)
{
    if (m_failed)
        return;
    appendLatin1(m_pending, startTag);
    appendNumber(value);
    m_pending.append("</", 2);
    appendLatin1(m_pending, startTag.mid(1));
    lineDone();
}

void TextReport::PutXML_element(QStringView prefix, QLatin1StringView name, const QString& value)
{
    if (m_failed)
        return;
    m_pending.append('<');
    appendUtf8(m_pending, prefix);
    appendLatin1(m_pending, name);
    m_pending.append('>');
    appendValue(value);
    m_pending.append("</", 2);
    appendUtf8(m_pending, prefix);
    appendLatin1(m_pending, name);
    m_pending.append('>');
    lineDone();
}

void TextReport::PutXML_tag(QStringView prefix, QLatin1StringView name, bool end)
{
    if (m_failed)
        return;
    m_pending.append(end ? "</" : "<", end ? 2 : 1);
    appendUtf8(m_pending, prefix);
    appendLatin1(m_pending, name);
    m_pending.append('>');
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
