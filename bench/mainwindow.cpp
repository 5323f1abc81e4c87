// The main window with large employers: company databases of 1,000, 10,000
// and 40,000 recipients of each family, of the shapes real files hold
// (bench/BenchShapes.h), each made inside one transaction, opened through
// the main window's open path offscreen. Each
// list operation is timed until the event loop is idle (the median of three
// rounds), in wall time and in the process's CPU time, beside its floor (the
// median of five runs): the
// SQL the operation runs now, through plain sqlite3 prepared statements in the
// same process, every row stepped and every column read. The floor of the
// full-record query the lists used before ("select *") is shown beside it.
// Ctrl+A is pressed seven times a round, each time followed by a press in a
// plain table view of the same rows and size, its floor; both figures are the
// medians of all their presses.
// Every database is measured in a fresh process, so the peak memory is that
// of the program with that database open and listed.
//
// With --older, each database is opened instead as a file of the previous
// schema (version 20: no rules_version, no Filed columns, no e-files): the
// open brings the schema up to date and judges the marks of every record
// marked validated again (one in three) in one job, then shows the file and
// its lists. Each
// pair opens such a copy and then, in another fresh process, the same file
// brought up to date by then (each open the first of its process, which
// touches fresh memory): the older open against the upgraded one, in wall
// and CPU time (every thread), the median and range of the pairs, to the
// file listed with its marks judged and the window idle.
//
// Usage: bench_mainwindow [N ...]            (default 1000 10000 40000)
//        bench_mainwindow --older[=pairs] N ...     (default 5 pairs)
//        bench_mainwindow --measure <family> <file>   (one database; internal)
//        bench_mainwindow --open <family> <file> <N> older|upgraded  (one open; internal)
//        bench_mainwindow --make <family> <N> <file>  (only make a database, to profile)

#include "app/AppDatabase.h"
#include "bench/BenchShapes.h"
#include "bench/BenchSupport.h"
#include "bench/BenchWorld.h"
#include "app/AppMessageBoxes.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/UpgradeJob.h"
#include "platform/MessageBoxService.h"
#include "records/CompanyALEInfo.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "records/RulesVersion.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/support/ListRows.h"
#include "tests/support/TestEnv.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringListModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <cstdio>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A figure that cannot be measured ends the bench with a non-zero exit.
[[noreturn]] void failed(const char* why)
{
    bench::cannotMeasure("bench_mainwindow", QString::fromLatin1(why));
}

// Every fourth recipient is printed, so "NOT Printed" keeps three in four;
// every third is validated.
bool makeDatabase(const QString& path, int family, int n)
{
    CompanyDatabase db;
    if (!db.Init(path, false, true, true, QStringLiteral("Bench")))
        return false;
    db.SetName(QStringLiteral("Bench"));
    db.SetYear(2025);
    int company = -1;
    if (family == 0) {
        CompanyGENInfo c;
        c.setName1(QStringLiteral("Bench Inc"));
        if (!db.insertCompanyInfo(c))
            return false;
        company = c.getPK();
    } else {
        CompanyALEInfo c;
        c.setName(QStringLiteral("Bench Inc"));
        if (!db.insertCompanyALEInfo(c))
            return false;
        company = c.getPK();
    }
    bool ok = db.db().begin();
    for (int i = 0; ok && i < n; ++i) {
        if (family == 0) {
            RecipientGENInfo r = bench::shape::recipient(i, company);
            r.setPrinted(i % 4 == 0);
            r.setValidated(i % 3 == 0);
            ok = db.insertGENRecipientInfo(r) && db.insertGENRecipientInfo_2(r, bench::shape::sponsor(), r.getPK());
        } else {
            RecipientALEInfo r = bench::shape::employee(i, company);
            r.setPrinted(i % 4 == 0);
            r.setValidated(i % 3 == 0);
            ok = db.insertALERecipientInfo(r);
        }
    }
    ok = ok && db.db().commit();
    db.Close();
    return ok;
}

// Runs the event loop until it is about to wait for new events.
void waitIdle()
{
    QEventLoop loop;
    const auto c = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                    &loop, &QEventLoop::quit, Qt::DirectConnection);
    QTimer::singleShot(0, &loop, [] {});
    loop.exec();
    QObject::disconnect(c);
}

