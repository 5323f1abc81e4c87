#include "dashboard/FamilyPopup.h"

#include <QComboBox>
#include <QVariant>

namespace dashboard {

void fillFamilyPopup(QComboBox* popup)
{
    popup->clear();
    for (fw::FormFamily f : fw::kFormFamilies)
        popup->addItem(fw::familyTitle(f), QVariant::fromValue(f));
    showFamilyIn(popup, fw::FormFamily::GEN);
}

std::optional<fw::FormFamily> familyShownIn(const QComboBox* popup)
{
    const QVariant data = popup->currentData();
    if (!data.isValid())
        return std::nullopt;
    return data.value<fw::FormFamily>();
}

void showFamilyIn(QComboBox* popup, fw::FormFamily family)
{
    popup->setCurrentIndex(popup->findData(QVariant::fromValue(family)));
}

} // namespace dashboard
