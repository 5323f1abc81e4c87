// A sheet imported again over the people it stored, where names or SSNs
// moved: names the other way round beside an SSN corrected are that person,
// asked as a changed SSN, never stored twice; SSNs that move among the same
// people (a sheet sorted without its SSN column, a file that had them a row
// off) are asked as one group whose words say both readings, and nothing
// changes unless the user answers; and every step after the reading moves
// the progress and stops on Cancel with nothing stored.
#include "import/EmployeeImport.h"
#include "import/ImportCaptions.h"
#include "platform/JobProgress.h"
#include "tests/import/ImportCaps.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace fw::import;

namespace {

// "First Last|SSN" of employer 0's people, by key.
QMap<int, QString> people(CompanyDatabase& db, ImportKind kind)
{
    QMap<int, QString> out;
    const auto add = [&](const auto& r) { out[r.getPK()] = r.getName() + u' ' + r.getLName() + u'|' + r.getSSN(); };
    if (kind == ImportKind::AleEmployee)
        for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(db))
            add(r);
    else
        for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(db))
            add(r);
    return out;
}

// The columns of the sheets: name, street, SSN, and each person her own
// first covered individual (name, SSN, a month box).
QList<int> columnsOf(ImportKind kind)
{
    return kind == ImportKind::AleEmployee ? QList<int>{0, 2, 3, 7, 63, 65, 66, 68}
                                           : QList<int>{0, 2, 3, 7, 11, 13, 14, 16};
}

// "First|Last|SSN" each, a sheet of the columns above.
QByteArray sheet(const QStringList& rows)
{
    QList<QStringList> cells;
    for (const QString& row : rows) {
        const QStringList p = row.split(u'|');
        cells << QStringList{p.at(0), p.at(1), QStringLiteral("1 Elm St"), p.at(2), p.at(0), p.at(1), p.at(2),
                             QStringLiteral("1")};
    }
    return calcText(cells, ',');
}

} // namespace

class TestMovedSsns : public QObject {
    Q_OBJECT
    ImportWorld m_world;

    ImportOutcome run(ImportKind kind, const QStringList& rows, ScriptedQuestions& q,
                      fw::JobProgress* progress = nullptr)
    {
        q.file = m_world.env().writeFile(QStringLiteral("f.csv"), sheet(rows));
        return runEmployeeImport(m_world.db(), employerZeroSetup(kind, Separator::Comma, caps(kind, columnsOf(kind))),
                                 q, progress);
    }

private slots:
    void initTestCase() { QVERIFY(m_world.make()); }
    void init() { QVERIFY(m_world.open()); }
    void cleanup() { m_world.close(); }

