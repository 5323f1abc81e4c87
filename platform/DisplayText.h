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
// Each entry on a line of its own, its line breaks marked (markLineBreaks),
// cut so, joined with newlines.
QString shownLines(const QStringList& entries, qsizetype limit = kShownLineChars);

// The mark a line break inside one entry of a list shows as.
inline constexpr char16_t kLineBreakMark = u'\u00b6';
// text with every line break in it (CR LF, LF, CR, and the other breaks a
// stored value may hold) as kLineBreakMark: a finding that quotes a stored
// value of two lines stays one line, under the person it names.
QString markLineBreaks(const QString& text);

} // namespace fw