// What an operation cost: wall time, and the CPU time of the process (every
// thread), in ms. On a shared machine the wall time follows the load; the
// CPU time much less so.
struct Cost {
    double ms = 0, cpu = 0;
    double faults = 0; // first touches of fresh memory (minor page faults)
    double system = 0; // the kernel's part of cpu
    Cost operator/(double n) const { return {ms / n, cpu / n, faults / n, system / n}; }
};

long minorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Profiling one operation: only the operations whose names start with
// FW_BENCH_PROFILE are counted ("floor" for the SQL floors), under callgrind
// (--collect-atstart=no) or under perf record when FW_BENCH_PERF_CTL and
// FW_BENCH_PERF_ACK name its control and acknowledgement fifos
// (perf record -D -1 --control fifo:CTL,ACK).
const char* g_operation = "";

bool profiled()
{
    static const QByteArray wanted = qgetenv("FW_BENCH_PROFILE");
    return !wanted.isEmpty() && QByteArray(g_operation).startsWith(wanted);
}

void toggleProfile(bool on)
{
    CALLGRIND_TOGGLE_COLLECT;
    static const QByteArray ctl = qgetenv("FW_BENCH_PERF_CTL"), ack = qgetenv("FW_BENCH_PERF_ACK");
    if (ctl.isEmpty())
        return;
    static const int ctlFd = ::open(ctl.constData(), O_WRONLY), ackFd = ::open(ack.constData(), O_RDONLY);
    const QByteArray command = on ? "enable\n" : "disable\n";
    char reply[8];
    if (ctlFd < 0 || ::write(ctlFd, command.constData(), size_t(command.size())) != command.size()
        || (ackFd >= 0 && ::read(ackFd, reply, sizeof reply) <= 0))
        failed("perf's control fifo could not be used");
}

Cost timeUntilIdle(const std::function<void()>& op)
{
    waitIdle();
    QElapsedTimer t;
    const double cpu0 = processCpuMs();
    const long faults0 = minorFaults();
    const double system0 = bench::cpuTimes().system;
    const bool collect = profiled();
    t.start();
    if (collect)
        toggleProfile(true);
    op();
    waitIdle();
    if (collect)
        toggleProfile(false);
    return {t.nsecsElapsed() / 1e6, processCpuMs() - cpu0, double(minorFaults() - faults0),
            bench::cpuTimes().system - system0};
}

// The median of each part.
Cost median(QList<Cost> costs)
{
    if (costs.isEmpty())
        return {-1, -1, 0};
    QList<double> ms, cpu, faults, system;
    for (const Cost& c : costs) {
        ms << c.ms;
        cpu << c.cpu;
        faults << c.faults;
        system << c.system;
    }
    for (QList<double>* list : {&ms, &cpu, &faults, &system})
        std::sort(list->begin(), list->end());
    return {ms.at(ms.size() / 2), cpu.at(cpu.size() / 2), faults.at(faults.size() / 2), system.at(system.size() / 2)};
}

// A plain table view of the same rows and size (a list model of the row
// texts, whole rows chosen): its Ctrl+A and Down key are the floors of the
// main window's. A press costs well under a millisecond, so one press is
// mostly the noise of a shared machine: the presses are taken in turns with
// the window's, in the same rounds, each from nothing chosen in the window
// that has the focus.
class PlainView {
public:
    PlainView(const QStringList& texts, const QSize& size) : m_model(texts), m_rows(int(texts.size()))
    {
        m_view.setModel(&m_model);
        m_view.setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_view.resize(size);
        m_view.show();
        waitIdle();
    }
    Cost press()
    {
        m_view.activateWindow();
        m_view.clearSelection();
        m_view.setFocus();
        waitIdle();
        g_operation = "plain select all";
        const Cost c = timeUntilIdle([&] { QTest::keyClick(&m_view, Qt::Key_A, Qt::ControlModifier); });
        if (m_view.selectionModel()->selectedRows().size() != m_rows)
            failed("plain view: Ctrl+A did not choose every row");
        return c;
    }
    // The mean of `keys` Down keys from the first row, each taken in before
    // the next, as the window's are timed.
    Cost down(int keys)
    {
        m_view.activateWindow();
        m_view.setFocus();
        m_view.selectRow(0);
        waitIdle();
        g_operation = "plain Down";
        const Cost c = timeUntilIdle([&] {
            for (int i = 0; i < keys; ++i) {
                QTest::keyClick(&m_view, Qt::Key_Down);
                QCoreApplication::processEvents();
            }
        });
        if (m_view.currentIndex().row() != std::min(keys, m_rows - 1))
            failed("plain view: Down did not move one row a key");
        return c / keys;
    }

private:
    QStringListModel m_model;
    QTableView m_view;
    int m_rows = 0;
};

