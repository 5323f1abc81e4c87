#include "dashboard/KeyboardUse.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace dashboard {

namespace {

QList<int> selectedRows(const QAbstractItemView* view)
{
    QList<int> rows;
    if (const QItemSelectionModel* model = view->selectionModel()) {
        for (const QModelIndex& i : model->selectedRows())
            rows << i.row();
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

class KeyboardList : public QObject {
public:
    KeyboardList(QAbstractItemView* view, std::function<void()> onMove)
        : QObject(view), m_view(view), m_onMove(std::move(onMove))
    {
        view->setTabKeyNavigation(false);
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_view || event->type() != QEvent::KeyPress)
            return false;
        // The view takes the key here, so the selection before and after it
        // are both known. A key it ignores (Return, Esc) still goes on to the
        // window: after a filter, the event's accepted flag decides that.
        auto* key = static_cast<QKeyEvent*>(event);
        const QList<int> before = selectedRows(m_view);
        const bool hadFocus = m_view->hasFocus();
        const QPointer<QAbstractItemView> view = m_view;
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && !(key->modifiers() & Qt::ControlModifier)) {
            toFirstOrLastRow(key);
        } else if (key->key() == Qt::Key_Space) {
            // Space chooses the row under the cursor. The view would also
            // search for the next row starting with a blank, and the prior
            // years' rows do.
            QKeyEvent choose(QEvent::KeyPress, Qt::Key_Select, key->modifiers(), QString(), key->isAutoRepeat());
            static_cast<QObject*>(m_view)->event(&choose);
            key->setAccepted(choose.isAccepted());
        } else {
            static_cast<QObject*>(m_view)->event(event);
        }
        if (view && selectedRows(view) != before) {
            if (m_onMove)
                m_onMove();
            // Taking in the choice may hand the Return key, and with it the
            // focus, to a button; the list keeps it.
            if (view && hadFocus && !view->hasFocus() && view->isVisible())
                view->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }

private:
    // Page by page, so that the selection follows as for any other move
    // (Shift extends it); a table's own Ctrl+Home would move the cursor
    // alone in a list of several choices.
    void toFirstOrLastRow(QKeyEvent* key)
    {
        const Qt::Key page = key->key() == Qt::Key_Home ? Qt::Key_PageUp : Qt::Key_PageDown;
        const int rows = m_view->model() ? m_view->model()->rowCount(m_view->rootIndex()) : 0;
        bool accepted = false;
        for (int i = 0; i <= rows; ++i) {
            const int was = m_view->currentIndex().row();
            QKeyEvent step(QEvent::KeyPress, page, key->modifiers(), QString(), key->isAutoRepeat());
            static_cast<QObject*>(m_view)->event(&step);
            accepted = step.isAccepted();
            if (m_view->currentIndex().row() == was)
                break;
        }
        key->setAccepted(accepted);
    }

    QAbstractItemView* m_view;
    std::function<void()> m_onMove;
};

} // namespace

void keyboardList(QAbstractItemView* view, std::function<void()> onMove)
{
    new KeyboardList(view, std::move(onMove));
}

void setTabChain(std::initializer_list<QWidget*> chain)
{
    QWidget* before = nullptr;
    for (QWidget* w : chain) {
        if (before)
            QWidget::setTabOrder(before, w);
        before = w;
    }
}

} // namespace dashboard
