#include "storage/sqlite/DatabaseFile.h"

#include "platform/JobProgress.h"
#include "platform/Log.h"
#include "platform/ScratchArea.h"
#include "platform/SharedFolder.h"
#include "platform/SideFile.h"
#include "storage/sqlite/Sqlite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QMutex>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

Failure unreadableFile(const QString& path, int openCode, const QString& problem)
{
    Failure f;
    f.path = path;
    f.sqliteCode = openCode;
    if (isLockCode(openCode)) {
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
    return unreadableFile(path, db.openErrorCode(), db.openProblem());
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

// ---- copies -----------------------------------------------------------------

namespace {

const QString kSidePrefix = QStringLiteral(".fw1095-");

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// Side files of an earlier run that ended before its rename (a crash, a
// kill): whole hidden copies of a database. Only old ones go, so a copy
// another running program is still writing is left alone.
void removeStaleSideFiles(const QString& folder)
{
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-kStaleSideFileSecs);
    const QFileInfoList found =
        QDir(folder).entryInfoList({kSidePrefix + QStringLiteral("??????.db")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : found) {
        if (!f.isSymLink() && f.lastModified().toUTC() < cutoff && QFile::remove(f.filePath())) {
            QFile::remove(f.filePath() + QStringLiteral("-journal"));
            qCInfo(fwLog).noquote() << "removed a leftover copy" << f.fileName();
        }
    }
}

QString errnoReason(int e)
{
    switch (e) {
    case EFBIG: return QStringLiteral("the file grew larger than this system lets it");
    case ENOSPC: return QStringLiteral("the disk is full");
    case EDQUOT: return QStringLiteral("the disk quota is used up");
    case EROFS:
    case EACCES:
    case EPERM: return QStringLiteral("the folder cannot be written");
    default: return QString::fromLocal8Bit(std::strerror(e));
    }
}

QString systemReason(Database& db)
{
    const int e = sqlite3_system_errno(db.handle());
    if (e == EFBIG)
        return QStringLiteral("the file grew larger than this system lets it");
    if (e == ENOSPC || (db.lastErrorCode() & 0xff) == SQLITE_FULL)
        return QStringLiteral("the disk is full");
    if (e == EDQUOT)
        return QStringLiteral("the disk quota is used up");
    if (e == EROFS || e == EACCES || e == EPERM)
        return QStringLiteral("the folder cannot be written");
    if (e != 0)
        return QString::fromLocal8Bit(std::strerror(e));
    return db.lastError();
}

FileCopy failure(FileCopy::State state, const Failure& why)
{
    FileCopy c;
    c.state = state;
    c.failure = why;
    return c;
}

// A copy the folder or its disk refused: a full disk or a folder that may
// not be written, named with the folder (its owner and group when this
// account may not write in it).
Failure writeRefused(Database& to, const QString& folder, const QString& words)
{
    const int e = sqlite3_system_errno(to.handle());
    const int code = to.lastErrorCode();
    Failure f = failureOfErrno(e, folder, words);
    if (const Failure::Reason r = reasonOf(code, e); r != Failure::Reason::Other)
        f.reason = r;
    if (f.reason == Failure::Reason::NoAccess) {
        if (const QString denied = deniedWords(folder); !denied.isEmpty())
            f.words = denied;
    }
    f.sqliteCode = code;
    return f;
}

} // namespace

std::function<bool(const QString&)>& syncFolder()
{
    static std::function<bool(const QString&)> sync = [](const QString& folder) {
        const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    };
    return sync;
}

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

QString kindOfName(const SideName& name, const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return name.journal ? QStringLiteral("a journal (%1)").arg(QLatin1String(name.holds))
            : QStringLiteral("a file");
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
                       words.arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()), kindOfName(name, st),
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
        // A journal a crash left is played back as SQLite would; nothing
        // else at any of the names is ever read as the database's own.
        if (!sideStat(path, name, &st) || (name.journal && S_ISREG(st.st_mode)))
            continue;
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
                                      "write-ahead log: it did not read the file and changed nothing in it. \"%1\" "
                                      "holds what that program last wrote into it%4.")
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

Failure whyFailed(const QString& path, const Database::Failure& failure)
{
    const int primary = failure.code & 0xff;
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

SideCopy::SideCopy(const QString& target, Place place)
    : m_target(target)
    , m_side(std::make_unique<fw::SideFile>(target, place))
{
    // Copies an earlier version left beside its targets, unnoted.
    removeStaleSideFiles(folderOf(target));
    QString why;
    m_private = fw::scratchDir(&why);
    if (m_private)
        m_path = m_private->filePath(QStringLiteral("copy.db"));
    else
        m_noPrivate = Failure::of(Failure::Reason::Other, why, QString(), Failure::Remedy::TemporaryFolder);
}

SideCopy::~SideCopy() = default;

QString SideCopy::stagedPath() const
{
    return m_staged ? m_side->path() : QString();
}

Failure SideCopy::targetProblem() const
{
    return sideNameInTheWay(m_target);
}

FileCopy SideCopy::copyFrom(const QString& source, JobProgress* progress)
{
    if (m_path.isEmpty())
        return failure(FileCopy::State::WriteFailed, m_noPrivate);
    if (m_staged)
        return failure(FileCopy::State::WriteFailed,
                       Failure::of(Failure::Reason::Other, QStringLiteral("The copy was already put beside its place.")));
    if (const Failure taken = targetProblem(); taken.failed())
        return failure(FileCopy::State::Refused, taken);
    return copyPrivately(source, m_path, progress);
}

namespace {

// The temporary folder as the user knows it (the system's, or TMPDIR), not
// this run's folder inside it, which is gone once the run ends.
QString temporaryFolderShown() { return QDir::toNativeSeparators(QDir::tempPath()); }

// In MB, to a tenth below 10 MB: a room needed rounded up, a room free
// rounded down, so that the two never read as equal when one is short.
QString megabytes(qint64 bytes, bool up)
{
    constexpr qint64 kTenth = 1024 * 1024 / 10;
    const qint64 tenths = up ? (bytes + kTenth - 1) / kTenth : bytes / kTenth;
    if (tenths >= 100)
        return QString::number(tenths / 10);
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

Failure noRoomForCopy(const QString& source, const QString& privatePath, int err)
{
    return noRoomInTemporaryFolder(privatePath,
                                   QStringLiteral("copies a database before it reads it, has no room for a copy of "
                                                  "\"%1\": the copy")
                                       .arg(QFileInfo(source).fileName()),
                                   QFileInfo(source).size(), err);
}

} // namespace

Failure noRoomInTemporaryFolder(const QString& privatePath, const QString& what, qint64 needed, int err)
{
    const qint64 free = fw::freeBytes(folderOf(privatePath));
    Failure f = failureOfErrno(err, QDir::tempPath());
    f.reason = err == EDQUOT ? f.reason : Failure::Reason::DiskFull;
    f.words = QStringLiteral("The temporary folder \"%1\", where Fennowick 1095 %2 needs about %3 MB%4.")
                  .arg(temporaryFolderShown(), what, megabytes(needed, true),
                       free >= 0 ? QStringLiteral(" and %1 MB are free there").arg(megabytes(free, false)) : QString());
    f.unchanged = true;
    f.remedy = Failure::Remedy::TemporaryFolder;
    return f;
}

FileCopy copyPrivately(const QString& source, const QString& path, JobProgress* progress)
{
    const QString folder = folderOf(path);
    const QString shownFolder = QDir::toNativeSeparators(folder);
    // A copy that cannot fit is refused before it fills the disk.
    if (const qint64 free = fw::freeBytes(folder); free >= 0 && QFileInfo(source).size() > free)
        return failure(FileCopy::State::WriteFailed, noRoomForCopy(source, path, ENOSPC));
    // A copy reads the file as of its last commit and leaves it as it is.
    Database from;
    if (!from.open(source, Database::Mode::ReadUnchanged)) {
        const Failure why = unreadableFile(source, from);
        return failure(why.reason == Failure::Reason::InUse ? FileCopy::State::InUse
                                                            : FileCopy::State::SourceUnreadable,
                       why);
    }
    Database to;
    if (!to.open(path, Database::Mode::ReadWriteCreate))
        return failure(FileCopy::State::WriteFailed,
                       writeRefused(to, folder,
                                    QStringLiteral("The copy could not be made in the folder \"%1\" (%2).")
                                        .arg(shownFolder, QString::fromUtf8(sqlite3_errstr(to.openErrorCode())))));
    sqlite3_backup* b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!b)
        return failure(FileCopy::State::WriteFailed,
                       Failure::of(Failure::Reason::Other,
                                   QStringLiteral("The copy could not be started (%1).").arg(to.lastError()), folder));
    constexpr int kPagesPerStep = 256;
    constexpr int kRetryMs = 50;
    int waited = 0;
    int rc = SQLITE_OK;
    bool cancelled = false;
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        rc = sqlite3_backup_step(b, kPagesPerStep);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (waited >= Database::kBusyTimeoutMs)
                break;
            sqlite3_sleep(kRetryMs);
            waited += kRetryMs;
            continue;
        }
        waited = 0;
        if (progress) {
            const int total = sqlite3_backup_pagecount(b);
            progress->setTotal(total);
            progress->setDone(total - sqlite3_backup_remaining(b));
            if (rc == SQLITE_OK && progress->cancelled()) {
                cancelled = true;
                break;
            }
        }
    }
    const int stepRc = rc;
    sqlite3_backup_finish(b);
    if (cancelled)
        return failure(FileCopy::State::Cancelled, {});
    if (stepRc == SQLITE_BUSY || stepRc == SQLITE_LOCKED)
        return failure(FileCopy::State::InUse,
                       Failure::of(Failure::Reason::InUse, kInUseSentence, source).leftUnchanged());
    if (stepRc != SQLITE_DONE) {
        const int primary = stepRc & 0xff;
        // What the source's disk could not read, or what stands beside it
        // now, is not damage.
        if (const Failure met = whyFailed(source, {stepRc, sqlite3_system_errno(from.handle())}); met.failed()
            && met.remedy != Failure::Remedy::FileOwnRule) {
            to.close();
            ::unlink(encoded(path).constData());
            return failure(FileCopy::State::SourceUnreadable, met);
        }
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
            Failure f = Failure::of(Failure::Reason::Damaged,
                                    QStringLiteral("The database \"%1\" could not be read whole (%2).")
                                        .arg(QDir::toNativeSeparators(source), QString::fromUtf8(sqlite3_errstr(stepRc))),
                                    source);
            f.sqliteCode = stepRc;
            return failure(FileCopy::State::SourceUnreadable, f);
        }
        Failure refused = writeRefused(to, folder,
                                       QStringLiteral("The copy could not be written in the folder \"%1\": %2.")
                                           .arg(shownFolder, systemReason(to)));
        to.close();
        ::unlink(encoded(path).constData());
        if (refused.reason == Failure::Reason::DiskFull && path.startsWith(fw::runFolder() + QLatin1Char('/')))
            refused = noRoomForCopy(source, path, ENOSPC);
        return failure(FileCopy::State::WriteFailed, refused);
    }
    return FileCopy{FileCopy::State::Copied, {}};
}

