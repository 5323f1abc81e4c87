// Printing a 1094-C for an employer of N 1095-C employees (the benches' real
// shapes, one in a hundred marked VOID), its first page (the one with line
// 18) saved to a PDF:
//  - Print Forms for Employer through the main window offscreen, with none of
//    the employees chosen, one and all of them, from the command to the PDF
//    saved (the print panel, the question on a count short of the employer's
//    and the note on VOID answered at once);
//  - the job core alone (FormJob::writePdf) on the file, with its count
//    checked, and in a file of the employer without employees (the page's
//    own cost);
//  - beside them the floor: the rows the count needs (the employer's
//    employees' keys and VOID, CORRECTED and printed marks, or those of the
//    keys chosen and the employer's count of each set of marks) stepped
//    through plain sqlite3.
// Each figure the median of three runs.
// Usage: bench_transmittal [N ...]   (default 40000 200000)

#include "bench/BenchShapes.h"
#include "bench/BenchSupport.h"
#include "bench/BenchWorld.h"
#include "dashboard/AppDelegate.h"
#include "editors/forms/FormRules.h"
#include "platform/JobProgress.h"
#include "print/FormJob.h"
#include "print/FormRenderer.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfDocument>
#include <QTableView>

#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr const char* kBench = "bench_transmittal";

double median(QList<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs.at(runs.size() / 2);
}

double medianOfThree(const std::function<double()>& run)
{
    QList<double> runs;
    for (int k = 0; k < 3; ++k)
        runs << run();
    return median(runs);
}

// The employer with n employees; answers its key.
int makeDatabase(const QString& path, int n)
{
    CompanyDatabase db;
    if (!db.Init(path, true, true, true, QStringLiteral("Bench")))
        bench::cannotMeasure(kBench, QStringLiteral("could not make the database"));
    fw::sql::Transaction t(db.db());
    CompanyALEInfo employer = bench::shape::aleEmployer();
    // No error list stands between the command and the print panel.
    if (!fw::rules::check1094C(employer).isEmpty())
        bench::cannotMeasure(kBench, QStringLiteral("the bench's employer fails the form's rules"));
    if (!db.insertCompanyALEInfo(employer))
        bench::cannotMeasure(kBench, QStringLiteral("could not store the employer"));
    for (int i = 0; i < n; ++i) {
        RecipientALEInfo r = bench::shape::employee(i, employer.getPK());
        r.setVoided(i % 100 == 99);
        if (!db.insertALERecipientInfo(r))
            bench::cannotMeasure(kBench, QStringLiteral("could not store the employees"));
    }
    if (!t.commit())
        bench::cannotMeasure(kBench, QStringLiteral("could not store the employees"));
    return employer.getPK();
}

// The floor: the rows the count reads, through plain sqlite3, in seconds.
double floorSeconds(const QString& path, int employer, const QList<int>& chosen)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        bench::cannotMeasure(kBench, QStringLiteral("could not open the database for the floor"));
    QByteArray sql = "select pk, void, corrected, printed from recipient_C_1 where Company_FK = ?1";
    QByteArray keys = "[";
    if (!chosen.isEmpty()) {
        sql += " and pk in (select value from json_each(?2))";
        for (qsizetype i = 0; i < chosen.size(); ++i)
            keys += (i ? "," : "") + QByteArray::number(chosen.at(i));
    }
    keys += ']';
    sql += " order by pk;";
    const QByteArray whole = "select void, corrected, printed, count(*) from recipient_C_1 where Company_FK = ?1 "
                             "group by void, corrected, printed;";
    const auto step = [&](const QByteArray& text, bool bindKeys) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
            bench::cannotMeasure(kBench, QString::fromUtf8(sqlite3_errmsg(raw)));
        sqlite3_bind_int(st, 1, employer);
        if (bindKeys)
            sqlite3_bind_text(st, 2, keys.constData(), int(keys.size()), SQLITE_TRANSIENT);
        volatile qint64 sink = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            sink = sink + sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1) + sqlite3_column_int(st, 2)
                   + sqlite3_column_int(st, 3);
        sqlite3_finalize(st);
    };
    const double s = medianOfThree([&] {
        QElapsedTimer t;
        t.start();
        step(sql, !chosen.isEmpty());
        if (!chosen.isEmpty())
            step(whole, false);
        return t.nsecsElapsed() / 1e9;
    });
    sqlite3_close(raw);
    return s;
}

fw::PrintChoice firstPageTo(const QString& pdf)
{
    fw::PrintChoice c;
    c.toFile = true;
    c.fileName = pdf;
    c.pageList = QStringLiteral("1");
    return c;
}

void checkOnePage(const QString& pdf)
{
    QPdfDocument doc;
    doc.load(pdf);
    if (doc.pageCount() != 1)
        bench::cannotMeasure(kBench, QStringLiteral("the first page was not saved (an error list?)"));
}

