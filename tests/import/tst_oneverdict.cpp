// One list of cases through the three places that judge a record: the
// editor's check of the window as typed, the employee import (its validated
// flag) and the e-file check (the employee filed or listed). All three must
// give the same verdict, since "validated" means the form's rule set finds
// nothing.

#include "editors/forms/AleEmployeeForm.h"
#include "editors/forms/AleEmployeeValidation.h"
#include "editors/forms/AleEmployerForm.h"
#include "efile/AirFiles.h"
#include "import/ImportCaptions.h"
#include "records/StateMatch.h"
#include "tests/efile/AirFixture.h"
#include "tests/import/ImportRunSupport.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace fw::import;

namespace {

// The file's columns, as the employee import's caption positions, and the
// 1095-C window's control for each.
struct Column {
    int position;
    const char* control;
};
const Column kColumns[] = {
    {0, "FName"},  {1, "MName"},  {2, "LName"},  {3, "Addr"},   {4, "City"},   {5, "State"},
    {6, "ZIP"},    {7, "SSN"},    {10, "Alll1"}, {11, "All2"},  {14, "Jann1"}, {15, "Jan2"},
    {63, "FName1"}, {65, "LName1"}, {66, "SSN1"}, {67, "DOB1"}, {68, "AllCheckBox1"},
    {299, "FName14"}, {301, "LName14"}, {302, "SSN14"}, {304, "AllCheckBox14"},
};
constexpr int kColumnCount = int(std::size(kColumns));

// A valid employee as typed: one value per column.
QStringList validEmployee()
{
    return {"Ann",  "Q",    "Lee",        "1 Elm St", "Austin", "Texas-TX", "75001", "341-54-9876", "1A", "",
            "",     "",     "Kid",        "Lee",      "476-78-9012", "",     "1",     "",           "",   "",
            ""};
}

int columnOf(const char* control)
{
    for (int i = 0; i < kColumnCount; ++i)
        if (QByteArray(kColumns[i].control) == control)
            return i;
    qFatal("no column %s", control);
    return -1;
}

// The window as the person left it after typing these values: the state
// pop-up shows the entry the text names, or the text itself when none.
fw::FormSnapshot typedWindow(const QStringList& values)
{
    fw::FormSnapshot s;
    s.setText(QStringLiteral("Country"), QStringLiteral("US")); // a new employee's default
    for (int i = 0; i < kColumnCount; ++i) {
        const QString control = QLatin1String(kColumns[i].control);
        const QString value = values.at(i);
        if (control.contains(QLatin1String("CheckBox")))
            s.setTick(control, value == QLatin1String("1"));
        else if (control == QLatin1String("State")) {
            const QStringList states = ale::stateList();
            const int entry = stateEntryIndex(value, states);
            s.setText(control, entry >= 0 ? states.at(entry) : value);
        } else
            s.setText(control, value);
    }
    return s;
}

} // namespace