FileCopy SideCopy::stage(JobProgress* progress)
{
    if (m_staged)
        return FileCopy{FileCopy::State::Copied, {}};
    const QString folder = folderOf(m_target);
    const QString shownFolder = QDir::toNativeSeparators(folder);
    if (m_path.isEmpty())
        return failure(FileCopy::State::WriteFailed, m_noPrivate);
    if (const Failure taken = targetProblem(); taken.failed())
        return failure(FileCopy::State::Refused, taken);
    fw::SideFile* side = m_side.get();
    if (!side->create()) {
        Failure f = failureOfErrno(side->error(), folder);
        if (f.reason == Failure::Reason::NoAccess) {
            if (const QString denied = folderAccessProblem(folder); !denied.isEmpty())
                f.words = denied;
        }
        return failure(FileCopy::State::WriteFailed, f);
    }
    // The private copy has no connection open: its bytes are the database.
    const int in = ::open(encoded(m_path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return failure(FileCopy::State::WriteFailed, failureOfErrno(errno, m_path));
    struct stat st {};
    const qint64 size = ::fstat(in, &st) == 0 ? qint64(st.st_size) : 0;
    // Told in pages of 4 KiB, as the copy's own steps are.
    constexpr qint64 kChunk = 1024 * 1024;
    constexpr qint64 kUnit = 4096;
    if (progress) {
        progress->setTotal(int((size + kUnit - 1) / kUnit));
        progress->setDone(0);
    }
    QByteArray buffer(int(kChunk), Qt::Uninitialized);
    int readError = 0;
    bool written = true;
    for (qint64 done = 0;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(kChunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readError = errno;
        if (n <= 0)
            break;
        if (!side->write(buffer.constData(), n)) {
            written = false;
            break;
        }
        done += n;
        if (progress) {
            progress->setDone(int(done / kUnit));
            if (progress->cancelled()) {
                ::close(in);
                return failure(FileCopy::State::Cancelled, {});
            }
        }
    }
    ::close(in);
    if (readError != 0)
        return failure(FileCopy::State::WriteFailed, failureOfErrno(readError, m_path));
    if (!written || !side->sync() || !side->close())
        return failure(FileCopy::State::WriteFailed,
                       failureOfErrno(side->error(), folder,
                                      QStringLiteral("The copy could not be written in the folder \"%1\": %2.")
                                          .arg(shownFolder, errnoReason(side->error()))));
    m_staged = true;
    return FileCopy{FileCopy::State::Copied, {}};
}

FileCopy SideCopy::commit()
{
    const FileCopy staged = stage();
    if (!staged.copied())
        return staged;
    const QString folder = folderOf(m_target);
    // A journal put at the target's name during the copy is met here.
    if (const Failure taken = targetProblem(); taken.failed())
        return failure(FileCopy::State::Refused, taken);
    if (!m_side->putInPlace()) {
        const int err = m_side->error();
        if (m_side->taken())
            return failure(FileCopy::State::Refused,
                           Failure::of(Failure::Reason::Other, fw::takenTargetWords(m_target), m_target,
                                       Failure::Remedy::MoveAway));
        return failure(FileCopy::State::WriteFailed,
                       m_side->replaced()
                           ? Failure::of(Failure::Reason::Other, fw::replacedSideFileWords(m_target), folder,
                                         Failure::Remedy::SomeoneChangesFiles)
                           : failureOfErrno(err, folder,
                                            QStringLiteral("The finished copy could not be put in place as \"%1\" (%2).")
                                                .arg(QDir::toNativeSeparators(m_target),
                                                     QString::fromLocal8Bit(std::strerror(err)))));
    }
    m_committed = true;
    // The rename lives in the folder: without this a power cut could bring
    // back the old file or none at all.
    if (!syncFolder()(folder))
        qCWarning(fwLog) << "folder not synced after rename";
    return FileCopy{FileCopy::State::Copied, {}};
}

FileCopy copyDatabaseFile(const QString& source, const QString& target,
                          const std::function<Failure(const QString&)>& prepare, JobProgress* progress,
                          SideCopy::Place place)
{
    SideCopy side(target, place);
    FileCopy copied = side.copyFrom(source, progress);
    if (!copied.copied())
        return copied;
    if (prepare) {
        const Failure refused = prepare(side.path());
        if (progress && progress->cancelled())
            return failure(FileCopy::State::Cancelled, {});
        if (refused.failed())
            return failure(FileCopy::State::Refused, refused);
    }
    const FileCopy staged = side.stage(progress);
    if (!staged.copied())
        return staged;
    return side.commit();
}

// ---- recovery ---------------------------------------------------------------

namespace {

// SQLite's lock bytes on a database file: a reader holds a read lock in the
// shared range, and a connection rolling a journal back needs all of it, so
// while a reader holds one the journal stays as it is.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

enum class Copied { Done, Busy, NoJournal, Failed };

bool lockRange(int fd, short type, off_t start, off_t length)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return ::fcntl(fd, F_SETLK, &range) == 0;
}

// In the child: only calls that are safe after fork() in a threaded process.
bool copyBytes(int from, const char* to)
{
    const int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return false;
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int e = errno;
            ::close(out);
            errno = e;
            return n == 0;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                const int e = w < 0 ? errno : ENOSPC;
                ::close(out);
                errno = e;
                return false;
            }
            done += w;
        }
        at += n;
    }
}

