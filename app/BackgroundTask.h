#pragma once
// Slow work (network requests) kept off the window's thread, so that a name
// lookup or a server that does not answer never freezes the program.

#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace fw {

// Runs work on a worker thread while the user waits: the busy cursor shows
// and, after a moment, a small window with the label and a Cancel button.
// Answers false when the user cancelled: the work is then abandoned and
// finishes unseen, so it must own everything it touches.
bool runCancellable(const QString& label, std::function<void()> work, QWidget* parent = nullptr);

// Runs work on a worker thread and returns at once; done then runs on the
// main thread, unless context has gone by then.
void runInBackground(QObject* context, std::function<void()> work, std::function<void()> done);

// Waits until every worker started above has finished (tests, program end).
void waitForBackgroundWork();

} // namespace fw
