// The passes over every employee of an employer: a conversion (the count of
// what it drops, then the conversion itself, 1094-C to 1094-B) and Start New
// Year (one employer copied into a new year's file), each at 10,000 and
// 40,000 fully filled 1095-C employees. Each pass runs in a fresh process of
// its own, so the peak memory printed is that pass's (with the program's
// libraries). Flat means the 40,000 figure is at most 1.3 times the 10,000 one.
// Start New Year judges every employee by this year's rules: it runs on
// files where none, 10% and all of the employees fail them too, and the
// ratio to the file where none fails is printed (goal at most 1.2).
//
//   bench_passes              the whole table
//   bench_passes make N FILE [PERCENT]
//                             (inner) a company file with N employees, PERCENT
//                             of them failing the rules (default none)
//   bench_passes convert FILE (inner) one conversion, prints "ms peakKiB"
//   bench_passes newyear FILE (inner) one new year's copy, prints "ms peakKiB"

#include "bench/BenchSupport.h"
#include "convert/FamilyConversion.h"
#include "dashboard/NewYearCopy.h"
#include "platform/InstallSettings.h"
#include "storage/company/CompanyDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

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
    const QString made = path + QStringLiteral(".new");
    CompanyDatabase next;
    if (!next.Init(made, true, false, true, QStringLiteral("Acme")))
        return 1;
    return newyear::fillNewYear(prior, next, 0, {}, QStringLiteral("Acme")) ? 0 : 1;
}

// Runs one inner pass in a fresh process; answers {ms, peak KiB}.
std::pair<double, long> measure(const QString& what, const QString& path)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {what, path});
    p.waitForFinished(-1);
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (p.exitCode() != 0 || parts.size() != 2)
        return {-1, -1};
    return {parts.at(0).toDouble(), parts.at(1).toLong()};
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
    if (args.size() == 3) {
        QElapsedTimer t;
        t.start();
        const int rc = args.at(1) == QLatin1String("convert") ? convert(args.at(2)) : newYear(args.at(2));
        std::printf("%.0f %ld\n", double(t.elapsed()), bench::peakKiB());
        return rc;
    }

    QTemporaryDir dir;
    const int sizes[] = {10000, 40000};
    const int shares[] = {0, 10, 100};
    double peaks[2][2] = {};
    double newYearMs[2][3] = {};
    std::printf("%-10s %-9s %-16s %10s %12s\n", "employees", "failing", "pass", "ms", "peak MiB");
    for (int s = 0; s < 2; ++s) {
        const int n = sizes[s];
        for (int f = 0; f < 3; ++f) {
            const int share = shares[f];
            const QString file = dir.filePath(QStringLiteral("Acme %1 %2.db").arg(n).arg(share));
            const QString convertCopy = file + QStringLiteral(".convert.db");
            if (QProcess::execute(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("make"), QString::number(n), file, QString::number(share)})
                    != 0
                || !QFile::copy(file, convertCopy)) {
                std::fprintf(stderr, "could not make the company file of %d employees\n", n);
                return 1;
            }
            // The conversion judges no rule: once, on the file where none fails.
            const struct {
                const char* name;
                QString what, path;
            } passes[] = {{"conversion", QStringLiteral("convert"), convertCopy},
                          {"start new year", QStringLiteral("newyear"), file}};
            for (int p = share == 0 ? 0 : 1; p < 2; ++p) {
                const auto [ms, kib] = measure(passes[p].what, passes[p].path);
                if (kib < 0) {
                    std::fprintf(stderr, "%s of %d employees failed\n", passes[p].name, n);
                    return 1;
                }
                if (share == 0)
                    peaks[s][p] = kib / 1024.0;
                if (p == 1)
                    newYearMs[s][f] = ms;
                std::printf("%-10d %-9s %-16s %10.0f %12.1f\n", n, qPrintable(QStringLiteral("%1%").arg(share)),
                            passes[p].name, ms, kib / 1024.0);
            }
        }
    }
    std::printf("40,000 / 10,000 peak: conversion %.2fx, start new year %.2fx (flat: at most 1.30x)\n",
                peaks[1][0] / peaks[0][0], peaks[1][1] / peaks[0][1]);
    for (int s = 0; s < 2; ++s)
        std::printf("start new year at %d: 10%% failing %.2fx, all failing %.2fx the file where none fails (goal "
                    "at most 1.20x)\n",
                    sizes[s], newYearMs[s][1] / newYearMs[s][0], newYearMs[s][2] / newYearMs[s][0]);
    return 0;
}
