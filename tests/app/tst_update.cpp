// The update check against a real HTTP server on loopback: version database,
// the offers, URL download, and the signed patch download and unpack.

#include "app/AppDatabase.h"
#include "app/BackgroundTask.h"
#include "app/ModalWindow.h"
#include "app/PatchArchive.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "app/UpdateCheck.h"
#include "app/UrlDownload.h"
#include "app/VersionDatabase.h"
#include "platform/Folders.h"
#include "platform/InstallSettings.h"
#include "platform/JobProgress.h"
#include "platform/MessageBoxService.h"
#include "platform/qt/HttpExchange.h"
#include "platform/qt/QtPlatform.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/app/CountingSession.h"
#include "tests/app/FakeFileAccess.h"
#include "platform/ScratchArea.h"
#include "tests/storage/FreshCompanyFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTimer>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QtEndian>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <sys/inotify.h>
#include <QRandomGenerator>
#include <csignal>
#include <thread>
#include <unistd.h>

#include <minizip/zip.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <atomic>
#include <memory>

using fw::test::LoopbackHttp;
using fw::test::TestEnv;

namespace {

// Scripted questions, real HTTP.
class LoopbackPlatform : public fw::test::ScriptedPlatform {
public:
    // The URL is noted before it is sent, so a request that fails counts too. urlDownload relies
    // on this: it expects one noted request for a 404 and none when the address or the destination
    // is empty.
    fw::HttpReply httpGet(const QUrl& url, int timeoutMs) override
    {
        httpRequests << url;
        return m_qt.httpGet(url, timeoutMs);
    }
    // A HEAD request goes through to the real network code but is not added to httpRequests here,
    // so the tests' counts are about GETs.
    fw::HttpReply httpHead(const QUrl& url, int timeoutMs) override { return m_qt.httpHead(url, timeoutMs); }

private:
    fw::QtPlatform m_qt;
};

// Network requests that hang until the test lets them answer, as with a
// network whose name lookups time out. Every request is answered from body.
class HangingPlatform : public fw::test::ScriptedPlatform {
public:
    // It starts with no permits, so each request blocks until the test releases one; one permit
    // answers one request. A start-up check asks twice, first whether the network can be reached
    // and then for the version file, which is why tests release two.
    QSemaphore release;
    // The requesting thread reads this without a lock, so it has to be filled before a check is
    // started.
    QByteArray body;
    // Both are atomic because the requests count them on a worker thread while the test thread
    // polls them.
    std::atomic<int> asked{0}, answered{0};
    fw::HttpReply httpGet(const QUrl&, int) override { return hang(); }
    fw::HttpReply httpHead(const QUrl&, int) override { return hang(); }

private:
    // The count in asked goes up before the wait and answered after it. A test can thus tell a
    // request that is hanging (asked 1, answered 0) from one that was let through.
    fw::HttpReply hang()
    {
        ++asked;
        release.acquire();
        ++answered;
        return fw::HttpReply{200, body, {}};
    }
};

// One box as it was shown. Parts that a kind of box does not pass, such as the button titles of
// fwMessageBox, stay empty, and the image of NewMessageDialog is recorded as 0.
struct Box {
    QString caption, details, title, yesTitle, noTitle;
    int style = 0;
    int image = 0;
    // Set only from the link argument of fwMessageBox_2; the other two kinds of box record false.
    bool patchLink = false;
};

// Answers boxes from a queue; an unanswered box answers its style value, as
// a box that cannot be made does.
class QueuedBoxes : public fw::MessageBoxService {
public:
    // The object registers itself on construction and takes itself out on destruction, so boxes
    // reach it exactly as long as it lives. Two of them at a time would not nest: the end of the
    // inner one leaves no service at all.
    QueuedBoxes() { fw::setMessageBoxService(this); }
    ~QueuedBoxes() override { fw::setMessageBoxService(nullptr); }
    // Taken from the front, one for each box. In these tests 2 accepts an offer and 16 declines
    // it. A queue that is empty at the end shows that each scripted question was really asked.
    QList<int> answers;
    QList<Box> shown;
    // Captions in the order shown, so one comparison checks which boxes came, how many and in what
    // order.
    QStringList captions() const
    {
        QStringList out;
        for (const Box& b : shown)
            out << b.caption;
        return out;
    }
    // With answers {2} a box of style 10 gets 2 and empties the queue; the next box of style 10
    // then gets 10. A box without a scripted answer therefore cannot block the test.
    int next(int style) { return answers.isEmpty() ? style : answers.takeFirst(); }
    int fwMessageBox(const QString& c, const QString& d, int style, const QString& t, int image, bool) override
    {
        shown.append({c, d, t, {}, {}, style, image, false});
        return next(style);
    }
    int fwMessageBox_2(const QString& c, const QString& d, int style, const QString& t, int image, const QString& yes,
                       const QString& no, bool, bool link) override
    {
        // The braces fill Box in the order of its fields, where title and button titles come
        // before style and image, unlike the order of the parameters.
        shown.append({c, d, t, yes, no, style, image, link});
        return next(style);
    }
    int NewMessageDialog(const QString& c, const QString& d, int style, const QString& t, bool, bool) override
    {
        shown.append({c, d, t, {}, {}, style, 0, false});
        return next(style);
    }
};

// One row of versionList. The defaults describe 25.0.1 for 2025 with efile 0, which the check
// takes as the version installed; raising patch to 2 is enough to make it offer a patch.
struct VersionRow {
    int year = 2025, efile = 0, major = 25, update = 0, patch = 1;
    QString patchUrl, patchFile;
};
// What a version database is made from. Left as it is, it yields "Latest version is installed."; a
// test changes only the value it is about.
struct VersionFixture {
    int version = 1;
    QList<VersionRow> rows = {VersionRow{}};
    int recentMajor = 25, recentUpdate = 0, recentPatch = 1;
    // False leaves the table out while the version number still says 1, so the schema does not
    // match its own version.
    bool mostRecentTable = true;
    QString updatePage = QStringLiteral("https://site.test/buy-mac");
};

// Builds a real SQLite file at path, returns its bytes and removes it again. The path is only
// scratch space, so callers can use the same one over and over, and the server hands out the bytes
// from memory.
QByteArray versionDatabase(const QString& path, const VersionFixture& f)
{
    QFile::remove(path);
    {
        // The inner scope ends the life of the database object before the file is read below, so
        // the bytes are those of a finished file.
        fw::sql::Database db;
        // A fixture that cannot be made ends the whole run; going on would look like a fault in
        // the update check.
        if (!db.open(path))
            qFatal("cannot make %s", qPrintable(path));
        db.exec(QStringLiteral("create table version (version INT);"));
        db.exec(QStringLiteral("insert into version values (?);"), {f.version});
        db.exec(QStringLiteral(
            "create table versionList (year INT, efile INT, majorVers INT, updateVers INT, patchVers INT, "
            "macPatchWebPageURL TEXT, macPatchURL TEXT, macPatchFileName TEXT, winPatchWebPageURL TEXT, "
            "winPatchURL TEXT, winPatchFileName TEXT);"));
        db.exec(QStringLiteral("create index versionListIndex on versionList(year);"));
        // The Windows columns hold other addresses than the Mac ones. A check that read the wrong
        // column would ask a host or open a page that no test expects.
        for (const VersionRow& r : f.rows)
            db.exec(QStringLiteral("insert into versionList values (?,?,?,?,?,?,?,?,?,?,?);"),
                    {r.year, r.efile, r.major, r.update, r.patch, QStringLiteral("https://site.test/patch-mac"),
                     r.patchUrl, r.patchFile, QStringLiteral("https://site.test/patch-win"),
                     QStringLiteral("https://win.test/patch.exe"), QStringLiteral("patch.exe")});
        if (f.mostRecentTable) {
            db.exec(QStringLiteral("create table mostRecentVersion (majorVers INT, updateVers INT, patchVers INT, "
                                   "macUpdateWebPageURL TEXT, winUpdateWebPageURL TEXT);"));
            // The pages end in buy-mac and buy-win, so the address opened in offers() shows which
            // column was used.
            db.exec(QStringLiteral("insert into mostRecentVersion values (?,?,?,?,?);"),
                    {f.recentMajor, f.recentUpdate, f.recentPatch, f.updatePage,
                     QStringLiteral("https://site.test/buy-win")});
        }
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    file.close();
    QFile::remove(path);
    return bytes;
}

// For a symbolic link the content is the target, as in {"link", "/etc", true}.
struct ZipEntry {
    QByteArray name;
    QByteArray content;
    bool symlink = false;
};

// Packs the entries in the order given and returns the bytes of the archive. Names are written
// exactly as passed, so a test can make entries such as "../x" that ordinary tools would change.
QByteArray zipArchive(const QString& path, const QList<ZipEntry>& entries)
{
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z)
        qFatal("cannot make zip");
    for (const ZipEntry& e : entries) {
        zip_fileinfo info{};
        // Unix mode in the upper half; made-by host 3 (Unix).
        info.external_fa = (e.symlink ? 0120777u : 0100644u) << 16;
        // Raw is 0, so minizip deflates the data itself, and the negative window bits leave out
        // the zlib header, as zip entries require. Host 3 tells a reader that the upper half of
        // external_fa holds a Unix mode; without it a link entry would not be known as one. The
        // last 0 keeps the sizes in their 32-bit header fields, which unpackChecksEachEntrysSize
        // overwrites.
        zipOpenNewFileInZip4_64(z, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                3 << 8, 0, 0);
        zipWriteInFileInZip(z, e.content.constData(), unsigned(e.content.size()));
        zipCloseFileInZip(z);
    }
    // Closing writes the central directory, without which the file is no readable archive, so the
    // bytes are read only after this.
    zipClose(z, nullptr);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    f.close();
    QFile::remove(path);
    return bytes;
}

// Signs with the test key from the fixtures and returns the raw 64 bytes, without any encoding. No
// digest is named, because the key's own scheme signs the message in one step.
QByteArray sign(const QByteArray& bytes)
{
    QFile pem(TestEnv::fixture(QStringLiteral("update_signing_test_key.pem")));
    pem.open(QIODevice::ReadOnly);
    const QByteArray text = pem.readAll();
    // The BIO only points into text and makes no copy, so text has to live until the key has been
    // read.
    BIO* bio = BIO_new_mem_buf(text.constData(), int(text.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    QByteArray sig(64, '\0');
    // On entry this is the room in the buffer; the signing call sets it to the length written.
    size_t len = size_t(sig.size());
    // The key is tested first, so a fixture that could not be read stops here before the null key
    // is used.
    if (!key || EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) != 1
        || EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                          reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()))
            != 1)
        qFatal("cannot sign");
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return sig;
}

