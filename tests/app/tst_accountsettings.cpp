// What one login account keeps for itself (its last database, its folders,
// sort orders and window places) lives in its own preferences database,
// apart from other accounts and from the configuration database an office
// shares; what an earlier version kept there for everyone is taken over.

#include "app/AccountSettings.h"
#include "app/AppDatabase.h"
#include "app/Preferences.h"
#include "app/StartupGlobals.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QWidget>
#include <QtTest>

#include <memory>

using fw::AccountSettings;
using fw::test::TestEnv;

namespace {

databaseInfo entry(const QString& name)
{
    databaseInfo e;
    e.setName(name);
    e.setPath(QStringLiteral("/office/") + name + QStringLiteral(" 2025.db"));
    e.setYear(2025);
    return e;
}

QString recentPath(AccountSettings s)
{
    const std::optional<databaseInfo> r = s.recentDatabase();
    return r ? r->path() : QStringLiteral("none");
}

QString sharedRecent(AppDatabase& shared)
{
    // The row an earlier version reads: an empty path names no database.
    const std::optional<databaseInfo> r = shared.GetRecentDatabaseInfo();
    return r && !r->path().isEmpty() ? r->path() : QStringLiteral("none");
}

} // namespace

class TestAccountSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;

    // An account's preferences database, as the start-up opens it in its home.
    std::unique_ptr<Preferences> account(const QString& name)
    {
        auto p = std::make_unique<Preferences>();
        if (!p->init(m_env->path(name + QStringLiteral("/Preferences.db"))))
            return nullptr;
        return p;
    }
    std::unique_ptr<AppDatabase> configuration(const QString& name)
    {
        auto a = std::make_unique<AppDatabase>();
        QDir().mkpath(m_env->path(name));
        if (!a->Init(m_env->path(name + QStringLiteral("/Fennowick_1095_2025.db")), false))
            return nullptr;
        return a;
    }

