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
    // answer nothing and writes false.
    AccountSettings(Preferences* prefs, AppDatabase* shared);

    // The database this account opened last with this configuration; none
    // when it has not opened one (or it was forgotten).
    std::optional<databaseInfo> recentDatabase();
    bool setRecentDatabase(const databaseInfo& entry);
    bool forgetRecentDatabase();

    // The folder last used for a kind (the configuration database's folder
    // kinds); folder keeps the caller's default when none is remembered, and
    // the answer is then false.
    bool loadFolderPath(int kind, QString& folder);
    bool saveFolderPath(int kind, const QString& folder);

    // A value of the account as a whole; "" when none is kept.
    QString value(const QString& name);
    bool setValue(const QString& name, const QString& value);

private:
    void takeOverShared();

    Preferences* m_prefs = nullptr;
    AppDatabase* m_shared = nullptr;
    QString m_scope;
};

// The running account's settings: over Prefs and the year's configuration
// database of the start-up (startupAppDatabase()), as it opened them.
AccountSettings accountSettings();

// A window's place and size, kept per account under name: placeWindow puts a
// window where it was last left, fitted on the screen it lands on (false,
// and the window left as it is, when none is kept); keepPlace remembers
// where it is now.
bool placeWindow(QWidget* window, const QString& name);
void keepPlace(const QWidget* window, const QString& name);

} // namespace fw
