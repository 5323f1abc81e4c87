// What the employee import stores and refuses, through the whole run against
// temporary company databases: an overwrite stores what a fresh import of the
// same file stores, files still being written or cut short are refused with
// nothing stored, heading lines, empty covered rows, duplicate SSNs and the
// list of every failure of a line.
#include "import/EmployeeImport.h"
#include "import/EmployeeMapping.h"
#include "import/ImportCaptions.h"
#include "tests/import/ImportCaps.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace fw::import;

namespace {

// What a column of either employee list holds.
enum class Col {
    First, Middle, Last, Street, City, State, Zip, Ssn, Dob, StartMonth, Age, Offer, Amount, Harbor, Box, Origin,
    Country, CovFirst, CovMiddle, CovLast, CovSsn, CovDob, CovBox,
};

Col columnOf(ImportKind kind, int p)
{
    const bool ale = kind == ImportKind::AleEmployee;
    const int covStart = ale ? 63 : 11, covRows = ale ? 13 : 18;
    if (p >= covStart && p < covStart + 18 * covRows) {
        static const Col row[] = {Col::CovFirst, Col::CovMiddle, Col::CovLast, Col::CovSsn, Col::CovDob};
        const int j = (p - covStart) % 18;
        return j < 5 ? row[j] : Col::CovBox;
    }
    if (ale && p >= 10 && p <= 61) {
        static const Col group[] = {Col::Offer, Col::Amount, Col::Harbor, Col::Zip};
        return group[(p - 10) % 4];
    }
    static const Col own[] = {Col::First, Col::Middle, Col::Last, Col::Street, Col::City, Col::State, Col::Zip, Col::Ssn};
    if (p < 8)
        return own[p];
    if (ale)
        return p == 8 ? Col::StartMonth : p == 9 ? Col::Age : p == 297 ? Col::Country : Col::Box;
    return p == 8 ? Col::Dob : p == 9 ? Col::Origin : p == 335 ? Col::Country : Col::Box;
}

// The cell of employee i in file A (version -1) or in one of the ways file
// B changes it (version 0 to 5). The first name and the SSN stay filled: the
// SSN finds the employee on file.
QByteArray cell(Col c, int i, int version)
{
    const QByteArray n = QByteArray::number(i);
    if (c == Col::First)
        return version < 0 ? "First" + n + " Q" : "Neu" + n; // without a middle-name column "Q" is the middle name
    if (c == Col::Ssn)
        return QByteArray::number(123450001 + i);
    switch (version) {
    case 1: // emptied: every cell cleared
        return QByteArray();
    case 2: // values that are none: kept as given, listed
        switch (c) {
        case Col::Offer: return "1Z";
        case Col::Harbor: return "2Z";
        case Col::Amount: return "\"9,50\"";
        case Col::Box: case Col::CovBox: return "x";
        case Col::StartMonth: return "x";
        case Col::Age: return "4x5";
        case Col::State: return "Nowhere";
        case Col::Dob: case Col::CovDob: return "1985-13-45";
        case Col::Origin: return "Q";
        default: break;
        }
        break;
    case 3: // short forms of codes and amounts
        switch (c) {
        case Col::Offer: return "E";
        case Col::Harbor: return "C";
        case Col::Amount: return "\"12,345\"";
        default: break;
        }
        break;
    case 5: // codes that say none, a dollar sign, boxes cleared, no covered individual
        switch (c) {
        case Col::Offer: case Col::Harbor: return "None";
        case Col::Amount: return "\"$1,234.56\"";
        case Col::Box: return "0";
        case Col::CovFirst: case Col::CovMiddle: case Col::CovLast: case Col::CovSsn: case Col::CovDob: return "";
        case Col::CovBox: return "0";
        default: break;
        }
        break;
    default:
        break;
    }
    const bool a = version < 0 || version == 4; // version 4 leaves the employee as file A has it
    switch (c) {
    case Col::Middle: return a ? "Q" : "R";
    case Col::Last: return "Last" + n;
    case Col::Street: return n + (a ? " Main Street" : " Oak Road");
    case Col::City: return a ? "Austin" : "Dallas";
    case Col::State: return a ? "TX" : "Ohio";
    case Col::Zip: return a ? "75001" : "43004-1234";
    case Col::Dob: return a ? "1980-01-02" : "1981-03-04";
    case Col::StartMonth: return a ? "01" : "02";
    case Col::Age: return a ? "45" : "46";
    case Col::Offer: return a ? "1E" : "1B";
    case Col::Amount: return a ? "99.50" : "\"$1,099.50\"";
    case Col::Harbor: return a ? "2C" : "2A";
    case Col::Box: return a ? "1" : "0";
    case Col::Origin: return a ? "A" : "B";
    case Col::Country: return a ? "US" : "";
    case Col::CovFirst: return a ? "Kid" : "Tot";
    case Col::CovMiddle: return a ? "K" : "T";
    case Col::CovLast: return "Kidlast";
    case Col::CovSsn: return QByteArray::number(234560001 + i);
    case Col::CovDob: return "";
    case Col::CovBox: return a ? "1" : "";
    default: return "?";
    }
}

QStringList rowsText(const QList<EmployeeRow>& rows)
{
    QStringList out;
    for (const EmployeeRow& r : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5").arg(r.line).arg(r.name, r.ssnLast4, r.field, r.reason);
    return out;
}

QStringList reasonsOf(const QList<EmployeeRow>& rows)
{
    QStringList out;
    for (const EmployeeRow& r : rows)
        out << r.field + QLatin1String(": ") + r.reason;
    return out;
}

// The columns of a file of people of the kind that the run below imports:
// names, street and SSN, and for a 1095-B a covered individual.
QList<int> peopleColumns(ImportKind kind)
{
    QList<int> columns{0, 2, 3, 7};
    if (kind == ImportKind::GenEmployee)
        columns += genCoveredPositions();
    return columns;
}

// An employee import of the kind (args: company file, the file, the kind,
// spare descriptors) run with only spare descriptors left under a real
// limit on open files, the company file open before as a window holds it:
// "ok" and the lines stored, or what the user was told, on one line.
FW_CHILD_ROLE(importstore_few_descriptors)
{
    QCoreApplication app(channel.argc, channel.argv);
    fw::test::useTestSettings();
    CompanyDatabase db;
    if (!db.Init(channel.args.value(0), false, false, true, QString())) {
        channel.say("child: company file not opened");
        return 1;
    }
    const ImportKind kind = ImportKind(channel.args.value(2).toInt());
    ScriptedQuestions q;
    q.file = channel.args.value(1);
    const EmployeeImportSetup s = employerZeroSetup(kind, Separator::Comma, caps(kind, peopleColumns(kind)));
    ImportOutcome o;
    {
        const fw::test::FewDescriptors few(channel.args.value(3).toInt());
        if (!few.set())
            return 1;
        o = runEmployeeImport(db, s, q);
    }
    channel.say(o.end == ImportEnd::Completed ? QStringLiteral("ok %1").arg(o.stored)
                                              : q.messages.join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return 0;
}

} // namespace

class TestImportStore : public QObject {
    Q_OBJECT
    fw::test::TestEnv* m_env = nullptr;
    CompanyDatabase* m_db = nullptr;
    CompanyTemplate m_template;

    QString write(const QString& name, const QByteArray& bytes) { return m_env->writeFile(name, bytes); }
    bool openCopy(CompanyDatabase& db, const QString& name) { return m_template.openCopy(db, m_env->path(name)); }
    static EmployeeImportSetup setup(ImportKind kind, Separator sep, const QStringList& selected)
    {
        return employerZeroSetup(kind, sep, selected);
    }
    static QStringList captionsAt(ImportKind kind, const QList<int>& positions)
    {
        QStringList out;
        for (int p : positions)
            out << captions(kind).at(p);
        return out;
    }
    int count(const char* table) { return rowCount(*m_db, table); }
    int employees() { return count("recipient_B_1") + count("recipient_C_1"); }
    // The one stored employee's validated flag.
    bool validatedOf(ImportKind kind, int key)
    {
        return kind == ImportKind::AleEmployee ? m_db->getALERecipientInfo(key).getValidated()
                                               : m_db->getGENRecipientInfo(key).getValidated();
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
        delete m_db;
        delete m_env;
    }

    // File A, then file B over it with every employee chosen for
    // overwriting, stores what importing B into an empty company stores,
    // field for field: an empty cell clears what A gave, a value that is none
    // is kept as given and listed, never what A gave (but in an SSN column,
    // where it keeps what is on file: see tst_spreadsheetsaves). A new employee among
    // those on file meets the same checks.
    void overwriteStoresWhatAFreshImportStores_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("separator"); // 0 tab, 1 comma
        QTest::addColumn<QList<int>>("positions");
        const int ale = int(ImportKind::AleEmployee), gen = int(ImportKind::GenEmployee);
        // Own columns, all-12 columns, covered individual 1 whole and 2 in part.
        QTest::newRow("1095-C all 12 months, comma")
            << ale << 1 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 62, 63, 64, 65, 66, 67, 68, 69, 81, 84,
                                      297, 298};
        QTest::newRow("1095-C all 12 months, tab") << ale << 0 << QList<int>{0, 2, 3, 7, 10, 11, 12, 13, 63, 66};
        // The months' columns: January, February and December whole.
        QTest::newRow("1095-C months") << ale << 1
                                       << QList<int>{0, 2, 3, 7, 14, 15, 16, 17, 18, 19, 20, 21, 58, 59, 60, 61, 63, 65,
                                                     66, 69, 70};
        QTest::newRow("1095-B") << gen << 1
                                << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 29, 32,
                                              335, 336};
        QTest::newRow("1095-B tab") << gen << 0 << QList<int>{0, 2, 3, 7, 9, 10, 11, 13, 14, 16, 17};
    }
    void overwriteStoresWhatAFreshImportStores()
    {
        QFETCH(int, kind);
        QFETCH(int, separator);
        QFETCH(QList<int>, positions);
        const bool middleChosen = positions.contains(1); // the middle-name column, in both lists
        const ImportKind k = ImportKind(kind);
        const Separator sep = separator ? Separator::Comma : Separator::Tab;
        const char cut = separator ? ',' : '\t';
        const QStringList sel = captionsAt(k, positions);
        auto line = [&](int i, int version) {
            QByteArrayList fields;
            for (int p : positions) {
                QByteArray f = cell(columnOf(k, p), i, version);
                if (!separator && f.startsWith('"'))
                    f = f.mid(1).chopped(1); // tab cells are never quoted
                fields << f;
            }
            return fields.join(cut) + "\r\n";
        };
        const int n = 300;
        QByteArray a, b;
        for (int i = 0; i < n; ++i) {
            a += line(i, -1);
            b += line(i, i % 6);
            if (i == n / 2)
                b += line(n + 3, 2); // a new employee among those on file, with values that are none
        }
        const QString ext = separator ? QStringLiteral("csv") : QStringLiteral("txt");
        ScriptedQuestions put;
        put.file = write(QStringLiteral("a.") + ext, a);
        QCOMPARE(runEmployeeImport(*m_db, setup(k, sep, sel), put).stored, n);

        ScriptedQuestions over;
        over.file = write(QStringLiteral("b.") + ext, b);
        QList<int> all;
        for (int i = 0; i < n; ++i)
            all << i;
        over.conflictAnswer = all;
        const ImportOutcome o = runEmployeeImport(*m_db, setup(k, sep, sel), over);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.overwritten, n);
        QCOMPARE(o.stored, 1);

        CompanyDatabase fresh;
        QVERIFY(openCopy(fresh, QStringLiteral("fresh.db")));
        ScriptedQuestions once;
        once.file = over.file;
        const ImportOutcome f = runEmployeeImport(fresh, setup(k, sep, sel), once);
        QCOMPARE(f.stored, n + 1);
        QCOMPARE(o.validated, f.validated);
        QVERIFY2(f.validated < n + 1, "version 2 lines fail");

        // The same records, all but their keys.
        auto compareAll = [&](auto overwritten, auto imported) {
            QCOMPARE(overwritten.size(), n + 1);
            QCOMPARE(imported.size(), n + 1);
            QHash<QString, qsizetype> bySsn;
            for (qsizetype i = 0; i < imported.size(); ++i)
                bySsn.insert(imported.at(i).getSSN(), i);
            for (const auto& x : overwritten) {
                QVERIFY(bySsn.contains(x.getSSN()));
                const auto& y = imported.at(bySsn.value(x.getSSN()));
                // No middle-name column: the one on file is kept.
                for (const auto& field : std::remove_cvref_t<decltype(x)>::fields())
                    if (QLatin1String(field.name) != QLatin1String("PK")
                        && (middleChosen || QLatin1String(field.name) != QLatin1String("MName")))
                        QVERIFY2(field.get(x) == field.get(y),
                                 qPrintable(QStringLiteral("%1 of %2: \"%3\" overwritten, \"%4\" imported")
                                                .arg(QLatin1String(field.name), x.getName(), field.get(x).toString(),
                                                     field.get(y).toString())));
            }
        };
        auto keysOf = [](auto list) {
            QList<int> keys;
            for (const auto& r : list)
                keys << r.getPK();
            return keys;
        };
        if (k == ImportKind::AleEmployee) {
            compareAll(m_db->getALERecipientInfos(keysOf(m_db->getALERecipients(0))),
                       fresh.getALERecipientInfos(keysOf(fresh.getALERecipients(0))));
        } else {
            QList<RecipientGENInfo> x, y;
            QList<RecipientGENInfo1> sx, sy;
            QVERIFY(m_db->getGENRecipientInfos(keysOf(m_db->getGENRecipients(0)), x, sx));
            QVERIFY(fresh.getGENRecipientInfos(keysOf(fresh.getGENRecipients(0)), y, sy));
            compareAll(x, y);
        }

        // The same list, in the file's order, naming the values that are none
        // (the name as stored, with the middle name kept); over those on
        // file, the lines that empty the last name and change the first
        // name another's are also told they name someone else.
        auto withoutNames = [](QList<EmployeeRow> rows) {
            for (EmployeeRow& r : rows)
                r.name.clear();
            return rowsText(rows);
        };
        QList<EmployeeRow> overRows = over.errorRows;
        const qsizetype renamed = overRows.removeIf(
            [](const EmployeeRow& r) { return r.note && r.reason.contains(QLatin1String("under another name")); });
        QCOMPARE(renamed, qsizetype(1));
        QCOMPARE(withoutNames(overRows), withoutNames(once.errorRows));
        const QStringList reasons = reasonsOf(once.errorRows);
        if (k == ImportKind::AleEmployee)
            for (const QString& none : {QStringLiteral("\"9,50\" is not an amount"),
                                        QStringLiteral("\"1Z\" is not an offer of coverage code"),
                                        QStringLiteral("\"2Z\" is not a safe harbor code")})
                QVERIFY2(reasons.filter(none).size() > n / 6, qPrintable(none));
    }

    // A program that goes on writing the file while it is imported: however
    // the writes fall, the file is refused and nothing is stored, neither
    // the new employees nor the overwrites. The hook stands for the writer's
    // moments: after a given line is taken, and just before the last look at
    // the file.
    void fileWrittenDuringTheImportIsRefused_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("writeEvery"); // a write at every such step; 0: one write
        QTest::addColumn<int>("writeAt");    // the one write's step; step lines + 1 is the last look
        QTest::addColumn<int>("how");        // 0 append a line, 1 append half a line, 2 one byte in place
        QTest::newRow("every 500 lines, as a writer every 200 ms") << 10000 << 500 << 0 << 0;
        QTest::newRow("after the first line") << 1000 << 0 << 1 << 0;
        QTest::newRow("after the last line") << 1000 << 0 << 1000 << 0;
        QTest::newRow("just before the last look") << 1000 << 0 << 1001 << 0;
        QTest::newRow("half a line just before the last look") << 1000 << 0 << 1001 << 1;
        QTest::newRow("one byte in place, size and time kept") << 1000 << 0 << 1001 << 2;
        QTest::newRow("left alone") << 1000 << 0 << -1 << 0;
    }
    void fileWrittenDuringTheImportIsRefused()
    {
        QFETCH(int, lines);
        QFETCH(int, writeEvery);
        QFETCH(int, writeAt);
        QFETCH(int, how);
        RecipientALEInfo onFile;
        onFile.setName(QStringLiteral("Old"));
        onFile.setSSN(QStringLiteral("123450006"));
        onFile.setCompany_FK(0);
        QVERIFY(m_db->insertALERecipientInfo(onFile));
        QByteArray file;
        for (int i = 0; i < lines; ++i)
            file += QStringLiteral("F%1,L%1,%1 Elm St,%2\r\n").arg(i).arg(123450001 + i).toUtf8();
        ScriptedQuestions q;
        q.file = write(QStringLiteral("w.csv"), file);
        q.conflictAnswer = QList<int>{0};
        EmployeeImportSetup s = setup(ImportKind::AleEmployee, Separator::Comma, caps(ImportKind::AleEmployee, {0, 2, 3, 7}));
        int step = 0;
        s.whileImporting = [&] {
            ++step;
            if (!(writeEvery ? step % writeEvery == 0 : step == writeAt))
                return;
            QFile f(q.file);
            if (how == 2) {
                const QDateTime modified = QFileInfo(q.file).lastModified();
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.seek(1));
                QVERIFY(f.write("X") == 1);
                QVERIFY(f.flush());
                QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
                return;
            }
            QVERIFY(f.open(QIODevice::Append));
            f.write(how == 1 ? "Zed,Late,9 Z St" : "Zed,Late,9 Z St,999887777\r\n");
        };
        const ImportOutcome o = runEmployeeImport(*m_db, s, q);
        QCOMPARE(step, lines + 1);
        if (writeAt < 0) {
            QCOMPARE(int(o.end), int(ImportEnd::Completed));
            QCOMPARE(o.stored, lines - 1);
            QCOMPARE(o.overwritten, 1);
            return;
        }
        QCOMPARE(int(o.end), int(ImportEnd::FileChanged));
        QCOMPARE(q.messages, QStringList{QStringLiteral(
                                 "Unable to Import|\"w.csv\" changed while it was being imported, so nothing of it was "
                                 "stored. A program may still be writing it: wait until it has finished, then import "
                                 "the file again.")});
        QCOMPARE(count("recipient_C_1"), 1);
        QCOMPARE(m_db->getALERecipientInfo(onFile.getPK()).getName(), QStringLiteral("Old"));
    }

    // A file that ends inside a quoted value was cut short or is still being
    // written: refused, naming the line where the quote opens. A closed
    // quote at the very end, or a quote in a tab file, is no cut.
    void fileEndingInAnOpenQuoteIsRefused_data()
    {
        QTest::addColumn<int>("separator"); // 0 tab, 1 comma
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("openLine"); // 0: stored
        QTest::newRow("last line cut in its amount")
            << 1 << QByteArray("Ann,Lee,1 Elm St,123456788,1E,5\r\nBob,Ray,2 Oak St,987654321,\"1E\",\"1,2") << 2;
        QTest::newRow("closed quote at the very end") << 1 << QByteArray("Ann,Lee,1 Elm St,123456788,1E,\"1,234.56\"") << 0;
        QTest::newRow("a quote in a tab file") << 0 << QByteArray("Ann\tLee\t1 Elm St\t123456788\t1E\t\"1.20") << 1;
        QTest::newRow("a closed quote in a tab file") << 0 << QByteArray("Ann\tLee\t1 Elm St\t123456788\t1E\t\"1.20\"")
                                                      << 0;
    }
    void fileEndingInAnOpenQuoteIsRefused()
    {
        QFETCH(int, separator);
        QFETCH(QByteArray, bytes);
        QFETCH(int, openLine);
        ScriptedQuestions q;
        q.file = write(separator ? QStringLiteral("q.csv") : QStringLiteral("q.txt"), bytes);
        const ImportOutcome o = runEmployeeImport(
            *m_db,
            setup(ImportKind::AleEmployee, separator ? Separator::Comma : Separator::Tab,
                  caps(ImportKind::AleEmployee, {0, 2, 3, 7, 10, 11})),
            q);
        if (openLine == 0) {
            QCOMPARE(int(o.end), int(ImportEnd::Completed));
            QCOMPARE(o.stored, 1);
            return;
        }
        QCOMPARE(int(o.end), int(ImportEnd::NoData));
        QCOMPARE(q.messages.size(), 1);
        QVERIFY2(q.messages.first().startsWith(
                     QStringLiteral("Unable to Import|\"%1\" ends inside a quoted value: the quote that opens on "
                                    "line %2 is never closed, as a file does that was cut short or is still being "
                                    "written")
                         .arg(separator ? QStringLiteral("q.csv") : QStringLiteral("q.txt"))
                         .arg(openLine)),
                 qPrintable(q.messages.first()));
        QVERIFY(q.errorRows.isEmpty());
        QCOMPARE(employees(), 0);
    }

    // Why nothing was imported, in the message's first words; a tab file is
    // told the tab-delimited format to save in.
    void refusedFilesSayWhatHappened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("advice");
        QTest::newRow("too large, a % in the name") << "big %2.csv" << QByteArray()
                                                    << "\"big %2.csv\" is larger than 256 MB" << "Split it";
        QTest::newRow("cut in a character") << "cut.csv" << QByteArray("Ann,Lee\r\nBob,Jos\xc3")
                                            << "\"cut.csv\" ends in the middle of a character"
                                            << "cut short or is still being written";
        QTest::newRow("comma file not UTF-8") << "l.csv" << QByteArray("Jos\xe9,Lee\r\n") << "\"l.csv\" is not UTF-8 text"
                                              << "\"CSV UTF-8\" (comma-separated)";
        QTest::newRow("tab file not UTF-8") << "l.txt" << QByteArray("Jos\xe9\tLee\r\n") << "\"l.txt\" is not UTF-8 text"
                                            << "(tab-delimited, .txt)";
        QTest::newRow("no data lines") << "e.csv" << QByteArray(" ,\r\n") << "No recipients found in \"e.csv\""
                                       << "no data lines";
        QTest::newRow("missing") << "" << QByteArray() << "\"gone.csv\" could not be read" << "Check that the file";
    }
    void refusedFilesSayWhatHappened()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, opening);
        QFETCH(QString, advice);
        ScriptedQuestions q;
        if (name.isEmpty()) {
            q.file = m_env->path(QStringLiteral("gone.csv"));
        } else {
            q.file = write(name, bytes);
            if (bytes.isEmpty())
                QVERIFY(QFile::resize(q.file, kMaxImportBytes + 1)); // sparse: no disk taken
        }
        const bool tab = q.file.endsWith(QLatin1String(".txt"));
        const ImportOutcome o = runEmployeeImport(*m_db,
                                                  setup(ImportKind::GenEmployee, tab ? Separator::Tab : Separator::Comma,
                                                        caps(ImportKind::GenEmployee, {0, 2})),
                                                  q);
        QCOMPARE(int(o.end), int(ImportEnd::NoData));
        QCOMPARE(q.messages.size(), 1);
        const QString text = q.messages.first().section(QLatin1Char('|'), 1);
        QVERIFY2(text.startsWith(opening), qPrintable(text));
        QVERIFY2(text.contains(advice), qPrintable(text));
        if (tab)
            QVERIFY(!text.contains(QLatin1String("CSV")));
        QCOMPARE(employees(), 0);
    }

    // A first line of headings as people write them is skipped and said to
    // be; a first line of data is imported, however few values it holds.
    void headingLinesAsPeopleWriteThem_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("separator"); // 0 tab, 1 comma
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<bool>("heading");
        QTest::addColumn<bool>("asked"); // the line could be either: the user says (truly)
        const int ale = int(ImportKind::AleEmployee), gen = int(ImportKind::GenEmployee);
        QTest::newRow("words of their own") << ale << 1 << QList<int>{0, 1, 2, 7, 10, 12, 11}
                                            << QByteArray("First Name,M,Last Name,SSN,Offer 12M,Safe Harbor 12M,"
                                                          "Employee Contribution")
                                            << true << false;
        QTest::newRow("capitals and signs") << gen << 1 << QList<int>{0, 2, 3, 4, 5, 6, 7}
                                            << QByteArray("EMPLOYEE FIRST NAME,EMPLOYEE LAST NAME,HOME ADDRESS,"
                                                          "TOWN/CITY,ST,POSTAL,SOCIAL SECURITY #")
                                            << true << false;
        QTest::newRow("field names of a program") << ale << 0 << QList<int>{0, 2, 7, 6, 8, 9}
                                                  << QByteArray("first_name\tlast_name\tss_number\tzip_5\tplan_start\t"
                                                                "emp_age")
                                                  << true << false;
        QTest::newRow("quoted") << gen << 1 << QList<int>{0, 2, 7, 9, 10}
                                << QByteArray("\"Given Name\",\"Family Name\",\"Emp. SSN\",\"Coverage Origin\","
                                              "\"Self Ins.\"")
                                << true << false;
        QTest::newRow("another language") << ale << 1 << QList<int>{0, 2, 7, 14, 15, 16}
                                          << QByteArray("Nombre,Apellido,Numero de Seguro Social,Oferta Enero,"
                                                        "Contribucion Enero,Puerto Seguro Enero")
                                          << true << true;
        QTest::newRow("data without an SSN") << gen << 1 << QList<int>{0, 2, 7, 3}
                                             << QByteArray("Ann,Lee,,1 Elm Street") << false << false;
        QTest::newRow("data with a word for its SSN") << ale << 1 << QList<int>{0, 2, 6, 7}
                                                      << QByteArray("Ann,Lee,75001,none") << false << false;
        QTest::newRow("data") << ale << 1 << QList<int>{0, 2, 7} << QByteArray("Ann,Lee,123456788") << false << false;
    }
    void headingLinesAsPeopleWriteThem()
    {
        QFETCH(int, kind);
        QFETCH(int, separator);
        QFETCH(QList<int>, columns);
        QFETCH(QByteArray, first);
        QFETCH(bool, heading);
        QFETCH(bool, asked);
        const ImportKind k = ImportKind(kind);
        QByteArrayList data;
        for (int p : columns)
            data << (p == 0 ? QByteArray("Zoe") : p == 7 ? QByteArray("987-65-4321") : QByteArray("1"));
        ScriptedQuestions q;
        q.firstLineAnswers = {heading};
        q.file = write(separator ? QStringLiteral("h.csv") : QStringLiteral("h.txt"),
                       first + "\r\n" + data.join(separator ? ',' : '\t') + "\r\n");
        const ImportOutcome o =
            runEmployeeImport(*m_db, setup(k, separator ? Separator::Comma : Separator::Tab, captionsAt(k, columns)), q);
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(q.firstLineShown, asked ? QStringList{QString::fromUtf8(first).replace(QLatin1Char(','), QStringLiteral(" | "))}
                                         : QStringList{});
        QCOMPARE(o.headingSkipped, heading);
        QCOMPARE(o.stored, heading ? 1 : 2);
        QCOMPARE(q.messages.size(), 1);
        QCOMPARE(q.messages.first().contains(QLatin1String("The first line of the file holds column headings and was "
                                                           "not imported.")),
                 heading);
        QStringList names;
        if (k == ImportKind::AleEmployee)
            for (const RecipientALEInfo& r : m_db->getALERecipients(0))
                names << r.getName();
        else
            for (const RecipientGENInfo& r : m_db->getGENRecipients(0))
                names << r.getName();
        QVERIFY2(names.contains(QStringLiteral("Zoe")) && (heading ? names.size() == 1 : names.contains("Ann")),
                 qPrintable(names.join(QLatin1Char(','))));
    }

    // Covered-individual columns left empty mean no covered individual in
    // that row: no failure, the employee stored validated when the rest
    // passes. A row filled in part still names its empty cells.
    void emptyCoveredRowsAreNoRows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QByteArray>("employee");
        const QList<int> covered = {0, 1, 2, 3, 4, 5, 6};
        // The 1095-B's file record needs a covered individual: each line
        // names one in row 2, before the row left empty.
        QList<int> ale = {0, 2, 3, 4, 5, 6, 7, 10}, gen = {0, 2, 3, 4, 5, 6, 7, 9, 29, 31, 33, 34};
        for (int j : covered) {
            ale << 63 + j;
            gen << 11 + j;
        }
        QTest::newRow("1095-C") << int(ImportKind::AleEmployee) << ale
                                << QByteArray("Ann,Lee,1 Elm St,Austin,TX,75001,123-45-6788,1A");
        QTest::newRow("1095-B") << int(ImportKind::GenEmployee) << gen
                                << QByteArray("Ann,Lee,1 Elm St,Austin,TX,75001,123-45-6788,B,Pat,Lee,2010-01-01,1");
    }
    void emptyCoveredRowsAreNoRows()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, columns);
        QFETCH(QByteArray, employee);
        const ImportKind k = ImportKind(kind);
        ScriptedQuestions q;
        // Empty cells, unticked boxes written as 0, and a row named in part.
        q.file = write(QStringLiteral("c.csv"), employee + ",,,,,,,\r\n" + QByteArray(employee).replace("Ann", "Bea")
                                                    .replace("123-45-6788", "111-22-3333") +
                                                    ",,,,,,0,0\r\n" + QByteArray(employee).replace("Ann", "Cy")
                                                    .replace("123-45-6788", "222-33-4444") +
                                                    ",Kid,,,,,1,\r\n");
        const ImportOutcome o = runEmployeeImport(*m_db, setup(k, Separator::Comma, captionsAt(k, columns)), q);
        QCOMPARE(o.stored, 3);
        QCOMPARE(o.validated, 2);
        QVERIFY(validatedOf(k, 0) && validatedOf(k, 1) && !validatedOf(k, 2));
        QStringList reasons;
        for (const EmployeeRow& r : q.errorRows) {
            QCOMPARE(r.name, QStringLiteral("Cy Lee"));
            reasons << r.reason;
        }
        // The form's own words, once each: the row's empty last name and its
        // SSN or birth date; an empty middle initial is no fault.
        const auto naming = [&reasons](const char* what) {
            return std::count_if(reasons.cbegin(), reasons.cend(),
                                 [what](const QString& r) { return r.contains(QLatin1String(what)); });
        };
        QVERIFY2(naming("Covered Individual Last Name") == 1, qPrintable(reasons.join(u'\n')));
        QVERIFY2(naming("Covered Individual SSN") == 1, qPrintable(reasons.join(u'\n')));
        QVERIFY2(naming("Middle") == 0, qPrintable(reasons.join(u'\n')));
    }

    // Lines with one SSN are shown whole, grouped, the later line of each
    // preselected: the user chooses which is stored (a payroll export's
    // later line is usually the current one), also over an employee on file.
    void linesWithOneSsnAreChosenByTheUser_data()
    {
        QTest::addColumn<int>("answer"); // 0 the preselection, 1 the earlier lines, 2 Cancel
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("overwritten"); // the employee on file afterwards
        QTest::newRow("the later lines, preselected") << 0 << QStringList{"Bob", "Cy", "Eve"} << "Eve";
        QTest::newRow("the earlier lines") << 1 << QStringList{"Ann", "Bob", "Dee"} << "Dee";
        QTest::newRow("Cancel stores nothing") << 2 << QStringList{"Old"} << "Old";
    }
    void linesWithOneSsnAreChosenByTheUser()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, names);
        QFETCH(QString, overwritten);
        RecipientALEInfo onFile;
        onFile.setName(QStringLiteral("Old"));
        onFile.setSSN(QStringLiteral("555-66-7777"));
        onFile.setCompany_FK(0);
        QVERIFY(m_db->insertALERecipientInfo(onFile));
        const QByteArray file = "Ann,Lee,1 Elm St,123-45-6788\r\n"
                                "Bob,Ray,2 Oak St,111-22-3333\r\n"
                                "Cy,Do,3 Ash St,123456788\r\n"
                                "Dee,Ma,4 Oak St,555667777\r\n"
                                "Eve,Ng,5 Elm St,555-66-7777\r\n";
        ScriptedQuestions q;
        q.file = write(QStringLiteral("d.csv"), file);
        q.conflictAnswer = QList<int>{0};
        if (answer == 1)
            q.duplicateAnswer = std::optional<QList<int>>(QList<int>{0, 2});
        else if (answer == 2)
            q.duplicateAnswer = std::optional<QList<int>>();
        const ImportOutcome o = runEmployeeImport(
            *m_db, setup(ImportKind::AleEmployee, Separator::Comma, caps(ImportKind::AleEmployee, {0, 2, 3, 7})), q);
        QCOMPARE(rowsText(q.duplicateRows), (QStringList{
                                                "1|Ann Lee|6788||Ann | Lee | 1 Elm St | 123-45-6788",
                                                "3|Cy Do|6788||Cy | Do | 3 Ash St | 123456788",
                                                "4|Dee Ma|7777||Dee | Ma | 4 Oak St | 555667777",
                                                "5|Eve Ng|7777||Eve | Ng | 5 Elm St | 555-66-7777",
                                            }));
        QCOMPARE(q.duplicatePreselected, (QList<int>{1, 3}));
        QStringList stored;
        for (const RecipientALEInfo& r : m_db->getALERecipients(0))
            stored << r.getName();
        stored.sort();
        QCOMPARE(stored, names);
        QCOMPARE(m_db->getALERecipientInfo(onFile.getPK()).getName(), overwritten);
        if (answer == 2) {
            QCOMPARE(int(o.end), int(ImportEnd::DuplicatesCancelled));
            QCOMPARE(count("recipient_C_1"), 1);
            return;
        }
        QCOMPARE(int(o.end), int(ImportEnd::Completed));
        QCOMPARE(o.stored, 2);
        QCOMPARE(o.overwritten, 1);
        QCOMPARE(o.duplicates, 2);
        // The five lines: two stored, one over the employee on file, two left out.
        QVERIFY2(q.messages.first().contains(QLatin1String("2 new employee(s) imported, 1 employee(s) on file "
                                                           "overwritten, 2 line(s) left out. Left out: 2 with the SSN "
                                                           "of another line, which was chosen instead.")),
                 qPrintable(q.messages.first()));
    }

    // Short of descriptors (a real limit on open files, stepped from none
    // spare to enough across the run's opens: the file's read, the company
    // file's journal, the last look at the file before the commit), a
    // refusal names that want and what helps, never a file that cannot be
    // read or that changed, and nothing is stored; with enough, every line is.
    void wantOfDescriptorsIsToldAsSuch_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("1095-C employees") << int(ImportKind::AleEmployee);
        QTest::newRow("1095-B recipients") << int(ImportKind::GenEmployee);
    }
    void wantOfDescriptorsIsToldAsSuch()
    {
        FW_SKIP_IF_SANITIZED_FEW_DESCRIPTORS();
        QFETCH(int, kind);
        const char* table = ImportKind(kind) == ImportKind::AleEmployee ? "recipient_C_1" : "recipient_B_1";
        QByteArray bytes;
        for (int i = 0; i < 5; ++i)
            bytes += QStringLiteral("F%1,L%1,%1 Elm St,%2").arg(i).arg(123450001 + i).toUtf8()
                + (ImportKind(kind) == ImportKind::GenEmployee ? QByteArray(kGenCoveredCells) : QByteArray()) + "\r\n";
        const QString file = write(QStringLiteral("people.csv"), bytes);
        int refused = 0, done = 0;
        for (int spare = 0; spare <= 8; ++spare) {
            const QString company = QStringLiteral("Few %1 2025.db").arg(spare);
            {
                CompanyDatabase db;
                QVERIFY(openCopy(db, company));
            }
            fw::test::Child child("importstore_few_descriptors",
                                  {m_env->path(company), file, QString::number(kind), QString::number(spare)});
            const QString told = QString::fromUtf8(child.nextLine());
            QCOMPARE(child.finish(), 0);
            CompanyDatabase db;
            QVERIFY(db.Init(m_env->path(company), false, false, true, QString()));
            if (told.startsWith(QLatin1String("ok "))) {
                ++done;
                QCOMPARE(told, QStringLiteral("ok 5"));
                QCOMPARE(rowCount(db, table), 5);
                continue;
            }
            ++refused;
            const QString mistold = fw::test::descriptorWantMistold(
                told, {QStringLiteral("changed while"), QStringLiteral("may read"), QStringLiteral("Save it again")});
            QVERIFY2(mistold.isEmpty(), qPrintable(QStringLiteral("%1 spare: %2").arg(spare).arg(mistold)));
            QCOMPARE(rowCount(db, table), 0);
        }
        QVERIFY(refused > 0);
        QVERIFY(done > 0);
    }

    // A line that fails an import check still has the editor's checks
    // listed: every failure of the line shows at once.
    void everyFailureOfALineIsListed()
    {
        ScriptedQuestions q;
        q.file = write(QStringLiteral("f.csv"), "Ann,Lee,1 Elm St,Austin,TX,75001,1985-13-45,B,x\r\n");
        const ImportOutcome o = runEmployeeImport(
            *m_db,
            setup(ImportKind::GenEmployee, Separator::Comma, caps(ImportKind::GenEmployee, {0, 2, 3, 4, 5, 6, 8, 9, 10})),
            q);
        QCOMPARE(o.stored, 1);
        QCOMPARE(o.validated, 0);
        const QStringList reasons = reasonsOf(q.errorRows);
        QVERIFY2(reasons.contains(captions(ImportKind::GenEmployee).at(10) + QLatin1String(": ") +
                                  boxReason(QStringLiteral("x"))),
                 qPrintable(reasons.join(QLatin1Char('\n'))));
        QVERIFY2(reasons.contains(QStringLiteral(": Recipient's Date of Birth: Must be a real date of the form "
                                                 "(YYYY-MM-DD)")),
                 qPrintable(reasons.join(QLatin1Char('\n'))));
    }
};

FW_TEST_GUILESS_MAIN(TestImportStore)
#include "tst_importstore.moc"
