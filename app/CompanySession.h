#pragma once
// One main window's work in its company file: the connection the window
// opens its files in (and with it the opening current now), the window
// itself, the choice its lists have made, and the one way the file is let
// go of. Whatever works on that file (the editors, the E-File window, the
// import windows, the maintenance commands, the update check) is handed the
// session when it starts and reaches its file and its main window through it
// alone: it reports what it stored, asks for the lists to be read again,
// holds the menus, and asks for the file to be closed or opened again. The
// window that made the session answers through the session's signals and
// the opener it installs. No global leads back to a main window.

#include "records/FormFamily.h"
#include "storage/company/CompanyFile.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;
class databaseInfo;

namespace fw {

// A window that holds changes to the open file (the editors and the E-File
// window): the session asks it, instead of closing it, before the file is
// let go of, and its question says so. False when it stays open (Cancel, or
// a save that failed).
class ClosesBeforeSwitch {
public:
    virtual ~ClosesBeforeSwitch() = default;
    virtual bool closeBeforeSwitch() = 0;

    // The desktop session's end and the session manager's request before
    // it. Whether the window holds changes its file does not.
    virtual bool holdsUnsavedChanges() { return false; }
    // The session manager asks for work to be saved (a logout may follow):
    // the window asks Save / Don't Save / Cancel about its changes. Save
    // stores them as the window's close would; Don't Save leaves them in the
    // window, so a logout cancelled later loses nothing. False on Cancel or a
    // save that did not store (told).
    virtual bool askBeforeSessionEnds() { return true; }
    // That question, of the changes a window holds ("this window holds
    // changes"), in the window titled title: the same words and the buttons
    // they name (Save, Don't Save, Cancel) in every window. Answers
    // kSessionSave, kSessionDontSave or kSessionCancel.
    static int askToSaveAtSessionEnd(const QString& holds, const QString& title);
    static constexpr int kSessionSave = 2;
    static constexpr int kSessionDontSave = 16;
    static constexpr int kSessionCancel = 8;
    // The session ends: the window goes at once, asking nothing; what it
    // holds unsaved is dropped.
    virtual void closeAtSessionEnd() {}
};

class CompanySession;

// Holds the session's menus off while it lives (a command's questions and
// jobs): one hold of the window's count, given back by this object alone.
// A session gone meanwhile (its window closed) is given nothing back.
class MenusHeld {
public:
    explicit MenusHeld(CompanySession* session);
    ~MenusHeld();
    MenusHeld(const MenusHeld&) = delete;
    MenusHeld& operator=(const MenusHeld&) = delete;

private:
    QPointer<CompanySession> m_session;
};

class CompanySession : public QObject {
    Q_OBJECT
public:
    // db: the connection the window opens its files in, kept by its owner
    // for the session's life; window: the main window, the parent of its
    // dialogs (none: a session without a window, as a test's).
    explicit CompanySession(CompanyDatabase& db, QWidget* window = nullptr, QObject* parent = nullptr);
    ~CompanySession() override;

    // --- the file and the window
    // The window's connection, open or not.
    CompanyDatabase& database() const { return m_db; }
    // The opening current in it (empty while no file is open): what a window
    // made now keeps as its own.
    CompanyFile file() const;
    QWidget* window() const;

    // --- the choice of the window's lists
    struct Choice {
        QList<int> employers;            // chosen, in row order
        std::optional<FormFamily> family; // the family shown
        QList<int> employees;            // chosen, in row order
        QList<int> listed;               // every employee listed, in its order
    };
    // The window's lists, read each time the choice is asked for.
    void readChoiceFrom(std::function<Choice()> read) { m_readChoice = std::move(read); }
    // A choice that stays as given (a session whose window has no lists).
    void setChoice(const Choice& choice);
    QList<int> chosenEmployers() const { return choice().employers; }
    std::optional<FormFamily> shownFamily() const { return choice().family; }
    QList<int> chosenEmployees() const { return choice().employees; }
    QList<int> listedEmployees() const { return choice().listed; }

    // --- what the windows working in the file report
    // A record was stored: the window lists its family again and chooses it alone.
    void reportEmployerSaved(FormFamily family, int key) { emit employerSaved(family, key); }
    void reportEmployeeSaved(FormFamily family, int key) { emit employeeSaved(family, key); }
    // The records of a family changed: its list is read again, keeping its
    // choice by key.
    void reportEmployersChanged(FormFamily family) { emit employersChanged(family); }
    void reportEmployeesChanged(FormFamily family) { emit employeesChanged(family); }
    // Something the window's titles and commands show may have changed.
    void reportChanged() { emit changed(); }

