#include "records/PaperMailing.h"

#include "tests/support/TestMain.h"

#include <QtTest>

// Which mailing a transmittal printed for some of the employer's statements
// makes, from the marks of those chosen and of the others: the one rule
// the question before a 1094-B or 1094-C print words for both families.
class tst_papermailing : public QObject {
    Q_OBJECT
private slots:
    void mailingOfAChoice_data()
    {
        QTest::addColumn<int>("chosenCorrected");
        QTest::addColumn<int>("chosenOriginals");
        QTest::addColumn<int>("otherCorrected");
        QTest::addColumn<int>("otherPrinted");
        QTest::addColumn<int>("otherNew");
        QTest::addColumn<fw::PaperMailing>("mailing");
        using M = fw::PaperMailing;
        // Nothing counted left out: the employer's count, whatever the marks.
        QTest::newRow("all chosen") << 1 << 5 << 0 << 0 << 0 << M::Whole;
        QTest::newRow("none counted left out") << 0 << 6 << 0 << 0 << 0 << M::Whole;
        // The first mailing, chosen in part (printed or not, the chosen are
        // what goes out now): the others belong in the same envelope.
        QTest::newRow("a plain part of never-printed originals") << 0 << 1 << 0 << 0 << 5 << M::FirstPart;
        QTest::newRow("only VOID ones chosen") << 0 << 0 << 0 << 0 << 6 << M::FirstPart;
        // Others printed before: a late hire's form after them, or the
        // same envelope; the marks cannot tell.
        QTest::newRow("a late hire, the others printed") << 0 << 1 << 0 << 5 << 0 << M::LaterOrShort;
        QTest::newRow("one other printed, others new") << 0 << 2 << 0 << 1 << 3 << M::LaterOrShort;
        // Corrections chosen alone: a mailing of corrections.
        QTest::newRow("the one CORRECTED") << 1 << 0 << 0 << 5 << 0 << M::Corrections;
        QTest::newRow("CORRECTED, the others never printed") << 1 << 0 << 0 << 0 << 5 << M::Corrections;
        QTest::newRow("some of the CORRECTED") << 2 << 0 << 1 << 3 << 0 << M::Corrections;
        // A correction anywhere shows an earlier mailing: the originals
        // chosen go later, and every one would send forms again.
        QTest::newRow("CORRECTED beside a new original") << 1 << 1 << 0 << 0 << 4 << M::Later;
        QTest::newRow("CORRECTED beside a printed one") << 1 << 1 << 0 << 4 << 0 << M::Later;
        QTest::newRow("originals, a CORRECTED one not chosen") << 0 << 1 << 1 << 0 << 4 << M::Later;
        QTest::newRow("a late hire, a CORRECTED one not chosen") << 0 << 1 << 1 << 4 << 0 << M::Later;
    }
    void mailingOfAChoice()
    {
        QFETCH(int, chosenCorrected);
        QFETCH(int, chosenOriginals);
        QFETCH(int, otherCorrected);
        QFETCH(int, otherPrinted);
        QFETCH(int, otherNew);
        QFETCH(fw::PaperMailing, mailing);
        fw::PaperChoice c;
        c.chosenCorrected = chosenCorrected;
        c.chosenOriginals = chosenOriginals;
        c.otherCorrected = otherCorrected;
        c.otherPrinted = otherPrinted;
        c.otherNew = otherNew;
        QCOMPARE(fw::paperMailing(c), mailing);
    }
};

FW_TEST_MAIN(tst_papermailing)
#include "tst_papermailing.moc"
