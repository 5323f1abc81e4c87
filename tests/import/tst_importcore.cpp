// The widget-free import core: reading and cutting files, the caption lists,
// the column choice, the two employee mappings and the employee import run
// against a temporary company database with scripted answers.
#include "editors/forms/FormRules.h"
#include "import/EmployeeImport.h"
#include "import/EmployeeMapping.h"
#include "import/FirstLine.h"
#include "import/ImportCaptions.h"
#include "import/ImportFile.h"
#include "import/ImportReport.h"
#include "import/ImportSelection.h"
#include "platform/JobProgress.h"
#include "platform/MessageBoxService.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"
#include "editors/forms/FieldRules.h"
#include "tests/import/ImportCaps.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QQueue>
#include <QtTest>

using namespace fw::import;

namespace {

// Text as UTF-16 bytes in either order, without a byte-order mark.
QByteArray utf16(const char16_t* text, bool bigEndian)
{
    // Every UTF-16 unit gives two bytes: U+00E9 becomes 00 E9 in big-endian order and E9 00 in
    // little-endian order. The loop ends at the literal's terminating zero, so text holding U+0000
    // cannot be written with it, and a caller that wants a byte-order mark has to put it in front
    // itself.
    QByteArray out;
    for (const char16_t* c = text; *c; ++c) {
        // The shift and the mask cut the unit into its halves before either is narrowed to char,
        // so the result doesn't depend on the byte order of the machine that runs the test.
        const char hi = char(*c >> 8), lo = char(*c & 0xff);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// Gives the cells of line i for a comparison. QList::value answers a default-constructed line for
// an index past the end, so a file that was cut into too few lines fails as a difference of field
// lists instead of stopping the program on an index assertion.
QStringList fieldsOf(const QList<ImportLine>& lines, int i)
{
    return lines.value(i).fields;
}

// Builds the context for the 1095-B mapper as a run would for one of two column choices. The first
// argument is the list of chosen captions, the second the caption looked for in it, so `middle`
// decides whether a first-name cell such as "Ann Beth" is split or left whole.
MappingContext genCtx(bool middle = false)
{
    return MappingContext::make(middle ? QStringList{QStringLiteral("Middle Name of responsible individual")}
                                       : QStringList(),
                                QStringLiteral("Middle Name of responsible individual"), false);
}

// The same for the 1095-C mapper, with the separator added, because the all-year safe harbor is
// read differently by file kind: a lone "C" becomes "2C" in a comma file and is refused in a tab
// file. The caption differs from the 1095-B one, so the two contexts can't stand in for one
// another.
MappingContext aleCtx(bool comma = false, bool middle = false)
{
    return MappingContext::make(middle ? QStringList{QStringLiteral("Middle Name of employee (Initial)")} : QStringList(),
                                QStringLiteral("Middle Name of employee (Initial)"), comma);
}

} // namespace

// Tests run on their own temporary environment and an unopened database handle, both made by
// init() for each test and data row. Those that need a company call openCompany(), which copies a
// template made once; imports then run through runEmployeeImport() with a ScriptedQuestions object
// that gives the user's answers and records what was shown. Checks compare that record, the
// returned counts and what the database holds afterwards. Employee records are addressed by key,
// the first one in a new copy being 0.
class TestImportCore : public QObject {
    Q_OBJECT
    fw::test::TestEnv* m_env = nullptr;
    // Constructed but not opened, so tests of the mapping and cutting rules cost no database. A
    // test that reads or writes through it has to call openCompany() first; cleanup() deletes it.
    CompanyDatabase* m_db = nullptr;

    // Returns the full path, ready to hand to ScriptedQuestions::file or readImportFile(). The
    // name may contain a folder, as "list #2.txt" under its own folder does in the test of odd
    // paths, and a second write of the same name within a loop replaces the earlier content.
    QString write(const QString& name, const QByteArray& bytes) { return m_env->writeFile(name, bytes); }

    // The order of `selected` is the order of the file's columns: cell n of a line goes to the
    // n-th caption given here. The setup imports for employer 0; a test that needs more employers
    // adds them to the result, as the conflict test does with selectedCompanies.
    static EmployeeImportSetup setup(ImportKind kind, Separator sep, const QStringList& selected)
    {
        return employerZeroSetup(kind, sep, selected);
    }
    // Made once for the whole class and copied for each database a test opens, so every copy
    // starts from the same state. Tests rely on that when they expect the first stored employee
    // under key 0.
    CompanyTemplate m_template;

    // The name is taken relative to the current environment, so two names within one test give two
    // independent company files. The tests that compare an import against a second database depend
    // on this.
    bool openCopy(CompanyDatabase& db, const QString& name) { return m_template.openCopy(db, m_env->path(name)); }
    void openCompany()
    {
        // Guards against opening the handle twice: a test, or a helper it calls, may ask for the
        // company again without losing what was stored through the first opening.
        if (!m_db->IsReady())
            QVERIFY(openCopy(*m_db, QStringLiteral("Company 2025.db")));
    }
    // Counts rows directly in a table, past the record classes, so leftovers of a run that should
    // have stored nothing show even where no record can be read from them. The recipient_B tables
    // belong to the 1095-B import and the recipient_C tables to the 1095-C import.
    int count(const char* table) { return rowCount(*m_db, table); }

private slots:
    // Runs once before the first test. The environment here lives just for the making of the
    // template and is gone when the function returns, while m_template stays usable by the
    // environments init() makes later.
    void initTestCase()
    {
        fw::test::TestEnv env;
        QVERIFY(m_template.make());
    }
    // Qt Test calls this before every test function and again for every data row, so nothing
    // stored by one row can be matched by the next. Without that, the second row of a duplicate
    // test would find the first row's people on file.
    void init()
    {
        m_env = new fw::test::TestEnv;
        m_db = new CompanyDatabase;
    }
    // The handle goes before the environment, because its open file lies in the folder the
    // environment owns. Qt Test runs this after a failed row too, so a failure in the middle of a
    // test leaves nothing for the next one.
    void cleanup()
    {
        delete m_db;
        delete m_env;
    }

    // ---- the caption lists are a stored format ----------------------------

    void captionLists_data()
    {
        // `kind` is the number of an ImportKind: 0 and 1 are the employer lists of the B and C
        // forms, 2 and 3 the employee lists. The positions matter beyond this table, since saved
        // choices and the mappers address a column by its place in the list.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("caption");
        QTest::newRow("B employer first") << 0 << 20 << 0 << "Employer's Name";
        QTest::newRow("B employer 11") << 0 << 20 << 11 << "Employer identification number(EIN).";
        QTest::newRow("B employer last") << 0 << 20 << 19 << "Address not in U.S. - Checkbox";
        QTest::newRow("C employer 24") << 1 << 153 << 24 << "98% Offer Method";
        QTest::newRow("C employer 25") << 1 << 153 << 25 << "Essential Coverage Offer All 12 Months If Yes";
        // The captions are compared letter by letter, including the missing blank before "May" and
        // the two after it. May at 51 and June at 56 show the step of five positions from month to
        // month in this list.
        QTest::newRow("C employer May no") << 1 << 153 << 51 << "Essential Coverage OfferMay  If No";
        QTest::newRow("C employer Jun no") << 1 << 153 << 56 << "Essential Coverage Offer Jun If No";
        QTest::newRow("C employer Dec agg") << 1 << 153 << 89 << "Aggregated Group Dec";
        // Name1 at 90 and EIN30 at 149 mark the ends of a stretch of sixty positions, directly
        // after December's last caption at 89. An extra or missing caption in between would move
        // EIN30 off its place.
        QTest::newRow("C employer Name1") << 1 << 153 << 90 << "Name1";
        QTest::newRow("C employer EIN30") << 1 << 153 << 149 << "EIN30";
        QTest::newRow("C employer last") << 1 << 153 << 152 << "Address not in U.S. -Checkbox";
        QTest::newRow("B employee SSN") << 2 << 337 << 7 << "Social security number(SSN or other TIN)";
        QTest::newRow("B employee cov1") << 2 << 337 << 11 << "First Name of CoveredIndividual1";
        // Covered individuals of the 1095-B start at 11 and take 18 columns apiece, December being
        // the last: 11 + 17 = 28 for the first and 11 + 18 * 17 + 17 = 334 for the eighteenth. The
        // country follows at 335.
        QTest::newRow("B employee DEC1") << 2 << 337 << 28 << "DEC1";
        QTest::newRow("B employee DEC18") << 2 << 337 << 334 << "DEC18";
        QTest::newRow("B employee country") << 2 << 337 << 335 << "7a.Country";
        QTest::newRow("C employee 12") << 3 << 389 << 12 << "Section 4980H Safe Harbor and Other Relief ALL12M";
        QTest::newRow("C employee Jan zip") << 3 << 389 << 17 << "JANZIP";
        // The 1095-C months take four columns from January's offer at 14 onwards, so December's
        // offer stands at 14 + 4 * 11 = 58. Other tests use 14, 15, 16 and 17 for January's offer,
        // contribution, safe harbor and ZIP.
        QTest::newRow("C employee Dec offer") << 3 << 389 << 58 << "Offer of Coverage Dec";
        QTest::newRow("C employee self") << 3 << 389 << 62 << "Is Employee Provided Self Insured Coverage";
        QTest::newRow("C employee cov13") << 3 << 389 << 279 << "First Name of CoveredIndividual13";
        // Covered rows of this list start at 63 with 18 columns apiece, so the thirteenth covers
        // 279 to 296. The country and the address checkbox then stand at 297 and 298, and the
        // fourteenth starts at 299. The plain formula 63 + 18 * k therefore holds up to the
        // thirteenth row and is off by two from there on.
        QTest::newRow("C employee DEC13") << 3 << 389 << 296 << "DEC13";
        QTest::newRow("C employee not in US") << 3 << 389 << 298 << "Address not in U.S. -Checkbox";
        QTest::newRow("C employee cov14") << 3 << 389 << 299 << "First Name of CoveredIndividual14";
        QTest::newRow("C employee last") << 3 << 389 << 388 << "DEC18";
    }
    void captionLists()
    {
        QFETCH(int, kind);
        QFETCH(int, size);
        QFETCH(int, position);
        QFETCH(QString, caption);
        const QStringList& list = captions(ImportKind(kind));
        // The size is compared first: if it is wrong the test returns here, and the at() below is
        // not reached with an index the list may not have.
        QCOMPARE(list.size(), size);
        QCOMPARE(list.at(position), caption);
        QCOMPARE(QSet<QString>(list.begin(), list.end()).size(), size); // positions are unambiguous
    }

    // ---- reading and cutting ----------------------------------------------

    void lineEnds_data()
    {
        // `numbers` holds the line of the file on which each kept row begins, not the index of the
        // row. Messages to the user name these lines, so blank rows and line breaks inside quotes
        // have to be counted even though they give no row of their own.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("separator"); // 0 tab, 1 comma
        QTest::addColumn<QStringList>("joined"); // each line's fields joined by "|"
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("LF, last piece empty") << QByteArray("a\tb\nc\td\n") << 0 << QStringList{"a|b", "c|d"}
                                              << QList<int>{1, 2};
        // A file that stops without a line end still gives its last line, and that line may have
        // fewer cells than the one before: cutting doesn't fill up the missing ones.
        QTest::newRow("no final LF") << QByteArray("a\tb\nc") << 0 << QStringList{"a|b", "c"} << QList<int>{1, 2};
        QTest::newRow("CR LF with a blank CR LF line") << QByteArray("a\r\nb\r\n\r\n") << 0 << QStringList{"a", "b"}
                                                      << QList<int>{1, 2};
        QTest::newRow("CR alone") << QByteArray("a\tb\rc\td\r") << 0 << QStringList{"a|b", "c|d"} << QList<int>{1, 2};
        QTest::newRow("blank middle line skipped") << QByteArray("a\n\nb\n  \nc\n") << 0 << QStringList{"a", "b", "c"}
                                                   << QList<int>{1, 3, 5};
        QTest::newRow("first line empty") << QByteArray("\nx\n") << 0 << QStringList{"x"} << QList<int>{2};
        QTest::newRow("empty text") << QByteArray("") << 0 << QStringList{} << QList<int>{};
        // Tab text quoted as spreadsheets write it: the quotes go, a quoted
        // cell keeps its tabs and line breaks.
        QTest::newRow("tab quoted comma") << QByteArray("\"Sample, Jr.\"\tc\n") << 0 << QStringList{"Sample, Jr.|c"}
                                          << QList<int>{1};
        QTest::newRow("tab quoted tab and line break")
            << QByteArray("\"1 Elm\tApt 2\r\nRear\"\t2C\r\nBob\t\"say \"\"hi\"\"\"\r\n") << 0
            << QStringList{"1 Elm\tApt 2\nRear|2C", "Bob|say \"hi\""} << QList<int>{1, 3};
        // A quote opens a quoted cell only where the cell begins. After the 5 it is an inch mark
        // like any other character, so the tab behind it still separates two cells.
        QTest::newRow("tab inner quote is text") << QByteArray("5\" pipe\tx\n") << 0 << QStringList{"5\" pipe|x"}
                                                 << QList<int>{1};
        // The blank after the second comma stays in the cell. Cutting hands over text as written;
        // taking blanks off is left to the mapping of the individual columns and to the pass after
        // a 1095-B import.
        QTest::newRow("csv unquoted") << QByteArray("Ann,Lee, Elm St\n") << 1 << QStringList{"Ann|Lee| Elm St"}
                                      << QList<int>{1};
        QTest::newRow("csv quoted comma") << QByteArray("\"Smith, Jr.\",Bob\n") << 1 << QStringList{"Smith, Jr.|Bob"}
                                          << QList<int>{1};
        QTest::newRow("csv doubled quote") << QByteArray("\"say \"\"hi\"\"\",x\n") << 1
                                           << QStringList{"say \"hi\"|x"} << QList<int>{1};
        QTest::newRow("csv inner quote is text") << QByteArray("ab\"c,d\n") << 1 << QStringList{"ab\"c|d"}
                                                 << QList<int>{1};
        // The comma at the end opens a third cell that is empty. It must not be dropped, because
        // the number of cells is later compared with that of the other rows to find values torn
        // apart by a comma.
        QTest::newRow("csv trailing comma") << QByteArray("a,b,\n") << 1 << QStringList{"a|b|"} << QList<int>{1};
        QTest::newRow("csv quoted line break is a blank") << QByteArray("\"1 Elm\r\nApt 2\",x\r\ny,z\r\n") << 1
                                                          << QStringList{"1 Elm Apt 2|x", "y|z"} << QList<int>{1, 3};
        QTest::newRow("csv quoted LF is a blank") << QByteArray("\"a\nb\",x\n") << 1 << QStringList{"a b|x"}
                                                  << QList<int>{1};
        // CR, LF and CR LF end a row wherever they stand outside quotes, in
        // any mix, as spreadsheets read them; inside quotes each is one
        // line break of the cell.
        QTest::newRow("a CR alone in a CR LF tab file") << QByteArray("Ann\t1\rBob\t2\r\nCal\t3\r\n") << 0
                                                        << QStringList{"Ann|1", "Bob|2", "Cal|3"} << QList<int>{1, 2, 3};
        // The third line ends in CR LF and counts once, giving 1 to 4. Deciding on one kind of
        // line end from the start of the file would join or split rows here.
        QTest::newRow("LF, CR and CR LF mixed") << QByteArray("a,1\nb,2\rc,3\r\nd,4") << 1
                                                << QStringList{"a|1", "b|2", "c|3", "d|4"} << QList<int>{1, 2, 3, 4};
        // The CR LF sits inside quotes in a file whose rows end in CR alone. It becomes one blank
        // of the cell and adds one to the line count, so the second row is numbered 3.
        QTest::newRow("CR rows, a quoted CR LF") << QByteArray("a,\"x\r\ny\",1\rb,c,2\r") << 1
                                                 << QStringList{"a|x y|1", "b|c|2"} << QList<int>{1, 3};
        QTest::newRow("CR rows, a quoted CR in tab text") << QByteArray("a\t\"x\ry\"\t1\rb\tc\t2\r") << 0
                                                          << QStringList{"a|x\ny|1", "b|c|2"} << QList<int>{1, 3};
        QTest::newRow("CR CR LF: an empty row between") << QByteArray("a,1\r\r\nb,2\r\n") << 1
                                                        << QStringList{"a|1", "b|2"} << QList<int>{1, 3};
        // Quotes as spreadsheets read them: blanks before an opening quote
        // are skipped and those after its closing quote kept; text after a
        // closing quote makes the cell what is written, quotes and all.
        QTest::newRow("blanks around a quoted cell") << QByteArray("a,  \"q,r\" ,b\n") << 1
                                                     << QStringList{"a|q,r |b"} << QList<int>{1};
        // Once text follows the closing quote, the quotes no longer protect anything. The last
        // piece, "b,c"d, is therefore cut at its comma into two cells, one beginning with a quote
        // and the other ending in d with a quote inside.
        QTest::newRow("text after a closing quote") << QByteArray("\"Bud\" Place,\"p\"\"q\" x,\"b,c\"d\n") << 1
                                                    << QStringList{"\"Bud\" Place|\"p\"\"q\" x|\"b|c\"d"}
                                                    << QList<int>{1};
        // The empty quotes give an empty cell, and the row is kept because its other cells hold
        // text. Compare the row of nothing but quoted empty cells below, which is skipped.
        QTest::newRow("an empty quoted cell") << QByteArray("d,\"\",e\n") << 1 << QStringList{"d||e"}
                                              << QList<int>{1};
        QTest::newRow("comma-only rows skipped") << QByteArray("a,b\r\n,,,\r\n , ,\r\nc,d\r\n,,\r\n") << 1
                                                 << QStringList{"a|b", "c|d"} << QList<int>{1, 4};
        QTest::newRow("tab-only rows skipped") << QByteArray("a\tb\n\t\t\nc\td\n") << 0
                                               << QStringList{"a|b", "c|d"} << QList<int>{1, 3};
        QTest::newRow("quoted empty cells skipped") << QByteArray("\"\",\"\"\na\n") << 1 << QStringList{"a"}
                                                    << QList<int>{2};
        QTest::newRow("csv CR alone") << QByteArray("a,b\rc,d") << 1 << QStringList{"a|b", "c|d"} << QList<int>{1, 2};
        QTest::newRow("csv blank line") << QByteArray("a\r\n\r\nb\r\n") << 1 << QStringList{"a", "b"}
                                        << QList<int>{1, 3};
    }
    void lineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, separator);
        QFETCH(QStringList, joined);
        QFETCH(QList<int>, numbers);
        // Bytes go through the same two steps as in a run: decoding first, then cutting by the
        // given separator. An empty input is reported as a problem by the decoder, and cutting
        // such a text gives no lines.
        const QList<ImportLine> lines =
            splitImportLines(decodeImportBytes(bytes), separator ? Separator::Comma : Separator::Tab);
        QStringList got;
        QList<int> gotNumbers;
        for (const ImportLine& l : lines) {
            // Joining by "|" makes one readable string of a row, and no input above contains that
            // character, so a wrongly placed cell border can't hide in it.
            got << l.fields.join(QLatin1Char('|'));
            gotNumbers << l.number;
        }
        QCOMPARE(got, joined);
        QCOMPARE(gotNumbers, numbers);
    }

    // The text is decoded and cut a megabyte at a time: a CR LF that falls
    // on either side of such a boundary is one line end.
    void crLfAcrossDecodingSteps()
    {
        // With 1 MB - 2 letters in front, the CR LF fills the last two bytes of the first
        // megabyte. With 1 MB - 1 the CR is the last byte of one step and the LF the first of the
        // next. With exactly 1 MB both fall into the second step.
        for (qsizetype before : {1024 * 1024 - 2, 1024 * 1024 - 1, 1024 * 1024}) {
            QByteArray bytes(before, 'a');
            bytes += "\r\nb\r\nc";
            QList<int> numbers;
            for (const ImportLine& l : splitImportLines(decodeImportBytes(bytes), Separator::Comma))
                numbers << l.number;
            // If the divided pair were taken for two line ends, an empty line would be counted
            // between them, and the numbers would read 1, 3 and 4.
            QCOMPARE(numbers, (QList<int>{1, 2, 3}));
        }
    }

