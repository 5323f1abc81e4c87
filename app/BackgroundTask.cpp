#include "app/BackgroundTask.h"

#include <QFileInfo>

#include "app/Preferences.h"
#include "platform/Platform.h"
#include "platform/ThreadStart.h"

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <limits>
#include <memory>

namespace fw {

namespace {

// Workers still running; each removes itself when it ends.
QList<QPointer<QThread>>& running()
{
    static QList<QPointer<QThread>> list;
    return list;
}

} // namespace

// A thread that runs one piece of work and says when the work has ended.
class JobWorker : public QThread {
public:
    explicit JobWorker(std::function<void()> work) : m_work(std::move(work)) {}
    // Set as the work returns, before the thread emits finished(): a wait
    // connected to finished() that finds it unset is woken by the signal.
    bool ended() const { return m_ended.load(); }
    // Released as the thread runs, its event loop's descriptor taken.
    QSemaphore runs;

protected:
    void run() override
    {
        runs.release();
        m_work();
        m_ended.store(true);
    }

private:
    std::function<void()> m_work;
    std::atomic<bool> m_ended{false};
};

namespace {

// A worker started on work, or nullptr with nothing run when no thread may
// start now (*wanting: the system's error number, fw::wantForThread).
// Returns once the thread runs: its event loop has its descriptor by then,
// and nothing here opens one between the look and the start. wire connects
// to the thread before it starts, since the work may end before this returns.
JobWorker* startWorker(std::function<void()> work, int* wanting, const std::function<void(QThread*)>& wire = {})
{
    *wanting = wantForThread();
    if (*wanting != 0)
        return nullptr;
    auto* t = new JobWorker(std::move(work));
    QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
    if (wire)
        wire(t);
    t->start();
    if (!t->isRunning() && !t->isFinished()) {
        // The system refused the thread itself (no memory for its stack,
        // no room for another thread).
        delete t;
        *wanting = ENOMEM;
        return nullptr;
    }
    running().append(t);
    t->runs.acquire();
    return t;
}

constexpr int kShowCancelAfterMs = 400;
constexpr int kShowProgressAfterMs = 500;
constexpr int kShowAgainAfterMs = 300;
constexpr int kProgressRefreshMs = 100;
// How often what waits for the program to be free looks again.
constexpr int kFreeAgainMs = 250;

// Disables every visible window that is enabled, and enables them again
// when it goes, with the focus where it was.
class WindowsDisabled {
public:
    WindowsDisabled() : m_focus(QApplication::focusWidget())
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isEnabled()) {
                w->setEnabled(false);
                m_windows.append(w);
            }
    }
    ~WindowsDisabled()
    {
        for (const QPointer<QWidget>& w : m_windows)
            if (w)
                w->setEnabled(true);
        if (m_focus)
            m_focus->setFocus();
    }
    WindowsDisabled(const WindowsDisabled&) = delete;
    WindowsDisabled& operator=(const WindowsDisabled&) = delete;

private:
    QList<QPointer<QWidget>> m_windows;
    QPointer<QWidget> m_focus;
};

// QProgressDialog counts in int.
int scaled(qint64 value, qint64 total)
{
    if (total <= std::numeric_limits<int>::max())
        return int(value);
    return int(value * 1000000 / total);
}

} // namespace

bool runCancellable(const QString& label, std::function<void()> work, QWidget* parent, int* wanting)
{
    int want = 0;
    JobWorker* t = startWorker(std::move(work), &want);
    if (wanting)
        *wanting = want;
    if (!t)
        return false;
    const ModalScope modal;
    QEventLoop loop;
    bool cancelled = false;
    QObject::connect(t, &QThread::finished, &loop, &QEventLoop::quit);

    QProgressDialog progress(label, QStringLiteral("Cancel"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("BusyProgress"));
    progress.setWindowTitle(label);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.hide();
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        cancelled = true;
        loop.quit();
    });
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &progress, [&progress] { progress.show(); });
    later.start(kShowCancelAfterMs);

    QApplication::setOverrideCursor(Qt::BusyCursor);
    if (!t->ended())
        loop.exec();
    QApplication::restoreOverrideCursor();
    return !cancelled;
}

