#include "storage/sqlite/DatabaseFile.h"

#include "storage/sqlite/DatabaseFileParts.h"
#include "storage/sqlite/Sqlite.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The names SQLite reads beside a database, and what may stand there.

namespace fw::sql {

namespace {

// The names SQLite opens beside a database by itself, and what each holds.
struct SideName {
    const char* suffix;
    const char* holds; // what SQLite keeps there, in words
    bool journal;      // the rollback journal, which a crash may leave
};
constexpr SideName kSideNames[] = {
    {"-journal", "the record SQLite keeps of a change in progress", true},
    {"-wal", "a write-ahead log, changes SQLite plays into the database", false},
    {"-shm", "the index of a write-ahead log", false},
};

QString kindOfName(const struct stat& st)
{
    // What a regular file there holds is said by the words around it.
    if (S_ISREG(st.st_mode))
        return QStringLiteral("a file");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a pipe (FIFO)");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("a link");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    return QStringLiteral("a special file");
}

bool sideStat(const QString& path, const SideName& name, struct stat* st)
{
    return ::lstat(encoded(path + QLatin1String(name.suffix)).constData(), st) == 0;
}

// What stands at one of path's side names, told in words (%1 the file's
// name, %2 its folder, %3 what stands there, %4 the side name's ending, %5
// what SQLite keeps there) about that name.
Failure sideNameTaken(const QString& path, const SideName& name, const struct stat& st, const QString& words)
{
    const QFileInfo info(path);
    return Failure::of(Failure::Reason::Other,
                       words.arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()), kindOfName(st),
                                 QLatin1String(name.suffix), QLatin1String(name.holds)),
                       path + QLatin1String(name.suffix), Failure::Remedy::MoveAway);
}

} // namespace

Failure sideNameInTheWay(const QString& path)
{
    for (const SideName& name : kSideNames) {
        struct stat st {};
        if (!sideStat(path, name, &st))
            continue;
        return sideNameTaken(
            path, name, st,
            QStringLiteral("The name \"%1%4\" in the folder \"%2\" is taken by %3. There SQLite keeps %5, and a "
                           "database put at \"%1\" would take what stands there for its own. So nothing was written "
                           "there and no file was replaced. It may be left by a program that stopped in the middle of "
                           "a change to a file of that name, or put there by someone else."));
    }
    return {};
}

Failure strangerBeside(const QString& path)
{
    for (const SideName& name : kSideNames) {
        struct stat st {};
        // A journal a crash left is played back as SQLite would, unless it
        // cannot be this file's (judgeJournal); nothing else at any of the
        // names is ever read as the database's own.
        if (!sideStat(path, name, &st))
            continue;
        if (name.journal && S_ISREG(st.st_mode)) {
            // One whose writer is still at work (its lock held) is that
            // writer's change in progress: in use, as SQLite tells it.
            if (Database::writerLockHeld(path))
                continue;
            if (const JournalVerdict verdict = judgeJournal(path, path + QLatin1String(name.suffix), path);
                !verdict.played())
                return journalRefusal(path, verdict);
            continue;
        }
        if (name.journal)
            return sideNameTaken(path, name, st,
                                 QStringLiteral("Beside \"%1\" in the folder \"%2\", the name \"%1%4\", where its "
                                                "journal is kept, is taken by %3, which is no journal. It was not "
                                                "opened, the database was not opened either, and nothing was "
                                                "changed."));
        if (!S_ISREG(st.st_mode))
            return sideNameTaken(
                path, name, st,
                QStringLiteral("Beside \"%1\" in the folder \"%2\", the name \"%1%4\" is taken by %3. There "
                               "SQLite keeps %5, which Fennowick 1095 never uses, and it would take what stands "
                               "there for the database's own. So the database was not opened, nothing was read from "
                               "it and nothing was changed."));
        // A log of the file itself is another program's, which keeps the
        // file in write-ahead log mode: its last changes may be there alone.
        if (Database::fileInWriteAheadLogMode(path))
            return keptInWriteAheadLog(path);
        // Beside a file in rollback journal mode no program that writes it
        // leaves a log: one there is another file's, copied or planted.
        return sideNameTaken(
            path, name, st,
            QStringLiteral("Beside \"%1\" in the folder \"%2\", the name \"%1%4\" is taken by %3. There SQLite "
                           "keeps %5, which Fennowick 1095 never uses. \"%1\" is not kept in write-ahead log mode, "
                           "so no program that writes it left that file there: it is another file's, copied or put "
                           "there. Nothing of it was read into \"%1\", which holds what it held before, and it was "
                           "left as it is."));
    }
    return {};
}

Failure keptInWriteAheadLog(const QString& path)
{
    const QFileInfo info(path);
    struct stat st {};
    const bool logged = sideStat(path, kSideNames[1], &st) && S_ISREG(st.st_mode) && st.st_size > 0;
    return Failure::of(Failure::Reason::Other,
                       QStringLiteral("\"%1\" in the folder \"%2\" is kept in write-ahead log mode, as another "
                                      "program (a SQLite tool, for instance) set it%3. Fennowick 1095 never uses a "
                                      "write-ahead log, so it reads nothing of the file while it is kept so. "
                                      "\"%1\" holds what that program last wrote into it%4.")
                           .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()),
                                logged ? QStringLiteral(", and the file \"%1-wal\" beside it holds changes not yet "
                                                        "written into it")
                                             .arg(info.fileName())
                                       : QString(),
                                logged ? QStringLiteral("; its latest changes are in \"%1-wal\" alone")
                                             .arg(info.fileName())
                                       : QString()),
                       path, Failure::Remedy::OtherProgramsLog)
        .leftUnchanged();
}

} // namespace fw::sql
