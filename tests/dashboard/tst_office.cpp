// An office of several login accounts on one shared data folder, each
// running the whole program (start-up and main window) as itself
// (LoginAccount): each account restarts into its own last database, a last
// database another account works in is told once over a working window,
// and an open refused because another account has the file leaves the open
// one as it was.

#include "app/AccountSettings.h"
#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/Configuration_Setup.h"
#include "app/Preferences.h"
#include "app/StartupGlobals.h"
#include "app/fwStartup.h"
#include "dashboard/AppDelegate.h"
#include "platform/InstallSettings.h"
#include "platform/MessageBoxService.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/support/ListRows.h"
#include "tests/support/LoginAccount.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTableView>
#include <QTextStream>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr gid_t kOffice = 61100;
constexpr uid_t kFirst = 61101;
constexpr uid_t kSecond = 61102;

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// A company file of one 1094-C employer and its employees, listed in the
// office's catalogue.
bool makeCompany(const QString& path, const QString& name, int employees)
{
    CompanyDatabase db;
    if (!db.Init(path, false, false, true, name))
        return false;
    db.SetName(name);
    db.SetYear(2025);
    CompanyALEInfo employer;
    employer.setName(name + QStringLiteral(" Inc"));
    employer.setTaxID1(QStringLiteral("12-3456789"));
    if (!db.insertCompanyALEInfo(employer))
        return false;
    for (int i = 0; i < employees; ++i) {
        RecipientALEInfo r;
        r.setName(QStringLiteral("Pat"));
        r.setLName(QStringLiteral("Worker%1").arg(QChar(u'A' + i)));
        r.setCompany_FK(employer.getPK());
        if (!db.insertALERecipientInfo(r))
            return false;
    }
    db.Close();
    databaseInfo e;
    e.setPath(path);
    e.setName(name);
    e.setYear(2025);
    AppDatabase* app = startupAppDatabase();
    return app && app->InsertDatabaseInfo(e);
}

// ---- the account's side: the program as one login account runs it ----------

// Commands, one a line, fields parted by tabs; every answer ends with "done":
//   umask <octal>            the account's umask
//   start <base folder>      the whole start-up and the main window's launch
//   create <path> <name> <n> a company file of n employees, listed
//   open <path>              opens a listed company file as Open Database does
// After start and open the answer tells every question shown ("modal"),
// then the window: "db" its title line and the file open, "rows" the
// employer and employee rows listed, "count" the count line.
FW_CHILD_ROLE(office_step)
{
    QApplication app(channel.argc, channel.argv);
    QString error;
    if (!fw::InstallSettings::loadCurrent(fw::test::TestEnv::fixture(QStringLiteral("settings.ini")), &error))
        return 3;
    fw::test::ScriptedPlatform platform;
    fw::setPlatform(&platform);
    AppMessageBoxes boxes;
    fw::setMessageBoxService(&boxes);
    AppDelegate::hooks() = AppDelegate::Hooks();
    AppDelegate::hooks().checkForUpdates = [](fw::CompanySession&, bool) { return false; };
    std::unique_ptr<AppDelegate> window;
    fw::test::AccountCommands commands(channel);
    auto tellWindow = [&](qsizetype shownBefore) {
        QTextStream& out = commands.answer();
        for (qsizetype i = shownBefore; i < platform.modals.size(); ++i)
            out << "modal\t" << oneLine(platform.modals.at(i).texts.join(QStringLiteral(" | "))) << '\n';
        if (!window)
            return;
        const CompanyDatabase& db = window->companyDatabase();
        out << "db\t" << window->Db_name->text() << '\t'
            << (db.IsReady() ? db.GetPath() : QStringLiteral("none")) << '\n';
        out << "rows\t" << fw::test::rowCount(window->Empr_Sel) << '\t' << fw::test::rowCount(window->Emp_Sel) << '\n';
        out << "count\t" << window->EmployeeCount->text().trimmed() << '\n';
    };
    for (QStringList f; commands.next(&f);) {
        QTextStream& out = commands.answer();
        const QString command = f.value(0);
        const qsizetype shownBefore = platform.modals.size();
        fw::test::answerFromScript(platform, std::make_shared<QStringList>());
        if (command == QLatin1String("umask")) {
            ::umask(mode_t(f.value(1).toUInt(nullptr, 8)));
        } else if (command == QLatin1String("start")) {
            {
                Preferences prefs;
                prefs.init(Preferences::defaultLocation(), true);
                prefs.InsertAppDetails(QStringLiteral("1095"), 2025, f.value(1) + QStringLiteral("/Fennowick/1095/2025/"));
            }
            fwStartup::showMainWindow() = [&window] {
                window = std::make_unique<AppDelegate>();
                window->show();
                window->applicationDidFinishLaunching();
            };
            fwStartup::runEventLoop() = [](int, char**) { return 0; };
            Configuration_Setup::exitProcess() = [](int) {};
            fwStartup::main(0, nullptr);
            tellWindow(shownBefore);
        } else if (command == QLatin1String("create")) {
            out << (makeCompany(f.value(1), f.value(2), f.value(3).toInt()) ? "made\n" : "not made\n");
        } else if (command == QLatin1String("open") && window) {
            std::optional<databaseInfo> entry;
            for (const databaseInfo& e : startupAppDatabase()->SelectDatabaseList())
                if (e.path() == f.value(1))
                    entry = e;
            out << "opened\t" << (entry && window->OpenDatabase(entry) ? 1 : 0) << '\n';
            tellWindow(shownBefore);
        }
        commands.done();
    }
    // Quit as the user does: the window keeps what belongs to the account.
    if (window)
        window->applicationWillTerminate();
    window.reset();
    resetStartupGlobals();
    fw::setMessageBoxService(nullptr);
    fw::setPlatform(nullptr);
    return 0;
}