// The job core on the file, its count checked; in seconds.
double coreSeconds(const QString& path, int employer, const QList<int>& chosen, int counted)
{
    CompanyDatabase db;
    if (!db.Init(path, false, false, false, QString()))
        bench::cannotMeasure(kBench, QStringLiteral("could not open the database"));
    const QString pdf = path + QStringLiteral(".core.pdf");
    FormRenderer renderer;
    return medianOfThree([&] {
        QFile::remove(pdf);
        fw::PrintChoice choice = FormJob::everyPage();
        choice.ranges = {{1, 1}};
        fw::JobProgress progress;
        fw::Failure error;
        FormJob::Outcome outcome;
        QElapsedTimer t;
        t.start();
        if (!FormJob::writePdf(db, {fw::FormKind::Transmittal1094C, employer, chosen}, choice, renderer, pdf,
                               progress, &outcome, &error))
            bench::cannotMeasure(kBench, error.words);
        const double s = t.nsecsElapsed() / 1e9;
        checkOnePage(pdf);
        if (outcome.paper.counted() != counted)
            bench::cannotMeasure(kBench, QStringLiteral("line 18 counts %1, not %2")
                                             .arg(outcome.paper.counted())
                                             .arg(counted));
        return s;
    });
}

// Print Forms for Employer through the main window, the employees chosen
// (all of them, or the one of the key given) or none; in seconds.
double commandSeconds(fw::test::ScriptedPlatform& platform, const QString& path, const QList<int>& chosen, int n)
{
    const bool allChosen = chosen.size() == n && n > 0;
    databaseInfo e;
    e.setName(QStringLiteral("Bench"));
    e.setPath(path);
    e.setYear(2025);
    dashboard::appDb().InsertDatabaseInfo(e);
    AppDelegate w;
    w.CompanyType->setCurrentIndex(1);
    w.CompanyTypeChanged();
    if (!w.OpenDatabase(e))
        bench::cannotMeasure(kBench, QStringLiteral("the main window did not open the database"));
    w.Empr_Sel->selectRow(0);
    w.Empr_table();
    if (allChosen)
        w.Emp_Sel->selectAll();
    else if (!chosen.isEmpty())
        w.Emp_Sel->selectRow(int(w.listedEmployees().indexOf(chosen.first())));
    else
        w.Emp_Sel->clearSelection();
    w.Emp_table();
    if (w.chosenEmployees().size() != chosen.size())
        bench::cannotMeasure(kBench, QStringLiteral("the employees chosen are not those asked for"));
    const QString pdf = path + QStringLiteral(".command.pdf");
    return medianOfThree([&] {
        QFile::remove(pdf);
        platform.answerPrintChoice(firstPageTo(pdf));
        // The question on a count short of the employer's (one chosen, not
        // VOID), or the note on the statements marked VOID that line 18
        // leaves out.
        platform.answerModalClick(!allChosen && !chosen.isEmpty() ? QStringLiteral("Save Anyway") : QStringLiteral("OK"));
        QElapsedTimer t;
        t.start();
        w.PrintformsforEmployer();
        const double s = t.nsecsElapsed() / 1e9;
        checkOnePage(pdf);
        return s;
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QList<int> sizes = bench::sizesAsked(argc, argv, {40000, 200000});

    fw::test::TestEnv env;
    if (qEnvironmentVariableIsEmpty("FENNOWICK_FORMS"))
        qputenv("FENNOWICK_FORMS", FW_SOURCE_DIR "/resources/forms");
    AppMessageBoxes boxes;
    if (!bench::openWorld(env, boxes))
        bench::cannotMeasure(kBench, QStringLiteral("the data folder or configuration database could not be made"));
    fw::test::ScriptedPlatform& platform = env.platform();
    // The notice, once a run, that the program's own pages are used.
    platform.answerModalClick(QStringLiteral("OK"));
    std::printf("Print Forms for Employer, 1094-C, first page to a PDF; load average %s\n",
                qPrintable(bench::loadAverage()));
    for (int n : sizes) {
        const QString path = env.path(QStringLiteral("bench %1 2025.db").arg(n));
        const int employer = makeDatabase(path, n);
        const int counted = n - n / 100;
        QList<int> all;
        {
            CompanyDatabase db;
            db.Init(path, false, false, false, QString());
            if (!db.recipientKeys(fw::FormFamily::ALE, employer, all) || all.size() != n)
                bench::cannotMeasure(kBench, QStringLiteral("the employees could not be listed"));
        }
        // The page's own cost: the same employer in a file without employees.
        const QString alone = env.path(QStringLiteral("bench %1 alone 2025.db").arg(n));
        const double pageAlone = coreSeconds(alone, makeDatabase(alone, 0), {}, 0);
        // The first employee is not marked VOID.
        QList<QList<int>> choices{QList<int>(), all};
        if (n > 1)
            choices.insert(1, {all.first()});
        for (const QList<int>& keys : std::as_const(choices)) {
            const double command = commandSeconds(platform, path, keys, n);
            const double core = coreSeconds(path, employer, keys, keys.size() == 1 && n > 1 ? 1 : counted);
            const double floor = floorSeconds(path, employer, keys);
            std::printf("%7d employees, %s: command %.3f s, job %.3f s (%.2fx the page in a file without "
                        "employees, %.3f s); floor (the rows the count reads, plain sqlite3) %.3f s; the job "
                        "beyond the page %.2fx the floor\n",
                        n, keys.isEmpty() ? "none chosen" : keys.size() < n ? "one chosen" : "all chosen", command,
                        core, core / pageAlone, pageAlone, floor,
                        (core - pageAlone) / floor);
            std::fflush(stdout);
        }
    }
    std::printf("peak memory %.1f MB\n", bench::peakKiB() / 1024.0);
    return 0;
}
