// The paged report printer: page breaks and the footer, the print panel
// first, the document removed after printing, Cancel, refused paths, the
// chosen pages, measuring, and a payroll report routine printed through it.

#include "legacy/PayrollReport.h"
#include "legacy/PrtReport.h"
#include "platform/Clock.h"
#include "platform/MessageBoxService.h"
#include "print/PDF.h"
#include "tests/print/PdfTools.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>
#include <unistd.h>

using fw::legacy::PrtReport;

namespace {

// Replaces the message box service and notes each box instead of showing it. The three calls write
// to the same two lists, so a test need not know which of them the report uses, and one index
// gives the caption and details of one box.
struct Boxes : fw::MessageBoxService {
    QStringList captions, details;
    int fwMessageBox(const QString& c, const QString& d, int, const QString&, int, bool) override
    {
        captions << c;
        details << d;
        return 2;
    }
    int fwMessageBox_2(const QString& c, const QString& d, int, const QString&, int, const QString&, const QString&,
                       bool, bool) override
    {
        captions << c;
        details << d;
        return 2;
    }
    int NewMessageDialog(const QString& c, const QString& d, int, const QString&, bool, bool) override
    {
        captions << c;
        details << d;
        return 2;
    }
};

using PageRanges = QList<QPair<int, int>>;

// Measures as the report does, at size 11 in a box 310 wide, and drops the fraction, because the
// positions in the PDF text commands below are whole numbers.
int reportWidth(const QString& text) { return int(PrtReport::measureText(text, 11, 310)); }

} // namespace

class TestPrtReport : public QObject {
    Q_OBJECT
    std::unique_ptr<fw::test::TestEnv> env;
    // Collects the boxes of one test; init() empties it. Blocks within one test share it, so its
    // indexes run on from block to block.
    Boxes boxes;
    QString config;

    fw::test::ScriptedPlatform& platform() { return env->platform(); }
    QString save(const QByteArray& bytes, const QString& name) { return env->writeFile(name, bytes); }

private slots:
    void init()
    {
        env = std::make_unique<fw::test::TestEnv>();
        boxes = Boxes();
        fw::setMessageBoxService(&boxes);
        // The folder starts empty, so a later isEmpty() shows that the report left no document
        // behind.
        config = env->path(QStringLiteral("config"));
        QDir().mkpath(config);
    }
    // The service and the clock are global and outlive the test, so they are put back here; the
    // next test would otherwise use the old boxes or a fixed date.
    void cleanup()
    {
        fw::setMessageBoxService(nullptr);
        fw::Clock::setFixed(QDateTime());
        env.reset();
    }