    // --- the menus
    // The window's menus stay off while the hold lives (counted: a question
    // inside another gives back its own hold only).
    [[nodiscard]] MenusHeld holdMenus() { return MenusHeld(this); }

    // --- the employer windows
    // Whether an employer window opened on a stored employer colours what
    // the rules refuse as it opens: not until an employer window of this
    // main window has closed, and not again after the window made a new
    // company file, whose employer was typed in just now.
    bool checksEmployerOnOpening() const { return m_checksEmployerOnOpening; }
    void setChecksEmployerOnOpening(bool checks) { m_checksEmployerOnOpening = checks; }

    // --- letting go of the file
    // A window that must be asked before the file is let go of (it is asked
    // through ClosesBeforeSwitch when it has it, else closed as its close box
    // does). Windows are asked in the order given, lowest first, then in
    // the order they were enlisted; one that goes leaves the list.
    void enlist(QWidget* window, int order);
    // Brings each enlisted window forward in turn and asks it to close; false
    // as soon as one stays open (the later ones are not asked), or while
    // another close is asking.
    bool closeWindows();
    // Lets go of the file: first closes the window's own dialogs in a modal
    // run (as their close box does), then asks the enlisted windows, then
    // closes the connection (its in-use mark cleared first) and says so
    // (closed). False, with the file still open, when a dialog or a window
    // stayed open: the dialogs and windows that closed before it stay
    // closed, and those after it are not asked. False, with nothing
    // touched, when a close is already asking (a second close during the
    // first one's question is refused, and the first goes on).
    // Code inside one of the window's dialogs passes that dialog as asker:
    // it and every dialog whose run it is inside go on (closeModalDialogs);
    // without an asker (a menu command, the event loop, a command once its
    // dialog has ended) every dialog of the window in a run ends. The close
    // that opening a file makes (openAt, openRecent) ends no dialog at all,
    // since whoever asked for the file is running.
    bool requestClose(QWidget* asker = nullptr);
    // The window's dialogs in a modal run, closed as their close box does,
    // the innermost first; false when one refused. With an asker, only runs
    // begun after the asker's own end (none, as a rule): the asker and
    // every dialog it runs inside stay.
    bool closeModalDialogs(QWidget* asker = nullptr);
    // A close is asking its questions now.
    bool closing() const { return m_asking; }

    // --- the desktop session's end
    // Whether an enlisted window holds changes its file does not.
    bool holdsUnsavedChanges() const;
    // The session manager asks for work to be saved: each enlisted window
    // holding changes asks about them in turn (ClosesBeforeSwitch::
    // askBeforeSessionEnds); false as soon as one answers Cancel or could not
    // save (the later ones are not asked).
    bool askBeforeSessionEnds();
    // The session ends: every enlisted window goes at once, asking nothing,
    // its unsaved changes dropped. The file stays open.
    void closeWindowsAtSessionEnd();
    // Clears the open file's in-use mark, as every way out of a file does;
    // a mark that could not be cleared is told once, with why.
    void clearInUse();

    // --- opening a file again
    // What the window does to open a file by its entry (telling why when it
    // cannot) and the account's most recent one; a session without a window
    // opens the entry in its connection and has no recent file.
    struct Opener {
        std::function<bool(const databaseInfo& entry)> openAt;
        std::function<bool()> openRecent;
    };
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    // True when the entry's file is open afterwards. The file open before is
    // closed on the way as requestClose closes it, but for the dialogs: the
    // one that asks (Start New Year's, a restore's) goes on.
    bool openAt(const databaseInfo& entry);
    bool openRecent();
    // The file open now, to open it again by its own path after a command
    // closed it (the account's last-used entry may name another).
    std::optional<databaseInfo> openEntry() const;

signals:
    void employerSaved(fw::FormFamily family, int key);
    void employeeSaved(fw::FormFamily family, int key);
    void employersChanged(fw::FormFamily family);
    void employeesChanged(fw::FormFamily family);
    void changed();
    // A hold on the menus was taken (true) or given back (false).
    void menusHeld(bool held);
    // The file was let go of: the connection is closed.
    void closed();

private:
    friend class MenusHeld;
    Choice choice() const;
    bool askEnlisted();

    CompanyDatabase& m_db;
    QPointer<QWidget> m_window;
    std::function<Choice()> m_readChoice;
    struct Enlisted {
        QPointer<QWidget> window;
        int order = 0;
    };
    QList<Enlisted> m_enlisted;
    Opener m_opener;
    bool m_asking = false;
    // Opening a file through the opener.
    bool m_opening = false;
    bool m_checksEmployerOnOpening = false;
};

} // namespace fw
