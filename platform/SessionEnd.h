#pragma once
// The end of the desktop session as this process learns of it, and the
// session manager's request to save work before it.
//
// The end: SIGTERM (a shutdown, a logout, "End Process" in a task manager,
// an administrator's kill), SIGHUP (the terminal or remote session the
// program was started from closed), and the session manager's own end of
// the program, which Qt delivers as a quit the program did not ask for.
// Without a watch either signal ends the process at once, as a crash would:
// a company file stays claimed and marked in use, and a change in progress
// is left to the next opening to undo. While a watch lives, each signal is
// taken from the system (written down by the signal handler alone, on a
// pipe of its own) and handed to the latest watch on the window's thread,
// from whatever event loop runs there (a question's, a job's wait): the
// first as the session's end, so the program closes as Quit closes it;
// any later one, or the first left unfinished past the grace, as the order
// to end now. Should the window's thread not get to it, the system ends the
// process a few seconds later: a signal is never ignored.
//
// The request to save work (Qt's commitDataRequest) comes before a logout
// or a shutdown, and also for a checkpoint of the session, which ends
// nothing; a logout may still be cancelled by this or any other program.
// It is no end: the program answers it (asking the user, when the session
// manager allows it) and goes on running until the end itself comes.

#include <QObject>
#include <functional>

namespace fw {

// One request of the session manager to save work, as the program answers
// it. Tests deliver their own (SessionEndWatch::deliverSaveWork); the
// desktop's comes from Qt's session manager (fw::forwardSessionRequests).
class SaveWorkRequest {
public:
    virtual ~SaveWorkRequest() = default;
    // Whether the user may be asked now: the session manager gives the
    // program its turn (this may wait for it) or refuses. Without it no
    // question may be shown.
    virtual bool allowsInteraction() = 0;
    // The questions are over and the session may go on.
    virtual void release() = 0;
    // The session is not to end: the user cancelled, or work could not be
    // saved. (Only a logout or a shutdown can be cancelled.)
    virtual void cancel() = 0;
};

class SessionEndWatch : public QObject {
    Q_OBJECT
public:
    struct Answers {
        // The session ends: the program closes as soon as it is free.
        std::function<void()> ended;
        // Asked again (a second signal, or the first not done within the
        // grace): the program ends now, letting go of what it can without
        // waiting, and never returns. None: the process exits at once.
        std::function<void()> endNow;
        // The session manager asks for work to be saved.
        std::function<void(SaveWorkRequest&)> saveWork;
        // Whether a quit arriving now is one the program did not ask for
        // (the session manager's end of it); none: every quit is the
        // program's own.
        std::function<bool()> quitFromOutside;
    };

    explicit SessionEndWatch(Answers answers, QObject* parent = nullptr);
    ~SessionEndWatch() override;
    SessionEndWatch(const SessionEndWatch&) = delete;
    SessionEndWatch& operator=(const SessionEndWatch&) = delete;

    // The session manager's request, handed to the latest watch (none: not
    // answered, which saves and closes nothing).
    static void deliverSaveWork(SaveWorkRequest& request);

    // Seconds the program has, from the first signal, to close by itself
    // before it is ended as a second signal ends it.
    static int& graceSeconds();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend struct SessionEndDispatch;
    Answers m_answers;
    bool m_told = false;
};

} // namespace fw