    void footerAndPageBreaks()
    {
        fw::Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
        PrtReport r(config);
        r.title = QStringLiteral("Employee Information");
        QVERIFY(r.Open());
        for (int i = 0; i < 62; ++i) {
            r.Put(QStringLiteral("L%1").arg(i), 2, 0);
            r.EndLine();
        }
        // The 62nd line finished the page; the next text opens page 2 on line 3.
        QCOMPARE(r.PageNum, 1);
        QCOMPARE(r.LineNum, 3);
        // A page is opened by text and not by the line end before it. A report that stops right
        // after a full page therefore gets no empty last page.
        QVERIFY(!r.pageopen);
        // Three texts on one line and one column, 10 * 6 = 60 points: ending there, empty, and
        // centred there.
        r.Put(QStringLiteral("Next"), 10, 1);
        r.Put(QString(), 10, 1);
        r.Put(QStringLiteral("Mid"), 10, 2);
        QVERIFY(r.Close());

        // The panel came first, with the title and the page count.
        QCOMPARE(platform().printSetups.size(), 1);
        QCOMPARE(platform().printSetups.at(0).jobTitle, r.title);
        // The panel is told the final number of pages, so the report must be complete before the
        // panel is shown.
        QCOMPARE(platform().printSetups.at(0).pageCount, 2);
        QVERIFY(!platform().printSetups.at(0).landscape);
        QCOMPARE(platform().printedFiles, QStringList{QDir(config).filePath(QStringLiteral("report.PDF"))});
        QCOMPARE(platform().printTitles, QStringList{r.title});
        QVERIFY(!QFileInfo::exists(platform().printedFiles.at(0)));
        QVERIFY(boxes.captions.isEmpty());

        // The file itself has been removed by now, so the checks use the bytes the platform kept
        // when it was asked to print.
        const QByteArray doc = platform().printedBytes.at(0);
        // Footer on line 63 (baseline 704 from the top, PDF y 88): title from
        // x 30, page text centred on 240, date ending at 408.
        QVERIFY(doc.contains("BT 30 88 Td (Employee Information) Tj ET\n"));
        QVERIFY(doc.contains(QStringLiteral("BT %1 88 Td (Page 1) Tj ET\n").arg(240 - reportWidth("Page 1") / 2).toLatin1()));
        QVERIFY(doc.contains(QStringLiteral("BT %1 88 Td (03/04/26) Tj ET\n").arg(408 - reportWidth("03/04/26")).toLatin1()));
        // Line 61 is the last text line of page 1 (baseline 682, PDF y 110).
        QVERIFY(doc.contains("BT 12 110 Td (L61) Tj ET\n"));
        QVERIFY(!doc.contains("(L62)"));
        // Page 2 starts at line 3 (baseline 44, PDF y 748); an empty text ends
        // at its column.
        QVERIFY(doc.contains(QStringLiteral("BT %1 748 Td (Next) Tj ET\n").arg(60 - reportWidth("Next")).toLatin1()));
        QVERIFY(doc.contains("BT 60 748 Td () Tj ET\n"));
        QVERIFY(doc.contains(QStringLiteral("BT %1 748 Td (Mid) Tj ET\n").arg(60 - reportWidth("Mid") / 2).toLatin1()));
        QVERIFY(doc.contains("(Page 2)"));
        QVERIFY(doc.contains("/Count 2\n"));

        // Without pdftotext, the byte checks above still count and only the reading with an
        // outside tool is left out.
        if (!pdftools::have(QStringLiteral("pdftotext")))
            return;
        const QString path = save(doc, QStringLiteral("report.pdf"));
        QCOMPARE(pdftools::pages(path), 2);
        int titles = 0;
        for (const pdftools::Word& w : pdftools::words(path))
            if (w.text == QLatin1String("Employee")) {
                ++titles;
                // The tool gives the edges of the drawn word, which differ slightly from the
                // position in the command, hence the margins around 30 and 704.
                QVERIFY(qAbs(w.xMin - 30) < 1.5);
                QVERIFY(w.yMax > 700 && w.yMax < 708);
            }
        QCOMPARE(titles, 2); // the title is in the footer of every page
    }

    void closedAtOnceAndFormMode()
    {
        {
            // No text was put, yet closing still produces a page, so the print system does not
            // receive a document without pages.
            PrtReport r(config); // closed at once: one page with only its footer
            r.title = QStringLiteral("T");
            QVERIFY(r.Open());
            QVERIFY(r.Close());
            const QByteArray doc = platform().printedBytes.value(0);
            QVERIFY(doc.contains("/Count 1\n"));
            QVERIFY(doc.contains("(Page 1)"));
        }
        {
            PrtReport form(config); // form-print mode: no document, no panel
            // Set before Open(), which then creates no document; Put() and Close() must still work
            // without one.
            form.pdfFlag1 = 1;
            QVERIFY(form.Open());
            form.Put(QStringLiteral("x"), 1, 0);
            QVERIFY(form.Close());
            QVERIFY(form.pdf() == nullptr);
        }
        // The counts cover both blocks. They stay at 1 from the first, so form mode asked for no
        // panel and printed nothing.
        QCOMPARE(platform().printSetups.size(), 1);
        QCOMPARE(platform().printedFiles.size(), 1);
        QVERIFY(QDir(config).isEmpty());
    }

