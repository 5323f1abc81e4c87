// A change a program was killed in the middle of, and the journal it left
// beside the file: the next opening undoes it wherever the file and its
// journal went (a folder copied whole, the claim beside the file gone,
// another account's claim left in an office's shared folder), and also
// when a SQLite tool left it. Only a journal that cannot be the file's own
// is refused: one that appears beside a file the program has open, and one
// that what the file records rules out; the words for it are true, and the
// refusal leaves everything beside the file as it was.

#include "records/CompanyGENInfo.h"
#include "records/RecipientGENInfo.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/sqlite/DatabaseFile.h"
#include "tests/storage/FreshCompanyFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/HotJournal.h"
#include "tests/support/LoginAccount.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace crashjournals {

using fw::test::Child;
using fw::test::TestEnv;

// An office's accounts sharing one folder (tests run as root only).
constexpr gid_t kOffice = 61310;
constexpr uid_t kClerk = 61311;      // whose copy was killed
constexpr uid_t kBookkeeper = 61312; // who opens the file next

// A company file "Acme 2025.db" in folder with one 1094-B employer (Acme
// Inc unless named) and `people` 1095-B recipients "Person <n>", of
// Columbus, OH.
QString makeCompanyFile(const QString& folder, int people, const QString& employerName = QStringLiteral("Acme Inc"))
{
    const QString path = folder + QStringLiteral("/Acme 2025.db");
    fw::test::freshCompanyFile(path);
    CompanyDatabase db;
    if (!db.Init(path, true, true, true, QStringLiteral("Acme")))
        return QString();
    CompanyGENInfo employer;
    employer.setName1(employerName);
    employer.setTaxID1(QStringLiteral("12-3456789"));
    if (!db.insertCompanyInfo(employer))
        return QString();
    fw::sql::Transaction t(db.db());
    for (int i = 0; i < people; ++i) {
        RecipientGENInfo r;
        r.setCompany_FK(employer.getPK());
        r.setName(QStringLiteral("Al"));
        r.setLName(QStringLiteral("Person %1").arg(i));
        r.setCity(QStringLiteral("Columbus"));
        r.setState(QStringLiteral("OH"));
        if (!db.insertGENRecipientInfo(r))
            return QString();
    }
    if (!t.commit())
        return QString();
    db.Close();
    return path;
}

// What a file holds: its version and its people, in order.
struct Held {
    int version = -1;
    QString employer;
    QStringList people;
};

Held heldIn(const QString& path)
{
    Held h;
    fw::sql::Database db;
    if (!db.open(path, fw::sql::Database::Mode::ReadOnly))
        return h;
    h.version = db.scalar(QStringLiteral("select current_version from database;")).toInt();
    h.employer = db.scalar(QStringLiteral("select name from companies_B;")).toString();
    fw::sql::Statement s = db.prepare(QStringLiteral("select Lname || ', ' || city || ', ' || state from "
                                                     "recipient_B_1 order by pk;"));
    while (s.next())
        h.people << s.text(0);
    return h;
}

// Runs sql on the database at path (made when missing).
bool runOn(const QString& path, const QString& sql)
{
    fw::sql::Database db;
    return db.open(path) && db.exec(sql);
}

// Everything in folder, hidden files too, with each file's bytes.
QMap<QString, QByteArray> folderContents(const QString& folder)
{
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        out.insert(name, fw::test::fileBytes(folder + QLatin1Char('/') + name));
    return out;
}

// The killed work's row changes: the program's own statements run until
// the one that makes the chosen change, and the process dies there, in the
// middle of the unit, as a crash or a power cut would stop it.
std::atomic<int> g_changesLeft{0};

void killAtChange(void*, int, const char*, const char*, sqlite3_int64)
{
    if (g_changesLeft.fetch_sub(1) == 1)
        ::raise(SIGKILL);
}

// A copy of the program at work in the file (its path), killed mid-way:
// "import" stores five thousand new people in one unit as an import does
// (killed at the 26th, or at the one the third argument names: later, the
// change has written the file's first page into its journal and synced
// it), "save" stores one person changed as an editor's
// Save does, "upgrade" brings an older file to this version in one unit.
// The connection's cache is so small that the change's pages reach the file
// long before a commit would write them.
FW_CHILD_ROLE(crashjournals_killed)
{
    QCoreApplication app(channel.argc, channel.argv);
    fw::test::useTestSettings();
    const QString path = channel.args.value(0);
    const QString work = channel.args.value(1);
    CompanyDatabase db;
    if (!db.Init(path, true, true, work != QLatin1String("upgrade"), QString())) {
        channel.say(QStringLiteral("refused: ") + db.openFailure());
        return 1;
    }
    sqlite3* handle = db.db().handle();
    sqlite3_exec(handle, "PRAGMA cache_size = 2;", nullptr, nullptr, nullptr);
    if (work == QLatin1String("import")) {
        g_changesLeft = channel.args.value(2, QStringLiteral("26")).toInt() * 3; // a person is three rows
        sqlite3_update_hook(handle, killAtChange, nullptr);
        fw::sql::Transaction unit(db.db());
        for (int i = 0; i < 5000; ++i) {
            RecipientGENInfo r;
            r.setCompany_FK(0);
            r.setLName(QStringLiteral("Imported %1").arg(i));
            r.setCity(QStringLiteral("Toledo"));
            db.insertGENRecipientInfo(r);
        }
        unit.commit();
    } else if (work == QLatin1String("save")) {
        RecipientGENInfo r = db.getGENRecipientInfo(3);
        r.setLName(QStringLiteral("Saved"));
        r.setCity(QStringLiteral("Dayton"));
        g_changesLeft = 2; // its main row and its covered individuals' row
        sqlite3_update_hook(handle, killAtChange, nullptr);
        db.updateGENRecipientInfo(r);
    } else {
        g_changesLeft = 60;
        sqlite3_update_hook(handle, killAtChange, nullptr);
        db.upgradeInOneUnit();
    }
    channel.say("not killed");
    return 2;
}

