#pragma once
// Small pieces the two B-family editor windows share: the Return-key button,
// red and black field text, the close question and the storage error box.

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace fw::gen {

// Makes a button the one the Return key presses (highlighted), or takes that
// role away.
void setReturnKey(QPushButton* button, bool on);
// Clicks the enabled Return-key button among the window's buttons; false
// when there is none.
bool pressReturnKey(QWidget* window);

void setFieldColour(QLineEdit* field, bool ok);
// Cuts a field's text to its first n characters when the user leaves the
// field or presses Return in it. A stored text longer than the typing limit
// never counts as acceptable input, so editingFinished cannot be used.
void cutOnLeaving(QLineEdit* field, int n); // black, or the system red
// Paints a field's background: the window colour (read-only look), the grid
// colour, or the ordinary text background.
enum class FieldBackground { Window, Grid, Text };
void setFieldBackground(QLineEdit* field, FieldBackground b);

// "Save before closing?" with the main window's menus off while it is up;
// answers 2 (Yes), 16 (No) or 8 (Cancel).
int askSaveBeforeClosing(const QString& windowTitle);
// The same question before moving to another record.
int askSaveBeforeMoving(const QString& windowTitle);
// Tells the user that a record could not be stored.
void reportStoreFailure(const QString& what, const QString& windowTitle);

} // namespace fw::gen