    void cancelPrintsNothingAndLeavesNoFile()
    {
        PrtReport r(config);
        r.title = QStringLiteral("T");
        QVERIFY(r.Open());
        r.Put(QStringLiteral("text"), 0, 0);
        // The answer has to be queued before Close(), because the panel is shown during that call.
        platform().answerPrint(false);
        QVERIFY(!r.Close());
        QCOMPARE(platform().printSetups.size(), 1);
        QVERIFY(platform().printedFiles.isEmpty());
        QVERIFY(QDir(config).isEmpty());
        // Cancel makes Close() return false as a failure does, but it is the user's own choice, so
        // no message follows.
        QVERIFY(boxes.captions.isEmpty());
    }

    void failuresAreTold()
    {
        {
            // The configuration folder cannot take the document.
            PrtReport r(env->writeFile(QStringLiteral("plain-file"), "x"));
            QVERIFY(r.Open());
            // The path given as folder is a plain file, so report.PDF cannot be created below it.
            QVERIFY(!r.Close());
            QVERIFY(platform().printedFiles.isEmpty());
            QCOMPARE(boxes.captions, QStringList{QStringLiteral("Unable to print the report.")});
            QVERIFY(boxes.details.at(0).contains(QStringLiteral("report.PDF")));
        }
        {
            // The print system refuses the job: told, and the file is gone.
            PrtReport r(config);
            QVERIFY(r.Open());
            platform().setPrinterRefuses(true);
            QVERIFY(!r.Close());
            platform().setPrinterRefuses(false);
            // The platform notes the job even though it refuses it. The count of 1 shows that the
            // report got as far as printing, unlike the block before, where it stayed empty.
            QCOMPARE(platform().printedFiles.size(), 1);
            QVERIFY(QDir(config).isEmpty());
            QCOMPARE(boxes.captions.size(), 2);
            QVERIFY(boxes.details.at(1).startsWith(QStringLiteral("The scripted print system refused the job.")));
        }
        {
            // A choice the panel could not honour prints nothing.
            PrtReport r(config);
            QVERIFY(r.Open());
            fw::PrintChoice c;
            c.printer = QStringLiteral("Scripted");
            c.refusal = QStringLiteral("No.");
            platform().answerPrintChoice(c);
            QVERIFY(!r.Close());
            // The panel's own words come first, then the report adds what it means for the user.
            // The count of jobs stays at 1, because the refusal is seen before anything is sent.
            QCOMPARE(boxes.details.value(2), QStringLiteral("No. Nothing was printed."));
            QCOMPARE(platform().printedFiles.size(), 1);
        }
    }

    void unprintableCharactersAreTold()
    {
        PrtReport r(config);
        r.title = QStringLiteral("Mu\u00f1oz \u4e2d");
        QVERIFY(r.Open());
        // Missing characters do not stop the printing: Close() succeeds, and the message names
        // what was lost.
        QVERIFY(r.Close());
        QCOMPARE(boxes.captions, QStringList{QStringLiteral("Some characters of the report cannot be printed.")});
        QVERIFY(boxes.details.at(0).contains(QStringLiteral("\u4e2d")));
        // The n with tilde is kept and written by its octal code 361. The other character has no
        // place in the font's encoding and becomes a question mark.
        QVERIFY(platform().printedBytes.value(0).contains("(Mu\\361oz ?) Tj ET"));
    }

