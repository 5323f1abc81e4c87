#pragma once
// Windows open whole on the screen they appear on: no larger than its free
// area (less the window manager's frame) and placed so that no edge, title
// bar or button row lies off screen. On a laptop screen (1366 x 768) a large
// window shrinks and its scroll area shows the rest.

#include <QMargins>
#include <QRect>
#include <QSize>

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

} // namespace fw
