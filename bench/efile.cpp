// AIR file writers: N 1095-C employees and N 1095-B recipients of real
// shapes (bench/BenchShapes.h), each family in its own company database.
// For each family: plan, message file and manifest written through the
// production path, with time, file size, the writer's peak memory, and the
// time `xmllint --stream --noout` takes to read the same message file.
// Then the check (plan) again on files where 10% and all of the records fail
// the form's rules (a covered individual given a birth date beside the SSN):
// its time against the plan where none fails, and its peak memory. The
// peaks are the process's high-water mark since the step began (VmHWM).
// The writer is run `runs` times (default 3), each file read by xmllint
// after it: the CPU and wall ratios' median and range; so is the check
// (plan) where none fails, each followed by its read. For the 1095-C writer
// the part its own code cannot move is measured beside each file as well:
// the filing read and store of the records and the digest of the file read
// back, against the same xmllint read; the rest is the writer's own code,
// and the kernel's part of the whole writer is printed beside both.
// Under callgrind the parts "check", "read" and "writer" count each alone;
// FW_BENCH_PERF_PART=check or read makes perf sample (or count) that part
// instead of the writer.
// Usage: bench_efile [N [B|C [runs]]]   (default 40000, both families, 3)
// FW_BENCH_LONG_SHAPE=1 runs on the long shape (bench/BenchShapes.h).

#include "bench/BenchShapes.h"
#include "bench/BenchSupport.h"
#include "efile/AirFiles.h"
#include "platform/Digest.h"
#include "platform/InstallSettings.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/GENFilingRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

using namespace fw::efile;

