#include "storage/sqlite/Sqlite.h"

#include "storage/sqlite/DatabaseFileParts.h"

#include <QRandomGenerator>
#include <sqlite3.h>

// A connection's units of work: nested begins join the outermost, whose
// commit commits, with a stamp of its own in the file's first page.

namespace fw::sql {

bool Database::begin(bool exclusive)
{
    if (!checkThread())
        return false;
    if (!m_db)
        return false;
    if (m_depth > 0) {
        ++m_depth;
        return true;
    }
    m_kept = {};
    const char* sql = exclusive ? "begin exclusive transaction;" : "begin transaction;";
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        logFailure("begin", QString::fromLatin1(sql));
        return false;
    }
    m_depth = 1;
    m_doomed = false;
    m_headsAtBegin = journalHeads(m_db);
    return true;
}

void Database::keepLastError() { m_kept = {sqlite3_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db))}; }

void Database::endFailedUnit()
{
    // The statement's failure stays the connection's last error, as it
    // would be had the write run on its own: the rollback would clear it.
    keepLastError();
    if (sqlite3_get_autocommit(m_db)) {
        // SQLite ended the unit itself.
        m_depth = 0;
        m_doomed = false;
        return;
    }
    rollback();
}

bool Database::writesOnItsOwn(sqlite3_stmt* stmt) const
{
    if (m_depth > 0 || !sqlite3_get_autocommit(m_db) || sqlite3_stmt_readonly(stmt))
        return false;
    // Not a statement that begins or ends a transaction itself (SQLite
    // counts a begin that takes the write lock as a write), a vacuum (run
    // outside any transaction), nor a pragma that changes how the file is
    // kept (its journal mode, its page size), which may not run in one.
    const QByteArray sql = QByteArray(sqlite3_sql(stmt)).trimmed().toLower();
    qsizetype letters = 0;
    while (letters < sql.size() && sql.at(letters) >= 'a' && sql.at(letters) <= 'z')
        ++letters;
    const QByteArray word = sql.left(letters);
    for (const char* own : {"begin", "commit", "end", "rollback", "savepoint", "release", "pragma", "vacuum"})
        if (word == own)
            return false;
    return true;
}

bool Database::stampCommit()
{
    // A number no other copy's page 1 holds, for this commit's page 1 alone
    // (never 0, the value of a file never stamped). The user version is
    // not used otherwise; the number is the program's own, no outside
    // value.
    const int stamp = 1 + int(QRandomGenerator::global()->bounded(0x7fffffff));
    const QByteArray sql = "PRAGMA main.user_version = " + QByteArray::number(stamp) + ';';
    return sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Database::commit()
{
    if (!checkThread())
        return false;
    if (!m_db || m_depth == 0)
        return false;
    if (--m_depth > 0)
        return !m_doomed;
    if (m_doomed) {
        sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        m_doomed = false;
        return false;
    }
    if (sqlite3_get_autocommit(m_db)) {
        // SQLite rolled the transaction back after a failure, kept as the last one.
        ++m_failures;
        return false;
    }
    // A unit that wrote pages (a journal's head was written for it) leaves
    // page 1 with a stamp of its own: a crash's journal then names the page
    // 1 of its commit alone (a copy of the file given as many changes holds
    // another). Page 1 is written by every such commit anyway (it counts
    // the change): no page and no sync is added. A unit that wrote nothing
    // stays so.
    if (journalHeads(m_db) != m_headsAtBegin && !stampCommit()) {
        logFailure("commit", QStringLiteral("PRAGMA main.user_version"));
        keepLastError();
        sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        return false;
    }
    if (sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logFailure("commit", QStringLiteral("COMMIT"));
        keepLastError();
        sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

void Database::rollback()
{
    if (!checkThread())
        return;
    if (!m_db || m_depth == 0)
        return;
    if (--m_depth > 0) {
        m_doomed = true;
        return;
    }
    sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
    m_doomed = false;
}

} // namespace fw::sql