namespace {

// runJob's window side, for a worker already started: the windows disabled,
// the busy cursor and, after half a second, the progress window, until the
// worker has ended. Answers false when the job was cancelled before it kept
// its work.
bool waitWithProgress(const QString& title, JobProgress& progress, QPointer<JobWorker> t, QWidget* parent)
{
    // The windows are disabled before anything else, and stay so until the
    // job has ended, questions included: the progress window shows only
    // after a moment and steps aside for a question, and no click or key
    // may reach a window meanwhile. Windows made later (the questions, the
    // progress window) are not affected.
    WindowsDisabled disabled;
    const ModalScope modal;
    QProgressDialog dialog(progress.label().isEmpty() ? title : progress.label(), QStringLiteral("Cancel"), 0,
                           0, parent);
    dialog.setObjectName(QStringLiteral("JobProgress"));
    dialog.setWindowTitle(title);
    // Wide enough that the window manager need not cut the job's name short.
    dialog.setMinimumWidth(std::max(400, dialog.fontMetrics().horizontalAdvance(title) + 160));
    dialog.setWindowModality(Qt::ApplicationModal);
    // Shown by the timer below only: a progress dialog shows itself once its
    // time has passed (four seconds from its making, or its first value),
    // even in front of a question the job is asking. reset() stops the
    // first of those timers; the longest duration keeps values from
    // starting another.
    dialog.setMinimumDuration(std::numeric_limits<int>::max());
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.reset();
    dialog.hide();
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        progress.cancel();
        if (progress.cancelled())
            dialog.setLabelText(QStringLiteral("Cancelling..."));
        dialog.setCancelButton(nullptr);
    });

    QTimer refresh;
    bool asking = false;
    bool cancelGone = false;
    QObject::connect(&refresh, &QTimer::timeout, &dialog, [&] {
        // Nothing to show while a question is open.
        if (progress.cancelled() || asking)
            return;
        // Past the point where the job can undo its work, Cancel goes away.
        if (progress.cancelClosed() && !cancelGone) {
            cancelGone = true;
            dialog.setCancelButton(nullptr);
        }
        const qint64 total = progress.total();
        const int max = total > 0 ? scaled(total, total) : 0;
        if (dialog.maximum() != max)
            dialog.setMaximum(max);
        if (total > 0)
            dialog.setValue(qMin(max, scaled(progress.done(), total)));
        const QString label = progress.label();
        if (!label.isEmpty() && dialog.labelText() != label)
            dialog.setLabelText(label);
    });
    refresh.start(kProgressRefreshMs);
    bool shownBefore = false;
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &dialog, [&] {
        if (asking)
            shownBefore = true;
        else
            dialog.show();
    });
    // A question of the job (a message, a list to choose from) comes in
    // front: the progress window, modal and on top, would cover it, and at
    // times the window manager stacks the question under it. It is hidden
    // while the question is open and comes back a moment later if the job
    // goes on, so that a job ending on a question does not flash it.
    progress.setAskingHook([&](bool open) {
        asking = open;
        if (open) {
            shownBefore = dialog.isVisible();
            dialog.hide();
        } else if (shownBefore) {
            later.start(kShowAgainAfterMs);
        }
    });
    later.start(kShowProgressAfterMs);

    // The worker deletes itself once finished, possibly inside the loop below.
    QEventLoop loop;
    if (t)
        QObject::connect(t, &QThread::finished, &loop, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    if (t && !t->ended())
        loop.exec();
    if (t)
        t->wait();
    progress.setAskingHook(nullptr);
    QApplication::restoreOverrideCursor();
    return !progress.stopped();
}

} // namespace

bool runJob(const QString& title, JobProgress& progress, std::function<void()> work, QWidget* parent)
{
    int wanting = 0;
    JobWorker* t = startWorker(std::move(work), &wanting);
    return t && waitWithProgress(title, progress, t, parent);
}

struct JobContextAccess {
    static void setCompany(JobContext& c, CompanyDatabase* db) { c.m_company = db; }
    static void setPreferences(JobContext& c, Preferences* p) { c.m_preferences = p; }
};

// What a job with its file leaves for the window side: whether the file
// opened, and the failure the work met.
struct FileJobEnd {
    JobOutcome outcome;
    bool opened = true;
};

