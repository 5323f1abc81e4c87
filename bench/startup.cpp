// Start-up: from starting the program's process to its main window shown,
// with the most recent company database opened and listed, ten runs each
// without a database and with one of N 1095-C employees (default 40,000);
// prints the median and the worst. The program ends itself once the window
// is up (FENNOWICK_STARTUP_PROBE), in a private HOME prepared here as after
// its first run of the year.
// Usage: bench_startup [N]

#include "app/AppDatabase.h"
#include "app/AccountSettings.h"
#include "app/FennowickDir.h"
#include "app/Preferences.h"
#include "app/databaseInfo.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>

namespace {

// One start of the program; ms until it said its window is shown, -1 when
// it never did.
double oneStart(const QString& program)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FENNOWICK_STARTUP_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    double shown = -1;
    while (shown < 0 && p.waitForReadyRead(20000)) {
        while (p.canReadLine()) {
            if (p.readLine().startsWith("main window shown")) {
                shown = t.nsecsElapsed() / 1e6;
                break;
            }
        }
    }
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    if (shown < 0)
        std::fprintf(stderr, "no window: %s\n", p.readAllStandardError().constData());
    return shown;
}

void report(const char* what, const QString& program)
{
    QList<double> ms;
    for (int i = 0; i < 10; ++i)
        ms << oneStart(program);
    std::sort(ms.begin(), ms.end());
    if (ms.first() < 0) {
        std::printf("%-44s failed\n", what);
        return;
    }
    std::printf("%-44s median %6.1f ms, worst %6.1f ms, best %6.1f ms\n", what, (ms.at(4) + ms.at(5)) / 2,
                ms.last(), ms.first());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 40000;
    fw::test::TestEnv env; // private HOME and XDG folders, inherited by the program
    qputenv("FENNOWICK_SETTINGS", FW_SOURCE_DIR "/tests/fixtures/settings.ini");
    const QString program = QStringLiteral(FW_BINARY_DIR "/fennowick1095");

    // As after the first run of the year: the data directory recorded, the
    // configuration database made, no legacy file.
    FennowickDir dir;
    dir.SetBaseDir(env.path(QStringLiteral("home/Documents/")));
    dir.SetYear(2025);
    if (!dir.Init())
        return 2;
    {
        QDir().mkpath(QFileInfo(Preferences::defaultLocation()).absolutePath());
        Preferences prefs;
        if (!prefs.init(Preferences::defaultLocation()) || !prefs.InsertAppDetails(QStringLiteral("1095"), 2025, dir.GetDir()))
            return 2;
    }
    const QString appDbPath = dir.GetConfigDir() + QStringLiteral("/Fennowick_1095_2025.db");
    {
        AppDatabase a;
        if (!a.Init(appDbPath, false))
            return 2;
        a.SetYear(2025);
        a.SetRecentDatabaseInfo();
    }
    report("no company database", program);

    // The database is made by the main window benchmark's maker.
    const QString file = dir.GetDir() + QStringLiteral("Bench 2025.db");
    QElapsedTimer made;
    made.start();
    if (QProcess::execute(QStringLiteral(FW_BINARY_DIR "/bench/bench_mainwindow"),
                          {QStringLiteral("--make"), QStringLiteral("1"), QString::number(n), file}) != 0)
        return 2;
    {
        AppDatabase a;
        if (!a.Init(appDbPath, false))
            return 2;
        databaseInfo e;
        e.setName(QStringLiteral("Bench"));
        e.setPath(file);
        e.setYear(2025);
        a.InsertDatabaseInfo(e);
        // The database this account worked in last, which its start opens.
        Preferences prefs;
        if (!prefs.init(Preferences::defaultLocation()) || !fw::AccountSettings(&prefs, &a).setRecentDatabase(e))
            return 2;
    }
    const QByteArray label = QByteArray::number(n) + " employees opened at launch ("
        + QByteArray::number(QFileInfo(file).size() / 1e6, 'f', 1) + " MB)";
    report(label.constData(), program);
    return 0;
}
