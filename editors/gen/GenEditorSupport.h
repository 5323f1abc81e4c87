#pragma once
// Small pieces the two B-family editor windows share beyond the editor base:
// the grid background of the issuer's name and EIN.

#include <QString>

class QLineEdit;

namespace fw::gen {

void setGridBackground(QLineEdit* field);

} // namespace fw::gen
