/*
 * Keeps the configuration database, an SQLite file with the list of company databases, the
 * prior-year list, the last database, folder paths and cloud backup details. Init() opens the
 * file, creates or checks its schema and upgrades it step by step; the other methods then work on
 * the same connection, m_db. Some tell the user through connectionMissing() when it is closed,
 * others only answer so. Changes of several statements run in one transaction, which rolls back
 * unless it is committed. Changes to a company file's place can be noted beforehand in side
 * tables, made when first needed, and the notes are dropped again later.
 */
#include "app/AppDatabase.h"
#include "storage/sqlite/DatabaseFile.h"
#include "app/Teller.h"
#include "storage/company/Integrity.h"

#include "app/UpdateCheck.h"
#include "platform/InstallSettings.h"
#include "platform/Log.h"
#include "storage/company/fwDatabase.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <functional>
#include <sys/stat.h>

namespace {

constexpr int ImageError = 0x200;

QString appTitle() { return fw::InstallSettings::current().appTitle; }

// The statements of the upgrade steps are plain char literals in ASCII, which Latin-1 turns into
// the same characters one for one.
QString sqlText(const char* sql) { return QString::fromLatin1(sql); }

// The columns every listing table shares; a listing read back is never an
// imported one.
void readListing(const fw::sql::Statement& s, databaseInfo& e)
{
    // Columns are read by name, not by position, so the same code serves a "select *" from
    // recentDatabase with its three columns and from databaseList with its six.
    e.setPath(s.text(QStringLiteral("path")));
    e.setName(s.text(QStringLiteral("name")));
    e.setYear(s.toInt(QStringLiteral("year")));
    e.setImported(false);
}

// A databaseList row with its company columns.
void readCatalogueEntry(const fw::sql::Statement& s, databaseInfo& e)
{
    readListing(s, e);
    // Enciphered as in the company files: the list is readable by every
    // member of a shared folder's group.
    e.setFed_Id(fwDatabase::Decrypt(s.text(QStringLiteral("Fed_Id"))));
    e.setCompany_Name(s.text(QStringLiteral("Company_Name")));
    e.setTestfile(s.toInt(QStringLiteral("Test_File")));
}

} // namespace

// ---- Opening, schema check and upgrade ----------------------------------

bool AppDatabase::Init(const QString& path, bool showErrors)
{
    // What an earlier call left is cleared first, so Init() can be called again with another path.
    // m_filePath is set before anything can fail and stays set after a failure. Success is
    // reported through m_isReady; m_dbIsOpen is what fileOpen() sets.
    m_isReady = false;
    m_db.close();
    m_dbIsOpen = false;
    m_filePath = path;
    m_lastInitError.clear();
    m_newerVersion = false;

    // The one way out for failures: the reason is kept in m_lastInitError whether or not a box is
    // shown, and the connection is closed, so that later calls meet their closed-database guards
    // instead of working on a file that was refused.
    auto fail = [&](const QString& reason, bool show) {
        m_lastInitError = reason;
        if (show)
            fwDatabase::fwMessageBox(QStringLiteral("Unable to initialize the Configuration Database."), reason, 4,
                                     QStringLiteral(""), ImageError, false);
        m_isReady = false;
        m_db.close();
        return false;
    };

    // A file that cannot be opened or made is not a usable configuration
    // store; saying so lets the start-up offer new configuration files.
    // Every copy of the program (of every account sharing the data folder)
    // writes it, under no claim: a journal a crash left is any copy's.
    fw::sql::playAnyJournalOf(path);
    if (!m_db.open(path, fw::sql::Database::Mode::ReadWriteCreate))
        return fail(m_db.openProblem().isEmpty() ? QStringLiteral("Unable to open the application database.")
                                                 : m_db.openProblem(),
                    showErrors);

    // Tells a file without a schema from one in use. Opening may just have made an empty file,
    // which counts 0 and is built from nothing by update(true). An invalid answer is kept apart
    // from 0, since it means the file could not be read at all, and tables must not be made in it
    // then.
    const QVariant count =
        m_db.scalar(QStringLiteral("select count(*) from sqlite_master where name =?;"), {QStringLiteral("database")});
    if (!count.isValid())
        return fail(QStringLiteral("Unable to verify the application database."), showErrors);

    bool upToDate;
    if (count.toInt() == 0) {
        upToDate = update(true);
    } else {
        QString reason;
        // The check comes before update(), so a file of a newer version or of another kind is
        // refused before an upgrade step can write to it.
        if (!verifySchema(&reason))
            return fail(reason, showErrors);
        upToDate = update(false);
    }
    // update() has told the user already; a file left below the current
    // schema would fail the catalogue operations later.
    if (!upToDate)
        return fail(QStringLiteral("Unable to update/create the application database."), false);

    m_isReady = true;
    return true;
}

void AppDatabase::Close()
{
    // m_filePath is kept, so fileOpen() can open the same file again.
    m_db.close();
    m_isReady = false;
    m_dbIsOpen = false;
}

bool AppDatabase::fileOpen(bool)
{
    // Reopens the file that Init() was given last. It neither checks nor upgrades the schema and
    // leaves m_isReady alone, so it relies on an earlier Init() for both.
    if (m_filePath.isEmpty())
        return false;
    fw::sql::playAnyJournalOf(m_filePath);
    if (!m_db.open(m_filePath, fw::sql::Database::Mode::ReadWrite))
        return false;
    m_dbIsOpen = true;
    return true;
}

