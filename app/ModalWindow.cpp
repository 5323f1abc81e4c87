#include "app/ModalWindow.h"

#include "app/ScreenFit.h"
#include "platform/Platform.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

ModalWindow::ModalWindow(int closeCode, QWidget* parent)
    : QWidget(parent, Qt::Dialog), m_closeCode(closeCode)
{
}

ModalWindow::~ModalWindow()
{
    // A window that goes while shown (its parent closing, a window on the
    // stack) is hidden by QWidget's destructor, after its own class has
    // gone: the field that loses the focus then ends its editing, which
    // must not reach a slot of the window's class.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

int ModalWindow::runModal()
{
    static quint64 runs = 0;
    m_runOrder = ++runs;
    m_inRun = true;
    const int code = fw::platform().runModal(this, m_closeCode);
    m_inRun = false;
    return code;
}

namespace {
// A field being typed in, or a list being moved through: either keeps the
// focus when the Return key moves to another button.
bool keepsFocus(const QWidget* w)
{
    if (qobject_cast<const QAbstractItemView*>(w))
        return true;
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    return false;
}
} // namespace

void ModalWindow::setReturnButton(QPushButton* b)
{
    for (QPushButton* p : findChildren<QPushButton*>()) {
        p->setAutoDefault(false);
        p->setDefault(false);
    }
    m_return = b;
    if (b) {
        b->setDefault(true);
        // The Return key reaches the button from anywhere in the window, so a
        // field the user is typing in keeps the focus (a button that took it
        // would swallow the next letters and press itself on a space), and so
        // does a list just clicked in, whose arrow keys go on from that row.
        if (!keepsFocus(focusWidget()))
            b->setFocus();
    }
}

void ModalWindow::endModal(int code)
{
    fw::platform().stopModal(this, code);
    close();
}

int ModalWindow::scaled(int length) const { return int(std::lround(length * m_scale)); }

int ModalWindow::unscaled(int pixels) const { return int(std::ceil(pixels / m_scale)); }

int ModalWindow::contentWidth() const { return int(std::lround(width() / m_scale)); }

int ModalWindow::contentHeight() const { return int(std::lround(height() / m_scale)); }

void ModalWindow::placeFromBottom(QWidget* w, int x, int y, int width, int height)
{
    w->setGeometry(scaled(x), this->height() - scaled(y) - scaled(height), scaled(width), scaled(height));
}

void ModalWindow::moveFromBottom(QWidget* w, int x, int y)
{
    w->move(scaled(x), height() - scaled(y) - w->height());
}

void ModalWindow::placeAt(QWidget* w, int x, int y, int width, int height)
{
    w->setGeometry(scaled(x), scaled(y), scaled(width), scaled(height));
}

void ModalWindow::setContentSize(int width, int height)
{
    // Grown with the font, never past the room on the screen, never below
    // the size drawn for the desktop's font.
    double scale = fw::fontScale(font());
    const QSize room = fw::roomOnScreen(this);
    if (room.isValid() && width > 0 && height > 0)
        scale = std::min({scale, double(room.width()) / width, double(room.height()) / height});
    m_scale = std::max(1.0, scale);
    setFixedSize(scaled(width), scaled(height));
}

void ModalWindow::keyPressEvent(QKeyEvent* e)
{
    // Esc is the title bar's close: the run ends with the close code.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        close();
        return;
    }
    // Y and N, alone or with Alt, answer a window's Yes or No button.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Y || e->key() == Qt::Key_N) && (mods == Qt::NoModifier || mods == Qt::AltModifier)) {
        const QString title = e->key() == Qt::Key_Y ? QStringLiteral("Yes") : QStringLiteral("No");
        for (QPushButton* b : findChildren<QPushButton*>()) {
            if (b->isVisibleTo(this) && b->isEnabled() && QString(b->text()).remove(QLatin1Char('&')) == title) {
                e->accept();
                b->click();
                return;
            }
        }
    }
    const bool isReturn = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (isReturn && m_return && m_return->isEnabled() && !m_return->isHidden()) {
        m_return->click();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ModalWindow::closeEvent(QCloseEvent* e)
{
    // A close from the title bar ends the run as the cancelling button does;
    // after a button's own end this stop is ignored.
    if (m_inRun)
        fw::platform().stopModal(this, m_closeCode);
    e->accept();
    emit windowClosed();
}
