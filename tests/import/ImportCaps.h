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
