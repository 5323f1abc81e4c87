/*
 * Drives real QLineEdit fields with key clicks, pastes and insert calls, and compares what stays
 * in them under fw::limitLength and fw::limitPhone. A change that would pass the limit is refused
 * whole, and the refusal can be read in the field's fwLimitNotice property and, for a shown field,
 * in a tooltip. The phone cases also check how fw::tidyPhone rewrites a number, once called
 * directly and once through a field left by Return. The tests that show a field hide the tooltip
 * before they end, because QToolTip is shared by the whole application.
 */
#include "app/LengthLimit.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QToolTip>
#include <QtTest>

class TestLengthLimit : public QObject {
    Q_OBJECT
private slots:
    void typingStopsAtTheLimit();
    void overLongPasteIsRefusedWhole();
    void astralCharacterCountsTwo();
    void undoHistoryAndReplacement();
    void refusedChangeIsExplained();
    void phoneCountsDigits_data();
    void phoneCountsDigits();
    void tidyPhone_data();
    void tidyPhone();
};

void TestLengthLimit::typingStopsAtTheLimit() {
    QLineEdit f;
    fw::limitLength(&f, 5);
    QCOMPARE(fw::lengthLimitOf(&f), 5);
    QTest::keyClicks(&f, "abcdefgh");
    QCOMPARE(f.text(), QString("abcde"));
    // Editing inside a full field still works when the length stays in bounds.
    QTest::keyClick(&f, Qt::Key_Backspace);
    // The field holds four characters here, so "X" makes five and "Y" would be the sixth.
    QTest::keyClicks(&f, "XY");
    QCOMPARE(f.text(), QString("abcdX"));
}

void TestLengthLimit::overLongPasteIsRefusedWhole() {
    QLineEdit f;
    fw::limitLength(&f, 10);
    QTest::keyClicks(&f, "abc");
    // Together with "abc" this makes 13 characters against a limit of 10. A limit that cut the
    // paste short would leave "abc0123456"; this one leaves the field and its cursor alone. The
    // second paste, 3 + 4 = 7, fits.
    QGuiApplication::clipboard()->setText("0123456789");
    f.paste();
    QCOMPARE(f.text(), QString("abc"));
    QCOMPARE(f.cursorPosition(), 3);
    QGuiApplication::clipboard()->setText("0123");
    f.paste();
    QCOMPARE(f.text(), QString("abc0123"));
}

void TestLengthLimit::astralCharacterCountsTwo() {
    QLineEdit f;
    fw::limitLength(&f, 3);
    QTest::keyClicks(&f, "ab");
    // QString stores this character as two UTF-16 units, and the limit counts units: 2 + 2 is over
    // 3, so the insert is refused and half a pair never stays behind. After clear(), 1 + 2 just
    // fits.
    const QString astral = QString::fromUcs4(U"\U0001F600");
    QCOMPARE(astral.size(), 2);
    f.insert(astral);
    QCOMPARE(f.text(), QString("ab"));
    f.clear();
    f.insert("a" + astral);
    QCOMPARE(f.text(), "a" + astral);
}

void TestLengthLimit::undoHistoryAndReplacement() {
    QLineEdit f;
    fw::limitLength(&f, 4);
    QTest::keyClicks(&f, "ab");
    f.insert("cdef"); // refused
    QCOMPARE(f.text(), QString("ab"));
    // One undo takes back the typed "ab" as a whole, which shows that the refused insert left no
    // undo step of its own.
    f.undo();
    QCOMPARE(f.text(), QString(""));
    // A new limit replaces the old one; a limit below 1 removes it.
    fw::limitLength(&f, 2);
    QCOMPARE(fw::lengthLimitOf(&f), 2);
    // A field without a limit reports -1, not the 0 passed in here.
    fw::limitLength(&f, 0);
    QCOMPARE(fw::lengthLimitOf(&f), -1);
    QTest::keyClicks(&f, "abcdefg");
    QCOMPARE(f.text(), QString("abcdefg"));
}

