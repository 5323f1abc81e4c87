// The passes over every employee of an employer: a conversion (the count of
// what it drops, then the conversion itself, 1094-C to 1094-B) and Start New
// Year (one employer copied into a new year's file), each at 10,000 and
// 40,000 fully filled 1095-C employees. Each pass runs in a fresh process of
// its own, so the peak memory printed is that pass's (with the program's
// libraries). Flat means the 40,000 figure is at most 1.3 times the 10,000 one.
// Start New Year judges every employee by this year's rules: it runs on
// files where none, 10% and all of the employees fail them too, and the
// ratio to the file where none fails is printed (goal at most 1.2), of the
// CPU time (user and system, the figure a loaded machine moves least) and
// of the time, each the median of `runs` copies (default 3). A file whose
// validated marks older rules set has them judged again once when it is
// opened: timed on the file where 10% fail, every employee marked validated.
//
//   bench_passes [runs]       the whole table
//   bench_passes make N FILE [PERCENT]
//                             (inner) a company file with N employees, PERCENT
//                             of them failing the rules (default none)
//   bench_passes convert FILE (inner) one conversion, prints "ms cpuMs peakKiB"
//   bench_passes newyear FILE (inner) one new year's copy, prints "ms cpuMs peakKiB"
//   bench_passes judge FILE   (inner) the marks judged again, prints "ms cpuMs peakKiB"

#include "bench/BenchSupport.h"
#include "convert/FamilyConversion.h"
#include "dashboard/NewYearCopy.h"
#include "dashboard/UpgradeJob.h"
#include "platform/InstallSettings.h"
#include "storage/company/CompanyDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

bool makeFile(int n, const QString& path, int failingPercent)
{
    CompanyDatabase db;
    if (!db.Init(path, false, false, true, QString()))
        return false;
    CompanyALEInfo employer;
    employer.setName(QStringLiteral("Acme"));
    bool ok = db.db().begin() && db.insertCompanyALEInfo(employer);
    for (int i = 0; ok && i < n; ++i) {
        RecipientALEInfo r = bench::employeeOfShare(i, failingPercent);
        ok = db.insertALERecipientInfo(r);
    }
    return ok && db.db().commit();
}

int convert(const QString& path)
{
    CompanyDatabase db;
    if (!db.Init(path, false, false, false, QString()))
        return 1;
    const fw::convert::ConversionLosses losses = fw::convert::lossesALEtoGEN(db, 0);
    const int key = fw::convert::convertALEtoGEN(db, 0);
    return losses.people > 0 && key >= 0 ? 0 : 1;
}

int newYear(const QString& path)
{
    CompanyDatabase prior;
    if (!newyear::openReadOnly(prior, path))
        return 1;
    // Each copy made afresh: the runs of one file write the same new file.
    const QString made = path + QStringLiteral(".new");
    QFile::remove(made);
    CompanyDatabase next;
    if (!next.Init(made, true, false, true, QStringLiteral("Acme")))
        return 1;
    return newyear::fillNewYear(prior, next, 0, {}, QStringLiteral("Acme")) ? 0 : 1;
}

// The file made as an earlier version left it: every employee marked
// validated by rules older than these.
bool markedByOlderRules(const QString& path)
{
    CompanyDatabase db;
    return db.Init(path, false, false, false, QString())
        && db.db().exec(QStringLiteral("update recipient_C_1 set validated = 1;"))
        && db.db().exec(QStringLiteral("update database set rules_version = 0;"));
}

int judge(CompanyDatabase& db)
{
    return dashboard::judgeMarksAgain(db, nullptr).failed() || db.rulesVersion() == 0 ? 1 : 0;
}

// This process's user and system CPU so far, in ms.
double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Measured {
    double ms = -1, cpuMs = -1;
    long kib = -1;
};