namespace {

// The work of a job that names its file: the file opened on the job's
// thread, handed to the work in its context, and closed when it returns.
std::function<void()> withFile(const JobFile& file, JobProgress& progress, std::function<void(JobContext&)> work,
                               FileJobEnd& end)
{
    return [file, &progress, work = std::move(work), &end] {
        JobOutcome& outcome = end.outcome;
        bool& opened = end.opened;
        JobContext context(progress);
        switch (file.kind) {
        case JobFile::Kind::None:
            work(context);
            outcome.failure = context.failure();
            return;
        case JobFile::Kind::Company:
        case JobFile::Kind::ReadOnlyCompany:
        case JobFile::Kind::UpgradedCompany: {
            if (file.ended) {
                opened = false;
                outcome.failure = Failure::of(
                    Failure::Reason::Other,
                    QStringLiteral("The company file \"%1\" that this window was opened on is no longer open. Nothing "
                                   "was read from it or written into it.")
                        .arg(QFileInfo(file.path).fileName()),
                    file.path, Failure::Remedy::OpenAgain);
                return;
            }
            CompanyDatabase own;
            const bool upgrade = file.kind == JobFile::Kind::UpgradedCompany;
            if (file.kind == JobFile::Kind::ReadOnlyCompany) {
                opened = own.openUnchanged(file.path);
            } else {
                own.setJobProgress(&progress);
                opened = own.Init(file.path, false, false, upgrade, QString());
                own.setJobProgress(nullptr);
                // The upgrade refuses a newer file itself; a job never
                // writes tables this program does not know.
                opened = opened && !own.refuseUnknownVersion();
            }
            if (!opened) {
                outcome.failure = own.failure();
                return;
            }
            JobContextAccess::setCompany(context, &own);
            work(context);
            own.Close();
            outcome.failure = context.failure();
            return;
        }
        case JobFile::Kind::Preferences: {
            Preferences own;
            opened = own.initForJob(file.path) && own.db().isOpen();
            if (!opened) {
                outcome.failure = own.openFailure();
                return;
            }
            JobContextAccess::setPreferences(context, &own);
            work(context);
            own.Close();
            outcome.failure = context.failure();
            return;
        }
        }
    };
}

// The job could not start for want of what a thread takes as it starts
// (err, fw::wantForThread): nothing ran.
JobOutcome notStarted(int err, const QString& title, const JobFile& file)
{
    return JobOutcome::notOpened(
        resourceFailure(err, file.path, QStringLiteral("The job \"%1\" could not be started").arg(title)));
}

JobOutcome outcomeOf(bool finished, FileJobEnd& end)
{
    JobOutcome outcome = end.outcome;
    // An upgrade cancelled part way leaves the file unopened: that is a Cancel.
    if (!finished)
        outcome.state = JobOutcome::State::Cancelled;
    else if (!end.opened)
        outcome.state = JobOutcome::State::NotOpened;
    else if (outcome.failure.failed())
        outcome.state = JobOutcome::State::Failed;
    // A Cancel answers nothing else.
    if (outcome.state == JobOutcome::State::Cancelled)
        outcome.failure = {};
    return outcome;
}

} // namespace

JobOutcome runJob(const QString& title, JobProgress& progress, const JobFile& file,
                  std::function<void(JobContext&)> work, QWidget* parent)
{
    FileJobEnd end;
    int wanting = 0;
    JobWorker* t = startWorker(withFile(file, progress, std::move(work), end), &wanting);
    if (!t)
        return notStarted(wanting, title, file);
    const bool finished = waitWithProgress(title, progress, t, parent);
    return outcomeOf(finished, end);
}

struct BackgroundJob::State {
    FileJobEnd end;
    QPointer<JobWorker> thread;
    bool finished = false;
    // Not started for want of descriptors: the system's error number.
    int wanting = 0;
    JobFile file;
};

BackgroundJob::BackgroundJob(JobProgress& progress, const JobFile& file, std::function<void(JobContext&)> work)
    : m_progress(progress), m_state(std::make_unique<State>())
{
    m_state->file = file;
    m_state->thread = startWorker(withFile(file, progress, std::move(work), m_state->end), &m_state->wanting);
}

BackgroundJob::~BackgroundJob()
{
    if (m_state->finished)
        return;
    // Not waited for: the work stops at its next look at Cancel, and ends
    // before what it writes into goes.
    m_progress.cancel();
    if (m_state->thread)
        m_state->thread->wait();
}

JobOutcome BackgroundJob::finish(const QString& title, QWidget* parent)
{
    Q_ASSERT(!m_state->finished);
    m_state->finished = true;
    if (m_state->wanting != 0)
        return notStarted(m_state->wanting, title, m_state->file);
    // Already ended: nothing to show, not even the busy cursor.
    bool done = true;
    if (m_state->thread && !m_state->thread->ended())
        done = waitWithProgress(title, m_progress, m_state->thread, parent);
    else if (m_state->thread)
        m_state->thread->wait();
    return outcomeOf(done && !m_progress.stopped(), m_state->end);
}

int runInBackground(QObject* context, std::function<void()> work, std::function<void()> done)
{
    int wanting = 0;
    QPointer<QObject> guard(context);
    startWorker(std::move(work), &wanting, [&](QThread* t) {
        QObject::connect(t, &QThread::finished, context, [guard, done = std::move(done)] {
            if (guard && done)
                done();
        });
    });
    return wanting;
}

void whenFree(QObject* context, std::function<void()> then)
{
    if (!modalUp()) {
        then();
        return;
    }
    QTimer::singleShot(kFreeAgainMs, context, [context, then = std::move(then)]() mutable {
        whenFree(context, std::move(then));
    });
}

void waitForBackgroundWork()
{
    for (const QPointer<QThread>& t : running())
        if (t)
            t->wait();
    running().removeAll(nullptr);
    QCoreApplication::sendPostedEvents();
}

void finishBackgroundWork()
{
    // Ends every event loop the worker runs now or starts later.
    for (const QPointer<QThread>& t : running())
        if (t)
            t->quit();
    waitForBackgroundWork();
}

} // namespace fw
