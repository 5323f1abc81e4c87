// Files are read as the spreadsheet that wrote them shows them: rows end at
// CR, LF or CR LF in any mix, a quoted cell keeps its line breaks, the
// file's own columns count (those no caption was chosen for are named once,
// never errors), blanks around an SSN, a ZIP, a date or a code are no part
// of it, birth dates are compared as dates, a first line that could be
// headings or a person is asked, and no value is stored in another person's
// or another column's place. Every fixture is checked for the two things
// that must hold of any import: the completion box counts every row of the
// file, and no value shaped as an SSN is stored outside an SSN field.
#include "import/EmployeeImport.h"
#include "import/EmployeeMapping.h"
#include "import/FirstLine.h"
#include "import/ImportCaptions.h"
#include "import/ImportFile.h"
#include "tests/import/ImportCaps.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace fw::import;

namespace {

// The 1095-C columns of most fixtures, and a sheet of three employees in
// them that pass every check, with whatever cells follow.
const QList<int> kAleColumns{0, 2, 3, 4, 5, 6, 7, 10, 11};
QList<QStringList> aleSheet(const QStringList& after = {}, const QStringList& annAfter = {})
{
    return {QStringList{"Ann", "Lee", "1 Elm St", "Austin", "TX", "78701", "400-11-1111", "1E", "95.00"} + annAfter,
            QStringList{"Bob", "Ray", "2 Oak St", "Dallas", "TX", "75201", "400-11-2222", "1E", "95.00"} + after,
            QStringList{"Cal", "Fox", "3 Ash St", "Waco", "TX", "76701", "400-11-3333", "1E", "95.00"} + after};
}
const QStringList kAleHeadings{"First Name", "Last Name", "Street", "City", "State", "ZIP", "SSN", "Offer 12M",
                               "Contribution 12M"};

template <class R>
QString recordText(const R& r)
{
    QStringList parts;
    for (const auto& f : R::fields())
        if (QLatin1String(f.name) != QLatin1String("PK"))
            parts << QStringLiteral("%1=%2").arg(QLatin1String(f.name), f.get(r).toString());
    return parts.join(QLatin1Char(';'));
}

} // namespace

class TestFileShape : public QObject {
    Q_OBJECT
    fw::test::TestEnv* m_env = nullptr;
    CompanyDatabase* m_db = nullptr;
    CompanyTemplate m_template;

    QList<RecipientALEInfo> ale(CompanyDatabase* db = nullptr) { return storedEmployees<RecipientALEInfo>(db ? *db : *m_db); }
    QList<RecipientGENInfo> gen(CompanyDatabase* db = nullptr) { return storedEmployees<RecipientGENInfo>(db ? *db : *m_db); }

    // No text field but an SSN's holds a value shaped as an SSN.
    template <class R>
    void noSsnOutsideItsField(const QList<R>& all)
    {
        for (const R& r : all)
            for (const auto& f : R::fields()) {
                const QString name = QLatin1String(f.name);
                if (f.kind == fw::FieldKind::Text && !name.startsWith(QLatin1String("SSN")))
                    QVERIFY2(!ssnShaped(f.get(r).toString(), name.endsWith(QLatin1String("Zip"))),
                             qPrintable(QStringLiteral("%1 of %2 holds %3").arg(name, r.getName(), f.get(r).toString())));
            }
    }
    void noSsnOutsideItsField()
    {
        noSsnOutsideItsField(ale());
        noSsnOutsideItsField(gen());
    }