// Runs one inner pass in a fresh process.
Measured measure(const QString& what, const QString& path)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {what, path});
    p.waitForFinished(-1);
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || parts.size() != 3)
        return {};
    return {parts.at(0).toDouble(), parts.at(1).toDouble(), parts.at(2).toLong()};
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v.at(v.size() / 2) : (v.at(v.size() / 2 - 1) + v.at(v.size() / 2)) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!fw::InstallSettings::loadCurrent(fw::InstallSettings::defaultPath())
        && !fw::InstallSettings::loadCurrent(QStringLiteral(FW_SOURCE_DIR "/resources/settings.ini"))) {
        std::fprintf(stderr, "no installation settings\n");
        return 2;
    }
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == QLatin1String("make"))
        return makeFile(args.at(2).toInt(), args.at(3), args.size() > 4 ? args.at(4).toInt() : 0) ? 0 : 1;
    if (args.size() == 3 && args.at(1) == QLatin1String("judge")) {
        CompanyDatabase db;
        if (!markedByOlderRules(args.at(2)) || !db.Init(args.at(2), false, false, false, QString()))
            return 1;
        const double cpu0 = cpuMs();
        QElapsedTimer t;
        t.start();
        const int rc = judge(db);
        std::printf("%.0f %.0f %ld\n", double(t.elapsed()), cpuMs() - cpu0, bench::peakKiB());
        return rc;
    }
    if (args.size() == 3 && (args.at(1) == QLatin1String("convert") || args.at(1) == QLatin1String("newyear"))) {
        const double cpu0 = cpuMs();
        QElapsedTimer t;
        t.start();
        const int rc = args.at(1) == QLatin1String("convert") ? convert(args.at(2)) : newYear(args.at(2));
        std::printf("%.0f %.0f %ld\n", double(t.elapsed()), cpuMs() - cpu0, bench::peakKiB());
        return rc;
    }
    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 3;

    QTemporaryDir dir;
    const int sizes[] = {10000, 40000};
    const int shares[] = {0, 10, 100};
    double peaks[2][2] = {};
    double newYearMs[2][3] = {}, newYearCpu[2][3] = {};
    std::printf("Passes over every employee, load average %s; Start New Year the median of %d runs\n",
                qPrintable(bench::loadAverage()), runs);
    std::printf("%-10s %-9s %-16s %10s %10s %12s\n", "employees", "failing", "pass", "ms", "CPU ms", "peak MiB");
    for (int s = 0; s < 2; ++s) {
        const int n = sizes[s];
        QString files[3];
        for (int f = 0; f < 3; ++f) {
            files[f] = dir.filePath(QStringLiteral("Acme %1 %2.db").arg(n).arg(shares[f]));
            if (QProcess::execute(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("make"), QString::number(n), files[f], QString::number(shares[f])})
                != 0)
                bench::cannotMeasure("bench_passes",
                                     QStringLiteral("the company file of %1 employees could not be made").arg(n));
        }
        const auto pass = [n](const char* name, const QString& what, const QString& path) {
            const Measured m = measure(what, path);
            if (m.kib < 0)
                bench::cannotMeasure("bench_passes",
                                     QStringLiteral("%1 of %2 employees failed").arg(QLatin1String(name)).arg(n));
            return m;
        };
        // The conversion judges no rule: once, on a copy of the file where none fails.
        const QString convertCopy = files[0] + QStringLiteral(".convert.db");
        if (!QFile::copy(files[0], convertCopy))
            bench::cannotMeasure("bench_passes", QStringLiteral("the company file could not be copied"));
        const Measured converted = pass("conversion", QStringLiteral("convert"), convertCopy);
        peaks[s][0] = converted.kib / 1024.0;
        std::printf("%-10d %-9s %-16s %10.0f %10.0f %12.1f\n", n, "0%", "conversion", converted.ms, converted.cpuMs,
                    converted.kib / 1024.0);
        // The files' copies taken in turn, run after run: a change of the
        // machine's load falls on every share alike.
        QList<double> times[3], cpus[3];
        long kib[3] = {};
        for (int run = 0; run < runs; ++run)
            for (int f = 0; f < 3; ++f) {
                const Measured m = pass("start new year", QStringLiteral("newyear"), files[f]);
                times[f] << m.ms;
                cpus[f] << m.cpuMs;
                kib[f] = std::max(kib[f], m.kib);
            }
        peaks[s][1] = kib[0] / 1024.0;
        // Once, on a copy of the file where 10% fail.
        const QString judgeCopy = files[1] + QStringLiteral(".judge.db");
        if (!QFile::copy(files[1], judgeCopy))
            bench::cannotMeasure("bench_passes", QStringLiteral("the company file could not be copied"));
        const Measured judged = pass("marks judged again", QStringLiteral("judge"), judgeCopy);
        std::printf("%-10d %-9s %-16s %10.0f %10.0f %12.1f\n", n, "10%", "marks judged", judged.ms, judged.cpuMs,
                    judged.kib / 1024.0);
        for (int f = 0; f < 3; ++f) {
            newYearMs[s][f] = median(times[f]);
            newYearCpu[s][f] = median(cpus[f]);
            std::printf("%-10d %-9s %-16s %10.0f %10.0f %12.1f\n", n, qPrintable(QStringLiteral("%1%").arg(shares[f])),
                        "start new year", newYearMs[s][f], newYearCpu[s][f], kib[f] / 1024.0);
        }
    }
    std::printf("40,000 / 10,000 peak: conversion %.2fx, start new year %.2fx (flat: at most 1.30x)\n",
                peaks[1][0] / peaks[0][0], peaks[1][1] / peaks[0][1]);
    for (int s = 0; s < 2; ++s)
        std::printf("start new year at %d: CPU 10%% failing %.2fx, all failing %.2fx the file where none fails "
                    "(goal at most 1.20x); time %.2fx, %.2fx\n",
                    sizes[s], newYearCpu[s][1] / newYearCpu[s][0], newYearCpu[s][2] / newYearCpu[s][0],
                    newYearMs[s][1] / newYearMs[s][0], newYearMs[s][2] / newYearMs[s][0]);
    return 0;
}
