// An office's data folder shared by several login accounts. Files the program
// makes follow their folder (a shared folder's group with group read and
// write; owner-only elsewhere), and two real accounts (LoginAccount)
// start the program on one folder in turn.

#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/Configuration_Setup.h"
#include "app/Preferences.h"
#include "app/StartupGlobals.h"
#include "app/databaseInfo.h"
#include "app/fwStartup.h"
#include "platform/CheckedFile.h"
#include "platform/InstallSettings.h"
#include "platform/SharedFolder.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/DatabaseFile.h"
#include "tests/support/LoginAccount.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTextStream>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr gid_t kOffice = 61000;
constexpr uid_t kFirst = 61001;
constexpr uid_t kSecond = 61002;

struct Mode {
    mode_t bits = 0;
    gid_t group = 0;
};

Mode modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {0777777, gid_t(-1)};
    return {mode_t(st.st_mode & 07777), st.st_gid};
}

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// ---- the account's side: one copy of the program driven line by line ------

using fw::test::answerFromScript;

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Commands, one a line, fields parted by tabs; every answer ends with "done":
//   start <base folder> [<answer> ...]  the whole start-up on that folder
//   list                                the catalogue's paths
//   create <path> <name>                makes a company file, listed, kept open
//   open <path>                         opens a company file for work, kept open
//   close                               closes the file kept open
FW_CHILD_ROLE(account_step)
{
    QApplication app(channel.argc, channel.argv);
    ::umask(077); // nothing may rely on a kind umask
    QString error;
    if (!fw::InstallSettings::loadCurrent(fw::test::TestEnv::fixture(QStringLiteral("settings.ini")), &error))
        return 3;
    fw::test::ScriptedPlatform platform;
    fw::setPlatform(&platform);
    AppMessageBoxes boxes;
    fw::setMessageBoxService(&boxes);
    fw::test::AccountCommands commands(channel);
    std::unique_ptr<CompanyDatabase> held;
    for (QStringList f; commands.next(&f);) {
        QTextStream& out = commands.answer();
        const QString command = f.value(0);
        if (command == QLatin1String("start")) {
            const QString yearFolder = f.value(1) + QStringLiteral("/Fennowick/1095/2025/");
            {
                Preferences prefs;
                QDir().mkpath(QFileInfo(Preferences::defaultLocation()).absolutePath());
                prefs.init(Preferences::defaultLocation(), true);
                prefs.InsertAppDetails(QStringLiteral("1095"), 2025, yearFolder);
            }
            auto script = std::make_shared<QStringList>(f.mid(2));
            answerFromScript(platform, script);
            const qsizetype shownBefore = platform.modals.size();
            bool reached = false;
            fwStartup::showMainWindow() = [] {};
            fwStartup::runEventLoop() = [&reached](int, char**) {
                reached = true;
                return 0;
            };
            Configuration_Setup::exitProcess() = [](int) {};
            fwStartup::main(0, nullptr);
            for (qsizetype i = shownBefore; i < platform.modals.size(); ++i)
                out << "modal\t" << oneLine(platform.modals.at(i).texts.join(QStringLiteral(" | "))) << '\n';
            out << "started\t" << (reached ? 1 : 0) << '\n';
        } else if (command == QLatin1String("list")) {
            if (AppDatabase* a = startupAppDatabase(); a && a->IsReady())
                for (const databaseInfo& e : a->SelectDatabaseList())
                    out << "entry\t" << e.path() << '\n';
        } else if (command == QLatin1String("create") || command == QLatin1String("open")) {
            held.reset();
            auto db = std::make_unique<CompanyDatabase>();
            if (db->Init(f.value(1), true, false, true, f.value(2))) {
                if (command == QLatin1String("create")) {
                    db->SetName(f.value(2));
                    db->SetYear(2025);
                    databaseInfo e;
                    e.setPath(f.value(1));
                    e.setName(f.value(2));
                    e.setYear(2025);
                    if (AppDatabase* a = startupAppDatabase())
                        a->InsertDatabaseInfo(e);
                }
                held = std::move(db);
                out << "opened\n";
            } else {
                out << "refused\t" << oneLine(db->openFailure()) << '\n';
            }
        } else if (command == QLatin1String("close")) {
            held.reset();
            out << "closed\n";
        }
        commands.done();
    }
    held.reset();
    fw::setMessageBoxService(nullptr);
    fw::setPlatform(nullptr);
    return 0;
}


// ---- the test's side --------------------------------------------------------

// A copy of the program run by another login account of the office group.
class Account : public fw::test::LoginAccount {
public:
    Account(uid_t uid, const QString& root) : LoginAccount(uid, kOffice, root, "account_step") {}
};

using fw::test::anyLine;

// Every name in the folder tree below folder, with its inode.
QMap<QString, ino_t> namesBelow(const QString& folder)
{
    QMap<QString, ino_t> names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        names.insert(p, inodeOf(p));
    }
    return names;
}