[[noreturn]] void copyInChild(int report, const char* file, const char* journal, const char* toFile,
                              const char* toJournal)
{
    int result[2] = {int(Copied::Failed), 0};
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result[1] = errno;
    } else if (!lockRange(fd, F_RDLCK, kPendingByte, 1) || !lockRange(fd, F_RDLCK, kSharedFirst, kSharedSize)) {
        result[0] = int(Copied::Busy);
    } else {
        lockRange(fd, F_UNLCK, kPendingByte, 1);
        struct flock reserved {};
        reserved.l_type = F_WRLCK;
        reserved.l_whence = SEEK_SET;
        reserved.l_start = kReservedByte;
        reserved.l_len = 1;
        const int jfd = ::open(journal, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        const int journalErrno = errno;
        char first = 0;
        if (::fcntl(fd, F_GETLK, &reserved) != 0)
            result[1] = errno;
        else if (reserved.l_type != F_UNLCK)
            result[0] = int(Copied::Busy); // a writer at work: its journal is no crash's
        else if (jfd < 0 && journalErrno == ENOENT)
            result[0] = int(Copied::NoJournal);
        else if (jfd < 0)
            result[1] = journalErrno;
        else if (::pread(jfd, &first, 1, 0) != 1 || first == 0)
            result[0] = int(Copied::NoJournal);
        else if (!copyBytes(fd, toFile) || !copyBytes(jfd, toJournal))
            result[1] = errno;
        else
            result[0] = int(Copied::Done);
    }
    (void)!::write(report, result, sizeof result);
    ::_exit(0);
}

