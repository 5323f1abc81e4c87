#include "storage/sqlite/Sqlite.h"

#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/DatabaseFileParts.h"

#include "platform/SharedFolder.h"
#include "platform/Log.h"
#include "platform/ThreadCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fw::sql {

namespace {

// SQLite opens a database's journal, its WAL files and a super-journal by
// name. Such a name is opened only as a regular file: never through a link,
// and never waiting on a pipe (opened without blocking, and refused when it
// is not a regular file). The check before opening a database names what
// stands there; this is the guard when something is put there after it.
using OpenCall = int (*)(const char*, int, int);
OpenCall g_systemOpen = nullptr;

bool endsWith(const char* path, const char* end);

bool isSideName(const char* path)
{
    if (endsWith(path, "-journal") || endsWith(path, "-wal") || endsWith(path, "-shm"))
        return true;
    const char* slash = std::strrchr(path, '/');
    return std::strstr(slash ? slash : path, "-mj") != nullptr;
}

int guardedOpen(const char* path, int flags, int mode)
{
    if (!isSideName(path))
        return g_systemOpen(path, flags, mode);
    const int fd = g_systemOpen(path, flags | O_NOFOLLOW | O_NONBLOCK, mode);
    if (fd < 0)
        return fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool endsWith(const char* path, const char* end)
{
    const size_t n = std::strlen(path);
    const size_t m = std::strlen(end);
    return n >= m && std::memcmp(path + n - m, end, m) == 0;
}

// The program's connections run on a VFS of their own: the system's, except
// that a write-ahead log is never opened nor removed. SQLite looks for a
// "-wal" beside a database at the start of every read, one kept in rollback
// journal mode too, plays it in and writes it into the file at close, and
// removes one beside an empty file: a log that appears beside a file this
// program has open (another program's, or a copy of another file's) would
// replace its pages. This program never uses one, so the read that would
// take it up fails instead (SQLITE_CANTOPEN, or SQLITE_IOERR_DELETE), the
// file and the log stay as they are, and the failure is told by the log's
// name (fw::sql::whyFailed). Other programs' connections in the process
// (SQLite's default VFS) are left alone.
constexpr const char* kVfsName = "fw1095";
sqlite3_vfs g_vfs {};
sqlite3_vfs* g_root = nullptr;

// SQLite takes a read the disk could not do (EIO, ENXIO) for a damaged
// file system and reports it as a damaged database (SQLITE_IOERR_CORRUPTFS,
// told as SQLITE_CORRUPT). The program tells it as what it is, a read error
// of the disk, which often passes: the files its connections open read
// through the system's methods with that one answer changed. The system has
// a few method tables (one per locking style); each gets one copy, made
// once and never changed.
struct ReadMethods {
    std::atomic<const sqlite3_io_methods*> original{nullptr};
    sqlite3_io_methods copy {};
};
constexpr int kMethodTables = 8;
ReadMethods g_methods[kMethodTables];
std::atomic<int> g_methodCount{0};
std::mutex g_methodsLock;

const sqlite3_io_methods* originalOf(const sqlite3_io_methods* copy)
{
    for (int i = 0, n = g_methodCount.load(std::memory_order_acquire); i < n; ++i)
        if (&g_methods[i].copy == copy)
            return g_methods[i].original.load(std::memory_order_relaxed);
    return nullptr;
}

int readTellingDiskErrors(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    const int rc = originalOf(file->pMethods)->xRead(file, buffer, amount, offset);
    return rc == SQLITE_IOERR_CORRUPTFS ? SQLITE_IOERR_READ : rc;
}

int writeNotingJournals(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset);
int syncNotingJournals(sqlite3_file* file, int flags);
int closeForgetting(sqlite3_file* file);

const sqlite3_io_methods* withReadErrorsTold(const sqlite3_io_methods* original)
{
    const std::lock_guard<std::mutex> guard(g_methodsLock);
    const int n = g_methodCount.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        if (g_methods[i].original.load(std::memory_order_relaxed) == original)
            return &g_methods[i].copy;
    if (n == kMethodTables || !original->xRead)
        return original;
    g_methods[n].copy = *original;
    g_methods[n].copy.xRead = readTellingDiskErrors;
    if (original->xWrite)
        g_methods[n].copy.xWrite = writeNotingJournals;
    if (original->xSync)
        g_methods[n].copy.xSync = syncNotingJournals;
    if (original->xClose)
        g_methods[n].copy.xClose = closeForgetting;
    g_methods[n].original.store(original, std::memory_order_relaxed);
    g_methodCount.store(n + 1, std::memory_order_release);
    return &g_methods[n].copy;
}

// What the program's VFS keeps of each file it opens, after the system's own
// part: for a journal it begins, the database's identity, so that the head
// SQLite writes there is noted as this program's own (noteOwnJournal), with
// the digest of the database's first page as the journal began; for a
// database, its identity, for the note of the first page a commit writes
// (noteCommittedPage), and whether it is among the open ones below.
struct FileExtra {
    bool ownJournal = false;
    bool notePending = false; // noted, not yet made durable
    bool headNoted = false;   // a head noted already: a later one is another change's
    bool firstPageKnown = false;
    bool openDatabase = false;
    // A journal's: how many changes' heads it was given (one each change
    // that wrote a page; a journal kept open takes the next change's).
    quint64 heads = 0;
    dev_t device = 0;
    ino_t inode = 0;
    unsigned char firstPage[kFirstPageDigestSize] = {};
};
int g_extraAt = 0;

FileExtra* extraOf(sqlite3_file* file)
{
    return reinterpret_cast<FileExtra*>(reinterpret_cast<char*>(file) + g_extraAt);
}

// The databases the program's connections have open, each with the thread
// that opened it (a connection is used by that thread alone): a database's
// first page is read as a journal of it begins through a handle of the
// beginning thread's, which nothing else uses at that moment, never through
// a descriptor of the program's own.
struct OpenDatabase {
    dev_t device;
    ino_t inode;
    std::thread::id thread;
    sqlite3_file* file;
};
std::mutex g_openLock;
std::vector<OpenDatabase> g_open;

int closeForgetting(sqlite3_file* file)
{
    if (extraOf(file)->openDatabase) {
        const std::lock_guard<std::mutex> guard(g_openLock);
        g_open.erase(
            std::remove_if(g_open.begin(), g_open.end(), [file](const OpenDatabase& d) { return d.file == file; }),
            g_open.end());
    }
    return originalOf(file->pMethods)->xClose(file);
}

// The first page of that database as this thread's connection reads it;
// empty when it has none open or the page cannot be read.
QByteArray firstPageOf(dev_t device, ino_t inode)
{
    const std::lock_guard<std::mutex> guard(g_openLock);
    const auto found = std::find_if(g_open.cbegin(), g_open.cend(), [&](const OpenDatabase& d) {
        return d.device == device && d.inode == inode && d.thread == std::this_thread::get_id();
    });
    if (found == g_open.cend())
        return {};
    sqlite3_file* file = found->file;
    unsigned char head[100] = {};
    if (file->pMethods->xRead(file, head, int(sizeof head), 0) != SQLITE_OK)
        return {};
    const int field = head[16] << 8 | head[17];
    const int pageSize = field == 1 ? 65536 : field;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return {};
    QByteArray page(pageSize, Qt::Uninitialized);
    return file->pMethods->xRead(file, page.data(), pageSize, 0) == SQLITE_OK ? page : QByteArray();
}

constexpr int kJournalHead = 28;
constexpr int kChangeCountAt = 24; // in a database's first page
constexpr int kStampAt = 60;       // the header's user version: the commit's stamp (Database::commit)

quint32 changeCount(const unsigned char* p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

// A database's first page about to be written: where it counts one change
// more than the file's does now, it is a commit's (SQLite writes it once, at
// the commit, after the journal is synced; a rollback writes the original
// back, which counts no more), and its digest is noted, durable, before it
// reaches the file, with the commit's stamp where the page carries a new
// one. A crash before the write leaves the file's page as it was, not one
// change ahead, so the note never names a page the file lacks where it
// counts one more.
int noteIfCommitted(sqlite3_file* file, const FileExtra& extra, const void* data, int amount)
{
    // The change count and the stamp, in one read. An empty file reads
    // short, as zeros: it counts no change yet.
    unsigned char now[kStampAt + 4 - kChangeCountAt] = {};
    const int rc = originalOf(file->pMethods)->xRead(file, now, int(sizeof now), kChangeCountAt);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        return rc;
    const auto* page = static_cast<const unsigned char*>(data);
    if (changeCount(page + kChangeCountAt) != changeCount(now) + 1)
        return SQLITE_OK;
    const quint32 stamp = changeCount(page + kStampAt);
    const bool stamped = stamp != changeCount(now + kStampAt - kChangeCountAt);
    const QByteArray digest = firstPageDigest(QByteArray::fromRawData(static_cast<const char*>(data), amount));
    return noteCommittedPage(extra.device, extra.inode, digest, stamped ? stamp : 0) ? SQLITE_OK : SQLITE_IOERR_WRITE;
}

int writeNotingJournals(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    FileExtra* extra = extraOf(file);
    if (extra->openDatabase && offset == 0 && amount > kStampAt + 4) {
        if (const int rc = noteIfCommitted(file, *extra, data, amount); rc != SQLITE_OK)
            return rc;
        return originalOf(file->pMethods)->xWrite(file, data, amount, offset);
    }
    // The head of a journal this program begins (the random number, sizes
    // and page size that no other journal shares; SQLite writes its magic
    // only once the journal is synced) is noted before it is written: a
    // crash never leaves it unnoted.
    // Unnoted, the change goes no further: SQLite gives it up before any
    // page of the database is written.
    if (extra->ownJournal && offset == 0 && amount >= kJournalHead) {
        JournalNote note;
        note.print = QByteArray(static_cast<const char*>(data) + kJournalPrint, kJournalPrintSize);
        // The first page read as the journal was made is this change's
        // original only for its first head: a journal kept open writes the
        // next change's head over it.
        if (extra->firstPageKnown && !extra->headNoted)
            note.firstPage = QByteArray(reinterpret_cast<const char*>(extra->firstPage), kFirstPageDigestSize);
        note.work = workUnderway();
        note.tellsCommit = true;
        if (!noteOwnJournal(extra->device, extra->inode, note))
            return SQLITE_IOERR_WRITE;
        extra->notePending = true;
        extra->headNoted = true;
        // A head, not the zeros a journal kept open is ended with: it has
        // a page size.
        if (changeCount(static_cast<const unsigned char*>(data) + 24) != 0)
            ++extra->heads;
    }
    return originalOf(file->pMethods)->xWrite(file, data, amount, offset);
}

int syncNotingJournals(sqlite3_file* file, int flags)
{
    // The note is on the disk before the journal is: SQLite changes the
    // database only once its journal is.
    FileExtra* extra = extraOf(file);
    if (extra->notePending) {
        if (!syncOwnJournalNote(extra->device, extra->inode))
            return SQLITE_IOERR_FSYNC;
        extra->notePending = false;
    }
    return originalOf(file->pMethods)->xSync(file, flags);
}

// The database a journal's name belongs to: the name without "-journal".
QByteArray databaseOfJournal(const char* name)
{
    const size_t n = std::strlen(name);
    constexpr size_t kSuffix = sizeof("-journal") - 1;
    return n > kSuffix && endsWith(name, "-journal") ? QByteArray(name, qsizetype(n - kSuffix)) : QByteArray();
}

int openWithoutLog(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    if (flags & SQLITE_OPEN_WAL) {
        file->pMethods = nullptr;
        errno = 0; // no system call failed: not to be read as one
        return SQLITE_CANTOPEN;
    }
    FileExtra* extra = new (extraOf(file)) FileExtra;
    const int rc = g_root->xOpen(g_root, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods)
        return rc;
    file->pMethods = withReadErrorsTold(file->pMethods);
    if ((flags & SQLITE_OPEN_MAIN_DB) && name) {
        struct stat st {};
        if (::stat(name, &st) == 0) {
            const std::lock_guard<std::mutex> guard(g_openLock);
            g_open.push_back({st.st_dev, st.st_ino, std::this_thread::get_id(), file});
            extra->openDatabase = true;
            extra->device = st.st_dev;
            extra->inode = st.st_ino;
        }
        return rc;
    }
    if (!(flags & SQLITE_OPEN_MAIN_JOURNAL) || !name)
        return rc;
    const QByteArray database = databaseOfJournal(name);
    struct stat st {};
    if (database.isEmpty() || ::stat(database.constData(), &st) != 0)
        return rc;
    if (flags & SQLITE_OPEN_CREATE) {
        // A journal of this connection's own change. Its database's first
        // page is read now, before the change writes anything there.
        extra->ownJournal = true;
        extra->device = st.st_dev;
        extra->inode = st.st_ino;
        if (const QByteArray page = firstPageOf(st.st_dev, st.st_ino); !page.isEmpty()) {
            const QByteArray digest = firstPageDigest(page);
            std::memcpy(extra->firstPage, digest.constData(), kFirstPageDigestSize);
            extra->firstPageKnown = true;
        }
        notePlayback(st.st_dev, st.st_ino, UndoneChange{});
        return rc;
    }
    // Opened to see whether it holds a crashed change, and to play it back:
    // only one that may be the file's own (judgeJournal).
    const JournalVerdict verdict = judgeJournal(QFile::decodeName(database), QFile::decodeName(name),
                                                QFile::decodeName(database));
    if (verdict.played()) {
        if (flags & SQLITE_OPEN_READWRITE) {
            UndoneChange undoing;
            undoing.undone = verdict.kind == JournalVerdict::Kind::Own || verdict.kind == JournalVerdict::Kind::Unnoted;
            undoing.own = verdict.kind == JournalVerdict::Kind::Own;
            undoing.work = verdict.note.work;
            notePlayback(st.st_dev, st.st_ino, undoing);
        }
        return rc;
    }
    qCWarning(fwLog) << "a journal beside a database was not played back: it is not that file's own";
    file->pMethods->xClose(file);
    file->pMethods = nullptr;
    errno = 0;
    return SQLITE_CANTOPEN;
}

int deleteWithoutLog(sqlite3_vfs*, const char* name, int syncDir)
{
    if (name && (endsWith(name, "-wal") || endsWith(name, "-shm"))) {
        errno = 0;
        return SQLITE_IOERR_DELETE;
    }
    int rc = g_root->xDelete(g_root, name, syncDir);
    const QByteArray database = name ? databaseOfJournal(name) : QByteArray();
    if (database.isEmpty())
        return rc;
    // A journal another account left in a folder with the sticky bit may be
    // written but not removed by this one (it has the database's mode): once
    // played back it is emptied instead, which SQLite takes for no journal.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_DELETE_NOENT) {
        const int fd = ::open(name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat journal {};
        if (fd >= 0 && ::fstat(fd, &journal) == 0 && S_ISREG(journal.st_mode) && journal.st_uid != ::geteuid()
            && ::ftruncate(fd, 0) == 0 && ::fdatasync(fd) == 0)
            rc = SQLITE_OK;
        if (fd >= 0)
            ::close(fd);
    }
    // A journal gone is no longer noted: its change ended.
    struct stat st {};
    if ((rc == SQLITE_OK || rc == SQLITE_IOERR_DELETE_NOENT) && ::stat(database.constData(), &st) == 0) {
        forgetOwnJournal(st.st_dev, st.st_ino);
        playbackEnded(st.st_dev, st.st_ino);
    }
    return rc;
}

quint64 headsOfJournal(sqlite3* db)
{
    sqlite3_file* journal = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) != SQLITE_OK || !journal
        || !journal->pMethods || !originalOf(journal->pMethods))
        return 0;
    return extraOf(journal)->heads;
}

void guardSideNames()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if (!vfs)
            return;
        if (vfs->iVersion >= 3 && vfs->xGetSystemCall && vfs->xSetSystemCall) {
            g_systemOpen = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
            if (g_systemOpen)
                vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(guardedOpen));
        }
        g_root = vfs;
        g_vfs = *vfs;
        g_extraAt = (vfs->szOsFile + int(alignof(FileExtra)) - 1) / int(alignof(FileExtra)) * int(alignof(FileExtra));
        g_vfs.szOsFile = g_extraAt + int(sizeof(FileExtra));
        g_vfs.zName = kVfsName;
        g_vfs.pNext = nullptr;
        g_vfs.xOpen = openWithoutLog;
        g_vfs.xDelete = deleteWithoutLog;
        if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK)
            qFatal("the program's SQLite VFS could not be registered");
    });
}

} // namespace

