// A sheet imported again over the people it stored, as LibreOffice Calc
// saved it (tests/fixtures/import/calc), where what is on file moved on
// since: values corrected in the program and e-filed, names the other way
// round on one side (with an SSN typo put right, or not), a sheet sorted
// without its SSN column. Each row asked says what choosing it stores and,
// of people an e-file carried, what changes from what was filed and that a
// CORRECTED form will be due; what is stored is what the row said; the
// completion box names whom a CORRECTED form is due for. The same of
// people whose statement went out on paper (printed, or marked CORRECTED
// or VOID): a CORRECTED form and a transmittal counting it are due if it
// went out.
#include "import/ConflictList.h"
#include "import/EmployeeImport.h"
#include "import/ImportCaptions.h"
#include "records/KeptEFiles.h"
#include "tests/import/ImportCaps.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace fw::import;

namespace filedwords {

QByteArray sheet(const QString& name)
{
    return fw::test::fileBytes(fw::test::TestEnv::fixture(QStringLiteral("import/calc/") + name));
}

Separator separatorOf(const QString& name)
{
    return name.endsWith(QLatin1String(".csv")) ? Separator::Comma : Separator::Tab;
}

// The columns of the small saves: names, street, city, state, ZIP, SSN,
// then the all-year offer and contribution (1095-C) or the birth date and
// origin (1095-B).
QList<int> columnsOf(bool ale)
{
    return ale ? QList<int>{0, 2, 3, 4, 5, 6, 7, 10, 11} : QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 9};
}

// The same, then three covered rows' first and last name, SSN, birth date
// and all-year box (the "-self-" saves: each person her own first).
QList<int> coveringColumnsOf(bool ale)
{
    QList<int> out = columnsOf(ale);
    const int first = ale ? 63 : 11;
    for (int k = 0; k < 3; ++k)
        for (int j : {0, 2, 3, 4, 5})
            out << first + 18 * k + j;
    return out;
}

// The rows of both questions, by the line's row: the conflict list's and
// those of "SSNs Changed in the File".
QMap<int, QString> reasonsByLine(const ScriptedQuestions& q)
{
    QMap<int, QString> out;
    for (const EmployeeRow& r : q.conflictRows)
        out[r.line] = r.reason;
    for (const ChangedSsnRow& r : q.changedRows)
        out[r.line.line] = r.line.reason;
    return out;
}

// Answers every changed SSN as the same person, or none.
struct AnswerAll : ScriptedQuestions {
    bool same = true;
    std::optional<ChangedSsnChoice> chooseChangedSsns(const QList<ChangedSsnRow>& rows) override
    {
        changedRows = rows;
        ChangedSsnChoice c;
        for (qsizetype i = 0; same && i < rows.size(); ++i)
            c.samePerson << int(i);
        return c;
    }
};

} // namespace filedwords

using namespace filedwords;

class TestFiledOverwrites : public QObject {
    Q_OBJECT
    ImportWorld m_world;
    CompanyDatabase& db() { return m_world.db(); }

    ImportOutcome run(bool ale, const QString& fixture, ScriptedQuestions& q)
    {
        const ImportKind kind = ale ? ImportKind::AleEmployee : ImportKind::GenEmployee;
        const QList<int> columns = fixture.contains(QLatin1String("-self-")) ? coveringColumnsOf(ale) : columnsOf(ale);
        return m_world.run(kind, separatorOf(fixture), caps(kind, columns), sheet(fixture), q);
    }

