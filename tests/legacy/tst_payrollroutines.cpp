// The payroll routines that compute something: amount and text helpers, the
// header's period line, the wage-report records, the window report's placing
// and printout, the form-fill writer's bytes and the position arithmetic.
#include "legacy/EFileTotals.h"
#include "legacy/FdfWriter.h"
#include "legacy/PayrollReport.h"
#include "legacy/WinReport.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/TestMain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace fw::legacy;

namespace {
// Notes each call as text, in order, so a test can compare the whole output of a report routine
// with one list. Put is written as text, column, alignment. The arg() calls are chained, so a text
// containing a place marker such as %2 would be filled in by the later ones; test texts must do
// without them.
struct RecordingSink : LineSink {
    QStringList calls;
    void Put(const QString& t, int c, int a) override { calls << QStringLiteral("Put(%1,%2,%3)").arg(t).arg(c).arg(a); }
    void EndLine() override { calls << "EndLine"; }
    void PutHeader() override { calls << "PutHeader"; }
    void EmpInfoTable() override { calls << "EmpInfoTable"; }
};

// Keeps the text of every printed PDF, since the report removes its file.
struct TextPrintingPlatform : fw::test::ScriptedPlatform {
    // Both lists get one entry for each print call, so the same index in each belongs to the same
    // job.
    QStringList printedTexts;
    QStringList printedFonts;
    // Reads the PDF while the call is still running, because the file is gone once the report's
    // Close() returns. The text and the font list come from pdftotext and pdffonts; if a tool
    // cannot be started, its entry is an empty text and the content checks fail. The job then goes
    // to the base class, so its own record of printed files and its answer stay in force.
    bool doPrintPdf(const QString& path, const QString& title) override
    {
        QProcess p;
        p.start("pdftotext", {"-layout", path, "-"});
        // The same QProcess is started again below, which works only after the first program has
        // ended.
        p.waitForFinished();
        printedTexts << QString::fromUtf8(p.readAllStandardOutput());
        p.start("pdffonts", {path});
        p.waitForFinished();
        printedFonts << QString::fromUtf8(p.readAllStandardOutput());
        return ScriptedPlatform::doPrintPdf(path, title);
    }
};
} // namespace

class TestPayrollRoutines : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() and cleanup() around each test and, in tests with data, around each row.
    // Every row therefore starts with a platform that has recorded nothing.
    void init() { fw::setPlatform(&m_platform); }
    // The global pointer is cleared before the object behind it is replaced, so nothing can reach
    // the platform while it is being reset.
    void cleanup() { fw::setPlatform(nullptr); m_platform = TextPrintingPlatform(); }

    void numCommaCorr_data();
    void numCommaCorr();
    void smallHelpers();
    void periodLine_data();
    void periodLine();
    void companyHeader();
    void nyRecords();
    void checksResetTheRun();
    void winReportPlacing_data();
    void winReportPlacing();
    void winReportPrintsEndedLines();
    void fdfBytes();
    void openAndCloseFdf();
    void openFdfRefusals();
    void positionArithmetic();
    void dollarStringToInt3_data();
    void dollarStringToInt3();
    void wxStringtolonglong();

private:
    TextPrintingPlatform m_platform;
};

void TestPayrollRoutines::numCommaCorr_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("thousands") << "1234.56" << "1,234.56";
    QTest::newRow("negative") << "-1234.56" << "-1,234.56";
    // The sign is not counted as a digit: the comma goes three places before the point, and the
    // minus stays in front.
    QTest::newRow("ten thousands") << "-12345.00" << "-12,345.00";
    QTest::newRow("hundred thousands") << "123456.78" << "123,456.78";
    QTest::newRow("hundreds") << "999.99" << "999.99";
    QTest::newRow("small") << "100.00" << "100.00";
    // Only one comma is ever placed in these rows, and a seven-digit amount comes back unchanged,
    // not half grouped.
    QTest::newRow("million") << "1000000.00" << "1000000.00";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no point") << "2500" << "2,500";
}

void TestPayrollRoutines::numCommaCorr()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(NumCommaCorr(in), out);
}

