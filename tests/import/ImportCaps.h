#pragma once
// The captions of an import kind's columns at the given positions.

#include "import/ImportCaptions.h"

#include <QStringList>
#include <initializer_list>

inline QStringList caps(fw::import::ImportKind kind, std::initializer_list<int> positions)
{
    QStringList out;
    for (int p : positions)
        out << fw::import::captions(kind).at(p);
    return out;
}

inline QStringList caps(fw::import::ImportKind kind, const QList<int>& positions)
{
    QStringList out;
    for (int p : positions)
        out << fw::import::captions(kind).at(p);
    return out;
}

// A 1095-B's file record carries at least one covered individual: the
// positions of covered individual 1's first and last name, birth date and
// All 12 Months box, and cells that fill them for a line of a comma file.
inline const QList<int>& genCoveredPositions()
{
    static const QList<int> positions{11, 13, 15, 16};
    return positions;
}
inline constexpr const char* kGenCoveredCells = ",Pat,Doe,2010-01-01,1";
