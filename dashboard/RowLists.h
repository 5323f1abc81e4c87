#pragma once
// Tables of whole-row choices in the dashboard's windows, and the order Tab
// takes through a window.

#include <functional>
#include <initializer_list>

class QAbstractItemView;
class QWidget;

namespace dashboard {

// Makes a table of whole-row choices work as a list: Home and End go to the
// first and last row, choosing it as the arrow keys do (a table's own Home
// and End stay in the row, which a row choice cannot show); Space chooses the
// row under the cursor without searching for a row that starts with a blank;
// Tab leaves the list for the next control instead of walking its cells.
//
// When given, onMove runs once whenever the selected rows were changed other
// than by a click: after a key press that changed them (arrows, Home/End,
// Page keys, Space, typing the start of a name), and after a drag that ended
// away from the row it started on. A window whose choice is taken in by a
// click handler so learns of every choice the list shows. Clicks and the
// selections the window makes itself are not reported, so a click handler
// that unselects on a second click still sees every click exactly once.
// After a key, the list keeps the keyboard focus even when taking in the
// choice handed the Return key to a button, so the next key moves on.
//
// Call it after the window has installed its own filters on the list's
// viewport, so that the list sees every mouse release first.
void rowList(QAbstractItemView* view, std::function<void()> onMove = {});

// Tab goes through the controls in the order given (as the window reads),
// not in the order they were made.
void setTabChain(std::initializer_list<QWidget*> chain);

} // namespace dashboard
