#pragma once
// What belongs to one login account rather than to the office: the company
// database it worked in last, the folders it chose, its windows' places and
// its sort orders. They live in the account's own preferences database
// ("Preferences.db" in its home), never in the configuration database that
// every account of a shared data folder works in, which keeps what the
// office shares: the list of databases, the prior-year list and the cloud
// backup account (the transmitter and the user accounts live in each
// company file).
//
// The last database and the folders belong to one configuration database (a
// data folder's year); window places and sort orders to the account as a
// whole. An account that has none of its own yet takes over once what an
// earlier version kept for everyone in the configuration database: the last
// database goes to the first account that starts (and is then no longer
// offered to the others, who would meet it held), the folders to each.

#include "app/databaseInfo.h"
#include "platform/Failure.h"

#include <QSize>
#include <QString>
#include <optional>

class AppDatabase;
class Preferences;
class QWidget;

namespace fw {

class AccountSettings {
public:
    // Over this account's preferences database and the configuration
    // database it works with. Without either nothing is remembered: reads
    // answer nothing, setValue false and the other writes no failure (no
    // start-up made them). A preferences database that could not be opened
    // remembers nothing either, and each write answers why; until the
    // account has taken over what an earlier version kept for everyone
    // (its last database, its folders), which a full home folder may keep
    // it from, those shared values are read as they stand.
    AccountSettings(Preferences* prefs, AppDatabase* shared);

    // The database this account opened last with this configuration; none
    // when it has not opened one (or it was forgotten).
    std::optional<databaseInfo> recentDatabase();
    // Each write answers why the preferences database did not keep it (no
    // failure when it did, or when there is no preferences database or
    // configuration database to keep it for: nothing was started).
    [[nodiscard]] Failure setRecentDatabase(const databaseInfo& entry);
    [[nodiscard]] Failure forgetRecentDatabase();

    // The folder last used for a kind (the configuration database's folder
    // kinds); folder keeps the caller's default when none is remembered, and
    // the answer is then false.
    bool loadFolderPath(int kind, QString& folder);
    [[nodiscard]] Failure saveFolderPath(int kind, const QString& folder);

    // A value of the account as a whole; "" when none is kept.
    QString value(const QString& name);
    bool setValue(const QString& name, const QString& value);

private:
    // Takes over, once, what an earlier version kept for every account;
    // false when that was due and could not be kept (the shared values are
    // then read as they stand).
    bool takeOverShared();
    // Why a write was not kept: the statement's failure, or why the
    // preferences database is not open.
    Failure notKept(const Failure& statement) const;

    // The account's preferences database even when it is not open (its
    // failure to open is then the reason nothing is kept).
    Preferences* m_file = nullptr;
    Preferences* m_prefs = nullptr;
    AppDatabase* m_shared = nullptr;
    QString m_scope;
};

// The running account's settings: over Prefs and the year's configuration
// database of the start-up (startupAppDatabase()), as it opened them.
AccountSettings accountSettings();

// What a command leaves to remember for the next time.
enum class Remembered {
    NextDatabase, // which database to open at the next start
    Folder,       // the folder a panel last chose
};
// Tells, through the one teller, that the command was done but what it
// left to remember could not be kept, and why. Told once a run per kind,
// so a preferences database that keeps failing does not raise a box at
// every command: again only after a write of that kind was kept since
// (a kept write, no failure, is noted here for that). The run's
// preferences database (Prefs) holds what was told.
void tellNotRemembered(const Failure& failure, Remembered what);

// A window's place and size, kept per account under name: placeWindow puts a
// window where it was last left, fitted on the screen it lands on (false,
// and the window left as it is, when none is kept); keptHere tells whether
// it was left on a screen of the same room and at the same font. keepPlace
// remembers where it is now, and that screen and font.
bool placeWindow(QWidget* window, const QString& name, bool* keptHere = nullptr);
void keepPlace(const QWidget* window, const QString& name);
// Puts a window where it was left; grown to wanted (as far as the screen
// lets it) when it was left on another screen or at another font, and
// opened at wanted, whole on the screen, when no place is kept.
void placeOrFit(QWidget* window, const QString& name, const QSize& wanted);

} // namespace fw
