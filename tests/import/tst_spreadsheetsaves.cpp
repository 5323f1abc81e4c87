// Sheets as LibreOffice Calc saved them (tests/fixtures/import/calc, made
// by its make.sh), and a few shapes other programs write, imported whole:
// quoted notes keep their line breaks and commas in one cell as the
// spreadsheet reads them, a quote nothing closes refuses the file, fixed
// widths are refused whatever the values hold, rows above the headings and
// rows of no one under the people are skipped and named, an SSN cell that
// gives no SSN never makes a new person, and an amount cut in two in any
// column leaves the cells after it in their columns. Then the same people
// imported again over those on file: what a cell cannot give keeps the
// value on file, byte for byte, as SQLite holds it; a sheet imported again
// over the people it stored, also once their SSNs were typed in the
// program, adds no one and changes only what the sheet changed; and notes
// of one cause in a column are told once.
#include "import/EmployeeImport.h"
#include "import/EmployeeMapping.h"
#include "import/ImportCaptions.h"
#include "import/ImportFile.h"
#include "tests/import/ImportCaps.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QMap>
#include <QTimeZone>
#include <QtTest>
#include <sqlite3.h>

using namespace fw::import;

namespace saves {

// The 1095-C columns of the Calc saves: names, street, city, state, ZIP,
// SSN, all-year offer and contribution (a Notes column after them, where
// there is one, is chosen for nothing).
const QList<int> kColumns{0, 2, 3, 4, 5, 6, 7, 10, 11};

// Every row of the family's tables, by table and key: "column=value" each,
// read straight from the file through SQLite, not the program's reads.
using RawRows = QMap<QString, QMap<qint64, QStringList>>;

RawRows rawRows(const QString& path, const QStringList& tables)
{
    RawRows out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    for (const QString& table : tables) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, QStringLiteral("select * from %1;").arg(table).toUtf8().constData(), -1, &s,
                               nullptr)
            != SQLITE_OK)
            continue;
        int pk = -1;
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            if (QString::fromUtf8(sqlite3_column_name(s, c)).compare(QLatin1String("pk"), Qt::CaseInsensitive) == 0)
                pk = c;
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const unsigned char* text = sqlite3_column_text(s, c);
                cells << QString::fromUtf8(sqlite3_column_name(s, c)) + QLatin1Char('=')
                             + (text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QStringLiteral("NULL"));
            }
            out[table][sqlite3_column_int64(s, pk)] = cells;
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// The tables of a family's people, its main table first.
QStringList tablesOf(fw::import::ImportKind kind)
{
    return kind == fw::import::ImportKind::AleEmployee ? QStringList{"recipient_C_1", "recipient_C_2", "recipient_C_3"}
                                                       : QStringList{"recipient_B_1", "recipient_B_2", "recipient_B_3"};
}

// The columns of the "again-" sheets: the employee's own, then two covered
// individuals' first and last name, SSN, birth date and all-year box.
QList<int> againColumns(bool ale)
{
    return ale ? QList<int>{0, 2, 3, 4, 5, 6, 7, 10, 11, 63, 65, 66, 67, 68, 81, 83, 84, 85, 86}
               : QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14, 15, 16, 29, 31, 32, 33, 34};
}

// The columns whose values differ between two reads, "table.column", each
// once; a row added or gone is "table+" or "table-".
QStringList changedColumns(const RawRows& before, const RawRows& after)
{
    QStringList out;
    for (auto t = after.cbegin(); t != after.cend(); ++t) {
        const QMap<qint64, QStringList> was = before.value(t.key());
        for (auto row = t.value().cbegin(); row != t.value().cend(); ++row) {
            if (!was.contains(row.key())) {
                out << t.key() + QLatin1Char('+');
                continue;
            }
            const QStringList& old = was.value(row.key());
            for (qsizetype c = 0; c < row.value().size(); ++c)
                if (row.value().at(c) != old.value(c))
                    out << t.key() + QLatin1Char('.') + row.value().at(c).section(QLatin1Char('='), 0, 0);
        }
        for (auto row = was.cbegin(); row != was.cend(); ++row)
            if (!t.value().contains(row.key()))
                out << t.key() + QLatin1Char('-');
    }
    out.removeDuplicates();
    out.sort();
    return out;
}

// The sheet's bytes with one person's street another: the row of the
// first name given, as a bookkeeper changes it between two imports.
QByteArray withStreet(const QByteArray& bytes, const QByteArray& first, const QByteArray& from, const QByteArray& to)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        if (line.startsWith(first + ',') || line.startsWith(first + '\t'))
            line.replace(from, to);
    return lines.join('\n');
}

// SSNs typed in the program's window since the import, for everyone
// stored with none a person holds, in the order of their first names
// (400-22-0001, ...): stored, and marked as the form's rules judge the
// record, as the window's save does. "First=SSN" of each.
QStringList typeSsns(CompanyDatabase& db, fw::import::ImportKind kind)
{
    QStringList typed;
    int n = 0;
    const auto next = [&n] { return QStringLiteral("400-22-%1").arg(++n, 4, 10, QLatin1Char('0')); };
    if (kind == fw::import::ImportKind::AleEmployee) {
        for (RecipientALEInfo r : fw::import::storedEmployees<RecipientALEInfo>(db)) {
            if (!fw::import::ssnMatchKey(r.getSSN()).isEmpty())
                continue;
            r.setSSN(next());
            r.setValidated(fw::rules::passes1095C(r));
            if (!db.updateALERecipientInfo(r))
                return {};
            typed << r.getName() + QLatin1Char('=') + r.getSSN();
        }
        return typed;
    }
    for (RecipientGENInfo r : fw::import::storedEmployees<RecipientGENInfo>(db)) {
        if (!fw::import::ssnMatchKey(r.getSSN()).isEmpty())
            continue;
        r.setSSN(next());
        r.setValidated(fw::rules::passes1095B(r, db.getGENRecipientInfo1(r.getPK())));
        if (!db.updateGENRecipientInfo(r))
            return {};
        typed << r.getName() + QLatin1Char('=') + r.getSSN();
    }
    return typed;
}

// "First=SSN" of everyone stored, and how many.
QStringList storedSsns(CompanyDatabase& db, fw::import::ImportKind kind)
{
    QStringList out;
    if (kind == fw::import::ImportKind::AleEmployee) {
        for (const RecipientALEInfo& r : fw::import::storedEmployees<RecipientALEInfo>(db))
            out << r.getName() + QLatin1Char('=') + r.getSSN();
    } else {
        for (const RecipientGENInfo& r : fw::import::storedEmployees<RecipientGENInfo>(db))
            out << r.getName() + QLatin1Char('=') + r.getSSN();
    }
    return out;
}

// The columns of the "covered-" sheets: the employee's own, then three
// covered individuals' first and last name, SSN, birth date and all-year box.
QList<int> coveredColumns(bool ale)
{
    QList<int> out = ale ? QList<int>{0, 2, 3, 4, 5, 6, 7, 10, 11} : QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 9};
    const int first = ale ? 63 : 11;
    for (int k = 0; k < 3; ++k)
        for (int j : {0, 2, 3, 4, 5})
            out << first + 18 * k + j;
    return out;
}

// Everyone's covered individuals, a person a row whatever row holds them:
// "Joe|ann lee|500-11-3457|1" (the employee's first name, the name as
// compared, the SSN, the all-year box), sorted.
template <class R>
QStringList coveredPeople(CompanyDatabase& db)
{
    QStringList out;
    const auto text = [](const R& r, const QString& name) {
        const auto* f = fw::findRecordField(R::fields(), name);
        return f ? f->get(r).toString() : QString();
    };
    for (const R& r : fw::import::storedEmployees<R>(db))
        for (int k = 1; k <= 18; ++k) {
            const QString n = QString::number(k);
            const QString first = text(r, "CName" + n), last = text(r, "CLName" + n);
            if (first.isEmpty() && last.isEmpty())
                continue;
            out << QStringList{r.getName(), fw::import::nameKey(first) + u' ' + fw::import::nameKey(last),
                               text(r, "SSN" + n), text(r, "All" + n) == QLatin1String("true") ? "1" : "0"}
                       .join(u'|');
        }
    out.sort();
    return out;
}

