// The main window and work that stops: the desktop session's end (SIGTERM,
// SIGHUP) closes the program as Quit does, leaving no claim, no in-use mark
// and no half of a change behind; and a change a program stopped in the
// middle of, found as the file is opened, is undone and told once, to that
// file's opening alone, and only in its own file: a colleague's copy put in
// its place, as many changes ahead, takes nothing of it.

#include "app/BackgroundTask.h"
#include "app/RecordAccess.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DashboardStore.h"
#include "platform/JobProgress.h"
#include "platform/Platform.h"
#include "records/RecipientGENInfo.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/DatabaseFile.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/import/ImportCaps.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HotJournal.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stoppedwork {

const QStringList kPeople{QStringLiteral("Avery"), QStringLiteral("Brook"), QStringLiteral("Cole")};

databaseInfo entryOf(const QString& path)
{
    databaseInfo e;
    e.setName(QStringLiteral("Acme"));
    e.setPath(path);
    e.setYear(2025);
    return e;
}

QStringList peopleIn(const QString& path)
{
    fw::sql::Database db;
    if (!db.open(path, fw::sql::Database::Mode::ReadOnly))
        return {QStringLiteral("<cannot open>")};
    QStringList out;
    fw::sql::Statement s = db.prepare(QStringLiteral("select Lname from recipient_B_1 order by pk;"));
    while (s.next())
        out << s.text(0);
    return out;
}

QStringList claimsBeside(const QString& path)
{
    return QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral(".fw1095-*")}, QDir::Files | QDir::Hidden);
}

// Killed at a step of a commit, as a crash or a power cut stops it there:
// just before or just after the file's first page (the page that counts
// the change, which SQLite writes first of all the commit's pages) reached
// the file, or as the journal was about to be removed (every page written
// and synced). SQLite's own system calls for those are replaced through its
// VFS, and act once armed, for the file known by its device and inode.
enum class CommitStep { None, FirstPageToBeWritten, FirstPageWritten, JournalToBeRemoved };
std::atomic<CommitStep> g_killedInCommit{CommitStep::None};
dev_t g_commitDevice = 0;
ino_t g_commitInode = 0;
using Pwrite64Call = ssize_t (*)(int, const void*, size_t, off64_t);
using UnlinkCall = int (*)(const char*);
Pwrite64Call g_pwrite64 = nullptr;
UnlinkCall g_unlink = nullptr;

bool isCommittingFile(const struct stat& st) { return st.st_dev == g_commitDevice && st.st_ino == g_commitInode; }

ssize_t pwriteKillingAtFirstPage(int fd, const void* data, size_t n, off64_t at)
{
    struct stat st {};
    const bool firstPage = at == 0 && ::fstat(fd, &st) == 0 && isCommittingFile(st);
    if (firstPage && g_killedInCommit == CommitStep::FirstPageToBeWritten)
        ::raise(SIGKILL);
    const ssize_t written = g_pwrite64(fd, data, n, at);
    if (firstPage && g_killedInCommit == CommitStep::FirstPageWritten)
        ::raise(SIGKILL);
    return written;
}

int unlinkKillingBeforeJournal(const char* path)
{
    const QByteArray name(path);
    struct stat st {};
    if (g_killedInCommit == CommitStep::JournalToBeRemoved && name.endsWith("-journal")
        && ::stat(name.chopped(8).constData(), &st) == 0 && isCommittingFile(st))
        ::raise(SIGKILL);
    return g_unlink(path);
}

// False when SQLite's calls could not be replaced.
bool killInCommitOf(const QString& path)
{
    struct stat st {};
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall)
        return false;
    g_commitDevice = st.st_dev;
    g_commitInode = st.st_ino;
    g_pwrite64 = reinterpret_cast<Pwrite64Call>(vfs->xGetSystemCall(vfs, "pwrite64"));
    g_unlink = reinterpret_cast<UnlinkCall>(vfs->xGetSystemCall(vfs, "unlink"));
    return g_pwrite64 && g_unlink
        && vfs->xSetSystemCall(vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(pwriteKillingAtFirstPage))
        == SQLITE_OK
        && vfs->xSetSystemCall(vfs, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(unlinkKillingBeforeJournal))
        == SQLITE_OK;
}

// The rows of a table stored (SQLITE_INSERT) or changed (SQLITE_UPDATE)
// until the process is killed in the middle of the work, or, with a step
// of the commit to come, until that step is armed.
int g_killedAt = 0;
const char* g_killedIn = "recipient_B_1";
int g_changesBeforeKill = 0;
CommitStep g_thenInCommit = CommitStep::None;

void killAtChange(void*, int op, const char*, const char* table, sqlite3_int64)
{
    if (op != g_killedAt || std::strcmp(table, g_killedIn) != 0 || --g_changesBeforeKill != 0)
        return;
    if (g_thenInCommit == CommitStep::None)
        ::raise(SIGKILL);
    g_killedInCommit = g_thenInCommit;
}

// Once the import is told complete, the blanks around what it stored are
// removed: killed there, as the 1,500th person's are.
struct KilledAfterImport : fw::import::ScriptedQuestions {
    void message(const QString& title, const QString& text) override
    {
        ScriptedQuestions::message(title, text);
        if (title == QLatin1String("Import Complete")) {
            g_killedAt = SQLITE_UPDATE;
            g_changesBeforeKill = 1500;
        }
    }
};

// A window's Save of the file's first person, renamed last, through the
// store every window's Save goes through.
bool saveFirstPersonAs(CompanyDatabase& db, const QString& last)
{
    RecipientGENInfo r = db.getGENRecipientInfo(0);
    r.setLName(last);
    return fw::storeOrTell(&db, QStringLiteral("The recipient could not be saved."), QStringLiteral("The recipient"),
                           QStringLiteral("Recipient"), [&] { return db.updateGENRecipientInfo(r); });
}

