#include "tests/support/LoginAccount.h"

#include "tests/support/FailingWrites.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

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
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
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

QProcessEnvironment otherAccountEnvironment(QProcessEnvironment base)
{
    base.insert(QStringLiteral("FW_TEST_FIXTURES"), runnableByOtherAccounts().fixtures);
    return base;
}

LoginAccount::LoginAccount(uid_t uid, gid_t group, const QString& root, const char* step)
{
    m_home = root + QStringLiteral("/home-") + QString::number(uid);
    QDir().mkpath(m_home + QStringLiteral("/.config"));
    QDir().mkpath(m_home + QStringLiteral("/run"));
    for (const QString& d : {m_home, m_home + QStringLiteral("/.config"), m_home + QStringLiteral("/run")}) {
        ::chown(QFile::encodeName(d).constData(), uid, uid);
        ::chmod(QFile::encodeName(d).constData(), 0700);
    }
    QProcessEnvironment env = otherAccountEnvironment(QProcessEnvironment());
    env.insert(QStringLiteral("HOME"), m_home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false;*.info=false;qt.*=false"));
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Started in its home: the test's own working folder may be closed to it.
    m_process.setWorkingDirectory(m_home);
    m_process.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
                     QStringLiteral("--groups=%1").arg(group), QStringLiteral("--"),
                     runnableByOtherAccounts().program, QString::fromLatin1(step)});
    m_process.waitForStarted(-1);
}

LoginAccount::~LoginAccount()
{
    // As long as the copy takes to quit: it keeps the account's settings as
    // it does, and a busy machine is slow, not wrong.
    m_process.closeWriteChannel();
    m_process.waitForFinished(-1);
}

QStringList LoginAccount::ask(const QStringList& fields)
{
    m_process.write((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
    QStringList lines;
    // Until the answer ends or the copy does: however long a busy machine
    // takes (Qt Test's limit stops a copy that hangs).
    for (;;) {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
            if (line == QLatin1String("done"))
                return lines;
            lines << line;
        }
        if (!m_process.waitForReadyRead(1000) && m_process.state() != QProcess::Running)
            break;
    }
    lines << QStringLiteral("no answer: ") + QString::fromUtf8(m_process.readAllStandardError());
    return lines;
}

QString LoginAccount::unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("needs root to run other login accounts");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("needs setpriv to run other login accounts");
    if (runnableByOtherAccounts().program.isEmpty())
        return QStringLiteral("no folder every account may enter to run this test from (TMPDIR, /tmp, /var/tmp, /dev/shm)");
    return QString();
}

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
            for (qsizetype k = 0; k < script->size(); ++k)
                if (click(script->at(k))) {
                    script->removeAt(k);
                    return 0;
                }
            for (const char* fallback : {"OK", "Yes", "Exit Fennowick 1095", "Close"})
                if (click(QString::fromLatin1(fallback)))
                    return 0;
            return 0;
        });
}

bool anyLine(const QStringList& lines, const QString& start, const QString& containing)
{
    for (const QString& l : lines)
        if (l.startsWith(start) && l.contains(containing))
            return true;
    return false;
}

} // namespace fw::test
