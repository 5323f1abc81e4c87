#pragma once
// A small RAII layer over SQLite's C API: a database, prepared statements
// with bound parameters, and nesting transactions. Text crosses the boundary
// as UTF-8; everything else stays QString.

#include "platform/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <unordered_map>

#include <sys/types.h>

class QThread;
struct sqlite3;
struct sqlite3_stmt;

namespace fw::sql {

class Database;

// A prepared statement. Parameters are 1-based, columns 0-based.
class Statement {
public:
    Statement() = default;
    Statement(Database& db, const QString& sql);
    ~Statement();
    Statement(Statement&& o) noexcept;
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    // The connection it runs on (null for a statement never prepared).
    const Database* database() const { return m_db; }
    // The SQLite statement, for readers that walk many columns of each row.
    sqlite3_stmt* handle() const { return m_stmt; }

    Statement& bind(int index, const QString& text);   // a null QString binds NULL
    Statement& bind(int index, const char* text) { return bind(index, QString::fromUtf8(text)); }
    Statement& bind(int index, int value);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, double value);
    Statement& bind(int index, const QByteArray& blob);
    Statement& bindNull(int index);
    Statement& bindVariant(int index, const QVariant& v);
    // Binds the values to parameters 1..n.
    Statement& bindAll(std::initializer_list<QVariant> values);

    // Steps once. True while a row is available; false when done or failed
    // (see failed()).
    bool next();
    // Runs a statement that returns no rows. False on failure.
    bool exec();
    bool failed() const { return m_failed; }
    void reset();

    int columnCount() const;
    QString columnName(int col) const;
    // The column's name as SQLite holds it (UTF-8), without a copy.
    QByteArrayView columnNameUtf8(int col) const;
    int columnIndex(const QString& name) const; // -1 when absent
    bool isNull(int col) const;
    // Both cut to the connection's read cap (Database::setTextReadCap).
    QString text(int col) const;   // NULL reads as ""
    // The column's text as SQLite holds it (UTF-8), valid until the next step.
    QByteArrayView utf8(int col) const;
    int toInt(int col) const;      // NULL reads as 0
    qint64 toInt64(int col) const;
    double toDouble(int col) const;
    QByteArray blob(int col) const;
    QVariant value(int col) const;
    // By column name; a missing column reads as empty / 0.
    QString text(const QString& col) const;
    int toInt(const QString& col) const;

private:
    Database* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_failed = false;
};