// The file and its journal copied as of one moment, under a reader's lock
// as SQLite takes it, by a child process: a descriptor of this process on
// the file would drop, when closed, every lock this process holds on it.
Copied copyWithJournal(const QString& file, const QString& journal, const QString& toFile, int* err)
{
    const QByteArray from = encoded(file);
    const QByteArray fromJournal = encoded(journal);
    const QByteArray to = encoded(toFile);
    const QByteArray toJournal = encoded(toFile + QStringLiteral("-journal"));
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *err = errno;
        return Copied::Failed;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        *err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return Copied::Failed;
    }
    if (pid == 0) {
        ::close(fds[0]);
        copyInChild(fds[1], from.constData(), fromJournal.constData(), to.constData(), toJournal.constData());
    }
    ::close(fds[1]);
    int result[2] = {int(Copied::Failed), EIO};
    ssize_t n = 0;
    do {
        n = ::read(fds[0], result, sizeof result);
    } while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (n != ssize_t(sizeof result)) {
        *err = EIO;
        return Copied::Failed;
    }
    *err = result[1];
    return Copied(result[0]);
}

QString notRecovered(const QString& path, const QString& why)
{
    return QStringLiteral("\"%1\" was left unfinished by a program that stopped in the middle of a change (the file "
                          "\"%2\" beside it holds what that change replaced), and Fennowick 1095 could not bring it "
                          "back to its last saved state: %3.")
        .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path + QStringLiteral("-journal")), why);
}

} // namespace

