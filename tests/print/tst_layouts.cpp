// The layout tables and their lookup.

#include "print/WX_FMT.h"
#include "tests/support/TestMain.h"

#include <QtTest>

// Checks the tables that give each form entry its flags, height, width, position and box, and the
// lookup that returns them. Sizes, the load flag and unknown table numbers come first, then single
// entries, then rules that hold over whole tables, such as boxes that do not overlap and even grid
// steps. Entry numbers have to match those used by the page models, since a shifted entry would
// move a value to another box. The helpers stay outside the private slots, because QTest runs what
// it finds there as tests.
class TestLayouts : public QObject {
    Q_OBJECT
private:
    // Loads a table into a fresh, empty destination, so each call gets its own list and no test
    // sees changes made by another.
    static QList<WX_FMTVAL> table(int t)
    {
        QList<WX_FMTVAL> dst;
        return format().GetWXFmt(dst, t, true);
    }
    struct E {
        int noprint, rjust, height, width, x, y;
    };
    // The values are filled in by position, so their order has to follow the fields of E, and the
    // want lists below use the same one.
    static E e(const WX_FMTVAL& v) { return {v.noprint(), v.rjust(), v.height(), v.width(), v.pt().x(), v.pt().y()}; }

private slots:
    void entryCountsAndLoadFlag_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("count");
        // Indexed by table number. The grids explain some sizes: table 3 has 30 * 2 = 60 entries,
        // table 6 has 19 + 13 * 4 = 71 and table 7 has 1 + 13 * 18 = 235.
        const int counts[] = {9, 24, 65, 60, 134, 221, 71, 235};
        for (int t = 0; t < 8; ++t)
            QTest::addRow("table %d", t) << t << counts[t];
    }
    void entryCountsAndLoadFlag()
    {
        QFETCH(int, table);
        QFETCH(int, count);
        WX_FORMAT fmt;
        QList<WX_FMTVAL> dst = fmt.Val();
        const QList<WX_FMTVAL> loaded = format().GetWXFmt(dst, table, true);
        QCOMPARE(loaded.size(), count);
        // A load also empties the list passed in; the entries are found only in the returned one.
        QVERIFY(dst.isEmpty());
        QCOMPARE(format::entryCount(table), count);

        // Without the load flag tables 0 to 5 hand back the destination; 6
        // and 7 load all the same.
        QList<WX_FMTVAL> dst2 = fmt.Val();
        const QList<WX_FMTVAL> unloaded = format().GetWXFmt(dst2, table, false);
        QCOMPARE(unloaded.size(), table >= 6 ? count : WX_FORMAT::BlankEntries);
        QCOMPARE(dst2.isEmpty(), table >= 6);

        // The limits touch real extremes, such as x 28 in table 1, x 727 in table 7 and the widths
        // 75 and 500, so an entry moved outward by a single point can fail here.
        for (const WX_FMTVAL& v : loaded) {
            QVERIFY(v.pt().x() >= 28 && v.pt().x() <= 727);
            QVERIFY(v.pt().y() >= 37 && v.pt().y() <= 543);
            QVERIFY(v.width() >= 75 && v.width() <= 500);
        }
    }

    void outsideTablesReturnTheDestination()
    {
        // The values just below and just above the valid numbers 0 to 7, and one far outside.
        for (int t : {-1, 8, 1000}) {
            QList<WX_FMTVAL> dst(3);
            // The odd width marks the list, so the check can tell the caller's own entries from
            // three fresh ones. The caller's list must also keep its size.
            dst[1].setWidth(7);
            const QList<WX_FMTVAL> out = format().GetWXFmt(dst, t, true);
            QCOMPARE(out.size(), 3);
            QCOMPARE(out.at(1).width(), 7);
            QCOMPARE(dst.size(), 3);
        }
    }

    void copiesAreIndependent()
    {
        QList<WX_FMTVAL> a = table(7);
        const QList<WX_FMTVAL> b = table(7);
        QCOMPARE(a, b);
        // Changes one loaded copy in place, then loads the table again: if the lookup handed out
        // shared entries, the new load would show x = 1.
        a[5].pt().setX(1);
        a[5].setWidth(2);
        QCOMPARE(table(7).at(5).pt().x(), b.at(5).pt().x());
        // Makes sure the comparison above means something: had the entry's x been 1 from the
        // start, the change could not be seen.
        QVERIFY(b.at(5).pt().x() != 1);
    }

    void initParamKeepsLow16Bits()
    {
        // Values wrap at 16 bits: 70000 - 65536 = 4464, 65545 - 65536 = 9, and -32769 + 65536 =
        // 32767. Small values pass unchanged.
        const WX_FMTVAL v = WX_FMT::InitParam(1, 1, 3, 70000, 65535 + 10, -32769);
        QCOMPARE(v.width(), qint16(70000 - 65536));
        QCOMPARE(v.pt().x(), qint16(9));
        QCOMPARE(v.pt().y(), qint16(32767));
        QCOMPARE(v.noprint(), 1);
        QCOMPARE(v.height(), 3);
    }

    // Entries checked one by one: the irregular ones and a sample of the
    // regular ones, with their formulas.
    void entries_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QList<int>>("want"); // noprint, rjust, height, width, x, y
        // Names each row by table and entry, so a failure points straight to the layout entry.
        auto row = [](int t, int i, QList<int> w) { QTest::addRow("t%d e%d", t, i) << t << i << w; };
        // table 0: the one noprint entry, rjust on 2..4, tall frames
        row(0, 0, {0, 0, 1, 150, 45, 120});
        row(0, 2, {0, 1, 1, 500, 45, 155});
        row(0, 4, {0, 1, 1, 150, 45, 190});
        // Heights count in steps of 20 points: height 3 becomes the 60-point frame that the 1094-B
        // page test expects for this entry, and height 10 in the next row 200 points.
        row(0, 5, {1, 0, 3, 150, 350, 190});
        row(0, 6, {0, 0, 10, 150, 45, 230});
        row(0, 8, {0, 0, 3, 150, 460, 250});
        // table 1
        row(1, 6, {1, 0, 1, 150, 450, 157});
        row(1, 7, {0, 0, 1, 400, 45, 181});
        row(1, 10, {0, 0, 1, 100, 475, 205});
        row(1, 22, {0, 0, 1, 150, 28, 469});
        row(1, 23, {0, 0, 1, 150, 535, 468});
        // table 2: 5k + j
        row(2, 0, {0, 0, 1, 150, 155, 111});
        row(2, 2, {0, 1, 1, 150, 350, 110});
        row(2, 36, {0, 0, 1, 150, 235, 363});
        row(2, 64, {0, 1, 1, 150, 564, 542});
        // table 3: member m at 2(m-1)
        row(3, 0, {0, 0, 1, 150, 60, 118});
        row(3, 29, {0, 0, 1, 150, 290, 457});
        // Member 16 starts the second column, so y is back at 118, the height of member 1, while x
        // moves to the right.
        row(3, 30, {0, 0, 1, 150, 415, 118});
        row(3, 59, {0, 0, 1, 150, 650, 457});
        row(3, 13, {0, 0, 1, 150, 290, 263});
        // table 4
        row(4, 1, {0, 0, 1, 160, 552, 63});
        row(4, 11, {0, 0, 1, 75, 395, 158});
        row(4, 12, {0, 0, 1, 100, 615, 158});
        row(4, 29, {0, 0, 1, 150, 220, 360});
        row(4, 37, {0, 0, 1, 120, 553, 350});
        row(4, 55, {0, 0, 1, 120, 555, 385});
        row(4, 44, {0, 0, 1, 120, 40, 395});
        row(4, 133, {0, 0, 1, 120, 725, 530});
        // table 5
        row(5, 0, {0, 0, 1, 200, 45, 60});
        row(5, 4, {0, 0, 1, 150, 575, 60});
        row(5, 7, {0, 0, 1, 225, 160, 143});
        row(5, 49, {0, 0, 1, 120, 465, 209});
        row(5, 48, {0, 0, 1, 120, 436, 207});
        row(5, 203, {0, 0, 1, 120, 40, 540});
        row(5, 220, {0, 0, 1, 120, 725, 531});
        // table 6
        row(6, 11, {0, 0, 1, 75, 650, 122});
        row(6, 19, {0, 0, 1, 100, 100, 215});
        row(6, 20, {0, 0, 1, 100, 107, 250});
        row(6, 21, {0, 0, 1, 120, 100, 285});
        // Entry 24 is 19 + 4 * 1 + 1, the second line of the column after All. Its x is 107 + 50 =
        // 157; seven columns along, entry 48 is at 107 + 350 = 457.
        row(6, 24, {0, 0, 1, 120, 157, 250});
        row(6, 48, {0, 0, 1, 120, 457, 250});
        row(6, 42, {0, 0, 1, 120, 350, 320});
        row(6, 62, {0, 0, 1, 120, 600, 320});
        row(6, 70, {0, 1, 1, 120, 700, 320});
        // table 7
        row(7, 0, {0, 0, 1, 150, 679, 45});
        row(7, 1, {0, 0, 1, 150, 38, 107});
        row(7, 6, {0, 0, 1, 150, 370, 98});
        row(7, 9, {0, 0, 1, 150, 465, 99});   // row 1 March one lower
        row(7, 14, {0, 0, 1, 150, 610, 98});  // row 1 August one left
        row(7, 42, {0, 0, 1, 150, 370, 169}); // row 3 All one higher
        row(7, 44, {0, 0, 1, 150, 436, 170}); // row 3 February
        row(7, 49, {0, 0, 1, 150, 581, 170}); // row 3 July
        row(7, 51, {0, 0, 1, 150, 639, 170}); // row 3 September
        row(7, 24, {0, 0, 1, 150, 370, 134}); // row 2 All
        row(7, 96, {0, 0, 1, 150, 370, 278}); // row 6 All
        row(7, 97, {0, 0, 1, 150, 407, 277});
        row(7, 154, {0, 0, 1, 150, 495, 385}); // row 9 April
        row(7, 186, {0, 0, 1, 150, 370, 459}); // row 11 All
        row(7, 192, {0, 0, 1, 150, 551, 457}); // row 11 June
        row(7, 194, {0, 0, 1, 150, 612, 457}); // row 11 August
        row(7, 204, {0, 0, 1, 150, 370, 494}); // row 12 All
        row(7, 205, {0, 0, 1, 150, 407, 493});
        row(7, 234, {0, 0, 1, 150, 727, 529});
    }
    void entries()
    {
        QFETCH(int, table);
        QFETCH(int, entry);
        QFETCH(QList<int>, want);
        // The qualified name is needed because the fetched int called table hides the helper
        // inside this method.
        const E got = e(TestLayouts::table(table).at(entry));
        QCOMPARE((QList<int>{got.noprint, got.rjust, got.height, got.width, got.x, got.y}), want);
    }

    // Every value has a box of its own (narrower or wider than the frame, as
    // the form has it) that ends before the next box on its line begins and
    // inside the page: a value fitted to its box never runs into a neighbour.
    void boxesStayApart_data()
    {
        QTest::addColumn<int>("table");
        for (int t = 0; t < format::TableCount; ++t)
            QTest::newRow(qPrintable(QStringLiteral("table %1").arg(t))) << t;
        // The heading belongs to no numbered table, so -1 stands for it, and the test below asks
        // for it separately.
        QTest::newRow("1095-C continuation heading") << -1;
    }
    void boxesStayApart()
    {
        QFETCH(int, table);
        const QList<WX_FMTVAL> t = table < 0 ? WX_FMT::continuationHeading() : TestLayouts::table(table);
        QVERIFY(!t.isEmpty());
        for (int i = 0; i < t.size(); ++i) {
            const WX_FMTVAL& a = t.at(i);
            QVERIFY2(a.storedBox() > 0, qPrintable(QString::number(i)));
            // The right edge is limited to 775 points. The last box of table 7 starts at 727,
            // which leaves it at most 48.
            QVERIFY2(a.pt().x() + a.box() <= 775, qPrintable(QString::number(i)));
            for (int j = 0; j < t.size(); ++j) {
                const WX_FMTVAL& b = t.at(j);
                // Entries less than 8 points apart in height count as one line, since neighbours
                // can differ slightly, such as y 98 and 99 in row 1 of table 7. Only entries
                // further right are compared, so each pair is checked once.
                if (i == j || qAbs(a.pt().y() - b.pt().y()) >= 8 || b.pt().x() <= a.pt().x())
                    continue;
                QVERIFY2(a.pt().x() + a.box() <= b.pt().x(),
                         qPrintable(QStringLiteral("entry %1 reaches entry %2").arg(i).arg(j)));
            }
        }
    }

    // The boxes the narrow fields really have, beside the wide frames.
    void boxWidths_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("box");
        // The frame of this entry is far wider than its box, so text fitted to the frame would run
        // into the last name.
        QTest::newRow("1095-C middle name") << 6 << 3 << 33;
        QTest::newRow("1095-C last name") << 6 << 4 << 93;
        QTest::newRow("1095-C void box") << 6 << 0 << int(WX_FMT::CheckBox);
        QTest::newRow("1095-C line 15, All") << 6 << 20 << int(WX_FMT::DollarBox);
        QTest::newRow("1095-C line 15, Dec") << 6 << 68 << int(WX_FMT::DollarBox);
        QTest::newRow("1095-C line 14, Dec") << 6 << 67 << int(WX_FMT::MonthBox);
        QTest::newRow("covered middle name") << 7 << 2 << 19;
        QTest::newRow("covered last name, row 13") << 7 << 219 << 67;
        QTest::newRow("covered Dec, row 13") << 7 << 234 << int(WX_FMT::CheckBox);
        QTest::newRow("1094-C line 18") << 1 << 17 << 80;
        QTest::newRow("1094-B line 9") << 0 << 8 << 80;
        QTest::newRow("1095-B covered SSN") << 4 << 29 << 78;
    }
    void boxWidths()
    {
        QFETCH(int, table);
        QFETCH(int, entry);
        QFETCH(int, box);
        QCOMPARE(int(TestLayouts::table(table).at(entry).box()), box);
    }

    void gridFormulas()
    {
        const QList<WX_FMTVAL> t6 = table(6);
        // Column k and line j give entry 19 + 4 * k + j; a line keeps one height across all 13
        // columns.
        for (int k = 0; k < 13; ++k)
            for (int j = 0; j < 4; ++j)
                QCOMPARE(int(t6.at(19 + 4 * k + j).pt().y()), (QList<int>{215, 250, 285, 320}).at(j));
        for (int k = 0; k < 13; ++k) { // boxes 14 and 16 step 50 points exactly
            QCOMPARE(int(t6.at(19 + 4 * k).pt().x()), 100 + 50 * k);
            QCOMPARE(int(t6.at(21 + 4 * k).pt().x()), 100 + 50 * k);
        }
        const QList<WX_FMTVAL> t7 = table(7);
        int rjust = 0, noprint = 0;
        for (const WX_FMTVAL& v : t7)
            rjust += v.rjust(), noprint += v.noprint();
        QCOMPARE(rjust + noprint, 0);
        const QList<WX_FMTVAL> t2 = table(2);
        for (const WX_FMTVAL& v : t2)
            rjust += v.rjust();
        // The sum starts from the zero proved for table 7. 39 is three right-aligned entries in
        // each of 13 rows.
        QCOMPARE(rjust, 39);
        // Table 7: rows 35 points apart, rows 8 and 11 40 points.
        for (int row = 2; row <= 13; ++row) {
            // Compares the first name entry of a row with that of the row before, so the loop
            // starts at row 2.
            const int step = t7.at(18 * (row - 1) + 1).pt().y() - t7.at(18 * (row - 2) + 1).pt().y();
            QCOMPARE(step, row == 8 || row == 11 ? 40 : 35);
        }
    }
};

FW_TEST_GUILESS_MAIN(TestLayouts)
#include "tst_layouts.moc"