    void decoding_data()
    {
        // `first` is the first cell of the first line and is compared only where the text decodes.
        // In the rows with a problem it is left empty, since no text is to be used from such a
        // file.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("first");
        QTest::newRow("utf8") << QByteArray("Jos\xc3\xa9\n") << int(ReadProblem::None) << QString::fromUtf8("Jos\xc3\xa9");
        // The literal is written in two pieces because a hex escape takes as many hex digits as
        // follow: without the gap, the "A" of "Ann" would be read as part of the last byte.
        QTest::newRow("bom dropped") << QByteArray("\xef\xbb\xbf" "Ann\n") << int(ReadProblem::None) << "Ann";
        // A single E9 byte followed by a line end is no UTF-8 sequence. The file is refused as a
        // whole, where guessing a code page could store wrong letters in names.
        QTest::newRow("code page") << QByteArray("Jos\xe9\n") << int(ReadProblem::NotUtf8) << QString();
        QTest::newRow("empty") << QByteArray() << int(ReadProblem::Empty) << QString();
        QTest::newRow("only blank lines") << QByteArray("\r\n \r\n") << int(ReadProblem::Empty) << QString();
        QTest::newRow("utf16 LE with mark") << (QByteArray("\xff\xfe") + utf16(u"Jos\u00e9\tLee\r\n", false))
                                            << int(ReadProblem::None) << QString::fromUtf8("Jos\xc3\xa9");
        QTest::newRow("utf16 BE with mark") << (QByteArray("\xfe\xff") + utf16(u"Jos\u00e9\tLee\r\n", true))
                                            << int(ReadProblem::None) << QString::fromUtf8("Jos\xc3\xa9");
        // Latin letters in UTF-16 have a zero as every second byte, so this file would also meet
        // the check for NUL bytes. The problem expected is the more telling one, which says what
        // the file is.
        QTest::newRow("utf16 LE without mark") << utf16(u"Ann\tLee\r\n", false) << int(ReadProblem::Utf16WithoutMark)
                                               << QString();
        QTest::newRow("utf16 BE without mark") << utf16(u"Ann\tLee\r\n", true) << int(ReadProblem::Utf16WithoutMark)
                                               << QString();
        // The zero byte is added as a char of its own, because a QByteArray made from a plain
        // literal ends at the first zero and would lose what follows.
        QTest::newRow("a NUL byte in UTF-8 text") << (QByteArray("Ann\tLee\nBob\tR") + '\0' + "ay\n") << int(ReadProblem::NulByte)
                                                  << QString();
        // C3 opens a two-byte character whose second byte is not there. Since the text ends at
        // that point, the file counts as cut short; the same kind of gap in the middle of a text,
        // as in the last row, is reported as not being UTF-8.
        QTest::newRow("utf8 cut short at the end") << QByteArray("Ann\tJos\xc3") << int(ReadProblem::CutInCharacter)
                                                   << QString();
        QTest::newRow("utf8 cut in a three-byte character")
            << QByteArray("Ann\t\xe2\x82") << int(ReadProblem::CutInCharacter) << QString();
        // Taking one byte off leaves an odd number of them, half a UTF-16 unit at the end. That is
        // told as a cut file, although what comes before the last letter would be readable.
        QTest::newRow("utf16 cut in a character") << (QByteArray("\xff\xfe") + utf16(u"Ann\tLee", false)).chopped(1)
                                                  << int(ReadProblem::CutInCharacter) << QString();
        QTest::newRow("code page letter before the end") << QByteArray("Jos\xe9 Lee\n") << int(ReadProblem::NotUtf8)
                                                         << QString();
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, problem);
        QFETCH(QString, first);
        const ImportText t = decodeImportBytes(bytes);
        // The problem is compared as a number so that a mismatch prints both values. Lines are cut
        // only for a text without a problem, because first() needs a list that isn't empty.
        QCOMPARE(int(t.problem), problem);
        if (problem == int(ReadProblem::None))
            QCOMPARE(splitImportLines(t, Separator::Tab).first().fields.first(), first);
    }

    void unreadableAndOddPaths()
    {
        // No file of that name was written, and an unreadable path is to come back as a problem of
        // the text, with nothing thrown and no message shown at this level.
        QCOMPARE(int(readImportFile(m_env->path(QStringLiteral("missing.txt"))).problem), int(ReadProblem::Unreadable));
        // The path has a folder with a blank and a letter outside ASCII, and a file name with "#",
        // which a path treated as a URL would cut off. Reading has to use it as it stands.
        const QString odd = write(QString::fromUtf8("Pay r\xc3\xb4ll/list #2.txt"), "Ann\tLee\n");
        const ImportText t = readImportFile(odd);
        QCOMPARE(int(t.problem), int(ReadProblem::None));
        QCOMPARE(fieldsOf(splitImportLines(t, Separator::Tab), 0), (QStringList{"Ann", "Lee"}));
    }

    // Follows a choice from captions to positions to cells. selectedPositions() turns the chosen
    // captions into list positions in the order chosen, and columnFields() pairs the cells of a
    // line with them one by one, so the shorter of the two decides how many pairs there are.
    void columnRule()
    {
        const QStringList available = captions(ImportKind::AleEmployee);
        const QStringList selected = caps(ImportKind::AleEmployee, {2, 0, 4, 5, 6});
        const QList<int> positions = selectedPositions(selected, available);
        QCOMPARE(positions, (QList<int>{2, 0, 4, 5, 6}));
        QCOMPARE(columnFields({"a", "b", "c"}, positions).size(), 3); // fewer fields: the rest unset
        // Seven cells meet five columns and give five pairs. The second cell, "b", belongs to
        // position 0, because that column was chosen second: the order of choosing counts, not the
        // order of the list.
        const QList<ColumnField> many = columnFields({"a", "b", "c", "d", "e", "f", "g"}, positions);
        QCOMPARE(many.size(), 5); // surplus fields ignored
        QCOMPARE(many.at(1).position, 0);
        QCOMPARE(many.at(1).text, QStringLiteral("b"));
    }

    // ---- selection and saved choices ---------------------------------------

    void selectionEditing()
    {
        // Positions go in and captions come out, in the order chosen. The employee selection keeps
        // that order because it says which cell of the file belongs to which column.
        ImportSelection s(ImportKind::AleEmployee);
        QVERIFY(s.add({4}));
        QVERIFY(s.add({0}));
        // A caption can be chosen once. add() answers false for one that is there already, and the
        // list stays as it was, as the comparison two lines further on shows.
        QVERIFY(!s.add({4})); // already chosen
        QVERIFY(s.add({9, 7})); // several rows: position order
        QCOMPARE(s.selected(), caps(ImportKind::AleEmployee, {4, 0, 7, 9}));
        // For an employee list, addAll() keeps the four already chosen in front and appends the
        // rest in list order. Position 0 is taken already, so the first one appended, at index 4,
        // is position 1.
        s.addAll();
        QCOMPARE(s.selected().size(), 389);
        QCOMPARE(s.selected().mid(0, 4), caps(ImportKind::AleEmployee, {4, 0, 7, 9}));
        QCOMPARE(s.selected().at(4), captions(ImportKind::AleEmployee).at(1));
        // The argument is an index into the choice, not a caption position. Index 1 held position
        // 0; with it gone, position 7 moves up into its place.
        s.remove(1);
        QCOMPARE(s.selected().at(1), captions(ImportKind::AleEmployee).at(7));
        s.removeAll();
        QVERIFY(s.isEmpty());

        // The employer lists behave differently: choosing everything discards the order built so
        // far and gives the plain order of the list, so 5 before 0 doesn't survive.
        ImportSelection employer(ImportKind::AleEmployer);
        employer.add({5});
        employer.add({0});
        employer.addAll(); // replaces, in position order
        QCOMPARE(employer.selected(), captions(ImportKind::AleEmployer));

        ImportSelection gen(ImportKind::GenEmployee);
        gen.add({30});
        // The preset replaces position 30 chosen before it. It stands for first name, last name,
        // street, city, state, ZIP and SSN, and leaves out the middle name at position 1.
        gen.usePayrollPreset();
        QCOMPARE(gen.positions(), (QList<int>{0, 2, 3, 4, 5, 6, 7}));
    }

    // A window opened and closed with its choice unchanged writes nothing
    // to the file: a table that refuses every write (as a file another
    // program holds would) is no failure then; a changed choice still
    // writes, and its refusal is told.
    void unchangedChoiceWritesNothing_data() { savedChoicePerDatabase_data(); }
    void unchangedChoiceWritesNothing()
    {
        openCompany();
        QFETCH(int, kind);
        // The stored choice has a table per kind, the first without a number: kind 0 uses
        // importFields and kind 3 uses importFields3. The triggers below have to sit on the table
        // that the kind under test writes.
        const QString table = QStringLiteral("importFields%1").arg(kind == 0 ? QString() : QString::number(kind));
        // The braces are needed: with parentheses in their place, this line would declare a
        // function named first with a parameter named kind, and the calls below wouldn't compile.
        ImportSelection first{ImportKind(kind)};
        first.add({5});
        first.add({2});
        QVERIFY(!first.save(m_db).failed());
        // From here on the table refuses deleting and inserting. Any attempt to write the choice
        // again, even with the same content, ends in a failure, so a save that succeeds proves
        // that nothing was written.
        QVERIFY(m_db->db().exec(QStringLiteral("create trigger held_d before delete on %1 begin select raise(abort, "
                                               "'held'); end; create trigger held_i before insert on %1 begin "
                                               "select raise(abort, 'held'); end;")
                                    .arg(table)));
        // A new object stands for the window opened again. It has to learn from load() what the
        // file holds; only with that can the following save() tell that nothing differs.
        ImportSelection again{ImportKind(kind)};
        QVERIFY(!again.load(m_db).failed());
        QCOMPARE(again.positions(), (QList<int>{5, 2}));
        QVERIFY(!again.save(m_db).failed());
        // One more position makes the choice differ from the file, so the write is tried and
        // refused. If that failure had marked the new choice as kept, the second save would find
        // nothing to do and report success for a choice that is stored nowhere.
        again.add({0});
        QVERIFY(again.save(m_db).failed());
        QVERIFY(again.save(m_db).failed()); // not taken as kept after its failure
    }

    void savedChoicePerDatabase_data()
    {
        // Four rows, one for each ImportKind by its number. The test of unchanged choices borrows
        // this table, so a row added here runs there as well.
        QTest::addColumn<int>("kind");
        QTest::newRow("B employer") << 0;
        QTest::newRow("C employer") << 1;
        QTest::newRow("B employees") << 2;
        QTest::newRow("C employees") << 3;
    }
    void savedChoicePerDatabase()
    {
        openCompany();
        QFETCH(int, kind);
        ImportSelection s{ImportKind(kind)};
        s.add({5});
        s.add({2});
        s.add({0});
        QVERIFY(!s.save(m_db).failed());

        // A second company file with a choice of its own. Loading from one and then from the other
        // into the same object shows that the choice comes from the file asked and that load()
        // replaces what the object held.
        CompanyDatabase other;
        QVERIFY(openCopy(other, QStringLiteral("Other 2025.db")));
        ImportSelection o{ImportKind(kind)};
        o.add({3});
        QVERIFY(!o.save(&other).failed());

        ImportSelection back{ImportKind(kind)};
        QVERIFY(!back.load(m_db).failed());
        QCOMPARE(back.positions(), (QList<int>{5, 2, 0})); // the stored column order
        QVERIFY(!back.load(&other).failed());
        QCOMPARE(back.positions(), (QList<int>{3}));

        // Positions outside the list are skipped; an empty choice saves empty.
        QVERIFY(m_db->db().exec(QStringLiteral("delete from importFields2; delete from importFields3;")));
        // The list has 389 captions with positions 0 to 388, so 389 lies just past its end and -1
        // just before its start. Loading drops both and keeps 1 and 4 in their order.
        QVERIFY(m_db->InsertCompImportList3({1, 389, -1, 4}));
        ImportSelection ale(ImportKind::AleEmployee);
        ale.load(m_db);
        QCOMPARE(ale.positions(), (QList<int>{1, 4}));
        // An empty choice has to be stored as empty. The position added afterwards is there to be
        // overwritten: if load() took an empty table to mean nothing to load, position 1 would
        // remain.
        ale.removeAll();
        QVERIFY(!ale.save(m_db).failed());
        ale.add({1});
        ale.load(m_db);
        QVERIFY(ale.isEmpty());

        // With no company file open (as during an employer import) only the
        // employer windows keep their choice, each its own, in the user's
        // file; the employee windows have nowhere to keep one, which is no
        // failure.
        CompanyDatabase closed;
        // Kinds 0 and 1 are the employer lists. Their choice can be kept in the user's file when
        // no company is open; for 2 and 3 the same calls succeed without keeping anything.
        const bool employer = kind < 2;
        const QString file = m_env->path(QStringLiteral("home/.config/Fennowick/Employer Import Columns.txt"));
        ImportSelection none{ImportKind(kind)};
        none.add({4});
        none.add({1});
        QVERIFY(!none.save(&closed).failed());
        // The exclusive or swaps 0 with 1 and 2 with 3, giving the other window of the same pair.
        // For employers both choices go into one file, so saving the second must leave the first
        // as it was.
        ImportSelection otherWindow{ImportKind(kind ^ 1)};
        otherWindow.add({2});
        // A null store is treated like a database that isn't open. Both forms are used here and in
        // the loads below, and they have to lead to the same place.
        QVERIFY(!otherWindow.save(nullptr).failed());
        QCOMPARE(QFileInfo::exists(file), employer);
        ImportSelection reopened{ImportKind(kind)};
        QVERIFY(!reopened.load(&closed).failed());
        QCOMPARE(reopened.positions(), employer ? (QList<int>{4, 1}) : QList<int>{});
        QVERIFY(!reopened.load(nullptr).failed());
        QCOMPARE(reopened.positions(), employer ? (QList<int>{4, 1}) : QList<int>{});
        // The mask 0x0077 covers the read, write and execute bits of the group and of others in
        // QFileDevice::Permissions, so the file may be open to its owner only.
        if (employer)
            QCOMPARE(QFile::permissions(file) & 0x0077, QFileDevice::Permissions{});
    }

    // A choice that could not be read or kept answers why, naming the file;
    // the choice kept before stays as it was.
    void choiceNotReadOrKeptSaysWhy_data()
    {
        // The kind decides where the choice is stored: 0 and 1 go to the user's file, 3 to the
        // company file. The obstacle is a plain word that the test body turns into a blocked path
        // or a size limit.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("employer: a folder where the file goes") << 1 << "folder at the file";
        QTest::newRow("employer: a file where its folder goes") << 0 << "file at the folder";
        QTest::newRow("employees: the company file may not grow") << 3 << "size limit";
    }
    void choiceNotReadOrKeptSaysWhy()
    {
        QFETCH(int, kind);
        QFETCH(QString, obstacle);
        const QString folder = m_env->path(QStringLiteral("home/.config/Fennowick"));
        const QString file = folder + QStringLiteral("/Employer Import Columns.txt");
        CompanyDatabase* store = nullptr;
        if (kind >= 2) {
            openCompany();
            store = m_db;
        }
        // Stored before the obstacle is put up, so there is an earlier choice that a failed save
        // could damage. For a file in the folder's place this is left out, because saving would
        // create the very folder that has to be missing.
        ImportSelection before{ImportKind(kind)};
        before.add({3});
        if (obstacle != QLatin1String("file at the folder"))
            QVERIFY(!before.save(store).failed());

        ImportSelection s{ImportKind(kind)};
        s.add({1});
        fw::Failure kept;
        if (obstacle == QLatin1String("size limit")) {
            // The limit object is confined to this block together with the one save it is meant to
            // disturb. Loading further down happens after it has gone out of scope.
            fw::test::FileSizeLimit limit(0);
            QVERIFY(limit.set());
            kept = s.save(store);
        } else {
            if (obstacle == QLatin1String("folder at the file")) {
                // The kept file makes way for a folder of the same name. Such a path exists but
                // can be neither written nor read as a file, so both save and load meet it.
                QVERIFY(QFile::remove(file));
                QVERIFY(QDir().mkpath(file));
            } else {
                // Creates the parent only. The folder itself has to be absent, which the next line
                // checks, so that a plain file can take its name and the program can't create its
                // folder there.
                QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
                QVERIFY(!QFileInfo::exists(folder));
                QFile blocker(folder);
                QVERIFY(blocker.open(QIODevice::WriteOnly));
            }
            kept = s.save(store);
        }
        QVERIFY(kept.failed());
        // The failure has to name what is in the way: the company file for employees, the blocking
        // plain file where the folder belongs, and otherwise the file of choices itself. It may do
        // so in its words or in its path.
        const QString named = store ? m_db->GetPath() : obstacle == QLatin1String("file at the folder") ? folder : file;
        QVERIFY2(kept.words.contains(QDir::toNativeSeparators(named)) || kept.path == named,
                 qPrintable(kept.words + " / " + kept.path));

        ImportSelection back{ImportKind(kind)};
        const fw::Failure read = back.load(store);
        if (obstacle == QLatin1String("folder at the file")) {
            // Unreadable is told, never taken for no choice kept.
            QVERIFY(read.failed());
            QVERIFY2(read.words.contains(QDir::toNativeSeparators(file)), qPrintable(read.words));
        } else {
            // Reading works for the other two obstacles. Under the size limit the earlier choice
            // {3} is still there, and with a file in the folder's place nothing was ever kept, so
            // the choice is empty and that is no failure.
            QVERIFY2(!read.failed(), qPrintable(read.words));
            QCOMPARE(back.positions(), obstacle == QLatin1String("size limit") ? QList<int>{3} : QList<int>{});
        }
    }

    // ---- the mapping rules ------------------------------------------------

    void states_data()
    {
        // A state is stored in the form's own entry, name and code together, whichever part the
        // file gives and in whatever case. A text that fits no entry is kept as typed, since it
        // may be a province.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("code lower") << "ca" << "California-CA";
        QTest::newRow("name") << "California" << "California-CA";
        QTest::newRow("entry mixed case") << "california-ca" << "California-CA";
        QTest::newRow("two words") << "new york" << "New York-NY";
        // "Kansas" is also the end of "Arkansas", so a search for the text anywhere in an entry
        // would take the wrong state. The whole name or the whole code has to match.
        QTest::newRow("kansas is not arkansas") << "Kansas" << "Kansas-KS";
        QTest::newRow("province kept") << "Ontario" << "Ontario";
        QTest::newRow("code with blanks around") << " CA " << "California-CA";
        // Blanks are ignored for the comparison only. "CA" between blanks finds its entry, whereas
        // "Ontario" with a blank after it finds none and is stored with that blank.
        QTest::newRow("province with a blank kept") << "Ontario " << "Ontario ";
        QTest::newRow("empty") << "" << "None";
    }
    void states()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        RecipientGENInfo g;
        LineState line;
        // Position 5 is the state column in both families. Beside the stored entry the line keeps
        // the cell as typed, which finishGenEmployee() needs later when the address turns out to
        // be outside the US.
        mapGenEmployeeField(g, 5, text, genCtx(), line);
        QCOMPARE(g.getState(), stored);
        QCOMPARE(line.stateText, text);
        RecipientALEInfo a;
        mapAleEmployeeField(a, 5, text, aleCtx(), line);
        QCOMPARE(a.getState(), stored);
    }

    // The lookup of a line's state gives what searching the list gives.
    void stateLookupMatchesTheListSearch()
    {
        // Compares two ways to the same answer: lineStateEntry(), used for the lines of a file,
        // and matchStateEntry(), which searches the list. The few texts given here are an empty
        // one, a province, a single letter and the word the form uses for no state.
        const MappingContext ctx = genCtx();
        QStringList texts{QString(), QStringLiteral("Ontario"), QStringLiteral("C"), QStringLiteral("None")};
        for (const QString& entry : ctx.states) {
            // Takes an entry apart at its dash: "New York-NY" gives "NY" from the two letters
            // after it, "New York" by leaving off the last three characters, and the entry itself.
            // With lower and upper case that makes nine texts per entry.
            const qsizetype dash = entry.indexOf(QLatin1Char('-'));
            for (const QString& part : {entry.mid(dash + 1, 2), entry.left(entry.size() - 3), entry})
                texts << part << part.toLower() << part.toUpper();
        }
        // The blanks around a state are no part of it: matched without them.
        for (const QString& text : std::as_const(texts)) {
            // Every text gets a line of its own, so an answer remembered for one text can't be
            // handed out for the next.
            LineState line;
            QCOMPARE(lineStateEntry(ctx, text, line), matchStateEntry(ctx.states, text));
            // Blanks are tried only where the text matched an entry beyond the first. An unmatched
            // text has index -1 and is returned as written, blanks included, so the two sides
            // would rightly differ.
            if (ctx.states.indexOf(matchStateEntry(ctx.states, text)) > 0)
                QCOMPARE(lineStateEntry(ctx, QLatin1Char(' ') + text + QLatin1Char('\t'), line),
                         matchStateEntry(ctx.states, text));
        }
    }

    // The state column alone would give "California-CA". With the box at position 336 set as well,
    // finishGenEmployee() puts back the typed "CA", so the order is mapping all columns first and
    // finishing the line afterwards.
    void notInUsState()
    {
        // The state as typed when the address is outside the US; a line
        // without a state column keeps none. Its country is the file's: none
        // given is none, never "US", and the form's rules ask for one.
        for (bool hasState : {true, false}) {
            RecipientGENInfo g;
            LineState line;
            if (hasState)
                mapGenEmployeeField(g, 5, QStringLiteral("CA"), genCtx(), line);
            // The box comes after the state in the list, so at the time the state is mapped
            // nothing is known yet of an address abroad. This is why the decision waits for the
            // end of the line.
            mapGenEmployeeField(g, 336, QStringLiteral("1"), genCtx(), line);
            finishGenEmployee(g, line);
            QCOMPARE(g.getState(), hasState ? QStringLiteral("CA") : QString());
            QCOMPARE(g.getCountry(), QString());
        }
    }

    void boxes_data()
    {
        // `on` is the state of the box and `ok` whether the record is still marked validated. Only
        // 1, with or without blanks around it, sets a box; 0 and an empty cell clear it quietly,
        // and anything else leaves it off and takes the mark away.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("ok");
        QTest::newRow("1") << "1" << true << true;
        QTest::newRow("0") << "0" << false << true;
        QTest::newRow("empty") << "" << false << true;
        QTest::newRow("yes") << "yes" << false << false;
        QTest::newRow("X") << "X" << false << false;
        QTest::newRow("blanks around 1") << " 1 " << true << true;
        QTest::newRow("1 and a word") << "1 x" << false << false;
    }
    void boxes()
    {
        QFETCH(QString, text);
        QFETCH(bool, on);
        QFETCH(bool, ok);
        // The self-insured box of each family and a covered month box.
        RecipientGENInfo g;
        // The mark is set by hand first, because mapping can only take it away. A record that
        // starts unmarked would pass the rows that expect a refusal without any refusal having
        // happened.
        g.setValidated(true);
        LineState line;
        mapGenEmployeeField(g, 10, text, genCtx(), line);
        QCOMPARE(g.getSelf(), on);
        QCOMPARE(g.getValidated(), ok);
        RecipientALEInfo a;
        a.setValidated(true);
        // Position 98: the covered rows of the 1095-C start at 63, the second one 18 further on at
        // 81, and December is the last of its columns, 17 after its first.
        mapAleEmployeeField(a, 63 + 18 + 17, text, aleCtx(), line); // DEC2
        QCOMPARE(a.getDec2(), on);
        QCOMPARE(a.getValidated(), ok);
    }

    // An SSN is stored as written, never cut to fit: the form's rules judge
    // it, so a value too long for an SSN is no SSN and no match key.
    void ssnForms_data()
    {
        // A dashed value, one in the form of an EIN and one of thirteen digits are expected back
        // letter for letter. Cutting the last to nine digits would turn it into a number that
        // might belong to someone else on file.
        QTest::addColumn<int>("position"); // 0 employee, 1 covered individual
        QTest::addColumn<QString>("text");
        QTest::newRow("nine digits") << 0 << "123456788";
        QTest::newRow("dashed SSN") << 0 << "123-45-6788";
        QTest::newRow("EIN form") << 0 << "12-3456789";
        QTest::newRow("12 characters") << 0 << "900-78-03011";
        QTest::newRow("13 digits") << 0 << "1234567890123";
        QTest::newRow("empty") << 0 << "";
        QTest::newRow("covered dashed") << 1 << "123-45-6788";
        QTest::newRow("covered 13 digits") << 1 << "1234567890123";
        QTest::newRow("covered empty") << 1 << "";
    }
    void ssnForms()
    {
        QFETCH(int, position);
        QFETCH(QString, text);
        LineState line;
        RecipientGENInfo g;
        // The fifth covered individual's SSN stands at 11 + 18 * 4 + 3 = 86 in this list, the
        // person's own at 7. The setter chosen by the mapper is checked through the getter of the
        // same number.
        mapGenEmployeeField(g, position ? 11 + 18 * 4 + 3 : 7, text, genCtx(), line); // SSN5 / own SSN
        QCOMPARE(position ? g.getSSN5() : g.getSSN(), text);
        RecipientALEInfo a;
        // For the thirteenth covered individual of the 1095-C this is 63 + 18 * 12 + 3 = 282, the
        // last full block that the plain formula reaches before the country column.
        mapAleEmployeeField(a, position ? 63 + 18 * 12 + 3 : 7, text, aleCtx(), line); // SSN13 / own SSN
        QCOMPARE(position ? a.getSSN13() : a.getSSN(), text);
        // No reason of the import's own beside the form's.
        QVERIFY(line.failures.isEmpty());
    }

    // Without a middle-name column the first-name column's words after the
    // first are the middle name. Both are stored whole, never cut; the
    // form's rules judge their lengths.
    void firstNameSplit_data()
    {
        // The expected split is at the first blank: what stands before it is the first name, and
        // what follows is the middle name, however many words it has. "Jon Q Public" gives "Jon"
        // and "Q Public".
        QTest::addColumn<int>("family"); // 0 B, 1 C
        QTest::addColumn<bool>("middleSelected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("middle");
        QTest::newRow("B two words, initial") << 0 << false << "Ann B" << "Ann" << "B";
        QTest::newRow("B middle name") << 0 << false << "Ann Beth" << "Ann" << "Beth";
        // Twenty-three letters for a middle name and, further down, forty-one for a first name go
        // through whole. Mapping reports no failure for them, as the check after both branches
        // shows.
        QTest::newRow("B middle name too long") << 0 << false << "Ann " + QString(23, 'm') << "Ann" << QString(23, 'm');
        QTest::newRow("B trailing blank: no middle name") << 0 << false << "Ann " << "Ann" << "";
        // With a middle-name column chosen, a second word in the first-name cell belongs to the
        // first name. Splitting it would compete with the value of the other column.
        QTest::newRow("B middle column chosen") << 0 << true << "Ann Beth" << "Ann Beth" << "";
        QTest::newRow("B 41 characters") << 0 << false << QString(41, 'a') << QString(41, 'a') << "";
        QTest::newRow("C Jon Q Public") << 1 << false << "Jon Q Public" << "Jon" << "Q Public";
        QTest::newRow("C trailing blank") << 1 << false << "Jon " << "Jon" << "";
        // The blank in front is the first one found, so nothing stands before it: the first name
        // is empty and "Jon" becomes the middle name. The expected values record this as it is.
        QTest::newRow("C leading blank") << 1 << false << " Jon" << "" << "Jon";
        QTest::newRow("C middle column chosen") << 1 << true << "Jon Q" << "Jon Q" << "";
    }
    void firstNameSplit()
    {
        QFETCH(int, family);
        QFETCH(bool, middleSelected);
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, middle);
        LineState line;
        // The families have separate record types and mappers, so the branches differ only in the
        // types they call. Both have to obey the same splitting rule, with the C rows also
        // covering more than two words.
        if (family == 0) {
            RecipientGENInfo g;
            mapGenEmployeeField(g, 0, text, genCtx(middleSelected), line);
            QCOMPARE(g.getName(), first);
            QCOMPARE(g.getMName(), middle);
        } else {
            RecipientALEInfo a;
            mapAleEmployeeField(a, 0, text, aleCtx(false, middleSelected), line);
            QCOMPARE(a.getName(), first);
            QCOMPARE(a.getMName(), middle);
        }
        QVERIFY(line.failures.isEmpty());
    }

    // Middle names and initials are stored whole, never cut to a letter.
    void middleNames()
    {
        LineState line;
        RecipientGENInfo g;
        // Position 1 is the person's own middle name, mapped here with that column among the
        // chosen ones. For a covered individual it is the second column of the block, 11 + 1 in
        // the 1095-B list and 63 + 1 in the 1095-C list.
        mapGenEmployeeField(g, 1, QString(23, 'm'), genCtx(true), line);
        QCOMPARE(g.getMName(), QString(23, 'm'));
        mapGenEmployeeField(g, 11 + 1, QStringLiteral("Maria"), genCtx(), line);
        QCOMPARE(g.getCMName1(), QStringLiteral("Maria"));
        RecipientALEInfo a;
        mapAleEmployeeField(a, 1, QStringLiteral("Quincy"), aleCtx(false, true), line);
        QCOMPARE(a.getMName(), QStringLiteral("Quincy"));
        mapAleEmployeeField(a, 63 + 1, QStringLiteral("Maria"), aleCtx(), line);
        QCOMPARE(a.getCMName1(), QStringLiteral("Maria"));
        QVERIFY(line.failures.isEmpty());
    }

    // A code column accepts less or more shorthand depending on its position and, for the all-year
    // safe harbor, on the separator. A refused text is stored as given, so the user finds it in
    // the editor, and the record loses its validated mark.
    void offersAndSafeHarbors_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("comma");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("valid"); // a text that is no code is kept as given and fails
        // In the month columns one half of a code is enough: the digit alone is completed with A,
        // giving "1A", and the letter alone gets its digit in front, giving "1E". The safe harbors
        // work the same way with 2.
        QTest::newRow("Jan offer 1") << 14 << false << "1" << "1A" << true;
        QTest::newRow("Jan offer E") << 14 << false << "E" << "1E" << true;
        QTest::newRow("Jan offer 1e") << 14 << false << "1e" << "1e" << false;
        QTest::newRow("Jan offer 1Z") << 14 << false << "1Z" << "1Z" << false;
        // An empty monthly offer is stored as the word "None", but an empty all-year offer and an
        // empty safe harbor stay empty. The three cases have to be kept apart when code for one of
        // them is reused.
        QTest::newRow("Jan offer empty") << 14 << false << "" << "None" << true;
        QTest::newRow("Jan offer None") << 14 << false << "None" << "None" << true;
        QTest::newRow("Dec offer 1H") << 58 << false << "1H" << "1H" << true;
        QTest::newRow("All offer 1E") << 10 << false << "1E" << "1E" << true;
        QTest::newRow("All offer empty") << 10 << true << "" << "" << true;
        QTest::newRow("All offer not a code") << 10 << false << "xyz" << "xyz" << false;
        // The all-year offer at position 10 knows no shorthand, not even in comma files: a lone
        // "E" is refused here, whereas January's offer takes it for "1E".
        QTest::newRow("All offer E is no code") << 10 << true << "E" << "E" << false;
        QTest::newRow("Jan harbor 2") << 16 << false << "2" << "2A" << true;
        QTest::newRow("Jan harbor Z") << 16 << false << "Z" << "Z" << false;
        QTest::newRow("Jan harbor 2Z") << 16 << true << "2Z" << "2Z" << false;
        QTest::newRow("Jan harbor 2c") << 16 << false << "2c" << "2c" << false;
        QTest::newRow("Jan harbor empty") << 16 << false << "" << "" << true;
        QTest::newRow("Jan harbor None") << 16 << false << "None" << "" << true;
        QTest::newRow("All harbor tab 2C") << 12 << false << "2C" << "2C" << true;
        // In a tab file the all-year safe harbor has to be written in full. The rows further down
        // give the same "C" in a comma file, where it is completed to "2C", and "2" likewise to
        // "2A".
        QTest::newRow("All harbor tab C") << 12 << false << "C" << "C" << false;
        QTest::newRow("All harbor tab 2Z") << 12 << false << "2Z" << "2Z" << false;
        QTest::newRow("All harbor tab empty") << 12 << false << "" << "" << true;
        QTest::newRow("All harbor csv 2C") << 12 << true << "2C" << "2C" << true;
        QTest::newRow("All harbor csv C") << 12 << true << "C" << "2C" << true;
        QTest::newRow("All harbor csv 2") << 12 << true << "2" << "2A" << true;
        QTest::newRow("All harbor csv 2Z") << 12 << true << "2Z" << "2Z" << false;
        QTest::newRow("All harbor csv None") << 12 << true << "None" << "" << true;
        QTest::newRow("All harbor csv empty") << 12 << true << "" << "" << true;
    }
    void offersAndSafeHarbors()
    {
        QFETCH(int, position);
        QFETCH(bool, comma);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(bool, valid);
        RecipientALEInfo a;
        // Starts marked validated so that the removal of the mark can be seen. The loop after it
        // fills the code fields with a value no row expects, so a mapper that leaves a field
        // untouched would show that value.
        a.setValidated(true);
        // What the employee on file held never shows through.
        for (const char* f : {"AllOffCov", "AllSection", "JanOffCov", "JanSection", "DecOffCov"})
            a.setFieldValue(QLatin1String(f), QStringLiteral("2H"));
        LineState line;
        mapAleEmployeeField(a, position, text, aleCtx(comma), line);
        const QString names[] = {QStringLiteral("AllOffCov"), QStringLiteral("AllSection")};
        QString field;
        // Translates the position of the row into the name of the record's field: 10 and 12 are
        // the all-year offer and safe harbor, 14 and 16 January's, and 58, the only other position
        // used, December's offer.
        if (position == 10)
            field = names[0];
        else if (position == 12)
            field = names[1];
        else if (position == 14)
            field = QStringLiteral("JanOffCov");
        else if (position == 16)
            field = QStringLiteral("JanSection");
        else
            field = QStringLiteral("DecOffCov");
        QCOMPARE(a.fieldValue(field).toString(), stored);
        QCOMPARE(a.getValidated(), valid);
        QCOMPARE(line.failures.size(), valid ? 0 : 1);
        // Two wordings are possible. A text of two characters that changes when put in capitals,
        // such as "1e" or "2c", is answered with the corrected code; the others, among them the
        // three-letter "xyz", are told that they are no code.
        if (!valid) {
            QCOMPARE(line.failures.first().position, position);
            // A code that is one in capitals is told so.
            const QString why = text != text.toUpper() && text.size() == 2
                                    ? QStringLiteral("\" is written in lower case: the form's codes are capitals, so "
                                                     "write \"%1\"").arg(text.toUpper())
                                    : QStringLiteral("\" is not a");
            QVERIFY2(line.failures.first().reason.startsWith(QLatin1Char('"') + text + why),
                     qPrintable(line.failures.first().reason));
        }
    }

    // Amounts are stored as whole cents, so "12.34" gives 1234 and "9.5" gives 950. An empty cell
    // gives -1 and is no failure; a refused amount gives -2, which keeps "nothing given" and "not
    // readable" apart.
    void amounts_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("12.34") << 11 << "12.34" << 1234 << true;
        QTest::newRow("9.5") << 15 << "9.5" << 950 << true;
        QTest::newRow("empty") << 11 << "" << -1 << true;
        QTest::newRow("abc") << 11 << "abc" << -2 << false;
        // A comma is accepted as a thousands separator, which needs exactly three digits after
        // each one and one to three in front of the first. "1,234.50" therefore reads as 123450
        // cents.
        QTest::newRow("thousands") << 11 << "1,234.50" << 123450 << true;
        QTest::newRow("dollar sign") << 11 << "$95.00" << 9500 << true;
        QTest::newRow("dollar and thousands") << 15 << "$1,234.56" << 123456 << true;
        QTest::newRow("thousands, no cents") << 11 << "12,345" << 1234500 << true;
        QTest::newRow("millions") << 11 << "1,234,567.89" << 123456789 << true;
        // "9,50" has two digits after the comma and could be meant as nine and a half. It is
        // refused: ignoring the comma would store 950 whole units, a hundred times the likely
        // amount.
        QTest::newRow("decimal comma 9,50") << 11 << "9,50" << -2 << false;
        QTest::newRow("decimal comma 12,34") << 15 << "12,34" << -2 << false;
        QTest::newRow("comma and one digit") << 11 << "1,2" << -2 << false;
        // Four digits in front of a comma don't form groups of three, so the text is no properly
        // grouped number and is refused even though removing the comma would leave digits only.
        QTest::newRow("four digits before a comma") << 11 << "1234,567" << -2 << false;
        QTest::newRow("a comma among the cents") << 11 << "1.2,3" << -2 << false;
        QTest::newRow("a comma first") << 11 << ",123" << -2 << false;
        // Blanks may stand around the amount and between the dollar sign and the digits. A second
        // dollar sign or another currency's sign makes the cell unreadable.
        QTest::newRow("dollar with blanks") << 11 << " $ 7.25 " << 725 << true;
        QTest::newRow("two dollar signs") << 11 << "$$5" << -2 << false;
        QTest::newRow("euro sign") << 11 << "\u20ac5.00" << -2 << false;
        QTest::newRow("start month 01") << 8 << "01" << 1 << true;
        QTest::newRow("start month 00") << 8 << "00" << 0 << true;
        // The start month has results of its own: empty gives -1, an unreadable text 0, and a
        // number outside the months, such as 13, is stored as given. The last two take the
        // validated mark away.
        QTest::newRow("start month empty") << 8 << "" << -1 << true;
        QTest::newRow("start month x") << 8 << "x" << 0 << false;
        QTest::newRow("start month 13") << 8 << "13" << 13 << false;
        QTest::newRow("age 45") << 9 << "45" << 45 << true;
        QTest::newRow("age negative") << 9 << "-4" << -2 << false;
    }
    void amounts()
    {
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, valid);
        RecipientALEInfo a;
        a.setValidated(true);
        LineState line;
        mapAleEmployeeField(a, position, text, aleCtx(), line);
        // Picks the getter that belongs to the position: 8 is the start month, 9 the age, 15
        // January's contribution, and what remains, 11, the all-year contribution.
        const int got = position == 8   ? a.getStartMonth()
                        : position == 9 ? a.getEmployeeAge_n()
                        : position == 15 ? a.getJanEmpShare()
                                         : a.getAllEmpShare();
        QCOMPARE(got, value);
        QCOMPARE(a.getValidated(), valid);
        // A refused value is named with its column and a reason quoting it.
        QCOMPARE(line.failures.size(), valid ? 0 : 1);
        if (!valid) {
            QCOMPARE(line.failures.first().position, position);
            QVERIFY2(line.failures.first().reason.contains(QLatin1Char('"') + text + QLatin1Char('"')),
                     qPrintable(line.failures.first().reason));
        }
    }

    // Guards the arithmetic that leads from a caption position to a numbered field. An error of
    // one in the block size or the offset would put a value into a neighbor's field, which no
    // message would ever report.
    void coveredRowsLandInTheirOwnFields()
    {
        RecipientGENInfo g;
        LineState line;
        // The birth date is the fifth column of a block, so k runs from position 15 for the first
        // covered individual to 321 for the eighteenth. Each gets a text with its own number, so a
        // mix-up between blocks would show.
        for (int k = 0; k < 18; ++k)
            mapGenEmployeeField(g, 11 + 18 * k + 4, QStringLiteral("dob%1").arg(k + 1), genCtx(), line);
        // November of the eighteenth is 11 + 306 + 16 = 333, right beside December at 334.
        // Checking that December stays off catches a shift by one column.
        mapGenEmployeeField(g, 11 + 18 * 17 + 16, QStringLiteral("1"), genCtx(), line); // NOV18
        QCOMPARE(g.getDOB1(), QStringLiteral("dob1"));
        QCOMPARE(g.getDOB18(), QStringLiteral("dob18"));
        QVERIFY(g.getNov18());
        QVERIFY(!g.getDec18());
        RecipientALEInfo a;
        // Position 284: the thirteenth block starts at 279 and its sixth column is the all-year
        // box. The country directly behind that block, at 297, is tried next, where a block
        // formula run too far would go wrong.
        mapAleEmployeeField(a, 63 + 18 * 12 + 5, QStringLiteral("1"), aleCtx(), line); // Covered All 12M13
        QVERIFY(a.getAll13());
        mapAleEmployeeField(a, 297, QStringLiteral("Canada"), aleCtx(), line);
        QCOMPARE(a.getCountry(), QStringLiteral("Canada"));
    }

    // ---- the run ----------------------------------------------------------

    void runStoresNewEmployeesNotValidated()
    {
        openCompany();
        // First name, last name, street, SSN and January's offer. City, state and ZIP are missing
        // from the choice, so the people are stored but can't pass the form's checks.
        const QStringList sel = caps(ImportKind::AleEmployee, {0, 2, 3, 7, 14});
        const QString path = write(QStringLiteral("c.csv"),
                                   "Ann,\"Lee, Jr.\",1 Elm St,123-45-6788,E\r\n\r\nBob,Ray,2 Oak St,987654321,1\r\n");
        ScriptedQuestions q;
        q.file = path;
        const ImportOutcome o = runEmployeeImport(*m_db, setup(ImportKind::AleEmployee, Separator::Comma, sel), q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        // Two people from three lines: the blank one in the middle is passed over without a
        // question. The single title shows that a completed import ends with one message and asks
        // nothing else here.
        QCOMPARE(o.stored, 2);
        QCOMPARE(q.titles(), QStringList{"Import Complete"});
        const QList<RecipientALEInfo> stored = m_db->getALERecipients(0);
        QCOMPARE(stored.size(), 2);
        for (const RecipientALEInfo& r : stored) {
            QVERIFY(!r.getValidated());
            // The employer comes from the setup and the country is filled in with "US", although
            // the file has no column for either.
            QCOMPARE(r.getCompany_FK(), 0);
            QCOMPARE(r.getCountry(), QStringLiteral("US"));
        }
        // Looks for Ann by name and takes the other record otherwise, so the check doesn't rest on
        // the order in which the list of recipients is returned.
        const RecipientALEInfo ann = stored.at(0).getName() == QLatin1String("Ann") ? stored.at(0) : stored.at(1);
        QCOMPARE(ann.getLName(), QStringLiteral("Lee, Jr."));
        // The cell held just "E". Read back from the database under the record's key, it is the
        // completed code, so the shorthand is resolved before storing and not left for display.
        QCOMPARE(m_db->getALERecipientInfo(ann.getPK()).getJanOffCov(), QStringLiteral("1E"));
    }

    // A first line of headings in the words spreadsheets use is headings, a
    // line of values a person; a value among headings, or headings among
    // words that could be a person's, leave it to the user.
    void headingLinesInTheirUsualWords_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("judged"); // FirstLine
        const int gen = int(ImportKind::GenEmployee), ale = int(ImportKind::AleEmployee);
        const int person = int(FirstLine::Person), headings = int(FirstLine::Headings), either = int(FirstLine::Either);
        // The columns are chosen so that most of them have a recognizable form: ZIP, SSN, origin
        // and box for the 1095-B, and codes, month and amount for the 1095-C. These tell a line of
        // values from a line of words.
        const QList<int> genCols{0, 2, 3, 4, 5, 6, 7, 9, 10};
        const QList<int> aleCols{0, 1, 2, 7, 8, 10, 11, 12, 13};
        QTest::newRow("1095-B short words") << gen << genCols
                                            << "First Name,Last Name,Street,City,State,ZIP,SSN,Origin,Self-insured"
                                            << headings;
        QTest::newRow("1095-B other words") << gen << genCols
                                            << "fname,SURNAME,Address,Town,ST,Zip Code,TIN,Policy Origin,SI"
                                            << headings;
        QTest::newRow("1095-C words") << ale << aleCols
                                      << "First,MI,Last,SSN,Plan Start Month,Offer of Coverage,Required Contribution,"
                                         "Section 4980H,All Zip"
                                      << headings;
        // Digits alone don't make a value. "SSN (9 digits)" and "Month 2025" remain headings,
        // which a test for any digit in a cell would take for data.
        QTest::newRow("headings with digits") << ale << aleCols
                                              << "First Name 1,Middle Initial,Last Name,SSN (9 digits),Month 2025,"
                                                 "Offer 12M,Contribution 12M,Safe Harbor 12M,Zip5"
                                              << headings;
        QTest::newRow("1095-B data") << gen << genCols << "Ann,Lee,1 Elm St,Austin,TX,75001,100100001,A,0" << person;
        QTest::newRow("1095-C data, blanks around") << ale << aleCols
                                                    << "Ann, Q ,Lee, 100-10-0001 ,01,1E, $95.00 ,2C,75001" << person;
        // All cells but one are headings, and the "A" in the origin column is a valid origin. The
        // judgment is left open, since skipping the line could lose a person and importing it
        // could store one named "First Name".
        QTest::newRow("a value among names") << gen << genCols
                                             << "First Name,Last Name,Street,City,State,ZIP,SSN,A,Self-insured"
                                             << either;
        // Nothing here reads as a value of its column: the postal code isn't a ZIP, the SSN cell
        // holds words, and origin and box are empty. It might still be a person, so the answer is
        // open as well.
        QTest::newRow("a person with no SSN yet") << gen << genCols
                                                  << "Ann,Lee,1 Main St,Toronto,ON,M5V 2T6,applied for,," << either;
        QTest::newRow("short runs say too little") << gen << QList<int>{0, 2} << "Nam,Nam" << person;
        // The empty cell in the middle says nothing in either direction, and the two others are
        // enough to judge the line as headings.
        QTest::newRow("an empty cell") << gen << QList<int>{0, 2, 4} << "First Name,,City" << headings;
    }
    void headingLinesInTheirUsualWords()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, columns);
        QFETCH(QString, line);
        QFETCH(int, judged);
        QStringList selected;
        // Rebuilds the choice as captions in the order of the cells, which is the form
        // judgeFirstLine() gets in a run: cell n of the line is judged against caption n.
        for (int p : columns)
            selected << captions(ImportKind(kind)).at(p);
        const MappingContext ctx = MappingContext::make(selected, QString(), true);
        // The last argument is the index of the SSN column within the choice, not its position 7
        // in the list. For the rows that choose no SSN column indexOf() gives -1, which stands for
        // none.
        QCOMPARE(int(judgeFirstLine(line.split(QLatin1Char(',')), selected, ctx, selected.indexOf(captions(ImportKind(kind)).at(7)))),
                 judged);
    }

    // Files as spreadsheets and payroll programs write them, through the
    // whole run: what is stored and what the user is told.
    void spreadsheetFilesAsTheyCome_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("separator"); // 0 tab, 1 comma
        // The last part of an expected row is the contribution in cents, so a cell "5" is awaited
        // as 500. The rows are written in alphabetical order because the stored ones are sorted
        // before they are compared.
        QTest::addColumn<QStringList>("stored"); // "first|last|street|city|all-year contribution"
        QTest::addColumn<QString>("told");       // in the one message shown
        QTest::newRow("a line ending in CR alone") << QByteArray("Ann,Lee,1 Elm,Troy,5\rBob,Ray,2 Oak,Ada,6\r\n"
                                                                 "Cal,Fox,3 Ash,Kent,7\r\n")
                                                   << 1
                                                   << QStringList{"Ann|Lee|1 Elm|Troy|500", "Bob|Ray|2 Oak|Ada|600",
                                                                  "Cal|Fox|3 Ash|Kent|700"}
                                                   << "3 new employee(s) imported";
        QTest::newRow("comma-only rows") << QByteArray("Ann,Lee,1 Elm,Troy,5\r\n,,,,\r\n,,,,\r\nBob,Ray,2 Oak,Ada,6\r\n,,,,\r\n")
                                         << 1 << QStringList{"Ann|Lee|1 Elm|Troy|500", "Bob|Ray|2 Oak|Ada|600"}
                                         << "2 new employee(s) imported";
        QTest::newRow("tab-only rows") << QByteArray("Ann\tLee\t1 Elm\tTroy\t5\n\t\t\t\t\nBob\tRay\t2 Oak\tAda\t6\n") << 0
                                       << QStringList{"Ann|Lee|1 Elm|Troy|500", "Bob|Ray|2 Oak|Ada|600"}
                                       << "2 new employee(s) imported";
        // The amount with a comma is quoted, as a spreadsheet writes it, and so arrives in one
        // cell. Unquoted it would be torn in two, which another test covers.
        QTest::newRow("amounts with $ and thousands")
            << QByteArray("Ann,Lee,1 Elm,Troy,\"$1,234.56\"\r\nBob,Ray,2 Oak,Ada,$95.00\r\n") << 1
            << QStringList{"Ann|Lee|1 Elm|Troy|123456", "Bob|Ray|2 Oak|Ada|9500"} << "2 new employee(s) imported";
        // The first line is recognized by its words, although they are not the exact captions of
        // the list, and the message has to say that it was left out. One person remains.
        QTest::newRow("heading line") << QByteArray("First Name,LAST NAME,Street Address,City,Employee Required "
                                                    "Contribution 12M\r\nAnn,Lee,1 Elm,Troy,5\r\n")
                                      << 1 << QStringList{"Ann|Lee|1 Elm|Troy|500"}
                                      << "The first line of the file holds column headings and was not imported.";
        QTest::newRow("quoted line break") << QByteArray("Ann,Lee,\"1 Elm\r\nApt 2\",Troy,5\r\nBob,Ray,2 Oak,Ada,6\r\n") << 1
                                           << QStringList{"Ann|Lee|1 Elm Apt 2|Troy|500", "Bob|Ray|2 Oak|Ada|600"}
                                           << "2 new employee(s) imported";
        // In tab text the break stays in the street as a line feed, whereas the comma file above
        // it stores one blank. Both are reported in the list, since the value was changed or runs
        // over lines.
        QTest::newRow("tab quoted line break") << QByteArray("Ann\tLee\t\"1 Elm\nApt 2\"\tTroy\t5\nBob\tRay\t2 Oak\tAda\t6\n")
                                               << 0 << QStringList{"Ann|Lee|1 Elm\nApt 2|Troy|500", "Bob|Ray|2 Oak|Ada|600"}
                                               << "2 new employee(s) imported";
        QTest::newRow("UTF-16 LE with mark") << (QByteArray("\xff\xfe") + utf16(u"Ann\tL\u00e9e\t1 Elm\tTroy\t5\r\n", false))
                                             << 0 << QStringList{QString::fromUtf8("Ann|L\xc3\xa9" "e|1 Elm|Troy|500")}
                                             << "1 new employee(s) imported";
        QTest::newRow("UTF-16 BE with mark") << (QByteArray("\xfe\xff") + utf16(u"Ann,L\u00e9e,1 Elm,Troy,5\r\n", true))
                                             << 1 << QStringList{QString::fromUtf8("Ann|L\xc3\xa9" "e|1 Elm|Troy|500")}
                                             << "1 new employee(s) imported";
        // Nothing of the file is used when its encoding is in doubt, so no stored rows are
        // expected and the message names the file and the reason.
        QTest::newRow("UTF-16 without mark") << utf16(u"Ann\tLee\t1 Elm\tTroy\t5\r\n", false) << 0 << QStringList{}
                                             << "\"s.txt\" is UTF-16 text without the byte-order mark";
        QTest::newRow("a NUL byte") << (QByteArray("Ann\tLee\t1 Elm\tTroy\t5\r\nBob\tR") + '\0' + "y\t2 Oak\tAda\t6\r\n") << 0
                                    << QStringList{} << "\"s.txt\" holds a NUL byte on line 2, which no text file holds";
    }
    void spreadsheetFilesAsTheyCome()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, separator);
        QFETCH(QStringList, stored);
        QFETCH(QString, told);
        openCompany();
        ScriptedQuestions q;
        // The name follows the separator, .csv for comma and .txt for tab. Two of the expected
        // messages quote "s.txt", so they depend on their rows being tab files.
        q.file = write(separator ? QStringLiteral("s.csv") : QStringLiteral("s.txt"), bytes);
        const ImportOutcome o = runEmployeeImport(
            *m_db,
            setup(ImportKind::AleEmployee, separator ? Separator::Comma : Separator::Tab,
                  caps(ImportKind::AleEmployee, {0, 2, 3, 4, 11})),
            q);
        // One message is shown whether the import succeeds or is refused, so first() is the one
        // that has to contain the expected words. The title then tells the two outcomes apart by
        // whether anything was to be stored.
        QCOMPARE(q.messages.size(), 1);
        QVERIFY2(q.messages.first().contains(told), qPrintable(q.messages.first()));
        QCOMPARE(q.titles().first(), stored.isEmpty() ? QStringLiteral("Unable to Import") : QStringLiteral("Import Complete"));
        QVERIFY(q.yesNoAsked.isEmpty()); // no row met the first-name question
        // The editor's checks may list what the file lacks; a quoted line
        // break is listed as read.
        const QString runsOn = QStringLiteral("line 1: the quoted value in Street address (including apartment no.) "
                                              "holds a line break");
        bool listedRunsOn = false;
        for (const EmployeeRow& r : q.errorRows) {
            // Goes through the list with two aims. It remembers whether the note about a quoted
            // break was there, and it allows no other row that names a column: rows without a
            // column are those of the form's own checks, expected because the files lack SSN and
            // ZIP.
            listedRunsOn = listedRunsOn || r.reason.startsWith(runsOn);
            QVERIFY2(r.field.isEmpty() || r.reason.startsWith(runsOn), qPrintable(r.field + QLatin1String(": ") + r.reason));
        }
        // The name of the data row decides whether the note is due. Two rows contain the words
        // "quoted line break", one for each separator, so renaming a row changes what is expected
        // of it.
        QCOMPARE(listedRunsOn, QByteArray(QTest::currentDataTag()).contains("quoted line break"));
        QStringList got;
        // The list of recipients supplies the keys, and each record is read again in full by its
        // key before its fields are put together for the comparison.
        for (const RecipientALEInfo& r : m_db->getALERecipients(0)) {
            const RecipientALEInfo full = m_db->getALERecipientInfo(r.getPK());
            got << QStringList{full.getName(), full.getLName(), full.getStreet(), full.getCity(),
                               QString::number(full.getAllEmpShare())}
                       .join(QLatin1Char('|'));
        }
        // Sorting makes the comparison independent of the order in which the database returns the
        // records.
        got.sort();
        QCOMPARE(got, stored);
        QCOMPARE(o.stored, int(stored.size()));
        QCOMPARE(o.headingSkipped, told.contains(QLatin1String("headings")));
    }

    // A spreadsheet's own workbook picked for a text import is named as a
    // workbook, told by its bytes (its name only where a zip's entries do
    // not say), with how to save it as text; a text file under a workbook's
    // name is read as the text it is.
    void workbooksAreNamedAsSuch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("separator");
        // The beginning of the text in the message, with the name of the file in it. An empty
        // value marks the row in which the file is imported after all.
        QTest::addColumn<QString>("told"); // "" when it is imported
        const QByteArray zip("PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00", 17);
        const QByteArray xlsx = zip + "[Content_Types].xml" + QByteArray(40, '\0') + "xl/workbook.xml" + QByteArray(9, '\0');
        const QByteArray ods = QByteArray("PK\x03\x04\x14\x00\x00\x08\x00\x00", 10) + QByteArray(20, '\0')
                               + "mimetypeapplication/vnd.oasis.opendocument.spreadsheet" + QByteArray(30, '\0');
        const QByteArray xls = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
        const QString xlsxWords = QStringLiteral("\"staff.xlsx\" is a spreadsheet workbook (.xlsx), not a text file");
        // The same workbook is offered to both kinds of import, since the advice in the message is
        // to name the matching kind of text first.
        QTest::newRow("xlsx in Import CSV") << "staff.xlsx" << xlsx << 1 << xlsxWords;
        QTest::newRow("xlsx in Import TXT") << "staff.xlsx" << xlsx << 0 << xlsxWords;
        QTest::newRow("xls") << "staff.xls" << xls << 1
                             << "\"staff.xls\" is a spreadsheet workbook in the older .xls format, not a text file";
        QTest::newRow("ods") << "staff.ods" << ods << 0
                             << "\"staff.ods\" is an OpenDocument spreadsheet workbook (.ods), not a text file";
        // Content goes before name: the bytes hold a workbook's entry names, so the message calls
        // it an .xlsx although the file is named .csv.
        QTest::newRow("xlsx renamed .csv") << "staff.csv" << xlsx << 1
                                           << "\"staff.csv\" is a spreadsheet workbook (.xlsx), not a text file";
        // The reverse case: the zip has no entry that would say what it is, so the ending of the
        // file name decides, here .ods.
        QTest::newRow("a zip told by its name") << "staff.ods" << (zip + QByteArray(30, '\0')) << 1
                                                << "\"staff.ods\" is an OpenDocument spreadsheet workbook (.ods)";
        QTest::newRow("text under a workbook's name") << "staff.xls" << QByteArray("Ann,Lee,1 Elm,Troy,5\r\n") << 1
                                                      << QString();
    }
    void workbooksAreNamedAsSuch()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, separator);
        QFETCH(QString, told);
        openCompany();
        ScriptedQuestions q;
        q.file = write(name, bytes);
        runEmployeeImport(*m_db,
                          setup(ImportKind::AleEmployee, separator ? Separator::Comma : Separator::Tab,
                                caps(ImportKind::AleEmployee, {0, 2, 3, 4, 11})),
                          q);
        QCOMPARE(q.messages.size(), 1);
        const QString message = q.messages.first();
        // For the text file under a workbook's name the test ends here with a completed import.
        // The checks after it concern refusals and would not apply.
        if (told.isEmpty()) {
            QCOMPARE(q.titles().first(), QStringLiteral("Import Complete"));
            return;
        }
        QCOMPARE(q.titles().first(), QStringLiteral("Unable to Import"));
        // The script records a message as title, bar and text. Putting the bar in front of the
        // expected words therefore demands that the text begin with them.
        QVERIFY2(message.contains(QLatin1Char('|') + told), qPrintable(message));
        // A workbook is full of zero bytes and would also fail the check for those. That reason
        // would be true but of no use to the user, so it must not appear.
        QVERIFY2(!message.contains(QLatin1String("NUL")), qPrintable(message));
        // How to save it as either kind of text, the import's own first.
        const qsizetype csv = message.indexOf(QLatin1String("Import CSV"));
        const qsizetype txt = message.indexOf(QLatin1String("Import TXT"));
        // indexOf() gives -1 for a missing text. Both ways of saving have to be described, and the
        // next line checks that the one belonging to the import in use stands first.
        QVERIFY2(csv > 0 && txt > 0 && message.contains(QLatin1String("Save As")), qPrintable(message));
        QVERIFY2(separator ? csv < txt : txt < csv, qPrintable(message));
        QVERIFY(m_db->getALERecipients(0).isEmpty());
    }

    // Employees that pass the editor's checks are stored validated, so that
    // printing does not list them among the employees with errors; the
    // others are listed with the editor's own words and stored not validated.
    void validatedAsTheEditorWouldSave_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("validated");
        QTest::addColumn<QString>("listed"); // a reason in the error list, "" for none
        // Complete apart from what a row wants to be wrong: names, address, SSN and, at 10, the
        // all-year offer. The 1095-B list has the origin at 9 and adds a covered individual,
        // without whom its record can't pass.
        const QList<int> ale = {0, 2, 3, 4, 5, 6, 7, 10};
        const QList<int> gen = QList<int>{0, 2, 3, 4, 5, 6, 7, 9} + genCoveredPositions();
        QTest::newRow("1095-C complete") << int(ImportKind::AleEmployee) << ale
                                         << QByteArray("Ann,Lee,1 Elm St,Austin,TX,75001,123-45-6788,1A") << true << "";
        QTest::newRow("1095-C offer code in lower case")
            << int(ImportKind::AleEmployee) << ale << QByteArray("Ann,Lee,1 Elm St,Austin,TX,75001,123-45-6788,1a")
            << false << "\"1a\" is written in lower case: the form's codes are capitals, so write \"1A\"";
        // The code is valid as such, but 1E calls for a contribution and column 11 isn't among
        // those chosen. The fault lies between two fields, which mapping cell by cell can't see
        // and the form's rules can.
        QTest::newRow("1095-C 1E needs line 15")
            << int(ImportKind::AleEmployee) << ale << QByteArray("Ann,Lee,1 Elm St,Austin,TX,75001,123-45-6788,1E")
            << false
            << "All 'Employee Required Contribution' (line 15) is required for offer code 1E, for more details refer "
               "instructions.";
        QTest::newRow("1095-C bad ZIP") << int(ImportKind::AleEmployee) << ale
                                        << QByteArray("Ann,Lee,1 Elm St,Austin,TX,750,123-45-6788,1A") << false
                                        << "Employee's ZIP: \"750\" is not a ZIP: write 5 digits, or 5 and 4 more "
                                           "(XXXXX or XXXXX-XXXX).";
        QTest::newRow("1095-C bad SSN") << int(ImportKind::AleEmployee) << ale
                                        << QByteArray("Ann,Lee,1 Elm St,Austin,TX,75001,12-345,1A") << false
                                        << "Employee's SSN: Must be of form XXX-XX-XXXX or XXXXXXXXX.";
        // Spreadsheets treat an SSN as a number and drop a zero in front, leaving eight digits.
        // The message offers the restored form but the import doesn't add the zero itself, since a
        // digit might be missing elsewhere.
        QTest::newRow("1095-C SSN a spreadsheet cut to 8 digits")
            << int(ImportKind::AleEmployee) << ale << QByteArray("Ann,Lee,1 Elm St,Austin,TX,75001,12345678,1A")
            << false
            << "Employee's SSN: 12345678 has 8 digits, one short of an SSN: a spreadsheet may have dropped its "
               "leading zero. Enter all nine digits (012-34-5678, if that is the SSN).";
        const QByteArray covered = kGenCoveredCells;
        QTest::newRow("1095-B complete") << int(ImportKind::GenEmployee) << gen
                                         << "Ann,Lee,1 Elm St,Austin,TX,75001,123-45-6788,B" + covered << true << "";
        // Adds the birth date at position 8 and leaves the SSN empty. For the 1095-B one of the
        // two is enough, so this person is validated and nothing is listed.
        QTest::newRow("1095-B birth date instead of SSN")
            << int(ImportKind::GenEmployee) << QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 9} + genCoveredPositions()
            << "Ann,Lee,1 Elm St,Austin,TX,75001,,1980-02-03,B" + covered << true << "";
        // Its file record cannot be without a covered individual.
        QTest::newRow("1095-B without covered individual")
            << int(ImportKind::GenEmployee) << QList<int>{0, 2, 3, 4, 5, 6, 7, 9}
            << QByteArray("Ann,Lee,1 Elm St,Austin,TX,75001,123-45-6788,B") << false
            << fw::rules::noCoveredIndividualMessage();
        QTest::newRow("1095-B SSN no one is given")
            << int(ImportKind::GenEmployee) << gen << "Ann,Lee,1 Elm St,Austin,TX,75001,900-00-0801,B" + covered
            << false << "Recipient's SSN: 900-00-0801 cannot be an SSN: no number has 00 as its middle digits.";
        // The cell before the covered individual's is empty, so the origin is missing. The record
        // is stored, just without the mark.
        QTest::newRow("1095-B no origin") << int(ImportKind::GenEmployee) << gen
                                          << "Ann,Lee,1 Elm St,Austin,TX,75001,123-45-6788," + covered << false
                                          << "Recipient's 'Origin of the Policy' must be of any value from 'A' to 'G' or "
                                             "'a' to 'g'.";
    }
    void validatedAsTheEditorWouldSave()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, columns);
        QFETCH(QByteArray, line);
        QFETCH(bool, validated);
        QFETCH(QString, listed);
        openCompany();
        QStringList sel;
        for (int p : columns)
            sel << captions(ImportKind(kind)).at(p);
        ScriptedQuestions q;
        q.file = write(QStringLiteral("v.csv"), line + "\r\n");
        const ImportOutcome o = runEmployeeImport(*m_db, setup(ImportKind(kind), Separator::Comma, sel), q);
        // One person is stored in every row, faults or not: failing the checks costs the validated
        // mark, not the record. The counts keep the two apart.
        QCOMPARE(o.stored, 1);
        QCOMPARE(o.validated, validated ? 1 : 0);
        // Key 0 is the first record of a new company. The mark is read from the table of the kind
        // under test, so it is the stored value and not just the count in the outcome.
        const bool stored = kind == int(ImportKind::AleEmployee) ? m_db->getALERecipientInfo(0).getValidated()
                                                                 : m_db->getGENRecipientInfo(0).getValidated();
        QCOMPARE(stored, validated);
        QStringList reasons;
        for (const EmployeeRow& r : q.errorRows)
            reasons << r.reason;
        // Where nothing is expected the list has to be empty altogether. Where a reason is
        // expected it has to be among the rows, letter for letter, and others may stand beside it.
        if (listed.isEmpty())
            QVERIFY2(reasons.isEmpty(), qPrintable(reasons.join(QLatin1Char('\n'))));
        else
            QVERIFY2(reasons.contains(listed), qPrintable(reasons.join(QLatin1Char('\n'))));
    }

    void notAnAmountIsListedNotStoredSilently()
    {
        openCompany();
        ScriptedQuestions q;
        q.file = write(QStringLiteral("m.csv"), "Ann,Lee,1 Elm,Troy,95 USD\r\n");
        // The scripted user declines to go on at the list of faults. The run then ends with an
        // outcome of its own, and the count at the end shows that the list is shown before
        // anything is stored.
        q.continueAnswer = false;
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::AleEmployee, Separator::Comma, caps(ImportKind::AleEmployee, {0, 2, 3, 4, 11})), q);
        QCOMPARE(int(o.end), int(ImportEnd::ErrorListCancelled));
        q.errorRows.removeIf([](const EmployeeRow& r) { return r.field.isEmpty(); }); // the editor's own
        QCOMPARE(q.errorRows.size(), 1);
        // The row identifies the person by first and last name and the column by its caption, with
        // the reason quoting the cell, so the user can find it in the spreadsheet.
        QCOMPARE(q.errorRows.first().name, QStringLiteral("Ann Lee"));
        QCOMPARE(q.errorRows.first().field, QStringLiteral("Employee Required Contribution 12M"));
        QVERIFY(q.errorRows.first().reason.startsWith(QLatin1String("\"95 USD\" is not an amount")));
        QCOMPARE(count("recipient_C_1"), 0);
    }

    // A line with more cells than columns had a separator in a value: some
    // column got a part of it. Empty cells at the end count too, so an
    // unquoted comma anywhere shows. It is listed and never validated, and
    // its cells past the columns go nowhere. An amount cut in two at the
    // comma, in any column, is listed as such: never stored smaller (not at
    // all), and the cells after it stand in their own columns again.
    void surplusCellsAreListed_data()
    {
        QTest::addColumn<QList<int>>("last");  // the columns after the employee's own
        QTest::addColumn<QByteArray>("cells"); // Ann's cells as written
        QTest::addColumn<QString>("told");     // why her line is listed, "" when it is not
        QTest::addColumn<bool>("cut");         // her contribution was cut in two
        // Two endings of the line are tried: with the contribution as the last column, where a
        // torn amount leaves a surplus cell at the end, and with the age behind it, where the
        // second half would slip into the age.
        const QList<int> amount{10, 11}; // all-year offer and contribution
        const QList<int> ageLast{10, 12, 11, 9}; // offer, safe harbor, contribution, age
        // The two places stand for the halves of the amount and are filled together by one arg()
        // call. For "1,234.56" they are 1 and 234.56, and the joined form appears once more in the
        // sentence.
        const QString cutTold = QStringLiteral("line 2: the amount %1 and the cell after it, %2, read as %1,%2 written "
                                               "with a comma the file does not quote: the amount is not imported");
        // Seven cells for the person, then "1E", "1" and "234.56" make ten where nine columns are
        // chosen. Taken cell by cell, the contribution would be stored as 1.00.
        QTest::newRow("1,234.56 unquoted") << amount << QByteArray("1E,1,234.56") << cutTold.arg("1", "234.56") << true;
        QTest::newRow("9,50 unquoted") << amount << QByteArray("1E,9,50") << cutTold.arg("9", "50") << true;
        QTest::newRow("$1,234.56 unquoted") << amount << QByteArray("1E,$1,234.56") << cutTold.arg("$1", "234.56")
                                            << true;
        QTest::newRow("1,234.56 quoted") << amount << QByteArray("1E,\"1,234.56\"") << QString() << false;
        // No amount is torn here: 95.00 is whole and three empty cells follow, so the line has 12
        // cells for 9 columns. It is listed because the surplus may come from a comma elsewhere in
        // the line.
        QTest::newRow("empty cells after the last")
            << amount << QByteArray("1E,95.00,,,")
            << "line 2 has 12 cells where the file's rows have 9: is there an unquoted comma in a value?" << false;
        QTest::newRow("9,50 before an empty age") << ageLast << QByteArray("1E,2C,9,50,") << cutTold.arg("9", "50")
                                                  << true;
        // The cells are 9, 50 and 45 where the file means 9,50 and 45. Once the halves are
        // recognized as one amount, 45 moves back under the age.
        QTest::newRow("9,50 before an age") << ageLast << QByteArray("1E,2C,9,50,45") << cutTold.arg("9", "50")
                                            << true;
        // The counterpart with the right number of cells: 9.50 and an age of 50 are two values,
        // and nothing is listed.
        QTest::newRow("age last, written whole") << ageLast << QByteArray("1E,2C,9.50,50") << QString() << false;
        QTest::newRow("a cell short") << ageLast << QByteArray("1E,2C,9.50")
                                      << "line 2 has 10 cells where the file's rows have 11: is a value or a "
                                         "separator missing?"
                                      << false;
    }
    // Ann's line between two whose cells are the file's own shape: a line
    // with more or fewer cells is listed, and marked validated only where
    // the form's rules pass her record as stored.
    void surplusCellsAreListed()
    {
        QFETCH(QList<int>, last);
        QFETCH(QByteArray, cells);
        QFETCH(QString, told);
        QFETCH(bool, cut);
        openCompany();
        ScriptedQuestions q;
        // The neighbors use the same number of columns as Ann's line should have, two or four at
        // the end. From them the usual width of the file, 9 or 11 cells, can be told.
        const QByteArray usual = last.size() == 2 ? "1E,95.00" : "1E,2C,9.50,50";
        q.file = write(QStringLiteral("x.csv"), "Bob,Ray,2 Oak St,Austin,TX,75001,123-45-6781," + usual + "\r\n"
                                                "Ann,Lee,1 Elm St,Austin,TX,75001,123-45-6788," + cells + "\r\n"
                                                "Cal,Fox,3 Ash St,Austin,TX,75001,123-45-6782," + usual + "\r\n");
        // The person's own seven columns in front of the varying ones, so the cells built above
        // and the captions passed to the import agree in number and order.
        QList<int> columns{0, 2, 3, 4, 5, 6, 7};
        columns += last;
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::AleEmployee, Separator::Comma, caps(ImportKind::AleEmployee, columns)), q);
        // Ann is stored along with the two others even when her line is listed. The width of 9 or
        // 11 is reported as the file's, not taken from her longer or shorter line.
        QCOMPARE(o.stored, 3);
        QCOMPARE(o.fileColumns, int(columns.size()));
        QStringList reasons;
        for (const EmployeeRow& r : q.errorRows)
            reasons << r.reason;
        if (!told.isEmpty())
            QVERIFY2(std::any_of(reasons.cbegin(), reasons.cend(), [&](const QString& r) { return r.startsWith(told); }),
                     qPrintable(reasons.join(u'\n')));
        else
            QVERIFY2(reasons.isEmpty(), qPrintable(reasons.join(u'\n')));
        // Looks at the stored records and not at the counts, as the harm done by a torn value
        // would be a plausible number in the wrong field.
        for (const RecipientALEInfo& listed : m_db->getALERecipients(0)) {
            const RecipientALEInfo r = m_db->getALERecipientInfo(listed.getPK());
            const bool ann = r.getName() == QLatin1String("Ann");
            // The mark has to agree with the form's rules applied to the record as it is stored. A
            // line that is listed for its number of cells but whose record passes may therefore
            // carry it.
            QCOMPARE(r.getValidated(), fw::rules::passes1095C(r));
            // Her contribution cut in two is not stored, which the rules refuse with offer 1E.
            if (ann && cut)
                QVERIFY(!r.getValidated());
            // The cells past the columns are in no field.
            QCOMPARE(r.getAllZip(), QString());
            // January's offer is a column nobody chose. A surplus cell running on into the next
            // column of the list could end up there, so it has to be empty for all three people.
            QCOMPARE(r.getJanOffCov(), QString());
            if (ann && cut) {
                // The amount is stored as not given, -1, the same as for an empty cell. The age
                // below is 45 only for the line that has a cell of its own for it; "50", the
                // second half of the amount, must not be taken.
                QCOMPARE(r.getAllEmpShare(), -1);
                // The cut-off cents are no age: the age is the cell after them.
                QCOMPARE(r.getEmployeeAge_n(), cells.endsWith(",45") ? 45 : -1);
            }
        }
    }

    // A last line without its line end that is short of the columns is a
    // file cut short or still being written: nothing of it is stored.
    void fileEndingInsideALineIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("stored"); // -1: refused
        // Ten cells with a proper line end. Each refused row adds an unfinished second line to it,
        // and since this first one is complete, a partial import would store one person and be
        // noticed.
        const QByteArray first = "Ann,Lee,1 Elm St,Austin,TX,75001,123-45-6788,1E,12.00,2C\r\n";
        // Nine cells out of ten, the last one reading "12" where "12.00" may have been meant. The
        // cell would pass as an amount, so the missing rest of the line is what gives the cut
        // away.
        QTest::newRow("cut inside an amount") << first + "Bob,Ray,2 Oak St,Dallas,TX,75002,123-45-6790,1E,12" << -1;
        QTest::newRow("a line being written") << first + "Bo" << -1;
        QTest::newRow("cut inside a quoted value") << first + "Bob,\"Ray" << -1;
        // No line end, but all ten cells are there, so the last line counts as whole. Many
        // programs write files without a final line end.
        QTest::newRow("complete last line without line end")
            << first + "Bob,Ray,2 Oak St,Dallas,TX,75002,123-45-6790,1E,12.00,2C" << 2;
        QTest::newRow("complete file") << first << 1;
    }
    void fileEndingInsideALineIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, stored);
        openCompany();
        ScriptedQuestions q;
        q.file = write(QStringLiteral("cut.csv"), bytes);
        const ImportOutcome o = runEmployeeImport(
            *m_db,
            setup(ImportKind::AleEmployee, Separator::Comma,
                  caps(ImportKind::AleEmployee, {0, 2, 3, 4, 5, 6, 7, 10, 11, 12})),
            q);
        QCOMPARE(q.messages.size(), 1);
        if (stored < 0) {
            QCOMPARE(int(o.end), int(ImportEnd::NoData));
            QCOMPARE(q.titles(), QStringList{"Unable to Import"});
            QVERIFY2(q.messages.first().contains(QLatin1String("line 2")), qPrintable(q.messages.first()));
            QVERIFY2(q.messages.first().contains(QLatin1String("cut short or is still being written, so nothing of "
                                                                "it was imported")),
                     qPrintable(q.messages.first()));
            QCOMPARE(count("recipient_C_1"), 0);
        } else {
            QCOMPARE(int(o.end), int(ImportEnd::Completed));
            QCOMPARE(o.stored, stored);
            QCOMPARE(o.validated, stored);
            // The last record has the key stored - 1, as keys start at 0. Its safe harbor was the
            // last cell of the last line, the one that would be lost first.
            QCOMPARE(m_db->getALERecipientInfo(stored - 1).getAllSection(), QStringLiteral("2C"));
        }
    }

    // A file that changes while it is read is refused: nothing of it is used.
    void fileChangedWhileRead_data()
    {
        QTest::addColumn<int>("change"); // 0 cut short, 1 grown, 2 rewritten, 3 none
        // `problem` is what reading the file should answer. The row without a change shows that
        // reading in small steps isn't itself taken for a change.
        QTest::addColumn<int>("problem");
        QTest::newRow("cut short between two reads") << 0 << int(ReadProblem::Changed);
        QTest::newRow("grown between two reads") << 1 << int(ReadProblem::Changed);
        QTest::newRow("rewritten, same size") << 2 << int(ReadProblem::Changed);
        QTest::newRow("left alone") << 3 << int(ReadProblem::None);
    }
    void fileChangedWhileRead()
    {
        QFETCH(int, change);
        QFETCH(int, problem);
        // Two lines of 20 bytes each, 40 in all. Read 16 bytes at a time, the file needs several
        // steps, so a change made after the first one falls within the reading.
        const QByteArray whole = "Ann\tLee\t1 Elm\t44101\nBob\tRay\t2 Oak\t44102\n";
        const QString path = write(QStringLiteral("p.txt"), whole);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        bool changed = false;
        // The third argument is the size of a step and the last a function called between steps,
        // which here plays the other program. The null pointer says that no progress is to be
        // reported.
        const ImportText t = readImportFile(path, nullptr, 16, [&] {
            if (changed)
                return;
            // Set before the change is made, so the later calls leave the file alone. Appending at
            // each step would otherwise make the file grow as long as it is being read.
            changed = true;
            QFile f(path);
            if (change == 0) {
                // Cuts the file to 30 bytes, in the middle of the second line. What has been read
                // so far is still sound, so the shorter length is the sign to look for.
                QVERIFY(f.resize(30));
            } else if (change == 1) {
                QVERIFY(f.open(QIODevice::Append));
                f.write("Cy\tDo\t3 Ash\t44103\n");
            } else if (change == 2) {
                // Opening for reading and writing keeps the content; opening for writing alone
                // would empty the file first and turn this into a change of size.
                QVERIFY(f.open(QIODevice::ReadWrite));
                // "44102" and "44999" have the same length, so the file stays at 40 bytes and the
                // size gives no hint. The time of the last change has to tell.
                f.write(QByteArray(whole).replace("44102", "44999"));
                // The written bytes have to leave the buffer before the time is set. Written when
                // the file is closed, they would replace that time with the current one.
                f.flush();
                // Five seconds ahead makes the difference certain even on a file system that keeps
                // times coarsely, where a rewrite within the same second might show no change.
                QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
            }
        });
        QCOMPARE(int(t.problem), problem);
        // A text with a problem gives no lines at all, so a caller that forgets to look at the
        // problem can't import half a file.
        QCOMPARE(splitImportLines(t, Separator::Tab).size(), problem == int(ReadProblem::None) ? 2 : 0);

        // The run tells why and stores nothing.
        openCompany();
        // The text read above is passed straight to the import. That way the message about a
        // changed file is tested without having to change a file in the middle of a second run.
        ScriptedQuestions q;
        const ImportOutcome o = runEmployeeImportText(
            *m_db, setup(ImportKind::AleEmployee, Separator::Tab, caps(ImportKind::AleEmployee, {0, 2, 3, 6})), t, q);
        if (problem == int(ReadProblem::None)) {
            QCOMPARE(o.stored, 2);
            return;
        }
        QCOMPARE(int(o.end), int(ImportEnd::NoData));
        QCOMPARE(q.titles(), QStringList{"Unable to Import"});
        QVERIFY2(q.messages.first().startsWith(QLatin1String("Unable to Import|The file changed while it was being "
                                                             "imported, so nothing of it was stored.")),
                 qPrintable(q.messages.first()));
        QCOMPARE(count("recipient_C_1"), 0);
    }

    void tooLargeFileIsRefusedWithTheLimit()
    {
        // Asks for the message itself, for which no large file is needed. It has to name the file
        // and the limit, so the user knows how far over it is.
        QVERIFY(problemMessage(ReadProblem::TooLarge, QStringLiteral("big.txt"), Separator::Tab, QStringLiteral("employees"))
                    .startsWith(QLatin1String("\"big.txt\" is larger than 256 MB")));
        const QString path = write(QStringLiteral("big.txt"), "Ann\n");
        QVERIFY(QFile::resize(path, kMaxImportBytes + 1)); // sparse: no disk taken
        // The file is one byte over the limit, the smallest size to be refused. Its few bytes of
        // text would be readable, so the size alone leads to this answer.
        QCOMPARE(int(readImportFile(path).problem), int(ReadProblem::TooLarge));
    }

    // Cancel in the progress window at any moment keeps nothing and tells
    // no completion.
    void cancelKeepsNothing_data()
    {
        QTest::addColumn<int>("moment"); // 0 reading, 1 at the error list, 2 at the conflict list
        QTest::newRow("while reading") << 0;
        QTest::newRow("after the error list") << 1;
        QTest::newRow("while overwriting") << 2;
    }
    void cancelKeepsNothing()
    {
        QFETCH(int, moment);
        openCompany();
        // Someone on file whose SSN is that of the second line below. With the overwriting agreed
        // to, the name "Old" at the end proves that it was not carried out.
        RecipientALEInfo onFile;
        onFile.setName(QStringLiteral("Old"));
        onFile.setSSN(QStringLiteral("123456788"));
        onFile.setCompany_FK(0);
        QVERIFY(m_db->insertALERecipientInfo(onFile));
        // For the first moment the progress object cancels by itself once its count reaches 1,
        // that is, as soon as something has been read. The other two moments are reached through
        // the questions.
        fw::JobProgress progress;
        if (moment == 0)
            progress.cancelWhenDoneReaches(1);
        // Presses Cancel while a question is open. The overrides cancel the progress and then
        // answer the question as usual, so the run has to notice the cancellation by itself and
        // not by a refusal in the answer.
        class Cancelling : public ScriptedQuestions {
        public:
            fw::JobProgress* progress = nullptr;
            int at = -1;
            bool continueDespiteErrors(const QList<EmployeeRow>& rows) override
            {
                if (at == 1)
                    progress->cancel();
                return ScriptedQuestions::continueDespiteErrors(rows);
            }
            std::optional<QList<int>> chooseConflicts(const QList<EmployeeRow>& rows) override
            {
                if (at == 2)
                    progress->cancel();
                return ScriptedQuestions::chooseConflicts(rows);
            }
        } q;
        q.progress = &progress;
        q.at = moment;
        // The user has chosen to overwrite, and the first line in the file is a new person.
        // Without the cancellation the run would have something to store in both ways.
        q.conflictAnswer = QList<int>{0};
        // Ann's street is empty, which gives the error list a row, and the second line has the SSN
        // on file, which gives the conflict list one. Both questions are therefore asked if the
        // run gets that far.
        q.file = write(QStringLiteral("c.txt"), "Ann\tLee\t\t111223333\nNew\tOne\t1 Elm\t123456788\n");
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::AleEmployee, Separator::Tab, caps(ImportKind::AleEmployee, {0, 2, 3, 7})), q,
            &progress);
        // Cancelled is an end of its own, and no message follows it. One row in the table is the
        // one inserted at the start, so nothing was added.
        QCOMPARE(int(o.end), int(ImportEnd::Cancelled));
        QVERIFY(q.messages.isEmpty());
        QCOMPARE(count("recipient_C_1"), 1);
        QCOMPARE(m_db->getALERecipientInfo(onFile.getPK()).getName(), QStringLiteral("Old"));
    }

    void progressFollowsTheRun()
    {
        openCompany();
        fw::JobProgress progress;
        ScriptedQuestions q;
        q.file = write(QStringLiteral("g.txt"), "Ann\tLee\t1 Elm\nBob\tRay\t2 Oak\nCy\tDo\t3 Ash\n");
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::AleEmployee, Separator::Tab, caps(ImportKind::AleEmployee, {0, 2, 3})), q,
            &progress);
        QCOMPARE(o.stored, 3);
        // Counted in bytes of the file, reading and importing alike.
        QCOMPARE(progress.label(), QStringLiteral("Importing the employees..."));
        // The total is the size of the file and the count ends exactly on it. Counting lines for
        // one phase and bytes for the other would make the bar jump or stop short of its end.
        QCOMPARE(progress.total(), QFileInfo(q.file).size());
        QCOMPARE(progress.done(), progress.total());
    }

    // What a run tells names the people of its family: the 1095-B forms are of
    // recipients, the 1095-C forms of employees, never the other word.
    void textsNameThePeopleOfTheFamily_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("people");
        // The word that must not occur. It is looked for in every text collected, which finds a
        // sentence written for one form and used for both.
        QTest::addColumn<QString>("foreign"); // the other family's word
        QTest::newRow("1095-B") << int(ImportKind::GenEmployee) << "recipient" << "employee";
        QTest::newRow("1095-C") << int(ImportKind::AleEmployee) << "employee" << "recipient";
    }
    void textsNameThePeopleOfTheFamily()
    {
        QFETCH(int, kind);
        QFETCH(QString, people);
        QFETCH(QString, foreign);
        const ImportKind k = ImportKind(kind);
        openCompany();
        // Gathers the texts of three situations: a completed import with its progress label, a
        // file without data, and a choice without the first-name column. They are searched
        // together at the end.
        QStringList told;
        fw::JobProgress progress;
        ScriptedQuestions q;
        q.file = write(QStringLiteral("p.txt"), "Ann\tLee\nBob\tRay\n");
        QCOMPARE(runEmployeeImport(*m_db, setup(k, Separator::Tab, caps(k, {0, 2})), q, &progress).stored, 2);
        QCOMPARE(progress.label(), QStringLiteral("Importing the %1s...").arg(people));
        QVERIFY2(q.messages.value(0).contains(QStringLiteral("2 new %1(s) imported").arg(people)), qPrintable(q.messages.value(0)));
        told << q.messages << progress.label();

        ScriptedQuestions empty;
        // A blank and a tab make a line without content, so the file counts as empty and the
        // message speaks of no people found.
        empty.file = write(QStringLiteral("e.txt"), " \t\n");
        runEmployeeImport(*m_db, setup(k, Separator::Tab, caps(k, {0, 2})), empty);
        QVERIFY2(empty.messages.value(0).contains(QStringLiteral("No %1s found").arg(people)), qPrintable(empty.messages.value(0)));
        told << empty.messages;

        ScriptedQuestions noFirstName;
        // Position 2, the last name, is chosen alone. The check answers false and tells why
        // through the same object the run uses for its questions, without a file being opened.
        QVERIFY(!requiredCaptionChosen(setup(k, Separator::Comma, caps(k, {2})), noFirstName));
        told << noFirstName.messages;

        for (const QString& text : std::as_const(told))
            QVERIFY2(!text.contains(foreign, Qt::CaseInsensitive), qPrintable(text));
    }

    void runEarlyEndsStoreNothing_data()
    {
        // `yesNo` holds the answers to the question about a line without a first name, in order.
        // `title` is empty where the user ended the run and needs no message about it.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("withFirstName");
        QTest::addColumn<QList<bool>>("yesNo");
        QTest::addColumn<bool>("continueErrors");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("title");
        // Without a first-name column the run ends before the content matters, so this file is
        // never the reason for the refusal.
        QTest::newRow("no first-name column") << QByteArray("Lee\n") << false << QList<bool>{} << true
                                              << int(ImportEnd::MissingCaption) << "Unable to Import";
        QTest::newRow("empty file") << QByteArray("") << true << QList<bool>{} << true << int(ImportEnd::NoData)
                                    << "Unable to Import";
        QTest::newRow("not UTF-8") << QByteArray("Jos\xe9\tLee\t1 Elm\n") << true << QList<bool>{} << true
                                   << int(ImportEnd::NoData) << "Unable to Import";
        // Here yes means stopping: the first line is fine and the second lacks a first name. The
        // good line must not be stored either, and no message appears, as the user made the
        // decision.
        QTest::newRow("yes at a nameless line") << QByteArray("Ann\tLee\t1 Elm\n\tRay\t2 Oak\n") << true
                                                << QList<bool>{true} << true << int(ImportEnd::CancelledAtLine)
                                                << "";
        // The empty street puts Ann on the error list, and the user declines to go on from there.
        QTest::newRow("error list cancelled") << QByteArray("Ann\tLee\t\n") << true << QList<bool>{} << false
                                              << int(ImportEnd::ErrorListCancelled) << "";
    }
    void runEarlyEndsStoreNothing()
    {
        openCompany();
        QFETCH(QByteArray, bytes);
        QFETCH(bool, withFirstName);
        QFETCH(QList<bool>, yesNo);
        QFETCH(bool, continueErrors);
        QFETCH(int, end);
        QFETCH(QString, title);
        // Both families run through the same ends within one row and one company file. The counts
        // of both tables are added, so something stored by the first import would also fail the
        // second.
        for (ImportKind kind : {ImportKind::GenEmployee, ImportKind::AleEmployee}) {
            const QStringList sel = withFirstName ? caps(kind, {0, 2, 3, 7}) : caps(kind, {2});
            ScriptedQuestions q;
            q.file = write(QStringLiteral("f.txt"), bytes);
            q.yesNoAnswers = yesNo;
            q.continueAnswer = continueErrors;
            const ImportOutcome o = runEmployeeImport(*m_db, setup(kind, Separator::Tab, sel), q);
            QCOMPARE(int(o.end), end);
            QCOMPARE(q.titles(), title.isEmpty() ? QStringList() : QStringList{title});
            QCOMPARE(count("recipient_B_1") + count("recipient_C_1"), 0);
        }
    }

    void namelessLineSkippedOnNo()
    {
        openCompany();
        // Line 3 has no first name; line 2 is blank and skipped silently.
        ScriptedQuestions q;
        q.file = write(QStringLiteral("b.txt"), "Ann\tLee\t1 Elm\n\n\tRay\t2 Oak\nCy\tDo\t3 Ash\n");
        // The answer no passes over the line and goes on, the opposite of the row that stops. Ann
        // and Cy remain.
        q.yesNoAnswers = {false};
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::GenEmployee, Separator::Tab, caps(ImportKind::GenEmployee, {0, 2, 3})), q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(q.yesNoAsked.size(), 1);
        // The number in the question counts the blank second line, so it is the line the user sees
        // in an editor.
        QVERIFY(q.yesNoAsked.first().contains(QLatin1String("on line 3.")));
        QCOMPARE(o.stored, 2);
        QCOMPARE(count("recipient_B_1"), 2);
        QCOMPARE(count("recipient_B_3"), 2); // each with its empty sponsor part
    }

    // The 1095-B import ends with a pass taking the blanks off the stored
    // values; the import is stored whatever it does, and a pass that fails
    // is told.
    void blanksPassAfterTheImport_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("done") << false;
        QTest::newRow("refused by the file") << true;
    }
    void blanksPassAfterTheImport()
    {
        QFETCH(bool, refused);
        openCompany();
        // The trigger stands in the way of updates and lets inserts through. The import itself can
        // therefore be stored while the pass over the stored values is refused.
        if (refused)
            QVERIFY(m_db->db().exec(QStringLiteral("create trigger no_update before update on recipient_B_1 "
                                                   "begin select raise(abort, 'refused'); end;")));
        ScriptedQuestions q;
        q.file = write(QStringLiteral("t.txt"), "Ann\tLee\t  1 Elm St  \t123-45-6788\n");
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::GenEmployee, Separator::Tab, caps(ImportKind::GenEmployee, {0, 2, 3, 7})), q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        // The failure of the pass comes as a second message after the one about completion, since
        // the people are on file by then. Its text has to contain the database's own reason.
        const QStringList told = refused ? QStringList{"Import Complete", "Blanks Not Removed"}
                                         : QStringList{"Import Complete"};
        QCOMPARE(q.titles(), told);
        if (refused)
            QVERIFY2(q.messages.last().contains(QLatin1String("refused")), qPrintable(q.messages.last()));
        const QList<RecipientGENInfo> stored = m_db->getGENRecipients(0);
        QCOMPARE(stored.size(), 1);
        // The street shows whether the pass ran: with blanks on both sides where it was refused,
        // without them where it was done.
        QCOMPARE(stored.first().getStreet(), refused ? QStringLiteral("  1 Elm St  ") : QStringLiteral("1 Elm St"));
    }

    void errorListNamesFailingEmployees()
    {
        openCompany();
        ScriptedQuestions q;
        // Streets of 41 and 40 letters without a blank. Both exceed one line of 35, and having no
        // blank they can't be divided between two, so both are refused despite the two lines
        // offering more room in total.
        q.file = write(QStringLiteral("e.txt"), "Ann\tLee\t" + QByteArray(41, 's') + "\t123-45-6788\nBob\tRay\t" +
                                                    QByteArray(40, 's') + "\t912654321\nCy\tDo\t\t12345\n");
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::GenEmployee, Separator::Tab, caps(ImportKind::GenEmployee, {0, 2, 3, 7})), q);
        // One row per fault, in the form's own words, naming who: Ann's and
        // Bob's streets of one word past the file's line of 35 (it files a
        // street on two lines, split at a blank), Cy's SSN and empty street
        // once each; Bob's SSN passes.
        QStringList got;
        for (const EmployeeRow& r : q.errorRows) {
            // A row with a column name would be a finding of the mapping. Here every finding has
            // to come from the form's rules, which leave that part empty, so that a fault isn't
            // reported twice.
            QVERIFY2(r.field.isEmpty(), qPrintable(r.field + QLatin1String(": ") + r.reason));
            // Other rows, such as those for the columns the file lacks, are left out of the
            // comparison. They belong to the same three people but aren't what is being tested.
            if (r.reason.contains(QLatin1String("SSN")) || r.reason.contains(QLatin1String("Address")))
                got << QStringLiteral("%1|%2|%3|%4").arg(r.line).arg(r.name, r.ssnLast4, r.reason);
        }
        const QString tooLong = QStringLiteral("Recipient's Address: \"%1\" is too long for the file's two address "
                                               "lines of 35 characters each. Shorten it.");
        // The four digits come from the cell as written, so even the five-digit "12345" is shown
        // by its last four, 2345. Cy appears twice, once for each fault.
        QCOMPARE(got, (QStringList{
                          "1|Ann Lee|6788|" + tooLong.arg(QString(41, 's')),
                          "2|Bob Ray|4321|" + tooLong.arg(QString(40, 's')),
                          "3|Cy Do|2345|Recipient's SSN: Must be of form XXX-XX-XXXX or XXXXXXXXX and if DOB is blank "
                          "then SSN is must.",
                          "3|Cy Do|2345|Recipient's Address is empty: enter it.",
                      }));
        QCOMPARE(o.stored, 3);
    }

    // Notes of one cause in one column are one row of the list, counted,
    // their rows in spans (a few named, the others counted); a note alone
    // keeps its own words, and one of another column or cause stands
    // apart. The failures come first, each on its own, by line.
    void notesOfOneCauseToldOnce_data()
    {
        // Line numbers in the order in which the notes are added. A row of the result carries the
        // number of the note added first, not the lowest one.
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QString>("told");
        const QString read = QStringLiteral("SSNs written with thousands separators were read as the numbers, rows ");
        QTest::newRow("one") << QList<int>{7} << "line 7: read as 450603850";
        QTest::newRow("a run") << QList<int>{3, 4, 5, 6} << "4 " + read + "3\u20136";
        QTest::newRow("spans past the few named")
            << QList<int>{2, 3, 4, 7, 9, 11, 13, 15} << "8 " + read + "2\u20134, 7, 9, 11 and 2 more";
        // Lines settled after the read come last, and are told in order.
        QTest::newRow("out of order") << QList<int>{10, 3, 4, 5, 11, 9} << "6 " + read + "3\u20135 and 9\u201311";
    }
    void notesOfOneCauseToldOnce()
    {
        QFETCH(QList<int>, lines);
        QFETCH(QString, told);
        ErrorList list;
        // All notes share the column, the cause and the kind, which is what joins them. The reason
        // passed here survives only in the row with a single note; otherwise the counted sentence
        // takes its place.
        for (int line : std::as_const(lines))
            list.add({line, QStringLiteral("Pat Diaz"), QString(), QString(), QString()}, QStringLiteral("SSN"),
                     QStringLiteral("line %1: read as 450603850").arg(line), true, NoteCause::GroupedSsnRead);
        // Another column and another cause, added between the notes and the failures. It has to
        // remain a row of its own with its own words.
        list.add({9, QStringLiteral("Quy Diaz"), QString(), QString(), QString()}, QStringLiteral("ZIP"),
                 QStringLiteral("line 9: may have lost its zeros"), true, NoteCause::ShortZip);
        list.add({20, QStringLiteral("Rae Diaz"), QString(), QString(), QString()}, QStringLiteral("SSN"),
                 QStringLiteral("fails"));
        list.add({1, QStringLiteral("Sam Diaz"), QString(), QString(), QString()}, QStringLiteral("Street"),
                 QStringLiteral("fails"));
        QStringList got;
        for (const EmployeeRow& r : list.rows())
            got << QStringLiteral("%1|%2|%3|%4").arg(r.line).arg(r.field, r.note ? QStringLiteral("note") : QString(),
                                                                 r.reason);
        QCOMPARE(got, (QStringList{"1|Street||fails", "20|SSN||fails",
                                   QStringLiteral("%1|SSN|note|%2").arg(lines.first()).arg(told),
                                   "9|ZIP|note|line 9: may have lost its zeros"}));
    }

    void errorListOfAHugeFileIsBounded()
    {
        openCompany();
        // 5,001 lines with two failing values each and the editor's own
        // failures: the list holds the first 10,000 and one closing row that
        // counts the lines of the rest.
        QByteArray file;
        // Street and last name are empty on each of these lines. As they are all alike, they all
        // have the same number of faults, which the calculation below relies on.
        for (int i = 0; i < 5001; ++i)
            file += "Ann\t\t\n";
        ScriptedQuestions q;
        q.file = write(QStringLiteral("h.txt"), file);
        q.continueAnswer = false;
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::GenEmployee, Separator::Tab, caps(ImportKind::GenEmployee, {0, 2, 3})), q);
        QCOMPARE(int(o.end), int(ImportEnd::ErrorListCancelled));
        // The number of faults per line is counted from the first one and not written down, so the
        // test holds when the form's rules gain or lose a check.
        const qsizetype perLine = std::count_if(q.errorRows.begin(), q.errorRows.end(),
                                                [](const EmployeeRow& r) { return r.line == 1; });
        QVERIFY(perLine >= 2);
        QCOMPARE(q.errorRows.size(), 10001);
        QCOMPARE(q.errorRows.at(9999).line, int(9999 / perLine + 1));
        // The lines past the list are counted, their messages never made; a
        // line listed in part counts among them.
        QCOMPARE(q.errorRows.last().reason,
                 QStringLiteral("... and %1 more lines with failing values after these, not listed")
                     .arg(5001 - 10000 / perLine));
        QCOMPARE(count("recipient_B_1"), 0);
    }

    // Two empty SSN cells are equal as text. Were that taken for the same person, the second line
    // would be left out or offered as a conflict with the first.
    void twoEmployeesWithoutSsnAreNoDuplicates()
    {
        openCompany();
        ScriptedQuestions q;
        q.file = write(QStringLiteral("n.txt"), "Ann\tLee\t1 Elm\t\nBob\tRay\t2 Oak\t\n");
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::AleEmployee, Separator::Tab, caps(ImportKind::AleEmployee, {0, 2, 3, 7})), q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.stored, 2);
    }

    // A line without an SSN is matched on file by first and last name (and
    // birth date where both have one) and offered for overwriting like an
    // SSN match, not added a second time; of the same name and another
    // birth date, it is added only where the user says so.
    void linesWithoutSsnAreMatchedByName_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("again");
        QTest::addColumn<int>("matched"); // rows in the conflict list
        QTest::addColumn<int>("asked");   // lines the user adds as new (all of them) or leaves out
        // The case differs from the record on file and the street is new. The name comparison has
        // to see through the first, and the street shows afterwards whether the overwrite
        // happened.
        QTest::newRow("1095-C the same file again") << int(ImportKind::AleEmployee) << QByteArray("ann,LEE,,9 New Rd")
                                                    << 1 << 0;
        QTest::newRow("1095-B same birth date") << int(ImportKind::GenEmployee) << QByteArray("Ann,Lee,1990-02-03,9 New Rd")
                                                << 1 << 0;
        // The same name with another birth date on both sides speaks for two people, so no
        // conflict is shown. The line is offered for adding instead, and the script accepts it.
        QTest::newRow("1095-B another birth date") << int(ImportKind::GenEmployee)
                                                   << QByteArray("Ann,Lee,1991-02-03,9 New Rd") << 0 << 1;
        QTest::newRow("another name") << int(ImportKind::GenEmployee) << QByteArray("Ann,Leigh,,9 New Rd") << 0 << 0;
    }
    void linesWithoutSsnAreMatchedByName()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, again);
        QFETCH(int, matched);
        QFETCH(int, asked);
        const ImportKind k = ImportKind(kind);
        openCompany();
        // The 1095-C has no birth-date column: its third column is the ZIP.
        const QStringList sel = caps(k, {0, 2, k == ImportKind::AleEmployee ? 6 : 8, 3, 7});
        ScriptedQuestions first;
        first.file = write(QStringLiteral("n1.csv"), "Ann,Lee,1990-02-03,1 Elm St,\r\n");
        QCOMPARE(runEmployeeImport(*m_db, setup(k, Separator::Comma, sel), first).stored, 1);
        ScriptedQuestions q;
        // The appended comma gives the SSN column an empty cell. The line is thus complete, and
        // what is missing is the SSN and not a cell.
        q.file = write(QStringLiteral("n2.csv"), again + ",\r\n");
        q.conflictAnswer = QList<int>{0};
        q.addAnswer = QList<int>{0};
        const ImportOutcome o = runEmployeeImport(*m_db, setup(k, Separator::Comma, sel), q);
        QCOMPARE(q.conflictRows.size(), matched);
        QCOMPARE(q.addRows.size(), asked);
        // The line is either stored as new or overwrites, so the two counts add up to one in every
        // row. Where it is asked about first, the scripted answer adds it.
        QCOMPARE(o.stored, 1 - matched);
        QCOMPARE(o.overwritten, matched);
        if (matched)
            QVERIFY2(q.conflictRows.first().reason.startsWith(QLatin1String("Same name as Ann Lee, already on file")),
                     qPrintable(q.conflictRows.first().reason));
        const int employees = k == ImportKind::AleEmployee ? int(m_db->getALERecipients(0).size())
                                                           : int(m_db->getGENRecipients(0).size());
        // One person from the first import, and a second one only where the line wasn't matched.
        QCOMPARE(employees, 2 - matched);
        const QString street = k == ImportKind::AleEmployee ? m_db->getALERecipientInfo(0).getStreet()
                                                            : m_db->getGENRecipientInfo(0).getStreet();
        // Key 0 is the person from the first file. A new street there without a match would mean
        // that an overwrite had taken place unasked.
        QCOMPARE(street, matched ? QStringLiteral("9 New Rd") : QStringLiteral("1 Elm St"));
    }

    // Someone on file without an SSN (none, or a placeholder) whose line
    // now gives one no one on file holds is found by name, as a line
    // without an SSN is: offered, and chosen takes the SSN; never added a
    // second time. Where the name is not certain, nothing is joined.
    void ssnGivenToTheOneOnFileWithoutOne_data()
    {
        QTest::addColumn<QByteArray>("onFile"); // first,last,SSN
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("choose");        // the conflict list's rows all chosen, or none
        QTest::addColumn<QStringList>("stored"); // "First Last|SSN", sorted
        QTest::addColumn<QString>("reason");     // of the first conflict row, or of the error list's
        QTest::addColumn<int>("leftOut");
        // The beginning of the reason in the conflict list. It tells the user that agreeing gives
        // the person on file the line's SSN, which goes further than overwriting an address.
        const QString offered = QStringLiteral("Same name as Ann Lee, already on file without an SSN a person holds: "
                                               "chosen, Ann Lee takes the line's SSN");
        QTest::newRow("a placeholder on file, chosen")
            << QByteArray("Ann,Lee,000-00-0000\n") << QByteArray("Ann,Lee,400-11-1111\n") << true
            << QStringList{"Ann Lee|400-11-1111"} << offered << 0;
        // Nothing is chosen from the list, so Ann keeps her placeholder, and she isn't added as a
        // second person either.
        QTest::newRow("a word on file, not chosen")
            << QByteArray("Ann,Lee,pending\n") << QByteArray("Ann,Lee,400-11-1111\n") << false
            << QStringList{"Ann Lee|pending"} << offered << 2; // Zed's line, not chosen either
        QTest::newRow("none on file")
            << QByteArray("Ann,Lee,\n") << QByteArray("Ann,Lee,400-11-1111\n") << true
            << QStringList{"Ann Lee|400-11-1111"} << offered << 0;
        // The person on file has an SSN that also appears in the file, so she has a line of her
        // own. The other line is therefore another person of the same name and is added without a
        // question.
        QTest::newRow("an SSN of her own the file gives too: another Ann Lee")
            << QByteArray("Ann,Lee,400-11-2222\n") << QByteArray("Ann,Lee,400-11-2222\nAnn,Lee,400-11-1111\n")
            << true << QStringList{"Ann Lee|400-11-1111", "Ann Lee|400-11-2222"} << QString() << 0;
        // Two people on file have the name and no usable SSN. Either could be meant, so the line
        // is listed and left out, and neither record is touched.
        QTest::newRow("two on file without one")
            << QByteArray("Ann,Lee,pending\nAnn,Lee,000-00-0000\n") << QByteArray("Ann,Lee,400-11-1111\n") << true
            << QStringList{"Ann Lee|000-00-0000", "Ann Lee|pending"}
            << "an SSN no one on file holds, and 2 employees on file without one fit this line" << 1;
        // The mirror image: two lines with different SSNs both fit the one record. Both are left
        // out, since giving her either SSN would be a guess.
        QTest::newRow("two lines fit her")
            << QByteArray("Ann,Lee,pending\n") << QByteArray("Ann,Lee,400-11-1111\nAnn,Lee,400-11-3333\n") << true
            << QStringList{"Ann Lee|pending"}
            << "an SSN no one on file holds, and line(s) 2 fit Ann Lee, on file without an SSN, too" << 2;
    }
    void ssnGivenToTheOneOnFileWithoutOne()
    {
        QFETCH(QByteArray, onFile);
        QFETCH(QByteArray, file);
        QFETCH(bool, choose);
        QFETCH(QStringList, stored);
        QFETCH(QString, reason);
        QFETCH(int, leftOut);
        openCompany();
        const QStringList sel = caps(ImportKind::AleEmployee, {0, 2, 7});
        // Stored as the import stores them: the first line decides nothing.
        ScriptedQuestions first;
        // Zed is in both files with the same SSN, so each run has a sure match beside the
        // uncertain ones, and the counts below allow for his line.
        first.file = write(QStringLiteral("on.csv"), "Zed,Orr,400-11-9999\n" + onFile);
        QCOMPARE(runEmployeeImport(*m_db, setup(ImportKind::AleEmployee, Separator::Comma, sel), first).stored,
                 int(onFile.count('\n')) + 1);
        ScriptedQuestions q;
        q.file = write(QStringLiteral("again.csv"), "Zed,Orr,400-11-9999\n" + file);
        // Three indexes are enough for the rows any of these files can produce. The empty list is
        // an answer too: the user went on without choosing anything.
        q.conflictAnswer = choose ? QList<int>{0, 1, 2} : QList<int>{};
        const ImportOutcome o = runEmployeeImport(*m_db, setup(ImportKind::AleEmployee, Separator::Comma, sel), q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QStringList got;
        for (const RecipientALEInfo& r : m_db->getALERecipients(0)) {
            const RecipientALEInfo full = m_db->getALERecipientInfo(r.getPK());
            if (full.getName() != QLatin1String("Zed"))
                got << full.getName() + QLatin1Char(' ') + full.getLName() + QLatin1Char('|') + full.getSSN();
        }
        got.sort();
        QCOMPARE(got, stored);
        if (!reason.isEmpty()) {
            QStringList told;
            // The reason may be in either list, depending on whether the line was offered or
            // refused, so the rows of both are searched together.
            for (const EmployeeRow& r : q.conflictRows + q.errorRows)
                told << r.reason;
            QVERIFY2(std::any_of(told.cbegin(), told.cend(), [&](const QString& t) { return t.startsWith(reason); }),
                     qPrintable(told.join(u'\n')));
        }
        QCOMPARE(o.leftOut(), leftOut);
        // Every line counted once: Zed overwrote himself.
        QCOMPARE(o.stored + o.overwritten + o.leftOut(), int(file.count('\n')) + 1);
    }

    // A line whose SSN is no one's on file, of the name of one person on
    // file whose own SSN the file no longer gives (a digit corrected, two
    // swapped, an ITIN replaced): never added unasked. The user says it is
    // that person with the SSN changed, or someone new, or neither (or
    // Cancel), when it is left out. Several such on file: it may only be
    // added as new. One whose SSN the file gives too is another person.
    void changedSsnIsAskedNeverAdded_data()
    {
        // `asked` and `toAdd` count the rows of two different windows. A line belongs to one of
        // them at most: the first asks about a person it may be, the second just whether to add
        // it.
        QTest::addColumn<QByteArray>("onFile");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("answer"); // 0 the same person, 1 a new one, 2 neither, 3 Cancel
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("asked");   // rows of the changed-SSN question
        QTest::addColumn<int>("toAdd");   // rows of the list of lines to add
        const QByteArray eve = "Eve,Kim,734-12-3459\n";
        QTest::newRow("a digit corrected: the same person")
            << eve << QByteArray("Eve,Kim,734-12-3469\n") << 0 << QStringList{"Eve Kim|734-12-3469"} << 1 << 0;
        // The same situation as the row before with the other answer: the person on file keeps the
        // SSN and a second record is added. Nothing in the data could have told the two cases
        // apart.
        QTest::newRow("two digits swapped back: someone new")
            << eve << QByteArray("Eve,Kim,734-12-3495\n") << 1
            << QStringList{"Eve Kim|734-12-3459", "Eve Kim|734-12-3495"} << 1 << 0;
        QTest::newRow("an ITIN replaced: neither")
            << QByteArray("Eve,Kim,912-78-1234\n") << QByteArray("Eve,Kim,400-11-8888\n") << 2
            << QStringList{"Eve Kim|912-78-1234"} << 1 << 0;
        QTest::newRow("Cancel") << eve << QByteArray("Eve,Kim,734-12-3469\n") << 3
                                << QStringList{"Eve Kim|734-12-3459"} << 1 << 0;
        // Both people on file have the name once case is ignored, and neither SSN occurs in the
        // file. Since the old SSN can't be tied to one of them, the line is just offered for
        // adding, which the script doesn't accept.
        QTest::newRow("two on file whose SSNs the file no longer gives")
            << QByteArray("Eve,Kim,734-12-3459\neve,KIM,734-12-3460\n") << QByteArray("Eve,Kim,734-12-3469\n") << 0
            << QStringList{"Eve Kim|734-12-3459", "eve KIM|734-12-3460"} << 0 << 1;
        // The old SSN appears on the first line, so that person is accounted for. The second line
        // is someone else and goes in without a question.
        QTest::newRow("a namesake whose SSN the file gives: another person")
            << eve << QByteArray("Eve,Kim,734-12-3459\nEve,Kim,734-12-3469\n") << 0
            << QStringList{"Eve Kim|734-12-3459", "Eve Kim|734-12-3469"} << 0 << 0;
    }
    void changedSsnIsAskedNeverAdded()
    {
        QFETCH(QByteArray, onFile);
        QFETCH(QByteArray, file);
        QFETCH(int, answer);
        QFETCH(QStringList, stored);
        QFETCH(int, asked);
        QFETCH(int, toAdd);
        openCompany();
        const EmployeeImportSetup s = setup(ImportKind::AleEmployee, Separator::Comma, caps(ImportKind::AleEmployee, {0, 2, 7}));
        ScriptedQuestions first;
        first.file = write(QStringLiteral("on.csv"), onFile);
        QCOMPARE(runEmployeeImport(*m_db, s, first).stored, int(onFile.count('\n')));
        ScriptedQuestions q;
        q.file = write(QStringLiteral("again.csv"), file);
        // Stands for choosing everything at once. It doesn't reach the list of lines to add, as
        // the row with two people on file shows: its line is offered there and not stored.
        q.selectAll = true;
        // The first list of the choice names the rows that are the same person, the second those
        // that are new. Neither list filled means that neither was ticked; for 3 the answer is
        // left unset, which stands for Cancel.
        if (answer < 3)
            q.changedAnswer = answer == 0 ? ChangedSsnChoice{{0}, {}}
                : answer == 1             ? ChangedSsnChoice{{}, {0}}
                                          : ChangedSsnChoice{};
        const ImportOutcome o = runEmployeeImport(*m_db, s, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QStringList got;
        for (const RecipientALEInfo& r : m_db->getALERecipients(0)) {
            const RecipientALEInfo full = m_db->getALERecipientInfo(r.getPK());
            got << full.getName() + QLatin1Char(' ') + full.getLName() + QLatin1Char('|') + full.getSSN();
        }
        got.sort();
        QCOMPARE(got, stored);
        QCOMPARE(q.changedRows.size(), asked);
        QCOMPARE(q.addRows.size(), toAdd);
        if (asked) {
            const ChangedSsnRow& row = q.changedRows.first();
            // Puts the question's four parts in one string: the name and SSN on file, then those
            // of the line. The expected SSNs are cut from the last cell of each file, which works
            // as the asked rows have one line on each side.
            QCOMPARE(row.onFile + u'|' + row.onFileSsn + u'|' + row.line.name + u'|' + row.ssn,
                     QStringLiteral("Eve Kim|%1|Eve Kim|%2")
                         .arg(QString::fromLatin1(onFile.trimmed().split(',').last()),
                              QString::fromLatin1(file.trimmed().split(',').last())));
            QVERIFY2(std::any_of(q.errorRows.cbegin(), q.errorRows.cend(),
                                 [](const EmployeeRow& r) {
                                     return r.note && r.reason.contains(QLatin1String("you choose next whether it is "
                                                                                      "Eve Kim's SSN changed"));
                                 }),
                     "the line is noted as asked about");
            // Leaving the question unanswered and cancelling it are counted alike as not changed.
            // The added person counts in neither of the two numbers but among the stored ones.
            QCOMPARE(o.ssnChanged, answer == 0 ? 1 : 0);
            QCOMPARE(o.notChanged, answer >= 2 ? 1 : 0);
            QCOMPARE(q.messages.constLast().contains(QLatin1String("(1 of them with the SSN changed as you chose)")),
                     answer == 0);
        }
        // No line may go missing from the summary: each is stored, has overwritten someone or is
        // left out.
        QCOMPARE(o.stored + o.overwritten + o.leftOut(), int(file.count('\n')));
        QCOMPARE(m_db->getALERecipients(0).size(), int(stored.size()));
    }

    // A line found by its SSN that names someone else is shown apart in
    // the conflict list, chosen only on its own: neither its first nor its
    // last name is the one's on file (a whole name chosen as the first name
    // gives no last name), or its name is another's on file. A name
    // changed on one side, or written with other case, accents or
    // apostrophes, is the same person.
    void ssnOfAnotherNameIsShownApart_data()
    {
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("apart");
        // First name, last name and SSN. One row uses a different choice, without the last name,
        // to show what a whole name in the first column does.
        const QList<int> names{0, 2, 7};
        QTest::newRow("the same person") << names << QByteArray("Ann,Lee,400-11-1111") << false;
        QTest::newRow("a married name") << names << QByteArray("Ann,Fox,400-11-1111") << false;
        QTest::newRow("a first name corrected") << names << QByteArray("Anne,Lee,400-11-1111") << false;
        // The literal is divided after the second byte of the accented letter, because the "E"
        // that follows would otherwise be read as a further hex digit.
        QTest::newRow("accents, case and a curly apostrophe")
            << names << QByteArray("D\xc3\x89" "E,O\xe2\x80\x99neil,400-11-4444") << false;
        QTest::newRow("another first and last name") << names << QByteArray("Cal,Orr,400-11-1111") << true;
        // The last name agrees with the person the SSN belongs to, which alone would pass for a
        // corrected first name. But Kim Lee is on file with an SSN of her own, so the line is
        // probably hers with the wrong number.
        QTest::newRow("another's name on file") << names << QByteArray("Kim,Lee,400-11-1111") << true;
        QTest::newRow("the whole name as the first") << QList<int>{0, 7} << QByteArray("\"Lee, Ann\",400-11-1111")
                                                     << true;
    }
    void ssnOfAnotherNameIsShownApart()
    {
        QFETCH(QList<int>, columns);
        QFETCH(QByteArray, line);
        QFETCH(bool, apart);
        openCompany();
        ScriptedQuestions first;
        first.file = write(QStringLiteral("on.csv"), "Ann,Lee,400-11-1111\nKim,Lee,400-11-2222\nDee,O'Neil,400-11-4444\n");
        QCOMPARE(runEmployeeImport(*m_db, setup(ImportKind::AleEmployee, Separator::Comma,
                                                caps(ImportKind::AleEmployee, {0, 2, 7})),
                                   first)
                     .stored,
                 3);
        ScriptedQuestions q;
        q.file = write(QStringLiteral("again.csv"), line + "\n");
        // Everything is chosen at once, which leaves the rows shown apart unchosen. That is why
        // these end with nothing overwritten and one line counted as not chosen.
        q.selectAll = true;
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::AleEmployee, Separator::Comma, caps(ImportKind::AleEmployee, columns)), q);
        QCOMPARE(q.conflictRows.size(), 1);
        // The row is in the conflict list either way, since the SSN is on file. What differs is
        // the flag that takes it out of the common choice.
        QCOMPARE(q.conflictRows.first().apart, apart);
        QCOMPARE(o.overwritten, apart ? 0 : 1);
        QCOMPARE(o.notChosen, apart ? 1 : 0);
        if (apart) {
            QVERIFY2(std::any_of(q.errorRows.cbegin(), q.errorRows.cend(),
                                 [](const EmployeeRow& r) { return r.note && r.reason.contains(QLatin1String("but the line names")); }),
                     "the list tells the line names someone else");
            // Key 0 is the person whose SSN the line carries. The name on file has to be unchanged
            // where the line names someone else.
            QCOMPARE(m_db->getALERecipientInfo(0).getName() + u' ' + m_db->getALERecipientInfo(0).getLName(),
                     QStringLiteral("Ann Lee"));
        }
        QCOMPARE(m_db->getALERecipients(0).size(), 3);
    }

    // A covered individual's SSN held on file by another covered
    // individual, in the employee the line is or another, is shown apart
    // with both names; the same person is not: a name changed on one side
    // in her own employee, a birth date corrected there, a stepchild on
    // file under another employee. A new employee's line takes no one's
    // place, and its covered individual given another's SSN is stored as
    // the line gives it, told; so is a line of a name alone not chosen,
    // where the list of lines to add offers it.
    void coveredSsnOfAnotherIsShownApart_data()
    {
        QTest::addColumn<QByteArray>("line");
        // Each entry joins the name in the line, the name on file and the person whose covered row
        // it is. The last part is empty when that row belongs to the very employee being
        // overwritten.
        QTest::addColumn<QStringList>("apart"); // "sheet's name|on file|whose row, where another's"
        QTest::addColumn<bool>("toldStored");   // a new line's note
        QTest::newRow("a married name in her own employee")
            << QByteArray("Joe,Lee,500-11-1000,Ann,Fox,500-11-3457,,1") << QStringList{} << false;
        // The birth date differs, yet the same name in the same employee's own rows is the same
        // child. In another employee's rows a differing date makes two people of one name, as the
        // row for Eve Roe shows.
        QTest::newRow("a birth date corrected in her own employee")
            << QByteArray("Joe,Lee,500-11-1000,Ann,Lee,500-11-3457,2010-02-02,1") << QStringList{} << false;
        QTest::newRow("another's SSN written without dashes")
            << QByteArray("Joe,Lee,500-11-1000,Ann,Lee,500113458,,1") << QStringList{"Ann Lee|Ben Lee|"} << false;
        QTest::newRow("the same name born another day, in another employee")
            << QByteArray("Joe,Lee,500-11-1000,Eve,Roe,500-22-4441,2012-06-06,1")
            << QStringList{"Eve Roe|Eve Roe|Dan Roe"} << false;
        QTest::newRow("a stepchild on file under another employee")
            << QByteArray("Joe,Lee,500-11-1000,Eve,Roe,500-22-4441,,1") << QStringList{} << false;
        // The employee's own SSN is off by one digit, so the line goes to the question about a
        // changed SSN. The covered individual's clash has to be told there and not in the conflict
        // list.
        QTest::newRow("another's SSN in the line of an SSN changed, asked as that")
            << QByteArray("Joe,Lee,500-11-1001,Ann,Lee,500-11-3458,,1") << QStringList{"Ann Lee|Ben Lee|"} << false;
        QTest::newRow("a new employee's child given another's SSN")
            << QByteArray("Max,Fox,500-44-4000,Ida,Fox,500-11-3457,,1") << QStringList{} << true;
        QTest::newRow("a new employee's stepchild on file")
            << QByteArray("Max,Fox,500-44-4000,Ann,Lee,500-11-3457,,1") << QStringList{} << false;
        // The SSN cell holds a word, so Joe is found by name alone. Not chosen for overwriting,
        // the line is offered for adding, and the clash has to be repeated in that place.
        QTest::newRow("a line of a name alone, then offered as new")
            << QByteArray("Joe,Lee,pending,Ida,Lee,500-22-4441,,1") << QStringList{"Ida Lee|Eve Roe|Dan Roe"} << false;
    }
    void coveredSsnOfAnotherIsShownApart()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, apart);
        QFETCH(bool, toldStored);
        openCompany();
        // 1095-B: the names, the SSN, then covered row 1 (first, last, SSN,
        // birth date, all year) and row 2's first, last and SSN.
        const QStringList columns = caps(ImportKind::GenEmployee, {0, 2, 7, 11, 13, 14, 15, 16});
        ScriptedQuestions first;
        first.file = write(QStringLiteral("on.csv"), "Joe,Lee,500-11-1000,Ann,Lee,500-11-3457,2010-01-01,1,Ben,Lee,"
                                                     "500-11-3458\nDan,Roe,500-22-2000,Eve,Roe,500-22-4441,2012-05-05,1\n");
        // The first file has three more columns, 29, 31 and 32: the second covered row starts at
        // 11 + 18 and these are its first name, last name and SSN. Later files lack them, so Ben
        // is known from the database only.
        QCOMPARE(runEmployeeImport(*m_db,
                                   setup(ImportKind::GenEmployee, Separator::Comma,
                                         columns + caps(ImportKind::GenEmployee, {29, 31, 32})),
                                   first)
                     .stored,
                 2);
        const QList<RecipientGENInfo> before = m_db->getGENRecipients(0);
        ScriptedQuestions q;
        q.file = write(QStringLiteral("again.csv"), line + "\n");
        q.selectAll = true;
        const ImportOutcome o =
            runEmployeeImport(*m_db, setup(ImportKind::GenEmployee, Separator::Comma, columns), q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QStringList shown;
        for (const EmployeeRow& r : std::as_const(q.conflictRows)) {
            // The names of the employees themselves agree in these rows, so a row is set apart if
            // and only if a covered individual is the cause.
            QCOMPARE(r.apart, !r.covered.isEmpty());
            for (const CoveredApart& a : r.covered)
                shown << a.name + u'|' + a.onFile + u'|' + a.onFileOf;
        }
        // A line of a changed SSN is asked in its own window, which says it.
        for (const ChangedSsnRow& r : std::as_const(q.changedRows)) {
            for (const CoveredApart& a : r.line.covered)
                shown << a.name + u'|' + a.onFile + u'|' + a.onFileOf;
            // Whatever is chosen in that window, the covered individuals go in as the line has
            // them. The reason therefore has to name whose SSN it is and say so before the user
            // decides.
            QVERIFY2(r.line.covered.isEmpty()
                         || (r.line.reason.contains(QLatin1String("is given the SSN 500-11-3458, which is Ben Lee's"))
                             && r.line.reason.contains(QLatin1String("the same person or a new recipient, the line's "
                                                                     "covered individuals are stored as it gives "
                                                                     "them"))),
                     qPrintable(r.line.reason));
        }
        QCOMPARE(shown, apart);
        // Not chosen, a line of a name alone may be added as new: that says
        // its covered individual is stored as the line gives it.
        for (const EmployeeRow& r : std::as_const(q.addRows))
            QVERIFY2(r.reason.contains(QLatin1String("is given the SSN 500-22-4441, which is Eve Roe's on file "
                                                     "(covered row 1 of Dan Roe): stored as the line gives it")),
                     qPrintable(r.reason));
        // Looks for the note that a covered individual was stored with an SSN belonging to someone
        // else. It is due just for a new employee whose child carries it, not for a stepchild
        // already on file.
        const bool told = std::any_of(q.errorRows.cbegin(), q.errorRows.cend(), [](const EmployeeRow& r) {
            return r.note && r.reason.contains(QLatin1String("stored as the line gives it"));
        });
        QCOMPARE(told, toldStored);
        // Max is the one name in these lines that isn't on file, so lines beginning with it are
        // the new ones.
        const bool added = line.startsWith("Max");
        QCOMPARE(o.stored, added ? 1 : 0);
        // Everything is chosen at once, yet a row shown apart stays out of it, and a new person
        // overwrites nobody. What remains is one overwrite.
        QCOMPARE(o.overwritten, added || !apart.isEmpty() ? 0 : 1);
        if (!apart.isEmpty()) {
            // Not chosen: Joe's covered rows stay as on file.
            const RecipientGENInfo joe = m_db->getGENRecipientInfo(before.value(0).getPK());
            // The first covered row still has Ann's name and SSN. The SSN alone wouldn't prove it,
            // since some of the lines change only the name.
            QCOMPARE(joe.getCName1() + u' ' + joe.getSSN1(), QStringLiteral("Ann 500-11-3457"));
        }
    }

    // An employee with a second, later row in the covered table (the
    // record reads the first): whom that row names holds no SSN on file.
    void coveredRowsOnFileAreThoseTheRecordReads()
    {
        openCompany();
        const QStringList columns = caps(ImportKind::GenEmployee, {0, 2, 7, 11, 13, 14, 16});
        ScriptedQuestions first;
        first.file = write(QStringLiteral("on.csv"), "Joe,Lee,500-11-1000,Ann,Lee,500-11-3457,1\n");
        QCOMPARE(runEmployeeImport(*m_db, setup(ImportKind::GenEmployee, Separator::Comma, columns), first).stored, 1);
        const int joe = m_db->getGENRecipients(0).value(0).getPK();
        // Adds a second row for the same employee by hand, with a key above the present highest.
        // It fills the columns of the second covered individual, so reading both rows would make
        // Zed appear in the record.
        fw::sql::Statement s = m_db->db().prepare(QStringLiteral(
            "insert into recipient_B_2 (company_FK, recipient_B_1_FK, pk, name2, Lname2, SSN2) values (0, ?, "
            "(select max(pk) + 1 from recipient_B_2), 'Zed', 'Fox', ?);"));
        // The SSN is put in encrypted, the way the import's lookup expects to find it in the
        // table. In plain text the row could be passed over for the wrong reason.
        s.bind(1, joe).bind(2, fwDatabase::Encrypt(QStringLiteral("500-11-3459")));
        QVERIFY(s.exec());
        // Makes sure of the starting point: the second name comes back empty, so the added row
        // isn't part of what the record reads.
        QCOMPARE(m_db->getGENRecipientInfo(joe).getCName1() + m_db->getGENRecipientInfo(joe).getCName2(),
                 QStringLiteral("Ann"));
        // Two lines against the same state of the file. Cal has the SSN of the added row, which
        // doesn't count as held, and Zed has Ann's, which does. The first letter of the name tells
        // which answer is due.
        for (const char* kid : {"Cal,Lee,500-11-3459", "Zed,Fox,500-11-3457"}) {
            ScriptedQuestions q;
            q.file = write(QStringLiteral("again.csv"), QByteArray("Joe,Lee,500-11-1000,") + kid + ",1\n");
            q.conflictAnswer = QList<int>{}; // nothing overwritten: each line against the same file
            runEmployeeImport(*m_db, setup(ImportKind::GenEmployee, Separator::Comma, columns), q);
            QCOMPARE(q.conflictRows.size(), 1);
            // Cal takes an SSN no one read holds; Zed, of the row not read, Ann's.
            QCOMPARE(q.conflictRows.first().apart, *kid == 'Z');
        }
    }

    // Several lines fit one person on file, one by SSN and one by name:
    // which is that person cannot be told, so neither overwrites them, not
    // even the one of the SSN (here of the same last name, so not shown
    // apart): it is listed and left out, the other may be added as new.
    void severalLinesFitOnePersonNoneOverwrites()
    {
        openCompany();
        const EmployeeImportSetup s = setup(ImportKind::AleEmployee, Separator::Comma, caps(ImportKind::AleEmployee, {0, 2, 7}));
        ScriptedQuestions first;
        first.file = write(QStringLiteral("on.csv"), "Ben,Fox,400-11-2222\n");
        QCOMPARE(runEmployeeImport(*m_db, s, first).stored, 1);
        // Ben's SSN pasted one row too high, into his wife's line.
        ScriptedQuestions q;
        q.file = write(QStringLiteral("again.csv"), "Ann,Fox,400-11-2222\nBen,Fox,\n");
        q.selectAll = true;
        const ImportOutcome o = runEmployeeImport(*m_db, s, q);
        // No row is offered for overwriting, not even the one with the matching SSN. Choosing
        // everything at once therefore can't replace Ben with his wife.
        QCOMPARE(q.conflictRows.size(), 0);
        QCOMPARE(q.addRows.size(), 1);
        QCOMPARE(q.addRows.first().line, 2);
        QCOMPARE(o.overwritten, 0);
        // The two lines are counted differently: the one with the SSN as ambiguous and the one
        // with the name alone as not added, since it was offered and not accepted.
        QCOMPARE(o.ambiguous, 1);
        QCOMPARE(o.notAdded, 1);
        const auto told = std::find_if(q.errorRows.cbegin(), q.errorRows.cend(), [](const EmployeeRow& r) {
            return r.line == 1 && r.reason.startsWith(QLatin1String("its SSN is Ben Fox's on file, and line(s) 2 fit "
                                                                    "Ben Fox too"));
        });
        QVERIFY2(told != q.errorRows.cend(), qPrintable(q.errorRows.value(0).reason));
        // The row is a failure and not a note, so it stands among the faults the user has to deal
        // with. The message names the other line that fits.
        QVERIFY(!told->note);
        const QList<RecipientALEInfo> all = m_db->getALERecipients(0);
        QCOMPARE(all.size(), 1);
        QCOMPARE(m_db->getALERecipientInfo(all.first().getPK()).getName(), QStringLiteral("Ben"));
    }

    // A line without an SSN a person holds that is the one of its name on
    // file, not chosen for overwriting, may be someone new of that name:
    // it is offered in the list of lines to add.
    void lineOfANameAloneMayBeAddedAsNew_data()
    {
        // `people` is how many records there are afterwards. Two answers in a row are involved:
        // the list for adding is shown only after the line wasn't chosen for overwriting.
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("add");
        QTest::addColumn<int>("people");
        QTest::newRow("overwritten") << true << false << 1;
        QTest::newRow("added as new") << false << true << 2;
        QTest::newRow("neither") << false << false << 1;
    }
    void lineOfANameAloneMayBeAddedAsNew()
    {
        QFETCH(bool, overwrite);
        QFETCH(bool, add);
        QFETCH(int, people);
        openCompany();
        const EmployeeImportSetup s = setup(ImportKind::AleEmployee, Separator::Comma, caps(ImportKind::AleEmployee, {0, 2, 3, 7}));
        ScriptedQuestions first;
        first.file = write(QStringLiteral("on.csv"), "Ann,Lee,1 Elm St,400-11-1111\n");
        QCOMPARE(runEmployeeImport(*m_db, s, first).stored, 1);
        ScriptedQuestions q;
        q.file = write(QStringLiteral("again.csv"), "Ann,Lee,9 New Rd,\n");
        // An empty list means that the user went on without ticking the row, which is not the same
        // as leaving the answer unset.
        q.conflictAnswer = overwrite ? QList<int>{0} : QList<int>{};
        q.addAnswer = add ? QList<int>{0} : QList<int>{};
        const ImportOutcome o = runEmployeeImport(*m_db, s, q);
        QCOMPARE(q.conflictRows.size(), 1);
        // A line that has overwritten its match is settled and must not be offered a second time.
        // Otherwise it could be both stored and used for overwriting.
        QCOMPARE(q.addRows.size(), overwrite ? 0 : 1);
        if (!overwrite)
            QVERIFY2(q.addRows.first().reason.contains(QLatin1String("its name fits Ann Lee on file, whom you chose not "
                                                                     "to overwrite; as a new employee it is stored NOT "
                                                                     "validated")),
                     qPrintable(q.addRows.first().reason));
        // The record under key 0 is Ann as first stored. Her street changes only when she is
        // overwritten, and adding a namesake leaves it at "1 Elm St".
        QCOMPARE(m_db->getALERecipients(0).size(), people);
        QCOMPARE(o.stored, add ? 1 : 0);
        QCOMPARE(o.overwritten, overwrite ? 1 : 0);
        QCOMPARE(o.stored + o.overwritten + o.leftOut(), 1);
        QCOMPARE(m_db->getALERecipientInfo(0).getStreet(), overwrite ? QStringLiteral("9 New Rd") : QStringLiteral("1 Elm St"));
        QCOMPARE(marksUnlikeRules(*m_db, ImportKind::AleEmployee), QStringList{});
    }

    // Names compared as one function compares them: case, the blanks
    // around, accents and typographic apostrophes aside; nothing else.
    void namesCompareFolded_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("case and blanks") << " ann " << "ANN" << true;
        QTest::newRow("accents") << "Jos\u00e9 N\u00fa\u00f1ez" << "Jose Nunez" << true;
        // The same letter can be written as one character or as an e followed by a combining
        // accent, U+0301. Both forms look alike on screen, and files come with either, so they
        // have to give one key.
        QTest::newRow("accents as marks after the letter") << "Jose\u0301" << "Jos\u00e9" << true;
        QTest::newRow("right single quote") << "O\u2019Neil" << "O'Neil" << true;
        QTest::newRow("left single quote") << "O\u2018Neil" << "O'Neil" << true;
        QTest::newRow("modifier apostrophe") << "O\u02bcNeil" << "O'Neil" << true;
        QTest::newRow("another letter") << "Ann" << "Anne" << false;
        // The limits of the comparison: a further letter or a hyphen for a blank makes another
        // name. Folding more than that could join two people, and a match may lead to overwriting.
        QTest::newRow("a hyphen is no blank") << "Lee-Fox" << "Lee Fox" << false;
    }
    void namesCompareFolded()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        // Only the equality of the keys counts. What a key looks like is left open, so the way of
        // folding can change without this test.
        QCOMPARE(nameKey(a) == nameKey(b), same);
    }

    // Over someone on file, an SSN cell that is no SSN a person holds keeps
    // the value on file: the list says so where the cell differs from it,
    // and where it reads the same, only the form's rules name the value.
    void placeholderKeptOnFileIsNamedOnce_data()
    {
        QTest::addColumn<QByteArray>("onFile");
        QTest::addColumn<QByteArray>("again");
        QTest::addColumn<QStringList>("listed"); // Ann's rows of the error list about her SSN, by their start
        // The note is expected just where the cell differs from the value on file, because then
        // the user's value was not taken over. In the other rows the form's complaint about the
        // stored value says enough.
        const QString kept = QStringLiteral("line 1: the SSN cell reads \"%1\", which is no SSN a person holds");
        QTest::newRow("the same word") << QByteArray("pending") << QByteArray("pending")
                                       << QStringList{"Employee's SSN: Must be of form"};
        // The cell has nine zeros without dashes and the file has them with dashes. They count as
        // the same value, and the complaint quotes it in the form on file.
        QTest::newRow("the same zeros, dashed otherwise")
            << QByteArray("000-00-0000") << QByteArray("000000000")
            << QStringList{"Employee's SSN: 000-00-0000 cannot be an SSN"};
        QTest::newRow("another placeholder")
            << QByteArray("pending") << QByteArray("000-00-0000")
            << QStringList{kept.arg("000-00-0000"), "Employee's SSN: Must be of form"};
    }
    void placeholderKeptOnFileIsNamedOnce()
    {
        QFETCH(QByteArray, onFile);
        QFETCH(QByteArray, again);
        QFETCH(QStringList, listed);
        openCompany();
        const QStringList sel = caps(ImportKind::AleEmployee, {0, 2, 3, 4, 5, 6, 7});
        const EmployeeImportSetup s = setup(ImportKind::AleEmployee, Separator::Comma, sel);
        ScriptedQuestions first;
        // Zed comes first so that the file has someone with a proper SSN. Ann is then the second
        // record, which is why she is read under key 1 at the end.
        first.file = write(QStringLiteral("on.csv"), "Zed,Orr,1 Elm St,Austin,TX,78701,400-11-9999\nAnn,Lee,1 Elm St,"
                                                     "Austin,TX,78701," + onFile + "\n");
        QCOMPARE(runEmployeeImport(*m_db, s, first).stored, 2);
        ScriptedQuestions q;
        q.file = write(QStringLiteral("again.csv"), "Ann,Lee,1 Elm St,Austin,TX,78701," + again + "\n");
        q.conflictAnswer = QList<int>{0};
        QCOMPARE(runEmployeeImport(*m_db, s, q).overwritten, 1);
        QStringList got;
        for (const EmployeeRow& r : q.errorRows)
            if (r.reason.contains(QLatin1String("SSN")))
                got << r.reason;
        QVERIFY2(got.size() == listed.size(), qPrintable(got.join(u'\n')));
        // The number of rows is checked before this loop, which therefore can index both lists
        // alike. Only the beginnings are compared, as the rest of the sentences is the form's own
        // wording.
        for (qsizetype i = 0; i < listed.size(); ++i)
            QVERIFY2(got.at(i).startsWith(listed.at(i)), qPrintable(got.at(i)));
        // The value on file stays letter for letter as it was, also where the line had the same
        // zeros without dashes.
        QCOMPARE(m_db->getALERecipientInfo(1).getSSN(), QString::fromLatin1(onFile));
    }

    // Someone on file whose SSN was typed in the program since, in a sheet
    // whose SSN cell still holds no SSN a person holds: found by name and
    // offered, never added; chosen, the line's values are stored and the
    // SSN on file kept, noted (no failure, so the record passes as stored).
    void ssnOnFileKeptForALineWithoutOne_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("cell"); // the SSN cell, and what follows it; "-" for a line ending before it
        QTest::addColumn<QString>("noted");
        // Builds the same five cases for both families. addRow() formats the names, so each of the
        // ten rows can be picked out by its own name.
        for (int k : {int(ImportKind::AleEmployee), int(ImportKind::GenEmployee)}) {
            const char* family = k == int(ImportKind::AleEmployee) ? "1095-C" : "1095-B";
            QTest::addRow("%s, a word", family) << k << QByteArray("pending")
                                                << "line 1: the SSN cell reads \"pending\", which is no SSN a person holds";
            QTest::addRow("%s, empty", family) << k << QByteArray("") << "line 1: the SSN cell is empty";
            // An apostrophe in front marks a number as text in spreadsheets and can end up in the
            // exported cell. The digits behind it are the right ones here, but the cell as a whole
            // is no SSN, so the value on file is kept.
            QTest::addRow("%s, an apostrophe before the digits", family)
                << k << QByteArray("'400-11-1111") << "line 1: the SSN cell reads \"'400-11-1111\"";
            QTest::addRow("%s, the example number", family)
                << k << QByteArray("123-45-6789") << "(it is the example number forms show";
            // The dash is a sign between this table and the test body: the line is then written
            // without the last separator, so it has six cells for seven columns. An empty cell and
            // a missing one have different notes.
            QTest::addRow("%s, the line ends before it", family)
                << k << QByteArray("-") << "line 1: the line ends before its SSN column";
        }
    }
    void ssnOnFileKeptForALineWithoutOne()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, cell);
        QFETCH(QString, noted);
        const ImportKind k = ImportKind(kind);
        openCompany();
        const QStringList sel = caps(k, {0, 2, 3, 4, 5, 6, 7});
        ScriptedQuestions first;
        first.file = write(QStringLiteral("on.csv"), "Ann,Lee,1 Elm St,Austin,TX,78701,400-11-1111\n");
        QCOMPARE(runEmployeeImport(*m_db, setup(k, Separator::Comma, sel), first).stored, 1);
        ScriptedQuestions q;
        q.file = write(QStringLiteral("again.csv"),
                       "Ann,Lee,9 New Rd,Austin,TX,78701" + (cell == "-" ? QByteArray() : "," + cell) + "\n");
        q.conflictAnswer = QList<int>{0};
        const ImportOutcome o = runEmployeeImport(*m_db, setup(k, Separator::Comma, sel), q);
        QCOMPARE(o.stored, 0);
        QCOMPARE(o.overwritten, 1);
        QVERIFY2(q.conflictRows.value(0).reason.startsWith(QLatin1String("Same name as Ann Lee, already on file, and no "
                                                                         "SSN a person holds in the file, so an SSN "
                                                                         "on file is kept")),
                 qPrintable(q.conflictRows.value(0).reason));
        // Picks out the rows about the SSN column by its caption in the list of the family under
        // test, using the shared constant for its position.
        const auto ssnRow = [&](const EmployeeRow& r) { return r.field == captions(k).at(kEmployeeSsnPosition); };
        QStringList failures, notes;
        for (const EmployeeRow& r : q.errorRows)
            if (ssnRow(r))
                (r.note ? notes : failures) << r.reason;
        // Keeping the SSN on file is no fault, so nothing may stand among the failures for this
        // column. There is exactly one note, which says what the cell held and whose SSN stays.
        QCOMPARE(failures, QStringList{});
        QVERIFY2(notes.size() == 1 && notes.first().contains(noted)
                     && notes.first().endsWith(QLatin1String(": the SSN of Ann Lee on file is kept")),
                 qPrintable(notes.join(u'\n')));
        if (k == ImportKind::AleEmployee) {
            const QList<RecipientALEInfo> all = m_db->getALERecipients(0);
            QCOMPARE(all.size(), 1);
            const RecipientALEInfo ann = m_db->getALERecipientInfo(all.first().getPK());
            // Puts the SSN and the street into one comparison: the old value of the one and the
            // new value of the other. Each alone would also hold if the line had been ignored or
            // had replaced everything.
            QCOMPARE(ann.getSSN() + QLatin1Char('|') + ann.getStreet(), QStringLiteral("400-11-1111|9 New Rd"));
        } else {
            const QList<RecipientGENInfo> all = m_db->getGENRecipients(0);
            QCOMPARE(all.size(), 1);
            const RecipientGENInfo ann = m_db->getGENRecipientInfo(all.first().getPK());
            QCOMPARE(ann.getSSN() + QLatin1Char('|') + ann.getStreet(), QStringLiteral("400-11-1111|9 New Rd"));
        }
    }

    void conflictsOverwriteOnlyChosenRowsAndKeepWhatTheFileLacks()
    {
        openCompany();
        // Two employees on file under employers 0 and 1, one marked printed,
        // corrected and void, with a sponsor part.
        for (int company : {0, 1}) {
            // The records get the keys 0 and 1 in the order of the loop, and their names and
            // sponsors carry the same number, so a mix-up between the employers would show in any
            // of them.
            RecipientGENInfo r;
            r.setName(company ? QStringLiteral("Old1") : QStringLiteral("Old0"));
            r.setLName(QStringLiteral("Keep"));
            r.setCity(QStringLiteral("Old City"));
            r.setSSN(company ? QStringLiteral("111-22-3333") : QStringLiteral("444556666"));
            r.setCompany_FK(company);
            // These marks are set on both records, together with a city that the file has no
            // column for. They are what an overwrite has to leave alone, while the validated mark
            // has to be judged again.
            r.setPrinted(true);
            r.setCorrected(true);
            r.setVoided(true);
            r.setValidated(true);
            QVERIFY(m_db->insertGENRecipientInfo(r));
            RecipientGENInfo1 sponsor;
            sponsor.setSName(QStringLiteral("Sponsor %1").arg(company));
            QVERIFY(m_db->insertGENRecipientInfo_2(r, sponsor, r.getPK()));
        }
        const QStringList sel = caps(ImportKind::GenEmployee, {0, 2, 3, 7});
        // The SSNs are written the other way round than on file: dashes where the record has none
        // and none where it has them. The third person has no SSN and fits nobody, so that line is
        // new.
        const QByteArray file = "New0\tLast0\t1 Elm\t444-55-6666\nNew1\tLast1\t2 Oak\t111223333\nNew2\tLast2\t3 Ash\t\n";
        EmployeeImportSetup s = setup(ImportKind::GenEmployee, Separator::Tab, sel);
        // Both employers take part, so people of employer 1 are found as well. With the setup's
        // own employer 0 alone, the second line would have no one to match.
        s.selectedCompanies = {0, 1};

        // Cancel: nothing on file changes, the new employee is stored.
        ScriptedQuestions cancel;
        cancel.file = write(QStringLiteral("k.txt"), file);
        ImportOutcome o = runEmployeeImport(*m_db, s, cancel);
        // Two of the three lines are offered. The names are those in the file, and the last four
        // digits come from the SSN without regard to dashes.
        QCOMPARE(cancel.conflictNames, (QStringList{"New0 Last0", "New1 Last1"}));
        QCOMPARE(cancel.conflictRows.at(1).ssnLast4, QStringLiteral("3333"));
        QCOMPARE(cancel.conflictRows.at(1).line, 2);
        // Another first and last name: shown apart, chosen only on its own.
        QVERIFY(cancel.conflictRows.at(1).apart);
        QCOMPARE(cancel.conflictRows.at(1).onFile, QStringLiteral("Old1 Keep"));
        QVERIFY2(cancel.conflictRows.at(1).reason.startsWith(QLatin1String("Same SSN as Old1 Keep, already on file, but "
                                                                           "the line names New1 Last1")),
                 qPrintable(cancel.conflictRows.at(1).reason));
        // Cancelling the list turns down the overwriting only. The new person is stored all the
        // same, and the import isn't undone.
        QCOMPARE(o.stored, 1);
        QCOMPARE(o.overwritten, 0);
        QCOMPARE(m_db->getGENRecipientInfo(0).getName(), QStringLiteral("Old0"));

        // OK with row 1 only: the stored employee under employer 1 takes the
        // mapped fields and keeps its employer, city, marks and sponsor.
        QVERIFY(m_db->db().exec(QStringLiteral("delete from recipient_B_1 where pk > 1;")));
        ScriptedQuestions ok;
        ok.file = cancel.file;
        // The index refers to the rows of the conflict list, so 1 is New1. The row is shown apart,
        // but naming it by its own index counts as choosing it singly.
        ok.conflictAnswer = QList<int>{1};
        o = runEmployeeImport(*m_db, s, ok);
        QCOMPARE(o.overwritten, 1);
        const RecipientGENInfo over = m_db->getGENRecipientInfo(1);
        QCOMPARE(over.getName(), QStringLiteral("New1"));
        QCOMPARE(over.getLName(), QStringLiteral("Last1"));
        QCOMPARE(over.getSSN(), QStringLiteral("111223333"));
        // The record stays with employer 1 although the new people of this import go to employer
        // 0. Taking the employer from the setup would move the person to another company's forms.
        QCOMPARE(over.getCompany_FK(), 1);
        QCOMPARE(over.getCity(), QStringLiteral("Old City"));
        QVERIFY(over.getPrinted() && over.getCorrected() && over.getVoided());
        // The mark set at the start is gone: city apart, the record lacks too much to pass the
        // form's rules, and it is judged as it is stored now.
        QVERIFY(!over.getValidated());
        QCOMPARE(m_db->getGENRecipientInfo1(1).getSName(), QStringLiteral("Sponsor 1"));
        QCOMPARE(m_db->getGENRecipientInfo(0).getName(), QStringLiteral("Old0")); // row 0 not chosen
    }

    // An employee on file is not read for the fields its line sets anyway:
    // each field named for a column must come out of the column's value
    // alike, whatever the record held before.
    void fieldsNamedForAColumnIgnoreWhatWasHeld_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("comma");
        QTest::newRow("1095-C tab") << int(ImportKind::AleEmployee) << false;
        QTest::newRow("1095-C comma") << int(ImportKind::AleEmployee) << true;
        QTest::newRow("1095-B") << int(ImportKind::GenEmployee) << false;
    }
    void fieldsNamedForAColumnIgnoreWhatWasHeld()
    {
        QFETCH(int, kind);
        QFETCH(bool, comma);
        const ImportKind k = ImportKind(kind);
        auto check = [&](auto fresh) {
            using R = decltype(fresh);
            // A record with something in every field: a text that no column value produces, set
            // boxes, and 7 for the numbers. Whatever the mapper leaves alone will differ from the
            // fresh record.
            R held;
            for (const auto& f : R::fields()) {
                if (f.kind == fw::FieldKind::Text)
                    f.set(held, QStringLiteral("2C 1E held"));
                else
                    f.set(held, f.kind == fw::FieldKind::Flag ? QVariant(true) : QVariant(7));
            }
            // Counts the fields over all columns for the check at the end, where the sums are 18 *
            // 18 + 13 * 4 + 13 = 389 and 18 * 18 + 13 = 337. These are the sizes of the two
            // caption lists, so a column that names no field would be missed.
            int named = 0;
            for (int p = 0; p < captions(k).size(); ++p) {
                const QStringList fields = fieldsSetByColumn(k, p);
                named += int(fields.size());
                for (const QString& text : {QString(), QStringLiteral("1"), QStringLiteral("x"),
                                            QStringLiteral("1E"), QStringLiteral("2C"), QStringLiteral("$95.00")}) {
                    // The same value goes through the mapper twice, onto an empty record and onto
                    // a filled one. A field may be skipped when reading the employee on file only
                    // if both results agree.
                    R a = fresh, b = held;
                    LineState la, lb;
                    // The lambda is compiled for each record type, and each mapper takes only its
                    // own. With a plain if, both branches would have to compile for both types.
                    if constexpr (std::is_same_v<R, RecipientALEInfo>) {
                        mapAleEmployeeField(a, p, text, aleCtx(comma), la);
                        mapAleEmployeeField(b, p, text, aleCtx(comma), lb);
                    } else {
                        mapGenEmployeeField(a, p, text, genCtx(), la);
                        mapGenEmployeeField(b, p, text, genCtx(), lb);
                    }
                    for (const QString& name : fields) {
                        // A name that the record doesn't know would give an invalid value on both
                        // sides, and two invalid values are equal. This check comes first so that
                        // a misspelled name can't pass.
                        QVERIFY2(a.fieldValue(name).isValid(), qPrintable(name));
                        QVERIFY2(a.fieldValue(name) == b.fieldValue(name),
                                 qPrintable(QStringLiteral("%1 from column %2, \"%3\"").arg(name).arg(p).arg(text)));
                    }
                }
            }
            // Every covered individual's 18 columns, for the 1095-C the four
            // columns of each month, and 13 of the employee's own.
            QCOMPARE(named, k == ImportKind::AleEmployee ? 18 * 18 + 13 * 4 + 13 : 18 * 18 + 13);
        };
        if (k == ImportKind::AleEmployee)
            check(RecipientALEInfo());
        else
            check(RecipientGENInfo());
    }

    // A file with fewer columns updates employees on file: its lines are
    // checked as the employees would be stored, so a column the file lacks
    // is not reported empty when the employee on file has it.
    void overwriteChecksTheEmployeeAsStored_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("1095-C") << int(ImportKind::AleEmployee);
        QTest::newRow("1095-B") << int(ImportKind::GenEmployee);
    }
    void overwriteChecksTheEmployeeAsStored()
    {
        QFETCH(int, kind);
        const ImportKind k = ImportKind(kind);
        openCompany();
        // The two families differ in one column, the offer at 10 or the origin at 9, and in the
        // covered individual that the 1095-B needs. The rest of the test is the same for both.
        const bool ale = k == ImportKind::AleEmployee;
        // The offer of coverage, or the origin of the policy.
        const QByteArray code = ale ? "1A" : "A";
        ScriptedQuestions first;
        const QByteArray covered = ale ? QByteArray() : QByteArray(kGenCoveredCells);
        first.file = write(QStringLiteral("full.csv"),
                           "Ann,Lee,1 Elm St,Austin,TX,75001,100100001," + code + covered + "\r\n" +
                               "Bob,Ray,2 Oak St,Dallas,TX,75002,100100002," + code + covered + "\r\n");
        const QStringList full =
            caps(k, QList<int>{0, 2, 3, 4, 5, 6, 7, ale ? 10 : 9} + (ale ? QList<int>() : genCoveredPositions()));
        const ImportOutcome stored = runEmployeeImport(*m_db, setup(k, Separator::Comma, full), first);
        QCOMPARE(stored.stored, 2);
        // Both people have to be validated at the start. Otherwise a missing mark at the end
        // wouldn't show that the second import had taken it away.
        QCOMPARE(stored.validated, 2);

        // The names change; Bob's new one is too long.
        ScriptedQuestions over;
        // Anne's line has three cells and nothing of her address. Checked by itself it would be
        // full of faults; checked with what is on file it is complete.
        over.file = write(QStringLiteral("names.csv"),
                          "Anne,Lee,100100001\r\n" + QByteArray(41, 'B') + ",Ray,100100002\r\n");
        over.conflictAnswer = QList<int>{0, 1};
        const ImportOutcome o = runEmployeeImport(*m_db, setup(k, Separator::Comma, caps(k, {0, 2, 7})), over);
        QCOMPARE(o.overwritten, 2);
        // One of the two keeps the mark. Bob loses it for a first name of 41 letters, while the
        // street, city and offer that his line lacks are taken from the record and cause no
        // complaint.
        QCOMPARE(o.validated, 1);
        // Bob's line only, once, in the form's own words.
        QCOMPARE(over.errorRows.size(), 1);
        QCOMPARE(over.errorRows.at(0).line, 2);
        QCOMPARE(over.errorRows.at(0).ssnLast4, QStringLiteral("0002"));
        QVERIFY2(over.errorRows.at(0).reason.contains(QLatin1String("First Name")),
                 qPrintable(over.errorRows.at(0).reason));
        QCOMPARE(over.conflictNames.at(0), QStringLiteral("Anne Lee"));
        if (ale) {
            QCOMPARE(m_db->getALERecipientInfo(0).getName(), QStringLiteral("Anne"));
            // The street was in the first file only. It has to survive an overwrite by a file that
            // has no column for it.
            QCOMPARE(m_db->getALERecipientInfo(0).getStreet(), QStringLiteral("1 Elm St"));
            QVERIFY(m_db->getALERecipientInfo(0).getValidated());
            QVERIFY(!m_db->getALERecipientInfo(1).getValidated());
        } else {
            QCOMPARE(m_db->getGENRecipientInfo(0).getName(), QStringLiteral("Anne"));
            QCOMPARE(m_db->getGENRecipientInfo(0).getStreet(), QStringLiteral("1 Elm St"));
            QVERIFY(m_db->getGENRecipientInfo(0).getValidated());
            QVERIFY(!m_db->getGENRecipientInfo(1).getValidated());
        }
    }

    // An overwrite stores what a fresh import of the same lines stores for
    // every chosen column, also past the end of a short line (exports leave
    // out trailing empty cells); the columns not chosen keep their values.
    void overwriteFromShortLinesEqualsAFreshImport_data()
    {
        // `before` fills the records and `after` overwrites them with shorter lines. What the
        // short lines leave out has to end up as it would in a company that only ever saw the
        // second file.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // Twelve columns: the name, the SSN, the all-year offer and contribution, January's pair,
        // four of the first covered individual and the country. Ann's second line stops after the
        // fourth cell and Bob's after the eighth.
        QTest::newRow("1095-C") << int(ImportKind::AleEmployee) << QList<int>{0, 2, 7, 10, 11, 14, 15, 63, 65, 66, 68, 297}
                                << QByteArray("Ann,Lee,100100001,,,1B,5.00,Kid,Lee,201010001,1,MX\r\n"
                                              "Bob,Ray,100100002,1E,95.00,,,Tot,Ray,201010002,1,MX\r\n")
                                << QByteArray("Ann,Lee,100100001,1A\r\nBob,Ray,100100002,1E,95.00,,,Tot\r\n");
        QTest::newRow("1095-B") << int(ImportKind::GenEmployee) << QList<int>{0, 2, 7, 9, 11, 13, 14, 16, 335}
                                << QByteArray("Ann,Lee,100100001,B,Kid,Lee,201010001,1,MX\r\n"
                                              "Bob,Ray,100100002,A,Tot,Ray,,1,MX\r\n")
                                << QByteArray("Ann,Lee,100100001\r\nBob,Ray,100100002,A,Tot\r\n");
    }
    void overwriteFromShortLinesEqualsAFreshImport()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, columns);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const ImportKind k = ImportKind(kind);
        QStringList sel;
        // Begins with the validated mark, which no column sets but which follows from the values,
        // so both ways have to lead to the same judgment as well.
        QStringList chosenFields{QStringLiteral("validated")};
        for (int p : columns) {
            sel << captions(k).at(p);
            chosenFields += fieldsSetByColumn(k, p);
        }
        openCompany();
        ScriptedQuestions first;
        first.file = write(QStringLiteral("v1.csv"), before);
        QCOMPARE(runEmployeeImport(*m_db, setup(k, Separator::Comma, sel), first).stored, 2);
        ScriptedQuestions over;
        over.file = write(QStringLiteral("v2.csv"), after);
        over.conflictAnswer = QList<int>{0, 1};
        QCOMPARE(runEmployeeImport(*m_db, setup(k, Separator::Comma, sel), over).overwritten, 2);

        // The second file goes into an unused copy of the template. The keys 0 and 1 mean Ann and
        // Bob in both databases, since the lines have the same order.
        CompanyDatabase fresh;
        QVERIFY(openCopy(fresh, QStringLiteral("Fresh 2025.db")));
        ScriptedQuestions again;
        again.file = over.file;
        QCOMPARE(runEmployeeImport(fresh, setup(k, Separator::Comma, sel), again).stored, 2);
        // Counts the chosen fields that differ and writes the name and both values of each to the
        // log. The comparison with 0 would otherwise say only that something differs in several
        // hundred fields.
        auto compare = [&](auto overwritten, auto imported) {
            int differ = 0;
            for (const auto& f : decltype(overwritten)::fields()) {
                // Fields of columns that weren't chosen are passed over. There the two databases
                // may differ, because an overwrite keeps what was on file and a fresh import has
                // nothing to keep.
                if (!chosenFields.contains(QLatin1String(f.name)) || f.get(overwritten) == f.get(imported))
                    continue;
                ++differ;
                qWarning() << f.name << f.get(overwritten) << f.get(imported);
            }
            return differ;
        };
        for (int key : {0, 1}) {
            if (k == ImportKind::AleEmployee)
                QCOMPARE(compare(m_db->getALERecipientInfo(key), fresh.getALERecipientInfo(key)), 0);
            else
                QCOMPARE(compare(m_db->getGENRecipientInfo(key), fresh.getGENRecipientInfo(key)), 0);
        }
        // Past the end of a short line: a new record's values, not the stored.
        if (k == ImportKind::AleEmployee) {
            // Bob's line reaches up to the covered individual's first name. The SSN of that person
            // was on file from the first import and has to be gone, as a cell past the end counts
            // as empty.
            QCOMPARE(m_db->getALERecipientInfo(1).getCName1(), QStringLiteral("Tot"));
            QCOMPARE(m_db->getALERecipientInfo(1).getSSN1(), QString());
            QCOMPARE(m_db->getALERecipientInfo(0).getJanOffCov(), fresh.getALERecipientInfo(0).getJanOffCov());
        } else {
            // Ann's line ends after her SSN, so the child stored before is removed too, although
            // the line doesn't mention it. The column was chosen, and that is what counts.
            QCOMPARE(m_db->getGENRecipientInfo(0).getCName1(), QString());
        }
    }

    // A file with no middle-name column says nothing of the middle name: an
    // employee on file keeps the stored one, unless the first-name column
    // holds one ("Ann B").
    void noMiddleNameColumnKeepsMiddleNames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QString>("middle");
        // The person on file has the middle name "O". With a first-name cell of one word, it
        // stays; with a second word, that word takes its place, whole and not as an initial.
        QTest::newRow("1095-C first name alone") << int(ImportKind::AleEmployee) << QByteArray("Ann") << "O";
        QTest::newRow("1095-C first and middle") << int(ImportKind::AleEmployee) << QByteArray("Ann B") << "B";
        QTest::newRow("1095-B first name alone") << int(ImportKind::GenEmployee) << QByteArray("Ann") << "O";
        QTest::newRow("1095-B first and middle") << int(ImportKind::GenEmployee) << QByteArray("Ann Bea") << "Bea";
    }
    void noMiddleNameColumnKeepsMiddleNames()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, first);
        QFETCH(QString, middle);
        const ImportKind k = ImportKind(kind);
        openCompany();
        ScriptedQuestions stored;
        // The first import has the middle-name column at position 1, so the stored value comes
        // from a column of its own and not from splitting the first name.
        stored.file = write(QStringLiteral("m1.csv"), "Ann,O,Lee,100100001\r\n");
        QCOMPARE(runEmployeeImport(*m_db, setup(k, Separator::Comma, caps(k, {0, 1, 2, 7})), stored).stored, 1);
        ScriptedQuestions over;
        // The second file has the street where the middle name was. The choice passed along with
        // it leaves out position 1, which is what makes the file silent about the middle name.
        over.file = write(QStringLiteral("m2.csv"), first + ",Lee,1 Elm St,100100001\r\n");
        over.conflictAnswer = QList<int>{0};
        QCOMPARE(runEmployeeImport(*m_db, setup(k, Separator::Comma, caps(k, {0, 2, 3, 7})), over).overwritten, 1);
        const QString got = k == ImportKind::AleEmployee ? m_db->getALERecipientInfo(0).getMName()
                                                         : m_db->getGENRecipientInfo(0).getMName();
        QCOMPARE(got, middle);
    }

    void aleConflictsMatchDashedSsnOnFile()
    {
        openCompany();
        RecipientALEInfo r;
        r.setName(QStringLiteral("Old"));
        // On file with dashes, in the line without them. The match is made on the digits, so the
        // person is found and isn't stored a second time.
        r.setSSN(QStringLiteral("123-45-6788"));
        r.setCompany_FK(0);
        r.setPrinted(true);
        QVERIFY(m_db->insertALERecipientInfo(r));
        ScriptedQuestions q;
        q.file = write(QStringLiteral("a.txt"), "New\tLee\t1 Elm\t123456788\n");
        q.conflictAnswer = QList<int>{0};
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::AleEmployee, Separator::Tab, caps(ImportKind::AleEmployee, {0, 2, 3, 7})), q);
        QCOMPARE(o.stored, 0);
        QCOMPARE(o.overwritten, 1);
        const RecipientALEInfo over = m_db->getALERecipientInfo(r.getPK());
        QCOMPARE(over.getName(), QStringLiteral("New"));
        // Being printed is a fact about the record on file and outlives the overwrite. The record
        // has no city or ZIP, so it isn't validated.
        QVERIFY(over.getPrinted());
        QVERIFY(!over.getValidated());
    }

    void storeFailureKeepsNothing()
    {
        openCompany();
        // A trigger makes the third insert fail: the two before it go too.
        QVERIFY(m_db->db().exec(QStringLiteral(
            "create trigger refuse before insert on recipient_C_1 when new.name = 'Cy' "
            "begin select raise(abort, 'refused'); end;")));
        ScriptedQuestions q;
        // Cy is on the third line, so two inserts have succeeded when the trigger raises its
        // error. Stored one by one, Ann and Bob would remain and be found as conflicts when the
        // user tries again.
        q.file = write(QStringLiteral("f.txt"), "Ann\tLee\t1 Elm\nBob\tRay\t2 Oak\nCy\tDo\t3 Ash\n");
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::AleEmployee, Separator::Tab, caps(ImportKind::AleEmployee, {0, 2, 3})), q);
        QCOMPARE(int(o.end), int(ImportEnd::StoreFailed));
        QCOMPARE(q.titles(), QStringList{"Import Failed"});
        // Both tables of a 1095-C record are counted, as a record is written in parts and undoing
        // only the first of them would leave rows without an owner.
        QCOMPARE(count("recipient_C_1"), 0);
        QCOMPARE(count("recipient_C_2"), 0);
    }

    // Another program writing in the file: nothing is stored, and the
    // message says the file is in use rather than asking for write access.
    void storeOverALockSaysTheFileIsInUse()
    {
        openCompany();
        // A second connection to the same file plays the other program. An immediate transaction
        // takes SQLite's write lock at once, without anything having to be written.
        fw::sql::Database other;
        QVERIFY(other.open(m_db->filePath()));
        QVERIFY(other.exec(QStringLiteral("begin immediate transaction;")));
        // SQLite waits for a lock up to this time before it gives up. Fifty milliseconds keep the
        // test short; the usual time is put back after the run.
        m_db->db().setBusyTimeout(50);
        ScriptedQuestions q;
        q.file = write(QStringLiteral("f.txt"), "Ann\tLee\t1 Elm\n");
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::AleEmployee, Separator::Tab, caps(ImportKind::AleEmployee, {0, 2, 3})), q);
        m_db->db().setBusyTimeout(fw::sql::Database::kBusyTimeoutMs);
        // The lock is given up before the checks, so that they look at a file nobody holds and a
        // failing check doesn't leave it locked until the object is destroyed.
        QVERIFY(other.exec(QStringLiteral("rollback;")));
        QCOMPARE(int(o.end), int(ImportEnd::StoreFailed));
        QCOMPARE(q.messages.size(), 1);
        // Three demands on one message: its title, the words about the other program, and the
        // absence of the advice on write access, which would send the user looking in the wrong
        // place.
        QVERIFY2(q.messages.first().startsWith(QStringLiteral("Import Failed|"))
                     && q.messages.first().contains(QStringLiteral("in use by another program"))
                     && !q.messages.first().contains(QStringLiteral("can be written")),
                 qPrintable(q.messages.first()));
        QCOMPARE(count("recipient_C_1"), 0);
    }

    void tabAndCommaFilesGiveEqualRecords()
    {
        openCompany();
        const QStringList sel = caps(ImportKind::GenEmployee, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 16, 335, 336});
        // One cell for each of the fifteen columns above, in the same order. None of them contains
        // a comma, a tab or a quote, so the two files differ in the separator and nothing else.
        const QByteArray row[] = {"Ann B", "Lee", "1 Elm St", "Town", "tx", "75001", "123456788", "1980-01-02", "A",
                                  "1", "Kid", "Lee", "1", "", "0"};
        QByteArray tab, comma;
        for (const QByteArray& f : row) {
            tab += f + '\t';
            comma += f + ',';
        }
        // The loop puts a separator after every cell, the last one included. Left in place, it
        // would open a sixteenth, empty cell and the line would be listed as too long.
        tab.chop(1);
        comma.chop(1);
        ScriptedQuestions q1;
        q1.file = write(QStringLiteral("t.txt"), tab + "\n");
        runEmployeeImport(*m_db, setup(ImportKind::GenEmployee, Separator::Tab, sel), q1);
        CompanyDatabase other;
        QVERIFY(openCopy(other, QStringLiteral("o.db")));
        ScriptedQuestions q2;
        q2.file = write(QStringLiteral("c.csv"), comma + "\n");
        runEmployeeImport(other, setup(ImportKind::GenEmployee, Separator::Comma, sel), q2);
        const RecipientGENInfo a = m_db->getGENRecipientInfo(0);
        const RecipientGENInfo b = other.getGENRecipientInfo(0);
        // Compares every field the record type knows, so a column that one of the two ways reads
        // differently is found without being named here. The single values after it make sure that
        // both aren't equally empty.
        for (const auto& f : RecipientGENInfo::fields())
            QCOMPARE(f.get(a), f.get(b));
        QCOMPARE(a.getState(), QStringLiteral("Texas-TX"));
        QCOMPARE(a.getMName(), QStringLiteral("B"));
        QVERIFY(a.getSelf());
        QCOMPARE(a.getCName1(), QStringLiteral("Kid"));
    }

    void whitespacePassRunsAfterAGenImport()
    {
        openCompany();
        ScriptedQuestions q;
        // Blanks stand at the end of the last name and on both sides of the street. Inside the
        // street there are two in a row, which the pass has to leave alone.
        q.file = write(QStringLiteral("w.txt"), "Ann\tLee \t 1 Elm  St \n");
        runEmployeeImport(*m_db, setup(ImportKind::GenEmployee, Separator::Tab, caps(ImportKind::GenEmployee, {0, 2, 3})),
                          q);
        const RecipientGENInfo r = m_db->getGENRecipientInfo(0);
        // The values are read after the run and without its help, so what is checked is what the
        // pass has written to the file.
        QCOMPARE(r.getLName(), QStringLiteral("Lee"));
        QCOMPARE(r.getStreet(), QStringLiteral("1 Elm  St"));
    }
};

// Supplies the main function that creates the test object and runs its slots. The moc file is
// included after it because the class is declared in this source file: the generated code for
// Q_OBJECT needs the full class in front of it.
FW_TEST_GUILESS_MAIN(TestImportCore)
#include "tst_importcore.moc"