    // Runs an import of the bytes; the completion box must count every row
    // of the file but the headings skipped.
    ImportOutcome run(ImportKind kind, Separator sep, const QList<int>& columns, const QByteArray& bytes,
                      ScriptedQuestions& q, CompanyDatabase* db = nullptr)
    {
        q.file = m_env->writeFile(sep == Separator::Tab ? QStringLiteral("f.txt") : QStringLiteral("f.csv"), bytes);
        const ImportOutcome o = runEmployeeImport(db ? *db : *m_db, employerZeroSetup(kind, sep, caps(kind, columns)), q);
        if (o.end == ImportEnd::Completed) {
            const int rows = int(splitImportLines(decodeImportBytes(bytes), sep).size())
                - int(o.skipped.size());
            const QString counts = QStringLiteral("Import Complete|%1 new %2(s) imported, %3 %2(s) on file "
                                                  "overwritten, %4 line(s) left out.")
                                       .arg(o.stored)
                                       .arg(peopleOf(kind).one)
                                       .arg(o.overwritten)
                                       .arg(o.leftOut());
            [&] {
                QCOMPARE(o.stored + o.overwritten + o.leftOut(), rows);
                QVERIFY2(std::any_of(q.messages.cbegin(), q.messages.cend(),
                                     [&](const QString& m) { return m.startsWith(counts); }),
                         qPrintable(q.messages.join(u'\n')));
            }();
        }
        return o;
    }
    bool openCopy(CompanyDatabase& db, const QString& name) const
    {
        return m_template.openCopy(db, m_env->path(name));
    }

private slots:
    void initTestCase()
    {
        fw::test::TestEnv env;
        QVERIFY(m_template.make());
    }
    void init()
    {
        m_env = new fw::test::TestEnv;
        m_db = new CompanyDatabase;
        QVERIFY(openCopy(*m_db, QStringLiteral("Company 2025.db")));
    }
    void cleanup()
    {
        if (!QTest::currentTestFailed())
            noSsnOutsideItsField();
        delete m_db;
        delete m_env;
    }

    // A sheet with columns after the chosen ones, empty, sparse or full:
    // every employee is stored as the same sheet without them stores them,
    // validated, nothing is listed, and each column not chosen is named
    // once in the completion box, by its heading where the file has one.
    void columnsNotChosen_data()
    {
        QTest::addColumn<int>("separator"); // 0 tab, 1 comma
        QTest::addColumn<bool>("headings");
        QTest::addColumn<QStringList>("extra");    // headings of the extra columns
        QTest::addColumn<QStringList>("annExtra"); // Ann's cells in them; the others' are empty
        QTest::addColumn<QStringList>("named");    // what the completion box says of them
        QTest::newRow("one note, with headings") << 1 << true << QStringList{"Notes"} << QStringList{"call her, after 5"}
                                                 << QStringList{"Column 10 (\"Notes\") of the file was not imported: "
                                                                "no field was chosen for it."};
        QTest::newRow("one note, no headings") << 1 << false << QStringList{"Notes"} << QStringList{"call her"}
                                               << QStringList{"Column 10 of the file was not imported: no field was "
                                                              "chosen for it."};
        QTest::newRow("an empty column, tab") << 0 << true << QStringList{"Notes"} << QStringList{}
                                              << QStringList{"Column 10 (\"Notes\") of the file was not imported"};
        QTest::newRow("two columns, the last sparse")
            << 1 << true << QStringList{"Dept", "Notes"} << QStringList{"Sales", "x"}
            << QStringList{"Columns 10 (\"Dept\") and 11 (\"Notes\") of the file were not imported: no field was "
                           "chosen for them."};
    }
    void columnsNotChosen()
    {
        QFETCH(int, separator);
        QFETCH(bool, headings);
        QFETCH(QStringList, extra);
        QFETCH(QStringList, annExtra);
        QFETCH(QStringList, named);
        const char sep = separator ? ',' : '\t';
        const Separator s = separator ? Separator::Comma : Separator::Tab;
        QList<QStringList> with = aleSheet({}, annExtra);
        if (headings) {
            with.prepend(kAleHeadings + extra);
            // A heading row as wide as the sheet makes LibreOffice write every row to its last column.
        } else if (annExtra.size() < extra.size()) {
            with[1] += QStringList(extra.size(), QString()); // a cell in use in the last column
            with[1].last() = QStringLiteral("y");
        }
        ScriptedQuestions q;
        const ImportOutcome o = run(ImportKind::AleEmployee, s, kAleColumns, calcText(with, sep), q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.stored, 3);
        QCOMPARE(o.validated, 3);
        QCOMPARE(o.headingSkipped, headings);
        QVERIFY2(q.errorRows.isEmpty(), qPrintable(q.errorRows.value(0).reason));
        const QString box = q.messages.constLast();
        for (const QString& n : named)
            QVERIFY2(box.count(n) == 1, qPrintable(box));

        // The same sheet without the columns, into a company of its own.
        CompanyDatabase without;
        QVERIFY(openCopy(without, QStringLiteral("Without 2025.db")));
        QList<QStringList> plain = aleSheet();
        if (headings)
            plain.prepend(kAleHeadings);
        ScriptedQuestions q2;
        QCOMPARE(run(ImportKind::AleEmployee, s, kAleColumns, calcText(plain, sep), q2, &without).validated, 3);
        const QList<RecipientALEInfo> a = ale(), b = ale(&without);
        QCOMPARE(a.size(), b.size());
        for (qsizetype i = 0; i < a.size(); ++i)
            QCOMPARE(recordText(a.at(i)), recordText(b.at(i)));
    }

