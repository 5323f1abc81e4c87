#pragma once
// Why an open, a copy, a check or a write could not be done, as one value
// from wherever it failed up to the command that tells it: the reason as a
// code the command switches on, what happened in words (which name the file
// or folder), the file or folder itself, and the few facts the advice turns
// on. Its words never say what to do: the one teller (app/Teller.h) chooses
// the advice from the fields, so no advice is said twice or read back from
// words. Nothing below the windows shows a box.

#include <QString>

namespace fw {

struct Failure {
    enum class Reason {
        None,           // nothing failed
        InUse,          // another program or copy holds it: try again in a moment
        DiskFull,       // no room left on the disk (or in the account's share) of the folder
        TooLarge,       // the file would grow past what the system lets it
        ReadOnly,       // the file, its folder or the disk may not be written
        NoAccess,       // this account may not read or write it: its owner and group are named
        Missing,        // the file or folder is not there
        Damaged,        // a check ran and found it damaged, cut short or not a database
        NotCompanyFile, // a database, but not a company file of this program (or none of this year)
        NewerVersion,   // made by a newer version of the program
        UpgradeFailed,  // it could not be brought up to this version
        Other,          // anything else: the words say what
    };
    // Where the reason's own advice does not fit, the situation that has
    // its own: the producer names it, the teller words it.
    enum class Remedy {
        ByReason,           // the reason's advice
        ChooseAnotherPlace, // the user chose the folder and name: choose others
        TemporaryFolder,    // the program's own temporary folder refused it
        PrintFewer,         // a print document past what its disk takes
        MoveAway,           // a file or name stands in the way of one to be made
        SomeoneChangesFiles,// someone else renames or replaces files in the folder
        AskToRemove,        // a file another account left beside it must go first
        WhenOtherUserCloses,// another account's copy of the program works in it
        OneName,            // it has second names (hard links) in other folders
        ShorterName,        // its name leaves no room for the journal beside it
        WritableFolder,     // it needs a folder this account may write in
        ReadableForms,      // a blank form page of the forms folder cannot be read
        ChooseAnotherBackup,// the backup chosen cannot be restored
        AddEmployerFirst,   // a file with no employer cannot be backed up
        ReopenRecord,       // the record a window shows is no longer stored
        OpenAgain,          // the file a window acted on is no longer open
        CheckConnection,    // a download failed on the network
        ContactSupport,     // nothing the user can mend
        OtherProgramsLog,   // another program keeps the file in write-ahead log mode
        OtherProgramsJournal,// a journal beside the file that the program did not write
        AnotherFilesJournal,// a journal beside the file that cannot be its own
        JournalMayUndo,     // a journal that may undo a change torn in the file, or be another copy's
        DiskReadError,      // the disk could not read it at the moment
        FileOwnRule,        // a rule the file holds (a constraint) refused a change
        None,               // the words need no advice (a cancel, a choice)
    };
    Reason reason = Reason::None;
    // What happened in words for the user, naming the file or folder and in
    // the system's own words where it has them. Never what to do.
    QString words;
    // The file or folder the failure is about.
    QString path;
    // The system's error number and SQLite's result code behind it (0: none).
    int systemErrno = 0;
    int sqliteCode = 0;
    // Damaged: a full check of every page ran and found it so (the one
    // finding that advises restoring a backup).
    bool checked = false;
    // The step that failed left the file (or files) as they were: the
    // teller says nothing was changed, once.
    bool unchanged = false;
    Remedy remedy = Remedy::ByReason;

    bool failed() const { return reason != Reason::None; }
    explicit operator bool() const { return failed(); }

    static Failure of(Reason reason, const QString& words, const QString& path = QString(),
                      Remedy remedy = Remedy::ByReason)
    {
        Failure f;
        f.reason = reason;
        f.words = words;
        f.path = path;
        f.remedy = remedy;
        return f;
    }
    // The same, noted as having changed nothing.
    Failure leftUnchanged() const
    {
        Failure f = *this;
        f.unchanged = true;
        return f;
    }
};

// Why this account may not write path, naming whose file or folder it is
// (fw::accessProblem of the file, else fw::folderAccessProblem of its
// folder); "" when neither refuses this account. Every failure of reason
// NoAccess is worded by it, whichever call met it.
QString deniedWords(const QString& path);

// Whether a system error number is the system's want of something a
// program needs to open or hold a file (a free descriptor under its limit
// on open files, room in the system's table of open files, memory, a
// lock), which says nothing about the file, its folder or its disk.
bool isResourceErrno(int err);
// That want in words, with what it kept from being done (one more file
// opened, or going on at all: memory and locks are wanted by more than an
// open); "" for any other number.
QString resourceWords(int err);
// A failure for want of a resource met on path (reason Other, the system's
// error number kept, nothing changed): what could not be done (what, as
// "\"Acme 2025.db\" could not be opened"), then why in resourceWords. The
// advice (fw::failureAdvice) follows the number: close what is not needed,
// have the limit raised.
Failure resourceFailure(int err, const QString& path, const QString& what);
// 0 when this process can open count more files at the moment, else the
// system's error number of the open that could not be made (EMFILE,
// ENFILE...). For a step that cannot fail gracefully later for want of
// them: a thread's event loop takes a descriptor as it starts, and the
// system's event library ends the program when it cannot have one.
int wantOfDescriptors(int count);

// The reason a system error number gives (ENOSPC: DiskFull, EACCES: ReadOnly...).
Failure::Reason reasonOfErrno(int err);
// A failure from a system error number met on path: its reason and, when no
// words are given, the system's words for it (fw::writeCause; for want of
// a resource, resourceFailure's).
Failure failureOfErrno(int err, const QString& path, const QString& words = QString());
// Nothing is at path, where a file was looked for (reason Missing).
Failure missingFile(const QString& path);

// The text told for a failure: what, then the failure's words, that
// nothing was changed (Failure::unchanged) and its advice.
QString failureMessage(const Failure& failure, const QString& what);

// The one piece of advice for a failure ("" for none: a newer version's
// verdict, a Remedy::None).
QString failureAdvice(const Failure& failure);

} // namespace fw
