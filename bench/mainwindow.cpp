// The main window with large employers: company databases of 1,000, 10,000
// and 40,000 recipients of each family (13 covered individuals each, every
// month filled; 1095-C monthly lines filled), each made inside one
// transaction, opened through the main window's open path offscreen. Each
// list operation is timed until the event loop is idle (the median of three
// rounds), beside its floor (the median of three runs): the
// SQL the operation runs now, through plain sqlite3 prepared statements in the
// same process, every row stepped and every column read. The floor of the
// full-record query the lists used before ("select *") is shown beside it.
// Ctrl+A is pressed seven times a round, each time followed by a press in a
// plain table view of the same rows and size, its floor; both figures are the
// medians of all their presses.
// Every database is measured in a fresh process, so the peak memory is that
// of the program with that database open and listed.
//
// Usage: bench_mainwindow [N ...]            (default 1000 10000 40000)
//        bench_mainwindow --measure <family> <file>   (one database; internal)
//        bench_mainwindow --make <family> <N> <file>  (only make a database, to profile)

#include "app/AppDatabase.h"
#include "bench/BenchSupport.h"
#include "bench/BenchWorld.h"
#include "app/AppMessageBoxes.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DashboardStore.h"
#include "platform/MessageBoxService.h"
#include "records/CompanyALEInfo.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/DatabaseHolder.h"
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
#include <sys/resource.h>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

using bench::kMonths;

