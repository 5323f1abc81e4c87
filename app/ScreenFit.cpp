#include "app/ScreenFit.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

namespace fw {

namespace {
// What a window manager's frame usually takes before the window has one.
const QMargins kAssumedFrame(4, 30, 4, 4);
} // namespace

QRect fitWithin(const QRect& content, const QRect& available, const QMargins& frame, const QSize& minimum,
                bool placed)
{
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    const QSize size = content.size().boundedTo(room).expandedTo(minimum);
    QRect r(content.topLeft(), size);
    const QRect inner = available.marginsRemoved(frame);
    if (!placed)
        r.moveCenter(inner.center());
    // Keep the title bar reachable first: left and top edges win over the
    // right and bottom ones when the window cannot fit at all.
    if (r.right() > inner.right())
        r.moveRight(inner.right());
    if (r.bottom() > inner.bottom())
        r.moveBottom(inner.bottom());
    if (r.left() < inner.left())
        r.moveLeft(inner.left());
    if (r.top() < inner.top())
        r.moveTop(inner.top());
    return r;
}

namespace {

QScreen* screenOf(const QWidget* window)
{
    QScreen* screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The window manager's frame around the window, or the usual one before it has one.
QMargins frameOf(const QWidget* window)
{
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    return outer == inner ? kAssumedFrame
                          : QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                     outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

} // namespace

QSize roomOnScreen(const QWidget* window)
{
    const QScreen* screen = window ? screenOf(window) : nullptr;
    if (!screen)
        return {};
    const QMargins frame = frameOf(window);
    return screen->availableGeometry().marginsRemoved(frame).size();
}

void fitOnScreen(QWidget* window, const QSize& atLeast)
{
    if (!window)
        return;
    QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect inner = window->geometry();
    const QMargins frame = frameOf(window);
    // A window nobody placed yet opens in the middle of the free area.
    const bool placed = window->testAttribute(Qt::WA_Moved);
    const QRect r = fitWithin(QRect(inner.topLeft(), inner.size().expandedTo(atLeast)), screen->availableGeometry(),
                              frame, window->minimumSize(), placed);
    // Placed by its content: the window manager puts its frame around that,
    // so the title bar lands inside the screen too.
    window->setGeometry(r);
}

QFont desktopFont()
{
    static const QFont desktop = QApplication::font();
    return desktop;
}

double fontScale(const QFont& font)
{
    const qreal desktop = QFontMetricsF(desktopFont()).height();
    const qreal now = QFontMetricsF(font).height();
    return desktop > 0 && now > desktop ? now / desktop : 1.0;
}

QSize wantedSize(const QSize& smallest, double scale, const QSize& hint, const QSize& room)
{
    QSize size(int(std::ceil(smallest.width() * std::max(1.0, scale))),
               int(std::ceil(smallest.height() * std::max(1.0, scale))));
    size = size.expandedTo(hint);
    return room.isValid() && !room.isEmpty() ? size.boundedTo(room) : size;
}

namespace {

// Fits one window to its words at the program's font: at its first show,
// and (growing only, never taking from what the user gave it) after each
// font change while it is open.
class WordsFit : public QObject {
public:
    WordsFit(QWidget* window, const QSize& smallest) : QObject(window), m_window(window), m_smallest(smallest)
    {
        window->resize(smallest);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            // A size its code gave it since (more room for what it shows) counts as its smallest.
            m_smallest = m_smallest.expandedTo(m_window->size());
            m_window->resize(wanted());
            fitOnScreen(m_window);
        } else if (event->type() == QEvent::FontChange && m_shown && !std::exchange(m_queued, true)) {
            // Once every child has the font and its layout its new sizes.
            QMetaObject::invokeMethod(this, &WordsFit::grow, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QSize wanted() const
    {
        if (QLayout* layout = m_window->layout())
            layout->activate();
        return wantedSize(m_smallest, fontScale(m_window->font()), m_window->sizeHint(), roomOnScreen(m_window));
    }

    void grow()
    {
        m_queued = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!m_window->isVisible() || m_window->isMaximized() || m_window->isFullScreen())
            return;
        fitOnScreen(m_window, m_window->size().expandedTo(wanted()));
    }

    QWidget* m_window;
    QSize m_smallest;
    bool m_shown = false;
    bool m_queued = false;
};

// Keeps a field's greatest width to its widest text at its font.
class TextWidth : public QObject {
public:
    TextWidth(QLineEdit* field, const QString& widest, int least)
        : QObject(field), m_field(field), m_widest(widest), m_least(least)
    {
        field->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_field && event->type() == QEvent::FontChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        const QFontMetrics fm = m_field->fontMetrics();
        QStyleOptionFrame option;
        option.initFrom(m_field);
        option.lineWidth =
            m_field->hasFrame() ? m_field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_field) : 0;
        const QMargins text = m_field->textMargins(), contents = m_field->contentsMargins();
        // The field's own margin of 2 on each side, and the cursor.
        const int inner = fm.horizontalAdvance(m_widest) + 2 * 2 + 1 + text.left() + text.right() + contents.left()
            + contents.right();
        const QSize outer =
            m_field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, fm.height()), m_field);
        m_field->setMaximumWidth(std::max(m_least, outer.width()));
    }

    QLineEdit* m_field;
    QString m_widest;
    int m_least;
};

// Shows a cut entry's whole text as the tooltip of the list it is in.
class CutEntryTips : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* viewport = static_cast<QWidget*>(watched);
        const auto* view = qobject_cast<const QAbstractItemView*>(viewport->parentWidget());
        if (!view || view->viewport() != viewport)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = cutEntryText(view, help->pos());
        if (text.isEmpty())
            return false;
        QToolTip::showText(help->globalPos(), text, viewport, view->visualRect(view->indexAt(help->pos())));
        return true;
    }
};

} // namespace

void keepFitted(QWidget* window, const QSize& smallest)
{
    if (window)
        new WordsFit(window, smallest);
}

void limitWidthToText(QLineEdit* field, const QString& widest, int least)
{
    if (field)
        new TextWidth(field, widest, least);
}

QString cutEntryText(const QAbstractItemView* view, const QPoint& pos)
{
    if (!view)
        return {};
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
    if (text.isEmpty() || !delegate)
        return {};
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.widget = view;
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    const int needed = delegate->sizeHint(option, index).width();
    const int shown = view->visualRect(index).intersected(view->viewport()->rect()).width();
    return needed > shown ? text : QString();
}

void showCutEntriesWhole(QObject* application)
{
    if (application)
        application->installEventFilter(new CutEntryTips(application));
}

} // namespace fw
