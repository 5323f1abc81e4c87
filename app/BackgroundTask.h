#pragma once
// Slow work (network requests) kept off the window's thread, so that a name
// lookup or a server that does not answer never freezes the program.

#include "platform/JobProgress.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/CompanyFile.h"
#include "storage/company/JobOutcome.h"

#include <QString>
#include <functional>
#include <memory>

class Preferences;
class QObject;
class QWidget;

namespace fw {

// Runs work on a worker thread while the user waits: the busy cursor shows
// and, after a moment, a small window with the label and a Cancel button.
// Answers false when the user cancelled: the work is then abandoned and
// finishes unseen, so it must own everything it touches. Every runner here
// starts its thread only where one may start (fw::wantForThread); else
// nothing runs: runCancellable then answers false with the system's error
// number in wanting, for the caller to tell (fw::resourceFailure).
bool runCancellable(const QString& label, std::function<void()> work, QWidget* parent = nullptr,
                    int* wanting = nullptr);

// Runs a long job (print, e-file, import, conversion...) on a worker thread:
// the windows disabled and the busy cursor at once and, after half a second,
// a progress window named "JobProgress" with the job's label, its steps
// done of total and Cancel. Cancel asks the job to stop
// (progress.cancelled()) and waits until it has undone its work; the
// window's thread keeps painting and answers the job's questions
// (progress.ask) meanwhile. Answers false when the job was cancelled before
// it kept its work (progress.stopped()); a Cancel after the job's commit
// (progress.setCommitted()) answers true. The job must not touch widgets
// nor the window's database connection: a command's job names its file to
// the overload below, which opens it on the job's thread. A job that could
// not start answers false too, saying nothing: a command uses the overload
// below, whose outcome says why.
bool runJob(const QString& title, JobProgress& progress, std::function<void()> work,
            QWidget* parent = nullptr);

// The file a job works in. runJob opens it on the job's own thread before
// the work starts and closes it when the work returns; the job never sees
// the window's connection.
struct JobFile {
    enum class Kind { None, Company, ReadOnlyCompany, UpgradedCompany, Preferences };
    Kind kind = Kind::None;
    QString path;
    // A company file named by a window's opening of it that had ended when
    // the job was made: the job opens nothing (no file the window did not
    // hold is ever reached through it).
    bool ended = false;

    // No file: the job copies or makes files itself (on its own thread).
    static JobFile none() { return {}; }
    // A company file, opened to read and write; never created nor upgraded.
    // A file of a newer version is refused.
    static JobFile company(const QString& path) { return {Kind::Company, path}; }
    // The company file of a window's opening (fw::CompanyFile): its own
    // file, whatever the main window holds by then; refused when that
    // opening has ended. Made on the window's thread.
    static JobFile company(const CompanyFile& file) { return {Kind::Company, file.path(), !file.isOpen()}; }
    // A company file opened to read only, left byte for byte as it was
    // (CompanyDatabase::openUnchanged): never claimed, marked in use nor
    // written, a journal a crash left played back on a private copy only,
    // so a file another program works in, such as the prior year's, can be
    // read. A file of a newer version is refused.
    static JobFile readOnlyCompany(const QString& path) { return {Kind::ReadOnlyCompany, path}; }
    // A company file brought up to this version first (the upgrade's data
    // passes report to the job's progress and stop on its Cancel).
    static JobFile upgradedCompany(const QString& path) { return {Kind::UpgradedCompany, path}; }
    // The preferences database.
    static JobFile preferences(const QString& path) { return {Kind::Preferences, path}; }
};

// What a job is handed: its file, opened on its thread, its progress, its
// questions (asked on the window's thread while it waits) and its commit.
class JobContext {
public:
    explicit JobContext(JobProgress& progress) : m_progress(progress) {}
    JobContext(const JobContext&) = delete;
    JobContext& operator=(const JobContext&) = delete;

    JobProgress& progress() { return m_progress; }
    // The company file of a Company, ReadOnlyCompany or UpgradedCompany job.
    CompanyDatabase& company() { return *m_company; }
    // The preferences database of a Preferences job.
    Preferences& preferences() { return *m_preferences; }
    int ask(const std::function<int()>& question) { return m_progress.ask(question); }
    // The job's work is kept: a Cancel from now on comes too late.
    void setCommitted() { m_progress.setCommitted(); }
    bool cancelled() const { return m_progress.cancelled(); }
    // The work met a failure and kept nothing: runJob answers it
    // (JobOutcome::State::Failed) for the command to tell.
    void fail(const Failure& why) { m_failure = why; }
    const Failure& failure() const { return m_failure; }

private:
    friend struct JobContextAccess;
    JobProgress& m_progress;
    Failure m_failure;
    CompanyDatabase* m_company = nullptr;
    Preferences* m_preferences = nullptr;
};

// runJob with the job's file opened for it on the job's thread (see JobFile)
// and handed to the work in its context. Nothing is shown about a file that
// could not be opened, nor about a failure the work met (JobContext::fail):
// the caller, back on the window's thread, tells it (fw::tellFailure,
// app/Teller.h). A job whose thread could not start is NotOpened, nothing
// run, its failure the want that kept it (fw::resourceFailure).
JobOutcome runJob(const QString& title, JobProgress& progress, const JobFile& file,
                  std::function<void(JobContext&)> work, QWidget* parent = nullptr);

// A job started at once and waited for later, for a command that asks the
// user something meanwhile (the print panel while the records are checked):
// its file opened on its thread as runJob's. Until finish() nothing is shown
// of it and no window is disabled, so the command asks in a modal window;
// a question the work asks meanwhile comes over that window. finish() is
// runJob's window side from then on (windows disabled, busy cursor,
// progress and Cancel after half a second; nothing when the job has ended
// by then) and answers as runJob does. A job not finished is cancelled and
// waited for when the object goes, so everything the work writes into must
// outlive the object, and progress with it.
class BackgroundJob {
public:
    BackgroundJob(JobProgress& progress, const JobFile& file, std::function<void(JobContext&)> work);
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Once only.
    JobOutcome finish(const QString& title, QWidget* parent = nullptr);

private:
    struct State;
    JobProgress& m_progress;
    std::unique_ptr<State> m_state;
};

// Runs work on a worker thread and returns at once; done then runs on the
// main thread, unless context has gone by then. Answers 0; or, when no
// thread could start, the system's error number, with nothing run and done
// never called.
int runInBackground(QObject* context, std::function<void()> work, std::function<void()> done);

// Runs then on the window's thread once the program is free: at once when
// no question, modal window or job's wait is up (fw::modalUp), else as soon
// as none is, unless context has gone by then. What arrives from the event
// loop on its own (the start-up's update check) never asks a question over
// another, nor closes a window under a command that is running.
void whenFree(QObject* context, std::function<void()> then);

// Waits until every worker started above has finished (tests, program end).
void waitForBackgroundWork();

// At program end: a worker waiting on an event loop of its own (a network
// exchange that may take seconds to give up) stops waiting at once, then
// every worker is waited for, so none outlives the application object.
void finishBackgroundWork();

} // namespace fw
