// The file wrapper, the AIR file names, the PDF writer and the paged report.

#include "platform/Clock.h"
#include "print/AirFileNames.h"
#include "print/FileWrap.h"
#include "print/PDF.h"
#include "print/Report.h"
#include "tests/print/PdfTools.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QtTest>

class TestPrintCore : public QObject {
    Q_OBJECT
private:
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A document of n pages, each with its number as text.
    static QByteArray pages(int n)
    {
        PDF pdf;
        pdf.SetFont(QStringLiteral("Helvetica"), 11);
        for (int i = 1; i <= n; ++i) {
            pdf.AddPage();
            pdf.TextOut(72, 100, QStringLiteral("Page %1").arg(i));
        }
        return pdf.Document();
    }

private slots:
    void fileWrapReplacesSizesAndAppends()
    {
        fw::test::TestEnv env;
        const QString path = env.writeFile(QStringLiteral("out.xml"), QByteArray(5000, 'x'));
        FileWrap f;
        QVERIFY(f.Open(path, 0));
        QCOMPARE(f.GetFilePos(), 0);
        QVERIFY(f.Write(QByteArray(1000, 'a')));
        QCOMPARE(f.GetFileSize(), 1000);
        QVERIFY(f.Write(QByteArrayLiteral("END")));
        QCOMPARE(f.GetFilePos(), 1003);
        QVERIFY(f.SetFilePos(0));
        QVERIFY(f.Write(QByteArrayLiteral("B")));
        QCOMPARE(f.device()->pos(), 1);
        QVERIFY(f.Close());
        const QByteArray written = readAll(path);
        QCOMPARE(written.size(), 1003);
        QVERIFY(written.startsWith("Baa"));
        QVERIFY(written.endsWith("aEND"));
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    }

    void fileWrapFailuresAreReported()
    {
        fw::test::TestEnv env;
        const QString blocker = env.writeFile(QStringLiteral("plain-file"), "x");
        FileWrap f;
        QVERIFY(!f.Open(blocker + QStringLiteral("/inside.xml"), 0));
        QVERIFY(f.device() == nullptr);
        QVERIFY(!f.Write(QByteArrayLiteral("lost")));
        QVERIFY(!f.Close());

        // A failed write keeps the earlier file as it was.
        const QString path = env.writeFile(QStringLiteral("keep.xml"), "old");
        FileWrap g;
        QVERIFY(g.Open(path, 0));
        QVERIFY(g.Write(QByteArrayLiteral("new")));
        g.Discard();
        QVERIFY(!g.Write(QByteArrayLiteral("more")));
        QVERIFY(!g.Close());
        QCOMPARE(readAll(path), QByteArrayLiteral("old"));
    }

    void proposedNames_data()
    {
        QTest::addColumn<int>("reptnum");
        QTest::addColumn<QString>("tcc");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("name");
        const QDateTime utc(QDate(2026, 1, 2), QTime(3, 4, 5, 7), Qt::UTC);
        const QDateTime eastern(QDate(2026, 1, 1), QTime(22, 4, 5, 7), QTimeZone(-5 * 3600));
        QTest::newRow("B message") << 11 << "BB123" << utc << "1094B_Request_BB123_20260102T030405007Z.xml";
        QTest::newRow("C message") << 13 << "CC987" << utc << "1094C_Request_CC987_20260102T030405007Z.xml";
        QTest::newRow("local time is written in UTC") << 13 << "CC987" << eastern
                                                     << "1094C_Request_CC987_20260102T030405007Z.xml";
        QTest::newRow("path characters dropped") << 11 << "../A/B\\c d..9\u00e9" << utc
                                                 << "1094B_Request_ABcd9_20260102T030405007Z.xml";
        QTest::newRow("empty TCC") << 13 << "" << utc << "1094C_Request__20260102T030405007Z.xml";
        QTest::newRow("B manifest") << 10 << "BB123" << utc << "109495B_Manifest.xml";
        QTest::newRow("C manifest") << 12 << "BB123" << utc << "109495C_Manifest.xml";
        QTest::newRow("not a file job") << 7 << "BB123" << utc << "";
    }
    void proposedNames()
    {
        QFETCH(int, reptnum);
        QFETCH(QString, tcc);
        QFETCH(QDateTime, when);
        QFETCH(QString, name);
        QCOMPARE(AirFileNames::proposedName(reptnum, tcc, when), name);
    }

    void pdfOnePageMatchesGoldenFile()
    {
        PDF pdf;
        pdf.SetFont(QStringLiteral("Helvetica"), 11);
        pdf.TextOut(1, 1, QStringLiteral("dropped before the first page"));
        pdf.AddPage();
        pdf.TextOut(30, 704, QStringLiteral("a(b)c\\d"));
        pdf.LineOut(10, 20, 100, 20);
        pdf.RectOut(10, 20, 100, 50);
        fw::test::TestEnv env;
        const QString path = env.path(QStringLiteral("one.pdf"));
        QVERIFY(pdf.PutDoc(path));
        QCOMPARE(readAll(path), readAll(fw::test::TestEnv::fixture(QStringLiteral("print/one_page.pdf"))));
        QCOMPARE(pdf.Page(), 0);
        QCOMPARE(pdf.NumObject(), 2);
        QVERIFY(pdf.FontFamily().isEmpty());
    }

