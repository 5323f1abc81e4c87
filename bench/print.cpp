// Form printing as users run it. A company database with N 1095-C employees
// (13 covered individuals, every month filled) is opened in the main window
// offscreen, all of them chosen, and Print Forms run:
//  - the time from the command to the print panel (the panel answers at
//    once), at each N, and from the command to the first statement saved
//    to a file with the panel answered at once (the rule check's verdict
//    awaited after the panel, against the floor of reading the rows);
//  - the paper path: the chosen pages composed into the job's PDF and that
//    PDF handed to the print system (a real queue when FW_BENCH_QUEUE names
//    one, e.g. a cups-pdf queue; else the hand-off reads the PDF whole), in
//    pages per second;
//  - the PDF writer alone (the job core onto a file), beside it.
//  - the rule check before the panel against the read of the same records,
//    per record on one thread, as "rule check ... N.NNx" (goal at most 1.5x,
//    whatever share of the records fails the rules), on files where none,
//    10% and all of the employees fail; beside it what building the failing
//    records' messages would cost, and the check job itself (its batches
//    shared out among several connections) against the job on the file
//    where none fails.
// Usage: bench_print [N ...]   (default 2000 10000 40000)

#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/SharedState.h"
#include "app/StartupGlobals.h"
#include "bench/BenchShapes.h"
#include "bench/BenchSupport.h"
#include "bench/BenchWorld.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/PrintChecks.h"
#include "platform/JobProgress.h"
#include "platform/MessageBoxService.h"
#include "editors/forms/FormRules.h"
#include "print/FormJob.h"
#include "print/FormPages.h"
#include "print/FormRenderer.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QComboBox>
#include <QTableView>

#include <cups/cups.h>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>

namespace {

// The print panel and the print system, timed.
class BenchPlatform : public fw::test::ScriptedPlatform {
public:
    QElapsedTimer clock;
    double panelAt = -1;
    bool accept = false;
    fw::PrintChoice choice;
    int handedPages = 0;
    QString error;

    bool doChoosePrint(const fw::PrintSetup& setup, fw::PrintChoice* c) override
    {
        panelAt = clock.nsecsElapsed() / 1e9;
        *c = choice;
        // A Pages text is read as the real panel reads it.
        fw::applyPageList(*c, setup);
        return accept;
    }
    bool sendToPrinter(const fw::PrintChoice& c, const QString& pdf, const QString& title, QString* why) override
    {
        QPdfDocument doc;
        doc.load(pdf);
        handedPages = doc.pageCount();
        const QByteArray queue = qgetenv("FW_BENCH_QUEUE");
        if (queue.isEmpty()) {
            QFile f(pdf);
            return f.open(QIODevice::ReadOnly) && !f.readAll().isEmpty();
        }
        cups_option_t* options = nullptr;
        int count = 0;
        for (const auto& o : fw::printSystemOptions(c))
            count = cupsAddOption(o.first.constData(), o.second.constData(), count, &options);
        const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(pdf).constData(),
                                       title.toUtf8().constData(), count, options);
        cupsFreeOptions(count, options);
        if (job == 0 && why)
            *why = QString::fromLocal8Bit(cupsLastErrorString());
        return job != 0;
    }
};

bool makeDatabase(const QString& path, int n, int failingPercent)
{
    CompanyDatabase db;
    if (!db.Init(path, true, true, true, QStringLiteral("Bench")))
        return false;
    fw::sql::Transaction t(db.db());
    CompanyALEInfo employer = bench::shape::aleEmployer();
    if (!fw::rules::check1094C(employer).isEmpty()) {
        std::fprintf(stderr, "the bench's employer fails the form's rules: %s\n",
                     qPrintable(fw::rules::check1094C(employer).join(QStringLiteral("; "))));
        return false;
    }
    if (!db.insertCompanyALEInfo(employer))
        return false;
    for (int i = 0; i < n; ++i) {
        // Records the form's rules accept, so that no error list stands
        // between the command and the print panel, but for the share asked.
        RecipientALEInfo r = bench::shape::employeeOfShare(i, failingPercent, employer.getPK());
        if (i == 0 && failingPercent == 0 && !fw::rules::check1095C(r).isEmpty()) {
            std::fprintf(stderr, "the bench's employee fails the form's rules: %s\n",
                         qPrintable(fw::rules::check1095C(r).join(QStringLiteral("; "))));
            return false;
        }
        if (!db.insertALERecipientInfo(r))
            return false;
    }
    return t.commit();
}