void TestLengthLimit::refusedChangeIsExplained() {
    QLineEdit f;
    f.show();
    fw::limitLength(&f, 17);
    // The name has 18 characters, so only the final "y" is refused.
    QTest::keyClicks(&f, "Whitaker-Abernathy");
    QCOMPARE(f.text(), QString("Whitaker-Abernath"));
    QCOMPARE(f.property("fwLimitNotice").toString(), QString("at most 17 characters"));
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("at most 17 characters"));
    // The notice stays until the field is left.
    QFocusEvent out(QEvent::FocusOut);
    // sendEvent delivers the event before it returns, so the notice can be checked at once and no
    // window manager has to move the focus.
    QCoreApplication::sendEvent(&f, &out);
    QVERIFY(!QToolTip::isVisible());
    QCOMPARE(f.property("fwLimitNotice").toString(), QString());
    // An over-long paste is explained the same way.
    QLineEdit g;
    g.show();
    fw::limitLength(&g, 4);
    QGuiApplication::clipboard()->setText("abcdef");
    g.paste();
    QCOMPARE(g.text(), QString());
    QCOMPARE(g.property("fwLimitNotice").toString(), QString("at most 4 characters"));
    QToolTip::hideText();
}

// Two limits apply to a field set to 12 digits. "512-555-0142-999" has 13 digits, so the last 9 is
// refused although there is room for more characters; 22 brackets hold no digit and stop at 20
// characters. Each refusal names the limit it met.
void TestLengthLimit::phoneCountsDigits_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("notice");
    QTest::newRow("brackets and blanks") << "(512) 555-0142" << "(512) 555-0142" << "";
    QTest::newRow("dots") << "512.555.0142" << "512.555.0142" << "";
    QTest::newRow("country code") << "+1 512 555 0142" << "+1 512 555 0142" << "";
    QTest::newRow("one digit too many") << "512-555-0142-999" << "512-555-0142-99" << "at most 12 digits";
    QTest::newRow("punctuation has its room too") << QString(22, '(') << QString(20, '(') << "at most 20 characters";
}

void TestLengthLimit::phoneCountsDigits() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, notice);
    QLineEdit f;
    f.show();
    QVERIFY(fw::limitPhone(&f, 12)->countsDigits());
    QTest::keyClicks(&f, typed);
    QCOMPARE(f.text(), kept);
    QCOMPARE(f.property("fwLimitNotice").toString(), notice);
    QToolTip::hideText();
}

// Ten digits are grouped 3-3-4, and a leading 1 is dropped from eleven. Text made only of digits
// and dashes is left as typed, so "1-512-555-0142" keeps its 1. Other digit counts lose their
// punctuation, and text with letters is not touched.
void TestLengthLimit::tidyPhone_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("brackets") << "(512) 555-0142" << "512-555-0142";
    QTest::newRow("dots") << "512.555.0142" << "512-555-0142";
    QTest::newRow("country code") << "+1 (512) 555-0142" << "512-555-0142";
    QTest::newRow("dashes alone stay") << "1-512-555-0142" << "1-512-555-0142";
    QTest::newRow("digits alone stay") << "5125550142" << "5125550142";
    QTest::newRow("other lengths keep the digits") << "+44 20 7946 0958" << "442079460958";
    QTest::newRow("letters are for validation") << "(512) CALL-NOW" << "(512) CALL-NOW";
    QTest::newRow("empty") << "" << "";
}

void TestLengthLimit::tidyPhone() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(fw::tidyPhone(typed), stored);
    // The field does it when the user leaves it (here by Return).
    QLineEdit f;
    // The longest row has 12 digits, so a limit of 15 refuses none of them and only the tidying
    // changes the text.
    fw::limitPhone(&f, 15);
    QTest::keyClicks(&f, typed);
    QTest::keyClick(&f, Qt::Key_Return);
    QCOMPARE(f.text(), stored);
}

FW_TEST_MAIN(TestLengthLimit)
#include "tst_lengthlimit.moc"
