#include "storage/company/CompanyDatabase.h"
#include "tests/storage/CompanyFixtures.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using fw::test::TestEnv;
using namespace fwtest;

namespace {
// What was typed at the log-in, handed to storage as the application does.
Login_Info loginInfo;

void resetLoginInfo() { loginInfo = Login_Info(); }

UserInfo user(const QString& name, const QString& password, int type, int pk = -1)
{
    UserInfo u;
    u.setUserName(name);
    u.setPassword(password);
    u.setUserType(type);
    u.setPK(pk);
    return u;
}

void typeIn(const QString& name, const QString& password)
{
    resetLoginInfo();
    loginInfo.setName(name);
    loginInfo.setPassWord(password);
}
} // namespace

class TestCompanyAccounts : public QObject {
    Q_OBJECT

    TestEnv* m_env = nullptr;
    CompanyDatabase* m_db = nullptr;
    QString m_path;

private slots:
    void init()
    {
        m_env = new TestEnv;
        m_path = m_env->path(QStringLiteral("a.db"));
        m_db = new CompanyDatabase;
        QVERIFY(m_db->Init(m_path, true, true, true, QString()));
        resetLoginInfo();
    }
    void cleanup()
    {
        delete m_db;
        delete m_env;
        resetLoginInfo();
    }

    void newFileHasOnlyTheBuiltInAccounts()
    {
        const QList<UserInfo> users = m_db->getUsers();
        QCOMPARE(users.size(), 2);
        QCOMPARE(users[0].userName(), QStringLiteral("Ambient"));
        QCOMPARE(users[0].password(), QStringLiteral("Ambient"));
        QCOMPARE(users[0].PK(), 1);
        QCOMPARE(users[0].userType(), -1); // the list does not read the type
        QCOMPARE(users[1].userName(), QStringLiteral("kqt3862"));
        QVERIFY(!m_db->hasNonDefaultLogin(false, -1));
        QVERIFY(!m_db->hasNonDefaultLogin(true, -1));
        QCOMPARE(m_db->getNewUserPK(), 1);
    }