    // The first import took the name columns the wrong way round (or the
    // second one does), and the SSN was corrected from the same notice:
    // the line is that person, asked as a changed SSN whose row says what
    // is stored; answered the same person, her own record takes the line's
    // SSN and names; left unanswered, nothing changes. Never a second record.
    void namesOtherWayRoundBesideAnSsnCorrected_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("before"); // Ann's row of the first sheet
        QTest::addColumn<QString>("after");  // and of the second
        QTest::addColumn<bool>("same");      // answered the same person
        for (const ImportKind k : {ImportKind::AleEmployee, ImportKind::GenEmployee}) {
            const char* family = k == ImportKind::AleEmployee ? "1095-C" : "1095-B";
            for (const bool same : {true, false}) {
                const char* answer = same ? "the same person" : "unanswered";
                QTest::addRow("%s, reversed on file, %s", family, answer)
                    << int(k) << "Lee|Ann|400-11-1111" << "Ann|Lee|400-11-1112" << same;
                QTest::addRow("%s, reversed in the sheet, %s", family, answer)
                    << int(k) << "Ann|Lee|400-11-1111" << "Lee|Ann|400-11-1112" << same;
            }
        }
    }
    void namesOtherWayRoundBesideAnSsnCorrected()
    {
        QFETCH(int, kind);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, same);
        const ImportKind k = ImportKind(kind);
        const QStringList others{"Ben|Fox|400-11-2222", "Cal|Roe|400-11-3333"};
        ScriptedQuestions first;
        QCOMPARE(run(k, QStringList{before} + others, first).stored, 3);
        const QMap<int, QString> was = people(m_world.db(), k);
        const QString annBefore = before.section(u'|', 0, 1).replace(u'|', u' ') + QStringLiteral("|400-11-1111");
        QVERIFY(std::count(was.cbegin(), was.cend(), annBefore) == 1);
        const int ann = was.key(annBefore);

        ScriptedQuestions q;
        q.selectAll = true;
        q.changedAnswer = same ? ChangedSsnChoice{{0}, {}} : ChangedSsnChoice{};
        const ImportOutcome o = run(k, QStringList{after} + others, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.stored, 0);
        QCOMPARE(q.changedRows.size(), 1);
        const ChangedSsnRow& row = q.changedRows.first();
        QCOMPARE(row.ssn, QStringLiteral("400-11-1112"));
        QCOMPARE(row.onFileSsn, QStringLiteral("400-11-1111"));
        const QString lineName = after.section(u'|', 0, 1).replace(u'|', u' ');
        // Each name it stores, the line's, beside the one on file.
        const QString lineFirst = after.section(u'|', 0, 0), lineLast = after.section(u'|', 1, 1);
        QVERIFY2(row.line.reason.contains(QLatin1String("the names stored as the line gives them ("))
                     && row.line.reason.contains(QStringLiteral("%1: \"%2\" on file, \"%3\" in the line")
                                                     .arg(captions(k).at(kEmployeeFirstNamePosition), lineLast, lineFirst))
                     && row.line.reason.contains(QStringLiteral("%1: \"%2\" on file, \"%3\" in the line")
                                                     .arg(captions(k).at(kEmployeeLastNamePosition), lineFirst, lineLast)),
                 qPrintable(row.line.reason));

        const QMap<int, QString> now = people(m_world.db(), k);
        QCOMPARE(now.size(), 3);
        QCOMPARE(now.value(ann), same ? lineName + QStringLiteral("|400-11-1112") : was.value(ann));
        QCOMPARE(o.ssnChanged, same ? 1 : 0);
        QCOMPARE(o.notChanged, same ? 0 : 1);
    }

    // 1095-B: a corrected SSN (from a mismatch notice) beside another
    // birth date (a typo put right, or day and month the other way round),
    // the name as on file or the other way round: asked in "SSNs Changed in
    // the File" with both birth dates; unanswered, the file stays as it is
    // and no second record is stored; answered the same person, her own
    // record takes the SSN and the birth date.
    void anotherBirthDateBesideAnSsnCorrected_data()
    {
        QTest::addColumn<QString>("onFile"); // "First|Last" of Ann on file
        QTest::addColumn<bool>("same");
        for (const bool same : {false, true}) {
            const char* answer = same ? "the same person" : "unanswered";
            QTest::addRow("names as on file, %s", answer) << "Ann|Lee" << same;
            QTest::addRow("names reversed on file, %s", answer) << "Lee|Ann" << same;
        }
    }
    void anotherBirthDateBesideAnSsnCorrected()
    {
        QFETCH(QString, onFile);
        QFETCH(bool, same);
        const ImportKind k = ImportKind::GenEmployee;
        const QStringList selected = caps(k, {0, 2, 3, 7, 8});
        const auto sheetOf = [](const QList<QStringList>& rows) { return calcText(rows, ','); };
        const auto runSheet = [&](const QByteArray& bytes, ScriptedQuestions& q) {
            q.file = m_world.env().writeFile(QStringLiteral("b.csv"), bytes);
            return runEmployeeImport(m_world.db(), employerZeroSetup(k, Separator::Comma, selected), q);
        };
        const QStringList ann = onFile.split(u'|');
        ScriptedQuestions first;
        QCOMPARE(runSheet(sheetOf({{ann.at(0), ann.at(1), "1 Elm St", "734-12-3456", "1980-02-01"},
                                   {"Ben", "Fox", "2 Oak Ave", "400-11-2222", "1975-06-07"}}),
                          first)
                     .stored,
                 2);
        QMap<int, QString> was;
        for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(m_world.db()))
            was[r.getPK()] = r.getName() + u' ' + r.getLName() + u'|' + r.getSSN() + u'|' + r.getDOB();
        const QString annBefore = ann.join(u' ') + QStringLiteral("|734-12-3456|1980-02-01");
        QCOMPARE(int(std::count(was.cbegin(), was.cend(), annBefore)), 1);
        const int key = was.key(annBefore);

        ScriptedQuestions q;
        q.selectAll = true;
        q.changedAnswer = same ? ChangedSsnChoice{{0}, {}} : ChangedSsnChoice{};
        const ImportOutcome o = runSheet(sheetOf({{"Ann", "Lee", "1 Elm St", "734-12-3465", "11/02/80"},
                                                 {"Ben", "Fox", "2 Oak Ave", "400-11-2222", "1975-06-07"}}),
                                         q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.stored, 0);
        QCOMPARE(q.changedRows.size(), 1);
        const ChangedSsnRow& row = q.changedRows.first();
        QCOMPARE(row.ssn, QStringLiteral("734-12-3465"));
        QCOMPARE(row.onFileSsn, QStringLiteral("734-12-3456"));
        QVERIFY2(row.line.name.endsWith(QLatin1String("(born 1980-11-02)")), qPrintable(row.line.name));
        QVERIFY2(row.onFile == ann.join(u' ') + QStringLiteral(" (born 1980-02-01)"), qPrintable(row.onFile));
        const QString said = ann.first() == QLatin1String("Ann")
            ? QStringLiteral("has the same name, an SSN the file no longer gives as Ann Lee's and another birth date "
                             "(1980-02-01, the line 1980-11-02)")
            : QStringLiteral("its first and last names are Lee Ann's on file the other way round");
        QVERIFY2(row.line.reason.contains(said) && row.line.reason.contains(QLatin1String("birth date and values")),
                 qPrintable(row.line.reason));

        QMap<int, QString> now;
        for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(m_world.db()))
            now[r.getPK()] = r.getName() + u' ' + r.getLName() + u'|' + r.getSSN() + u'|' + r.getDOB();
        QCOMPARE(now.size(), 2);
        QCOMPARE(now.value(key), same ? QStringLiteral("Ann Lee|734-12-3465|1980-11-02") : annBefore);
        QCOMPARE(o.ssnChanged, same ? 1 : 0);
        QCOMPARE(o.notChanged, same ? 0 : 1);
    }

    // Two on file each other's names the other way round ("Lee Kim" and
    // "Kim Lee"), and a sheet whose name columns were chosen the wrong way
    // round, each line with its own street: asked as one group whose words
    // give the names the other way round as a reading; unanswered, nothing
    // changes.
    void twoEachOthersNamesReversed_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("1095-C") << int(ImportKind::AleEmployee);
        QTest::newRow("1095-B") << int(ImportKind::GenEmployee);
    }
    void twoEachOthersNamesReversed()
    {
        QFETCH(int, kind);
        const ImportKind k = ImportKind(kind);
        const QStringList selected = caps(k, {0, 2, 3, 7});
        const auto runSheet = [&](const QList<QStringList>& rows, ScriptedQuestions& q) {
            q.file = m_world.env().writeFile(QStringLiteral("r.csv"), calcText(rows, ','));
            return runEmployeeImport(m_world.db(), employerZeroSetup(k, Separator::Comma, selected), q);
        };
        ScriptedQuestions first;
        QCOMPARE(runSheet({{"Lee", "Kim", "1 Elm St", "400-11-1111"}, {"Kim", "Lee", "2 Oak Ave", "400-11-2222"},
                           {"Cal", "Roe", "3 Ash Rd", "400-11-3333"}},
                          first)
                     .stored,
                 3);
        const QMap<int, QString> was = people(m_world.db(), k);

        ScriptedQuestions q;
        q.selectAll = true;
        q.changedAnswer = ChangedSsnChoice{};
        const ImportOutcome o =
            runSheet({{"Kim", "Lee", "1 Elm St", "400-11-1111"}, {"Lee", "Kim", "2 Oak Ave", "400-11-2222"},
                      {"Cal", "Roe", "3 Ash Rd", "400-11-3333"}},
                     q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(q.changedRows.size(), 2);
        for (const ChangedSsnRow& r : std::as_const(q.changedRows))
            QCOMPARE(r.group, 0);
        const QString& words = q.changedRows.first().groupWords;
        for (const char* said : {"give one another's SSNs on file",
                                 "their names on file are one another's with first and last names the other way round",
                                 "this sheet's name columns were chosen the wrong way round",
                                 "leave the group unanswered"})
            QVERIFY2(words.contains(QLatin1String(said)), qPrintable(words));
        QCOMPARE(people(m_world.db(), k), was);
        QCOMPARE(o.stored, 0);
        QCOMPARE(o.ssnChanged, 0);
    }

    // Names and streets sorted by last name with the SSN column left
    // behind: three of four people take one another's SSNs. They are asked
    // as one group whose words say both readings and what to check; left
    // unanswered, or answered in part, nothing changes; answered whole, each
    // takes the line's SSN, as chosen.
    void sortedWithoutTheSsnColumn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("answered"); // rows answered the same person
        QTest::addColumn<int>("changed");         // SSNs changed on file
        for (const ImportKind k : {ImportKind::AleEmployee, ImportKind::GenEmployee}) {
            const char* family = k == ImportKind::AleEmployee ? "1095-C" : "1095-B";
            QTest::addRow("%s, unanswered", family) << int(k) << QList<int>{} << 0;
            QTest::addRow("%s, one row answered", family) << int(k) << QList<int>{1} << 0;
            QTest::addRow("%s, the group answered", family) << int(k) << QList<int>{0, 1, 2} << 3;
        }
    }
    void sortedWithoutTheSsnColumn()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, answered);
        QFETCH(int, changed);
        const ImportKind k = ImportKind(kind);
        ScriptedQuestions first;
        QCOMPARE(run(k, {"Ann|Lee|400-11-1111", "Ben|Fox|400-11-2222", "Cal|Roe|400-11-3333", "Dee|Orr|400-11-4444"},
                     first)
                     .stored,
                 4);
        const QMap<int, QString> was = people(m_world.db(), k);

        ScriptedQuestions q;
        q.selectAll = true;
        q.changedAnswer = ChangedSsnChoice{answered, {}};
        const ImportOutcome o =
            run(k, {"Ann|Lee|400-11-3333", "Ben|Fox|400-11-1111", "Cal|Roe|400-11-2222", "Dee|Orr|400-11-4444"}, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(q.changedRows.size(), 3);
        for (const ChangedSsnRow& r : std::as_const(q.changedRows)) {
            QCOMPARE(r.group, 0);
            QCOMPARE(r.groupWords, q.changedRows.first().groupWords);
        }
        const QString& words = q.changedRows.first().groupWords;
        for (const char* said : {"These 3 lines (lines 1, 2 and 3) give one another's SSNs on file",
                                 "Ann Lee, Ben Fox and Cal Roe",
                                 "Either the file has had their SSNs wrong",
                                 "or this sheet was sorted without its SSN column",
                                 "compare the SSNs of two or three of them in the sheet with their own papers",
                                 "leave it unanswered: none of them changes"})
            QVERIFY2(words.contains(QLatin1String(said)), qPrintable(words));
        QVERIFY2(!words.contains(QLatin1String("name columns were chosen the wrong way round")), qPrintable(words));
        const QMap<int, QString> now = people(m_world.db(), k);
        int changedNow = 0;
        for (auto it = was.cbegin(); it != was.cend(); ++it)
            changedNow += now.value(it.key()) != it.value() ? 1 : 0;
        QCOMPARE(changedNow, changed);
        QCOMPARE(o.ssnChanged, changed);
        QCOMPARE(now.size(), 4);
    }

    // SSNs an earlier import stored a row off, the sheet now right: one
    // group, whose words tell the shift and an SSN no one holds.
    void aRowOffOnFileIsOneGroup()
    {
        ScriptedQuestions first;
        QCOMPARE(run(ImportKind::AleEmployee, {"Ann|Lee|400-11-2222", "Ben|Fox|400-11-3333", "Cal|Roe|"}, first).stored,
                 3);
        ScriptedQuestions q;
        q.changedAnswer = ChangedSsnChoice{{0, 1, 2}, {}};
        const ImportOutcome o = run(ImportKind::AleEmployee,
                                    {"Ann|Lee|400-11-1111", "Ben|Fox|400-11-2222", "Cal|Roe|400-11-3333"}, q);
        QCOMPARE(o.ssnChanged, 3);
        QCOMPARE(q.changedRows.size(), 3);
        for (const ChangedSsnRow& r : std::as_const(q.changedRows))
            QCOMPARE(r.group, 0);
        const QString& words = q.changedRows.first().groupWords;
        QVERIFY2(words.contains(QLatin1String("one of them an SSN no one on file holds"))
                     && words.contains(QLatin1String("the file has had their SSNs a row off")),
                 qPrintable(words));
    }

    // Every step after the reading shows its progress, and Cancel in any
    // of them keeps nothing: the matching of the lines that waited, the
    // check of the lines that fit someone, the list of overwrites, the
    // list of changed SSNs and their storing.
    void everyStepMovesAndCancels_data()
    {
        QTest::addColumn<QString>("step");
        for (const char* step : {"Matching the lines to the employees on file...",
                                 "Checking the lines that fit employees on file...",
                                 "Listing the lines that would overwrite someone on file...",
                                 "Listing the changed SSNs...", "Storing the changed SSNs..."})
            QTest::newRow(step) << QString::fromLatin1(step);
    }
    void everyStepMovesAndCancels()
    {
        QFETCH(QString, step);
        const ImportKind k = ImportKind::AleEmployee;
        const QStringList onFile{"Ann|Lee|400-11-2222", "Ben|Fox|400-11-3333", "Cal|Roe|", "Dee|Orr|400-11-4444"};
        const QStringList again{"Ann|Lee|400-11-1111", "Ben|Fox|400-11-2222", "Cal|Roe|400-11-3333",
                                "Dee|Orr|400-11-4444"};
        ScriptedQuestions first;
        QCOMPARE(run(k, onFile, first).stored, 4);
        const QMap<int, QString> was = people(m_world.db(), k);

        // Run whole: the step is shown and its count reaches its total.
        {
            fw::JobProgress progress;
            qint64 reached = -1;
            progress.setDoneHook([&](qint64 done) {
                if (progress.label() == step && done == progress.total())
                    reached = done;
            });
            ScriptedQuestions q;
            q.selectAll = true;
            q.changedAnswer = ChangedSsnChoice{{}, {}};
            QCOMPARE(int(run(k, again, q, &progress).end), int(ImportEnd::Completed));
            QVERIFY2(reached > 0, qPrintable(step));
        }
        QCOMPARE(people(m_world.db(), k), was);

        // Cancel at its first step: nothing stored, nothing told.
        fw::JobProgress progress;
        progress.setDoneHook([&](qint64 done) {
            if (progress.label() == step && done >= 1)
                progress.cancel();
        });
        ScriptedQuestions q;
        q.selectAll = true;
        q.changedAnswer = ChangedSsnChoice{{0, 1, 2}, {}};
        const ImportOutcome o = run(k, again, q, &progress);
        QCOMPARE(int(o.end), int(ImportEnd::Cancelled));
        QVERIFY(!q.titles().contains(QStringLiteral("Import Complete")));
        QCOMPARE(people(m_world.db(), k), was);
    }
};

FW_TEST_GUILESS_MAIN(TestMovedSsns)
#include "tst_movedssns.moc"