// Checks the version first and the tables second, writing nothing to the file. The reason for a
// refusal goes to the caller's string, which may be null.
bool AppDatabase::verifySchema(QString* reason)
{
    auto failWith = [&](const QString& r) {
        if (reason)
            *reason = r;
        return false;
    };

    // A missing row or an unreadable table counts as version 0 and is refused. A file made here
    // does not stay at 0: its row is inserted with 0 and raised to 1 within the same transaction.
    const QVariant v = m_db.scalar(QStringLiteral("select current_version from database;"));
    const int version = v.isValid() ? v.toInt() : 0;
    if (version <= 0)
        return failWith(QStringLiteral("Invalid database version. Database does not appear to be a valid Fennowick "
                                       "1095 Configuration Database."));
    // Set before the refusal, so that it can be told afterwards that the file is too new rather
    // than damaged.
    m_newerVersion = version > CurrentVersion;
    if (version > CurrentVersion)
        return failWith(QStringLiteral("Invalid database version. Database is for a newer version of Fennowick "
                                       "1095.\n\n            To resolve this issue, please make sure you are running "
                                       "the most recent version of ")
                        + appTitle() + QStringLiteral(".\n\nNOTE: You are currently running ") + appTitle()
                        + QStringLiteral(" version ") + Vers::ThisVersionText() + QStringLiteral("."));

    // These are the seven tables of version 1, which later versions keep, so a file of an older
    // version passes and can then be upgraded. Tables made when first needed, such as pendingList,
    // are not asked for, as a good file may lack them. Names found are struck off, and names not
    // on the list make no difference.
    QStringList missing{QStringLiteral("database"),      QStringLiteral("folderPaths"),
                        QStringLiteral("databaseList"),  QStringLiteral("recentDatabase"),
                        QStringLiteral("priorYearList"), QStringLiteral("preferences"),
                        QStringLiteral("frameInfo")};
    fw::sql::Statement s = m_db.prepare(QStringLiteral("select name from sqlite_master"));
    if (!s.isValid())
        return failWith(QStringLiteral("Unable to verify the application database."));
    while (s.next())
        missing.removeAll(s.text(0));
    // The loop also ends when reading fails. Without this check the names not reached yet would be
    // reported as missing tables.
    if (s.failed())
        return failWith(QStringLiteral("Unable to verify the application database."));

    if (missing.isEmpty())
        return true;
    QString r = QStringLiteral("Invalid database schema. The following tables are missing:");
    for (const QString& t : missing)
        r += QStringLiteral("\n    ") + t;
    return failWith(r);
}

// Runs one upgrade step: body changes the schema or the rows, then versionSql, with version as its
// one parameter, records it. If step 5 adds its first column and fails on the second, both are
// undone and current_version stays 4, so the next update() begins with step 5 again. The cause is
// left in m_stepError, for update() to tell.
bool AppDatabase::runStep(int version, const char* versionSql, const std::function<bool()>& body)
{
    // Each step commits whole with its version, or not at all, so a failed
    // or interrupted upgrade resumes from the last version reached.
    const fw::sql::FailureWatch watch(m_db);
    // The watch above is made before the transaction, so a failure to begin it can be reported
    // too.
    fw::sql::Transaction t(m_db);
    if (!t.ok() || !body() || !m_db.exec(sqlText(versionSql), {version}) || !t.commit()) {
        // What failed in words, a full disk with its folder.
        m_stepError = fw::storage::failureOf(m_db.path(), watch, m_db.lastError());
        return false;
    }
    return true;
}

// Stops at the first statement that fails and undoes nothing itself. The statements before it are
// rolled back by the transaction of runStep(), in which this has to run.
bool AppDatabase::runAll(std::initializer_list<const char*> statements)
{
    for (const char* sql : statements)
        if (!m_db.exec(sqlText(sql)))
            return false;
    return true;
}

// SQLite's "alter table ... add column" fails on a column that exists, and that would fail the
// whole step, so the column is looked up first.
bool AppDatabase::addColumn(const char* table, const char* column, const char* sql)
{
    // A column that is already there (a hand-mended file) needs no adding.
    if (m_db.columnExists(sqlText(table), sqlText(column)))
        return true;
    return m_db.exec(sqlText(sql));
}

// Brings the file to the current version one step at a time. Each block raises version, which lets
// the next block run: a file at version 3 goes through steps 4, 5, 6 and 7 in one call, while a
// failed step stops the chain with the earlier ones kept. A published step has to stay as it is,
// since files already past it will not run it again.
bool AppDatabase::update(bool create)
{
    m_stepError = {};
    auto stop = [&] {
        fw::tellFailure(m_stepError, QStringLiteral("Unable to update/create the application database."), QString(),
                        QStringLiteral("Database Error"));
        return false;
    };
    int version;
    if (create) {
        // A new file gets the tables of version 1 and then passes through the same steps as an old
        // one, so both end with the same schema. The row inserted into the database table is
        // needed at once: runStep() records the version with an update, which would match nothing
        // in an empty table.
        if (!runStep(1, "update database set current_version = ?;", [&] {
                return runAll({"create table database (pk INT PRIMARY KEY, current_version INT, in_use INT, year INT, name "
                      "TEXT, isPriorYear INT);",
                      "insert into database values (0, 0, 0, 0, '', 0);",
                      "create table recentDatabase (path TEXT, name TEXT, year INT);",
                      "create table databaseList (path TEXT, name TEXT, year INT);",
                      "create table folderPaths (folderType INT, pathString TEXT, vRefNum INT, parID INT);",
                      "create table priorYearList(path TEXT, name TEXT, year INT, imported INT);",
                      "create table preferences (name TEXT, fontSize INT, fontWidth INT, fontHeight INT, "
                      "fontBaseWidth INT);",
                      "create table frameInfo (title TEXT, xPos INT, yPos INT, width INT, height INT);"});
            }))
            return stop();
        version = 1;
    } else {
        version = GetVersion(true);
    }

    if (version == 1) {
        // The preferences table is made anew with its three cloud columns and the old one is
        // dropped. Its rows are not copied over, so preferences is empty after this step.
        if (!runStep(2, "update database set current_version = ?;", [&] {
                return runAll({"alter table preferences rename to modf_preferences",
                      "create table preferences (name TEXT, fontSize INT, fontWidth INT, fontHeight INT, "
                      "fontBaseWidth INT, Customer_ID TEXT, Email_ID TEXT, Cloud_Check INT);",
                      "drop table modf_preferences"});
            }))
            return stop();
        version = 2;
    }
    if (version == 2) {
        const bool ok = runStep(3, "update database set current_version = (?);", [&] {
            bool switchedOn;
            {
                // The statement lives in a block of its own, so that it is finished before the
                // delete below changes the table it reads. Cloud_Check is an INT column, so SQLite
                // compares the text '1' with it as the number 1.
                fw::sql::Statement s = m_db.prepare(QStringLiteral("select * from preferences where Cloud_Check = '1'"));
                switchedOn = s.next();
                // A query that failed must not pass for "no row found": the version would go up to
                // 3 with the rows still there, and this step would not run again.
                if (s.failed() || !s.isValid())
                    return false;
            }
            // Finding no such row is success too: there is nothing to delete, and the version can
            // be recorded.
            return !switchedOn || m_db.exec(QStringLiteral("delete from preferences where Cloud_Check = (?);"), {1});
        });
        if (!ok)
            return stop();
        version = 3;
    }
    if (version == 3) {
        if (!runStep(4, "update database set current_version = ?;",
                  [&] { return addColumn("databaseList", "Fed_Id", "alter table databaseList add column Fed_Id TEXT;"); }))
            return stop();
        version = 4;
    }
    if (version == 4) {
        const bool ok = runStep(5, "update database set current_version = ?;", [&] {
            return addColumn("databaseList", "Company_Name", "alter table databaseList add column Company_Name TEXT;")
                && addColumn("databaseList", "Test_File", "alter table databaseList add column Test_File INT;");
        });
        if (!ok)
            return stop();
        version = 5;
    }
    if (version == 5) {
        if (!runStep(6, "update database set current_version = ?;", [&] {
                return addColumn("priorYearList", "TESTFILEFLAG", "alter table priorYearList add column TESTFILEFLAG INT;");
            }))
            return stop();
        version = 6;
    }
    if (version == 6) {
        // The employers' EINs the list kept in clear are enciphered.
        if (!runStep(7, "update database set current_version = ?;", [&] {
                // The rows are gathered first and written after the select has ended, so the
                // updates do not change a table that is still being read. Enciphering and the new
                // version commit together: after a failure all EINs are in clear at version 6,
                // otherwise all are enciphered at version 7. That keeps a repeated step from
                // enciphering a value twice.
                QList<QPair<QString, QString>> clear;
                {
                    fw::sql::Statement s = m_db.prepare(
                        QStringLiteral("select path, Fed_Id from databaseList where Fed_Id is not null and Fed_Id <> '';"));
                    while (s.next())
                        clear << qMakePair(s.text(0), s.text(1));
                    // Reading that broke off would leave some EINs out of the list, and they would
                    // stay in clear under version 7, so the step fails instead.
                    if (!s.isValid() || s.failed())
                        return false;
                }
                for (const auto& [path, ein] : clear) {
                    if (!m_db.exec(QStringLiteral("update databaseList set Fed_Id = ? where path = ?;"),
                                   {fwDatabase::Encrypt(ein), path}))
                        return false;
                }
                return true;
            }))
            return stop();
        version = 7;
    }
    // A new step needs both its own block above and a raised CurrentVersion. With only one of the
    // two this comparison fails, and Init() refuses the file.
    return version == CurrentVersion;
}

