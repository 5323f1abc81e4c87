#pragma once
// The one way this program reads, checks or copies a database file as a
// whole: company files, the application database, backups. Nothing else
// opens a database path with QFile, open(), QFile::copy or a digest.
//
// Why: on Linux, closing any descriptor of a file drops every POSIX lock the
// process holds on it, SQLite's included. A byte read of an open company file
// (a header peek, a copy, a checksum) would silently end the lock that keeps
// another process from taking a live transaction's journal for a crashed one
// and rolling it back. So bytes are read by SQLite: copies go through its
// backup API, checks through PRAGMA on a connection of their own, and a lock
// met on the way is "in use", never "damaged".
//
// FileClaim is the other half: one copy of the program works in a file at a
// time, and a second one is told which copy has it and since when.

#include "platform/Failure.h"
#include "platform/SideFile.h"
#include "storage/sqlite/Sqlite.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QTemporaryDir;

namespace fw {
class JobProgress;
}

namespace fw::sql {

// Whether a SQLite result code means another connection holds a lock.
bool isLockCode(int code);

// The words for a database file another program holds a lock on, and for one
// that is damaged: every check and copy says these, and only a check that
// ran and failed says the second.
// A lock is told in one sentence (kInUseSentence) by every check, copy, job,
// window and import; a failure met at a lock notes that nothing was changed
// (Failure::unchanged), and the teller says so and advises.
inline const QString kInUseSentence =
    QStringLiteral("The file is in use by another program at the moment (it holds a lock on the file).");
inline const QString kDamagedWords = QStringLiteral("The file is damaged, cut short or is not a database.");
// The one reading of a call that failed: SQLite's result code and the
// system's error number behind it (as SQLite kept it) as a reason. A lock is
// InUse; a full disk DiskFull; permission denied is NoAccess whichever call
// met it (the words then name the owner, fw::deniedWords); a read-only disk
// or a connection SQLite opened read-only is ReadOnly; damage SQLite met is
// Damaged (no check ran: see Failure::checked).
Failure::Reason reasonOf(int sqliteCode, int systemErrno);
// Why a database file could not be opened to be read, whole: NoAccess (its
// owner and group named), Missing, InUse or Damaged, from the open's code;
// Other for a file a crash left unfinished that could not be recovered.
// problem: the open's own words (Database::openProblem), when it has any.
// systemErrno: the system's error number behind openCode; a process that
// wants a descriptor or memory is told so (fw::resourceFailure), never
// that the file may not be read.
Failure unreadableFile(const QString& path, int openCode, const QString& problem = QString(), int systemErrno = 0);
// The same for a connection whose open() failed: its own refusal
// (Database::openRefusal) whole, with its remedy, where it has one.
Failure unreadableFile(const QString& path, const Database& db);

// A file that a program killed in the middle of a change left with its
// journal ("hot"): SQLite rolls the journal back on the first connection
// that may write the file, and refuses every read-only one
// (SQLITE_READONLY_ROLLBACK), so the file is brought back to its last
// commit before anything reads, checks or copies it. In place, through a
// read-write connection under this program's claim on the file; where this
// account may not write the file or its folder, on a private copy of the
// file and its journal, taken in one moment under a reader's lock (in a
// child process: no descriptor of this process opens the file). A file is
// judged only as recovered.
struct Recovery {
    enum class State { InPlace, PrivateCopy, InUse, Failed };
    State state = State::Failed;
    QString readPath; // where the recovered file is: the file, or its private copy
    QString why;      // in words for the user, when in use or failed
    int systemErrno = 0; // the system's error number behind a failure
    std::shared_ptr<void> copyFolder; // holds the private copy while kept
};
// inPlace false: only ever on a private copy (a reader that promised not to
// change the file).
Recovery recoverHotJournal(const QString& path, bool inPlace = true);

// What a full page check found.
struct FileCheck {
    enum class State { Sound, InUse, Damaged, CannotOpen, Cancelled };
    State state = State::CannotOpen;
    QString detail; // SQLite's first finding or error, for the log
    // InUse, Damaged, CannotOpen: why, whole (words for the user, the file).
    Failure failure;
    bool sound() const { return state == State::Sound; }
};

// Runs PRAGMA integrity_check on a read-only connection of its own, so it
// may run on any thread beside the connections the program works on. A lock
// held longer than busyMs is InUse. With progress, Cancel stops the check.
FileCheck checkDatabaseFile(const QString& path, JobProgress* progress = nullptr, int busyMs = 2000);

// A copy of a database written whole or not at all.
struct FileCopy {
    enum class State { Copied, InUse, SourceUnreadable, WriteFailed, Refused, Cancelled };
    State state = State::WriteFailed;
    // Why it was not copied, whole: the reason (a lock, a full disk, a
    // folder that may not be written, a source that cannot be read), the
    // words for the user and the file or folder. None when copied or
    // cancelled.
    Failure failure;
    bool copied() const { return state == State::Copied; }
};

// A copy of a database made whole before it takes a target's place. SQLite
// writes it in a private folder of this run (fw::scratchDir), which no
// other account can reach, where the caller may change and check it; then
// its bytes are written beside the target into a hidden file made new and
// exclusive (fw::SideFile), through that file's own descriptor, and renamed
// over the target. No name in the target's folder, where others of an
// office's group may rename and plant files, is ever opened by SQLite for
// it. Everything is gone when left without commit().
//
// A database put at a name meets what SQLite would take as that name's
// journal or write-ahead log: one left beside a name where no file is (a
// crashed file deleted by hand, another program's, or one planted) would be
// played into the new file at its first open. So anything at
// "<target>-journal", "-wal" or "-shm" refuses the copy (sideNameInTheWay),
// before anything is written and again before the copy takes the name. The copy
// takes the name without replacing anything (Place::New), or replacing only
// the file that stood there when the SideCopy was made (Place::OverFound:
// a backup the user chose to replace, the file a restore replaces); a file
// that appeared since is left as it was and the copy refused.
class SideCopy {
public:
    using Place = fw::SideFile::Place;
    explicit SideCopy(const QString& target, Place place = Place::New);
    ~SideCopy();
    SideCopy(const SideCopy&) = delete;
    SideCopy& operator=(const SideCopy&) = delete;

