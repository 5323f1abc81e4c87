/*
 * Chooses the advice for a failure from its fields and joins it to the failure's words.
 * failureMessage is the outer step: it puts together what was tried, the words, the note that
 * nothing was changed and the text from failureAdvice. failureAdvice looks for a want of resources
 * first, then for a lock, then goes by the remedy, which for ByReason leads on to the reason. The
 * helpers keep no state between calls.
 */
#include "platform/Failure.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <utility>

// The teller's words, apart from its boxes: what a failure tells and the
// one piece of advice, chosen from its fields alone. Kept below the windows
// so that code which shows its own box (the legacy report) words a failure
// the same way.

namespace fw {

namespace {

// Where a file the user chose the place of could not be written: by the
// system's error number, another place to choose.
QString choosePlaceAdvice(const Failure& f)
{
    // The error number is asked before the reason because it can say more: EISDIR and ENAMETOOLONG
    // are both Other to reasonOfErrno, yet one needs another name and the other a shorter one. A
    // number without a case here, 0 included, goes on to the reason.
    switch (f.systemErrno) {
    case ENOSPC: return QStringLiteral("Free some space on that disk or choose a folder on another disk, then try again.");
    case EDQUOT: return QStringLiteral("Delete some of your files or choose a folder on another disk, then try again.");
    case EFBIG:
    case EROFS: return QStringLiteral("Choose a folder on another disk, then try again.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Choose another folder, or ask for permission to write in this one, then try again.");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("Choose another folder, then try again.");
    case EISDIR: return QStringLiteral("Choose another name, then try again.");
    case ENAMETOOLONG: return QStringLiteral("Choose a shorter name or folder, then try again.");
    case EIO: return QStringLiteral("Check the disk or choose a folder on another disk, then try again.");
    case EMFILE:
    case ENFILE: return QStringLiteral("Close some programs, then try again.");
    default: break;
    }
    // Failure::of leaves systemErrno at 0, so a failure made from words alone gets its advice
    // here.
    switch (f.reason) {
    case Failure::Reason::NoAccess:
    case Failure::Reason::ReadOnly:
        return QStringLiteral("Choose another folder, or ask for permission to write in this one, then try again.");
    case Failure::Reason::DiskFull:
        return QStringLiteral("Free some space on that disk or choose a folder on another disk, then try again.");
    default: return QStringLiteral("Check the folder and its disk, then try again.");
    }
}

// The program's own temporary folder (TMPDIR, else the system's) refused it.
QString temporaryFolderAdvice(const Failure& f)
{
    switch (f.reason) {
    case Failure::Reason::DiskFull:
        // EDQUOT and ENOSPC share the reason DiskFull but are mended differently: under a quota
        // only the account's own files count, so room made by others on the disk would not help. A
        // failure without a number is taken as a full disk.
        return f.systemErrno == EDQUOT
            ? QStringLiteral("Delete some of your files (or set TMPDIR to a folder on a disk with room), then try "
                             "again.")
            : QStringLiteral("Make room on that disk (or set TMPDIR to a folder on a disk with room), then try "
                             "again.");
    case Failure::Reason::ReadOnly:
    case Failure::Reason::NoAccess:
        return QStringLiteral("Make the temporary folder writable (or set TMPDIR to a folder you can write in), then "
                              "try again.");
    default:
        return QStringLiteral("Check the temporary folder and its disk (or set TMPDIR to a folder on another disk), "
                              "then try again.");
    }
}

// The advice of a reason, where no situation of its own was named.
QString reasonAdvice(const Failure& f)
{
    using R = Failure::Reason;
    // There is no default label, so a compiler that warns of unhandled enumerators points here
    // when a reason is added. Other is the one case that leaves the switch, for the general
    // sentence after it.
    switch (f.reason) {
    case R::None:
    case R::NewerVersion: // the schema's verdict, told as it stands
        return QString();
    case R::InUse:
        // Another program or copy holds it for now: nothing is wrong with it.
        return QStringLiteral("Please try again once the other program or window is done with it.");
    case R::DiskFull:
        return f.systemErrno == EDQUOT ? QStringLiteral("Delete some of your files, then try again.")
                                       : QStringLiteral("Free some space on that disk, then try again.");
    case R::TooLarge:
        return QStringLiteral("Keep it on a disk that takes larger files, or ask a system administrator about the "
                              "limit on file sizes, then try again.");
    case R::ReadOnly:
        return QStringLiteral("Ask a system administrator for write access, or copy the database to a folder you can "
                              "write in.");
    case R::NoAccess:
        // "That user" is the owner the failure's words have named, as those of deniedWords do, so
        // this advice is meant to follow such words and not to stand alone.
        return QStringLiteral("Ask that user or a system administrator to give your account access to it, or use a "
                              "data folder of your own. (A data folder shared by several accounts belongs to a group "
                              "they are all in, lets that group read and write, and passes its group on to what is "
                              "made in it: the folder's setgid bit.)");
    case R::Missing:
        // Open Database lists only the files the list names: one moved is
        // listed again first.
        return QStringLiteral("It may have been moved, renamed or deleted: find it, list it with 'Add Database to "
                              "List' in the Database Manager (File menu), then open it.");
    // The newlines that open the backup advice ask failureMessage for a new paragraph; it strips
    // them and puts its own break before the tail. A caller that shows failureAdvice by itself
    // gets them as they stand.
    case R::Damaged:
        // Only a check that ran and failed advises a backup.
        if (f.checked)
            return QStringLiteral("\n\nTo resolve this issue, restore the database from a backup (Restore Database "
                                  "in the File menu) before entering more data.");
        // Without a full check the damage is only suspected. Restoring a backup would give up what
        // was entered since it was made, so the user is first sent to the opening that runs the
        // check.
        return QStringLiteral("Close the database and open it again: opening checks every page of it and tells any "
                              "damage it finds.");
    case R::NotCompanyFile:
        return QStringLiteral("Choose a company database of this year made by Fennowick 1095.");
    case R::UpgradeFailed:
        return QStringLiteral("To resolve this issue, contact technical support with the file.");
    case R::Other:
        break;
    }
    return QStringLiteral("To resolve this issue, make sure the file and its folder can be read and written, then try "
                          "again.");
}

// For want of a resource: what frees it, and who can raise the limit.
QString resourceAdvice(int err)
{
    // EMFILE is the limit of this one process, so closing its own windows frees descriptors.
    // ENFILE is the table shared by the whole system, so other programs have to give some up. The
    // remaining resource numbers, for memory and locks, take the default, which names no limit to
    // raise.
    switch (err) {
    case EMFILE:
        return QStringLiteral("Close the windows and databases of Fennowick 1095 you do not need, then try again. If "
                              "it comes back, ask a system administrator to raise the limit on open files for your "
                              "account (\"ulimit -n\"), then start Fennowick 1095 again.");
    case ENFILE:
        return QStringLiteral("Close some other programs, then try again. If it comes back, ask a system "
                              "administrator to raise the system's limit on open files.");
    default:
        return QStringLiteral("Close some other programs, then try again.");
    }
}

// The names of a database and its journal, from the journal's path or the
// database's where a caller names the file it opened.
std::pair<QString, QString> databaseAndJournal(const QString& path)
{
    // "/data/Acme.db" and "/data/Acme.db-journal" both give the pair "Acme.db" and
    // "Acme.db-journal". The folder is dropped because the advice quotes bare names. The suffix is
    // the one SQLite adds to a database's name for its rollback journal.
    const QString suffix = QStringLiteral("-journal");
    QString database = QFileInfo(path).fileName();
    if (database.endsWith(suffix))
        database.chop(suffix.size());
    return {database, database + suffix};
}

} // namespace

// The order of the tests matters, as the first two override the remedy a producer named: EMFILE
// with ChooseAnotherPlace gives the advice on open files, and InUse with TemporaryFolder gives the
// advice to wait. WhenOtherUserCloses is let past the lock test because its own advice also says
// what to do if the file stays after that user has closed it.
QString failureAdvice(const Failure& f)
{
    using M = Failure::Remedy;
    if (!f.failed())
        return QString();
    // Wanting a resource is never the file's, its folder's or the disk's
    // fault, whoever met it.
    if (isResourceErrno(f.systemErrno) && f.remedy != M::None)
        return resourceAdvice(f.systemErrno);
    // A lock is a lock whoever met it: in use, try again.
    if (f.reason == Failure::Reason::InUse && f.remedy != M::WhenOtherUserCloses)
        return reasonAdvice(f);
    // Each remedy has a case that returns, so a new one needs its case here; without it, the
    // failure would quietly get its reason's advice from the last line.
    switch (f.remedy) {
    case M::ByReason: return reasonAdvice(f);
    case M::ChooseAnotherPlace: return choosePlaceAdvice(f);
    case M::TemporaryFolder: return temporaryFolderAdvice(f);
    case M::PrintFewer: return QStringLiteral("Print fewer forms at a time, then try again.");
    case M::MoveAway:
        return QStringLiteral("Look at what has that name and move it away if it is not needed (or ask whoever shares "
                              "the folder to), then try again.");
    case M::SomeoneChangesFiles:
        return QStringLiteral("Ask whoever shares the folder, or a system administrator, to check who changes files "
                              "there, then try again.");
    case M::AskToRemove:
        return QStringLiteral("Ask whoever manages the folder, or a system administrator, to remove it, then try "
                              "again.");
    case M::WhenOtherUserCloses:
        return QStringLiteral("When that user has closed it, try again; if the file stays after that, ask them or a "
                              "system administrator to remove it.");
    case M::OneName:
        return QStringLiteral("Copy the file to a name of its own, or remove its names in the other folders, then "
                              "open it again.");
    case M::ShorterName:
        return QStringLiteral("Rename the file with a shorter name (in the Database Manager), then open it again.");
    case M::WritableFolder:
        return QStringLiteral("Open it once in a folder you can write in, or ask a system administrator for write "
                              "access to its folder.");
    // The path is taken as that of the page, and absolutePath drops its last part to name the
    // forms folder. A failure that carried the folder itself would name the one above it.
    case M::ReadableForms:
        return QStringLiteral("To resolve this issue, make sure the forms folder (%1) can be read, or remove the page "
                              "that cannot be read: the program then prints its own.")
            .arg(QDir::toNativeSeparators(QFileInfo(f.path).absolutePath()));
    case M::ChooseAnotherBackup: return QStringLiteral("Please choose another backup.");
    case M::OpenAgain: return QStringLiteral("Open it again with Open Database in the File menu.");
    case M::ReopenRecord: return QStringLiteral("Close the window and open the record again.");
    case M::AddEmployerFirst: return QStringLiteral("Add an employer, then create the backup again.");
    // Opens with newlines for the same reason as the backup advice: failureMessage turns them into
    // a paragraph break.
    case M::CheckConnection:
        return QStringLiteral("\n\nTo resolve this issue, please try again in a few minutes. If the problem persists, "
                              "please make sure that you are connected to the Internet and that Fennowick 1095 is "
                              "allowed through your firewall.");
    case M::ContactSupport: return QStringLiteral("To resolve this issue, contact technical support with the file.");
    // In write-ahead log mode a committed change can stay in the "-wal" file until a checkpoint
    // copies it into the database, which SQLite does when the last connection closes cleanly. That
    // is why closing the other program is enough, and why removing the log could lose data.
    case M::OtherProgramsLog:
        return QStringLiteral("Close the file in the program that keeps it so (a SQLite tool, for instance): closing "
                              "writes its log into the file. Or open it there once and set its journal mode back to "
                              "DELETE (PRAGMA journal_mode = DELETE). Then try again. Do not delete or move the "
                              "\"-wal\" file beside it: that program's last changes may be there alone.");
    // A rollback journal holds pages as they were before a change. Played back into its own file
    // it undoes a half-written change; played into another file it would overwrite good pages with
    // foreign ones. So the advice depends on where the journal came from, which the user has to
    // judge.
    case M::OtherProgramsJournal:
        // A journal that appeared beside a file the program has open: at
        // the next opening it is judged as a crash's.
        return QStringLiteral("If another program (a SQLite tool, for instance) was changing the file and stopped, "
                              "close the database and open it again: Fennowick 1095 then undoes that unfinished "
                              "change from the journal, as SQLite does. If the journal belongs to another file "
                              "(copied or put there), move it away instead, then try again. Moving away the journal "
                              "of a change that stopped keeps what that change had written into the file.");
    case M::AnotherFilesJournal: {
        const auto [database, journal] = databaseAndJournal(f.path);
        // Both names go in through one arg call, which fills %1 and %2 in a single pass. With two
        // chained calls, a file name that itself holds "%2" would be filled in as well.
        return QStringLiteral("Move \"%1\" out of the folder, and keep it while it may be needed: \"%2\" then opens "
                              "as it is, holding what it holds now. Moving the journal away changes nothing in \"%2\", "
                              "and the journal keeps the change it records for the file it was written for.")
            .arg(journal, database);
    }
    // Here the journal may or may not belong to the file, and the two cases need opposite steps.
    // Beside a copy put there later, it has to go before the file is opened. Beside the file whose
    // change was cut off, it is what can undo that change, and opening the file without it would
    // leave the change half done. So both files are kept until someone knows which case it is.
    case M::JournalMayUndo: {
        const auto [database, journal] = databaseAndJournal(f.path);
        return QStringLiteral("Keep \"%1\" and \"%2\" as they are. If \"%2\" is a copy put there since (a "
                              "colleague's, a backup), move \"%1\" out of the folder and keep it: \"%2\" then opens "
                              "as it is. If it is the file the program was changing when it stopped, do not open it "
                              "without its journal: restore a backup, or have someone who can (technical support, "
                              "whoever looks after your files) play \"%1\" back into \"%2\" with a SQLite tool, "
                              "which undoes that change.")
            .arg(journal, database);
    }
    case M::DiskReadError:
        return QStringLiteral("Such an error often passes: try again in a moment. If it comes back, have the disk (or "
                              "the connection to the network folder) checked, and copy the file to another disk "
                              "while it can still be read.");
    case M::FileOwnRule:
        return QStringLiteral("Give a value that rule takes, or have the rule removed in the program that added it, "
                              "then try again.");
    case M::None: return QString();
    }
    return reasonAdvice(f);
}

// A DiskFull failure marked unchanged, with what "Could not save." and words "The disk is full.",
// gives those two as separate paragraphs; the second then runs on with "Nothing was changed. Free
// some space on that disk, then try again."
QString failureMessage(const Failure& failure, const QString& what)
{
    QString text = what;
    if (!failure.words.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + failure.words;
    // A value with the reason None can still carry words: they are shown, without note or advice.
    if (!failure.failed())
        return text;
    // Words of whose file it is end with its path on a line of its own
    // (fw::deniedWords): what follows opens a paragraph, as a backup's
    // advice does.
    QString advice = failureAdvice(failure);
    // Settled before the loop below strips the newlines it looks for.
    const bool paragraph = failure.reason == Failure::Reason::NoAccess || advice.startsWith(QLatin1Char('\n'));
    // The break belongs before the whole tail, not before the advice: checked damage that left the
    // file unchanged reads as the words, a blank line, then "Nothing was changed. To resolve this
    // issue..." in one paragraph.
    while (advice.startsWith(QLatin1Char('\n')))
        advice.remove(0, 1);
    QString tail = failure.unchanged ? QStringLiteral("Nothing was changed.") : QString();
    if (!advice.isEmpty())
        tail += (tail.isEmpty() ? QString() : QStringLiteral(" ")) + advice;
    if (tail.isEmpty())
        return text;
    // With neither what nor words there is nothing to set the tail apart from, so it goes out
    // without a leading space or blank line.
    if (text.isEmpty())
        return tail;
    return text + (paragraph ? QStringLiteral("\n\n") : QStringLiteral(" ")) + tail;
}

} // namespace fw