// Answers -1 when no version can be read, a number that matches no step in update(). With quiet
// set, the caller does the telling.
int AppDatabase::GetVersion(bool quiet)
{
    const QVariant v = m_db.scalar(QStringLiteral("select current_version from database;"));
    if (!v.isValid()) {
        if (!quiet)
            fwDatabase::fwMessageBox(QStringLiteral("Unable to get the application database version. "),
                                     QStringLiteral(""), 4, QStringLiteral("Database Error"), ImageError, false);
        return -1;
    }
    return v.toInt();
}

// ---- Guard --------------------------------------------------------------

bool AppDatabase::connectionMissing(const QString& text, const QString& title, bool lineBreak)
{
    // Working on a closed application database is a programming error, not
    // a failed statement: tell the user as the operation's guard does.
    if (m_db.isOpen())
        return false;
    fwDatabase::fwMessageBox(QStringLiteral("Configuration Database Error!"),
                             text + (lineBreak ? QStringLiteral("\n") : QString()) + m_db.lastError(), 4, title,
                             ImageError, false);
    // True means that the connection is missing and the user has been told, so callers return at
    // once without a message of their own.
    return true;
}

bool AppDatabase::execCommitted(const QString& sql, std::initializer_list<QVariant> values)
{
    // One statement in a transaction of its own: it lands whole or not at all.
    fw::sql::Transaction t(m_db);
    // The order matters: the statement runs only in a transaction that began, and the commit is
    // reached only after the statement succeeded. In the other cases t rolls back when it goes out
    // of scope.
    return t.ok() && m_db.exec(sql, values) && t.commit();
}

// ---- Catalogue ----------------------------------------------------------

bool AppDatabase::InsertDatabaseInfo(const databaseInfo& entry)
{
    if (connectionMissing(QStringLiteral("Unable to insert database listing. "), appTitle()))
        return false;
    // The look-up and the insert share one transaction, so another copy of the program cannot list
    // the same path between the two.
    fw::sql::Transaction t(m_db);
    if (!t.ok())
        return false;
    {
        fw::sql::Statement s = m_db.prepare(QStringLiteral("select * from databaseList where path = ?;"));
        s.bind(1, entry.path());
        // A path that is already listed answers false, just as a failure does, and its row stays
        // as it was.
        const bool listed = s.next();
        if (!s.isValid() || s.failed() || listed)
            return false; // the transaction rolls back unchanged
    }
    if (!m_db.exec(QStringLiteral("insert into databaseList (path, name, year, Fed_Id,Company_Name,Test_File) values "
                                  "(?, ?, ?, ?, ?, ?);"),
                   {entry.path(), entry.name(), entry.year(), fwDatabase::Encrypt(entry.Fed_Id()), entry.Company_Name(),
                    entry.testfile()}))
        return false;
    return t.commit();
}

bool AppDatabase::UpdateDatabaseInfo(const databaseInfo& entry)
{
    if (connectionMissing(QStringLiteral("Unable to update database listing. "), appTitle()))
        return false;
    // The row is found by path and year together, and its name is not changed. True tells that the
    // statement ran and was committed, not that a row matched.
    return execCommitted(QStringLiteral("update databaseList set Fed_Id= ?,Company_Name=?,Test_File=? where path = ? and year = ?;"),
                         {fwDatabase::Encrypt(entry.Fed_Id()), entry.Company_Name(), entry.testfile(), entry.path(),
                          entry.year()});
}

bool AppDatabase::DeleteDatabaseInfo(const databaseInfo& entry)
{
    if (connectionMissing(QStringLiteral("Unable to delete database listing. "), QStringLiteral("")))
        return false;
    return m_db.exec(QStringLiteral("delete from databaseList where path = ?;"), {entry.path()});
}

// Makes the answer for a change that was rolled back. The watch has to be made before the
// statements it reports on. The sentence about the unchanged list is also handed to failureOf(),
// and is put in front only when the watch saw a statement fail.
fw::Failure AppDatabase::listUnchanged(const fw::sql::FailureWatch& watch, const QString& unchanged) const
{
    // What happened first, then why (a full disk with its folder).
    fw::Failure f = fw::storage::failureOf(m_filePath, watch, unchanged);
    if (watch.failed())
        f.words = unchanged + QLatin1Char(' ') + f.words;
    return f;
}

