#pragma once
// Working the dashboard's windows from the keyboard.

#include <functional>
#include <initializer_list>

class QAbstractItemView;
class QWidget;

namespace dashboard {

// Makes a table of whole-row choices work as a list from the keyboard: Home
// and End go to the first and last row, choosing it as the arrow keys do (a
// table's own Home and End stay in the row, which a row choice cannot show),
// Space chooses the row under the cursor without searching for a row that
// starts with a blank, and Tab leaves the list for the next control instead
// of walking its cells.
//
// When given, onMove runs once after each key press that changed which rows
// are selected (arrows, Home/End, Page keys, Space, typing the start of a
// name), so a window whose choice is taken in by a click handler learns of
// keyboard choices too. Clicks and the selections the window makes itself
// are not reported, so a click handler that unselects on a second click
// still sees every click exactly once. After a key that changed the choice
// the list keeps the keyboard focus, even when taking in the choice handed
// the Return key to a button, so the next key moves on from there.
void keyboardList(QAbstractItemView* view, std::function<void()> onMove = {});

// Tab goes through the controls in the order given (as the window reads),
// not in the order they were made.
void setTabChain(std::initializer_list<QWidget*> chain);

} // namespace dashboard
