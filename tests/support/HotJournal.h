#pragma once
// A database file as a program killed in the middle of a change leaves it:
// its journal beside it ("hot"), and pages of the change already written
// into the file. Readers that may not write the file cannot roll it back.

#include <QString>

namespace fw::test {

// Left by this program: a child process runs change (SQL statements) in one
// transaction on the program's own connection, under its claim on the file
// as a window's work is, on a cache so small that the changed pages reach
// the file long before a commit would write them, and is killed before it
// commits. True when the journal stayed and a read-only reader is refused
// for it (SQLITE_READONLY_ROLLBACK), as after a crash.
bool leaveHotJournal(const QString& path, const QString& change);

// The same left by another program (a SQLite tool, through SQLite's own
// VFS, with no claim): a journal this program did not write.
bool leaveOtherProgramsHotJournal(const QString& path, const QString& change);

// Whether the journal beside path holds a change SQLite would play back: a
// reader that may not write the file is refused for it
// (SQLITE_READONLY_ROLLBACK).
bool hotJournalBeside(const QString& path);

// Puts a copy of source where path (a crashed file) stands, as a colleague
// puts theirs back: copied over it, the file keeping its inode, or copied
// beside it and renamed into place, a new inode. True when it was put so.
bool putCopyInPlace(const QString& source, const QString& path, bool copiedOver);

} // namespace fw::test