// What the maker signs for a patch, written out here as the update server's
// signing tool writes it.
QByteArray statement(const QByteArray& archive, const QString& version = QStringLiteral("25.0.2"),
                     const QString& installer = QStringLiteral("Fennowick1095_2502.pkg"))
{
    // Four lines, each ended by a newline: the format, "version 25.0.2", "installer
    // Fennowick1095_2502.pkg" and the SHA-256 in lower-case hex. The signature covers these exact
    // bytes, so a changed space or line end makes it fail. Naming version and installer ties the
    // signature to one offer, not just to an archive.
    return "fw1095-patch 1\nversion " + version.toUtf8() + "\ninstaller " + installer.toUtf8() + "\nsha256 "
        + QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex() + "\n";
}

// Paths relative to root, sorted so that two listings can be compared whatever order the disk
// gives. Hidden files are included, so a forgotten temporary file shows up; folders are not, so an
// empty one has to be looked for separately.
QStringList filesUnder(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The path the check asks the update server for; the tests compare it with the requests the server
// recorded.
const QString kVersionPath = QStringLiteral("/forms1095/versions/forms1095Versions_64.db");

// One world per test: temporary home, settings pointing at the loopback
// server, a ready application database and a configuration folder.
struct World {
    // Members are built from top to bottom and destroyed in reverse, so the temporary home comes
    // first and outlasts whatever keeps files in it.
    TestEnv env;
    LoopbackHttp server;
    LoopbackPlatform platform;
    QueuedBoxes boxes;
    // The main window's file (apart from the home the tests watch), and the
    // session a check is run in: a patch closes the file and asks to open it
    // again (counted, not opened).
    QTemporaryDir files;
    // Declared before mainWindow, which is built on it.
    CompanyDatabase mainFile;
    fw::test::CountingSession mainWindow{mainFile};
    // Makes a new checker for each call on the same session, so closes and reopens add up in
    // mainWindow.
    Vers vers() { return Vers(&mainWindow.session); }

    World()
    {
        // The fixture's settings are copied key by key, and only the update server is replaced by
        // the address of the loopback server, whose port is known only now.
        QSettings in(TestEnv::fixture(QStringLiteral("settings.ini")), QSettings::IniFormat);
        const QString copy = env.path(QStringLiteral("settings.ini"));
        {
            // QSettings writes its file at the latest when destroyed, so the scope must end before
            // loadCurrent reads the copy.
            QSettings out(copy, QSettings::IniFormat);
            for (const QString& k : in.allKeys())
                out.setValue(k, in.value(k));
            out.setValue(QStringLiteral("web/updateServer"), server.baseUrl());
        }
        QString err;
        if (!fw::InstallSettings::loadCurrent(copy, &err))
            qFatal("settings: %s", qPrintable(err));
        // Replaces the platform that came with env; the destructor puts that one back.
        fw::setPlatform(&platform);
        const QString config = env.path(QStringLiteral("data/2025/__Configuration"));
        QDir().mkpath(config);
        // A global that the check reads as its configuration folder. The version file is
        // downloaded there, so it must point into the temporary home before a check runs.
        ControlledTempDir = config;
        auto app = std::make_unique<AppDatabase>();
        if (!app->Init(config + QStringLiteral("/Fennowick_1095_2025.db"), false))
            qFatal("application database");
        // The start-up globals own the database from here on, and resetStartupGlobals in the
        // destructor ends that.
        setStartupAppDatabase(std::move(app));
        // The file has to exist before mainFile can open it.
        fw::test::freshCompanyFile(files.filePath(QStringLiteral("Open 2025.db")));
        if (!mainFile.Init(files.filePath(QStringLiteral("Open 2025.db")), true, true, true, QStringLiteral("Open")))
            qFatal("company file");
    }
    // The globals still refer to things of this world: the platform is a member about to be
    // destroyed, and the settings name a server that stops with it. Both are put back here, before
    // the members go.
    ~World()
    {
        mainFile.Close();
        fw::setPlatform(&env.platform());
        resetStartupGlobals();
        fw::InstallSettings::loadCurrent(TestEnv::fixture(QStringLiteral("settings.ini")));
    }
    // Reads the global each time, so it follows a check that corrects the folder.
    QString config() const { return ControlledTempDir; }
    QString desktop() const { return fw::Folders::desktop(); }
    void publish(const VersionFixture& f)
    {
        server.route(kVersionPath, 200, versionDatabase(env.path(QStringLiteral("fixture.db")), f));
    }
    // A version database offering patch 2 of archive name, served with its
    // signature (or the given one).
    QString offerPatch(const QByteArray& archive, const QString& fileName = QStringLiteral("Fennowick1095_2502.pkg"),
                       const QByteArray* signature = nullptr, int patch = 2)
    {
        // Only the last part of the name is used for the archive and the signature:
        // "../../evil.pkg" gives the installer "evil.pkg" and the archive "evil.zip", while the
        // database row keeps the full name.
        const QString installer = QString(fileName).section(QLatin1Char('/'), -1);
        const QString zipName = QString(installer).replace(QStringLiteral(".pkg"), QStringLiteral(".zip"));
        VersionFixture f;
        f.rows[0].patch = patch;
        // The server's base address already ends in a slash, so the path is added without one.
        f.rows[0].patchUrl = server.baseUrl() + QStringLiteral("patches/") + zipName;
        f.rows[0].patchFile = fileName;
        publish(f);
        server.route(QStringLiteral("/patches/") + zipName, 200, archive);
        // Three cases: no pointer serves a correct signature, a pointer to an empty array serves
        // none, so the request for it gets a 404, and any other bytes are served as given. The
        // correct statement uses the offered patch number, so patch 3 is signed as 25.0.3.
        if (!signature || !signature->isEmpty())
            server.route(QStringLiteral("/patches/") + zipName + QStringLiteral(".sig"), 200,
                         signature ? *signature
                                   : sign(statement(archive, QStringLiteral("25.0.%1").arg(patch), installer)));
        // Where the check is expected to save the archive, not where the fixture was made.
        return desktop() + QStringLiteral("/") + zipName;
    }
};

// The run of killedUnpackLeavesNothingAfterNextStart: a world of its own
// offering the patch, on the test's home (its first argument); with
// "killed" it dies as kill -9 would the moment the folder is made on the
// Desktop (the kernel says so at once: a polling thread could come late).
FW_CHILD_ROLE(update_unpack)
{
    QApplication app(channel.argc, channel.argv);
    World w;
    // Set after the world is built, because a world brings a temporary home of its own. The
    // desktop asked for next is then the one in the parent test's home, where the parent looks for
    // the folder.
    qputenv("HOME", QFile::encodeName(channel.args.value(0)));
    const QString desktop = w.desktop();
    QByteArray installer(8 * 1024 * 1024, '\0');
    // Random bytes hardly compress, so there are about 8 MiB to unpack and the unpacking is still
    // going on when the folder is seen. The fixed seed gives the same bytes in each run.
    QRandomGenerator(49).fillRange(reinterpret_cast<quint32*>(installer.data()), installer.size() / 4);
    w.offerPatch(zipArchive(w.env.path(QStringLiteral("a.zip")),
                            {{"Fennowick1095_2502.pkg", installer}, {"Resources/readme.txt", "notes"}}));
    if (channel.args.value(1) == QLatin1String("killed")) {
        // The watch is set up before the check starts, so the making of the folder cannot be
        // missed.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0 || ::inotify_add_watch(watch, QFile::encodeName(desktop).constData(), IN_CREATE) < 0)
            return 4;
        // The thread spends its life waiting in read and is detached, since nothing could join it;
        // it ends with the process.
        std::thread([watch] {
            // The buffer is read as inotify_event structures, so it needs their alignment.
            alignas(inotify_event) char events[4096];
            for (;;) {
                const ssize_t n = ::read(watch, events, sizeof events);
                // A failed read ends the process with 4, which the parent expects in neither of
                // its cases, so a broken watch cannot pass as a kill.
                if (n <= 0)
                    ::_exit(4);
                // One read can bring several events. Each is a fixed header followed by len bytes
                // of padded name, so a 16-byte header with a 32-byte name moves on by 48.
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                    // Only a folder whose first 19 characters are the installer's name and the
                    // dash counts; the downloaded archive on the same Desktop is a file and does
                    // not trigger it. SIGKILL ends the whole process, though it is raised from one
                    // thread, and no destructor gets to tidy up.
                    if ((e->mask & IN_ISDIR) && e->len > 0 && std::strncmp(e->name, "Fennowick1095_2502-", 19) == 0)
                        ::raise(SIGKILL);
                    at += ssize_t(sizeof(inotify_event)) + e->len;
                }
            }
        }).detach();
    }
    w.boxes.answers = {2};
    // The exit code tells the parent how far the run came: 3 when the patch was opened, 5 when it
    // was not. A killed run does not reach this line.
    return w.vers().LatestVersion(true) ? 3 : 5;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot of the same name. Each test sets up its own World or TestEnv, so none depends
// on what another left.
class TestUpdate : public QObject {
    Q_OBJECT
private slots:
    void urlDownload_data();
    void urlDownload();
    void brokenTransfersAreNotSaved_data();
    void brokenTransfersAreNotSaved();
    void stalledTransferIsAnError();
    void offers_data();
    void offers();
    void refusedVersionFiles_data();
    void refusedVersionFiles();
    void versionWarning();
    void versionReadsAreTimeLimited();
    void versionDownloadFails();
    void startupCheckNeverBlocks();
    void startupCheckWaitsUntilTheProgramIsFree_data();
    void startupCheckWaitsUntilTheProgramIsFree();
    void programEndStopsAWaitingCheck();
    void userCheckIsBusyAndCancellable();
    void configFolderRepaired();
    void signedPatchInstalled();
    void patchOnFullDiskSaysTheDiskIsFull();
    void killedUnpackLeavesNothingAfterNextStart_data();
    void killedUnpackLeavesNothingAfterNextStart();
    void onlyTheNamedInstallerIsOpened_data();
    void onlyTheNamedInstallerIsOpened();
    void patchNeverOpenedUnlessSafe_data();
    void patchNeverOpenedUnlessSafe();
    void patchNameReducedToBaseName();
    void patchDownloadFails();
    void notAZipArchive();
    void desktopNotWritable();
    void unpackRefusesUnsafeEntries_data();
    void unpackRefusesUnsafeEntries();
    void unpackRefusesOversizedArchives();
    void unpackChecksEachEntrysSize();
};

// Success takes a 200 with a body: an error status, a 204 and an empty 200 count as failures
// alike. The two rows with an empty argument expect no request, since they are refused before the
// network is asked.
void TestUpdate::urlDownload_data()
{
    QTest::addColumn<QString>("path");      // "" for an empty address
    QTest::addColumn<bool>("emptyDestination");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QByteArray>("contents"); // of the destination afterwards
    QTest::addColumn<int>("requests");
    QTest::newRow("found") << "/file" << false << true << QByteArray("fresh body") << 1;
    QTest::newRow("404 keeps the earlier file") << "/missing" << false << false << QByteArray("earlier") << 1;
    QTest::newRow("500 keeps the earlier file") << "/broken" << false << false << QByteArray("earlier") << 1;
    QTest::newRow("204 no content keeps the earlier file") << "/nothing" << false << false << QByteArray("earlier") << 1;
    QTest::newRow("200 without a body keeps the earlier file") << "/empty" << false << false << QByteArray("earlier") << 1;
    QTest::newRow("empty address") << "" << false << false << QByteArray("earlier") << 0;
    QTest::newRow("empty destination") << "/file" << true << false << QByteArray("earlier") << 0;
}

void TestUpdate::urlDownload()
{
    QFETCH(QString, path);
    QFETCH(bool, emptyDestination);
    QFETCH(bool, answer);
    QFETCH(QByteArray, contents);
    QFETCH(int, requests);
    World w;
    w.server.route(QStringLiteral("/file"), 200, "fresh body");
    w.server.route(QStringLiteral("/broken"), 500, "server error page");
    w.server.route(QStringLiteral("/nothing"), 204, "");
    w.server.route(QStringLiteral("/empty"), 200, "");
    // A file already stands at the destination, so a failed download can be seen to leave its
    // content alone.
    const QString dest = w.env.writeFile(QStringLiteral("out/target.bin"), "earlier");
    // The base address ends in a slash and path begins with one, so the first character is
    // dropped.
    const QString address = path.isEmpty() ? QString() : w.server.baseUrl() + path.mid(1);

    data d;
    QCOMPARE(d.DownloadFile(address, emptyDestination ? QString() : dest, true, true, true), answer);
    QCOMPARE(w.platform.httpRequests.size(), requests);
    QFile f(dest);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), contents);
    // The object must tell the same story afterwards as the return value did.
    QCOMPARE(d.downloaded(), answer);
    QCOMPARE(d.failure().failed(), !answer);
    // Nothing may remain beside the destination, not even a hidden partial file.
    QCOMPARE(QDir(w.env.path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList{"target.bin"});
    // In Qt's permission bits 0x0070 is the group and 0x0007 is everyone else, so the mask leaves
    // just the rights of others than the owner.
    if (answer) // a download is owner-only, like every file of the program
        QCOMPARE(QFile::permissions(dest) & 0x0077, QFileDevice::Permissions{});
}

