// Employee import throughput: comma-separated and tab-delimited files of N
// 1095-C employees (every column of the caption list filled, 13 covered
// individuals) and N 1095-B employees (18 covered individuals), each imported
// into a fresh company database through the import run with its questions
// answered by a script; against the floor of writing as many rows of the same
// tables with plain prepared statements in one transaction. Then the same
// file imported again over the N employees now on file, every one chosen for
// overwriting, against the fresh import and the floor. Last, the peak memory
// of importing a file of about 200 MB. And a file of N 1095-C lines that
// all fail a check against N that pass: the failing ones may cost at most
// 1.3 times as much, since past the error list's bound no message is made.
// With a number of pairs, the fresh import and the overwrite are repeated,
// each pair into a new file, and the overwrite's CPU against the fresh
// import's is given as the median and range of the pairs.
// Case 5: one cell of many megabytes (a Notes cell, quoted as the
// spreadsheet writes it, with commas, semicolons, doubled quotes and a line
// break every 80 characters; then the same on one line, in tab text) in a
// file of 200 employees, against a file of as many bytes of employees
// without it: the reading of its records alone, and the whole import; each
// the least of three runs. Reading costs in proportion to the file's size,
// whatever one cell holds: the file with the cell may take at most twice
// as long. Beside each, the kernel's part and the pages first touched (the
// large blocks the cell grows in are fresh memory).
// Case 6 (only when asked for, its N the first argument, 0 for 10,000 and
// 40,000): a comma file of N full 1095-C lines imported again over the N
// employees it stored, with its SSN column shifted up one row (a cell
// deleted with "Shift cells up" in Calc: each row holds the next one's
// SSN, the last none) and down one row (a cell inserted: the first row
// none, the last SSN in a row of its own below), beside the same sheet
// again unshifted; then the unshifted sheet over a file that had its SSNs
// shifted so, every row of "SSNs Changed in the File" answered the same
// person but one; and the sheet shifted down with an SSN no one holds at its
// top, whose lines are one group, every row answered the same person.
// Each: the CPU and peak memory of the import (the
// process's own, with the most its lines and rows set aside in memory files
// held beside it, which the process's peak does not count), the time to
// its first window, and the time from the last answer to the end (the
// settling); the CPU may be at most 1.5 times and the memory twice the
// unshifted one's. Each the least of FW_BENCH_ROUNDS runs (3).
// Usage: bench_import [N] [MB of the large file, 0 to leave it out] [only case 1-6] [pairs]
//                     [MB of the one large cell, default 60]
//        bench_import windows [N]: the windows of its questions (windows::figures)

#include "app/MessageDialogNew.h"
#include "bench/BenchSupport.h"
#include "import/EmployeeImport.h"
#include "import/EmployeeWords.h"
#include "import/ImportCaptions.h"
#include "import/ImportFile.h"
#include "import/ImportReport.h"
#include "import/ui/ChangedSsnDlg.h"
#include "import/ui/ConflictRecipientDlg.h"
#include "platform/InstallSettings.h"
#include "platform/SpilledBytes.h"
#include "storage/company/CompanyDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <malloc.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <tuple>
#include <vector>

using namespace fw::import;

