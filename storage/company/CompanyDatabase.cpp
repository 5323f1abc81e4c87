#include "storage/company/CompanyDatabase.h"

#include <QHash>
#include "storage/company/CompanyFile.h"

#include "platform/CheckedFile.h"
#include "platform/Clock.h"
#include "platform/SharedFolder.h"
#include "platform/Log.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"
#include "storage/sqlite/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

#include <cerrno>
#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>

namespace {
const QString kDamaged = fw::storage::kDamagedWords;
} // namespace

CompanyDatabase::CompanyDatabase()
    : m_db(std::make_unique<fw::sql::Database>())
{
}

CompanyDatabase::OpenReason CompanyDatabase::openReason() const
{
    // The schema's verdicts are reasons of their own.
    switch (m_schemaProblem) {
    case SchemaProblem::UnknownVersion: return OpenReason::NewerVersion;
    case SchemaProblem::UpgradeFailed: return OpenReason::UpgradeFailed;
    case SchemaProblem::DiskFull: return OpenReason::DiskFull;
    case SchemaProblem::None: break;
    }
    return m_openReason;
}

fw::Failure CompanyDatabase::failure() const
{
    using R = fw::Failure::Reason;
    fw::Failure f;
    f.path = m_filePath;
    f.words = m_openFailure;
    f.sqliteCode = m_stepFailure.code;
    f.systemErrno = m_stepFailure.systemErrno ? m_stepFailure.systemErrno : m_openErrno;
    f.remedy = m_openRemedy;
    switch (m_schemaProblem) {
    case SchemaProblem::UnknownVersion:
        f.reason = R::NewerVersion;
        return f;
    case SchemaProblem::DiskFull:
        f.reason = R::DiskFull;
        return f;
    case SchemaProblem::UpgradeFailed: {
        // A step that met a read-only file or folder says so; only one whose
        // file was found wrong is an upgrade that failed.
        const R met = fw::sql::reasonOf(m_stepFailure.code, m_stepFailure.systemErrno);
        f.reason = met == R::InUse || met == R::ReadOnly || met == R::NoAccess ? met : R::UpgradeFailed;
        return f;
    }
    case SchemaProblem::None:
        break;
    }
    // An open refused leaves the file as it was (a file made here is removed
    // again); an upgrade's words say so themselves.
    f.unchanged = true;
    switch (m_openReason) {
    case OpenReason::None: f.reason = m_isReady || m_openFailure.isEmpty() ? R::None : R::Other; break;
    case OpenReason::InUse: f.reason = R::InUse; break;
    case OpenReason::Damaged: f.reason = R::Damaged; break;
    case OpenReason::Missing: f.reason = R::Missing; break;
    case OpenReason::NewerVersion: f.reason = R::NewerVersion; break;
    case OpenReason::ReadOnly: f.reason = R::ReadOnly; break;
    case OpenReason::NoAccess: f.reason = R::NoAccess; break;
    case OpenReason::DiskFull: f.reason = R::DiskFull; break;
    case OpenReason::UpgradeFailed: f.reason = R::UpgradeFailed; break;
    case OpenReason::NotCompanyFile: f.reason = R::NotCompanyFile; break;
    case OpenReason::Other: f.reason = R::Other; break;
    }
    if (f.failed() && f.words.isEmpty())
        f.words = QStringLiteral("The company database could not be opened.");
    return f;
}

CompanyDatabase::~CompanyDatabase()
{
    // The connection ends before the claim on the file does.
    if (m_db)
        m_db->close();
}

// ---- statement helpers ----------------------------------------------------

bool CompanyDatabase::run(const QString& sql, std::initializer_list<QVariant> values)
{
    return m_db->exec(sql, values);
}

int CompanyDatabase::intQuery(const QString& sql, std::initializer_list<QVariant> values, int fallback)
{
    fw::sql::Statement s = m_db->prepare(sql);
    if (!s.isValid())
        return fallback;
    s.bindAll(values);
    return s.next() ? s.toInt(0) : fallback;
}