// A success status whose body broke off is not a download.
void TestUpdate::brokenTransfersAreNotSaved_data()
{
    QTest::addColumn<QByteArray>("response");
    // The header promises 100 bytes and 19 come before the connection ends.
    QTest::newRow("body shorter than its length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly the first part");
    // Both chunks are whole, but the chunk of length 0 that marks the end of a chunked body is not
    // there.
    QTest::newRow("chunked without its last chunk")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                      "5\r\nhello\r\n6\r\n world\r\n");
    // Chunk lengths are hexadecimal, so "10" announces 16 bytes, of which 4 arrive.
    QTest::newRow("cut inside a chunk")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                      "5\r\nhello\r\n10\r\n wor");
    QTest::newRow("cut inside the headers") << QByteArray("HTTP/1.1 200 OK\r\nContent-Len");
}

void TestUpdate::brokenTransfersAreNotSaved()
{
    QFETCH(QByteArray, response);
    World w;
    // The bytes are sent as they stand, since a normal route would give a correct length and could
    // not produce these responses.
    w.server.routeRaw(QStringLiteral("/cut"), response);
    const QString dest = w.env.writeFile(QStringLiteral("out/target.bin"), "earlier");
    data d;
    QVERIFY(!d.DownloadFile(w.server.baseUrl() + QStringLiteral("cut"), dest));
    QVERIFY(!d.downloaded());
    // The error text is what tells a broken transfer from a whole one, because the status alone
    // may say 200.
    QVERIFY(!d.downloadResponse().error.isEmpty());
    QFile f(dest);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("earlier"));
    QCOMPARE(QDir(w.env.path(QStringLiteral("out"))).entryList(QDir::Files), QStringList{"target.bin"});
}

// A transfer that stalls is ended by the timer and reported as an error.
void TestUpdate::stalledTransferIsAnError()
{
    World w;
    // The length announces 1000 bytes and 26 arrive, so only the time limit can end the request.
    w.server.routeRaw(QStringLiteral("/stall"),
                      "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nthe start and then nothing", true);
    fw::QtPlatform qt;
    // The time limit is 300 ms. The status is already 200, as the headers did arrive, which is why
    // a caller has to look at error or complete() as well.
    const fw::HttpReply r = qt.httpGet(QUrl(w.server.baseUrl() + QStringLiteral("stall")), 300);
    QCOMPARE(r.status, 200);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(!r.complete());
}