// Presses of Ctrl+A per round, in each window.
constexpr int kSelectAllPresses = 7;

// Plain sqlite3: prepare, bind, step every row, read every column.
struct Query {
    QByteArray sql;
    QList<QVariant> values;
};

Cost floorOf(sqlite3* db, const QList<Query>& queries, int* rowsOut = nullptr)
{
    QElapsedTimer t;
    const double cpu0 = processCpuMs();
    const long faults0 = minorFaults();
    const double system0 = bench::cpuTimes().system;
    const bool collect = profiled();
    t.start();
    if (collect)
        toggleProfile(true);
    int rows = 0;
    for (const Query& q : queries) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, q.sql.constData(), int(q.sql.size()), &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "floor query failed: %s\n", sqlite3_errmsg(db));
            if (collect)
                toggleProfile(false);
            return {-1, -1, 0};
        }
        for (int i = 0; i < q.values.size(); ++i) {
            const QVariant& v = q.values.at(i);
            if (v.typeId() == QMetaType::QString) {
                const QByteArray b = v.toString().toUtf8();
                sqlite3_bind_text(s, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int(s, i + 1, v.toInt());
            }
        }
        const int columns = sqlite3_column_count(s);
        volatile qint64 sink = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(s, c) == SQLITE_INTEGER)
                    sink = sink + sqlite3_column_int64(s, c);
                else
                    sink = sink + sqlite3_column_bytes(s, c) + (sqlite3_column_text(s, c) ? 1 : 0);
            }
        }
        sqlite3_finalize(s);
    }
    if (collect)
        toggleProfile(false);
    if (rowsOut)
        *rowsOut = rows;
    return {t.nsecsElapsed() / 1e6, processCpuMs() - cpu0, double(minorFaults() - faults0),
            bench::cpuTimes().system - system0};
}

// The median of five runs.
Cost bestFloor(sqlite3* db, const QList<Query>& queries)
{
    QList<Cost> runs;
    for (int i = 0; i < 5; ++i)
        runs << floorOf(db, queries);
    return median(runs);
}

// The file's entry, listed in the configuration database of the world
// opened in env.
databaseInfo listedEntry(fw::test::TestEnv& env, AppMessageBoxes& boxes, const QString& path)
{
    if (!bench::openWorld(env, boxes))
        failed("the data folder or the configuration database could not be made");
    databaseInfo e;
    e.setName(QStringLiteral("Bench"));
    e.setPath(path);
    e.setYear(2025);
    dashboard::appDb().InsertDatabaseInfo(e);
    return e;
}

