#pragma once
// Files follow their folder. An office shares a data folder among several
// login accounts by giving it a group, the group's read and write bits and
// the setgid bit (so that what is made inside belongs to that group). What
// the program makes in such a folder (the configuration database, company
// files, backups, reports, the hidden siblings they are written through, and
// folders) takes the folder's group with the group's read and write bits, so
// every account of the group can work in it; anywhere else it stays
// readable by its owner only. Nothing else is widened: "other" never gains a
// bit.
//
// And a file this account may not use is said to be so, with its owner and
// the access that is missing: it is not damaged, and it is never renamed,
// moved aside or replaced for it.

#include <QString>
#include <sys/types.h>

namespace fw {

// Whether folder is shared that way (setgid and group-writable).
bool isSharedFolder(const QString& folder);
// The permission bits for a file made in folder: 0660 in a shared folder,
// else 0600.
mode_t fileModeIn(const QString& folder);
// Gives a file just made in folder (open as fd) its mode and, in a shared
// folder, the folder's group. False when the system refused either.
bool followFolder(int fd, const QString& folder);
// The same for a file made by someone else's code (SQLite's), by path and
// without opening it (a connection may hold it open).
bool followFolder(const QString& path);
// Makes path with any missing folders above it; each folder made in a shared
// folder is shared the same way (its group, group read, write and enter, and
// setgid), others get what the process's umask gives. An existing folder
// counts as made.
bool makeFolders(const QString& path);

enum class Need { Read, ReadWrite };
// "" when this account may use path as needed (a missing path needs
// nothing). A path behind a folder this account may not enter is named by
// that folder, with its owner. Otherwise, in words for the user: whose file (or folder) it is
// and what this account may not do with it (what to do is the teller's). ReadWrite also needs the folder to be writable, where the database's
// journal and the program's claim are written.
QString accessProblem(const QString& path, Need need);
// "" when this account may make files in folder (or the folder, or the
// nearest folder above it that exists). Otherwise, in words for the user:
// whose folder it is (user and group) and that this account may not write
// in it.
QString folderAccessProblem(const QString& folder);
// The login name of uid, or its number when it has none.
QString accountName(uid_t uid);

} // namespace fw
