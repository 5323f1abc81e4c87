// The e-file check's findings where every record fails: N people (names of
// the benches' real shapes, bench/BenchShapes.h), each with the fourteen
// problems of bench::failingEmployee (a digit in the first name, and each of
// thirteen covered individuals with a birth date beside the SSN), kept as
// the check keeps them (fw::efile::Findings), then made into the lines the
// E-File window's list reads (fw::efile::FindingLines). Prints the memory
// each step adds (resident, and the high-water mark), per person too, and
// the time. The check's own read and rules are not part of it.
// Usage: bench_findings [N]   (default 200000)

#include "bench/BenchShapes.h"
#include "bench/BenchSupport.h"
#include "efile/CheckFindings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

// A line of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
long statusKiB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The person label and the problems the check gives an employee of
// bench::failingEmployee (its texts as the rules word them, the values of
// this person in them).
QString labelOf(int i)
{
    const bench::shape::Person p = bench::shape::person(i);
    return QStringLiteral("Employee %1%2 %3 (SSN ending %4)")
        .arg(p.first)
        .arg(i)
        .arg(p.last, bench::shape::ssnOf(100, i).right(4));
}

QStringList problemsOf(int i)
{
    const bench::shape::Person p = bench::shape::person(i);
    QStringList out{QStringLiteral("the first name \"%1%2\" holds characters a name cannot hold (digits).")
                        .arg(p.first)
                        .arg(i)};
    for (int c = 1; c <= 13; ++c)
        out << QStringLiteral("covered individual %1 (%2 %3) has both an SSN and a date of birth; give the date of "
                              "birth only where there is no SSN.")
                   .arg(c)
                   .arg(QStringLiteral("Child") + bench::letters(c).toLower(), p.last);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    std::printf("e-file check findings, %d people failing, %s shapes, load average %s\n", n,
                bench::shape::longShape() ? "long" : "real", qPrintable(bench::loadAverage()));
    // The inputs made first: their memory is the check's records', not the findings'.
    QList<QString> labels;
    labels.reserve(n);
    for (int i = 0; i < n; ++i)
        labels << labelOf(i);
    const QStringList sample = problemsOf(0);

    resetPeak();
    const long rss0 = statusKiB("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    fw::efile::Findings problems;
    problems.setPeople(QStringLiteral("employee"), QStringLiteral("employees"));
    for (int i = 0; i < n; ++i)
        problems.addRecord(labels.at(i), i < 100 ? problemsOf(i) : sample);
    const double keepMs = clock.nsecsElapsed() / 1e6;
    const long rss1 = statusKiB("VmRSS:"), peak1 = statusKiB("VmHWM:");
    clock.restart();
    const fw::efile::FindingLines lines(problems);
    const double linesMs = clock.nsecsElapsed() / 1e6;
    const long rss2 = statusKiB("VmRSS:"), peak2 = statusKiB("VmHWM:");
    if (problems.people() != n || lines.size() < n)
        bench::cannotMeasure("bench_findings", QStringLiteral("%1 people kept, %2 lines").arg(problems.people()).arg(lines.size()));
    qint64 textBytes = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        textBytes += lines.at(i).toUtf8().size() + 1;
    std::printf("kept: %.1f MB resident (%.0f bytes a person), peak +%.1f MB, %.0f ms\n", (rss1 - rss0) / 1024.0,
                (rss1 - rss0) * 1024.0 / n, (peak1 - rss0) / 1024.0, keepMs);
    std::printf("with the list's lines: %.1f MB resident (%.0f bytes a person), peak +%.1f MB, %.0f ms; %lld lines, "
                "%.1f MB as UTF-8 text\n",
                (rss2 - rss0) / 1024.0, (rss2 - rss0) * 1024.0 / n, (peak2 - rss0) / 1024.0, linesMs,
                qlonglong(lines.size()), textBytes / 1e6);
    std::printf("line %d: %s\n", n - 1, qPrintable(lines.at(n - 1)));
    return 0;
}
