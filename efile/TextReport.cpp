#include "efile/TextReport.h"

#include <QIODevice>
#include <array>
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

TextReport::TextReport(CountOnly) : m_device(nullptr), m_counting(true) {}

TextReport::~TextReport() = default;

bool TextReport::Open()
{
    if (m_counting)
        return true;
    if (!m_device || !m_device->isOpen() || !m_device->isWritable()) {
        m_failed = true;
        m_error = QStringLiteral("The output file is not open for writing.");
    }
    return !m_failed;
}

namespace {

bool plainAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// How each ASCII character goes into an element's value: itself, one of
// the five escapes, or nothing (the controls XML 1.0 does not allow, all but
// TAB, LF and CR).
struct AsciiPiece {
    char text[7] = {};
    qsizetype size = 0;
};
constexpr std::array<AsciiPiece, 128> kAsciiPieces = [] {
    std::array<AsciiPiece, 128> pieces{};
    const auto set = [&](char c, const char* text) {
        AsciiPiece& p = pieces[size_t(c)];
        for (p.size = 0; text[p.size]; ++p.size)
            p.text[p.size] = text[p.size];
    };
    for (int c = 0x20; c < 0x80; ++c) {
        pieces[size_t(c)].text[0] = char(c);
        pieces[size_t(c)].size = 1;
    }
    for (char c : {'\t', '\n', '\r'}) {
        pieces[size_t(c)].text[0] = c;
        pieces[size_t(c)].size = 1;
    }
    set('&', "&amp;");
    set('<', "&lt;");
    set('>', "&gt;");
    set('"', "&quot;");
    set('\'', "&apos;");
    return pieces;
}();

// An element's value as UTF-8, handed to out a piece at a time: ASCII by the
// table above; beyond it, lone surrogates and U+FFFE and U+FFFF dropped. The
// writer's bytes and the check's count both come from here. At most six
// bytes a UTF-16 unit.
template <class Out>
void escapedUtf8(Out& out, QStringView value)
{
    const char16_t* p = value.utf16();
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i];
        if (u < 0x80) {
            out.piece(kAsciiPieces[u]);
        } else if (u < 0x800) {
            out.one(char(0xC0 | (u >> 6)));
            out.one(char(0x80 | (u & 0x3F)));
        } else if (QChar::isSurrogate(u)) {
            // A pair is one character of four bytes; half of one is dropped.
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
                const char32_t c = QChar::surrogateToUcs4(u, p[++i]);
                out.one(char(0xF0 | (c >> 18)));
                out.one(char(0x80 | ((c >> 12) & 0x3F)));
                out.one(char(0x80 | ((c >> 6) & 0x3F)));
                out.one(char(0x80 | (c & 0x3F)));
            }
        } else if (u != 0xFFFE && u != 0xFFFF) {
            out.one(char(0xE0 | (u >> 12)));
            out.one(char(0x80 | ((u >> 6) & 0x3F)));
            out.one(char(0x80 | (u & 0x3F)));
        }
    }
}

// A number's decimal digits, at the end of buffer; answers where they start.
const char* decimal(qint64 value, char (&buffer)[24])
{
    char* d = buffer + sizeof buffer;
    // Counted as unsigned so that the smallest value turns positive too.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--d = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--d = '-';
    return d;
}

} // namespace

// The two ends of every line. Each Put* below says a line's pieces once;
// Bytes puts them in the pending text, Count adds up their lengths, and the
// pieces themselves (a value escaped, a number's digits, a text's UTF-8) are
// made by the same functions for both.
struct TextReport::Bytes {
    TextReport& r;
    void add(const char* text, qsizetype n) { r.put(text, n); }
    void add(QLatin1StringView text) { r.put(text.data(), text.size()); }
    // Text as UTF-8; plain ASCII is copied without a temporary.
    void text(QStringView text)
    {
        if (!plainAscii(text)) {
            const QByteArray utf8 = text.toUtf8();
            r.put(utf8.constData(), utf8.size());
            return;
        }
        const qsizetype n = text.size();
        char* d = r.room(n);
        const QChar* p = text.data();
        for (qsizetype i = 0; i < n; ++i)
            d[i] = char(p[i].unicode());
        r.m_used += n;
    }
    void value(QStringView value)
    {
        struct Cursor {
            char* d;
            void one(char c) { *d++ = c; }
            void piece(const AsciiPiece& p)
            {
                if (p.size == 1) {
                    *d++ = p.text[0];
                } else {
                    memcpy(d, p.text, size_t(p.size));
                    d += p.size;
                }
            }
        } cursor{r.room(6 * value.size())};
        escapedUtf8(cursor, value);
        r.m_used = cursor.d - r.m_data;
    }
    void number(qint64 value)
    {
        char buffer[24];
        const char* digits = decimal(value, buffer);
        r.put(digits, buffer + sizeof buffer - digits);
    }
    void lineEnd() { r.lineDone(); }
};