QString AppDatabase::listUnchangedWords() const
{
    return QStringLiteral("The list of databases in the configuration database \"%1\" could not be changed; it is as "
                          "it was.")
        .arg(QDir::toNativeSeparators(m_filePath));
}

// For a commit that succeeded but whose result does not count as expected. Unlike listUnchanged()
// it does not say that the list is as it was, because that is not known here.
fw::Failure AppDatabase::notReadBack(const fw::sql::FailureWatch& watch) const
{
    return fw::storage::failureOf(m_filePath, watch,
                                  QStringLiteral("The list of databases in the configuration database \"%1\" does "
                                                 "not read back as written.")
                                      .arg(QDir::toNativeSeparators(m_filePath)));
}

// Puts entry in the list in place of oldPath, in one transaction, and then counts the rows to
// confirm it. An empty oldPath only adds entry or replaces its own row. A closed database is
// answered as a failure, with no box shown here.
fw::Failure AppDatabase::ReplaceDatabaseInfo(const QString& oldPath, const databaseInfo& entry)
{
    const QString unchanged = listUnchangedWords();
    if (!m_db.isOpen())
        return fw::Failure::of(fw::Failure::Reason::Other, unchanged, m_filePath);
    const fw::sql::FailureWatch watch(m_db);
    // A file listed is set aside no more; a file left at the old path (a
    // Move's original, until it is deleted) is set aside in the same step,
    // so that no start offers it back beside its copy.
    const FileStamp listedFile = stampOf(entry.path());
    // Left empty when there is no other old path. After a plain rename the old path has no file,
    // so its stamp is not valid and nothing is set aside; after a copy the original is still there
    // with its own inode and gets a row.
    const FileStamp leftBehind = oldPath.isEmpty() || oldPath == entry.path() ? FileStamp() : stampOf(oldPath);
    {
        fw::sql::Transaction t(m_db);
        // Rows of both paths are deleted before the insert, so entry's path ends with exactly one
        // row however many there were. The side tables are asked for first, because a delete from
        // a missing table would fail the whole change. If both paths lead to the same file, as two
        // hard links do, it is not set aside, or the delete from setAsideFiles just before would
        // be undone.
        const bool written = t.ok() && (!m_db.tableExists(QStringLiteral("pendingList"))
                                        || m_db.exec(QStringLiteral("delete from pendingList where path = ?;"),
                                                     {entry.path()}))
            && (oldPath.isEmpty()
                || m_db.exec(QStringLiteral("delete from databaseList where path = ?;"), {oldPath}))
            && m_db.exec(QStringLiteral("delete from databaseList where path = ?;"), {entry.path()})
            && m_db.exec(QStringLiteral("insert into databaseList (path, name, year, Fed_Id, Company_Name, Test_File) "
                                        "values (?, ?, ?, ?, ?, ?);"),
                         {entry.path(), entry.name(), entry.year(), fwDatabase::Encrypt(entry.Fed_Id()),
                          entry.Company_Name(), entry.testfile()})
            && (!listedFile.valid() || !m_db.tableExists(QStringLiteral("setAsideFiles"))
                || m_db.exec(QStringLiteral("delete from setAsideFiles where device = ? and inode = ?;"),
                             {listedFile.device, listedFile.inode}))
            && (!leftBehind.valid() || leftBehind.sameFile(listedFile) || setAsideIn(oldPath, leftBehind))
            && t.commit();
        if (!written)
            return listUnchanged(watch, unchanged);
    }
    // Read back: the list on the disk is what is told.
    const auto listed = [&](const QString& path) {
        return m_db.scalar(QStringLiteral("select count(*) from databaseList where path = ?;"), {path});
    };
    const QVariant now = listed(entry.path());
    // With the path unchanged, the old row and the new one are the same, so counting it would give
    // 1 and look like a leftover. It is taken as 0 instead.
    const QVariant before = oldPath.isEmpty() || oldPath == entry.path() ? QVariant(0) : listed(oldPath);
    // Exactly one row is expected for the new path and none for the old. A count that could not be
    // read is invalid and is not accepted as 0.
    if (!now.isValid() || now.toInt() != 1 || !before.isValid() || before.toInt() != 0)
        return notReadBack(watch);
    return {};
}

QString AppDatabase::unpreparedWords() const
{
    return QStringLiteral("The list of databases in the configuration database \"%1\" could not be prepared for the "
                          "change.")
        .arg(QDir::toNativeSeparators(m_filePath));
}

// Notes a listing that is still to be made, with the path it comes from. There is one row per new
// path, so noting it again replaces the earlier note. The row goes away through
// ReplaceDatabaseInfo(), UnlistDatabase() or DropPendingListing().
fw::Failure AppDatabase::NotePendingListing(const QString& oldPath, const databaseInfo& entry)
{
    const QString unchanged = unpreparedWords();
    if (!m_db.isOpen())
        return fw::Failure::of(fw::Failure::Reason::Other, unchanged, m_filePath).leftUnchanged();
    const fw::sql::FailureWatch watch(m_db);
    // Making the table belongs to the transaction too, as SQLite can roll back a "create table". A
    // failure further on therefore leaves the file as it was, which is what leftUnchanged() tells.
    fw::sql::Transaction t(m_db);
    // Made when first needed: a list of an earlier version has none.
    const bool written = t.ok()
        && m_db.exec(QStringLiteral("create table if not exists pendingList (path TEXT, name TEXT, year INT, oldPath "
                                    "TEXT, Fed_Id TEXT, Company_Name TEXT, Test_File INT);"))
        && m_db.exec(QStringLiteral("delete from pendingList where path = ?;"), {entry.path()})
        && m_db.exec(QStringLiteral("insert into pendingList (path, name, year, oldPath, Fed_Id, Company_Name, "
                                    "Test_File) values (?, ?, ?, ?, ?, ?, ?);"),
                     {entry.path(), entry.name(), entry.year(), oldPath, fwDatabase::Encrypt(entry.Fed_Id()),
                      entry.Company_Name(),
                      entry.testfile()})
        && t.commit();
    return written ? fw::Failure() : listUnchanged(watch, unchanged).leftUnchanged();
}

void AppDatabase::DropPendingListing(const QString& path)
{
    // The table is missing until something has been noted, and then there is nothing to drop.
    if (m_db.isOpen() && m_db.tableExists(QStringLiteral("pendingList")))
        execCommitted(QStringLiteral("delete from pendingList where path = ?;"), {path});
}

