#pragma once
// What the benchmarks share: the month prefixes of the record fields, a fully
// filled 1095-C employee and the process's peak memory.

#include "platform/InstallSettings.h"
#include "records/RecipientALEInfo.h"

#include <QFile>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace bench {

inline const char* const kMonths[] = {"All", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The i-th of a run of taxpayer numbers a person can hold, in area `area`:
// never middle digits 00 nor last four 0000.
inline QString ssn(int area, int i)
{
    return QStringLiteral("%1%2%3")
        .arg(area, 3, 10, QLatin1Char('0'))
        .arg(10 + i / 9999 % 90, 2, 10, QLatin1Char('0'))
        .arg(1 + i % 9999, 4, 10, QLatin1Char('0'));
}

// A 1095-C employee with every month's offer and 13 covered individuals
// covered all year and every month.
inline RecipientALEInfo filledEmployee(int i)
{
    RecipientALEInfo r;
    r.setCompany_FK(0);
    r.setName(QStringLiteral("First%1").arg(i));
    r.setLName(QStringLiteral("Last%1").arg(i));
    r.setSSN(ssn(100, i));
    r.setStreet(QStringLiteral("%1 Main Street").arg(i));
    r.setState(QStringLiteral("Texas-TX"));
    for (int m = 0; m < 13; ++m) {
        const QString month = QLatin1String(kMonths[m]);
        r.setFieldValue(month + QStringLiteral("OffCov"), QStringLiteral("1E"));
        r.setFieldValue(month + QStringLiteral("EmpShare"), 10000 + m);
        r.setFieldValue(month + QStringLiteral("Section"), QStringLiteral("2C"));
        r.setFieldValue(month + QStringLiteral("Zip"), QStringLiteral("75001"));
    }
    for (int n = 1; n <= 13; ++n) {
        r.setFieldValue(QStringLiteral("CName%1").arg(n), QStringLiteral("Child%1").arg(n));
        r.setFieldValue(QStringLiteral("CLName%1").arg(n), QStringLiteral("Last%1").arg(i));
        r.setFieldValue(QStringLiteral("SSN%1").arg(n), ssn(200, n));
        r.setFieldValue(QStringLiteral("DOB%1").arg(n), QStringLiteral("2010-01-01"));
        for (int m = 0; m < 13; ++m)
            r.setFieldValue(QLatin1String(kMonths[m]) + QString::number(n), true);
    }
    return r;
}

// A name made of letters only, different for each i: names hold no digits.
inline QString letters(int i)
{
    QString s;
    do {
        s.prepend(QChar(u'a' + i % 26));
        i /= 26;
    } while (i > 0);
    s[0] = s[0].toUpper();
    return s;
}

// A filled 1095-C employee the form's rules accept: the months as the one
// column set, names of letters, covered individuals by SSN.
inline RecipientALEInfo passingEmployee(int i)
{
    RecipientALEInfo r = filledEmployee(i);
    // One column set: the months (the rules refuse values in both).
    r.setAllOffCov(QString());
    r.setAllEmpShare(-1);
    r.setAllSection(QString());
    r.setAllZip(QString());
    r.setName(QStringLiteral("First") + letters(i).toLower());
    r.setLName(QStringLiteral("Last") + letters(i).toLower());
    r.setCountry(QStringLiteral("US"));
    for (int c = 1; c <= 13; ++c) {
        r.setFieldValue(QStringLiteral("CName%1").arg(c), QStringLiteral("Child") + letters(c).toLower());
        r.setFieldValue(QStringLiteral("CLName%1").arg(c), QStringLiteral("Last") + letters(i).toLower());
        r.setFieldValue(QStringLiteral("DOB%1").arg(c), QString()); // the SSN is given
    }
    r.setMName(QStringLiteral("Q"));
    r.setCity(QStringLiteral("Dallas"));
    r.setZip(QStringLiteral("75001"));
    r.setEmployeeAge_n(40);
    r.setStartMonth(1);
    r.setSelfCoverage(true);
    r.setValidated(true);
    return r;
}

// The same employee as the rules refuse it, as a file kept from an older
// program may hold thousands: a digit in the first name, and every covered
// individual with a birth date beside the SSN (14 failing rules, each with
// a message of its own to build).
inline RecipientALEInfo failingEmployee(int i)
{
    RecipientALEInfo r = passingEmployee(i);
    r.setName(QStringLiteral("First%1").arg(i));
    for (int c = 1; c <= 13; ++c)
        r.setFieldValue(QStringLiteral("DOB%1").arg(c), QStringLiteral("2010-01-01"));
    r.setValidated(false);
    return r;
}

// Employee i of a file in which `percent` of every hundred fail the rules.
inline RecipientALEInfo employeeOfShare(int i, int percent)
{
    return i % 100 < percent ? failingEmployee(i) : passingEmployee(i);
}

#ifdef FW_SOURCE_DIR
// The installation settings (the field cipher's key and code table), from
// the installation or the source tree; false, said on stderr, when neither has them.
inline bool loadSettings()
{
    if (fw::InstallSettings::loadCurrent(fw::InstallSettings::defaultPath())
        || fw::InstallSettings::loadCurrent(QStringLiteral(FW_SOURCE_DIR "/resources/settings.ini")))
        return true;
    std::fprintf(stderr, "installation settings not found\n");
    return false;
}
#endif

// The sizes named on the command line, else the defaults.
inline QList<int> sizesAsked(int argc, char** argv, const QList<int>& defaults)
{
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    return sizes.isEmpty() ? defaults : sizes;
}

// A figure that cannot be measured ends the bench: one clear line on the
// standard output, where the figures go, and a non-zero exit.
[[noreturn]] inline void cannotMeasure(const char* bench, const QString& why)
{
    std::fflush(stderr);
    std::printf("%s: CANNOT MEASURE: %s\n", bench, qPrintable(why));
    std::fflush(stdout);
    std::exit(1);
}

// Sends a command ("enable", "disable") to `perf record --control
// fifo:CTL,ACK -D -1` through the fifos FW_BENCH_PERF_CTL and
// FW_BENCH_PERF_ACK name, and waits for its answer, so that perf samples
// one part of a bench alone; nothing without them.
inline void perfControl(const char* bench, const char* command)
{
    const QByteArray ctl = qgetenv("FW_BENCH_PERF_CTL"), ack = qgetenv("FW_BENCH_PERF_ACK");
    if (ctl.isEmpty() || ack.isEmpty())
        return;
    // Plain descriptors: the answer is shorter than any buffer a QFile would fill.
    const int c = ::open(ctl.constData(), O_WRONLY), a = ::open(ack.constData(), O_RDONLY);
    const QByteArray line = QByteArray(command) + '\n';
    char answer[16];
    const bool ok = c >= 0 && a >= 0 && ::write(c, line.constData(), size_t(line.size())) == line.size()
                    && ::read(a, answer, sizeof answer) > 0;
    if (c >= 0)
        ::close(c);
    if (a >= 0)
        ::close(a);
    if (!ok)
        cannotMeasure(bench, QStringLiteral("perf did not answer on its control fifos"));
}

// The machine's load average as /proc/loadavg gives it (1, 5, 15 minutes):
// the figures of a shared machine are read beside it.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2);
}