// Imports 3,000 people ("Imported <n>", with a blank after each where
// blanks) from a file beside the file at path into its only employer, as
// the program's import does, on a cache so small that the pages of the
// change reach the file long before a commit would write them (its big
// write). Killed as the update hook and the commit's steps say.
void importPeople(CompanyDatabase& db, const QString& path, bool blanks, KilledAfterImport& q)
{
    using namespace fw::import;
    QByteArray lines;
    for (int i = 0; i < 3000; ++i)
        lines += "Ann\tImported " + QByteArray::number(i) + (blanks ? " \n" : "\n");
    q.file = QFileInfo(path).absolutePath() + QStringLiteral("/people.txt");
    QFile file(q.file);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size())
        return;
    file.close();
    q.firstLineAnswers = {false};
    sqlite3_exec(db.db().handle(), "PRAGMA cache_size = 2;", nullptr, nullptr, nullptr);
    sqlite3_update_hook(db.db().handle(), killAtChange, nullptr);
    EmployeeImportSetup setup = employerZeroSetup(ImportKind::GenEmployee, Separator::Tab,
                                                  caps(ImportKind::GenEmployee, {0, 2}));
    runEmployeeImport(db, setup, q);
}

qint64 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        return -1;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return qint64(p[0]) << 24 | qint64(p[1]) << 16 | qint64(p[2]) << 8 | qint64(p[3]);
}

// A file's change count (its header's), -1 when it cannot be read.
qint64 changeCount(const QString& path)
{
    QByteArray head;
    qint64 size = 0;
    return fw::sql::Database::readHead(path, 100, &head, &size) ? bigEndian32(head, 24) : -1;
}

// The change count of a journal's database as its change began, from the
// original of its first page where SQLite would play it back; -1 when not
// there. The journal is read segment by segment, each a head on a sector's
// boundary (its page count at 8, the sector and page sizes at 20 and 24)
// and its pages after the head's sector, each with its number before it
// and its checksum after; a segment whose head counts none was not synced,
// and is not played.
qint64 countAsTheChangeBegan(const QString& journal)
{
    const QByteArray bytes = fw::test::fileBytes(journal);
    const qint64 sector = bigEndian32(bytes, 20);
    const qint64 record = bigEndian32(bytes, 24) + 8;
    for (qint64 at = 0; sector > 0 && record > 8 && at + sector <= bytes.size();) {
        const qint64 declared = bigEndian32(bytes, at + 8);
        if (declared == 0)
            break;
        const qint64 pages = declared == 0xffffffff ? (bytes.size() - at - sector) / record : declared;
        for (qint64 i = 0, page = at + sector; i < pages && page + record <= bytes.size(); ++i, page += record)
            if (bigEndian32(bytes, page) == 1)
                return bigEndian32(bytes, page + 4 + 24);
        at = (at + sector + pages * record + sector - 1) / sector * sector;
    }
    return -1;
}

// An office's company file at path: one employer, and kPeople followed by
// 1,200 more ("Person <n>"), stored in one unit; its people. An import into
// it changes pages the file held before all through its write (its
// people's index), so the journal holds its first page, synced, long
// before the commit, as it does in a file of thousands.
QStringList makeOfficeFile(const QString& path)
{
    kit::World::makeFile(path, QStringLiteral("Acme"));
    CompanyDatabase db;
    if (!db.Init(path, false, false, false, QString()))
        return {};
    CompanyGENInfo employer;
    employer.setName1(QStringLiteral("Acme Inc"));
    employer.setTaxID1(QStringLiteral("12-3456789"));
    QStringList people = kPeople;
    for (int i = 0; i < 1200; ++i)
        people << QStringLiteral("Person %1").arg(i, 4, 10, QLatin1Char('0'));
    fw::sql::Transaction unit(db.db());
    if (!db.insertCompanyInfo(employer))
        return {};
    for (const QString& last : std::as_const(people)) {
        RecipientGENInfo r;
        r.setLName(last);
        r.setName(QStringLiteral("Al"));
        r.setCompany_FK(employer.getPK());
        if (!db.insertGENRecipientInfo(r))
            return {};
    }
    return unit.commit() ? people : QStringList();
}

// A company file opened in a main window of this process, given saves
// Saves (its first person renamed "<as> <n>"), and closed.
bool openSaveAndClose(const QString& path, int saves, const QString& as)
{
    AppDelegate w;
    if (!w.OpenDatabaseAt(entryOf(path)))
        return false;
    for (int i = 1; i <= saves; ++i)
        if (!saveFirstPersonAs(w.companyDatabase(), QStringLiteral("%1 %2").arg(as).arg(i)))
            return false;
    return w.CloseDatabase();
}

// The journal's note in the claim file at path as an earlier version wrote
// it: its line of the page the commit wrote blanked (the note keeps its
// length, padded with line ends). False when there was none.
bool withoutCommitNote(const QString& path)
{
    QFile claim(path);
    if (!claim.open(QIODevice::ReadWrite))
        return false;
    QByteArray text = claim.readAll();
    const qsizetype at = text.indexOf("\ncommit=");
    const qsizetype end = at < 0 ? -1 : text.indexOf('\n', at + 1);
    if (end < 0)
        return false;
    text.replace(at + 1, end - at, QByteArray(end - at, '\n'));
    return claim.seek(0) && claim.write(text) == text.size();
}

// SQLite's own full check of the file, run as it is: "ok" for a sound one.
QString integrityOf(const QString& path)
{
    fw::sql::Database db;
    if (!db.open(path, fw::sql::Database::Mode::ReadOnly))
        return QStringLiteral("<cannot open>");
    return db.scalar(QStringLiteral("pragma integrity_check;")).toString();
}

// Copies every file of folder (the company file, its journal, its claim)
// into a folder of its own, each a new file; the company file's path there.
QString folderCopied(const QString& folder, const QString& elsewhere)
{
    if (!QDir().mkpath(elsewhere))
        return QString();
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (!QFile::copy(folder + QLatin1Char('/') + name, elsewhere + QLatin1Char('/') + name))
            return QString();
    return elsewhere + QStringLiteral("/Acme 2025.db");
}

} // namespace stoppedwork