int measure(int family, const QString& path)
{
    fw::test::TestEnv env;
    AppMessageBoxes boxes;
    const databaseInfo e = listedEntry(env, boxes, path);

    struct Line {
        const char* what;
        Cost cost;
        Cost floor; // the SQL the operation runs now, or a plain view's; < 0: none
        Cost oldFloor;
    };
    QList<Line> lines;
    int shownRows = 0;
    {
        // The page check of a file just opened runs on a worker thread a few
        // seconds later; it is kept out of the window's figures.
        AppDelegate::integrityCheckDelayMs() = 24 * 3600 * 1000;
        AppDelegate w;
        w.show();
        w.CompanyType->setCurrentIndex(family);
        w.CompanyTypeChanged();
        waitIdle();
        const Cost openCost = timeUntilIdle([&] {
            if (!w.OpenDatabase(e))
                failed("the main window did not open the database");
        });

        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            failed("the database could not be opened for the floor");
        const QByteArray table = family == 0 ? "recipient_B_1" : "recipient_C_1";
        const QByteArray first = family == 0 ? "respo_name" : "name";
        const QByteArray company = family == 0 ? "company_FK" : "Company_FK";
        const QByteArray where = "(Lname like ?1 or " + first + " like ?1 or Mname like ?1) and " + company + " in (?)";
        const QByteArray order = " order by Lname collate nocase ASC, " + first + " collate nocase ASC, pk ASC;";
        const QByteArray listSql = "select pk, Lname, " + first + ", Mname, void, printed, "
            + (family == 0 ? QByteArray("completed") : QByteArray("0")) + ", validated, corrected from " + table
            + " where " + where + order;
        const QByteArray countSql = "select count(*) from " + table + " where " + where + ";";
        const QByteArray oldSql = "select * from " + table + " where " + where + order;
        const int employer = 0;
        const QList<Query> list = {{listSql, {QStringLiteral("%%"), employer}}};
        const QList<Query> search = {{listSql, {QStringLiteral("%ller%"), employer}},
                                     {countSql, {QStringLiteral("%%"), employer}}};
        g_operation = "floor of the list";
        const Cost listFloor = bestFloor(raw, list);
        g_operation = "";
        int fileRows = -1;
        floorOf(raw, list, &fileRows);
        const Cost searchFloor = bestFloor(raw, search);
        const Cost oldList = bestFloor(raw, {{oldSql, {QStringLiteral("%%"), employer}}});
        const Cost oldSearch = bestFloor(raw, {{oldSql, {QStringLiteral("%ller%"), employer}}});
        sqlite3_close(raw);

        lines.append({"open the database", openCost, {-1, -1}, {-1, -1}});
        // Three rounds of the operations; each figure is the median of its
        // three runs (the first run of the first click, on memory the process
        // has never touched, is shown on its own line).
        const int notPrinted = w.AllStatus->findText(QStringLiteral("NOT Printed"));
        struct Op {
            const char* what;
            std::function<void()> run;
            Cost floor, oldFloor;
            QList<Cost> costs;
            // Run untimed before each timing, as the floor's own set-up is.
            std::function<void()> prepare = {};
        };
        QList<Op> ops = {
            {"click the employer, list filled",
             [&] {
                 const QRect cell = w.Empr_Sel->visualRect(w.Empr_Sel->model()->index(0, 0));
                 QTest::mouseClick(w.Empr_Sel->viewport(), Qt::LeftButton, {}, cell.center());
             },
             listFloor, oldList, {}},
            {"search \"ller\"",
             [&] {
                 w.FilterEmp_Text->setText(QStringLiteral("ller"));
                 w.Filter_Emp_B->click();
             },
             searchFloor, oldSearch, {}},
            {"clear the search",
             [&] {
                 w.FilterEmp_Text->clear();
                 w.Filter_Emp_B->click();
             },
             listFloor, oldList, {}},
            {"status filter \"NOT Printed\"",
             [&] {
                 w.AllStatus->setCurrentIndex(notPrinted);
                 emit w.AllStatus->activated(notPrinted);
             },
             listFloor, oldList, {}},
            {"status filter back to \"All Status\"",
             [&] {
                 w.AllStatus->setCurrentIndex(0);
                 emit w.AllStatus->activated(0);
             },
             listFloor, oldList, {}},
            // As in the plain view: the window is active, the list has the
            // focus and nothing is chosen before the key.
            {"select all (Ctrl+A)", [&] { QTest::keyClick(w.Emp_Sel, Qt::Key_A, Qt::ControlModifier); }, {-1, -1}, oldList,
             {},
             [&] {
                 w.activateWindow();
                 w.Emp_Sel->clearSelection();
                 w.Emp_table();
                 w.Emp_Sel->setFocus();
             }},
            {"one Down arrow (mean of 100 keys)",
             [&] {
                 fw::test::setCurrentRow(w.Emp_Sel, 0);
                 w.Emp_table();
                 waitIdle();
             },
             {-1, -1}, oldList, {}},
        };
        QString searchCount;
        int filtered = 0, selectedAll = 0;
        Cost firstClick{-1, -1};
        std::unique_ptr<PlainView> plain;
        QList<Cost> plainMs, plainDownMs;
        for (int round = 0; round < 3; ++round) {
            for (qsizetype k = 0; k < ops.size(); ++k) {
                Op& op = ops[k];
                g_operation = op.what;
                if (QByteArray(op.what).startsWith("select all")) {
                    // The list shows every row again by now; the plain view
                    // shows the same rows.
                    if (!plain)
                        plain = std::make_unique<PlainView>(fw::test::rowTexts(w.Emp_Sel), w.Emp_Sel->size());
                    for (int i = 0; i < kSelectAllPresses; ++i) {
                        op.prepare();
                        waitIdle();
                        g_operation = op.what;
                        op.costs << timeUntilIdle(op.run);
                        plainMs << plain->press();
                    }
                    w.activateWindow();
                    waitIdle();
                } else if (k == ops.size() - 1) {
                    op.run(); // puts the cursor on row 0, not timed
                    // One key costs too little to time alone: a run of them,
                    // each taken in before the next.
                    const int keys = 100;
                    op.costs << timeUntilIdle([&] {
                        for (int i = 0; i < keys; ++i) {
                            QTest::keyClick(w.Emp_Sel, Qt::Key_Down);
                            QCoreApplication::processEvents();
                        }
                    }) / keys;
                    w.activateWindow();
                    waitIdle();
                    if (plain)
                        plainDownMs << plain->down(keys);
                    w.activateWindow();
                    waitIdle();
                } else {
                    if (op.prepare) {
                        op.prepare();
                        waitIdle();
                    }
                    op.costs << timeUntilIdle(op.run);
                }
                if (round == 0 && k == 0) {
                    firstClick = op.costs.last();
                    shownRows = fw::test::rowCount(w.Emp_Sel);
                }
                if (k == 1)
                    searchCount = w.EmployeeCount->text();
                if (k == 3)
                    filtered = fw::test::rowCount(w.Emp_Sel);
                if (k == 5)
                    selectedAll = int(w.chosenEmployees().size());
            }
        }
        // The Ctrl+A and Down lines' floors are a plain table view's, not SQL.
        for (Op& op : ops) {
            if (QByteArray(op.what).startsWith("select all") && !plainMs.isEmpty())
                op.floor = median(plainMs);
            if (QByteArray(op.what).startsWith("one Down") && !plainDownMs.isEmpty())
                op.floor = median(plainDownMs);
        }
        lines.append({"first click after opening", firstClick, listFloor, oldList});
        for (Op& op : ops)
            lines.append({op.what, median(op.costs), op.floor, op.oldFloor});
        const bool downOk = w.chosenEmployees().size() == 1 && fw::test::currentRow(w.Emp_Sel) == 100;

        std::printf("%s: %d listed, search line \"%s\", NOT Printed %d, Ctrl+A selects %d, Down %s\n",
                    family == 0 ? "1095-B" : "1095-C", shownRows, qPrintable(searchCount.trimmed()),
                    filtered, selectedAll, downOk ? "moves one row a key" : "FAILED");
        // Each line: wall ms and CPU ms of the operation, of its floor, and
        // the ratios of both (wall / CPU); then the old query's floor.
        std::printf("  %-36s %8s %8s %8s %7s %10s %10s %15s %14s %7s\n", "operation", "ms", "cpu ms", "sys ms", "faults",
                    "floor ms", "floor cpu", "ratio wall/cpu", "select* floor", "ratio");
        for (const Line& l : lines) {
            std::printf("  %-36s %8.2f %8.2f %8.2f %7.0f", l.what, l.cost.ms, l.cost.cpu, l.cost.system, l.cost.faults);
            if (l.floor.ms >= 0)
                std::printf(" %10.2f %10.2f %7.2fx/%5.2fx", l.floor.ms, l.floor.cpu, l.cost.ms / qMax(0.01, l.floor.ms),
                            l.cost.cpu / qMax(0.01, l.floor.cpu));
            else
                std::printf(" %10s %10s %15s", "-", "-", "-");
            if (l.oldFloor.ms >= 0)
                std::printf(" %14.1f %6.2fx", l.oldFloor.ms, l.cost.ms / qMax(0.01, l.oldFloor.ms));
            std::printf("\n");
        }
        std::printf("  peak memory, database open and listed: %.1f MiB\n", bench::peakKiB() / 1024.0);
        std::fflush(stdout);
        // Figures of a list that does not show the file's rows measure nothing.
        if (shownRows != fileRows || selectedAll != fileRows || !downOk || filtered <= 0 || filtered >= fileRows)
            failed("the list did not show, choose or filter the file's rows (see the line above)");
        w.CloseDatabase();
    }
    resetStartupGlobals();
    fw::setMessageBoxService(nullptr);
    return 0;
}