class Database {
public:
    // ReadUnchanged: ReadOnly for a reader that promises never to change the
    // file (a copy made to be read): a journal a crash left is played back
    // on a private copy, never in place.
    enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly, ReadUnchanged };
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file. ReadWrite and ReadOnly never create a file. A file
    // created here follows its folder (fw::followFolder: owner-only, or
    // shared with the group of a shared folder). A file that a program
    // killed in the middle of a change left with its journal, which a
    // ReadOnly connection cannot roll back, is recovered first
    // (recoverHotJournal): the connection then reads the file as of its
    // last commit, in place or from a private copy. Nothing else SQLite
    // would read beside the file is ever taken for its own: a pipe, link or
    // folder at the journal's name, anything at the write-ahead log's or its
    // index's ("-wal", "-shm"; fw::sql::strangerBeside), and a file kept in
    // write-ahead log mode, whose reading would make those, are refused in
    // words (openProblem()).
    bool open(const QString& path, Mode mode = Mode::ReadWriteCreate);
    // Whether the header of the database at path asks for write-ahead log
    // mode: read through a handle of SQLite's own that runs no statement
    // (no lock taken, nothing read beside it); false when it cannot be read.
    static bool fileInWriteAheadLogMode(const QString& path);
    // Whether a connection holds a writer's lock on the database at path (a
    // change begun, not yet committed), looked at the same way: no lock is
    // taken, so a journal beside the file is never played back for it.
    static bool writerLockHeld(const QString& path);
    // The first bytes (up to bytes) of the database at path and its size,
    // read the same way; false when it cannot be read.
    static bool readHead(const QString& path, int bytes, QByteArray* head, qint64* size);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // SQLite's last error text (for the log; never holds bound values).
    QString lastError() const;
    int lastErrorCode() const;
    // Why the last open() failed (an SQLite result code; 0 when it opened),
    // so that a lock held by another connection is told apart from damage.
    int openErrorCode() const { return m_openError; }
    // The system's error number behind it, as SQLite kept it (0: none), so
    // that a process out of descriptors is told apart from a file it may
    // not open.
    int openSystemErrno() const { return m_openErrno; }
    // In words for the user, why a file a crash left unfinished could not
    // be recovered (openErrorCode() is then SQLITE_READONLY_ROLLBACK); ""
    // otherwise.
    QString openProblem() const { return m_openProblem; }
    // The whole of why the last open() refused a file in words of its own
    // (what stands beside it, a file kept in write-ahead log mode, one a
    // crash left that could not be recovered): its reason and remedy; none
    // when the open failed otherwise or succeeded.
    const fw::Failure& openRefusal() const { return m_openRefusal; }
    qint64 changes() const;
    // The last statement of this connection that failed (prepare, step,
    // begin, commit), kept through the rollback that usually follows, so
    // that a caller can tell why a read or a store failed: SQLite's result
    // code and the system's errno behind it. failureCount() counts them
    // (see FailureWatch).
    struct Failure {
        int code = 0;
        int systemErrno = 0;
        // The file had been moved, renamed or deleted since it was opened
        // (SQLite then refuses every write: SQLITE_READONLY_DBMOVED).
        bool moved = false;
        // A constraint that refused a write: SQLite's words for it (the
        // constraint's name or expression, never a bound value).
        QString constraint;
    };
    Failure lastFailure() const { return m_lastFailure; }
    quint64 failureCount() const { return m_failures; }
    // How long a statement waits for another connection's lock before it
    // fails with SQLITE_BUSY. Set on every open.
    static constexpr int kBusyTimeoutMs = 5000;
    void setBusyTimeout(int ms);
    // The most bytes of one text value a read takes from a row (0: all):
    // the record readers and Statement's text(), utf8() and value(), cut on
    // a character's first byte. A connection that only shows values (print,
    // its check, a window's reads) sets it far beyond any field, so that a
    // value of hundreds of millions of characters (a crafted file's) costs
    // what a field does, not its size (TextReadCap).
    void setTextReadCap(qsizetype bytes) { m_textReadCap = bytes; }
    qsizetype textReadCap() const { return m_textReadCap; }
    // A text value a read cut so: where it is (its table and column as
    // SQLite names them, the row's pk when the read took it, else -1) and
    // its whole length. Kept once each until the connection closes, so a
    // window tells each once (told).
    struct CutValue {
        QString table;
        QString column;
        qint64 key = -1;
        qint64 bytes = 0;
        bool told = false;
    };
    QList<CutValue>& cutValues() { return m_cut; }
    // Notes that column col of stmt's row was cut from bytes.
    void noteCut(sqlite3_stmt* stmt, int col, qint64 bytes);

    Statement prepare(const QString& sql) { return Statement(*this, sql); }
    // Runs one statement with bound values. False on failure.
    bool exec(const QString& sql, std::initializer_list<QVariant> values = {});
    // First column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql, std::initializer_list<QVariant> values = {});

    // Nesting transactions: a begin inside an open transaction joins it; only
    // the outermost commit commits. A rollback at any depth marks the whole
    // unit failed: it is rolled back when the outermost level ends.
    bool begin(bool exclusive = true);
    bool commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    bool inTransaction() const { return m_depth > 0; }

    bool tableExists(const QString& table);
    bool columnExists(const QString& table, const QString& column);

    sqlite3* handle() const { return m_db; }

    // A connection belongs to the thread that opened it: neither SQLite's
    // handle (opened without SQLite's own lock) nor the transaction, the
    // nesting depth and the cached statements are safe across threads, so a
    // job opens a connection of its own. A use from another thread is
    // reported (fw::checkThread) and refused: the statement fails, a begin or
    // commit answers false. Answers whether the thread was right.
    bool checkThread() const;