Recovery recoverHotJournal(const QString& path, bool inPlace)
{
    Recovery r;
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty()) {
        r.why = notRecovered(path, QStringLiteral("the file cannot be found"));
        return r;
    }
    const QString name = QFileInfo(path).fileName();
    // In place, where this account may write the file and its folder: under
    // the program's claim, so that no copy of it works in the file meanwhile.
    if (inPlace && fw::accessProblem(file, fw::Need::ReadWrite).isEmpty()) {
        FileClaim::Holder holder;
        Failure refused;
        const std::shared_ptr<FileClaim> claim = FileClaim::take(file, &holder, &refused);
        if (!claim && (holder.pid > 0 || !holder.user.isEmpty())) {
            r.state = Recovery::State::InUse;
            r.why = refused.words;
            return r;
        }
        if (claim) {
            Database writer;
            if (writer.open(file, Database::Mode::ReadWrite)) {
                writer.close();
                qCInfo(fwLog).noquote() << "rolled back the journal a stopped program left:" << name;
                r.state = Recovery::State::InPlace;
                r.readPath = path;
                return r;
            }
            if (isLockCode(writer.openErrorCode())) {
                r.state = Recovery::State::InUse;
                r.why = kInUseSentence;
                return r;
            }
        }
    }
    // Otherwise on a private copy of the file with its journal.
    QString noFolder;
    std::shared_ptr<QTemporaryDir> folder = fw::scratchDir(&noFolder);
    if (!folder) {
        r.why = notRecovered(path, noFolder);
        return r;
    }
    const QString copy = folder->filePath(QStringLiteral("recovered.db"));
    int err = 0;
    switch (copyWithJournal(file, file + QStringLiteral("-journal"), copy, &err)) {
    case Copied::Busy:
        r.state = Recovery::State::InUse;
        r.why = kInUseSentence;
        return r;
    case Copied::NoJournal:
        // Rolled back meanwhile by a program that may write it.
        r.state = Recovery::State::InPlace;
        r.readPath = path;
        return r;
    case Copied::Failed:
        r.why = notRecovered(path, QStringLiteral("it could not be copied (%1)")
                                       .arg(QString::fromLocal8Bit(std::strerror(err))));
        return r;
    case Copied::Done:
        break;
    }
    Database writer;
    const bool rolledBack = writer.open(copy, Database::Mode::ReadWrite);
    writer.close();
    if (!rolledBack || QFileInfo::exists(copy + QStringLiteral("-journal"))) {
        r.why = notRecovered(path, QStringLiteral("its journal could not be played back (%1)")
                                       .arg(QString::fromUtf8(sqlite3_errstr(writer.openErrorCode()))));
        return r;
    }
    qCInfo(fwLog).noquote() << "read a private copy of a file a stopped program left, rolled back:" << name;
    r.state = Recovery::State::PrivateCopy;
    r.readPath = copy;
    r.copyFolder = std::move(folder);
    return r;
}

// ---- the claim --------------------------------------------------------------

namespace {

struct HeldClaim {
    int fd = -1;
    QByteArray lockPath;
    int users = 0;
};

// Never destroyed: a database still open at exit (held by a global) releases
// its claim after the function-local statics are gone.
QMutex& claimsLock()
{
    static auto* m = new QMutex;
    return *m;
}

QHash<QString, HeldClaim>& claims()
{
    static auto* h = new QHash<QString, HeldClaim>;
    return *h;
}

using fw::accountName;

QString userName() { return accountName(::geteuid()); }

FileClaim::Holder readHolder(int fd)
{
    FileClaim::Holder h;
    char buf[1024];
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return h;
    const QStringList lines = QString::fromUtf8(buf, int(n)).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1).left(200);
        if (key == QLatin1String("pid"))
            h.pid = value.toLongLong();
        else if (key == QLatin1String("host"))
            h.host = value;
        else if (key == QLatin1String("user"))
            h.user = value;
        else if (key == QLatin1String("since"))
            h.since = QDateTime::fromString(value, Qt::ISODate);
    }
    return h;
}

// Only ever into a claim file this process has just made (O_EXCL), so the
// write can reach no other file.
bool writeHolder(int fd)
{
    const QByteArray text = QStringLiteral("pid=%1\nhost=%2\nuser=%3\nsince=%4\n")
                                .arg(QString::number(::getpid()), QSysInfo::machineHostName(), userName(),
                                     QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                .toUtf8();
    return ::pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size();
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Everyone who may write the database may read its claim, so a second user
// meets the claim (a lock needs no more than a read) rather than a file they
// cannot open. Only its owner may write it: what it says of its holder is
// then the owner's word.
void shareLikeDatabase(int fd, const struct stat& database)
{
    mode_t mode = 0600;
    if (database.st_mode & S_IWGRP)
        mode |= 0040;
    if (database.st_mode & S_IWOTH)
        mode |= 0004;
    if ((mode & 0040) && ::fchown(fd, uid_t(-1), database.st_gid) != 0)
        qCInfo(fwLog) << "claim file not given the database's group:" << std::strerror(errno);
    if (::fchmod(fd, mode) != 0)
        qCWarning(fwLog) << "claim file permissions not set:" << std::strerror(errno);
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// How many names of the file `file` the folder holds (its hard links there).
nlink_t namesInFolder(const QString& folder, const struct stat& file)
{
    DIR* dir = ::opendir(encoded(folder).constData());
    if (!dir)
        return 0;
    nlink_t found = 0;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_dev == file.st_dev && st.st_ino == file.st_ino)
            ++found;
    }
    ::closedir(dir);
    return found;
}

// Claim files in folder whose database no longer has a name there (a crash
// of a copy that held it, before claims were noted for the start-up sweep;
// a file replaced or moved since): each is removed as its holder would
// remove it, only while its lock is free and taken and the name is still
// that file, so a claim a running copy holds is never touched.
void removeOrphanClaims(const QString& folder)
{
    DIR* dir = ::opendir(encoded(folder).constData());
    if (!dir)
        return;
    QSet<qulonglong> inodes;
    QList<QPair<QByteArray, qulonglong>> claimFiles;
    static const QRegularExpression claimName(QStringLiteral("^\\.fw1095-(\\d+)\\.lock$"));
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        inodes.insert(qulonglong(st.st_ino));
        const QRegularExpressionMatch m = claimName.match(QFile::decodeName(e->d_name));
        if (m.hasMatch() && S_ISREG(st.st_mode))
            claimFiles.append({QByteArray(e->d_name), m.captured(1).toULongLong()});
    }
    for (const auto& [name, inode] : std::as_const(claimFiles)) {
        if (inodes.contains(inode))
            continue;
        const int fd = ::openat(::dirfd(dir), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_nlink == 1
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(::dirfd(dir), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(held, named)
            && ::unlinkat(::dirfd(dir), name.constData(), 0) == 0)
            qCInfo(fwLog) << "removed a claim file left by a copy that ended";
        ::close(fd);
    }
    ::closedir(dir);
}

// A claim held by the account owner, told with nothing the claim says.
QString reservedText(const QString& databaseName, const QString& owner, const QString& lockPath)
{
    return QStringLiteral("\"%1\" is reserved by the user \"%2\": the file \"%3\" beside it notes that a copy of "
                          "Fennowick 1095 of that user works in it. Only one window can work in a database at a "
                          "time.")
        .arg(databaseName, owner, shown(lockPath));
}

QString notOurs(const QString& databaseName, const QString& lockPath, const QString& what)
{
    return QStringLiteral("\"%1\" was not opened: the file \"%2\" beside it, where Fennowick 1095 notes which copy "
                          "of the program works in the database, is %3. It was left as it is.")
        .arg(databaseName, shown(lockPath), what);
}

} // namespace