struct TextReport::Count {
    qint64& n;
    void add(const char*, qsizetype bytes) { n += bytes; }
    void add(QLatin1StringView text) { n += text.size(); }
    void text(QStringView text) { n += plainAscii(text) ? text.size() : text.toUtf8().size(); }
    void value(QStringView value)
    {
        struct Counter {
            qint64 n = 0;
            void one(char) { ++n; }
            void piece(const AsciiPiece& p) { n += p.size; }
        } counter;
        escapedUtf8(counter, value);
        n += counter.n;
    }
    void number(qint64 value)
    {
        char buffer[24];
        n += buffer + sizeof buffer - decimal(value, buffer);
    }
    void lineEnd() { n += 2; }
};

template <class Line>
void TextReport::send(const Line& line)
{
    if (m_failed)
        return;
    if (m_counting) {
        Count count{m_written};
        line(count);
    } else {
        Bytes bytes{*this};
        line(bytes);
    }
}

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
    if (m_counting) {
        m_written += lines.size();
        return;
    }
    if (lines.size() < kChunk) {
        put(lines.constData(), lines.size());
        return;
    }
    // Records made by another sink go to the device as they are, not
    // copied through the pending text first.
    flush();
    writeOut(lines.constData(), lines.size());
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
    send([&](auto& out) {
        out.text(text);
        if (lineEnd)
            out.lineEnd();
    });
}

// The start tag is plain ("<name>"), so its end tag is "</" + "name>".
void TextReport::PutXML_string(const QString& startTag, const QString& value)
{
    send([&](auto& out) {
        out.text(startTag);
        out.value(value);
        out.add("</", 2);
        out.text(QStringView(startTag).mid(1));
        out.lineEnd();
    });
}

void TextReport::PutXML_long(const QString& startTag, qint64 value)
{
    send([&](auto& out) {
        out.text(startTag);
        out.number(value);
        out.add("</", 2);
        out.text(QStringView(startTag).mid(1));
        out.lineEnd();
    });
}

// Tags are ASCII, so their Latin-1 bytes are their UTF-8.
void TextReport::PutXML(QLatin1StringView text, bool lineEnd)
{
    send([&](auto& out) {
        out.add(text);
        if (lineEnd)
            out.lineEnd();
    });
}

void TextReport::PutXML_string(QLatin1StringView startTag, const QString& value)
{
    send([&](auto& out) {
        out.add(startTag);
        out.value(value);
        out.add("</", 2);
        out.add(startTag.data() + 1, startTag.size() - 1);
        out.lineEnd();
    });
}

void TextReport::PutXML_long(QLatin1StringView startTag, qint64 value)
{
    send([&](auto& out) {
        out.add(startTag);
        out.number(value);
        out.add("</", 2);
        out.add(startTag.data() + 1, startTag.size() - 1);
        out.lineEnd();
    });
}

void TextReport::PutXML_element(QStringView prefix, QLatin1StringView name, const QString& value)
{
    send([&](auto& out) {
        out.add("<", 1);
        out.text(prefix);
        out.add(name);
        out.add(">", 1);
        out.value(value);
        out.add("</", 2);
        out.text(prefix);
        out.add(name);
        out.add(">", 1);
        out.lineEnd();
    });
}

void TextReport::PutXML_tag(QStringView prefix, QLatin1StringView name, bool end)
{
    send([&](auto& out) {
        out.add(end ? "</" : "<", end ? 2 : 1);
        out.text(prefix);
        out.add(name);
        out.add(">", 1);
        out.lineEnd();
    });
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

} // namespace fw::efile
