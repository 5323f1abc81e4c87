#pragma once
// The application database of one tax year: the catalogue of known company
// databases, the most recent one, the prior-year list, remembered folders
// and the cloud-backup account. It upgrades itself to the current schema
// when opened.

#include "app/databaseInfo.h"
#include "platform/Failure.h"
#include "storage/sqlite/Sqlite.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

class AppDatabase {
public:
    static constexpr int CurrentVersion = 7;

    AppDatabase() = default;
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    // Opens or creates the file, checks and upgrades it. YES when ready.
    bool Init(const QString& path, bool showErrors);
    void Close();
    // Opens the connection on filePath again.
    bool fileOpen(bool unused = false);
    bool IsReady() const { return m_isReady; }
    // The schema check; on failure reason says why.
    bool verifySchema(QString* reason = nullptr);
    // Creates version 1 and runs every step (create), or runs the steps from
    // the file's version. YES when the file ends at the current version.
    bool update(bool create);
    int GetVersion(bool quiet);
    // Why the last Init failed ("" after a successful one).
    QString lastInitError() const { return m_lastInitError; }
    // The last Init met a file of a newer version of the program.
    bool newerVersion() const { return m_newerVersion; }

    const QString& filePath() const { return m_filePath; }
    void setFilePath(const QString& v) { m_filePath = v; }
    bool isReady() const { return m_isReady; }
    void setIsReady(bool v) { m_isReady = v; }
    bool dbIsOpen() const { return m_dbIsOpen; }
    void setDbIsOpen(bool v) { m_dbIsOpen = v; }
    fw::sql::Database& db() { return m_db; }

    // Catalogue.
    bool InsertDatabaseInfo(const databaseInfo& entry);
    bool UpdateDatabaseInfo(const databaseInfo& entry);
    bool DeleteDatabaseInfo(const databaseInfo& entry);
    // Lists entry at its path in place of whatever was listed at oldPath
    // and at that path ("" oldPath: adds it), in one transaction, and reads
    // the list back: none when the file is then listed exactly once, at its
    // path, and oldPath no more; else why, in words for the user (a full
    // disk with its folder), with the list as it was.
    fw::Failure ReplaceDatabaseInfo(const QString& oldPath, const databaseInfo& entry);
    // A file about to be put at entry's path (renamed, moved, made), noted
    // before the file is touched, so that a run stopped between the file and
    // the list (a kill, a power cut) leaves its entry to be offered back at
    // the next start. ReplaceDatabaseInfo forgets it in the same transaction.
    // None when noted; else why, in words for the user.
    fw::Failure NotePendingListing(const QString& oldPath, const databaseInfo& entry);
    void DropPendingListing(const QString& path);
    struct PendingListing {
        QString oldPath;
        databaseInfo entry;
    };
    QList<PendingListing> PendingListings();
    bool IsListed(const QString& path);
    // A Rename or Move of a listed file, noted before its first step and
    // dropped after its last: a run stopped between them (a kill, a power
    // cut) leaves it, and the next start finishes or undoes the change
    // (dashboard::settleUnfinishedChanges), so the list and the files
    // agree again and no copy is left unlisted.
    struct UnfinishedChange {
        enum class Kind { Rename, Move };
        Kind kind = Kind::Rename;
        QString oldPath;
        QString oldName;
        databaseInfo entry;     // as the change lists it: the new name and path
        qint64 device = -1;     // the file changed (a Move's original)
        qint64 inode = -1;
        qint64 copyDevice = -1; // a Move's copy, noted before it takes its name
        qint64 copyInode = -1;
        QString runLock;        // the run that makes the change (fw::runLockPath)
    };
    // None when noted (one note per new path); else why, in words.
    fw::Failure NoteUnfinishedChange(const UnfinishedChange& change);
    // A Move's copy, before it takes the new path's name.
    fw::Failure NoteChangeCopy(const QString& newPath, qint64 device, qint64 inode);
    void DropUnfinishedChange(const QString& newPath);
    QList<UnfinishedChange> UnfinishedChanges();
    // Takes the entry of path off the list (the Database Manager's Remove)
    // and sets the file there aside as it stands, so that the start does
    // not offer back a file the user took off the list; one transaction,
    // read back. None when path is listed no more; else why, in words for
    // the user, with the list as it was.
    fw::Failure UnlistDatabase(const QString& path);