void TestUpdate::offers_data()
{
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<int>("thisYearPatch");
    QTest::addColumn<int>("recentMajor");
    QTest::addColumn<int>("recentUpdate");
    QTest::addColumn<QString>("updatePage");
    // As many answers as questions are expected, given in the order of captions.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("urlsOpened");

    const QString patch = QStringLiteral("A free patch is available! Download now?");
    const QString purchase = QStringLiteral("A new version of 1095 is available for purchase.");
    const QString latest = QStringLiteral("Latest version is installed.");
    const QString buy = QStringLiteral("https://site.test/buy-mac");
    QTest::newRow("patch declined, interactive") << true << 2 << 25 << 0 << buy << QList<int>{16}
                                                 << QStringList{patch} << QStringList{};
    QTest::newRow("new major, yes opens the mac page") << false << 1 << 26 << 0 << buy << QList<int>{2}
                                                       << QStringList{purchase} << QStringList{buy};
    // The most recent version is 25.1 against the installed 25.0: the major number is the same,
    // and the higher update number alone makes it a new version for purchase.
    QTest::newRow("new update counts as new version") << true << 1 << 25 << 1 << buy << QList<int>{16}
                                                      << QStringList{purchase} << QStringList{};
    // Both offers apply, and declining the patch does not stop the second question.
    QTest::newRow("patch declined then new version") << false << 3 << 26 << 0 << buy << QList<int>{16, 16}
                                                     << QStringList{patch, purchase} << QStringList{};
    QTest::newRow("latest installed, interactive") << true << 1 << 25 << 0 << buy << QList<int>{}
                                                   << QStringList{latest} << QStringList{};
    // 24.9 is older than 25.0, so a higher update number does not outweigh a lower major one. In
    // silent mode the good news is not shown either.
    QTest::newRow("latest installed, silent") << false << 1 << 24 << 9 << buy << QList<int>{} << QStringList{}
                                              << QStringList{};
    // The address comes from the downloaded file, so the user's yes is not enough: one that is no
    // web page is not opened.
    QTest::newRow("update page not a web page") << true << 1 << 26 << 0 << "file:///etc/passwd" << QList<int>{2}
                                                << QStringList{purchase} << QStringList{};
}

void TestUpdate::offers()
{
    QFETCH(bool, interactive);
    QFETCH(int, thisYearPatch);
    QFETCH(int, recentMajor);
    QFETCH(int, recentUpdate);
    QFETCH(QString, updatePage);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, urlsOpened);
    World w;
    VersionFixture f;
    // The first row is for 2025 as well, but with efile 1 and patch 9. A check that overlooked
    // efile would offer a patch in the rows that expect none.
    f.rows = {VersionRow{2025, 1, 25, 0, 9, {}, {}}, VersionRow{2025, 0, 25, 0, thisYearPatch, {}, {}}};
    f.recentMajor = recentMajor;
    f.recentUpdate = recentUpdate;
    f.updatePage = updatePage;
    w.publish(f);
    w.boxes.answers = answers;

    // False says that no patch was opened, which holds for each row here, even where a web page
    // was opened.
    QCOMPARE(w.vers().LatestVersion(interactive, true), false);
    QCOMPARE(w.boxes.captions(), captions);
    QStringList opened;
    for (const QUrl& u : w.platform.urlsOpened)
        opened << u.toString();
    QCOMPARE(opened, urlsOpened);
    // Each scripted answer was used, so no question is missing.
    QVERIFY(w.boxes.answers.isEmpty());
    QVERIFY(w.platform.filesOpened.isEmpty());
    // The whole check makes one request to the update server; declining a patch fetches nothing
    // more.
    QCOMPARE(w.server.requests, QStringList{"GET " + kVersionPath});
    // The downloaded version file is removed when the check is over, whatever it found.
    QVERIFY(!QFile::exists(w.config() + QStringLiteral("/forms1095Versions_64.db")));
    // The company file is closed only once a patch is accepted, so an offer by itself does not
    // disturb it.
    QCOMPARE(w.mainWindow.closes, 0);

    for (const Box& b : w.boxes.shown) {
        if (b.caption.startsWith(QLatin1String("A free patch"))) {
            QCOMPARE(b.style, 10);
            QCOMPARE(b.image, 0x400);
            QCOMPARE(b.yesTitle, QStringLiteral("Download Patch Now"));
            QCOMPARE(b.noTitle, QStringLiteral("Cancel"));
            QVERIFY(b.patchLink);
            QVERIFY(b.details.endsWith(QLatin1String("download it directly from https://site.test/ (link below).")));
        } else if (b.caption == QLatin1String("A new version of 1095 is available for purchase.")) {
            QCOMPARE(b.details, QStringLiteral("Do you want to go to site.test now to purchase the new version?"));
            QCOMPARE(b.style, 10);
        } else {
            QCOMPARE(b.details, QStringLiteral("You are running the most recent version of Fennowick 1095."));
            QCOMPARE(b.image, 0x100);
            QCOMPARE(b.title, QStringLiteral("Fennowick 1095 Professional 2025"));
        }
    }
}

void TestUpdate::refusedVersionFiles_data()
{
    // Picks the way the version file is spoilt: 0 to 3 change its content or tables, 4 is no
    // database at all, and 5 and 6 put an endless view in place of a table.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<QString>("details"); // "" when no box is expected
    const QString read = QStringLiteral("Unable to read from the downloaded version file. Please try again.");
    const QString init = QStringLiteral("Unable to initialize the downloaded version file. Please try again.");
    QTest::newRow("only an efile 1 row") << 0 << true << read;
    QTest::newRow("only an efile 1 row, silent") << 0 << false << QString();
    QTest::newRow("no most-recent row") << 1 << true << read;
    QTest::newRow("schema version 2") << 2 << true << init;
    QTest::newRow("missing table of version 1") << 3 << true << init;
    QTest::newRow("not a database") << 4 << true << read;
    QTest::newRow("not a database, silent") << 4 << false << QString();
    QTest::newRow("versionList an endless recursive view") << 5 << true << init;
    QTest::newRow("version an endless recursive view, silent") << 6 << false << QString();
}

void TestUpdate::refusedVersionFiles()
{
    QFETCH(int, kind);
    QFETCH(bool, interactive);
    QFETCH(QString, details);
    World w;
    VersionFixture f;
    switch (kind) {
    // One row has the right year and the wrong efile, the other the right efile and the wrong
    // year. Neither may stand in for 2025 with efile 0.
    case 0: f.rows = {VersionRow{2025, 1, 25, 0, 5, {}, {}}, VersionRow{2024, 0, 24, 0, 5, {}, {}}}; break;
    // Version 30 would be offered if it were read, but its row is deleted further down.
    case 1: f.recentMajor = 30; f.mostRecentTable = true; break;
    // Patch 5 would be offered if the check went on after the wrong schema version, so the single
    // error box also shows that it stopped.
    case 2: f.version = 2; f.rows[0].patch = 5; break;
    case 3: f.mostRecentTable = false; break;
    default: break;
    }
    if (kind == 4) {
        w.server.route(kVersionPath, 200, "<html>This is not a database</html>");
    } else if (kind >= 5) {
        // A real copy whose table is swapped for a view that never ends.
        const QString p = w.env.writeFile(QStringLiteral("edit.db"), versionDatabase(w.env.path("fixture.db"), f));
        {
            fw::sql::Database db;
            QVERIFY(db.open(p, fw::sql::Database::Mode::ReadWrite));
            // The recursion counts up from 1 without a limit, so "where x = 0" finds no row and
            // the query does not come to an end by itself. Only a limit on the reader's side can
            // stop it.
            const QString endless = QStringLiteral("with recursive r(x) as (select 1 union all select x + 1 from r) ");
            if (kind == 5) {
                QVERIFY(db.exec(QStringLiteral("drop table versionList;")));
                // The view offers patch 9 under the table's own name and column names, so a query
                // cannot tell from those that it is reading a view.
                QVERIFY(db.exec(QStringLiteral("create view versionList as ") + endless
                                + QStringLiteral("select 2025 as year, 0 as efile, 25 as majorVers, 0 as updateVers, "
                                                 "9 as patchVers, '' as macPatchWebPageURL, '' as macPatchURL, '' as "
                                                 "macPatchFileName from r where x = 0;")));
            } else {
                QVERIFY(db.exec(QStringLiteral("drop table version;")));
                QVERIFY(db.exec(QStringLiteral("create view version as ") + endless
                                + QStringLiteral("select 1 as version from r where x = 0;")));
            }
        }
        QFile e(p);
        // Read after the scope above has ended the database object, so the changes are in the
        // file.
        QVERIFY(e.open(QIODevice::ReadOnly));
        w.server.route(kVersionPath, 200, e.readAll());
    } else {
        QByteArray bytes = versionDatabase(w.env.path(QStringLiteral("fixture.db")), f);
        if (kind == 1) {
            // Drop the most-recent row but keep the table.
            const QString p = w.env.writeFile(QStringLiteral("edit.db"), bytes);
            {
                fw::sql::Database db;
                QVERIFY(db.open(p, fw::sql::Database::Mode::ReadWrite));
                QVERIFY(db.exec(QStringLiteral("delete from mostRecentVersion;")));
            }
            QFile e(p);
            QVERIFY(e.open(QIODevice::ReadOnly));
            bytes = e.readAll();
        }
        w.server.route(kVersionPath, 200, bytes);
    }

    QCOMPARE(w.vers().LatestVersion(interactive), false);
    // In silent mode a file that cannot be used is passed over without a word; only a check the
    // user asked for explains itself.
    if (details.isEmpty()) {
        QVERIFY(w.boxes.shown.isEmpty());
    } else {
        QCOMPARE(w.boxes.shown.size(), 1);
        QCOMPARE(w.boxes.shown[0].caption, QStringLiteral("Unable to check for updates."));
        QCOMPARE(w.boxes.shown[0].details, details);
        QCOMPARE(w.boxes.shown[0].image, 0x200);
    }
    // A refused file is removed just like one that was read.
    QVERIFY(!QFile::exists(w.config() + QStringLiteral("/forms1095Versions_64.db")));
}

