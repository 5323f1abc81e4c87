#include "import/SetAsideText.h"

#include <cstring>

namespace fw::import {

namespace {
// The byte before a text's characters: its size up to kLongSize - 1, or
// kLongSize and the size as a number after it; kWide set where the
// characters are UTF-16. kNull alone for a null text.
constexpr unsigned char kWide = 0x80;
constexpr unsigned char kSizeBits = 0x7f;
constexpr unsigned char kLongSize = 0x7e;
constexpr unsigned char kNull = 0x7f;
} // namespace

void appendNumber(QByteArray& to, qint32 n)
{
    to.append(reinterpret_cast<const char*>(&n), sizeof n);
}

void appendText(QByteArray& to, const QString& text)
{
    if (text.isNull()) {
        to.append(char(kNull));
        return;
    }
    const qsizetype size = text.size();
    const auto* chars = reinterpret_cast<const char16_t*>(text.constData());
    bool narrow = true;
    for (qsizetype i = 0; i < size; ++i)
        narrow &= chars[i] < 0x100;
    const bool isLong = size >= kLongSize;
    const qsizetype head = 1 + (isLong ? qsizetype(sizeof(qint32)) : 0);
    // Grown once for the whole text: most are a few characters, many of
    // a line's hundreds of cells one or none.
    const qsizetype at = to.size();
    to.resize(at + head + size * (narrow ? 1 : qsizetype(sizeof(char16_t))));
    char* out = to.data() + at;
    *out = char((narrow ? 0 : kWide) | (isLong ? kLongSize : size));
    if (isLong) {
        const auto n = qint32(size);
        std::memcpy(out + 1, &n, sizeof n);
    }
    out += head;
    if (!narrow) {
        std::memcpy(out, chars, size_t(size) * sizeof(char16_t));
        return;
    }
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char(chars[i]);
}

qint32 PieceReader::number()
{
    qint32 n = 0;
    if (m_end - m_at < qsizetype(sizeof n)) {
        m_ok = false;
        return 0;
    }
    std::memcpy(&n, m_at, sizeof n);
    m_at += sizeof n;
    return n;
}

QString PieceReader::text()
{
    if (m_at >= m_end) {
        m_ok = false;
        return QString();
    }
    const unsigned char head = static_cast<unsigned char>(*m_at++);
    if (head == kNull)
        return QString();
    const bool wide = head & kWide;
    qint32 size = head & kSizeBits;
    if (size == kNull) {
        m_ok = false;
        return QString();
    }
    if (size == kLongSize)
        size = number();
    const qsizetype width = wide ? qsizetype(sizeof(char16_t)) : 1;
    if (!m_ok || size < 0 || (m_end - m_at) / width < size) {
        m_ok = false;
        return QString();
    }
    const char* text = m_at;
    m_at += size * width;
    if (wide) {
        // Copied as bytes: the characters need not stand at an even address.
        QString t(size, Qt::Uninitialized);
        std::memcpy(t.data(), text, size_t(size) * sizeof(char16_t));
        return t;
    }
    if (m_one && size == 1 && static_cast<unsigned char>(*text) < 128) {
        QString& one = m_one[static_cast<unsigned char>(*text)];
        if (one.isNull())
            one = QString(QChar(static_cast<unsigned char>(*text)));
        return one;
    }
    return QString::fromLatin1(text, size);
}

} // namespace fw::import