struct Figures {
    QList<double> panel; // each command to the panel, the first after opening first
    QList<double> saved; // command to the first statement saved, the panel answered at once
    int pages = 0;
    double paperSeconds = 0;
};

// Runs Print Forms for all employees through the main window: five times to
// the panel and back (Cancel); three times to the first statement's pages
// saved to a file, the panel answered at once (the check's wait after the
// panel, then three pages composed); once to the print system.
Figures run(BenchPlatform& platform, const QString& path, bool paper)
{
    databaseInfo e;
    e.setName(QStringLiteral("Bench"));
    e.setPath(path);
    e.setYear(2025);
    dashboard::appDb().InsertDatabaseInfo(e);
    Figures f;
    AppDelegate w;
    w.CompanyType->setCurrentIndex(1);
    w.CompanyTypeChanged();
    if (!w.OpenDatabase(e))
        bench::cannotMeasure("bench_print", QStringLiteral("the main window did not open the database"));
    w.Empr_Sel->selectRow(0);
    w.Empr_table();
    w.Emp_Sel->selectAll();
    w.Emp_table();

    if (w.chosenEmployees().isEmpty())
        bench::cannotMeasure("bench_print", QStringLiteral("no employee is chosen in the main window"));
    platform.accept = false;
    for (int k = 0; k < 5; ++k) {
        platform.panelAt = -1;
        platform.clock.start();
        w.PrintformsforEmployee();
        if (platform.panelAt < 0)
            bench::cannotMeasure("bench_print", QStringLiteral("the print panel did not come after the command"));
        f.panel << platform.panelAt;
    }
    platform.accept = true;
    const QString file = path + QStringLiteral(".first.pdf");
    for (int k = 0; k < 3; ++k) {
        QFile::remove(file);
        platform.choice = fw::PrintChoice();
        platform.choice.toFile = true;
        platform.choice.fileName = file;
        platform.choice.pageList = QStringLiteral("1-3");
        platform.clock.start();
        w.PrintformsforEmployee();
        f.saved << platform.clock.nsecsElapsed() / 1e9;
        QPdfDocument doc;
        doc.load(file);
        if (doc.pageCount() != 3)
            bench::cannotMeasure("bench_print", QStringLiteral("the first statement was not saved (an error list? "
                                                               "the bench's records fail the rules)"));
    }
    if (paper) {
        platform.choice = fw::PrintChoice();
        platform.choice.printer = QStringLiteral("bench");
        platform.clock.start();
        w.PrintformsforEmployee();
        f.paperSeconds = platform.clock.nsecsElapsed() / 1e9;
        f.pages = platform.handedPages;
        if (f.pages <= 0)
            bench::cannotMeasure("bench_print", QStringLiteral("nothing was handed to the print system"));
    }
    return f;
}

// The floor of the panel's wait: the employees' rows (each with its lowest
// child rows, as the readers take them) stepped through plain sqlite3 on one
// thread, every column read; the median of three, in ms.
double plainReadMs(const QString& path)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        bench::cannotMeasure("bench_print", QStringLiteral("could not open the database for the floor"));
    const QByteArray sql = "select m.*, c0.*, c1.* from recipient_C_1 m"
        " left join recipient_C_2 c0 on c0.rowid = (select rowid from recipient_C_2 where Rec_C_1_FK = m.pk order by pk limit 1)"
        " left join recipient_C_3 c1 on c1.rowid = (select rowid from recipient_C_3 where Rec_C_1_FK = m.pk order by pk limit 1)"
        " order by m.pk;";
    QList<double> runs;
    for (int k = 0; k < 3; ++k) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            bench::cannotMeasure("bench_print", QString::fromUtf8(sqlite3_errmsg(raw)));
        volatile qint64 sink = 0;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c)
                sink = sink + sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        sqlite3_finalize(st);
        runs << t.nsecsElapsed() / 1e6;
    }
    sqlite3_close(raw);
    std::sort(runs.begin(), runs.end());
    return runs.at(1);
}