QString FileClaim::claimPath(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    const QString canonical = info.canonicalFilePath();
    struct stat st {};
    if (canonical.isEmpty() || ::stat(encoded(canonical).constData(), &st) != 0)
        return QString();
    return QFileInfo(canonical).absolutePath() + QStringLiteral("/.fw1095-%1.lock").arg(qulonglong(st.st_ino));
}

std::shared_ptr<FileClaim> FileClaim::take(const QString& databasePath, Holder* holder, Failure* why)
{
    const QString databaseName = QFileInfo(databasePath).fileName();
    // A claim refused changes nothing in the database.
    auto refuse = [&](Failure::Reason reason, const QString& text, Failure::Remedy remedy = Failure::Remedy::ByReason,
                      int err = 0) -> std::shared_ptr<FileClaim> {
        if (why) {
            *why = Failure::of(reason, text, databasePath, remedy).leftUnchanged();
            why->systemErrno = err;
        }
        qCInfo(fwLog).noquote() << "claim refused for" << databaseName;
        return nullptr;
    };
    using R = Failure::Reason;
    // The claim belongs to the file, not to one of its names: every name
    // (a hard link, a link to it, a path with ".." in it) meets the same one.
    const QString canonical = QFileInfo(databasePath).canonicalFilePath();
    struct stat database {};
    if (canonical.isEmpty() || ::stat(encoded(canonical).constData(), &database) != 0)
        return refuse(R::Missing, QStringLiteral("\"%1\" cannot be found.").arg(databaseName));
    if (!S_ISREG(database.st_mode))
        return refuse(R::NotCompanyFile, QStringLiteral("\"%1\" is not a database file.").arg(databaseName));
    // The claim lives in the database's folder, which every name there and
    // every link to it meets; a second name in another folder (a hard link)
    // would meet a claim of its own, and two copies could work in the file
    // at once. Such a file is not opened.
    if (database.st_nlink > 1) {
        const nlink_t here = namesInFolder(QFileInfo(canonical).absolutePath(), database);
        if (here < database.st_nlink)
            return refuse(R::Other,
                          QStringLiteral("\"%1\" was not opened: the file has %2 names, and %3 of them are in other "
                                         "folders than \"%4\" (hard links). Fennowick 1095 notes beside a database "
                                         "that it works in it, so that no second window works in it at the same "
                                         "time; under a name in another folder that note would not be seen, and "
                                         "two windows could undo each other's work.")
                              .arg(databaseName)
                              .arg(qulonglong(database.st_nlink))
                              .arg(qulonglong(database.st_nlink - here))
                              .arg(shown(QFileInfo(canonical).absolutePath())),
                          Failure::Remedy::OneName);
    }
    const QString key = QStringLiteral("%1:%2").arg(qulonglong(database.st_dev)).arg(qulonglong(database.st_ino));
    QMutexLocker guard(&claimsLock());
    auto it = claims().find(key);
    if (it != claims().end()) {
        ++it->users;
        return std::shared_ptr<FileClaim>(new FileClaim(key));
    }
    const QString lockName = claimPath(canonical);
    const QByteArray lockPath = encoded(lockName);
    const QString folder = shown(QFileInfo(canonical).absolutePath());
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A fresh claim file, made by us: the only file the holder is ever
        // written into. Noted first, so that a start after a crash removes
        // it even when the database's inode changed meanwhile (a restore)
        // and no open of the file ever meets it again.
        fw::noteLockFile(lockName);
        int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const int createError = errno;
        if (fd < 0)
            fw::forgetLockFile(lockName);
        if (fd >= 0) {
            struct stat made {};
            struct stat named {};
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &made) != 0
                || ::lstat(lockPath.constData(), &named) != 0 || !sameFile(made, named)) {
                // Another copy took it between our create and our lock.
                ::close(fd);
                continue;
            }
            shareLikeDatabase(fd, database);
            if (!writeHolder(fd)) {
                const int e = errno;
                ::unlink(lockPath.constData());
                fw::forgetLockFile(lockName);
                ::close(fd);
                return refuse(reasonOfErrno(e),
                              QStringLiteral("\"%1\" was not opened: Fennowick 1095 could not note in the folder "
                                             "\"%2\" that it works in the database (%3).")
                                  .arg(databaseName, folder,
                                       e == ENOSPC ? QStringLiteral("the disk is full")
                                                   : QString::fromLocal8Bit(std::strerror(e))),
                              Failure::Remedy::ByReason, e);
            }
            claims().insert(key, HeldClaim{fd, lockPath, 1});
            removeOrphanClaims(QFileInfo(canonical).absolutePath());
            return std::shared_ptr<FileClaim>(new FileClaim(key));
        }
        if (createError != EEXIST) {
            if (createError == EACCES || createError == EPERM || createError == EROFS)
                return refuse(R::ReadOnly,
                              QStringLiteral("\"%1\" cannot be opened for work: the folder \"%2\" is read-only for "
                                             "you, and Fennowick 1095 must note beside the database that it works "
                                             "in it.")
                                  .arg(databaseName, folder),
                              Failure::Remedy::ByReason, createError);
            return refuse(reasonOfErrno(createError),
                          QStringLiteral("\"%1\" was not opened: Fennowick 1095 could not note in the folder \"%2\" "
                                         "that it works in the database (%3).")
                              .arg(databaseName, folder,
                                   createError == ENOSPC ? QStringLiteral("the disk is full")
                                                         : QString::fromLocal8Bit(std::strerror(createError))),
                          Failure::Remedy::ByReason, createError);
        }
        // A claim file is there: another copy's, or one left by a copy that
        // ended. It is looked at, never followed, written or cut.
        fd = ::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const int e = errno;
            if (e == ENOENT)
                continue; // removed meanwhile by its holder
            if (e == ELOOP)
                return refuse(R::Other, notOurs(databaseName, lockName, QStringLiteral("a link to another file")),
                              Failure::Remedy::AskToRemove);
            struct stat there {};
            if (e == EACCES && ::lstat(lockPath.constData(), &there) == 0) {
                // A claim we may not read counts as held: its owner works in
                // the database, or left the file after a crash.
                if (holder)
                    holder->user = accountName(there.st_uid);
                return refuse(R::InUse, reservedText(databaseName, accountName(there.st_uid), lockName),
                              Failure::Remedy::WhenOtherUserCloses);
            }
            return refuse(R::Other,
                          notOurs(databaseName, lockName,
                                  QStringLiteral("unreadable (%1)").arg(QString::fromLocal8Bit(std::strerror(e)))),
                          Failure::Remedy::AskToRemove);
        }
        struct stat there {};
        if (::fstat(fd, &there) != 0 || !S_ISREG(there.st_mode)) {
            ::close(fd);
            return refuse(R::Other,
                          notOurs(databaseName, lockName,
                                  S_ISDIR(there.st_mode) ? QStringLiteral("a folder") : QStringLiteral("not a file")),
                          Failure::Remedy::AskToRemove);
        }
        if (there.st_nlink != 1) {
            ::close(fd);
            return refuse(R::Other, notOurs(databaseName, lockName, QStringLiteral("a second name of another file")),
                          Failure::Remedy::AskToRemove);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            if (e == EWOULDBLOCK) {
                Holder other = readHolder(fd);
                ::close(fd);
                // What a claim says of its holder is believed only from its
                // owner: one that names someone else, or that others may
                // have written, is held by its owner, told in no one's words.
                const QString owner = accountName(there.st_uid);
                if (other.user != owner || (there.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
                    if (holder)
                        *holder = Holder{0, QString(), owner, QDateTime()};
                    return refuse(R::InUse, reservedText(databaseName, owner, lockName),
                                  Failure::Remedy::WhenOtherUserCloses);
                }
                if (holder)
                    *holder = other;
                return refuse(R::InUse, inUseText(databasePath, other));
            }
            ::close(fd);
            return refuse(R::Other,
                          QStringLiteral("\"%1\" was not opened: its claim file \"%2\" could not be checked (%3).")
                              .arg(databaseName, shown(lockName), QString::fromLocal8Bit(std::strerror(e))),
                          Failure::Remedy::ByReason, e);
        }
        // Left by a copy that ended: removed while we hold its lock (no one
        // else can be taking it), then made afresh.
        struct stat named {};
        const bool stillNamed = ::lstat(lockPath.constData(), &named) == 0 && sameFile(there, named);
        const bool removed = stillNamed && ::unlink(lockPath.constData()) == 0;
        const int e = errno;
        ::close(fd);
        if (stillNamed && !removed)
            return refuse(R::Other,
                          QStringLiteral("\"%1\" was not opened: the file \"%2\" left beside it by the user \"%3\" "
                                         "after Fennowick 1095 ended cannot be removed (%4).")
                              .arg(databaseName, shown(lockName), accountName(there.st_uid),
                                   QString::fromLocal8Bit(std::strerror(e))),
                          Failure::Remedy::AskToRemove, e);
    }
    return refuse(R::InUse,
                  QStringLiteral("\"%1\" was not opened: another copy of Fennowick 1095 is opening or closing it at "
                                 "this moment.")
                      .arg(databaseName));
}