// Every fourth recipient is printed, so "NOT Printed" keeps three in four.
template <class R>
void fillPerson(R& r, int i, int company)
{
    r.setCompany_FK(company);
    r.setName(QStringLiteral("First%1").arg(i));
    r.setMName(QStringLiteral("M"));
    r.setLName(QStringLiteral("Last%1").arg(i));
    r.setSSN(QStringLiteral("%1").arg(100000000 + i));
    r.setStreet(QStringLiteral("%1 Main Street").arg(i));
    r.setCity(QStringLiteral("Springfield"));
    r.setPrinted(i % 4 == 0);
    r.setValidated(i % 3 == 0);
    for (int n = 1; n <= 13; ++n) {
        r.setFieldValue(QStringLiteral("CName%1").arg(n), QStringLiteral("Child%1").arg(n));
        r.setFieldValue(QStringLiteral("CLName%1").arg(n), QStringLiteral("Last%1").arg(i));
        r.setFieldValue(QStringLiteral("SSN%1").arg(n), QStringLiteral("%1").arg(200000000 + n));
        r.setFieldValue(QStringLiteral("DOB%1").arg(n), QStringLiteral("2010-01-01"));
        for (int m = 0; m < 13; ++m)
            r.setFieldValue(QLatin1String(kMonths[m]) + QString::number(n), true);
    }
}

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
            RecipientGENInfo r;
            fillPerson(r, i, company);
            ok = db.insertGENRecipientInfo(r);
        } else {
            RecipientALEInfo r;
            fillPerson(r, i, company);
            for (int m = 0; m < 13; ++m) {
                const QString month = QLatin1String(kMonths[m]);
                r.setFieldValue(month + QStringLiteral("OffCov"), QStringLiteral("1E"));
                r.setFieldValue(month + QStringLiteral("EmpShare"), 10000 + m);
                r.setFieldValue(month + QStringLiteral("Section"), QStringLiteral("2C"));
                r.setFieldValue(month + QStringLiteral("Zip"), QStringLiteral("75001"));
            }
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

double timeUntilIdle(const std::function<void()>& op)
{
    waitIdle();
    QElapsedTimer t;
    t.start();
    op();
    waitIdle();
    return t.nsecsElapsed() / 1e6;
}

// Ctrl+A in a plain table view of the same rows and size (a list model of
// the row texts, whole rows chosen), the floor of the main window's Ctrl+A.
// A press costs well under a millisecond, so one press is mostly the noise
// of a shared machine: the presses are taken in turns with the window's, in
// the same rounds, each from nothing chosen in the window that has the focus.
class PlainSelectAll {
public:
    PlainSelectAll(const QStringList& texts, const QSize& size) : m_model(texts), m_rows(int(texts.size()))
    {
        m_view.setModel(&m_model);
        m_view.setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_view.resize(size);
        m_view.show();
        waitIdle();
    }
    double press()
    {
        m_view.activateWindow();
        m_view.clearSelection();
        m_view.setFocus();
        waitIdle();
        const double ms = timeUntilIdle([&] { QTest::keyClick(&m_view, Qt::Key_A, Qt::ControlModifier); });
        if (m_view.selectionModel()->selectedRows().size() != m_rows)
            std::fprintf(stderr, "plain view: Ctrl+A did not choose every row\n");
        return ms;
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

double floorOf(sqlite3* db, const QList<Query>& queries, int* rowsOut = nullptr)
{
    QElapsedTimer t;
    t.start();
    int rows = 0;
    for (const Query& q : queries) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, q.sql.constData(), int(q.sql.size()), &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "floor query failed: %s\n", sqlite3_errmsg(db));
            return -1;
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
    if (rowsOut)
        *rowsOut = rows;
    return t.nsecsElapsed() / 1e6;
}

// The median of three runs, as the operations are measured.
double bestFloor(sqlite3* db, const QList<Query>& queries)
{
    QList<double> runs;
    for (int i = 0; i < 3; ++i)
        runs << floorOf(db, queries);
    std::sort(runs.begin(), runs.end());
    return runs.at(1);
}

int measure(int family, const QString& path)
{
    fw::test::TestEnv env;
    AppMessageBoxes boxes;
    if (!bench::openWorld(env, boxes))
        return 2;
    databaseInfo e;
    e.setName(QStringLiteral("Bench"));
    e.setPath(path);
    e.setYear(2025);
    dashboard::appDb().InsertDatabaseInfo(e);

    struct Line {
        const char* what;
        double ms;
        double floorMs; // the SQL the operation runs now; < 0: none
        double oldFloorMs;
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
        const double openMs = timeUntilIdle([&] {
            if (!w.OpenDatabase(e))
                std::fprintf(stderr, "open failed\n");
        });

        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return 2;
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
        const QList<Query> search = {{listSql, {QStringLiteral("%ast123%"), employer}},
                                     {countSql, {QStringLiteral("%%"), employer}}};
        const double listFloor = bestFloor(raw, list);
        const double searchFloor = bestFloor(raw, search);
        const double oldList = bestFloor(raw, {{oldSql, {QStringLiteral("%%"), employer}}});
        const double oldSearch = bestFloor(raw, {{oldSql, {QStringLiteral("%ast123%"), employer}}});
        sqlite3_close(raw);

        lines.append({"open the database", openMs, -1, -1});
        // Three rounds of the operations; each figure is the median of its
        // three runs (the first run of the first click, on memory the process
        // has never touched, is shown on its own line).
        const int notPrinted = w.AllStatus->findText(QStringLiteral("NOT Printed"));
        struct Op {
            const char* what;
            std::function<void()> run;
            double floorMs, oldFloorMs;
            QList<double> ms;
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
            {"search \"ast123\"",
             [&] {
                 w.FilterEmp_Text->setText(QStringLiteral("ast123"));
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
            {"select all (Ctrl+A)", [&] { QTest::keyClick(w.Emp_Sel, Qt::Key_A, Qt::ControlModifier); }, -1, oldList,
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
             -1, oldList, {}},
        };
        QString searchCount;
        int filtered = 0, selectedAll = 0;
        double firstClick = -1;
        std::unique_ptr<PlainSelectAll> plain;
        QList<double> plainMs;
        for (int round = 0; round < 3; ++round) {
            for (qsizetype k = 0; k < ops.size(); ++k) {
                Op& op = ops[k];
                if (QByteArray(op.what).startsWith("select all")) {
                    // The list shows every row again by now; the plain view
                    // shows the same rows.
                    if (!plain)
                        plain = std::make_unique<PlainSelectAll>(fw::test::rowTexts(w.Emp_Sel), w.Emp_Sel->size());
                    for (int i = 0; i < kSelectAllPresses; ++i) {
                        op.prepare();
                        waitIdle();
                        op.ms << timeUntilIdle(op.run);
                        plainMs << plain->press();
                    }
                    w.activateWindow();
                    waitIdle();
                } else if (k == ops.size() - 1) {
                    op.run(); // puts the cursor on row 0, not timed
                    // One key costs too little to time alone: a run of them,
                    // each taken in before the next.
                    const int keys = 100;
                    op.ms << timeUntilIdle([&] {
                        for (int i = 0; i < keys; ++i) {
                            QTest::keyClick(w.Emp_Sel, Qt::Key_Down);
                            QCoreApplication::processEvents();
                        }
                    }) / keys;
                } else {
                    if (op.prepare) {
                        op.prepare();
                        waitIdle();
                    }
                    op.ms << timeUntilIdle(op.run);
                }
                if (round == 0 && k == 0) {
                    firstClick = op.ms.last();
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
        // The Ctrl+A line's floor is a plain table view's Ctrl+A, not SQL.
        std::sort(plainMs.begin(), plainMs.end());
        for (Op& op : ops)
            if (QByteArray(op.what).startsWith("select all") && !plainMs.isEmpty())
                op.floorMs = plainMs.at(plainMs.size() / 2);
        lines.append({"first click after opening", firstClick, listFloor, oldList});
        for (Op& op : ops) {
            std::sort(op.ms.begin(), op.ms.end());
            lines.append({op.what, op.ms.at(op.ms.size() / 2), op.floorMs, op.oldFloorMs});
        }
        const bool downOk = w.chosenEmployees().size() == 1 && fw::test::currentRow(w.Emp_Sel) == 100;

        std::printf("%s: %d listed, search line \"%s\", NOT Printed %d, Ctrl+A selects %d, Down %s\n",
                    family == 0 ? "1095-B" : "1095-C", shownRows, qPrintable(searchCount.trimmed()),
                    filtered, selectedAll, downOk ? "moves one row a key" : "FAILED");
        std::printf("  %-36s %10s %10s %7s %14s %7s\n", "operation", "ms", "floor ms", "ratio", "select* floor", "ratio");
        for (const Line& l : lines) {
            std::printf("  %-36s %10.1f", l.what, l.ms);
            if (l.floorMs >= 0)
                std::printf(" %10.1f %6.2fx", l.floorMs, l.ms / qMax(0.01, l.floorMs));
            else
                std::printf(" %10s %7s", "-", "-");
            if (l.oldFloorMs >= 0)
                std::printf(" %14.1f %6.2fx", l.oldFloorMs, l.ms / qMax(0.01, l.oldFloorMs));
            std::printf("\n");
        }
        std::printf("  peak memory, database open and listed: %.1f MiB\n", bench::peakKiB() / 1024.0);
        std::fflush(stdout);
        w.CloseDatabase(false, false);
    }
    resetStartupGlobals();
    fw::setMessageBoxService(nullptr);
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
    for (int family : {1, 0}) {
        for (int n : sizes) {
            const QString path = env.path(QStringLiteral("bench %1 %2 2025.db").arg(family).arg(n));
            QElapsedTimer t;
            t.start();
            if (!makeDatabase(path, family, n)) {
                std::fprintf(stderr, "could not make %s\n", qPrintable(path));
                return 1;
            }
            std::printf("\n== %s, %d recipients (made in %.1f s, %.1f MB)\n", family == 0 ? "1095-B" : "1095-C", n,
                        t.nsecsElapsed() / 1e9, QFileInfo(path).size() / 1e6);
            std::fflush(stdout);
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure"), QString::number(family), path});
            if (!p.waitForFinished(-1) || p.exitCode() != 0) {
                std::fprintf(stderr, "measuring failed\n");
                return 1;
            }
            QFile::remove(path);
        }
    }
    return 0;
}
