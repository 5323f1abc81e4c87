// Form printing throughput: a company database with N 1095-C employees (13
// covered individuals, every month filled) and another with N 1095-B
// recipients, both printed to PDF files through the real renderer over the
// placeholder blank pages. Prints pages per second for each job, the floor
// of painting the same texts without any background, and the peak memory.
// Usage: bench_print [N]

#include "bench/BenchSupport.h"
#include "platform/InstallSettings.h"
#include "print/FormPages.h"
#include "print/FormRenderer.h"
#include "storage/company/CompanyDatabase.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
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

// Reads the records back, builds the pages and writes the PDF, as the job does.
template <class Build>
Run printJob(const QString& pdf, bool backgrounds, Build build)
{
    QElapsedTimer t;
    t.start();
    const QList<PageModel> pages = build();
    FormRenderer renderer;
    renderer.setDrawBackgrounds(backgrounds);
    QString error;
    if (!renderer.writePdf(pages, pdf, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(2);
    }
    return {int(pages.size()), t.nsecsElapsed() / 1e9, QFileInfo(pdf).size()};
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

    auto build1095C = [&] {
        const CompanyALEInfo c = ale.getCompanyALEInfo(employer.getPK());
        QList<PageModel> pages;
        for (int key : aleKeys)
            pages += FormPages::form1095C(c, ale.getALERecipientInfo(key));
        return pages;
    };
    auto build1095B = [&] {
        const CompanyGENInfo c = gen.getCompanyInfo(filer.getPK());
        QList<PageModel> pages;
        for (int key : genKeys)
            pages += FormPages::form1095B(c, gen.getGENRecipientInfo(key), gen.getGENRecipientInfo1(key));
        return pages;
    };

    std::printf("N = %d employees / recipients\n", n);
    report("1095-C job, placeholder pages", printJob(dir.filePath(QStringLiteral("c.pdf")), true, build1095C));
    report("1095-B job, placeholder pages", printJob(dir.filePath(QStringLiteral("b.pdf")), true, build1095B));
    report("1095-C floor, texts without background", printJob(dir.filePath(QStringLiteral("c0.pdf")), false, build1095C));
    report("1095-B floor, texts without background", printJob(dir.filePath(QStringLiteral("b0.pdf")), false, build1095B));
    std::printf("peak memory %.1f MB\n", bench::peakKiB() / 1024.0);
    return 0;
}
