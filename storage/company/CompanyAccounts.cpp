// User accounts of a company database and the log-in check. Passwords are
// kept in the field-cipher form; every name and password is bound.

#include "storage/company/CompanyDatabase.h"

#include "platform/InstallSettings.h"
#include "storage/company/fwDatabase.h"

// Looks the account up by name and compares the decrypted stored password with the one in login.
// Only the first matching row is read, and on a false return login is left as it came in.
bool CompanyDatabase::getLoginInfo(Login_Info& login)
{
    fw::sql::Statement s = m_db->prepare(QStringLiteral("select * from logins where name = (?);"));
    s.bind(1, login.name());
    if (!s.next())
        return false;
    const QString password = fwDatabase::Decrypt(s.text(QStringLiteral("password")));
    if (password != login.passWord())
        return false;
    login.setName(s.text(QStringLiteral("name")));
    login.setPassWord(password);
    login.setFontSize(s.toInt(QStringLiteral("fontSize")));
    login.setPK(s.toInt(QStringLiteral("pk")));
    login.setUserType(s.toInt(QStringLiteral("userType")));
    // These four settings are not read from the row; whatever the caller had in them is reset.
    login.setDoNotShowWelcomeDialog(false);
    login.setDoNotShowPrintAlignmentDialog(false);
    login.setCompanySort(0);
    login.setRecipientSort(0);
    return true;
}

bool CompanyDatabase::validateLogin(const Login_Info& login, bool adminRequired)
{
    // The default account is the identity of files without accounts; it is
    // never accepted at the log-in.
    if (login.name() == fw::InstallSettings::current().defaultAccountName)
        return false;
    fw::sql::Statement s = m_db->prepare(QStringLiteral("select userType, password from logins where name = ?;"));
    s.bind(1, login.name());
    bool answer = false;
    // The loop has no early exit: every row with this name is tried, and the last one whose
    // password matches decides. Running to the end also lets the check below turn a read that
    // failed partway into a refusal.
    while (s.next()) {
        if (fwDatabase::Decrypt(s.text(QStringLiteral("password"))) == login.passWord())
            answer = adminRequired ? s.toInt(QStringLiteral("userType")) == 1 : true;
    }
    return s.failed() ? false : answer;
}

// SecondParam is the key of an account to leave out of the search, or -1 to leave none out. With
// -1 the answer is only whether such an account exists, and adminRequired plays no part.
bool CompanyDatabase::hasNonDefaultLogin(bool adminRequired, int SecondParam)
{
    const auto& settings = fw::InstallSettings::current();
    if (SecondParam == -1)
        return intQuery(QStringLiteral("select count(*) from logins where name <> ? and name <> ?;"),
                        {settings.reservedAccountName, settings.defaultAccountName}, 0)
            != 0;

    fw::sql::Statement s = m_db->prepare(
        QStringLiteral("select userType from logins where name <> ? and name <> ? and pk <> ?;"));
    s.bindAll({settings.reservedAccountName, settings.defaultAccountName, SecondParam});
    int count = 0;
    bool anyAdmin = false;
    while (s.next()) {
        ++count;
        if (s.toInt(0) == 1)
            anyAdmin = true;
    }
    // With other accounts of types 0 and 1 the answer is true either way; with type 0 alone it is
    // true only when adminRequired is false.
    if (s.failed() || count == 0)
        return false;
    return adminRequired ? anyAdmin : true;
}

bool CompanyDatabase::isNameTaken(const QString& name)
{
    fw::sql::Statement s = m_db->prepare(QStringLiteral("select * from logins where name = ?;"));
    s.bind(1, name);
    return s.next();
}

// Gives the highest key in use, not a free one; the caller adds 1. An empty table has no maximum,
// so it is counted first and gives -1, which makes the first key 0.
int CompanyDatabase::getNewUserPK()
{
    if (intQuery(QStringLiteral("select count(PK) as newest from logins;"), {}, 0) <= 0)
        return -1;
    return intQuery(QStringLiteral("select max(PK) as newest from logins;"), {}, -1);
}

bool CompanyDatabase::insertUser(const UserInfo& user)
{
    fw::sql::Transaction t(*m_db);
    if (!t.ok())
        return false;
    // The key is read inside the transaction that inserts it. Keys 0, 1 and 4 give 5: gaps are not
    // filled, but deleting the highest account frees its key for the next one.
    const int key = getNewUserPK() + 1;
    if (!run(QStringLiteral("insert into logins (pk, name, password, fontSize,  userType) values (?, ?, ?,  ?, ?);"),
             {key, user.userName(), fwDatabase::Encrypt(user.password()), 14, user.userType()})) {
        t.rollback();
        return false;
    }
    return t.commit();
}

// Drops the result; a caller that must know whether the row was stored needs insertUser.
void CompanyDatabase::insertUserInfo(const UserInfo& user) { insertUser(user); }

void CompanyDatabase::updateUserInfo(const UserInfo& user) { updateUser(user); }

// The row is found by its key, so the name itself can change. The stored fontSize is not touched.
bool CompanyDatabase::updateUser(const UserInfo& user)
{
    fw::sql::Transaction t(*m_db);
    if (t.ok()
        && run(QStringLiteral("update logins set name = (?), password = (?),userType = (?) where pk = (?);"),
               {user.userName(), fwDatabase::Encrypt(user.password()), user.userType(), user.PK()}))
        return t.commit();
    return false;
}

// Sorted without regard to ASCII case. The user type is not filled in here; getUserInfo reads it.
QList<UserInfo> CompanyDatabase::getUsers()
{
    QList<UserInfo> users;
    fw::sql::Statement s = m_db->prepare(QStringLiteral("select * from logins ORDER BY name COLLATE NOCASE ASC;"));
    while (s.next()) {
        UserInfo u;
        u.setUserName(s.text(QStringLiteral("name")));
        u.setPassword(fwDatabase::Decrypt(s.text(QStringLiteral("password"))));
        u.setPK(s.toInt(QStringLiteral("pk")));
        users.append(u);
    }
    return users;
}

// A key without a row gives back a UserInfo as constructed, with no separate sign that nothing was
// found.
UserInfo CompanyDatabase::getUserInfo(int key)
{
    UserInfo u;
    fw::sql::Statement s = m_db->prepare(QStringLiteral("select * from logins where pk = (?);"));
    s.bind(1, key);
    while (s.next()) {
        u.setUserName(s.text(QStringLiteral("name")));
        u.setPassword(fwDatabase::Decrypt(s.text(QStringLiteral("password"))));
        u.setPK(s.toInt(QStringLiteral("pk")));
        u.setUserType(s.toInt(QStringLiteral("userType")));
    }
    return u;
}

// Only the key of user counts; its other fields may be stale or blank.
bool CompanyDatabase::deleteUser(const UserInfo& user)
{
    fw::sql::Transaction t(*m_db);
    if (t.ok() && run(QStringLiteral("delete from logins where pk = (?);"), {user.PK()}))
        return t.commit();
    return false;
}
