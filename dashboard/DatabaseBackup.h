#pragma once
// Backup and restore of the open company database, and the cloud-backup
// download command. A backup is a copy of the open file flagged as a backup
// inside the copy; a restore replaces the open file by a checked copy of a
// backup of the same year.

#include <QString>
#include <functional>

class DatabaseBackup {
public:
    // Menu actions.
    static void Backup_DB();   // OnBackup, then the main window refreshes
    static void Restore_DB();
    static void Download_Cloudbackup();

    // The backup command; answers YES when a backup was written.
    static bool OnBackup();
    static bool isNetworkAvailable();

    // Writes a copy of source at destination, flagged inside as a backup
    // (in-use 0, backup 1), owner-only. The copy is made beside the
    // destination and renamed into place only when complete and flagged, so
    // the destination holds either its old content or the whole backup.
    static bool writeBackupCopy(const QString& source, const QString& destination);

    // What ends the program when the open database cannot be reopened after
    // a failed restore; tests replace it.
    static std::function<void(int)>& terminate();
    // Makes a rename in folder durable; tests watch it.
    static std::function<bool(const QString&)>& syncFolder();
    // A hidden side copy this old is a leftover of a run that never finished.
    static constexpr int kStaleSideFileSecs = 10 * 60;
};