void TestPayrollRoutines::smallHelpers()
{
    // The prefix is the text before the first dash. A dash at the start therefore gives an empty
    // text, and a text without a dash comes back whole.
    QCOMPARE(GetPrefix("12-345"), QString("12"));
    QCOMPARE(GetPrefix("-5"), QString(""));
    QCOMPARE(GetPrefix("ABC"), QString("ABC"));
    for (int i : {-5, 0, 7, 1000}) QCOMPARE(LocalIndex(i), -1);
    // The text comes back unchanged for either value of the flag, with its leading space and
    // letters kept.
    QCOMPARE(FixZip(" 1234-x", true), QString(" 1234-x"));
    QCOMPARE(FixZip("90210", false), QString("90210"));
}

// Kind 1 prints a quarter and kind 0 a span of months; the other kind tried here prints the year
// alone. Quarters and months count from 0, so quarter 1 is "2nd" and month 2 is "Mar". Month 12 is
// the January after the given year. A start date of -1 means that no dates are set and the months
// apply.
void TestPayrollRoutines::periodLine_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("quarter");
    QTest::addColumn<int>("startDate");
    QTest::addColumn<int>("startMonth");
    QTest::addColumn<int>("endMonth");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("line");
    QTest::newRow("second quarter") << 1 << 1 << 0 << 0 << 0 << "2025" << "2nd Qtr 2025";
    QTest::newRow("quarter 4 is out of range") << 1 << 4 << 0 << 0 << 0 << "2025" << "2025";
    QTest::newRow("dates give no text") << 0 << 0 << 5 << 0 << 0 << "2025" << "";
    QTest::newRow("one month") << 0 << 0 << -1 << 2 << 2 << "2025" << "Mar 25";
    QTest::newRow("the January after") << 0 << 0 << -1 << 12 << 12 << "2025" << "Jan 26";
    QTest::newRow("into next January") << 0 << 0 << -1 << 9 << 12 << "2025" << "Oct 25-Jan 26";
    // The following year is printed as a plain number, so 2005 gives "05" for October but "6" for
    // January.
    QTest::newRow("next year without zero") << 0 << 0 << -1 << 9 << 12 << "2005" << "Oct 05-Jan 6";
    QTest::newRow("month range") << 0 << 0 << -1 << 0 << 2 << "2025" << "Jan-Mar 25";
    // The end month 5 does not appear because a negative start sets both months to 0, which gives
    // the single month "Jan". periodLine() below checks that the job itself was changed.
    QTest::newRow("negative start month") << 0 << 0 << -1 << -1 << 5 << "2025" << "Jan 25";
    QTest::newRow("other kind") << 2 << 0 << -1 << 0 << 2 << "2025" << "2025";
}

void TestPayrollRoutines::periodLine()
{
    QFETCH(int, kind);
    QFETCH(int, quarter);
    QFETCH(int, startDate);
    QFETCH(int, startMonth);
    QFETCH(int, endMonth);
    QFETCH(QString, year);
    QFETCH(QString, line);
    PayrollJob job;
    job.Quarter = quarter;
    job.StartDate = startDate;
    job.EndDate = startDate;
    job.StartMonth = startMonth;
    job.EndMonth = endMonth;
    // The full name is needed: inside this class, periodLine alone means the test slot, which
    // takes no arguments.
    QCOMPARE(fw::legacy::periodLine(kind, job, year), line);
    // Only the row "negative start month" gets here. It shows that the function writes to the job
    // it is given, so a caller sees the corrected months afterwards.
    if (kind == 0 && startDate < 0 && startMonth < 0) {
        QCOMPARE(job.StartMonth, 0);
        QCOMPARE(job.EndMonth, 0);
    }
}

