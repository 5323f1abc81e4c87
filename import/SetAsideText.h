#pragma once
// Numbers and texts joined into one piece of bytes, as the import sets
// them aside (fw::SpilledBytes) and reads them back: a number as it is in
// memory; a text in one byte of size (four more past 126 characters) and
// its characters, one byte each where every one is below U+0100 (most
// cells are ASCII, many of one character), UTF-16 otherwise. A null text
// is kept apart from "", as the store keeps them.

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