QString CompanyDatabase::textQuery(const QString& sql, std::initializer_list<QVariant> values,
                                   const QString& fallback)
{
    fw::sql::Statement s = m_db->prepare(sql);
    if (!s.isValid())
        return fallback;
    s.bindAll(values);
    return s.next() ? s.text(0) : fallback;
}

void CompanyDatabase::databaseError(int code, const QString& message, bool flag)
{
    qCWarning(fwLog).noquote() << "company database error" << code << message << "flag" << flag;
}

// ---- opening and closing --------------------------------------------------

namespace {
// Whether the file's name leaves no room for SQLite's journal beside it,
// named as the file with "-journal" added; the disk's longest name when so.
long nameTooLongForJournal(const QString& path, int systemErrno)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    const long nameMax = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (systemErrno == ENAMETOOLONG || (nameMax > 0 && name.size() + 8 > nameMax))
        return nameMax > 0 ? nameMax : 255;
    return 0;
}

// Why a file opened for work cannot be written, from what the system said.
QString cannotWriteWords(const QString& path, int systemErrno, int code)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (const long nameMax = nameTooLongForJournal(path, systemErrno))
        return QStringLiteral("The database cannot be changed: its name is too long. Beside the file, SQLite keeps a "
                              "file named as the database with \"-journal\" added, and that name is longer than "
                              "the disk allows (%1 bytes).")
            .arg(nameMax);
    if (systemErrno == ENOSPC || (code & 0xff) == SQLITE_FULL)
        return QStringLiteral("The database cannot be changed: the disk is full (the folder \"%1\").").arg(folder);
    if (systemErrno == EDQUOT)
        return QStringLiteral("The database cannot be changed: your share of the disk is used up (the folder \"%1\").")
            .arg(folder);
    return QStringLiteral("The database cannot be changed: the file or its folder \"%1\" is read-only for you.")
        .arg(folder);
}

CompanyDatabase::OpenReason openReasonOf(fw::Failure::Reason reason)
{
    using O = CompanyDatabase::OpenReason;
    using R = fw::Failure::Reason;
    switch (reason) {
    case R::None: return O::None;
    case R::InUse: return O::InUse;
    case R::Damaged: return O::Damaged;
    case R::Missing: return O::Missing;
    case R::NewerVersion: return O::NewerVersion;
    case R::ReadOnly: return O::ReadOnly;
    case R::NoAccess: return O::NoAccess;
    case R::DiskFull: return O::DiskFull;
    case R::UpgradeFailed: return O::UpgradeFailed;
    case R::NotCompanyFile: return O::NotCompanyFile;
    case R::TooLarge:
    case R::Other: break;
    }
    return O::Other;
}

CompanyDatabase::OpenReason cannotWriteReason(int systemErrno, int code)
{
    if (systemErrno == ENAMETOOLONG)
        return CompanyDatabase::OpenReason::Other;
    switch (fw::sql::reasonOf(code, systemErrno)) {
    case fw::Failure::Reason::DiskFull: return CompanyDatabase::OpenReason::DiskFull;
    case fw::Failure::Reason::NoAccess: return CompanyDatabase::OpenReason::NoAccess;
    default: return CompanyDatabase::OpenReason::ReadOnly;
    }
}
} // namespace

