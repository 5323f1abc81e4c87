/*
 * Runs copies of this test program as other login accounts and talks to them in lines of text. The
 * program and its fixtures are first copied to a folder that other accounts may enter; a copy is
 * then started in a home of its own. A request goes out as one line of fields parted by tabs, and
 * the answer comes back as lines closed by "done", which AccountCommands writes at the copy's end.
 * Apart from that, the test's own process can take on an account for a while, and dialogs can be
 * answered from a list of button titles.
 */
#include "tests/support/LoginAccount.h"

#include "tests/support/FailingWrites.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace fw::test {

namespace {

constexpr QFile::Permissions kEnterable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions kReadable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// A copy of file at to, with perms; false when any of it fails.
bool copyFile(const QString& file, const QString& to, QFile::Permissions perms)
{
    return QFile::copy(file, to) && QFile::setPermissions(to, perms);
}

// The folder tree from, copied into to (made here), every account may read.
bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to) || !QFile::setPermissions(to, kEnterable))
        return false;
    // The iterator gives a folder before what lies in it, so a file's target folder is there when
    // its turn comes.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // With from /a/f and to /t/fixtures, /a/f/x/y.txt goes to /t/fixtures/x/y.txt.
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        const bool copied = it.fileInfo().isDir()
            ? QDir().mkpath(target) && QFile::setPermissions(target, kEnterable)
            : copyFile(source, target, kReadable);
        if (!copied)
            return false;
    }
    return true;
}

} // namespace

const RunnableCopy& runnableByOtherAccounts()
{
    // Removed with the process: a stale copy would run an older build.
    static std::unique_ptr<QTemporaryDir> folder;
    // Worked out on the first call and kept for the process, a failure too: an empty program path
    // then stays the answer.
    static const RunnableCopy copy = [] {
        if (reachableTempBase().isEmpty())
            return RunnableCopy{};
        folder = std::make_unique<QTemporaryDir>(reachableTempTemplate(QStringLiteral("fw-account-run")));
        if (!folder->isValid() || !QFile::setPermissions(folder->path(), kEnterable))
            return RunnableCopy{};
        RunnableCopy made{folder->filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
                          folder->filePath(QStringLiteral("fixtures"))};
        if (!copyFile(QCoreApplication::applicationFilePath(), made.program, kEnterable)
            || !copyTree(TestEnv::fixture(QString()), made.fixtures))
            return RunnableCopy{};
        return made;
    }();
    return copy;
}

LoginAccount::LoginAccount(uid_t uid, gid_t group, const QString& root, const char* step)
{
    m_home = root + QStringLiteral("/home-") + QString::number(uid);
    QDir().mkpath(m_home + QStringLiteral("/.config"));
    QDir().mkpath(m_home + QStringLiteral("/run"));
    // Made by root, so they are handed over to the account; Qt expects a runtime folder to belong
    // to its user and to be closed to others.
    for (const QString& d : {m_home, m_home + QStringLiteral("/.config"), m_home + QStringLiteral("/run")}) {
        ::chown(QFile::encodeName(d).constData(), uid, uid);
        ::chmod(QFile::encodeName(d).constData(), 0700);
    }
    // Started in its home (the test's own working folder may be closed to
    // it), with nothing of the test's environment but the search path.
    m_child = std::make_unique<Child>(
        step, QStringList{},
        ChildOptions{.uid = uid,
                     .gid = gid_t(uid),
                     .groups = {group},
                     .workingDirectory = m_home,
                     .environment = {QStringLiteral("HOME=") + m_home,
                                     QStringLiteral("XDG_CONFIG_HOME=") + m_home + QStringLiteral("/.config"),
                                     QStringLiteral("XDG_RUNTIME_DIR=") + m_home + QStringLiteral("/run"),
                                     QStringLiteral("QT_LOGGING_RULES=*.debug=false;*.info=false;qt.*=false"),
                                     QStringLiteral("PATH=") + qEnvironmentVariable("PATH")},
                     .cleanEnvironment = true});
}

LoginAccount::~LoginAccount()
{
    // As long as the copy takes to quit (it keeps the account's settings as
    // it does, and a busy machine is slow, not wrong), up to the limit.
    m_child->closeInput();
    m_child->finish();
}