QList<AppDatabase::PendingListing> AppDatabase::PendingListings()
{
    QList<PendingListing> out;
    if (!m_db.isOpen() || !m_db.tableExists(QStringLiteral("pendingList")))
        return out;
    // Columns are read by position here, so this list and the numbers 0 to 6 below have to change
    // together.
    fw::sql::Statement s = m_db.prepare(
        QStringLiteral("select path, name, year, oldPath, Fed_Id, Company_Name, Test_File from pendingList;"));
    while (s.next()) {
        PendingListing p;
        p.entry.setPath(s.text(0));
        p.entry.setName(s.text(1));
        p.entry.setYear(s.toInt(2));
        p.oldPath = s.text(3);
        p.entry.setFed_Id(fwDatabase::Decrypt(s.text(4)));
        p.entry.setCompany_Name(s.text(5));
        p.entry.setTestfile(s.toInt(6));
        out << p;
    }
    return out;
}

// Writes down a move or rename under its new path, replacing an earlier note for that path. The
// values are bound in the order of the column list, and UnfinishedChanges() reads them back in the
// same order, so a new column has to be added in all of these places. The Fed_Id is enciphered
// here as in databaseList.
fw::Failure AppDatabase::NoteUnfinishedChange(const UnfinishedChange& change)
{
    const QString unchanged = unpreparedWords();
    if (!m_db.isOpen())
        return fw::Failure::of(fw::Failure::Reason::Other, unchanged, m_filePath).leftUnchanged();
    const fw::sql::FailureWatch watch(m_db);
    fw::sql::Transaction t(m_db);
    const databaseInfo& e = change.entry;
    // Made when first needed: a list of an earlier version has none.
    const bool written = t.ok()
        && m_db.exec(QStringLiteral("create table if not exists unfinishedChanges (kind TEXT, oldPath TEXT, oldName "
                                    "TEXT, path TEXT, name TEXT, year INT, Fed_Id TEXT, Company_Name TEXT, Test_File "
                                    "INT, device INT, inode INT, copyDevice INT, copyInode INT, runLock TEXT);"))
        && m_db.exec(QStringLiteral("delete from unfinishedChanges where path = ?;"), {e.path()})
        && m_db.exec(QStringLiteral("insert into unfinishedChanges (kind, oldPath, oldName, path, name, year, Fed_Id, "
                                    "Company_Name, Test_File, device, inode, copyDevice, copyInode, runLock) values "
                                    "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"),
                     {change.kind == UnfinishedChange::Kind::Move ? QStringLiteral("move") : QStringLiteral("rename"),
                      change.oldPath, change.oldName, e.path(), e.name(), e.year(), fwDatabase::Encrypt(e.Fed_Id()),
                      e.Company_Name(), e.testfile(), change.device, change.inode, change.copyDevice,
                      change.copyInode, change.runLock})
        && t.commit();
    return written ? fw::Failure() : listUnchanged(watch, unchanged).leftUnchanged();
}

// Adds the copy's device and inode to a change that NoteUnfinishedChange() has already noted under
// the same new path. Without that earlier call there is no table or no row, and the answer is a
// failure.
fw::Failure AppDatabase::NoteChangeCopy(const QString& newPath, qint64 device, qint64 inode)
{
    const QString unchanged = QStringLiteral("The configuration database \"%1\" could not note the copy being made.")
                                  .arg(QDir::toNativeSeparators(m_filePath));
    if (!m_db.isOpen() || !m_db.tableExists(QStringLiteral("unfinishedChanges")))
        return fw::Failure::of(fw::Failure::Reason::Other, unchanged, m_filePath).leftUnchanged();
    const fw::sql::FailureWatch watch(m_db);
    fw::sql::Transaction t(m_db);
    // An update that matches no row still succeeds in SQL, so the number of changed rows is
    // checked before the commit. Anything but one row is rolled back.
    const bool written = t.ok()
        && m_db.exec(QStringLiteral("update unfinishedChanges set copyDevice = ?, copyInode = ? where path = ?;"),
                     {device, inode, newPath})
        && m_db.changes() == 1 && t.commit();
    return written ? fw::Failure() : listUnchanged(watch, unchanged).leftUnchanged();
}

void AppDatabase::DropUnfinishedChange(const QString& newPath)
{
    // A missing table means that no change was noted, so there is nothing to drop and no warning.
    // If the delete fails, the row stays and UnfinishedChanges() returns it again.
    if (m_db.isOpen() && m_db.tableExists(QStringLiteral("unfinishedChanges"))
        && !execCommitted(QStringLiteral("delete from unfinishedChanges where path = ?;"), {newPath}))
        qCWarning(fwLog) << "a finished change could not be taken off the list; the next start looks at it again";
}

QList<AppDatabase::UnfinishedChange> AppDatabase::UnfinishedChanges()
{
    QList<UnfinishedChange> out;
    if (!m_db.isOpen() || !m_db.tableExists(QStringLiteral("unfinishedChanges")))
        return out;
    fw::sql::Statement s = m_db.prepare(
        QStringLiteral("select kind, oldPath, oldName, path, name, year, Fed_Id, Company_Name, Test_File, device, inode, "
                       "copyDevice, copyInode, runLock from unfinishedChanges;"));
    while (s.next()) {
        UnfinishedChange c;
        // The kind is stored as a word. "move" is the one compared, so any other text reads as a
        // rename.
        c.kind = s.text(0) == QLatin1String("move") ? UnfinishedChange::Kind::Move : UnfinishedChange::Kind::Rename;
        c.oldPath = s.text(1);
        c.oldName = s.text(2);
        c.entry.setPath(s.text(3));
        c.entry.setName(s.text(4));
        c.entry.setYear(s.toInt(5));
        c.entry.setFed_Id(fwDatabase::Decrypt(s.text(6)));
        c.entry.setCompany_Name(s.text(7));
        c.entry.setTestfile(s.toInt(8));
        // SQLite reads a null as 0, which could pass for a real number. -1 keeps "not noted" apart
        // from it for the four device and inode values.
        c.device = s.isNull(9) ? -1 : s.toInt64(9);
        c.inode = s.isNull(10) ? -1 : s.toInt64(10);
        c.copyDevice = s.isNull(11) ? -1 : s.toInt64(11);
        c.copyInode = s.isNull(12) ? -1 : s.toInt64(12);
        c.runLock = s.text(13);
        out << c;
    }
    return out;
}

