/*
 * Holds widgets at a set ratio to the application's font size. The ratio is kept on the widget as
 * a dynamic property, and one event filter on the application object reapplies it when that font
 * changes. The link styling is separate and uses only palette, cursor and font.
 */
#include "platform/qt/ScaledFont.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <cmath>

namespace fw {
namespace {

const char* const kFactor = "fwFontFactor";

void applyScale(QWidget* w, double factor)
{
    const QFont program = QApplication::font();
    QFont f = w->font();
    // Scaled from the program's font, not w's current one, so repeated calls do not compound: 10
    // pt at 1.5 gives 15 pt each time. A font set in pixels has no point size.
    if (program.pointSizeF() > 0)
        f.setPointSizeF(program.pointSizeF() * factor);
    else
        f.setPixelSize(std::max(1, int(std::lround(program.pixelSize() * factor))));
    w->setFont(f);
}

// The application hears of each change of its font before the windows do;
// the scaled controls follow from here, so no window needs to watch.
class FollowProgramFont : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == qApp && e->type() == QEvent::ApplicationFontChange) {
            for (QWidget* w : QApplication::allWidgets()) {
                const QVariant factor = w->property(kFactor);
                if (factor.isValid())
                    applyScale(w, factor.toDouble());
            }
        }
        return false;
    }
};

} // namespace

void keepFontScaled(QWidget* w, double factor)
{
    // Owned by the application object, so this turns null when that is destroyed.
    static QPointer<FollowProgramFont> follower;
    if (!follower && qApp) {
        follower = new FollowProgramFont(qApp);
        qApp->installEventFilter(follower);
    }
    w->setProperty(kFactor, factor);
    applyScale(w, factor);
}

void showAsLink(QPushButton* b)
{
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    QPalette p = b->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::ButtonText, p.color(g, QPalette::Link));
    b->setPalette(p);
    // Underline alone: the size stays the program's.
    QFont underlined;
    underlined.setUnderline(true);
    // With only the underline marked as set, family and size are still inherited.
    underlined.setResolveMask(QFont::UnderlineResolved);
    b->setFont(underlined);
}

} // namespace fw
