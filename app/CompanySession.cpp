#include "app/CompanySession.h"

#include "app/ModalWindow.h"
#include "app/Teller.h"
#include "app/databaseInfo.h"
#include "platform/Failure.h"
#include "platform/MessageBoxService.h"
#include "storage/company/CompanyDatabase.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace fw {

MenusHeld::MenusHeld(CompanySession* session) : m_session(session)
{
    if (m_session)
        emit m_session->menusHeld(true);
}

MenusHeld::~MenusHeld()
{
    if (m_session)
        emit m_session->menusHeld(false);
}

CompanySession::CompanySession(CompanyDatabase& db, QWidget* window, QObject* parent)
    : QObject(parent), m_db(db), m_window(window)
{
    setObjectName(QStringLiteral("CompanySession"));
}

CompanySession::~CompanySession() = default;

QWidget* CompanySession::window() const
{
    return m_window;
}

CompanyFile CompanySession::file() const
{
    return m_db.opening();
}

void CompanySession::setChoice(const Choice& choice)
{
    m_readChoice = [choice] { return choice; };
}

CompanySession::Choice CompanySession::choice() const
{
    return m_readChoice ? m_readChoice() : Choice();
}

void CompanySession::enlist(QWidget* window, int order)
{
    if (!window)
        return;
    m_enlisted.removeIf([window](const Enlisted& e) { return !e.window || e.window == window; });
    // After every window of its order or a lower one.
    const auto at = std::find_if(m_enlisted.begin(), m_enlisted.end(),
                                 [order](const Enlisted& e) { return e.order > order; });
    m_enlisted.insert(at, Enlisted{window, order});
}

bool CompanySession::closeWindows()
{
    if (m_asking)
        return false;
    const QScopedValueRollback asking(m_asking, true);
    return askEnlisted();
}

bool CompanySession::askEnlisted()
{
    // A copy: a window may enlist another, or go, while it asks.
    const QList<Enlisted> windows = m_enlisted;
    for (const Enlisted& e : windows) {
        QWidget* w = e.window;
        if (!w || !w->isVisible())
            continue;
        // In front while it asks, so the user sees the changes the question
        // is about.
        w->raise();
        w->activateWindow();
        if (auto* asks = dynamic_cast<ClosesBeforeSwitch*>(w)) {
            if (!asks->closeBeforeSwitch())
                return false;
            continue;
        }
        const QPointer<QWidget> guard(w);
        w->close();
        if (guard && guard->isVisible())
            return false;
    }
    m_enlisted.removeIf([](const Enlisted& e) { return !e.window; });
    return true;
}

int ClosesBeforeSwitch::askToSaveAtSessionEnd(const QString& holds, const QString& title)
{
    // Don't Save keeps nothing past the session's end: no one is there to
    // answer then, and the window goes without saving. The buttons read as
    // the words name them, with access keys as desktop programs give them
    // (Alt+S, Alt+D; Return is Save, Esc Cancel); their answers are the
    // box's Yes, No and Cancel.
    return fw::MessageBoxes::fwMessageBox_2(
        QStringLiteral("Save your changes?"),
        QStringLiteral("The desktop session is being saved, as it is before you log out or shut down, and %1 that "
                       "are not saved. Would you like to save them now?\n\nDon't Save leaves them unsaved in the "
                       "window: if the session then ends, they are lost. Cancel asks the session not to end.")
            .arg(holds),
        26, title, 1024, QStringLiteral("&Save"), QStringLiteral("&Don't Save"), false, false);
}

bool CompanySession::holdsUnsavedChanges() const
{
    for (const Enlisted& e : m_enlisted) {
        auto* asks = dynamic_cast<ClosesBeforeSwitch*>(e.window.data());
        if (asks && e.window->isVisible() && asks->holdsUnsavedChanges())
            return true;
    }
    return false;
}

bool CompanySession::askBeforeSessionEnds()
{
    if (m_asking)
        return false;
    const QScopedValueRollback asking(m_asking, true);
    // A copy: a window that saves may go.
    const QList<Enlisted> windows = m_enlisted;
    for (const Enlisted& e : windows) {
        QWidget* w = e.window;
        auto* asks = dynamic_cast<ClosesBeforeSwitch*>(w);
        if (!asks || !w->isVisible() || !asks->holdsUnsavedChanges())
            continue;
        // In front while it asks, so the user sees the changes the question
        // is about.
        w->raise();
        w->activateWindow();
        if (!asks->askBeforeSessionEnds())
            return false;
    }
    return true;
}