namespace {

using bench::cpuMs;

class ScriptAnswers : public ImportQuestions {
public:
    QString path;
    QStringList shown;
    QString chooseFile(Separator) override { return path; }
    void message(const QString& title, const QString&) override { shown << title; }
    bool askYesNo(const QString&, const QString&, bool) override { return false; }
    // The bench files hold no headings: a question means the file was misread, and cancels.
    std::optional<bool> firstLineIsHeadings(const QString&, const QString&) override { return std::nullopt; }
    QString firstError; // why the first listed line failed: "field: reason"
    bool continueDespiteErrors(const QList<EmployeeRow>& rows) override
    {
        if (!rows.isEmpty())
            firstError = rows.first().field + QStringLiteral(": ") + rows.first().reason;
        return true;
    }
    bool continueEmployerErrors(const QStringList&) override { return true; }
    bool overwriteAll = false;
    std::optional<QList<int>> chooseConflicts(const QList<EmployeeRow>& rows) override
    {
        if (!overwriteAll)
            return std::nullopt;
        QList<int> all;
        for (int i = 0; i < rows.size(); ++i)
            all << i;
        return all;
    }
};

// A number written in letters ("bcd" for 123): names take no digits.
QString letters(int i)
{
    QString out;
    for (QChar c : QString::number(i))
        out += QChar(u'a' + (c.unicode() - u'0'));
    return out;
}

// An SSN that can have been issued, distinct for each i below 980,000 under
// one area: no group 00, no serial 0000.
QString ssnOf(int area, int i)
{
    return QStringLiteral("%1%2%3")
        .arg(area, 3, 10, QLatin1Char('0'))
        .arg(1 + i % 98, 2, 10, QLatin1Char('0'))
        .arg(1 + (i / 98) % 9999, 4, 10, QLatin1Char('0'));
}

// A filled value for the caption at a position of each employee list.
QString aleValue(int p, int i)
{
    // Covered individuals 14 to 18: rows left empty.
    if (p >= 299)
        return QString();
    if (p >= 63 && p <= 296) {
        const int n = (p - 63) / 18 + 1;
        switch ((p - 63) % 18) {
        case 0: return QStringLiteral("Child") + letters(n);
        case 1: return QStringLiteral("A");
        case 2: return QStringLiteral("Last") + letters(i);
        case 3: return ssnOf(200 + n, i);
        case 4: return QString(); // the SSN is given, so no birth date
        default: return QStringLiteral("1");
        }
    }
    // The All 12 Months column; the months stay empty, as the form has it.
    if (p >= 14 && p <= 61)
        return QString();
    if (p >= 10 && p <= 13) {
        switch ((p - 10) % 4) {
        case 0: return QStringLiteral("1E");
        case 1: return QStringLiteral("99.50");
        case 2: return QStringLiteral("2C");
        default: return QStringLiteral("75001");
        }
    }
    switch (p) {
    case 0: return QStringLiteral("First") + letters(i);
    case 1: return QStringLiteral("Q");
    case 2: return QStringLiteral("Last") + letters(i);
    case 3: return QStringLiteral("%1 Main Street").arg(i);
    case 4: return QStringLiteral("Austin");
    case 5: return QStringLiteral("TX");
    case 6: return QStringLiteral("75001");
    case 7: return ssnOf(101 + i / 979902, i);
    case 8: return QStringLiteral("01");
    case 9: return QStringLiteral("45");
    case 62: return QStringLiteral("1");
    case 297: return QStringLiteral("US");
    default: return QStringLiteral("0");
    }
}

QString genValue(int p, int i)
{
    if (p >= 11 && p <= 334) {
        const int n = (p - 11) / 18 + 1;
        switch ((p - 11) % 18) {
        case 0: return QStringLiteral("Child") + letters(n);
        case 1: return QStringLiteral("A");
        case 2: return QStringLiteral("Last") + letters(i);
        case 3: return ssnOf(300 + n, i);
        case 4: return QString(); // the SSN is given, so no birth date
        default: return QStringLiteral("1");
        }
    }
    switch (p) {
    case 0: return QStringLiteral("First") + letters(i);
    case 1: return QStringLiteral("B");
    case 2: return QStringLiteral("Last") + letters(i);
    case 3: return QStringLiteral("%1 Oak Avenue").arg(i);
    case 4: return QStringLiteral("Columbus");
    case 5: return QStringLiteral("Ohio");
    case 6: return QStringLiteral("43004");
    case 7: return ssnOf(401 + i / 979902, i);
    case 8: return QString(); // the SSN is given, so no birth date
    case 9: return QStringLiteral("A");
    case 335: return QStringLiteral("US");
    default: return QStringLiteral("0");
    }
}

// A 1095-C line that fails: a state of no list, a ZIP too short and an age
// that is no number, each listed with the editor's own words.
QString failingAleValue(int p, int i)
{
    switch (p) {
    case 5: return QStringLiteral("Texass");
    case 6: return QStringLiteral("750");
    case 9: return QStringLiteral("-3");
    default: return aleValue(p, i);
    }
}

// n employees, or as many as fill about maxBytes when that is given.
QString writeFile(const QString& path, ImportKind kind, int n, char sep, qint64 maxBytes = 0, bool failing = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    const int columns = int(captions(kind).size());
    QByteArray line;
    for (int i = 0; maxBytes > 0 ? f.size() + line.size() <= maxBytes : i < n; ++i) {
        line.clear();
        for (int p = 0; p < columns; ++p) {
            if (p)
                line += sep;
            line += (kind == ImportKind::AleEmployee ? (failing ? failingAleValue(p, i) : aleValue(p, i))
                                                     : genValue(p, i))
                        .toUtf8();
        }
        line += "\r\n";
        f.write(line);
    }
    return path;
}

// n full 1095-C lines with the SSN column moved `shift` rows: each line
// holds the SSN of the line `shift` rows below (above, where negative),
// none where there is no such line (`newFirst`: an SSN no one holds, as
// where the sheet gained a person at the top); the SSNs moved past the last
// line stand in rows of their own, as Calc leaves them.
QString writeShifted(const QString& path, int n, int shift, bool newFirst = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    const int columns = int(captions(ImportKind::AleEmployee).size());
    QByteArray line;
    for (int i = 0; i < n + std::max(0, -shift); ++i) {
        line.clear();
        for (int p = 0; p < columns; ++p) {
            if (p)
                line += ',';
            const int from = i + shift;
            if (p == kEmployeeSsnPosition)
                line += from >= 0 && from < n  ? aleValue(p, from).toUtf8()
                    : newFirst && from < 0 && i < n ? ssnOf(109, i).toUtf8()
                                                      : QByteArray();
            else if (i < n)
                line += aleValue(p, i).toUtf8();
        }
        line += "\r\n";
        f.write(line);
    }
    return path;
}

// A cell of about `bytes` bytes as the spreadsheet writes a note: quoted,
// its quotes doubled, with commas and semicolons, and a line break every
// 80 characters when `lines`.
QByteArray noteCell(qint64 bytes, bool lines)
{
    const QByteArray words = lines ? "Called 3/1, left a message; she said \"\"later\"\", ok; will mail the form.\r\n"
                                   : "Called 3/1, left a message; she said \"\"later\"\", ok; will mail the form. ";
    QByteArray note;
    note.reserve(bytes + words.size() + 2);
    note += '"';
    while (note.size() < bytes)
        note += words;
    note += '"';
    return note;
}

// 1095-C employees of every column and a Notes column after them: `n`
// lines, or as many as fill `maxBytes`, each note empty but that of line
// `bigAt` (from 0), which is `note`.
QString writeNotesFile(const QString& path, int n, char sep, qint64 maxBytes, int bigAt, const QByteArray& note)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    const int columns = int(captions(ImportKind::AleEmployee).size());
    QByteArray line;
    for (int i = 0; maxBytes > 0 ? f.size() + line.size() <= maxBytes : i < n; ++i) {
        line.clear();
        for (int p = 0; p < columns; ++p)
            line += aleValue(p, i).toUtf8() + sep;
        if (i == bigAt)
            line += note;
        line += "\r\n";
        f.write(line);
    }
    return path;
}

// The least of three runs of `f`: wall and CPU milliseconds, and of the run
// of least CPU the kernel's part and the pages it touched first (a fresh
// page costs its first touch, dear under a load that churns memory).
struct Least {
    double wall = 0, cpu = 0, system = 0;
    long faults = 0;
};