// A copy of the program with the file at the first argument open in its
// main window, where the user makes as many Saves as the second says (the
// first person renamed "Mine <n>"), then a last change that the third names
// ("save": one more such Save; "delete": the Delete of the second person),
// killed where the fourth says: "as its commit wrote the first page", or
// "as its journal was to be removed" (every page of the commit written).
FW_CHILD_ROLE(stoppedwork_saves_then_change_killed)
{
    using namespace stoppedwork;
    QApplication app(channel.argc, channel.argv);
    kit::World world;
    const QString path = channel.args.value(0);
    const int saves = channel.args.value(1).toInt();
    AppDelegate w;
    if (!w.OpenDatabaseAt(entryOf(path))) {
        channel.say(QStringLiteral("not opened: ") + world.boxes.told());
        return 1;
    }
    CompanyDatabase& db = w.companyDatabase();
    for (int i = 1; i <= saves; ++i)
        if (!saveFirstPersonAs(db, QStringLiteral("Mine %1").arg(i))) {
            channel.say(QStringLiteral("not saved: ") + world.boxes.told());
            return 1;
        }
    if (!killInCommitOf(path)) {
        channel.say("SQLite's system calls could not be replaced");
        return 1;
    }
    g_killedInCommit = channel.args.value(3) == QLatin1String("as its commit wrote the first page")
        ? CommitStep::FirstPageWritten
        : CommitStep::JournalToBeRemoved;
    if (channel.args.value(2) == QLatin1String("delete")) {
        fw::JobProgress progress;
        dashboard::deleteRecipients(db, fw::FormFamily::GEN, {db.getGENRecipientInfo(1).getPK()}, progress);
    } else {
        saveFirstPersonAs(db, QStringLiteral("Mine %1").arg(saves + 1));
    }
    channel.say("not killed");
    return 2;
}

// A copy of the program importing 3,000 people from a file into the file at
// the first argument (its only employer's), killed as it stores the
// 1,500th, or with "blanks" as the second, once the import is stored, as
// it removes the blanks around the 1,500th person's name: its cache so
// small that the pages of a change reach the file long before a commit
// would write them.
FW_CHILD_ROLE(stoppedwork_import_killed)
{
    using namespace fw::import;
    QCoreApplication app(channel.argc, channel.argv);
    fw::test::useTestSettings();
    const QString path = channel.args.value(0);
    CompanyDatabase db;
    if (!db.Init(path, true, true, true, QString())) {
        channel.say(QStringLiteral("not opened: ") + db.openFailure());
        return 1;
    }
    const bool afterImport = channel.args.value(1) == QLatin1String("blanks");
    if (!afterImport) {
        stoppedwork::g_killedAt = SQLITE_INSERT;
        stoppedwork::g_changesBeforeKill = 1500;
    }
    stoppedwork::KilledAfterImport q;
    stoppedwork::importPeople(db, path, afterImport, q);
    channel.say(QStringLiteral("not killed: ") + q.messages.join(QLatin1Char('\n')));
    return 2;
}

// A copy of the program with the file at the first argument open in its
// main window, where the user makes as many Saves as the second says (the
// first person renamed "Mine <n>") and then imports 3,000 people, killed
// where the third says: "in its big write" (as it stores the 1,500th), "as
// its commit was to write the first page", "as its commit wrote the first
// page" or "as its journal was to be removed" (every page of the commit
// written).
FW_CHILD_ROLE(stoppedwork_saves_then_import_killed)
{
    using namespace stoppedwork;
    QApplication app(channel.argc, channel.argv);
    kit::World world;
    const QString path = channel.args.value(0);
    const QString killedAt = channel.args.value(2);
    AppDelegate w;
    if (!w.OpenDatabaseAt(entryOf(path))) {
        channel.say(QStringLiteral("not opened: ") + world.boxes.told());
        return 1;
    }
    CompanyDatabase& db = w.companyDatabase();
    for (int i = 1; i <= channel.args.value(1).toInt(); ++i)
        if (!saveFirstPersonAs(db, QStringLiteral("Mine %1").arg(i))) {
            channel.say(QStringLiteral("not saved: ") + world.boxes.told());
            return 1;
        }
    g_killedAt = SQLITE_INSERT;
    g_changesBeforeKill = 1500;
    if (killedAt != QLatin1String("in its big write")) {
        g_changesBeforeKill = 3000;
        g_thenInCommit = killedAt == QLatin1String("as its commit was to write the first page")
            ? CommitStep::FirstPageToBeWritten
            : killedAt == QLatin1String("as its commit wrote the first page") ? CommitStep::FirstPageWritten
                                                                              : CommitStep::JournalToBeRemoved;
        if (!killInCommitOf(path)) {
            channel.say("SQLite's system calls could not be replaced");
            return 1;
        }
    }
    KilledAfterImport q;
    importPeople(db, path, false, q);
    channel.say(QStringLiteral("not killed: ") + q.messages.join(QLatin1Char('\n')));
    return 2;
}

// A copy of the program saving the first person of the file at the first
// argument renamed, as a window's Save stores its record, killed as the
// save changes the person's second row (its covered individuals'): its
// cache so small that the page of the first row reaches the file before.
FW_CHILD_ROLE(stoppedwork_save_killed)
{
    QCoreApplication app(channel.argc, channel.argv);
    fw::test::useTestSettings();
    CompanyDatabase db;
    if (!db.Init(channel.args.value(0), true, true, true, QString())) {
        channel.say(QStringLiteral("not opened: ") + db.openFailure());
        return 1;
    }
    RecipientGENInfo r = db.getGENRecipientInfo(1);
    r.setLName(QStringLiteral("Saved"));
    sqlite3_exec(db.db().handle(), "PRAGMA cache_size = 2;", nullptr, nullptr, nullptr);
    stoppedwork::g_killedAt = SQLITE_UPDATE;
    stoppedwork::g_killedIn = "recipient_B_2";
    stoppedwork::g_changesBeforeKill = 1;
    sqlite3_update_hook(db.db().handle(), stoppedwork::killAtChange, nullptr);
    fw::storeOrTell(&db, QStringLiteral("The recipient could not be saved."), QStringLiteral("The recipient"),
                    QStringLiteral("Recipient"), [&] { return db.updateGENRecipientInfo(r); });
    channel.say("not killed");
    return 2;
}

