// The e-file check's lists stay bounded whatever the file holds: every
// person with a problem is named and counted, their lines and those of a
// kind of problem capped with "and N more"; and a plan over many failing
// records keeps a line per person, not a line per problem.

#include "efile/AirFiles.h"
#include "efile/CheckFindings.h"
#include "platform/DisplayText.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/efile/AirFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using fw::efile::Findings;

namespace {

QString person(int i)
{
    return QStringLiteral("Employee Ann Lee%1 (SSN ending %2)").arg(i).arg(1000 + i);
}

// Covered individual k's problem, of one kind for every k (the row's
// number and the values differ).
QString coveredProblem(int k)
{
    return QStringLiteral("the date of birth of covered individual %1 (Kid Lee) \"2010-01-0%2\" is not filed "
                          "beside an SSN.")
        .arg(k)
        .arg(k % 9);
}

} // namespace

class TestCheckFindings : public QObject {
    Q_OBJECT

private slots:
    void capsPerPersonAndPerKind_data()
    {
        QTest::addColumn<int>("people");
        QTest::addColumn<int>("problemsEach");
        QTest::addColumn<int>("perPerson");
        QTest::addColumn<int>("perKind");
        QTest::newRow("few people, few problems: all shown") << 3 << 2 << 5 << 20;
        QTest::newRow("a person's lines past the cap") << 2 << 9 << 3 << 20;
        QTest::newRow("a kind past its people") << 30 << 1 << 5 << 4;
        QTest::newRow("both caps") << 50 << 13 << 5 << 20;
    }
    void capsPerPersonAndPerKind()
    {
        QFETCH(int, people);
        QFETCH(int, problemsEach);
        QFETCH(int, perPerson);
        QFETCH(int, perKind);
        Findings f(QStringLiteral("problems"), true, Findings::Caps{perPerson, perKind, 2000, 500});
        f.setPeople(QStringLiteral("employee"), QStringLiteral("employees"));
        for (int i = 0; i < people; ++i) {
            QStringList problems;
            for (int k = 1; k <= problemsEach; ++k)
                problems << coveredProblem(k);
            f.addRecord(person(i), problems);
        }
        QCOMPARE(f.people(), qint64(people));
        QCOMPARE(f.count(), qint64(people) * problemsEach);
        const QStringList lines = f.lines();
        // Every person is named, with the last four digits of the SSN.
        for (int i = 0; i < people; ++i)
            QVERIFY2(!lines.filter(person(i) + QStringLiteral(": ")).isEmpty(), qPrintable(person(i)));
        // A person's lines: at most the cap, then what is left counted.
        const int shownFirst = qMin(problemsEach, perPerson);
        QCOMPARE(lines.filter(person(0) + QStringLiteral(": the date")).size(), shownFirst);
        if (problemsEach > perPerson)
            QVERIFY(lines.contains(person(0) + QStringLiteral(": and %1 more problems").arg(problemsEach - perPerson)));
        // The one kind is shown for perKind people; the rest are counted.
        const int detailed = qMin(people, perKind);
        const QStringList shownLines = lines.filter(QRegularExpression(QStringLiteral("^Employee .*: the date of birth")));
        QCOMPARE(shownLines.size(), detailed * shownFirst);
        if (people > perKind) {
            QVERIFY2(lines.contains(person(people - 1) + QStringLiteral(": %1 %2, as shown for others above")
                                                             .arg(problemsEach)
                                                             .arg(problemsEach == 1 ? "problem" : "problems")),
                     qPrintable(lines.last()));
            QVERIFY2(lines.last().startsWith(QStringLiteral("and %1 more employees: the date of birth of covered "
                                                            "individual 1 (Kid Lee)")
                                                 .arg(people - perKind)),
                     qPrintable(lines.last()));
        }
        // Never more than a line per person beyond the detailed ones.
        QVERIFY(lines.size() <= people + detailed * (perPerson + 1) + 1);
    }

