#pragma once
// Another login account running a copy of the program: this test executable
// started again under setpriv as uid, in the group group, with a home of its
// own under root, running the step registered under a name (registerTest).
// The step reads commands, one a line with fields parted by tabs, and ends
// every answer with a line "done". root must be a folder every account may
// enter (TestEnv::Reach::OtherAccounts, made 0755).

#include <QProcess>
#include <QProcessEnvironment>
#include <memory>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace fw::test {

class ScriptedPlatform;

class LoginAccount {
public:
    LoginAccount(uid_t uid, gid_t group, const QString& root, const char* step);
    // Ends the account's copy: its input closes and it finishes.
    ~LoginAccount();
    LoginAccount(const LoginAccount&) = delete;
    LoginAccount& operator=(const LoginAccount&) = delete;

    // The lines of the answer to one command (without "done").
    QStringList ask(const QStringList& fields);
    QString home() const { return m_home; }

    // Accounts can be run here: as root, with setpriv at hand and a folder
    // every account may enter for what they run.
    static bool available() { return unavailable().isEmpty(); }
    // Why not, for a skip's message; empty when they can.
    static QString unavailable();

private:
    QProcess m_process;
    QString m_home;
};

// What another account runs: this test executable and the test fixtures,
// copied once per process into a folder of its own (0755) that every
// account may enter, since the build and the sources may lie in a folder
// only their owner may enter (a home folder often is). Empty paths when no
// such folder can be made.
struct RunnableCopy {
    QString program;
    QString fixtures;
};
const RunnableCopy& runnableByOtherAccounts();
// The environment of a child run as another account from runnableByOtherAccounts:
// base with the fixtures' folder, for TestEnv::fixture.
QProcessEnvironment otherAccountEnvironment(QProcessEnvironment base);

// The account's side: every question the copy asks is answered by the first
// title of the script found on its window (a button's text or object name,
// taken from the script once used), else by OK, Yes, the exit button or
// Close, so that no start can wait for a person.
void answerFromScript(ScriptedPlatform& platform, const std::shared_ptr<QStringList>& script);

// Whether a line of lines starts with start and holds containing.
bool anyLine(const QStringList& lines, const QString& start, const QString& containing = QString());

} // namespace fw::test
