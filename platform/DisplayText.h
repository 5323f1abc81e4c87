#pragma once
// What a list or text view is given to show. A stored value may be of any
// length (a crafted or damaged file can hold a name of hundreds of millions
// of characters), and Qt's text layout of such a line takes minutes or
// crashes. Views are given each line cut to what a reader can use, with the
// number of characters not shown; the stored value is never touched.

#include <QString>
#include <QStringList>

namespace fw {

// Characters of one line a view shows.
constexpr qsizetype kShownLineChars = 1000;

// text cut to limit characters, with a note of how many more there are.
QString shownLine(const QString& text, qsizetype limit = kShownLineChars);
// Each line of each entry cut so, joined with newlines.
QString shownLines(const QStringList& entries, qsizetype limit = kShownLineChars);

} // namespace fw
