#include "efile/TextReport.h"

#include <QIODevice>

namespace fw::efile {

namespace {
constexpr qsizetype kChunk = 64 * 1024;
const QByteArray kLineEnd("\r\n", 2);
} // namespace

TextReport::TextReport(QIODevice* device) : m_device(device) {}

TextReport::~TextReport() = default;

bool TextReport::Open()
{
    if (!m_device || !m_device->isOpen() || !m_device->isWritable()) {
        m_failed = true;
        m_error = QStringLiteral("The output file is not open for writing.");
    }
    return !m_failed;
}

void TextReport::append(const QByteArray& bytes)
{
    if (m_failed)
        return;
    m_pending.append(bytes);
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
    m_pending.clear();
}

void TextReport::PutXML(const QString& text, bool lineEnd)
{
    QByteArray line = text.toUtf8();
    if (lineEnd)
        line.append(kLineEnd);
    append(line);
}

void TextReport::PutXML_string(const QString& startTag, const QString& value)
{
    QString endTag = startTag;
    endTag.replace(QLatin1Char('<'), QLatin1String("</"));
    PutXML(startTag + escape(value) + endTag, true);
}

void TextReport::PutXML_long(const QString& startTag, qint64 value)
{
    PutXML_string(startTag, QString::number(value));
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