// A copy of the program with the file at the first argument open in its
// main window until its session ends, doing what the second says: nothing
// ("idle": says "open"), a job storing people in one unit until it is
// stopped ("job": says "working"), or a question no one answers
// ("question": says "asking").
FW_CHILD_ROLE(stoppedwork_window)
{
    QApplication app(channel.argc, channel.argv);
    kit::World world;
    const QString path = channel.args.value(0);
    const QString doing = channel.args.value(1);
    AppDelegate w;
    if (!w.OpenDatabaseAt(stoppedwork::entryOf(path))) {
        channel.say(QStringLiteral("not opened: ") + world.boxes.told());
        return 1;
    }
    fw::JobProgress progress;
    if (doing == QLatin1String("job")) {
        QTimer::singleShot(0, &w, [&] {
            fw::runJob(QStringLiteral("Import"), progress, fw::JobFile::company(path), [&](fw::JobContext& job) {
                CompanyDatabase& db = job.company();
                fw::sql::Transaction unit(db.db());
                for (int i = 0; !job.cancelled(); ++i) {
                    RecipientGENInfo r;
                    r.setCompany_FK(0);
                    r.setLName(QStringLiteral("Half %1").arg(i));
                    if (!db.insertGENRecipientInfo(r))
                        return;
                    if (i == 20)
                        channel.say("working");
                    QThread::msleep(2);
                }
            });
        });
    } else if (doing == QLatin1String("question")) {
        world.platform().answerModal([&](QWidget*) {
            channel.say("asking");
            QEventLoop wait;
            QTimer look;
            QObject::connect(&look, &QTimer::timeout, &wait, [&] {
                if (fw::Platform::modalRunsEnded())
                    wait.quit();
            });
            look.start(10);
            wait.exec();
            return 8;
        });
        QTimer::singleShot(0, &w, [] {
            QWidget question;
            fw::platform().runModal(&question);
        });
    } else {
        channel.say("open");
    }
    return QApplication::exec();
}

class TestStoppedWork : public QObject {
    Q_OBJECT

    std::unique_ptr<kit::World> world;

private slots:
    void init()
    {
        world = std::make_unique<kit::World>();
        AppDelegate::hooks() = AppDelegate::Hooks();
    }
    void cleanup() { world.reset(); }

