#pragma once
// Reader of the version database the maker's update server publishes: per
// tax year the current version and patch, and the most recent version of the
// product. The downloaded copy is only read, never changed.

#include "records/VersionInfo.h"
#include "storage/sqlite/Sqlite.h"

#include <QElapsedTimer>
#include <QString>

class VersionDatabase {
public:
    static constexpr int CurrentVersion = 1;
    // A downloaded file is read within this many milliseconds of opening it,
    // or not at all.
    static constexpr int TimeLimitMs = 3000;

    VersionDatabase() = default;
    VersionDatabase(const VersionDatabase&) = delete;
    VersionDatabase& operator=(const VersionDatabase&) = delete;

    // Opens the copy at path. NO when it is refused ("Invalid database
    // version."): a newer schema or one that lacks its tables.
    bool Init(const QString& path, bool ignored = false);
    // NO, with lastError() set, when the schema is refused.
    bool verifySchema();
    // Warns when the stored version is not this reader's. A copy without a
    // version is left as it is (it is read-only); its missing tables read as empty.
    void update(bool create);
    // 1 when the year's row and the most-recent row were both read, else 0.
    int SelectVersionInfo(VersionInfo& info, int year, int efile, bool ignored = false);
    // The stored version; -1 without a row.
    int GetVersion();
    void Close();

    bool IsReady() const { return m_isReady; }
    bool isReady() const { return m_isReady; }
    void setIsReady(bool v) { m_isReady = v; }
    const QString& filepath() const { return m_filepath; }
    void setFilepath(const QString& v) { m_filepath = v; }
    fw::sql::Database& db() { return m_db; }
    QString lastError() const { return m_lastError; }

private:
    static int overTime(void* self);

    fw::sql::Database m_db;
    QElapsedTimer m_deadline;
    bool m_isReady = false;
    QString m_filepath;
    QString m_lastError;
};
