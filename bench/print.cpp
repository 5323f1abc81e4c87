// Form printing throughput: a company database with N 1095-C employees (13
// covered individuals, every month filled) and another with N 1095-B
// recipients, printed through the real job core over the program's own
// pages: to the job's PDF file, and on the paper path into a QPrinter
// writing PDF (a stand-in printer). Prints pages per second, the time to
// mark N records printed, and the peak memory.
// Usage: bench_print [N] [all|paper]   ("paper": only the 1095-C paper job,
// so the peak memory is that job's)

#include "bench/BenchSupport.h"
#include "platform/InstallSettings.h"
#include "print/FormPages.h"
#include "platform/JobProgress.h"
#include "print/FormJob.h"
#include "print/FormRenderer.h"
#include "storage/company/PrintedMarks.h"
#include "storage/company/CompanyDatabase.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPdfDocument>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

RecipientALEInfo employee(int i)
{
    RecipientALEInfo r = bench::filledEmployee(i);
    r.setMName(QStringLiteral("Q"));
    r.setCity(QStringLiteral("Dallas"));
    r.setCountry(QStringLiteral("US"));
    r.setZip(QStringLiteral("75001"));
    r.setEmployeeAge_n(40);
    r.setStartMonth(1);
    r.setSelfCoverage(true);
    return r;
}

RecipientGENInfo recipient(int i)
{
    RecipientGENInfo r;
    r.setCompany_FK(0);
    r.setName(QStringLiteral("First%1").arg(i));
    r.setLName(QStringLiteral("Last%1").arg(i));
    r.setSSN(QStringLiteral("%1").arg(300000000 + i));
    r.setDOB(QStringLiteral("1980-05-05"));
    r.setStreet(QStringLiteral("%1 Oak Road").arg(i));
    r.setCity(QStringLiteral("Columbus"));
    r.setState(QStringLiteral("Ohio-OH"));
    r.setZip(QStringLiteral("43004"));
    r.setPolicyOrigin(QStringLiteral("B"));
    for (int n = 1; n <= 6; ++n) {
        r.setFieldValue(QStringLiteral("CName%1").arg(n), QStringLiteral("Member%1").arg(n));
        r.setFieldValue(QStringLiteral("CLName%1").arg(n), QStringLiteral("Last%1").arg(i));
        r.setFieldValue(QStringLiteral("All%1").arg(n), true);
    }
    return r;
}

struct Run {
    int pages = 0;
    double seconds = 0;
    qint64 bytes = 0;
};

// The job core onto the job's PDF file, or onto a printer writing PDF.
Run printJob(CompanyDatabase& db, const FormJob::Request& request, const QString& pdf, bool paper)
{
    QElapsedTimer t;
    t.start();
    FormRenderer renderer;
    fw::JobProgress progress;
    QString error;
    bool ok;
    int pages = 0;
    if (paper) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(72);
        printer.setFullPage(true);
        ok = FormJob::paint(db, request, renderer, printer, progress, &error);
    } else {
        ok = FormJob::writePdf(db, request, renderer, pdf, progress, &error);
    }
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(2);
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    QPdfDocument doc;
    doc.load(pdf);
    pages = doc.pageCount();
    return {pages, seconds, QFileInfo(pdf).size()};
}

void report(const char* what, const Run& r)
{
    std::printf("%-40s %6d pages %8.2f s %8.1f pages/s %8.1f MB\n", what, r.pages, r.seconds, r.pages / r.seconds,
                r.bytes / 1048576.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!fw::InstallSettings::loadCurrent(fw::InstallSettings::defaultPath()) &&
        !fw::InstallSettings::loadCurrent(QStringLiteral(FW_SOURCE_DIR "/resources/settings.ini"))) {
        std::fprintf(stderr, "installation settings not found\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("FENNOWICK_FORMS"))
        qputenv("FENNOWICK_FORMS", FW_SOURCE_DIR "/resources/forms");
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const bool paperOnly = argc > 2 && QByteArray(argv[2]) == "paper";
    QTemporaryDir dir;

    CompanyDatabase ale;
    ale.Init(dir.filePath(QStringLiteral("ale.db")), true, true, true, QStringLiteral("ale"));
    CompanyALEInfo employer;
    employer.setName(QStringLiteral("Bench ALE"));
    employer.setState(QStringLiteral("Texas-TX"));
    ale.insertCompanyALEInfo(employer);
    QList<int> aleKeys;
    for (int i = 0; i < n; ++i) {
        RecipientALEInfo r = employee(i);
        ale.insertALERecipientInfo(r);
        aleKeys << r.getPK();
    }

    CompanyDatabase gen;
    gen.Init(dir.filePath(QStringLiteral("gen.db")), true, true, true, QStringLiteral("gen"));
    CompanyGENInfo filer;
    filer.setName(QStringLiteral("Bench Provider"));
    filer.setIssuerName(QStringLiteral("Bench Issuer"));
    gen.insertCompanyInfo(filer);
    QList<int> genKeys;
    for (int i = 0; i < n; ++i) {
        RecipientGENInfo r = recipient(i);
        RecipientGENInfo1 sponsor;
        gen.insertGENRecipientInfo(r);
        genKeys << r.getPK();
    }

    const FormJob::Request c1095{7, employer.getPK(), aleKeys};
    const FormJob::Request b1095{4, filer.getPK(), genKeys};
    std::printf("N = %d employees / recipients\n", n);
    report("1095-C paper path (QPrinter)", printJob(ale, c1095, dir.filePath(QStringLiteral("cp.pdf")), true));
    if (!paperOnly) {
        report("1095-B paper path (QPrinter)", printJob(gen, b1095, dir.filePath(QStringLiteral("bp.pdf")), true));
        report("1095-C job PDF", printJob(ale, c1095, dir.filePath(QStringLiteral("c.pdf")), false));
        report("1095-B job PDF", printJob(gen, b1095, dir.filePath(QStringLiteral("b.pdf")), false));
        QElapsedTimer t;
        t.start();
        if (!PrintedMarks::SetPrinted(ale, 7, aleKeys)) {
            std::fprintf(stderr, "marking failed\n");
            return 2;
        }
        std::printf("marking %lld records printed: %.3f s\n", qlonglong(aleKeys.size()), t.nsecsElapsed() / 1e9);
    }
    std::printf("peak memory %.1f MB\n", bench::peakKiB() / 1024.0);
    return 0;
}