    // A person whose findings are all shown for others is kept as a count
    // and the label: read back, the label stands as given, however it begins.
    void countLinesGiveTheLabelBack()
    {
        const QStringList labels{QStringLiteral("12 H Lee: 3"), QStringLiteral("T"), QStringLiteral(" Ann \u00e9 Lee")};
        Findings f(QStringLiteral("problems"), true, Findings::Caps{1, 1, 2000, 500});
        f.addRecord(person(0), {coveredProblem(1), coveredProblem(2)});
        for (const QString& label : labels)
            f.addRecord(label, {coveredProblem(1), coveredProblem(2)});
        f.addRecord(QStringLiteral("A 7"), {coveredProblem(1)});
        QCOMPARE(f.lines(), (QStringList{person(0) + QStringLiteral(": ") + coveredProblem(1),
                                         person(0) + QStringLiteral(": and 1 more problem"),
                                         QStringLiteral("12 H Lee: 3: 2 problems, as shown for others above"),
                                         QStringLiteral("T: 2 problems, as shown for others above"),
                                         QStringLiteral(" Ann \u00e9 Lee: 2 problems, as shown for others above"),
                                         QStringLiteral("A 7: 1 problem, as shown for others above"),
                                         QStringLiteral("and 4 more people: ") + coveredProblem(1)}));
        QCOMPARE(f.text(), f.lines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void kindsAreToldApartByTheirRule()
    {
        Findings f(QStringLiteral("problems"), true, Findings::Caps{5, 1, 2000, 500});
        f.addRecord(person(1), {QStringLiteral("the city \"Area 51\" holds \"51\", which the file cannot carry.")});
        // Another value, the same rule: counted under the first.
        f.addRecord(person(2), {QStringLiteral("the city \"Route 66\" holds \"66\", which the file cannot carry.")});
        // Another rule: shown.
        f.addRecord(person(3), {QStringLiteral("the SSN of the employee is not 9 digits.")});
        const QStringList lines = f.lines();
        QVERIFY(lines.contains(person(1) + QStringLiteral(": the city \"Area 51\" holds \"51\", which the file cannot "
                                                          "carry.")));
        QVERIFY(lines.contains(person(3) + QStringLiteral(": the SSN of the employee is not 9 digits.")));
        QVERIFY(lines.filter(QStringLiteral("Route 66")).isEmpty());
        QVERIFY(lines.contains(QStringLiteral("and 1 more person: the city \"Area 51\" holds \"51\", which the file "
                                              "cannot carry.")));
    }

    void notesNameOnlyWhomTheyShow()
    {
        // Nothing is left out for a note: past its kind's cap a person is
        // only counted, and lines about no one record keep their place.
        Findings f(QStringLiteral("notes"), false, Findings::Caps{5, 2, 2000, 500});
        f.setPeople(QStringLiteral("recipient"), QStringLiteral("recipients"));
        f.addLine(QStringLiteral("Transmitter: the company name is filed as \"Acme Co\"."));
        for (int i = 0; i < 5; ++i)
            f.addRecord(person(i), {QStringLiteral("the first name \"Zo\u00eb\" is filed as \"Zoe\".")});
        f.addLine(QStringLiteral("the age is filed only with codes 1L\u20131U: not filed for 5 employees"));
        f.addLine(QStringLiteral("Transmitter: the company name is filed as \"Acme Co\"."));
        const QStringList lines = f.lines();
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("Transmitter: the company name is filed as \"Acme Co\"."),
                              person(0) + QStringLiteral(": the first name \"Zo\u00eb\" is filed as \"Zoe\"."),
                              person(1) + QStringLiteral(": the first name \"Zo\u00eb\" is filed as \"Zoe\"."),
                              QStringLiteral("the age is filed only with codes 1L\u20131U: not filed for 5 employees"),
                              QStringLiteral("and 3 more recipients: the first name \"Zo\u00eb\" is filed as \"Zoe\".")}));
    }

    // A stored value's line breaks stay inside its finding's one line,
    // marked, so the line after never names no one.
    void lineBreaksStayInTheirLine_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        const QString mark(QChar(fw::kLineBreakMark));
        QTest::newRow("LF") << QStringLiteral("12 Oak\nSt") << QStringLiteral("12 Oak") + mark + QStringLiteral("St");
        QTest::newRow("CR LF") << QStringLiteral("12 Oak\r\nSt") << QStringLiteral("12 Oak") + mark + QStringLiteral("St");
        QTest::newRow("CR") << QStringLiteral("12 Oak\rSt") << QStringLiteral("12 Oak") + mark + QStringLiteral("St");
        QTest::newRow("two LF") << QStringLiteral("12 Oak\n\nSt") << QStringLiteral("12 Oak") + mark + mark + QStringLiteral("St");
        QTest::newRow("line separator") << QStringLiteral("12 Oak\u2028St") << QStringLiteral("12 Oak") + mark + QStringLiteral("St");
        QTest::newRow("break at the end") << QStringLiteral("12 Oak St\n") << QStringLiteral("12 Oak St") + mark;
    }
    void lineBreaksStayInTheirLine()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        for (const bool notes : {false, true}) {
            Findings f(notes ? QStringLiteral("notes") : QStringLiteral("problems"), !notes);
            const QString finding = QStringLiteral("the street address \"%1\" is filed as \"12 Oak St\".");
            f.addRecord(person(1), {finding.arg(value)});
            f.addLine(QStringLiteral("Transmitter: the city \"%1\" holds a line break.").arg(value));
            const QStringList lines = f.lines();
            QCOMPARE(lines, (QStringList{person(1) + QStringLiteral(": ") + finding.arg(shown),
                                         QStringLiteral("Transmitter: the city \"%1\" holds a line break.").arg(shown)}));
            // The list reads the same lines from the check's blocks.
            const fw::efile::FindingLines listed(f);
            QCOMPARE(listed.size(), qsizetype(2));
            QCOMPARE(listed.at(0), lines.at(0));
        }
        // A list of entries (the run's own lines, the editors' error lists) the same.
        QCOMPARE(fw::shownLines({QStringLiteral("a \"%1\"").arg(value), QStringLiteral("b")}),
                 QStringLiteral("a \"%1\"\nb").arg(shown));
    }

    void linesOfAnyLengthAreCut()
    {
        Findings f;
        const QString name = QStringLiteral("Employee ") + QString(100'000, QLatin1Char('n'));
        f.addRecord(name, {QStringLiteral("the last name \"") + QString(100'000, QLatin1Char('x'))
                           + QStringLiteral("\" is too long for the file.")});
        QVERIFY(f.text().size() < 1200);
        QVERIFY(f.text().contains(QStringLiteral("more characters)")));
    }

    // A plan over failing employees: each named, the problems of a kind shown
    // for the first of them only, so the list does not grow with each
    // employee's problems.
    void planKeepsALinePerPerson()
    {
        fw::test::TestEnv env;
        QTemporaryDir dir;
        airtest::World w;
        airtest::makeWorld(w, dir.filePath(QStringLiteral("Failing 2025.db")));
        CompanyDatabase& db = *w.db;
        const RecipientALEInfo model = db.getALERecipientInfo(w.aleEmployees.first());
        QList<int> keys;
        constexpr int kPeople = 60;
        {
            fw::sql::Transaction t(db.db());
            for (int i = 0; i < kPeople; ++i) {
                RecipientALEInfo r = model;
                r.setPK(-1);
                r.setLName(QStringLiteral("Lee"));
                r.setSSN(QStringLiteral("321-54-%1").arg(2000 + i));
                // Three problems each: covered individuals with both an SSN and a birth date.
                for (int k = 1; k <= 3; ++k)
                    airtest::setCovered(r, k, QStringLiteral("Kid"), QStringLiteral("Lee"),
                                        QStringLiteral("4567890%1").arg(10 + k), QStringLiteral("2010-01-01"), true);
                QVERIFY(db.insertALERecipientInfo(r));
                keys << r.getPK();
            }
            QVERIFY(t.commit());
        }
        fw::efile::MessageJob job{&db, w.aleKey, keys, false, QString()};
        const fw::efile::AirPlan plan = fw::efile::planMessageFile(fw::efile::Family::ALE, job);
        QVERIFY(plan.writable.isEmpty());
        QCOMPARE(plan.problems.people(), qint64(kPeople));
        QVERIFY(plan.problems.count() >= 3 * kPeople);
        const QStringList lines = plan.problems.lines();
        for (int i = 0; i < kPeople; ++i)
            QVERIFY2(!lines.filter(QStringLiteral("(SSN ending %1)").arg(2000 + i)).isEmpty(), qPrintable(lines.join('\n')));
        QVERIFY2(lines.size() < kPeople + 20 * 6 + 20, qPrintable(QString::number(lines.size())));
        QVERIFY2(lines.last().startsWith(QStringLiteral("and 40 more employees: ")), qPrintable(lines.last()));
    }
};

FW_TEST_GUILESS_MAIN(TestCheckFindings)
#include "tst_checkfindings.moc"