// Takes a path off the list and sets its file aside in the same transaction, so the file is not
// left unlisted without a note of it. If no regular file is at the path, just the rows are
// removed. A path that was not listed is no failure.
fw::Failure AppDatabase::UnlistDatabase(const QString& path)
{
    const QString unchanged = listUnchangedWords();
    if (!m_db.isOpen())
        return fw::Failure::of(fw::Failure::Reason::Other, unchanged, m_filePath);
    const fw::sql::FailureWatch watch(m_db);
    const FileStamp file = stampOf(path);
    {
        fw::sql::Transaction t(m_db);
        const bool written = t.ok()
            && m_db.exec(QStringLiteral("delete from databaseList where path = ?;"), {path})
            && (!m_db.tableExists(QStringLiteral("pendingList"))
                || m_db.exec(QStringLiteral("delete from pendingList where path = ?;"), {path}))
            && (!file.valid() || setAsideIn(path, file)) && t.commit();
        if (!written)
            return listUnchanged(watch, unchanged);
    }
    // Read from the table after the commit, as in ReplaceDatabaseInfo(); here no row may be left.
    const QVariant left = m_db.scalar(QStringLiteral("select count(*) from databaseList where path = ?;"), {path});
    if (!left.isValid() || left.toInt() != 0)
        return notReadBack(watch);
    return {};
}

// Identifies a file by device, inode, size and time of change. The stamp stays empty when nothing
// is at the path or when it is not a regular file; errnoOut, which may be null, tells the two
// apart: it holds the error of lstat() in the first case and 0 in the second.
AppDatabase::FileStamp AppDatabase::stampOf(const QString& path, int* errnoOut)
{
    FileStamp stamp;
    struct stat st {};
    // lstat() does not follow a symbolic link, so a link is seen as a link and gets no stamp, even
    // when it leads to a regular file.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errnoOut)
            *errnoOut = errno;
        return stamp;
    }
    if (errnoOut)
        *errnoOut = 0;
    if (!S_ISREG(st.st_mode))
        return stamp;
    stamp.device = qint64(st.st_dev);
    stamp.inode = qint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    // Seconds and nanoseconds are joined in one number of nanoseconds: 2 s and 5 ns give
    // 2000000005. The seconds are widened to 64 bits before the multiplication, so that it does
    // not overflow.
    stamp.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

// Begins no transaction of its own, so callers have to hold one, as the three in this class do.
// Otherwise a failed insert would leave the file's earlier row deleted.
bool AppDatabase::setAsideIn(const QString& path, const FileStamp& stamp)
{
    // Made when first needed: a list of an earlier version has none. One
    // row per file (device and inode), whatever its name now.
    return m_db.exec(QStringLiteral("create table if not exists setAsideFiles (path TEXT, device INT, inode INT, "
                                    "size INT, modified INT);"))
        && m_db.exec(QStringLiteral("delete from setAsideFiles where device = ? and inode = ?;"),
                     {stamp.device, stamp.inode})
        && m_db.exec(QStringLiteral("insert into setAsideFiles (path, device, inode, size, modified) values (?, ?, ?, "
                                    "?, ?);"),
                     {path, stamp.device, stamp.inode, stamp.size, stamp.modified});
}

fw::Failure AppDatabase::SetFileAside(const QString& path, const FileStamp& stamp)
{
    const QString unchanged = QStringLiteral("The configuration database \"%1\" could not note the database set "
                                             "aside.")
                                  .arg(QDir::toNativeSeparators(m_filePath));
    // The stamp comes from the caller and is not taken anew here. One that is not valid is
    // refused, since its row would identify no file.
    if (!m_db.isOpen() || !stamp.valid())
        return fw::Failure::of(fw::Failure::Reason::Other, unchanged, m_filePath);
    const fw::sql::FailureWatch watch(m_db);
    fw::sql::Transaction t(m_db);
    return t.ok() && setAsideIn(path, stamp) && t.commit() ? fw::Failure() : listUnchanged(watch, unchanged);
}

bool AppDatabase::IsSetAside(const FileStamp& stamp)
{
    if (!m_db.isOpen() || !stamp.valid() || !m_db.tableExists(QStringLiteral("setAsideFiles")))
        return false;
    // All four values have to match, and the path is not compared. A set-aside file that is only
    // renamed is still recognised, but one noted at 4096 bytes that has grown to 8192 no longer
    // counts as set aside. A failed query gives an invalid value, which reads as 0 and answers
    // false.
    return m_db
               .scalar(QStringLiteral("select count(*) from setAsideFiles where device = ? and inode = ? and size = ? "
                                      "and modified = ?;"),
                       {stamp.device, stamp.inode, stamp.size, stamp.modified})
               .toInt()
        > 0;
}

bool AppDatabase::IsListed(const QString& path)
{
    // The path is compared as the text stored in the list, so another spelling of the same place
    // is not found. A closed database or a failed query also answers false.
    return m_db.isOpen()
        && m_db.scalar(QStringLiteral("select count(*) from databaseList where path = ?;"), {path}).toInt() > 0;
}

// The query has to select all columns of databaseList, because readCatalogueEntry() asks for them
// by name. An empty list can mean no rows as well as a closed database, which the user has been
// told of.
QList<databaseInfo> AppDatabase::selectList(const QString& sql)
{
    QList<databaseInfo> list;
    if (connectionMissing(QStringLiteral("Unable to select database list. "), QStringLiteral("")))
        return list;
    fw::sql::Statement s = m_db.prepare(sql);
    while (s.next()) {
        databaseInfo e;
        readCatalogueEntry(s, e);
        list.append(e);
    }
    return list;
}

QList<databaseInfo> AppDatabase::SelectDatabaseList()
{
    return selectList(QStringLiteral("select * from databaseList order by year desc, name;"));
}

QList<databaseInfo> AppDatabase::SelectDatabaseList_nontestfiledbs()
{
    // Rows whose Test_File is null are left out, as null does not equal 0 in SQL.
    return selectList(QStringLiteral("select * from databaseList where Test_File=0 order by year desc, name;"));
}

bool AppDatabase::SelectDatabaseInfo(databaseInfo& entry, const QString& name)
{
    if (connectionMissing(QStringLiteral("Unable to select database list. "), QStringLiteral("")))
        return false;
    fw::sql::Statement s = m_db.prepare(QStringLiteral("select * from databaseList where name = ?;"));
    s.bind(1, name);
    bool found = false;
    // All rows of this name are read, and the last one with a year of 0 or more stays in entry:
    // with years 2023, -1 and 2024 in that order, it holds 2024. Without such a row entry is
    // untouched. Path, name and year are filled in, and the imported mark is cleared; the company
    // columns are not read.
    while (s.next()) {
        if (s.toInt(QStringLiteral("year")) < 0)
            continue;
        readListing(s, entry);
        found = true;
    }
    return found;
}