// A version number other than 1 that the schema check lets through is warned
// about in both modes, and the check goes on.
void TestUpdate::versionWarning()
{
    // Each pass has a world of its own, so boxes and requests start from nothing.
    for (bool interactive : {true, false}) {
        World w;
        VersionFixture f;
        f.version = -1;
        w.publish(f);
        QCOMPARE(w.vers().LatestVersion(interactive), false);
        // The warning comes first and does not end the check: the interactive run still reports
        // its result, the silent one has nothing more to say.
        QStringList expected{QStringLiteral("Version Database Version Warning!")};
        if (interactive)
            expected << QStringLiteral("Latest version is installed.");
        QCOMPARE(w.boxes.captions(), expected);
        QCOMPARE(w.boxes.shown[0].details, QStringLiteral("The database version does not match the code version."));
        QCOMPARE(w.boxes.shown[0].image, 0x200);
    }
}

// Whatever the file holds, a read gives up soon, and nothing is written.
void TestUpdate::versionReadsAreTimeLimited()
{
    TestEnv env;
    const QString path = env.writeFile(QStringLiteral("v.db"), versionDatabase(env.path("fixture.db"), VersionFixture{}));
    VersionDatabase v;
    QVERIFY(v.Init(path));
    QElapsedTimer t;
    t.start();
    // Run on the connection that VersionDatabase opened, so the limit being tested is the one it
    // set up there.
    auto endless = v.db().prepare(QStringLiteral(
        "with recursive r(x) as (select 1 union all select x + 1 from r) select x from r where x = 0;"));
    QVERIFY(!endless.next());
    // The 5 seconds on top allow for a slow machine; without a limit the query above would not
    // return at all.
    QVERIFY2(t.elapsed() < VersionDatabase::TimeLimitMs + 5000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!v.db().exec(QStringLiteral("create table planted (x INT);")));
    v.Close();
    QVERIFY(v.Init(path)); // a new open has its own time
    VersionInfo info;
    // One row matches 2025 with efile 0, which also shows that the ended query left the new
    // connection usable.
    QCOMPARE(v.SelectVersionInfo(info, 2025, 0), 1);
    v.Close();
}

// The start-up check's network hangs until released, then offers a new
// version, which the user answers "not now".
namespace {
// The installed version is 25.0, so a most recent 26.0 brings the purchase question, and 16
// declines it. The caller must put the world's platform back before hanging goes out of scope,
// since the platform in use points to it from here on.
void offerNewVersionAfterHanging(World& w, HangingPlatform& hanging)
{
    VersionFixture f;
    f.recentMajor = 26;
    // Filled before the platform is switched, so no request can see an empty body.
    hanging.body = versionDatabase(w.env.path(QStringLiteral("fixture.db")), f);
    fw::setPlatform(&hanging);
    w.boxes.answers = {16};
}
} // namespace

// The start-up check returns at once while the network hangs; what it finds
// is shown once the answer comes.
void TestUpdate::startupCheckNeverBlocks()
{
    World w;
    HangingPlatform hanging;
    offerNewVersionAfterHanging(w, hanging);
    QObject context;
    int done = 0;
    // Starts as true so that the false expected below can only come from the callback.
    bool opened = true;
    w.vers().LatestVersionInBackground(&context, [&](bool patchOpened) {
        ++done;
        opened = patchOpened;
    });
    QTRY_COMPARE(hanging.asked.load(), 1); // the reachability request hangs...
    QCoreApplication::processEvents();     // ...and the window's thread runs on
    QCOMPARE(done, 0);
    QVERIFY(w.boxes.shown.isEmpty());
    // One permit for the reachability request and one for the version file that is fetched after
    // it.
    hanging.release.release(2);
    QTRY_COMPARE(done, 1);
    QVERIFY(!opened);
    QCOMPARE(w.boxes.captions(), QStringList{QStringLiteral("A new version of 1095 is available for purchase.")});
    fw::setPlatform(&w.platform);
}

// What the start-up check found waits while the program is in a modal
// window (a question among them) or a job when it comes: its box never
// comes over another, and a patch never closes the file under a command
// that is running. It comes once the program is free again.
void TestUpdate::startupCheckWaitsUntilTheProgramIsFree_data()
{
    QTest::addColumn<bool>("job"); // else a modal window
    QTest::newRow("a modal window") << false;
    QTest::newRow("a job") << true;
}

// In both cases the check's answer is ready while the program is busy. The boxes are counted at
// that moment and have to be none, and the result has to come later by itself.
void TestUpdate::startupCheckWaitsUntilTheProgramIsFree()
{
    QFETCH(bool, job);
    World w;
    HangingPlatform hanging;
    offerNewVersionAfterHanging(w, hanging);
    QObject context;
    int done = 0;
    w.vers().LatestVersionInBackground(&context, [&](bool) { ++done; });
    QTRY_COMPARE(hanging.asked.load(), 1);
    // -1 stands for not yet counted, so a handler that did not run fails the comparison with 0.
    qsizetype shownMeanwhile = -1;
    if (job) {
        // The answer is in before the job starts, so its loop is the first
        // to see it; nothing here runs the window's events meanwhile.
        hanging.release.release(2);
        // A plain sleep handles no events, unlike QTRY_COMPARE, so the finished check stays unseen
        // by this thread until the job begins.
        while (hanging.answered.load() < 2)
            QThread::msleep(5);
        QThread::msleep(200); // the check's worker ends
        fw::JobProgress progress;
        // The job lasts 300 ms, long enough for the waiting result to be noticed while the job is
        // running.
        QVERIFY(fw::runJob(QStringLiteral("Working"), progress, [] { QThread::msleep(300); }));
        shownMeanwhile = w.boxes.shown.size();
    } else {
        // Runs while the modal window is open, and the 0 it returns is what runModal gives back
        // below.
        hanging.answerModal([&](QWidget*) {
            hanging.release.release(2);
            // The check's worker has ended and the window's thread has seen it.
            fw::waitForBackgroundWork();
            QCoreApplication::processEvents();
            // Counted after the events were handled: the result had its chance to be shown and was
            // held back.
            shownMeanwhile = w.boxes.shown.size();
            return 0;
        });
        ModalWindow window(1000);
        QCOMPARE(window.runModal(), 0);
    }
    QCOMPARE(shownMeanwhile, 0);
    // Still 0 once the window or job is over, because no events have run since. The QTRY_COMPARE
    // that follows runs them, and the box comes.
    QCOMPARE(done, 0);
    QTRY_COMPARE(done, 1);
    QCOMPARE(w.boxes.captions(), QStringList{QStringLiteral("A new version of 1095 is available for purchase.")});
    fw::setPlatform(&w.platform);
}

// The program ends soon after it started, while the start-up check still
// waits for a server that never answers: the check stops waiting at once and
// is over before the program goes on to end.
void TestUpdate::programEndStopsAWaitingCheck()
{
    // The connection is made without any code of the test answering it, so the request waits for
    // its reply.
    QTcpServer silent; // accepts connections and never answers
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/version.db").arg(silent.serverPort()));
    QObject context;
    // Set as the last step of the work, so true means the work ran to its end and was not just
    // abandoned.
    std::atomic<bool> ended = false;
    QString failure;
    int done = 0;
    fw::runInBackground(
        &context,
        [&] {
            // Both limits are 60 seconds, far above the 10 allowed below, so a run that passes was
            // ended by finishBackgroundWork and not by a timeout.
            failure = fw::http::exchange(url, 60000, 60000, false).error;
            ended = true;
        },
        [&] { ++done; });
    // Waits until the request has really reached the server; ending earlier would not test a check
    // that is waiting.
    QTRY_VERIFY(silent.hasPendingConnections());
    QElapsedTimer clock;
    clock.start();
    fw::finishBackgroundWork();
    QVERIFY(ended);
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!failure.isEmpty());
    // No events are run after finishBackgroundWork, so the finishing callback must have been
    // called before it returned.
    QCOMPARE(done, 1);
}