    // A file whose values are separated by another character than its kind
    // says (a spreadsheet's semicolon CSV, a comma file named .txt) is
    // refused, saying which, rather than read as one cell a row.
    void anotherSeparatorIsRefused_data()
    {
        QTest::addColumn<int>("separator"); // the kind of file: 0 tab, 1 comma
        QTest::addColumn<char>("written");
        QTest::addColumn<QString>("told");
        QTest::newRow("semicolons in a CSV") << 1 << ';' << "holds values separated by semicolons, not by commas";
        QTest::newRow("commas in a .txt") << 0 << ',' << "holds values separated by commas, not by tabs, so nothing "
                                                         "of it was imported. Import it with Import CSV";
        QTest::newRow("tabs in a CSV") << 1 << '\t' << "holds values separated by tabs, not by commas";
    }
    void anotherSeparatorIsRefused()
    {
        QFETCH(int, separator);
        QFETCH(char, written);
        QFETCH(QString, told);
        ScriptedQuestions q;
        const ImportOutcome o = run(ImportKind::AleEmployee, separator ? Separator::Comma : Separator::Tab, kAleColumns,
                                    calcText(aleSheet(), written), q);
        QCOMPARE(int(o.end), int(ImportEnd::NoData));
        QCOMPARE(q.titles(), QStringList{"Unable to Import"});
        QVERIFY2(q.messages.first().contains(told), qPrintable(q.messages.first()));
        QCOMPARE(rowCount(*m_db, "recipient_C_1"), 0);
    }

    // A file of fewer columns than were chosen: its rows are whole, and the
    // box says which chosen columns no row reaches.
    void fewerColumnsThanChosen()
    {
        ScriptedQuestions q;
        const ImportOutcome o = run(ImportKind::AleEmployee, Separator::Comma, kAleColumns,
                                    "Ann,Lee,1 Elm St,Austin,TX,78701,400-11-1111\n"
                                    "Bob,Ray,2 Oak St,Dallas,TX,75201,400-11-2222\n",
                                    q);
        QCOMPARE(o.stored, 2);
        QCOMPARE(o.fileColumns, 7);
        const QStringList chosen = caps(ImportKind::AleEmployee, kAleColumns);
        QVERIFY2(q.messages.constLast().contains(QStringLiteral("The file's rows have 7 cells, fewer than the 9 columns "
                                                                "chosen: the last 2 (%1, %2) are empty for every "
                                                                "employee.")
                                                     .arg(chosen.at(7), chosen.at(8))),
                 qPrintable(q.messages.constLast()));
        QVERIFY(!std::any_of(q.errorRows.cbegin(), q.errorRows.cend(),
                             [](const EmployeeRow& r) { return r.reason.contains(QLatin1String("cells where")); }));
    }

