#pragma once
// Windows open whole on the screen they appear on: no larger than its free
// area (less the window manager's frame) and placed so that no edge, title
// bar or button row lies off screen. On a laptop screen (1366 x 768) a large
// window shrinks and its scroll area shows the rest.

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QAbstractItemView;
class QLineEdit;
class QObject;
class QWidget;

namespace fw {

// The frame, as the window manager draws it, that a window whose content
// would take `content` gets within `available`: the content shrunk to fit
// (never below `minimum`), then moved inside, centred when it was not yet
// placed (`placed` false).
QRect fitWithin(const QRect& content, const QRect& available, const QMargins& frame, const QSize& minimum = {},
                bool placed = true);

// The largest content a top-level window can have whole on its screen's
// free area (the primary screen's before it is shown), less its frame.
QSize roomOnScreen(const QWidget* window);

// Fits a top-level window to the available area of its screen (the primary
// one before it is shown) and moves it there; grown first to atLeast (its
// content's size), as far as that area lets it.
void fitOnScreen(QWidget* window, const QSize& atLeast = {});

// --- the program's font sizes (View > Increase Font Size)

// The font the desktop gave the program, before any size of its own: taken
// at the first ask, which the program makes before it sets a font.
QFont desktopFont();
// How many times taller than the desktop's font a font draws its lines; 1
// for the desktop's own font or a smaller one.
double fontScale(const QFont& font);

// The size a window takes at a font: its smallest (its size at the
// desktop's font) grown by the font's scale and to its layout's size hint,
// then capped by the room on its screen (a scroll area shows the rest).
QSize wantedSize(const QSize& smallest, double scale, const QSize& hint, const QSize& room);

// A window laid out by a layout fits its words: it opens at its wanted size
// for the program's font (smallest at the desktop's), and grows, whole on
// its screen, after each larger font the program takes while it is open.
void keepFitted(QWidget* window, const QSize& smallest);

// A field kept narrow (an EIN beside a name) that stays wide enough to show
// widest whole at its font, through every change of the program's font:
// its greatest width is that, never below least.
void limitWidthToText(QLineEdit* field, const QString& widest, int least);

// Entries of lists and tables cut short by their column's width show their
// whole text as a tooltip (an entry's own tooltip wins). Installed once on
// the application.
void showCutEntriesWhole(QObject* application);
// The whole text of the entry at pos of a list's viewport when its column
// shows it cut, else empty.
QString cutEntryText(const QAbstractItemView* view, const QPoint& pos);

} // namespace fw
