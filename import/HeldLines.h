#pragma once
// Lines of an employee file kept as read (their amounts cut in two joined)
// until the run knows whom they are, or until the user has answered about
// them: set aside outside the process's memory (fw::SpilledBytes), since a
// sheet whose SSN column moved, or that the file had so, keeps every one of
// its lines, hundreds of cells each.

#include "import/ImportColumns.h"
#include "import/ImportText.h"
#include "platform/SpilledBytes.h"

#include <QByteArray>
#include <QList>

namespace fw::import {

class HeldLines {
public:
    using Piece = fw::SpilledBytes::Piece;

    Piece put(const ImportLine& line, const QList<CutAmount>& cuts);
    // The line and its cuts as put; false when they could not be read back.
    bool read(const Piece& piece, ImportLine& line, QList<CutAmount>& cuts);

private:
    fw::SpilledBytes m_bytes;
    QByteArray m_joined; // a line as one piece, its room used again
    // Cells of one ASCII character (a box's 1 or 0, a code's letter), most
    // of a full line's: read back as one shared text each, not made anew.
    QString m_oneCharacter[128];
};

} // namespace fw::import
