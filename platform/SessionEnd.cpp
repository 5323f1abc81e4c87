#include "platform/SessionEnd.h"

#include "platform/Log.h"

#include <QList>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace fw {

namespace {

// The pipe the handler writes the signal on: made once, kept for the run.
int g_pipe[2] = {-1, -1};

void onSignal(int signal)
{
    // Only what is safe in a signal handler: one write, errno kept.
    const int saved = errno;
    const unsigned char which = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &which, 1);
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
    static void read()
    {
        unsigned char drained[64];
        while (::read(g_pipe[0], drained, sizeof drained) > 0) {
        }
        if (watches().isEmpty())
            return;
        SessionEndWatch* watch = watches().last();
        if (watch->m_told)
            return;
        watch->m_told = true;
        qCInfo(fwLog) << "the session ends: the program closes";
        watch->m_ended();
    }
};

SessionEndWatch::SessionEndWatch(std::function<void()> ended, QObject* parent)
    : QObject(parent), m_ended(std::move(ended))
{
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(fwLog) << "the session's end cannot be watched:" << std::strerror(errno);
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    SessionEndDispatch::watches().append(this);
    if (!SessionEndDispatch::reader()) {
        SessionEndDispatch::reader() = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
        QObject::connect(SessionEndDispatch::reader(), &QSocketNotifier::activated, [] { SessionEndDispatch::read(); });
        handle(onSignal);
    }
}

SessionEndWatch::~SessionEndWatch()
{
    QList<SessionEndWatch*>& watches = SessionEndDispatch::watches();
    watches.removeOne(this);
    if (watches.isEmpty() && SessionEndDispatch::reader()) {
        // Without a watch the signals end the process again.
        handle(SIG_DFL);
        delete SessionEndDispatch::reader();
        SessionEndDispatch::reader() = nullptr;
    }
}

} // namespace fw
