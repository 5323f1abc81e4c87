#include "app/StatePopup.h"

#include "records/StateMatch.h"
#include "records/Utils.h"

#include <QComboBox>

namespace fw {

namespace {
const int kKeptStateRole = Qt::UserRole + 1;
} // namespace

void showStoredState(QComboBox* popup, const QString& stored)
{
    if (!popup)
        return;
    const QStringList entries = Utils().StateWithCode();
    popup->clear();
    popup->addItems(entries);
    const QString none = entries.value(0);
    if (stored.trimmed().isEmpty() || stored == none) {
        popup->setCurrentIndex(0);
        return;
    }
    const int i = stateEntryIndex(stored, entries);
    if (i >= 0) {
        popup->setCurrentIndex(i);
        return;
    }
    popup->addItem(stored);
    popup->setItemData(popup->count() - 1, true, kKeptStateRole);
    popup->setCurrentIndex(popup->count() - 1);
    if (!popup->property("fwKeepsState").toBool()) {
        popup->setProperty("fwKeepsState", true);
        // Once the user picks a state from the list the kept one goes.
        QObject::connect(popup, &QComboBox::activated, popup, [popup](int index) {
            const int last = popup->count() - 1;
            if (last > 0 && index != last && popup->itemData(last, kKeptStateRole).toBool())
                popup->removeItem(last);
        });
    }
}

bool showsListedState(const QComboBox* popup)
{
    return popup && popup->currentIndex() > 0 && !popup->currentData(kKeptStateRole).toBool();
}

} // namespace fw