    // A quoted line break in a file whose rows hold a column not chosen:
    // one employee, the street on two lines read as one value; the others
    // whole, and no value in another's place.
    void quotedLineBreakBesideAColumnNotChosen_data()
    {
        QTest::addColumn<int>("separator");
        QTest::addColumn<QByteArray>("rowEnd");
        QTest::addColumn<QString>("street"); // Bob's street as stored
        QTest::addColumn<bool>("headings");
        QTest::newRow("comma, LF") << 1 << QByteArray("\n") << "12 Elm St Bldg B" << true;
        QTest::newRow("comma, LF, no headings") << 1 << QByteArray("\n") << "12 Elm St Bldg B" << false;
        QTest::newRow("comma, CR LF") << 1 << QByteArray("\r\n") << "12 Elm St Bldg B" << true;
        QTest::newRow("tab, LF, no headings") << 0 << QByteArray("\n") << "12 Elm St\nBldg B" << false;
        QTest::newRow("comma, CR") << 1 << QByteArray("\r") << "12 Elm St Bldg B" << true;
    }
    void quotedLineBreakBesideAColumnNotChosen()
    {
        QFETCH(int, separator);
        QFETCH(QByteArray, rowEnd);
        QFETCH(QString, street);
        QFETCH(bool, headings);
        QList<QStringList> sheet = aleSheet({QString()}, {QStringLiteral("note")});
        if (headings)
            sheet.prepend(kAleHeadings + QStringList{"Notes"});
        sheet[headings ? 2 : 1][2] = QStringLiteral("12 Elm St\nBldg B");
        QByteArray bytes = calcText(sheet, separator ? ',' : '\t', rowEnd);
        bytes.replace("St\nBldg", "St" + rowEnd + "Bldg"); // the cell's line break as the rows' own
        ScriptedQuestions q;
        const ImportOutcome o =
            run(ImportKind::AleEmployee, separator ? Separator::Comma : Separator::Tab, kAleColumns, bytes, q);
        QCOMPARE(o.stored, 3);
        const QList<RecipientALEInfo> all = ale();
        QCOMPARE(all.at(1).getName(), QStringLiteral("Bob"));
        QCOMPARE(all.at(1).getStreet(), street);
        QCOMPARE(all.at(1).getState(), QStringLiteral("Texas-TX"));
        QCOMPARE(all.at(1).getSSN(), QStringLiteral("400-11-2222"));
        QCOMPARE(all.at(2).getStreet(), QStringLiteral("3 Ash St"));
    }

    // A sheet with a Notes column and a street on two lines, as LibreOffice
    // Calc 7.4 saved it with its text cells quoted: three employees, the
    // Notes column named once.
    void sheetAsLibreOfficeSavedIt()
    {
        const QByteArray bytes =
            "\"First Name\",\"Last Name\",\"Street\",\"City\",\"State\",\"ZIP\",\"SSN\",\"Offer 12M\",\"Contribution 12M\","
            "\"Notes\"\n"
            "\"Ann\",\"Lee\",\"1 Elm St\",\"Austin\",\"TX\",78701,\"400-11-1111\",\"1E\",95,\"call her, after 5\"\n"
            "\"Bob\",\"Ray\",\"12 Elm St\nBldg B\",\"Dallas\",\"TX\",75201,\"400-11-2222\",\"1E\",95,\n"
            "\"Cal\",\"Fox\",\"3 Ash St\",\"Waco\",\"TX\",76701,\"400-11-3333\",\"1E\",95,\n";
        ScriptedQuestions q;
        const ImportOutcome o = run(ImportKind::AleEmployee, Separator::Comma, kAleColumns, bytes, q);
        QCOMPARE(o.stored, 3);
        QCOMPARE(o.validated, 3);
        QVERIFY(o.headingSkipped);
        QCOMPARE(q.messages.constLast().count(QStringLiteral("Column 10 (\"Notes\") of the file was not imported")), 1);
        QStringList streets;
        for (const RecipientALEInfo& r : ale())
            streets << r.getStreet() + QLatin1Char('|') + QString::number(r.getAllEmpShare());
        QCOMPARE(streets, (QStringList{"1 Elm St|9500", "12 Elm St Bldg B|9500", "3 Ash St|9500"}));
    }

