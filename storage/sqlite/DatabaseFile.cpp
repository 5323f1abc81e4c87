#include "storage/sqlite/DatabaseFile.h"

#include "platform/JobProgress.h"
#include "platform/SharedFolder.h"
#include "storage/sqlite/Sqlite.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sqlite3.h>

// Reading a database file as a whole: why it could not be opened or read,
// its page check, why a statement on it failed where the cause is its own,
// and the look at its schema for what would act on the program. The parts
// that copy (DatabaseCopy.cpp), look beside it (SideNames.cpp), recover it
// (JournalRecovery.cpp) and claim it (FileClaim.cpp) live apart.

namespace fw::sql {

bool isLockCode(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// ---- the page check -------------------------------------------------------

namespace {
int stopWhenCancelled(void* p)
{
    return static_cast<JobProgress*>(p)->cancelled() ? 1 : 0;
}
} // namespace

Failure::Reason reasonOf(int sqliteCode, int systemErrno)
{
    using R = Failure::Reason;
    const int primary = sqliteCode & 0xff;
    if (isLockCode(sqliteCode))
        return R::InUse;
    // Read-only only because the file was taken away under the connection.
    if (sqliteCode == SQLITE_READONLY_DBMOVED)
        return R::Missing;
    if (primary == SQLITE_FULL)
        return R::DiskFull;
    // Only the numbers that say why a write was refused: SQLite keeps the
    // last one met, which may be an earlier look for a journal that is not there.
    switch (systemErrno) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EROFS:
    case EACCES:
    case EPERM:
        return reasonOfErrno(systemErrno);
    default:
        break;
    }
    switch (primary) {
    case SQLITE_READONLY: return R::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH: return R::NoAccess;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return R::Damaged;
    case SQLITE_TOOBIG: return R::TooLarge;
    default: return R::Other;
    }
}

namespace {
// Whether SQLite's result code with the system's error number behind it is
// the want of a descriptor or memory (the number means something only with
// a code SQLite records it for).
int resourceWanted(int sqliteCode, int systemErrno)
{
    const int primary = sqliteCode & 0xff;
    if (primary == SQLITE_NOMEM)
        return ENOMEM;
    return (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) && isResourceErrno(systemErrno) ? systemErrno : 0;
}
} // namespace

Failure unreadableFile(const QString& path, int openCode, const QString& problem, int systemErrno)
{
    Failure f;
    f.path = path;
    f.sqliteCode = openCode;
    // Kept for the advice: a crash's file not recovered for want of a
    // descriptor is told by that want.
    f.systemErrno = isResourceErrno(systemErrno) ? systemErrno : 0;
    if (const int wanted = resourceWanted(openCode, systemErrno)) {
        f = resourceFailure(wanted, path, QStringLiteral("\"%1\" could not be opened").arg(QFileInfo(path).fileName()));
        f.sqliteCode = openCode;
    } else if (isLockCode(openCode)) {
        f.reason = Failure::Reason::InUse;
        f.words = problem.isEmpty() ? kInUseSentence : problem;
        f.unchanged = true;
    } else if (openCode == SQLITE_READONLY_ROLLBACK) {
        // Left unfinished by a crash and not recovered: not known damaged,
        // and brought back only where the program may write beside it.
        f.reason = Failure::Reason::Other;
        f.words = problem.isEmpty() ? QString::fromUtf8(sqlite3_errstr(openCode)) : problem;
        f.unchanged = true;
        f.remedy = Failure::Remedy::WritableFolder;
    } else if (const QString denied = accessProblem(path, Need::Read); !denied.isEmpty()) {
        f.reason = Failure::Reason::NoAccess;
        f.words = denied;
    } else if (!QFileInfo::exists(path)) {
        f.reason = Failure::Reason::Missing;
        f.words = missingFile(path).words;
    } else if ((openCode & 0xff) == SQLITE_CANTOPEN && !problem.isEmpty()) {
        f.reason = Failure::Reason::Other;
        f.words = problem;
    } else if ((openCode & 0xff) == SQLITE_CANTOPEN) {
        f.reason = Failure::Reason::Other;
        f.words = QStringLiteral("The file \"%1\" could not be opened (%2).")
                      .arg(QDir::toNativeSeparators(path), QString::fromUtf8(sqlite3_errstr(openCode)));
    } else if (isReadError(openCode)) {
        f = readError(path, openCode, 0);
    } else {
        f.reason = Failure::Reason::Damaged;
        f.words = kDamagedWords;
    }
    return f;
}

Failure unreadableFile(const QString& path, const Database& db)
{
    if (db.openRefusal().failed())
        return db.openRefusal();
    return unreadableFile(path, db.openErrorCode(), db.openProblem(), db.openSystemErrno());
}

bool isReadError(int sqliteCode)
{
    // Only a read SQLite names as such: an error met writing (even EIO) is
    // the folder's or the disk's to take, told by its reason.
    return sqliteCode == SQLITE_IOERR_READ || sqliteCode == SQLITE_IOERR_SHORT_READ;
}

Failure readError(const QString& path, int sqliteCode, int systemErrno)
{
    Failure f = Failure::of(Failure::Reason::Other,
                            QStringLiteral("The disk could not read \"%1\" in the folder \"%2\" at the moment (%3). "
                                           "That is a fault of the disk or of the way to it, not a finding about "
                                           "the file.")
                                .arg(QFileInfo(path).fileName(),
                                     QDir::toNativeSeparators(QFileInfo(path).absolutePath()),
                                     QString::fromLocal8Bit(std::strerror(systemErrno ? systemErrno : EIO))),
                            path, Failure::Remedy::DiskReadError)
                    .leftUnchanged();
    f.sqliteCode = sqliteCode;
    f.systemErrno = systemErrno ? systemErrno : EIO;
    return f;
}

FileCheck checkDatabaseFile(const QString& path, JobProgress* progress, int busyMs)
{
    FileCheck out;
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly)) {
        // A file that could not be opened was not checked: only a file read
        // and found wrong is damaged. One a crash left unfinished is judged
        // only once recovered (Database::open), and one that could not be
        // recovered is not judged at all.
        const bool unopened = (db.openErrorCode() & 0xff) == SQLITE_CANTOPEN
            || db.openErrorCode() == SQLITE_READONLY_ROLLBACK || !QFileInfo::exists(path);
        out.state = isLockCode(db.openErrorCode()) ? FileCheck::State::InUse
            : unopened                              ? FileCheck::State::CannotOpen
                                                    : FileCheck::State::Damaged;
        out.detail = QString::fromUtf8(sqlite3_errstr(db.openErrorCode()));
        out.failure = unreadableFile(path, db);
        if (out.failure.remedy == Failure::Remedy::DiskReadError)
            out.state = FileCheck::State::CannotOpen;
        if (out.state == FileCheck::State::CannotOpen && out.failure.reason == Failure::Reason::Damaged)
            out.failure.reason = Failure::Reason::Other; // not checked, so not called damaged
        return out;
    }
    db.setBusyTimeout(busyMs);
    if (progress)
        sqlite3_progress_handler(db.handle(), 10000, stopWhenCancelled, progress);
    Statement s = db.prepare(QStringLiteral("PRAGMA integrity_check(1);"));
    const bool row = s.isValid() && s.next();
    if (row && s.text(0) == QLatin1String("ok")) {
        out.state = FileCheck::State::Sound;
        return out;
    }
    const int code = db.lastErrorCode();
    const Database::Failure met = db.lastFailure();
    // A check the disk could not finish judged nothing: not damaged.
    const Failure unfinished = row ? Failure() : whyFailed(path, met);
    if (progress && progress->cancelled())
        out.state = FileCheck::State::Cancelled;
    else if (!row && isLockCode(code))
        out.state = FileCheck::State::InUse;
    else if (unfinished.failed())
        out.state = FileCheck::State::CannotOpen;
    else
        out.state = FileCheck::State::Damaged;
    out.detail = row ? s.text(0) : db.lastError();
    if (out.state == FileCheck::State::InUse)
        out.failure = Failure::of(Failure::Reason::InUse, kInUseSentence, path).leftUnchanged();
    else if (out.state == FileCheck::State::CannotOpen)
        out.failure = unfinished;
    else if (out.state == FileCheck::State::Damaged) {
        out.failure = Failure::of(Failure::Reason::Damaged, kDamagedWords, path);
        out.failure.checked = true;
    }
    out.failure.sqliteCode = code;
    return out;
}

