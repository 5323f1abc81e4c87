// One record of the file is one person, exactly: a quoted value runs on as
// the spreadsheet reads it and a stray quote never joins lines, lines without an SSN
// match one employee on file or none, lines that share an SSN never lose
// both, a first line is skipped as headings only when it reads as such, no
// value is cut to fit, and the completion box counts what happened to every
// line.
#include "import/EmployeeImport.h"
#include "import/EmployeeWords.h"
#include "import/ImportCaptions.h"
#include "import/ImportFile.h"
#include "tests/import/ImportCaps.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace fw::import;

namespace {

// The employees of employer 0 as "first|last|street|ssn", sorted.
template <class R>
QStringList peopleText(const QList<R>& list)
{
    QStringList out;
    for (const R& r : list)
        out << QStringList{r.getName(), r.getLName(), r.getStreet(), r.getSSN()}.join(QLatin1Char('|'));
    out.sort();
    return out;
}

QStringList lineReasons(const QList<EmployeeRow>& rows)
{
    QStringList out;
    for (const EmployeeRow& r : rows)
        out << QStringLiteral("%1|%2|%3").arg(r.line).arg(r.field, r.reason);
    return out;
}

bool anyStartsWith(const QStringList& texts, const QString& start)
{
    return std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.startsWith(start); });
}

} // namespace

class TestImportLines : public QObject {
    Q_OBJECT
    fw::test::TestEnv* m_env = nullptr;
    CompanyDatabase* m_db = nullptr;
    CompanyTemplate m_template;

    QString write(const QString& name, const QByteArray& bytes) { return m_env->writeFile(name, bytes); }
    static EmployeeImportSetup setup(ImportKind kind, Separator sep, const QStringList& selected)
    {
        return employerZeroSetup(kind, sep, selected);
    }
    QStringList stored(ImportKind kind)
    {
        if (kind == ImportKind::AleEmployee) {
            QList<RecipientALEInfo> all;
            for (const RecipientALEInfo& r : m_db->getALERecipients(0))
                all << m_db->getALERecipientInfo(r.getPK());
            return peopleText(all);
        }
        QList<RecipientGENInfo> all;
        for (const RecipientGENInfo& r : m_db->getGENRecipients(0))
            all << m_db->getGENRecipientInfo(r.getPK());
        return peopleText(all);
    }
    ImportOutcome run(ImportKind kind, Separator sep, const QStringList& selected, const QByteArray& bytes,
                      ScriptedQuestions& q)
    {
        q.file = write(sep == Separator::Tab ? QStringLiteral("f.txt") : QStringLiteral("f.csv"), bytes);
        return runEmployeeImport(*m_db, setup(kind, sep, selected), q);
    }
    // The counts of the completion box, as it states them.
    static QString counts(ImportKind kind, int stored, int overwritten, int leftOut)
    {
        const QString one = peopleOf(kind).one;
        return QStringLiteral("Import Complete|%1 new %2(s) imported, %3 %2(s) on file overwritten, %4 line(s) left "
                              "out.")
            .arg(stored)
            .arg(one)
            .arg(overwritten)
            .arg(leftOut);
    }

private slots:
    // A rule's message sits inside the reason's sentence, which goes on
    // after it: its own closing period is not doubled there.
    void newPersonVerdictSitsInItsSentence_data()
    {
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QString>("words");
        const QString lead = QStringLiteral("; as a new employee it is stored NOT validated: ");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("no period") << QStringList{"Street is missing"} << lead + "Street is missing";
        QTest::newRow("period") << QStringList{"Street is missing."} << lead + "Street is missing";
        QTest::newRow("two periods") << QStringList{"refer instructions.."} << lead + "refer instructions";
        QTest::newRow("more") << QStringList{"Street is missing.", "ZIP is missing."}
                              << lead + "Street is missing (and 1 more)";
    }
    void newPersonVerdictSitsInItsSentence()
    {
        QFETCH(QStringList, failing);
        QFETCH(QString, words);
        QCOMPARE(fw::import::EmployeeWords(ImportKind::AleEmployee).asNewVerdict(failing), words);
    }
    void initTestCase()
    {
        fw::test::TestEnv env;
        QVERIFY(m_template.make());
    }
    void init()
    {
        m_env = new fw::test::TestEnv;
        m_db = new CompanyDatabase;
        QVERIFY(m_template.openCopy(*m_db, m_env->path(QStringLiteral("Company 2025.db"))));
    }
    void cleanup()
    {
        delete m_db;
        delete m_env;
    }

