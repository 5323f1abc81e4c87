#include "tests/support/HotJournal.h"

#include "tests/support/ChildProcess.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sqlite3.h>

// The writer killed mid-change: opens the file (its path), runs the
// change in one transaction on a cache of two pages, so that the change
// spills into the file long before a commit would write it, and waits.
FW_CHILD_ROLE(hot_journal_writer)
{
    const QByteArray file = QFile::encodeName(channel.args.value(0));
    const QByteArray sql = channel.args.value(1).toUtf8();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    if (sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return 2;
    channel.say("changing");
    channel.waitForGo();
    return 0;
}

namespace fw::test {

bool leaveHotJournal(const QString& path, const QString& change)
{
    const QByteArray file = QFile::encodeName(path);
    Child writer("hot_journal_writer", {path, change});
    if (writer.nextLine() != "changing")
        return false;
    writer.kill();
    if (writer.finish() != -1 - SIGKILL || !QFileInfo::exists(path + QStringLiteral("-journal")))
        return false;
    sqlite3* reader = nullptr;
    int rc = sqlite3_open_v2(file.constData(), &reader, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(reader, 1);
        rc = sqlite3_exec(reader, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr);
    }
    sqlite3_close(reader);
    return rc == SQLITE_READONLY_ROLLBACK;
}

} // namespace fw::test