Failure whyFailed(const QString& path, const Database::Failure& failure)
{
    const int primary = failure.code & 0xff;
    // A file SQLite could not open for the statement (its journal, a
    // temporary file) for want of a descriptor: nothing was read or written.
    if (const int wanted = resourceWanted(failure.code, failure.systemErrno)) {
        Failure f = resourceFailure(wanted, path,
                                    QStringLiteral("\"%1\" could not be read or changed").arg(QFileInfo(path).fileName()));
        f.sqliteCode = failure.code;
        return f;
    }
    // The program's connections open no log: a read that met one failed
    // before it read anything.
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) {
        if (const Failure beside = strangerBeside(path); beside.failed())
            return beside.leftUnchanged();
        if (Database::fileInWriteAheadLogMode(path))
            return keptInWriteAheadLog(path);
    }
    if (failure.moved) {
        Failure f = Failure::of(Failure::Reason::Missing,
                                QStringLiteral("\"%1\" was moved, renamed or deleted while Fennowick 1095 worked in "
                                               "it: the file is no longer at \"%2\".")
                                    .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path)),
                                path);
        // SQLite refuses every write to such a file before it starts.
        f.unchanged = failure.code == SQLITE_READONLY_DBMOVED;
        f.sqliteCode = failure.code;
        return f;
    }
    if (isReadError(failure.code))
        return readError(path, failure.code, failure.systemErrno);
    if (primary == SQLITE_CONSTRAINT) {
        // Company files this program makes hold no CHECK or NOT NULL rule
        // and no unique index but their keys: such a rule came with the file.
        const bool own = failure.code == SQLITE_CONSTRAINT_CHECK || failure.code == SQLITE_CONSTRAINT_NOTNULL
            || failure.code == SQLITE_CONSTRAINT_UNIQUE;
        Failure f = Failure::of(
            Failure::Reason::Other,
            QStringLiteral("A rule that \"%1\" holds refused the change (SQLite: \"%2\").%3")
                .arg(QFileInfo(path).fileName(),
                     failure.constraint.isEmpty() ? QString::fromUtf8(sqlite3_errstr(failure.code))
                                                  : failure.constraint,
                     own ? QStringLiteral(" Fennowick 1095 makes no such rule: it came with the file from the "
                                          "program that made or changed it.")
                         : QString()),
            path, own ? Failure::Remedy::FileOwnRule : Failure::Remedy::ContactSupport);
        // A statement a rule refused changed nothing; its unit is rolled back.
        f.unchanged = true;
        f.sqliteCode = failure.code;
        return f;
    }
    return {};
}

