#pragma once
// The one fixed-pitch font every window that lines up digits uses.
//
// The program's own fixed-pitch font comes first. Asking for "monospace" is
// not enough: on some desktops it resolves to a face that Qt does not report
// as fixed-pitch, and the grids then get a proportional font. The choice is
// the first of the program's font, the system's fixed font, DejaVu Sans Mono
// and Liberation Mono that Qt confirms fixed-pitch.

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

namespace fw {

// The families tried, in order: the program's own, then the system's fixed font.
QStringList fixedPitchCandidates();

// The first candidate that isFixed confirms; with none confirmed, the first
// candidate (the system's fixed font), so that a window still gets a font.
QString chooseFixedPitchFamily(const QStringList& candidates,
                               const std::function<bool(const QString& family)>& isFixed);

// Whether Qt resolves a family to a face that it reports as fixed-pitch.
bool fontConfirmedFixedPitch(const QString& family);

// The font itself (the family chosen once per run), at the default size.
QFont fixedPitchFont();

} // namespace fw