bool canRunAccounts()
{
    return fw::test::LoginAccount::available();
}

} // namespace

class TestSharedFolder : public QObject {
    Q_OBJECT
private slots:
    void filesFollowTheirFolder_data();
    void filesFollowTheirFolder();
    void twoAccountsShareAFolder();
    void ownerOnlyFolderNamesTheOwner();
};

void TestSharedFolder::filesFollowTheirFolder_data()
{
    QTest::addColumn<bool>("sharedFolder");
    QTest::newRow("a shared folder: its group, group read and write") << true;
    QTest::newRow("a folder of its owner: owner-only") << false;
}

// What the program makes in a data folder, each through the code that makes
// it in use: the configuration database, a company file, a backup copy, a
// report, and the folders of the tree.
void TestSharedFolder::filesFollowTheirFolder()
{
    if (::geteuid() != 0)
        QSKIP("needs root to give a folder a group this process is not in");
    QFETCH(bool, sharedFolder);
    fw::test::TestEnv env;
    const mode_t kept = ::umask(022);
    const auto restore = qScopeGuard([kept] { ::umask(kept); });
    const QString folder = env.path(QStringLiteral("office"));
    QVERIFY(QDir().mkpath(folder));
    const gid_t group = sharedFolder ? kOffice : ::getegid();
    QCOMPARE(::chown(QFile::encodeName(folder).constData(), uid_t(-1), group), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), sharedFolder ? 02770 : 0700), 0);
    const mode_t fileBits = sharedFolder ? 0660 : 0600;

    const QString tree = folder + QStringLiteral("/Fennowick/1095/2025/_Backups");
    QVERIFY(fw::makeFolders(tree));
    for (QString at = tree; at != folder; at = QFileInfo(at).absolutePath()) {
        const Mode m = modeOf(at);
        if (sharedFolder)
            QVERIFY2(m.bits == 02775 && m.group == kOffice, qPrintable(at + QString::number(m.bits, 8)));
        else
            QCOMPARE(m.bits & 02020, mode_t(0));
    }

    const QString configuration = folder + QStringLiteral("/Fennowick_1095_2025.db");
    {
        AppDatabase app;
        QVERIFY(app.Init(configuration, false));
    }
    const QString company = folder + QStringLiteral("/Acme 2025.db");
    {
        CompanyDatabase db;
        QVERIFY2(db.Init(company, true, false, true, QStringLiteral("Acme")), qPrintable(db.openFailure()));
    }
    const QString backup = tree + QStringLiteral("/Acme 2025 Backup 1-2-2026.db");
    QVERIFY(fw::sql::copyDatabaseFile(company, backup).copied());
    const QString report = folder + QStringLiteral("/1094C_Request_BB000_20260102T101010123Z.xml");
    QString why;
    QVERIFY2(fw::writeFileChecked(report, "<x/>", &why), qPrintable(why));

    for (const QString& made : {configuration, company, backup, report}) {
        const Mode m = modeOf(made);
        QVERIFY2(m.bits == fileBits, qPrintable(QStringLiteral("%1: %2").arg(made, QString::number(m.bits, 8))));
        QCOMPARE(m.group, group);
    }
}