    // A quote that opens a value runs to the quote that closes it, as the
    // spreadsheet reads it, whatever lines and separators lie between; one
    // that a stray quote stops is a character, its line a person of its
    // own, listed, and no one is stored with another's values. One that
    // nothing closes refuses the file, naming its line.
    void quotesAsTheSpreadsheetReadsThem_data()
    {
        QTest::addColumn<int>("separator"); // 0 tab, 1 comma
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("people"); // first|last|street|ssn, sorted
        QTest::addColumn<QString>("listed");     // "line|field|reason start"
        QTest::addColumn<int>("validated");
        QTest::addColumn<int>("refusedAt");      // the line named when the file is refused, else 0
        const QByteArray later = "Ben,Ray,2 B St,Austin,TX,75002,100100002,1A\r\n"
                                 "Cal,Fox,3 C St,Austin,TX,75003,100100003,1A\r\n"
                                 "Dan,Orr,4 \"D\" St,Austin,TX,75004,100100004,1A\r\n";
        const QStringList laterPeople{"Ben|Ray|2 B St|100100002", "Cal|Fox|3 C St|100100003",
                                      "Dan|Orr|4 \"D\" St|100100004"};
        const QString street = captions(ImportKind::AleEmployee).at(3);
        auto notClosed = [&street](int line) {
            return QStringLiteral("%1|%2|line %1: the quote opened in %2 is not closed on that line").arg(line).arg(street);
        };
        // Ann's quote runs on until the stray quotes of Dan's street stop it:
        // her line is read alone, the quote a character. The comma in her
        // street then splits it: a cell too many, on her own line, which
        // moves her SSN into the offer column: none of her line is stored.
        const QByteArray ann = "Ann,Lee,\"Bud's Place, 1 A St,Austin,TX,75001,100100001,1A\r\n";
        QTest::newRow("comma file") << 1 << ann + later << laterPeople
                                    << QStringLiteral("1|%1|line 1: the value here reads as an SSN (***-**-0001)")
                                           .arg(captions(ImportKind::AleEmployee).at(10))
                                    << 3 << 0;
        QByteArray tabs = ann + later;
        tabs.replace(',', '\t');
        tabs.replace("Bud's Place\t", "Bud's Place,");
        // (Ann's record as stored passes the form's rules, and is marked so.)
        QTest::newRow("tab file") << 0 << tabs
                                  << QStringList{"Ann|Lee|\"Bud's Place, 1 A St|100100001"} + laterPeople
                                  << notClosed(1) << 4 << 0;
        // The next quote closes the value right before a separator: one
        // cell over two lines, as the spreadsheet shows it, listed.
        QTest::newRow("closed in the same column a line later")
            << 1
            << QByteArray("Ann,Lee,\"1 A St,Austin,TX,75001,100100001,1A\r\n"
                          "Ben,Ray,2 B St\",Austin,TX,75002,100100002,1A\r\n")
            << QStringList{"Ann|Lee|1 A St,Austin,TX,75001,100100001,1A Ben,Ray,2 B St|100100002"}
            << QStringLiteral("1|%1|line 1: the quoted value in %1 holds a line break").arg(street) << 1 << 0;
        QTest::newRow("the last line's quote")
            << 1
            << QByteArray("Ben,Ray,2 B St,Austin,TX,75002,100100002,1A\r\n"
                          "Ann,Lee,\"1 A St,Austin,TX,75001,100100001,1A\r\n")
            << QStringList{} << QString() << 0 << 2;
        QTest::newRow("a quote nothing closes, lines before the end")
            << 1
            << QByteArray("Ann,Lee,\"1 A St,Austin,TX,75001,100100001,1A\r\n"
                          "Ben,Ray,2 B St,Austin,TX,75002,100100002,1A\r\n")
            << QStringList{} << QString() << 0 << 1;
        QTest::newRow("a spreadsheet's line break in a cell")
            << 1
            << QByteArray("Ann,Lee,\"1 A St\r\nApt 2\",Austin,TX,75001,100100001,1A\r\n"
                          "Ben,Ray,2 B St,Austin,TX,75002,100100002,1A\r\n")
            << QStringList{"Ann|Lee|1 A St Apt 2|100100001", "Ben|Ray|2 B St|100100002"}
            << QStringLiteral("1|%1|line 1: the quoted value in %1 holds a line break").arg(street) << 2 << 0;
    }
    void quotesAsTheSpreadsheetReadsThem()
    {
        QFETCH(int, separator);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, people);
        QFETCH(QString, listed);
        QFETCH(int, validated);
        QFETCH(int, refusedAt);
        const ImportKind k = ImportKind::AleEmployee;
        ScriptedQuestions q;
        const ImportOutcome o = run(k, separator ? Separator::Comma : Separator::Tab,
                                    caps(k, {0, 2, 3, 4, 5, 6, 7, 10}), bytes, q);
        if (refusedAt > 0) {
            QCOMPARE(int(o.end), int(ImportEnd::NoData));
            QCOMPARE(q.messages, QStringList{QStringLiteral("Unable to Import|\"f.csv\" has a quote that opens a value "
                                                            "on line %1 and is never closed: the rest of the file "
                                                            "would be that one value, so nothing of it was imported. "
                                                            "Close that cell's quote or take it out, save the file "
                                                            "again and import it again.")
                                                 .arg(refusedAt)});
            QCOMPARE(stored(k), QStringList{});
            return;
        }
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(stored(k), people);
        QCOMPARE(o.stored, int(people.size()));
        QCOMPARE(o.validated, validated);
        QVERIFY2(anyStartsWith(lineReasons(q.errorRows), listed), qPrintable(lineReasons(q.errorRows).join(u'\n')));
        // Every line of the file is counted: stored or left out.
        const int lines = int(splitImportLines(decodeImportBytes(bytes), separator ? Separator::Comma : Separator::Tab).size());
        QVERIFY2(q.messages.value(0).startsWith(counts(k, int(people.size()), 0, lines - int(people.size()))),
                 qPrintable(q.messages.value(0)));
    }

    // The cutter alone: records as the spreadsheet reads them, and what
    // becomes of a quote nothing closes.
    void runningValues_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("joined"); // each record's fields joined by "|"
        QTest::addColumn<QList<int>>("quotes");  // each record's ImportLine::Quote
        QTest::addColumn<int>("openRow");        // the row of a quote nothing closes, else 0
        const int none = int(ImportLine::Quote::None), runs = int(ImportLine::Quote::RunsOn),
                  stray = int(ImportLine::Quote::NotClosed);
        QTest::newRow("closes after a line") << QByteArray("a,\"b\nc\",d\ne,f,g\n") << QStringList{"a|b c|d", "e|f|g"}
                                            << QList<int>{runs, none} << 0;
        QTest::newRow("closes, the record a cell longer") << QByteArray("a,\"b\nc\",d,x\ne,f,g\n")
                                                         << QStringList{"a|b c|d|x", "e|f|g"} << QList<int>{runs, none}
                                                         << 0;
        QTest::newRow("text after the closing quote") << QByteArray("a,\"b\nc\"x,d\n") << QStringList{"a|\"b", "c\"x|d"}
                                                      << QList<int>{stray, none} << 0;
        QTest::newRow("more separators than a row, then closed")
            << QByteArray("a,\"n, o, t, e,\n, , , , , ,\",b\nc,d,e\n") << QStringList{"a|n, o, t, e, , , , , , ,|b", "c|d|e"}
            << QList<int>{runs, none} << 0;
        QTest::newRow("stray quotes inside, then closed") << QByteArray("a,\"b\nc \"d\" e\",f\ng,h,i\n")
                                                         << QStringList{"a|b c \"d\" e|f", "g|h|i"}
                                                         << QList<int>{runs, none} << 0;
        QTest::newRow("a stray quote last on a later line") << QByteArray("a,\"b\nc\nd\"x,y\nz,w\n")
                                                           << QStringList{"a|\"b", "c", "d\"x|y", "z|w"}
                                                           << QList<int>{stray, none, none, none} << 0;
        QTest::newRow("never closes") << QByteArray("a,\"b,c\nd,e,f\ng,h,i\n") << QStringList{} << QList<int>{} << 1;
        QTest::newRow("a stray stops one, the next never closes")
            << QByteArray("\"a,b,c\nd,\"e,f\ng,h,i\n") << QStringList{"\"a|b|c"} << QList<int>{stray} << 2;
        QTest::newRow("a closed quote before one nothing closes") << QByteArray("\"x,y\",\"b,c\nd,e,f\n")
                                                                 << QStringList{} << QList<int>{} << 1;
        QTest::newRow("doubled quotes at a line's end") << QByteArray("a,\"b\"\"\"\"\nc\",d\n")
                                                       << QStringList{"a|b\"\" c|d"} << QList<int>{runs} << 0;
        QTest::newRow("blanks before the separator after a closing quote")
            << QByteArray("a,\"b\nc\"  ,d\n") << QStringList{"a|b c  |d"} << QList<int>{runs} << 0;
    }
    void runningValues()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, joined);
        QFETCH(QList<int>, quotes);
        QFETCH(int, openRow);
        QStringList got;
        QList<int> gotQuotes;
        QuoteLeftOpen open;
        forEachImportLine(
            decodeImportBytes(bytes), Separator::Comma,
            [&](ImportLine&& l) {
                got << l.fields.join(QLatin1Char('|'));
                gotQuotes << int(l.quote);
                return true;
            },
            nullptr, &open);
        QCOMPARE(got, joined);
        QCOMPARE(gotQuotes, quotes);
        QCOMPARE(open.row, openRow);
        // The shape pass meets the same quote.
        FileShape shape;
        QVERIFY(readFileShape(decodeImportBytes(bytes), Separator::Comma, shape));
        QCOMPARE(shape.open.row, openRow);
    }

    // A line without an SSN is the one employee on file of its first and
    // last name, whatever SSN that one holds, where the birth date (where
    // both have one) leaves no doubt: offered, the SSN on file kept. Where
    // several fit, the birth dates differ, or several lines fit one, it is
    // no one for certain: listed, and the user adds it as new or leaves it
    // out. Each stored employee keeps its own values, and the box counts
    // every line.
    void namesakesWithoutSsn_data()
    {
        QTest::addColumn<QByteArray>("onFile"); // first|last|birth date|street|ssn lines
        QTest::addColumn<QByteArray>("again");
        QTest::addColumn<bool>("add");      // every line asked about added as new, or none
        QTest::addColumn<int>("offered");  // rows in the list of employees on file
        QTest::addColumn<int>("asked");    // lines that are no one on file for certain
        QTest::addColumn<QStringList>("stored"); // street|SSN on file afterwards, sorted
        QTest::newRow("two of one name imported twice")
            << QByteArray("Kim,Lee,1980-01-02,1 A St,\r\nKim,Lee,,2 B St,\r\n")
            << QByteArray("Kim,Lee,1980-01-02,1 A St Apt 9,\r\nKim,Lee,,2 B St Apt 9,\r\n") << false << 0 << 2
            << QStringList{"1 A St|", "2 B St|"};
        QTest::newRow("namesakes with their own SSNs are namesakes too")
            << QByteArray("Kim,Lee,,1 A St,100100001\r\nKim,Lee,,2 B St,100100002\r\nKim,Lee,,3 C St,\r\n")
            << QByteArray("Kim,Lee,,9 New Rd,\r\n") << false << 0 << 1
            << QStringList{"1 A St|100100001", "2 B St|100100002", "3 C St|"};
        QTest::newRow("two on file fit one line, added")
            << QByteArray("Kim,Lee,1980-01-02,1 A St,\r\nKim,Lee,1990-03-04,2 B St,\r\n")
            << QByteArray("Kim,Lee,,9 New Rd,\r\n") << true << 0 << 1 << QStringList{"1 A St|", "2 B St|", "9 New Rd|"};
        QTest::newRow("two lines fit one on file") << QByteArray("Kim,Lee,,1 A St,\r\n")
                                                   << QByteArray("Kim,Lee,,8 Old Rd,\r\nKim,Lee,,9 New Rd,\r\n") << false
                                                   << 0 << 2 << QStringList{"1 A St|"};
        QTest::newRow("another birth date, added")
            << QByteArray("Kim,Lee,1980-01-02,1 A St,\r\n") << QByteArray("Kim,Lee,1990-03-04,9 New Rd,\r\n") << true
            << 0 << 1 << QStringList{"1 A St|", "9 New Rd|"};
        QTest::newRow("another birth date, left out")
            << QByteArray("Kim,Lee,1980-01-02,1 A St,\r\n") << QByteArray("Kim,Lee,1990-03-04,9 New Rd,\r\n") << false
            << 0 << 1 << QStringList{"1 A St|"};
        // Her SSN typed in the program since: the line without one is her.
        QTest::newRow("the one of the name, her SSN on file kept")
            << QByteArray("Kim,Lee,1980-01-02,1 A St,100100001\r\n") << QByteArray("Kim,Lee,1980-01-02,9 New Rd,\r\n")
            << false << 1 << 0 << QStringList{"9 New Rd|100100001"};
        QTest::newRow("birth dates tell namesakes apart")
            << QByteArray("Kim,Lee,1980-01-02,1 A St,100100001\r\nKim,Lee,1990-03-04,2 B St,100100002\r\n")
            << QByteArray("Kim,Lee,03/04/1990,9 New Rd,pending\r\n") << false << 1 << 0
            << QStringList{"1 A St|100100001", "9 New Rd|100100002"};
    }
    void namesakesWithoutSsn()
    {
        QFETCH(QByteArray, onFile);
        QFETCH(QByteArray, again);
        QFETCH(bool, add);
        QFETCH(int, offered);
        QFETCH(int, asked);
        QFETCH(QStringList, stored);
        const ImportKind k = ImportKind::GenEmployee;
        const QStringList sel = caps(k, {0, 2, 8, 3, 7});
        ScriptedQuestions first;
        const ImportOutcome seeded = run(k, Separator::Comma, sel, onFile, first);
        QCOMPARE(seeded.stored, int(onFile.count('\n')));
        ScriptedQuestions q;
        q.conflictAnswer = QList<int>{0, 1, 2}; // Select All
        if (add)
            q.addAnswer = QList<int>{0, 1, 2};
        const ImportOutcome o = run(k, Separator::Comma, sel, again, q);
        QCOMPARE(q.conflictRows.size(), offered);
        QCOMPARE(o.overwritten, offered);
        QCOMPARE(q.addRows.size(), asked);
        const int added = add ? asked : 0;
        QCOMPARE(o.stored, added);
        QCOMPARE(o.notAdded, asked - added);
        QCOMPARE(o.ambiguous, 0);
        const int lines = int(again.count('\n'));
        QCOMPARE(o.stored + o.overwritten + o.leftOut(), lines);
        QVERIFY2(q.messages.value(0).startsWith(counts(k, added, offered, lines - added - offered)),
                 qPrintable(q.messages.value(0)));
        // Each line asked about is named in the list of errors first.
        int listed = 0;
        for (const EmployeeRow& r : q.errorRows)
            listed += r.reason.contains(QLatin1String("You choose next whether it is added")) ? 1 : 0;
        QCOMPARE(listed, asked);
        for (const EmployeeRow& r : q.addRows)
            QVERIFY2(r.reason.contains(QLatin1String("chosen, the line is added as a new recipient; not chosen, it is "
                                                     "not imported")),
                     qPrintable(r.reason));
        QStringList got;
        for (const RecipientGENInfo& r : m_db->getGENRecipients(0)) {
            const RecipientGENInfo full = m_db->getGENRecipientInfo(r.getPK());
            got << full.getStreet() + QLatin1Char('|') + full.getSSN();
        }
        got.sort();
        QCOMPARE(got, stored);
    }

    // Two employees on file with one SSN: a line of that SSN cannot be told
    // which it is, so it overwrites neither and is listed.
    void oneSsnTwiceOnFile()
    {
        for (const char* street : {"1 A St", "2 B St"}) {
            RecipientALEInfo r;
            r.setName(QStringLiteral("Ann"));
            r.setLName(QStringLiteral("Lee"));
            r.setStreet(QLatin1String(street));
            r.setEIN(QStringLiteral("100100001"));
            r.setCompany_FK(0);
            QVERIFY(m_db->insertALERecipientInfo(r));
        }
        const ImportKind k = ImportKind::AleEmployee;
        ScriptedQuestions q;
        q.conflictAnswer = QList<int>{0};
        const ImportOutcome o = run(k, Separator::Comma, caps(k, {0, 2, 3, 7}), "Ann,Lee,9 New Rd,100-10-0001\r\n", q);
        QVERIFY(q.conflictRows.isEmpty());
        QCOMPARE(o.overwritten, 0);
        QCOMPARE(o.ambiguous, 1);
        QVERIFY2(anyStartsWith(lineReasons(q.errorRows), QStringLiteral("1||2 employees on file have this SSN")),
                 qPrintable(lineReasons(q.errorRows).join(u'\n')));
        QCOMPARE(stored(k), (QStringList{"Ann|Lee|1 A St|100100001", "Ann|Lee|2 B St|100100001"}));
        QVERIFY2(q.messages.value(0).startsWith(counts(k, 0, 0, 1)), qPrintable(q.messages.value(0)));
    }

    // Each fault is listed with one reason, the form's; an address outside
    // the US without a country gets none, never "US".
    void oneReasonPerFault_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("line"); // first,last,street,city,state,zip,ssn,not-in-US box,country
        QTest::addColumn<QString>("about");   // the words every reason of the fault holds
        QTest::newRow("1095-C empty last name") << int(ImportKind::AleEmployee)
                                                << QByteArray("Ann,,1 Elm St,Austin,TX,75001,100100001,0,") << "Last Name";
        QTest::newRow("1095-C empty SSN") << int(ImportKind::AleEmployee)
                                          << QByteArray("Ann,Lee,1 Elm St,Austin,TX,75001,,0,") << "SSN";
        QTest::newRow("1095-B neither SSN nor birth date")
            << int(ImportKind::GenEmployee) << QByteArray("Ann,Lee,1 Elm St,Austin,TX,75001,,0,") << "SSN";
        QTest::newRow("1095-B neither SSN nor birth date: no DOB reason")
            << int(ImportKind::GenEmployee) << QByteArray("Ann,Lee,1 Elm St,Austin,TX,75001,,0,")
            << "DOB is not required";
        QTest::newRow("1095-C outside the US, no country")
            << int(ImportKind::AleEmployee) << QByteArray("Ann,Lee,1 Elm St,Toronto,ON,M5V 2T6,100100001,1,")
            << "Country";
        QTest::newRow("1095-B outside the US, no country")
            << int(ImportKind::GenEmployee) << QByteArray("Ann,Lee,1 Elm St,Toronto,ON,M5V 2T6,100100001,1,")
            << "Country";
    }
    void oneReasonPerFault()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, line);
        QFETCH(QString, about);
        const ImportKind k = ImportKind(kind);
        const bool ale = k == ImportKind::AleEmployee;
        ScriptedQuestions q;
        const ImportOutcome o = run(k, Separator::Comma, caps(k, {0, 2, 3, 4, 5, 6, 7, ale ? 298 : 336, ale ? 297 : 335}),
                                    line + "\r\n", q);
        QCOMPARE(o.stored, 1);
        QCOMPARE(o.validated, 0);
        QStringList reasons;
        for (const EmployeeRow& r : q.errorRows)
            if ((r.field + r.reason).contains(about))
                reasons << r.field + QLatin1String(": ") + r.reason;
        // The birth date is no second fault of a line without an SSN.
        QCOMPARE(reasons.size(), about == QLatin1String("DOB is not required") ? 0 : 1);
        const QString country = ale ? m_db->getALERecipientInfo(0).getCountry() : m_db->getGENRecipientInfo(0).getCountry();
        QCOMPARE(country, line.contains(",1,") ? QString() : QStringLiteral("US"));
    }

    // A covered row of ticked months alone names no one: listed once, by
    // the import where the form's rules pass such a row by (1095-B), by the
    // rules where they judge it (1095-C), never both.
    void monthsWithoutAPerson_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("1095-B") << int(ImportKind::GenEmployee) << "months are ticked for a covered individual with no name";
        QTest::newRow("1095-C") << int(ImportKind::AleEmployee) << "Employee's Covered Individual First Name1";
    }
    void monthsWithoutAPerson()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        const ImportKind k = ImportKind(kind);
        const int covered = k == ImportKind::AleEmployee ? 63 : 11;
        ScriptedQuestions q;
        // Covered row 1: first name, last name, SSN, all 12 months, January.
        const ImportOutcome o = run(k, Separator::Comma,
                                    caps(k, {0, 2, 3, 7, covered, covered + 2, covered + 3, covered + 5, covered + 6}),
                                    "Ann,Lee,1 Elm St,100100001,,,,0,1\r\n", q);
        QCOMPARE(o.stored, 1);
        QCOMPARE(o.validated, 0);
        QStringList naming;
        for (const EmployeeRow& r : q.errorRows)
            if (r.reason.contains(reason))
                naming << r.field + QLatin1String(": ") + r.reason;
        QCOMPARE(naming.size(), 1);
        QCOMPARE(k == ImportKind::GenEmployee ? m_db->getGENRecipientInfo(0).getJan1() : m_db->getALERecipientInfo(0).getJan1(),
                 true);
    }

    // The import's row of the ZIP rule: a 4-digit ZIP is stored as the file
    // writes it and judged by the one rule the editors, print and e-file
    // read: one of the state's once padded passes (print and e-file pad
    // it), any other is listed and not validated.
    void fourDigitZips_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("stateAndZip");
        QTest::addColumn<QString>("reason"); // "" when validated
        for (int k : {int(ImportKind::AleEmployee), int(ImportKind::GenEmployee)}) {
            const char* form = k == int(ImportKind::AleEmployee) ? "1095-C " : "1095-B ";
            QTest::addRow("%sMassachusetts", form) << k << QByteArray("MA,2134") << QString();
            QTest::addRow("%sTexas", form) << k << QByteArray("TX,7755") << "07755 is not a ZIP of TX";
            QTest::addRow("%sNew Jersey, out of its range", form) << k << QByteArray("NJ,2134")
                                                                  << "02134 is not a ZIP of NJ";
        }
    }
    void fourDigitZips()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, stateAndZip);
        QFETCH(QString, reason);
        const ImportKind k = ImportKind(kind);
        const bool ale = k == ImportKind::AleEmployee;
        ScriptedQuestions q;
        // Everything else passes: the 1095-C's offer code, the 1095-B's
        // origin and covered individual.
        const QList<int> positions = ale ? QList<int>{0, 2, 3, 4, 5, 6, 7, 10}
                                         : QList<int>{0, 2, 3, 4, 5, 6, 7, 9} + genCoveredPositions();
        const ImportOutcome o = run(k, Separator::Comma, caps(k, positions),
                                    "Ann,Lee,1 Elm St,Boston," + stateAndZip + ",100100001,"
                                        + (ale ? QByteArray("1A") : QByteArray("B") + kGenCoveredCells) + "\r\n",
                                    q);
        QCOMPARE(o.stored, 1);
        QCOMPARE(o.validated, reason.isEmpty() ? 1 : 0);
        const QString zip = ale ? m_db->getALERecipientInfo(0).getZip() : m_db->getGENRecipientInfo(0).getZip();
        QCOMPARE(zip, QString::fromLatin1(stateAndZip.mid(3))); // as written, never padded when stored
        const QStringList reasons = lineReasons(q.errorRows);
        if (reason.isEmpty())
            QVERIFY2(reasons.isEmpty(), qPrintable(reasons.join(u'\n')));
        else
            QVERIFY2(reasons.size() == 1 && reasons.first().contains(reason), qPrintable(reasons.join(u'\n')));
    }

    // An SSN or EIN column's value is stored as written, never cut to fit:
    // one character too many is no SSN, listed once, not validated, and no
    // match for the employee on file whose SSN it begins with (Amy is not
    // Ann, whom only her name would find).
    void valuesAreNotCutToFit_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason"); // the one reason listed for the SSN
        QTest::newRow("1095-C") << int(ImportKind::AleEmployee)
                                << "Employee's SSN: Must be of form XXX-XX-XXXX or XXXXXXXXX.";
        QTest::newRow("1095-B") << int(ImportKind::GenEmployee)
                                << "Recipient's SSN: Must be of form XXX-XX-XXXX or XXXXXXXXX and if DOB is blank then "
                                   "SSN is must.";
    }
    void valuesAreNotCutToFit()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        const ImportKind k = ImportKind(kind);
        const QStringList sel = caps(k, {0, 2, 3, 4, 5, 6, 7, 1});
        ScriptedQuestions first;
        QCOMPARE(run(k, Separator::Comma, sel, "Ann,Lee,1 Elm St,Austin,TX,75001,900-78-0301,B\r\n", first).stored, 1);
        ScriptedQuestions q;
        const ImportOutcome o =
            run(k, Separator::Comma, sel, "Amy,Lee,2 Oak St,Austin,TX,75001,900-78-03011,Bethany Rose\r\n", q);
        QVERIFY(q.conflictRows.isEmpty());
        QCOMPARE(o.stored, 1);
        QCOMPARE(o.validated, 0);
        QStringList ssnReasons;
        for (const EmployeeRow& r : q.errorRows)
            if (r.reason.contains(QLatin1String("SSN")))
                ssnReasons << r.reason;
        QCOMPARE(ssnReasons, QStringList{reason});
        QCOMPARE(stored(k), (QStringList{"Amy|Lee|2 Oak St|900-78-03011", "Ann|Lee|1 Elm St|900-78-0301"}));
        const QString middle = k == ImportKind::AleEmployee ? m_db->getALERecipientInfo(1).getMName()
                                                            : m_db->getGENRecipientInfo(1).getMName();
        QCOMPARE(middle, QStringLiteral("Bethany Rose"));
    }

    // Lines that share an SSN: the line preselected is one that can be
    // stored, and when the one chosen cannot be, the other is offered; No
    // stores neither and the box says so. Never are both lost unsaid. Cancel
    // at that question stops the import: no line stored, the other SSN's
    // neither.
    void sameSsnNeverLosesBothLines_data()
    {
        QTest::addColumn<QList<int>>("chosen"); // empty: the preselection
        QTest::addColumn<QList<bool>>("yesNo");
        QTest::addColumn<bool>("cancel"); // the question about the nameless line answered Cancel
        QTest::addColumn<QStringList>("people");
        QTest::addColumn<QString>("told");
        const QString instead = QStringLiteral("Left out: 1 with the SSN of another line, which was chosen instead.");
        const QString zoe = QStringLiteral("Zoe|Orr|9 Fir St|400119999");
        QTest::newRow("preselected: the line with a name") << QList<int>{} << QList<bool>{} << false
                                                          << QStringList{"Ann|Lee|1 Elm St|123456788", zoe} << instead;
        QTest::newRow("the nameless line chosen, the other taken")
            << QList<int>{1} << QList<bool>{true} << false << QStringList{"Ann|Lee|1 Elm St|123456788", zoe}
            << instead;
        QTest::newRow("the nameless line chosen, neither taken")
            << QList<int>{1} << QList<bool>{false} << false << QStringList{zoe}
            << "Left out: 2 with an SSN that other lines share, none of which was imported.";
        QTest::newRow("the nameless line chosen, Cancel") << QList<int>{1} << QList<bool>{} << true << QStringList{}
                                                          << QString();
    }
    void sameSsnNeverLosesBothLines()
    {
        QFETCH(QList<int>, chosen);
        QFETCH(QList<bool>, yesNo);
        QFETCH(bool, cancel);
        QFETCH(QStringList, people);
        QFETCH(QString, told);
        const ImportKind k = ImportKind::AleEmployee;
        ScriptedQuestions q;
        if (!chosen.isEmpty())
            q.duplicateAnswer = std::optional<QList<int>>(chosen);
        q.yesNoAnswers = yesNo;
        q.cancelYesNo = cancel;
        const ImportOutcome o = run(k, Separator::Comma, caps(k, {0, 2, 3, 7}),
                                    "Ann,Lee,1 Elm St,123456788\r\n,Lee,2 Elm St,123-45-6788\r\n"
                                    "Zoe,Orr,9 Fir St,400119999\r\n",
                                    q);
        QCOMPARE(q.duplicatePreselected, QList<int>{0});
        QCOMPARE(q.yesNoAsked.size(), yesNo.size() + (cancel ? 1 : 0));
        QCOMPARE(stored(k), people);
        if (cancel) {
            QCOMPARE(int(o.end), int(ImportEnd::DuplicatesCancelled));
            QVERIFY2(q.yesNoAsked.first().contains(QLatin1String("Cancel stops the import")),
                     qPrintable(q.yesNoAsked.first()));
            return;
        }
        if (!yesNo.isEmpty())
            QVERIFY2(q.yesNoAsked.first().startsWith(QLatin1String("Line 2, chosen for the SSN ending in 6788, has no "
                                                                    "first name and cannot be imported. Import line 1 "
                                                                    "(Ann Lee) for that SSN instead?")),
                     qPrintable(q.yesNoAsked.first()));
        QCOMPARE(o.stored + o.leftOut(), 3);
        QVERIFY2(q.messages.value(0).startsWith(counts(k, int(people.size()), 0, 3 - int(people.size()))),
                 qPrintable(q.messages.value(0)));
        QVERIFY2(q.messages.value(0).contains(told), qPrintable(q.messages.value(0)));
    }

    // A first line is headings only when it reads as headings; a person's
    // line is imported, and a line skipped is shown whole in the box.
    void firstLineHeadings_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<bool>("heading");
        QTest::newRow("a person, ZIP of four digits") << QByteArray("Ann,Sample,12 Elm Street,Boston,MA,2134,pending,B")
                                                      << false;
        QTest::newRow("a person, a birth date") << QByteArray("Ann,Sample,12 Elm Street,Boston,MA,Zip,None,1980-02-03")
                                                << false;
        QTest::newRow("the captions' words") << QByteArray("First Name,Last Name,Street,City,State,ZIP,SSN,DOB") << true;
        QTest::newRow("words of their own") << QByteArray("Given,Family,Where,Town,Region,Post 5,Number,Born on")
                                            << true;
    }
    void firstLineHeadings()
    {
        QFETCH(QByteArray, first);
        QFETCH(bool, heading);
        const ImportKind k = ImportKind::GenEmployee;
        ScriptedQuestions q;
        const ImportOutcome o = run(k, Separator::Comma, caps(k, {0, 2, 3, 4, 5, 6, 7, 8}),
                                    first + "\r\nBob,Ray,2 Oak St,Austin,TX,75001,100100002,\r\n", q);
        QCOMPARE(o.headingSkipped, heading);
        QCOMPARE(o.stored, heading ? 1 : 2);
        QVERIFY2(q.messages.value(0).startsWith(counts(k, heading ? 1 : 2, 0, 0)), qPrintable(q.messages.value(0)));
        const QString shown = QStringLiteral("The first line of the file holds column headings and was not imported. "
                                             "It reads: %1\n")
                                  .arg(QString::fromUtf8(first).replace(QLatin1Char(','), QStringLiteral(" | ")));
        QCOMPARE(q.messages.value(0).contains(shown), heading);
        QVERIFY(!q.messages.value(0).contains(QStringLiteral("\n ")));
    }
};

FW_TEST_GUILESS_MAIN(TestImportLines)
#include "tst_importlines.moc"
