#pragma once
// A pop-up that offers the two form families ("1094-B", "1094-C"): each item
// carries its family, so a window reads and sets the family, never the
// item's position.

#include "records/FormFamily.h"

#include <optional>

class QComboBox;

namespace dashboard {

// Fills the pop-up with both families and shows GEN.
void fillFamilyPopup(QComboBox* popup);
// The family the pop-up shows; none while it is empty.
std::optional<fw::FormFamily> familyShownIn(const QComboBox* popup);
void showFamilyIn(QComboBox* popup, fw::FormFamily family);

} // namespace dashboard
