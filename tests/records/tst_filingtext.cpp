/*
 * Pins how a stored ZIP and a state become the ZIP that is filed and printed. One table pairs both
 * inputs with the expected result and a piece of the message, and Qt Test runs the check once for
 * each row. An accepted row must agree across the parsed value, the printed text, the problem and
 * the note; a refused row must give its reason.
 */
#include "records/FilingText.h"

#include "tests/support/TestMain.h"

#include <QtTest>

// The one US ZIP rule the editors, imports, print and e-file read.
class tst_filingtext : public QObject {
    Q_OBJECT
private slots:
    void usZipByState_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("printed"); // "" when it is no ZIP
        QTest::addColumn<QString>("says");    // the note, or a part of why it is no ZIP
        QTest::newRow("five digits") << "78701" << "Texas-TX" << "78701" << "";
        QTest::newRow("blanks around") << " 78701 " << "Texas-TX" << "78701" << "";
        QTest::newRow("ZIP+4") << "78701-1234" << "Texas-TX" << "78701-1234" << "";
        // Nine digits split after the fifth, 78701 and 1234. Adding the dash calls for a note,
        // while dropping outer blanks in the row " 78701 " does not.
        QTest::newRow("ZIP+4 without its dash") << "787011234" << "Texas-TX" << "78701-1234"
                                                << "ZIP 787011234 is filed and printed as 78701-1234";
        // This too has nine digits, so counting them is not enough: a dash after the fourth digit
        // is refused, not regrouped.
        QTest::newRow("dash misplaced") << "7870-11234" << "Texas-TX" << "" << "is not a ZIP";
        QTest::newRow("eight digits") << "78701123" << "Texas-TX" << "" << "is not a ZIP";
        QTest::newRow("empty") << "" << "Texas-TX" << "" << "no ZIP is given";
        // Four digits: a lost leading zero only where the padded ZIP is the state's.
        QTest::newRow("MA 2134") << "2134" << "Massachusetts-MA" << "02134" << "ZIP 2134 is filed and printed as 02134";
        QTest::newRow("MA 1001, its lowest") << "1001" << "MA" << "01001" << "printed as 01001";
        QTest::newRow("MA 2791, its highest") << "2791" << "massachusetts" << "02791" << "printed as 02791";
        // The first three digits after padding decide: 1001 gives 010 and 2791 gives 027, the two
        // ends for MA, while 2801 gives 028 and is refused. The same 2801 passes for RI in the
        // next row.
        QTest::newRow("MA 2801 is Rhode Island's") << "2801" << "Massachusetts-MA" << ""
                                                   << "02801 is not a ZIP of MA (those begin with 010 to 027)";
        QTest::newRow("RI 2801") << "2801" << "Rhode Island-RI" << "02801" << "printed as 02801";
        QTest::newRow("CT 6103") << "6103" << "Connecticut-CT" << "06103" << "printed as 06103";
        QTest::newRow("ME 4101") << "4101" << "Maine-ME" << "04101" << "printed as 04101";
        QTest::newRow("NH 3301") << "3301" << "New Hampshire-NH" << "03301" << "printed as 03301";
        QTest::newRow("NJ 7030") << "7030" << "New Jersey-NJ" << "07030" << "printed as 07030";
        QTest::newRow("NJ 8901, its highest range") << "8901" << "NJ" << "08901" << "printed as 08901";
        QTest::newRow("VT 5401") << "5401" << "Vermont-VT" << "05401" << "printed as 05401";
        // A zero is put in front even where the stored text already begins with one.
        QTest::newRow("PR 0901") << "0901" << "Puerto Rico-PR" << "00901" << "printed as 00901";
        QTest::newRow("VI 0802") << "0802" << "Virgin Islands-VI" << "00802" << "printed as 00802";
        QTest::newRow("AE 9012") << "9012" << "AE" << "09012" << "printed as 09012";
        QTest::newRow("TX 7755") << "7755" << "Texas-TX" << "" << "07755 is not a ZIP of TX (only ZIPs of CT, MA";
        QTest::newRow("TX 7330") << "7330" << "Texas-TX" << "" << "07330 is not a ZIP of TX";
        QTest::newRow("AP 9634") << "9634" << "AP" << "" << "09634 is not a ZIP of AP";
        QTest::newRow("no state") << "2134" << "None" << "" << "without a US state";
        QTest::newRow("four letters") << "abcd" << "Massachusetts-MA" << "" << "is not a ZIP";
    }
    void usZipByState()
    {
        QFETCH(QString, stored);
        QFETCH(QString, state);
        QFETCH(QString, printed);
        QFETCH(QString, says);
        const fw::UsZip zip = fw::usZip(stored, state);
        QCOMPARE(zip.ok(), !printed.isEmpty());
        // A refused text must come back as stored, 7870-11234 for example, and not as an empty
        // string.
        QCOMPARE(fw::usZipPrinted(stored, state), printed.isEmpty() ? stored : printed);
        if (zip.ok()) {
            QCOMPARE(zip.printed(), printed);
            QCOMPARE(zip.five, printed.left(5));
            QVERIFY(fw::usZipProblem(stored, state).isEmpty());
            // Rows with an empty "says" rest on this line alone, since contains() is true for an
            // empty string.
            QCOMPARE(fw::usZipNote(stored, zip).isEmpty(), says.isEmpty());
            QVERIFY2(fw::usZipNote(stored, zip).contains(says), qPrintable(fw::usZipNote(stored, zip)));
        } else {
            const QString why = fw::usZipProblem(stored, state);
            QVERIFY2(why.contains(says), qPrintable(why));
        }
    }
};

FW_TEST_MAIN(tst_filingtext)
#include "tst_filingtext.moc"
