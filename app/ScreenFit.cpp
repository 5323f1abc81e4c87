#include "app/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

} // namespace fw
