// Texts and numbers an import sets aside read back as they were joined:
// null kept apart from "", one byte a character where every one fits,
// UTF-16 where one does not, sizes past the one-byte head; a piece cut
// short anywhere is told, never read past its end.

#include "import/HeldLines.h"
#include "import/SetAsideText.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace fw::import;

class tst_setasidetext : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QString();
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("one ASCII character") << QStringLiteral("1");
        QTest::newRow("a NUL character") << QString(QChar(0));
        QTest::newRow("Latin-1") << QStringLiteral("Ren\u00e9e M\u00fcller \u00ff");
        QTest::newRow("one Latin-1 character") << QStringLiteral("\u00e9");
        QTest::newRow("beyond Latin-1") << QStringLiteral("Dvo\u0159\u00e1k \u2014 \U0001F600");
        QTest::newRow("one character beyond Latin-1") << QStringLiteral("\u0159");
        QTest::newRow("125 characters, the longest of one byte") << QString(125, QLatin1Char('a'));
        QTest::newRow("126 characters") << QString(126, QLatin1Char('b'));
        QTest::newRow("127 characters") << QString(127, QLatin1Char('c'));
        QTest::newRow("a long Latin-1 text") << QString(70000, QChar(0xe9));
        QTest::newRow("a long wide text") << QString(300, QChar(0x0159));
    }
    // Each text between two numbers, alone and after an odd number of bytes
    // (a wide text need not start at an even address), read back whole,
    // then cut short at every byte.
    void roundTrip()
    {
        QFETCH(QString, text);
        for (const QString& before : {QString(), QStringLiteral("x")}) {
            QByteArray joined;
            appendNumber(joined, 7);
            appendText(joined, before);
            appendText(joined, text);
            appendNumber(joined, -3);
            QString one[128];
            PieceReader r(joined.constData(), joined.constData() + joined.size(), one);
            QCOMPARE(r.number(), 7);
            QCOMPARE(r.text(), before);
            const QString back = r.text();
            QCOMPARE(back, text);
            QCOMPARE(back.isNull(), text.isNull());
            QCOMPARE(r.number(), -3);
            QVERIFY(r.ok());
            if (text.size() > 1000)
                continue;
            for (qsizetype cut = 0; cut < joined.size(); ++cut) {
                PieceReader shortPiece(joined.constData(), joined.constData() + cut, one);
                shortPiece.number();
                shortPiece.text();
                shortPiece.text();
                shortPiece.number();
                QVERIFY2(!shortPiece.ok(), qPrintable(QStringLiteral("cut at %1").arg(cut)));
            }
        }
        // Less room taken than UTF-16 wherever every character fits a byte.
        QByteArray alone;
        appendText(alone, text);
        const bool narrow = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
        if (narrow && !text.isEmpty())
            QVERIFY(alone.size() < 4 + text.size() * 2);
    }

    // A head no writer makes (a null's mark with the wide bit) is told.
    void unknownHead()
    {
        const char bytes[] = {char(0xff), 'a', 'b'};
        PieceReader r(bytes, bytes + sizeof bytes);
        r.text();
        QVERIFY(!r.ok());
    }

    // A line set aside with its cuts reads back as it was, twice over.
    void heldLine()
    {
        ImportLine line;
        line.number = 4;
        line.row = 5;
        line.ended = true;
        line.fields = {QStringLiteral("Ann"), QString(), QStringLiteral(""), QStringLiteral("Lee \u0159"),
                       QStringLiteral("1"), QStringLiteral("1"), QString(200, QLatin1Char('z'))};
        QList<CutAmount> cuts;
        CutAmount& cut = cuts.emplace_back();
        cut.column = 3;
        cut.amount = QStringLiteral("110.00");
        cut.rest = QString();
        HeldLines shelf;
        const HeldLines::Piece first = shelf.put(line, cuts);
        const HeldLines::Piece second = shelf.put(line, {});
        for (int round = 0; round < 2; ++round) {
            ImportLine back;
            QList<CutAmount> backCuts;
            QVERIFY(shelf.read(first, back, backCuts));
            QCOMPARE(back.number, 4);
            QCOMPARE(back.row, 5);
            QVERIFY(back.ended);
            QCOMPARE(back.fields, line.fields);
            for (qsizetype i = 0; i < line.fields.size(); ++i)
                QCOMPARE(back.fields.at(i).isNull(), line.fields.at(i).isNull());
            QCOMPARE(backCuts.size(), 1);
            QCOMPARE(backCuts.first().column, 3);
            QCOMPARE(backCuts.first().amount, cut.amount);
            QVERIFY(backCuts.first().rest.isNull());
            QVERIFY(shelf.read(second, back, backCuts));
            QCOMPARE(back.fields, line.fields);
            QVERIFY(backCuts.isEmpty());
        }
    }
};

FW_TEST_MAIN(tst_setasidetext)
#include "tst_setasidetext.moc"