private slots:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    // Each account's last database and folders are its own, per
    // configuration; the shared configuration database is never written.
    void keptPerAccountAndConfiguration()
    {
        auto alice = account(QStringLiteral("alice")), bob = account(QStringLiteral("bob"));
        auto office = configuration(QStringLiteral("office")), home = configuration(QStringLiteral("home"));
        QVERIFY(alice && bob && office && home);
        QVERIFY(!AccountSettings(alice.get(), office.get()).setRecentDatabase(entry(QStringLiteral("Gulf"))).failed());
        QVERIFY(!AccountSettings(bob.get(), office.get()).setRecentDatabase(entry(QStringLiteral("Cedar"))).failed());
        QVERIFY(!AccountSettings(alice.get(), home.get()).saveFolderPath(3, QStringLiteral("/home/alice/dbs")).failed());

        QCOMPARE(recentPath(AccountSettings(alice.get(), office.get())), QStringLiteral("/office/Gulf 2025.db"));
        QCOMPARE(recentPath(AccountSettings(bob.get(), office.get())), QStringLiteral("/office/Cedar 2025.db"));
        QCOMPARE(recentPath(AccountSettings(alice.get(), home.get())), QStringLiteral("none"));
        QCOMPARE(AccountSettings(alice.get(), office.get()).recentDatabase()->name(), QStringLiteral("Gulf"));
        QCOMPARE(AccountSettings(alice.get(), office.get()).recentDatabase()->year(), 2025);
        QString folder = QStringLiteral("default");
        QVERIFY(!AccountSettings(alice.get(), office.get()).loadFolderPath(3, folder));
        QCOMPARE(folder, QStringLiteral("default"));
        QVERIFY(AccountSettings(alice.get(), home.get()).loadFolderPath(3, folder));
        QCOMPARE(folder, QStringLiteral("/home/alice/dbs"));
        QCOMPARE(sharedRecent(*office), QStringLiteral("none"));
        QCOMPARE(office->SelectFolderPaths().size(), 0);

        // Forgotten (its file deleted in the Database Manager): none.
        QVERIFY(!AccountSettings(alice.get(), office.get()).forgetRecentDatabase().failed());
        QCOMPARE(recentPath(AccountSettings(alice.get(), office.get())), QStringLiteral("none"));

        // Sort orders and window places belong to the account, whatever
        // the configuration.
        QVERIFY(AccountSettings(alice.get(), office.get()).setValue(QStringLiteral("Sort_Employees"), QStringLiteral("1")));
        QCOMPARE(AccountSettings(alice.get(), home.get()).value(QStringLiteral("Sort_Employees")), QStringLiteral("1"));
        QCOMPARE(AccountSettings(bob.get(), office.get()).value(QStringLiteral("Sort_Employees")), QString());
        // Without its preferences database an account remembers nothing.
        QCOMPARE(recentPath(AccountSettings(nullptr, office.get())), QStringLiteral("none"));
        QVERIFY(!AccountSettings(nullptr, office.get()).setValue(QStringLiteral("Sort_Employees"), QStringLiteral("1")));
    }

    // The last database an earlier version kept for the whole office goes to
    // the first account that starts, and is no longer offered to the next;
    // the remembered folders go to each. Taken over once: a row an earlier
    // version writes afterwards is not taken by an account that has its own.
    void sharedRowsTakenOverOnce()
    {
        auto office = configuration(QStringLiteral("office"));
        QVERIFY(office);
        QVERIFY(office->SetRecentDatabaseInfo(entry(QStringLiteral("Gulf"))));
        QVERIFY(office->SaveFolderPath(3, QStringLiteral("/office/new")));
        QVERIFY(office->SaveFolderPath(17, QStringLiteral("/office/2024")));

        auto alice = account(QStringLiteral("alice")), bob = account(QStringLiteral("bob"));
        QCOMPARE(recentPath(AccountSettings(alice.get(), office.get())), QStringLiteral("/office/Gulf 2025.db"));
        QCOMPARE(sharedRecent(*office), QStringLiteral("none"));
        QCOMPARE(recentPath(AccountSettings(bob.get(), office.get())), QStringLiteral("none"));
        for (Preferences* p : {alice.get(), bob.get()}) {
            QString folder;
            QVERIFY(AccountSettings(p, office.get()).loadFolderPath(17, folder));
            QCOMPARE(folder, QStringLiteral("/office/2024"));
            QVERIFY(AccountSettings(p, office.get()).loadFolderPath(3, folder));
            QCOMPARE(folder, QStringLiteral("/office/new"));
        }
        QCOMPARE(office->SelectFolderPaths().size(), 2);

        // An earlier version, still run somewhere in the office, writes the
        // shared row again: the accounts keep their own; a new one takes it.
        QVERIFY(office->SetRecentDatabaseInfo(entry(QStringLiteral("Cedar"))));
        QCOMPARE(recentPath(AccountSettings(alice.get(), office.get())), QStringLiteral("/office/Gulf 2025.db"));
        QCOMPARE(recentPath(AccountSettings(bob.get(), office.get())), QStringLiteral("none"));
        auto carol = account(QStringLiteral("carol"));
        QCOMPARE(recentPath(AccountSettings(carol.get(), office.get())), QStringLiteral("/office/Cedar 2025.db"));
    }

    // A window opens where this account left it, fitted on its screen;
    // another account's place is not this one's, and without a place kept
    // a window is left as it was made.
    void windowPlaceFollowsTheAccount()
    {
        const auto reset = qScopeGuard([] { resetStartupGlobals(); });
        setStartupPrefs(account(QStringLiteral("alice")));
        QWidget left;
        left.setGeometry(40, 60, 300, 200);
        fw::keepPlace(&left, QStringLiteral("Editor"));
        QWidget again;
        again.resize(500, 400);
        QVERIFY(fw::placeWindow(&again, QStringLiteral("Editor")));
        QCOMPARE(again.geometry(), QRect(40, 60, 300, 200));

        setStartupPrefs(account(QStringLiteral("bob")));
        QWidget bobs;
        bobs.resize(500, 400);
        QVERIFY(!fw::placeWindow(&bobs, QStringLiteral("Editor")));
        QCOMPARE(bobs.size(), QSize(500, 400));
    }
};

FW_TEST_MAIN(TestAccountSettings)
#include "tst_accountsettings.moc"