    // Each row picks from a report of three pages. An empty list of pages means that Close() must
    // refuse, with the words in the last column; they end in "printed" or "saved" depending on the
    // target.
    void chosenPages_data()
    {
        QTest::addColumn<PageRanges>("ranges");
        QTest::addColumn<int>("pageSet");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QList<int>>("pages"); // the footers' page numbers, in order; empty: refused
        QTest::addColumn<QString>("told");     // the refusal's words
        using R = PageRanges;
        QTest::newRow("all") << R{} << 0 << false << false << 1 << QList<int>{1, 2, 3} << QString();
        QTest::newRow("range") << R{{2, 3}} << 0 << false << false << 1 << QList<int>{2, 3} << QString();
        QTest::newRow("even") << R{} << 2 << false << false << 1 << QList<int>{2} << QString();
        QTest::newRow("reverse") << R{} << 0 << true << false << 1 << QList<int>{3, 2, 1} << QString();
        // Copies sent to a file are written out, so page 3 appears twice. For a printer, as in the
        // next row, the document holds the page once.
        QTest::newRow("file copies") << R{{3, 3}} << 0 << false << true << 2 << QList<int>{3, 3} << QString();
        QTest::newRow("printer copies") << R{{1, 1}} << 0 << false << false << 2 << QList<int>{1} << QString();
        // A range that runs past the end is refused as a whole and not cut to pages 2 and 3, so
        // nobody gets fewer pages than they asked for without being told.
        QTest::newRow("past the end") << R{{2, 4}} << 0 << false << false << 1 << QList<int>{}
                                      << "The report has 3 pages, so page 4 does not exist. Choose pages from 1 to "
                                         "3. Nothing was printed.";
        QTest::newRow("past the end, to a file")
            << R{{2, 4}} << 0 << false << true << 1 << QList<int>{}
            << "The report has 3 pages, so page 4 does not exist. Choose pages from 1 to 3. Nothing was saved.";
        // The range allows only page 2 and page set 1 leaves that page out, so nothing remains.
        QTest::newRow("none chosen") << R{{2, 2}} << 1 << false << false << 1 << QList<int>{}
                                     << "None of the pages chosen is a page of the report, which has 3 pages. Choose "
                                        "other pages, or All. Nothing was printed.";
        QTest::newRow("none chosen, to a file")
            << R{{2, 2}} << 1 << false << true << 1 << QList<int>{}
            << "None of the pages chosen is a page of the report, which has 3 pages. Choose other pages, or All. "
               "Nothing was saved.";
    }
    void chosenPages()
    {
        // The alias is needed here because the comma inside the pair type would split the macro's
        // arguments.
        QFETCH(PageRanges, ranges);
        QFETCH(int, pageSet);
        QFETCH(bool, reverse);
        QFETCH(bool, toFile);
        QFETCH(int, copies);
        QFETCH(QList<int>, pages);
        QFETCH(QString, told);
        PrtReport r(config);
        r.title = QStringLiteral("T");
        QVERIFY(r.Open());
        // 62 lines on the first page, 59 (from line 3) on each later one.
        for (int i = 0; i < 62 + 59 + 59; ++i) {
            r.Put(QStringLiteral("x"), 0, 0);
            r.EndLine();
        }
        // The third page is full as well, but no text follows, so no fourth page is opened.
        QCOMPARE(r.PageNum, 3);
        QCOMPARE(r.pdf()->Page(), 3);
        fw::PrintChoice c;
        c.toFile = toFile;
        c.printer = toFile ? QString() : QStringLiteral("Scripted");
        // A choice names either a printer or a file; the other one stays empty.
        c.fileName = toFile ? env->path(QStringLiteral("chosen.pdf")) : QString();
        c.ranges = ranges;
        c.pageSet = fw::PrintChoice::PageSet(pageSet);
        c.reverse = reverse;
        c.copies = copies;
        platform().answerPrintChoice(c);
        // One comparison covers both outcomes: Close() must succeed exactly when the row expects
        // pages.
        QCOMPARE(r.Close(), !pages.isEmpty());
        QVERIFY(QDir(config).isEmpty());
        if (pages.isEmpty()) {
            QCOMPARE(boxes.captions, QStringList{toFile ? QStringLiteral("The report was not saved.")
                                                        : QStringLiteral("The report was not printed.")});
            QCOMPARE(boxes.details, QStringList{told});
            QVERIFY(platform().printedFiles.isEmpty());
            // A refused choice must not leave an empty or partial file where the user wanted the
            // report.
            QVERIFY(!QFileInfo::exists(env->path(QStringLiteral("chosen.pdf"))));
            return;
        }
        const QByteArray doc = toFile ? fw::test::fileBytes(c.fileName) : platform().printedBytes.value(0);
        QCOMPARE(platform().printedFiles.size(), toFile ? 0 : 1);
        QList<int> found;
        // Reads the page numbers from the footers in the order they stand in the document. "(Page
        // " is six characters long, so the number starts at + 6 and ends before the closing
        // bracket. This shows the order and the repeats, which a page count would not.
        for (qsizetype at = doc.indexOf("(Page "); at >= 0; at = doc.indexOf("(Page ", at + 1))
            found << doc.mid(at + 6, doc.indexOf(')', at) - at - 6).toInt();
        QCOMPARE(found, pages);
    }

