#include "storage/company/Integrity.h"

#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sqlite3.h>

namespace fw::storage {

fw::sql::FileCheck checkCompanyFile(const QString& path, JobProgress* progress)
{
    const fw::sql::FileCheck check = fw::sql::checkDatabaseFile(path, progress);
    if (check.state == fw::sql::FileCheck::State::Damaged)
        qCWarning(fwLog).noquote() << "company database failed its check:" << QFileInfo(path).fileName();
    else if (check.state == fw::sql::FileCheck::State::InUse)
        qCInfo(fwLog).noquote() << "company database check met a lock:" << QFileInfo(path).fileName();
    return check;
}

QString checkWords(const fw::sql::FileCheck& check)
{
    using State = fw::sql::FileCheck::State;
    switch (check.state) {
    case State::Sound: return QString();
    case State::InUse: return check.failure.words.isEmpty() ? kInUseSentence : check.failure.words;
    case State::Damaged: return kDamagedWords;
    case State::Cancelled: return QStringLiteral("The check was cancelled.");
    case State::CannotOpen: break;
    }
    return check.failure.words.isEmpty() ? QStringLiteral("The file cannot be opened.") : check.failure.words;
}

QString failureWords(const QString& path, const fw::sql::Database::Failure& failure)
{
    using R = fw::Failure::Reason;
    if (const fw::Failure own = fw::sql::whyFailed(path, failure); own.failed())
        return own.words;
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    const int primary = failure.code & 0xff;
    switch (fw::sql::reasonOf(failure.code, failure.systemErrno)) {
    case R::InUse: return fw::sql::kInUseSentence;
    case R::DiskFull:
        if (failure.systemErrno == EDQUOT)
            return QStringLiteral("Your share of the disk is used up (the folder \"%1\").").arg(folder);
        return QStringLiteral("The disk is full (the folder \"%1\").").arg(folder);
    case R::TooLarge: return QStringLiteral("The file grew larger than this system lets it (the folder \"%1\").").arg(folder);
    case R::NoAccess:
    case R::ReadOnly:
        // Permission denied names whose file or folder it is.
        if (const QString denied = fw::deniedWords(path); !denied.isEmpty())
            return denied;
        return QStringLiteral("The database file or its folder \"%1\" is read-only for you.").arg(folder);
    case R::Damaged: return kDamagedWords;
    default: break;
    }
    if (primary == SQLITE_IOERR)
        return QStringLiteral("The disk reported an error (the folder \"%1\").").arg(folder);
    return QStringLiteral("The database reported: %1.").arg(QString::fromUtf8(sqlite3_errstr(failure.code)));
}

QString failureText(const QString& path, const fw::sql::FailureWatch& watch, const QString& fallback)
{
    return watch.failed() ? failureWords(path, watch.failure()) : fallback;
}

fw::Failure failureOf(const QString& path, const fw::sql::Database::Failure& failure)
{
    using R = fw::Failure::Reason;
    // A cause of its own (a log beside the file, the file taken away, a read
    // error of the disk, a rule the file holds) is told with its own advice.
    if (fw::Failure own = fw::sql::whyFailed(path, failure); own.failed()) {
        own.sqliteCode = failure.code;
        return own;
    }
    fw::Failure f;
    f.path = path;
    f.sqliteCode = failure.code;
    f.systemErrno = failure.systemErrno;
    f.reason = fw::sql::reasonOf(failure.code, failure.systemErrno);
    // A file SQLite opened read-only because this account may not write it
    // is permission denied, as a system call that met it says.
    if (f.reason == R::ReadOnly && !fw::deniedWords(path).isEmpty())
        f.reason = R::NoAccess;
    // A lock is told in the words every check and copy uses.
    f.words = f.reason == R::InUse ? kInUseSentence : failureWords(path, failure);
    // A statement that met a lock did not start.
    f.unchanged = f.reason == R::InUse;
    return f;
}

fw::Failure failureOf(const QString& path, const fw::sql::FailureWatch& watch, const QString& fallback)
{
    if (!watch.failed())
        return fw::Failure::of(fw::Failure::Reason::Other, fallback, path);
    return failureOf(path, watch.failure());
}

} // namespace fw::storage