    void pdfFontsAndDrawing()
    {
        PDF pdf;
        pdf.AddPage();
        pdf.SetFont(QStringLiteral("Helvetica"), 11);
        pdf.SetFont(QStringLiteral("Helvetica"), 9);
        pdf.SetFont(QStringLiteral("Courier"), 10);
        pdf.SetFont(QStringLiteral("helvetica"), 8); // not a base font name: Courier
        pdf.SetLineWidth(2);
        pdf.TextOut(0, 0, QStringLiteral("top"));
        QCOMPARE(pdf.PageBuf().at(0), QByteArrayLiteral("/F1 11 Tf\n/F1 9 Tf\n/F2 10 Tf\n/F2 8 Tf\n2 w\n"
                                                          "BT 0 792 Td (top) Tj ET\n"));
        QCOMPARE(pdf.FontIndex(), (QList<int>{1, 0}));
        // A later page repeats the current font and line width first.
        pdf.AddPage();
        QCOMPARE(pdf.PageBuf().at(1), QByteArrayLiteral("/F2 8 Tf\n2 w\n"));
        const QByteArray doc = pdf.Document();
        QVERIFY(doc.contains("/Kids [3 0 R 5 0 R ]\n/Count 2\n"));
        QVERIFY(doc.contains("/Font <<\n/F1 7 0 R\n/F2 8 0 R\n>>>>\n"));
        QVERIFY(doc.contains("xref\n0 11\n"));
        QVERIFY(doc.contains("/Size 11\n/Root 10 0 R\n/Info 9 0 R\n"));
    }

    void pdfEveryXrefEntryPointsAtItsObject()
    {
        for (int n : {0, 2, 11}) {
            const QByteArray doc = pages(n);
            const int xref = doc.lastIndexOf("\nxref\n") + 1;
            const int start = doc.mid(doc.lastIndexOf("startxref\n") + 10).split('\n').first().toInt();
            QCOMPARE(start, xref);
            const QList<QByteArray> lines = doc.mid(xref).split('\n');
            const int count = lines.at(1).mid(2).toInt();
            QCOMPARE(count, 2 * n + 1 + 4 + 1); // one font
            for (int obj = 1; obj < count; ++obj) {
                const QByteArray entry = lines.at(2 + obj);
                QCOMPARE(entry.size(), 19);
                const int offset = entry.left(10).toInt();
                QVERIFY2(doc.mid(offset).startsWith(QByteArray::number(obj) + " 0 obj\n"), entry.constData());
            }
        }
        QVERIFY(pages(0).contains("/Kids []\n/Count 0\n"));
    }

    void pdfToolsAcceptDocuments_data()
    {
        QTest::addColumn<int>("count");
        for (int n : {0, 1, 2, 11})
            QTest::addRow("%d pages", n) << n;
    }
    void pdfToolsAcceptDocuments()
    {
        QFETCH(int, count);
        if (!pdftools::have(QStringLiteral("qpdf")) || !pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("qpdf and poppler-utils are needed (scripts/setup.sh installs them)");
        fw::test::TestEnv env;
        const QString path = env.path(QStringLiteral("doc.pdf"));
        PDF pdf;
        pdf.SetFont(QStringLiteral("Times-Roman"), 12);
        for (int i = 1; i <= count; ++i) {
            pdf.AddPage();
            pdf.TextOut(72, 100, QStringLiteral("Page %1").arg(i));
        }
        QVERIFY(pdf.PutDoc(path));
        const pdftools::Run check = pdftools::run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
        QVERIFY2(check.code == 0, check.out.constData());
        const pdftools::Run npages = pdftools::run(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path});
        QCOMPARE(npages.out.trimmed().toInt(), count);
        if (count == 0)
            return; // poppler's tools take no page range of an empty document
        const pdftools::Run text = pdftools::run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QCOMPARE(text.code, 0);
        for (int i = 1; i <= count; ++i)
            QVERIFY(text.out.contains(QStringLiteral("Page %1\n").arg(i).toLatin1()));
        if (count == 11) // no page cap: the eleventh page is its own
            QCOMPARE(pdftools::pages(path), 11);
    }

    void pdfLongTextsAreCarriedWhole()
    {
        PDF pdf;
        pdf.AddPage();
        const QString text = QString(300, QLatin1Char('('));
        pdf.TextOut(0, 10, text);
        QCOMPARE(pdf.PageBuf().at(0).size(), QByteArray("BT 0 782 Td () Tj ET\n").size() + 600);
    }

