#pragma once
// Backup and restore of the main window's company database (handed in: the
// window's session, whose connection holds it open), and the cloud-backup
// download command. A backup is a copy of the open file flagged as a backup
// inside the copy; a restore replaces the open file by a checked copy of a
// backup of the same year.

#include "storage/sqlite/DatabaseFile.h"

#include <QString>
#include <functional>

namespace fw {
class CompanySession;
}

class DatabaseBackup {
public:
    // Menu actions.
    static void Backup_DB(fw::CompanySession& session); // OnBackup, then the main window refreshes
    // Replaces the session's open file by a backup, and opens it again
    // through the session.
    static void Restore_DB(fw::CompanySession& session);
    static void Download_Cloudbackup();

    // The backup command; answers YES when a backup was written. It proposes
    // a name no file has yet, and refuses the open file and keep (the backup
    // a restore is about to read) as its destination.
    static bool OnBackup(fw::CompanySession& session, const QString& keep = QString());
    static bool isNetworkAvailable();

    // Copies source (which may stay open) to destination through SQLite,
    // checks the copy in full (check tells what the check found), flags it
    // inside as a backup (in-use 0, backup 1), owner-only, and renames it
    // into place only then, so the destination holds either its old content
    // or the whole checked backup. Runs on any thread. progress, when given,
    // counts the copy and the check; its Cancel drops the copy until the
    // moment before the rename (closeCancel), and it is marked committed once
    // the backup has its name.
    static fw::sql::FileCopy writeCheckedBackup(const QString& source, const QString& destination,
                                                fw::sql::FileCheck* check, fw::JobProgress* progress = nullptr);
    // Why writeCheckedBackup did not write, whole, and the command's own
    // sentence for it: what the user is told (fw::tellFailure).
    struct Failed {
        fw::Failure failure;
        QString what;
    };
    static Failed backupFailure(const fw::sql::FileCopy& copy, const fw::sql::FileCheck& check,
                                const QString& source, const QString& destination);

    // Makes a rename in folder durable; tests watch it.
    static std::function<bool(const QString&)>& syncFolder();
    // A hidden side copy this old is a leftover of a run that never finished.
    static constexpr int kStaleSideFileSecs = fw::sql::kStaleSideFileSecs;
};
