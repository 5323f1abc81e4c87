#include "app/StatePopup.h"

#include "records/StateMatch.h"
#include "records/Utils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace fw {

namespace {
const int kKeptStateRole = Qt::UserRole + 1;
} // namespace

namespace {

// Typing into a state pop-up: the letters typed within the keyboard
// interval name a state by its postal code ("TX", "tx") or by the start of
// its name ("Tex", "new y"); a text that names none starts again from the
// last letter. Qt's own first-letter search would take "T", then "X", and
// land on Tennessee.
class StateTyping : public QObject {
public:
    explicit StateTyping(QComboBox* popup) : QObject(popup), m_popup(popup) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            m_typed.clear();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        if (!m_clock.isValid() || m_clock.elapsed() > QApplication::keyboardInputInterval())
            m_typed.clear();
        m_clock.start();
        QStringList entries;
        for (int i = 0; i < m_popup->count(); ++i)
            entries << m_popup->itemText(i);
        QString typed = m_typed + text;
        int found = stateEntryForTyped(typed, entries);
        if (found < 0) {
            typed = text;
            found = stateEntryForTyped(typed, entries);
        }
        m_typed = typed;
        if (found < 0)
            return true;
        if (watched == m_popup->view()) {
            // The list is open: the typed state is highlighted, and Return
            // (or a click) takes it as the list takes any highlighted entry.
            QAbstractItemView* view = m_popup->view();
            const QModelIndex at = m_popup->model()->index(found, m_popup->modelColumn(), m_popup->rootModelIndex());
            view->setCurrentIndex(at);
            view->scrollTo(at);
            return true;
        }
        if (found != m_popup->currentIndex()) {
            m_popup->setCurrentIndex(found);
            emit m_popup->activated(found);
        }
        return true;
    }

private:
    QComboBox* m_popup;
    QString m_typed;
    QElapsedTimer m_clock;
};

} // namespace

void findStateByTyping(QComboBox* popup)
{
    if (!popup || popup->property("fwStateTyping").toBool())
        return;
    popup->setProperty("fwStateTyping", true);
    auto* typing = new StateTyping(popup);
    popup->installEventFilter(typing);
    popup->view()->installEventFilter(typing);
}

void showStoredState(QComboBox* popup, const QString& stored)
{
    if (!popup)
        return;
    findStateByTyping(popup);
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