    void validateLogin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("default account, its password") << "Ambient" << "Ambient" << false << false;
        QTest::newRow("default account, other") << "Ambient" << "x" << false << false;
        QTest::newRow("reserved account") << "kqt3862" << "kqt3862" << false << true;
        QTest::newRow("reserved account as admin") << "kqt3862" << "kqt3862" << true << true;
        QTest::newRow("reserved, wrong password") << "kqt3862" << "KQT3862" << false << false;
        QTest::newRow("name differs in case") << "KQT3862" << "kqt3862" << false << false;
        QTest::newRow("own user") << "joe" << "s3cret" << false << true;
        QTest::newRow("own user as admin") << "joe" << "s3cret" << true << false;
        QTest::newRow("own admin as admin") << "ann" << "pw'; --" << true << true;
        QTest::newRow("quote in name") << "x' or '1'='1" << "x' or '1'='1" << false << false;
        QTest::newRow("unknown") << "nobody" << "" << false << false;
    }

    void validateLogin()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, admin);
        QFETCH(bool, accepted);
        m_db->insertUserInfo(user(QStringLiteral("joe"), QStringLiteral("s3cret"), 0));
        m_db->insertUserInfo(user(QStringLiteral("ann"), QStringLiteral("pw'; --"), 1));
        typeIn(name, password);
        QCOMPARE(m_db->validateLogin(loginInfo, admin), accepted);
        QCOMPARE(loginInfo.PK(), -1); // checking fills nothing
    }

    // Rows that share a name are checked in turn; the last one whose password
    // matches decides.
    void validateLoginKeepsTheLastMatchingRow()
    {
        const QString pw = fwDatabase::Encrypt(QStringLiteral("pw"));
        QVERIFY(m_db->db().exec(QStringLiteral("insert into logins (pk, userType, name, password, fontSize) values "
                                               "(2, 1, 'dup', ?, 14), (3, 0, 'dup', ?, 14), (4, 1, 'dup', ?, 14)"),
                                {pw, pw, fwDatabase::Encrypt(QStringLiteral("other"))}));
        typeIn(QStringLiteral("dup"), QStringLiteral("pw"));
        QVERIFY(m_db->validateLogin(loginInfo, false));
        QVERIFY(!m_db->validateLogin(loginInfo, true));
        typeIn(QStringLiteral("dup"), QStringLiteral("other"));
        QVERIFY(m_db->validateLogin(loginInfo, true));
    }

    void ownAccountsAndTheirKeys()
    {
        m_db->insertUserInfo(user(QStringLiteral("joe"), QStringLiteral("pw"), 1, 77));
        QCOMPARE(m_db->getNewUserPK(), 2);
        QVERIFY(m_db->isNameTaken(QStringLiteral("joe")));
        QVERIFY(!m_db->isNameTaken(QStringLiteral("Joe")));
        QVERIFY(m_db->hasNonDefaultLogin(false, -1));
        QVERIFY(!m_db->hasNonDefaultLogin(true, 2)); // the only own account left out
        QVERIFY(!m_db->hasNonDefaultLogin(false, 2));

        m_db->insertUserInfo(user(QStringLiteral("sam"), QStringLiteral("pw2"), 0));
        QVERIFY(m_db->hasNonDefaultLogin(false, 2));
        QVERIFY(!m_db->hasNonDefaultLogin(true, 2)); // sam is no administrator
        QVERIFY(m_db->hasNonDefaultLogin(true, 3));
        // With -1 the administrator flag is not consulted.
        m_db->deleteUser(user(QString(), QString(), 0, 2));
        QVERIFY(m_db->hasNonDefaultLogin(true, -1));

        const UserInfo sam = m_db->getUserInfo(3);
        QCOMPARE(sam.userName(), QStringLiteral("sam"));
        QCOMPARE(sam.password(), QStringLiteral("pw2"));
        QCOMPARE(sam.userType(), 0);
        QCOMPARE(sam.PK(), 3);
        // Passwords never lie in the file in clear.
        QCOMPARE(valueOf(m_path, QStringLiteral("select count(*) from logins where password in ('pw2', 'kqt3862', 'Ambient')")).toInt(), 0);

        m_db->updateUserInfo(user(QStringLiteral("samuel"), QStringLiteral("new"), 1, 3));
        const UserInfo changed = m_db->getUserInfo(3);
        QCOMPARE(changed.userName(), QStringLiteral("samuel"));
        QCOMPARE(changed.password(), QStringLiteral("new"));
        QCOMPARE(changed.userType(), 1);
        QCOMPARE(valueOf(m_path, QStringLiteral("select fontSize from logins where pk = 3")).toInt(), 14);

        const UserInfo missing = m_db->getUserInfo(42);
        QCOMPARE(missing.PK(), -1);
        QCOMPARE(missing.userType(), -1);
        QVERIFY(missing.userName().isEmpty() && missing.password().isEmpty());
        QVERIFY(!m_db->db().inTransaction());
    }

    void firstKeyIsZero()
    {
        QVERIFY(m_db->db().exec(QStringLiteral("delete from logins")));
        QCOMPARE(m_db->getNewUserPK(), -1);
        m_db->insertUserInfo(user(QStringLiteral("x"), QStringLiteral("y"), 1, 9));
        QCOMPARE(valueOf(m_path, QStringLiteral("select group_concat(pk) from logins")).toString(), QStringLiteral("0"));
        QCOMPARE(valueOf(m_path, QStringLiteral("select fontSize from logins")).toInt(), 14);
    }

    void getLoginInfoFillsTheLogin()
    {
        m_db->insertUserInfo(user(QStringLiteral("joe"), QStringLiteral("pw"), 0));
        typeIn(QStringLiteral("joe"), QStringLiteral("wrong"));
        QVERIFY(!m_db->getLoginInfo(loginInfo));
        QCOMPARE(loginInfo.PK(), -1);
        QCOMPARE(loginInfo.passWord(), QStringLiteral("wrong"));

        typeIn(QStringLiteral("joe"), QStringLiteral("pw"));
        loginInfo.setCompanySort(1);
        loginInfo.setRecipientSort(1);
        loginInfo.setDoNotShowWelcomeDialog(true);
        QVERIFY(m_db->getLoginInfo(loginInfo));
        QCOMPARE(loginInfo.PK(), 2);
        QCOMPARE(loginInfo.userType(), 0);
        QCOMPARE(loginInfo.fontSize(), 14);
        QCOMPARE(loginInfo.companySort(), 0);
        QCOMPARE(loginInfo.recipientSort(), 0);
        QVERIFY(!loginInfo.getDoNotShowWelcomeDialog());

        // A file without own accounts: the user works as the default account.
        typeIn(QStringLiteral("Ambient"), QStringLiteral("Ambient"));
        QVERIFY(m_db->getLoginInfo(loginInfo));
        QCOMPARE(loginInfo.PK(), 1);
        QVERIFY(loginInfo.isAdministrator());

        typeIn(QStringLiteral("nobody"), QString());
        QVERIFY(!m_db->getLoginInfo(loginInfo));
    }

    void closedFileAnswersNo()
    {
        m_db->Close();
        typeIn(QStringLiteral("kqt3862"), QStringLiteral("kqt3862"));
        QVERIFY(!m_db->validateLogin(loginInfo, false));
        QVERIFY(!m_db->getLoginInfo(loginInfo));
        QVERIFY(!m_db->isNameTaken(QStringLiteral("kqt3862")));
        QVERIFY(!m_db->hasNonDefaultLogin(false, -1));
        QVERIFY(!m_db->hasNonDefaultLogin(false, 5));
        QVERIFY(m_db->getUsers().isEmpty());
        QCOMPARE(m_db->getNewUserPK(), -1);
        QCOMPARE(m_db->getUserInfo(0).PK(), -1);
    }
};

FW_TEST_MAIN(TestCompanyAccounts)
#include "tst_companyaccounts.moc"
