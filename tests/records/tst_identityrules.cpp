/*
 * Checks which nine-digit numbers may stand for a person, which names hold a usable letter, and
 * how text folds to plain letters. Each check reads its rows from the table of the same name with
 * _data added. The number tables work as a pair: the first fixes accepted or refused, the second
 * fixes the wording of the refusal. The folding check also ties the name rules to the filing
 * rules, so a change to one of them can fail there.
 */
#include "records/FilingText.h"
#include "records/IdentityRules.h"

#include "tests/support/TestMain.h"

#include <QtTest>

class tst_identityrules : public QObject {
    Q_OBJECT
private slots:
    void ssn_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("canBeIssued");
        QTest::newRow("plain") << "123-45-6788" << true;
        QTest::newRow("digits only") << "123456788" << true;
        QTest::newRow("blanks between") << "123 45 6788" << true;
        // Numbers no one was given, or that were voided, whatever their shape.
        QTest::newRow("the example number") << "123-45-6789" << false;
        QTest::newRow("the example number, digits only") << "123456789" << false;
        QTest::newRow("the example number, blanks between") << "123 45 6789" << false;
        QTest::newRow("advertising, first") << "987-65-4320" << false;
        QTest::newRow("advertising, last") << "987654329" << false;
        // Its middle digits 65 lie within 50 to 65, so a number just outside the block 4320 to
        // 4329 is an ordinary ITIN. This row and the next keep the block from growing at either
        // end.
        QTest::newRow("ITIN beside the advertising ones") << "987-65-4330" << true;
        QTest::newRow("ITIN below the advertising ones") << "987-65-4319" << true;
        QTest::newRow("voided, of a wallet insert") << "078-05-1120" << false;
        QTest::newRow("voided, of an advertisement") << "219-09-9999" << false;
        QTest::newRow("beside a voided one") << "078-05-1121" << true;
        QTest::newRow("all zeros") << "000-00-0000" << false;
        QTest::newRow("area 000") << "000-12-3456" << false;
        QTest::newRow("area 666") << "666-12-3456" << false;
        QTest::newRow("area 665") << "665-12-3456" << true;
        QTest::newRow("area 667") << "667-12-3456" << true;
        QTest::newRow("group 00") << "123-00-4567" << false;
        QTest::newRow("serial 0000") << "123-45-0000" << false;
        QTest::newRow("9xx group 00") << "900-00-0001" << false;
        QTest::newRow("9xx group 49") << "912-49-1234" << false;
        QTest::newRow("ITIN group 50") << "912-50-1234" << true;
        QTest::newRow("ITIN group 65") << "912-65-1234" << true;
        // The accepted middle digits have gaps: 50 to 65, 70 to 88 and 90 to 99. The rows test
        // both sides of these borders, so 66, 69 and 89 must fail while 65, 70, 88 and 90 pass.
        QTest::newRow("9xx group 66") << "912-66-1234" << false;
        QTest::newRow("9xx group 69") << "912-69-1234" << false;
        QTest::newRow("ITIN group 70") << "900-70-1234" << true;
        QTest::newRow("ITIN group 88") << "999-88-1234" << true;
        QTest::newRow("9xx group 89") << "912-89-1234" << false;
        QTest::newRow("ITIN group 90") << "912-90-1234" << true;
        QTest::newRow("ATIN group 93") << "912-93-1234" << true;
        QTest::newRow("ITIN group 99") << "912-99-1234" << true;
        // Middle digits 70 are accepted, so only the serial can refuse this one: the rule on 0000
        // holds for numbers beginning with 9 as well.
        QTest::newRow("ITIN serial 0000") << "912-70-0000" << false;
        // Its middle digits 99 and serial 9999 are both allowed, so only the rule on nine equal
        // digits refuses it. Changing the last digit to 8, two rows down, makes it pass.
        QTest::newRow("nine nines, a placeholder") << "999-99-9999" << false;
        QTest::newRow("nine ones, a placeholder") << "111111111" << false;
        QTest::newRow("ITIN of nines but one") << "999-99-9998" << true;
        QTest::newRow("eight digits") << "123-45-678" << false;
        QTest::newRow("ten digits") << "123-45-67890" << false;
        QTest::newRow("letter inside") << "123-45-67A9" << false;
        QTest::newRow("empty") << "" << false;
    }
    void ssn()
    {
        QFETCH(QString, number);
        QFETCH(bool, canBeIssued);
        QCOMPARE(fw::ssnCanBeIssued(number), canBeIssued);
        // The reason is empty exactly when the number is accepted, so a new rule must be added to
        // both answers together.
        QCOMPARE(fw::ssnUnissuedReason(number).isEmpty(), canBeIssued);
    }

    void unissuedReason_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("reason");
        QTest::newRow("area 000") << "000-12-3456" << "no number begins with 000";
        QTest::newRow("group 00") << "123-00-4567" << "no number has 00 as its middle digits";
        QTest::newRow("serial 0000") << "123-45-0000" << "no number ends with 0000";
        // Only the beginning of the sentence is given here, because the check below uses
        // startsWith().
        QTest::newRow("9xx") << "912-49-1234" << "a number beginning with 9 is an ITIN only with middle digits 50 to 65";
        QTest::newRow("short") << "12345" << "it does not have 9 digits";
        QTest::newRow("placeholder") << "999-99-9999" << "nine times the same digit is a placeholder";
        QTest::newRow("the example number") << "123456789" << "it is the example number forms show";
        QTest::newRow("advertising") << "987-65-4325" << "987-65-4320 to 987-65-4329 are kept for advertisements";
        QTest::newRow("voided") << "219-09-9999" << "it was voided";
    }
    void unissuedReason()
    {
        QFETCH(QString, number);
        QFETCH(QString, reason);
        // No row has an empty reason, so a number that is wrongly accepted, with no reason
        // returned, fails here too.
        QVERIFY2(fw::ssnUnissuedReason(number).startsWith(reason), qPrintable(fw::ssnUnissuedReason(number)));
    }

    void nameLetter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasLetter");
        QTest::newRow("plain") << "Ann" << true;
        QTest::newRow("one letter") << "X" << true;
        QTest::newRow("accented") << QString::fromUtf8("Zoë") << true;
        QTest::newRow("only accented") << QString::fromUtf8("É") << true;
        QTest::newRow("sharp s") << QString::fromUtf8("ß") << true;
        QTest::newRow("apostrophe inside") << "O'Brien" << true;
        QTest::newRow("hyphen") << "-" << false;
        QTest::newRow("two hyphens") << "--" << false;
        QTest::newRow("punctuation") << "?!" << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("digits") << "123" << false;
        QTest::newRow("empty") << "" << false;
        // Unicode counts this character as a letter and QChar::isLetter() is true for it, so that
        // call alone would give the wrong answer. Accented Latin letters and the sharp s still
        // have to count.
        QTest::newRow("Chinese") << QString::fromUtf8("王") << false;
        QTest::newRow("curly apostrophe only") << QString::fromUtf8("’") << false;
    }
    void nameLetter()
    {
        QFETCH(QString, name);
        QFETCH(bool, hasLetter);
        QCOMPARE(fw::nameHasLetter(name), hasLetter);
    }

    // Every Latin letter has its plain form, also where it is written in
    // capitals or as a letter of its own with a mark; the rules refuse a
    // letter without one as a letter the file cannot carry.
    void fold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        // Stripping accents from decomposed text would handle ë and ó, but æ, ø, Ł and ß have no
        // decomposition and need replacements of their own. A capital Æ becomes AE in capitals
        // even before small letters.
        QTest::newRow("accents, ligature, stroke") << QString::fromUtf8("Zoë Ærø Łódź straße") << "Zoe AEro Lodz strasse";
        QTest::newRow("typographic punctuation") << QString::fromUtf8("O’Brien–Smith") << "O'Brien-Smith";
        // The Chinese character is dropped without a replacement, but the blank after it stays, so
        // the result begins with a blank.
        QTest::newRow("no Latin letter") << QString::fromUtf8("王 Li") << " Li";
        QTest::newRow("capital sharp s") << QString::fromUtf8("GROẞ") << "GROSS";
        // Two steps meet here: Ǽ is Æ with an accent, and once the accent is gone the Æ must still
        // become AE.
        QTest::newRow("ash with a mark") << QString::fromUtf8("Ǽsa Ǣ ǽ") << "AEsa AE ae";
        QTest::newRow("slashed o with a mark") << QString::fromUtf8("Ǿrsted ǿ") << "Orsted o";
        QTest::newRow("h and t with a stroke") << QString::fromUtf8("Ħal Għargħur Ŧŧ") << "Hal Gharghur Tt";
    }
    void fold()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        // The second condition skips "王 Li", whose folded form " Li" changes when trimmed: it lost
        // a character, so it is not expected to be free of problems. For the other rows the
        // problem text must be empty.
        QCOMPARE(fw::latinFold(text), folded);
        // What folds to plain letters is filed with a note, never refused.
        if (fw::nameHasLetter(text) && folded.trimmed() == folded)
            QCOMPARE(fw::filingProblem(text, fw::TextKind::BusinessName), QString());
    }
};

FW_TEST_MAIN(tst_identityrules)
#include "tst_identityrules.moc"