    // The private copy, where it is made, changed and checked; "" when no
    // private folder could be made (unavailable() says why).
    QString path() const { return m_path; }
    Failure unavailable() const { return m_noPrivate; }
    // Copies source through SQLite's backup API. The source may be open in
    // this or another process: the copy is taken under SQLite's own read
    // lock, and a lock held too long is InUse.
    FileCopy copyFrom(const QString& source, JobProgress* progress = nullptr);
    // Writes the private copy, as it now is, beside the target; commit()
    // does so first when it was not done. Once staged the copy is not
    // changed any more.
    FileCopy stage(JobProgress* progress = nullptr);
    // The hidden file beside the target once staged ("" before).
    QString stagedPath() const;
    // Renames the staged copy over the target and syncs the folder.
    FileCopy commit();

    // Why nothing may be put at the target now (a name SQLite reads beside
    // it is taken): Refused, with words naming that name; none when clear.
    Failure targetProblem() const;

private:
    QString m_target;
    std::unique_ptr<QTemporaryDir> m_private;
    Failure m_noPrivate; // why no private folder could be made
    QString m_path;
    std::unique_ptr<fw::SideFile> m_side;
    bool m_staged = false;
    bool m_committed = false;
};

// The names SQLite opens beside a database by itself: its journal
// ("-journal"), its write-ahead log ("-wal", read beside any database, one
// in journal mode too, and played into it) and that log's index ("-shm").
// What stands at one of them is taken for the database's own unfinished
// change, or (a pipe) holds the open for ever.
//
// For a database about to be put at path: anything at any of the three
// names (a journal or log of another file, a pipe, a link, a folder), the
// failure in words naming it and saying nothing was written or replaced;
// none when all three are free.
Failure sideNameInTheWay(const QString& path);
// For a database about to be opened or read at path: a journal's name that
// holds anything but a regular file, a journal that is not that file's own
// (one that appeared beside it while this process has it open, unnoted, or
// one that what the file records rules out: another file's, copied or put
// there; a journal a crash left, of this program or of another that writes
// the file, is played back), and anything at all at the log's or its
// index's names, which this program never uses. None when nothing is in the
// way. A log beside a file kept in write-ahead log mode
// is another program's own (keptInWriteAheadLog); beside one that is not,
// it is no program's log of that file (a copy of another file's, or
// planted), and the words say so.
Failure strangerBeside(const QString& path);

// A journal a crash left is played back wherever the file and its journal
// went (a folder copied whole, another computer or account, its claim gone),
// as SQLite does, unless it cannot be the file's own: one whose page size,
// first page, change count or size the file itself rules out, whatever
// note names it (the file may have been put at the name since), or one
// that appears beside a file this process has open, no copy of the program
// having noted it. The program notes the head of each journal it begins (a
// number SQLite draws for each journal, the sizes and the page size), with
// the database's first page as it began and what the work is, before
// SQLite writes it, and the first page its commit writes, before that is
// written, in the process and in the claim beside a company file, which a
// crash leaves there and a copy of the folder takes along; a journal noted
// so is the program's own, and a file one change ahead of it is its file
// only where its first page is the noted one. The program's VFS refuses to open
// a journal that cannot be the file's own to play it back, and the
// statement that would have read the file fails (whyFailed names the
// journal). A database every copy of the program writes, which no claim
// covers (the configuration and preferences databases), is named here
// before it is opened: a journal beside it is any copy's, played back as
// SQLite does.
void playAnyJournalOf(const QString& path);
// What a change of the program's own is, noted with the journal SQLite
// begins for it (beside a company file, in its claim), so that a change a
// crash stopped is told by name as the next opening undoes it. Set for the
// thread that works in the file while the work's own unit runs (the journal
// is begun by that thread's first write), never past its commit: a change
// after it is not that work.
enum class Work { Unnamed, Import, Save, EFile, Upgrade };
class WorkUnderway {
public:
    explicit WorkUnderway(Work work);
    ~WorkUnderway();
    WorkUnderway(const WorkUnderway&) = delete;
    WorkUnderway& operator=(const WorkUnderway&) = delete;

private:
    Work m_before;
};
// A change left unfinished that was played back, so undone, in the file at
// path: the program's own (noted, with what it was where the note says so),
// or one no note names (a copy of the program whose claim stayed elsewhere
// or went; another program that stopped, a SQLite tool).
struct UndoneChange {
    bool undone = false;
    bool own = false;
    Work work = Work::Unnamed;
    explicit operator bool() const { return undone; }
};
// An opening of the file at path (the main window's) watching it for a
// change undone: one undone in that file while the watch lives, by this
// opening's connections or any other of the process, is kept for it alone
// and told once (take); it goes with the watch. Nothing is kept where no
// opening watches, so an undoing is never told of a file made later at the
// same inode.
class UndoneChangeWatch {
public:
    explicit UndoneChangeWatch(const QString& path);
    ~UndoneChangeWatch();
    UndoneChangeWatch(const UndoneChangeWatch&) = delete;
    UndoneChangeWatch& operator=(const UndoneChangeWatch&) = delete;
    // The change undone since the watch began, once.
    UndoneChange take();

private:
    quint64 m_id = 0;
};
// The change undone in the file at path in words for the user: what it was
// where that is known, that the file holds what it held before it, and what
// to do again.
QString undoneChangeWords(const QString& path, const UndoneChange& change);

// A file whose header asks for write-ahead log mode: another program (a
// SQLite tool) keeps it so, and its last changes may be in "-wal" beside it
// alone. Never read by this program: the failure in words that say what the
// file holds (reason Other, remedy OtherProgramsLog, nothing changed).
Failure keptInWriteAheadLog(const QString& path);

// Whether SQLite's result code is a read the disk could not do: an
// input/output error, not damage, and one that often passes.
bool isReadError(int sqliteCode);
// Such a read error on path in words (reason Other, remedy DiskReadError,
// nothing changed).
Failure readError(const QString& path, int sqliteCode, int systemErrno);

// Why a statement on the database at path failed, where the cause is one of
// its own and no reason's advice would help: the system's want of a
// descriptor or memory (fw::resourceFailure), a log or a name SQLite reads
// beside the file (the statement that would have read it failed, so
// nothing was read or written), the file kept in write-ahead log mode by
// another program since, the file moved, renamed or deleted since it was
// opened, a read error of the disk, a rule (constraint) the file holds. None
// for any other failure (the caller words it by its reason).
Failure whyFailed(const QString& path, const Database::Failure& failure);

// A database from outside (a company file of a client's, a colleague's, a
// backup) holds tables and their indexes alone: a trigger, a view (one in a
// table's place among them) or a virtual table, which this program never
// makes, would act on its reads and writes (a trigger deleting rows when a
// mark is written, a view whose reading never ends). The first such object
// of db's schema, named in words for the user (reason NotCompanyFile, the
// file noted unchanged); none when there is none. subject: how the words
// name the file ("" for its name in quotes).
// A schema that could not be read is refused too, saying why (a lock, a
// read error, SQLite's own words).
Failure foreignSchema(Database& db, const QString& path, const QString& subject = QString());
// The same on a read-only connection of its own; a file that cannot be
// opened is refused with why (unreadableFile).
Failure foreignSchema(const QString& path, const QString& subject = QString());

// A file this program makes in its private folder (fw::scratchDir: a copy
// to read, a new year's database before it takes its place) for which the
// temporary folder's disk has no room: the temporary folder as the user
// knows it (TMPDIR or the system's, never the run's own folder inside it),
// what the room is for, about how many MB it needs and how many are free
// there. what continues "where Fennowick 1095 " and ends where "needs
// about" follows ("makes ..., has no room for ...: it").
Failure noRoomInTemporaryFolder(const QString& privatePath, const QString& what, qint64 needed, int err);

// Copies source through SQLite's backup API into path, a new file in this
// run's private folder (fw::scratchDir), which no one else can reach. A copy
// the folder's disk cannot take is refused before it starts, and one that
// meets a full disk is removed; both name the temporary folder (the
// system's, not the run's own) and the room the copy needs.
FileCopy copyPrivately(const QString& source, const QString& path, JobProgress* progress = nullptr);

// SideCopy in one go: copies source, lets prepare change and check the
// private copy (it answers no failure to accept, else why not: Refused),
// then puts it in target's place (FileSwap::replaceWithCopyOf, so an earlier
// file there that another program uses is kept). On any failure an earlier
// file named target stays as it was.
FileCopy copyDatabaseFile(const QString& source, const QString& target,
                          const std::function<Failure(const QString& copyPath)>& prepare = {},
                          JobProgress* progress = nullptr, SideCopy::Place place = SideCopy::Place::New);

// A side file this old was left by a run that never finished (a crash, a
// kill); a younger one may belong to a copy another program is writing.
constexpr int kStaleSideFileSecs = 10 * 60;
// Makes a rename in folder durable; tests replace it to watch it.
std::function<bool(const QString&)>& syncFolder();

// This program's claim on a company file, held while any connection of this
// process works in it. The claim is an flock on a hidden file beside the
// database, never on the database itself, so it cannot disturb SQLite's
// locks; the kernel drops it when the process ends. It belongs to the file,
// not to a name: the claim file is named by the database's inode
// (".fw1095-<inode>.lock"), so hard-linked names in one folder meet one
// claim, and a rename keeps it; a file that also has a name in another
// folder (where a second copy would meet another claim) is refused. A claim
// file is only ever written through the descriptor of the process that made
// it (its holder, and the note of a journal it begins: journalNoted); one
// found there is opened without following a link and accepted only as a
// regular file with one name, and the note of one left by a copy that ended
// is taken over. One left by a copy of another account that ended, in a
// folder with the sticky bit where only its owner may remove it, is taken
// over where it lies: its lock held through a descriptor that reads it, so
// its name stays the one lock every copy meets, and it is left there. One
// that cannot be taken, read or checked refuses the open, saying why.
class FileClaim {
public:
    struct Holder {
        qint64 pid = 0;
        QString host;
        QString user;
        QDateTime since;
    };
    // Takes or joins this process's claim. Null when another process holds
    // it (holder then says who, when it could be read; why is InUse) or when
    // the claim could not be made or checked (why says so; nothing was
    // changed).
    static std::shared_ptr<FileClaim> take(const QString& databasePath, Holder* holder, Failure* why);
    // Where the claim of an existing database lives; "" when it does not exist.
    static QString claimPath(const QString& databasePath);
    // In words for the user: who has the file.
    static QString inUseText(const QString& databasePath, const Holder& holder);
    ~FileClaim();
    FileClaim(const FileClaim&) = delete;
    FileClaim& operator=(const FileClaim&) = delete;

private:
    explicit FileClaim(QString key) : m_key(std::move(key)) {}
    QString m_key;
};

// A hold on a database file against every other program: "begin
// exclusive" on a connection of its own, with nothing written, so it is
// taken only while no other connection reads or writes the file (a
// reader's open transaction, a writer's change not yet committed): in use.
// A reader's transaction would otherwise see the file vanish or change
// under it, and its later change fail with nothing kept. From then on it
// keeps other programs' writers out (Out::Writers: readers may still read,
// so the program's own copy of the file can be made), or everyone
// (Out::Everyone: the step that replaces or removes the file). A command
// that copies a file and removes the original, or deletes or replaces it,
// holds it from before the copy until the file is gone, so that no change
// another program makes meanwhile is lost with it. Belongs to the thread
// that took it; let go (nothing written) when destroyed.
class WriteHold {
public:
    enum class Out { Writers, Everyone };
    // Null, with why (InUse for a lock, waited for up to waitMs; else why
    // the file could not be opened or held), when not held.
    static std::unique_ptr<WriteHold> take(const QString& path, Failure* why, int waitMs = 1000,
                                           Out out = Out::Writers);
    // Everyone held out (a lock waited for up to a second): null with
    // inUse set when another connection uses the file; null with inUse left
    // as it was for any other refusal, which the step that follows meets
    // and tells in its own words.
    static std::unique_ptr<WriteHold> holdOutUnlessInUse(const QString& path, Failure* inUse);
    // Keeps every other connection out from now on, readers too (waited
    // for up to waitMs): none when done; else why (InUse), and the hold is
    // let go (nothing written).
    Failure lockOut(int waitMs = 1000);
    ~WriteHold();
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;

private:
    WriteHold() = default;
    Failure failedBegin(const QString& statement);
    QString m_path;
    Database m_db;
};

// A file several copies of the program use at once (the configuration
// database, which every account of a shared data folder works in): each
// copy holds a shared flock on a hidden mark beside it
// (".<file name>.users") for as long as it uses the file. A copy that would
// move the file aside must be alone with it: alone() takes the mark
// exclusively, and answers null while any other copy holds it, or when the
// mark cannot be read (it then counts as held). Like a claim, the mark may be
// read by everyone who may write the file, so every account that may use the
// file meets it, and it is never removed (another copy may be opening it).
class SharedUse {
public:
    // Null when the mark could not be made or opened; the file is used all
    // the same, without the mark.
    static std::unique_ptr<SharedUse> share(const QString& path);
    // why says, in words for the user, why not alone.
    static std::unique_ptr<SharedUse> alone(const QString& path, QString* why);
    static QString markPath(const QString& path);
    ~SharedUse();
    SharedUse(const SharedUse&) = delete;
    SharedUse& operator=(const SharedUse&) = delete;

private:
    explicit SharedUse(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

} // namespace fw::sql
