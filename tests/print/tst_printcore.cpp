// The PDF writer: its byte layout against the golden file, fonts and drawing,
// the cross-reference table, long texts, page choice and a refused path.

#include "print/PDF.h"
#include "tests/print/PdfTools.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <unistd.h>

class TestPrintCore : public QObject {
    Q_OBJECT
private:
    // A document of n pages, each with its number as text.
    static QByteArray pages(int n, const QList<int>& keep = {})
    {
        PDF pdf;
        pdf.SetFont(QStringLiteral("Helvetica"), 11);
        for (int i = 1; i <= n; ++i) {
            pdf.AddPage();
            pdf.TextOut(72, 100, QStringLiteral("Page %1").arg(i));
        }
        if (!keep.isEmpty())
            pdf.KeepPages(keep);
        return pdf.Document();
    }

    // Every cross-reference entry points at its "n 0 obj" line and startxref
    // at the table; answers the number of objects.
    static int checkXref(const QByteArray& doc)
    {
        const int xref = int(doc.lastIndexOf("\nxref\n")) + 1;
        const int start = doc.mid(doc.lastIndexOf("startxref\n") + 10).split('\n').first().toInt();
        if (start != xref || xref <= 0)
            return -1;
        const QList<QByteArray> lines = doc.mid(xref).split('\n');
        const int count = lines.at(1).mid(2).toInt();
        if (lines.at(2) != "0000000000 65535 f ")
            return -1;
        for (int obj = 1; obj < count; ++obj) {
            const QByteArray entry = lines.at(2 + obj);
            if (entry.size() != 19 || !entry.endsWith(" 00000 n "))
                return -1;
            if (!doc.mid(entry.left(10).toInt()).startsWith(QByteArray::number(obj) + " 0 obj\n"))
                return -1;
        }
        return count - 1;
    }

private slots:
    void onePageMatchesGoldenFile()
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
        QString error;
        QVERIFY(pdf.PutDoc(path, &error));
        QVERIFY(error.isEmpty());
        const QByteArray golden = fw::test::fileBytes(fw::test::TestEnv::fixture(QStringLiteral("print/one_page.pdf")));
        QVERIFY(golden.startsWith("%PDF-1.7\n"));
        QCOMPARE(fw::test::fileBytes(path), golden);
        QCOMPARE(checkXref(golden), 7);
        QVERIFY(golden.contains("xref\n0 8\n"));
        QVERIFY(golden.contains("/Size 8\n/Root 7 0 R\n/Info 6 0 R\n"));
        QVERIFY(golden.contains("<</Producer (Fennowick)>>"));
        // The writer is ready for a new document.
        QCOMPARE(pdf.Page(), 0);
        QCOMPARE(pdf.NumObject(), 2);
        QVERIFY(pdf.FontFamily().isEmpty());
    }

    void fontsAndDrawing()
    {
        PDF pdf;
        pdf.AddPage();
        pdf.SetFont(QStringLiteral("Helvetica"), 11);
        pdf.SetFont(QStringLiteral("Helvetica"), 9);
        pdf.SetFont(QStringLiteral("Courier"), 10);
        pdf.SetFont(QStringLiteral("helvetica"), 8); // not a base font name: Courier
        pdf.SetLineWidth(2);
        pdf.TextOut(0, 0, QStringLiteral("top"));
        pdf.RectOut(10, 20, 100, 50);
        QCOMPARE(pdf.PageBuf().at(0), QByteArrayLiteral("/F1 11 Tf\n/F1 9 Tf\n/F2 10 Tf\n/F2 8 Tf\n2 w\n"
                                                          "BT 0 792 Td (top) Tj ET\n10 772 100 -50 re S\n"));
        QCOMPARE(pdf.FontIndex(), (QList<int>{1, 0}));
        QCOMPARE(pdf.FontFamily(), QStringLiteral("helvetica"));
        for (int i = 0; i < PDF::FONTS().size(); ++i)
            QCOMPARE(pdf.FindFont(PDF::FONTS().at(i)), i);
        // A later page repeats the current font and line width first.
        pdf.AddPage();
        QCOMPARE(pdf.PageBuf().at(1), QByteArrayLiteral("/F2 8 Tf\n2 w\n"));
        const QByteArray doc = pdf.Document();
        QVERIFY(doc.contains("/Kids [3 0 R 5 0 R ]\n/Count 2\n/MediaBox [0 0 612 792]>>\n"));
        QVERIFY(doc.contains("/BaseFont /Helvetica\n/Subtype /Type1\n/Encoding /StandardEncoding>>"));
        QVERIFY(doc.contains("/Font <<\n/F1 7 0 R\n/F2 8 0 R\n>>>>\n"));
        QCOMPARE(checkXref(doc), 10);
        QVERIFY(doc.contains("/Size 11\n/Root 10 0 R\n/Info 9 0 R\n"));

        // The five fonts, each its own resource in the order of first use.
        PDF all;
        all.AddPage();
        for (const QString& f : {QStringLiteral("ZapfDingbats"), QStringLiteral("Symbol"),
                                 QStringLiteral("Times-Roman"), QStringLiteral("Courier")})
            all.SetFont(f, 10);
        QCOMPARE(all.FontIndex(), (QList<int>{4, 3, 2, 0}));
        QCOMPARE(all.NumFont(), 4);
    }

    void everyXrefEntryPointsAtItsObject()
    {
        for (int n : {0, 1, 2, 11}) {
            const QByteArray doc = pages(n);
            QCOMPARE(checkXref(doc), 2 * n + 1 + 4); // one font
        }
        // Two pages: object 1, the page tree, lies after both pages.
        const QByteArray two = pages(2);
        QVERIFY(two.indexOf("\n1 0 obj\n") > two.indexOf("\n6 0 obj\n"));
        // No page: an empty tree; no font: objects 1 to 4.
        QVERIFY(pages(0).contains("/Kids []\n/Count 0\n"));
        PDF empty;
        const QByteArray bare = empty.Document();
        QCOMPARE(checkXref(bare), 4);
        QVERIFY(bare.contains("/Font <<\n>>>>\n"));
    }

    void keptPagesInTheOrderGiven()
    {
        const QByteArray doc = pages(4, {3, 1, 3, 9});
        QCOMPARE(checkXref(doc), 2 * 3 + 1 + 4);
        const int a = int(doc.indexOf("(Page 3)")), b = int(doc.indexOf("(Page 1)")),
                  c = int(doc.indexOf("(Page 3)", a + 1));
        QVERIFY(a > 0 && b > a && c > b);
        QVERIFY(!doc.contains("(Page 2)") && !doc.contains("(Page 4)"));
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
        // No page cap: the eleventh page is its own, not drawn over the tenth.
        const QList<QByteArray> perPage = text.out.split('\f');
        for (int i = 1; i <= count; ++i)
            QCOMPARE(perPage.value(i - 1).trimmed(), QStringLiteral("Page %1").arg(i).toLatin1());
    }

    void longTextsAreCarriedWhole()
    {
        PDF pdf;
        pdf.AddPage();
        pdf.TextOut(0, 10, QString(300, QLatin1Char('(')));
        const QByteArray line = pdf.PageBuf().at(0);
        QCOMPARE(line.size(), QByteArray("BT 0 782 Td () Tj ET\n").size() + 600);
        QVERIFY(line.contains(QByteArray("\\(").repeated(300)));
    }

    // ASCII keeps the standard encoding; other characters the base fonts
    // can draw go in WinAnsi, the rest print as "?" and are listed.
    void textsOutsideAscii()
    {
        PDF ascii;
        ascii.AddPage();
        ascii.SetFont(QStringLiteral("Helvetica"), 11);
        ascii.TextOut(72, 100, QStringLiteral("Plain"));
        QVERIFY(ascii.Document().contains("/Encoding /StandardEncoding>>"));

        PDF pdf;
        pdf.AddPage();
        pdf.SetFont(QStringLiteral("Helvetica"), 11);
        pdf.TextOut(72, 100, QStringLiteral("Mu\u00f1oz \u201cA\u201d \u20ac5 \u03a9\u03a9x\tZo\u00eb"));
        QCOMPARE(pdf.PageBuf().at(0), QByteArrayLiteral("/F1 11 Tf\nBT 72 692 Td (Mu\\361oz \\223A\\224 \\2005 ??x?Zo\\353) Tj ET\n"));
        QCOMPARE(pdf.unprintable(), QStringLiteral("\u03a9\t"));
        fw::test::TestEnv env;
        const QString path = env.path(QStringLiteral("latin.pdf"));
        QVERIFY(pdf.PutDoc(path));
        QVERIFY(pdf.unprintable().isEmpty()); // the next document starts afresh
        const QByteArray doc = fw::test::fileBytes(path);
        QVERIFY(doc.contains("/Encoding /WinAnsiEncoding>>"));
        if (!pdftools::have(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils are needed (scripts/setup.sh installs them)");
        const pdftools::Run text = pdftools::run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QCOMPARE(QString::fromUtf8(text.out).trimmed(),
                 QStringLiteral("Mu\u00f1oz \u201cA\u201d \u20ac5 ??x?Zo\u00eb"));
    }

    void refusedPathKeepsTheEarlierFile()
    {
        fw::test::TestEnv env;
        // A path under a plain file cannot be made.
        const QString blocker = env.writeFile(QStringLiteral("f"), "x");
        PDF pdf;
        pdf.AddPage();
        QString error;
        QVERIFY(!pdf.PutDoc(blocker + QStringLiteral("/doc.pdf"), &error));
        QVERIFY(error.contains(QStringLiteral("doc.pdf")));
        QCOMPARE(pdf.Page(), 0); // the document was ended all the same

        // A folder that takes no file: the earlier file stays as it was.
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const QString folder = env.path(QStringLiteral("locked"));
        QDir().mkpath(folder);
        const QString earlier = env.writeFile(QStringLiteral("locked/doc.pdf"), "earlier");
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        pdf.AddPage();
        error.clear();
        QVERIFY(!pdf.PutDoc(earlier, &error));
        QVERIFY(!error.isEmpty());
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(fw::test::fileBytes(earlier), QByteArrayLiteral("earlier"));
    }
};

FW_TEST_GUILESS_MAIN(TestPrintCore)
#include "tst_printcore.moc"
