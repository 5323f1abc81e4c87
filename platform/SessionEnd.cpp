#include "platform/SessionEnd.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace fw {

namespace {

// The pipe the handlers write on: made once, kept for the run.
int g_pipe[2] = {-1, -1};
// Signals taken since the watching began (written by the handler alone).
std::atomic<int> g_taken{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");
// How long the system waits, once the program was told to end now, before
// it ends the process itself: the window's thread may be stuck in a call
// that does not return.
constexpr unsigned kLastSeconds = 3;

int& grace()
{
    static int seconds = 10;
    return seconds;
}

// What follows holds only what is safe in a signal handler: write, alarm,
// sigaction, the lock-free counter, errno kept.
void onAlarm(int /*signal*/);

void setAlarmAction(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART;
    ::sigaction(SIGALRM, &action, nullptr);
}

void tell(unsigned char what)
{
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &what, 1);
}

// The program was told to end now: unless it does within a few seconds,
// the system's own default for the alarm ends it.
void endsInAFewSeconds()
{
    setAlarmAction(SIG_DFL);
    ::alarm(kLastSeconds);
}

void onAlarm(int /*signal*/)
{
    const int saved = errno;
    // The grace is over: as a second signal.
    tell('A');
    endsInAFewSeconds();
    errno = saved;
}

void onSignal(int signal)
{
    const int saved = errno;
    tell(static_cast<unsigned char>(signal));
    if (g_taken.fetch_add(1) == 0) {
        setAlarmAction(onAlarm);
        ::alarm(static_cast<unsigned>(grace() > 0 ? grace() : 1));
    } else {
        endsInAFewSeconds();
    }
    errno = saved;
}

void handle(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

// The watches that live, the latest last, and the one reader of the pipe
// while any lives.
struct SessionEndDispatch {
    static QList<SessionEndWatch*>& watches()
    {
        static QList<SessionEndWatch*> list;
        return list;
    }
    static QSocketNotifier*& reader()
    {
        static QSocketNotifier* notifier = nullptr;
        return notifier;
    }
    static SessionEndWatch* latest() { return watches().isEmpty() ? nullptr : watches().last(); }

    static void read()
    {
        // Everything written so far, before anything is acted on: acting
        // may run an event loop that comes back here.
        int taken = 0;
        unsigned char got[64];
        ssize_t n = 0;
        while ((n = ::read(g_pipe[0], got, sizeof got)) > 0)
            taken += int(n);
        for (int i = 0; i < taken; ++i)
            take();
    }

    static void take()
    {
        SessionEndWatch* watch = latest();
        if (!watch)
            return;
        if (!watch->m_told) {
            end(*watch);
            return;
        }
        qCInfo(fwLog) << "told again that the session ends: the program ends now";
        if (watch->m_answers.endNow)
            watch->m_answers.endNow();
        ::_exit(1);
    }

    static void end(SessionEndWatch& watch)
    {
        watch.m_told = true;
        qCInfo(fwLog) << "the session ends: the program closes";
        if (watch.m_answers.ended)
            watch.m_answers.ended();
    }
};

SessionEndWatch::SessionEndWatch(Answers answers, QObject* parent)
    : QObject(parent), m_answers(std::move(answers))
{
    SessionEndDispatch::watches().append(this);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(fwLog) << "the session's end cannot be watched:" << std::strerror(errno);
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    if (!SessionEndDispatch::reader()) {
        SessionEndDispatch::reader() = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
        QObject::connect(SessionEndDispatch::reader(), &QSocketNotifier::activated, [] { SessionEndDispatch::read(); });
        g_taken = 0;
        handle(onSignal);
    }
}

SessionEndWatch::~SessionEndWatch()
{
    QList<SessionEndWatch*>& watches = SessionEndDispatch::watches();
    watches.removeOne(this);
    if (watches.isEmpty() && SessionEndDispatch::reader()) {
        // Without a watch the signals end the process again. An alarm a
        // signal armed stays: the process is ending, and ends in time.
        handle(SIG_DFL);
        delete SessionEndDispatch::reader();
        SessionEndDispatch::reader() = nullptr;
    }
}

void SessionEndWatch::deliverSaveWork(SaveWorkRequest& request)
{
    SessionEndWatch* watch = SessionEndDispatch::latest();
    if (!watch || !watch->m_answers.saveWork) {
        qCInfo(fwLog) << "the session manager asked to save work: nothing here answers it";
        return;
    }
    qCInfo(fwLog) << "the session manager asks to save work";
    watch->m_answers.saveWork(request);
}

int& SessionEndWatch::graceSeconds()
{
    return grace();
}

bool SessionEndWatch::eventFilter(QObject* watched, QEvent* event)
{
    // A quit the program did not ask for is the session manager ending it:
    // no window may keep it (a question would wait for no one), so it is
    // the session's end, and the quit itself goes no further.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()
        && SessionEndDispatch::latest() == this && m_answers.quitFromOutside && m_answers.quitFromOutside()) {
        if (!m_told)
            SessionEndDispatch::end(*this);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace fw
