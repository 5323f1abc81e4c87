#pragma once
// Slow work (network requests) kept off the window's thread, so that a name
// lookup or a server that does not answer never freezes the program.

#include "platform/JobProgress.h"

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

// Runs a long job (print, e-file, import, conversion...) on a worker thread:
// the windows disabled and the busy cursor at once and, after half a second,
// a progress window named "JobProgress" with the job's label, its steps
// done of total and Cancel. Cancel asks the job to stop
// (progress.cancelled()) and waits until it has undone its work; the
// window's thread keeps painting and answers the job's questions
// (progress.ask) meanwhile. Answers false when the job was cancelled before
// it kept its work (progress.stopped()); a Cancel after the job's commit
// (progress.setCommitted()) answers true. The job must not touch widgets
// nor the window's database connection: it opens a connection of its own.
bool runJob(const QString& title, JobProgress& progress, std::function<void()> work,
            QWidget* parent = nullptr);

// Runs work on a worker thread and returns at once; done then runs on the
// main thread, unless context has gone by then.
void runInBackground(QObject* context, std::function<void()> work, std::function<void()> done);

// Waits until every worker started above has finished (tests, program end).
void waitForBackgroundWork();

// At program end: a worker waiting on an event loop of its own (a network
// exchange that may take seconds to give up) stops waiting at once, then
// every worker is waited for, so none outlives the application object.
void finishBackgroundWork();

} // namespace fw
