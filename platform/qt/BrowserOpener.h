#pragma once
// Running the desktop's opener for a web address and learning whether it
// took it. QDesktopServices::openUrl says only that xdg-open started; on a
// desktop without a browser xdg-open then ends with "no method available"
// and nothing shows. The opener's exit status is what tells.

#include <QString>
#include <QStringList>

#include <functional>

namespace fw {

// Starts program with arguments beside the window's thread and calls opened
// once, on that thread: false when it cannot start, ends by a signal or with
// a status other than 0; true when it ends with 0, or is still running after
// graceMs (an opener that runs the browser itself waits for the browser,
// which has then taken the address).
void runOpener(const QString& program, const QStringList& arguments, int graceMs,
               std::function<void(bool opened)> opened);

// How long an opener may take to fail before it counts as having opened.
constexpr int kOpenerGraceMs = 5000;

} // namespace fw
