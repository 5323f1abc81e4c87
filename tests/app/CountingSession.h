#pragma once
// A main window's session for tests of the windows that work in its file: it
// counts what they ask of the window (refreshes, closes, reopens, menu
// holds) and holds the choice the window's lists would have made. A reopen
// is counted and answered as done; nothing is opened.

#include "app/CompanySession.h"

#include <QList>
#include <QObject>
#include <algorithm>
#include <optional>

namespace fw::test {

class CountingSession {
public:
    // db: the connection the window would hold its file in, which a close
    // closes; window: the parent of the dialogs (none: their own windows).
    explicit CountingSession(CompanyDatabase& db, QWidget* window = nullptr) : session(db, window)
    {
        QObject::connect(&session, &CompanySession::changed, [this] { ++refreshes; });
        QObject::connect(&session, &CompanySession::closed, [this] { ++closes; });
        QObject::connect(&session, &CompanySession::menusHeld, [this](bool held) {
            menuHolds += held ? 1 : -1;
            mostMenuHolds = std::max(mostMenuHolds, menuHolds);
        });
        session.readChoiceFrom([this] { return CompanySession::Choice{employers, family, employees, listed}; });
        session.setOpener({[this](const databaseInfo&) { return ++reopens, true; },
                           [this] { return ++reopens, true; }});
    }
    CountingSession(const CountingSession&) = delete;
    CountingSession& operator=(const CountingSession&) = delete;

    CompanySession session;
    int refreshes = 0, closes = 0, reopens = 0;
    // The menus' holds now, and the most held at once.
    int menuHolds = 0, mostMenuHolds = 0;
    // What the window's lists have chosen and list, and the family they show.
    QList<int> employers, employees, listed;
    std::optional<FormFamily> family;
};

} // namespace fw::test