// Two accounts of one office group on a setgid, group-writable folder: the
// second starts while the first works, sees the first's databases, is told
// who has a file the first keeps open, opens it once it is closed, and
// nothing of the first account's is ever renamed.
void TestSharedFolder::twoAccountsShareAFolder()
{
    if (!canRunAccounts())
        QSKIP(qPrintable(fw::test::LoginAccount::unavailable()));
    // Both accounts reach the world, whoever may enter the temporary folder.
    fw::test::TestEnv env(fw::test::TestEnv::Reach::OtherAccounts);
    QCOMPARE(::chmod(QFile::encodeName(env.root()).constData(), 0755), 0);
    const QString office = env.path(QStringLiteral("office"));
    QVERIFY(QDir().mkpath(office));
    QCOMPARE(::chown(QFile::encodeName(office).constData(), 0, kOffice), 0);
    QCOMPARE(::chmod(QFile::encodeName(office).constData(), 02770), 0);
    const QString year = office + QStringLiteral("/Fennowick/1095/2025/");
    const QString configuration = year + QStringLiteral("__Configuration/Fennowick_1095_2025.db");
    const QString company = year + QStringLiteral("Cedar Hollow Orthopedic 2025.db");

    Account first(kFirst, env.root());
    const QStringList started = first.ask({QStringLiteral("start"), office});
    QVERIFY2(started.contains(QStringLiteral("started\t1")), qPrintable(started.join('\n')));
    QCOMPARE(first.ask({QStringLiteral("create"), company, QStringLiteral("Cedar Hollow Orthopedic")}),
             QStringList{QStringLiteral("opened")});
    const QMap<QString, ino_t> made = namesBelow(year);
    QVERIFY(made.contains(configuration) && made.contains(company));

    Account second(kSecond, env.root());
    const QStringList secondStart = second.ask({QStringLiteral("start"), office});
    QVERIFY2(secondStart.contains(QStringLiteral("started\t1")) && !anyLine(secondStart, QStringLiteral("modal")),
             qPrintable(secondStart.join('\n')));
    QVERIFY(second.ask({QStringLiteral("list")}).contains(QStringLiteral("entry\t") + company));

    const QStringList whileOpen = second.ask({QStringLiteral("open"), company});
    QVERIFY2(anyLine(whileOpen, QStringLiteral("refused"), QStringLiteral("by the user \"%1\"").arg(kFirst)),
             qPrintable(whileOpen.join('\n')));
    QCOMPARE(first.ask({QStringLiteral("close")}), QStringList{QStringLiteral("closed")});
    QCOMPARE(second.ask({QStringLiteral("open"), company}), QStringList{QStringLiteral("opened")});
    QCOMPARE(second.ask({QStringLiteral("close")}), QStringList{QStringLiteral("closed")});

    // The first account's next start meets the second's work as its own.
    const QStringList again = first.ask({QStringLiteral("start"), office});
    QVERIFY2(again.contains(QStringLiteral("started\t1")) && !anyLine(again, QStringLiteral("modal")),
             qPrintable(again.join('\n')));
    const QMap<QString, ino_t> after = namesBelow(year);
    for (auto it = made.cbegin(); it != made.cend(); ++it)
        if (it.key() == configuration || it.key() == company)
            QCOMPARE(after.value(it.key()), it.value());
    for (const QString& name : after.keys())
        QVERIFY2(!name.contains(QStringLiteral(".damaged-")) && !name.contains(QStringLiteral(".unusable-")),
                 qPrintable(name));
}

// A folder only its owner may write: the second account is told whose files
// they are, and even asking for new configuration files there renames
// nothing.
void TestSharedFolder::ownerOnlyFolderNamesTheOwner()
{
    if (!canRunAccounts())
        QSKIP(qPrintable(fw::test::LoginAccount::unavailable()));
    // Both accounts reach the world, whoever may enter the temporary folder.
    fw::test::TestEnv env(fw::test::TestEnv::Reach::OtherAccounts);
    QCOMPARE(::chmod(QFile::encodeName(env.root()).constData(), 0755), 0);
    const QString own = env.path(QStringLiteral("own"));
    QVERIFY(QDir().mkpath(own));
    QCOMPARE(::chown(QFile::encodeName(own).constData(), kFirst, kFirst), 0);
    QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0755), 0);
    const QString year = own + QStringLiteral("/Fennowick/1095/2025/");
    const QString company = year + QStringLiteral("Cedar Hollow Orthopedic 2025.db");
    {
        Account first(kFirst, env.root());
        QVERIFY(first.ask({QStringLiteral("start"), own}).contains(QStringLiteral("started\t1")));
        QCOMPARE(first.ask({QStringLiteral("create"), company, QStringLiteral("Cedar Hollow Orthopedic")}),
                 QStringList{QStringLiteral("opened")});
    }
    // Its folders readable by all, as a home folder often is: only the files
    // are the owner's alone.
    QDirIterator folders(own, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext())
        QCOMPARE(::chmod(QFile::encodeName(folders.next()).constData(), 0755), 0);
    const QMap<QString, ino_t> before = namesBelow(own);

    Account second(kSecond, env.root());
    // New configuration files asked for, the same folder kept (refused:
    // only its owner may write there), then the set-up cancelled.
    const QStringList start = second.ask({QStringLiteral("start"), own, QStringLiteral("Create New Configuration Files"),
                                          QStringLiteral("Finish_btn"), QStringLiteral("Cancel_btn")});
    QVERIFY2(start.contains(QStringLiteral("started\t0")), qPrintable(start.join('\n')));
    QVERIFY2(anyLine(start, QStringLiteral("modal"), QStringLiteral("Fennowick_1095_2025.db\" belongs to the user \"%1\"").arg(kFirst))
                 && anyLine(start, QStringLiteral("modal"), QStringLiteral("may not read or write it")),
             qPrintable(start.join('\n')));
    // The question whose answer used to move the first account's file aside.
    QVERIFY2(anyLine(start, QStringLiteral("modal"), QStringLiteral("Create new configuration files?")),
             qPrintable(start.join('\n')));

    const QStringList open = second.ask({QStringLiteral("open"), company});
    QVERIFY2(anyLine(open, QStringLiteral("refused"),
                     QStringLiteral("Cedar Hollow Orthopedic 2025.db\" belongs to the user \"%1\"").arg(kFirst))
                 && !anyLine(open, QStringLiteral("refused"), QStringLiteral("damaged")),
             qPrintable(open.join('\n')));
    QCOMPARE(namesBelow(own), before);
}

FW_TEST_MAIN(TestSharedFolder)
#include "tst_sharedfolder.moc"