    // Employer 0's people, by first name: their keys.
    QMap<QString, int> keysByFirstName(bool ale)
    {
        QMap<QString, int> keys;
        if (ale)
            for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(db()))
                keys[r.getName()] = r.getPK();
        else
            for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(db()))
                keys[r.getName()] = r.getPK();
        return keys;
    }

    // "First Last|SSN" of everyone, in the order of their first names, and
    // where `covered` is given, the names of each one's first covered row.
    QStringList people(bool ale, QStringList* covered = nullptr)
    {
        QStringList out;
        const auto add = [&](const auto& r) {
            out << r.getName() + u' ' + r.getLName() + u'|' + r.getSSN();
            if (covered)
                *covered << r.fieldValue(QStringLiteral("CName1")).toString() + u' '
                        + r.fieldValue(QStringLiteral("CLName1")).toString();
        };
        if (ale)
            for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(db()))
                add(r);
        else
            for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(db()))
                add(r);
        return out;
    }

    // The people of `keys` e-filed in submission `submission` (its records
    // numbered from 1), as the E-File run stores it, and the e-file kept.
    bool eFile(bool ale, const QList<int>& keys, int submission, fw::KeptEFile::Run kind)
    {
        const bool stored = ale ? db().UpdateRecs_FilingIds_C(keys, 0, 1, submission, false)
                                : db().UpdateRecs_FilingIds_B(keys, 0, 1, submission, false);
        fw::KeptEFile e;
        e.submission = submission;
        e.kind = fw::Filing::RealRun;
        e.run = kind;
        e.firstRecord = 1;
        e.records = int(keys.size());
        e.fileName = QStringLiteral("%1_Request_BB00%2_20260105T101500000Z.xml").arg(ale ? "1094C" : "1094B").arg(submission);
        if (kind == fw::KeptEFile::Run::Correction) {
            // Each form kept with the run, as the run keeps it: carried as a correction.
            e.correctsSubmission = submission - 1;
            for (qsizetype i = 0; i < keys.size(); ++i)
                e.forms.append({keys.at(i), true, submission - 1, int(i) + 1});
        }
        return stored && db().keepEFile(ale ? fw::FormFamily::ALE : fw::FormFamily::GEN, 0, e);
    }

    // Corrects a person in the program, as the editor stores it: the
    // 1095-C's all-year contribution 105.00, the 1095-B's street; marked
    // CORRECTED.
    bool correct(bool ale, int key)
    {
        if (ale) {
            RecipientALEInfo r = db().getALERecipientInfo(key);
            r.setAllEmpShare(10500);
            r.setCorrected(true);
            return db().updateALERecipientInfo(r);
        }
        RecipientGENInfo r = db().getGENRecipientInfo(key);
        r.setStreet(r.getStreet() + QStringLiteral("reet"));
        r.setCorrected(true);
        return db().updateGENRecipientInfo(r);
    }

    // Marks a person's statement as print and the editor leave it.
    bool mark(bool ale, int key, bool printed, bool corrected, bool voided = false)
    {
        if (ale) {
            RecipientALEInfo r = db().getALERecipientInfo(key);
            r.setPrinted(printed);
            r.setCorrected(corrected);
            r.setVoided(voided);
            return db().updateALERecipientInfo(r);
        }
        RecipientGENInfo r = db().getGENRecipientInfo(key);
        r.setPrinted(printed);
        r.setCorrected(corrected);
        r.setVoided(voided);
        return db().updateGENRecipientInfo(r);
    }

    // "First Last|SSN|value" of everyone: the value the test's correction changes.
    QStringList values(bool ale)
    {
        QStringList out;
        if (ale)
            for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(db()))
                out << r.getName() + u'|' + r.getSSN() + u'|' + QString::number(r.getAllEmpShare());
        else
            for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(db()))
                out << r.getName() + u'|' + r.getSSN() + u'|' + r.getStreet();
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(m_world.make()); }
    void init() { QVERIFY(m_world.open()); }
    void cleanup() { m_world.close(); }

    // Maria's and Anh's values corrected in the program after an e-file;
    // Maria's correction e-filed (and accepted), Anh's not yet; Jo e-filed
    // as the sheet has her. The sheet, unchanged since, imported again with
    // Select All: each of the two rows names the value on file and the
    // line's, and that a CORRECTED form will be due; Maria's that the line
    // takes back her filed correction, Anh's that her values on file are a
    // correction not yet filed; Jo's row says nothing of a filing. The box
    // names both; what is stored is the line's, each still marked CORRECTED
    // with her own filing numbers.
    void filedCorrectionTakenBackIsTold_data()
    {
        QTest::addColumn<bool>("ale");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("change"); // Maria's, as the rows tell it
        QTest::newRow("1095-C") << true << "swapped-after-c.csv"
                                << "Employee Required Contribution 12M: 105.00 on file, 95.00 in the line";
        QTest::newRow("1095-B") << false << "swapped-after-b.txt"
                                << "Street address (including apartment no.): \"1 Elm Street\" on file, \"1 Elm St\" "
                                   "in the line";
    }
    void filedCorrectionTakenBackIsTold()
    {
        QFETCH(bool, ale);
        QFETCH(QString, fixture);
        QFETCH(QString, change);
        const QString form = ale ? QStringLiteral("Form 1095-C") : QStringLiteral("Form 1095-B");
        const QString many = ale ? QStringLiteral("employees") : QStringLiteral("recipients");
        ScriptedQuestions seed;
        QCOMPARE(int(run(ale, fixture, seed).end), int(ImportEnd::Completed));
        const QMap<QString, int> keys = keysByFirstName(ale);
        QCOMPARE(keys.size(), 3);
        QVERIFY(eFile(ale, keys.values(), 1, fw::KeptEFile::Run::Original));
        QVERIFY(correct(ale, keys.value("Maria")));
        QVERIFY(correct(ale, keys.value("Anh")));
        QVERIFY(eFile(ale, {keys.value("Maria")}, 2, fw::KeptEFile::Run::Correction));

        ScriptedQuestions q;
        q.selectAll = true;
        const ImportOutcome o = run(ale, fixture, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.overwritten, 3);
        const QMap<int, QString> reasons = reasonsByLine(q);
        const QString maria = reasons.value(2), anh = reasons.value(3);
        for (const QString& words :
             {change, QStringLiteral("Maria Garcia was carried by e-file submission 2 (%1_Request_BB002_")
                          .arg(ale ? "1094C" : "1094B"),
              QStringLiteral("a correction"), QStringLiteral("a CORRECTED %1 will be due for Maria Garcia").arg(form),
              QStringLiteral("That e-file filed Maria Garcia's form as a correction: chosen, the line takes back the "
                             "values that correction filed where it gives others, and Maria Garcia stays marked "
                             "CORRECTED")})
            QVERIFY2(maria.contains(words), qPrintable(maria));
        for (const QString& words :
             {QStringLiteral("Anh Nguyen was carried by e-file submission 1 ("),
              QStringLiteral("a correction of Anh Nguyen's form not yet e-filed"),
              QStringLiteral("a CORRECTED %1 will be due for Anh Nguyen").arg(form)})
            QVERIFY2(anh.contains(words), qPrintable(anh));
        QVERIFY2(!anh.contains(QLatin1String("takes back")), qPrintable(anh));
        QCOMPARE(reasons.value(4), QStringLiteral("Same SSN as Jo Smith, already on file"));
        QStringList filedRows;
        for (const EmployeeRow& r : std::as_const(q.conflictRows))
            if (r.filed)
                filedRows << r.name;
        QCOMPARE(filedRows, (QStringList{"Maria Garcia", "Anh Nguyen"}));

        const QString told = q.messages.constLast();
        for (const QString& words :
             {QStringLiteral("\nA CORRECTED %1 is due for 2 %2 an e-file carried whose values this import changed:"
                             "\n    Maria Garcia (line 2)\n    Anh Nguyen (line 3)\n")
                  .arg(form, many),
              QStringLiteral("\nThe filed record of 1 %1 whose values this import changed was a correction: the "
                             "import took back the values that correction filed where the line gave others, and "
                             "stays marked CORRECTED:\n    Maria Garcia (line 2)\n")
                  .arg(ale ? "employee" : "recipient")})
            QVERIFY2(told.contains(words), qPrintable(told));

        // Stored as the line gives it, the marks and filing numbers kept.
        const auto check = [&](const auto& r, const QString& first) {
            QCOMPARE(r.getCorrected(), first != QLatin1String("Jo"));
            QCOMPARE(r.getSubmissionID(), first == QLatin1String("Maria") ? 2 : 1);
        };
        if (ale) {
            for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(db())) {
                QCOMPARE(r.getAllEmpShare(), 9500);
                check(r, r.getName());
            }
        } else {
            for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(db())) {
                QVERIFY2(r.getStreet().endsWith(QLatin1String(" St")), qPrintable(r.getStreet()));
                check(r, r.getName());
            }
        }
    }

    // What went out on paper, from the record's marks: an e-file that may
    // have been filed tells of it instead.
    void printedRecordRule_data()
    {
        QTest::addColumn<bool>("printed");
        QTest::addColumn<bool>("corrected");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<bool>("efiled");
        QTest::addColumn<int>("is");
        QTest::newRow("never printed") << false << false << false << false << int(PrintedRecord::None);
        QTest::newRow("printed") << true << false << false << false << int(PrintedRecord::Original);
        QTest::newRow("printed CORRECTED") << true << true << false << false << int(PrintedRecord::Correction);
        QTest::newRow("CORRECTED, not printed") << false << true << false << false
                                                << int(PrintedRecord::CorrectionNotPrinted);
        QTest::newRow("VOID") << false << false << true << false << int(PrintedRecord::Voided);
        QTest::newRow("VOID, printed CORRECTED") << true << true << true << false << int(PrintedRecord::Voided);
        QTest::newRow("printed, e-filed") << true << true << false << true << int(PrintedRecord::None);
    }
    void printedRecordRule()
    {
        QFETCH(bool, printed);
        QFETCH(bool, corrected);
        QFETCH(bool, voided);
        QFETCH(bool, efiled);
        QFETCH(int, is);
        QCOMPARE(int(printedRecordOf(printed, corrected, voided, efiled)), is);
    }

    // A paper filer's statements printed for all three; Maria's value
    // corrected in the program, marked CORRECTED and printed again; Anh's
    // changed after her statement was printed; Jo's as the sheet has her.
    // The sheet, unchanged since, imported again: each of the two rows
    // names the value on file and the line's, and that if the statement
    // went out a CORRECTED form and a transmittal counting it will be due;
    // Maria's that the line takes back her correction. The box names both
    // when chosen; not chosen, nothing changes and the box is silent. Where
    // an e-file carried them too, only the e-file's words are said.
    void printedChangesAreTold_data()
    {
        QTest::addColumn<bool>("ale");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("efiled");
        for (const bool ale : {true, false}) {
            const char* f = ale ? "1095-C" : "1095-B";
            QTest::addRow("%s, chosen", f) << ale << true << false;
            QTest::addRow("%s, not chosen", f) << ale << false << false;
            QTest::addRow("%s, printed and e-filed", f) << ale << true << true;
        }
    }
    void printedChangesAreTold()
    {
        QFETCH(bool, ale);
        QFETCH(bool, chosen);
        QFETCH(bool, efiled);
        const QString fixture = ale ? QStringLiteral("swapped-after-c.csv") : QStringLiteral("swapped-after-b.txt");
        const QString form = ale ? QStringLiteral("Form 1095-C") : QStringLiteral("Form 1095-B");
        const QString transmittal = ale ? QStringLiteral("Form 1094-C") : QStringLiteral("Form 1094-B");
        ScriptedQuestions seed;
        QCOMPARE(int(run(ale, fixture, seed).end), int(ImportEnd::Completed));
        const QMap<QString, int> keys = keysByFirstName(ale);
        for (const int key : keys)
            QVERIFY(mark(ale, key, true, false));
        if (efiled)
            QVERIFY(eFile(ale, keys.values(), 1, fw::KeptEFile::Run::Original));
        QVERIFY(correct(ale, keys.value("Maria"))); // marked CORRECTED, still printed: printed again
        QVERIFY(correct(ale, keys.value("Anh")));
        QVERIFY(mark(ale, keys.value("Anh"), true, false)); // changed after printing, not marked
        const QStringList before = values(ale);

        ScriptedQuestions q;
        q.selectAll = chosen;
        const ImportOutcome o = run(ale, fixture, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.overwritten, chosen ? 3 : 0);
        const QMap<int, QString> reasons = reasonsByLine(q);
        const QString maria = reasons.value(2), anh = reasons.value(3);
        QCOMPARE(reasons.value(4), QStringLiteral("Same SSN as Jo Smith, already on file"));
        QStringList printedRows, filedRows;
        for (const EmployeeRow& r : std::as_const(q.conflictRows)) {
            if (r.printed)
                printedRows << r.name;
            if (r.filed)
                filedRows << r.name;
        }
        const QString told = q.messages.constLast();
        if (efiled) {
            // Told once, as filed.
            for (const QString& reason : {maria, anh}) {
                QVERIFY2(reason.contains(QLatin1String("was carried by e-file submission 1")), qPrintable(reason));
                QVERIFY2(!reason.contains(QLatin1String("printed")), qPrintable(reason));
                QVERIFY2(!reason.contains(transmittal), qPrintable(reason));
            }
            QCOMPARE(printedRows, QStringList());
            QCOMPARE(filedRows, (QStringList{"Maria Garcia", "Anh Nguyen"}));
            QVERIFY2(!told.contains(QLatin1String("printed statement")), qPrintable(told));
            QVERIFY2(told.contains(QLatin1String("an e-file carried whose values this import changed")),
                     qPrintable(told));
            return;
        }
        const QString change = ale ? QStringLiteral("Employee Required Contribution 12M: 105.00 on file, 95.00 in the line")
                                   : QStringLiteral("Street address (including apartment no.): \"1 Elm Street\" on "
                                                    "file, \"1 Elm St\" in the line");
        for (const QString& words :
             {change, QStringLiteral("Maria Garcia's %1 was printed marked CORRECTED: chosen, the line changes what "
                                     "that correction showed").arg(form),
              QStringLiteral("if that statement went out, a CORRECTED %1 (and a %2 counting it) will be due for Maria "
                             "Garcia").arg(form, transmittal),
              QStringLiteral("Chosen, the line takes back what that correction corrected where it gives other values, "
                             "and Maria Garcia stays marked CORRECTED")})
            QVERIFY2(maria.contains(words), qPrintable(maria));
        for (const QString& words :
             {QStringLiteral("Anh Nguyen's %1 was printed: chosen, the line changes what was printed").arg(form),
              QStringLiteral("if that statement went out, a CORRECTED %1 (and a %2 counting it) will be due for Anh "
                             "Nguyen").arg(form, transmittal)})
            QVERIFY2(anh.contains(words), qPrintable(anh));
        QVERIFY2(!anh.contains(QLatin1String("takes back")), qPrintable(anh));
        QCOMPARE(printedRows, (QStringList{"Maria Garcia", "Anh Nguyen"}));
        QCOMPARE(filedRows, QStringList());

        if (!chosen) {
            QCOMPARE(values(ale), before);
            QVERIFY2(!told.contains(QLatin1String("CORRECTED")), qPrintable(told));
            return;
        }
        const QString many = ale ? QStringLiteral("employees") : QStringLiteral("recipients");
        for (const QString& words :
             {QStringLiteral("\nA CORRECTED %1 (and a %2 counting it) is due for 2 %3 whose printed statement this "
                             "import changed, if it went out:\n    Maria Garcia (line 2)\n    Anh Nguyen (line 3)\n")
                  .arg(form, transmittal, many),
              QStringLiteral("\nThe statement of 1 %1 whose values this import changed was a correction: the import "
                             "took back what it corrected where the line gave other values, and stays marked "
                             "CORRECTED:\n    Maria Garcia (line 2)\n")
                  .arg(ale ? "employee" : "recipient")})
            QVERIFY2(told.contains(words), qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("Jo Smith")), qPrintable(told));
    }

    // A printed person's SSN changed by a re-import, on her own (a typo put
    // right) and in a group (a sheet sorted without its SSN column): her
    // row says what changes and that a CORRECTED form and a transmittal
    // counting it are due if her statement went out, a group's line never
    // offering a new person; answered the same person, the box names each.
    void printedSsnChangesAreTold_data()
    {
        QTest::addColumn<bool>("ale");
        QTest::addColumn<bool>("corrected");
        for (const bool ale : {true, false})
            for (const bool corrected : {false, true})
                QTest::addRow("%s, %s", ale ? "1095-C" : "1095-B", corrected ? "printed CORRECTED" : "printed")
                    << ale << corrected;
    }
    void printedSsnChangesAreTold()
    {
        QFETCH(bool, ale);
        QFETCH(bool, corrected);
        const QString form = ale ? QStringLiteral("Form 1095-C") : QStringLiteral("Form 1095-B");
        const QString transmittal = ale ? QStringLiteral("Form 1094-C") : QStringLiteral("Form 1094-B");
        const QString one = ale ? QStringLiteral("employee") : QStringLiteral("recipient");
        const QString before = ale ? QStringLiteral("sorted-before-c.csv") : QStringLiteral("sorted-before-b.txt");
        ScriptedQuestions seed;
        QCOMPARE(int(run(ale, before, seed).end), int(ImportEnd::Completed));
        for (const int key : keysByFirstName(ale))
            QVERIFY(mark(ale, key, true, corrected));
        const QString as = corrected ? QStringLiteral("printed marked CORRECTED") : QStringLiteral("printed");

        // The sorted sheet: a group of four, answered the same people.
        const QString after = ale ? QStringLiteral("sorted-after-c.txt") : QStringLiteral("sorted-after-b.csv");
        {
        AnswerAll q;
        const ImportOutcome o = run(ale, after, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.ssnChanged, 4);
        QCOMPARE(q.changedRows.size(), 4);
        for (const ChangedSsnRow& r : std::as_const(q.changedRows)) {
            QCOMPARE(r.group, 0);
            QVERIFY2(!r.printed.isEmpty(), qPrintable(r.onFile));
            const QString& reason = r.line.reason;
            for (const QString& words :
                 {QStringLiteral("%1's %2 was %3: the same person, the line changes").arg(r.onFile, form, as),
                  QStringLiteral("a CORRECTED %1 (and a %2 counting it) will be due for %3")
                      .arg(form, transmittal, r.onFile),
                  QStringLiteral("a line of a group is never added as a new %1").arg(one)})
                QVERIFY2(reason.contains(words), qPrintable(reason));
            QVERIFY2(!reason.contains(QStringLiteral("a new %1, the line is added as one").arg(one)), qPrintable(reason));
            QVERIFY2(!reason.contains(QLatin1String("stays as it went out")), qPrintable(reason));
        }
        const QString told = q.messages.constLast();
        for (const char* who : {"Ann Lee", "Ben Fox", "Cal Roe", "Eve Kim"})
            QVERIFY2(told.contains(QStringLiteral("\n%1's SSN changed from ").arg(QLatin1String(who)))
                         && told.contains(QStringLiteral("a CORRECTED %1 (and a %2 counting it) is due for %3.")
                                              .arg(form, transmittal, QLatin1String(who))),
                     qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("Dee Orr's SSN changed")), qPrintable(told));
        // The list of notes before: the group's lines in one note, none offered as new.
        QStringList notes;
        for (const EmployeeRow& r : std::as_const(q.errorRows))
            if (r.note)
                notes << r.reason;
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.constFirst().startsWith(QLatin1String("4 lines give one another's SSNs on file")),
                 qPrintable(notes.constFirst()));
        QVERIFY2(notes.constFirst().endsWith(QStringLiteral("never as new people, rows 2\u20134 and 6")),
                 qPrintable(notes.constFirst()));
        }

        // Then Dee's SSN typo put right, alone: asked with New offered.
        {
            QByteArray sheet = fw::test::fileBytes(fw::test::TestEnv::fixture(QStringLiteral("import/calc/") + after));
            sheet.replace("400-11-4444", "400-11-4445");
            AnswerAll q;
            const ImportOutcome o = m_world.run(ale ? ImportKind::AleEmployee : ImportKind::GenEmployee,
                                                separatorOf(after), caps(ale ? ImportKind::AleEmployee
                                                                              : ImportKind::GenEmployee,
                                                                          columnsOf(ale)),
                                                sheet, q);
            QCOMPARE(int(o.end), int(ImportEnd::Completed));
            QCOMPARE(o.ssnChanged, 1);
            QCOMPARE(q.changedRows.size(), 1);
            const ChangedSsnRow& dee = q.changedRows.constFirst();
            QCOMPARE(dee.group, -1);
            QCOMPARE(dee.printed, QStringLiteral("a printed %1%2").arg(corrected ? "CORRECTED " : "", form));
            for (const QString& words :
                 {QStringLiteral("Dee Orr's %1 was %2: the same person, the line changes").arg(form, as),
                  QStringLiteral("if that statement went out, a CORRECTED %1 (and a %2 counting it) will be due for "
                                 "Dee Orr").arg(form, transmittal),
                  QStringLiteral("a new %1, the line is added as one").arg(one),
                  QStringLiteral("a new %1, Dee Orr's statement stays as it went out").arg(one)})
                QVERIFY2(dee.line.reason.contains(words), qPrintable(dee.line.reason));
            QCOMPARE(dee.line.reason.contains(QLatin1String("takes back what that correction corrected")), corrected);
            // Told first in the list of notes, before anything is stored.
            QVERIFY(std::any_of(q.errorRows.cbegin(), q.errorRows.cend(), [&](const EmployeeRow& r) {
                return r.line == 5
                    && r.reason.contains(QStringLiteral("(Dee Orr's statement went out on paper: a printed %1%2)")
                                             .arg(corrected ? "CORRECTED " : "", form));
            }));
            const QString told = q.messages.constLast();
            QVERIFY2(told.contains(QStringLiteral("\nDee Orr's SSN changed from 400-11-4444 to 400-11-4445 (line 5); "
                                                  "Dee Orr's statement went out on paper (a printed %1%2): if it went "
                                                  "out, a CORRECTED %2 (and a %3 counting it) is due for Dee Orr.")
                                       .arg(corrected ? "CORRECTED " : "", form, transmittal)),
                     qPrintable(told));
        }

    }

    // A line of a name on file and no SSN, declined in the conflict list,
    // then offered as someone new: not added, the box counts it as a line
    // whose person on file was not chosen, as the user chose, never as a
    // name that could not be told for certain; added, as a new person.
    void declinedLineIsCountedAsDeclined_data()
    {
        QTest::addColumn<bool>("ale");
        QTest::addColumn<bool>("added");
        for (const bool ale : {true, false})
            for (const bool added : {false, true})
                QTest::addRow("%s, %s", ale ? "1095-C" : "1095-B", added ? "added" : "not added") << ale << added;
    }
    void declinedLineIsCountedAsDeclined()
    {
        QFETCH(bool, ale);
        QFETCH(bool, added);
        const QString before = ale ? QStringLiteral("sorted-before-c.csv") : QStringLiteral("sorted-before-b.txt");
        ScriptedQuestions seed;
        QCOMPARE(int(run(ale, before, seed).end), int(ImportEnd::Completed));
        QByteArray sheet = fw::test::fileBytes(fw::test::TestEnv::fixture(QStringLiteral("import/calc/") + before));
        sheet.replace("400-11-2222", "");
        ScriptedQuestions q;
        q.conflictAnswer = QList<int>{};
        if (added)
            q.addAnswer = QList<int>{0};
        const ImportKind kind = ale ? ImportKind::AleEmployee : ImportKind::GenEmployee;
        const ImportOutcome o = m_world.run(kind, separatorOf(before), caps(kind, columnsOf(ale)), sheet, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(q.addRows.size(), 1);
        QCOMPARE(q.addRows.constFirst().name, QStringLiteral("Ben Fox"));
        QCOMPARE(o.stored, added ? 1 : 0);
        QCOMPARE(o.notAdded, 0);
        QCOMPARE(o.notChosen, added ? 4 : 5);
        const QString told = q.messages.constLast();
        QVERIFY2(told.contains(QStringLiteral("Left out: %1 of %2 on file not chosen for overwriting.")
                                   .arg(added ? 4 : 5)
                                   .arg(ale ? "employees" : "recipients")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("could not be told for certain")), qPrintable(told));
    }

    // SSNs moved among the lines of a sheet, however the matcher comes on
    // them: the group's words name its lines in line order.
    void groupLinesInLineOrder_data()
    {
        QTest::addColumn<bool>("ale");
        QTest::addColumn<QStringList>("ssns"); // the sheet's, lines 2 to 6
        QTest::addColumn<QString>("lines");
        for (const bool ale : {true, false}) {
            const char* f = ale ? "1095-C" : "1095-B";
            QTest::addRow("%s, two exchanged", f)
                << ale << QStringList{"2222", "1111", "3333", "4444", "5555"} << "lines 2 and 3";
            QTest::addRow("%s, two apart exchanged", f)
                << ale << QStringList{"1111", "5555", "3333", "4444", "2222"} << "lines 3 and 6";
            QTest::addRow("%s, three in a ring", f)
                << ale << QStringList{"3333", "1111", "2222", "4444", "5555"} << "lines 2, 3 and 4";
            QTest::addRow("%s, three in a ring the other way", f)
                << ale << QStringList{"2222", "3333", "1111", "4444", "5555"} << "lines 2, 3 and 4";
            QTest::addRow("%s, a chain, its new SSN in the middle", f)
                << ale << QStringList{"1111", "3333", "9999", "4444", "2222"} << "lines 3, 4 and 6";
            QTest::addRow("%s, a chain, its new SSN second", f)
                << ale << QStringList{"2222", "9999", "1111", "4444", "5555"} << "lines 2, 3 and 4";
            QTest::addRow("%s, shifted down", f)
                << ale << QStringList{"9999", "1111", "2222", "3333", "4444"} << "lines 2, 3, 4 and 2 more";
        }
    }
    void groupLinesInLineOrder()
    {
        QFETCH(bool, ale);
        QFETCH(QStringList, ssns);
        QFETCH(QString, lines);
        const QString before = ale ? QStringLiteral("sorted-before-c.csv") : QStringLiteral("sorted-before-b.txt");
        ScriptedQuestions seed;
        QCOMPARE(int(run(ale, before, seed).end), int(ImportEnd::Completed));
        QByteArray sheet = fw::test::fileBytes(fw::test::TestEnv::fixture(QStringLiteral("import/calc/") + before));
        for (qsizetype i = 0; i < ssns.size(); ++i)
            sheet.replace(QStringLiteral("400-11-%1").arg(QString(4, QChar(char16_t(u'1' + i)))).toLatin1(),
                          "#" + QByteArray::number(i));
        for (qsizetype i = 0; i < ssns.size(); ++i)
            sheet.replace("#" + QByteArray::number(i), "400-11-" + ssns.at(i).toLatin1());
        AnswerAll q;
        q.same = false;
        const ImportKind kind = ale ? ImportKind::AleEmployee : ImportKind::GenEmployee;
        QCOMPARE(int(m_world.run(kind, separatorOf(before), caps(kind, columnsOf(ale)), sheet, q).end),
                 int(ImportEnd::Completed));
        QVERIFY(!q.changedRows.isEmpty());
        const QString words = q.changedRows.constFirst().groupWords;
        QVERIFY2(words.contains(QStringLiteral(" (%1) give one another's SSNs on file").arg(lines)), qPrintable(words));
    }

    // Names the other way round, on file or in the sheet, with one SSN
    // typo put right (asked in "SSNs Changed in the File") or none (in the
    // conflict list), before an e-file or after it; each person also her
    // own covered individual, or not. Each row names the first and last
    // name it stores, her covered row's too; Select All and "the same
    // person" store exactly those, no one is added; where an e-file carried
    // the person, the row and the box say a CORRECTED form is due, and only
    // there.
    void namesTheOtherWayRound_data()
    {
        QTest::addColumn<bool>("ale");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("efiled");
        QTest::addColumn<QStringList>("stored"); // everyone after, "First Last|SSN"
        const QStringList right{"Anh Nguyen|400-11-2222", "Jo Smith|400-11-3333", "Maria Garcia|400-11-1111"};
        const QStringList reversed{"Garcia Maria|400-11-1111", "Nguyen Anh|400-11-2222", "Smith Jo|400-11-3333"};
        QStringList rightTypo = right, reversedTypo = reversed;
        rightTypo[2] = QStringLiteral("Maria Garcia|400-11-1112");
        reversedTypo[0] = QStringLiteral("Garcia Maria|400-11-1112");
        for (const bool ale : {true, false}) {
            const char* f = ale ? "c" : "b";
            const QString csv = QStringLiteral("-%1.csv").arg(QLatin1String(f)),
                          txt = QStringLiteral("-%1.txt").arg(QLatin1String(f));
            for (const bool efiled : {false, true}) {
                const char* when = efiled ? ", e-filed" : "";
                QTest::addRow("%s: on file%s", f, when)
                    << ale << "swapped-before" + csv << "swapped-after" + txt << efiled << right;
                QTest::addRow("%s: in the sheet%s", f, when)
                    << ale << "swapped-after" + txt << "swapped-before" + csv << efiled << reversed;
                QTest::addRow("%s: on file, an SSN typo%s", f, when)
                    << ale << "swapped-before" + txt << "swapped-typo-after" + csv << efiled << rightTypo;
                QTest::addRow("%s: in the sheet, an SSN typo%s", f, when)
                    << ale << "swapped-after" + csv << "swapped-typo-before" + txt << efiled << reversedTypo;
                QTest::addRow("%s: on file, her own covered individual%s", f, when)
                    << ale << "swapped-self-before" + txt << "swapped-self-after" + csv << efiled << right;
                QTest::addRow("%s: in the sheet, her own covered individual%s", f, when)
                    << ale << "swapped-self-after" + csv << "swapped-self-before" + txt << efiled << reversed;
            }
        }
    }
    void namesTheOtherWayRound()
    {
        QFETCH(bool, ale);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, efiled);
        QFETCH(QStringList, stored);
        const QString who = ale ? QStringLiteral("employee") : QStringLiteral("responsible individual");
        ScriptedQuestions seed;
        QCOMPARE(int(run(ale, before, seed).end), int(ImportEnd::Completed));
        if (efiled)
            QVERIFY(eFile(ale, keysByFirstName(ale).values(), 1, fw::KeptEFile::Run::Original));

        AnswerAll q;
        q.selectAll = true;
        const ImportOutcome o = run(ale, after, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.stored, 0);
        QStringList covered;
        QCOMPARE(people(ale, &covered), stored);
        const bool covering = after.contains(QLatin1String("-self-"));

        // Each row names the names it stores: those now stored.
        QStringList storedNames;
        for (const QString& p : std::as_const(stored))
            storedNames << p.section(u'|', 0, 0);
        const QMap<int, QString> reasons = reasonsByLine(q);
        QCOMPARE(reasons.size(), 3);
        const QStringList inOrder{"Maria Garcia", "Anh Nguyen", "Jo Smith"}; // lines 2 to 4, as the right way round
        const bool sheetReversed = after.contains(QLatin1String("-before-")); // the saves of reversed names
        for (int line = 2; line <= 4; ++line) {
            const QString reason = reasons.value(line);
            QString first = inOrder.at(line - 2).section(u' ', 0, 0), last = inOrder.at(line - 2).section(u' ', 1, 1);
            if (sheetReversed)
                std::swap(first, last);
            QStringList said{QStringLiteral("First Name of %1: \"%2\" on file, \"%3\" in the line").arg(who, last, first),
                             QStringLiteral("Last Name of %1: \"%2\" on file, \"%3\" in the line").arg(who, first, last)};
            if (covering)
                said << QStringLiteral("First Name of CoveredIndividual1: \"%1\" on file, \"%2\" in the line")
                            .arg(last, first)
                     << QStringLiteral("Last Name of CoveredIndividual1: \"%1\" on file, \"%2\" in the line")
                            .arg(first, last);
            for (const QString& words : std::as_const(said))
                QVERIFY2(reason.contains(words), qPrintable(reason));
            QVERIFY2(storedNames.contains(first + u' ' + last), qPrintable(reason));
            if (covering)
                QVERIFY2(covered.contains(first + u' ' + last), qPrintable(covered.join(u',')));
            QCOMPARE(reason.contains(QLatin1String("a CORRECTED")), efiled);
        }
        const QString told = q.messages.constLast();
        QCOMPARE(told.contains(QLatin1String("CORRECTED")), efiled);
        if (efiled)
            QVERIFY2(told.contains(QStringLiteral("A CORRECTED Form 1095-%1 is due for ").arg(ale ? 'C' : 'B')),
                     qPrintable(told));
    }

    // A sheet sorted by last name with its SSN column left behind: four
    // people's SSNs move among them (the fifth keeps her own). They are
    // asked as one group, whose words give both readings and what to check;
    // left unanswered, nothing on file changes; answered the same people,
    // each takes the SSN the sorted sheet gives her.
    void sheetSortedWithoutItsSsnColumn_data()
    {
        QTest::addColumn<bool>("ale");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("answered");
        for (const bool answered : {false, true}) {
            QTest::addRow("1095-C, %s", answered ? "answered" : "unanswered")
                << true << "sorted-before-c.csv" << "sorted-after-c.txt" << answered;
            QTest::addRow("1095-B, %s", answered ? "answered" : "unanswered")
                << false << "sorted-before-b.txt" << "sorted-after-b.csv" << answered;
        }
    }
    void sheetSortedWithoutItsSsnColumn()
    {
        QFETCH(bool, ale);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, answered);
        ScriptedQuestions seed;
        QCOMPARE(int(run(ale, before, seed).end), int(ImportEnd::Completed));
        const QStringList was = people(ale);
        QCOMPARE(was, (QStringList{"Ann Lee|400-11-1111", "Ben Fox|400-11-2222", "Cal Roe|400-11-3333",
                                   "Dee Orr|400-11-4444", "Eve Kim|400-11-5555"}));

        AnswerAll q;
        q.selectAll = true;
        q.same = answered;
        const ImportOutcome o = run(ale, after, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QStringList asked;
        for (const ChangedSsnRow& r : std::as_const(q.changedRows)) {
            asked << r.line.name;
            QCOMPARE(r.group, 0);
            QCOMPARE(r.groupWords, q.changedRows.constFirst().groupWords);
        }
        asked.sort();
        QCOMPARE(asked, (QStringList{"Ann Lee", "Ben Fox", "Cal Roe", "Eve Kim"}));
        const QString words = q.changedRows.constFirst().groupWords;
        for (const char* said :
             {"These 4 lines (lines 2, 3, 4 and 6) give one another's SSNs on file",
              "Either the file has had their SSNs wrong (an earlier import of a sheet sorted without its SSN column) "
              "and this sheet puts them right, or this sheet was sorted without its SSN column",
              "Before answering, check whether the sheet was sorted",
              "compare the SSNs of two or three of them in the sheet with their own papers",
              "The group is one question.", "leave it unanswered: none of them changes"})
            QVERIFY2(words.contains(QLatin1String(said)), qPrintable(words));
        if (!answered) {
            QCOMPARE(people(ale), was);
            QCOMPARE(o.notChanged, 4);
            QVERIFY2(q.messages.constLast().contains(QLatin1String("4 asked in \"SSNs Changed in the File\" and "
                                                                   "answered neither")),
                     qPrintable(q.messages.constLast()));
        } else {
            QCOMPARE(people(ale), (QStringList{"Ann Lee|400-11-3333", "Ben Fox|400-11-1111", "Cal Roe|400-11-5555",
                                               "Dee Orr|400-11-4444", "Eve Kim|400-11-2222"}));
            QCOMPARE(o.ssnChanged, 4);
        }
    }
};

FW_TEST_GUILESS_MAIN(TestFiledOverwrites)
#include "tst_filedoverwrites.moc"