// Killed right after the file's first page reached it, in a commit's
// write (the page that counts the change, written first of the commit's
// pages): SQLite's pwrite for it is replaced through its VFS, for the file
// known by its device and inode.
using Pwrite64Call = ssize_t (*)(int, const void*, size_t, off64_t);
Pwrite64Call g_pwrite64 = nullptr;
struct stat g_committing {};

ssize_t pwriteKilledAfterFirstPage(int fd, const void* data, size_t n, off64_t at)
{
    struct stat st {};
    const ssize_t written = g_pwrite64(fd, data, n, at);
    if (at == 0 && ::fstat(fd, &st) == 0 && st.st_dev == g_committing.st_dev && st.st_ino == g_committing.st_ino)
        ::raise(SIGKILL);
    return written;
}

// A copy of the program that makes as many Saves of one person's City as
// the second argument says ("Saved <n>") in the file at the first, then
// one more, killed as its commit wrote the file's first page.
FW_CHILD_ROLE(crashjournals_save_killed_in_commit)
{
    QCoreApplication app(channel.argc, channel.argv);
    fw::test::useTestSettings();
    const QString path = channel.args.value(0);
    CompanyDatabase db;
    if (!db.Init(path, true, true, true, QString())) {
        channel.say(QStringLiteral("refused: ") + db.openFailure());
        return 1;
    }
    RecipientGENInfo r = db.getGENRecipientInfo(3);
    const int saves = channel.args.value(1).toInt();
    for (int i = 1; i <= saves; ++i) {
        r.setCity(QStringLiteral("Saved %1").arg(i));
        if (!db.updateGENRecipientInfo(r)) {
            channel.say("not saved");
            return 1;
        }
    }
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (::stat(QFile::encodeName(path).constData(), &g_committing) != 0 || !vfs || vfs->iVersion < 3
        || !(g_pwrite64 = reinterpret_cast<Pwrite64Call>(vfs->xGetSystemCall(vfs, "pwrite64")))
        || vfs->xSetSystemCall(vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(pwriteKilledAfterFirstPage))
            != SQLITE_OK) {
        channel.say("SQLite's system calls could not be replaced");
        return 1;
    }
    r.setCity(QStringLiteral("Saved %1").arg(saves + 1));
    db.updateGENRecipientInfo(r);
    channel.say("not killed");
    return 2;
}

quint32 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

// The original of its database's first page that the journal holds (each
// page after its number, a segment's pages after the head's sector);
// empty when it holds none.
QByteArray firstPageIn(const QString& journal)
{
    const QByteArray bytes = fw::test::fileBytes(journal);
    const qint64 sector = bigEndian32(bytes, 20);
    const qint64 pageSize = bigEndian32(bytes, 24);
    const qint64 declared = bigEndian32(bytes, 8);
    for (qint64 i = 0, at = sector; sector > 0 && pageSize > 0 && i < declared && at + pageSize + 8 <= bytes.size();
         ++i, at += pageSize + 8)
        if (bigEndian32(bytes, at) == 1)
            return bytes.mid(at + 4, pageSize);
    return {};
}

// The claim file beside the company file at path (the one there).
QString claimBeside(const QString& path)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    const QStringList claims = folder.entryList({QStringLiteral(".fw1095-*")}, QDir::Files | QDir::Hidden);
    return claims.size() == 1 ? folder.filePath(claims.first()) : QString();
}

// The journal's note in the claim at claim with its line line (as
// "commit=" or "stamp=") rewritten by change; false where there is none.
bool noteLineChanged(const QString& claim, const QByteArray& line, const std::function<QByteArray(QByteArray)>& change)
{
    QFile file(claim);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray text = file.readAll();
    const qsizetype at = text.indexOf('\n' + line);
    const qsizetype end = at < 0 ? -1 : text.indexOf('\n', at + 1);
    if (end < 0)
        return false;
    QByteArray changed = change(text.mid(at + 1, end - at - 1));
    changed = changed.leftJustified(end - at - 1, '\n', true);
    text.replace(at + 1, end - at - 1, changed);
    return file.seek(0) && file.write(text) == text.size();
}

// The next opening, by another account: "opened" (the file kept open
// until the parent's go), or "refused: " and why.
FW_CHILD_ROLE(crashjournals_open)
{
    QCoreApplication app(channel.argc, channel.argv);
    fw::test::useTestSettings();
    CompanyDatabase db;
    if (!db.Init(channel.args.value(0), true, true, true, QString())) {
        channel.say(QStringLiteral("refused: ") + db.openFailure());
        return 1;
    }
    channel.say("opened");
    channel.waitForGo();
    db.Close();
    return 0;
}

// Runs as an account of the office, with a temporary folder it may use.
fw::test::ChildOptions asOfficeAccount(uid_t uid, const QString& temp)
{
    return {.uid = uid, .gid = gid_t(uid), .groups = {kOffice}, .environment = {QStringLiteral("TMPDIR=") + temp}};
}

