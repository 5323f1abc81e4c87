// Files as a spreadsheet writes them, with what a spreadsheet does to
// values: every other separator its Save As offers (and fixed widths) is
// refused before anything is stored, error values (#N/A ...) are refused in
// any column, leading zeros it dropped from an SSN or a ZIP find the person
// on file, an amount cut in two at an unquoted comma is never stored
// smaller, title rows and headings (at the top, and of a second export
// joined on) are skipped and named while a row with a value is always a
// person, and every message names the sheet's row, however many line
// breaks its cells hold. Every run that completes is checked for what must
// hold of any import: the completion box counts every person's row.
#include "import/EmployeeImport.h"
#include "import/EmployeeMapping.h"
#include "import/EmployerImport.h"
#include "import/ImportCaptions.h"
#include "import/ImportFile.h"
#include "tests/import/ImportCaps.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QtTest>

using namespace fw::import;

namespace calcfiles {

// The same sheet saved with fixed column widths: each cell padded with
// blanks to its column's width, numbers to the right, no separator.
QByteArray fixedWidthText(const QList<QStringList>& rows)
{
    QList<qsizetype> widths;
    for (const QStringList& r : rows)
        for (qsizetype c = 0; c < r.size(); ++c) {
            if (widths.size() <= c)
                widths << 0;
            widths[c] = std::max(widths[c], r.at(c).size() + 2);
        }
    QByteArray out;
    for (const QStringList& r : rows) {
        QString line;
        for (qsizetype c = 0; c < widths.size(); ++c) {
            const QString cell = r.value(c);
            bool number = false;
            cell.toDouble(&number);
            line += number ? cell.rightJustified(widths.at(c)) : cell.leftJustified(widths.at(c));
        }
        out += line.toUtf8() + '\n';
    }
    return out;
}

// 1095-C columns: names, street, city, state, ZIP, SSN, all-year offer and
// contribution; three employees who pass every check, and an empty row.
const QList<int> kAle{0, 2, 3, 4, 5, 6, 7, 10, 11};
QList<QStringList> aleSheet(const QString& amount = QStringLiteral("95.00"))
{
    return {{"Ann", "Lee", "1 Elm St", "Austin", "TX", "78701", "400-11-1111", "1E", amount},
            {"Bob", "Ray", "2 Oak St", "Dallas", "TX", "75201", "400-11-2222", "1E", amount},
            {},
            {"Cal", "Fox", "3 Ash St", "Waco", "TX", "76701", "400-11-3333", "1E", amount}};
}

template <class R>
QString storedField(const R& r, const QString& name)
{
    for (const auto& f : R::fields())
        if (QLatin1String(f.name) == name)
            return f.get(r).toString();
    return QStringLiteral("<no field %1>").arg(name);
}

QStringList reasonsHolding(const QList<EmployeeRow>& rows, const QString& part)
{
    QStringList out;
    for (const EmployeeRow& r : rows)
        if (r.reason.contains(part))
            out << QStringLiteral("%1|%2|%3|%4").arg(r.line).arg(r.name, r.field, r.reason);
    return out;
}

} // namespace calcfiles


class TestCalcFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<fw::test::TestEnv> m_env;
    std::unique_ptr<CompanyDatabase> m_db;
    CompanyTemplate m_template;

    // Runs an import of the bytes into `db` (the test's company when none);
    // a run that completes must count every row of the file but those
    // skipped as no person's.
    ImportOutcome run(ImportKind kind, Separator sep, const QList<int>& columns, const QByteArray& bytes,
                      ScriptedQuestions& q, CompanyDatabase* db = nullptr)
    {
        q.file = m_env->writeFile(sep == Separator::Tab ? QStringLiteral("f.txt") : QStringLiteral("f.csv"), bytes);
        const ImportOutcome o = runEmployeeImport(db ? *db : *m_db, employerZeroSetup(kind, sep, caps(kind, columns)), q);
        if (o.end == ImportEnd::Completed) {
            const int rows = int(splitImportLines(decodeImportBytes(bytes), sep).size())
                - int(o.skipped.size());
            [&] { QCOMPARE(o.stored + o.overwritten + o.leftOut(), rows); }();
        }
        return o;
    }
    template <class R>
    QList<R> stored(CompanyDatabase* db = nullptr)
    {
        return storedEmployees<R>(db ? *db : *m_db);
    }
    // A field of each stored employee of the family, "name=value", by name.
    QStringList storedValues(ImportKind kind, const QString& field, CompanyDatabase* db = nullptr)
    {
        QStringList out;
        if (kind == ImportKind::AleEmployee)
            for (const RecipientALEInfo& r : stored<RecipientALEInfo>(db))
                out << r.getName() + QLatin1Char('=') + calcfiles::storedField(r, field);
        else
            for (const RecipientGENInfo& r : stored<RecipientGENInfo>(db))
                out << r.getName() + QLatin1Char('=') + calcfiles::storedField(r, field);
        return out;
    }
    EmployerImportSetup employerSetup(ImportKind kind, Separator sep, const QList<int>& columns)
    {
        EmployerImportSetup s;
        s.kind = kind;
        s.separator = sep;
        s.selected = caps(kind, columns);
        s.yearFolder = m_env->path(QStringLiteral("2025/"));
        QDir().mkpath(s.yearFolder);
        s.addToCatalogue = [](const QString&, const QString&) { return fw::Failure(); };
        return s;
    }