bool CompanyDatabase::Init(const QString& path, bool inUse, bool /*unused*/, bool upgrade,
                           const QString& /*name*/)
{
    m_isReady = false;
    m_checkInUse = inUse;
    Close();
    m_inUseFailure = {};
    m_filePath = path;
    m_openFailure.clear();
    m_openReason = OpenReason::None;
    m_openRemedy = fw::Failure::Remedy::ByReason;
    m_openErrno = 0;
    m_schemaProblem = SchemaProblem::None;
    m_stepFailure = {};

    // The claim belongs to the file, so a file to be made is made first,
    // empty and following its folder (owner-only, or its shared group), before SQLite or a second copy meets it. A
    // reader whose file has gone must not leave an empty file behind.
    const QByteArray encodedPath = QFile::encodeName(path);
    bool madeHere = false;
    if (!QFileInfo::exists(path)) {
        // Behind a folder this account may not enter the file may well be
        // there: it is neither taken for missing nor made.
        if (const QString closed = fw::accessProblem(path, fw::Need::Read); !closed.isEmpty()) {
            qCInfo(fwLog).noquote() << "company database not reachable:" << QFileInfo(path).fileName();
            m_openFailure = closed;
            m_openReason = OpenReason::NoAccess;
            return false;
        }
        if (!upgrade) {
            qCWarning(fwLog).noquote() << "company database cannot be opened:" << QFileInfo(path).fileName();
            m_openFailure = QStringLiteral("The file cannot be opened.");
            m_openReason = OpenReason::Missing;
            return false;
        }
        const int fd = ::open(encodedPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const int made = errno;
        if (fd < 0 && made != EEXIST) {
            qCWarning(fwLog).noquote() << "company database cannot be opened:" << QFileInfo(path).fileName();
            if (fw::isResourceErrno(made)) {
                takeOpenFailure(fw::resourceFailure(made, path,
                                                    QStringLiteral("\"%1\" could not be made")
                                                        .arg(QFileInfo(path).fileName())));
                return false;
            }
            m_openFailure = QStringLiteral("The database could not be made in the folder \"%1\". %2")
                                .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), fw::writeCause(made));
            m_openErrno = made;
            m_openReason = made == ENOENT ? OpenReason::Missing : cannotWriteReason(made, 0);
            return false;
        }
        if (fd >= 0) {
            fw::followFolder(fd, QFileInfo(path).absolutePath());
            ::close(fd);
            madeHere = true;
        }
    }
    auto unmake = [&] {
        QFileInfo made(path);
        if (madeHere && made.size() == 0)
            ::unlink(encodedPath.constData());
    };

    // A file this account may not read or write is not damaged: it is named
    // with its owner and the access missing, and left as it is.
    if (!madeHere) {
        const QString denied = fw::accessProblem(path, fw::Need::ReadWrite);
        if (!denied.isEmpty()) {
            qCInfo(fwLog).noquote() << "company database not accessible:" << QFileInfo(path).fileName();
            // Permission denied, to read or to write: one reason.
            m_openFailure = denied;
            m_openReason = OpenReason::NoAccess;
            return false;
        }
    }

    // One copy of the program works in a file at a time; another one is
    // told who has it before anything is read, written or rolled back.
    fw::sql::FileClaim::Holder holder;
    fw::Failure claimRefused;
    m_claim = fw::sql::FileClaim::take(path, &holder, &claimRefused);
    if (!m_claim) {
        qCInfo(fwLog).noquote() << "company database not claimed:" << QFileInfo(path).fileName();
        // Another copy of the program (or another user) has it.
        takeOpenFailure(claimRefused);
        unmake();
        return false;
    }
    auto refuse = [&, this](OpenReason reason, const QString& why) {
        const bool inUse = fw::sql::isLockCode(m_db->lastErrorCode());
        m_openFailure = inUse ? fw::storage::kInUseSentence : why;
        m_openReason = inUse ? OpenReason::InUse : reason;
        if (inUse)
            m_schemaProblem = SchemaProblem::None;
        m_db->close();
        // A file made here that never became a company file (a full disk
        // met while its tables were made) is not left behind: under the
        // claim no one else wrote in it.
        if (madeHere)
            ::unlink(encodedPath.constData());
        m_claim.reset();
        return false;
    };

    // Only the patterns that may bring a file to the current schema create
    // one; a reader whose file has gone must not leave an empty file behind.
    m_db = std::make_unique<fw::sql::Database>();
    const auto mode = upgrade ? fw::sql::Database::Mode::ReadWriteCreate
                              : fw::sql::Database::Mode::ReadWrite;
    if (!m_db->open(path, mode)) {
        qCWarning(fwLog).noquote() << "company database cannot be opened:" << QFileInfo(path).fileName();
        // By its true cause: a lock, what stands beside it, a file kept in
        // write-ahead log mode, a read the disk could not do, no access, a
        // file gone, one a crash left that could not be recovered; only a
        // file SQLite read and refused is called damaged.
        takeOpenFailure(fw::sql::unreadableFile(path, *m_db));
        m_claim.reset();
        unmake();
        return false;
    }

    // Look before changing anything: a file that is not a database, cut
    // short, or not a company database (another program's, or this
    // program's own settings file) is left exactly as it was. Only what
    // opening relies on is checked here (SQLite refuses a file that is not a
    // database or holds fewer pages than its header counts, and the schema
    // and the version are read), so opening costs the same at any size; the
    // page-by-page check runs on backup, restore and in the background.
    int allTables = -1;
    {
        fw::sql::Statement s = m_db->prepare(QStringLiteral("select count(*) from sqlite_master;"));
        if (s.isValid() && s.next())
            allTables = s.toInt(0);
    }
    if (allTables < 0) {
        // A read the disk could not do, or a log beside the file, is no damage.
        if (const fw::Failure own = fw::sql::whyFailed(path, m_db->lastFailure()); own.failed()) {
            qCWarning(fwLog).noquote() << "company database could not be read:" << QFileInfo(path).fileName();
            m_openRemedy = own.remedy;
            return refuse(openReasonOf(own.reason), own.words);
        }
        qCWarning(fwLog).noquote() << "company database is damaged or not a database:" << QFileInfo(path).fileName();
        return refuse(OpenReason::Damaged, kDamaged);
    }
    // A file from elsewhere acts on nothing: one whose schema holds a
    // trigger or a view, or whose schema cannot be read, is refused before
    // anything else is read.
    if (const fw::Failure foreign = fw::sql::foreignSchema(*m_db, path); foreign.failed()) {
        qCWarning(fwLog).noquote() << "company database holds a trigger or a view:" << QFileInfo(path).fileName();
        m_openRemedy = foreign.remedy;
        return refuse(openReasonOf(foreign.reason), foreign.words);
    }
    const int tables = intQuery(QStringLiteral("select count(*) from sqlite_master where name =?;"),
                                {QStringLiteral("database")}, 0);
    // Every company file holds its accounts beside its database row; the
    // program's own settings file has a "database" table but no accounts.
    const int accounts = intQuery(QStringLiteral("select count(*) from sqlite_master where name =?;"),
                                  {QStringLiteral("logins")}, 0);
    if (allTables > 0 && (tables == 0 || accounts == 0)) {
        qCWarning(fwLog).noquote() << "not a company database:" << QFileInfo(path).fileName();
        return refuse(OpenReason::NotCompanyFile, QStringLiteral("The file is not a Fennowick 1095 company database."));
    }
    bool ok = true;
    if (tables == 0) {
        ok = update(1);
    } else if (upgrade) {
        verifySchema();
        ok = upgradeInOneUnit();
    }
    if (!ok)
        return refuse(OpenReason::Other, m_openFailure);
    // A file made here gets them now.
    if (tables == 0)
        createReadIndexes();

    // Opening for work marks the file in use and, since a backup copy opened
    // for work is a working database from then on, clears its backup mark:
    // one statement, so one commit.
    if (m_checkInUse && !run(QStringLiteral("update database set in_Use = ?, isBackup = ?;"), {1, 0})) {
        // SQLite opens a read-only file for reading without a word, and a
        // read-only folder refuses the journal: every later change would be
        // lost, so such a file is not opened for work.
        qCWarning(fwLog).noquote() << "company database cannot be written:" << QFileInfo(path).fileName();
        // A cause of its own (no descriptor left for the journal, a name
        // beside the file taken) is told as such, never as a read-only file.
        if (const fw::Failure own = fw::sql::whyFailed(path, m_db->lastFailure()); own.failed()) {
            m_openRemedy = own.remedy;
            refuse(openReasonOf(own.reason), own.words);
            m_openErrno = own.systemErrno;
            return false;
        }
        const int systemErrno = sqlite3_system_errno(m_db->handle());
        const OpenReason reason = cannotWriteReason(systemErrno, m_db->lastErrorCode());
        const QString words = cannotWriteWords(path, systemErrno, m_db->lastErrorCode());
        refuse(reason, words);
        m_openErrno = systemErrno;
        if (nameTooLongForJournal(path, systemErrno))
            m_openRemedy = fw::Failure::Remedy::ShorterName;
        return false;
    }
    if (m_checkInUse)
        m_inUseStored = 1;
    markOpened();
    return true;
}