// A check the user asked for shows the busy cursor and a Cancel button while
// the network hangs; Cancel ends it at once without a message.
void TestUpdate::userCheckIsBusyAndCancellable()
{
    World w;
    HangingPlatform hanging;
    fw::setPlatform(&hanging);
    bool sawBusy = false;
    bool clicked = false;
    QTimer poll;
    // LatestVersion(true) does not return while the network hangs, so the test acts from a timer
    // that fires inside the check's own event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* progress = qApp->findChild<QProgressDialog*>(QStringLiteral("BusyProgress"));
        // A dialog without a parent is not found as a child of the application, so the top-level
        // windows are searched too.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!progress && top->objectName() == QLatin1String("BusyProgress"))
                progress = qobject_cast<QProgressDialog*>(top);
        // The timer keeps firing, so once Cancel has been clicked later rounds do nothing.
        if (!progress || !progress->isVisible() || clicked)
            return;
        // Looked at before the click, because Cancel ends the busy state and the cursor goes with
        // it.
        sawBusy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        clicked = true;
        for (QPushButton* b : progress->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Cancel"))
                b->click();
    });
    poll.start(20);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(w.vers().LatestVersion(true), false);
    QVERIFY(clicked);
    QVERIFY(sawBusy);
    // No permit has been released yet and the request is still hanging, so only Cancel can have
    // ended the check.
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(w.boxes.shown.isEmpty());
    // The cursor is given back, too; one left over would stay busy for the whole program.
    QVERIFY(!QApplication::overrideCursor());
    poll.stop();
    // The cancelled request still waits on its thread. It is let go and waited for before the
    // platform is changed back, since it uses hanging, which is destroyed at the end of the test.
    hanging.release.release(1);
    fw::waitForBackgroundWork();
    fw::setPlatform(&w.platform);
}

// No route is set, so the version file cannot be had. An older copy in the folder must not be
// taken for the answer, and only the interactive check shows a message, with a link and a single
// OK.
void TestUpdate::versionDownloadFails()
{
    for (bool interactive : {true, false}) {
        World w; // the server answers 404 for every path
        const QString copy = w.config() + QStringLiteral("/forms1095Versions_64.db");
        // Left as if by an earlier run; the check has to remove it even though nothing new came.
        w.env.writeFile(QStringLiteral("data/2025/__Configuration/forms1095Versions_64.db"), "stale copy");
        QCOMPARE(w.vers().LatestVersion(interactive), false);
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(w.server.requests, QStringList{"GET " + kVersionPath});
        if (!interactive) {
            QVERIFY(w.boxes.shown.isEmpty());
            continue;
        }
        QCOMPARE(w.boxes.shown.size(), 1);
        const Box& b = w.boxes.shown[0];
        QCOMPARE(b.caption, QStringLiteral("Unable to check for updates."));
        QVERIFY(b.details.startsWith(QLatin1String("Unable to download version file from the Internet.")));
        QCOMPARE(b.yesTitle, QStringLiteral("OK"));
        QCOMPARE(b.style, 4);
        QVERIFY(b.patchLink);
    }
}

// The same folder can be written in two ways. The check is given ".../2025//__Configuration" and
// must leave the global as ".../2025/__Configuration", then go on as usual.
void TestUpdate::configFolderRepaired()
{
    World w;
    w.publish(VersionFixture{});
    const QString config = ControlledTempDir;
    // Takes the path without its last part, here the folder of the year.
    const QString year = config.section(QLatin1Char('/'), 0, -2);
    ControlledTempDir = year + QStringLiteral("//__Configuration");
    QCOMPARE(w.vers().LatestVersion(true), false);
    QCOMPARE(ControlledTempDir, config);
    QCOMPARE(w.boxes.captions(), QStringList{"Latest version is installed."});
}

// The whole way of an accepted patch: offer, download, signature, unpacking, notice and opening of
// the installer. The company file is closed and not asked for again, because the program is about
// to quit.
void TestUpdate::signedPatchInstalled()
{
    World w;
    const QByteArray archive =
        zipArchive(w.env.path(QStringLiteral("a.zip")), {{"Fennowick1095_2502.pkg", "installer bytes"},
                                                         {"Resources/readme.txt", "notes"}});
    const QString archivePath = w.offerPatch(archive);
    // Only the offer has a scripted answer; the notice that the program needs to close gets its
    // own style back.
    w.boxes.answers = {2};

    QCOMPARE(w.vers().LatestVersion(false), true);
    QCOMPARE(w.boxes.captions(),
             (QStringList{"A free patch is available! Download now?", "Fennowick 1095 needs to close."}));
    QCOMPARE(w.boxes.shown[1].image, 0x800);
    QCOMPARE(w.mainWindow.closes, 1);
    QCOMPARE(w.mainWindow.reopens, 0);

    QCOMPARE(w.platform.filesOpened.size(), 1);
    const QString installer = w.platform.filesOpened[0];
    // Each unpacking gets a folder on the Desktop named after the installer, a dash and a further
    // part, so only the beginning and the end of the path are compared.
    QVERIFY(installer.startsWith(w.desktop() + QStringLiteral("/Fennowick1095_2502-")));
    QVERIFY(installer.endsWith(QLatin1String("/Fennowick1095_2502.pkg")));
    QFile f(installer);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("installer bytes"));
    const QString folder = QFileInfo(installer).absolutePath();
    // The complete list, so a file missing from the archive or an extra one left by the unpacking
    // would both be seen.
    QCOMPARE(filesUnder(folder), (QStringList{"Fennowick1095_2502.pkg", "Resources/readme.txt"}));
    QCOMPARE(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions{});
    // Everything written is owner-only: the archive, the files, the folders.
    for (const QString& p : {archivePath, installer, folder + QStringLiteral("/Resources"),
                             folder + QStringLiteral("/Resources/readme.txt")})
        QVERIFY2((QFile::permissions(p) & 0x0077) == QFileDevice::Permissions{}, qPrintable(p));
    // The downloaded archive stays on the Desktop unchanged next to the unpacked folder.
    QFile saved(archivePath);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), archive);
}