bool AppDatabase::SelectDatabaseInfo_testfile_enable(databaseInfo& entry, const QString& name)
{
    if (connectionMissing(QStringLiteral("Unable to select database list. "), QStringLiteral("")))
        return false;
    fw::sql::Statement s = m_db.prepare(QStringLiteral("select * from databaseList where name = ?;"));
    s.bind(1, name);
    // Unlike SelectDatabaseInfo() this takes the first row of the name, whatever its year, and
    // fills in the company columns as well.
    if (!s.next())
        return false;
    readCatalogueEntry(s, entry);
    return true;
}

bool AppDatabase::PurgeDatabaseList(int year, bool flag)
{
    if (connectionMissing(QStringLiteral("Unable to purge database listings. "), QStringLiteral("")))
        return false;
    // With flag set, the given year and later ones go; without it, all years but the given one.
    // For 2024 and rows of 2023, 2024 and 2025, the first leaves 2023 and the second leaves 2024.
    const QString sql = flag ? QStringLiteral("delete from databaseList where year >= ?;")
                             : QStringLiteral("delete from databaseList where year != ?;");
    return execCommitted(sql, {year});
}

// ---- Most recent database -----------------------------------------------

std::optional<databaseInfo> AppDatabase::GetRecentDatabaseInfo()
{
    // No value can mean a closed database, a failed query or an empty table. A caller that has to
    // tell these apart uses the overload below.
    if (connectionMissing(QStringLiteral("Unable to get recent database. "), QStringLiteral("")))
        return std::nullopt;
    databaseInfo e;
    fw::sql::Statement s = m_db.prepare(QStringLiteral("select * from recentDatabase;"));
    if (!s.next())
        return std::nullopt;
    readListing(s, e);
    return e;
}

// Answers whether the table could be read, not whether a row was found. With an empty table it is
// true and entry keeps what the caller put in. No box is shown, even when the database is closed.
bool AppDatabase::GetRecentDatabaseInfo(databaseInfo& entry)
{
    if (!m_db.isOpen())
        return false;
    fw::sql::Statement s = m_db.prepare(QStringLiteral("select * from recentDatabase;"));
    if (!s.isValid())
        return false;
    if (s.next())
        readListing(s, entry);
    return !s.failed();
}

bool AppDatabase::SetRecentDatabaseInfo(const databaseInfo& entry)
{
    if (connectionMissing(QStringLiteral("Unable to set recent database. "), QStringLiteral("")))
        return false;
    // The table is kept at one row: the first call inserts it and later calls update it. That is
    // why the update needs no where clause.
    bool exists;
    {
        fw::sql::Statement s = m_db.prepare(QStringLiteral("select path from recentDatabase;"));
        exists = s.next();
        if (!s.isValid() || s.failed())
            return false;
    }
    // Both statements take path, name and year in the same order, so one list of values serves
    // either.
    const QString sql = exists ? QStringLiteral("update recentDatabase set path = ?, name = ?, year = ?;")
                               : QStringLiteral("insert into recentDatabase (path, name, year) values (?, ?, ?);");
    return execCommitted(sql, {entry.path(), entry.name(), entry.year()});
}

bool AppDatabase::SetRecentDatabaseInfo()
{
    // Forgetting writes a default entry over the kept row instead of deleting the row.
    return SetRecentDatabaseInfo(databaseInfo());
}

bool AppDatabase::ReleaseRecentDatabaseInfo(const QString& path)
{
    if (!m_db.isOpen())
        return false;
    // The where clause resets the row only while it still holds the path the caller took over. If
    // another database has been recorded since, that one stays, and the answer is still true.
    return execCommitted(QStringLiteral("update recentDatabase set path = ?, name = ?, year = ? where path = ?;"),
                         {QStringLiteral(""), QStringLiteral(""), 0, path});
}

// ---- Prior-year list and mark -------------------------------------------

bool AppDatabase::InsertPriorYearInfo(const databaseInfo& entry)
{
    if (connectionMissing(QStringLiteral("Unable to insert prior year database listing. "), QStringLiteral("")))
        return false;
    bool listed;
    {
        fw::sql::Statement s = m_db.prepare(QStringLiteral("select * from priorYearList where path = ?;"));
        s.bind(1, entry.path());
        listed = s.next();
        if (!s.isValid() || s.failed())
            return false;
    }
    // A path already in the list is success here, unlike in InsertDatabaseInfo(). Its row is left
    // alone, so an imported mark set earlier is not lost.
    if (listed)
        return true;
    return execCommitted(QStringLiteral("insert into priorYearList (path, name, year, imported, TESTFILEFLAG) values (?, ?, ?, ?, ?);"),
                         {entry.path(), entry.name(), entry.year(), entry.imported() ? 1 : 0, entry.testfile()});
}

bool AppDatabase::DeletePriorYearInfo(const databaseInfo& entry)
{
    if (connectionMissing(QStringLiteral("Unable to delete priorYear database listing. "), QStringLiteral("")))
        return false;
    return m_db.exec(QStringLiteral("delete from priorYearList where path = ?;"), {entry.path()});
}

bool AppDatabase::SetPriorYearImported(const QString& path, bool imported)
{
    if (connectionMissing(QStringLiteral("Unable to update prior year database listing. "), QStringLiteral("")))
        return false;
    return m_db.exec(QStringLiteral("update priorYearList set imported = ? where path = ?;"), {imported ? 1 : 0, path});
}

QList<databaseInfo> AppDatabase::SelectPriorYearList()
{
    QList<databaseInfo> list;
    if (connectionMissing(QStringLiteral("Unable to select prior year database list. "), appTitle()))
        return list;
    fw::sql::Statement s = m_db.prepare(QStringLiteral("select * from priorYearList order by year desc, name;"));
    while (s.next()) {
        // Read column by column instead of through readListing(), which would clear the imported
        // mark that this table keeps. The test mark also has another column name here,
        // TESTFILEFLAG.
        databaseInfo e;
        e.setPath(s.text(QStringLiteral("path")));
        e.setName(s.text(QStringLiteral("name")));
        e.setYear(s.toInt(QStringLiteral("year")));
        e.setImported(s.toInt(QStringLiteral("imported")) > 0);
        e.setTestfile(s.toInt(QStringLiteral("TESTFILEFLAG")));
        list.append(e);
    }
    return list;
}