private:
    friend class Statement;
    friend class CachedStatement;
    void logFailure(const char* what, const QString& sql);
    void noteFailure(int code, int systemErrno);
    // SQLite ends a transaction by itself after some failures (a full disk,
    // an I/O error): a write that would then run on its own, committed at
    // once outside the unit it belongs to, is refused, and the unit fails.
    bool refusedOutsideLostTransaction(sqlite3_stmt* stmt);
    // A statement that writes outside any transaction (Statement::exec
    // runs it in a unit of its own).
    bool writesOnItsOwn(sqlite3_stmt* stmt) const;
    // Writes the commit's stamp into the header (its user version).
    bool stampCommit();
    // Ends the unit of a write on its own that failed, keeping its failure
    // as the last error.
    void endFailedUnit();
    // Keeps the failure just met as the last error, past the rollback that
    // follows it (which would clear it).
    void keepLastError();
    struct KeptError {
        int code = 0;
        QString message;
    };
    KeptError m_kept;
    // The connection to file, known as path; false with openErrorCode().
    bool openHandle(const QString& file, const QString& path, int flags);
    // Whether the open file reads as a database; closed with the code if not.
    bool readable();
    // Whether the file's header asks for write-ahead log mode (read before
    // any statement, so SQLite has made no log beside it yet).
    bool keptInWriteAheadLogMode() const;
    bool openRecovered(const QString& path, bool inPlace);
    struct CacheEntry {
        std::unique_ptr<Statement> statement;
        bool inUse = false;
    };
    // Prepared statements kept for CachedStatement; finalized on close.
    std::unordered_map<QString, CacheEntry> m_cache;
    sqlite3* m_db = nullptr;
    QString m_path;
    int m_depth = 0;
    bool m_doomed = false;
    // The journal's heads as the outermost unit began: more at its commit,
    // and the unit wrote pages.
    quint64 m_headsAtBegin = 0;
    int m_openError = 0;
    int m_openErrno = 0;
    qsizetype m_textReadCap = 0;
    QList<CutValue> m_cut;
    QString m_openProblem;
    fw::Failure m_openRefusal;
    // The private copy a recovered file is read from, kept while open.
    std::shared_ptr<void> m_recovered;
    // The file this connection has open, from its first read (noteHeldOpen).
    bool m_held = false;
    dev_t m_heldDevice = 0;
    ino_t m_heldInode = 0;
    void holdOpen(const QString& file);
    const QThread* m_owner = nullptr;
    Failure m_lastFailure;
    quint64 m_failures = 0;
};

// Holds a connection's read cap at bytes or below while it lives (a cap
// already lower stays), then gives back the one before.
class TextReadCap {
public:
    TextReadCap(Database& db, qsizetype bytes);
    ~TextReadCap();
    TextReadCap(const TextReadCap&) = delete;
    TextReadCap& operator=(const TextReadCap&) = delete;

private:
    Database& m_db;
    qsizetype m_before;
};

// Whether any statement of a connection failed since the watch was made,
// and the last such failure: a reader that answers a record, not a verdict,
// is watched so that a record it could not read is never taken for an empty
// one.
class FailureWatch {
public:
    explicit FailureWatch(const Database& db) : m_db(db), m_start(db.failureCount()) {}
    bool failed() const { return m_db.failureCount() != m_start; }
    Database::Failure failure() const { return failed() ? m_db.lastFailure() : Database::Failure(); }

private:
    const Database& m_db;
    quint64 m_start;
};

// A statement taken from its connection's cache, so that a text that runs
// again and again is parsed once per connection. It is reset and unbound when
// the handle goes, so no read stays open; a text that is still in use is
// prepared afresh. A handle must not outlive the connection's close().
class CachedStatement {
public:
    CachedStatement(Database& db, const QString& sql);
    ~CachedStatement();
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    Statement& operator*() { return *m_statement; }
    Statement* operator->() { return m_statement; }

private:
    Statement m_own;
    Statement* m_statement = &m_own;
    bool* m_inUse = nullptr;
};

// Commits on commit(), rolls back when left without it.
class Transaction {
public:
    explicit Transaction(Database& db, bool exclusive = true) : m_db(db), m_ok(db.begin(exclusive)) {}
    ~Transaction()
    {
        if (m_ok && !m_done)
            m_db.rollback();
    }
    bool ok() const { return m_ok; }
    bool commit()
    {
        if (!m_ok || m_done)
            return false;
        m_done = true;
        return m_db.commit();
    }
    void rollback()
    {
        if (m_ok && !m_done) {
            m_done = true;
            m_db.rollback();
        }
    }

private:
    Database& m_db;
    bool m_ok;
    bool m_done = false;
};

} // namespace fw::sql