Failure foreignSchema(Database& db, const QString& path, const QString& subject)
{
    const QString who = subject.isEmpty() ? QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName()) : subject;
    // sqlite_master is read as it is stored: no view is run, no trigger fires.
    // A virtual table is known by what SQLite made of its text (the table
    // list), never by the text's words, which a file may write as it likes.
    Statement s = db.prepare(
        QStringLiteral("select type, name, tbl_name from sqlite_master where type in ('trigger', 'view') or (type = "
                       "'table' and name in (select name from pragma_table_list where schema = 'main' and type = "
                       "'virtual')) order by type = 'trigger' desc, name limit 1;"));
    const bool found = s.isValid() && s.next();
    if (!found && !s.failed())
        return {};
    // A schema that cannot be read is not known to act on nothing: refused,
    // saying why.
    if (!found) {
        const Database::Failure met = db.lastFailure();
        if (isLockCode(met.code))
            return Failure::of(Failure::Reason::InUse, kInUseSentence, path).leftUnchanged();
        if (const Failure why = whyFailed(path, met); why.failed())
            return why;
        Failure f = Failure::of(Failure::Reason::Other,
                                QStringLiteral("The list of tables of %1 could not be read to see that nothing in "
                                               "it acts on the program (SQLite %2: %3). It was not opened.")
                                    .arg(who, QString::fromLatin1(sqlite3_libversion()), db.lastError()),
                                path, Failure::Remedy::ContactSupport)
                        .leftUnchanged();
        f.sqliteCode = met.code;
        return f;
    }
    const QString type = s.text(0);
    const QString name = s.text(1).left(100);
    const QString table = s.text(2).left(100);
    QString what;
    if (type == QLatin1String("trigger"))
        what = QStringLiteral("a trigger (\"%1\", on \"%2\"), which would run statements of its own whenever the "
                              "program writes there")
                   .arg(name, table);
    else if (type == QLatin1String("view"))
        what = QStringLiteral("a view (\"%1\"), a query stored in the place of a table, which would run whenever "
                              "the program reads it")
                   .arg(name);
    else
        what = QStringLiteral("a virtual table (\"%1\"), whose reads and writes another program's code would "
                              "answer")
                   .arg(name);
    return Failure::of(Failure::Reason::NotCompanyFile,
                       QStringLiteral("%1 holds %2. Fennowick 1095 never makes one: its company files hold tables "
                                      "only, and nothing in a file from elsewhere may act on the program. It was not "
                                      "opened.")
                           .arg(who, what),
                       path)
        .leftUnchanged();
}

Failure foreignSchema(const QString& path, const QString& subject)
{
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly))
        return unreadableFile(path, db);
    return foreignSchema(db, path, subject);
}

} // namespace fw::sql