// CPU time of the process so far in ms: on a shared machine wall time
// says little about a change.
inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The user and the system (kernel) part of the CPU time of this process so
// far, or of its children that ended, in ms. A run that waits on the
// kernel (fresh memory faulted in, memory compacted to make huge pages for
// it) shows in the system part, which a figure of CPU time alone hides.
struct CpuTimes {
    double user = 0, system = 0;
    double total() const { return user + system; }
    friend CpuTimes operator-(const CpuTimes& a, const CpuTimes& b) { return {a.user - b.user, a.system - b.system}; }
};

inline CpuTimes cpuTimes(bool children = false)
{
    rusage u{};
    getrusage(children ? RUSAGE_CHILDREN : RUSAGE_SELF, &u);
    return {double(u.ru_utime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec) / 1e3,
            double(u.ru_stime.tv_sec) * 1e3 + double(u.ru_stime.tv_usec) / 1e3};
}

// "1.23 s CPU: 1.01 user, 0.22 system (18%)", in seconds; in ms with ms.
inline QString cpuText(const CpuTimes& t, bool ms = false)
{
    const double scale = ms ? 1.0 : 1e-3;
    return QStringLiteral("%1 %2 CPU: %3 user, %4 system (%5%)")
        .arg(t.total() * scale, 0, 'f', ms ? 1 : 2)
        .arg(ms ? QStringLiteral("ms") : QStringLiteral("s"))
        .arg(t.user * scale, 0, 'f', ms ? 1 : 2)
        .arg(t.system * scale, 0, 'f', ms ? 1 : 2)
        .arg(t.total() > 0 ? 100.0 * t.system / t.total() : 0.0, 0, 'f', 0);
}

// The kernel's part of that time so far in ms, and the pages first touched
// (minor faults): memory a program fills fresh costs there.
inline double systemMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_stime.tv_sec) * 1e3 + double(u.ru_stime.tv_usec) / 1e3;
}

inline long minorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Peak resident memory of this process so far, in KiB.
inline long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace bench
