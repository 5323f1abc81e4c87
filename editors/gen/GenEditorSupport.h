#pragma once
// Small pieces the two B-family editor windows share beyond the editor base:
// the cut of an over-long stored text when the user leaves a field, the grid
// background of the issuer's name and EIN, the question before showing
// another record and the storage error box.

#include <QString>

class QLineEdit;

namespace fw::gen {

// Cuts a field's text to its first n characters when the user leaves the
// field or presses Return in it. A stored text longer than the typing limit
// never counts as acceptable input, so editingFinished cannot be used.
void cutOnLeaving(QLineEdit* field, int n);

void setGridBackground(QLineEdit* field);

// "Save changes?" before another record is shown, with the main window's
// menus off while it is up; answers 2 (Yes), 16 (No) or 8 (Cancel).
int askSaveBeforeMoving(const QString& windowTitle);
// Tells the user that a record could not be stored.
void reportStoreFailure(const QString& what, const QString& windowTitle);

} // namespace fw::gen