// The file as schema 20 left it: no rules version, so its marks were set by
// older rules, no column telling which statements were filed and no e-files
// kept, so the upgrade judges those from the filing ids as it would in a
// user's file.
bool makeOlder(const QString& path)
{
    sqlite3* raw = nullptr;
    const bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr)
                        == SQLITE_OK
                    && sqlite3_exec(raw,
                                    "alter table database drop column rules_version;"
                                    "alter table recipient_B_1 drop column Filed;"
                                    "alter table recipient_C_1 drop column Filed;"
                                    "drop table efile_runs;"
                                    "update database set current_version = 20;",
                                    nullptr, nullptr, nullptr)
                           == SQLITE_OK;
    sqlite3_close(raw);
    return ok;
}

// One open of the file through the main window, the first of a fresh
// process, until it is idle with the file shown (in an older file, brought
// up to date with its marks judged first), then closed. Prints "ms cpu".
int measureOpen(int family, const QString& path, int rows, bool older)
{
    fw::test::TestEnv env;
    AppMessageBoxes boxes;
    const databaseInfo e = listedEntry(env, boxes, path);
    AppDelegate::integrityCheckDelayMs() = 24 * 3600 * 1000;
    Cost whole;
    bool upgradeJob = false;
    {
        AppDelegate w;
        w.show();
        w.CompanyType->setCurrentIndex(family);
        w.CompanyTypeChanged();
        waitIdle();
        g_operation = "open";
        dashboard::upgradeJobStarting() = [&](fw::JobProgress&) {
            upgradeJob = true;
            if (fw::test::rowCount(w.Emp_Sel) != 0)
                failed("the older database was listed before it was brought up to date");
        };
        whole = timeUntilIdle([&] {
            if (!w.OpenDatabase(e))
                failed("the main window did not open the database");
        });
        dashboard::upgradeJobStarting() = nullptr;
        if (!w.companyDatabase().IsReady() || w.companyDatabase().rulesVersion() != fw::kRulesVersion
            || fw::test::rowCount(w.Emp_Sel) != rows)
            failed("the database was not brought up to date and listed");
        if (upgradeJob != older)
            failed(older ? "the older database was not brought up to date in a job"
                         : "the upgraded database was judged again");
        w.CloseDatabase();
    }
    resetStartupGlobals();
    fw::setMessageBoxService(nullptr);
    std::printf("%.2f %.2f\n", whole.ms, whole.cpu);
    return 0;
}