QString CompanyDatabase::recordWords(const QString& table)
{
    static const QHash<QString, QString> words{
        {QStringLiteral("companies_B"), QStringLiteral("the 1094-B employer")},
        {QStringLiteral("Companies_B_Issuer"), QStringLiteral("the 1094-B employer's issuer")},
        {QStringLiteral("companies_C_1"), QStringLiteral("the 1094-C employer")},
        {QStringLiteral("companies_C_2"), QStringLiteral("the 1094-C employer's monthly information")},
        {QStringLiteral("companies_C_3"), QStringLiteral("the 1094-C employer's group members")},
        {QStringLiteral("recipient_B_1"), QStringLiteral("the 1095-B recipient")},
        {QStringLiteral("recipient_B_2"), QStringLiteral("the 1095-B recipient's covered individuals")},
        {QStringLiteral("recipient_B_3"), QStringLiteral("the 1095-B recipient's sponsor")},
        {QStringLiteral("recipient_C_1"), QStringLiteral("the 1095-C employee")},
        {QStringLiteral("recipient_C_2"), QStringLiteral("the 1095-C employee's monthly offer")},
        {QStringLiteral("recipient_C_3"), QStringLiteral("the 1095-C employee's covered individuals")},
        {QStringLiteral("transmitter"), QStringLiteral("the transmitter")},
        {QStringLiteral("logins"), QStringLiteral("the user account")},
        {QStringLiteral("database"), QStringLiteral("the database's own row")},
    };
    return words.value(table, QStringLiteral("the row of the table \"%1\"").arg(table));
}

