#include "import/SetAsideText.h"

#include <cstring>

namespace fw::import {

void appendNumber(QByteArray& to, qint32 n)
{
    to.append(reinterpret_cast<const char*>(&n), sizeof n);
}

void appendText(QByteArray& to, const QString& text)
{
    appendNumber(to, text.isNull() ? -1 : qint32(text.size()));
    to.append(reinterpret_cast<const char*>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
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
    const qint32 size = number();
    if (size == -1)
        return QString();
    if (size < 0 || (m_end - m_at) / qsizetype(sizeof(QChar)) < size) {
        m_ok = false;
        return QString();
    }
    const QChar* text = reinterpret_cast<const QChar*>(m_at);
    m_at += size * qsizetype(sizeof(QChar));
    if (m_one && size == 1 && text->unicode() < 128) {
        QString& one = m_one[text->unicode()];
        if (one.isNull())
            one = QString(*text);
        return one;
    }
    return QString(text, size);
}

} // namespace fw::import