quint64 journalHeads(sqlite3* db) { return headsOfJournal(db); }

// ---- Statement ---------------------------------------------------------

Statement::Statement(Database& db, const QString& sql)
    : m_db(&db)
{
    if (!db.checkThread() || !db.m_db) {
        m_failed = true;
        db.noteFailure(SQLITE_MISUSE, 0);
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db.m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK) {
        db.logFailure("prepare", sql);
        m_stmt = nullptr;
        m_failed = true;
    }
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& o) noexcept
    : m_db(o.m_db), m_stmt(o.m_stmt), m_failed(o.m_failed)
{
    o.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept
{
    if (this != &o) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = o.m_db;
        m_stmt = o.m_stmt;
        m_failed = o.m_failed;
        o.m_stmt = nullptr;
    }
    return *this;
}

Statement& Statement::bind(int index, const QString& text)
{
    if (!m_stmt)
        return *this;
    if (text.isNull()) {
        sqlite3_bind_null(m_stmt, index);
    } else {
        const QByteArray u = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    return *this;
}

Statement& Statement::bind(int index, int value)
{
    if (m_stmt)
        sqlite3_bind_int(m_stmt, index, value);
    return *this;
}

Statement& Statement::bind(int index, qint64 value)
{
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    if (m_stmt)
        sqlite3_bind_double(m_stmt, index, value);
    return *this;
}

Statement& Statement::bind(int index, const QByteArray& blob)
{
    if (m_stmt)
        sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int index)
{
    if (m_stmt)
        sqlite3_bind_null(m_stmt, index);
    return *this;
}

Statement& Statement::bindVariant(int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return bindNull(index);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return bind(index, v.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return bind(index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bind(index, v.toDouble());
    case QMetaType::QByteArray:
        return bind(index, v.toByteArray());
    default:
        return bind(index, v.toString());
    }
}

Statement& Statement::bindAll(std::initializer_list<QVariant> values)
{
    int i = 1;
    for (const QVariant& v : values)
        bindVariant(i++, v);
    return *this;
}

bool Statement::next()
{
    if (!m_stmt)
        return false;
    m_db->m_kept = {};
    if (!m_db->checkThread() || m_db->refusedOutsideLostTransaction(m_stmt)) {
        m_failed = true;
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        m_failed = true;
        m_db->logFailure("step", QString::fromUtf8(sqlite3_sql(m_stmt)));
    }
    return false;
}

bool Statement::exec()
{
    if (!m_stmt)
        return false;
    m_db->m_kept = {};
    if (!m_db->checkThread() || m_db->refusedOutsideLostTransaction(m_stmt)) {
        m_failed = true;
        return false;
    }
    // A write on its own is a unit of its own, so that its commit is
    // stamped as every other (Database::commit).
    const bool unit = m_db->writesOnItsOwn(m_stmt);
    if (unit && !m_db->begin(false)) {
        m_failed = true;
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        m_failed = true;
        m_db->logFailure("step", QString::fromUtf8(sqlite3_sql(m_stmt)));
        if (unit)
            m_db->endFailedUnit();
        return false;
    }
    if (unit && !m_db->commit()) {
        m_failed = true;
        return false;
    }
    return true;
}

void Statement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    m_failed = !m_stmt;
}

int Statement::columnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }

