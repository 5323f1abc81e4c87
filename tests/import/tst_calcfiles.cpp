// Files as a spreadsheet writes them, with what a spreadsheet does to
// values: every other separator its Save As offers (and fixed widths) is
// refused before anything is stored, error values (#N/A ...) are refused in
// any column, leading zeros it dropped from an SSN or a ZIP find the person
// on file, and every message names the sheet's row, however many line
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

// A sheet as LibreOffice Calc saves it as text with the separator chosen in
// its Save As: every row written to the last column in use (an empty row as
// separators alone), a cell quoted only when it holds the separator, a quote
// or a line break (its quotes doubled).
QByteArray sheetText(const QList<QStringList>& rows, char sep, const QByteArray& rowEnd = "\n")
{
    qsizetype width = 0;
    for (const QStringList& r : rows)
        width = std::max(width, r.size());
    QByteArray out;
    for (const QStringList& r : rows) {
        QByteArrayList cells;
        for (qsizetype c = 0; c < width; ++c) {
            QByteArray cell = r.value(c).toUtf8();
            if (cell.contains(sep) || cell.contains('"') || cell.contains('\n') || cell.contains('\r'))
                cell = '"' + cell.replace("\"", "\"\"") + '"';
            cells << cell;
        }
        out += cells.join(sep) + rowEnd;
    }
    return out;
}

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
            const int rows = int(splitImportLines(decodeImportBytes(bytes), sep, o.fileColumns).size())
                - (o.headingSkipped ? 1 : 0);
            [&] { QCOMPARE(o.stored + o.overwritten + o.leftOut(), rows); }();
        }
        return o;
    }
    template <class R>
    QList<R> stored(CompanyDatabase* db = nullptr)
    {
        CompanyDatabase& d = db ? *db : *m_db;
        QList<R> all;
        if constexpr (std::is_same_v<R, RecipientALEInfo>) {
            for (const RecipientALEInfo& r : d.getALERecipients(0))
                all << d.getALERecipientInfo(r.getPK());
        } else {
            for (const RecipientGENInfo& r : d.getGENRecipients(0))
                all << d.getGENRecipientInfo(r.getPK());
        }
        std::sort(all.begin(), all.end(), [](const R& a, const R& b) { return a.getName() < b.getName(); });
        return all;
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
        s.addToCatalogue = [](const QString&, const QString&) { return true; };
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
        QTest::newRow("colons, CSV") << 1 << calcfiles::sheetText(calcfiles::aleSheet(), ':')
                                     << "holds values separated by colons, not by commas, so nothing of it was imported";
        QTest::newRow("colons, .txt") << 0 << calcfiles::sheetText(calcfiles::aleSheet(), ':')
                                      << "holds values separated by colons, not by tabs";
        QTest::newRow("blanks, CSV") << 1 << calcfiles::sheetText(calcfiles::aleSheet(), ' ') << "holds values separated by blanks, not by commas";
        QTest::newRow("blanks, .txt, CR LF") << 0 << calcfiles::sheetText(calcfiles::aleSheet(), ' ', "\r\n")
                                             << "holds values separated by blanks, not by tabs";
        QTest::newRow("|, CSV") << 1 << calcfiles::sheetText(calcfiles::aleSheet(), '|')
                                << "holds values separated by \"|\" characters, not by commas";
        QTest::newRow("|, .txt") << 0 << calcfiles::sheetText(calcfiles::aleSheet(), '|')
                                 << "holds values separated by \"|\" characters, not by tabs";
        QTest::newRow("fixed width, CSV") << 1 << calcfiles::fixedWidthText(calcfiles::aleSheet())
                                          << "holds its values in columns of fixed width, padded with blanks, not "
                                             "separated by commas";
        QTest::newRow("fixed width, .txt") << 0 << calcfiles::fixedWidthText(calcfiles::aleSheet())
                                           << "holds its values in columns of fixed width, padded with blanks, not "
                                              "separated by tabs";
        // Its amounts' commas part every row in two: still a colon file.
        QTest::newRow("colons, a comma in every amount")
            << 1 << calcfiles::sheetText(calcfiles::aleSheet(QStringLiteral("1,234.56")), ':') << "holds values separated by colons";
        QTest::newRow("semicolons, CSV") << 1 << calcfiles::sheetText(calcfiles::aleSheet(), ';')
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
    // listed once, naming the column and the value, never validated, and
    // the field holds what an empty cell leaves; the others are unharmed.
    void errorValuesAreRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("column"); // in the columns chosen
        QTest::addColumn<QString>("value");
        const int ale = int(ImportKind::AleEmployee), gen = int(ImportKind::GenEmployee);
        // 1095-C: first, last, street, city, state, ZIP, SSN, offer, amount, self-coverage box.
        QTest::newRow("#N/A in a city") << ale << 3 << "#N/A";
        QTest::newRow("#REF! in a street") << ale << 2 << "#REF!";
        QTest::newRow("#VALUE! in an SSN") << ale << 6 << "#VALUE!";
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
        QTest::newRow("1095-B #REF! in an SSN") << gen << 6 << "#REF!";
    }
    void errorValuesAreRefused()
    {
        QFETCH(int, kind);
        QFETCH(int, column);
        QFETCH(QString, value);
        const ImportKind k = ImportKind(kind);
        const bool ale = k == ImportKind::AleEmployee;
        const QList<int> columns = ale ? QList<int>{0, 2, 3, 4, 5, 6, 7, 10, 11, 62} : QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QList<QStringList> sheet =
            ale ? QList<QStringList>{{"Ann", "Lee", "1 Elm St", "Austin", "TX", "78701", "400-11-1111", "1E", "95.00", "0"},
                                     {"Bob", "Ray", "2 Oak St", "Dallas", "TX", "75201", "400-11-2222", "1E", "95.00", "1"}}
                : QList<QStringList>{{"Ann", "Lee", "1 Elm St", "Austin", "TX", "78701", "400-11-1111", "", "B", "0"},
                                     {"Bob", "Ray", "2 Oak St", "Dallas", "TX", "75201", "400-11-2222", "", "B", "1"}};
        QList<QStringList> emptied = sheet;
        sheet[0][column] = value;
        emptied[0][column] = QString();

        ScriptedQuestions q;
        const ImportOutcome o = run(k, Separator::Comma, columns, calcfiles::sheetText(sheet, ','), q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.stored, 2);
        QCOMPARE(o.validated, 1);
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
        QCOMPARE(run(k, Separator::Comma, columns, calcfiles::sheetText(emptied, ','), q2, &other).stored, 2);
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
        const QList<int> columns{0, 2, 3, 4, 5, 6, 7, ale ? 10 : 9};
        const QByteArray code = ale ? ",1A\n" : ",B\n";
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
        const QStringList rows = calcfiles::reasonsHolding(again.errorRows, QStringLiteral("line "));
        for (const QString& said : {QStringLiteral("1|Eve Orr|%1|line 1: the SSN 12345678 is taken as 012-34-5678, the "
                                                   "SSN of Eve Orr on file: a spreadsheet dropped its leading zeros"),
                                    QStringLiteral("1|Eve Orr|%2|line 1: the ZIP 2134 is taken as 02134, as on file"),
                                    QStringLiteral("2|Fay Ng|%1|line 2: the SSN 1234567 is taken as 001-23-4567"),
                                    QStringLiteral("2|Fay Ng|%2|line 2: the ZIP 10012345 is taken as 01001-2345"),
                                    QStringLiteral("3|Gus Poe|%2|line 3: the ZIP 501 may have lost its leading zeros "
                                                   "in a spreadsheet: 00501")}) {
            const QString want = QString(said).replace(QLatin1String("%1"), captions(k).at(7)).replace(QLatin1String("%2"), captions(k).at(6));
            QVERIFY2(std::any_of(rows.cbegin(), rows.cend(), [&](const QString& r) { return r.startsWith(want); }),
                     qPrintable(want + QLatin1String("\n---\n") + rows.join(u'\n')));
        }
        // Gus's SSN is told as the rules tell seven digits.
        QVERIFY2(!calcfiles::reasonsHolding(again.errorRows, QStringLiteral("7654321 has 7 digits, two short of an SSN")).isEmpty(),
                 qPrintable(again.errorNames.join(u'\n')));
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
        QByteArray bytes = calcfiles::sheetText(sheet, separator ? ',' : '\t');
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