template <class F>
Least leastOfThree(F&& f)
{
    Least least;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double c0 = cpuMs();
        const double s0 = bench::cpuTimes().system;
        const long f0 = bench::minorFaults();
        f(run);
        const double w = double(timer.nsecsElapsed()) / 1e6, c = cpuMs() - c0;
        least.wall = run == 0 ? w : std::min(least.wall, w);
        if (run == 0 || c < least.cpu) {
            least.cpu = c;
            least.system = bench::cpuTimes().system - s0;
            least.faults = bench::minorFaults() - f0;
        }
    }
    return least;
}

// Peak resident memory in kB since the last reset.
long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Every table of the family: one row per employee of all its columns, plain
// prepared statements, one transaction.
double floorMs(CompanyDatabase& cdb, const QStringList& tables, int n, double* cpu = nullptr)
{
    fw::sql::Database& db = cdb.db();
    struct Table {
        QString sql;
        QStringList columns;
    };
    QList<Table> list;
    for (const QString& t : tables) {
        Table table;
        fw::sql::Statement info = db.prepare(QStringLiteral("pragma table_info(%1);").arg(t));
        while (info.next())
            table.columns << info.text(1);
        table.sql = QStringLiteral("insert into %1(%2) values (%3);")
                        .arg(t, table.columns.join(','), QStringList(table.columns.size(), QStringLiteral("?")).join(','));
        list << table;
    }
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuMs();
    db.begin();
    std::vector<fw::sql::Statement> statements;
    for (const Table& t : list)
        statements.push_back(db.prepare(t.sql));
    for (int i = 0; i < n; ++i) {
        for (qsizetype k = 0; k < list.size(); ++k) {
            fw::sql::Statement& s = statements[k];
            s.reset();
            const QStringList& cols = list.at(k).columns;
            for (int c = 0; c < cols.size(); ++c) {
                const QString& name = cols.at(c);
                if (name.compare(QLatin1String("pk"), Qt::CaseInsensitive) == 0 || name.endsWith(QLatin1String("_FK")))
                    s.bind(c + 1, i);
                else
                    s.bind(c + 1, QStringLiteral("v%1").arg(c));
            }
            s.exec();
        }
    }
    db.commit();
    if (cpu)
        *cpu = cpuMs() - cpuStart;
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Case {
    const char* what;
    ImportKind kind;
    Separator sep;
};

// A new company file at path with one 1094-C employer, and the setup that
// imports every 1095-C column of a comma file into it.
EmployeeImportSetup aleCommaImport(CompanyDatabase& db, const QString& path)
{
    db.Init(path, false, true, true, QString());
    CompanyALEInfo employer;
    employer.setName(QStringLiteral("Bench"));
    db.insertCompanyALEInfo(employer);
    EmployeeImportSetup setup;
    setup.kind = ImportKind::AleEmployee;
    setup.separator = Separator::Comma;
    setup.selected = captions(ImportKind::AleEmployee);
    setup.employerKey = 0;
    setup.selectedCompanies = {0};
    return setup;
}

// The answers of a run whose times are taken: the first window (any
// question), what each list held, and the moment the last answer was given.
// The conflict list is answered as Select All does (the rows shown apart
// left), "SSNs Changed in the File" the same person for every row but
// `unanswered`.
class TimedAnswers : public ScriptAnswers {
public:
    QElapsedTimer clock;
    double firstWindowMs = -1;
    double answeredMs = -1, answeredCpu = 0;
    int conflictRows = 0, apartRows = 0, changedRows = 0;
    int unanswered = -1;
    bool continueDespiteErrors(const QList<EmployeeRow>& rows) override
    {
        shown();
        return ScriptAnswers::continueDespiteErrors(rows);
    }
    std::optional<QList<int>> chooseConflicts(const QList<EmployeeRow>& rows) override
    {
        shown();
        QList<int> chosen;
        for (int i = 0; i < rows.size(); ++i) {
            if (!rows.at(i).apart)
                chosen << i;
            apartRows += rows.at(i).apart ? 1 : 0;
        }
        conflictRows = int(rows.size());
        answered();
        return chosen;
    }
    std::optional<QList<int>> chooseLinesToAdd(const QList<EmployeeRow>&) override
    {
        shown();
        answered();
        return QList<int>{};
    }
    std::optional<ChangedSsnChoice> chooseChangedSsns(const QList<ChangedSsnRow>& rows) override
    {
        shown();
        ChangedSsnChoice c;
        for (int i = 0; i < rows.size(); ++i)
            if (i != unanswered)
                c.samePerson << i;
        changedRows = int(rows.size());
        answered();
        return c;
    }

private:
    void shown()
    {
        if (firstWindowMs < 0)
            firstWindowMs = double(clock.nsecsElapsed()) / 1e6;
    }
    void answered()
    {
        answeredMs = double(clock.nsecsElapsed()) / 1e6;
        answeredCpu = cpuMs();
    }
};

// Case 6: a sheet imported again with its SSN column shifted, beside the
// same sheet unshifted. False when a run did not end as it should.
bool shiftedSsnColumn(const QTemporaryDir& dir, int n)
{
    bool ok = true;
    const QString right = writeShifted(dir.filePath(QStringLiteral("right%1.csv").arg(n)), n, 0);
    // A company file holding the sheet `first` imported, copied for each run.
    const auto fileOf = [&](const QString& first, const QString& name) {
        const QString path = dir.filePath(QStringLiteral("%1-%2 2025.db").arg(name).arg(n));
        CompanyDatabase db;
        const EmployeeImportSetup setup = aleCommaImport(db, path);
        ScriptAnswers answers;
        answers.path = first;
        if (runEmployeeImport(db, setup, answers).stored != n) {
            std::fprintf(stderr, "shifted: the first import of %s did not store %d\n", qPrintable(name), n);
            ok = false;
        }
        return path;
    };
    struct Run {
        double cpu = 0, wall = 0, peakMb = 0, setAsideMb = 0, firstWindowMs = 0, settleMs = 0, settleCpu = 0, system = 0;
        long faults = 0;
        TimedAnswers answers;
        ImportOutcome outcome;
    };
    // `sheet` imported over a copy of the company file `onFile`.
    const auto measure = [&](const QString& onFile, const QString& sheet, const QString& name, int unanswered) {
        auto run = std::make_unique<Run>();
        const QString path = dir.filePath(QStringLiteral("%1-%2-run 2025.db").arg(name).arg(n));
        QFile::remove(path);
        QFile::copy(onFile, path);
        CompanyDatabase db;
        db.Init(path, false, false, true, QString());
        EmployeeImportSetup setup;
        setup.kind = ImportKind::AleEmployee;
        setup.separator = Separator::Comma;
        setup.selected = captions(ImportKind::AleEmployee);
        setup.employerKey = 0;
        setup.selectedCompanies = {0};
        run->answers.path = sheet;
        run->answers.unanswered = unanswered;
        resetPeak();
        fw::SpilledBytes::resetMostHeld();
        // perf samples the run FW_BENCH_PERF_PART names ("again", "sheet1", "sheet-1", "file1", "file-1").
        const bool perf = qgetenv("FW_BENCH_PERF_PART") == name.toUtf8();
        if (perf)
            bench::perfControl("bench_import", "enable");
        run->answers.clock.start();
        const double cpu0 = cpuMs(), system0 = bench::systemMs();
        const long faults0 = bench::minorFaults();
        run->outcome = runEmployeeImport(db, setup, run->answers);
        run->cpu = cpuMs() - cpu0;
        run->system = bench::systemMs() - system0;
        run->faults = bench::minorFaults() - faults0;
        if (perf)
            bench::perfControl("bench_import", "disable");
        run->wall = double(run->answers.clock.nsecsElapsed()) / 1e6;
        // With the lines and rows set aside in memory files, which the
        // process's own peak does not count: the most they held beside it.
        run->peakMb = double(peakKb()) / 1024.0 + double(fw::SpilledBytes::mostHeldInFiles()) / (1024.0 * 1024.0);
        run->setAsideMb = double(fw::SpilledBytes::mostHeldInFiles()) / (1024.0 * 1024.0);
        run->firstWindowMs = run->answers.firstWindowMs;
        run->settleMs = run->answers.answeredMs >= 0 ? run->wall - run->answers.answeredMs : 0;
        run->settleCpu = run->answers.answeredMs >= 0 ? cpuMs() - run->answers.answeredCpu : 0;
        if (run->outcome.end != ImportEnd::Completed) {
            std::fprintf(stderr, "shifted, %s: the import ended with %d\n", qPrintable(name), int(run->outcome.end));
            ok = false;
        }
        return run;
    };
    // The company files first, then each sheet over its file in rounds, the
    // order turned each round, and of each the run of least CPU: a run
    // after another inherits its heap, and the machine is shared.
    struct Scenario {
        const char* what;
        QString name, onFile, sheet;
        int unanswered = -1;
        std::unique_ptr<Run> least;
    };
    const QString rightFile = fileOf(right, QStringLiteral("right"));
    // FW_BENCH_SHIFTED_RUNS, where set, names the runs besides "again" to
    // make ("sheet1,sheetnew"), as a profiler wants them.
    const QStringList only = QString::fromLocal8Bit(qgetenv("FW_BENCH_SHIFTED_RUNS")).split(u',', Qt::SkipEmptyParts);
    const auto wanted = [&](const QString& name) { return only.isEmpty() || only.contains(name); };
    std::vector<Scenario> scenarios;
    scenarios.push_back({"the sheet again, unshifted", QStringLiteral("again"), rightFile, right, -1, {}});
    for (const int shift : {1, -1}) {
        const QString shifted =
            writeShifted(dir.filePath(QStringLiteral("shifted%1-%2.csv").arg(shift).arg(n)), n, shift);
        if (wanted(QStringLiteral("sheet%1").arg(shift)))
            scenarios.push_back({shift > 0 ? "sheet shifted up" : "sheet shifted down",
                                 QStringLiteral("sheet%1").arg(shift), rightFile, shifted, -1, {}});
        const QString name = QStringLiteral("file%1").arg(shift);
        if (wanted(name))
            scenarios.push_back({shift > 0 ? "file shifted up, sheet right" : "file shifted down, sheet right", name,
                                 fileOf(shifted, name), right, 0, {}});
    }
    // Shifted down with an SSN no one holds at the top: every line one of a
    // group in "SSNs Changed in the File", answered the same people.
    if (wanted(QStringLiteral("sheetnew")))
        scenarios.push_back(
            {"sheet shifted down, new SSN first", QStringLiteral("sheetnew"), rightFile,
             writeShifted(dir.filePath(QStringLiteral("shiftednew-%1.csv").arg(n)), n, -1, true), -1, {}});
    const int rounds = std::max(1, qEnvironmentVariableIntValue("FW_BENCH_ROUNDS") ?: 3);
    for (int round = 0; round < rounds; ++round)
        for (size_t k = 0; k < scenarios.size(); ++k) {
            Scenario& sc = scenarios.at(round % 2 ? scenarios.size() - 1 - k : k);
            malloc_trim(0);
            std::unique_ptr<Run> r = measure(sc.onFile, sc.sheet, sc.name, sc.unanswered);
            if (!sc.least || r->cpu < sc.least->cpu) {
                if (sc.least)
                    r->peakMb = std::min(r->peakMb, sc.least->peakMb);
                sc.least = std::move(r);
            } else {
                sc.least->peakMb = std::min(sc.least->peakMb, r->peakMb);
            }
        }
    const Run& again = *scenarios.front().least;
    if (again.outcome.overwritten != n) {
        std::fprintf(stderr, "shifted: the sheet again overwrote %d of %d\n", again.outcome.overwritten, n);
        ok = false;
    }
    std::printf("N = %d, the least of %d runs each, load %s:\n", n, rounds, qPrintable(bench::loadAverage()));
    // The windows' own time to show these rows is measured where the
    // windows are built (they need a display); the rows they are handed are
    // counted here.
    for (const Scenario& sc : scenarios) {
        const Run& r = *sc.least;
        const double cpuRatio = r.cpu / again.cpu, memRatio = r.peakMb / again.peakMb;
        std::printf("  %-30s CPU %6.0f ms (%.2fx, %s 1.5x; system %4.0f ms, %6ld pages first touched), peak %6.1f MB "
                    "with %.1f MB set aside (%.2fx, %s 2x), first window after "
                    "%6.0f ms, %5.0f ms from the last answer to the end (CPU %.0f ms); rows: %d conflicts (%d apart), "
                    "%d changed SSNs; %d overwritten, %d SSNs changed, %d held, %d not changed\n",
                    sc.what, r.cpu, cpuRatio, cpuRatio <= 1.5 ? "within" : "OVER", r.system, r.faults, r.peakMb,
                    r.setAsideMb, memRatio,
                    memRatio <= 2 ? "within" : "OVER", r.firstWindowMs, r.settleMs, r.settleCpu,
                    r.answers.conflictRows, r.answers.apartRows, r.answers.changedRows, r.outcome.overwritten,
                    r.outcome.ssnChanged, r.outcome.ssnStillHeld, r.outcome.notChanged);
    }
    std::fflush(stdout);
    return ok;
}

} // namespace