bool CompanyDatabase::openReadOnly(const QString& path) { return openToRead(path, false); }

bool CompanyDatabase::openUnchanged(const QString& path) { return openToRead(path, true); }

bool CompanyDatabase::openToRead(const QString& path, bool unchanged)
{
    Close();
    m_checkInUse = false;
    m_filePath = path;
    m_openFailure.clear();
    m_openReason = OpenReason::None;
    m_openRemedy = fw::Failure::Remedy::ByReason;
    m_openErrno = 0;
    m_schemaProblem = SchemaProblem::None;
    m_stepFailure = {};
    // A folder on the way this account may not enter is told as such,
    // before a file it hides is called missing.
    if (const QString denied = fw::accessProblem(path, fw::Need::Read); !denied.isEmpty()) {
        m_openFailure = denied;
        m_openReason = OpenReason::NoAccess;
        return false;
    }
    if (!QFileInfo::exists(path)) {
        m_openFailure = QStringLiteral("The file cannot be found.");
        m_openReason = OpenReason::Missing;
        return false;
    }
    if (!m_db->open(path, unchanged ? fw::sql::Database::Mode::ReadUnchanged : fw::sql::Database::Mode::ReadOnly)) {
        // A file a crash left unfinished is read once recovered; one that
        // could not be recovered is not known to be damaged.
        takeOpenFailure(fw::sql::unreadableFile(path, *m_db));
        return false;
    }
    if (const fw::Failure foreign = fw::sql::foreignSchema(*m_db, path); foreign.failed()) {
        qCWarning(fwLog).noquote() << "company database holds a trigger or a view:" << QFileInfo(path).fileName();
        m_db->close();
        takeOpenFailure(foreign);
        return false;
    }
    if (!m_db->tableExists(QStringLiteral("database"))) {
        m_db->close();
        m_openFailure = QStringLiteral("The file is not a Fennowick 1095 company database.");
        m_openReason = OpenReason::NotCompanyFile;
        return false;
    }
    markOpened();
    return !refuseUnknownVersion();
}

void CompanyDatabase::takeOpenFailure(const fw::Failure& why)
{
    m_openFailure = why.words;
    m_openReason = openReasonOf(why.reason);
    m_openRemedy = why.remedy;
    m_openErrno = why.systemErrno;
}

void CompanyDatabase::markOpened()
{
    m_isReady = true;
    // The opening holds the claim from now on: it ends with the opening.
    m_opening = std::make_shared<fw::CompanyOpening>(fw::CompanyOpening{this, m_filePath, std::move(m_claim), {}});
}

