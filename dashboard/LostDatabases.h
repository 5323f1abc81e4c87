#pragma once
// Company files the list of databases lost are offered back at the start,
// before the last database opens; a Rename or Move a run left unfinished is
// finished or undone first.
//
// A run stopped (a kill, a power cut) between putting a company file in
// place and listing it leaves the file where no list names it: Create and
// Start New Year note in the list where the file is going before they touch
// it (AppDatabase::NotePendingListing; Rename and Move note their change,
// AppDatabase::NoteUnfinishedChange). A file an earlier
// version or a person took off the list has no note: the folders where
// company files live (the year folder, the folder new files were last made
// in, and the folder of every listed file; not their sub-folders) are looked
// through for company files of this year that no entry names.

#include "app/AppDatabase.h"
#include "app/databaseInfo.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace dashboard {

// A Rename or Move a stopped run left (AppDatabase::UnfinishedChanges),
// each settled so that the list and the files agree again, and told: a
// change whose file had reached its new place and name (a Rename's file
// renamed, a Move's copy listed, or the original gone) is finished (listed
// there, a Move's original removed), any other undone (a Rename's file
// given its old name back, a Move's copy removed), so no copy is left
// unlisted. Only the files the change noted are touched (device and inode);
// a change whose run still goes, or whose file another copy of the program
// works in, waits. Answers how many were settled.
int settleUnfinishedChanges();

// A change about to be made to the listed entry from (to), of the file
// noted (fileOf), by this run.
AppDatabase::UnfinishedChange changeOf(AppDatabase::UnfinishedChange::Kind kind, const databaseInfo& from,
                                       const databaseInfo& to, const AppDatabase::FileStamp& file);

// The file a path names, through links on the way; invalid for anything but
// a regular file.
AppDatabase::FileStamp fileOf(const QString& path);

// Settles the unfinished changes (settleUnfinishedChanges) first, then
// asks, for each file found, whether to list it again, and lists it in one
// checked step (a noted file in place of the entry it came from). A file is
// offered only when a look that changes nothing finds a company file of
// this year that is no backup, and no entry names it by any path (device
// and inode compared). A noted file that is not there, or that the list
// names truly, loses its note; one whose folder cannot be read keeps it.
// A file the user declines (No) is set aside (AppDatabase::SetFileAside)
// and not offered again until it changes (its size or time of change); one
// the user answers Cancel or Esc is left as it is, and offered again at the
// next start. Answers how many files were listed again.
int offerLostDatabases();

// The folders looked through for lost company files.
QStringList foldersOfCompanyFiles();

// The entry that names the file at path, by whatever path it is listed
// (the same device and inode), if any.
std::optional<databaseInfo> listedEntryOf(const QString& path);

} // namespace dashboard