    // A report that cannot be saved where the user chose says what happened
    // and what to do, once, as every other failed save does.
    void unsavedReportSaysWhatToDo()
    {
        PrtReport r(config);
        r.title = QStringLiteral("T");
        QVERIFY(r.Open());
        r.Put(QStringLiteral("x"), 0, 0);
        r.EndLine();
        fw::PrintChoice c;
        c.toFile = true;
        c.fileName = env->path(QStringLiteral("no such folder/chosen.pdf"));
        platform().answerPrintChoice(c);
        QVERIFY(!r.Close());
        QCOMPARE(boxes.captions, QStringList{QStringLiteral("Unable to save the report.")});
        const QString told = boxes.details.value(0);
        QVERIFY2(told.contains(QStringLiteral("chosen.pdf")), qPrintable(told));
        // Exactly once: the advice must be there, but it must not be added both by the part that
        // saves and by the part that reports the failure.
        QCOMPARE(told.count(QStringLiteral("Choose another folder, then try again.")), 1);
        QVERIFY(!QFileInfo::exists(c.fileName));
    }

    // The report's own document for the printer, a place the user never
    // chose, is not advised as one to choose again.
    void unprintedReportIsNotAdvisedAnotherPlace()
    {
        PrtReport r(config);
        r.title = QStringLiteral("T");
        QVERIFY(r.Open());
        r.Put(QStringLiteral("x"), 0, 0);
        r.EndLine();
        // A folder with the document's own name blocks the place, so writing the document fails
        // although the configuration folder is fine.
        QVERIFY(QDir().mkpath(QDir(config).filePath(QStringLiteral("report.PDF"))));
        fw::PrintChoice c;
        c.printer = QStringLiteral("Scripted");
        platform().answerPrintChoice(c);
        QVERIFY(!r.Close());
        QCOMPARE(boxes.captions, QStringList{QStringLiteral("Unable to print the report.")});
        const QString told = boxes.details.value(0);
        QVERIFY2(told.contains(QStringLiteral("report.PDF")) && told.contains(QStringLiteral("try again")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("Choose another")), qPrintable(told));
        QVERIFY(platform().printedFiles.isEmpty());
        // rmdir removes only an empty folder, so this also shows that nothing was written inside
        // it.
        QVERIFY(QDir().rmdir(QDir(config).filePath(QStringLiteral("report.PDF"))));
    }

    void lastPageSetsStop()
    {
        PrtReport r(config);
        QVERIFY(r.Open());
        r.Prt.LastPage = 1;
        for (int i = 0; i < 61; ++i)
            r.EndLine();
        QVERIFY(!r.stop);
        r.EndLine();
        QVERIFY(r.Prt.prterr);
        QVERIFY(r.stop);
        // The metrics' FirstPage holds drawing back until that page.
        PrtReport later(config);
        QVERIFY(later.Open());
        later.Prt.FirstPage = 2;
        later.Put(QStringLiteral("hidden"), 0, 0);
        // The text is put on page 1 as usual but not drawn, so the page exists and its buffer
        // lacks the word.
        QVERIFY(!later.pdf()->PageBuf().at(0).contains("hidden"));
    }