    // SIGTERM and SIGHUP (a shutdown, a logout, a closed terminal) end the
    // program as Quit does, whatever it is doing: a job's change is rolled
    // back, a question no one answers ends, and the file is let go of: no
    // claim beside it, no in-use mark in it, nothing of the stopped job.
    void theSessionsEndClosesAsQuitDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("doing");
        QTest::addColumn<QByteArray>("saying");
        QTest::newRow("SIGTERM, the window idle") << SIGTERM << "idle" << QByteArray("open");
        QTest::newRow("SIGHUP, the window idle") << SIGHUP << "idle" << QByteArray("open");
        QTest::newRow("SIGTERM, a job storing in the file") << SIGTERM << "job" << QByteArray("working");
        QTest::newRow("SIGHUP, a question no one answers") << SIGHUP << "question" << QByteArray("asking");
    }

    void theSessionsEndClosesAsQuitDoes()
    {
        using namespace stoppedwork;
        QFETCH(int, signal);
        QFETCH(QString, doing);
        QFETCH(QByteArray, saying);
        const QString path = world->path(QStringLiteral("dbs/Acme 2025.db"));
        kit::World::makeFileWithPeople(path, QStringLiteral("Acme"), kPeople);
        fw::test::Child window("stoppedwork_window", {path, doing});
        const QByteArray said = window.nextLine();
        QVERIFY2(said == saying, said.constData());
        QCOMPARE(claimsBeside(path).size(), 1);

        QCOMPARE(::kill(window.pid(), signal), 0);
        QCOMPARE(window.finish(), 0);
        QCOMPARE(claimsBeside(path), QStringList());
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
        QCOMPARE(kit::World::read(path).inUse, 0);
        QCOMPARE(peopleIn(path), kPeople);
    }

    // A change a program stopped in the middle of is undone as the file is
    // opened, and told once, as the file opens: the program's own with what
    // it was where the note beside the file says so (its claim still
    // there), one no note names (a SQLite tool's, or the program's whose
    // claim went) as a record played back as SQLite does, which may have
    // been another file's: never that the file holds what it held before.
    void anUnfinishedChangeIsUndoneAsTheFileOpens_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QStringList>("told");
        const QStringList unnoted{QStringLiteral("a change that a program stopped in the middle of"),
                                  QStringLiteral("nothing noted whose it was"),
                                  QStringLiteral("If it was this file's own record, that change is undone; if it "
                                                 "was another file's, parts of that file are in \"Acme 2025.db\" now"),
                                  QStringLiteral("if the change was work of yours in Fennowick 1095")};
        QTest::newRow("a SQLite tool's") << "tool" << unnoted;
        QTest::newRow("the program's own change, its claim beside the file")
            << "own"
            << QStringList{QStringLiteral("Fennowick 1095 stopped in the middle of a change to \"Acme 2025.db\""),
                           QStringLiteral("holds what it held before that change began"),
                           QStringLiteral("If you were changing the file then")};
        QTest::newRow("the program's own import killed in its write, its claim beside the file")
            << "import"
            << QStringList{QStringLiteral("Fennowick 1095 stopped in the middle of an import into \"Acme 2025.db\""),
                           QStringLiteral("Fennowick 1095 undid the import"),
                           QStringLiteral("holds what it held before the import began, and nothing of that "
                                          "import is in it"),
                           QStringLiteral("Run the import again.")};
        QTest::newRow("the program's own Save killed in its write, its claim beside the file")
            << "save"
            << QStringList{QStringLiteral("Fennowick 1095 stopped in the middle of saving a record of one of its "
                                          "windows into \"Acme 2025.db\""),
                           QStringLiteral("Fennowick 1095 undid the save"),
                           QStringLiteral("holds what it held before that save"),
                           QStringLiteral("Make that change again in its window and save it.")};
        QTest::newRow("the program's own import killed in its write, its claim removed")
            << "import, claim removed" << unnoted;
    }

    void anUnfinishedChangeIsUndoneAsTheFileOpens()
    {
        using namespace stoppedwork;
        QFETCH(QString, left);
        QFETCH(QStringList, told);
        const QString path = world->path(QStringLiteral("dbs/Acme 2025.db"));
        kit::World::makeFileWithPeople(path, QStringLiteral("Acme"), kPeople);
        const QString change = QStringLiteral("update recipient_B_1 set Lname = 'Half'; create table filler (b);"
                                              "insert into filler values (randomblob(300000));");
        if (left == QLatin1String("tool")) {
            QVERIFY(fw::test::leaveOtherProgramsHotJournal(path, change));
        } else if (left == QLatin1String("own")) {
            QVERIFY(fw::test::leaveHotJournal(path, change));
        } else {
            const QByteArray before = fw::test::fileBytes(path);
            fw::test::Child killed(left == QLatin1String("save") ? "stoppedwork_save_killed"
                                                                 : "stoppedwork_import_killed",
                                   {path});
            const QByteArray said = killed.readAll();
            QVERIFY2(killed.finish() == -1 - SIGKILL, said.constData());
            QVERIFY(fw::test::hotJournalBeside(path));
            QVERIFY(fw::test::fileBytes(path) != before);
            QCOMPARE(claimsBeside(path).size(), 1);
            if (left.endsWith(QLatin1String("claim removed")))
                QVERIFY(QFile::remove(QFileInfo(path).absolutePath() + QLatin1Char('/') + claimsBeside(path).value(0)));
        }
        AppDelegate w;
        QVERIFY(w.OpenDatabaseAt(entryOf(path)));
        QCOMPARE(w.listedEmployees().size(), kPeople.size());
        QVERIFY(!w.companyDatabase().db().tableExists(QStringLiteral("filler")));
        QCOMPARE(world->boxes.boxes.size(), 1);
        const QString words = world->boxes.told();
        QVERIFY2(words.startsWith(QStringLiteral("An unfinished change was undone.")), qPrintable(words));
        for (const QString& expected : std::as_const(told) + QStringList{QStringLiteral("\"Acme 2025.db-journal\"")})
            QVERIFY2(words.contains(expected), qPrintable(words));
        // Only a note shows the record was this file's.
        QCOMPARE(words.contains(QLatin1String("holds what it held before")),
                 !words.contains(QLatin1String("nothing noted whose it was")));
        QVERIFY(w.CloseDatabase());
        QVERIFY(w.OpenDatabaseAt(entryOf(path)));
        QCOMPARE(world->boxes.boxes.size(), 1);
        QVERIFY(w.CloseDatabase());
        QCOMPARE(peopleIn(path), kPeople);
        QVERIFY(fw::sql::checkDatabaseFile(path).sound());
    }

    // The program killed once an import was stored and told complete, as it
    // removed the blanks around what the import stored: the opening undoes
    // that removal alone. Every imported person stays, blanks and all, and
    // the words, its claim beside the file or not, neither call the change
    // the import nor ask to do again what the file already holds (an import
    // run again stores its people twice).
    void aChangeAfterAnImportIsNotToldAsTheImport_data()
    {
        QTest::addColumn<bool>("claimRemoved");
        QTest::addColumn<QString>("told");
        QTest::newRow("its claim beside the file")
            << false << QStringLiteral("Fennowick 1095 stopped in the middle of a change to \"Acme 2025.db\"");
        QTest::newRow("its claim removed") << true << QStringLiteral("nothing noted whose it was");
    }

    void aChangeAfterAnImportIsNotToldAsTheImport()
    {
        using namespace stoppedwork;
        QFETCH(bool, claimRemoved);
        QFETCH(QString, told);
        const QString path = world->path(QStringLiteral("dbs/Acme 2025.db"));
        kit::World::makeFileWithPeople(path, QStringLiteral("Acme"), kPeople);
        fw::test::Child killed("stoppedwork_import_killed", {path, QStringLiteral("blanks")});
        const QByteArray said = killed.readAll();
        QVERIFY2(killed.finish() == -1 - SIGKILL, said.constData());
        QVERIFY(fw::test::hotJournalBeside(path));
        QCOMPARE(claimsBeside(path).size(), 1);
        if (claimRemoved)
            QVERIFY(QFile::remove(QFileInfo(path).absolutePath() + QLatin1Char('/') + claimsBeside(path).value(0)));
        AppDelegate w;
        QVERIFY(w.OpenDatabaseAt(entryOf(path)));
        QCOMPARE(world->boxes.boxes.size(), 1);
        const QString words = world->boxes.told();
        for (const QString& expected : {QStringLiteral("An unfinished change was undone."), told,
                                        QStringLiteral("make again only what is not in it")})
            QVERIFY2(words.contains(expected), qPrintable(words));
        for (const char* wrong : {"import into", "undid the import", "nothing of that import", "do it again"})
            QVERIFY2(!words.contains(QLatin1String(wrong)), qPrintable(words));
        QVERIFY(w.CloseDatabase());
        const QStringList people = peopleIn(path);
        QCOMPARE(people.size(), kPeople.size() + 3000);
        QCOMPARE(people.mid(0, kPeople.size()), kPeople);
        QCOMPARE(people.value(kPeople.size()), QStringLiteral("Imported 0 "));
        QCOMPARE(people.constLast(), QStringLiteral("Imported 2999 "));
        QVERIFY(fw::sql::checkDatabaseFile(path).sound());
    }

    // The user opens the file, makes a Save, and an import is killed: in
    // its big write, as its commit was to write the first page (the page
    // that counts the change noted, not written), as it wrote it (the file
    // counting the change already), or as its journal was to be removed (the
    // whole import in the file). The file itself, its claim beside it, its
    // folder copied elsewhere (new inodes, the claim named by the old one),
    // its claim removed or its claim as an earlier version noted it (with no
    // word of the page the commit wrote), opens with the import undone and
    // told, holding what the Save left, and whole.
    void theCrashedFileIsRolledBackWhereverItsImportStopped_data()
    {
        QTest::addColumn<QString>("killedAt");
        QTest::addColumn<QString>("place");
        for (const char* killedAt : {"in its big write", "as its commit was to write the first page",
                                     "as its commit wrote the first page", "as its journal was to be removed"})
            for (const char* place : {"its claim beside it", "its folder copied", "its claim removed"})
                QTest::addRow("killed %s, %s", killedAt, place)
                    << QString::fromLatin1(killedAt) << QString::fromLatin1(place);
        QTest::newRow("killed as its commit wrote the first page, its claim noted by an earlier version")
            << QStringLiteral("as its commit wrote the first page") << QStringLiteral("an earlier version's claim");
    }

    void theCrashedFileIsRolledBackWhereverItsImportStopped()
    {
        using namespace stoppedwork;
        QFETCH(QString, killedAt);
        QFETCH(QString, place);
        const QString folder = world->path(QStringLiteral("dbs"));
        const QString path = folder + QStringLiteral("/Acme 2025.db");
        QStringList people = makeOfficeFile(path);
        QVERIFY(!people.isEmpty());
        const qint64 countAsMade = changeCount(path);
        fw::test::Child killed("stoppedwork_saves_then_import_killed", {path, QStringLiteral("1"), killedAt});
        const QByteArray said = killed.readAll();
        QVERIFY2(killed.finish() == -1 - SIGKILL, said.constData());
        QVERIFY(fw::test::hotJournalBeside(path));
        // Killed where meant: the file counts the import once its commit
        // wrote the first page.
        const qint64 importBegan = countAsTheChangeBegan(path + QStringLiteral("-journal"));
        QVERIFY(importBegan > countAsMade);
        const bool firstPageWritten = killedAt == QLatin1String("as its commit wrote the first page")
            || killedAt == QLatin1String("as its journal was to be removed");
        QCOMPARE(changeCount(path), importBegan + (firstPageWritten ? 1 : 0));
        QString opened = path;
        if (place == QLatin1String("its folder copied")) {
            const QString elsewhere = world->path(QStringLiteral("elsewhere"));
            QVERIFY(QDir().mkpath(elsewhere));
            const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            QCOMPARE(names.filter(QStringLiteral(".fw1095-")).size(), 1);
            for (const QString& name : names)
                QVERIFY(QFile::copy(folder + QLatin1Char('/') + name, elsewhere + QLatin1Char('/') + name));
            opened = elsewhere + QStringLiteral("/Acme 2025.db");
        } else if (place == QLatin1String("its claim removed")) {
            QCOMPARE(claimsBeside(path).size(), 1);
            QVERIFY(QFile::remove(folder + QLatin1Char('/') + claimsBeside(path).value(0)));
        } else if (place == QLatin1String("an earlier version's claim")) {
            QCOMPARE(claimsBeside(path).size(), 1);
            QVERIFY(withoutCommitNote(folder + QLatin1Char('/') + claimsBeside(path).value(0)));
        }

        AppDelegate w;
        QVERIFY2(w.OpenDatabaseAt(entryOf(opened)), qPrintable(world->boxes.told()));
        QCOMPARE(world->boxes.boxes.size(), 1);
        const QString words = world->boxes.told();
        QVERIFY2(words.startsWith(QStringLiteral("An unfinished change was undone.")), qPrintable(words));
        QVERIFY2(words.contains(place == QLatin1String("its claim removed")
                                    ? QStringLiteral("nothing noted whose it was")
                                    : QStringLiteral("Fennowick 1095 undid the import")),
                 qPrintable(words));
        QCOMPARE(w.listedEmployees().size(), people.size());
        QVERIFY(w.CloseDatabase());
        people[0] = QStringLiteral("Mine 1");
        QCOMPARE(peopleIn(opened), people);
        QVERIFY(!QFileInfo::exists(opened + QStringLiteral("-journal")));
        QVERIFY(fw::sql::checkDatabaseFile(opened).sound());
    }

    // The user makes one Save (or two) and an import is killed; a colleague
    // opened a copy of the same starting file, made as many Saves and closed
    // it: it counts exactly one change more than the file did as the import
    // began, and its first page is not the one the import's commit wrote.
    // Put in the crashed file's place, copied over it (the same inode, and
    // so the claim that notes the journal) or renamed into place, it takes
    // nothing of the journal: the opening refuses it in words that undo
    // nothing, and leaves the file and the journal byte for byte; moved
    // away, the file opens holding what the colleague's copy held, whole.
    void aColleaguesCopyAsManyChangesAheadTakesNoJournal_data()
    {
        QTest::addColumn<int>("saves");
        QTest::addColumn<QString>("killedAt");
        QTest::addColumn<bool>("copiedOver");
        for (const int saves : {1, 2})
            for (const bool copiedOver : {true, false})
                QTest::addRow("%d Save(s), killed in its big write, %s", saves,
                              copiedOver ? "copied over it" : "renamed into place")
                    << saves << QStringLiteral("in its big write") << copiedOver;
        QTest::newRow("1 Save, killed as its commit wrote the first page, copied over it")
            << 1 << QStringLiteral("as its commit wrote the first page") << true;
    }

    void aColleaguesCopyAsManyChangesAheadTakesNoJournal()
    {
        using namespace stoppedwork;
        QFETCH(int, saves);
        QFETCH(QString, killedAt);
        QFETCH(bool, copiedOver);
        const QString folder = world->path(QStringLiteral("dbs"));
        const QString path = folder + QStringLiteral("/Acme 2025.db");
        const QStringList people = makeOfficeFile(path);
        QVERIFY(!people.isEmpty());
        const QString colleague = world->path(QStringLiteral("laptop/Acme 2025.db"));
        QVERIFY(QDir().mkpath(QFileInfo(colleague).absolutePath()) && QFile::copy(path, colleague));

        fw::test::Child killed("stoppedwork_saves_then_import_killed", {path, QString::number(saves), killedAt});
        const QByteArray said = killed.readAll();
        QVERIFY2(killed.finish() == -1 - SIGKILL, said.constData());
        QVERIFY(fw::test::hotJournalBeside(path));
        const QString journal = path + QStringLiteral("-journal");
        const QByteArray journalLeft = fw::test::fileBytes(journal);
        const qint64 importBegan = countAsTheChangeBegan(journal);
        QCOMPARE(changeCount(path), importBegan + (killedAt == QLatin1String("in its big write") ? 0 : 1));

        QVERIFY(openSaveAndClose(colleague, saves, QStringLiteral("Theirs")));
        QCOMPARE(changeCount(colleague), importBegan + 1);
        const QStringList colleaguesPeople = peopleIn(colleague);
        QCOMPARE(colleaguesPeople.value(0), QStringLiteral("Theirs %1").arg(saves));
        const QByteArray colleaguesBytes = fw::test::fileBytes(colleague);

        QVERIFY(fw::test::putCopyInPlace(colleague, path, copiedOver));

        {
            AppDelegate w;
            QVERIFY(!w.OpenDatabaseAt(entryOf(path)));
            const QString words = world->boxes.told();
            for (const char* told : {"holds a change begun in another database, not in \"Acme 2025.db\"",
                                     "nothing of that change is in \"Acme 2025.db\"",
                                     "\"Acme 2025.db\" then opens as it is, holding what it holds now"})
                QVERIFY2(words.contains(QLatin1String(told)), qPrintable(words));
            for (const char* wrong : {"undone", "undid", "damaged"})
                QVERIFY2(!words.contains(QLatin1String(wrong)), qPrintable(words));
        }
        QCOMPARE(fw::test::fileBytes(path), colleaguesBytes);
        QCOMPARE(fw::test::fileBytes(journal), journalLeft);

        // As the words say: the journal moved away, the file opens as it is.
        QVERIFY(QFile::rename(journal, world->path(QStringLiteral("kept-journal"))));
        world->boxes.boxes.clear();
        AppDelegate w;
        QVERIFY2(w.OpenDatabaseAt(entryOf(path)), qPrintable(world->boxes.told()));
        QCOMPARE(world->boxes.boxes.size(), 0);
        QCOMPARE(w.listedEmployees().size(), people.size());
        QVERIFY(w.CloseDatabase());
        QCOMPARE(peopleIn(path), colleaguesPeople);
        QVERIFY(fw::sql::checkDatabaseFile(path).sound());
    }

    // The user makes one Save (or two), then one more Save of one field, or
    // the Delete of one person, stopped after its pages were written (its
    // first page among them, the journal still there) and killed. A
    // colleague opened a copy of the same starting file, made as many Saves
    // and closed it: her copy counts as many changes as the crashed file,
    // and its first page would be the crashed commit's byte for byte but for
    // the stamp each commit leaves there. The crashed file itself, where it
    // is, its folder copied elsewhere or its claim removed, opens with the
    // change undone; the
    // colleague's copy put in its place (copied over it, renamed into place,
    // or copied over it and the folder's three files copied elsewhere)
    // takes nothing of the journal: refused in words that undo nothing, the
    // file and the journal left byte for byte, and, the journal moved away,
    // it opens holding what her copy held. Every file is sound by SQLite's
    // own full check.
    void aColleaguesCopyAsManySmallSavesAheadTakesNoJournal_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("saves");
        QTest::addColumn<QString>("killedAt");
        QTest::addColumn<QString>("place");
        const char* const journalToGo = "as its journal was to be removed";
        for (const char* change : {"save", "delete"})
            for (const int saves : {1, 2})
                for (const char* place : {"the file itself", "the file itself, its folder copied",
                                          "the file itself, its claim removed", "the colleague's copied over it",
                                          "the colleague's renamed into place",
                                          "the colleague's copied over it, the folder copied"})
                    QTest::addRow("%s after %d Save(s), %s", change, saves, place)
                        << QString::fromLatin1(change) << saves << QString::fromLatin1(journalToGo)
                        << QString::fromLatin1(place);
        for (const char* change : {"save", "delete"})
            for (const char* place : {"the file itself", "the colleague's copied over it"})
                QTest::addRow("%s after 1 Save, killed as its commit wrote the first page, %s", change, place)
                    << QString::fromLatin1(change) << 1 << QStringLiteral("as its commit wrote the first page")
                    << QString::fromLatin1(place);
    }

    void aColleaguesCopyAsManySmallSavesAheadTakesNoJournal()
    {
        using namespace stoppedwork;
        QFETCH(QString, change);
        QFETCH(int, saves);
        QFETCH(QString, killedAt);
        QFETCH(QString, place);
        const QString folder = world->path(QStringLiteral("dbs"));
        const QString path = folder + QStringLiteral("/Acme 2025.db");
        kit::World::makeFileWithPeople(path, QStringLiteral("Acme"), kPeople);
        const QString colleague = world->path(QStringLiteral("laptop/Acme 2025.db"));
        QVERIFY(QDir().mkpath(QFileInfo(colleague).absolutePath()) && QFile::copy(path, colleague));

        fw::test::Child killed("stoppedwork_saves_then_change_killed",
                               {path, QString::number(saves), change, killedAt});
        const QByteArray said = killed.readAll();
        QVERIFY2(killed.finish() == -1 - SIGKILL, said.constData());
        QVERIFY(fw::test::hotJournalBeside(path));
        const QString journal = path + QStringLiteral("-journal");
        const qint64 changeBegan = countAsTheChangeBegan(journal);
        QVERIFY(changeBegan > 0);
        QCOMPARE(changeCount(path), changeBegan + 1);
        // What the file held before the killed change.
        QStringList mine = kPeople;
        mine[0] = QStringLiteral("Mine %1").arg(saves);

        QString opened = path;
        QStringList expected = mine;
        QByteArray putBytes;
        const bool itself = place.startsWith(QLatin1String("the file itself"));
        if (!itself) {
            QVERIFY(openSaveAndClose(colleague, saves, QStringLiteral("Theirs")));
            QCOMPARE(changeCount(colleague), changeCount(path));
            expected = peopleIn(colleague);
            QCOMPARE(expected.value(0), QStringLiteral("Theirs %1").arg(saves));
            putBytes = fw::test::fileBytes(colleague);
            QVERIFY(fw::test::putCopyInPlace(colleague, path, !place.contains(QLatin1String("renamed"))));
        }
        if (place.endsWith(QLatin1String("claim removed"))) {
            QCOMPARE(claimsBeside(path).size(), 1);
            QVERIFY(QFile::remove(folder + QLatin1Char('/') + claimsBeside(path).value(0)));
        }
        if (place.endsWith(QLatin1String("folder copied"))) {
            opened = folderCopied(folder, world->path(QStringLiteral("elsewhere")));
            QVERIFY(!opened.isEmpty());
            QCOMPARE(claimsBeside(opened).size(), 1);
        }
        const QString openedJournal = opened + QStringLiteral("-journal");
        const QByteArray journalLeft = fw::test::fileBytes(openedJournal);

        if (itself) {
            AppDelegate w;
            QVERIFY2(w.OpenDatabaseAt(entryOf(opened)), qPrintable(world->boxes.told()));
            QCOMPARE(world->boxes.boxes.size(), 1);
            const QString words = world->boxes.told();
            QVERIFY2(words.startsWith(QStringLiteral("An unfinished change was undone.")), qPrintable(words));
            // Only a note shows the record was this file's.
            const bool noted = !place.endsWith(QLatin1String("claim removed"));
            QVERIFY2(words.contains(noted ? QStringLiteral("holds what it held before")
                                          : QStringLiteral("nothing noted whose it was")),
                     qPrintable(words));
            QVERIFY2(!noted || !words.contains(QLatin1String("damaged")), qPrintable(words));
            QVERIFY(w.CloseDatabase());
            QVERIFY(!QFileInfo::exists(openedJournal));
        } else {
            {
                AppDelegate w;
                QVERIFY(!w.OpenDatabaseAt(entryOf(opened)));
                const QString words = world->boxes.told();
                for (const char* told : {"holds a change begun in another database, not in \"Acme 2025.db\"",
                                         "nothing of that change is in \"Acme 2025.db\"",
                                         "its first page is not the one that change wrote",
                                         "\"Acme 2025.db\" then opens as it is, holding what it holds now"})
                    QVERIFY2(words.contains(QLatin1String(told)), qPrintable(words));
                for (const char* wrong : {"undone", "undid", "damaged"})
                    QVERIFY2(!words.contains(QLatin1String(wrong)), qPrintable(words));
            }
            QCOMPARE(fw::test::fileBytes(opened), putBytes);
            QCOMPARE(fw::test::fileBytes(openedJournal), journalLeft);
            // As the words say: the journal moved away, the file opens as
            // it is.
            QVERIFY(QFile::rename(openedJournal, world->path(QStringLiteral("kept-journal"))));
            world->boxes.boxes.clear();
            AppDelegate w;
            QVERIFY2(w.OpenDatabaseAt(entryOf(opened)), qPrintable(world->boxes.told()));
            QCOMPARE(world->boxes.boxes.size(), 0);
            QVERIFY(w.CloseDatabase());
        }
        QCOMPARE(peopleIn(opened), expected);
        QCOMPARE(integrityOf(opened), QStringLiteral("ok"));
        QVERIFY(fw::sql::checkDatabaseFile(opened).sound());
    }

    // A change undone belongs to the file it was undone in: undone in one
    // file as a reader opened it (no window told of it), that file deleted,
    // and another company file made at its freed inode, the other file's
    // opening tells of no change undone.
    void anUndoneChangeIsNeverToldOfAnotherFileAtItsInode()
    {
        using namespace stoppedwork;
        const QString folder = world->path(QStringLiteral("dbs"));
        const QString crashed = folder + QStringLiteral("/Acme 2025.db");
        kit::World::makeFileWithPeople(crashed, QStringLiteral("Acme"), kPeople);
        const QString made = world->path(QStringLiteral("made/Bravo 2025.db"));
        kit::World::makeFileWithPeople(made, QStringLiteral("Bravo"), {QStringLiteral("Dale")});
        const QByteArray madeBytes = fw::test::fileBytes(made);
        QVERIFY(fw::test::leaveOtherProgramsHotJournal(
            crashed, QStringLiteral("update recipient_B_1 set Lname = 'Half'; create table filler (b);"
                                    "insert into filler values (randomblob(300000));")));
        QCOMPARE(peopleIn(crashed), kPeople);
        QVERIFY(!QFileInfo::exists(crashed + QStringLiteral("-journal")));
        QVERIFY(world->boxes.boxes.isEmpty());

        struct stat gone {};
        QCOMPARE(::stat(QFile::encodeName(crashed).constData(), &gone), 0);
        QVERIFY(QFile::remove(crashed));
        // The next files made in the folder, until one has the freed inode.
        QString other;
        QStringList tried;
        for (int i = 0; i < 50 && other.isEmpty(); ++i) {
            const QString name = folder + QStringLiteral("/Bravo %1.db").arg(i);
            const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            QVERIFY(fd >= 0);
            struct stat st {};
            if (::fstat(fd, &st) == 0 && st.st_dev == gone.st_dev && st.st_ino == gone.st_ino) {
                const ssize_t written = ::write(fd, madeBytes.constData(), size_t(madeBytes.size()));
                ::close(fd);
                QCOMPARE(written, ssize_t(madeBytes.size()));
                other = name;
            } else {
                ::close(fd);
                tried << name;
            }
        }
        for (const QString& name : std::as_const(tried))
            QFile::remove(name);
        if (other.isEmpty())
            QSKIP("the file system gave no new file the freed inode");

        AppDelegate w;
        QVERIFY2(w.OpenDatabaseAt(entryOf(other)), qPrintable(world->boxes.told()));
        QVERIFY2(world->boxes.boxes.isEmpty(), qPrintable(world->boxes.told()));
        QCOMPARE(peopleIn(other), QStringList{QStringLiteral("Dale")});
    }
};

FW_TEST_MAIN(TestStoppedWork)
#include "tst_stoppedwork.moc"