namespace {

using bench::kMonths;

// Peak resident memory since the last reset, in MB (Linux).
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double childCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The resident high-water mark since the last resetPeak, in MB.
double peakSinceResetMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

E_FileInfo transmitter()
{
    E_FileInfo e;
    e.setTCC(QStringLiteral("BB12C"));
    e.setTIN(QStringLiteral("123456789"));
    e.setName(QStringLiteral("Bench Transmitter"));
    e.setCompany(QStringLiteral("Bench Payroll"));
    e.setAddress(QStringLiteral("1 Main St"));
    e.setCity(QStringLiteral("Springfield"));
    e.setState(QStringLiteral("Illinois-IL"));
    e.setZip(QStringLiteral("62701"));
    e.setContact(QStringLiteral("Ann"));
    e.setContact1(QStringLiteral("Lee"));
    e.setPhone(QStringLiteral("2175551234"));
    return e;
}

// Record i of a file in which `percent` of every hundred fail the form's
// rules (bench/BenchShapes.h: a digit in the first name, a birth date beside
// each covered individual's SSN).
RecipientALEInfo employee(int company, int i, int failingPercent)
{
    return bench::shape::employeeOfShare(i, failingPercent, company);
}

RecipientGENInfo recipient(int company, int i, int failingPercent)
{
    return bench::shape::recipientOfShare(i, failingPercent, company);
}

// Makes the database of one family; answers the employer key and the keys.
bool makeDatabase(CompanyDatabase& db, const QString& path, Family family, int n, int failingPercent, int& company,
                  QList<int>& keys)
{
    if (!db.Init(path, true, true, true, QString()))
        return false;
    db.db().exec(QStringLiteral("PRAGMA synchronous = OFF"));
    fw::sql::Transaction t(db.db());
    E_FileInfo e = transmitter();
    db.updateEFileInfo(e);
    if (family == Family::GEN) {
        CompanyGENInfo c;
        c.setName(QStringLiteral("Bench Health Plan"));
        c.setTaxID1(QStringLiteral("987654321"));
        c.setAddress(QStringLiteral("2 Harbor Rd"));
        c.setCity(QStringLiteral("Dayton"));
        c.setState(QStringLiteral("Ohio-OH"));
        c.setZip(QStringLiteral("45402"));
        c.setCountry(QStringLiteral("US"));
        c.setContact(QStringLiteral("Dana"));
        c.setContact1(QStringLiteral("Ruiz"));
        c.setContactPhone(QStringLiteral("9375550100"));
        c.setIssuerName(QStringLiteral("Bench Mutual"));
        c.setIssuerEIN(QStringLiteral("311234567"));
        if (!db.insertCompanyInfo(c))
            return false;
        company = c.getPK();
        for (int i = 0; i < n; ++i) {
            RecipientGENInfo r = recipient(company, i, failingPercent);
            if (!db.insertGENRecipientInfo(r) || !db.insertGENRecipientInfo_2(r, bench::shape::sponsor(), r.getPK()))
                return false;
            keys.append(r.getPK());
        }
    } else {
        CompanyALEInfo c;
        c.setName(QStringLiteral("Bench Manufacturing"));
        c.setEIN(QStringLiteral("361111111"));
        c.setStreet(QStringLiteral("400 Industrial Pkwy"));
        c.setCity(QStringLiteral("Gary"));
        c.setState(QStringLiteral("Indiana-IN"));
        c.setZip(QStringLiteral("46402"));
        c.setCountry(QStringLiteral("US"));
        c.setContact(QStringLiteral("Robert"));
        c.setContact1(QStringLiteral("Kowalski"));
        c.setContactPhone(QStringLiteral("2195550142"));
        c.setIsMember(true);
        if (!db.insertCompanyALEInfo(c))
            return false;
        company = c.getPK();
        for (int i = 0; i < n; ++i) {
            RecipientALEInfo r = employee(company, i, failingPercent);
            if (!db.insertALERecipientInfo(r))
                return false;
            keys.append(r.getPK());
        }
    }
    if (!t.commit())
        return false;
    // The writers run as in the program.
    return db.db().exec(QStringLiteral("PRAGMA synchronous = FULL"));
}

// The check (plan) of a file where failingPercent of the records fail the
// rules; answers its seconds (negative when the file could not be made).
double planOfShare(Family family, int n, const QString& dir, int failingPercent, double passingSeconds)
{
    const char* label = family == Family::GEN ? "1094-B/1095-B" : "1094-C/1095-C";
    CompanyDatabase db;
    int company = -1;
    QList<int> keys;
    if (!makeDatabase(db,
                      dir + QStringLiteral("/%1 %2 2025.db").arg(family == Family::GEN ? "B" : "C").arg(failingPercent),
                      family, n, failingPercent, company, keys)) {
        std::printf("%s: the database could not be made\n", label);
        return -1;
    }
    resetPeak();
    MessageJob job{&db, company, keys, false, QString()};
    job.sizeLimit = std::numeric_limits<qint64>::max();
    const bench::CpuTimes times0 = bench::cpuTimes();
    QElapsedTimer clock;
    clock.start();
    const AirPlan plan = planMessageFile(family, job);
    const double seconds = clock.elapsed() / 1000.0;
    const bench::CpuTimes times = bench::cpuTimes() - times0;
    // The plan's peak, before its list is read out below. The list keeps a
    // line per person, its details capped: its size is part of the peak.
    const double peak = peakSinceResetMB();
    std::printf("%s: check (plan), %d%% failing the rules: %.2f s (%s), %.2fx the plan where none fails; "
                "%lld listed with %lld problems in %lld lines (%.1f MB of text), %lld filed; peak %.1f MB%s\n",
                label, failingPercent, seconds, qPrintable(bench::cpuText(times)), seconds / qMax(0.001, passingSeconds),
                qlonglong(plan.problems.people()), qlonglong(plan.problems.count()),
                qlonglong(plan.problems.lines().size()), plan.problems.text().toUtf8().size() / 1e6,
                qlonglong(plan.writable.size()), peak,
                failingPercent == 100 ? " (goal under 100 MB at 200000)" : "");
    return seconds;
}

// Answers the plan's seconds on the file where none fails.
double runFamily(Family family, int n, const QString& dir, int runs)
{
    const char* label = family == Family::GEN ? "1094-B/1095-B" : "1094-C/1095-C";
    CompanyDatabase db;
    int company = -1;
    QList<int> keys;
    QElapsedTimer clock;
    clock.start();
    if (!makeDatabase(db, dir + (family == Family::GEN ? QStringLiteral("/B 2025.db") : QStringLiteral("/C 2025.db")),
                      family, n, 0, company, keys)) {
        std::printf("%s: the database could not be made\n", label);
        return -1;
    }
    std::printf("%s: %d records stored in %.1f s\n", label, n, clock.elapsed() / 1000.0);

    resetPeak();
    MessageJob job{&db, company, keys, false, QString()};
    // The program refuses a file over the tax authority's limit; the bench
    // writes it all the same to time the writer on the full size.
    job.sizeLimit = std::numeric_limits<qint64>::max();
    const double planCpu0 = cpuSeconds();
    const bench::CpuTimes planTimes0 = bench::cpuTimes();
    const long planFaults0 = bench::minorFaults();
    clock.restart();
    // The check has its own part under callgrind ("check") and is sampled
    // by perf instead of the writer with FW_BENCH_PERF_PART=check.
    const bool perfCheck = qgetenv("FW_BENCH_PERF_PART") == "check";
    const bool perfWriter = qEnvironmentVariableIsEmpty("FW_BENCH_PERF_PART");
    if (perfCheck)
        bench::perfControl("bench_efile", "enable");
    CALLGRIND_DUMP_STATS_AT("before the check");
    const AirPlan plan = planMessageFile(family, job);
    CALLGRIND_DUMP_STATS_AT("check");
    if (perfCheck)
        bench::perfControl("bench_efile", "disable");
    const double planS = clock.elapsed() / 1000.0;
    // On every core: the CPU time of all its threads together.
    const double planCpu = cpuSeconds() - planCpu0;
    const long planFaults = bench::minorFaults() - planFaults0;
    const bench::CpuTimes planTimes = bench::cpuTimes() - planTimes0;
    const double planPeak = peakSinceResetMB();
    if (!plan.canGoOn() || !plan.problems.isEmpty()) {
        // The records are made to pass: the first reasons say what broke that.
        std::printf("%s: check (plan) refused (%lld reasons), first: %s\n", label,
                    qlonglong(plan.blocking.size() + plan.problems.people()),
                    qPrintable((plan.blocking + plan.problems.lines()).mid(0, 5).join(QLatin1Char('\n'))));
        return -1;
    }
    // FW_BENCH_PLAN_ONLY stops here (the plan's peak at 200,000 without a
    // message file of gigabytes).
    if (qEnvironmentVariableIsSet("FW_BENCH_PLAN_ONLY")) {
        std::printf("%s: check (plan) %.2f s (%s on all cores), %lld filed; peak memory %.1f MB (goal under "
                    "100 MB at 200000)\n",
                    label, planS, qPrintable(bench::cpuText(planTimes)), qlonglong(plan.writable.size()), planPeak);
        return planS;
    }
    resetPeak();
    const QString path = dir + QLatin1Char('/') + messageFileName(family, QStringLiteral("BB12C"), QDateTime::currentDateTimeUtc());
    const double cpu0 = cpuSeconds();
    const bench::CpuTimes writeTimes0 = bench::cpuTimes();
    const long writeFaults0 = bench::minorFaults();
    clock.restart();
    // Under callgrind, the part named "writer" counts the instructions of
    // every thread of the writer: a figure the machine's load does not move
    // (though valgrind's CPU lacks the SHA instructions, so the digest counts
    // several times what it costs). Under `perf record --control
    // fifo:CTL,ACK -D -1`, FW_BENCH_PERF_CTL=CTL and FW_BENCH_PERF_ACK=ACK
    // sample the writer alone.
    if (perfWriter)
        bench::perfControl("bench_efile", "enable");
    CALLGRIND_DUMP_STATS_AT("before the writer");
    const MessageOutcome message = saveMessageFile(family, path, job, plan.writable);
    CALLGRIND_DUMP_STATS_AT("writer");
    if (perfWriter)
        bench::perfControl("bench_efile", "disable");
    const double writeS = clock.elapsed() / 1000.0;
    const double writeCpu = cpuSeconds() - cpu0;
    const long writeFaults = bench::minorFaults() - writeFaults0;
    const bench::CpuTimes writeTimes = bench::cpuTimes() - writeTimes0;
    if (!message.ok) {
        std::printf("%s: %s\n", label, qPrintable(message.error));
        return -1;
    }
    ManifestJob mj;
    mj.db = &db;
    mj.companyKey = company;
    mj.settings = {QStringLiteral("Vera"), QStringLiteral("Vendor"), QStringLiteral("8005550101"),
                   QStringLiteral("BENCHB"), QStringLiteral("BENCHC")};
    mj.message = message;
    QString error;
    clock.restart();
    const bool manifest = saveManifest(family, dir + QLatin1Char('/') + manifestFileName(family, message.name), mj, &error);
    const double manifestS = clock.elapsed() / 1000.0;
    const double peak = peakSinceResetMB();

    // The read of the same records as the check makes it, its batches
    // filled again as the check's are: the bound the check is measured
    // against, in wall and in CPU time.
    const auto readAll = [&] {
        fw::storage::GENFilingRows rows;
        QList<RecipientGENInfo> records;
        QList<RecipientGENInfo1> sponsors;
        QList<RecipientALEInfo> employees;
        // In the batches the check reads.
        const qsizetype size = family == Family::GEN ? 500 : CompanyDatabase::kALEFilingBatch;
        for (qsizetype from = 0; from < keys.size(); from += size) {
            const QList<int> batch = keys.mid(from, size);
            if (family == Family::GEN) {
                // The rows the file is written from, and what the rules judge.
                fw::storage::readGENFilingRows(db.db(), batch, rows);
                db.readGENCheckedRecords(batch, records, sponsors);
            } else {
                // The check reads what the rules judge: Part III's rows in use.
                db.readALEFilingRecords(batch, employees, CompanyDatabase::ALECovered::InUse);
            }
        }
    };
    const double readCpu0 = cpuSeconds();
    const bench::CpuTimes readTimes0 = bench::cpuTimes();
    const long readFaults0 = bench::minorFaults();
    clock.restart();
    const bool perfRead = qgetenv("FW_BENCH_PERF_PART") == "read";
    if (perfRead)
        bench::perfControl("bench_efile", "enable");
    CALLGRIND_DUMP_STATS_AT("before the read");
    readAll();
    CALLGRIND_DUMP_STATS_AT("read");
    if (perfRead)
        bench::perfControl("bench_efile", "disable");
    const double readDbS = clock.elapsed() / 1000.0;
    const double readDbCpu = cpuSeconds() - readCpu0;
    const long readFaults = bench::minorFaults() - readFaults0;
    const bench::CpuTimes readTimes = bench::cpuTimes() - readTimes0;
    std::printf("%s: check (plan) %.2f s (%s on all cores); read of the same records %.2f s (%s); "
                "check %.2fx the read (CPU %.2fx)\n",
                label, planS, qPrintable(bench::cpuText(planTimes)), readDbS, qPrintable(bench::cpuText(readTimes)),
                planS / qMax(0.001, readDbS), planCpu / qMax(0.001, readDbCpu));
    const auto median = [](const QList<double>& v) {
        return v.size() % 2 ? v.at(v.size() / 2) : (v.at(v.size() / 2 - 1) + v.at(v.size() / 2)) / 2;
    };
    // The check against its read, in pairs likewise: the median and range,
    // and beside them the pages each first touched.
    QList<double> checkCpu{planCpu / qMax(0.001, readDbCpu)}, checkWall{planS / qMax(0.001, readDbS)};
    QList<double> checkFaults{double(planFaults)}, checkReadFaults{double(readFaults)};
    for (int run = 1; run < runs; ++run) {
        const double p0 = cpuSeconds();
        const long f0 = bench::minorFaults();
        clock.restart();
        const AirPlan again = planMessageFile(family, job);
        const double pw = clock.elapsed() / 1000.0, pc = cpuSeconds() - p0;
        checkFaults << double(bench::minorFaults() - f0);
        if (again.writable.size() != plan.writable.size())
            bench::cannotMeasure("bench_efile", QStringLiteral("the check judged the same records otherwise"));
        const double r0 = cpuSeconds();
        const long rf0 = bench::minorFaults();
        clock.restart();
        readAll();
        const double rw = clock.elapsed() / 1000.0, rc = cpuSeconds() - r0;
        checkReadFaults << double(bench::minorFaults() - rf0);
        checkCpu << pc / qMax(0.001, rc);
        checkWall << pw / qMax(0.001, rw);
    }
    std::sort(checkCpu.begin(), checkCpu.end());
    std::sort(checkWall.begin(), checkWall.end());
    std::sort(checkFaults.begin(), checkFaults.end());
    std::sort(checkReadFaults.begin(), checkReadFaults.end());

    // The part of the 1095-C writer that no change to its own code moves:
    // the filing read as the writer makes it, the store of the record
    // numbers (rolled back here) and the digest of the file read back. Its
    // CPU seconds for the file at `written`.
    const auto floorCpu = [&](const QString& written) {
        const double c0 = cpuSeconds();
        {
            QList<RecipientALEInfo> employees;
            fw::sql::Transaction t(db.db());
            for (qsizetype from = 0; from < keys.size(); from += CompanyDatabase::kALEFilingBatch) {
                const QList<int> batch = keys.mid(from, CompanyDatabase::kALEFilingBatch);
                if (!db.readALEFilingRecords(batch, employees, CompanyDatabase::ALECovered::Named)
                    || !db.UpdateRecs_FilingIds_C(batch, company, 1 + int(from), 1, false))
                    bench::cannotMeasure("bench_efile", QStringLiteral("the writer's read could not be repeated"));
            }
        }
        if (!fw::digestsOfFile(written).read)
            bench::cannotMeasure("bench_efile", QStringLiteral("the message file could not be read back"));
        return cpuSeconds() - c0;
    };
    const bool ale = family == Family::ALE;

    QProcess xmllint;
    const double child0 = childCpuSeconds();
    const bench::CpuTimes xmllintTimes0 = bench::cpuTimes(true);
    clock.restart();
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), path});
    xmllint.waitForFinished(-1);
    const double readS = clock.elapsed() / 1000.0;
    const double readCpu = childCpuSeconds() - child0;
    const bench::CpuTimes xmllintTimes = bench::cpuTimes(true) - xmllintTimes0;

    std::printf("%s: check (plan) %.2f s, message file %.2f s (%s; %.1f MB, %d records), manifest %.2f s%s\n",
                label, planS, writeS, qPrintable(bench::cpuText(writeTimes)), message.size / 1e6, message.records,
                manifestS, manifest ? "" : " FAILED");
    std::printf("%s: size estimated before writing %.1f MB (%s the written file)\n", label, plan.estimatedSize / 1e6,
                plan.estimatedSize == message.size ? "exactly" : "NOT");
    std::printf("%s: check (plan) peak memory %.1f MB (goal under 100 MB at 200000)\n", label, planPeak);
    std::printf("%s: writer peak memory %.1f MB; xmllint --stream --noout %.2f s (%s, exit %d)\n", label, peak,
                readS, qPrintable(bench::cpuText(xmllintTimes)), xmllint.exitCode());
    // Where the writer's CPU goes, each part against xmllint's CPU in the
    // same pair: its floor, its own code (the rest), and the kernel's part
    // of the whole (the file's pages written, the syncs, the read back).
    QList<double> floorRatios, ownRatios, kernelRatios;
    const auto parts = [&](const QString& written, double writerCpu, double writerSystem, double xmllintCpu) {
        const double floor = floorCpu(written);
        floorRatios << floor / qMax(0.001, xmllintCpu);
        ownRatios << (writerCpu - floor) / qMax(0.001, xmllintCpu);
        kernelRatios << writerSystem / qMax(0.001, xmllintCpu);
    };
    if (ale)
        parts(path, writeCpu, writeTimes.system / 1e3, readCpu);
    std::printf("%s: writing %s the streaming read (%.2fx; CPU time %.2fx)\n", label,
                writeS < readS ? "is faster than" : "is SLOWER than", writeS / qMax(0.001, readS),
                writeCpu / qMax(0.001, readCpu));
    if (xmllint.exitStatus() != QProcess::NormalExit || xmllint.exitCode() != 0)
        bench::cannotMeasure("bench_efile", QStringLiteral("xmllint --stream could not read the message file"));
    // FW_BENCH_KEEP keeps the message file (for xmllint under callgrind).
    if (!qEnvironmentVariableIsSet("FW_BENCH_KEEP"))
        QFile::remove(path);

    // The writer's CPU against xmllint's, in pairs (a file written, then
    // read), each ratio within its pair: the median and range of the runs.
    QList<double> cpuRatios{writeCpu / qMax(0.001, readCpu)}, wallRatios{writeS / qMax(0.001, readS)};
    QList<double> writeFaultCounts{double(writeFaults)};
    for (int run = 1; run < runs; ++run) {
        // A folder of its own: the file keeps the name the program gives it.
        const QString folder = dir + QStringLiteral("/run%1").arg(run);
        QDir().mkpath(folder);
        const QString again = folder + QLatin1Char('/') + QFileInfo(path).fileName();
        const double c0 = cpuSeconds();
        const double s0 = bench::cpuTimes().system;
        const long f0 = bench::minorFaults();
        clock.restart();
        const MessageOutcome m = saveMessageFile(family, again, job, plan.writable);
        const double w = clock.elapsed() / 1000.0, wc = cpuSeconds() - c0;
        writeFaultCounts << double(bench::minorFaults() - f0);
        const double ws = (bench::cpuTimes().system - s0) / 1e3;
        if (!m.ok)
            bench::cannotMeasure("bench_efile", QStringLiteral("%1: %2").arg(QLatin1String(label), m.error));
        QProcess x;
        const double k0 = childCpuSeconds();
        clock.restart();
        x.start(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), again});
        x.waitForFinished(-1);
        const double r = clock.elapsed() / 1000.0, rc = childCpuSeconds() - k0;
        if (x.exitStatus() != QProcess::NormalExit || x.exitCode() != 0)
            bench::cannotMeasure("bench_efile", QStringLiteral("xmllint --stream could not read the message file"));
        if (ale)
            parts(again, wc, ws, rc);
        QFile::remove(again);
        cpuRatios << wc / qMax(0.001, rc);
        wallRatios << w / qMax(0.001, r);
    }
    std::sort(cpuRatios.begin(), cpuRatios.end());
    std::sort(wallRatios.begin(), wallRatios.end());
    std::sort(writeFaultCounts.begin(), writeFaultCounts.end());
    const QString load = bench::loadAverage();
    std::printf("%s: writer against xmllint --stream over %d runs: CPU median %.2fx (%.2f-%.2fx), wall median "
                "%.2fx (%.2f-%.2fx); pages first touched: median %.0f (%.0f-%.0f); load %s\n",
                label, runs, median(cpuRatios), cpuRatios.first(), cpuRatios.last(), median(wallRatios),
                wallRatios.first(), wallRatios.last(), median(writeFaultCounts), writeFaultCounts.first(),
                writeFaultCounts.last(), qPrintable(load));
    if (ale) {
        for (QList<double>* v : {&floorRatios, &ownRatios, &kernelRatios})
            std::sort(v->begin(), v->end());
        std::printf("%s: the writer's floor (its read and store of the records, the digest of the file read back) "
                    "against xmllint --stream over %d runs: CPU median %.2fx (%.2f-%.2fx); the rest, its own code "
                    "(escaping and writing the records, the digest of the bytes written): %.2fx (%.2f-%.2fx); the "
                    "kernel's part of the whole writer (the file's pages written and synced, the read back): %.2fx "
                    "(%.2f-%.2fx)\n",
                    label, runs, median(floorRatios), floorRatios.first(), floorRatios.last(), median(ownRatios),
                    ownRatios.first(), ownRatios.last(), median(kernelRatios), kernelRatios.first(),
                    kernelRatios.last());
    }
    std::printf("%s: check against the read over %d runs: CPU median %.2fx (%.2f-%.2fx), wall median %.2fx "
                "(%.2f-%.2fx); pages first touched: check median %.0f (%.0f-%.0f), read %.0f (%.0f-%.0f); load %s\n",
                label, runs, median(checkCpu), checkCpu.first(), checkCpu.last(), median(checkWall),
                checkWall.first(), checkWall.last(), median(checkFaults), checkFaults.first(), checkFaults.last(),
                median(checkReadFaults), checkReadFaults.first(), checkReadFaults.last(), qPrintable(load));
    return planS;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!bench::loadSettings())
        return 2;
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 40000;
    // A second argument B or C runs that family alone; a third, how many
    // files the writer writes (each then read by xmllint).
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const int runs = argc > 3 ? std::max(1, QByteArray(argv[3]).toInt()) : 3;
    std::printf("AIR files, %d records a family, %s shapes, load average %s\n", n,
                bench::shape::longShape() ? "long" : "real", qPrintable(bench::loadAverage()));
    // FW_BENCH_DIR keeps the databases made there for a closer look.
    QTemporaryDir temporary;
    const QString dir = qEnvironmentVariableIsSet("FW_BENCH_DIR") ? qEnvironmentVariable("FW_BENCH_DIR") : temporary.path();
    for (Family family : {Family::ALE, Family::GEN}) {
        if (only == (family == Family::ALE ? "B" : "C"))
            continue;
        const double passing = runFamily(family, n, dir, runs);
        if (passing < 0)
            bench::cannotMeasure("bench_efile", QStringLiteral("the family's files were not written (see above)"));
        // FW_BENCH_PASSING_ONLY leaves out the files with failing records.
        if (qEnvironmentVariableIsSet("FW_BENCH_PASSING_ONLY"))
            continue;
        for (int failingPercent : {10, 100})
            if (planOfShare(family, n, dir, failingPercent, passing) < 0)
                bench::cannotMeasure("bench_efile", QStringLiteral("a file with failing records was not made"));
    }
    return 0;
}