// The two windows of an import's questions with N rows, as a re-import of
// N people on file would fill them: "Employees Already on File" and "SSNs
// Changed in the File", each with rows of people an e-file carried (whose
// rows say what was filed and what changes) and without; "SSNs Changed in
// the File" with every row of one group (an SSN column moved), shown and
// answered as one; and the completion box of as many e-filed people whose
// SSNs changed; the time from making the window to its first paint. Each
// must show within 5 s.
// Usage: bench_import windows [N, default 40000]
namespace windows {

using fw::import::ChangedSsnRow;
using fw::import::EmployeeRow;

QString filedWords(int i)
{
    return QStringLiteral("e-file submission 3 (1094C_Request_BB001_20260105T101500000Z.xml, made 2026-01-05, "
                          "a correction, 40000 forms) as record %1")
        .arg(i + 1);
}

// Person i's line as a row shows it; the one on file has the same name.
EmployeeRow lineOf(int i)
{
    return EmployeeRow{i + 2, QStringLiteral("First%1 Last%1").arg(i),
                       QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0')), QString(), QString()};
}

QList<EmployeeRow> conflictRows(int n, bool efiled)
{
    QList<EmployeeRow> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        EmployeeRow& r = rows.emplace_back(lineOf(i));
        const QString name = r.name;
        r.onFile = name;
        r.reason = QStringLiteral("Same SSN as %1, already on file").arg(name);
        r.filed = efiled;
        if (efiled)
            r.reason += QStringLiteral(". %1 was carried by %2, a correction of the filed record: chosen, it changes "
                                       "what is on file (Employee Required Contribution Jan 105.00 on file, 95.00 in "
                                       "the line; Employee Required Contribution Feb 105.00 on file, 95.00 in the "
                                       "line), takes back that correction, and a CORRECTED Form 1095-C will be due")
                            .arg(name, filedWords(i));
    }
    return rows;
}

QList<ChangedSsnRow> changedRows(int n, bool efiled)
{
    QList<ChangedSsnRow> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        ChangedSsnRow& r = rows.emplace_back();
        r.line = lineOf(i);
        const QString name = r.line.name;
        r.ssn = ssnOf(101, i);
        r.onFile = name;
        r.onFileSsn = ssnOf(102, i);
        r.line.reason = QStringLiteral("Its SSN is no one's on file, and %1 on file has the same name and an SSN the "
                                       "file no longer gives as %1's")
                            .arg(name);
        if (efiled) {
            r.filedIn = filedWords(i);
            r.line.reason += QStringLiteral(". %1 was carried by %2: the same person, a CORRECTED Form 1095-C is due "
                                            "for %1 with the new SSN; a new employee, %1's filed record stays as filed")
                                 .arg(name, r.filedIn);
        }
    }
    return rows;
}

