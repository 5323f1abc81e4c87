// Start-up as a user's second start of the year: from starting the
// program's process to the end of its launching (main window up, the most
// recent company database opened and listed), in a private HOME prepared
// as the year's first start leaves it (data folder recorded, configuration
// database made). Starts with a database of N 1095-C employees of real
// shapes (default 40,000) alternate with empty starts (no recent database),
// so that each start with the database is reported against the empty start
// beside it: the median and range of those ratios, and of each kind's
// times. The first start of each kind in the new home is shown apart.
// The program ends itself once launched (FENNOWICK_STARTUP_PROBE) and says
// how many employees it listed; a start that shows no window in time, or
// lists other than the file holds, ends the bench with a non-zero exit.
// Usage: bench_startup [N] [pairs]   (default 40000 10)

#include "app/AppDatabase.h"
#include "app/AccountSettings.h"
#include "app/FennowickDir.h"
#include "app/Preferences.h"
#include "app/databaseInfo.h"
#include "bench/BenchSupport.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void cannotMeasure(const QString& why)
{
    bench::cannotMeasure("bench_startup", why);
}

// One start of the program; ms until it said launching ended. Ends the bench
// when it never did, or listed other than `listed` employees.
double oneStart(const QString& program, int listed)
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
    QByteArray said;
    while (shown < 0 && p.waitForReadyRead(30000)) {
        while (p.canReadLine()) {
            const QByteArray line = p.readLine();
            if (line.startsWith("main window shown")) {
                shown = t.nsecsElapsed() / 1e6;
                said = line.trimmed();
                break;
            }
        }
    }
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    if (shown < 0)
        cannotMeasure(QStringLiteral("the program ended its launching within 30 s in none of the ways measured (a "
                                     "window of the year's first start, or a message, waits for an answer?); it "
                                     "said: %1")
                          .arg(QString::fromLocal8Bit(p.readAllStandardError().left(2000))));
    const QByteArray expected = "main window shown, " + QByteArray::number(listed) + " employees listed";
    if (said != expected)
        cannotMeasure(QStringLiteral("the start said \"%1\", not \"%2\"")
                          .arg(QString::fromLatin1(said), QString::fromLatin1(expected)));
    return shown;
}

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread spreadOf(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return {n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2, v.first(), v.last()};
}

// The database the account worked in last, which its start opens (none:
// nothing to open).
bool setRecent(const QString& appDbPath, const databaseInfo* entry)
{
    AppDatabase a;
    Preferences prefs;
    if (!a.Init(appDbPath, false) || !prefs.init(Preferences::defaultLocation()))
        return false;
    fw::AccountSettings account(&prefs, &a);
    return !(entry ? account.setRecentDatabase(*entry) : account.forgetRecentDatabase()).failed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 40000;
    const int pairs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 10;
    fw::test::TestEnv env; // private HOME and XDG folders, inherited by the program
    qputenv("FENNOWICK_SETTINGS", FW_SOURCE_DIR "/tests/fixtures/settings.ini");
    const QString program = QStringLiteral(FW_BINARY_DIR "/fennowick1095");
    if (!QFileInfo(program).isExecutable())
        cannotMeasure(QStringLiteral("no program at %1").arg(program));

    // As the year's first start leaves it: the data directory recorded, the
    // configuration database made, no legacy file.
    FennowickDir dir;
    dir.SetBaseDir(env.path(QStringLiteral("home/Documents/")));
    dir.SetYear(2025);
    if (!dir.Init())
        cannotMeasure(QStringLiteral("the data folder could not be made"));
    {
        QDir().mkpath(QFileInfo(Preferences::defaultLocation()).absolutePath());
        Preferences prefs;
        if (!prefs.init(Preferences::defaultLocation()) || !prefs.InsertAppDetails(QStringLiteral("1095"), 2025, dir.GetDir()))
            cannotMeasure(QStringLiteral("the preferences database could not be made"));
    }
    const QString appDbPath = dir.GetConfigDir() + QStringLiteral("/Fennowick_1095_2025.db");
    {
        AppDatabase a;
        if (!a.Init(appDbPath, false))
            cannotMeasure(QStringLiteral("the configuration database could not be made"));
        a.SetYear(2025);
    }

    // The database is made by the main window benchmark's maker.
    const QString file = dir.GetDir() + QStringLiteral("Bench 2025.db");
    if (QProcess::execute(QStringLiteral(FW_BINARY_DIR "/bench/bench_mainwindow"),
                          {QStringLiteral("--make"), QStringLiteral("1"), QString::number(n), file}) != 0)
        cannotMeasure(QStringLiteral("the company database could not be made"));
    databaseInfo entry;
    entry.setName(QStringLiteral("Bench"));
    entry.setPath(file);
    entry.setYear(2025);
    {
        AppDatabase a;
        if (!a.Init(appDbPath, false) || !a.InsertDatabaseInfo(entry))
            cannotMeasure(QStringLiteral("the company database could not be listed"));
    }

    // Pairs of starts, empty then with the database: each ratio is taken
    // within its pair, so the machine's load moves both alike.
    QList<double> empty, full, ratio;
    double firstEmpty = -1, firstFull = -1;
    for (int i = 0; i <= pairs; ++i) {
        if (!setRecent(appDbPath, nullptr))
            cannotMeasure(QStringLiteral("the configuration database could not be written"));
        const double e = oneStart(program, 0);
        if (!setRecent(appDbPath, &entry))
            cannotMeasure(QStringLiteral("the configuration database could not be written"));
        const double f = oneStart(program, n);
        if (i == 0) { // the first of each kind in the new home
            firstEmpty = e;
            firstFull = f;
            continue;
        }
        empty << e;
        full << f;
        ratio << f / e;
    }
    const Spread se = spreadOf(empty), sf = spreadOf(full), sr = spreadOf(ratio);
    std::printf("start-up, the year's second start and after, %d pairs (load %s)\n", pairs,
                qPrintable(bench::loadAverage()));
    std::printf("  first start in the new home: empty %.1f ms, with the database %.1f ms\n", firstEmpty, firstFull);
    std::printf("  no company database (floor)            median %7.1f ms (%.1f-%.1f)\n", se.median, se.low, se.high);
    std::printf("  %6d employees opened and listed (%.1f MB) median %7.1f ms (%.1f-%.1f)\n", n,
                QFileInfo(file).size() / 1e6, sf.median, sf.low, sf.high);
    std::printf("  with the database / empty start:       median %5.2fx (%.2f-%.2fx)\n", sr.median, sr.low, sr.high);
    return 0;
}
