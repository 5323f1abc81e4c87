#pragma once
// What the parts of DatabaseFile.h's implementation share; not for use
// outside storage/sqlite.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/types.h>

namespace fw::sql {

// A path as the system calls take it.
inline QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// The program's own journals (FileClaim.cpp). A journal SQLite begins is
// known by its head: after the magic and the page count, a random number
// SQLite draws for each journal, then the database's size, the sector size
// and the page size, which no journal of another change or another file
// shares. The program's VFS notes it, before SQLite writes it, for the
// database it belongs to (device and inode): in the process, and in the
// claim file beside a company file, which a copy of the program that ended
// in the middle of the change leaves behind (fw::kLockNoteAt).
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr int kJournalPrint = 12;     // where the head's own part begins
constexpr int kJournalPrintSize = 16; // its length
// False when the claim file could not take the note: the journal must not
// be written then, or a crash would leave it for another program's.
bool noteOwnJournal(dev_t device, ino_t inode, const unsigned char* print);
// Makes the claim file's note durable; false when it could not.
bool syncOwnJournalNote(dev_t device, ino_t inode);
// The journal of that database is gone: its change ended.
void forgetOwnJournal(dev_t device, ino_t inode);
// Whether a journal of this head, beside database, may be played into it:
// this program wrote it for that file (noted in this process or in a claim
// file left beside it), or the database is one every copy writes
// (fw::sql::playAnyJournalOf).
bool journalIsOwn(const QString& database, const unsigned char* print);
// A private copy of a database with its journal: that journal is played
// into the copy as the original's would be.
void expectJournalOf(const QString& copy, const unsigned char* print);

} // namespace fw::sql
