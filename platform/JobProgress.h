#pragma once
// What a long job (print, e-file, import, conversion) tells the window that
// waits for it, and how the window tells the job to stop. Widget-free, so the
// cores in print/, efile/ and import/ can take one; the window side is
// fw::runJob in app/BackgroundTask.h. Every member is safe to call from the
// job's thread while the window's thread reads it.

#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>

namespace fw {

class JobProgress {
public:
    JobProgress();
    ~JobProgress();
    JobProgress(const JobProgress&) = delete;
    JobProgress& operator=(const JobProgress&) = delete;

    // Steps of the job (records written, lines read...); 0 = not known yet.
    void setTotal(qint64 total);
    qint64 total() const { return m_total.load(); }

    void setDone(qint64 done);
    void advance(qint64 steps = 1) { setDone(m_done.load() + steps); }
    qint64 done() const { return m_done.load(); }

    // The line the progress window shows ("Writing 1095-C records...").
    void setLabel(const QString& label);
    QString label() const;

    // The job checks this between steps; once true it undoes its work
    // (rolls back, removes its files) and returns.
    bool cancelled() const { return m_cancelled.load(); }
    // Ignored once the job has kept its work (see setCommitted) or closed
    // Cancel (see closeCancel).
    void cancel()
    {
        QMutexLocker lock(&m_gate);
        if (!m_committed.load() && !m_cancelClosed.load())
            m_cancelled.store(true);
    }

    // The job is at the point after which it can no longer undo its work
    // (files about to take their names): from now on Cancel is switched
    // off, and the progress window says the job is finishing. False when
    // the user cancelled before: the job then undoes its work.
    bool closeCancel()
    {
        QMutexLocker lock(&m_gate);
        if (m_cancelled.load())
            return false;
        m_cancelClosed.store(true);
        return true;
    }
    bool cancelClosed() const { return m_cancelClosed.load(); }
    // The desktop session ends: every job's progress that lives now is
    // cancelled as its Cancel cancels it (a job that kept its work already
    // is done; every other undoes its work).
    static void cancelEvery();

    // The job calls this as soon as its work is kept (its transaction
    // committed, its file under its final name). A Cancel from then on
    // comes too late to undo anything: the job is reported done, and it must
    // not undo its work because cancelled() turned true meanwhile.
    void setCommitted() { m_committed.store(true); }
    bool committed() const { return m_committed.load(); }
    // The job ended without keeping its work because the user cancelled.
    bool stopped() const { return m_cancelled.load() && !m_committed.load(); }

    // Tests: cancel as soon as done reaches steps, as if the user had
    // pressed Cancel at that moment.
    void cancelWhenDoneReaches(qint64 steps) { m_cancelAt.store(steps); }
    // Tests: called with the steps done each time they are set, on the
    // thread that sets them, so that a test can act at a given moment of
    // the job (another program taking the file partway through). Set before
    // the job starts.
    void setDoneHook(std::function<void(qint64)> hook) { m_doneHook = std::move(hook); }

    // Runs a question on the window's thread and hands back its answer; the
    // job waits meanwhile. Called on the window's thread (a job run
    // synchronously, as tests do), it simply calls it.
    int ask(const std::function<int()>& question);

    // The window side: told on the window's thread as each question opens
    // (true) and closes (false), so that the progress window steps aside.
    void setAskingHook(std::function<void(bool)> hook) { m_askingHook = std::move(hook); }

private:
    std::atomic<qint64> m_total{0};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_cancelAt{-1};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_committed{false};
    std::atomic<bool> m_cancelClosed{false};
    QMutex m_gate; // cancel() and closeCancel() decide one after the other
    mutable QMutex m_labelLock;
    QString m_label;
    std::function<void(qint64)> m_doneHook; // set before the job, read only after
    std::function<void(bool)> m_askingHook; // set, called and cleared on the window's thread only
};

} // namespace fw
