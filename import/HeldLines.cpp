#include "import/HeldLines.h"

#include "import/SetAsideText.h"

namespace fw::import {

HeldLines::Piece HeldLines::put(const ImportLine& line, const QList<CutAmount>& cuts)
{
    m_joined.resize(0); // its room kept for the next
    for (qint32 n : {qint32(line.number), qint32(line.row), qint32(line.ended), qint32(line.quote),
                     qint32(line.quoteField), qint32(line.lastLine), qint32(line.fields.size()), qint32(cuts.size())})
        appendNumber(m_joined, n);
    for (const QString& field : line.fields)
        appendText(m_joined, field);
    for (const CutAmount& cut : cuts) {
        appendNumber(m_joined, qint32(cut.column));
        appendText(m_joined, cut.amount);
        appendText(m_joined, cut.rest);
    }
    return m_bytes.put(m_joined.constData(), m_joined.size());
}

bool HeldLines::read(const Piece& piece, ImportLine& line, QList<CutAmount>& cuts)
{
    const char* p = m_bytes.read(piece);
    if (!p)
        return false;
    PieceReader r(p, p + piece.size, m_oneCharacter);
    line.number = r.number();
    line.row = r.number();
    line.ended = r.number() != 0;
    line.quote = ImportLine::Quote(r.number());
    line.quoteField = r.number();
    line.lastLine = r.number();
    const qint32 fields = r.number(), cutCount = r.number();
    if (!r.ok() || fields < 0 || cutCount < 0 || fields > piece.size || cutCount > piece.size)
        return false;
    // Made at their number at once and filled in place: hundreds a line.
    line.fields.clear();
    line.fields.resize(fields);
    QString* field = line.fields.data();
    for (qint32 i = 0; i < fields && r.ok(); ++i)
        field[i] = r.text();
    cuts.clear();
    for (qint32 i = 0; i < cutCount && r.ok(); ++i) {
        CutAmount& cut = cuts.emplace_back();
        cut.column = r.number();
        cut.amount = r.text();
        cut.rest = r.text();
    }
    return r.ok();
}

} // namespace fw::import
