#pragma once
// Small pieces the two B-family editor windows share beyond the editor base:
// the grid background of the issuer's name and EIN and the storage error box.

#include <QString>

class QLineEdit;

namespace fw::gen {

void setGridBackground(QLineEdit* field);

// Tells the user that a record could not be stored.
void reportStoreFailure(const QString& what, const QString& windowTitle);

} // namespace fw::gen
