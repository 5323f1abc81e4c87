#pragma once
// A command run in a process of its own and killed (SIGKILL) after one of
// its steps, as a crash or a power cut would stop it: the test executable
// starts itself as a registered child (fw::test::registerTest) that works
// on the parent's data folder and list, and the parent then looks at what
// the kill left, as the next start finds it.

#include "app/AppDatabase.h"
#include "app/StartupGlobals.h"
#include "dashboard/DashboardStore.h"
#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/support/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

namespace kit {

// The file passes the full page check, and how many people it holds (-1
// when it does not pass or cannot be read).
inline int soundPeople(const QString& path)
{
    if (!fw::sql::checkDatabaseFile(path).sound())
        return -1;
    fw::sql::Database db;
    if (!db.open(path, fw::sql::Database::Mode::ReadOnly))
        return -1;
    const QVariant n = db.scalar(QStringLiteral("select count(*) from recipient_B_1;"));
    return n.isValid() ? n.toInt() : -1;
}

// Hidden side files left in folder (not the claim notes kept beside files).
inline QStringList sideFilesIn(const QString& folder)
{
    QStringList out;
    for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (f.startsWith(QLatin1Char('.')) && !(f.startsWith(QLatin1String(".fw1095-")) && f.endsWith(QLatin1String(".lock")))
            && !f.endsWith(QLatin1String(".users")))
            out << f;
    }
    return out;
}

// Runs the registered child on world's data folder and list, with values
// in its environment (FW_KILL_<name>); true when it ended by a signal,
// else output says what it did instead. A child that does not end within
// the tests' patience is killed and counts as not killed by its step.
inline bool runKilled(World& world, const char* child, const QList<QPair<QString, QString>>& values,
                      QByteArray* output = nullptr)
{
    // The child's own world is made inside this one, so that the kill
    // leaves nothing of it once this world goes; its run then works in
    // this process's temporary folder (joinParentWorld).
    const QString childWorlds = world.env->path(QStringLiteral("killed-runs"));
    QDir().mkpath(childWorlds);
    QStringList env{QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("FW_KILL_BASE=") + configDir.GetBaseDir(),
                    QStringLiteral("FW_KILL_LIST=") + world.app().filePath(), QStringLiteral("TMPDIR=") + childWorlds,
                    QStringLiteral("FW_KILL_RUNTEMP=") + QDir::tempPath()};
    for (const auto& [name, value] : values)
        env << QStringLiteral("FW_KILL_%1=%2").arg(name, value);
    QTemporaryDir out;
    const QString said = out.filePath(QStringLiteral("output"));
    fw::test::Child run(fw::test::Child::Program{{QCoreApplication::applicationFilePath(), QString::fromLatin1(child)}},
                        {.environment = env, .outputFile = said});
    const int code = run.finish();
    if (output) {
        QFile f(said);
        *output = (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray())
            + (code == fw::test::Child::TimedOut ? QByteArray("\n(it did not end in time)") : QByteArray())
            + run.startFailure().toUtf8();
    }
    return code < 0 && code != fw::test::Child::TimedOut && code != fw::test::Child::NotStarted;
}

// In the child: a value the parent gave.
inline QString killValue(const char* name)
{
    return qEnvironmentVariable((QByteArray("FW_KILL_") + name).constData());
}

// In the child, once its own World is made: the parent's data folder and
// list take the place of its own, and its temporary folder. False when
// they could not be opened.
inline bool joinParentWorld()
{
    qputenv("TMPDIR", QFile::encodeName(killValue("RUNTEMP")));
    configDir.SetBaseDir(killValue("BASE"));
    return configDir.Init() && dashboard::appDb().Init(killValue("LIST"), false);
}

} // namespace kit