void TestPayrollRoutines::companyHeader()
{
    INFO info;
    info.setName("Acme Payroll");
    info.setPayYear("2025");
    INFO2 info2;
    info2.setTrade("Acme Trading");
    PayrollJob job;
    job.Quarter = 2;

    RecordingSink sink;
    CoHdr(sink, 1, job, {&info, &info2}, "Quarterly Report", false);
    // Name, title and period line are each centred on column 42 and ended, then comes one blank
    // line and the column header. Quarter 2 counts from 0 and so prints as "3rd".
    QCOMPARE(sink.calls, QStringList({"Put(Acme Payroll,42,2)", "EndLine", "Put(Quarterly Report,42,2)", "EndLine",
                                      "Put(3rd Qtr 2025,42,2)", "EndLine", "EndLine", "PutHeader"}));

    // With the trade flag set, the first line takes the trade name from the second record instead
    // of the company name.
    info.setTradeFlag(1);
    sink.calls.clear();
    CoHdr(sink, 3, job, {&info, &info2}, "T", false);
    QCOMPARE(sink.calls.first(), QString("Put(Acme Trading,42,2)"));
    // Entry 4 is the third Put, after two pairs of Put and EndLine. Kind 3 has no period text of
    // its own, so only the year is left.
    QCOMPARE(sink.calls.at(4), QString("Put(2025,42,2)"));

    sink.calls.clear();
    CoHdr(sink, 1, job, {&info, &info2}, "T", true); // text-file sinks get no header
    QVERIFY(sink.calls.isEmpty());

    // Without company records the header still has its three lines.
    sink.calls.clear();
    job.listEntries = 2;
    EmpInfo(sink, job, {}, "Employees", false);
    QCOMPARE(sink.calls.first(), QString("Put(,42,2)"));
    // Four line ends belong to the header, three for its text lines and one blank, and one more
    // follows for each of the two list entries.
    QCOMPARE(sink.calls.count("EndLine"), 4 + 2);
    sink.calls.clear();
    job.ssformat = true;
    EmpInfo(sink, job, {}, "Employees", false);
    // With ssformat set, the table call replaces everything else: no header and no ended lines.
    QCOMPARE(sink.calls, QStringList({"EmpInfoTable"}));
}

void TestPayrollRoutines::nyRecords()
{
    INFO info;
    info.setFedID("12-3456789");
    info.setName("Acme co");
    info.setAddr1("1 Main St");
    info.setCity("Albany");
    info.setState("NY");
    info.setZip("12207");
    info.setPayYear("2025");
    PayrollJob job;
    job.Quarter = 1;
    const auto recs = NYData({&info, nullptr}, job, QDate(2025, 12, 31));
    QCOMPARE(recs.size(), 2);
    for (const QByteArray& r : recs) QCOMPARE(r.size(), 512);

    // The expected record is built by offset. "1A" and the eight characters of the date put the
    // federal ID at offset 10 and the name at 20. Each following step pads with spaces up to the
    // field's start (59, 89, 114) before adding it, and the zip follows the state directly.
    // Letters are in capitals although the input is not.
    QByteArray a = "1A12/31/2512-3456789ACME CO";
    a += QByteArray(59 - a.size(), ' ') + "1 MAIN ST";
    a += QByteArray(89 - a.size(), ' ') + "ALBANY";
    a += QByteArray(114 - a.size(), ' ') + "NY12207";
    QCOMPARE(recs[0], a + QByteArray(512 - a.size(), ' '));
    QCOMPARE(recs[0].indexOf("12-3456789"), 10); // position 11, right after the date

    QVERIFY(recs[1].startsWith("1E1062025"));
    // Offsets count from 0: the nine characters "1E1062025" come first, so the ID starts at 9.
    QCOMPARE(recs[1].indexOf("12-3456789"), 9);
    QCOMPARE(recs[1].at(126), 'O');

    // With no company information the records carry only their fixed values.
    const auto empty = NYData({}, job, QDate(2025, 1, 2));
    // The space after the date is where the federal ID would start. Missing information leaves
    // blanks, so later fields keep their places.
    QVERIFY(empty[0].startsWith("1A01/02/25 "));
    QVERIFY(empty[1].startsWith("1E106 "));

    FixedRecord f("X");
    // A position counts from 1 and its sign does not shift it: -5 puts the text at offset 4, and
    // the gap after X is filled with spaces.
    f.MoveStr("abc", -5);
    QCOMPARE(f.text(), QString("X   abc"));
    FixedRecord longer(QString(600, 'z'));
    // A text longer than the record is cut, so the output keeps its fixed length of 512 bytes.
    QCOMPARE(longer.bytes().size(), 512);
}

void TestPayrollRoutines::checksResetTheRun()
{
    CheckRunState s;
    s.NumEmail = 4;
    s.needToWarnForTopCheck = s.needToWarnForBottomCheck = true;
    // The format list is cut to three entries first, so that the check below shows Checks()
    // restoring its full size and not merely leaving it alone.
    s.fmt.Val().resize(3);
    Checks(s);
    QCOMPARE(s.NumEmail, 0);
    QVERIFY(!s.needToWarnForTopCheck && !s.needToWarnForBottomCheck);
    QCOMPARE(s.fmt.Val().size(), WX_FORMAT::BlankEntries);
}