// ---- the test's side --------------------------------------------------------

class OfficeAccount : public fw::test::LoginAccount {
public:
    OfficeAccount(uid_t uid, const QString& root, const char* umask) : LoginAccount(uid, kOffice, root, "office_step")
    {
        ask({QStringLiteral("umask"), QString::fromLatin1(umask)});
    }
};

using fw::test::anyLine;

QStringList modalsOf(const QStringList& lines)
{
    QStringList shown;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("modal\t")))
            shown << l;
    return shown;
}

} // namespace

class TestOffice : public QObject {
    Q_OBJECT

    std::unique_ptr<fw::test::TestEnv> m_env;
    QString m_office, m_cedar, m_gulf;

    std::unique_ptr<OfficeAccount> account(uid_t uid, const char* umask)
    {
        return std::make_unique<OfficeAccount>(uid, m_env->root(), umask);
    }
    QStringList start(OfficeAccount& a) { return a.ask({QStringLiteral("start"), m_office}); }
    // Asks a command and checks that its answer holds line; the answer is
    // shown when not.
    static bool answered(OfficeAccount& a, const QStringList& command, const QString& line)
    {
        const QStringList answer = a.ask(command);
        if (answer.contains(line))
            return true;
        qWarning().noquote() << command.join(QLatin1Char(' ')) << "answered:\n" << answer.join(QLatin1Char('\n'));
        return false;
    }
    QString dbLine(const QString& path, const QString& name) const
    {
        return QStringLiteral("db\t%1 - 1095 Year 2025\t%2").arg(name, path);
    }

private slots:
    void init()
    {
        if (!fw::test::LoginAccount::available())
            QSKIP(qPrintable(fw::test::LoginAccount::unavailable()));
        // Both accounts reach the world, whoever may enter the temporary folder.
        m_env = std::make_unique<fw::test::TestEnv>(fw::test::TestEnv::Reach::OtherAccounts);
        QCOMPARE(::chmod(QFile::encodeName(m_env->root()).constData(), 0755), 0);
        m_office = m_env->path(QStringLiteral("office"));
        QVERIFY(QDir().mkpath(m_office));
        QCOMPARE(::chown(QFile::encodeName(m_office).constData(), 0, kOffice), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_office).constData(), 02770), 0);
        const QString year = m_office + QStringLiteral("/Fennowick/1095/2025/");
        m_cedar = year + QStringLiteral("Cedar 2025.db");
        m_gulf = year + QStringLiteral("Gulf 2025.db");
    }
    void cleanup() { m_env.reset(); }

    // Each account restarts into its own last database while the other
    // works in its own, with no box; the office's configuration keeps no
    // account's last database.
    void eachAccountRestartsIntoItsOwnDatabase()
    {
        auto a = account(kFirst, "002");
        QVERIFY(answered(*a, {QStringLiteral("start"), m_office}, QStringLiteral("db\tNot Open\tnone")));
        QCOMPARE(a->ask({QStringLiteral("create"), m_cedar, QStringLiteral("Cedar"), QStringLiteral("3")}),
                 QStringList{QStringLiteral("made")});
        QCOMPARE(a->ask({QStringLiteral("create"), m_gulf, QStringLiteral("Gulf"), QStringLiteral("2")}),
                 QStringList{QStringLiteral("made")});
        QVERIFY(answered(*a, {QStringLiteral("open"), m_gulf}, dbLine(m_gulf, QStringLiteral("Gulf"))));

        auto b = account(kSecond, "022");
        const QStringList bStart = start(*b);
        QVERIFY2(bStart.contains(QStringLiteral("db\tNot Open\tnone")) && modalsOf(bStart).isEmpty(),
                 qPrintable(bStart.join('\n')));
        QVERIFY(answered(*b, {QStringLiteral("open"), m_cedar}, dbLine(m_cedar, QStringLiteral("Cedar"))));

        for (int round = 0; round < 2; ++round) {
            // A restarts while B works in Cedar, then B while A works in Gulf.
            std::unique_ptr<OfficeAccount>& who = round == 0 ? a : b;
            who.reset();
            who = account(round == 0 ? kFirst : kSecond, round == 0 ? "002" : "022");
            const QStringList restarted = start(*who);
            const QString own = round == 0 ? m_gulf : m_cedar;
            QVERIFY2(restarted.contains(dbLine(own, QFileInfo(own).baseName().section(QLatin1Char(' '), 0, 0)))
                         && modalsOf(restarted).isEmpty(),
                     qPrintable(restarted.join('\n')));
            QVERIFY2(restarted.contains(round == 0 ? QStringLiteral("rows\t1\t2") : QStringLiteral("rows\t1\t3")),
                     qPrintable(restarted.join('\n')));
        }
        fw::sql::Database shared;
        QVERIFY(shared.open(m_office + QStringLiteral("/Fennowick/1095/2025/__Configuration/Fennowick_1095_2025.db"),
                            fw::sql::Database::Mode::ReadOnly));
        QCOMPARE(shared.scalar(QStringLiteral("select count(*) from recentDatabase where path != '';")).toInt(), 0);
    }

    // A's last database held by B: A starts on its main window, told once
    // who has it; then a refused Ctrl+O onto that file keeps the file A
    // opened meanwhile, its lists filled.
    void heldLastDatabaseAndRefusedOpen()
    {
        {
            auto a = account(kFirst, "002");
            start(*a);
            QCOMPARE(a->ask({QStringLiteral("create"), m_cedar, QStringLiteral("Cedar"), QStringLiteral("3")}),
                     QStringList{QStringLiteral("made")});
            QCOMPARE(a->ask({QStringLiteral("create"), m_gulf, QStringLiteral("Gulf"), QStringLiteral("2")}),
                     QStringList{QStringLiteral("made")});
            QVERIFY(answered(*a, {QStringLiteral("open"), m_gulf}, dbLine(m_gulf, QStringLiteral("Gulf"))));
        }
        auto b = account(kSecond, "022");
        start(*b);
        QVERIFY(answered(*b, {QStringLiteral("open"), m_gulf}, dbLine(m_gulf, QStringLiteral("Gulf"))));

        auto a = account(kFirst, "002");
        const QStringList aStart = start(*a);
        const QStringList told = modalsOf(aStart);
        QVERIFY2(told.size() == 1 && told.first().contains(QStringLiteral("Your last database was not opened."))
                     && told.first().contains(QStringLiteral("by the user \"%1\"").arg(kSecond)),
                 qPrintable(aStart.join('\n')));
        QVERIFY2(aStart.contains(QStringLiteral("db\tNot Open\tnone")), qPrintable(aStart.join('\n')));

        QVERIFY(answered(*a, {QStringLiteral("open"), m_cedar}, QStringLiteral("rows\t1\t3")));
        const QStringList refused = a->ask({QStringLiteral("open"), m_gulf});
        QVERIFY2(refused.contains(QStringLiteral("opened\t0")) && modalsOf(refused).size() == 1
                     && anyLine(refused, QStringLiteral("modal"), QStringLiteral("Unable to open database."))
                     && anyLine(refused, QStringLiteral("modal"), QStringLiteral("by the user \"%1\"").arg(kSecond)),
                 qPrintable(refused.join('\n')));
        QVERIFY2(refused.contains(dbLine(m_cedar, QStringLiteral("Cedar"))) && refused.contains(QStringLiteral("rows\t1\t3"))
                     && refused.contains(QStringLiteral("count\tEmployee 3 of 3")),
                 qPrintable(refused.join('\n')));
    }
};

FW_TEST_MAIN(TestOffice)
#include "tst_office.moc"