FileClaim::~FileClaim()
{
    QMutexLocker guard(&claimsLock());
    auto it = claims().find(m_key);
    if (it == claims().end() || --it->users > 0)
        return;
    // Removed while still locked, so that no one takes the old name's lock;
    // only when the name is still our file.
    struct stat held {};
    struct stat named {};
    if (::fstat(it->fd, &held) == 0 && ::lstat(it->lockPath.constData(), &named) == 0 && sameFile(held, named))
        ::unlink(it->lockPath.constData());
    fw::forgetLockFile(QFile::decodeName(it->lockPath));
    ::close(it->fd);
    claims().erase(it);
}

QString FileClaim::inUseText(const QString& databasePath, const Holder& holder)
{
    const QString name = QFileInfo(databasePath).fileName();
    QString where = QStringLiteral("in another window of Fennowick 1095");
    if (!holder.host.isEmpty() && holder.host != QSysInfo::machineHostName())
        where = QStringLiteral("in Fennowick 1095 on the computer \"%1\"").arg(holder.host);
    if (!holder.user.isEmpty() && holder.user != userName())
        where += QStringLiteral(" by the user \"%1\"").arg(holder.user);
    QString since;
    if (holder.since.isValid()) {
        const QDateTime local = holder.since.toLocalTime();
        since = local.date() == QDate::currentDate()
            ? QStringLiteral(" since %1").arg(local.toString(QStringLiteral("HH:mm")))
            : QStringLiteral(" since %1").arg(local.toString(QStringLiteral("MMM d, HH:mm")));
    }
    return QStringLiteral("\"%1\" is open %2%3. Only one window can work in a database at a time.")
        .arg(name, where, since);
}

