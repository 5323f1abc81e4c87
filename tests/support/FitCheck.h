#pragma once
// Windows looked at as a user at the largest font sees them, on a laptop
// screen (1366 x 768) and a desktop one (1920 x 1080) side by side: the
// offscreen platform is given both before the application starts
// (useTwoScreens from the test's initMain), and a window is opened on one of
// them (onScreen). cutWords names each control whose words do not show whole.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

namespace fitcheck {

// The program's largest font step, in points over the desktop's.
constexpr int kLargestStep = 8;

// Gives the offscreen platform a laptop screen and a desktop screen. Called
// from a test's initMain, before the application exists.
inline void useTwoScreens()
{
    // Kept for the run (the platform reads it as the application starts)
    // and removed at its end.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two-screens.json"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(R"({"screens": [
            {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96},
            {"name": "desktop", "x": 1366, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96}
        ]})");
        f.close();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
}

inline QScreen* screenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

// Places a window not yet shown on the named screen.
inline void onScreen(QWidget* window, const QString& name)
{
    if (QScreen* s = screenNamed(name)) {
        window->setScreen(s);
        window->move(s->availableGeometry().topLeft() + QPoint(20, 40));
    }
}

// The program's font at step points over the desktop's.
inline void setFontStep(const QFont& desktop, int step)
{
    QFont f = desktop;
    f.setPointSizeF(desktop.pointSizeF() + step);
    QApplication::setFont(f);
}

inline bool insideScrollArea(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// The labels and buttons of a shown window whose words are cut: narrower
// (or, wrapped, lower) than they need. Controls in a scroll area scroll.
inline QStringList cutWords(const QWidget* window)
{
    QStringList cut;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || insideScrollArea(w, window))
            continue;
        bool whole = true;
        QString words;
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            words = l->text();
            if (words.isEmpty())
                continue;
            whole = l->wordWrap() ? l->height() >= l->heightForWidth(l->width())
                                  : l->width() >= l->sizeHint().width() && l->height() >= l->minimumSizeHint().height();
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            words = b->text();
            if (words.isEmpty())
                continue;
            // The title's own width (a style's least button width is no word).
            const QString title = QString(words).remove(QLatin1Char('&'));
            const int needed = b->fontMetrics().horizontalAdvance(title) + b->iconSize().width() * !b->icon().isNull();
            whole = b->contentsRect().width() >= needed && b->height() >= b->fontMetrics().height();
        } else {
            continue;
        }
        if (!whole)
            cut << QStringLiteral("%1 \"%2\" %3x%4 for %5x%6")
                       .arg(w->objectName(), words.left(40))
                       .arg(w->width())
                       .arg(w->height())
                       .arg(w->sizeHint().width())
                       .arg(qobject_cast<const QLabel*>(w) ? qobject_cast<const QLabel*>(w)->heightForWidth(w->width())
                                                           : w->sizeHint().height());
    }
    return cut;
}

// Whether the window with its frame lies whole on its screen's free area.
inline bool wholeOnScreen(const QWidget* window)
{
    const QScreen* s = window->screen();
    return s && s->availableGeometry().contains(window->frameGeometry());
}

} // namespace fitcheck