class TestOneVerdict : public QObject {
    Q_OBJECT
    std::unique_ptr<fw::test::TestEnv> m_env;
private slots:
    void initTestCase() { m_env = std::make_unique<fw::test::TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    void employees_data();
    void employees();
    void employers_data();
    void employers();
};

void TestOneVerdict::employees_data()
{
    QTest::addColumn<QStringList>("changes"); // "<control>=<typed value>"
    QTest::addColumn<bool>("valid");
    QTest::newRow("as typed") << QStringList{} << true;
    QTest::newRow("1E for all 12 months without line 15") << QStringList{"Alll1=1E"} << false;
    QTest::newRow("1E with $112.50") << QStringList{"Alll1=1E", "All2=$112.50"} << true;
    QTest::newRow("1E with $1,234.50") << QStringList{"Alll1=1E", "All2=$1,234.50"} << true;
    QTest::newRow("1E with a decimal comma") << QStringList{"Alll1=1E", "All2=112,50"} << false;
    QTest::newRow("1A needs no line 15") << QStringList{"Alll1=1A"} << true;
    QTest::newRow("January 1T without its amount") << QStringList{"Alll1=", "Jann1=1T"} << false;
    QTest::newRow("January 1B with 0.00") << QStringList{"Alll1=", "Jann1=1B", "Jan2=0.00"} << true;
    QTest::newRow("state Texass") << QStringList{"State=Texass"} << false;
    QTest::newRow("state typed as TX") << QStringList{"State=TX"} << true;
    QTest::newRow("accented names") << QStringList{"FName=José", "LName=Nuñez", "FName1=Zoë"} << true;
    QTest::newRow("a name of other letters") << QStringList{"LName=王"} << false;
    QTest::newRow("empty middle initial") << QStringList{"MName="} << true;
    QTest::newRow("dependant with a birth date only") << QStringList{"SSN1=", "DOB1=2015-04-01"} << true;
    QTest::newRow("dependant with neither") << QStringList{"SSN1="} << false;
    QTest::newRow("14 covered individuals")
        << QStringList{"FName14=Tim", "LName14=Lee", "SSN14=567-89-0123", "AllCheckBox14=1"} << true;
    QTest::newRow("the 14th without a last name")
        << QStringList{"FName14=Tim", "SSN14=567-89-0123", "AllCheckBox14=1"} << false;
    QTest::newRow("an SSN no one can hold") << QStringList{"SSN=000-12-3456"} << false;
    QTest::newRow("an SSN no one is given: 900-00-0801") << QStringList{"SSN=900-00-0801"} << false;
    // Lines 14 to 17 hold one column set; values in the other are named.
    QTest::newRow("All 1A with January values") << QStringList{"Jan2=5000", "Jann1=1B"} << false;
    QTest::newRow("month codes with an All amount that is none")
        << QStringList{"Alll1=", "Jann1=1B", "Jan2=0.00", "All2=112,50"} << false;
}

void TestOneVerdict::employees()
{
    QFETCH(QStringList, changes);
    QFETCH(bool, valid);
    QStringList values = validEmployee();
    for (const QString& c : changes)
        values[columnOf(qPrintable(c.section('=', 0, 0)))] = c.section('=', 1);

    // The editor's check of the window as typed.
    const bool editor = ale::allPass(ale::validateEmployee(typedWindow(values)));

    // The import of the same values.
    QTemporaryDir dir;
    airtest::World w;
    airtest::makeWorld(w, dir.filePath(QStringLiteral("Verdict 2025.db")));
    CompanyDatabase& db = *w.db;
    QStringList selected, cells;
    for (int i = 0; i < kColumnCount; ++i) {
        selected << captions(ImportKind::AleEmployee).at(kColumns[i].position);
        QString cell = values.at(i);
        cells << (cell.contains(u',') ? QLatin1Char('"') + cell + QLatin1Char('"') : cell);
    }
    const QString path = dir.filePath(QStringLiteral("one.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(cells.join(u',').toUtf8() + "\r\n");
    file.close();
    ScriptedQuestions ask;
    ask.file = path;
    EmployeeImportSetup setup;
    setup.kind = ImportKind::AleEmployee;
    setup.separator = Separator::Comma;
    setup.selected = selected;
    setup.employerKey = w.aleKey;
    setup.selectedCompanies = {w.aleKey};
    const ImportOutcome o = runEmployeeImport(db, setup, ask);
    QCOMPARE(int(o.end), int(ImportEnd::Completed));
    QCOMPARE(o.stored, 1);
    const bool imported = o.validated == 1;
    int key = -1;
    for (const RecipientALEInfo& r : db.getALERecipients(w.aleKey))
        key = std::max(key, r.getPK());

    // The e-file check of the employee the import stored.
    fw::efile::MessageJob job{&db, w.aleKey, {key}, false, QString()};
    const fw::efile::AirPlan plan = airtest::planRun(fw::efile::Family::ALE, job);
    const bool filed = plan.writable.contains(key) && plan.problems.isEmpty();

    const QString why = (ask.errorRows.isEmpty() ? QString() : ask.errorRows.first().reason) + QLatin1Char(' ')
                        + plan.problems.text();
    QVERIFY2(editor == valid, qPrintable(QStringLiteral("editor: ") + why));
    QVERIFY2(imported == valid, qPrintable(QStringLiteral("import: ") + why));
    QVERIFY2(filed == valid, qPrintable(QStringLiteral("e-file: ") + why));
}

void TestOneVerdict::employers_data()
{
    QTest::addColumn<QStringList>("changes"); // "<control>=<typed value>", "tick:<box>"
    QTest::addColumn<bool>("valid");
    QTest::newRow("as stored") << QStringList{} << true;
    QTest::newRow("a 75-character name")
        << QStringList{"Firstname=Lone Star Community Health Plan, Inc. " + QString(37, 'a')} << true;
    QTest::newRow("a 76-character name") << QStringList{"Firstname=" + QString(76, 'a')} << false;
    QTest::newRow("telephone with punctuation") << QStringList{"Phone=(512) 555-0142"} << true;
    QTest::newRow("line 23 and January") << QStringList{"tick:AllEssCover", "tick:JanEssCover"} << false;
    QTest::newRow("state Texass") << QStringList{"State=Texass"} << false;
}

void TestOneVerdict::employers()
{
    QFETCH(QStringList, changes);
    QFETCH(bool, valid);
    QTemporaryDir dir;
    airtest::World w;
    airtest::makeWorld(w, dir.filePath(QStringLiteral("Employer 2025.db")));
    CompanyDatabase& db = *w.db;
    CompanyALEInfo stored = db.getCompanyALEInfo(w.aleKey);
    stored.setCorrected(false);
    aleemployer::Snapshot window;
    aleemployer::CompanyInfoToView(stored, window);
    for (const QString& c : changes) {
        if (c.startsWith(QLatin1String("tick:")))
            window.setTick(c.mid(5), true);
        else
            window.setText(c.section('=', 0, 0), c.section('=', 1));
    }
    // The editor's check of the window, then the record it saves.
    const bool editor = aleemployer::allPass(aleemployer::Validate(window));
    aleemployer::ViewToCompanyInfo(window, stored);
    QVERIFY(db.updateCompanyALEInfo(stored));

    fw::efile::MessageJob job{&db, w.aleKey, w.aleEmployees, false, QString()};
    const fw::efile::AirPlan plan = airtest::planRun(fw::efile::Family::ALE, job);
    const bool filed = plan.blocking.isEmpty();
    QVERIFY2(editor == valid, "editor");
    QVERIFY2(filed == valid, qPrintable(QStringLiteral("e-file: ") + plan.blocking.join(QLatin1Char(' '))));
    // The name is stored and filed whole.
    QCOMPARE(db.getCompanyALEInfo(w.aleKey).getName(), window.text(QStringLiteral("Firstname")));
}

FW_TEST_MAIN(TestOneVerdict)
#include "tst_oneverdict.moc"