    void pdfUnwritablePathAnswersFalse()
    {
        fw::test::TestEnv env;
        const QString blocker = env.writeFile(QStringLiteral("f"), "x");
        PDF pdf;
        pdf.AddPage();
        QVERIFY(!pdf.PutDoc(blocker + QStringLiteral("/doc.pdf")));
    }

    void pagedReportFooterAndBreaks()
    {
        fw::test::TestEnv env;
        fw::Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
        PrtReport r;
        r.title = QStringLiteral("Review Calculations");
        QVERIFY(r.Open());
        for (int i = 0; i < 62; ++i) {
            r.Put(QStringLiteral("L%1").arg(i), 2, 0);
            r.EndLine();
        }
        QCOMPARE(r.PageNum, 1);
        QVERIFY(!r.pageopen);
        r.Put(QStringLiteral("Next"), 10, 1);
        r.Put(QString(), 10, 1);
        QVERIFY(r.Close());
        fw::Clock::setFixed(QDateTime());

        QCOMPARE(env.platform().printedFiles.size(), 1);
        QCOMPARE(env.platform().printTitles.value(0), r.title);
        QVERIFY(!QFileInfo::exists(env.platform().printedFiles.at(0)));
        const QByteArray doc = env.platform().printedBytes.at(0);
        QCOMPARE(doc, r.lastDocument());
        // Footer on line 63 (baseline 704 from the top): title from x 30,
        // page text centred on 240, date ending at 408.
        QVERIFY(doc.contains("BT 30 88 Td (Review Calculations) Tj ET\n"));
        const int pageWidth = int(PrtReport::measureHelvetica(QStringLiteral("Page 1"), 11, 310));
        QVERIFY(doc.contains(QStringLiteral("BT %1 88 Td (Page 1) Tj ET\n").arg(240 - pageWidth / 2).toLatin1()));
        const int dateWidth = int(PrtReport::measureHelvetica(QStringLiteral("03/04/26"), 11, 310));
        QVERIFY(doc.contains(QStringLiteral("BT %1 88 Td (03/04/26) Tj ET\n").arg(408 - dateWidth).toLatin1()));
        // Line 61 is the last text line of page 1; page 2 starts at line 3.
        QVERIFY(doc.contains("BT 12 110 Td (L61) Tj ET\n"));
        const int nextWidth = int(PrtReport::measureHelvetica(QStringLiteral("Next"), 11, 310));
        QVERIFY(doc.contains(QStringLiteral("BT %1 748 Td (Next) Tj ET\n").arg(60 - nextWidth).toLatin1()));
        QVERIFY(doc.contains("BT 60 748 Td () Tj ET\n"));
        QVERIFY(doc.contains("(Page 2)"));
        QVERIFY(doc.contains("/Count 2\n"));

        if (pdftools::have(QStringLiteral("pdftotext"))) {
            const QString path = env.writeFile(QStringLiteral("report.pdf"), doc);
            QCOMPARE(pdftools::pages(path), 2);
            if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
                QFile::copy(path, qEnvironmentVariable("FW_PRINT_SNAPSHOT") + QStringLiteral(".report.pdf"));
            bool found = false;
            for (const pdftools::Word& w : pdftools::words(path))
                if (w.text == QLatin1String("Review") && w.page == 1) {
                    found = true;
                    QVERIFY(qAbs(w.xMin - 30) < 1.5);
                    QVERIFY(w.yMax > 700 && w.yMax < 708);
                }
            QVERIFY(found);
        }
    }

    void pagedReportEdgeCases()
    {
        fw::test::TestEnv env;
        {
            PrtReport r; // closed at once: one page with only its footer
            r.title = QStringLiteral("T");
            QVERIFY(r.Open());
            env.platform().answerPrint(false);
            QVERIFY(!r.Close()); // cancelled
            QVERIFY(r.lastDocument().contains("/Count 1\n"));
            QVERIFY(r.lastDocument().contains("(Page 1)"));
        }
        {
            PrtForm form; // form-print mode: no document, no panel
            QVERIFY(form.Open());
            QVERIFY(form.Close());
            QVERIFY(form.pdf() == nullptr);
        }
        QCOMPARE(env.platform().printedFiles.size(), 1);
    }

    void measureWrapsAtTheBox()
    {
        QCOMPARE(PrtReport::measureHelvetica(QString(), 11, 310), 0.0);
        QCOMPARE(PrtReport::measureHelvetica(QStringLiteral("AA"), 10, 310), 13.34);
        const double wide = PrtReport::measureHelvetica(QString(200, QLatin1Char('m')), 11, 310);
        QCOMPARE(wide, 310.0);
        const QString words = QStringLiteral("word ").repeated(40);
        QVERIFY(PrtReport::measureHelvetica(words, 11, 310) <= 310);
    }
};

FW_TEST_GUILESS_MAIN(TestPrintCore)
#include "tst_printcore.moc"