// Alignment 0 starts at the column, 1 ends just before it, and 2 centres on it using whole-number
// halves. Three letters centred on 10 start at 10 - 1 = 9; four and five letters centred on 42
// both start at 40. Text is never written over: if the line already reaches past the start, the
// new text is added at its end, and a start below 0 becomes 0.
void TestPayrollRoutines::winReportPlacing_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("line");
    QTest::newRow("left") << "" << "abc" << 10 << 0 << QString(10, ' ') + "abc";
    QTest::newRow("right") << "" << "abc" << 10 << 1 << QString(7, ' ') + "abc";
    QTest::newRow("centred") << "" << "abc" << 10 << 2 << QString(9, ' ') + "abc";
    QTest::newRow("centred four") << "" << "abcd" << 42 << 2 << QString(40, ' ') + "abcd";
    QTest::newRow("centred five") << "" << "abcde" << 42 << 2 << QString(40, ' ') + "abcde";
    QTest::newRow("column inside line") << "hello world" << "X" << 3 << 0 << "hello worldX";
    QTest::newRow("right past start") << "" << "abcdef" << 2 << 1 << "abcdef";
}

void TestPayrollRoutines::winReportPlacing()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(int, alignment);
    QFETCH(QString, line);
    WinReport r;
    r.Put(before, 0, 0);
    r.Put(text, column, alignment);
    QCOMPARE(r.LineBuffer(), line);
}

void TestPayrollRoutines::winReportPrintsEndedLines()
{
    WinReport r;
    QVERIFY(r.Open());
    // A negative count must add nothing and must not shorten the line.
    r.AddSpace(-3);
    QCOMPARE(r.LineBuffer(), QString());
    r.EndLine();
    QCOMPARE(r.TextData(), QString("\n"));
    r.Put("one", 0, 0);
    r.Put("two", 5, 0);
    r.Put("three", 20, 1);
    r.EndLine();
    // "three" ends at column 20 and so starts at 15; "one  two" is 8 long, which leaves seven
    // spaces between them.
    QCOMPARE(r.TextData(), QString("\none  two       three\n"));
    r.Put("not ended", 0, 0);

    // Without the print flag nothing reaches the print system.
    QVERIFY(!r.Close());
    QVERIFY(m_platform.printedFiles.isEmpty());

    // The same report is closed a second time. The first Close() returned false but kept the ended
    // lines, so they can still be printed.
    r.ptint_flag = true;
    r.title = "Report";
    QVERIFY(r.Close());
    QCOMPARE(r.PageNum, 1);
    QCOMPARE(m_platform.printedTexts.size(), 1);
    // The layout mode of pdftotext may change the number of spaces, so only the order of the words
    // and that they share one line are checked.
    QVERIFY(m_platform.printedTexts[0].contains(QRegularExpression("^one +two +three$", QRegularExpression::MultilineOption)));
    // The columns are made of spaces and line up on paper only in a font whose characters are
    // equally wide.
    QVERIFY(m_platform.printedFonts[0].contains("Mono"));
    QVERIFY(!m_platform.printedTexts[0].contains("not ended"));
    QVERIFY(!QFile::exists(m_platform.printedFiles[0])); // its temporary file is gone
}

void TestPayrollRoutines::fdfBytes()
{
    QCOMPARE(fdfOpening(), QByteArray("%FDF-1.2\n%\n1 0 obj\n<</FDF<</Fields["));
    QCOMPARE(fdfOpening().size(), 35);
    QCOMPARE(fdfClosing("/tmp/x/f941.fdf"),
             QByteArray("]\n/F(f941.fdf)>>>>\nendobj\ntrailer\n<</Root 1 0 R>>\n%%EOF\n"));
    // Only the name after the last slash is written; a path without a slash is used whole.
    QCOMPARE(fdfClosing("noslash.fdf"), fdfClosing("/a/noslash.fdf"));
    // Parentheses enclose a PDF string and the backslash escapes inside it, so each of them in a
    // file name needs a backslash in front.
    QVERIFY(fdfClosing("/a/b(1)\\c.fdf").contains("/F(b\\(1\\)\\\\c.fdf)"));
    // 49 ASCII bytes then a two-byte letter: the letter does not fit in 50.
    const QString longName = QString(49, 'a') + QChar(0xE9) + "b.fdf";
    QVERIFY(fdfClosing("/d/" + longName).contains("/F(" + QByteArray(49, 'a') + ")"));
    const QString astral = QString(48, 'a') + QString::fromUcs4(U"\U0001F600");
    // The sign after the 48 letters takes four bytes in UTF-8, and 48 + 4 is more than 50. It is
    // left out whole; half of it would not be valid text.
    QVERIFY(fdfClosing(astral).contains("/F(" + QByteArray(48, 'a') + ")"));

    // Only the first letter of the extension changes, which turns pdf into fdf or xdf.
    QCOMPARE(SetExtChar("/x/f941.pdf", 'f'), QString("/x/f941.fdf"));
    QCOMPARE(SetExtChar("/x/f941.pdf", 'x'), QString("/x/f941.xdf"));
}