private slots:
    void initTestCase()
    {
        fw::test::TestEnv env;
        QVERIFY(m_template.make());
    }
    void init()
    {
        m_env = std::make_unique<fw::test::TestEnv>();
        m_db = std::make_unique<CompanyDatabase>();
        QVERIFY(m_template.openCopy(*m_db, m_env->path(QStringLiteral("Company 2025.db"))));
    }
    void cleanup()
    {
        m_db.reset();
        m_env.reset();
    }

    // A sheet saved with any separator of the spreadsheet's Save As other
    // than the kind's, or with fixed widths, is refused naming what it
    // seems to hold, and nothing of it is stored (an empty row written as
    // separators alone included).
    void otherLayoutsAreRefused_data()
    {
        QTest::addColumn<int>("separator"); // the kind of file: 0 tab (.txt), 1 comma (.csv)
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("told");
        QTest::newRow("colons, CSV") << 1 << calcText(calcfiles::aleSheet(), ':')
                                     << "holds values separated by colons, not by commas, so nothing of it was imported";
        QTest::newRow("colons, .txt") << 0 << calcText(calcfiles::aleSheet(), ':')
                                      << "holds values separated by colons, not by tabs";
        QTest::newRow("blanks, CSV") << 1 << calcText(calcfiles::aleSheet(), ' ') << "holds values separated by blanks, not by commas";
        QTest::newRow("blanks, .txt, CR LF") << 0 << calcText(calcfiles::aleSheet(), ' ', "\r\n")
                                             << "holds values separated by blanks, not by tabs";
        QTest::newRow("|, CSV") << 1 << calcText(calcfiles::aleSheet(), '|')
                                << "holds values separated by \"|\" characters, not by commas";
        QTest::newRow("|, .txt") << 0 << calcText(calcfiles::aleSheet(), '|')
                                 << "holds values separated by \"|\" characters, not by tabs";
        QTest::newRow("fixed width, CSV") << 1 << calcfiles::fixedWidthText(calcfiles::aleSheet())
                                          << "holds its values in columns of fixed width, padded with blanks, not "
                                             "separated by commas";
        QTest::newRow("fixed width, .txt") << 0 << calcfiles::fixedWidthText(calcfiles::aleSheet())
                                           << "holds its values in columns of fixed width, padded with blanks, not "
                                              "separated by tabs";
        // Its amounts' commas part every row in two: still a colon file.
        QTest::newRow("colons, a comma in every amount")
            << 1 << calcText(calcfiles::aleSheet(QStringLiteral("1,234.56")), ':') << "holds values separated by colons";
        QTest::newRow("semicolons, CSV") << 1 << calcText(calcfiles::aleSheet(), ';')
                                         << "holds values separated by semicolons, not by commas";
    }
    void otherLayoutsAreRefused()
    {
        QFETCH(int, separator);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, told);
        ScriptedQuestions q;
        const ImportOutcome o =
            run(ImportKind::AleEmployee, separator ? Separator::Comma : Separator::Tab, calcfiles::kAle, bytes, q);
        QCOMPARE(int(o.end), int(ImportEnd::NoData));
        QCOMPARE(q.titles(), QStringList{"Unable to Import"});
        QVERIFY2(q.messages.first().contains(told), qPrintable(q.messages.first()));
        QCOMPARE(rowCount(*m_db, "recipient_C_1"), 0);

        // The employer import reads its file alike: no company file is made.
        ScriptedQuestions e;
        e.file = m_env->writeFile(separator ? QStringLiteral("employer.csv") : QStringLiteral("employer.txt"),
                                  bytes);
        const EmployerOutcome eo = runEmployerImport(
            employerSetup(ImportKind::AleEmployer, separator ? Separator::Comma : Separator::Tab, {0, 2, 3, 4, 5, 6, 7}),
            e);
        QCOMPARE(int(eo.end), int(EmployerImportEnd::NoData));
        QVERIFY2(e.messages.value(0).contains(told), qPrintable(e.messages.join(u'\n')));
        QCOMPARE(QDir(m_env->path(QStringLiteral("2025"))).entryList(QDir::Files), QStringList{});
    }

    // Rows that the kind's separator parts into fewer cells than were
    // chosen, whose values hold colons, blanks and commas, are what they
    // are: imported, never refused as another layout.
    void valuesHoldingOtherSeparatorsAreImported_data()
    {
        QTest::addColumn<int>("separator");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CSV, a colon in every street")
            << 1 << QByteArray("Ann,Lee,Unit 4: 1 Elm St,Austin,TX,78701,400-11-1111,1A\n"
                               "Bob,Ray,Unit 7: 2 Oak St,Dallas,TX,75201,400-11-2222,1A\n");
        QTest::newRow(".txt, commas and blanks in every street")
            << 0 << QByteArray("Ann\tLee\tApt 5, 12 Elm Street\tAustin\tTX\t78701\t400-11-1111\t1A\n"
                               "Bob\tRay\tApt 6, 14 Elm Street\tDallas\tTX\t75201\t400-11-2222\t1A\n");
    }
    void valuesHoldingOtherSeparatorsAreImported()
    {
        QFETCH(int, separator);
        QFETCH(QByteArray, bytes);
        ScriptedQuestions q;
        const ImportOutcome o =
            run(ImportKind::AleEmployee, separator ? Separator::Comma : Separator::Tab, calcfiles::kAle, bytes, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.stored, 2);
        QCOMPARE(o.fileColumns, 8);
    }

    // A spreadsheet's error value in any column is refused: the person is
    // listed once, naming the column and the value, the field holds what an
    // empty cell leaves, and the mark is what the form's rules say of the
    // record so stored; the others are unharmed.
    // (In the SSN column it makes no new person: see spreadsheetSaves.)
    void errorValuesAreRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("column"); // in the columns chosen
        QTest::addColumn<QString>("value");
        const int ale = int(ImportKind::AleEmployee), gen = int(ImportKind::GenEmployee);
        // 1095-C: first, last, street, city, state, ZIP, SSN, offer, amount, self-coverage box.
        QTest::newRow("#N/A in a city") << ale << 3 << "#N/A";
        QTest::newRow("#REF! in a street") << ale << 2 << "#REF!";
        QTest::newRow("#DIV/0! in an amount") << ale << 8 << "#DIV/0!";
        QTest::newRow("#NAME? in a ZIP") << ale << 5 << "#NAME?";
        QTest::newRow("#NUM! in a check box") << ale << 9 << "#NUM!";
        QTest::newRow("#NULL! in an offer code") << ale << 7 << "#NULL!";
        QTest::newRow("Err:502 in a last name") << ale << 1 << "Err:502";
        QTest::newRow("#N/A with blanks, in a state") << ale << 4 << " #N/A ";
        // 1095-B: first, last, street, city, state, ZIP, SSN, birth date (none: they have SSNs), origin,
        // self-insured box.
        QTest::newRow("1095-B #VALUE! in a birth date") << gen << 7 << "#VALUE!";
        QTest::newRow("1095-B #N/A in a check box") << gen << 9 << "#N/A";
        QTest::newRow("1095-B #NAME? in an origin code") << gen << 8 << "#NAME?";
    }
    void errorValuesAreRefused()
    {
        QFETCH(int, kind);
        QFETCH(int, column);
        QFETCH(QString, value);
        const ImportKind k = ImportKind(kind);
        const bool ale = k == ImportKind::AleEmployee;
        const QList<int> columns = ale ? QList<int>{0, 2, 3, 4, 5, 6, 7, 10, 11, 62}
                                       : QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10} + genCoveredPositions();
        QList<QStringList> sheet =
            ale ? QList<QStringList>{{"Ann", "Lee", "1 Elm St", "Austin", "TX", "78701", "400-11-1111", "1E", "95.00", "0"},
                                     {"Bob", "Ray", "2 Oak St", "Dallas", "TX", "75201", "400-11-2222", "1E", "95.00", "1"}}
                : QList<QStringList>{{"Ann", "Lee", "1 Elm St", "Austin", "TX", "78701", "400-11-1111", "", "B", "0",
                                      "Pat", "Lee", "2010-01-01", "1"},
                                     {"Bob", "Ray", "2 Oak St", "Dallas", "TX", "75201", "400-11-2222", "", "B", "1",
                                      "Pat", "Ray", "2010-01-01", "1"}};
        QList<QStringList> emptied = sheet;
        sheet[0][column] = value;
        emptied[0][column] = QString();

        ScriptedQuestions q;
        const ImportOutcome o = run(k, Separator::Comma, columns, calcText(sheet, ','), q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.stored, 2);
        int passing = 0;
        QCOMPARE(marksUnlikeRules(*m_db, k, &passing), QStringList{});
        QCOMPARE(o.validated, passing);
        QVERIFY(passing >= 1); // Bob
        const QString caption = captions(k).at(columns.at(column));
        const QStringList listed = calcfiles::reasonsHolding(q.errorRows, QStringLiteral("is a spreadsheet's error value"));
        QCOMPARE(listed.size(), 1);
        QVERIFY2(listed.first().startsWith(QLatin1String("1|Ann"))
                     && listed.first().contains(QStringLiteral("|%1|line 1: \"%2\" is a spreadsheet's error value")
                                                    .arg(caption, value.trimmed())),
                 qPrintable(listed.first()));
        // The value's own column says nothing more of it.
        for (const EmployeeRow& r : q.errorRows)
            QVERIFY2(r.field != caption || r.reason.contains(QLatin1String("error value")),
                     qPrintable(r.field + QLatin1String(": ") + r.reason));

        // Stored as the same line with the cell empty stores it.
        CompanyDatabase other;
        QVERIFY(m_template.openCopy(other, m_env->path(QStringLiteral("Other 2025.db"))));
        ScriptedQuestions q2;
        QCOMPARE(run(k, Separator::Comma, columns, calcText(emptied, ','), q2, &other).stored, 2);
        for (const QString& field : fieldsSetByColumn(k, columns.at(column))) {
            const QStringList got = storedValues(k, field), want = storedValues(k, field, &other);
            QCOMPARE(got, want);
            QVERIFY2(!got.join(u' ').contains(value.trimmed()), qPrintable(got.join(u' ')));
        }
    }

    // People on file whose SSN or ZIP begins with zeros, imported again from
    // a sheet that dropped them (as a spreadsheet does with a number): each
    // line finds its person, no one is added, the values on file are kept,
    // and the list says what was taken. A person not on file keeps what the
    // file gives, and the list says what it may have been.
    void droppedZerosFindThePeopleOnFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("1095-C") << int(ImportKind::AleEmployee);
        QTest::newRow("1095-B") << int(ImportKind::GenEmployee);
    }
    void droppedZerosFindThePeopleOnFile()
    {
        QFETCH(int, kind);
        const ImportKind k = ImportKind(kind);
        const bool ale = k == ImportKind::AleEmployee;
        // ... and the offer code or the origin, which the form asks for.
        const QList<int> columns = QList<int>{0, 2, 3, 4, 5, 6, 7, ale ? 10 : 9} + (ale ? QList<int>() : genCoveredPositions());
        const QByteArray code = ale ? ",1A\n" : ",B" + QByteArray(kGenCoveredCells) + "\n";
        ScriptedQuestions first;
        QCOMPARE(run(k, Separator::Comma, columns,
                     "Eve,Orr,1 Elm St,Boston,MA,02134,012-34-5678" + code
                         + "Fay,Ng,2 Oak St,Agawam,MA,01001-2345,001-23-4567" + code,
                     first)
                     .validated,
                 2);

        ScriptedQuestions again;
        again.conflictAnswer = QList<int>{0, 1};
        const ImportOutcome o = run(k, Separator::Comma, columns,
                                    "Eve,Orr,1 Elm St,Boston,MA,2134,12345678" + code
                                        + "Fay,Ng,2 Oak St,Agawam,MA,10012345,1234567" + code
                                        + "Gus,Poe,3 Ash St,Holtsville,NY,501,7654321" + code,
                                    again);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(again.conflictNames, (QStringList{"Eve Orr", "Fay Ng"}));
        QCOMPARE(o.overwritten, 2);
        QCOMPARE(o.stored, 1); // Gus, no one's on file
        QCOMPARE(storedValues(k, QStringLiteral("SSN")),
                 (QStringList{"Eve=012-34-5678", "Fay=001-23-4567", "Gus=7654321"}));
        QCOMPARE(storedValues(k, QStringLiteral("Zip")), (QStringList{"Eve=02134", "Fay=01001-2345", "Gus=501"}));
        // Told once a column for both, Gus's ZIP, of another cause, alone.
        const QStringList rows = calcfiles::reasonsHolding(again.errorRows, QString());
        for (const QString& said : {QStringLiteral("1||%1|2 SSNs whose leading zeros a spreadsheet dropped were taken "
                                                   "as the SSNs on file, rows 1\u20132"),
                                    QStringLiteral("1||%2|2 ZIPs whose leading zeros a spreadsheet dropped were taken "
                                                   "as the ZIPs on file, rows 1\u20132"),
                                    QStringLiteral("3|Gus Poe|%2|line 3: the ZIP 501 may have lost its leading zeros "
                                                   "in a spreadsheet: 00501")}) {
            const QString want = QString(said).replace(QLatin1String("%1"), captions(k).at(7)).replace(QLatin1String("%2"), captions(k).at(6));
            QVERIFY2(std::any_of(rows.cbegin(), rows.cend(), [&](const QString& r) { return r.startsWith(want); }),
                     qPrintable(want + QLatin1String("\n---\n") + rows.join(u'\n')));
        }
        // Gus's SSN is told as the rules tell seven digits.
        QVERIFY2(!calcfiles::reasonsHolding(again.errorRows, QStringLiteral("7654321 has 7 digits, two short of an SSN")).isEmpty(),
                 qPrintable(again.errorNames.join(u'\n')));
        // What was taken as on file, or may have been, is a note, which the
        // list shows as none of the failures that leave an employee not
        // validated; the rules' finding is a failure.
        for (const EmployeeRow& r : std::as_const(again.errorRows))
            QVERIFY2(r.note == (r.reason.contains(QLatin1String(" taken as "))
                                || r.reason.contains(QLatin1String("may have lost its leading zeros in a spreadsheet:"))),
                     qPrintable(r.reason));
        QCOMPARE(o.validated, 2); // Eve and Fay, as on file

        // Within one file, the same SSN with and without its zero is one person's.
        ScriptedQuestions twice;
        const ImportOutcome t = run(k, Separator::Comma, columns,
                                    "Hal,Kim,4 Fir St,Boston,MA,02134,045-67-8912" + code
                                        + "Hal,Kim,4 Fir St,Boston,MA,2134,45678912" + code,
                                    twice);
        QCOMPARE(twice.duplicateRows.size(), 2);
        QCOMPARE(t.stored + t.duplicates, 2);
        QCOMPARE(t.stored, 1);
    }

    // A ZIP+4 a spreadsheet cut to eight digits is hinted at for a person
    // not on file.
    void zipPlus4OfEightDigits()
    {
        ScriptedQuestions q;
        run(ImportKind::AleEmployee, Separator::Comma, {0, 2, 3, 4, 5, 6, 7},
            "Ivy,Lo,5 Elm St,Boston,MA,21341234,400-11-4444\n", q);
        QVERIFY2(!calcfiles::reasonsHolding(q.errorRows, QStringLiteral("line 1: the ZIP 21341234 may have lost its leading zeros "
                                                             "in a spreadsheet: 02134-1234"))
                      .isEmpty(),
                 qPrintable(calcfiles::reasonsHolding(q.errorRows, QStringLiteral("line")).join(u'\n')));
    }

    // The question about a first line that could be either names the
    // people of the family with their article.
    void questionNamesThePeopleRightly_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("asked");
        QTest::newRow("1095-C") << int(ImportKind::AleEmployee)
                                << "Is the first line of the file a line of column headings, or an employee? Headings "
                                   "are skipped; an employee is imported.";
        QTest::newRow("1095-B") << int(ImportKind::GenEmployee)
                                << "Is the first line of the file a line of column headings, or a recipient? Headings "
                                   "are skipped; a recipient is imported.";
    }
    void questionNamesThePeopleRightly()
    {
        QFETCH(int, kind);
        QFETCH(QString, asked);
        ScriptedQuestions q;
        q.firstLineAnswers = {false};
        const ImportOutcome o = run(ImportKind(kind), Separator::Comma, {0, 2, 3, 4, 5, 6, 7},
                                    "Ann,Lee,1 Main St,Toronto,ON,M5V 2T6,pending\nZoe,Orr,9 Fir St,Ely,NV,89301,"
                                    "400-11-9999\n",
                                    q);
        QCOMPARE(o.stored, 2);
        QCOMPARE(q.firstLineQuestions.size(), 1);
        QVERIFY2(q.firstLineQuestions.first().startsWith(asked), qPrintable(q.firstLineQuestions.first()));
    }

    // A row with a value no heading holds (an SSN, a ZIP, a code, an amount)
    // is a person, never asked about, whatever its other cells say: "M" for
    // a middle initial, its own or a covered person's, a street that names
    // a street.
    void rowsWithValuesArePeople_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QStringList>("first");
        const int ale = int(ImportKind::AleEmployee), gen = int(ImportKind::GenEmployee);
        QTest::newRow("1095-B, M and a covered M")
            << gen << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 14}
            << QStringList{"Ann", "M", "Lee", "12 Elm Street", "Boston", "MA", "02134", "400-11-1111", "B", "Kid",
                           "M", "Lee", "400-11-5555"};
        QTest::newRow("1095-B, Apt 5, 12 Elm Street")
            << gen << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9}
            << QStringList{"Ann", "M", "Lee", "Apt 5, 12 Elm Street", "Boston", "MA", "02134", "400-11-1111", "B"};
        QTest::newRow("1095-C, M, a street, a code and an amount only")
            << ale << QList<int>{0, 1, 2, 3, 10, 11}
            << QStringList{"Ann", "M", "Lee", "Apt 5, 12 Elm Street", "1E", "95.00"};
        QTest::newRow("1095-C, a covered M, a dropped-zero SSN")
            << ale << QList<int>{0, 1, 2, 3, 7, 63, 64, 65}
            << QStringList{"Ann", "M", "Lee", "Street 5", "12345678", "Kid", "M", "Lee"};
    }
    void rowsWithValuesArePeople()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, columns);
        QFETCH(QStringList, first);
        const ImportKind k = ImportKind(kind);
        QStringList second = first;
        second[0] = QStringLiteral("Zoe");
        const qsizetype ssn = columns.indexOf(7);
        if (ssn >= 0)
            second[ssn] = QStringLiteral("400-11-9999");
        ScriptedQuestions q; // no answer queued: a question would cancel
        const ImportOutcome o = run(k, Separator::Comma, columns, calcText({first, second}, ','), q);
        QCOMPARE(q.firstLineShown, QStringList{});
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.stored, 2);
        QVERIFY(o.skipped.isEmpty());
    }

    // Title rows above the headings (one filled cell, or words where the
    // headings are) and two exports joined into one file: every title and
    // every row of headings is skipped and named in the box, every person
    // imported, and nothing asked.
    void titleRowsAndJoinedExports_data()
    {
        QTest::addColumn<QList<QStringList>>("sheet");
        QTest::addColumn<QStringList>("skipped"); // "row|t" for a title, "row|h" for headings
        QTest::addColumn<QStringList>("named");   // in the completion box
        const QStringList headings{"First Name", "Last Name", "Street", "City", "State", "ZIP", "SSN", "Offer 12M",
                                   "Contribution 12M"};
        const QList<QStringList> people = calcfiles::aleSheet();
        const QStringList ann = people.at(0), bob = people.at(1), cal = people.at(3);
        QTest::newRow("a title row of two cells")
            << QList<QStringList>{{"Employees", "2025 - payroll export"}, headings, ann, bob, cal}
            << QStringList{"1|t", "2|h"}
            << QStringList{"The first line of the file holds a title and was not imported. It reads: Employees | 2025 "
                           "- payroll export | ",
                           "Line 2 of the file holds column headings and was not imported. It reads: First Name | "};
        QTest::newRow("two title rows, one cell each")
            << QList<QStringList>{{"Employees"}, {"Payroll export, December 2025"}, headings, ann, bob}
            << QStringList{"1|t", "2|t", "3|h"}
            << QStringList{"The first line of the file holds a title and was not imported. It reads: Employees | ",
                           "Line 2 of the file holds a title and was not imported. It reads: Payroll export, December "
                           "2025 | "};
        QTest::newRow("two exports joined")
            << QList<QStringList>{headings, ann, bob, {"Employees"}, headings, cal}
            << QStringList{"1|h", "4|t", "5|h"}
            << QStringList{"Line 4 of the file holds a title and was not imported.",
                           "Line 5 of the file holds column headings and was not imported."};
        QTest::newRow("two exports joined, an empty row between")
            << QList<QStringList>{headings, ann, {}, headings, bob, cal}
            << QStringList{"1|h", "4|h"}
            << QStringList{"Line 4 of the file holds column headings and was not imported."};
    }
    void titleRowsAndJoinedExports()
    {
        QFETCH(QList<QStringList>, sheet);
        QFETCH(QStringList, skipped);
        QFETCH(QStringList, named);
        for (int separator : {0, 1}) {
            CompanyDatabase db;
            QVERIFY(m_template.openCopy(db, m_env->path(QStringLiteral("Titles %1 2025.db").arg(separator))));
            ScriptedQuestions q;
            const ImportOutcome o = run(ImportKind::AleEmployee, separator ? Separator::Comma : Separator::Tab,
                                        calcfiles::kAle, calcText(sheet, separator ? ',' : '\t'), q, &db);
            QCOMPARE(int(o.end), int(ImportEnd::Completed));
            QCOMPARE(q.firstLineShown, QStringList{});
            QStringList got;
            for (const SkippedRow& r : o.skipped)
                got << QStringLiteral("%1|%2").arg(r.row).arg(r.title ? QStringLiteral("t") : QStringLiteral("h"));
            QCOMPARE(got, skipped);
            QCOMPARE(o.validated, o.stored);
            QVERIFY2(q.errorRows.isEmpty(), qPrintable(q.errorRows.value(0).reason));
            QStringList names;
            for (const RecipientALEInfo& r : stored<RecipientALEInfo>(&db))
                names << r.getName();
            QCOMPARE(names.size(), o.stored);
            QVERIFY(!names.contains(QStringLiteral("First Name")) && !names.contains(QStringLiteral("Employees")));
            for (const QString& n : named)
                QVERIFY2(q.messages.constLast().contains(n), qPrintable(q.messages.constLast()));
        }
    }

    // A first row of one filled cell with no headings below it may be a
    // title or a person: asked, and the answer holds.
    void oneFilledFirstRowIsAsked_data()
    {
        QTest::addColumn<bool>("title");
        QTest::newRow("a title") << true;
        QTest::newRow("a person") << false;
    }
    void oneFilledFirstRowIsAsked()
    {
        QFETCH(bool, title);
        QList<QStringList> sheet = calcfiles::aleSheet();
        sheet.prepend({"Employees"});
        ScriptedQuestions q;
        q.firstLineAnswers = {title};
        const ImportOutcome o = run(ImportKind::AleEmployee, Separator::Comma, calcfiles::kAle,
                                    calcText(sheet, ','), q);
        QCOMPARE(q.firstLineShown, QStringList{"Employees |  |  |  |  |  |  |  | "});
        QCOMPARE(o.stored, title ? 3 : 4);
        QCOMPARE(o.skipped.size(), title ? 1 : 0);
    }

    // Amounts written with a thousands or a decimal comma the file does not
    // quote: each such line is listed, never validated, and its amount is
    // not stored smaller than written (not at all); a line with its amount
    // whole is stored validated and not told it is short, and the cut-off
    // cell is no column of its own.
    void cutAmountsAreListed_data()
    {
        QTest::addColumn<bool>("headings");
        QTest::addColumn<QStringList>("amounts"); // Ann's, Bob's, Cal's, as written
        QTest::addColumn<QStringList>("cut");     // whose amount was cut
        QTest::newRow("thousands and decimal commas") << false << QStringList{"1,234.56", "9,50", "95.00"}
                                                      << QStringList{"Ann", "Bob"};
        QTest::newRow("with headings") << true << QStringList{"1,234.56", "9,50", "95.00"}
                                       << QStringList{"Ann", "Bob"};
        QTest::newRow("a thousands comma without cents") << false << QStringList{"2,500", "$1,200", "95"}
                                                         << QStringList{"Ann", "Bob"};
        QTest::newRow("one cut in three") << false << QStringList{"95.00", "9,50", "96.00"} << QStringList{"Bob"};
    }
    void cutAmountsAreListed()
    {
        QFETCH(bool, headings);
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, cut);
        QByteArray bytes = headings ? QByteArray("First Name,Last Name,Street,City,State,ZIP,SSN,Offer 12M,Amount\n")
                                    : QByteArray();
        const QList<QByteArray> starts{"Ann,Lee,1 Elm St,Austin,TX,78701,400-11-1111,1E,",
                                       "Bob,Ray,2 Oak St,Dallas,TX,75201,400-11-2222,1E,",
                                       "Cal,Fox,3 Ash St,Waco,TX,76701,400-11-3333,1E,"};
        for (int i = 0; i < 3; ++i)
            bytes += starts.at(i) + amounts.at(i).toUtf8() + '\n'; // unquoted, as written by hand or a program
        ScriptedQuestions q;
        const ImportOutcome o = run(ImportKind::AleEmployee, Separator::Comma, calcfiles::kAle, bytes, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.stored, 3);
        QCOMPARE(o.validated, 3 - int(cut.size()));
        QCOMPARE(o.unchosenColumns, QList<int>{});
        const QString amountCaption = captions(ImportKind::AleEmployee).at(11);
        QStringList listed, told;
        for (const EmployeeRow& r : q.errorRows) {
            told << r.name + QLatin1String(": ") + r.field + QLatin1String(": ") + r.reason;
            if (r.field == amountCaption && r.reason.contains(QLatin1String("written with a comma the file does not "
                                                                            "quote")))
                listed << r.name.section(u' ', 0, 0);
            // Only those cut are listed at all (the form's rules then miss their amount).
            QVERIFY2(cut.contains(r.name.section(u' ', 0, 0)), qPrintable(told.constLast()));
        }
        QCOMPARE(listed, cut);
        QVERIFY2(!told.join(u'\n').contains(QLatin1String("is a value or a separator missing")),
                 qPrintable(told.join(u'\n')));
        for (const RecipientALEInfo& r : stored<RecipientALEInfo>()) {
            const QString written = amounts.at(r.getName() == QLatin1String("Ann") ? 0 : r.getName() == QLatin1String("Bob") ? 1 : 2);
            if (cut.contains(r.getName()))
                QCOMPARE(r.getAllEmpShare(), -1); // none, as an empty cell leaves it
            else
                QCOMPARE(r.getAllEmpShare(), amountCents(written));
        }
    }

    // Import Employer judges its first rows as the employee imports do: an
    // employer whose cells say "pending" is asked about and the answer
    // holds; headings with digits, and a title above them, are skipped and
    // named; Cancel makes no file.
    void employerFirstRows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<bool>>("answers"); // one per question expected; none asked when empty
        QTest::addColumn<QString>("employer");    // "" when cancelled
        QTest::addColumn<QString>("named");
        const int gen = int(ImportKind::GenEmployer), ale = int(ImportKind::AleEmployer);
        const QByteArray beta = "Beta Corp,12-3456789,2 Oak St,78701\n";
        QTest::newRow("pending cells, an employer") << gen << "Acme Health,pending,n/a,\n" + beta << QList<bool>{false}
                                                    << "Acme Health" << QString();
        QTest::newRow("pending cells, headings") << ale << "Acme Health,pending,n/a,\n" + beta << QList<bool>{true}
                                                 << "Beta Corp"
                                                 << "The first line of the file holds column headings and was not "
                                                    "imported. It reads: Acme Health | pending | n/a | \n";
        QTest::newRow("pending cells, Cancel") << gen << "Acme Health,pending,n/a,\n" + beta << QList<bool>{} << ""
                                               << QString();
        QTest::newRow("headings with digits")
            << gen << "Employer Name,EIN (9 digits),Street,Zip5\n" + beta << QList<bool>{} << "Beta Corp"
            << "The first line of the file holds column headings and was not imported. It reads: Employer Name | EIN "
               "(9 digits) | Street | Zip5\n";
        QTest::newRow("FEIN # and a title above")
            << ale << "Employer export,,,\nCompany,FEIN #,Address 1,ZIP Code 1\n" + beta << QList<bool>{}
            << "Beta Corp"
            << "The first line of the file holds a title and was not imported. It reads: Employer export |  |  | \n"
               "Line 2 of the file holds column headings and was not imported. It reads: Company | FEIN # | Address 1 "
               "| ZIP Code 1\n";
        QTest::newRow("an employer with values") << ale << "Acme Health,98-7654321,1 Elm St,73301\n" + beta
                                                 << QList<bool>{} << "Acme Health" << QString();
    }
    void employerFirstRows()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, employer);
        QFETCH(QString, named);
        const ImportKind k = ImportKind(kind);
        ScriptedQuestions q;
        q.firstLineAnswers = answers;
        q.file = m_env->writeFile(QStringLiteral("employer.csv"), bytes);
        const EmployerOutcome o = runEmployerImport(employerSetup(k, Separator::Comma, {0, 1, 2, 5}), q);
        QCOMPARE(q.firstLineShown.size(), employer.isEmpty() ? 1 : int(answers.size()));
        for (const QString& asked : std::as_const(q.firstLineQuestions))
            QVERIFY2(asked.contains(QLatin1String(", or an employer? Headings are skipped; an employer is imported.")),
                     qPrintable(asked));
        if (employer.isEmpty()) {
            QCOMPARE(int(o.end), int(EmployerImportEnd::FirstLineCancelled));
            QCOMPARE(QDir(m_env->path(QStringLiteral("2025"))).entryList(QDir::Files), QStringList{});
            return;
        }
        QCOMPARE(int(o.end), int(EmployerImportEnd::Completed));
        CompanyDatabase db;
        QVERIFY(db.Init(o.path, false, false, false, QString()));
        QCOMPARE(k == ImportKind::AleEmployer ? db.getCompanyALEInfo(0).getName() : db.getCompanyInfo(0).getName(),
                 employer);
        const QString done = q.messages.constLast();
        QVERIFY2(done.startsWith(QLatin1String("Import Complete|")), qPrintable(done));
        QCOMPARE(done.contains(QLatin1String("was not imported. It reads:")), !named.isEmpty());
        if (!named.isEmpty())
            QVERIFY2(done.contains(named), qPrintable(done));
    }

    // Notes cells holding line breaks (a column not chosen, or chosen as a
    // street) leave every message naming the sheet's row: the error list,
    // the first-name question and the list of lines with one SSN.
    void messagesNameTheSheetsRow_data()
    {
        QTest::addColumn<int>("separator");
        QTest::addColumn<QByteArray>("rowEnd");
        QTest::newRow("CSV, LF") << 1 << QByteArray("\n");
        QTest::newRow("CSV, CR LF") << 1 << QByteArray("\r\n");
        QTest::newRow(".txt, LF") << 0 << QByteArray("\n");
    }
    void messagesNameTheSheetsRow()
    {
        QFETCH(int, separator);
        QFETCH(QByteArray, rowEnd);
        const QStringList headings{"First Name", "Last Name", "Street", "City", "State", "ZIP", "SSN", "Offer 12M",
                                   "Contribution 12M", "Notes"};
        // Rows 2 to 6 of the sheet; Ann's and Bob's notes span three lines each.
        const QList<QStringList> sheet{
            headings,
            {"Ann", "Lee", "1 Elm St", "Austin", "TX", "78701", "400-11-1111", "1E", "95.00", "call her\nafter 5\nnot Fri"},
            {"Bob", "Ray", "2 Oak St", "Dallas", "TX", "75201", "400-11-2222", "1E", "95.00", "new\naddress\nsoon"},
            {"Cal", "Fox", "3 Ash St", "#N/A", "TX", "76701", "400-11-3333", "1E", "95.00", "a"},
            {"", "Doe", "4 Fir St", "Tyler", "TX", "75701", "400-11-4444", "1E", "95.00", "b"},
            {"Eve", "Orr", "5 Elm St", "Austin", "TX", "78701", "400-11-1111", "1E", "95.00", "c"}};
        QByteArray bytes = calcText(sheet, separator ? ',' : '\t');
        bytes.replace("\n", rowEnd); // the cells' line breaks as the rows' own
        ScriptedQuestions q;
        q.yesNoAnswers = {false}; // the row without a first name is skipped
        const ImportOutcome o =
            run(ImportKind::AleEmployee, separator ? Separator::Comma : Separator::Tab, calcfiles::kAle, bytes, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QVERIFY(o.headingSkipped);
        QCOMPARE(o.nameless, 1);
        QCOMPARE(q.yesNoAsked.size(), 1);
        QVERIFY2(q.yesNoAsked.first().contains(QLatin1String("on line 5.")), qPrintable(q.yesNoAsked.first()));
        QCOMPARE(calcfiles::reasonsHolding(q.errorRows, QStringLiteral("error value")).value(0).section(u'|', 0, 0),
                 QStringLiteral("4"));
        QVERIFY2(!calcfiles::reasonsHolding(q.errorRows, QStringLiteral("line 4: \"#N/A\"")).isEmpty(),
                 qPrintable(calcfiles::reasonsHolding(q.errorRows, QStringLiteral("line")).join(u'\n')));
        QList<int> duplicateRows;
        for (const EmployeeRow& r : q.duplicateRows)
            duplicateRows << r.line;
        QCOMPARE(duplicateRows, (QList<int>{2, 6}));
    }
};

FW_TEST_GUILESS_MAIN(TestCalcFiles)
#include "tst_calcfiles.moc"