bool AppDatabase::PurgePriorYearList()
{
    if (connectionMissing(QStringLiteral("Unable to purge database listings. "), QStringLiteral("")))
        return false;
    return m_db.exec(QStringLiteral("delete from priorYearList;"));
}

bool AppDatabase::SetPriorYear(bool flag)
{
    if (connectionMissing(QStringLiteral("Unable to set database as a prior year. "), QStringLiteral("")))
        return false;
    // No where clause is needed, as the database table holds the single row inserted when the file
    // was made. SetYear() relies on the same.
    return execCommitted(QStringLiteral("update database set isPriorYear = ?;"), {flag ? 1 : 0});
}

bool AppDatabase::SetYear(int year)
{
    if (!m_db.isOpen()) {
        fwDatabase::fwMessageBox(QStringLiteral("Database Error"),
                                 QStringLiteral("Unable to set year. \n") + m_db.lastError(), 4, QStringLiteral(""),
                                 ImageError, false);
        return false;
    }
    return m_db.exec(QStringLiteral("update database set year = ?;"), {year});
}

// ---- Folders and cloud backup -------------------------------------------

bool AppDatabase::SaveFolderPath(int kind, const QString& folder)
{
    if (connectionMissing(QStringLiteral("Unable to save folder path. "), appTitle()))
        return false;
    const QVariant count = m_db.scalar(QStringLiteral("select count(*) from folderPaths where folderType = ?;"), {kind});
    if (!count.isValid())
        return false;
    // An update would match nothing for a kind not saved before, so the count decides between
    // update and insert. The two statements take their values in opposite order: folder and kind,
    // then kind and folder.
    if (count.toInt() > 0)
        return execCommitted(QStringLiteral("update folderPaths set pathString = ? where folderType = ?;"), {folder, kind});
    return execCommitted(QStringLiteral("insert into folderPaths (folderType, pathString) values (?, ?);"), {kind, folder});
}

bool AppDatabase::LoadFolderPath(int kind, QString& folder)
{
    if (connectionMissing(QStringLiteral("Unable to load folder path. "), QStringLiteral("")))
        return false;
    fw::sql::Statement s = m_db.prepare(QStringLiteral("select * from folderPaths where folderType = ?;"));
    s.bind(1, kind);
    // When no folder is kept for the kind, folder is not touched, so a default set by the caller
    // stays.
    if (!s.next())
        return false;
    folder = s.text(QStringLiteral("pathString"));
    return true;
}

QList<QPair<int, QString>> AppDatabase::SelectFolderPaths()
{
    QList<QPair<int, QString>> folders;
    // Silent on a closed database, unlike LoadFolderPath(): the caller just gets an empty list.
    if (!m_db.isOpen())
        return folders;
    fw::sql::Statement s = m_db.prepare(QStringLiteral("select folderType, pathString from folderPaths;"));
    while (s.next())
        folders.append({s.toInt(0), s.text(1)});
    return folders;
}

bool AppDatabase::InsertCloudBackupInfo(const databaseInfo& entry)
{
    if (connectionMissing(QStringLiteral("Unable to insert preferences info. "), QStringLiteral(""), false))
        return false;
    fw::sql::Transaction t(m_db);
    if (!t.ok())
        return false;
    // The address and the customer number are enciphered before they are written, and
    // GetCloudBackupInfo() deciphers them again. Cloud_Check stays a plain number, because the
    // queries compare it.
    const QString email = fwDatabase::Encrypt(entry.Emailaddress());
    const QString customer = fwDatabase::Encrypt(entry.CustomerId());
    bool exists;
    {
        fw::sql::Statement s = m_db.prepare(QStringLiteral("select * from preferences where Cloud_Check = ?;"));
        s.bind(1, entry.CloudCheck());
        exists = s.next();
        if (!s.isValid() || s.failed())
            return false;
    }
    const QString sql = exists
        ? QStringLiteral("update preferences set Customer_ID = ?, Email_ID = ?, Cloud_Check = ?;")
        : QStringLiteral("insert into preferences (Customer_ID, Email_ID, Cloud_Check) values (?, ?, ?);");
    if (!m_db.exec(sql, {customer, email, entry.CloudCheck()}))
        return false;
    return t.commit();
}

// Answers -1 when a row was found and 0 when not, so callers have to test for nonzero and not for
// a positive number. The first row is used, and entry is not touched when there is none.
int AppDatabase::GetCloudBackupInfo(databaseInfo& entry)
{
    if (connectionMissing(QStringLiteral("Unable to select from  preferences database. "), appTitle()))
        return 0;
    fw::sql::Statement s = m_db.prepare(QStringLiteral("select * from preferences"));
    if (!s.next())
        return 0;
    entry.setCloudCheck(s.toInt(QStringLiteral("Cloud_Check")));
    entry.setCustomerId(fwDatabase::Decrypt(s.text(QStringLiteral("Customer_ID"))));
    entry.setEmailaddress(fwDatabase::Decrypt(s.text(QStringLiteral("Email_ID"))));
    return -1;
}

bool AppDatabase::DeleteCloudBackupInfo(const databaseInfo& entry)
{
    if (connectionMissing(QStringLiteral("Unable to delete Preference info. "), appTitle(), false))
        return false;
    fw::sql::Transaction t(m_db);
    if (!t.ok())
        return false;
    bool exists;
    {
        fw::sql::Statement s = m_db.prepare(QStringLiteral("select * from preferences where Cloud_Check = ?;"));
        s.bind(1, entry.CloudCheck());
        exists = s.next();
        if (!s.isValid() || s.failed())
            return false;
    }
    // With no matching row the delete is skipped and the empty transaction commits, so deleting
    // what is not there answers true.
    if (exists && !m_db.exec(QStringLiteral("delete from preferences where Cloud_Check = ?;"), {entry.CloudCheck()}))
        return false;
    return t.commit();
}

bool AppDatabase::SelectCloudBackup()
{
    if (connectionMissing(QStringLiteral("Unable to select from  preferences database. "), QStringLiteral("")))
        return false;
    // Asked at every change of the main window's choice: parsed once.
    fw::sql::CachedStatement s(m_db, QStringLiteral("select Cloud_Check from preferences;"));
    // The first row decides; an empty table answers false.
    return s->next() && s->toInt(0) == 1;
}