// From making the window to its first paint, in ms.
template <class Fill>
double timeToShow(Fill fill)
{
    QElapsedTimer timer;
    timer.start();
    {
        std::unique_ptr<QWidget> window = fill();
        window->show();
        QCoreApplication::processEvents();
        window->repaint();
        QCoreApplication::processEvents();
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

int figures(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 2 ? QByteArray(argv[2]).toInt() : 40000;
    std::printf("The windows of an import's questions with %d rows, load average %s\n", n,
                qPrintable(bench::loadAverage()));
    const auto people = fw::import::peopleOf(ImportKind::AleEmployee);
    int over = 0;
    for (const bool efiled : {false, true}) {
        const QList<EmployeeRow> conflicts = conflictRows(n, efiled);
        const QList<ChangedSsnRow> changed = changedRows(n, efiled);
        const double conflictMs = timeToShow([&] {
            auto w = std::make_unique<ConflictRecipientDlg>(nullptr, people);
            w->geterrors(conflicts);
            return w;
        });
        const double changedMs = timeToShow([&] {
            auto w = std::make_unique<ChangedSsnDlg>(nullptr, people);
            w->setRows(changed);
            return w;
        });
        for (const auto& [what, ms] : {std::pair{"Employees Already on File", conflictMs},
                                       std::pair{"SSNs Changed in the File", changedMs}}) {
            std::printf("  %-26s %s: shown in %7.0f ms, %s 5 s\n", what, efiled ? "e-filed rows" : "no e-filed  ",
                        ms, ms <= 5000 ? "within" : "OVER");
            std::fflush(stdout);
            over += ms <= 5000 ? 0 : 1;
        }
    }
    // "SSNs Changed in the File" after a sheet whose SSN column moved a row:
    // every line of one group, its words those the run gives it.
    QList<ChangedSsnRow> grouped = changedRows(n, false);
    QList<int> lines;
    QStringList names;
    for (const ChangedSsnRow& r : std::as_const(grouped)) {
        lines << r.line.line;
        names << r.onFile;
    }
    const QString words = EmployeeWords(ImportKind::AleEmployee).changedSsnGroup(lines, names, false);
    for (ChangedSsnRow& r : grouped) {
        r.group = 0;
        r.groupWords = words;
    }
    const double groupMs = timeToShow([&] {
        auto w = std::make_unique<ChangedSsnDlg>(nullptr, people);
        w->setRows(grouped);
        return w;
    });
    // Answered as one: every line of it takes the answer.
    double answerMs = 0;
    {
        ChangedSsnDlg w(nullptr, people);
        w.setRows(grouped);
        w.show();
        QCoreApplication::processEvents();
        auto* table = w.findChild<QTreeWidget*>(QStringLiteral("ChangedSsnTable"));
        table->setCurrentItem(table->topLevelItem(0));
        QElapsedTimer timer;
        timer.start();
        w.chooseSamePerson();
        QCoreApplication::processEvents();
        answerMs = double(timer.nsecsElapsed()) / 1e6;
        if (w.choice().samePerson.size() != n)
            answerMs = 1e9;
    }
    std::printf("  %-26s %s: shown in %7.0f ms, %s 5 s; answered the same people in %.0f ms\n",
                "SSNs Changed in the File", "one group   ", groupMs, groupMs <= 5000 ? "within" : "OVER", answerMs);
    over += groupMs <= 5000 && answerMs <= 5000 ? 0 : 1;
    // The completion box of as many e-filed people whose SSNs changed: one
    // sentence each, read whole.
    ImportOutcome done;
    done.end = ImportEnd::Completed;
    done.overwritten = done.ssnChanged = n;
    for (int i = 0; i < n; ++i)
        done.filed << QStringLiteral("First%1 Last%1's SSN changed from %2 to %3 (line %4); First%1 Last%1 was "
                                     "carried by %5: a CORRECTED Form 1095-C is due for First%1 Last%1.")
                          .arg(i)
                          .arg(ssnOf(102, i), ssnOf(101, i))
                          .arg(i + 2)
                          .arg(filedWords(i));
    const QString box = completeText(ImportKind::AleEmployee, done);
    const double boxMs = timeToShow([&] {
        auto w = std::make_unique<MessageDialogNew>();
        w->setTitle(QStringLiteral("Import Complete"));
        w->setDetails(box, false);
        w->setstyle(4);
        return w;
    });
    std::printf("  %-26s %s: shown in %7.0f ms, %s 5 s\n", "Import Complete", "e-filed rows", boxMs,
                boxMs <= 5000 ? "within" : "OVER");
    over += boxMs <= 5000 ? 0 : 1;
    return over ? 1 : 0;
}

} // namespace windows

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "windows")
        return windows::figures(argc, argv);
    QCoreApplication app(argc, argv);
    if (!bench::loadSettings())
        return 2;
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    if (argc > 3 && QByteArray(argv[3]).toInt() == 6) {
        // N of 0: 10,000 and 40,000.
        bool ok = true;
        for (int size : n > 0 ? QList<int>{n} : QList<int>{10000, 40000})
            ok = shiftedSsnColumn(dir, size) && ok;
        return ok ? 0 : 1;
    }
    std::printf("N = %d employees per file, load average %s\n", n, qPrintable(bench::loadAverage()));
    const int largeMb = argc > 2 ? QByteArray(argv[2]).toInt() : 200;
    std::printf("%-14s %9s %9s %7s %8s %12s %10s %10s | CPU: %7s %10s\n", "file", "import ms", "floor ms", "ratio",
                "peak MB", "overwrite ms", "/ import", "/ floor", "/ floor", "over/imp");

    const Case cases[] = {{"1095-C comma", ImportKind::AleEmployee, Separator::Comma},
                          {"1095-C tab", ImportKind::AleEmployee, Separator::Tab},
                          {"1095-B comma", ImportKind::GenEmployee, Separator::Comma},
                          {"1095-B tab", ImportKind::GenEmployee, Separator::Tab}};
    const int only = argc > 3 ? QByteArray(argv[3]).toInt() : 0;
    const int pairs = argc > 4 ? std::max(1, QByteArray(argv[4]).toInt()) : 1;
    const int cellMb = argc > 5 ? QByteArray(argv[5]).toInt() : 60;
    int failures = 0;
    int index = 0;
    for (const Case& c : cases) {
        ++index;
        if (only && index != only)
            continue;
        const bool ale = c.kind == ImportKind::AleEmployee;
        const QString file = writeFile(dir.filePath(QStringLiteral("employees%1.%2").arg(index).arg(
                                           c.sep == Separator::Comma ? QStringLiteral("csv") : QStringLiteral("txt"))),
                                       c.kind, n, c.sep == Separator::Comma ? ',' : '\t');
        // A company file with the one employer, empty of employees.
        auto openEmpty = [&](CompanyDatabase& db, const QString& name) {
            db.Init(dir.filePath(name), false, true, true, QString());
            if (ale) {
                CompanyALEInfo employer;
                employer.setName(QStringLiteral("Bench"));
                db.insertCompanyALEInfo(employer);
            } else {
                CompanyGENInfo employer;
                employer.setName(QStringLiteral("Bench"));
                db.insertCompanyInfo(employer);
            }
        };
        CompanyDatabase db;
        openEmpty(db, QStringLiteral("import%1 2025.db").arg(index));
        EmployeeImportSetup setup;
        setup.kind = c.kind;
        setup.separator = c.sep;
        setup.selected = captions(c.kind);
        setup.employerKey = 0;
        setup.selectedCompanies = {0};
        ScriptAnswers answers;
        answers.path = file;

        resetPeak();
        const long before = peakKb();
        QElapsedTimer timer;
        timer.start();
        double cpuStart = cpuMs();
        double systemStart = bench::systemMs();
        long faultsStart = bench::minorFaults();
        // perf samples the overwrite below, or with FW_BENCH_PERF_PART=fresh this import.
        const bool perfFresh = qgetenv("FW_BENCH_PERF_PART") == "fresh";
        if (perfFresh)
            bench::perfControl("bench_import", "enable");
        const ImportOutcome outcome = runEmployeeImport(db, setup, answers);
        if (perfFresh)
            bench::perfControl("bench_import", "disable");
        const double importMs = double(timer.nsecsElapsed()) / 1e6;
        const double importCpu = cpuMs() - cpuStart;
        const double importSystem = bench::systemMs() - systemStart;
        const long importFaults = bench::minorFaults() - faultsStart;
        const long peak = peakKb();
        if (outcome.end != ImportEnd::Completed || outcome.stored != n) {
            std::fprintf(stderr, "%s: the import stored %d of %d\n", c.what, outcome.stored, n);
            ++failures;
        }
        if (outcome.validated != n)
            std::fprintf(stderr, "%s: %d of %d stored validated (%s)\n", c.what, outcome.validated, n,
                         qPrintable(answers.firstError));

        CompanyDatabase floorDb;
        floorDb.Init(dir.filePath(QStringLiteral("floor%1 2025.db").arg(index)), false, true, true, QString());
        double floorCpu = 0;
        const double floor = floorMs(floorDb, ale ? QStringList{"recipient_C_1", "recipient_C_2", "recipient_C_3"}
                                                  : QStringList{"recipient_B_1", "recipient_B_2", "recipient_B_3"},
                                     n, &floorCpu);
        // The same file again: every employee is on file and is overwritten.
        ScriptAnswers again;
        again.path = file;
        again.overwriteAll = true;
        timer.restart();
        cpuStart = cpuMs();
        systemStart = bench::systemMs();
        faultsStart = bench::minorFaults();
        if (!perfFresh)
            bench::perfControl("bench_import", "enable");
        const ImportOutcome over = runEmployeeImport(db, setup, again);
        if (!perfFresh)
            bench::perfControl("bench_import", "disable");
        const double overMs = double(timer.nsecsElapsed()) / 1e6;
        const double overCpu = cpuMs() - cpuStart;
        const double overSystem = bench::systemMs() - systemStart;
        const long overFaults = bench::minorFaults() - faultsStart;
        if (over.end != ImportEnd::Completed || over.overwritten != n || over.stored != 0) {
            std::fprintf(stderr, "%s: the second import overwrote %d of %d\n", c.what, over.overwritten, n);
            ++failures;
        }
        std::printf("%-14s %9.0f %9.0f %6.2fx %8.1f %12.0f %9.2fx %9.2fx |      %6.2fx %9.2fx\n", c.what, importMs,
                    floor, importMs / floor, double(peak) / 1024.0, overMs, overMs / importMs, overMs / floor,
                    importCpu / floorCpu, overCpu / importCpu);
        std::printf("%-14s CPU: import %.0f ms (system %.0f, pages first touched %ld), overwrite %.0f ms (system "
                    "%.0f, %ld)\n",
                    "", importCpu, importSystem, importFaults, overCpu, overSystem, overFaults);
        Q_UNUSED(before);
        // More pairs (a fresh import into a new file, then the same file
        // over it), the ratio taken within each pair so the machine's load
        // moves both alike: the median and range.
        if (pairs > 1) {
            QList<double> ratios{overCpu / importCpu};
            // Beside each pair's ratio, each import's pages first touched
            // and the kernel's part of its CPU.
            QList<double> freshFaults{double(importFaults)}, overFaults2{double(overFaults)},
                freshSystem{importSystem}, overSystem2{overSystem};
            for (int k = 1; k < pairs; ++k) {
                CompanyDatabase again;
                openEmpty(again, QStringLiteral("import%1-%2 2025.db").arg(index).arg(k));
                ScriptAnswers fresh, over;
                fresh.path = over.path = file;
                over.overwriteAll = true;
                const double c0 = cpuMs(), s0 = bench::systemMs();
                const long f0 = bench::minorFaults();
                const ImportOutcome a = runEmployeeImport(again, setup, fresh);
                const double c1 = cpuMs(), s1 = bench::systemMs();
                const long f1 = bench::minorFaults();
                const ImportOutcome b = runEmployeeImport(again, setup, over);
                const double c2 = cpuMs(), s2 = bench::systemMs();
                const long f2 = bench::minorFaults();
                if (a.stored != n || b.overwritten != n) {
                    std::fprintf(stderr, "%s: pair %d stored %d, overwrote %d of %d\n", c.what, k, a.stored,
                                 b.overwritten, n);
                    ++failures;
                }
                ratios << (c2 - c1) / (c1 - c0);
                freshFaults << double(f1 - f0);
                overFaults2 << double(f2 - f1);
                freshSystem << s1 - s0;
                overSystem2 << s2 - s1;
            }
            for (QList<double>* v : {&ratios, &freshFaults, &overFaults2, &freshSystem, &overSystem2})
                std::sort(v->begin(), v->end());
            const auto median = [](const QList<double>& v) { return v.at(v.size() / 2); };
            std::printf("%-14s CPU over/imp in %d pairs: median %.2fx (%.2f-%.2fx); pages first touched: import "
                        "%.0f, overwrite %.0f (medians); system: import %.0f ms, overwrite %.0f ms; load %s\n",
                        "", pairs, median(ratios), ratios.first(), ratios.last(), median(freshFaults),
                        median(overFaults2), median(freshSystem), median(overSystem2),
                        qPrintable(bench::loadAverage()));
        }
    }

    if (!only) {
        // N failing lines against N passing ones, each into a new company;
        // the least CPU of three runs each, the machine being shared.
        double cpu[2] = {0, 0};
        for (int failing = 0; failing < 2; ++failing) {
            const QString file = writeFile(dir.filePath(QStringLiteral("verdict%1.csv").arg(failing)),
                                           ImportKind::AleEmployee, n, ',', 0, failing);
            for (int run = 0; run < 3; ++run) {
                CompanyDatabase db;
                const EmployeeImportSetup setup =
                    aleCommaImport(db, dir.filePath(QStringLiteral("verdict%1-%2 2025.db").arg(failing).arg(run)));
                ScriptAnswers answers;
                answers.path = file;
                const double start = cpuMs();
                const ImportOutcome o = runEmployeeImport(db, setup, answers);
                const double used = cpuMs() - start;
                cpu[failing] = run == 0 ? used : std::min(cpu[failing], used);
                if (o.end != ImportEnd::Completed || o.stored != n || o.validated != (failing ? 0 : n)) {
                    std::fprintf(stderr, "verdicts: %s lines stored %d, %d validated (%s)\n",
                                 failing ? "failing" : "passing", o.stored, o.validated,
                                 qPrintable(answers.firstError));
                    ++failures;
                }
            }
        }
        std::printf("%d failing 1095-C lines: %.0f ms CPU, %d passing: %.0f ms CPU, %.2fx (%s 1.30x)\n", n, cpu[1], n,
                    cpu[0], cpu[1] / cpu[0], cpu[1] <= 1.3 * cpu[0] ? "within" : "OVER");
    }

    if (largeMb > 0) {
        // A large file of full 1095-C lines: memory must not grow with it.
        const QString file = writeFile(dir.filePath(QStringLiteral("large.csv")), ImportKind::AleEmployee, 0, ',',
                                       qint64(largeMb) * 1024 * 1024);
        CompanyDatabase db;
        const EmployeeImportSetup setup = aleCommaImport(db, dir.filePath(QStringLiteral("large 2025.db")));
        ScriptAnswers answers;
        answers.path = file;
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        const ImportOutcome outcome = runEmployeeImport(db, setup, answers);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (outcome.end != ImportEnd::Completed) {
            std::fprintf(stderr, "large file: the import ended with %d (%s)\n", int(outcome.end),
                         qPrintable(answers.shown.join(QLatin1String(", "))));
            ++failures;
        }
        std::printf("large file: %.0f MB, %d employees stored in %.0f ms, peak %.1f MB\n",
                    double(QFileInfo(file).size()) / (1024.0 * 1024.0), outcome.stored, ms,
                    double(peakKb()) / 1024.0);
    }
    if ((!only || only == 5) && cellMb > 0) {
        // One large cell against as many bytes of employees without it, last:
        // its blocks would move the figures of what followed.
        struct CellCase {
            const char* what;
            char sep;
            bool lines;
        };
        for (const CellCase& cc : {CellCase{"comma, note on lines", ',', true}, CellCase{"tab, note on one line", '\t', false}}) {
            const QString ext = cc.sep == ',' ? QStringLiteral("csv") : QStringLiteral("txt");
            const QString withCell = writeNotesFile(dir.filePath(QStringLiteral("cell.") + ext), 200, cc.sep, 0, 100,
                                                    noteCell(qint64(cellMb) * 1024 * 1024, cc.lines));
            const qint64 size = QFileInfo(withCell).size();
            const QString without = writeNotesFile(dir.filePath(QStringLiteral("nocell.") + ext), 0, cc.sep, size, -1, {});
            const Separator sep = cc.sep == ',' ? Separator::Comma : Separator::Tab;
            // The reading of the records, every field made.
            auto readAll = [&](const QString& file) {
                return leastOfThree([&](int) {
                    qint64 records = 0, chars = 0;
                    forEachImportLine(readImportFile(file), sep, [&](ImportLine&& l) {
                        ++records;
                        for (const QString& cell : std::as_const(l.fields))
                            chars += cell.size();
                        return true;
                    });
                    if (records == 0 || chars == 0)
                        ++failures;
                });
            };
            // The whole import into a new company file each run.
            auto importAll = [&](const QString& file, const char* name, int expected) {
                return leastOfThree([&](int run) {
                    CompanyDatabase db;
                    EmployeeImportSetup setup =
                        aleCommaImport(db, dir.filePath(QStringLiteral("%1-%2-%3 2025.db").arg(QLatin1String(name)).arg(ext).arg(run)));
                    setup.separator = sep;
                    ScriptAnswers answers;
                    answers.path = file;
                    const ImportOutcome o = runEmployeeImport(db, setup, answers);
                    if (o.end != ImportEnd::Completed || o.stored != expected) {
                        std::fprintf(stderr, "%s, %s: stored %d of %d (%s)\n", cc.what, name, o.stored, expected,
                                     qPrintable(answers.shown.join(QLatin1String(", "))));
                        ++failures;
                    }
                });
            };
            int employeesWithout = 0;
            {
                QFile f(without);
                f.open(QIODevice::ReadOnly);
                while (!f.atEnd())
                    employeesWithout += f.readLine().endsWith('\n') ? 1 : 0;
            }
            const Least readCell = readAll(withCell), readPlain = readAll(without);
            const Least importCell = importAll(withCell, "cell", 200);
            const Least importPlain = importAll(without, "nocell", employeesWithout);
            std::printf("one cell of %d MB, %s (%.0f MB files; %d employees without the cell), load %s:\n", cellMb,
                        cc.what, double(size) / (1024.0 * 1024.0), employeesWithout,
                        qPrintable(bench::loadAverage()));
            for (const auto& [what, cell, plain] : {std::tuple{"read  ", readCell, readPlain},
                                                    std::tuple{"import", importCell, importPlain}})
                std::printf("  %s %7.0f ms (CPU %7.0f, system %5.0f, %6ld pages first touched) against %7.0f ms "
                            "(CPU %7.0f, system %5.0f, %6ld pages): %.2fx (CPU %.2fx) %s 2x\n",
                            what, cell.wall, cell.cpu, cell.system, cell.faults, plain.wall, plain.cpu, plain.system,
                            plain.faults, cell.wall / plain.wall, cell.cpu / plain.cpu,
                            cell.cpu <= 2 * plain.cpu ? "within" : "OVER");
            QFile::remove(withCell);
            QFile::remove(without);
        }
    }

    return failures ? 1 : 0;
}
