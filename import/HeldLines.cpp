#include "import/HeldLines.h"

#include <cstring>

namespace fw::import {

namespace {

void putNumber(QByteArray& to, qint64 n)
{
    to.append(reinterpret_cast<const char*>(&n), sizeof n);
}

// A null text stays null: an empty cell of a line is read as one, and the
// store keeps NULL apart from "".
void putText(QByteArray& to, const QString& text)
{
    putNumber(to, text.isNull() ? -1 : text.size());
    to.append(reinterpret_cast<const char*>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
}

// Reads what putNumber and putText wrote, never past `end`.
class Reader {
public:
    Reader(const char* at, const char* end, QString* oneCharacter) : m_at(at), m_end(end), m_one(oneCharacter) {}
    bool ok() const { return m_ok; }
    qint64 number()
    {
        qint64 n = 0;
        if (m_end - m_at < qint64(sizeof n)) {
            m_ok = false;
            return 0;
        }
        std::memcpy(&n, m_at, sizeof n);
        m_at += sizeof n;
        return n;
    }
    QString text()
    {
        const qint64 size = number();
        if (size == -1)
            return QString();
        if (size < 0 || (m_end - m_at) / qint64(sizeof(QChar)) < size) {
            m_ok = false;
            return QString();
        }
        const QChar* text = reinterpret_cast<const QChar*>(m_at);
        m_at += size * qint64(sizeof(QChar));
        if (size == 1 && text->unicode() < 128) {
            QString& one = m_one[text->unicode()];
            if (one.isNull())
                one = QString(*text);
            return one;
        }
        return QString(text, qsizetype(size));
    }

private:
    const char* m_at;
    const char* m_end;
    QString* m_one;
    bool m_ok = true;
};

} // namespace

HeldLines::Piece HeldLines::put(const ImportLine& line, const QList<CutAmount>& cuts)
{
    m_joined.resize(0); // its room kept for the next
    for (qint64 n : {qint64(line.number), qint64(line.row), qint64(line.ended), qint64(line.quote),
                     qint64(line.quoteField), qint64(line.lastLine), qint64(line.fields.size()), qint64(cuts.size())})
        putNumber(m_joined, n);
    for (const QString& field : line.fields)
        putText(m_joined, field);
    for (const CutAmount& cut : cuts) {
        putNumber(m_joined, cut.column);
        putText(m_joined, cut.amount);
        putText(m_joined, cut.rest);
    }
    return m_bytes.put(m_joined.constData(), m_joined.size());
}

bool HeldLines::read(const Piece& piece, ImportLine& line, QList<CutAmount>& cuts)
{
    const char* p = m_bytes.read(piece);
    if (!p)
        return false;
    Reader r(p, p + piece.size, m_oneCharacter);
    line.number = int(r.number());
    line.row = int(r.number());
    line.ended = r.number() != 0;
    line.quote = ImportLine::Quote(r.number());
    line.quoteField = int(r.number());
    line.lastLine = int(r.number());
    const qint64 fields = r.number(), cutCount = r.number();
    if (!r.ok() || fields < 0 || cutCount < 0 || fields > piece.size || cutCount > piece.size)
        return false;
    line.fields.clear();
    line.fields.reserve(qsizetype(fields));
    for (qint64 i = 0; i < fields && r.ok(); ++i)
        line.fields << r.text();
    cuts.clear();
    for (qint64 i = 0; i < cutCount && r.ok(); ++i) {
        CutAmount& cut = cuts.emplace_back();
        cut.column = qsizetype(r.number());
        cut.amount = r.text();
        cut.rest = r.text();
    }
    return r.ok();
}

} // namespace fw::import