fw::CompanyFile CompanyDatabase::opening() const
{
    return m_isReady ? fw::CompanyFile(m_opening) : fw::CompanyFile();
}

void CompanyDatabase::Close()
{
    // Every window that held this opening now holds none; the claim is let
    // go of once the connection has ended.
    std::shared_ptr<fw::sql::FileClaim> claim = m_opening ? m_opening->claim : std::move(m_claim);
    m_opening.reset();
    if (m_checkInUse && m_isReady)
        SetInUse(0);
    m_db->close();
    claim.reset();
    m_claim.reset();
    m_dbIsOpen = false;
    m_isReady = false;
    m_inUseStored = -1;
    m_inUseRefused = -1;
}

void CompanyDatabase::verifySchema()
{
    // Reads the version and checks nothing; the upgrade decides.
    intQuery(QStringLiteral("select current_version from database;"), {}, 0);
}

// ---- the database row ------------------------------------------------------

bool CompanyDatabase::SetName(const QString& name)
{
    fw::sql::Transaction t(*m_db);
    if (t.ok() && run(QStringLiteral("update database set name = ?;"), {name}))
        t.commit();
    return true;
}

QString CompanyDatabase::GetName()
{
    return textQuery(QStringLiteral("select name from database;"), {}, QString(QLatin1String("")));
}

QString CompanyDatabase::GetPath() const { return m_db->path(); }

bool CompanyDatabase::SetYear(int year)
{
    run(QStringLiteral("update database set year = ?;"), {year});
    return true;
}

int CompanyDatabase::GetYear() { return intQuery(QStringLiteral("select year from database;"), {}, 0); }

bool CompanyDatabase::SetInUse(int count)
{
    count = std::max(count, 0);
    if (!m_db->isOpen())
        return false;
    if (count == m_inUseStored)
        return true;
    if (count == m_inUseRefused)
        return false;
    const fw::sql::FailureWatch watch(*m_db);
    if (run(QStringLiteral("update database set in_Use = ?;"), {count})) {
        m_inUseStored = count;
        m_inUseRefused = -1;
        return true;
    }
    m_inUseStored = -1;
    m_inUseRefused = count;
    m_inUseFailure = fw::storage::failureOf(GetPath(), watch, QStringLiteral("The file did not take the change."));
    return false;
}

fw::Failure CompanyDatabase::takeInUseFailure()
{
    return std::exchange(m_inUseFailure, fw::Failure());
}

int CompanyDatabase::GetInUseCount()
{
    return intQuery(QStringLiteral("select in_Use from database;"), {}, -1);
}

bool CompanyDatabase::SetBackup(int flag)
{
    // A mark that is already set costs no commit.
    run(QStringLiteral("update database set isBackup = ?1 where isBackup is not ?1;"), {flag});
    return true;
}

bool CompanyDatabase::IsBackup()
{
    return intQuery(QStringLiteral("select isBackup from database;"), {}, 0) == 1;
}

// ---- the employer list -----------------------------------------------------

int CompanyDatabase::GetCompanyList(QList<COMPANYLISTSTRUCT>& list, bool reportFlag)
{
    auto fill = [&](const QString& sql) {
        list.clear();
        fw::sql::Statement s = m_db->prepare(sql);
        int position = 0;
        while (s.next()) {
            COMPANYLISTSTRUCT entry;
            entry.setCompanyPK(s.toInt(QStringLiteral("pk")));
            entry.setLocationInList(position++);
            entry.setCompanyName(s.text(QStringLiteral("name")));
            entry.setFed_Id(fwDatabase::Decrypt(s.text(QStringLiteral("EIN"))));
            list.append(entry);
        }
        if (s.failed())
            databaseError(-1, QStringLiteral("Unable to select the company list."), reportFlag);
        return position;
    };
    int added = fill(QStringLiteral("select *from companies_B order by pk,name"));
    if (added == 0)
        added = fill(QStringLiteral("select *from companies_C_1 order by pk,name"));
    return added;
}

// ---- key allocation --------------------------------------------------------

int CompanyDatabase::nextKey(const QString& table)
{
    const int count = intQuery(QStringLiteral("select count(*) as newest from %1;").arg(table), {}, 0);
    if (count <= 0)
        return 0;
    return intQuery(QStringLiteral("select max(PK) as newest from %1;").arg(table), {}, -1) + 1;
}

