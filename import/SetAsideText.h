#pragma once
// Numbers and texts joined into one piece of bytes, as the import sets
// them aside (fw::SpilledBytes) and reads them back: a number as it is in
// memory, a text its length (-1 for a null one, which the store keeps apart
// from "") and then its UTF-16.

#include <QByteArray>
#include <QString>

namespace fw::import {

void appendNumber(QByteArray& to, qint32 n);
void appendText(QByteArray& to, const QString& text);

// Reads what appendNumber and appendText wrote, in their order, never past
// `end`: a piece cut short leaves ok() false.
class PieceReader {
public:
    // `oneCharacter`, where given, holds 128 texts: a text of one ASCII
    // character (a box's 1 or 0, a code's letter) is read back as the one
    // shared there, not made anew.
    PieceReader(const char* at, const char* end, QString* oneCharacter = nullptr)
        : m_at(at), m_end(end), m_one(oneCharacter)
    {
    }
    bool ok() const { return m_ok; }
    qint32 number();
    QString text();

private:
    const char* m_at;
    const char* m_end;
    QString* m_one;
    bool m_ok = true;
};

} // namespace fw::import
