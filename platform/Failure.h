#pragma once
// Why an open, a copy, a check or a write could not be done, as one value
// from wherever it failed up to the command that tells it: the reason as a
// code the command switches on, the system's own words (which name the file
// or folder) and the file or folder itself. A command tells it with the one
// teller (app/Teller.h); nothing below the windows shows a box.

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
    Reason reason = Reason::None;
    // What happened in words for the user, naming the file or folder; may
    // end with what to do.
    QString words;
    // The file or folder the failure is about.
    QString path;
    // The system's error number and SQLite's result code behind it (0: none).
    int systemErrno = 0;
    int sqliteCode = 0;
    // Damaged: a full check of every page ran and found it so (the one
    // finding that advises restoring a backup).
    bool checked = false;

    bool failed() const { return reason != Reason::None; }
    explicit operator bool() const { return failed(); }

    static Failure of(Reason reason, const QString& words, const QString& path = QString())
    {
        Failure f;
        f.reason = reason;
        f.words = words;
        f.path = path;
        return f;
    }
};

// Why this account may not write path, naming whose file or folder it is
// (fw::accessProblem of the file, else fw::folderAccessProblem of its
// folder); "" when neither refuses this account. Every failure of reason
// NoAccess is worded by it, whichever call met it.
QString deniedWords(const QString& path);

// The reason a system error number gives (ENOSPC: DiskFull, EACCES: ReadOnly...).
Failure::Reason reasonOfErrno(int err);
// A failure from a system error number met on path: its reason and, when no
// words are given, the system's words for it (fw::writeReason).
Failure failureOfErrno(int err, const QString& path, const QString& words = QString());
// Nothing is at path, where a file was looked for (reason Missing).
Failure missingFile(const QString& path);

} // namespace fw