    // CR, LF, CR LF and a mix of them, each with and without a quoted line
    // break: every employee stored, the box counting every row.
    void lineEndsStoreEveryone_data()
    {
        QTest::addColumn<QByteArrayList>("ends"); // after rows 1 to 4
        QTest::addColumn<bool>("quotedBreak");    // Bob's street on two lines
        const QList<std::pair<const char*, QByteArrayList>> styles{
            {"LF", {"\n", "\n", "\n", "\n"}},
            {"CR LF", {"\r\n", "\r\n", "\r\n", "\r\n"}},
            {"CR", {"\r", "\r", "\r", "\r"}},
            {"CR LF, one row ending in CR", {"\r\n", "\r", "\r\n", "\r\n"}},
            {"LF, CR and CR LF", {"\r", "\n", "\r\n", ""}},
        };
        for (const auto& [name, ends] : styles) {
            QTest::newRow(name) << ends << false;
            QTest::newRow((QByteArray(name) + ", quoted break").constData()) << ends << true;
        }
    }
    void lineEndsStoreEveryone()
    {
        QFETCH(QByteArrayList, ends);
        QFETCH(bool, quotedBreak);
        const QByteArrayList rows{"Ann,Lee,1 Elm St,Austin,TX,78701,400-11-1111,1E,95.00",
                                  quotedBreak ? "Bob,Ray,\"2 Oak St" + ends.at(2) + "Unit 4\",Dallas,TX,75201,400-11-2222,1E,95.00"
                                              : QByteArray("Bob,Ray,2 Oak St,Dallas,TX,75201,400-11-2222,1E,95.00"),
                                  "Cal,Fox,3 Ash St,Waco,TX,76701,400-11-3333,1E,95.00",
                                  "Dee,Orr,4 Fir St,Tyler,TX,75701,400-11-4444,1E,95.00"};
        QByteArray bytes;
        for (qsizetype i = 0; i < rows.size(); ++i)
            bytes += rows.at(i) + ends.at(i);
        ScriptedQuestions q;
        const ImportOutcome o = run(ImportKind::AleEmployee, Separator::Comma, kAleColumns, bytes, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.stored, 4);
        QCOMPARE(o.validated, 4);
        QStringList streets;
        for (const RecipientALEInfo& r : ale())
            streets << r.getStreet();
        QCOMPARE(streets, (QStringList{"1 Elm St", quotedBreak ? "2 Oak St Unit 4" : "2 Oak St", "3 Ash St", "4 Fir St"}));
    }

