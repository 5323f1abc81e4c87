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
    case State::InUse: return check.failure.words.isEmpty() ? kInUseWords : check.failure.words;
    case State::Damaged: return kDamagedWords;
    case State::Cancelled: return QStringLiteral("The check was cancelled.");
    case State::CannotOpen: break;
    }
    return check.failure.words.isEmpty() ? QStringLiteral("The file cannot be opened.") : check.failure.words;
}

FailureWords failureWords(const QString& path, const fw::sql::Database::Failure& failure)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    const int primary = failure.code & 0xff;
    const int err = failure.systemErrno;
    if (fw::sql::isLockCode(failure.code))
        return {QStringLiteral("The company database is in use by another program at the moment (it holds a lock on "
                               "the file)."),
                QStringLiteral("Please try again in a moment."), true};
    if (err == ENOSPC || primary == SQLITE_FULL)
        return {QStringLiteral("The disk is full (the folder \"%1\").").arg(folder),
                QStringLiteral("Free some space on that disk, then try again.")};
    if (err == EDQUOT)
        return {QStringLiteral("Your share of the disk is used up (the folder \"%1\").").arg(folder),
                QStringLiteral("Delete some of your files, then try again.")};
    if (primary == SQLITE_READONLY || err == EROFS || err == EACCES || err == EPERM)
        return {QStringLiteral("The database file or its folder \"%1\" is read-only for you.").arg(folder),
                QStringLiteral("Ask a system administrator for write access, or copy the database to a folder you "
                               "can write in.")};
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return {kDamagedWords, QStringLiteral("Restore the database from a backup in the Database Manager.")};
    if (primary == SQLITE_IOERR)
        return {QStringLiteral("The disk reported an error (the folder \"%1\").").arg(folder),
                QStringLiteral("Check the disk, then try again.")};
    return {QStringLiteral("The database reported: %1.").arg(QString::fromUtf8(sqlite3_errstr(failure.code))),
            QStringLiteral("Please try again; if it happens again, close the database and open it again.")};
}

QString failureText(const QString& path, const fw::sql::FailureWatch& watch, const QString& fallback)
{
    if (!watch.failed())
        return fallback;
    const FailureWords words = failureWords(path, watch.failure());
    return words.what + QLatin1Char(' ') + words.advice;
}

fw::Failure failureOf(const QString& path, const fw::sql::Database::Failure& failure)
{
    using R = fw::Failure::Reason;
    const int primary = failure.code & 0xff;
    const int err = failure.systemErrno;
    const FailureWords words = failureWords(path, failure);
    fw::Failure f;
    f.path = path;
    // A lock is told in the one sentence every check and copy uses.
    f.words = words.inUse ? kInUseWords : words.what + QLatin1Char(' ') + words.advice;
    f.sqliteCode = failure.code;
    f.systemErrno = err;
    f.reason = fw::sql::isLockCode(failure.code)                                          ? R::InUse
        : err == ENOSPC || err == EDQUOT || primary == SQLITE_FULL                        ? R::DiskFull
        : primary == SQLITE_READONLY || err == EROFS || err == EACCES || err == EPERM     ? R::ReadOnly
        : primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB                           ? R::Damaged
                                                                                          : R::Other;
    return f;
}

fw::Failure failureOf(const QString& path, const fw::sql::FailureWatch& watch, const QString& fallback)
{
    if (!watch.failed())
        return fw::Failure::of(fw::Failure::Reason::Other, fallback, path);
    return failureOf(path, watch.failure());
}

} // namespace fw::storage