void TestPayrollRoutines::openAndCloseFdf()
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("forms");
    QDir(tmp.path()).mkpath("year/_Reports");
    for (const char* n : {"f941.pdf", "f941_1.pdf"}) {
        QFile f(tmp.filePath(QStringLiteral("forms/") + n));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 blank");
    }
    FdfPlaces places{tmp.filePath("year/Acme 2025.db"), tmp.filePath("year/_Reports"), tmp.filePath("forms"),
                     QDate(2025, 12, 31)};

    // Index 2 leads to f941.pdf. The blank form is copied into the reports folder and the data
    // file is started beside it, so the pair stays together; the returned path is what CloseFDF()
    // needs.
    const QString fdf = OpenFDF(places, 2);
    QCOMPARE(fdf, tmp.filePath("year/_Reports/f941.fdf"));
    QVERIFY(QFile::exists(tmp.filePath("year/_Reports/f941.pdf")));
    QVERIFY(CloseFDF(fdf));
    QFile f(fdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // No fields were written between the two calls, so the file is exactly the opening followed by
    // the closing. A successful close also hands the file to the platform to be opened.
    QCOMPARE(f.readAll(), fdfOpening() + fdfClosing(fdf));
    QCOMPARE(m_platform.filesOpened, QStringList({fdf}));

    // Index 7 carries the date; without a reports folder it goes beside the database.
    places.reportsFolder = tmp.filePath("year/none");
    QCOMPARE(OpenFDF(places, 7), tmp.filePath("year/f941_12-31-25.fdf"));
    QVERIFY(m_platform.alerts.isEmpty());
}

void TestPayrollRoutines::openFdfRefusals()
{
    QTemporaryDir tmp;
    FdfPlaces places{tmp.filePath("Acme.db"), QString(), tmp.filePath("noforms"), QDate(2025, 1, 1)};
    // The answers are queued ahead of the alerts they belong to: three for the refused openings
    // and one for the failed closing.
    for (int i = 0; i < 4; ++i) m_platform.answerAlert(fw::AlertFirstButtonReturn);
    QCOMPARE(OpenFDF(places, 0), QString());
    QCOMPARE(m_platform.alerts.size(), 1);
    QCOMPARE(m_platform.alerts[0].messageText, QString("Unable to access PDF resource."));
    // The alert ends with the places searched, in order: first the forms folder, then the folder
    // of the database.
    QVERIFY(m_platform.alerts[0].informativeText.endsWith(tmp.filePath("noforms/f943.pdf") + "\n    "
                                                          + tmp.filePath("f943.pdf")));
    QCOMPARE(OpenFDF(places, 8), QString());
    QCOMPARE(OpenFDF(places, -1), QString());
    QCOMPARE(m_platform.alerts.size(), 3);

    // A closing that cannot be written is reported, and nothing is opened.
    QVERIFY(!CloseFDF(tmp.filePath("missing/dir/x.fdf")));
    QCOMPARE(m_platform.alerts.last().messageText, QString("Unable to save file."));
    QVERIFY(m_platform.filesOpened.isEmpty());
}

