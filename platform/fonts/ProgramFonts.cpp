#include "platform/fonts/ProgramFonts.h"

#include "platform/Log.h"

#include <QFontDatabase>

namespace fw::fonts {
namespace {

constexpr auto kSans = "Fennowick Sans";
constexpr auto kMono = "Fennowick Mono";

struct Registered {
    QString sans = QLatin1String(kSans);
    QString mono = QLatin1String(kMono);
    QString problem;
};

const Registered& registered()
{
    static const Registered r = [] {
        Registered out;
        QStringList missing;
        for (const QString& file : fontFiles()) {
            const int id = QFontDatabase::addApplicationFont(file);
            const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (families.isEmpty()) {
                missing << file;
                continue;
            }
            // The family as Qt registered it is the one asked for.
            if (file.contains(QLatin1String("Mono")))
                out.mono = families.first();
            else
                out.sans = families.first();
        }
        if (!missing.isEmpty()) {
            out.problem = QStringLiteral("The program's own fonts (%1) could not be loaded, so printed forms use "
                                         "this computer's fonts and values may stand differently in their boxes.")
                              .arg(missing.join(QStringLiteral(", ")));
            qCCritical(fwLog) << "fonts not registered:" << missing;
        }
        return out;
    }();
    return r;
}

QFont printFont(const QString& family, qreal points)
{
    QFont f(family);
    f.setPointSizeF(points);
    // Design advances, not ones rounded to the desktop's hinting.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace

QStringList fontFiles()
{
    return {QStringLiteral(":/fonts/FennowickSans.ttf"), QStringLiteral(":/fonts/FennowickSans-Bold.ttf"),
            QStringLiteral(":/fonts/FennowickMono.ttf")};
}

QString registerProgramFonts() { return registered().problem; }

QString sansFamily() { return registered().sans; }

QString monoFamily() { return registered().mono; }

QFont sans(qreal points, bool bold)
{
    QFont f = printFont(sansFamily(), points);
    f.setStyleHint(QFont::SansSerif);
    f.setBold(bold);
    return f;
}

QFont mono(qreal points)
{
    QFont f = printFont(monoFamily(), points);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

} // namespace fw::fonts