QString Statement::columnName(int col) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, col)) : QString();
}

QByteArrayView Statement::columnNameUtf8(int col) const
{
    const char* name = m_stmt ? sqlite3_column_name(m_stmt, col) : nullptr;
    return name ? QByteArrayView(name) : QByteArrayView();
}

int Statement::columnIndex(const QString& name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Statement::isNull(int col) const
{
    return !m_stmt || col < 0 || sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

QString Statement::text(int col) const
{
    if (!m_stmt || col < 0 || col >= columnCount())
        return QString(QLatin1String(""));
    const QByteArrayView v = utf8(col);
    return v.data() ? QString::fromUtf8(v) : QString(QLatin1String(""));
}

QByteArrayView Statement::utf8(int col) const
{
    if (!m_stmt || col < 0 || col >= columnCount())
        return {};
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    qsizetype n = sqlite3_column_bytes(m_stmt, col);
    if (!p)
        return {};
    // Past the connection's read cap only its first bytes are taken, cut
    // where a character begins, and the cut is noted.
    if (const qsizetype cap = m_db ? m_db->textReadCap() : 0; cap > 0 && n > cap) {
        m_db->noteCut(m_stmt, col, n);
        n = cap;
        while (n > 0 && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80)
            --n;
    }
    return QByteArrayView(p, n);
}

int Statement::toInt(int col) const
{
    return (!m_stmt || col < 0 || col >= columnCount()) ? 0 : sqlite3_column_int(m_stmt, col);
}

qint64 Statement::toInt64(int col) const
{
    return (!m_stmt || col < 0 || col >= columnCount()) ? 0 : sqlite3_column_int64(m_stmt, col);
}

double Statement::toDouble(int col) const
{
    return (!m_stmt || col < 0 || col >= columnCount()) ? 0.0 : sqlite3_column_double(m_stmt, col);
}

QByteArray Statement::blob(int col) const
{
    if (!m_stmt || col < 0 || col >= columnCount())
        return {};
    const void* p = sqlite3_column_blob(m_stmt, col);
    const int n = sqlite3_column_bytes(m_stmt, col);
    return p ? QByteArray(static_cast<const char*>(p), n) : QByteArray();
}

QVariant Statement::value(int col) const
{
    if (!m_stmt || col < 0 || col >= columnCount())
        return {};
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER: return QVariant::fromValue<qint64>(sqlite3_column_int64(m_stmt, col));
    case SQLITE_FLOAT: return sqlite3_column_double(m_stmt, col);
    case SQLITE_BLOB: return blob(col);
    case SQLITE_NULL: return {};
    default: return text(col);
    }
}

QString Statement::text(const QString& col) const { return text(columnIndex(col)); }
int Statement::toInt(const QString& col) const { return toInt(columnIndex(col)); }

// ---- CachedStatement ---------------------------------------------------

CachedStatement::CachedStatement(Database& db, const QString& sql)
{
    if (!db.checkThread()) {
        m_own = Statement(db, sql); // refused: the cache is the owner's
        return;
    }
    auto it = db.m_cache.find(sql);
    if (it == db.m_cache.end()) {
        auto fresh = std::make_unique<Statement>(db, sql);
        if (!fresh->isValid()) {
            // Not kept: the schema may yet gain what this text needs.
            m_own = std::move(*fresh);
            return;
        }
        it = db.m_cache.emplace(sql, Database::CacheEntry{std::move(fresh), false}).first;
    }
    if (it->second.inUse) {
        m_own = Statement(db, sql);
        return;
    }
    it->second.inUse = true;
    m_inUse = &it->second.inUse;
    m_statement = it->second.statement.get();
}

CachedStatement::~CachedStatement()
{
    if (m_inUse) {
        m_statement->reset();
        *m_inUse = false;
    }
}

// ---- Database ----------------------------------------------------------

Database::~Database() { close(); }

bool Database::open(const QString& path, Mode mode)
{
    close();
    m_openError = 0;
    m_openErrno = 0;
    m_openProblem.clear();
    m_openRefusal = {};
    m_recovered.reset();
    // A pipe, a link or a folder where the journal is kept, and anything
    // where a write-ahead log or its index would be, is named, never opened
    // (a pipe would hold the open for ever, a log would be played in).
    if (const fw::Failure odd = strangerBeside(path); odd.failed()) {
        qCWarning(fwLog) << "database not opened: a name SQLite reads beside it is taken";
        m_openError = SQLITE_CANTOPEN;
        m_openProblem = odd.words;
        m_openRefusal = odd;
        return false;
    }
    const bool existed = QFileInfo::exists(path);
    if (mode != Mode::ReadWriteCreate && !existed) {
        qCWarning(fwLog) << "database file not found; not creating it";
        m_openError = SQLITE_CANTOPEN;
        return false;
    }
    int flags = 0;
    switch (mode) {
    case Mode::ReadWriteCreate: flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case Mode::ReadWrite: flags = SQLITE_OPEN_READWRITE; break;
    case Mode::ReadOnly:
    case Mode::ReadUnchanged: flags = SQLITE_OPEN_READONLY; break;
    }
    if (!openHandle(path, path, flags))
        return false;
    if (keptInWriteAheadLogMode()) {
        // Its first read would make a log and an index beside it, which a
        // read-only connection leaves there: the names every open refuses.
        qCWarning(fwLog) << "database not opened: it is kept in write-ahead log mode";
        close();
        m_openError = SQLITE_CANTOPEN;
        m_openRefusal = keptInWriteAheadLog(path);
        m_openProblem = m_openRefusal.words;
        return false;
    }
    if (!existed && mode == Mode::ReadWriteCreate) {
        // Make the file exist now so that its permissions can be set before
        // anything is written into it.
        exec(QStringLiteral("PRAGMA user_version;"));
        fw::followFolder(path);
    }
    if (readable()) {
        holdOpen(path);
        return true;
    }
    if (m_openError == SQLITE_READONLY_ROLLBACK && (mode == Mode::ReadOnly || mode == Mode::ReadUnchanged))
        return openRecovered(path, mode == Mode::ReadOnly);
    return false;
}

bool Database::openHandle(const QString& file, const QString& path, int flags)
{
    // A connection is used by the thread that opened it alone (checkThread
    // refuses any other), so SQLite takes no lock of its own around each
    // call: a reader of many wide rows spends a tenth to a quarter of its
    // time in that lock otherwise.
    flags |= SQLITE_OPEN_NOMUTEX;
    guardSideNames();
    const QByteArray p = QFile::encodeName(file);
    if (const int rc = sqlite3_open_v2(p.constData(), &m_db, flags, kVfsName); rc != SQLITE_OK) {
        qCWarning(fwLog) << "cannot open database:" << (m_db ? sqlite3_errmsg(m_db) : "out of memory");
        m_openError = m_db ? sqlite3_extended_errcode(m_db) : rc;
        m_openErrno = m_db ? sqlite3_system_errno(m_db) : 0;
        if (m_db)
            sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    m_path = path;
    m_depth = 0;
    m_doomed = false;
    m_owner = QThread::currentThread();
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
    // A database may come from anyone (a client's company file, a backup, a
    // shared configuration folder): what its schema holds runs no function
    // that has effects beyond its value, and no statement may write the
    // schema or the file's pages directly.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return true;
}

bool Database::fileInWriteAheadLogMode(const QString& path)
{
    Database probe;
    return QFileInfo::exists(path) && probe.openHandle(path, path, SQLITE_OPEN_READONLY)
        && probe.keptInWriteAheadLogMode();
}

bool Database::writerLockHeld(const QString& path)
{
    Database probe;
    if (!QFileInfo::exists(path) || !probe.openHandle(path, path, SQLITE_OPEN_READONLY))
        return false;
    sqlite3_file* file = nullptr;
    int held = 0;
    return sqlite3_file_control(probe.m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file
        && file->pMethods && file->pMethods->xCheckReservedLock(file, &held) == SQLITE_OK && held != 0;
}

bool Database::readHead(const QString& path, int bytes, QByteArray* head, qint64* size)
{
    Database probe;
    if (!QFileInfo::exists(path) || !probe.openHandle(path, path, SQLITE_OPEN_READONLY))
        return false;
    sqlite3_file* file = nullptr;
    sqlite3_int64 length = 0;
    if (sqlite3_file_control(probe.m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods || file->pMethods->xFileSize(file, &length) != SQLITE_OK)
        return false;
    *size = length;
    head->resize(qsizetype(std::min<sqlite3_int64>(length, bytes)));
    return head->isEmpty() || file->pMethods->xRead(file, head->data(), int(head->size()), 0) == SQLITE_OK;
}

bool Database::keptInWriteAheadLogMode() const
{
    // Read through SQLite's own handle, before any statement: no lock is
    // taken, no descriptor of the file is opened or closed besides SQLite's.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return false;
    unsigned char header[20] = {};
    const int rc = file->pMethods->xRead(file, header, int(sizeof header), 0);
    if (rc != SQLITE_OK)
        return false; // shorter than a header: a new or empty file
    // The header's write and read versions: 2 is write-ahead log mode.
    return header[18] == 2 || header[19] == 2;
}

bool Database::readable()
{
    // A file that is not a database fails here rather than at first use.
    if (scalar(QStringLiteral("select count(*) from sqlite_master;")).isValid())
        return true;
    const int code = sqlite3_extended_errcode(m_db);
    const int systemErrno = sqlite3_system_errno(m_db);
    close();
    m_openError = code ? code : SQLITE_ERROR;
    m_openErrno = systemErrno;
    return false;
}

// A hot journal stops every reader that may not write: the file is brought
// back to its last commit first, and read from where that was done.
bool Database::openRecovered(const QString& path, bool inPlace)
{
    const Recovery recovery = recoverHotJournal(path, inPlace);
    if (recovery.state == Recovery::State::InUse || recovery.state == Recovery::State::Failed) {
        m_openError = recovery.state == Recovery::State::InUse ? SQLITE_BUSY : SQLITE_READONLY_ROLLBACK;
        m_openErrno = recovery.systemErrno;
        m_openProblem = recovery.why;
        m_openRefusal = unreadableFile(path, m_openError, recovery.why, recovery.systemErrno);
        return false;
    }
    if (!openHandle(recovery.readPath, path, SQLITE_OPEN_READONLY) || !readable())
        return false;
    m_recovered = recovery.copyFolder;
    holdOpen(recovery.readPath);
    return true;
}

void Database::holdOpen(const QString& file)
{
    // From its first read on, a journal that appears beside the file is no
    // crash's (judgeJournal).
    struct stat st {};
    if (m_held || ::stat(QFile::encodeName(file).constData(), &st) != 0)
        return;
    m_held = true;
    m_heldDevice = st.st_dev;
    m_heldInode = st.st_ino;
    noteHeldOpen(m_heldDevice, m_heldInode, 1);
}

void Database::noteCut(sqlite3_stmt* stmt, int col, qint64 bytes)
{
    CutValue cut;
    cut.table = QString::fromUtf8(sqlite3_column_table_name(stmt, col));
    cut.column = QString::fromUtf8(sqlite3_column_origin_name(stmt, col));
    if (cut.column.isEmpty())
        cut.column = QString::fromUtf8(sqlite3_column_name(stmt, col));
    cut.bytes = bytes;
    // The row's key, when the read took it from the same table.
    for (int i = 0, n = sqlite3_column_count(stmt); i < n; ++i) {
        const char* table = sqlite3_column_table_name(stmt, i);
        const char* origin = sqlite3_column_origin_name(stmt, i);
        if (table && origin && QString::fromUtf8(table) == cut.table
            && qstricmp(origin, "pk") == 0) {
            cut.key = sqlite3_column_int64(stmt, i);
            break;
        }
    }
    for (const CutValue& known : std::as_const(m_cut))
        if (known.table == cut.table && known.column == cut.column && known.key == cut.key)
            return;
    // A file of many such values is told by its first ones.
    if (m_cut.size() < 100)
        m_cut.append(cut);
}

TextReadCap::TextReadCap(Database& db, qsizetype bytes) : m_db(db), m_before(db.textReadCap())
{
    if (m_before == 0 || m_before > bytes)
        db.setTextReadCap(bytes);
}

TextReadCap::~TextReadCap() { m_db.setTextReadCap(m_before); }

void Database::close()
{
    if (m_db)
        checkThread();
    m_cache.clear();
    if (m_db) {
        if (m_depth > 0)
            sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    m_db = nullptr;
    if (m_held) {
        noteHeldOpen(m_heldDevice, m_heldInode, -1);
        m_held = false;
    }
    m_recovered.reset();
    m_cut.clear();
    m_depth = 0;
    m_doomed = false;
    m_kept = {};
    m_owner = nullptr;
}

bool Database::checkThread() const
{
    return fw::checkThread(m_owner, "a database connection");
}

QString Database::lastError() const
{
    if (m_kept.code != 0)
        return m_kept.message;
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database not open");
}

int Database::lastErrorCode() const
{
    if (m_kept.code != 0)
        return m_kept.code;
    return m_db ? sqlite3_errcode(m_db) : SQLITE_MISUSE;
}

qint64 Database::changes() const { return m_db ? sqlite3_changes64(m_db) : 0; }

void Database::setBusyTimeout(int ms)
{
    if (m_db)
        sqlite3_busy_timeout(m_db, ms);
}

void Database::noteFailure(int code, int systemErrno)
{
    m_lastFailure = Failure();
    m_lastFailure.code = code;
    m_lastFailure.systemErrno = systemErrno;
    if (m_db) {
        // A file taken away under the connection is told as such, whatever
        // the statement met (SQLite refuses a write to it as read-only).
        int moved = 0;
        if (code == SQLITE_READONLY_DBMOVED
            || (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0))
            m_lastFailure.moved = true;
        if ((code & 0xff) == SQLITE_CONSTRAINT)
            m_lastFailure.constraint = QString::fromUtf8(sqlite3_errmsg(m_db)).left(300);
    }
    ++m_failures;
}

bool Database::refusedOutsideLostTransaction(sqlite3_stmt* stmt)
{
    if (m_depth == 0 || !m_db || !sqlite3_get_autocommit(m_db) || sqlite3_stmt_readonly(stmt))
        return false;
    // The failure kept is the one that ended the transaction.
    ++m_failures;
    m_doomed = true;
    qCWarning(fwLog).noquote() << "sqlite write refused: the transaction was ended by an earlier failure";
    return true;
}

void Database::logFailure(const char* what, const QString& sql)
{
    if (m_db)
        noteFailure(sqlite3_extended_errcode(m_db), sqlite3_system_errno(m_db));
    else
        noteFailure(SQLITE_MISUSE, 0);
    // The statement text holds placeholders only, never the bound values.
    qCWarning(fwLog).noquote() << "sqlite" << what << "failed:" << lastError() << "in:" << sql.left(200);
}

bool Database::exec(const QString& sql, std::initializer_list<QVariant> values)
{
    Statement s(*this, sql);
    if (!s.isValid())
        return false;
    s.bindAll(values);
    return s.exec();
}

QVariant Database::scalar(const QString& sql, std::initializer_list<QVariant> values)
{
    Statement s(*this, sql);
    if (!s.isValid())
        return {};
    s.bindAll(values);
    if (!s.next())
        return {};
    QVariant v = s.value(0);
    return v.isValid() ? v : QVariant(QString());
}

bool Database::tableExists(const QString& table)
{
    const QVariant v = scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name = ?;"), {table});
    return v.toInt() > 0;
}

bool Database::columnExists(const QString& table, const QString& column)
{
    // pragma_table_info takes the table name as a bound argument.
    const QVariant v = scalar(QStringLiteral("select count(*) from pragma_table_info(?) where name = ? COLLATE NOCASE;"),
                              {table, column});
    return v.toInt() > 0;
}

} // namespace fw::sql
