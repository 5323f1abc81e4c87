#include "app/VersionDatabase.h"

#include "storage/company/fwDatabase.h"

#include <QFileInfo>

#include <sqlite3.h>
#include <QStringList>

namespace {
const QString kInvalid = QStringLiteral("Invalid database version.");
}

bool VersionDatabase::Init(const QString& path, bool)
{
    m_isReady = false;
    m_lastError.clear();
    m_db.close();
    m_filepath = path;
    // Read-only: the copy is thrown away after reading, and a file that is
    // missing or not a database simply yields no rows.
    if (QFileInfo(path).isFile() && m_db.open(path, fw::sql::Database::Mode::ReadOnly)) {
        // The file comes from the network: it is only read, and no read may
        // run for long (its schema is untrusted, as every connection's is).
        m_db.exec(QStringLiteral("PRAGMA query_only = ON;"));
        m_deadline.start();
        sqlite3_progress_handler(m_db.handle(), 1000, &VersionDatabase::overTime, this);
        if (!verifySchema()) {
            m_db.close();
            return false;
        }
        update(false);
    }
    m_isReady = true;
    return true;
}

int VersionDatabase::overTime(void* self)
{
    const auto* me = static_cast<const VersionDatabase*>(self);
    return me->m_deadline.isValid() && me->m_deadline.elapsed() > TimeLimitMs ? 1 : 0;
}

bool VersionDatabase::verifySchema()
{
    if (!m_db.isOpen())
        return true;
    {
        // Only real tables are read: a view, or a table name taken by any
        // other kind of object, could make a read run without end.
        auto kinds = m_db.prepare(QStringLiteral(
            "select count(*) from sqlite_master where type <> 'table' and lower(name) in "
            "('version', 'versionlist', 'mostrecentversion');"));
        if (!kinds.isValid() || !kinds.next() || kinds.toInt(0) != 0) {
            m_lastError = kInvalid;
            return false;
        }
    }
    QStringList expected;
    {
        auto st = m_db.prepare(QStringLiteral("select version from version;"));
        if (st.isValid() && st.next()) {
            const int version = st.toInt(0);
            if (version >= 2) {
                m_lastError = kInvalid;
                return false;
            }
            if (version == 1)
                expected = {QStringLiteral("version"), QStringLiteral("versionList"),
                            QStringLiteral("mostRecentVersion")};
        }
    }
    auto names = m_db.prepare(QStringLiteral("select name from sqlite_master"));
    while (names.isValid() && names.next())
        expected.removeAll(names.text(0));
    if (!expected.isEmpty()) {
        m_lastError = kInvalid;
        return false;
    }
    return true;
}

void VersionDatabase::update(bool create)
{
    if (!m_db.isOpen())
        return;
    if (!create) {
        // No table or no row counts as version 0; a stored negative number is
        // a version of its own and is warned about.
        int version = 0;
        {
            auto st = m_db.prepare(QStringLiteral("select version from version;"));
            if (st.isValid() && st.next())
                version = st.toInt(0);
        }
        if (version == CurrentVersion)
            return;
        if (version != 0) {
            fwDatabase::fwMessageBox(QStringLiteral("Version Database Version Warning!"),
                                     QStringLiteral("The database version does not match the code version."), 4,
                                     QString(), 0x200, false);
            return;
        }
    }
    // A copy without a version is not brought up to date: it was opened
    // read-only and is deleted after reading. Whatever tables it lacks simply
    // yield no rows, which is what empty new tables would yield.
}

int VersionDatabase::GetVersion()
{
    if (!m_db.isOpen())
        return -1;
    auto st = m_db.prepare(QStringLiteral("select version from version;"));
    if (st.isValid() && st.next())
        return st.toInt(0);
    return -1;
}

int VersionDatabase::SelectVersionInfo(VersionInfo& info, int year, int efile, bool)
{
    if (!m_db.isOpen())
        return 0;
    {
        auto st = m_db.prepare(QStringLiteral("select * from versionList where year = ? and efile = ?;"));
        if (!st.isValid())
            return 0;
        st.bind(1, year).bind(2, efile);
        if (!st.next())
            return 0;
        info.setYear(year);
        info.setThisYearMajor(st.toInt(QStringLiteral("majorVers")));
        info.setThisYearUpdate(st.toInt(QStringLiteral("updateVers")));
        info.setThisYearPatch(st.toInt(QStringLiteral("patchVers")));
        info.setPatchWebPageURL(st.text(QStringLiteral("macPatchWebPageURL")));
        info.setPatchURL(st.text(QStringLiteral("macPatchURL")));
        info.setPatchFileName(st.text(QStringLiteral("macPatchFileName")));
    }
    auto st = m_db.prepare(QStringLiteral("select * from mostRecentVersion;"));
    if (!st.isValid() || !st.next())
        return 0;
    info.setMostRecentMajor(st.toInt(QStringLiteral("majorVers")));
    info.setMostRecentUpdate(st.toInt(QStringLiteral("updateVers")));
    info.setMostRecentPatch(st.toInt(QStringLiteral("patchVers")));
    info.setUpdateWebPageURL(st.text(QStringLiteral("macUpdateWebPageURL")));
    return 1;
}

void VersionDatabase::Close()
{
    if (m_db.isOpen())
        sqlite3_progress_handler(m_db.handle(), 0, nullptr, nullptr);
    m_db.close();
    m_isReady = false;
}
