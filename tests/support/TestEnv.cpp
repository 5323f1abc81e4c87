#include "tests/support/TestEnv.h"

#include "platform/Clock.h"
#include "platform/InstallSettings.h"
#include "tests/support/FailingWrites.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#ifndef FW_SOURCE_DIR
#error "FW_SOURCE_DIR must be defined"
#endif

namespace fw::test {

namespace {
QString worldTemplate(TestEnv::Reach reach)
{
    const QString app = QCoreApplication::applicationName();
    const QString name = app.isEmpty() ? QStringLiteral("qt_temp") : app;
    return reach == TestEnv::Reach::OtherAccounts ? reachableTempTemplate(name)
                                                  : QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral("-XXXXXX");
}
} // namespace

TestEnv::TestEnv(Reach reach)
    : m_dir(worldTemplate(reach)), m_platform(std::make_unique<ScriptedPlatform>())
{
    if (!m_dir.isValid())
        qFatal("cannot make a temporary folder");
    if (reach == Reach::OtherAccounts
        && !QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                    | QFile::ExeOther))
        qFatal("cannot open the world's folder to other accounts");
    m_oldHome = qgetenv("HOME");
    const QString home = m_dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/Documents"));
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    QDir().mkpath(home + QStringLiteral("/.config"));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("run"))));
    QDir().mkpath(m_dir.filePath(QStringLiteral("run")));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qunsetenv("XDG_DOCUMENTS_DIR");
    qunsetenv("XDG_DESKTOP_DIR");
    useTestSettings();
    Clock::setFixed({});
    setPlatform(m_platform.get());
}

TestEnv::~TestEnv()
{
    setPlatform(nullptr);
    Clock::setFixed({});
    qputenv("HOME", m_oldHome);
}

QString TestEnv::path(const QString& rel) const { return m_dir.filePath(rel); }

QString TestEnv::writeFile(const QString& rel, const QByteArray& bytes) const
{
    const QString p = path(rel);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(p));
    return p;
}

void useTestSettings()
{
    QString err;
    if (!InstallSettings::loadCurrent(TestEnv::fixture(QStringLiteral("settings.ini")), &err))
        qFatal("test settings: %s", qPrintable(err));
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString TestEnv::fixture(const QString& rel)
{
    // A child run as another account reads a copy it may reach.
    const QString copied = qEnvironmentVariable("FW_TEST_FIXTURES");
    return QDir(copied.isEmpty() ? QStringLiteral(FW_SOURCE_DIR "/tests/fixtures") : copied).filePath(rel);
}

} // namespace fw::test