std::unique_ptr<WriteHold> WriteHold::take(const QString& path, Failure* why, int waitMs)
{
    const auto refuse = [&](const Failure& f) -> std::unique_ptr<WriteHold> {
        if (why)
            *why = f;
        return nullptr;
    };
    const Failure inUse = Failure::of(Failure::Reason::InUse, kInUseSentence, path).leftUnchanged();
    std::unique_ptr<WriteHold> hold(new WriteHold);
    Database& db = hold->m_db;
    if (!db.open(path, Database::Mode::ReadWrite))
        return refuse(isLockCode(db.openErrorCode()) ? inUse : unreadableFile(path, db));
    db.setBusyTimeout(waitMs);
    if (!db.exec(QStringLiteral("begin immediate;"))) {
        const Database::Failure met = db.lastFailure();
        if (isLockCode(met.code))
            return refuse(inUse);
        if (Failure f = whyFailed(path, met); f.failed())
            return refuse(f);
        Failure f = unreadableFile(path, met.code);
        f.unchanged = true;
        return refuse(f);
    }
    return hold;
}

WriteHold::~WriteHold()
{
    if (m_db.isOpen())
        m_db.exec(QStringLiteral("rollback;"));
}

QString SharedUse::markPath(const QString& path)
{
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".users");
}

namespace {
// Opens (making it when missing) the mark beside path; -1 when it cannot.
int openMark(const QString& path)
{
    const QString mark = SharedUse::markPath(path);
    const QByteArray name = encoded(mark);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        fw::followFolder(fd, QFileInfo(mark).absolutePath());
        return fd;
    }
    // Another copy made it: a read is all a lock needs.
    fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

std::unique_ptr<SharedUse> SharedUse::share(const QString& path)
{
    const int fd = openMark(path);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        // Held alone by a copy about to move the file: it will be gone in a
        // moment, and this copy works on without the mark.
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SharedUse>(new SharedUse(fd));
}

std::unique_ptr<SharedUse> SharedUse::alone(const QString& path, QString* why)
{
    const QString name = QFileInfo(path).fileName();
    const int fd = openMark(path);
    if (fd < 0) {
        if (why)
            *why = QStringLiteral("Fennowick 1095 cannot tell whether another copy of the program (of this or "
                                  "another account) uses \"%1\": the file \"%2\" beside it cannot be read.")
                       .arg(name, shown(markPath(path)));
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        if (why)
            *why = QStringLiteral("\"%1\" is in use by another copy of Fennowick 1095 (of this or another account) "
                                  "at this moment.")
                       .arg(name);
        return nullptr;
    }
    return std::unique_ptr<SharedUse>(new SharedUse(fd));
}

SharedUse::~SharedUse()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace fw::sql