// A disk that fills while the patch is unpacked is told as it is, with the
// folder; the patch is not called damaged, and nothing unpacked stays.
void TestUpdate::patchOnFullDiskSaysTheDiskIsFull()
{
    World w;
    QByteArray installer(256 * 1024, '\0');
    // Data that hardly compresses keeps the archive about as large as the installer, which the
    // size of the disk below depends on.
    QRandomGenerator(49).fillRange(reinterpret_cast<quint32*>(installer.data()), installer.size() / 4);
    const QByteArray archive =
        zipArchive(w.env.path(QStringLiteral("a.zip")), {{"Fennowick1095_2502.pkg", installer}});
    // There is room to save the archive and 96 KiB more, while the installer needs 256 KiB. The
    // download therefore succeeds and the disk fills during unpacking.
    fw::test::SmallDisk disk(w.desktop(), archive.size() + 96 * 1024);
    if (!disk.mounted())
        QSKIP("needs root to mount a small disk");
    w.offerPatch(archive);
    w.boxes.answers = {2};
    QCOMPARE(w.vers().LatestVersion(true), false);
    QCOMPARE(w.boxes.captions(),
             (QStringList{"A free patch is available! Download now?", "Unable to install patch."}));
    const QString details = w.boxes.shown[1].details;
    QVERIFY2(details.contains(QStringLiteral("The disk is full")) && details.contains(w.desktop())
                 && !details.contains(QStringLiteral("damaged")),
             qPrintable(details));
    QVERIFY(w.platform.filesOpened.isEmpty());
    // The installation failed, so the file that was closed for it is asked for again.
    QCOMPARE(w.mainWindow.reopens, 1);
    QCOMPARE(QDir(w.desktop()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

// A run killed while the patch is unpacked on the Desktop leaves a folder
// that the next start removes; a patch unpacked whole stays for its
// installer, which starts after the program has quit.
void TestUpdate::killedUnpackLeavesNothingAfterNextStart_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("killed while unpacking") << true;
    QTest::newRow("unpacked whole") << false;
}

// A child process does the unpacking, because only a separate process can be killed without ending
// the test. The parent then plays the next start by calling the sweep.
void TestUpdate::killedUnpackLeavesNothingAfterNextStart()
{
    QFETCH(bool, killed);
    World w;
    const QString temp = w.env.path(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(temp));
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // Changed before runFolder() is called and before the child starts, so what is kept in the
    // temporary folder lies in the test's own home and not among other programs' files.
    qputenv("TMPDIR", QFile::encodeName(temp));
    QVERIFY(!fw::runFolder().isEmpty());
    const QString desktop = w.desktop();
    // Reads the Desktop anew at each call, as it is asked before and after the sweep.
    auto unpacked = [desktop] {
        return QDir(desktop).entryList({QStringLiteral("Fennowick1095_2502-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    // Another run of the program on this account's Desktop, in a process
    // of its own.
    fw::test::Child child("update_unpack", {qEnvironmentVariable("HOME"), killed ? QStringLiteral("killed") : QString()});
    // A child ended by a signal is reported as -1 minus the signal's number, so a kill gives -10;
    // the undisturbed run exits with 3.
    QCOMPARE(child.finish(), killed ? -1 - SIGKILL : 3);
    // At this point both cases look the same from outside: one folder on the Desktop. The sweep
    // must tell the broken one from the whole one.
    QCOMPARE(unpacked().size(), 1);

    // A run that ended took its own leftovers away: the sweep finds none.
    QCOMPARE(fw::sweepLeftovers() > 0, killed);
    if (killed) {
        QCOMPARE(unpacked(), QStringList());
    } else {
        QCOMPARE(filesUnder(desktop + QStringLiteral("/") + unpacked().value(0)),
                 (QStringList{"Fennowick1095_2502.pkg", "Resources/readme.txt"}));
    }
    qputenv("TMPDIR", oldTemp);
}

// The installer opened is the one the signature names, wherever it lies in
// the archive; an archive without it opens nothing.
void TestUpdate::onlyTheNamedInstallerIsOpened_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("named installer after another entry") << true;
    QTest::newRow("no entry of the installer's name") << false;
}

void TestUpdate::onlyTheNamedInstallerIsOpened()
{
    QFETCH(bool, present);
    World w;
    // The wrong package stands first, so code that opened the first entry, or any .pkg it met,
    // would be caught.
    QList<ZipEntry> entries = {{"Other.pkg", "not the installer"}};
    if (present)
        entries << ZipEntry{"Fennowick1095_2502.pkg", "installer bytes"};
    w.offerPatch(zipArchive(w.env.path(QStringLiteral("a.zip")), entries));
    w.boxes.answers = {2};
    // The signature is right in both rows; only the presence of the named installer decides.
    QCOMPARE(w.vers().LatestVersion(true), present);
    if (present) {
        QCOMPARE(w.platform.filesOpened.size(), 1);
        QVERIFY(w.platform.filesOpened[0].endsWith(QLatin1String("/Fennowick1095_2502.pkg")));
        QFile f(w.platform.filesOpened[0]);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("installer bytes"));
    } else {
        QVERIFY(w.platform.filesOpened.isEmpty());
        QCOMPARE(w.boxes.captions(),
                 (QStringList{"A free patch is available! Download now?", "Unable to install patch."}));
        QVERIFY(w.boxes.shown[1].details.startsWith(QLatin1String("The downloaded patch is damaged")));
        QCOMPARE(w.mainWindow.reopens, 1);
        // The unpacked files went with their folder.
        QCOMPARE(QDir(w.desktop()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }
}

// Kinds 4 to 6 carry a correct signature and are refused for what the archive holds, the others
// for their signature. The start of the message shows which of the two checks refused.
void TestUpdate::patchNeverOpenedUnlessSafe_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("details"); // start of the refusal's details
    QTest::newRow("unsigned") << 0 << "The downloaded patch could not be verified";
    QTest::newRow("signed by another key") << 1 << "The downloaded patch could not be verified";
    QTest::newRow("signature of other bytes") << 2 << "The downloaded patch could not be verified";
    QTest::newRow("truncated signature") << 3 << "The downloaded patch could not be verified";
    QTest::newRow("signed, but a ../ entry") << 4 << "The downloaded patch is damaged";
    QTest::newRow("signed, but a symlink entry") << 5 << "The downloaded patch is damaged";
    QTest::newRow("signed, but an absolute entry") << 6 << "The downloaded patch is damaged";
    QTest::newRow("signature of the bare archive") << 7 << "The downloaded patch could not be verified";
    QTest::newRow("older patch served as newer") << 8 << "The downloaded patch could not be verified";
    QTest::newRow("signed for another installer") << 9 << "The downloaded patch could not be verified";
}

// Whatever the reason for refusing, the same must hold: nothing is opened, nothing is left
// unpacked, the user is told why, and the company file that was closed for the patch is asked for
// again.
void TestUpdate::patchNeverOpenedUnlessSafe()
{
    QFETCH(int, kind);
    QFETCH(QString, details);
    World w;
    QList<ZipEntry> entries = {{"Fennowick1095_2502.pkg", "installer bytes"}};
    // The patch is unpacked in a folder on the Desktop, so two steps up would put this file in the
    // home folder, one of the places looked at below.
    if (kind == 4)
        entries << ZipEntry{"../../escaped.txt", "outside"};
    if (kind == 5)
        entries << ZipEntry{"link", "/etc", true};
    if (kind == 6)
        entries << ZipEntry{"/tmp/fw-absolute-entry.txt", "outside"};
    const QByteArray archive = zipArchive(w.env.path(QStringLiteral("a.zip")), entries);
    QByteArray signature;
    const QByteArray* sig = nullptr;
    switch (kind) {
    // A pointer to the empty array, not a null one, which would make offerPatch sign correctly.
    case 0: sig = &signature; break; // no .sig on the server
    // The statement is right in each word and only the key is a new one, so nothing but the check
    // against the known key can refuse it.
    case 1: {
        EVP_PKEY* other = nullptr;
        EVP_PKEY_CTX* pctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(pctx);
        EVP_PKEY_keygen(pctx, &other);
        EVP_PKEY_CTX_free(pctx);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        signature = QByteArray(64, '\0');
        size_t len = 64;
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, other);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &len,
                       reinterpret_cast<const unsigned char*>(statement(archive).constData()),
                       size_t(statement(archive).size()));
        EVP_MD_CTX_free(ctx);
        EVP_PKEY_free(other);
        sig = &signature;
        break;
    }
    // The hash in the statement belongs to longer bytes than those served.
    case 2: signature = sign(statement(archive + "tampered")); sig = &signature; break;
    // 63 of the 64 bytes, each of them correct.
    case 3: signature = sign(statement(archive)).left(63); sig = &signature; break;
    // The right key signed the archive itself in place of the statement, so neither version nor
    // installer is vouched for.
    case 7: signature = sign(archive); sig = &signature; break;
    // A genuine statement for 25.0.2 is served while the database offers patch 3. Accepting it
    // would let an old patch pass as a new one.
    case 8: signature = sign(statement(archive, QStringLiteral("25.0.2"))); sig = &signature; break;
    case 9: signature = sign(statement(archive, QStringLiteral("25.0.2"), QStringLiteral("Other.pkg")));
            sig = &signature; break;
    default: break;
    }
    const QString archivePath =
        w.offerPatch(archive, QStringLiteral("Fennowick1095_2502.pkg"), sig, kind == 8 ? 3 : 2);
    w.boxes.answers = {2};
    // Listed after the fixtures are in place, so a later difference comes from the check.
    const QStringList homeBefore = filesUnder(w.env.root());

    QCOMPARE(w.vers().LatestVersion(true), false);
    QVERIFY(w.platform.filesOpened.isEmpty());
    QCOMPARE(w.boxes.captions(), (QStringList{"A free patch is available! Download now?", "Unable to install patch."}));
    QVERIFY2(w.boxes.shown[1].details.startsWith(details), qPrintable(w.boxes.shown[1].details));
    QCOMPARE(w.mainWindow.closes, 1);
    QCOMPARE(w.mainWindow.reopens, 1);
    QVERIFY(!QFile::exists(w.env.path(QStringLiteral("escaped.txt"))));
    QVERIFY(!QFile::exists(w.env.path(QStringLiteral("home/escaped.txt"))));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/fw-absolute-entry.txt")));
    // Nothing but the verified archive may stay behind, and only it.
    QStringList after = filesUnder(w.env.root());
    // The archive is taken out if it is there; for the other kinds this changes nothing, and the
    // two lists must then be equal.
    after.removeAll(QDir(w.env.root()).relativeFilePath(archivePath));
    QCOMPARE(after, homeBefore);
    // An archive whose signature failed must be gone. One that was verified but could not be
    // unpacked may stay.
    if (kind < 4 || kind > 6)
        QVERIFY(!QFile::exists(archivePath));
}

// The file name comes from the downloaded database and may contain folders. Only its last part may
// decide where the archive and the unpacked folder are made.
void TestUpdate::patchNameReducedToBaseName()
{
    World w;
    const QByteArray archive = zipArchive(w.env.path(QStringLiteral("a.zip")), {{"evil.pkg", "installer"}});
    // The server still publishes it under its plain name.
    VersionFixture f;
    f.rows[0].patch = 2;
    f.rows[0].patchUrl = QStringLiteral("patches/evil.zip"); // relative to the update server
    // Used as it stands, this would lead from the Desktop two folders up, out of the home; the
    // check for evil.zip there below would find it.
    f.rows[0].patchFile = QStringLiteral("../../evil.pkg");
    w.publish(f);
    w.server.route(QStringLiteral("/patches/evil.zip"), 200, archive);
    w.server.route(QStringLiteral("/patches/evil.zip.sig"), 200,
                   sign(statement(archive, QStringLiteral("25.0.2"), QStringLiteral("evil.pkg"))));
    w.boxes.answers = {2};

    QCOMPARE(w.vers().LatestVersion(false), true);
    QVERIFY(QFile::exists(w.desktop() + QStringLiteral("/evil.zip")));
    QVERIFY(!QFile::exists(w.env.path(QStringLiteral("evil.zip"))));
    QCOMPARE(w.platform.filesOpened.size(), 1);
    QVERIFY(w.platform.filesOpened[0].startsWith(w.desktop() + QStringLiteral("/evil-")));
}

// The offer leads to an address the server does not know. An older download of the same name must
// not survive, or it could be taken for the patch just asked for.
void TestUpdate::patchDownloadFails()
{
    World w;
    VersionFixture f;
    f.rows[0].patch = 2;
    f.rows[0].patchUrl = w.server.baseUrl() + QStringLiteral("patches/gone.zip");
    f.rows[0].patchFile = QStringLiteral("gone.pkg");
    w.publish(f);
    w.env.writeFile(QStringLiteral("home/Desktop/gone.zip"), "an old download");
    w.boxes.answers = {2};

    QCOMPARE(w.vers().LatestVersion(true), false);
    QCOMPARE(w.boxes.captions(), (QStringList{"A free patch is available! Download now?", "Unable to download patch."}));
    QVERIFY(!QFile::exists(w.desktop() + QStringLiteral("/gone.zip")));
    QVERIFY(w.platform.filesOpened.isEmpty());
    QCOMPARE(w.mainWindow.reopens, 1);
    // The signature is not asked for when the archive did not come.
    QCOMPARE(w.server.requests, (QStringList{"GET " + kVersionPath, "GET /patches/gone.zip"}));
}

// The junk is correctly signed, so it passes verification and fails only when opened as a zip. The
// message differs from that for a damaged patch and gives the path, so the archive is kept for the
// user to find.
void TestUpdate::notAZipArchive()
{
    World w;
    const QByteArray junk("this is not a zip archive at all");
    const QString archivePath = w.offerPatch(junk, QStringLiteral("junk.pkg"));
    w.boxes.answers = {2};

    QCOMPARE(w.vers().LatestVersion(true), false);
    QCOMPARE(w.boxes.captions(), (QStringList{"A free patch is available! Download now?", "Unable to install patch."}));
    QVERIFY(w.boxes.shown[1].details.startsWith(QLatin1String("Unable to unzip the patch installer.")));
    QVERIFY(w.boxes.shown[1].details.contains(QStringLiteral("\n\n    ") + archivePath + QStringLiteral("\n\n")));
    QVERIFY(QFile::exists(archivePath));
    QVERIFY(w.platform.filesOpened.isEmpty());
    QCOMPARE(w.mainWindow.reopens, 1);
}

// The folder is tested before anything is fetched, so the server sees only the request for the
// version file. Each 2 brings the question again, and 8 gives up.
void TestUpdate::desktopNotWritable()
{
    World w;
    FakeFileAccess access;
    // The object is handed to nothing, so it takes effect by existing. Real permissions would not
    // do here, as they do not stop a test run by root.
    access.unwritable << w.desktop();
    const QByteArray archive = zipArchive(w.env.path(QStringLiteral("a.zip")), {{"p.pkg", "installer"}});
    w.offerPatch(archive, QStringLiteral("p.pkg"));
    // The first 2 accepts the offer, the next two answer the first two save questions, and 8
    // answers the third and ends it.
    w.boxes.answers = {2, 2, 2, 8};

    QCOMPARE(w.vers().LatestVersion(false), false);
    QCOMPARE(w.boxes.captions(),
             (QStringList{"A free patch is available! Download now?", "Unable to save the patch installer.",
                          "Unable to save the patch installer.", "Unable to save the patch installer."}));
    QCOMPARE(w.boxes.shown[1].style, 20);
    QCOMPARE(w.mainWindow.closes, 1);
    QCOMPARE(w.mainWindow.reopens, 0); // Cancel leaves the database closed
    QCOMPARE(w.server.requests, QStringList{"GET " + kVersionPath});
}

void TestUpdate::unpackRefusesUnsafeEntries_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << QByteArray("dir/file.txt") << true;
    QTest::newRow("folder entry") << QByteArray("dir/") << true;
    // Two dots are refused only as a whole part of the path, not inside a name.
    QTest::newRow("dots in a name") << QByteArray("a..b/c..txt") << true;
    QTest::newRow("parent") << QByteArray("../x") << false;
    // Goes down one folder and up two, so it ends outside even though it begins with an ordinary
    // name.
    QTest::newRow("parent inside") << QByteArray("dir/../../x") << false;
    QTest::newRow("absolute") << QByteArray("/etc/x") << false;
    // A backslash counts as a separator as well, though on Unix it could be part of a file name.
    QTest::newRow("backslash parent") << QByteArray("..\\x") << false;
    QTest::newRow("drive letter") << QByteArray("C:/x") << false;
    QTest::newRow("empty part") << QByteArray("dir//x") << false;
}

void TestUpdate::unpackRefusesUnsafeEntries()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, safe);
    TestEnv env;
    // A harmless entry comes first. If the names were checked one at a time while unpacking, it
    // would already be on the disk when the second is refused. A name ending in a slash is a
    // folder and has no content.
    const QByteArray bytes =
        zipArchive(env.path(QStringLiteral("t.zip")), {{"first.pkg", "one"}, {name, name.endsWith('/') ? "" : "two"}});
    // The target lies one level inside "deep", so a file that climbs out by one step still falls
    // within the listing below.
    const QString out = env.path(QStringLiteral("deep/out"));
    QVERIFY(QDir().mkpath(out));
    fw::patch::Archive archive(bytes);
    QVERIFY(archive.open());
    QCOMPARE(archive.firstEntry(), QStringLiteral("first.pkg"));
    QCOMPARE(archive.unpackTo(out), safe);
    if (!safe) {
        // Refused before anything was written.
        QCOMPARE(filesUnder(env.path(QStringLiteral("deep"))), QStringList{});
    } else {
        QVERIFY(QFile::exists(out + QStringLiteral("/first.pkg")));
        QVERIFY(QFileInfo::exists(out + QLatin1Char('/') + QString::fromLatin1(name)));
    }
}

