#include "records/KeptEFileKind.h"

#include "tests/support/TestMain.h"

#include <QtTest>

Q_DECLARE_METATYPE(fw::Filing)
Q_DECLARE_METATYPE(fw::Vouch)

// Which kept e-files and filings a run counts, by kind and run: the one rule
// the check, the writers, the notes and the import's words ask.
class tst_keptefilekind : public QObject {
    Q_OBJECT
private slots:
    void vouchFor_data()
    {
        QTest::addColumn<fw::Filing>("kind");
        QTest::addColumn<bool>("testRun");
        QTest::addColumn<bool>("testDatabase"); // every run of the company file was a test
        QTest::addColumn<fw::Vouch>("vouch");
        QTest::addColumn<bool>("correctable"); // a form of that last filing may be corrected in the run
        QTest::newRow("filed, real run") << fw::Filing::RealRun << false << false << fw::Vouch::Yes << true;
        QTest::newRow("filed, test run") << fw::Filing::RealRun << true << false << fw::Vouch::No << false;
        QTest::newRow("test, real run") << fw::Filing::TestRun << false << false << fw::Vouch::No << false;
        QTest::newRow("test, test run") << fw::Filing::TestRun << true << false << fw::Vouch::Yes << true;
        QTest::newRow("kind not kept, real run") << fw::Filing::Carried << false << false << fw::Vouch::Maybe << true;
        QTest::newRow("kind not kept, test run") << fw::Filing::Carried << true << false << fw::Vouch::No << false;
        QTest::newRow("filing not told, real run") << fw::Filing::Unsure << false << false << fw::Vouch::Maybe << true;
        QTest::newRow("filing not told, test run") << fw::Filing::Unsure << true << false << fw::Vouch::No << false;
        QTest::newRow("never filed, real run") << fw::Filing::Never << false << false << fw::Vouch::No << false;
        QTest::newRow("never filed, test run") << fw::Filing::Never << true << false << fw::Vouch::No << false;
        // A test database's runs were all tests, those of an earlier version too.
        QTest::newRow("test database, kind not kept, test run")
            << fw::Filing::Carried << true << true << fw::Vouch::Maybe << true;
        QTest::newRow("test database, filing not told, test run")
            << fw::Filing::Unsure << true << true << fw::Vouch::Maybe << true;
        QTest::newRow("test database, kind not kept, real run")
            << fw::Filing::Carried << false << true << fw::Vouch::No << false;
        QTest::newRow("test database, test, test run") << fw::Filing::TestRun << true << true << fw::Vouch::Yes << true;
        QTest::newRow("test database, never filed") << fw::Filing::Never << true << true << fw::Vouch::No << false;
    }
    void vouchFor()
    {
        QFETCH(fw::Filing, kind);
        QFETCH(bool, testRun);
        QFETCH(bool, testDatabase);
        QFETCH(fw::Vouch, vouch);
        QFETCH(bool, correctable);
        QCOMPARE(int(fw::vouchFor(kind, testRun, testDatabase)), int(vouch));
        QCOMPARE(fw::counts(kind, testRun, testDatabase), vouch != fw::Vouch::No);
        const QString why = fw::notCorrectableReason(kind, testRun, testDatabase);
        QVERIFY2(why.isEmpty() == correctable, qPrintable(why));
        // What a test run is refused for never tells it to change the marks.
        if (testRun)
            QVERIFY2(!why.contains(QStringLiteral("untick")), qPrintable(why));
        // A run counts an e-file of its own kind for a replacement or a
        // message file to name exactly as it counts it for itself.
        if (!testDatabase && kind != fw::Filing::Never && kind != fw::Filing::Unsure)
            QCOMPARE(fw::sameRunKind(testRun ? fw::Filing::TestRun : fw::Filing::RealRun, kind),
                     vouch != fw::Vouch::No);
    }

    // Whether filing a statement in another original may file it twice.
    void filedForReal_data()
    {
        QTest::addColumn<fw::Filing>("kind");
        QTest::addColumn<bool>("testDatabase");
        QTest::addColumn<bool>("filed");
        QTest::newRow("filed") << fw::Filing::RealRun << false << true;
        QTest::newRow("test") << fw::Filing::TestRun << false << false;
        QTest::newRow("kind not kept") << fw::Filing::Carried << false << true;
        QTest::newRow("filing not told") << fw::Filing::Unsure << false << true;
        QTest::newRow("never filed") << fw::Filing::Never << false << false;
        QTest::newRow("test database, kind not kept") << fw::Filing::Carried << true << false;
        QTest::newRow("test database, filing not told") << fw::Filing::Unsure << true << false;
    }
    void filedForReal()
    {
        QFETCH(fw::Filing, kind);
        QFETCH(bool, testDatabase);
        QFETCH(bool, filed);
        QCOMPARE(fw::filedForReal(kind, testDatabase), filed);
    }

    // The kind an e-file's row says: "may have" where it is not kept.
    void kindWords_data()
    {
        QTest::addColumn<fw::Filing>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("test") << fw::Filing::TestRun << "a test";
        QTest::newRow("filed") << fw::Filing::RealRun << "filed, not a test";
        QTest::newRow("not kept") << fw::Filing::Carried << "may have been a test";
    }
    void kindWords()
    {
        QFETCH(fw::Filing, kind);
        QFETCH(QString, words);
        QVERIFY2(fw::keptKindWords(kind).startsWith(words), qPrintable(fw::keptKindWords(kind)));
    }
};

FW_TEST_MAIN(tst_keptefilekind)
#include "tst_keptefilekind.moc"