// A change that a SQLite tool (or the program) was killed in: every
// employee renamed, and a table of filler so that the journal holds many
// pages.
QString halfDoneChange(const QString& lastName)
{
    return QStringLiteral("update recipient_B_1 set Lname = '%1'; create table filler (b);"
                          "insert into filler values (randomblob(300000));")
        .arg(lastName);
}

} // namespace crashjournals

class TestCrashJournals : public QObject {
    Q_OBJECT
private slots:
    // The program killed in the middle of an import, a Save and an older
    // file's upgrade: the file alone holds part of the change. Copied with
    // its folder elsewhere (new inodes, the claim named by the old one), its
    // claim removed, or its claim left by another account in an office's
    // folder with the sticky bit (which no one else may remove; the next
    // account takes it over where it lies and keeps every other copy out):
    // the next opening plays the journal back and the file holds what it
    // held before the work, checked sound, with no journal left to play.
    void killedWorkIsUndoneWhereverTheFileWent_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("place");
        for (const char* work : {"import", "save", "upgrade"})
            for (const char* place : {"folder copied", "claim removed", "another account's claim, sticky folder"})
                QTest::addRow("%s, %s", work, place) << QString::fromLatin1(work) << QString::fromLatin1(place);
    }

    void killedWorkIsUndoneWhereverTheFileWent()
    {
        using namespace crashjournals;
        QFETCH(QString, work);
        QFETCH(QString, place);
        const bool office = place.startsWith(QLatin1String("another account"));
        if (office && !fw::test::LoginAccount::available())
            QSKIP(qPrintable(fw::test::LoginAccount::unavailable()));
        TestEnv env(office ? TestEnv::Reach::OtherAccounts : TestEnv::Reach::Owner);
        const QString folder = env.path(QStringLiteral("office"));
        const QString temp = env.path(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(temp));
        if (office) {
            // The group's folder as administrators set it up: setgid and
            // sticky, so each account may remove only its own files.
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 0, kOffice), 0);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 03770), 0);
            QCOMPARE(::chmod(QFile::encodeName(temp).constData(), 01777), 0);
        }
        const QString path = makeCompanyFile(folder, 40);
        QVERIFY(!path.isEmpty());
        if (work == QLatin1String("upgrade"))
            QVERIFY(runOn(path, QStringLiteral("update database set current_version = 14;")));
        const QByteArray bytesBefore = fw::test::fileBytes(path);
        // What the file holds once opened, had the work never begun (an
        // older file upgraded).
        const QString untouched = env.path(QStringLiteral("untouched.db"));
        QVERIFY(QFile::copy(path, untouched));
        {
            CompanyDatabase db;
            QVERIFY(db.Init(untouched, true, true, true, QString()));
        }
        const Held expected = heldIn(untouched);
        QCOMPARE(expected.people.size(), 40);
        QCOMPARE(expected.version, CompanyDatabase::kCurrentVersion);

        Child killed("crashjournals_killed", {path, work},
                     office ? asOfficeAccount(kClerk, temp) : fw::test::ChildOptions{});
        const QByteArray said = killed.readAll();
        QVERIFY2(killed.finish() == -1 - SIGKILL, said.constData());
        QVERIFY(fw::test::fileBytes(path) != bytesBefore);
        QVERIFY(fw::test::hotJournalBeside(path));

        QString opened = path;
        if (place == QLatin1String("folder copied")) {
            // File, journal and claim, each a new file (a new inode) in a
            // folder of its own, as a copy to a stick or a restore makes.
            const QString elsewhere = env.path(QStringLiteral("elsewhere"));
            QVERIFY(QDir().mkpath(elsewhere));
            const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            QVERIFY2(names.filter(QStringLiteral(".fw1095-")).size() == 1, qPrintable(names.join(' ')));
            for (const QString& name : names)
                QVERIFY(QFile::copy(folder + QLatin1Char('/') + name, elsewhere + QLatin1Char('/') + name));
            opened = elsewhere + QStringLiteral("/Acme 2025.db");
        } else if (place == QLatin1String("claim removed")) {
            for (const QString& claim : QDir(folder).entryList({QStringLiteral(".fw1095-*")}, QDir::Files | QDir::Hidden))
                QVERIFY(QFile::remove(folder + QLatin1Char('/') + claim));
        }

        fw::sql::UndoneChangeWatch undoneWatch(opened);
        if (office) {
            Child next("crashjournals_open", {path}, asOfficeAccount(kBookkeeper, temp));
            const QByteArray answer = next.nextLine();
            QVERIFY2(answer == "opened", answer.constData());
            // The claim taken over where it lies is the one lock every copy
            // meets: the clerk's next copy is kept out, told that another
            // copy took the file over, not that the copy that ended has it.
            Child clerk("crashjournals_open", {path}, asOfficeAccount(kClerk, temp));
            const QByteArray refused = clerk.nextLine();
            QVERIFY2(refused.startsWith("refused: ") && refused.contains("another copy has taken the database over"),
                     refused.constData());
            QCOMPARE(clerk.finish(), 1);
            next.go();
            QCOMPARE(next.finish(), 0);
        } else {
            CompanyDatabase db;
            QVERIFY2(db.Init(opened, true, true, true, QString()), qPrintable(db.openFailure()));
            db.Close();
        }
        const Held after = heldIn(opened);
        QCOMPARE(after.people, expected.people);
        QCOMPARE(after.version, expected.version);
        QVERIFY(fw::sql::checkDatabaseFile(opened).sound());
        // Gone, or emptied where its owner alone may remove it.
        QCOMPARE(QFileInfo(opened + QStringLiteral("-journal")).size(), 0);
        QVERIFY(!fw::test::hotJournalBeside(opened));
        CompanyDatabase look;
        QVERIFY(look.Init(opened, false, false, false, QString()));
        QCOMPARE(look.GetInUseCount(), 0);
        // Undone, once: the program's own where a claim noted it, with what
        // it was where the work named itself (the upgrade does).
        if (!office) {
            const fw::sql::UndoneChange undone = undoneWatch.take();
            QVERIFY(undone);
            QCOMPARE(undone.own, place != QLatin1String("claim removed"));
            QCOMPARE(undone.work, undone.own && work == QLatin1String("upgrade") ? fw::sql::Work::Upgrade
                                                                                 : fw::sql::Work::Unnamed);
            QVERIFY(!undoneWatch.take());
        }
    }

    // The program killed in the middle of an import or a Save, and then
    // another file put where the file was, its journal left beside it: a
    // colleague's newer copy of the same company (the import of 200 more
    // people), an older copy of it, or another client's file, copied over
    // it (the same inode, and so its claim, which notes the journal, as cp
    // and file managers do) or renamed into place. The journal is none of
    // theirs: the opening refuses it, saying so and what moving it away
    // keeps, and changes nothing; moved away, the file opens holding what
    // the file put there held, sound, and nothing was undone in it.
    void aFilePutInTheCrashedFilesPlaceKeepsWhatItHeld_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("killedAt");
        QTest::addColumn<QString>("put");
        QTest::addColumn<bool>("copiedOver");
        QTest::addColumn<bool>("claimRemoved");
        // Killed early in an import or a Save, the first page is not in the
        // journal yet (the file's is the original, as noted); later in an
        // import it is (the journal then holds its change count).
        const struct {
            const char* work;
            const char* killedAt;
            const char* named;
        } works[] = {{"import", "26", "import at its 26th person"},
                     {"import", "1500", "import at its 1,500th person"},
                     {"save", "", "save"}};
        for (const auto& w : works)
            for (const char* put : {"a newer copy", "an older copy", "another client's file"})
                for (const bool copiedOver : {true, false})
                    QTest::addRow("%s, %s %s", w.named, put, copiedOver ? "copied over it" : "renamed into place")
                        << QString::fromLatin1(w.work) << QString::fromLatin1(w.killedAt) << QString::fromLatin1(put)
                        << copiedOver << false;
        // No note names the journal: the header's own page count rules out
        // the newer copy.
        QTest::newRow("import at its 26th person, its claim removed, a newer copy copied over it")
            << "import" << "26" << "a newer copy" << true << true;
    }

    void aFilePutInTheCrashedFilesPlaceKeepsWhatItHeld()
    {
        using namespace crashjournals;
        QFETCH(QString, work);
        QFETCH(QString, killedAt);
        QFETCH(QString, put);
        QFETCH(bool, copiedOver);
        QFETCH(bool, claimRemoved);
        TestEnv env;
        const QString folder = env.path(QStringLiteral("office"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = makeCompanyFile(folder, 40);
        QVERIFY(!path.isEmpty());
        // An older copy (a backup), then work that went on in the file.
        const QString older = env.path(QStringLiteral("older.db"));
        QVERIFY(QFile::copy(path, older));
        for (int i = 0; i < 5; ++i)
            QVERIFY(runOn(path, QStringLiteral("update database set name = 'Acme %1';").arg(i)));
        // A colleague's copy of the file as it is now, opened there and 200
        // more people imported.
        const QString newer = env.path(QStringLiteral("colleague/Acme 2025.db"));
        QVERIFY(QDir().mkpath(QFileInfo(newer).absolutePath()) && QFile::copy(path, newer));
        {
            CompanyDatabase db;
            QVERIFY(db.Init(newer, true, true, true, QString()));
            fw::sql::Transaction t(db.db());
            for (int i = 0; i < 200; ++i) {
                RecipientGENInfo r;
                r.setCompany_FK(0);
                r.setLName(QStringLiteral("Colleague %1").arg(i));
                QVERIFY(db.insertGENRecipientInfo(r));
            }
            QVERIFY(t.commit());
            db.Close();
        }
        const QString client = env.path(QStringLiteral("client"));
        QVERIFY(QDir().mkpath(client) && !makeCompanyFile(client, 25, QStringLiteral("Other Client LLC")).isEmpty());
        const QString source = put == QLatin1String("a newer copy") ? newer
            : put == QLatin1String("an older copy")                 ? older
                                                                    : client + QStringLiteral("/Acme 2025.db");
        const Held putHeld = heldIn(source);
        QVERIFY(!putHeld.people.isEmpty());

        Child killed("crashjournals_killed", {path, work, killedAt});
        const QByteArray said = killed.readAll();
        QVERIFY2(killed.finish() == -1 - SIGKILL, said.constData());
        QVERIFY(fw::test::hotJournalBeside(path));
        const QString journal = path + QStringLiteral("-journal");
        const QByteArray journalLeft = fw::test::fileBytes(journal);
        if (claimRemoved)
            for (const QString& claim : QDir(folder).entryList({QStringLiteral(".fw1095-*")}, QDir::Files | QDir::Hidden))
                QVERIFY(QFile::remove(folder + QLatin1Char('/') + claim));

        const QByteArray putBytes = fw::test::fileBytes(source);
        QVERIFY(fw::test::putCopyInPlace(source, path, copiedOver));

        fw::sql::UndoneChangeWatch undoneWatch(path);
        QStringList words;
        {
            CompanyDatabase opening;
            QVERIFY(!opening.Init(path, true, true, true, QString()));
            words << fw::failureMessage(opening.failure(), QString());
            CompanyDatabase read;
            QVERIFY(!read.openReadOnly(path));
            words << fw::failureMessage(read.failure(), QString());
        }
        for (const QString& w : std::as_const(words)) {
            for (const char* told : {"holds a change begun in another database, not in \"Acme 2025.db\"",
                                     "nothing of that change is in \"Acme 2025.db\"", "Nothing was changed.",
                                     "Move \"Acme 2025.db-journal\" out of the folder",
                                     "\"Acme 2025.db\" then opens as it is, holding what it holds now"})
                QVERIFY2(w.contains(QLatin1String(told)), qPrintable(w));
            for (const char* wrong : {"undone", "undid", "damaged", "did not begin", "read-only"})
                QVERIFY2(!w.contains(QLatin1String(wrong)), qPrintable(w));
        }
        QCOMPARE(fw::test::fileBytes(path), putBytes);
        QCOMPARE(fw::test::fileBytes(journal), journalLeft);
        QVERIFY(!undoneWatch.take());

        // As the words say: the journal moved away, the file opens as it is.
        QVERIFY(QFile::rename(journal, env.path(QStringLiteral("kept-journal"))));
        {
            CompanyDatabase db;
            QVERIFY2(db.Init(path, true, true, true, QString()), qPrintable(db.openFailure()));
            db.Close();
        }
        const Held after = heldIn(path);
        QCOMPARE(after.employer, putHeld.employer);
        QCOMPARE(after.people, putHeld.people);
        QVERIFY(fw::sql::checkDatabaseFile(path).sound());
        QVERIFY(!undoneWatch.take());
    }

    // A file that is no database put where the crashed file was (a
    // spreadsheet saved under its name): the journal would cut and
    // overwrite it. It is refused, the file left byte for byte, and the
    // words say that it does not open as it is either.
    void aFileThatIsNoDatabaseTakesNoJournal()
    {
        using namespace crashjournals;
        TestEnv env;
        const QString path = makeCompanyFile(env.root(), 40);
        QVERIFY(!path.isEmpty());
        Child killed("crashjournals_killed", {path, QStringLiteral("save")});
        const QByteArray said = killed.readAll();
        QVERIFY2(killed.finish() == -1 - SIGKILL, said.constData());
        QVERIFY(fw::test::hotJournalBeside(path));
        const QByteArray journalLeft = fw::test::fileBytes(path + QStringLiteral("-journal"));
        QByteArray sheet;
        for (int i = 0; i < 4000; ++i)
            sheet += "Person " + QByteArray::number(i) + "\tColumbus\tOH\n";
        QFile over(path);
        QVERIFY(over.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(over.write(sheet), sheet.size());
        over.close();

        fw::sql::UndoneChangeWatch undoneWatch(path);
        CompanyDatabase opening;
        QVERIFY(!opening.Init(path, true, true, true, QString()));
        const QString words = fw::failureMessage(opening.failure(), QString());
        for (const char* told : {"\"Acme 2025.db\" is no SQLite database", "It was not played into \"Acme 2025.db\"",
                                 "which does not open as it is either", "Nothing was changed."})
            QVERIFY2(words.contains(QLatin1String(told)), qPrintable(words));
        QVERIFY2(!words.contains(QLatin1String("then opens as it is")), qPrintable(words));
        QCOMPARE(fw::test::fileBytes(path), sheet);
        QCOMPARE(fw::test::fileBytes(path + QStringLiteral("-journal")), journalLeft);
        QVERIFY(!undoneWatch.take());
    }

    // A SQLite tool killed in the middle of a change leaves the file's own
    // journal: it is played back as SQLite does, by a window's opening and
    // by a reader that may not change the file (on a private copy, the file
    // and its journal left byte for byte), and the undoing is told once.
    void aSqliteToolsJournalIsRolledBack_data()
    {
        QTest::addColumn<bool>("readUnchanged");
        QTest::newRow("opened for work") << false;
        QTest::newRow("read, the file left as it is") << true;
    }

    void aSqliteToolsJournalIsRolledBack()
    {
        using namespace crashjournals;
        QFETCH(bool, readUnchanged);
        TestEnv env;
        const QString path = makeCompanyFile(env.root(), 30);
        QVERIFY(!path.isEmpty());
        const Held before = heldIn(path);
        QVERIFY(fw::test::leaveOtherProgramsHotJournal(path, halfDoneChange(QStringLiteral("Half"))));
        const QByteArray fileLeft = fw::test::fileBytes(path);
        const QByteArray journalLeft = fw::test::fileBytes(path + QStringLiteral("-journal"));
        fw::sql::UndoneChangeWatch undoneWatch(path);
        CompanyDatabase db;
        if (readUnchanged) {
            QVERIFY2(db.openUnchanged(path), qPrintable(db.openFailure()));
        } else {
            QVERIFY2(db.Init(path, true, true, true, QString()), qPrintable(db.openFailure()));
        }
        QStringList names;
        for (const RecipientGENInfo& r : db.getRecipientInfo1(0, {0}))
            names << r.getLName() + QStringLiteral(", ") + r.getCity() + QStringLiteral(", ") + r.getState();
        names.sort();
        QStringList people = before.people;
        people.sort();
        QCOMPARE(names, people);
        QVERIFY(!db.db().tableExists(QStringLiteral("filler")));
        db.Close();
        if (readUnchanged) {
            QCOMPARE(fw::test::fileBytes(path), fileLeft);
            QCOMPARE(fw::test::fileBytes(path + QStringLiteral("-journal")), journalLeft);
            QVERIFY(!undoneWatch.take());
        } else {
            QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
            QCOMPARE(heldIn(path).people, before.people);
            QVERIFY(undoneWatch.take());
            QVERIFY(!undoneWatch.take());
        }
    }

    // A journal that cannot be the file's own is refused, at every way in
    // and for every statement of a file already open: one of another file
    // whose first page or page size the file rules out, and any journal no
    // copy of the program noted that appears beside a file the program has
    // open. The words say only what is known (never that the program did
    // not begin a change, never that the file holds what it held before
    // while it may hold part of a change), the advice says what keeping it
    // would mean, and nothing in the folder is changed or removed: the file,
    // the journal and the claims beside them (a copied one among them).
    void aJournalThatCannotBeTheFilesIsRefused_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<bool>("whileOpen");
        QTest::addColumn<QStringList>("told");
        const QStringList ruledOut{QStringLiteral("holds a change begun in another database, not in \"Acme 2025.db\""),
                                   QStringLiteral("nothing of that change is in \"Acme 2025.db\""),
                                   QStringLiteral("then opens as it is")};
        QTest::newRow("another file's, changed more often, at the open")
            << "busier file" << false
            << ruledOut
                   + QStringList{QStringLiteral("changes of its database when the change began, and the header of "
                                                "\"Acme 2025.db\" counts")};
        QTest::newRow("another file's, of another page size, at the open")
            << "page size" << false << ruledOut + QStringList{QStringLiteral("pages of 1024 bytes")};
        QTest::newRow("another file's, changed more often, beside the open file")
            << "busier file" << true << ruledOut + QStringList{QStringLiteral("appeared while Fennowick 1095 had")};
        QTest::newRow("a SQLite tool's, beside the open file")
            << "tool" << true
            << QStringList{QStringLiteral("appeared while Fennowick 1095 had"),
                           QStringLiteral("part of that change may be in \"Acme 2025.db\" now"),
                           QStringLiteral("close the database and open it again"),
                           QStringLiteral("keeps what that change had written into the file")};
    }

    void aJournalThatCannotBeTheFilesIsRefused()
    {
        using namespace crashjournals;
        QFETCH(QString, journal);
        QFETCH(bool, whileOpen);
        QFETCH(QStringList, told);
        TestEnv env;
        const QString path = makeCompanyFile(env.root(), 30);
        QVERIFY(!path.isEmpty());
        const QString journalPath = path + QStringLiteral("-journal");
        const QString other = env.path(QStringLiteral("other/Other 2025.db"));
        QVERIFY(QDir().mkpath(QFileInfo(other).absolutePath()));
        if (journal == QLatin1String("busier file")) {
            // The program's own journal of a file with a longer history,
            // and its claim, copied here along with it, which notes it.
            QVERIFY(!makeCompanyFile(QFileInfo(other).absolutePath(), 30).isEmpty());
            QVERIFY(QFile::rename(QFileInfo(other).absolutePath() + QStringLiteral("/Acme 2025.db"), other));
            for (int i = 0; i < 20; ++i)
                QVERIFY(runOn(other, QStringLiteral("update database set name = 'Other %1';").arg(i)));
            QVERIFY(fw::test::leaveHotJournal(other, halfDoneChange(QStringLiteral("Elsewhere"))));
            QVERIFY(QFile::copy(fw::sql::FileClaim::claimPath(other), env.path(QStringLiteral(".fw1095-1.lock"))));
        } else if (journal == QLatin1String("page size")) {
            // A page size is set as a file is made, on the connection that
            // makes it. Its change rewrites rows in place: its first page
            // is never written, so the file's is the original.
            sqlite3* made = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(other).constData(), &made), SQLITE_OK);
            QCOMPARE(sqlite3_exec(made,
                                  "PRAGMA page_size = 1024; create table t (a);"
                                  "with n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                                  "insert into t select i from n;",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(made);
            QVERIFY(fw::test::leaveOtherProgramsHotJournal(other, QStringLiteral("update t set a = a + 1;")));
        }

        CompanyDatabase open;
        if (whileOpen)
            QVERIFY(open.Init(path, true, true, true, QString()));
        if (journal == QLatin1String("tool")) {
            // Another program changes the open file, and stops mid-way.
            QVERIFY(fw::test::leaveOtherProgramsHotJournal(path, halfDoneChange(QStringLiteral("Half"))));
        } else {
            QVERIFY(QFile::copy(other + QStringLiteral("-journal"), journalPath));
        }
        const QMap<QString, QByteArray> folderBefore = folderContents(env.root());

        QStringList words;
        if (whileOpen) {
            const fw::sql::FailureWatch read(open.db());
            open.getRecipientInfo1(0, {0});
            QVERIFY(read.failed());
            words << fw::failureMessage(fw::storage::failureOf(path, read, QString()), QString());
            RecipientGENInfo r;
            r.setCompany_FK(0);
            r.setLName(QStringLiteral("Stored"));
            const fw::sql::FailureWatch store(open.db());
            QVERIFY(!open.insertGENRecipientInfo(r) || store.failed());
            words << fw::failureMessage(fw::storage::failureOf(path, store, QString()), QString());
        } else {
            CompanyDatabase work;
            QVERIFY(!work.Init(path, true, true, true, QString()));
            words << fw::failureMessage(work.failure(), QString());
            CompanyDatabase read;
            QVERIFY(!read.openReadOnly(path));
            words << fw::failureMessage(read.failure(), QString());
            const fw::sql::FileCopy copied = fw::sql::copyDatabaseFile(path, env.path(QStringLiteral("copy.db")));
            QVERIFY(!copied.copied());
            words << fw::failureMessage(copied.failure, QString());
        }
        for (const QString& w : std::as_const(words)) {
            for (const QString& expected : told)
                QVERIFY2(w.contains(expected), qPrintable(w));
            QVERIFY2(w.contains(QLatin1String("Nothing was changed.")), qPrintable(w));
            for (const char* wrong : {"did not begin", "damaged", "read-only", "Read & Write", "read and written"})
                QVERIFY2(!w.contains(QLatin1String(wrong)), qPrintable(w));
        }
        QCOMPARE(folderContents(env.root()), folderBefore);
        if (journal == QLatin1String("tool")) {
            // As the advice says: opened again, the change is undone.
            open.Close();
            QVERIFY2(open.Init(path, true, true, true, QString()), qPrintable(open.openFailure()));
            QStringList names;
            for (const RecipientGENInfo& r : open.getRecipientInfo1(0, {0}))
                names << r.getLName();
            QCOMPARE(names.filter(QStringLiteral("Half")), QStringList());
            QCOMPARE(names.size(), 30);
        }
    }

    // Every unit of the program's that writes leaves the file's first page
    // with a stamp no earlier commit gave it (its header's user version):
    // a record's Save, an insert, a Delete, the in-use mark written on its
    // own, an older file's upgrade; and a change made twice is stamped
    // twice, differently. A unit that writes nothing writes no
    // page: the file stays byte for byte.
    void everyUnitThatWritesStampsItsCommit_data()
    {
        QTest::addColumn<QString>("unit");
        for (const char* unit : {"save", "insert", "delete", "in-use mark", "upgrade", "nothing"})
            QTest::newRow(unit) << QString::fromLatin1(unit);
    }

    void everyUnitThatWritesStampsItsCommit()
    {
        using namespace crashjournals;
        QFETCH(QString, unit);
        TestEnv env;
        const QString path = makeCompanyFile(env.root(), 10);
        QVERIFY(!path.isEmpty());
        if (unit == QLatin1String("upgrade"))
            QVERIFY(runOn(path, QStringLiteral("update database set current_version = 14;")));
        CompanyDatabase db;
        QVERIFY(db.Init(path, true, true, unit != QLatin1String("upgrade"), QString()));
        const auto header = [&path] { return fw::test::fileBytes(path).left(100); };
        QList<quint32> stamps{bigEndian32(header(), 60)};
        const QByteArray bytesBefore = fw::test::fileBytes(path);
        const int rounds = unit == QLatin1String("upgrade") ? 1 : 2;
        for (int round = 1; round <= rounds; ++round) {
            const quint32 countBefore = bigEndian32(header(), 24);
            bool done = false;
            if (unit == QLatin1String("save")) {
                RecipientGENInfo r = db.getGENRecipientInfo(2);
                r.setCity(QStringLiteral("Dayton"));
                done = db.updateGENRecipientInfo(r);
            } else if (unit == QLatin1String("insert")) {
                RecipientGENInfo r;
                r.setCompany_FK(0);
                r.setLName(QStringLiteral("New %1").arg(round));
                done = db.insertGENRecipientInfo(r);
            } else if (unit == QLatin1String("delete")) {
                done = db.deleteGENRecipient(db.getGENRecipientInfo(round));
            } else if (unit == QLatin1String("in-use mark")) {
                done = db.SetInUse(round == 1 ? 0 : 1);
            } else if (unit == QLatin1String("upgrade")) {
                done = db.upgradeInOneUnit()
                    && db.db().scalar(QStringLiteral("select current_version from database;")).toInt()
                        == CompanyDatabase::kCurrentVersion;
            } else {
                fw::sql::Transaction t(db.db());
                done = db.getGENRecipientInfo(1).getPK() == 1 && t.commit();
            }
            QVERIFY(done);
            if (unit == QLatin1String("nothing")) {
                QCOMPARE(fw::test::fileBytes(path), bytesBefore);
                continue;
            }
            QVERIFY(bigEndian32(header(), 24) > countBefore);
            const quint32 stamp = bigEndian32(header(), 60);
            QVERIFY2(!stamps.contains(stamp), qPrintable(QString::number(stamp)));
            QVERIFY(stamp != 0 && stamp <= 0x7fffffffU);
            stamps << stamp;
        }
        db.Close();
        QVERIFY(fw::sql::checkDatabaseFile(path).sound());
    }

    // A Save killed once its commit wrote the file's first page: the file
    // counts one change more than its database did as the change began,
    // and the note beside it names the digest of the first page that commit
    // wrote, and the stamp in it. The file whose first page is that page,
    // or torn with the commit's stamp in its header (the first half of the
    // page written, the rest the original's), is the file's own: rolled
    // back, sound. A note naming another page's digest (no stamp noted)
    // rules the file out: nothing is played, the file and the journal are
    // left byte for byte. Torn within its header (the change count
    // written, the stamp the original's), nothing shows whether it is the
    // file's own or a copy whose changes carry no stamp: refused in words
    // that say the file may be damaged and the journal holds what undoes
    // the change, and, as they advise, a SQLite tool plays it back.
    void theDigestOfTheCommittedFirstPageDecides_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("saves");
        QTest::addColumn<bool>("played");
        for (const int saves : {1, 2}) {
            QTest::addRow("its own first page, after %d Save(s)", saves) << "own" << saves << true;
            QTest::addRow("a note naming another page's digest, after %d Save(s)", saves) << "other" << saves
                                                                                          << false;
        }
        QTest::newRow("torn, its first half written") << "first half" << 1 << true;
        QTest::newRow("torn within its header, the change count written, not the stamp") << "count alone" << 1
                                                                                          << false;
    }

    void theDigestOfTheCommittedFirstPageDecides()
    {
        using namespace crashjournals;
        QFETCH(QString, page);
        QFETCH(int, saves);
        QFETCH(bool, played);
        TestEnv env;
        const QString path = makeCompanyFile(env.root(), 40);
        QVERIFY(!path.isEmpty());
        const QString journal = path + QStringLiteral("-journal");
        // What the file holds before the killed Save: the earlier Saves'.
        QStringList before = heldIn(path).people;
        before[3].replace(QStringLiteral("Columbus"), QStringLiteral("Saved %1").arg(saves));
        Child killed("crashjournals_save_killed_in_commit", {path, QString::number(saves)});
        const QByteArray said = killed.readAll();
        QVERIFY2(killed.finish() == -1 - SIGKILL, said.constData());
        QVERIFY(fw::test::hotJournalBeside(path));
        const QByteArray original = firstPageIn(journal);
        QVERIFY(!original.isEmpty());
        const QByteArray written = fw::test::fileBytes(path).left(original.size());
        QCOMPARE(bigEndian32(written, 24), bigEndian32(original, 24) + 1);
        // Each commit stamps its first page: never the page before's.
        QVERIFY(bigEndian32(written, 60) != bigEndian32(original, 60));
        const QString claim = claimBeside(path);
        QVERIFY(!claim.isEmpty());
        const QByteArray note = fw::test::fileBytes(claim);
        QVERIFY2(note.contains("\ncommit=" + QCryptographicHash::hash(written, QCryptographicHash::Sha256).toHex()),
                 note.constData());
        QVERIFY2(note.contains("\nstamp=" + QByteArray::number(bigEndian32(written, 60), 16).rightJustified(8, '0')),
                 note.constData());

        const qsizetype half = original.size() / 2;
        if (page == QLatin1String("other")) {
            QVERIFY(noteLineChanged(claim, "commit=", [](const QByteArray&) {
                return "commit=" + QCryptographicHash::hash("another page", QCryptographicHash::Sha256).toHex();
            }));
            QVERIFY(noteLineChanged(claim, "stamp=", [](const QByteArray&) { return QByteArray(); }));
        } else if (page != QLatin1String("own")) {
            // The rest of the page as the original had it (a Save's first
            // page differs from it in its header alone).
            const qsizetype from = page == QLatin1String("first half") ? half : 40;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(from));
            QCOMPARE(file.write(original.mid(from)), original.size() - from);
        }
        const QByteArray fileLeft = fw::test::fileBytes(path);
        const QByteArray journalLeft = fw::test::fileBytes(journal);

        fw::sql::UndoneChangeWatch undoneWatch(path);
        CompanyDatabase opening;
        const bool opened = opening.Init(path, true, true, true, QString());
        const QString words = opened ? QString() : fw::failureMessage(opening.failure(), QString());
        opening.Close();
        QCOMPARE(opened, played);
        if (played) {
            QVERIFY(undoneWatch.take());
            QCOMPARE(heldIn(path).people, before);
            QVERIFY(fw::sql::checkDatabaseFile(path).sound());
            QVERIFY(!QFileInfo::exists(journal));
            return;
        }
        QCOMPARE(fw::test::fileBytes(path), fileLeft);
        QCOMPARE(fw::test::fileBytes(journal), journalLeft);
        QVERIFY(!undoneWatch.take());
        for (const char* wrong : {"undone", "undid"})
            QVERIFY2(!words.contains(QLatin1String(wrong)), qPrintable(words));
        if (page == QLatin1String("other")) {
            for (const char* told : {"holds a change begun in another database, not in \"Acme 2025.db\"",
                                     "its first page is not the one that change wrote", "Nothing was changed."})
                QVERIFY2(words.contains(QLatin1String(told)), qPrintable(words));
            QVERIFY2(!words.contains(QLatin1String("damaged")), qPrintable(words));
            return;
        }
        for (const char* told : {"\"Acme 2025.db\" may be damaged",
                                 "\"Acme 2025.db-journal\" holds what undoes that change",
                                 "or it is that file, and the program stopped while it wrote the file's first page",
                                 "Keep \"Acme 2025.db-journal\" and \"Acme 2025.db\" as they are",
                                 "play \"Acme 2025.db-journal\" back into \"Acme 2025.db\" with a SQLite tool",
                                 "Nothing was changed."})
            QVERIFY2(words.contains(QLatin1String(told)), qPrintable(words));
        // As the words advise: a SQLite tool plays the journal back.
        sqlite3* tool = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &tool), SQLITE_OK);
        QCOMPARE(sqlite3_exec(tool, "select count(*) from recipient_B_1;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(tool);
        QVERIFY(!QFileInfo::exists(journal));
        QCOMPARE(heldIn(path).people, before);
        QVERIFY(fw::sql::checkDatabaseFile(path).sound());
    }
};

FW_TEST_MAIN(TestCrashJournals)
#include "tst_crashjournals.moc"