// A small archive that would unpack to far more than it holds is refused
// before anything is written.
void TestUpdate::unpackRefusesOversizedArchives()
{
    TestEnv env;
    // 40 MiB of zeros deflate to a tiny part of their size; the check that the archive is under 1
    // MiB makes sure the ratio is as extreme as the test needs.
    const QByteArray zeros(40 << 20, '\0');
    const QByteArray bytes = zipArchive(env.path(QStringLiteral("bomb.zip")), {{"first.pkg", "one"}, {"fill.bin", zeros}});
    QVERIFY(bytes.size() < (1 << 20));
    const QString out = env.path(QStringLiteral("deep/out"));
    QVERIFY(QDir().mkpath(out));
    fw::patch::Archive archive(bytes);
    QVERIFY(archive.open());
    fw::Failure why;
    QVERIFY(!archive.unpackTo(out, &why));
    // An archive refused is damaged, whatever the disk.
    QCOMPARE(why.reason, fw::Failure::Reason::Damaged);
    QCOMPARE(filesUnder(env.path(QStringLiteral("deep"))), QStringList{});

    // A large entry of ordinary ratio still unpacks.
    QByteArray mixed;
    // Decimal numbers that jump about, 427799 for i = 1, give well over a megabyte of text that
    // compresses only moderately. The limit must not refuse such an entry.
    for (int i = 0; i < 300000; ++i)
        mixed += QByteArray::number(quint64(i) * 2654435761u % 1000003u);
    const QByteArray fine = zipArchive(env.path(QStringLiteral("fine.zip")), {{"first.pkg", mixed}});
    fw::patch::Archive ok(fine);
    QVERIFY(ok.open());
    // The same folder can be used again because the refused archive left nothing in it.
    QVERIFY(ok.unpackTo(out));
    QCOMPARE(QFileInfo(out + QStringLiteral("/first.pkg")).size(), mixed.size());
}

// Each entry's data must be as long as it declares, not only match its CRC.
void TestUpdate::unpackChecksEachEntrysSize()
{
    TestEnv env;
    const QByteArray content("the installer's real content");
    QByteArray bytes = zipArchive(env.path(QStringLiteral("t.zip")), {{"first.pkg", content}});
    // Declare 100 bytes more in the local and the central header.
    const quint32 real = quint32(content.size());
    // The content has 28 bytes, so the headers will claim 128. Content and CRC stay untouched, so
    // a check of the CRC alone would accept the entry.
    const quint32 claimed = real + 100;
    int patched = 0;
    // The uncompressed size lies 22 bytes into the local header and 24 into the central one. Both
    // are changed alike, so the archive is not refused merely because its two headers disagree.
    for (const auto& [signature, offset] : {std::pair{QByteArray("PK\x03\x04"), 22}, {QByteArray("PK\x01\x02"), 24}}) {
        const qsizetype at = bytes.indexOf(signature);
        QVERIFY(at >= 0);
        // Finding the real size here proves that the offset hits the right field before it is
        // overwritten.
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + at + offset), real);
        qToLittleEndian(claimed, bytes.data() + at + offset);
        ++patched;
    }
    QCOMPARE(patched, 2);
    const QString out = env.path(QStringLiteral("deep/out"));
    QVERIFY(QDir().mkpath(out));
    fw::patch::Archive archive(bytes);
    QVERIFY(archive.open());
    QVERIFY(!archive.unpackTo(out));
    // The bytes that did come out must not remain as an installer that looks complete.
    QVERIFY(!QFile::exists(out + QStringLiteral("/first.pkg")));
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it; without that the slots would not be found and the program would not link.
FW_TEST_MAIN(TestUpdate)
#include "tst_update.moc"
