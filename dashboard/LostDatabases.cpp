#include "dashboard/LostDatabases.h"

#include "app/AccountSettings.h"
#include "app/AppDatabase.h"
#include "app/Teller.h"
#include "dashboard/DashboardStore.h"
#include "storage/company/fwDatabase.h"

#include <QDir>
#include <QFileInfo>

namespace dashboard {

int offerLostDatabases()
{
    AppDatabase& app = appDb();
    if (!app.IsReady())
        return 0;
    int listedAgain = 0;
    for (const AppDatabase::PendingListing& note : app.PendingListings()) {
        const QString path = note.entry.path();
        const bool there = QFileInfo(path).isFile() && !QFileInfo(path).isSymLink();
        const bool cameFromThere = !note.oldPath.isEmpty() && note.oldPath != path && QFileInfo::exists(note.oldPath);
        // Not made, made and listed, or (a copy) made while its original
        // still stands listed: the list is true as it is.
        if (!there || app.IsListed(path) || cameFromThere) {
            app.DropPendingListing(path);
            continue;
        }
        const int answer = fwDatabase::fwMessageBox(
            QStringLiteral("Add the database to the list again?"),
            QStringLiteral("Fennowick 1095 stopped while it was putting the database \"%1\" in place, before the "
                           "list of databases named it. The file is at:\n\n    %2\n\nDo you want to add it to the "
                           "list again?")
                .arg(note.entry.name(), QDir::toNativeSeparators(path)),
            10, QStringLiteral("Database Manager"), 0x200, false);
        if (answer != 2) {
            app.DropPendingListing(path);
            continue;
        }
        if (const fw::Failure failed = app.ReplaceDatabaseInfo(note.oldPath, note.entry); failed.failed()) {
            fw::tellFailure(failed, QStringLiteral("Unable to add database to list."),
                            QStringLiteral("The database was not added to the list:\n\n    ") + path);
            continue;
        }
        fw::AccountSettings account = fw::accountSettings();
        if (const std::optional<databaseInfo> recent = account.recentDatabase();
            recent && !note.oldPath.isEmpty() && recent->path() == note.oldPath)
            account.setRecentDatabase(note.entry);
        ++listedAgain;
    }
    return listedAgain;
}

} // namespace dashboard