    void measureWrapsAtTheBox()
    {
        QCOMPARE(PrtReport::measureText(QString(), 11, 310), 0.0);
        // At size 10 each A is 6.67 wide. The next line adds a space of 2.78 between two letters
        // of 5.56.
        QCOMPARE(PrtReport::measureText(QStringLiteral("AA"), 10, 310), 13.34);
        QCOMPARE(PrtReport::measureText(QStringLiteral("a b"), 10, 310), 5.56 + 2.78 + 5.56);
        // A single word wider than the box is broken at its edge, so the result is the width of
        // the box and not of the text. Where there are spaces, as below, lines break between words
        // and the widest one stays somewhat below 310.
        QCOMPARE(PrtReport::measureText(QString(200, QLatin1Char('m')), 11, 310), 310.0);
        const double words = PrtReport::measureText(QStringLiteral("word ").repeated(40), 11, 310);
        QVERIFY(words <= 310 && words > 250);
    }

    // A payroll report routine writes the employee-information page into the
    // paged report; the printed PDF holds its header lines and the footer.
    void payrollRoutinePrintsThroughIt()
    {
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        fw::Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
        fw::legacy::INFO info;
        info.setName(QStringLiteral("Acme Payroll"));
        info.setPayYear(QStringLiteral("2025"));
        fw::legacy::PayrollJob job;
        job.Quarter = 2;
        job.listEntries = 70; // a second page
        PrtReport r(config);
        r.title = QStringLiteral("Employee Information");
        QVERIFY(r.Open());
        fw::legacy::EmpInfo(r, job, {&info, nullptr}, r.title, false);
        // Ended lines alone open no page: the text after them does.
        QCOMPARE(r.PageNum, 1);
        QVERIFY(!r.pageopen);
        r.Put(QStringLiteral("End of report"), 5, 0);
        QVERIFY(r.Close());
        const QString path = save(platform().printedBytes.value(0), QStringLiteral("emp.pdf"));
        QCOMPARE(pdftools::pages(path), 2);
        const pdftools::Run text =
            pdftools::run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QCOMPARE(text.code, 0);
        // pdftotext ends each page with a form feed, so splitting there gives one part for each
        // page.
        const QList<QByteArray> perPage = text.out.split('\f');
        const QString first = QString::fromLatin1(perPage.value(0));
        const QStringList lines = first.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0).trimmed(), QStringLiteral("Acme Payroll"));
        QCOMPARE(lines.value(1).trimmed(), QStringLiteral("Employee Information"));
        // EmpInfo prints the year alone here, although the job has a quarter set.
        QCOMPARE(lines.value(2).trimmed(), QStringLiteral("2025"));
        QVERIFY(first.contains(QRegularExpression(QStringLiteral("Employee Information +Page 1 +03/04/26"))));
        const QString second = QString::fromLatin1(perPage.value(1));
        QVERIFY(second.contains(QRegularExpression(QStringLiteral("Employee Information +Page 2 +03/04/26"))));
        // 4 header lines and 70 ended ones: the text lands on line 3 + 12 of
        // page 2, baseline 176 from the top.
        QVERIFY(second.contains(QStringLiteral("End of report")));
        QVERIFY(platform().printedBytes.value(0).contains("BT 30 616 Td (End of report) Tj ET\n"));
        // Set in the program's own sans, carried in the document, as the
        // forms are: no standard font a computer would pick for it.
        if (pdftools::have(QStringLiteral("pdffonts")))
            QCOMPARE(pdftools::fonts(path), QStringList{QStringLiteral("FennowickSans yes")});
    }
};

FW_TEST_MAIN(TestPrtReport)
#include "tst_prtreport.moc"
