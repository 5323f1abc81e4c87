/*
 * Makes a database file whose change was cut off half-way, and checks that it really is in that
 * state. A child role opens the file, runs the change inside a transaction it does not commit,
 * reports that and waits; the parent then kills it and opens the file read-only to see whether
 * SQLite refuses it. The two roles differ only in how they open the file and share the rest.
 */
#include "tests/support/HotJournal.h"

#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/support/ChildProcess.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/stat.h>
#include <sqlite3.h>

namespace {

// The change on a cache of two pages, so that it spills into the file long
// before a commit would write it; then the writer waits to be killed.
int changeAndWait(sqlite3* db, const fw::test::Child::Channel& channel)
{
    const QByteArray sql = channel.args.value(1).toUtf8();
    if (sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return 2;
    // Said only once the change has run, so the kill falls inside the open transaction.
    channel.say("changing");
    channel.waitForGo();
    return 0;
}

bool leftHot(const char* role, const QString& path, const QString& change)
{
    fw::test::Child writer(role, {path, change});
    if (writer.nextLine() != "changing")
        return false;
    writer.kill();
    // The exact value shows that the kill ended the writer, not an exit of its own: with SIGKILL
    // as 9 it is -10.
    return writer.finish() == -1 - SIGKILL && fw::test::hotJournalBeside(path);
}

} // namespace

// The program's writer: its claim, then its own connection (path).
FW_CHILD_ROLE(hot_journal_writer)
{
    const QString path = channel.args.value(0);
    fw::Failure refused;
    // Held in this function for as long as changeAndWait() runs, so the kill comes while the claim
    // is still taken.
    const auto claim = fw::sql::FileClaim::take(path, nullptr, &refused);
    fw::sql::Database db;
    if (!claim || !db.open(path, fw::sql::Database::Mode::ReadWrite))
        return 1;
    return changeAndWait(db.handle(), channel);
}

// Another program's writer: SQLite's own VFS, no claim.
FW_CHILD_ROLE(other_hot_journal_writer)
{
    const QByteArray file = QFile::encodeName(channel.args.value(0));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    return changeAndWait(db, channel);
}

namespace fw::test {

bool leaveHotJournal(const QString& path, const QString& change)
{
    return leftHot("hot_journal_writer", path, change);
}

bool leaveOtherProgramsHotJournal(const QString& path, const QString& change)
{
    return leftHot("other_hot_journal_writer", path, change);
}

bool hotJournalBeside(const QString& path)
{
    if (!QFileInfo::exists(path + QStringLiteral("-journal")))
        return false;
    sqlite3* reader = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &reader, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        // Without extended codes the call below would return plain SQLITE_READONLY, and the
        // comparison at the end would not hold.
        sqlite3_extended_result_codes(reader, 1);
        // Opening alone does not read the file; this first query makes SQLite look at the journal.
        rc = sqlite3_exec(reader, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr);
    }
    sqlite3_close(reader);
    return rc == SQLITE_READONLY_ROLLBACK;
}

bool putCopyInPlace(const QString& source, const QString& path, bool copiedOver)
{
    struct stat crashed {};
    if (::stat(QFile::encodeName(path).constData(), &crashed) != 0)
        return false;
    if (copiedOver) {
        QFile from(source), over(path);
        if (!from.open(QIODevice::ReadOnly) || !over.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray bytes = from.readAll();
        if (over.write(bytes) != bytes.size() || !over.flush())
            return false;
        over.close();
    } else {
        // In the same folder, so that the rename stays on one file system and replaces path in one
        // step.
        const QString incoming = QFileInfo(path).absolutePath() + QStringLiteral("/incoming.db");
        if (!QFile::copy(source, incoming)
            || ::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(path).constData()) != 0)
            return false;
    }
    struct stat placed {};
    // Copied over, the inode must be the same as before; renamed into place, it must differ.
    return ::stat(QFile::encodeName(path).constData(), &placed) == 0 && (placed.st_ino == crashed.st_ino) == copiedOver;
}

} // namespace fw::test