void CompanySession::closeWindowsAtSessionEnd()
{
    const QList<Enlisted> windows = m_enlisted;
    for (const Enlisted& e : windows) {
        const QPointer<QWidget> w = e.window;
        if (!w || !w->isVisible())
            continue;
        if (auto* asks = dynamic_cast<ClosesBeforeSwitch*>(w.data()))
            asks->closeAtSessionEnd();
        // One that knows no way to go asking nothing is put away.
        if (w && w->isVisible())
            w->hide();
    }
    m_enlisted.removeIf([](const Enlisted& e) { return !e.window; });
}

bool CompanySession::closeModalDialogs(QWidget* asker)
{
    if (!m_window)
        return true;
    // The asker's code runs inside its own modal run, and so inside every
    // run begun before it, whichever window owns that dialog: those keep
    // running and go on once the file is closed. Only a run begun later (one
    // the asker's own code is waiting under) ends, as does every one when
    // no dialog asks.
    QSet<const QWidget*> keep;
    quint64 keepUpTo = 0;
    for (const QWidget* w = asker; w; w = w->parentWidget()) {
        keep.insert(w);
        const auto* dialog = qobject_cast<const ModalWindow*>(w);
        if (dialog && dialog->inModalRun() && keepUpTo == 0)
            keepUpTo = dialog->runOrder();
    }
    if (asker && keepUpTo == 0)
        keepUpTo = std::numeric_limits<quint64>::max();
    QList<QPointer<ModalWindow>> running;
    for (ModalWindow* d : m_window->findChildren<ModalWindow*>())
        if (d->inModalRun() && d->runOrder() > keepUpTo && !keep.contains(d))
            running.append(d);
    // The innermost first: a dialog's own dialogs go before it.
    std::sort(running.begin(), running.end(),
              [](const QPointer<ModalWindow>& a, const QPointer<ModalWindow>& b) { return a->runOrder() > b->runOrder(); });
    for (const QPointer<ModalWindow>& d : running)
        if (d && !d->close())
            return false;
    return true;
}

bool CompanySession::requestClose(QWidget* asker)
{
    if (m_asking)
        return false;
    const QScopedValueRollback asking(m_asking, true);
    // A close made on the way to opening a file was asked for by code that
    // is running, a dialog's own among them: it ends no dialog.
    if ((!m_opening && !closeModalDialogs(asker)) || !askEnlisted())
        return false;
    if (m_db.IsReady()) {
        clearInUse();
        m_db.Close();
    }
    emit closed();
    return true;
}

void CompanySession::clearInUse()
{
    if (!m_db.IsReady() || m_db.SetInUse(0))
        return;
    Failure why = m_db.takeInUseFailure();
    if (!why.failed())
        return; // told when it failed
    // Another program's lock is told without "try again": nothing waits on
    // the mark.
    if (why.reason == Failure::Reason::InUse) {
        why.reason = Failure::Reason::Other;
        why.remedy = Failure::Remedy::None;
    }
    tellFailure(why, QStringLiteral("Unable to mark the database as closed."),
                QStringLiteral("Fennowick 1095 could not clear the mark in \"%1\" that says the file is open "
                               "here. The mark does no harm: the file opens as before, and the mark is cleared "
                               "when it is next closed.")
                    .arg(QFileInfo(m_db.GetPath()).fileName()));
}

bool CompanySession::openAt(const databaseInfo& entry)
{
    const QScopedValueRollback opening(m_opening, true);
    if (m_opener.openAt)
        return m_opener.openAt(entry);
    return m_db.Init(entry.path(), true, true, true, entry.name()) && m_db.GetPath() == entry.path();
}

bool CompanySession::openRecent()
{
    const QScopedValueRollback opening(m_opening, true);
    return m_opener.openRecent && m_opener.openRecent();
}

std::optional<databaseInfo> CompanySession::openEntry() const
{
    if (!m_db.IsReady())
        return std::nullopt;
    databaseInfo entry;
    entry.setName(m_db.GetName());
    entry.setPath(m_db.GetPath());
    entry.setYear(m_db.GetYear());
    return entry;
}

} // namespace fw
