#include "storage/company/CompanyFileLook.h"

#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/Sqlite.h"

#include <QFile>
#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>

namespace fw::storage {

namespace {

CompanyFileLook unjudged(const QString& why)
{
    CompanyFileLook look;
    look.verdict = CompanyFileLook::Verdict::Unjudged;
    look.why = why;
    return look;
}

CompanyFileLook notCompany(const QString& why)
{
    CompanyFileLook look;
    look.why = why;
    return look;
}

// Whether anything stands at a side name of the file (errno kept when the
// name could not be looked at).
bool somethingAt(const QString& name, bool& unknown)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(name).constData(), &st) == 0)
        return true;
    unknown = errno != ENOENT;
    return false;
}

} // namespace

CompanyFileLook lookAtCompanyFile(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? notCompany(QStringLiteral("not there")) : unjudged(QStringLiteral("cannot be looked at"));
    if (!S_ISREG(st.st_mode))
        return notCompany(QStringLiteral("no regular file"));
    // A database is at least its first page.
    if (st.st_size < 512)
        return notCompany(QStringLiteral("too short for a database"));
    // A journal (of a crash, or of a change another program is making) is
    // not played into the file by a look: the file waits for its opening.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        bool unknown = false;
        if (somethingAt(path + QLatin1String(side), unknown) || unknown)
            return unjudged(QStringLiteral("a journal stands beside it"));
    }
    // A lock, or a read the disk could not do, says nothing of the file:
    // it is looked at again another time.
    const auto passing = [](int code) { return sql::isLockCode(code) || sql::isReadError(code); };
    sql::Database db;
    if (!db.open(path, sql::Database::Mode::ReadUnchanged)) {
        const int code = db.openErrorCode() & 0xff;
        if (passing(db.openErrorCode()) || code == SQLITE_CANTOPEN || code == SQLITE_PERM || code == SQLITE_READONLY)
            return unjudged(QStringLiteral("could not be opened"));
        return notCompany(QStringLiteral("not a database"));
    }
    const QVariant tables = db.scalar(
        QStringLiteral("select count(*) from sqlite_master where type = 'table' and name in ('database', 'logins', "
                       "'companies_B', 'recipient_B_1');"));
    if (!tables.isValid())
        return passing(db.lastFailure().code) ? unjudged(QStringLiteral("could not be read"))
                                              : notCompany(QStringLiteral("schema not readable"));
    if (tables.toInt() != 4)
        return notCompany(QStringLiteral("another kind of database"));
    // A trigger or a view is never this program's: such a file is not read
    // further (a view in the database row's place could read for ever).
    if (const Failure foreign = sql::foreignSchema(db, path); foreign.failed())
        return foreign.reason == Failure::Reason::InUse || foreign.remedy == Failure::Remedy::DiskReadError
            ? unjudged(QStringLiteral("could not be read"))
            : notCompany(QStringLiteral("holds a trigger or a view"));
    CompanyFileLook look;
    {
        sql::Statement row(db, QStringLiteral("select name, year, isBackup from database;"));
        if (!row.isValid() || !row.next())
            return passing(db.lastFailure().code) ? unjudged(QStringLiteral("could not be read"))
                                                  : notCompany(QStringLiteral("no database row"));
        look.name = row.text(0);
        look.year = row.toInt(1);
        look.backup = row.toInt(2) == 1;
    }
    look.verdict = CompanyFileLook::Verdict::Company;
    return look;
}

} // namespace fw::storage
