#include "platform/qt/FixedPitchFont.h"

#include "platform/Log.h"
#include "platform/fonts/ProgramFonts.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace fw {

QStringList fixedPitchCandidates()
{
    return {fw::fonts::monoFamily(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
            QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")};
}

QString chooseFixedPitchFamily(const QStringList& candidates, const std::function<bool(const QString&)>& isFixed)
{
    for (const QString& family : candidates) {
        if (!family.isEmpty() && isFixed(family))
            return family;
    }
    return candidates.value(0);
}

bool fontConfirmedFixedPitch(const QString& family)
{
    QFont f(family);
    f.setStyleHint(QFont::TypeWriter);
    return QFontInfo(f).fixedPitch();
}

QFont fixedPitchFont()
{
    static const QString family = [] {
        const QStringList candidates = fixedPitchCandidates();
        const QString chosen = chooseFixedPitchFamily(candidates, fontConfirmedFixedPitch);
        if (!fontConfirmedFixedPitch(chosen))
            qCWarning(fwLog) << "no fixed-pitch font among" << candidates;
        return chosen;
    }();
    QFont f(family);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

} // namespace fw