    // Blanks around an SSN are no part of it: in one file the two lines are
    // one person's (the user picks one), and imported again it is the
    // employee on file, in both families. The 1095-B clean-up after the
    // import leaves one recipient with the SSN.
    void blanksAroundAnSsn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("again"); // the SSN as the second line or file writes it
        for (int kind : {int(ImportKind::AleEmployee), int(ImportKind::GenEmployee)}) {
            const QByteArray family = kind == int(ImportKind::AleEmployee) ? "1095-C " : "1095-B ";
            QTest::newRow((family + "blank before").constData()) << kind << QByteArray(" 400113333");
            QTest::newRow((family + "blank after").constData()) << kind << QByteArray("400113333 ");
            QTest::newRow((family + "blanks around, dashed").constData()) << kind << QByteArray("  400-11-3333 ");
        }
    }
    void blanksAroundAnSsn()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, again);
        const ImportKind k = ImportKind(kind);
        const QList<int> columns{0, 2, 3, 4, 5, 6, 7};
        auto line = [](const QByteArray& first, const QByteArray& ssn) {
            return first + ",Lee,1 Elm St,Austin,TX,78701," + ssn + "\n";
        };
        auto ssns = [&] {
            QStringList out;
            if (k == ImportKind::AleEmployee)
                for (const RecipientALEInfo& r : ale())
                    out << r.getSSN();
            else
                for (const RecipientGENInfo& r : gen())
                    out << r.getSSN();
            return out;
        };

        // One file: the two lines are offered as one SSN's, one is stored.
        ScriptedQuestions one;
        one.duplicateAnswer = std::optional<QList<int>>(QList<int>{0});
        ImportOutcome o = run(k, Separator::Comma, columns, line("Ann", "400113333") + line("Anne", again), one);
        QCOMPARE(one.duplicateRows.size(), 2);
        QCOMPARE(o.stored, 1);
        QCOMPARE(o.duplicates, 1);
        QCOMPARE(ssns(), QStringList{"400113333"});

        // Again: the employee on file is offered for overwriting and no one is added.
        ScriptedQuestions over;
        over.conflictAnswer = QList<int>{0};
        o = run(k, Separator::Comma, columns, line("Ann", again), over);
        QCOMPARE(over.conflictRows.size(), 1);
        QCOMPARE(o.stored, 0);
        QCOMPARE(o.overwritten, 1);
        QCOMPARE(ssns(), QStringList{QString::fromLatin1(again.trimmed())});
    }

    // First lines of people with words in the SSN cell, and headings with
    // digits: each read as what it is, or asked (and answered truly).
    void firstLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<bool>("headings"); // what the line is
        QTest::addColumn<bool>("asked");
        const int ale = int(ImportKind::AleEmployee), gen = int(ImportKind::GenEmployee);
        const QList<int> withSsn{0, 2, 3, 4, 5, 6, 7};
        const QList<int> genNoSsn{0, 2, 3, 4, 5, 6, 8};
        QTest::newRow("SSN pending, foreign ZIP") << ale << withSsn << QByteArray("Ann,Lee,1 Main St,Toronto,ON,M5V 2T6,pending")
                                                  << false << true;
        QTest::newRow("SSN applied for, no ZIP") << gen << withSsn << QByteArray("Ann,Lee,1 Main St,London,,,applied for")
                                                 << false << true;
        QTest::newRow("SSN N/A, a state") << ale << withSsn << QByteArray("Ann,Lee,1 Main St,Austin,TX,,N/A") << false
                                          << false;
        QTest::newRow("SSN none, a ZIP") << gen << withSsn << QByteArray("Ann,Lee,1 Main St,Ely,NV,89301,none") << false
                                         << false;
        QTest::newRow("SSN (9 digits)") << ale << withSsn
                                        << QByteArray("First Name,Last Name,Street,City,State,ZIP,SSN (9 digits)") << true
                                        << false;
        QTest::newRow("Social Security No. 1") << gen << withSsn
                                               << QByteArray("First,Last,Address 1,City,ST,Zip5,Social Security No. 1")
                                               << true << false;
        QTest::newRow("no SSN column: Zip5, DOB 1") << gen << genNoSsn
                                                    << QByteArray("First Name,Last Name,Street,City,State,Zip5,DOB 1")
                                                    << true << false;
        QTest::newRow("no SSN column: Birth Date (YYYY-MM-DD)")
            << gen << genNoSsn << QByteArray("Given Name,Surname,Address,Town,St,Zip Code,Birth Date (YYYY-MM-DD)")
            << true << false;
        QTest::newRow("no SSN column: a person") << gen << genNoSsn
                                                 << QByteArray("Ann,Lee,1 Main St,Boston,MA,2134,1/2/1980") << false
                                                 << false;
    }
    void firstLines()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, columns);
        QFETCH(QByteArray, first);
        QFETCH(bool, headings);
        QFETCH(bool, asked);
        const ImportKind k = ImportKind(kind);
        const QByteArray zoe = columns.contains(7) ? "Zoe,Orr,9 Fir St,Ely,NV,89301,400-11-9999\n"
                                                   : "Zoe,Orr,9 Fir St,Ely,NV,89301,1990-05-06\n";
        ScriptedQuestions q;
        q.firstLineAnswers = {headings};
        const ImportOutcome o = run(k, Separator::Comma, columns, first + "\n" + zoe, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(q.firstLineShown, asked ? QStringList{QString::fromUtf8(first).replace(u',', QStringLiteral(" | "))}
                                         : QStringList{});
        QCOMPARE(o.headingSkipped, headings);
        QCOMPARE(o.stored, headings ? 1 : 2);
        QCOMPARE(q.messages.constLast().contains(QStringLiteral("It reads: %1\n")
                                                     .arg(QString::fromUtf8(first).replace(u',', QStringLiteral(" | ")))),
                 headings);
    }

    // Many ways people write a first line: a person whose SSN cell holds
    // words is never skipped as headings, and headings with digits are
    // never taken for a person; where the line could be either, it is asked.
    // A person with an SSN, and headings in the captions' words, are never asked.
    void firstLinesNeverMisjudged()
    {
        const QStringList withSsn = caps(ImportKind::GenEmployee, {0, 2, 3, 4, 5, 6, 7});
        const QStringList withDob = caps(ImportKind::GenEmployee, {0, 2, 3, 4, 5, 6, 8});
        const MappingContext ctx = MappingContext::make(withSsn, QString(), true);
        auto judged = [&](const QStringList& selected, const QStringList& cells) {
            return judgeFirstLine(cells, selected, ctx, selected.indexOf(captions(ImportKind::GenEmployee).at(7)));
        };
        int asked = 0, lines = 0;
        for (const char* ssn : {"pending", "applied for", "N/A", "none", "unknown", "TBD", ""})
            for (const char* zip : {"", "M5V 2T6", "SW1A 1AA", "78701", "2134"})
                for (const char* state : {"", "ON", "TX", "Texas"}) {
                    const QStringList cells{"Ann", "Lee", "12 Elm Street", "Austin", state, zip, ssn};
                    const FirstLine j = judged(withSsn, cells);
                    QVERIFY2(j != FirstLine::Headings, qPrintable(cells.join(u',')));
                    asked += j == FirstLine::Either ? 1 : 0;
                    ++lines;
                }
        QVERIFY2(asked < lines, "a person's line with a ZIP or a state is read as one");
        QCOMPARE(judged(withSsn, {"Ann", "Lee", "12 Elm Street", "Austin", "TX", "78701", "400-11-1111"}),
                 FirstLine::Person);
        for (const char* ssn : {"SSN (9 digits)", "Social Security No. 1", "SSN#", "Social Security Number",
                                   "Taxpayer ID 1", "TIN"})
            for (const char* zip : {"Zip5", "ZIP Code 1", "Postal Code", "ZIP"}) {
                const QStringList cells{"First Name", "Last Name", "Street Address 1", "City", "State", zip, ssn};
                QCOMPARE(judged(withSsn, cells), FirstLine::Headings);
            }
        for (const char* dob : {"DOB 1", "Birth Date (YYYY-MM-DD)", "Date of Birth", "Born"})
            for (const char* zip : {"Zip5", "Zip Code", "Post Code 1"}) {
                const QStringList cells{"First", "Last", "Address", "Town", "ST", zip, dob};
                QVERIFY2(judged(withDob, cells) != FirstLine::Person, qPrintable(cells.join(u',')));
            }
    }

    // Cancel in the question about the first line imports nothing.
    void firstLineQuestionCancelled()
    {
        ScriptedQuestions q; // no answer: Cancel
        const ImportOutcome o = run(ImportKind::AleEmployee, Separator::Comma, {0, 2, 3, 4, 5, 6, 7},
                                    "Ann,Lee,1 Main St,Toronto,ON,M5V 2T6,pending\nZoe,Orr,9 Fir St,Ely,NV,89301,"
                                    "400-11-9999\n",
                                    q);
        QCOMPARE(int(o.end), int(ImportEnd::FirstLineCancelled));
        QCOMPARE(q.firstLineShown.size(), 1);
        QCOMPARE(q.messages, QStringList{});
        QCOMPARE(rowCount(*m_db, "recipient_C_1"), 0);
    }

    // Recipients without an SSN imported again from a sheet that shows their
    // birth dates in another format: each overwrites the one on file, no one
    // is added, and the date is stored in the form's own spelling.
    void reformattedBirthDates_data()
    {
        QTest::addColumn<QByteArray>("annDob");
        QTest::addColumn<QByteArray>("bobDob");
        QTest::newRow("US order, four-digit year") << QByteArray("01/01/1980") << QByteArray("12/31/1975");
        QTest::newRow("no leading zeros") << QByteArray("1/1/1980") << QByteArray("12/31/1975");
        QTest::newRow("two-digit year") << QByteArray("01/01/80") << QByteArray("12/31/75");
        QTest::newRow("blanks around") << QByteArray(" 1980-01-01 ") << QByteArray("1975-12-31 ");
    }
    void reformattedBirthDates()
    {
        QFETCH(QByteArray, annDob);
        QFETCH(QByteArray, bobDob);
        const QList<int> columns{0, 2, 3, 4, 5, 6, 8}; // no SSN column
        ScriptedQuestions first;
        run(ImportKind::GenEmployee, Separator::Comma, columns,
            "Ann,Lee,1 Elm St,Austin,TX,78701,1980-01-01\nBob,Ray,2 Oak St,Dallas,TX,75201,1975-12-31\n", first);
        ScriptedQuestions again;
        again.conflictAnswer = QList<int>{0, 1};
        const ImportOutcome o = run(ImportKind::GenEmployee, Separator::Comma, columns,
                                    "Ann,Lee,1 Elm St,Austin,TX,78701," + annDob + "\nBob,Ray,2 Oak St,Dallas,TX,75201,"
                                        + bobDob + "\n",
                                    again);
        QCOMPARE(again.conflictRows.size(), 2);
        QCOMPARE(o.stored, 0);
        QCOMPARE(o.overwritten, 2);
        const QList<RecipientGENInfo> all = gen();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.at(0).getDOB(), QStringLiteral("1980-01-01"));
        QCOMPARE(all.at(1).getDOB(), QStringLiteral("1975-12-31"));
    }

    // A line whose values do not fit their columns, a value shaped as an SSN
    // standing in a name, street, city, state or code column, is listed with
    // that value masked and stored nowhere; the others are stored. Nine
    // digits under ZIP are a ZIP+4.
    void valuesOutOfTheirColumns_data()
    {
        QTest::addColumn<QByteArray>("bob");     // Bob's line, and what follows it up to Cal's
        QTest::addColumn<QString>("column");     // where the SSN-shaped value is named
        QTest::addColumn<QStringList>("stored"); // first names stored
        const QStringList capsOf = caps(ImportKind::AleEmployee, kAleColumns);
        QTest::newRow("an SSN for a first name") << QByteArray("400-11-2222,Ray,2 Oak St,Dallas,TX,75201,400-11-2222,1E,95.00\n")
                                                 << capsOf.at(0) << QStringList{"Ann", "Cal"};
        QTest::newRow("an unquoted line break in a street")
            << QByteArray("Bob,Ray,12 Elm St\nBldg B,Dallas,TX,75201,400-11-2222,1E,95.00\n") << capsOf.at(4)
            << QStringList{"Ann", "Bob", "Cal"};
        QTest::newRow("grouped by blanks, in the city") << QByteArray("Bob,Ray,2 Oak St,400 11 2222,TX,75201,,1E,95.00\n")
                                                        << capsOf.at(3) << QStringList{"Ann", "Cal"};
        QTest::newRow("a ZIP+4 of nine digits") << QByteArray("Bob,Ray,2 Oak St,Dallas,TX,752011234,400-11-2222,1E,95.00\n")
                                                << QString() << QStringList{"Ann", "Bob", "Cal"};
    }
    void valuesOutOfTheirColumns()
    {
        QFETCH(QByteArray, bob);
        QFETCH(QString, column);
        QFETCH(QStringList, stored);
        ScriptedQuestions q;
        const ImportOutcome o = run(ImportKind::AleEmployee, Separator::Comma, kAleColumns,
                                    "Ann,Lee,1 Elm St,Austin,TX,78701,400-11-1111,1E,95.00\n" + bob
                                        + "Cal,Fox,3 Ash St,Waco,TX,76701,400-11-3333,1E,95.00\n",
                                    q);
        QStringList names;
        for (const RecipientALEInfo& r : ale())
            names << r.getName();
        QCOMPARE(names, stored);
        QCOMPARE(o.misplaced, column.isEmpty() ? 0 : 1);
        const auto listed = std::find_if(q.errorRows.cbegin(), q.errorRows.cend(),
                                         [](const EmployeeRow& r) { return r.reason.contains(QLatin1String("reads as an SSN")); });
        QCOMPARE(listed != q.errorRows.cend(), !column.isEmpty());
        if (listed != q.errorRows.cend()) {
            QCOMPARE(listed->field, column);
            QVERIFY2(listed->reason.contains(QLatin1String("(***-**-2222)")), qPrintable(listed->reason));
            QVERIFY2(!listed->name.contains(QLatin1String("400")), qPrintable(listed->name));
        }
    }

    // Text keeps its inner blanks and the quotes the sheet shows: a cell
    // that opens with a quote and goes on past its closing quote is what is
    // written.
    void textAsTheSheetShowsIt()
    {
        ScriptedQuestions q;
        run(ImportKind::AleEmployee, Separator::Comma, kAleColumns,
            "Ann,Lee,\"Bud\" Place,Austin,TX,78701,400-11-1111,1E,95.00\n"
            "Bob,Ray,2  Oak   St,Dallas,TX,75201,400-11-2222,1E,95.00\n",
            q);
        const QList<RecipientALEInfo> all = ale();
        QCOMPARE(all.at(0).getStreet(), QStringLiteral("\"Bud\" Place"));
        QCOMPARE(all.at(1).getStreet(), QStringLiteral("2  Oak   St"));
    }
};

FW_TEST_GUILESS_MAIN(TestFileShape)
#include "tst_fileshape.moc"
