#include "dashboard/RowLists.h"

#include "dashboard/RowTextModel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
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

class RowList : public QObject {
public:
    RowList(QAbstractItemView* view, std::function<void()> onMove)
        : QObject(view), m_view(view), m_viewObject(view), m_viewport(view->viewport()), m_onMove(std::move(onMove))
    {
        view->setTabKeyNavigation(false);
        view->installEventFilter(this);
        m_viewport->installEventFilter(this);
    }

    ~RowList() override
    {
        if (m_viewObject)
            m_viewObject->removeEventFilter(this);
        if (m_viewport)
            m_viewport->removeEventFilter(this);
    }

protected:
    // The view and its viewport send events while they are torn down, when
    // the view can no longer be used as one: only the pointers kept at the
    // start are compared then, and the view is used for keys and clicks only.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_viewObject && event->type() == QEvent::KeyPress)
            return keyPress(static_cast<QKeyEvent*>(event));
        if (watched == m_viewport && m_onMove)
            watchDrag(event);
        return false;
    }

private:
    // The view takes the key here, so the selection before and after it are
    // both known. A key it ignores (Return, Esc) still goes on to the
    // window: after a filter, the event's accepted flag decides that.
    bool keyPress(QKeyEvent* key)
    {
        const QList<int> before = selectedRows(m_view);
        const bool hadFocus = m_view->hasFocus();
        const QPointer<QAbstractItemView> view = m_view;
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && !(key->modifiers() & Qt::ControlModifier)) {
            toFirstOrLastRow(key);
        } else if (key->key() == Qt::Key_Space) {
            // The view would also search for the next row starting with a
            // blank, and the prior years' rows do.
            QKeyEvent choose(QEvent::KeyPress, Qt::Key_Select, key->modifiers(), QString(), key->isAutoRepeat());
            static_cast<QObject*>(m_view)->event(&choose);
            key->setAccepted(choose.isAccepted());
        } else {
            static_cast<QObject*>(m_view)->event(key);
        }
        if (view && !sameKeys(selectedRows(view), before)) {
            if (m_onMove)
                m_onMove();
            // Taking in the choice may hand the Return key, and with it the
            // focus, to a button; the list keeps it.
            if (view && hadFocus && !view->hasFocus() && view->isVisible())
                view->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }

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

    // The view reports a click only when the button goes up on the cell it
    // went down on; a drag elsewhere moves the selection without one.
    void watchDrag(QEvent* event)
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
            return;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return;
        const QModelIndex at = m_view->indexAt(mouse->position().toPoint());
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressedAt = at;
            m_beforePress = selectedRows(m_view);
            m_pressed = true;
            return;
        }
        if (!m_pressed)
            return;
        m_pressed = false;
        if (at.isValid() && at == m_pressedAt)
            return;
        // Checked once the view has taken the release in.
        QMetaObject::invokeMethod(
            this,
            [this, before = m_beforePress] {
                if (!sameKeys(selectedRows(m_view), before))
                    m_onMove();
            },
            Qt::QueuedConnection);
    }

    QAbstractItemView* m_view;
    QPointer<QObject> m_viewObject;
    QPointer<QObject> m_viewport;
    std::function<void()> m_onMove;
    QPersistentModelIndex m_pressedAt;
    QList<int> m_beforePress;
    bool m_pressed = false;
};

} // namespace

void rowList(QAbstractItemView* view, std::function<void()> onMove)
{
    new RowList(view, std::move(onMove));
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