    // A company file as it stands: which file (device and inode) and its
    // size and last change. Invalid for anything but a regular file.
    struct FileStamp {
        qint64 device = -1;
        qint64 inode = -1;
        qint64 size = -1;
        qint64 modified = -1; // nanoseconds
        bool valid() const { return inode >= 0; }
        bool sameFile(const FileStamp& o) const { return valid() && device == o.device && inode == o.inode; }
    };
    // lstat of path: a link, a folder or a pipe gives an invalid stamp;
    // errnoOut (when given) keeps why nothing stands there.
    static FileStamp stampOf(const QString& path, int* errnoOut = nullptr);
    // A company file the start found unlisted and the user chose not to
    // list (or took off the list), set aside as it stands: not offered
    // again until it changes. None when noted.
    fw::Failure SetFileAside(const QString& path, const FileStamp& stamp);
    // The file was set aside and has not changed since.
    bool IsSetAside(const FileStamp& stamp);
    QList<databaseInfo> SelectDatabaseList();
    QList<databaseInfo> SelectDatabaseList_nontestfiledbs();
    bool SelectDatabaseInfo(databaseInfo& entry, const QString& name);
    bool SelectDatabaseInfo_testfile_enable(databaseInfo& entry, const QString& name);
    bool PurgeDatabaseList(int year, bool flag);

    // Most recent database.
    std::optional<databaseInfo> GetRecentDatabaseInfo();
    bool GetRecentDatabaseInfo(databaseInfo& entry);
    bool SetRecentDatabaseInfo(const databaseInfo& entry);
    bool SetRecentDatabaseInfo(); // records that none is known
    // The row earlier versions kept for every account of a shared folder,
    // now each account's own (fw::AccountSettings): once an account has
    // taken it over, it names no database for the next one, unless another
    // account wrote another database there meanwhile.
    bool ReleaseRecentDatabaseInfo(const QString& path);

    // Prior-year list and mark.
    bool InsertPriorYearInfo(const databaseInfo& entry);
    bool DeletePriorYearInfo(const databaseInfo& entry);
    // Marks the listed prior-year database at path as carried into this
    // year (or not).
    bool SetPriorYearImported(const QString& path, bool imported);
    QList<databaseInfo> SelectPriorYearList();
    bool PurgePriorYearList();
    bool SetPriorYear(bool flag);
    bool SetYear(int year);

    // Folders and cloud backup.
    bool SaveFolderPath(int kind, const QString& folder);
    bool LoadFolderPath(int kind, QString& folder);
    // Every remembered folder: kind and folder.
    QList<QPair<int, QString>> SelectFolderPaths();
    bool InsertCloudBackupInfo(const databaseInfo& entry);
    int GetCloudBackupInfo(databaseInfo& entry);
    bool DeleteCloudBackupInfo(const databaseInfo& entry);
    bool SelectCloudBackup();

private:
    bool runStep(int version, const char* versionSql, const std::function<bool()>& body);
    bool runAll(std::initializer_list<const char*> statements);
    bool addColumn(const char* table, const char* column, const char* sql);
    bool connectionMissing(const QString& text, const QString& title, bool lineBreak = true);
    QList<databaseInfo> selectList(const QString& sql);
    bool execCommitted(const QString& sql, std::initializer_list<QVariant> values = {});
    // A change of the list that did not land: unchanged, then the reason.
    fw::Failure listUnchanged(const fw::sql::FailureWatch& watch, const QString& unchanged) const;
    QString listUnchangedWords() const;
    // A note of a change the list could not take: it is as it was.
    QString unpreparedWords() const;
    // A change of the list that committed but does not read back.
    fw::Failure notReadBack(const fw::sql::FailureWatch& watch) const;
    // Inside a transaction: the file at path set aside (when a regular file).
    bool setAsideIn(const QString& path, const FileStamp& stamp);

    QString m_filePath;
    bool m_isReady = false;
    bool m_dbIsOpen = false;
    fw::sql::Database m_db;
    QString m_lastInitError;
    bool m_newerVersion = false;
    fw::Failure m_stepError;
};
