#include "tests/support/HotJournal.h"

#include "tests/support/ChildProcess.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sqlite3.h>

namespace fw::test {

bool leaveHotJournal(const QString& path, const QString& change)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray sql = change.toUtf8();
    Child writer([&](const Child::Channel& channel) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return 1;
        // Two pages of cache: the change spills into the file long before
        // a commit would write it.
        if (sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK
            || sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return 2;
        channel.say("changing");
        channel.waitForGo();
        return 0;
    });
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