// The rule check before the print panel against reading the same records,
// per record, on one thread: the read as each of the check job's readers
// does it (a read-only connection of its own, batches of 250 in key order),
// then the check (the form's rules as the job asks them, pass or fail, and
// the continuation test) of those records; beside it what building every
// failing record's messages costs. Then the check job itself, as Print runs
// it; answers its seconds.
double ruleCheckCost(const QString& path, int n, int failingPercent)
{
    CompanyDatabase db;
    db.setCheckInUse(false);
    db.setFilePath(path);
    if (!db.db().open(path, fw::sql::Database::Mode::ReadOnly))
        bench::cannotMeasure("bench_print", QStringLiteral("could not open the database to read"));
    const CompanyDatabase::RecipientList list = db.recipientListEntries(fw::FormFamily::ALE, QString(), 0, {0});
    QList<int> keys = list.keys;
    std::sort(keys.begin(), keys.end());
    // Batch by batch into the same records, as the check job reads: the
    // memory holds one batch, whatever the file's size.
    QList<RecipientALEInfo> records;
    qint64 readNs = 0, checkNs = 0, messageNs = 0, count = 0;
    int failing = 0, continuing = 0;
    qsizetype messages = 0;
    QElapsedTimer t;
    for (qsizetype from = 0; from < keys.size(); from += 250) {
        t.start();
        if (!db.getALERecipientInfos(keys.mid(from, 250), records))
            bench::cannotMeasure("bench_print", QStringLiteral("the records could not be read"));
        readNs += t.nsecsElapsed();
        t.restart();
        for (const RecipientALEInfo& r : std::as_const(records)) {
            failing += fw::rules::passes1095C(r) ? 0 : 1;
            continuing += FormPages::hasContinuation(r) ? 1 : 0;
        }
        checkNs += t.nsecsElapsed();
        t.restart();
        for (const RecipientALEInfo& r : std::as_const(records))
            messages += fw::rules::check1095C(r).size();
        messageNs += t.nsecsElapsed();
        count += records.size();
    }
    const double perRecord = 1e-3 / std::max<qint64>(1, count);
    const double read = readNs * perRecord, check = checkNs * perRecord, withMessages = messageNs * perRecord;
    std::printf("  %d employees, %d%% failing: read %.1f us/record, rule check %.1f us/record, rule check %.2fx "
                "the read (goal at most 1.50x; %d failing, %d continued); with every message built %.1f "
                "us/record (%.2fx the read, %lld messages)\n",
                n, failingPercent, read, check, check / read, failing, continuing, withMessages,
                withMessages / read, qlonglong(messages));
    t.restart();
    const dashboard::RecipientsChecked job = dashboard::recipientsFailingRules(db, fw::FormFamily::ALE, keys);
    const double jobSeconds = t.nsecsElapsed() / 1e9;
    if (job.failing.size() != failing || job.pages.read != n)
        bench::cannotMeasure("bench_print", QStringLiteral("the check job found %1 failing of %2 read, the check "
                                                           "above %3 of %4")
                                                .arg(job.failing.size())
                                                .arg(job.pages.read)
                                                .arg(failing)
                                                .arg(n));
    return jobSeconds;
}