void TestPayrollRoutines::positionArithmetic()
{
    FormPosition p;
    p.xRes = 200;
    // Made-up measures keep the sums easy: 10 units a character for the drawn width and 5 for the
    // width used in shifting.
    p.GetWidth = [](const QString& t) { return qint32(t.size() * 10); };
    p.InchWidth = [](const QString& t) { return qint16(t.size() * 5); };
    WX_FMTVAL e;
    e.setPt(WX_XPOINT(100, 50));
    e.setWidth(50);
    p.fmt.Val()[0] = e;

    p.Put("abc", 0);
    // Positions are in hundredths and are scaled by xRes: 100 * 200 / 100 = 200, plus 30 for three
    // characters, gives 230. The offset set next is added before the scaling, so 10 moves the text
    // by 20.
    QCOMPARE(p.xEndPos, 100 * 200 / 100 + 30);
    p.xOffset = 10;
    p.Put("abc", 0);
    QCOMPARE(p.xEndPos, 110 * 2 + 30);
    p.fmt.Val()[0].setRjust(1);
    p.Put("abc", 0);
    QCOMPARE(p.xEndPos, 110 * 2 + 50 * 2); // ends at the entry's right edge

    p.fmt.Val()[1].setNoprint(1);
    // 7 is a value that no placing here would produce, so finding it again proves that the entry
    // marked noprint, and then the index beyond the list, changed nothing.
    p.xEndPos = 7;
    p.Put("abc", 1);
    QCOMPARE(p.xEndPos, 7);
    p.Put("abc", 99); // no such entry
    QCOMPARE(p.xEndPos, 7);

    p.xOffset = 0;
    p.fmtval = e;
    p.Put_Str(-1, "abcd");
    // With -1 the start moves left by the InchWidth of the text, 4 * 5 = 20. That gives (100 - 20)
    // * 2 = 160, and 40 more for the drawn text ends it at 200, the entry's own x.
    QCOMPARE(p.xEndPos, (100 - 20) * 2 + 40);
    // The shift must not stay in the entry, or each further call would move the text again.
    QCOMPARE(p.fmtval.pt().x(), qint16(100));

    p.prterr = true;
    p.Put("abc", 0);
    QVERIFY(p.stop);
    QCOMPARE(AssignValue_Fmt(e), e);
}

// The result is in cents. -1 means an empty text and -2 one that cannot be read as an amount, so
// callers must test for negative results before using the number. Commas are skipped, and missing
// decimals count as zeros.
void TestPayrollRoutines::dollarStringToInt3_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cents");
    QTest::newRow("whole") << "12" << 1200;
    QTest::newRow("one decimal") << "12.5" << 1250;
    QTest::newRow("point only") << "12." << 1200;
    QTest::newRow("commas") << "1,234.56" << 123456;
    QTest::newRow("everyday") << "3499.99" << 349999;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("three decimals") << "1.234" << -2;
    QTest::newRow("minus") << "-5" << -2;
    QTest::newRow("letter") << "12a" << -2;
    QTest::newRow("largest") << "21474836.47" << 2147483647;
    // One cent above the largest 32-bit number is refused instead of wrapping to a negative
    // amount. Leading zeros do not count towards the limit, as the last row shows.
    QTest::newRow("above 32 bits") << "21474836.48" << -2;
    QTest::newRow("far above") << "99999999999999" << -2;
    QTest::newRow("leading zeros") << "0000000000012.34" << 1234;
}

void TestPayrollRoutines::dollarStringToInt3()
{
    QFETCH(QString, text);
    QFETCH(int, cents);
    QCOMPARE(EFileTotals::dollarStringToInt3(text), cents);
}

void TestPayrollRoutines::wxStringtolonglong()
{
    EFileTotals t;
    QCOMPARE(t.wxStringtolonglong("1234"), 1234);
    // The number read is also stored in add_nec, while add_line stays as it was.
    QCOMPARE(t.add_nec(), 1234);
    QCOMPARE(t.add_line(), 0);
    // Reading stops at the first character that is not a digit. A text that starts with anything
    // else gives 0, and so does a number too large for 64 bits; the result alone cannot tell these
    // from a real 0.
    QCOMPARE(t.wxStringtolonglong("77 apples"), 77);
    QCOMPARE(t.wxStringtolonglong(""), 0);
    QCOMPARE(t.wxStringtolonglong("-12"), 0);
    QCOMPARE(t.wxStringtolonglong("x12"), 0);
    QCOMPARE(t.wxStringtolonglong("99999999999999999999"), 0);
}

FW_TEST_MAIN(TestPayrollRoutines)
#include "tst_payrollroutines.moc"
