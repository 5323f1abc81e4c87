#pragma once
// Where the program's temporary files live, and how they are cleared after
// a run that never got to clear them (a crash, a kill, a power cut). They
// hold what the company files hold (a print's PDF has every SSN in full), so
// none may stay behind.
//
// Every temporary folder a job makes is made inside this run's own folder,
// "<temporary folder>/fennowick1095-<uid>/run-<pid>-XXXXXX" (owner-only),
// and the hidden side files made beside the user's files (a copy before its
// rename, a file being saved) and the side folders (a patch being unpacked)
// are noted there while they exist. The run
// holds an flock on a file in its folder for its whole life; the kernel
// drops it when the process ends in any way. At the next start,
// sweepLeftovers() removes every run folder whose lock is free, and the side
// files such a run noted and never removed. Runs still going keep theirs.
// When another account holds the shared folder's name, runs use a private
// folder beside it, "fennowick1095-<uid>-XXXXXX", swept the same way.

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace fw {

// This run's own folder ("" with why when it cannot be made safely: the
// shared parent is another user's, a link, or not writable).
QString runFolder(QString* why = nullptr);

// Why the shared temporary folder is not used ("" when it is): another
// account made "<temporary folder>/fennowick1095-<uid>", or a link stands
// there. The program then keeps its files in a private folder of its own
// beside it, which the sweep finds; the user is told this text at start.
QString temporaryFolderRefusal();

// A new temporary folder inside this run's folder; null with why when it
// cannot be made. Removed with everything in it when the pointer goes.
std::unique_ptr<QTemporaryDir> scratchDir(QString* why = nullptr);

// The template for a QTemporaryDir inside this run's folder (the system's
// temporary folder, unswept, when that folder cannot be made safely).
QString scratchTemplate();

// The lock file this run holds for its life ("" when it has no folder), by
// which another copy tells that the run still goes (runIsAlive).
QString runLockPath();
// Whether the run holding the lock file at path still goes: its lock is
// held. A lock file gone or free belongs to a run that ended (its end, or
// its crash).
bool runIsAlive(const QString& lockPath);

// A hidden file made beside a user's file, to be removed after a crash;
// forgetSideFile once it is renamed into place or removed.
void noteSideFile(const QString& path);
void forgetSideFile(const QString& path);

// A lock file made beside a user's file (a company file's claim), removed
// after a crash only while no one holds its lock; forgetLockFile once it is
// removed.
void noteLockFile(const QString& path);
void forgetLockFile(const QString& path);
// Where a claim file notes the journal of a change its holder has begun
// ("journal=" and what identifies it): one whose holder ended in the middle
// of the change, its journal still beside the database, is kept by the
// sweep, so that the next opening of the database knows that journal for
// the program's own and plays it back.
constexpr long kLockNoteAt = 1024;
inline constexpr char kLockNoteTag[] = "journal=";
// A company file's claim is named by the file's inode in its folder: the
// name, and the inode a name is the claim of (0 for any other name).
QString claimFileName(qulonglong inode);
qulonglong inodeOfClaimName(const QString& name);

// A new owner-only folder made beside the user's files (a patch unpacked on
// the Desktop), named prefix and six random letters, noted for removal after
// a crash before it exists; "" with why when it cannot be made.
// forgetSideFolder once it is to stay, or once it is removed.
QString makeSideFolder(const QString& prefix, QString* why = nullptr);
void forgetSideFolder(const QString& path);

// Removes what runs that ended left behind: their folders, and the side
// files and folders they noted. Answers how many files and folders were removed.
int sweepLeftovers();

// Free bytes on the disk of folder; -1 when unknown.
qint64 freeBytes(const QString& folder);

// No core file of this process: its memory holds taxpayer numbers.
void switchOffCoreDumps();

} // namespace fw
