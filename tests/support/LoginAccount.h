#pragma once
// Another login account running a copy of the program: this test executable
// started again as uid, in the group group, with a home of its own under
// root, in the child role of that name (FW_CHILD_ROLE, ChildProcess.h).
// The role reads commands, one a line with fields parted by tabs, and
// answers each (AccountCommands). root must be a folder every account may
// enter (TestEnv::Reach::OtherAccounts, made 0755).

#include "tests/support/ChildProcess.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>

#include <sys/types.h>

namespace fw::test {

class ScriptedPlatform;

class LoginAccount {
public:
    LoginAccount(uid_t uid, gid_t group, const QString& root, const char* step);
    // Ends the account's copy: its input closes and it finishes (killed
    // when it has not within the tests' patience).
    ~LoginAccount();
    LoginAccount(const LoginAccount&) = delete;
    LoginAccount& operator=(const LoginAccount&) = delete;

    // The lines of the answer to one command (without "done").
    QStringList ask(const QStringList& fields);
    QString home() const { return m_home; }

    // Accounts can be run here: as root, with a folder every account may
    // enter for what they run.
    static bool available() { return unavailable().isEmpty(); }
    // Why not, for a skip's message; empty when they can.
    static QString unavailable();

private:
    std::unique_ptr<Child> m_child;
    QString m_home;
};

// This process acts as another account while it lives: its effective uid
// and gid are the account's, which the system checks files against, for a
// step that must meet a permission for real in this process (a window's
// store, an import). What the step works on must lie where the account may
// enter (a TestEnv made with Reach::OtherAccounts); reach, when given, is
// tried as the account first, and ok() is false with why() saying what
// keeps the account out.
class ActingAsAccount {
public:
    explicit ActingAsAccount(uid_t uid, const QString& reach = QString());
    ~ActingAsAccount();
    ActingAsAccount(const ActingAsAccount&) = delete;
    ActingAsAccount& operator=(const ActingAsAccount&) = delete;
    bool ok() const { return m_acting; }
    const QString& why() const { return m_why; }

private:
    void stop();
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_acting = false;
    QString m_why;
};

// The account's side: the commands the test asks, one at a time, and the
// answer to each, sent with its end ("done") by done().
class AccountCommands {
public:
    explicit AccountCommands(const Child::Channel& channel) : m_channel(channel) {}
    // The next command's fields; false once the test has no more.
    bool next(QStringList* fields);
    // Where the answer's lines are written, each ending with a newline.
    QTextStream& answer() { return *m_out; }
    void done();

private:
    const Child::Channel& m_channel;
    QString m_answer;
    std::unique_ptr<QTextStream> m_out = std::make_unique<QTextStream>(&m_answer);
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
// A child run as another account (Child with an account) runs it, with
// FW_TEST_FIXTURES naming the fixtures' copy for TestEnv::fixture.
const RunnableCopy& runnableByOtherAccounts();

// The account's side: every question the copy asks is answered by the first
// title of the script found on its window (a button's text or object name,
// taken from the script once used), else by OK, Yes, the exit button or
// Close, so that no start can wait for a person.
void answerFromScript(ScriptedPlatform& platform, const std::shared_ptr<QStringList>& script);

// Whether a line of lines starts with start and holds containing.
bool anyLine(const QStringList& lines, const QString& start, const QString& containing = QString());

} // namespace fw::test