// The figures measureOpen prints, from a fresh process.
Cost openInProcess(int family, const QString& path, int rows, bool older)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), QString::number(family), path,
                                                      QString::number(rows), older ? QStringLiteral("older") : QStringLiteral("upgraded")});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        failed("the measuring process failed");
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (f.size() != 2)
        failed("the measuring process said no figures");
    return {f.at(0).toDouble(), f.at(1).toDouble()};
}

// Pairs of opens of an older copy of each database and of it upgraded.
int runOlder(int pairs, const QList<int>& sizes)
{
    fw::test::TestEnv env;
    std::printf("opening a file of the previous schema against the same file upgraded, load average %s\n",
                qPrintable(bench::loadAverage()));
    for (int family : {1, 0}) {
        for (int n : sizes) {
            const QString made = env.path(QStringLiteral("bench %1 %2 2025.db").arg(family).arg(n));
            if (!makeDatabase(made, family, n))
                failed("the company database could not be made");
            QList<double> wall, cpu, olderMs, olderCpu, upgradedMs, upgradedCpu;
            for (int k = 0; k < pairs; ++k) {
                const QString path = env.path(QStringLiteral("older %1 %2 2025.db").arg(family).arg(n));
                QFile::remove(path);
                if (!QFile::copy(made, path) || !makeOlder(path))
                    failed("the older copy could not be made");
                // Each open the first of a fresh process: the older copy
                // (its marks judged), then the same file, upgraded by then.
                const Cost older = openInProcess(family, path, n, true);
                const Cost upgraded = openInProcess(family, path, n, false);
                olderMs << older.ms;
                olderCpu << older.cpu;
                upgradedMs << upgraded.ms;
                upgradedCpu << upgraded.cpu;
                wall << olderMs.last() / qMax(0.01, upgradedMs.last());
                cpu << olderCpu.last() / qMax(0.01, upgradedCpu.last());
                QFile::remove(path);
            }
            QFile::remove(made);
            for (QList<double>* v : {&wall, &cpu, &olderMs, &olderCpu, &upgradedMs, &upgradedCpu})
                std::sort(v->begin(), v->end());
            const qsizetype mid = pairs / 2;
            const char* form = family == 0 ? "1095-B" : "1095-C";
            std::printf("%s, %d recipients (one in three marked validated), over %d pairs, load %s:\n", form, n, pairs,
                        qPrintable(bench::loadAverage()));
            std::printf("  to the file listed, its marks judged, and the window idle: older %.0f ms (CPU %.0f ms), "
                        "upgraded %.0f ms (CPU %.0f ms): wall %.2fx (%.2f-%.2fx), CPU %.2fx (%.2f-%.2fx)\n",
                        olderMs.at(mid), olderCpu.at(mid), upgradedMs.at(mid), upgradedCpu.at(mid), wall.at(mid),
                        wall.first(), wall.last(), cpu.at(mid), cpu.first(), cpu.last());
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--measure"))
        return measure(args.at(2).toInt(), args.at(3));
    if (args.size() == 6 && args.at(1) == QLatin1String("--open"))
        return measureOpen(args.at(2).toInt(), args.at(3), args.at(4).toInt(), args.at(5) == QLatin1String("older"));
    if (args.size() >= 3 && args.at(1).startsWith(QLatin1String("--older"))) {
        // "--older=7 N ...": 7 pairs of each size.
        const int pairs = args.at(1).contains(QLatin1Char('=')) ? std::max(1, args.at(1).section('=', 1).toInt()) : 5;
        QList<int> sizes;
        for (int i = 2; i < args.size(); ++i)
            sizes << args.at(i).toInt();
        return runOlder(pairs, sizes);
    }
    if (args.size() == 5 && args.at(1) == QLatin1String("--make")) {
        fw::test::TestEnv env;
        return makeDatabase(args.at(4), args.at(2).toInt(), args.at(3).toInt()) ? 0 : 1;
    }

    QList<int> sizes;
    for (int i = 1; i < args.size(); ++i)
        sizes << args.at(i).toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000, 40000};

    fw::test::TestEnv env; // the cipher settings the measuring processes use too
    std::printf("main window lists, load average %s\n", qPrintable(bench::loadAverage()));
    for (int family : {1, 0}) {
        for (int n : sizes) {
            const QString path = env.path(QStringLiteral("bench %1 %2 2025.db").arg(family).arg(n));
            QElapsedTimer t;
            t.start();
            if (!makeDatabase(path, family, n))
                failed("the company database could not be made");
            std::printf("\n== %s, %d recipients (made in %.1f s, %.1f MB)\n", family == 0 ? "1095-B" : "1095-C", n,
                        t.nsecsElapsed() / 1e9, QFileInfo(path).size() / 1e6);
            std::fflush(stdout);
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure"), QString::number(family), path});
            if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                failed("the measuring process failed");
            QFile::remove(path);
        }
    }
    return 0;
}