// The keys of the employees whose rows in any of the tables changed
// between two reads, or were added.
QList<qint64> ownersChanged(const RawRows& before, const RawRows& after, const QStringList& tables)
{
    QList<qint64> out;
    for (const QString& table : tables) {
        const QMap<qint64, QStringList> was = before.value(table), now = after.value(table);
        for (auto row = now.cbegin(); row != now.cend(); ++row) {
            if (was.value(row.key()) == row.value())
                continue;
            qint64 owner = row.key();
            for (const QString& cell : row.value())
                if (cell.startsWith(QLatin1String("recipient_B_1_FK="), Qt::CaseInsensitive)
                    || cell.startsWith(QLatin1String("Rec_C_1_FK="), Qt::CaseInsensitive))
                    owner = cell.section(u'=', 1).toLongLong();
            if (!out.contains(owner))
                out << owner;
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace saves

class TestSpreadsheetSaves : public QObject {
    Q_OBJECT
    ImportWorld m_world;

    ImportOutcome run(ImportKind kind, Separator sep, const QList<int>& columns, const QByteArray& bytes,
                      ScriptedQuestions& q)
    {
        return m_world.run(kind, sep, caps(kind, columns), bytes, q);
    }

private slots:
    void initTestCase() { QVERIFY(m_world.make()); }
    void init() { QVERIFY(m_world.open()); }
    void cleanup() { m_world.close(); }

    // Each file into an empty company: who is stored (first names), the
    // rows skipped ("row|t" a title, "h" headings, "n" no one), and what the
    // user is told.
    void spreadsheetSaves_data()
    {
        QTest::addColumn<QString>("fixture"); // a save in tests/fixtures/import/calc, or "" for `bytes`
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("separator");   // 0 tab (.txt), 1 comma (.csv)
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<QString>("told");    // in the last message
        QTest::addColumn<QString>("listed");  // in a reason of the error list, "" for none expected
        const QStringList three{"Ann", "Bob", "Cal"};
        const QString notesNamed = QStringLiteral("Column 10 (\"Notes\") of the file was not imported");
        // Notes with line breaks and more commas than a row has separators,
        // a doubled quote in one: three people, as the spreadsheet shows them.
        // Told once for the column, counted.
        const QString breaks = QStringLiteral("3 quoted values hold a line break, as a spreadsheet writes one in a "
                                              "cell, and were each read as one value, rows 2\u20134");
        QTest::newRow("notes, CSV") << "notes.csv" << QByteArray() << 1 << three << QStringList{"1|h"} << notesNamed
                                    << breaks;
        QTest::newRow("notes, tab") << "notes.txt" << QByteArray() << 0 << three << QStringList{"1|h"} << notesNamed
                                    << breaks;
        // One note of 40,000 characters on 400 lines, semicolons in each.
        QTest::newRow("a long note, tab") << "longnote.txt" << QByteArray() << 0 << three << QStringList{"1|h"}
                                          << notesNamed << "holds a line break";
        QTest::newRow("a long note, CSV") << "longnote.csv" << QByteArray() << 1 << three << QStringList{"1|h"}
                                          << notesNamed << "holds a line break";
        // Fixed widths, whatever the values hold.
        const QString fixed = QStringLiteral("holds its values in columns of fixed width, padded with blanks");
        QTest::newRow("fixed widths, values with commas, as CSV")
            << "fixed-commas-fixed.txt" << QByteArray() << 1 << QStringList{} << QStringList{} << fixed << QString();
        QTest::newRow("fixed widths, values with commas, as tab text")
            << "fixed-commas-fixed.txt" << QByteArray() << 0 << QStringList{} << QStringList{} << fixed << QString();
        QTest::newRow("fixed widths, as CSV") << "fixed-plain-fixed.txt" << QByteArray() << 1 << QStringList{}
                                              << QStringList{} << fixed << QString();
        // Rows above the headings, none of one cell: titles all.
        QTest::newRow("rows above the headings") << "titles.csv" << QByteArray() << 1 << three
                                                 << QStringList{"1|t", "2|t", "3|t", "4|h"}
                                                 << "Line 3 of the file holds a title and was not imported. It reads: "
                                                    "Run date | 01/15/26"
                                                 << QString();
        QTest::newRow("rows above the headings, tab") << "titles.txt" << QByteArray() << 0 << three
                                                      << QStringList{"1|t", "2|t", "3|t", "4|h"}
                                                      << "Line 2 of the file holds a title" << QString();
        // A total and a count under the people.
        QTest::newRow("a total and a count") << "totals.csv" << QByteArray() << 1 << three
                                             << QStringList{"1|h", "5|n", "6|n"}
                                             << "Line 5 of the file holds no one's name or SSN (a total, a count or "
                                                "a note) and was not imported. It reads: Total |  |  |  |  |  |  |  | "
                                                "$285.00"
                                             << QString();
        // Two exports joined, the first's total and a title above the
        // second's headings: none of them a person.
        const QStringList heads{"First Name", "Last Name", "Street", "City", "State", "ZIP", "SSN", "Offer 12M",
                                "Contribution 12M"};
        const QByteArray joined = calcText(
            {heads,
             {"Ann", "Lee", "1 Elm St", "Austin", "TX", "78701", "400-11-1111", "1E", "95.00"},
             {"Bob", "Ray", "2 Oak St", "Dallas", "TX", "75201", "400-11-2222", "1E", "95.00"},
             {"Total", "", "", "", "", "", "", "", "190.00"},
             {"Employees, part 2"},
             heads,
             {"Cal", "Fox", "3 Ash St", "Waco", "TX", "76701", "400-11-3333", "1E", "95.00"}},
            ',');
        QTest::newRow("two exports joined, a total between") << QString() << joined << 1 << three
                                                             << QStringList{"1|h", "4|n", "5|t", "6|h"}
                                                             << "Line 4 of the file holds no one's name or SSN" << QString();
        // A quote that nothing closes: the rest of the file would be one value.
        QByteArray open = calcText({{"Ann", "Lee", "1 Elm St", "Austin", "TX", "78701", "400-11-1111", "1E", "95.00"},
                                    {"Bob", "Ray", "2 Oak St", "Dallas", "TX", "75201", "400-11-2222", "1E", "95.00"},
                                    {"Cal", "Fox", "3 Ash St", "Waco", "TX", "76701", "400-11-3333", "1E", "95.00"}},
                                   ',');
        open.replace("2 Oak St", "\"2 Oak St");
        QTest::newRow("a quote nothing closes") << QString() << open << 1 << QStringList{} << QStringList{}
                                                << "has a quote that opens a value on line 2 and is never closed"
                                                << QString();
        // SSNs a spreadsheet showed in scientific notation or as an error:
        // no one on file, so no one stored, none joined to another, and
        // no made-up last four.
        const QByteArray sci = calcText({{"Ann", "Lee", "1 Elm St", "Austin", "TX", "78701", "9.00521E+08", "1E", "95.00"},
                                         {"Bob", "Ray", "2 Oak St", "Dallas", "TX", "75201", "9.00521E+08", "1E", "95.00"},
                                         {"Cal", "Fox", "3 Ash St", "Waco", "TX", "76701", "#N/A", "1E", "95.00"},
                                         {"Dee", "Orr", "4 Fir St", "Tyler", "TX", "75701", "400-11-4444", "1E", "95.00"}},
                                        ',');
        QTest::newRow("SSNs in scientific notation and an error value")
            << QString() << sci << 1 << QStringList{"Dee"} << QStringList{}
            << "3 line(s) left out. Left out: 3 whose SSN cell gives no SSN"
            << "the SSN cell reads \"9.00521E+08\", a number the spreadsheet showed in scientific notation";
        // An amount cut in two in a middle column, before an age: the age
        // is the cell after the cut-off cents, the amount not stored.
        QTest::newRow("an amount cut in a middle column")
            << QString()
            << QByteArray("Ann,Lee,1 Elm St,Austin,TX,78701,400-11-1111,1E,1,234.56,45\n"
                          "Bob,Ray,2 Oak St,Dallas,TX,75201,400-11-2222,1E,9,50,46\n"
                          "Cal,Fox,3 Ash St,Waco,TX,76701,400-11-3333,1E,95.00,47\n")
            << 1 << three << QStringList{} << "3 new employee(s) imported"
            << "read as 1,234.56 written with a comma the file does not quote: the amount is not imported";
    }
    void spreadsheetSaves()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, bytes);
        QFETCH(int, separator);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, skipped);
        QFETCH(QString, told);
        QFETCH(QString, listed);
        if (!fixture.isEmpty())
            bytes = fw::test::fileBytes(fw::test::TestEnv::fixture(QStringLiteral("import/calc/") + fixture));
        QVERIFY(!bytes.isEmpty());
        const bool cutCase = QByteArray(QTest::currentDataTag()).contains("cut");
        QList<int> columns = saves::kColumns;
        if (cutCase)
            columns << 9; // the age after the contribution
        ScriptedQuestions q;
        const ImportOutcome o = run(ImportKind::AleEmployee, separator ? Separator::Comma : Separator::Tab, columns, bytes, q);
        QVERIFY2(q.messages.constLast().contains(told), qPrintable(q.messages.constLast()));
        QStringList names;
        for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(m_world.db()))
            names << r.getName();
        QCOMPARE(names, stored);
        QStringList got;
        for (const SkippedRow& r : o.skipped)
            got << QStringLiteral("%1|%2").arg(r.row).arg(r.noOne ? "n" : r.title ? "t" : "h");
        QCOMPARE(got, skipped);
        if (stored.isEmpty() && o.end != ImportEnd::Completed) {
            QCOMPARE(q.titles(), QStringList{"Unable to Import"});
            return;
        }
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        // Every row of the file is counted: stored, left out or skipped.
        const int rows = int(splitImportLines(decodeImportBytes(bytes), separator ? Separator::Comma : Separator::Tab).size());
        QCOMPARE(o.stored + o.overwritten + o.leftOut() + int(o.skipped.size()), rows);
        QStringList reasons;
        for (const EmployeeRow& r : q.errorRows) {
            reasons << r.reason;
            // No made-up last four: only digits of an SSN the line holds.
            QVERIFY2(r.ssnLast4.isEmpty() || r.ssnLast4.size() == 4, qPrintable(r.ssnLast4));
            QVERIFY2(!r.reason.contains(QLatin1String("9.00521E+08")) || r.ssnLast4.isEmpty(), qPrintable(r.name));
        }
        if (!listed.isEmpty())
            QVERIFY2(std::any_of(reasons.cbegin(), reasons.cend(), [&](const QString& r) { return r.contains(listed); }),
                     qPrintable(reasons.join(u'\n')));
        if (cutCase) {
            QStringList amounts;
            for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(m_world.db()))
                amounts << QStringLiteral("%1 %2 %3").arg(r.getName()).arg(r.getAllEmpShare()).arg(r.getEmployeeAge_n());
            QCOMPARE(amounts, (QStringList{"Ann -1 45", "Bob -1 46", "Cal 9500 47"}));
        }
    }

    // Calc's saves of what bookkeepers send, each imported into an empty
    // company and again over people on file: SSNs shown as numbers with
    // thousands separators (the employee's and a covered individual's), SSNs
    // not known yet typed as placeholders or words, an SSN kept in three
    // columns, a sort that put the headings among the people or last, and
    // columns of fixed width with a short row or a line break in a cell. No
    // two people are joined and no one is dropped: who is stored (first
    // name and SSN as stored), which people pass the form's rules and are
    // marked so, which stored columns change (through SQLite), and the
    // completion box's numbers add up to the file's rows.
    void sheetsIntoEmptyAndOverPeopleOnFile_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QByteArray>("onFile");     // people imported first (CSV), "" for an empty company
        QTest::addColumn<QStringList>("stored");    // "First|SSN" of everyone on file after, by first name
        QTest::addColumn<QStringList>("changed");   // stored columns that changed ("table+" a row added)
        QTest::addColumn<QStringList>("skipped");   // "row|t" title, "h" headings, "n" no one
        QTest::addColumn<QString>("told");          // in the completion box, or the refusal
        QTest::addColumn<QString>("listed");        // in a row of the error list, "" for none looked for

        const int ale = int(ImportKind::AleEmployee);
        const int gen = int(ImportKind::GenEmployee);
        // People added: a row in each of the family's tables.
        const QStringList addedC{"recipient_C_1+", "recipient_C_2+", "recipient_C_3+"};
        const QStringList addedB{"recipient_B_1+", "recipient_B_2+", "recipient_B_3+"};
        const QList<int> withKid = saves::kColumns + QList<int>{63, 65, 66, 68};
        auto people = [](const QList<QStringList>& rows) { return calcText(rows, ','); };
        auto row = [](const char* first, const char* last, const char* ssn) {
            return QStringList{first, last, "1 Elm St", "Austin", "TX", "78701", ssn, "1E", "95.00"};
        };

        // Grouped SSNs are those numbers: 450,603,850 is 450603850, and
        // 64,643,878 and 1,234,567 lost their zeros; over people on file
        // each is the SSN on file, and nothing stored changes.
        QList<QStringList> grouped{row("Ann", "Lee", "450-60-3850") + QStringList{"Kim", "Lee", "450-60-3851", "1"},
                                   row("Bob", "Ray", "064-64-3878") + QStringList{"Kay", "Ray", "064-64-3879", "1"},
                                   row("Cal", "Fox", "400-11-3333"), row("Dee", "Orr", "001-23-4567")};
        grouped[1][2] = "2 Oak St", grouped[1][3] = "Dallas", grouped[1][5] = "75201";
        grouped[2][2] = "3 Ash St", grouped[2][3] = "Waco", grouped[2][5] = "76701";
        grouped[3][2] = "4 Fir St", grouped[3][3] = "Tyler", grouped[3][5] = "75701";
        for (const char* f : {"ssn-grouped.csv", "ssn-grouped.txt"}) {
            QTest::addRow("%s, empty company", f)
                << f << ale << withKid << QByteArray()
                << QStringList{"Ann|450603850", "Bob|64643878", "Cal|400-11-3333", "Dee|1234567"} << addedC
                << QStringList{"1|h"} << "4 new employee(s) imported"
                << "3 SSNs written with thousands separators were read as the numbers, rows 2\u20133 and 5";
            QTest::addRow("%s, over people on file", f)
                << f << ale << withKid << people(grouped)
                << QStringList{"Ann|450-60-3850", "Bob|064-64-3878", "Cal|400-11-3333", "Dee|001-23-4567"}
                << QStringList{} << QStringList{"1|h"} << "4 employee(s) on file overwritten"
                << "2 SSNs written with thousands separators were taken as the SSNs on file, rows 2\u20133";
        }
        // Placeholders are no SSN: six people stay six, never offered as
        // "the same SSN" as each other or as Ann (all zeros on file) and Eve
        // ("applied for"), who are found by name and keep what is on file;
        // the list says so where the sheet's value is another.
        const QStringList six{"Ann|000-00-0000", "Ben|000-00-0000", "Cal|999-99-9999",
                              "Dan|999-99-9999", "Eve|pending",     "Fay|pending"};
        QStringList sixOver = six;
        sixOver[4] = "Eve|applied for";
        const QByteArray annAndEve = people({row("Ann", "Lee", "000-00-0000"), row("Eve", "Ng", "applied for")});
        QByteArray annAndEveB = annAndEve;
        annAndEveB.replace("1E,95.00", "B");
        for (const char* f : {"ssn-placeholders.csv", "ssn-placeholders.txt"}) {
            QTest::addRow("%s, empty company", f) << f << ale << saves::kColumns << QByteArray() << six << addedC
                                                  << QStringList{"1|h"} << "6 new employee(s) imported"
                                                  << "999-99-9999 cannot be an SSN: nine times the same digit";
            QTest::addRow("%s, over people on file", f)
                << f << ale << saves::kColumns << annAndEve << sixOver << addedC
                << QStringList{"1|h"} << "4 new employee(s) imported, 2 employee(s) on file overwritten"
                << "line 6: the SSN cell reads \"pending\", which is no SSN a person holds";
        }
        // Their SSNs once known: Ann and Eve, found by name, take them.
        QTest::addRow("ssn-known.csv, over people on file")
            << "ssn-known.csv" << ale << saves::kColumns << annAndEve
            << QStringList{"Ann|400-11-1111", "Eve|400-11-5555"}
            << QStringList{"recipient_C_1.SSN", "recipient_C_1.validated"} << QStringList{"1|h"}
            << "0 new employee(s) imported, 2 employee(s) on file overwritten" << QString();
        const QList<int> genColumns{0, 2, 3, 4, 5, 6, 7, 9};
        QTest::addRow("ssn-placeholders-b.csv, empty company")
            << "ssn-placeholders-b.csv" << gen << genColumns << QByteArray() << six << addedB
            << QStringList{"1|h"} << "6 new recipient(s) imported" << QString();
        QTest::addRow("ssn-placeholders-b.csv, over people on file")
            << "ssn-placeholders-b.csv" << gen << genColumns << annAndEveB << sixOver << addedB << QStringList{"1|h"}
            << "4 new recipient(s) imported, 2 recipient(s) on file overwritten"
            << "line 6: the SSN cell reads \"pending\", which is no SSN a person holds";
        // An SSN in three columns, its area alone chosen: three people, and
        // the same three when the sheet comes again (found by name), Cal
        // keeping the word on file.
        const QList<int> splitColumns{0, 2, 3, 4, 5, 6, 7};
        const QStringList split{"Ann|900", "Bob|900", "Cal|900"};
        QTest::addRow("ssn-split.csv, empty company") << "ssn-split.csv" << ale << splitColumns << QByteArray() << split
                                                      << addedC << QStringList{"1|h"}
                                                      << "3 new employee(s) imported" << QString();
        QByteArray splitOnFile = people({row("Ann", "Lee", "900"), row("Bob", "Ray", "900"), row("Cal", "Fox", "pending")});
        QTest::addRow("ssn-split.txt, over people on file")
            << "ssn-split.txt" << ale << splitColumns << splitOnFile
            << QStringList{"Ann|900", "Bob|900", "Cal|pending"} << QStringList{} << QStringList{"1|h"}
            << "3 employee(s) on file overwritten"
            << "line 4: the SSN cell reads \"900\", which is no SSN a person holds (it does not have 9 digits)";
        // Headings sorted among the people, or last: skipped and named
        // where they stand; the title above is a title, every person stored.
        const QStringList four{"Ann|400-11-1111", "Bob|400-11-2222", "Cal|400-11-3333", "Dee|400-11-4444"};
        const QByteArray byName = people({row("Ann", "Adams", "400-11-1111"), row("Bob", "Baker", "400-11-2222"),
                                          row("Cal", "Lee", "400-11-3333"), row("Dee", "Ray", "400-11-4444")});
        const QByteArray bySsn = people({row("Ann", "Lee", "400-11-1111"), row("Bob", "Ray", "400-11-2222"),
                                         row("Cal", "Fox", "400-11-3333"), row("Dee", "Orr", "400-11-4444")});
        for (const char* f : {"heading-middle.csv", "heading-middle.txt", "heading-last.csv", "heading-last.txt"}) {
            const bool last = QByteArray(f).contains("last");
            const QStringList skipped{"1|t", last ? "6|h" : "4|h"};
            QTest::addRow("%s, empty company", f)
                << f << ale << saves::kColumns << QByteArray() << four << addedC << skipped
                << "4 new employee(s) imported, 0 employee(s) on file overwritten, 0 line(s) left out" << QString();
            QTest::addRow("%s, over people on file", f)
                << f << ale << saves::kColumns << (last ? bySsn : byName) << four << QStringList{} << skipped
                << QStringLiteral("Line %1 of the file holds column headings and was not imported").arg(last ? 6 : 4)
                << QString();
        }
        // The same sort on a sheet of names, SSNs and addresses alone: the
        // people above the headings whose SSN cell holds words are people,
        // near the top and further down; over those on file they are found
        // by name.
        const QList<int> narrow{0, 2, 7, 3, 4};
        auto nameOnly = [](const char* first, const char* last, const char* ssn, const char* street,
                           const char* city = "Austin") {
            return QStringList{first, last, ssn, street, city};
        };
        QTest::addRow("heading-middle-words.csv, empty company")
            << "heading-middle-words.csv" << ale << narrow << QByteArray()
            << QStringList{"Ann|pending", "Bob|applied for", "Cal|pending", "Dee|400-11-4444"} << addedC
            << QStringList{"1|t", "4|h"} << "4 new employee(s) imported" << QString();
        QTest::addRow("heading-middle-words.txt, over people on file")
            << "heading-middle-words.txt" << ale << narrow
            << people({nameOnly("Dee", "Ray", "400-11-4444", "4 Fir St", "Tyler"),
                       nameOnly("Ann", "Adams", "pending", "1 Elm St"), nameOnly("Cal", "Lee", "pending", "3 Ash St", "Waco")})
            << QStringList{"Ann|pending", "Bob|applied for", "Cal|pending", "Dee|400-11-4444"} << addedC
            << QStringList{"1|t", "4|h"} << "1 new employee(s) imported, 3 employee(s) on file overwritten"
            << QString();
        const QStringList lower{"Ann|400-11-0001", "Bob|400-11-0002", "Cal|400-11-0003", "Dee|400-11-0004",
                                "Eve|400-11-0005", "Fay|400-11-0006", "Gus|pending",     "Hal|applied for"};
        QTest::addRow("heading-lower-words.csv, empty company")
            << "heading-lower-words.csv" << ale << narrow << QByteArray() << lower << addedC
            << QStringList{"1|t", "9|h"} << "8 new employee(s) imported" << QString();
        QTest::addRow("heading-lower-words.txt, over people on file")
            << "heading-lower-words.txt" << ale << narrow
            << people({nameOnly("Ann", "Adams", "400-11-0001", "1 Elm St"), nameOnly("Gus", "Able", "pending", "7 Elm St")})
            << lower << addedC << QStringList{"1|t", "9|h"}
            << "6 new employee(s) imported, 2 employee(s) on file overwritten" << QString();
        // Fixed widths, a row short of the rest, a cell with a line break,
        // or a note in one row only beside values holding commas: refused,
        // as tab text and as CSV, for either form.
        const QByteArray ann = people({row("Ann", "Lee", "400-11-1111")});
        for (const char* f : {"fixed-short-fixed.txt", "fixed-short-fixed.csv", "fixed-breaks-fixed.txt",
                              "fixed-breaks-fixed.csv", "fixed-notes-fixed.txt", "fixed-notes-fixed.csv"})
            for (int k : {ale, gen})
                for (bool over : {false, true})
                    QTest::addRow("%s, %s, %s", f, k == ale ? "1095-C" : "1095-B", over ? "over people on file" : "empty")
                        << f << k << (k == ale ? saves::kColumns : genColumns)
                        << (over ? (k == ale ? ann : QByteArray(ann).replace("1E,95.00", "B")) : QByteArray())
                        << (over ? QStringList{"Ann|400-11-1111"} : QStringList{}) << QStringList{}
                        << QStringList{} << "holds its values in columns of fixed width" << QString();
    }
    void sheetsIntoEmptyAndOverPeopleOnFile()
    {
        QFETCH(QString, fixture);
        QFETCH(int, kind);
        QFETCH(QList<int>, columns);
        QFETCH(QByteArray, onFile);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, changed);
        QFETCH(QStringList, skipped);
        QFETCH(QString, told);
        QFETCH(QString, listed);
        const ImportKind k = ImportKind(kind);
        const bool ale = k == ImportKind::AleEmployee;
        const QStringList tables = saves::tablesOf(k);
        if (!onFile.isEmpty()) {
            ScriptedQuestions first;
            const ImportOutcome seeded = run(k, Separator::Comma, columns, onFile, first);
            QCOMPARE(int(seeded.end), int(ImportEnd::Completed));
            QCOMPARE(seeded.stored, int(onFile.count('\n')));
        }
        const saves::RawRows before = saves::rawRows(m_world.db().filePath(), tables);
        const QByteArray bytes = fw::test::fileBytes(fw::test::TestEnv::fixture(QStringLiteral("import/calc/") + fixture));
        QVERIFY(!bytes.isEmpty());
        const Separator sep = fixture.endsWith(QLatin1String(".csv")) ? Separator::Comma : Separator::Tab;
        ScriptedQuestions q;
        q.conflictAnswer = QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        const ImportOutcome o = run(k, sep, columns, bytes, q);
        QVERIFY(!q.messages.isEmpty());
        QVERIFY2(q.messages.constLast().contains(told), qPrintable(q.messages.constLast()));
        // No one was offered as another line's or another person's SSN, and
        // no first line was asked about.
        QVERIFY2(q.duplicateRows.isEmpty(), qPrintable(q.duplicateRows.value(0).reason));
        QVERIFY2(q.firstLineShown.isEmpty(), qPrintable(q.firstLineShown.value(0)));
        for (const EmployeeRow& r : q.conflictRows)
            QVERIFY2(!r.reason.startsWith(QLatin1String("Same SSN")) || r.name.section(u' ', 0, 0) == r.reason.section(u' ', 3, 3),
                     qPrintable(r.name + QLatin1String(": ") + r.reason));

        QStringList got;
        if (ale) {
            for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(m_world.db()))
                got << r.getName() + QLatin1Char('|') + r.getSSN();
        } else {
            for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(m_world.db()))
                got << r.getName() + QLatin1Char('|') + r.getSSN();
        }
        QCOMPARE(got, stored);
        // Validated is what the form's rules say of each record as stored.
        const QStringList wrongMarks = marksUnlikeRules(m_world.db(), k);
        QVERIFY2(wrongMarks.isEmpty(), qPrintable(wrongMarks.join(u'\n')));
        QStringList changedNow = saves::changedColumns(before, saves::rawRows(m_world.db().filePath(), tables));
        QCOMPARE(changedNow, changed);
        if (o.end != ImportEnd::Completed) {
            QCOMPARE(q.titles().constLast(), QStringLiteral("Unable to Import"));
            return;
        }
        QStringList skippedRows;
        for (const SkippedRow& r : o.skipped)
            skippedRows << QStringLiteral("%1|%2").arg(r.row).arg(r.noOne ? "n" : r.title ? "t" : "h");
        QCOMPARE(skippedRows, skipped);
        // Every row of the file is counted once: stored, overwritten, left
        // out, or skipped and named.
        const int rows = int(splitImportLines(decodeImportBytes(bytes), sep).size());
        QCOMPARE(o.stored + o.overwritten + o.leftOut() + int(o.skipped.size()), rows);
        if (!listed.isEmpty()) {
            QStringList reasons;
            for (const EmployeeRow& r : q.errorRows)
                reasons << r.reason;
            QVERIFY2(std::any_of(reasons.cbegin(), reasons.cend(), [&](const QString& r) { return r.contains(listed); }),
                     qPrintable(reasons.join(u'\n')));
        }
    }

    // A bookkeeper's second pass over a client's sheet as Calc saved it:
    // imported into an empty company, then again over the people it
    // stored, then again once the SSNs its cells lack (a word, nothing, an
    // apostrophe before the digits, zeros, a number no one holds, an area
    // alone) were typed in the program, then once more with one street
    // changed in the sheet. No person is ever stored twice or asked about,
    // the box's numbers add up to the file's rows every time, and SQLite
    // holds no value changed but the one the sheet changed; the SSNs typed
    // stay.
    void importedAgainAddsNoOne_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<int>("people");
        const int ale = int(ImportKind::AleEmployee);
        const int gen = int(ImportKind::GenEmployee);
        const QList<int> seven{0, 2, 3, 4, 5, 6, 7};
        const QList<int> dated = seven + QList<int>{8}; // the 1095-B's birth date
        const QList<int> narrow{0, 2, 7, 3, 4};
        QTest::newRow("words, nothing, an apostrophe, zeros, 1095-C") << "again-words.csv" << ale << seven << 6;
        QTest::newRow("words, nothing, an apostrophe, zeros, 1095-B") << "again-words.txt" << gen << dated << 6;
        QTest::newRow("numbers no one holds, 1095-C") << "again-unissued.txt" << ale << seven << 7;
        QTest::newRow("numbers no one holds, 1095-B") << "again-unissued.csv" << gen << dated << 7;
        QTest::newRow("placeholders, 1095-C") << "ssn-placeholders.csv" << ale << saves::kColumns << 6;
        QTest::newRow("placeholders, 1095-B") << "ssn-placeholders.txt" << gen << seven << 6;
        QTest::newRow("an SSN in three columns, 1095-C") << "ssn-split.txt" << ale << seven << 3;
        QTest::newRow("an SSN in three columns, 1095-B") << "ssn-split.csv" << gen << seven << 3;
        QTest::newRow("41 grouped SSNs, one pending, 1095-C") << "ssn-grouped-41.csv" << ale << saves::kColumns << 41;
        QTest::newRow("41 grouped SSNs, one pending, 1095-B") << "ssn-grouped-41.txt" << gen << seven << 41;
        QTest::newRow("headings among words, 1095-C") << "heading-middle-words.csv" << ale << narrow << 4;
        QTest::newRow("headings among words, 1095-B") << "heading-middle-words.txt" << gen << narrow << 4;
    }
    void importedAgainAddsNoOne()
    {
        QFETCH(QString, fixture);
        QFETCH(int, kind);
        QFETCH(QList<int>, columns);
        QFETCH(int, people);
        const ImportKind k = ImportKind(kind);
        const Separator sep = fixture.endsWith(QLatin1String(".csv")) ? Separator::Comma : Separator::Tab;
        const QStringList tables = saves::tablesOf(k);
        const QString street = k == ImportKind::AleEmployee ? QStringLiteral("recipient_C_1.Address")
                                                            : QStringLiteral("recipient_B_1.street");
        const QByteArray sheet = fw::test::fileBytes(fw::test::TestEnv::fixture(QStringLiteral("import/calc/") + fixture));
        QVERIFY(!sheet.isEmpty());
        const int rows = int(splitImportLines(decodeImportBytes(sheet), sep).size());
        // One import; what SQLite holds changed by it; the box adds up.
        const auto importAgain = [&](const QByteArray& bytes, QStringList* changed) {
            const saves::RawRows before = saves::rawRows(m_world.db().filePath(), tables);
            ScriptedQuestions q;
            QList<int> all;
            for (int i = 0; i < rows; ++i)
                all << i;
            q.conflictAnswer = all;
            const ImportOutcome o = run(k, sep, columns, bytes, q);
            *changed = saves::changedColumns(before, saves::rawRows(m_world.db().filePath(), tables));
            if (o.end != ImportEnd::Completed || !q.duplicateRows.isEmpty() || !q.addRows.isEmpty()
                || !q.firstLineShown.isEmpty())
                return QStringLiteral("ended %1, %2 asked as one SSN, %3 asked to add, first line asked: %4")
                    .arg(int(o.end))
                    .arg(q.duplicateRows.size())
                    .arg(q.addRows.size())
                    .arg(q.firstLineShown.value(0));
            if (o.stored + o.overwritten + o.leftOut() + int(o.skipped.size()) != rows)
                return QStringLiteral("the box counts %1 of %2 rows: %3").arg(o.stored + o.overwritten + o.leftOut() + int(o.skipped.size())).arg(rows).arg(q.messages.constLast());
            return QString();
        };

        QStringList changed;
        QCOMPARE(importAgain(sheet, &changed), QString());
        QCOMPARE(int(saves::storedSsns(m_world.db(), k).size()), people);

        // Over the people it stored: found, not one added, nothing changed.
        QCOMPARE(importAgain(sheet, &changed), QString());
        QCOMPARE(changed, QStringList{});
        QCOMPARE(int(saves::storedSsns(m_world.db(), k).size()), people);

        // Over the SSNs typed since: each kept.
        const QStringList typed = saves::typeSsns(m_world.db(), k);
        QVERIFY(!typed.isEmpty());
        const QStringList withTyped = saves::storedSsns(m_world.db(), k);
        QCOMPARE(importAgain(sheet, &changed), QString());
        QCOMPARE(changed, QStringList{});
        QCOMPARE(saves::storedSsns(m_world.db(), k), withTyped);

        // The sheet moves Ann: her street alone changes, on her record.
        const QByteArray moved = saves::withStreet(sheet, "Ann", "1 Elm St", "9 New Rd");
        QVERIFY(moved != sheet);
        QCOMPARE(importAgain(moved, &changed), QString());
        QCOMPARE(changed, QStringList{street});
        QCOMPARE(saves::storedSsns(m_world.db(), k), withTyped);
        QStringList streets;
        if (k == ImportKind::AleEmployee) {
            for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(m_world.db()))
                if (r.getStreet() == QLatin1String("9 New Rd"))
                    streets << r.getName();
        } else {
            for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(m_world.db()))
                if (r.getStreet() == QLatin1String("9 New Rd"))
                    streets << r.getName();
        }
        QCOMPARE(streets, QStringList{"Ann"});
    }

    // A clerk's payroll sheet (tests/fixtures/import/calc, "again-before")
    // imported, edited in Calc, and imported again over the people it
    // stored, the user pressing Select All and OK in the conflict list and
    // taking every changed SSN as the same person's: an SSN corrected, two
    // digits swapped back or an ITIN replaced changes that person's SSN; an
    // SSN pasted one row off, names sorted apart from their SSNs or a whole
    // name chosen as the first name renames no one (those lines are shown
    // apart and not chosen); a name typed with a curly apostrophe or
    // without its accents is the person on file; covered rows re-sorted,
    // and an SSN cleared beside a birth date, keep the SSNs on file and
    // store no birth date beside them. No one is stored twice, SQLite
    // holds no value changed but those the sheet meant, every mark is the
    // rules' verdict, and the box's numbers are the rows SQLite added and
    // changed and the file's rows.
    void importedAgainChangesOnlyThePersonMeant_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("columns");   // of the edited sheet
        QTest::addColumn<QStringList>("people");   // "First Last|SSN" of everyone after
        QTest::addColumn<QStringList>("changed");  // the SQLite columns changed
        QTest::addColumn<QString>("ann");          // Ann's covered rows 1 and 2 after
        QTest::addColumn<QString>("told");         // in a row of the error list
        const QStringList before{"Ann Lee|400-11-1111", "Ben Fox|400-11-2222", "Cal Orr|400-11-3333",
                                 "Dee O'Neil|pending",  "Jos\u00e9 N\u00fa\u00f1ez|400-11-5555", "Eve Kim|734-12-3459",
                                 "Gus Poe|912-78-1234", "Hal Ito|451-22-7980"};
        const auto with = [&](QList<std::pair<int, QString>> changes) {
            QStringList out = before;
            for (const auto& [i, text] : changes)
                out[i] = text;
            return out;
        };
        const QStringList corrected =
            with({{5, "Eve Kim|734-12-3469"}, {6, "Gus Poe|400-11-8888"}, {7, "Hal Ito|451-22-7890"}});
        const QStringList renamedAsTyped = with({{3, "Dee O\u2019Neil|pending"}, {4, "Jose Nunez|400-11-5555"}});
        const QString annBefore = QStringLiteral("Ann Lee 400-11-1111 |Kim Lee 400-11-7001 ");
        for (const char* f : {"c", "b"}) {
            const bool ale = *f == 'c';
            const int k = int(ale ? ImportKind::AleEmployee : ImportKind::GenEmployee);
            const QList<int> cols = saves::againColumns(ale);
            const QString main = ale ? QStringLiteral("recipient_C_1.") : QStringLiteral("recipient_B_1.");
            const QString family = ale ? QStringLiteral("1095-C") : QStringLiteral("1095-B");
            const QString ext = ale ? QStringLiteral(".csv") : QStringLiteral(".txt");
            QTest::addRow("%s, SSNs corrected", qPrintable(family))
                << "again-corrected-" + QLatin1String(f) + ext << k << cols << corrected
                << QStringList{main + (ale ? "SSN" : "taxID")} << annBefore
                << "line 7: its SSN 734-12-3469 is no one's on file, and its name fits Eve Kim on file, whose SSN "
                   "734-12-3459 the file no longer gives: you choose next";
            QTest::addRow("%s, an SSN a row off", qPrintable(family))
                << "again-row-off-" + QLatin1String(f) + ext << k << cols << before << QStringList{} << annBefore
                << "its SSN is Ben Fox's on file, and line(s) 3 fit Ben Fox too: which line is Ben Fox cannot be told";
            QTest::addRow("%s, names sorted apart from the SSNs", qPrintable(family))
                << "again-sorted-" + QLatin1String(f) + ext << k << cols << before << QStringList{} << annBefore
                << "lines have the SSN of someone on file under another name";
            QTest::addRow("%s, the whole name as the first", qPrintable(family))
                << "again-full-names" + ext << k << QList<int>{0, 3, 4, 5, 6, 7} << before << QStringList{}
                << annBefore << "lines have the SSN of someone on file under another name";
            QTest::addRow("%s, names written another way", qPrintable(family))
                << "again-names-" + QLatin1String(f) + ext << k << cols << renamedAsTyped
                << QStringList{main + "Lname", main + (ale ? "name" : "respo_name")} << annBefore
                << "line 6: the SSN cell is empty: the SSN of Jos\u00e9 N\u00fa\u00f1ez on file is kept";
            QTest::addRow("%s, covered rows re-sorted", qPrintable(family))
                << "again-covered-" + QLatin1String(f) + ext << k << cols << before << QStringList{"covered"}
                << QStringLiteral("Kim Lee 400-11-7001 |Ann Lee 400-11-1111 ")
                << "line 2: the birth date 1980-01-02 is not stored beside the SSN of Ann Lee on file, kept";
        }
        QTest::addRow("1095-B, an SSN cleared beside a birth date")
            << "again-cleared-b.csv" << int(ImportKind::GenEmployee)
            << saves::againColumns(false) << before << QStringList{}
            << annBefore << "line 2: the birth date 1980-01-02 is not stored beside the SSN of Ann Lee on file, kept";
    }
    void importedAgainChangesOnlyThePersonMeant()
    {
        QFETCH(QString, fixture);
        QFETCH(int, kind);
        QFETCH(QList<int>, columns);
        QFETCH(QStringList, people);
        QFETCH(QStringList, changed);
        QFETCH(QString, ann);
        QFETCH(QString, told);
        const ImportKind k = ImportKind(kind);
        const bool ale = k == ImportKind::AleEmployee;
        const QStringList tables = saves::tablesOf(k);
        const auto sheet = [](const QString& name) {
            return fw::test::fileBytes(fw::test::TestEnv::fixture(QStringLiteral("import/calc/") + name));
        };
        const auto sepOf = [](const QString& name) {
            return name.endsWith(QLatin1String(".csv")) ? Separator::Comma : Separator::Tab;
        };
        // "First Last|SSN" of everyone stored, by key; Ann's covered rows.
        const auto stored = [&] {
            QMap<int, QString> out;
            const auto add = [&](const auto& r) { out[r.getPK()] = r.getName() + u' ' + r.getLName() + u'|' + r.getSSN(); };
            if (ale)
                for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(m_world.db()))
                    add(r);
            else
                for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(m_world.db()))
                    add(r);
            return out;
        };
        const auto annCovered = [&] {
            QString out;
            const auto rows = [&](const auto& r) {
                for (int row : {1, 2}) {
                    QStringList texts;
                    for (const char* name : {"CName", "CLName", "SSN", "DOB"})
                        for (const auto& f : std::remove_cvref_t<decltype(r)>::fields())
                            if (QLatin1String(f.name) == QLatin1String(name) + QString::number(row))
                                texts << f.get(r).toString();
                    out += texts.join(u' ') + (row == 1 ? QStringLiteral("|") : QString());
                }
            };
            if (ale) {
                for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(m_world.db()))
                    if (r.getName() == QLatin1String("Ann"))
                        rows(r);
            } else {
                for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(m_world.db()))
                    if (r.getName() == QLatin1String("Ann"))
                        rows(r);
            }
            return out;
        };

        const QString first = QStringLiteral("again-before-") + (ale ? u'c' : u'b') + QStringLiteral(".csv");
        ScriptedQuestions seed;
        QCOMPARE(run(k, Separator::Comma, saves::againColumns(ale), sheet(first), seed).stored, 8);
        const QMap<int, QString> was = stored();
        const saves::RawRows rawBefore = saves::rawRows(m_world.db().filePath(), tables);

        const QByteArray edited = sheet(fixture);
        QVERIFY(!edited.isEmpty());
        ScriptedQuestions q;
        q.selectAll = true;
        q.changedAnswer = ChangedSsnChoice{{0, 1, 2, 3, 4, 5, 6, 7}, {}};
        const ImportOutcome o = run(k, sepOf(fixture), columns, edited, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        const saves::RawRows rawAfter = saves::rawRows(m_world.db().filePath(), tables);

        // No one stored twice, and no one renamed or given another's SSN
        // but as the sheet meant it.
        const QMap<int, QString> now = stored();
        QStringList got = now.values(), want = people;
        got.sort();
        want.sort();
        QCOMPARE(got, want);
        for (auto it = was.cbegin(); it != was.cend(); ++it)
            QVERIFY2(now.value(it.key()).section(u'|', 0, 0).section(u' ', 0, 0)
                         == it.value().section(u'|', 0, 0).section(u' ', 0, 0)
                         || people.contains(now.value(it.key())),
                     qPrintable(it.value() + QStringLiteral(" became ") + now.value(it.key())));
        QCOMPARE(annCovered(), ann);
        // The list says why; where a birth date was not stored beside an
        // SSN kept, it does not tell Ann's line of an SSN the line did not give.
        const bool dobBesideKept = told.contains(QLatin1String("is not stored beside"));
        QStringList reasons;
        for (const EmployeeRow& r : std::as_const(q.errorRows)) {
            reasons << QString::number(r.line) + u'|' + r.reason;
            if (dobBesideKept && r.name == QLatin1String("Ann Lee"))
                QVERIFY2(!r.reason.contains(QLatin1String("DOB is not required")), qPrintable(r.reason));
        }
        QVERIFY2(reasons.join(u'\n').contains(told), qPrintable(reasons.join(u'\n')));
        // SQLite: only what the sheet meant changed; the validated marks
        // are the rules' verdicts on the records as stored.
        QStringList columnsChanged = saves::changedColumns(rawBefore, rawAfter);
        if (changed == QStringList{"covered"}) {
            QVERIFY2(!columnsChanged.isEmpty(), "the covered rows were re-sorted");
            for (const QString& c : std::as_const(columnsChanged))
                QVERIFY2(!c.startsWith(tables.first()), qPrintable(c));
        } else {
            QCOMPARE(columnsChanged, changed);
        }
        QCOMPARE(marksUnlikeRules(m_world.db(), k), QStringList{});
        // The box: the rows SQLite added, the people it overwrote and the
        // lines left out are the file's rows.
        int added = 0, changedRows = 0;
        const QMap<qint64, QStringList> mainBefore = rawBefore.value(tables.first());
        const QMap<qint64, QStringList> mainAfter = rawAfter.value(tables.first());
        for (auto it = mainAfter.cbegin(); it != mainAfter.cend(); ++it) {
            added += mainBefore.contains(it.key()) ? 0 : 1;
            changedRows += mainBefore.contains(it.key()) && mainBefore.value(it.key()) != it.value() ? 1 : 0;
        }
        QCOMPARE(o.stored, added);
        QCOMPARE(added, 0);
        QVERIFY2(changedRows <= o.overwritten, qPrintable(QString::number(changedRows)));
        int ssnsChanged = 0;
        for (auto it = was.cbegin(); it != was.cend(); ++it)
            ssnsChanged += it.value().section(u'|', 1) != now.value(it.key()).section(u'|', 1) ? 1 : 0;
        QCOMPARE(o.ssnChanged, ssnsChanged);
        const int rows = int(splitImportLines(decodeImportBytes(edited), sepOf(fixture)).size());
        QCOMPARE(o.stored + o.overwritten + o.leftOut() + int(o.skipped.size()), rows);
        QVERIFY2(q.messages.constLast().startsWith(QStringLiteral("Import Complete|0 new")),
                 qPrintable(q.messages.constLast()));
    }

    // A small Calc sheet imported, then put right in Calc and imported
    // again over the people it stored, some of them e-filed in between:
    // SSNs an earlier import stored a row off, two SSNs exchanged, a
    // 1095-B recipient's SSN given beside her birth date corrected, first
    // and last names chosen the wrong way round (the last two also with
    // each person her own covered individual). Each line is the person
    // its name plainly is: the SSN changes asked are of those people, each
    // answered as the user would, and every answer keeps each person's own
    // record, key and filing ids; no one is renamed, no SSN is given to two
    // people; the question and the box name the e-file and the CORRECTED
    // form due; the box's numbers are the rows SQLite added and changed.
    void importedAgainKeepsEachPersonsRecord_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("efiled");      // the people e-filed between the two imports
        QTest::addColumn<QStringList>("same"); // first names answered as the same person
        QTest::addColumn<QStringList>("added"); // ... as a new person
        QTest::addColumn<QStringList>("asked"); // "name|SSN|on file|SSN on file" in the changed-SSN question
        QTest::addColumn<QStringList>("people"); // "First Last|SSN|birth date" of everyone after
        QTest::addColumn<int>("stillHeld");
        QTest::addColumn<QStringList>("box"); // words the completion box says
        const QStringList rowOffAsked{"Ann Lee|734-12-3456|Ann Lee|734-12-3457",
                                      "Ben Fox|734-12-3457|Ben Fox|734-12-3458",
                                      "Cal Roe|734-12-3458|Cal Roe|734-12-3459"};
        const QStringList exchangedAsked{"Ann Lee|400-11-1111|Ann Lee|400-11-2222",
                                         "Ben Fox|400-11-2222|Ben Fox|400-11-1111"};
        const QStringList exchangedBefore{"Ann Lee|400-11-2222|", "Ben Fox|400-11-1111|", "Cal Roe|400-11-3333|"};
        for (const char* f : {"c", "b"}) {
            const bool ale = *f == 'c';
            const QString family = ale ? QStringLiteral("1095-C") : QStringLiteral("1095-B");
            const QString people = ale ? QStringLiteral("employee") : QStringLiteral("recipient");
            const QString form = QStringLiteral("Form ") + family;
            // Each family reads the one kind of save and imports the other.
            const auto files = [&](const char* name) {
                return std::pair{QStringLiteral("%1-before-%2%3").arg(QLatin1String(name), QLatin1String(f),
                                                                      ale ? ".csv" : ".txt"),
                                 QStringLiteral("%1-after-%2%3").arg(QLatin1String(name), QLatin1String(f),
                                                                     ale ? ".txt" : ".csv")};
            };
            const auto [rowOff0, rowOff1] = files("row-off");
            QTest::addRow("%s: SSNs a row off on file, corrected", qPrintable(family))
                << rowOff0 << rowOff1 << false << QStringList{"Ann", "Ben", "Cal"} << QStringList{} << rowOffAsked
                << QStringList{"Ann Lee|734-12-3456|", "Ben Fox|734-12-3457|", "Cal Roe|734-12-3458|"} << 0
                << QStringList{QStringLiteral("0 new %1(s) imported, 3 %1(s) on file overwritten (3 of them with the "
                                              "SSN changed as you chose), 0 line(s) left out.")
                                   .arg(people)};
            QTest::addRow("%s: a row off after an e-file, Ann answered as new", qPrintable(family))
                << rowOff0 << rowOff1 << true << QStringList{"Ben", "Cal"} << QStringList{"Ann"} << rowOffAsked
                << QStringList{"Ann Lee|734-12-3456|", "Ann Lee|734-12-3457|", "Ben Fox|734-12-3458|",
                               "Cal Roe|734-12-3459|"}
                << 2
                << QStringList{QStringLiteral("Line 2 was added as a new %1 rather than as Ann Lee's SSN changed; Ann "
                                              "Lee's filed record (e-file submission 1 (%2")
                                   .arg(people, ale ? "1094C" : "1094B"),
                               "stays as filed.", "2 asked in \"SSNs Changed in the File\" whose SSN stays another"};
            const auto [exchanged0, exchanged1] = files("exchanged");
            QTest::addRow("%s: two SSNs exchanged after an e-file", qPrintable(family))
                << exchanged0 << exchanged1 << true << QStringList{"Ann", "Ben"} << QStringList{} << exchangedAsked
                << QStringList{"Ann Lee|400-11-1111|", "Ben Fox|400-11-2222|", "Cal Roe|400-11-3333|"} << 0
                << QStringList{QStringLiteral("Ann Lee's SSN changed from 400-11-2222 to 400-11-1111 (line 2); Ann Lee "
                                              "was carried by e-file submission 1 (%1")
                                   .arg(ale ? "1094C" : "1094B"),
                               QStringLiteral("as record 1: a CORRECTED %1 is due for Ann Lee.").arg(form),
                               QStringLiteral("as record 2: a CORRECTED %1 is due for Ben Fox.").arg(form)};
            QTest::addRow("%s: exchanged after an e-file, Ann answered as new", qPrintable(family))
                << exchanged0 << exchanged1 << true << QStringList{"Ben"} << QStringList{"Ann"} << exchangedAsked
                << exchangedBefore << 2 << QStringList{"2 line(s) left out"};
            // Names the e-file carried are changed: a CORRECTED form is due.
            const QString renamed = QStringLiteral("\nA CORRECTED %1 is due for 3 %2s an e-file carried whose "
                                                   "values this import changed:\n    Maria Garcia (line 2, Garcia "
                                                   "Maria on file before)\n    Anh Nguyen (line 3, Nguyen Anh on "
                                                   "file before)\n    Jo Smith (line 4, Smith Jo on file before)\n")
                                        .arg(form, people);
            const auto [swapped0, swapped1] = files("swapped");
            QTest::addRow("%s: first and last names swapped, put right", qPrintable(family))
                << swapped0 << swapped1 << true << QStringList{} << QStringList{} << QStringList{}
                << QStringList{"Maria Garcia|400-11-1111|", "Anh Nguyen|400-11-2222|", "Jo Smith|400-11-3333|"} << 0
                << QStringList{QStringLiteral("3 %1(s) on file overwritten, 0 line(s) left out").arg(people), renamed};
            // The same with each person her own covered individual, as most
            // are: her covered row is no one else's, so it changes with her.
            const auto [swappedSelf0, swappedSelf1] = files("swapped-self");
            QTest::addRow("%s: names swapped, each her own covered individual", qPrintable(family))
                << swappedSelf0 << swappedSelf1 << true << QStringList{} << QStringList{} << QStringList{}
                << QStringList{"Maria Garcia|400-11-1111|", "Anh Nguyen|400-11-2222|", "Jo Smith|400-11-3333|"} << 0
                << QStringList{QStringLiteral("3 %1(s) on file overwritten, 0 line(s) left out").arg(people), renamed};
            const auto [exchangedSelf0, exchangedSelf1] = files("exchanged-self");
            QTest::addRow("%s: exchanged after an e-file, each her own covered individual", qPrintable(family))
                << exchangedSelf0 << exchangedSelf1 << true << QStringList{"Ann", "Ben"} << QStringList{}
                << exchangedAsked << QStringList{"Ann Lee|400-11-1111|", "Ben Fox|400-11-2222|", "Cal Roe|400-11-3333|"}
                << 0
                << QStringList{QStringLiteral("3 %1(s) on file overwritten (2 of them with the SSN changed as you "
                                              "chose), 0 line(s) left out")
                                   .arg(people)};
        }
        const QStringList maxAsked{"Max Poe (born 2001-04-07)|734-12-3490|Max Poe (born 2001-07-04)|"};
        QTest::newRow("1095-B: an SSN given beside a corrected birth date")
            << "born-before-b.csv" << "born-after-b.txt" << false << QStringList{"Max"} << QStringList{} << maxAsked
            << QStringList{"Max Poe|734-12-3490|2001-04-07", "Ann Lee|400-11-1111|"} << 0
            << QStringList{"2 recipient(s) on file overwritten (1 of them with the SSN changed as you chose)"};
        QTest::newRow("1095-B: an SSN beside another birth date, left out")
            << "born-before-b.txt" << "born-after-b.csv" << true << QStringList{} << QStringList{} << maxAsked
            << QStringList{"Max Poe||2001-07-04", "Ann Lee|400-11-1111|"} << 0
            << QStringList{"1 asked in \"SSNs Changed in the File\" and answered neither"};
    }
    void importedAgainKeepsEachPersonsRecord()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, efiled);
        QFETCH(QStringList, same);
        QFETCH(QStringList, added);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, people);
        QFETCH(int, stillHeld);
        QFETCH(QStringList, box);
        const bool ale = before.contains(QLatin1String("-c."));
        const ImportKind k = ale ? ImportKind::AleEmployee : ImportKind::GenEmployee;
        // Each person also her own first covered individual.
        const bool covering = before.contains(QLatin1String("-self-"));
        const QList<int> columns = covering ? saves::coveredColumns(ale)
            : ale                           ? saves::kColumns
                                            : QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 9};
        const QStringList tables = saves::tablesOf(k);
        const auto sheet = [](const QString& name) {
            return fw::test::fileBytes(fw::test::TestEnv::fixture(QStringLiteral("import/calc/") + name));
        };
        const auto sepOf = [](const QString& name) {
            return name.endsWith(QLatin1String(".csv")) ? Separator::Comma : Separator::Tab;
        };
        // Everyone stored, by key: "First Last|SSN|birth date", and the
        // filing ids "record|submission|filed".
        const auto stored = [&](QMap<int, QString>* filing) {
            QMap<int, QString> out;
            const auto add = [&](const auto& r) {
                out[r.getPK()] = r.getName() + u' ' + r.getLName() + u'|' + r.getSSN() + u'|' + r.getDOB();
                if (filing)
                    (*filing)[r.getPK()] =
                        QStringLiteral("%1|%2|%3").arg(r.getRecordID()).arg(r.getSubmissionID()).arg(r.getFiled());
            };
            if (ale)
                for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(m_world.db()))
                    add(r);
            else
                for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(m_world.db()))
                    add(r);
            return out;
        };

        ScriptedQuestions seed;
        const QByteArray first = sheet(before);
        QVERIFY(!first.isEmpty());
        QCOMPARE(int(run(k, sepOf(before), columns, first, seed).end), int(ImportEnd::Completed));
        QMap<int, QString> filingBefore;
        const QMap<int, QString> was = stored(&filingBefore);
        QCOMPARE(was.size(), 3 - (before.startsWith(QLatin1String("born")) ? 1 : 0));
        const QString efile = QStringLiteral("%1_Request_BB001_20260105T101500000Z.xml").arg(ale ? "1094C" : "1094B");
        if (efiled) {
            // As the e-file's run stores it: each record numbered in the
            // order of the keys, and the e-file kept.
            const fw::FormFamily family = ale ? fw::FormFamily::ALE : fw::FormFamily::GEN;
            const QList<int> keys = was.keys();
            QVERIFY(ale ? m_world.db().UpdateRecs_FilingIds_C(keys, 0, 1, 1, false)
                        : m_world.db().UpdateRecs_FilingIds_B(keys, 0, 1, 1, false));
            fw::KeptEFile e;
            e.submission = 1;
            e.kind = fw::Filing::RealRun;
            e.firstRecord = 1;
            e.records = int(keys.size());
            e.fileName = efile;
            e.made = QDateTime(QDate(2026, 1, 5), QTime(10, 15), QTimeZone::utc());
            QVERIFY(m_world.db().keepEFile(family, 0, e));
            filingBefore.clear();
            stored(&filingBefore);
        }
        const saves::RawRows rawBefore = saves::rawRows(m_world.db().filePath(), tables);

        // Answered by the name of each row asked.
        struct ByName : ScriptedQuestions {
            QStringList same, added;
            std::optional<ChangedSsnChoice> chooseChangedSsns(const QList<ChangedSsnRow>& rows) override
            {
                changedRows = rows;
                ChangedSsnChoice c;
                for (qsizetype i = 0; i < rows.size(); ++i) {
                    const QString first = rows.at(i).line.name.section(u' ', 0, 0);
                    if (same.contains(first))
                        c.samePerson << int(i);
                    if (added.contains(first))
                        c.newPerson << int(i);
                }
                return c;
            }
        } q;
        q.selectAll = true;
        q.same = same;
        q.added = added;
        const QByteArray edited = sheet(after);
        QVERIFY(!edited.isEmpty());
        const ImportOutcome o = run(k, sepOf(after), columns, edited, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));

        // Asked of the people the lines name, the e-file named where one carried them.
        QStringList shown;
        for (const ChangedSsnRow& r : std::as_const(q.changedRows)) {
            shown << QStringList{r.line.name, r.ssn, r.onFile, r.onFileSsn}.join(u'|');
            QCOMPARE(r.filedIn.isEmpty(), !efiled);
            QVERIFY2(r.line.covered.isEmpty(), qPrintable(r.line.reason));
            if (efiled) {
                QVERIFY2(r.filedIn.contains(efile), qPrintable(r.filedIn));
                QVERIFY2(r.line.reason.contains(QLatin1String("a CORRECTED")), qPrintable(r.line.reason));
            }
        }
        shown.sort();
        QCOMPARE(shown, asked);
        for (const EmployeeRow& r : std::as_const(q.conflictRows))
            QVERIFY2(!r.apart, qPrintable(r.name + QStringLiteral(": ") + r.reason));

        // Everyone as meant; each key is still its person's, with that
        // person's own filing ids.
        QMap<int, QString> filingAfter;
        const QMap<int, QString> now = stored(&filingAfter);
        QStringList got = now.values(), want = people;
        got.sort();
        want.sort();
        QCOMPARE(got, want);
        int ssnsChanged = 0;
        QSet<QString> ssns;
        for (auto it = was.cbegin(); it != was.cend(); ++it) {
            const QString name = it.value().section(u'|', 0, 0), nameNow = now.value(it.key()).section(u'|', 0, 0);
            QVERIFY2(name == nameNow || (name.section(u' ', 0, 0) == nameNow.section(u' ', 1, 1)
                                         && name.section(u' ', 1, 1) == nameNow.section(u' ', 0, 0)),
                     qPrintable(name + QStringLiteral(" became ") + nameNow));
            QCOMPARE(filingAfter.value(it.key()), filingBefore.value(it.key()));
            ssnsChanged += it.value().section(u'|', 1, 1) != now.value(it.key()).section(u'|', 1, 1) ? 1 : 0;
        }
        for (const QString& p : now) {
            const QString ssn = p.section(u'|', 1, 1);
            QVERIFY2(ssn.isEmpty() || !ssns.contains(ssn), qPrintable(ssn + QStringLiteral(" held twice")));
            ssns.insert(ssn);
        }
        if (covering) {
            // Each her own covered individual still, her names and SSN.
            QStringList self;
            for (const QString& p : std::as_const(people)) {
                const QString name = p.section(u'|', 0, 0);
                self << QStringList{name.section(u' ', 0, 0),
                                    nameKey(name.section(u' ', 0, 0)) + u' ' + nameKey(name.section(u' ', 1, 1)),
                                    p.section(u'|', 1, 1), QStringLiteral("1")}
                            .join(u'|');
            }
            self.sort();
            QCOMPARE(ale ? saves::coveredPeople<RecipientALEInfo>(m_world.db())
                         : saves::coveredPeople<RecipientGENInfo>(m_world.db()),
                     self);
        }
        QCOMPARE(o.ssnChanged, ssnsChanged);
        QCOMPARE(o.ssnStillHeld, stillHeld);
        QCOMPARE(marksUnlikeRules(m_world.db(), k), QStringList{});

        // The box: the rows SQLite added and changed, the file's rows, and
        // what is due for those an e-file carried.
        const saves::RawRows rawAfter = saves::rawRows(m_world.db().filePath(), tables);
        int addedRows = 0, changedRows = 0;
        const QMap<qint64, QStringList> mainBefore = rawBefore.value(tables.first());
        for (auto it = rawAfter.value(tables.first()).cbegin(); it != rawAfter.value(tables.first()).cend(); ++it) {
            addedRows += mainBefore.contains(it.key()) ? 0 : 1;
            changedRows += mainBefore.contains(it.key()) && mainBefore.value(it.key()) != it.value() ? 1 : 0;
        }
        QCOMPARE(o.stored, addedRows);
        QVERIFY2(changedRows <= o.overwritten && ssnsChanged <= changedRows, qPrintable(QString::number(changedRows)));
        const int rows = int(splitImportLines(decodeImportBytes(edited), sepOf(after)).size());
        QCOMPARE(o.stored + o.overwritten + o.leftOut() + int(o.skipped.size()), rows);
        const QString told = q.messages.constLast();
        QVERIFY2(told.startsWith(QStringLiteral("Import Complete|%1 new").arg(o.stored)), qPrintable(told));
        for (const QString& words : std::as_const(box))
            QVERIFY2(told.contains(words), qPrintable(told));
        // Due for those an e-file carried whose SSN or names changed, and no one else.
        QCOMPARE(told.contains(QLatin1String("CORRECTED")),
                 efiled && (o.ssnChanged > 0 || before.startsWith(QLatin1String("swapped"))));
    }

    // Families imported (tests/fixtures/import/calc, "covered-before"),
    // their covered individuals' SSNs then gone astray in Calc and the sheet
    // imported again over them: an SSN a row off corrected, a covered SSN
    // column sorted alone across two employees, two rows' SSNs exchanged.
    // Each such line is shown apart in the conflict list, each covered
    // individual it would give another's SSN under it with the name on file
    // beside the sheet's; Select All leaves it, and every covered person
    // keeps her own SSN. Ticked on its own, a line does what its row says:
    // its covered individuals take the SSNs beside their names, and no
    // other employee changes. The same people written another way (capitals,
    // no accent, a stepchild on file under two employees) and rows moved
    // whole with their SSNs are no one else. Each time the box adds up to
    // the rows SQLite added and changed.
    void coveredSsnsOfOthersAreShownApart_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("apart"); // "line|covered name|on file|whose row, where another's"
        QTest::addColumn<QString>("told");      // in a row of the error list, "" for none expected
        const int gen = int(ImportKind::GenEmployee), ale = int(ImportKind::AleEmployee);
        QTest::newRow("1095-B, an SSN a row off corrected")
            << "covered-row-off-b.txt" << gen << QStringList{"2|Ben Lee|Ann Lee|", "2|Cal Lee|Ben Lee|"}
            << "line 2: its covered individual Ben Lee (row 2) is given the SSN 500-11-3457, which is Ann Lee's on "
               "file (covered row 1); its covered individual Cal Lee (row 3) is given the SSN 500-11-3458";
        QTest::newRow("1095-B, a covered SSN column sorted alone")
            << "covered-sorted-b.csv" << gen << QStringList{"2|Ann Lee|Gus Kim|Gus Kim", "4|Gus Kim|Ann Lee|Joe Lee"}
            << "2 lines give a covered individual the SSN of another covered individual on file: each overwrites the "
               "one on file only where you choose it itself in what follows, rows 2 and 4";
        QTest::newRow("1095-C, two rows' SSNs exchanged")
            << "covered-exchanged-c.csv" << ale << QStringList{"2|Ann Lee|Ben Lee|", "2|Ben Lee|Ann Lee|"}
            << "its covered individual Ann Lee (row 1) is given the SSN 500-11-3458, which is Ben Lee's on file";
        QTest::newRow("1095-C, rows moved with their SSNs")
            << "covered-moved-c.txt" << ale << QStringList{} << "";
        QTest::newRow("1095-B, the same people written another way")
            << "covered-again-b.txt" << gen << QStringList{} << "";
        QTest::newRow("1095-C, the same people written another way")
            << "covered-again-c.csv" << ale << QStringList{} << "";
    }
    void coveredSsnsOfOthersAreShownApart()
    {
        QFETCH(QString, fixture);
        QFETCH(int, kind);
        QFETCH(QStringList, apart);
        QFETCH(QString, told);
        const ImportKind k = ImportKind(kind);
        const bool ale = k == ImportKind::AleEmployee;
        const QStringList tables = saves::tablesOf(k);
        const QList<int> columns = saves::coveredColumns(ale);
        const Separator sep = fixture.endsWith(QLatin1String(".csv")) ? Separator::Comma : Separator::Tab;
        const QByteArray edited =
            fw::test::fileBytes(fw::test::TestEnv::fixture(QStringLiteral("import/calc/") + fixture));
        const QByteArray first = fw::test::fileBytes(fw::test::TestEnv::fixture(
            QStringLiteral("import/calc/covered-before-") + (ale ? u'c' : u'b') + QStringLiteral(".csv")));
        QVERIFY(!edited.isEmpty() && !first.isEmpty());
        const QList<ImportLine> lines = splitImportLines(decodeImportBytes(edited), sep);
        const auto people = [&] {
            return ale ? saves::coveredPeople<RecipientALEInfo>(m_world.db())
                       : saves::coveredPeople<RecipientGENInfo>(m_world.db());
        };
        const auto keyOf = [&](const QString& firstName) {
            if (ale) {
                for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(m_world.db()))
                    if (r.getName() == firstName)
                        return qint64(r.getPK());
            } else {
                for (const RecipientGENInfo& r : storedEmployees<RecipientGENInfo>(m_world.db()))
                    if (r.getName() == firstName)
                        return qint64(r.getPK());
            }
            return qint64(-1);
        };
        // A fresh company file holding the families as first imported.
        const auto seed = [&] {
            m_world.close();
            ScriptedQuestions q;
            return m_world.open() && run(k, Separator::Comma, columns, first, q).stored == 3;
        };
        // The box against SQLite: what it added and changed, and the file's rows.
        const auto boxAddsUp = [&](const ImportOutcome& o, const saves::RawRows& before, const saves::RawRows& after) {
            const QList<qint64> changed = saves::ownersChanged(before, after, tables);
            int added = 0;
            for (qint64 key : before.value(tables.first()).keys() + after.value(tables.first()).keys())
                added += before.value(tables.first()).contains(key) ? 0 : 1;
            if (o.end == ImportEnd::Completed && o.stored == added && added == 0
                && int(changed.size()) <= o.overwritten
                && o.stored + o.overwritten + o.leftOut() + int(o.skipped.size()) == int(lines.size()))
                return QString();
            return QStringLiteral("ended %1; %2 new, %3 added; %4 overwritten, %5 changed; %6 left out, %7 skipped "
                                  "of %8 rows")
                .arg(int(o.end))
                .arg(o.stored)
                .arg(added)
                .arg(o.overwritten)
                .arg(changed.size())
                .arg(o.leftOut())
                .arg(o.skipped.size())
                .arg(lines.size());
        };

        QVERIFY(seed());
        const QStringList before = people();
        const saves::RawRows rawBefore = saves::rawRows(m_world.db().filePath(), tables);

        // Select All and OK.
        ScriptedQuestions q;
        q.selectAll = true;
        const ImportOutcome o = run(k, sep, columns, edited, q);
        const saves::RawRows rawAfter = saves::rawRows(m_world.db().filePath(), tables);
        QStringList shown;
        QList<int> apartRows;
        QList<qint64> apartOwners;
        for (qsizetype i = 0; i < q.conflictRows.size(); ++i) {
            const EmployeeRow& r = q.conflictRows.at(i);
            QVERIFY2(r.apart == !r.covered.isEmpty(), qPrintable(r.reason));
            if (!r.apart)
                continue;
            apartRows << int(i);
            apartOwners << keyOf(r.name.section(u' ', 0, 0));
            QVERIFY2(r.onFile == r.name, qPrintable(r.onFile));
            for (const CoveredApart& a : r.covered)
                shown << QStringLiteral("%1|%2|%3|%4").arg(r.line).arg(a.name, a.onFile, a.onFileOf);
        }
        shown.sort();
        QCOMPARE(shown, apart);
        QStringList reasons;
        for (const EmployeeRow& r : std::as_const(q.errorRows))
            reasons << r.reason;
        if (!told.isEmpty())
            QVERIFY2(reasons.join(u'\n').contains(told), qPrintable(reasons.join(u'\n')));
        // Every covered person keeps her own SSN; those shown apart change nowhere.
        QCOMPARE(people(), before);
        for (qint64 owner : saves::ownersChanged(rawBefore, rawAfter, tables))
            QVERIFY2(!apartOwners.contains(owner), qPrintable(QString::number(owner)));
        QCOMPARE(boxAddsUp(o, rawBefore, rawAfter), QString());
        QCOMPARE(o.notChosen, int(apartRows.size()));
        QCOMPARE(marksUnlikeRules(m_world.db(), k), QStringList{});

        // Each line shown apart ticked alone, over the families as first imported.
        for (qsizetype i = 0; i < apartRows.size(); ++i) {
            QVERIFY(seed());
            const saves::RawRows was = saves::rawRows(m_world.db().filePath(), tables);
            ScriptedQuestions tick;
            tick.conflictAnswer = QList<int>{apartRows.at(i)};
            const ImportOutcome t = run(k, sep, columns, edited, tick);
            const EmployeeRow& row = tick.conflictRows.value(apartRows.at(i));
            const QString employee = row.name.section(u' ', 0, 0);
            QVERIFY(row.apart && row.reason.contains(QLatin1String("ticked, %1 is overwritten with this line, "
                                                                   "each covered individual taking the SSN beside "
                                                                   "the name")
                                                         .arg(row.onFile)));
            // Its covered individuals as the sheet gives them; everyone else's as before.
            QStringList want;
            for (const QString& p : before)
                if (p.section(u'|', 0, 0) != employee)
                    want << p;
            const QStringList cells = lines.value(row.line - 1).fields;
            for (int c = 9; c + 4 < cells.size(); c += 5)
                if (!cells.at(c).isEmpty())
                    want << QStringList{employee, nameKey(cells.at(c)) + u' ' + nameKey(cells.at(c + 1)),
                                        cells.at(c + 2), cells.at(c + 4)}
                                .join(u'|');
            want.sort();
            QCOMPARE(people(), want);
            const saves::RawRows now = saves::rawRows(m_world.db().filePath(), tables);
            QCOMPARE(saves::ownersChanged(was, now, tables), QList<qint64>{keyOf(employee)});
            QCOMPARE(boxAddsUp(t, was, now), QString());
            QCOMPARE(t.overwritten, 1);
            QCOMPARE(marksUnlikeRules(m_world.db(), k), QStringList{});
        }
    }

    // A client of 41 whose SSN column a spreadsheet showed with thousands
    // separators, one SSN not known yet: the one failure is listed first,
    // and the 40 numbers read are one note for the column, counted, with
    // their rows.
    void groupedColumnToldOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("columns");
        QTest::newRow("1095-C") << int(ImportKind::AleEmployee) << saves::kColumns;
        QTest::newRow("1095-B") << int(ImportKind::GenEmployee) << QList<int>{0, 2, 3, 4, 5, 6, 7};
    }
    void groupedColumnToldOnce()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, columns);
        const ImportKind k = ImportKind(kind);
        const QByteArray sheet = fw::test::fileBytes(fw::test::TestEnv::fixture(QStringLiteral("import/calc/ssn-grouped-41.csv")));
        ScriptedQuestions q;
        QCOMPARE(int(run(k, Separator::Comma, columns, sheet, q).stored), 41);
        QStringList notes;
        qsizetype firstNote = -1, lastFailure = -1;
        for (qsizetype i = 0; i < q.errorRows.size(); ++i) {
            const EmployeeRow& r = q.errorRows.at(i);
            if (r.note) {
                notes << QStringLiteral("%1|%2|%3").arg(r.line).arg(r.field, r.reason);
                firstNote = firstNote < 0 ? i : firstNote;
            } else {
                lastFailure = i;
            }
        }
        QCOMPARE(notes, QStringList{QStringLiteral("2|%1|40 SSNs written with thousands separators were read as the "
                                                   "numbers, rows 2\u201320 and 22\u201342")
                                        .arg(captions(k).at(kEmployeeSsnPosition))});
        QVERIFY(lastFailure < firstNote);
        const auto tom = std::find_if(q.errorRows.cbegin(), q.errorRows.cend(), [](const EmployeeRow& r) {
            return r.line == 21 && r.reason.contains(QLatin1String("SSN"));
        });
        QVERIFY2(tom != q.errorRows.cend(), qPrintable(q.errorRows.value(0).reason));
        QCOMPARE(tom->name, QStringLiteral("Tom Diaz"));
    }

    // People on file imported again from a sheet that shows their SSNs in
    // scientific notation, two of them alike ("9.00521E+08"): each line is
    // the one employee its name and the digits still shown name, none is
    // added or dropped, and the list shows each one's true last four. A
    // line whose digits are no SSN of its namesake on file is left out.
    void scientificSsnsOverPeopleOnFile()
    {
        const QList<int> columns{0, 2, 3, 4, 5, 6, 7};
        ScriptedQuestions first;
        QCOMPARE(run(ImportKind::AleEmployee, Separator::Comma, columns,
                     "Ann,Lee,1 Elm St,Austin,TX,78701,900-52-1234\n"
                     "Bob,Ray,2 Oak St,Dallas,TX,75201,900-52-1456\n"
                     "Cal,Fox,3 Ash St,Waco,TX,76701,012-34-5678\n"
                     "Dee,Orr,4 Fir St,Tyler,TX,75701,400-11-4444\n"
                     "Eve,Ng,5 Elm St,Ely,NV,89301,400-11-5555\n",
                     first)
                     .stored,
                 5);
        ScriptedQuestions q;
        q.conflictAnswer = QList<int>{0, 1, 2, 3};
        const ImportOutcome o = run(ImportKind::AleEmployee, Separator::Comma, columns,
                                    "Ann,Lee,9 New St,Austin,TX,78701,9.00521E+08\n"
                                    "Bob,Ray,9 New St,Dallas,TX,75201,9.00521E+08\n"
                                    "Cal,Fox,9 New St,Waco,TX,76701,1.23457E+07\n"
                                    "Dee,Orr,9 New St,Tyler,TX,75701,4.00114E+08\n"
                                    "Eve,Ng,9 New St,Ely,NV,89301,9.99999E+08\n",
                                    q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QStringList offered;
        for (const EmployeeRow& r : q.conflictRows)
            offered << r.name + QLatin1Char('|') + r.ssnLast4;
        QCOMPARE(offered, (QStringList{"Ann Lee|1234", "Bob Ray|1456", "Cal Fox|5678", "Dee Orr|4444"}));
        QCOMPARE(o.overwritten, 4);
        QCOMPARE(o.stored, 0);
        QCOMPARE(o.unreadableSsn, 1); // Eve
        QStringList stored;
        for (const RecipientALEInfo& r : storedEmployees<RecipientALEInfo>(m_world.db()))
            stored << QStringLiteral("%1|%2|%3").arg(r.getName(), r.getSSN(), r.getStreet());
        QCOMPARE(stored, (QStringList{"Ann|900-52-1234|9 New St", "Bob|900-52-1456|9 New St", "Cal|012-34-5678|9 New St",
                                      "Dee|400-11-4444|9 New St", "Eve|400-11-5555|5 Elm St"}));
        const auto eve = std::find_if(q.errorRows.cbegin(), q.errorRows.cend(),
                                      [](const EmployeeRow& r) { return r.name == QLatin1String("Eve Ng"); });
        QVERIFY(eve != q.errorRows.cend());
        QCOMPARE(eve->ssnLast4, QString());
        QVERIFY2(eve->reason.contains(QLatin1String("no employee on file has its name and an SSN it could show")),
                 qPrintable(eve->reason));
    }

    // People on file imported again from a sheet whose cells cannot give
    // some values: an error value in a city, a ZIP and an SSN, SSNs and a
    // ZIP whose leading zeros were dropped (the employee's and a covered
    // individual's), an SSN in scientific notation, an amount cut in two in
    // a middle column. Everyone is overwritten (each street is new) and no
    // one added, and SQLite holds every other value byte for byte as before.
    void overwritesKeepWhatCellsCannotGive_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("1095-C") << int(ImportKind::AleEmployee);
        QTest::newRow("1095-B") << int(ImportKind::GenEmployee);
    }
    void overwritesKeepWhatCellsCannotGive()
    {
        QFETCH(int, kind);
        const ImportKind k = ImportKind(kind);
        const bool ale = k == ImportKind::AleEmployee;
        // First, last, street, city, state, ZIP, SSN, then (1095-C) the
        // all-year offer, contribution and the age, or (1095-B) the origin,
        // then covered individual 1's first and last name, SSN and all 12
        // months.
        const int covered = ale ? 63 : 11;
        QList<int> columns{0, 2, 3, 4, 5, 6, 7};
        columns += ale ? QList<int>{10, 11, 9} : QList<int>{9};
        columns += {covered, covered + 2, covered + 3, covered + 5};
        auto person = [&](const char* first, const char* last, const char* street, const char* city, const char* state,
                          const char* zip, const char* ssn, const char* amount, const char* kidSsn) {
            QStringList row{first, last, street, city, state, zip, ssn};
            row += ale ? QStringList{"1E", amount, "45"} : QStringList{"B"};
            row += QStringList{"Kid", last, kidSsn, "1"};
            return row;
        };
        const QList<QStringList> onFile{
            person("Ann", "Lee", "1 Elm St", "Dayton", "OH", "45402", "400-11-1111", "95.00", "400-11-5551"),
            person("Bob", "Ray", "2 Oak St", "Austin", "TX", "78703", "400-11-2222", "95.00", "400-11-5552"),
            person("Cal", "Fox", "3 Ash St", "Boston", "MA", "02134", "012-34-5678", "95.00", "001-23-4567"),
            person("Dee", "Orr", "4 Fir St", "Tyler", "TX", "75701", "400-11-4444", "1,234.56", "400-11-5554"),
            person("Fay", "Ng", "5 Elm St", "Waco", "TX", "76701", "400-11-2108", "95.00", "400-11-5556")};
        ScriptedQuestions first;
        const ImportOutcome stored = run(k, Separator::Comma, columns, calcText(onFile, ','), first);
        QCOMPARE(stored.stored, 5);
        QVERIFY2(first.errorRows.isEmpty(), qPrintable(first.errorRows.value(0).reason));

        QList<QStringList> again{
            person("Ann", "Lee", "9 New St", "#N/A", "OH", "#REF!", "400-11-1111", "95.00", "400-11-5551"),
            person("Bob", "Ray", "9 New St", "Austin", "TX", "78703", "#N/A", "95.00", "400-11-5552"),
            person("Cal", "Fox", "9 New St", "Boston", "MA", "2134", "12345678", "95.00", "1234567"),
            person("Dee", "Orr", "9 New St", "Tyler", "TX", "75701", "400-11-4444", "1,234.56", "400-11-5554"),
            person("Fay", "Ng", "9 New St", "Waco", "TX", "76701", "4.00112E+08", "95.00", "400-11-5556")};
        QByteArray bytes = calcText(again, ',');
        if (ale)
            bytes.replace("\"1,234.56\"", "1,234.56"); // written unquoted, as programs do: cut in two
        const QStringList tables = saves::tablesOf(k);
        const saves::RawRows before = saves::rawRows(m_world.db().filePath(), tables);
        QVERIFY(!before.value(tables.first()).isEmpty());
        ScriptedQuestions q;
        q.conflictAnswer = QList<int>{0, 1, 2, 3, 4};
        const ImportOutcome o = run(k, Separator::Comma, columns, bytes, q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(q.conflictRows.size(), 5);
        QCOMPARE(o.overwritten, 5);
        QCOMPARE(o.stored, 0);
        // Only the streets (and whether each passes the checks) changed.
        const QString street = ale ? QStringLiteral("recipient_C_1.Address") : QStringLiteral("recipient_B_1.street");
        const QString validated = tables.first() + QStringLiteral(".validated");
        QStringList changed = saves::changedColumns(before, saves::rawRows(m_world.db().filePath(), tables));
        changed.removeAll(validated);
        QCOMPARE(changed, QStringList{street});
        // The list names every cell that kept the value on file, and what
        // was taken for the zeros given back.
        QStringList told;
        for (const EmployeeRow& r : q.errorRows)
            if (r.reason.contains(QLatin1String("the value on file is kept"))
                || r.reason.contains(QLatin1String("a spreadsheet dropped its leading zeros")))
                told << QStringLiteral("%1|%2").arg(r.name, r.field);
        const QStringList capsOf = caps(k, columns);
        const QString kidSsn = captions(k).at(covered + 3);
        QStringList want{"Ann Lee|" + capsOf.at(3), "Ann Lee|" + capsOf.at(5), "Bob Ray|" + capsOf.at(6),
                         "Cal Fox|" + capsOf.at(5), "Cal Fox|" + capsOf.at(6), "Cal Fox|" + kidSsn,
                         "Fay Ng|" + capsOf.at(6)};
        if (ale)
            want << "Dee Orr|" + capsOf.at(8);
        want.sort();
        told.sort();
        QCOMPARE(told, want);
        // A value kept on file leaves the record as the rules judge it: each
        // is marked validated exactly when they pass it as stored.
        int passing = 0;
        QCOMPARE(marksUnlikeRules(m_world.db(), k, &passing), QStringList{});
        QCOMPARE(passing, 5);
        QCOMPARE(o.validated, 5);
    }

    // A covered individual's value is kept on file only where the row on
    // file holds the same person: where the sheet's rows moved (Tom now
    // first, Kim second), a cell that gives no SSN never gives Tom Kim's.
    void coveredValuesAreKeptOnlyForTheSamePerson_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("first"); // row 1's first name in the sheet
        QTest::addColumn<QString>("cell");  // its SSN cell
        QTest::addColumn<QString>("ssn");   // row 1's SSN after
        QTest::addColumn<QString>("told");  // of the cell, in the list ("" for nothing)
        for (int k : {int(ImportKind::AleEmployee), int(ImportKind::GenEmployee)}) {
            const char* family = k == int(ImportKind::AleEmployee) ? "1095-C" : "1095-B";
            QTest::addRow("%s, Tom, an error value", family)
                << k << "Tom" << "#N/A" << "" << "\"#N/A\" is a spreadsheet's error value";
            QTest::addRow("%s, Tom, a placeholder", family) << k << "Tom" << "pending" << "pending" << "";
            QTest::addRow("%s, Tom, dropped zeros", family) << k << "Tom" << "12345678" << "12345678" << "";
            QTest::addRow("%s, Kim, an error value", family)
                << k << "Kim" << "#N/A" << "400-11-5551" << "so the value on file is kept";
        }
    }
    void coveredValuesAreKeptOnlyForTheSamePerson()
    {
        QFETCH(int, kind);
        QFETCH(QString, first);
        QFETCH(QString, cell);
        QFETCH(QString, ssn);
        QFETCH(QString, told);
        const ImportKind k = ImportKind(kind);
        const bool ale = k == ImportKind::AleEmployee;
        const int covered = ale ? 63 : 11;
        QList<int> columns{0, 2, 3, 4, 5, 6, 7};
        columns += ale ? QList<int>{10, 11} : QList<int>{9};
        for (int row = 0; row < 2; ++row)
            columns += {covered + 18 * row, covered + 18 * row + 2, covered + 18 * row + 3, covered + 18 * row + 5};
        const QStringList ann = QStringList{"Ann", "Lee", "1 Elm St", "Dayton", "OH", "45402", "400-11-1111"}
            + (ale ? QStringList{"1E", "95.00"} : QStringList{"B"});
        ScriptedQuestions seed;
        QCOMPARE(run(k, Separator::Comma, columns,
                     calcText({ann + QStringList{"Kim", "Lee", "400-11-5551", "1", "", "", "", ""}}, ','), seed)
                     .stored,
                 1);
        const QStringList second = first == QLatin1String("Kim") ? QStringList{"", "", "", ""}
                                                                 : QStringList{"Kim", "Lee", "400-11-5551", "1"};
        ScriptedQuestions q;
        q.conflictAnswer = QList<int>{0};
        const ImportOutcome o =
            run(k, Separator::Comma, columns, calcText({ann + QStringList{first, "Lee", cell, "1"} + second}, ','), q);
        QCOMPARE(o.overwritten, 1);
        QString got;
        if (ale) {
            const RecipientALEInfo r = storedEmployees<RecipientALEInfo>(m_world.db()).value(0);
            QCOMPARE(r.getCName1(), first);
            got = r.getSSN1();
        } else {
            const RecipientGENInfo r = storedEmployees<RecipientGENInfo>(m_world.db()).value(0);
            QCOMPARE(r.getCName1(), first);
            got = r.getSSN1();
        }
        QCOMPARE(got, ssn);
        const QString column = captions(k).at(covered + 3);
        QStringList listed;
        for (const EmployeeRow& r : q.errorRows)
            if (r.field == column)
                listed << r.reason;
        if (told.isEmpty())
            QVERIFY2(listed.isEmpty(), qPrintable(listed.join(u'\n')));
        else
            QVERIFY2(listed.size() == 1 && listed.first().contains(told), qPrintable(listed.join(u'\n')));
        QCOMPARE(marksUnlikeRules(m_world.db(), k), QStringList{});
    }
};

FW_TEST_GUILESS_MAIN(TestSpreadsheetSaves)
#include "tst_spreadsheetsaves.moc"