// The PDF writer alone: the job core onto a file, every page.
void pdfWriter(const QString& path, int n)
{
    CompanyDatabase db;
    db.Init(path, false, false, false, QString());
    const CompanyDatabase::RecipientList list = db.recipientListEntries(fw::FormFamily::ALE, QString(), 0, {0});
    FormJob::Request request{fw::FormKind::Statement1095C, 0, {}};
    request.recipients << list.keys;
    FormRenderer renderer;
    fw::JobProgress progress;
    fw::Failure error;
    const QString pdf = path + QStringLiteral(".pdf");
    QElapsedTimer t;
    t.start();
    if (!FormJob::writePdf(db, request, FormJob::everyPage(), renderer, pdf, progress, nullptr, &error))
        bench::cannotMeasure("bench_print", error.words);
    const double s = t.nsecsElapsed() / 1e9;
    QPdfDocument doc;
    doc.load(pdf);
    std::printf("  PDF writer alone, %d employees: %d pages in %.2f s, %.0f pages/s, %.1f MB\n", n, doc.pageCount(), s,
                doc.pageCount() / s, QFileInfo(pdf).size() / 1048576.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QList<int> sizes = bench::sizesAsked(argc, argv, {2000, 10000, 40000});

    fw::test::TestEnv env;
    BenchPlatform platform;
    fw::setPlatform(&platform);
    if (qEnvironmentVariableIsEmpty("FENNOWICK_FORMS"))
        qputenv("FENNOWICK_FORMS", FW_SOURCE_DIR "/resources/forms");
    AppMessageBoxes boxes;
    if (!bench::openWorld(env, boxes))
        bench::cannotMeasure("bench_print", QStringLiteral("the data folder or configuration database could not be made"));

    const QByteArray queue = qgetenv("FW_BENCH_QUEUE");
    // The notice, once a run, that the program's own pages are used.
    platform.answerModalClick(QStringLiteral("OK"));
    std::printf("Print Forms, 1095-C, the main window offscreen; print system: %s; load average %s\n",
                queue.isEmpty() ? "hand-off only (set FW_BENCH_QUEUE to a queue)" : queue.constData(),
                qPrintable(bench::loadAverage()));
    for (int n : sizes) {
        double passingJob = 0;
        for (int failingPercent : {0, 10, 100}) {
            const QString path = env.path(QStringLiteral("bench %1 %2 2025.db").arg(n).arg(failingPercent));
            if (!makeDatabase(path, n, failingPercent))
                bench::cannotMeasure("bench_print", QStringLiteral("could not make the database"));
            if (failingPercent == 0) {
                const bool paper = n == sizes.first();
                const Figures f = run(platform, path, paper);
                QList<double> again = f.panel.mid(1);
                std::sort(again.begin(), again.end());
                QList<double> saved = f.saved;
                std::sort(saved.begin(), saved.end());
                const double floorS = plainReadMs(path) / 1e3;
                std::printf("%6d employees: command to print panel %.3f s the first time, then median %.3f s "
                            "(%.3f-%.3f s over %lld; goal under 1 s at 40000); command to the first statement "
                            "saved, the panel answered at once, median %.3f s (%.3f-%.3f s over %lld); floor (the "
                            "rows read through plain sqlite3, one thread) %.3f s: %.2fx\n",
                            n, f.panel.first(), again.at(again.size() / 2), again.first(), again.last(),
                            qlonglong(again.size()), saved.at(saved.size() / 2), saved.first(), saved.last(),
                            qlonglong(saved.size()), floorS, saved.at(saved.size() / 2) / floorS);
                if (paper) {
                    std::printf("  paper path (job PDF handed to the print system): %d pages in %.2f s, %.0f "
                                "pages/s\n",
                                f.pages, f.paperSeconds, f.pages / f.paperSeconds);
                    pdfWriter(path, n);
                }
            }
            const double job = ruleCheckCost(path, n, failingPercent);
            if (failingPercent == 0)
                passingJob = job;
            std::printf("  check job (its batches on several connections) %.3f s, %.2fx the job where none "
                        "fails\n",
                        job, job / std::max(1e-9, passingJob));
            std::fflush(stdout);
        }
    }
    std::printf("peak memory %.1f MB\n", bench::peakKiB() / 1024.0);
    return 0;
}
