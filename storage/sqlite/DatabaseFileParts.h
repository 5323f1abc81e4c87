#pragma once
// What the parts of DatabaseFile.h's implementation share; not for use
// outside storage/sqlite.

#include "platform/Failure.h"
#include "storage/sqlite/DatabaseFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/types.h>

struct sqlite3;

namespace fw::sql {

// A path as the system calls take it.
inline QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// A file as the process's notes of it know it, whatever its name: its
// device and inode.
inline QString fileKey(dev_t device, ino_t inode)
{
    return QStringLiteral("%1:%2").arg(qulonglong(device)).arg(qulonglong(inode));
}

// The program's own journals (FileClaim.cpp). A journal SQLite begins is
// known by its head: after the magic and the page count, a random number
// SQLite draws for each journal, then the database's size, the sector size
// and the page size, which no journal of another change or another file
// shares. The program's VFS notes it, before SQLite writes it, for the
// database it belongs to (device and inode): in the process, and in the
// claim file beside a company file, which a copy of the program that ended
// in the middle of the change leaves behind (fw::kLockNoteAt). With it go
// what the database's first page was as the journal began (a digest: a
// change writes that page only once it is in the journal, so until then the
// file's must be it) and what the work was (Work). And, once its commit
// writes the first page (which counts the change one more), that page's
// digest, noted before the page reaches the file: a file one change ahead of
// the journal is the one the change wrote only where its first page is that
// one (a colleague's copy given as many changes counts the same).
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr int kJournalPrint = 12;     // where the head's own part begins
constexpr int kJournalPrintSize = 16; // its length
constexpr int kFirstPageDigestSize = 32; // SHA-256
struct JournalNote {
    QByteArray print;     // the head's own part (kJournalPrintSize bytes)
    QByteArray firstPage; // the digest of the database's first page then; empty when not known
    Work work = Work::Unnamed;
    // Whether the note says what the change's commit wrote as the first page
    // (every note of this version does; an earlier version's says nothing of
    // it), and that page's digest once it did: empty while it had not.
    bool tellsCommit = false;
    QByteArray committedPage;
    // The stamp that page carries in its header's user version, where the
    // commit gave it a new one (Database::commit); 0 where it did not.
    quint32 committedStamp = 0;
};
// False when the claim file could not take the note: the journal must not
// be written then (a claim this copy took over from another account, which
// it may not write, takes none: the note is kept in the process alone).
bool noteOwnJournal(dev_t device, ino_t inode, const JournalNote& note);
// Makes the claim file's note durable; false when it could not.
bool syncOwnJournalNote(dev_t device, ino_t inode);
// The change whose journal is noted for that database is about to write the
// first page its commit counts: the page's digest (and its new stamp, 0 for
// none) joins the note, durable in the claim before the page is written.
// False when the claim could not take it: the page must not be written
// then.
bool noteCommittedPage(dev_t device, ino_t inode, const QByteArray& digest, quint32 stamp);
// The journal of that database is gone: its change ended.
void forgetOwnJournal(dev_t device, ino_t inode);
// Where the head of a journal beside database is noted as the program's
// own: nowhere; the database is one every copy writes
// (fw::sql::playAnyJournalOf); in this process; in the claim of the file;
// in another claim file of its folder (one named by the inode the file had
// where it was before: a folder copied whole, a file restored).
enum class Noted { No, AnyCopys, InProcess, InClaim, InClaimLeftBeside };
struct NotedJournal {
    Noted where = Noted::No;
    JournalNote note; // where noted: the note, as far as it goes
};
NotedJournal journalNoted(const QString& database, const unsigned char* print);
// A private copy of a database with its journal: that journal is played
// into the copy as the original's would be.
void expectJournalOf(const QString& copy, const JournalNote& note);
// The digest of a database's first page, as a note keeps it.
QByteArray firstPageDigest(const QByteArray& page);
// What the thread that calls works at (WorkUnderway), for the note of a
// journal it begins.
Work workUnderway();
// How many changes' heads the journal of db's main database was given
// through the program's VFS (Sqlite.cpp); 0 while it has none open. More
// at a unit's commit than as it began: the unit wrote pages.
quint64 journalHeads(sqlite3* db);

// Whose a journal beside a database is, and so whether it is played back
// (CrashJournal.cpp). The file's own header is looked at first, whatever
// note names the journal: one that what the file records rules out (its
// page size, its first page, its change count, its size; where a note names
// the journal, the first page its commit wrote) is another file's and
// refused, also where a note calls it the program's own (the file was
// replaced since, copied over or renamed into place). Otherwise the
// program's own, noted so, is played back; one that appears beside a file a
// connection of this process has open (and that no copy of the program
// noted) is refused. Any other is played back as SQLite does: the file may
// hold part of its change, and nothing shows it is another file's (a copy
// of the program that stopped, its claim gone or left elsewhere; a SQLite
// tool that stopped). Each undoing is told once, to the opening that
// watches the file (UndoneChangeWatch).
struct JournalVerdict {
    enum class Kind {
        Nothing,        // no journal SQLite would play (none, no magic, a head SQLite refuses)
        Own,            // noted as the program's own
        Unnoted,        // no one's known: played as SQLite does, told once
        BesideOpenFile, // appeared beside a file this process has open
        OtherFile,      // what the file records rules it out
    };
    Kind kind = Kind::Nothing;
    // OtherFile: what of the file does not fit the journal, in words that
    // follow a colon.
    QString mismatch;
    // OtherFile: the file is a SQLite database (it opens as it is once the
    // journal is moved away), not something else put at its name.
    bool fileIsDatabase = true;
    // OtherFile: the file may be the journal's own, its first page written
    // in part as the program stopped (a torn write), or a copy put there
    // since; nothing shows which.
    bool mayBeTorn = false;
    // This process has the file open (OtherFile and BesideOpenFile).
    bool heldOpen = false;
    // The journal's head, and what a note of the program's own says of it.
    JournalNote note;
    bool played() const { return kind == Kind::Nothing || kind == Kind::Own || kind == Kind::Unnoted; }
};
// The journal at journal beside database; notesOf: the file whose notes
// and opening count (the database itself, or the original of a private
// copy taken with its journal).
JournalVerdict judgeJournal(const QString& database, const QString& journal, const QString& notesOf);
// A refused journal in words for the user (reason Other, nothing changed).
Failure journalRefusal(const QString& database, const JournalVerdict& verdict);

// A connection of this process has the file open from its first read to
// its close: a journal that appears beside it meanwhile is no crash's.
void noteHeldOpen(dev_t device, ino_t inode, int change);
// A journal of that database is being played back (what it undoes: the
// program's own change, with what it was, or one no note names); kept as
// undone for the openings that watch the file when the journal is gone
// (playbackEnded), forgotten when a change of the program's own begins its
// journal afresh (change.undone false).
void notePlayback(dev_t device, ino_t inode, const UndoneChange& change);
void playbackEnded(dev_t device, ino_t inode);

} // namespace fw::sql