// ---- legacy payroll operations ---------------------------------------------

int CompanyDatabase::GetVersion(bool flag)
{
    fw::sql::Statement s = m_db->prepare(QStringLiteral("select version from version;"));
    if (s.next())
        return s.toInt(0);
    databaseError(-1, QStringLiteral("Version not found."), flag);
    return -1;
}

QString CompanyDatabase::GetFedId()
{
    return fwDatabase::Decrypt(
        textQuery(QStringLiteral("select FedID from companyInfo;"), {}, QString(QLatin1String(""))));
}

bool CompanyDatabase::SetID(int id)
{
    if (id == 0) {
        id = int(QRandomGenerator::global()->bounded(std::numeric_limits<int>::max()));
        if (id == 0)
            id = 1;
    }
    run(QStringLiteral("update database set id = ?;"), {id});
    return true;
}

int CompanyDatabase::GetID() { return intQuery(QStringLiteral("select id from database;"), {}, 0); }

int CompanyDatabase::GetNextCompanyPK()
{
    if (intQuery(QStringLiteral("select count(*) as newPK from companyInfo;"), {}, 0) <= 0)
        return 0;
    return intQuery(QStringLiteral("select max(PK) as newPK from companyInfo;"), {}, -1) + 1;
}

int CompanyDatabase::GetCompanyPKfromName(const QString& name)
{
    return intQuery(QStringLiteral("select PK from companyInfo   where deleted = 0 and Name = (?);"), {name}, 0);
}

int CompanyDatabase::GetCompanyPKfromID(const QString& id)
{
    return intQuery(QStringLiteral("select PK from companyInfo   where deleted = 0 and FedID = (?);"),
                    {fwDatabase::Encrypt(id)}, 0);
}

bool CompanyDatabase::SetRecentCompanyPK(int key)
{
    run(QStringLiteral("update recentCompany set companyInfoFK = ?;"), {key});
    return true;
}

int CompanyDatabase::GetRecentCompanyPK(int)
{
    return intQuery(QStringLiteral("select companyInfoFK from recentCompany;"), {}, -1);
}

bool CompanyDatabase::DeleteCompany(int key)
{
    run(QStringLiteral("update companyInfo set deleted = ? where PK = ?;"), {1, key});
    return true;
}

bool CompanyDatabase::PurgeCompanies()
{
    fw::sql::Transaction t(*m_db);
    if (!t.ok())
        return true;
    QList<int> keys;
    {
        fw::sql::Statement s = m_db->prepare(QStringLiteral("select PK from companyInfo where deleted = ?;"));
        s.bind(1, 1);
        while (s.next())
            keys.append(s.toInt(0));
    }
    for (int key : keys)
        run(QStringLiteral("delete from companyInfo where PK = ?;"), {key});
    t.commit();
    return true;
}

bool CompanyDatabase::Log(int companyKey, int employeeKey, int kind, const QString& shortText,
                          const QString& longText, int isError, int isWarning)
{
    const int key = intQuery(QStringLiteral("select max(logPK) from log;"), {}, -1) + 1;
    const QDateTime now = fw::Clock::now();
    const QString stamp = QLocale::system().toString(now, QLocale::ShortFormat);
    QString text = shortText;
    if (isWarning == 0)
        text += QStringLiteral(" : WARNING - Database in use");
    run(QStringLiteral("insert into log values (?, ?, ?, ?, ?, ?, ?, ?, ?);"),
        {key, stamp, companyKey, employeeKey, kind, text, longText, isError, isWarning});
    return true;
}

bool CompanyDatabase::PurgeLog()
{
    fw::sql::Transaction t(*m_db);
    if (t.ok() && run(QStringLiteral("delete from log;")))
        t.commit();
    return true;
}

int CompanyDatabase::NumberOfEmployees(int key)
{
    fw::sql::Statement s = m_db->prepare(QStringLiteral("select companyInfoFK from employee where companyInfoFK = ?;"));
    s.bind(1, key);
    int n = 0;
    while (s.next())
        ++n;
    return n;
}
