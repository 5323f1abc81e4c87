#include "app/LengthLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

class TestLengthLimit : public QObject {
    Q_OBJECT
private slots:
    void typingStopsAtTheLimit();
    void overLongPasteIsRefusedWhole();
    void astralCharacterCountsTwo();
    void undoHistoryAndReplacement();
};

void TestLengthLimit::typingStopsAtTheLimit() {
    QLineEdit f;
    fw::limitLength(&f, 5);
    QCOMPARE(fw::lengthLimitOf(&f), 5);
    QTest::keyClicks(&f, "abcdefgh");
    QCOMPARE(f.text(), QString("abcde"));
    // Editing inside a full field still works when the length stays in bounds.
    QTest::keyClick(&f, Qt::Key_Backspace);
    QTest::keyClicks(&f, "XY");
    QCOMPARE(f.text(), QString("abcdX"));
}

void TestLengthLimit::overLongPasteIsRefusedWhole() {
    QLineEdit f;
    fw::limitLength(&f, 10);
    QTest::keyClicks(&f, "abc");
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
    f.undo();
    QCOMPARE(f.text(), QString(""));
    // A new limit replaces the old one; a limit below 1 removes it.
    fw::limitLength(&f, 2);
    QCOMPARE(fw::lengthLimitOf(&f), 2);
    fw::limitLength(&f, 0);
    QCOMPARE(fw::lengthLimitOf(&f), -1);
    QTest::keyClicks(&f, "abcdefg");
    QCOMPARE(f.text(), QString("abcdefg"));
}

QTEST_MAIN(TestLengthLimit)
#include "tst_lengthlimit.moc"
