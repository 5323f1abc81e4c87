// Form print jobs end to end: records read from a company database, pages
// rendered over the program's own pages or official ones, the print panel,
// the printed marks; the renderer's page sources, orientation and fitting.

#include "platform/JobProgress.h"
#include "platform/SafeCopy.h"
#include "print/FormJob.h"
#include "print/FormPages.h"
#include "print/FormRenderer.h"
#include "print/SubstitutePages.h"
#include "print/WX_FMT.h"
#include "print/jobs/FormPrintJobs.h"
#include "storage/company/PrintedMarks.h"
#include "tests/print/PdfTools.h"
#include "tests/print/PrintWorld.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QtTest>

class TestFormPrint : public QObject {
    Q_OBJECT
private:
    struct Fixture {
        printkit::World world;
        int employer = -1;
        QList<int> employees;
        Fixture()
        {
            qputenv("FENNOWICK_FORMS", FW_SOURCE_DIR "/resources/forms");
            CompanyALEInfo c;
            c.setName(QStringLiteral("Harbor Foods"));
            c.setTaxID1(QStringLiteral("12-3456789"));
            c.setState(QStringLiteral("Georgia-GA"));
            c.setCountry(QStringLiteral("US"));
            c.setZip(QStringLiteral("30301"));
            c.setDesignName(QStringLiteral("Entity kept"));
            world.db().insertCompanyALEInfo(c);
            employer = c.getPK();
            for (int i = 0; i < 3; ++i) {
                RecipientALEInfo e;
                e.setCompany_FK(employer);
                e.setName(QStringLiteral("Emp%1").arg(i));
                e.setLName(QStringLiteral("Worker"));
                e.setState(QStringLiteral("Texas-TX"));
                e.setJanOffCov(QStringLiteral("1E"));
                e.setJanEmpShare(12345 + i);
                e.setCName1(QStringLiteral("Kid%1").arg(i));
                e.setAll1(true);
                if (i == 2)
                    e.setCName15(QStringLiteral("Fifteenth"));
                world.db().insertALERecipientInfo(e);
                employees << e.getPK();
            }
            comp_details.setSelectedCompanies(KeyArray({employer}));
            comp_details.setSelectedType(KeyArray({1}));
            Recip_details.setSelectedRecipients(KeyArray(employees));
        }
        bool printed(int key) { return world.db().getALERecipientInfo(key).getPrinted(); }
        bool printEmployees() { return FormPrintJobs::printForms({7, employer, employees}); }
        bool printEmployer() { return FormPrintJobs::printForms({1, employer, {}}); }
    };
    // Pages of a 1095-C statement on the program's own pages.
    static int alePages(bool continuation = false)
    {
        return 2 + SubstitutePages::instructionPageCount(true) + (continuation ? 1 : 0);
    }

    // A stand-in official form file: one page per title, upright or not.
    static void writeFormFile(const QString& path, const QStringList& titles, bool portrait = false)
    {
        QPdfWriter w(path);
        w.setResolution(72);
        w.setPageLayout(QPageLayout(QPageSize(QSizeF(612, 792), QPageSize::Point),
                                    portrait ? QPageLayout::Portrait : QPageLayout::Landscape, QMarginsF()));
        QPainter p(&w);
        for (int i = 0; i < titles.size(); ++i) {
            if (i > 0)
                w.newPage();
            p.drawText(QPointF(100, 100), titles.at(i));
        }
    }

