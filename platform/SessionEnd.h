#pragma once
// The end of the desktop session as this process learns of it: SIGTERM (a
// shutdown, a logout, an administrator's kill) and SIGHUP (the terminal or
// the remote session it was started from closed). Without a watch either
// signal ends the process at once, as a crash would: a company file stays
// claimed and marked in use, and a change in progress is left to the next
// opening to undo. While a watch lives, each is taken from the system
// (written down by the signal handler alone, on a pipe of its own) and
// handed, once, to the latest watch's callback on the window's thread, from
// whatever event loop runs there (a question's, a job's wait), so the
// program can close as Quit closes it.

#include <QObject>
#include <functional>

namespace fw {

class SessionEndWatch : public QObject {
    Q_OBJECT
public:
    explicit SessionEndWatch(std::function<void()> ended, QObject* parent = nullptr);
    ~SessionEndWatch() override;
    SessionEndWatch(const SessionEndWatch&) = delete;
    SessionEndWatch& operator=(const SessionEndWatch&) = delete;

private:
    friend struct SessionEndDispatch;
    std::function<void()> m_ended;
    bool m_told = false;
};

} // namespace fw