// A tab or newline inside a field would split the request, and an answer line that is just "done"
// would end the answer early.
QStringList LoginAccount::ask(const QStringList& fields)
{
    QStringList lines;
    if (!m_child->started())
        return {QStringLiteral("no answer: not started: ") + m_child->startFailure()};
    m_child->tell(fields.join(QLatin1Char('\t')).toUtf8());
    // Until the answer ends or the copy does (or the tests' patience).
    for (;;) {
        const QByteArray line = m_child->nextLine();
        if (line == "done")
            return lines;
        // An empty line may be a blank line of the answer or the sign that nothing came; only when
        // the copy has also ended does the loop stop.
        if (line.isEmpty() && !m_child->running())
            break;
        lines << QString::fromUtf8(line);
    }
    // The failure comes as the last line, after whatever the copy did say, so a caller sees both.
    lines << QStringLiteral("no answer: the copy ended (%1)").arg(m_child->finish());
    return lines;
}

// Changes only the effective ids; the real user id stays as it was, which is what lets stop()
// switch back.
ActingAsAccount::ActingAsAccount(uid_t uid, const QString& reach) : m_uid(::geteuid()), m_gid(::getegid())
{
    if (m_uid != 0) {
        m_why = QStringLiteral("needs root to act as another account");
        return;
    }
    // The group goes first: once the effective user is no longer root, the system would refuse the
    // change of group.
    if (::setegid(gid_t(uid)) != 0 || ::seteuid(uid) != 0) {
        m_why = QStringLiteral("cannot act as the account %1: %2").arg(uid).arg(QString::fromLocal8Bit(std::strerror(errno)));
        stop();
        return;
    }
    m_acting = true;
    struct stat st {};
    // Checked while already acting as the account, so its own rights decide whether the path can
    // be reached.
    if (!reach.isEmpty() && ::stat(QFile::encodeName(reach).constData(), &st) != 0) {
        m_why = QStringLiteral("the account %1 cannot reach %2 (%3): a folder above it is closed to other accounts")
                    .arg(uid)
                    .arg(reach, QString::fromLocal8Bit(std::strerror(errno)));
        stop();
    }
}

ActingAsAccount::~ActingAsAccount() { stop(); }

// Also runs when the switch failed or was never tried, and then sets ids the process already has.
// If the way back fails the process ends, as later tests would otherwise run under the wrong
// account.
void ActingAsAccount::stop()
{
    // Back to root first: only root may take its group back.
    if (::seteuid(m_uid) != 0 || ::setegid(m_gid) != 0)
        qFatal("cannot act as this test's own account again");
    m_acting = false;
}

bool AccountCommands::next(QStringList* fields)
{
    QByteArray line;
    if (!m_channel.nextLine(&line))
        return false;
    *fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
    return true;
}

void AccountCommands::done()
{
    *m_out << "done";
    // The stream holds text back, so without the flush the answer could be sent incomplete. The
    // text before "done" has to end in a newline for "done" to stand on a line of its own.
    m_out->flush();
    m_channel.say(m_answer.toUtf8());
    // The stream writes into m_answer, so it goes before the string is emptied, and a new one
    // starts on the empty string.
    m_out.reset();
    m_answer.clear();
    m_out = std::make_unique<QTextStream>(&m_answer);
}

QString LoginAccount::unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("needs root to run other login accounts");
    if (runnableByOtherAccounts().program.isEmpty())
        return QStringLiteral("no folder every account may enter to run this test from (TMPDIR, /tmp, /var/tmp, /dev/shm)");
    return QString();
}

// Sets up answers for up to 40 dialogs, which all draw on the one shared script, so a title used
// by one is gone for the next.
void answerFromScript(ScriptedPlatform& platform, const std::shared_ptr<QStringList>& script)
{
    for (int i = 0; i < 40; ++i)
        platform.answerModal([script](QWidget* w) {
            const QList<QPushButton*> buttons = w->findChildren<QPushButton*>();
            auto click = [&](const QString& title) {
                for (QPushButton* b : buttons)
                    if (b->isVisible() && b->isEnabled() && (b->text() == title || b->objectName() == title)) {
                        b->click();
                        return true;
                    }
                return false;
            };
            // The first title that fits a button of this dialog is used, not strictly the next
            // one: with "Save", "OK" and a dialog showing only OK, OK is clicked and "Save" waits
            // for a later dialog.
            for (qsizetype k = 0; k < script->size(); ++k)
                if (click(script->at(k))) {
                    script->removeAt(k);
                    return 0;
                }
            // No scripted title fits, so the usual closing buttons are tried in this order, and
            // the script stays as it is.
            for (const char* fallback : {"OK", "Yes", "Exit Fennowick 1095", "Close"})
                if (click(QString::fromLatin1(fallback)))
                    return 0;
            return 0;
        });
}

bool anyLine(const QStringList& lines, const QString& start, const QString& containing)
{
    // Both conditions must hold for the same line; an empty containing leaves only the start to
    // match.
    for (const QString& l : lines)
        if (l.startsWith(start) && l.contains(containing))
            return true;
    return false;
}

} // namespace fw::test