    static QString save(const QByteArray& bytes, const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private slots:
    void init() { FormPrintJobs::resetSubstituteNotice(); }
    void cleanup() { qunsetenv("FENNOWICK_FORMS"); }

    void printed1095CIsRenderedAndMarked()
    {
        Fixture fx;
        const RecipientALEInfo before = fx.world.db().getALERecipientInfo(fx.employees.at(0));
        fx.world.platform().answerPrint(true);
        QVERIFY(fx.printEmployees());
        QCOMPARE(fx.world.platform().printTitles, QStringList{QStringLiteral("Form 1095-C")});
        // The temporary document went with its private folder.
        QVERIFY(!QFileInfo::exists(fx.world.platform().printedFiles.at(0)));
        for (int key : fx.employees)
            QVERIFY(fx.printed(key));
        RecipientALEInfo after = fx.world.db().getALERecipientInfo(fx.employees.at(0));
        after.setPrinted(before.getPrinted());
        for (const auto& f : RecipientALEInfo::fields())
            QCOMPARE(f.get(after), f.get(before));
        // Without official pages the user is told once that the program's
        // own pages are used; a second job says nothing more.
        QCOMPARE(fx.world.boxes.boxes.size(), 1);
        QCOMPARE(fx.world.boxes.boxes.at(0).caption, QStringLiteral("The forms print on the program's own pages."));
        fx.world.platform().answerPrint(true);
        QVERIFY(fx.printEmployees());
        QCOMPARE(fx.world.boxes.boxes.size(), 1);

        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        const QString pdf = save(fx.world.platform().printedBytes.at(0), fx.world.path(QStringLiteral("c.pdf")));
        if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
            save(fx.world.platform().printedBytes.at(0), qEnvironmentVariable("FW_PRINT_SNAPSHOT"));
        // The same pages each, and the third employee's 15th covered
        // individual on a continuation page after that employee's page 3.
        QCOMPARE(pdftools::pages(pdf), 3 * alePages() + 1);
        // Employee 1's January amount sits inside its box (table 6 entry 24),
        // on that employee's first page.
        QList<WX_FMTVAL> dst;
        const QList<WX_FMTVAL> t6 = format().GetWXFmt(dst, 6, true);
        const WX_FMTVAL frame = t6.at(24);
        bool found = false, fifteenth = false, title = false;
        for (const pdftools::Word& w : pdftools::words(pdf)) {
            if (w.text == QLatin1String("Fifteenth")) {
                fifteenth = true;
                QCOMPARE(w.page, 2 * alePages() + 4);
            }
            if (w.text == QLatin1String("Employer-Provided") && w.page == 1)
                title = true;
            if (w.text != QLatin1String("123.46"))
                continue;
            found = true;
            QCOMPARE(w.page, alePages() + 1);
            QVERIFY(w.xMin >= frame.pt().x() && w.xMax <= frame.pt().x() + frame.box());
            QVERIFY(w.yMin >= frame.pt().y() && w.yMax <= frame.pt().y() + 20);
        }
        QVERIFY(found);
        QVERIFY(fifteenth);
        QVERIFY(title);
    }

    void cancelledPrintLeavesMarks()
    {
        Fixture fx;
        fx.world.platform().answerPrint(false);
        QVERIFY(!fx.printEmployees());
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));
        fx.world.platform().answerPrint(false);
        QVERIFY(!fx.printEmployer());
        QVERIFY(!fx.world.db().getCompanyALEInfo(fx.employer).getPrinted());
    }

    void printed1094CMarksOnlyThePrintedFlag()
    {
        Fixture fx;
        fx.world.platform().answerPrint(true);
        QVERIFY(fx.printEmployer());
        QVERIFY(fx.world.db().getCompanyALEInfo(fx.employer).getPrinted());
        // The entity's box is clear, so a read does not carry its fields; the
        // stored name must survive the mark.
        QCOMPARE(fx.world.db().db().scalar(QStringLiteral("select DesignName from companies_C_1 where pk = ?;"),
                                           {fx.employer}).toString(),
                 QStringLiteral("Entity kept"));
        QCOMPARE(fx.world.platform().printTitles, QStringList{QStringLiteral("Form 1094-C")});
        if (pdftools::have(QStringLiteral("pdfinfo"))) {
            const QString pdf = save(fx.world.platform().printedBytes.at(0), fx.world.path(QStringLiteral("e.pdf")));
            QCOMPARE(pdftools::pages(pdf), 3);
            if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
                save(fx.world.platform().printedBytes.at(0), qEnvironmentVariable("FW_PRINT_SNAPSHOT") + ".1094c.pdf");
        }
    }

    // The marks of a job are one transaction: a mark that cannot be stored
    // (here only the second employee's) leaves every record unmarked, and the
    // user is told.
    void marksAreOneTransaction()
    {
        Fixture fx;
        QVERIFY(fx.world.db().db().exec(QStringLiteral("create trigger nomark before update on recipient_C_1 "
                                                       "when old.pk = %1 begin select raise(abort, 'read-only'); end;")
                                            .arg(fx.employees.at(1)),
                                        {}));
        fx.world.platform().answerPrint(true);
        QVERIFY(fx.printEmployees());
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));
        bool told = false;
        for (const printkit::Box& b : fx.world.boxes.boxes)
            told = told || b.caption == QStringLiteral("The forms were printed but not marked printed.");
        QVERIFY(told);
        // Without the obstacle the same marks are stored together.
        QVERIFY(fx.world.db().db().exec(QStringLiteral("drop trigger nomark;"), {}));
        QVERIFY(PrintedMarks::SetPrinted(fx.world.db(), 7, fx.employees));
        for (int key : fx.employees)
            QVERIFY(fx.printed(key));
    }

    // Cancel at any record: no document is left, nothing is marked and the
    // print panel never shows.
    void cancelMarksNothing_data()
    {
        QTest::addColumn<int>("at");
        QTest::newRow("first record") << 1;
        QTest::newRow("last record") << 3;
    }
    void cancelMarksNothing()
    {
        QFETCH(int, at);
        Fixture fx;
        FormRenderer renderer;
        fw::JobProgress progress;
        progress.cancelWhenDoneReaches(at);
        const QString pdf = fx.world.path(QStringLiteral("job.pdf"));
        QString error = QStringLiteral("untouched");
        QVERIFY(!FormJob::writePdf(fx.world.db(), {7, fx.employer, fx.employees}, FormJob::everyPage(), renderer,
                                   pdf, progress, nullptr, &error));
        QVERIFY(progress.cancelled());
        QVERIFY(error.isEmpty());
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(QDir(fx.world.path(QString())).entryList({QStringLiteral("job.pdf*")}, QDir::Files).isEmpty());
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));
        QVERIFY(fx.world.platform().printedFiles.isEmpty());

        // Run to the end, the document is whole and private.
        fw::JobProgress whole;
        QVERIFY(FormJob::writePdf(fx.world.db(), {7, fx.employer, fx.employees}, FormJob::everyPage(), renderer,
                                  pdf, whole, nullptr, &error));
        QCOMPARE(whole.done(), 3);
        QCOMPARE(QFileInfo(pdf).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QPdfDocument doc;
        QCOMPARE(doc.load(pdf), QPdfDocument::Error::None);
        QCOMPARE(doc.pageCount(), 3 * alePages() + 1);
    }

    // An official page that is there but unreadable stops the job and is
    // named; a page that is not there is drawn by the program.
    void unreadableOfficialPageStopsTheJob()
    {
        Fixture fx;
        const QString forms = fx.world.path(QStringLiteral("forms"));
        QDir().mkpath(forms);
        for (const QString& name : BlankPages::names())
            if (name != QLatin1String("f1095c_3"))
                writeFormFile(FormRenderer::blankPagePath(forms, name), {name});
        fx.world.env->writeFile(QStringLiteral("forms/f1095c_1.pdf"), "not a pdf");
        qputenv("FENNOWICK_FORMS", forms.toLocal8Bit());
        QVERIFY(!fx.printEmployees());
        QVERIFY(fx.world.platform().printedFiles.isEmpty());
        const QString last = fx.world.boxes.boxes.last().details;
        QVERIFY2(last.contains(QStringLiteral("\"f1095c_1\"")), qPrintable(last));
        for (int key : fx.employees)
            QVERIFY(!fx.printed(key));

        writeFormFile(forms + QStringLiteral("/f1095c_1.pdf"), {QStringLiteral("f1095c_1")});
        fx.world.platform().answerPrint(true);
        QVERIFY(fx.printEmployees());
        for (int key : fx.employees)
            QVERIFY(fx.printed(key));
    }

    // A file holding several pages is used page by page, whether it stands
    // under the form's name or under one page's name; a one-page file is
    // its own page; a page with no file is the program's own.
    void multiPageFormFile_data()
    {
        QTest::addColumn<QStringList>("files"); // name:pages
        QTest::addColumn<QStringList>("want");  // per page: file:index, or "-" for the program's own
        QTest::newRow("whole form under page 1's name")
            << QStringList{"f1095c_1:4"} << QStringList{"f1095c_1:0", "f1095c_1:1", "f1095c_1:2", "f1095c_1:3"};
        QTest::newRow("whole form under the form's name")
            << QStringList{"f1095c:4"} << QStringList{"f1095c:0", "f1095c:1", "f1095c:2", "f1095c:3"};
        QTest::newRow("whole form under every page's name")
            << QStringList{"f1095c_1:4", "f1095c_2:4", "f1095c_3:4", "f1095c_4:4"}
            << QStringList{"f1095c_1:0", "f1095c_2:1", "f1095c_3:2", "f1095c_4:3"};
        QTest::newRow("one page a file")
            << QStringList{"f1095c_1:1", "f1095c_2:1", "f1095c_3:1", "f1095c_4:1"}
            << QStringList{"f1095c_1:0", "f1095c_2:0", "f1095c_3:0", "f1095c_4:0"};
        QTest::newRow("only page 1") << QStringList{"f1095c_1:1"} << QStringList{"f1095c_1:0", "-", "-", "-"};
    }
    void multiPageFormFile()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, want);
        QTemporaryDir dir;
        for (const QString& f : files) {
            const QString name = f.section(QLatin1Char(':'), 0, 0);
            QStringList titles;
            for (int i = 0; i < f.section(QLatin1Char(':'), 1).toInt(); ++i)
                titles << QStringLiteral("%1 page %2").arg(name).arg(i + 1);
            writeFormFile(FormRenderer::blankPagePath(dir.path(), name), titles);
        }
        FormRenderer renderer(dir.path());
        const QStringList pages{"f1095c_1", "f1095c_2", "f1095c_3", "f1095c_4"};
        for (int i = 0; i < pages.size(); ++i) {
            const FormRenderer::BlankSource src = renderer.blankSource(pages.at(i));
            const QString got = src.path.isEmpty()
                                    ? QStringLiteral("-")
                                    : QFileInfo(src.path).completeBaseName() + QLatin1Char(':') + QString::number(src.index);
            QCOMPARE(got, want.at(i));
        }
    }

    // Portrait forms print portrait, over the program's own pages and over
    // upright official ones; the 1095 statements print landscape.
    void orientation_data()
    {
        QTest::addColumn<bool>("official");
        QTest::newRow("program's own pages") << false;
        QTest::newRow("official pages") << true;
    }
    void orientation()
    {
        QFETCH(bool, official);
        QTemporaryDir dir;
        if (official)
            for (const QString& name : BlankPages::names())
                writeFormFile(FormRenderer::blankPagePath(dir.path(), name), {name},
                              BlankPages::portraitForm(name));
        FormRenderer renderer(dir.path());
        QList<PageModel> pages;
        for (const char* name : {"f1094b", "f1094c_1", "f1095b_1", "f1095c_1"}) {
            PageModel p;
            p.blankPage = QString::fromLatin1(name);
            p.table = BlankPages::table(p.blankPage);
            p.texts.append({0, QStringLiteral("X"), QRect(100, 100, 150, 20), 150});
            pages << p;
        }
        const QString pdf = dir.filePath(QStringLiteral("o.pdf"));
        QString error;
        QVERIFY2(renderer.writePdf(pages, pdf, &error), qPrintable(error));
        QPdfDocument doc;
        QCOMPARE(doc.load(pdf), QPdfDocument::Error::None);
        QCOMPARE(doc.pageCount(), 4);
        QCOMPARE(doc.pagePointSize(0).toSize(), QSize(612, 792));
        QCOMPARE(doc.pagePointSize(1).toSize(), QSize(612, 792));
        QCOMPARE(doc.pagePointSize(2).toSize(), QSize(792, 612));
        QCOMPARE(doc.pagePointSize(3).toSize(), QSize(792, 612));
    }

    // The printed 1094-B line 9 and 1094-C line 18 count the employer's
    // recipients, whatever the list's selection.
    void countLinesCountTheEmployersRecipients_data()
    {
        QTest::addColumn<int>("selected");
        QTest::newRow("none selected") << 0;
        QTest::newRow("one of three") << 1;
        QTest::newRow("all three") << 3;
    }
    void countLinesCountTheEmployersRecipients()
    {
        QFETCH(int, selected);
        Fixture fx;
        CompanyGENInfo gen;
        gen.setName(QStringLiteral("Provider"));
        fx.world.db().insertCompanyInfo(gen);
        for (int i = 0; i < 3; ++i) {
            RecipientGENInfo r;
            r.setCompany_FK(gen.getPK());
            r.setName(QStringLiteral("R%1").arg(i));
            fx.world.db().insertGENRecipientInfo(r);
        }
        // Another employer's recipient counts for that employer only.
        CompanyALEInfo other;
        other.setName(QStringLiteral("Other"));
        fx.world.db().insertCompanyALEInfo(other);
        RecipientALEInfo stranger;
        stranger.setCompany_FK(other.getPK());
        fx.world.db().insertALERecipientInfo(stranger);
        Recip_details.setSelectedRecipients(KeyArray(fx.employees.mid(0, selected)));

        FormRenderer renderer;
        for (const auto& [form, employer, entry, table] :
             {std::tuple{1, fx.employer, 17, 1}, std::tuple{0, gen.getPK(), 8, 0}}) {
            fw::JobProgress progress;
            const QString pdf = fx.world.path(QStringLiteral("count%1.pdf").arg(form));
            QString error;
            QVERIFY2(FormJob::writePdf(fx.world.db(), {form, employer, {}}, FormJob::everyPage(), renderer, pdf,
                                       progress, nullptr, &error),
                     qPrintable(error));
            if (!pdftools::have(QStringLiteral("pdftotext")))
                QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
            QList<WX_FMTVAL> dst;
            const WX_FMTVAL e = format().GetWXFmt(dst, table, true).at(entry);
            const QPointF at = PageGeometry::upright().map(e.pt().x(), e.pt().y());
            QString count;
            for (const pdftools::Word& w : pdftools::words(pdf))
                if (w.page == 1 && qAbs(w.xMin - at.x() - FormRenderer::Inset) < 2 && qAbs(w.yMin - at.y()) < 6)
                    count = w.text;
            QCOMPARE(count, QStringLiteral("3"));
        }
    }

    // Every page of the program's own carries its words: the form's title
    // and tax year on the first pages, captions of its lines.
    void substitutePagesCarryTheirWords()
    {
        QStringList all;
        for (const QString& name : BlankPages::names()) {
            PageModel p;
            p.blankPage = name;
            p.table = BlankPages::table(name);
            const QStringList words = SubstitutePages::texts(p);
            QVERIFY2(words.size() >= 3, qPrintable(name));
            all += words;
        }
        for (const char* want : {"Form 1094-B", "Form 1094-C", "Form 1095-B", "Form 1095-C", "2025",
                                 "OMB No. 1545-2251", "OMB No. 1545-2252", "Employer-Provided Health Insurance Offer and Coverage",
                                 "Health Coverage", "Part III    Covered Individuals", "1 Name of employee (first name)",
                                 "15 Employee Required Contribution (see instructions)", "Instructions for Recipient",
                                 "18 Total number of Forms 1095-C submitted with this transmittal",
                                 "9 Total number of Forms 1095-B submitted with this transmittal", "VOID", "CORRECTED"})
            QVERIFY2(all.contains(QString::fromUtf8(want)), want);
        PageModel more;
        more.blankPage = QStringLiteral("f1095c_3");
        more.table = 7;
        more.continuation = true;
        QVERIFY(SubstitutePages::texts(more).contains(QStringLiteral("Name of employee")));
    }

    // A value wider than its box is shrunk, then cut, inside the box; one
    // that fits keeps the normal size.
    void valuesFitTheirBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "Ana" << 98 << false << false;
        QTest::newRow("14 capitals in the last-name box") << "ADEBAYO-RICHAR" << 93 << false << false;
        QTest::newRow("long middle name") << "Alexandrina" << 33 << true << true;
        QTest::newRow("30-letter name") << "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD" << 98 << true << true;
        QTest::newRow("slightly long") << "Christopher-Jonathan" << 72 << true << false;
        QTest::newRow("10,000 characters") << QString(10000, QLatin1Char('W')) << 375 << true << true;
        QTest::newRow("surrogate pair at the cut") << QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80") << 20 << true << true;
    }
    void valuesFitTheirBox()
    {
        QFETCH(QString, text);
        QFETCH(int, box);
        QFETCH(bool, shrunk);
        QFETCH(bool, cut);
        const qreal room = box - 2 * FormRenderer::Inset;
        const FormRenderer::Fitted f = FormRenderer::fit(text, room);
        QVERIFY(FormRenderer::textWidth(f.text, f.size) <= room);
        QVERIFY(f.size >= FormRenderer::MinTextSize && f.size <= FormRenderer::TextSize);
        QCOMPARE(f.size < FormRenderer::TextSize, shrunk);
        QCOMPARE(f.text != text, cut);
        // A cut value ends with the cut mark after the longest beginning that
        // fits with it at the smallest size.
        const QString mark = QStringLiteral("\u2026");
        QCOMPARE(f.text.endsWith(mark), cut);
        const QString kept = cut ? f.text.chopped(1) : f.text;
        QVERIFY(text.startsWith(kept));
        if (!kept.isEmpty())
            QVERIFY(!kept.back().isHighSurrogate());
        if (cut)
            QVERIFY(FormRenderer::textWidth(text.left(kept.size() + 2) + mark, FormRenderer::MinTextSize) > room);
    }

    // Saving a PDF where the user chose: an earlier file of that name stays
    // when the copy fails, the new one is private when it succeeds.
    void pdfTargetKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("job.pdf"));
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-new");
        }
        // A name as long as the file system allows: the temporary beside it
        // cannot be made, as on a full or refusing disk.
        const QString target = dir.filePath(QString(250, QLatin1Char('t')) + QStringLiteral(".pdf"));
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-earlier");
        }
        QString error;
        QVERIFY(!fw::copyFileSafely(source, target, &error));
        QVERIFY(!error.isEmpty());
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("%PDF-earlier"));
        QVERIFY(!fw::copyFileSafely(dir.filePath(QStringLiteral("missing.pdf")), target, &error));
        QVERIFY(error.contains(QStringLiteral("could not be read")));

        const QString fine = dir.filePath(QStringLiteral("forms.pdf"));
        QVERIFY(fw::copyFileSafely(source, fine, &error));
        QFile done(fine);
        QVERIFY(done.open(QIODevice::ReadOnly));
        QCOMPARE(done.readAll(), QByteArray("%PDF-new"));
        QCOMPARE(done.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    }

    void gen1095BJobCountsPages()
    {
        printkit::World world;
        qputenv("FENNOWICK_FORMS", FW_SOURCE_DIR "/resources/forms");
        CompanyGENInfo c;
        c.setName(QStringLiteral("Provider"));
        world.db().insertCompanyInfo(c);
        QList<int> keys;
        for (int i = 0; i < 3; ++i) {
            RecipientGENInfo r;
            r.setCompany_FK(c.getPK());
            r.setName(QStringLiteral("R%1").arg(i));
            if (i == 1)
                r.setSSN9(QStringLiteral("123-45-6789"));
            world.db().insertGENRecipientInfo(r);
            keys << r.getPK();
        }
        comp_details.setSelectedCompanies(KeyArray({c.getPK()}));
        Recip_details.setSelectedRecipients(KeyArray(keys));
        world.platform().answerPrint(true);
        QVERIFY(FormPrintJobs::printForms({4, c.getPK(), keys}));
        for (int key : keys)
            QVERIFY(world.db().getGENRecipientInfo(key).getPrinted());
        if (pdftools::have(QStringLiteral("pdfinfo"))) {
            const QString pdf = save(world.platform().printedBytes.at(0), world.path(QStringLiteral("b.pdf")));
            QCOMPARE(pdftools::pages(pdf), 3 * (1 + SubstitutePages::instructionPageCount(false)) + 1);
            if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
                save(world.platform().printedBytes.at(0), qEnvironmentVariable("FW_PRINT_SNAPSHOT") + ".1095b.pdf");
        }
        // The 1094-B marks nothing.
        world.platform().answerPrint(true);
        QVERIFY(FormPrintJobs::printForms({0, c.getPK(), {}}));
        QCOMPARE(world.platform().printTitles.last(), QStringLiteral("Form 1094-B"));
        if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
            save(world.platform().printedBytes.last(), qEnvironmentVariable("FW_PRINT_SNAPSHOT") + ".1094b.pdf");
    }
};

FW_TEST_MAIN(TestFormPrint)
#include "tst_formprint.moc"
