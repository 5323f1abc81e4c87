#pragma once
// The program's own fonts: a sans (regular and bold) and a fixed-pitch
// font, carried inside the program and registered with Qt, so that every
// page it prints and every window's print sets the same text in the same
// place on every computer. They are asked for by the family names they were
// registered under, which no computer's own fonts share: a family the
// machine maps ("Arial", "Helvetica", "monospace") would change the widths
// that box fitting, the smallest size and the page breaks were measured
// with.

#include <QFont>
#include <QString>
#include <QStringList>

namespace fw::fonts {

// Registers the fonts with Qt once a run (from any thread; the first use of
// a font below does it too). Empty when all were registered, else why not.
QString registerProgramFonts();

// The registered family names.
QString sansFamily();
QString monoFamily();

// Print fonts at a size in points. Unhinted: their advances are the fonts'
// own, fractions included, whatever hinting the desktop asks for, so the
// measure is the same on every computer.
QFont sans(qreal points, bool bold = false);
QFont mono(qreal points);

// The font files inside the program (for checks).
QStringList fontFiles();

// Whether the sans, in which every value of a form prints, has a glyph for
// each character of the text (a blank counts as drawn). A value it lacks
// would otherwise print in some other font of the computer, or on one
// without such a font not at all.
bool sansDraws(const QString& text);
// The character whose first UTF-16 unit is at i, i then on its last unit:
// a surrogate pair read high half first, a lone half as itself.
char32_t codePointAt(QStringView text, qsizetype& i);
// The text as print sets it: each character the sans lacks as "?", a blank
// it lacks as a plain blank, so nothing prints in another font.
QString sansDrawable(const QString& text);

} // namespace fw::fonts
