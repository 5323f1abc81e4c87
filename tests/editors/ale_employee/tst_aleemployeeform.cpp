// The 1095-C employee form without a window: display and conversion rules,
// the transfers between record and window, and validation with its texts.
#include "editors/forms/AleEmployeeForm.h"
#include "editors/forms/AleEmployeeValidation.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace ale;

namespace {

// An employee that passes every check, as the window would hold it.
fw::FormSnapshot validEmployee()
{
    // Tests start from this snapshot and change a few cells, so a slot that fails is due to the
    // change and not to the base.
    fw::FormSnapshot s;
    s.setText("FName", "Ann");
    s.setText("LName", "Lee");
    s.setText("SSN", "123-45-6788");
    s.setText("Addr", "1 Main St");
    s.setText("City", "Akron");
    s.setText("State", "Ohio-OH");
    s.setText("ZIP", "44301");
    s.setText("Country", "US");
    s.setText("StartMnth", "01");
    s.setText(gridField(1, 0), "1E");
    s.setText(gridField(2, 0), "112.50");
    return s;
}

// Gives the numbers of the slots whose flag is false, in ascending order; expected lists in the
// data tables must therefore be ascending too.
QList<int> failing(const Flags& f)
{
    QList<int> out;
    for (int i = 0; i < f.size(); ++i)
        if (!f.at(i))
            out << i;
    return out;
}

// A record with every field the window shows filled: months on lines 14 to
// 17 and all 13 covered rows, alternating all-year and month coverage.
RecipientALEInfo filledRecord()
{
    RecipientALEInfo r;
    r.setPK(7);
    r.setCompany_FK(3);
    r.setPrinted(true);
    r.setVoided(true);
    r.setName("Ann");
    r.setMName("B");
    r.setLName("Lee");
    r.setSSN("123-45-6788");
    r.setStreet("1 Main St");
    r.setCity("Akron");
    r.setState("Ohio-OH");
    r.setZip("44301");
    r.setCountry("US");
    r.setStartMonth(3);
    r.setEmployeeAge_n(45);
    r.setSelfCoverage(true);
    // Starts at 1 and so leaves column 0, the All column, untouched. The amounts differ by month
    // so that swapped columns show: March holds 10003, which is 100.03. The ZIP keeps five digits
    // through m % 10, so December gets 44302, the same as February.
    for (int m = 1; m < kColumns; ++m) {
        r.setFieldValue(gridRecordField(1, m), QStringLiteral("1E"));
        r.setFieldValue(gridRecordField(2, m), 10000 + m);
        r.setFieldValue(gridRecordField(3, m), QStringLiteral("2C"));
        r.setFieldValue(gridRecordField(4, m), QStringLiteral("4430%1").arg(m % 10));
    }
    for (int row = 1; row <= kFormRows; ++row) {
        // The text names its own field and row, for example T3-5, so that a value landing in the
        // wrong cell makes the round trip fail.
        for (int f = 0; f < 5; ++f)
            r.setFieldValue(coveredRecordText(f, row), QStringLiteral("T%1-%2").arg(f).arg(row));
        // A row gets either the All flag or months, not both, because a save drops All where
        // months are set too. Even rows step by row % 3 + 1: row 2 marks months 1, 4, 7 and 10,
        // row 4 the odd months, row 6 all twelve. Row 6 also shows that twelve months are not
        // folded into All.
        if (row % 2)
            r.setFieldValue(coveredRecordFlag(0, row), true);
        else
            for (int m = 1; m < kColumns; m += row % 3 + 1)
                r.setFieldValue(coveredRecordFlag(m, row), true);
    }
    return r;
}

} // namespace

// Calls the form's rules directly, with a FormSnapshot standing for the window's fields and a
// RecipientALEInfo for the stored employee. recordToSnapshot() and snapshotToRecord() carry values
// between the two, validateEmployee() turns a snapshot into one flag per slot, and
// generateErrorStrings() turns flags and snapshot into messages. Slot numbers tie these together:
// the data tables list the slots that should fail, and colourMap() gives the control that belongs
// to a slot. Moving a slot therefore means changing the tables, the messages and the map together.
class TestAleEmployeeForm : public QObject {
    Q_OBJECT
private slots:
    void names();
    void converInt_data();
    void converInt();
    void displayRules();
    void textToRecordRules_data();
    void textToRecordRules();
    void roundTripOfAFilledEmployee();
    void gridCases_data();
    void gridCases();
    void stateAndRows();
    void lineFourteenModes_data();
    void lineFourteenModes();
    void partOneChecks_data();
    void partOneChecks();
    void coveredRows_data();
    void coveredRows();
    void errorTexts();
    void colourMapCoversEveryTestedSlot();
};

void TestAleEmployeeForm::names()
{
    QCOMPARE(gridField(1, 0), QString("Alll1"));
    QCOMPARE(gridField(1, 1), QString("Jann1"));
    QCOMPARE(gridField(2, 12), QString("Dec2"));
    QCOMPARE(gridField(3, 3), QString("Marr3"));
    QCOMPARE(gridField(4, 0), QString("All4"));
    QCOMPARE(spareGridField(3, 12), QString("Dec3"));
    QCOMPARE(gridRecordField(2, 0), QString("AllEmpShare"));
    QCOMPARE(gridRecordField(4, 5), QString("MayZip"));
    QCOMPARE(coveredBox(4, 18), QString("AprCheckBox18"));
    QCOMPARE(coveredText(4, 13), QString("DOB13"));
    QCOMPARE(coveredRecordText(0, 2), QString("CName2"));
    // Every name used for the record reaches a field of it.
    RecipientALEInfo r;
    // A name the record does not know gives an invalid value, so this loop finds a misspelt name
    // that the transfers would otherwise miss.
    for (int m = 0; m < kColumns; ++m)
        for (int line = 1; line <= 4; ++line)
            QVERIFY2(r.fieldValue(gridRecordField(line, m)).isValid(), qPrintable(gridRecordField(line, m)));
    // Goes to kWindowRows, not kFormRows: the window has 18 covered rows, and rows 14 to 18 need
    // record fields as well.
    for (int row = 1; row <= kWindowRows; ++row) {
        for (int f = 0; f < 5; ++f)
            QVERIFY(r.fieldValue(coveredRecordText(f, row)).isValid());
        for (int m = 0; m < kColumns; ++m)
            QVERIFY(r.fieldValue(coveredRecordFlag(m, row)).isValid());
    }
    QCOMPARE(stateList().size(), 63);
    QCOMPARE(instructionsText().split('\n').size(), 16);
    QVERIFY(instructionsText().split('\n').at(4).startsWith("\r    Box 14 : "));
}

void TestAleEmployeeForm::converInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cents");
    // Two negative results have to stay apart: -1 means nothing was entered, -2 means the text is
    // not an amount. Zero is a real amount and is neither.
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("12") << "12" << 1200;
    QTest::newRow("12.5") << "12.5" << 1250;
    QTest::newRow("12.50") << "12.50" << 1250;
    QTest::newRow("12.") << "12." << 1200;
    QTest::newRow(".75") << ".75" << 75;
    // Digits may be missing on one side of the point, as in "12." and ".75", but not on both.
    QTest::newRow("point alone") << "." << -2;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("007") << "007" << 700;
    // A third decimal is refused and not rounded, so no amount is stored that differs from the one
    // typed.
    QTest::newRow("three decimals") << "12.505" << -2;
    QTest::newRow("1.2.3") << "1.2.3" << -2;
    QTest::newRow("1..2") << "1..2" << -2;
    QTest::newRow("12.5.") << "12.5." << -2;
    QTest::newRow("thousands") << "1,200" << 120000;
    QTest::newRow("dollar sign") << "$12" << 1200;
    QTest::newRow("dollars and thousands") << "$1,234.50" << 123450;
    QTest::newRow("typed with dollar") << "$112.50" << 11250;
    // A comma counts only as a thousands separator with three digits after it. Reading "112,50" by
    // dropping the comma would store 11250.00 instead of 112.50, so it is refused.
    QTest::newRow("decimal comma") << "112,50" << -2;
    QTest::newRow("misplaced separator") << "12,00.00" << -2;
    QTest::newRow("minus") << "-5" << -2;
    QTest::newRow("leading blank") << " 12" << 1200;
    QTest::newRow("letter") << "12a" << -2;
    // 2147483647 cents is the largest 32-bit int. One cent more has to give -2; if it wrapped
    // round it would be stored as some other number.
    QTest::newRow("largest") << "21474836.47" << 2147483647;
    QTest::newRow("one cent too many") << "21474836.48" << -2;
    QTest::newRow("many digits") << "99999999999999999999" << -2;
}

void TestAleEmployeeForm::converInt()
{
    QFETCH(QString, text);
    QFETCH(int, cents);
    QCOMPARE(ConverInt(text), cents);
}

void TestAleEmployeeForm::displayRules()
{
    // Cents are padded to two digits, so 5 shows as 0.05. Only -1 shows as blank; the other
    // negatives tried, -2 and -7, show as INVALID, so that a damaged value is not mistaken for an
    // empty one.
    const QList<QPair<int, QString>> amounts = {{1234, "12.34"}, {5, "0.05"}, {0, "0.00"}, {99, "0.99"},
                                                {350000, "3500.00"}, {-1, ""}, {-2, "INVALID"}, {-7, "INVALID"}};
    for (const auto& [cents, text] : amounts)
        QCOMPARE(positiveValueToString(cents), text);
    const QList<QPair<int, QString>> months = {{0, "00"}, {7, "07"}, {12, "12"}, {-1, ""}, {-2, "INVALID"}};
    for (const auto& [month, text] : months)
        QCOMPARE(startMonthText(month), text);
    // Age uses the same two marks as amounts, but is shown without the leading zero that a start
    // month gets.
    QCOMPARE(ageText(-1), QString());
    QCOMPARE(ageText(-2), QString("INVALID")); // shown, so that the check names it and an Update keeps it
    QCOMPARE(ageText(45), QString("45"));
}

void TestAleEmployeeForm::textToRecordRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("recordField");
    QTest::addColumn<int>("stored");
    // An empty start month is stored as 0, the same as "00", whereas an empty age further down is
    // stored as -1. Age needs the separate mark because 0 is a number a user can type, and the
    // check then rejects it.
    QTest::newRow("empty start month") << "StartMnth" << "" << "StartMonth" << 0;
    QTest::newRow("start month 00") << "StartMnth" << "00" << "StartMonth" << 0;
    QTest::newRow("start month 7") << "StartMnth" << "7" << "StartMonth" << 7;
    // Text that is no number is kept as such (-2): shown as INVALID and named.
    QTest::newRow("start month x") << "StartMnth" << "x" << "StartMonth" << -2;
    QTest::newRow("empty age") << "EmpAge" << "" << "EmployeeAge_n" << -1;
    QTest::newRow("age 00") << "EmpAge" << "00" << "EmployeeAge_n" << 0;
    // A typed negative age becomes -2 and is not stored as it stands; otherwise "-1" would read
    // back as an empty field.
    QTest::newRow("age -3") << "EmpAge" << "-3" << "EmployeeAge_n" << -2;
    QTest::newRow("age 45 years") << "EmpAge" << "45 years" << "EmployeeAge_n" << -2;
    QTest::newRow("age 045") << "EmpAge" << "045" << "EmployeeAge_n" << 45;
    QTest::newRow("emptied amount") << "Mar2" << "" << "MarEmpShare" << -1;
    QTest::newRow("amount 0") << "Mar2" << "0" << "MarEmpShare" << 0;
    QTest::newRow("amount 12.34") << "Mar2" << "12.34" << "MarEmpShare" << 1234;
    // Amounts go through the same rules as ConverInt(): 1,200 is 120000 cents, and 12,50 on the
    // next row is no amount.
    QTest::newRow("amount with thousands") << "All2" << "1,200" << "AllEmpShare" << 120000;
    QTest::newRow("amount with decimal comma") << "All2" << "12,50" << "AllEmpShare" << -2;
}

void TestAleEmployeeForm::textToRecordRules()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, recordField);
    QFETCH(int, stored);
    RecipientALEInfo r;
    // A stored value the window no longer shows must not survive.
    r.setFieldValue(recordField, 4242);
    // Holds one field only. The transfer still runs over the whole record, but just the field
    // under test is compared.
    fw::FormSnapshot s;
    s.setText(field, text);
    snapshotToRecord(s, r);
    QCOMPARE(r.fieldValue(recordField).toInt(), stored);
}

void TestAleEmployeeForm::roundTripOfAFilledEmployee()
{
    // back starts as a copy, so what the window has no field for, such as the key and the printed
    // mark, must come through both transfers unchanged. The first transfer, from a blank record,
    // empties the shown fields; without it the final comparison would pass even if nothing were
    // copied back.
    RecipientALEInfo original = filledRecord();
    RecipientALEInfo back = original;
    // Everything the window shows is wiped before it comes back from it.
    RecipientALEInfo blank;
    snapshotToRecord(recordToSnapshot(blank), back);
    snapshotToRecord(recordToSnapshot(original), back);
    // Goes over the record's own field table, so a field added to RecipientALEInfo later is
    // compared without a change here.
    for (const auto& f : RecipientALEInfo::fields())
        QVERIFY2(f.get(back) == f.get(original), f.name);
    QCOMPARE(back.getType(), 2);
    QCOMPARE(back.getPK(), 7);
    QVERIFY(back.getPrinted());
    // A record holding both column sets of lines 14 to 17, an age and a
    // start month that were no numbers: an unchanged Update keeps them all.
    original.setAllOffCov(QStringLiteral("1A"));
    original.setAllEmpShare(-2);
    original.setEmployeeAge_n(-2);
    original.setStartMonth(-2);
    // back still holds the earlier values, so the -2 marks and the All code have to travel through
    // the snapshot as INVALID and 1A and return as the same values.
    snapshotToRecord(recordToSnapshot(original), back);
    for (const auto& f : RecipientALEInfo::fields())
        QVERIFY2(f.get(back) == f.get(original), f.name);
}

void TestAleEmployeeForm::gridCases_data()
{
    QTest::addColumn<QString>("allCode");
    QTest::addColumn<QString>("marchCode");
    QTest::addColumn<QStringList>("shownAll");   // All4 column texts, lines 14..17
    QTest::addColumn<QStringList>("shownMarch"); // March texts, lines 14..17
    // The All amount is 0 and the March amount -2 in these cases, so the expected texts are "0.00"
    // and "INVALID": zero must show as an amount, not as an empty cell.
    QTest::newRow("no code") << "" << "" << QStringList{"", "0.00", "2A", "11111"}
                             << QStringList{"", "INVALID", "2C", "33333"};
    // Every stored value shows, also in the columns not in use: the check
    // names them and an Update keeps them.
    QTest::newRow("All code and month values") << "1A" << "1E" << QStringList{"1A", "0.00", "2A", "11111"}
                                               << QStringList{"1E", "INVALID", "2C", "33333"};
    QTest::newRow("month codes and All values") << "" << "1E" << QStringList{"", "0.00", "2A", "11111"}
                                                << QStringList{"1E", "INVALID", "2C", "33333"};
}

void TestAleEmployeeForm::gridCases()
{
    QFETCH(QString, allCode);
    QFETCH(QString, marchCode);
    QFETCH(QStringList, shownAll);
    QFETCH(QStringList, shownMarch);
    RecipientALEInfo r;
    r.setAllOffCov(allCode);
    r.setAllEmpShare(0);
    r.setAllSection("2A");
    r.setAllZip("11111");
    r.setMarOffCov(marchCode);
    r.setMarEmpShare(-2);
    r.setMarSection("2C");
    r.setMarZip("33333");
    const fw::FormSnapshot s = recordToSnapshot(r);
    for (int line = 1; line <= 4; ++line) {
        QCOMPARE(s.text(gridField(line, 0)), shownAll.at(line - 1));
        QCOMPARE(s.text(gridField(line, 3)), shownMarch.at(line - 1));
    }
    // The mode, meaning which columns are in use, can be worked out from the record or from the
    // snapshot. Both must agree, or the window and its check would treat different columns as
    // active.
    QCOMPARE(gridModeOf(r), gridModeOf(s));
}

void TestAleEmployeeForm::stateAndRows()
{
    RecipientALEInfo r;
    r.setState("Ontario");
    fw::FormSnapshot s = recordToSnapshot(r);
    QCOMPARE(s.text("State"), QString("Ontario")); // not in the list: kept
    // The stored state is trimmed and matched without regard to case, and a bare code is turned
    // into the list's text. A text that matches nothing, like Ontario above, is shown as it is.
    r.setState(" tx");
    QCOMPARE(recordToSnapshot(r).text("State"), QString("Texas-TX"));
    r.setState(QString());
    QCOMPARE(recordToSnapshot(r).text("State"), QString("None"));
    r.setState("Ontario");
    // s is still the snapshot taken from the first Ontario record, before the address was marked
    // as outside the US, so the free state field is empty.
    QCOMPARE(s.text("state_notus_alerec"), QString());
    // With the mark set, the same stored state moves to the free field and the pop-up falls back
    // to None.
    r.setaddress_alerec_notus(true);
    s = recordToSnapshot(r);
    QCOMPARE(s.text("state_notus_alerec"), QString("Ontario"));
    QCOMPARE(s.text("State"), QString("None"));
    // The pop-up's choice is ignored while the address is outside the US.
    s.setText("State", "Ohio-OH");
    snapshotToRecord(s, r);
    QCOMPARE(r.getState(), QString("Ontario"));

    // A row with both marks shows the months only; a save then drops All.
    RecipientALEInfo both;
    // Months win over All when both are marked: rowBoxesOf() returns Months, the snapshot leaves
    // the All box unticked, and the save writes that back to the record.
    both.setAll2(true);
    both.setApr2(true);
    QCOMPARE(rowBoxesOf(both, 2), RowBoxes::Months);
    s = recordToSnapshot(both);
    QVERIFY(!s.tick("AllCheckBox2"));
    QVERIFY(s.tick("AprCheckBox2"));
    snapshotToRecord(s, both);
    QVERIFY(!both.getAll2());
    QVERIFY(both.getApr2());

    // Rows 14 to 18 are shown and stored as the first thirteen.
    RecipientALEInfo wide;
    wide.setCName14("Zed");
    wide.setSSN18("123456789");
    wide.setJan15(true);
    s = recordToSnapshot(wide);
    QCOMPARE(s.text("FName14"), QString("Zed"));
    QCOMPARE(s.text("SSN18"), QString("123456789"));
    QVERIFY(s.tick("JanCheckBox15"));
    s.setText("FName14", "typed");
    s.setTick("JanCheckBox15", false);
    // Changes one text and one box and leaves SSN18 alone, so the save has to write what changed
    // and keep what did not.
    snapshotToRecord(s, wide);
    QCOMPARE(wide.getCName14(), QString("typed"));
    QCOMPARE(wide.getSSN18(), QString("123456789"));
    QVERIFY(!wide.getJan15());
    QVERIFY(wide.getDOB().isEmpty());
}

void TestAleEmployeeForm::lineFourteenModes_data()
{
    QTest::addColumn<QStringList>("cells"); // "field=text" pairs over validEmployee without its All code
    QTest::addColumn<QList<int>>("failingSlots");
    QTest::newRow("no code: 11..23 fail, the rest of the grid is not read")
        << QStringList{"Jan2=abc", "Alll3=9Z"} << QList<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    // The All code decides the columns in use; values in the others are named.
    QTest::newRow("All mode names month values, does not check them")
        << QStringList{"Alll1=1A", "Jan2=abc", "Feb4=1"} << QList<int>{154};
    // An imported "None" counts as an empty cell here, so these months do not raise slot 154,
    // which reports values in columns that are not in use.
    QTest::newRow("All mode: months the import filled with None") << QStringList{"Alll1=1A", "Jann1=None", "Decc1=None"}
                                                                    << QList<int>{};
    QTest::newRow("All mode checks an empty amount and code")
        << QStringList{"Alll1=1A", "All2=", "Alll3="} << QList<int>{};
    QTest::newRow("All amount 3500.00 passes") << QStringList{"Alll1=1A", "All2=3500.00"} << QList<int>{};
    QTest::newRow("All amount 12.34 passes") << QStringList{"Alll1=1A", "All2=12.34"} << QList<int>{};
    QTest::newRow("All amount 3500.01 fails") << QStringList{"Alll1=1A", "All2=3500.01"} << QList<int>{24};
    // 1I is refused although it falls between 1A and 1U, so the code check is not a plain range of
    // letters.
    QTest::newRow("All code 1I fails") << QStringList{"Alll1=1I"} << QList<int>{11};
    QTest::newRow("All safe harbor 2I and ZIP fail")
        << QStringList{"Alll1=1B", "All2=0", "Alll3=2I", "All4=123"} << QList<int>{37, 95};
    QTest::newRow("All 1E without line 15") << QStringList{"Alll1=1E", "All2="} << QList<int>{141};
    QTest::newRow("All 1E typed with dollars") << QStringList{"Alll1=1E", "All2=$112.50"} << QList<int>{};
    QTest::newRow("All 1A needs no line 15") << QStringList{"Alll1=1A"} << QList<int>{};
    // April's amount has no April code: the form has no place for it.
    QTest::newRow("month 1T without its amount") << QStringList{"Marr1=1T", "Apr2=10"} << QList<int>{144, 159};
    QTest::newRow("month 1U, 1J, 1Q with amounts")
        << QStringList{"Jann1=1U", "Jan2=1,200.00", "Febb1=1J", "Feb2=0", "Decc1=1Q", "Dec2=$5"} << QList<int>{};
    QTest::newRow("month mode names All values, does not check them")
        << QStringList{"Jann1=1A", "All2=abc", "Alll3=2Z"} << QList<int>{154};
    // Any text in the All code other than an import's None selects the All column, even a bad one:
    // zz fails slot 11 as a code, and the January code is then reported through 154.
    QTest::newRow("an All code with month codes: All is in use")
        << QStringList{"Jann1=1A", "Alll1=zz"} << QList<int>{11, 154};
    // Codes are case-sensitive, so 1a fails slot 12 for January. December's 1I fails slot 23, and
    // March passes.
    QTest::newRow("month codes lower case and 1I fail")
        << QStringList{"Jann1=1a", "Decc1=1I", "Marr1=1U", "Mar2=5"} << QList<int>{12, 23};
    // One cell can fail twice. March's 3500.01 is over the limit (slot 27) and has no code (slot
    // 158); April's 3500 is within the limit and fails only for its missing code (159). The
    // missing-code slots run from 156 for January.
    QTest::newRow("month amount without its code is read and named")
        << QStringList{"Jann1=1A", "Mar2=3500.01", "Apr2=3500"} << QList<int>{27, 158, 159};
    QTest::newRow("month amount with its code") << QStringList{"Jann1=1A", "Jan2=5.00"} << QList<int>{};
    // "None" is not an offer code, so the July amount stands without one: 156 + 6 = 162.
    QTest::newRow("July amount, import's None code") << QStringList{"Jann1=1A", "Jull1=None", "Jul2=5.00"}
                                                     << QList<int>{162};
    QTest::newRow("month safe harbor and ZIP")
        << QStringList{"Jann1=1A", "Febb3=2H", "Marr3=2I", "May4=12345-678"} << QList<int>{40, 100};
}

void TestAleEmployeeForm::lineFourteenModes()
{
    QFETCH(QStringList, cells);
    QFETCH(QList<int>, failingSlots);
    fw::FormSnapshot s = validEmployee();
    // Both All cells of the base are emptied first; left in place, they would put the month cases
    // into All mode.
    s.setText(gridField(1, 0), QString());
    s.setText(gridField(2, 0), QString());
    // Splits at the first "=", so "All2=" sets an empty text, which is how a case clears a cell.
    for (const QString& c : cells)
        s.setText(c.section('=', 0, 0), c.section('=', 1));
    const Flags f = validateEmployee(s);
    QCOMPARE(f.size(), kSlots);
    QCOMPARE(failing(f), failingSlots);
    QCOMPARE(allPass(f), failingSlots.isEmpty());
}

void TestAleEmployeeForm::partOneChecks_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("notUs");
    QTest::addColumn<QList<int>>("failingSlots");
    // Slots used below: 0 first name, 1 middle name, 2 last name, 3 SSN, 5 city, 6 state, 7 ZIP, 8
    // country, 9 start month, 10 age, and 94 for the free state outside the US.
    QTest::newRow("valid") << QStringList{} << false << QList<int>{};
    // With the name fields and the SSN all empty, one failing slot stands for the lot. As soon as
    // one of them is filled, as in the next case, the others are tested on their own.
    QTest::newRow("no names: only the first name is tested")
        << QStringList{"FName=", "LName=", "SSN="} << false << QList<int>{0};
    QTest::newRow("a middle name alone tests first, last and SSN")
        << QStringList{"FName=", "MName=Q", "LName=", "SSN="} << false << QList<int>{0, 2, 3};
    QTest::newRow("accented names") << QStringList{"FName=Zoë", "MName=José", "LName=Nuñez"} << false
                                    << QList<int>{};
    QTest::newRow("first name of non-Latin letters") << QStringList{"FName=王芳"} << false << QList<int>{0};
    // Zoë is three characters, so 17 more make 20. In UTF-8 that is 21 bytes, so the case also
    // shows that the limit counts characters.
    QTest::newRow("first name 20 characters") << QStringList{"FName=Zoë" + QString(17, 'a')} << false << QList<int>{};
    QTest::newRow("first name 21 characters") << QStringList{"FName=Zoë" + QString(18, 'a')} << false << QList<int>{0};
    QTest::newRow("middle name of signs") << QStringList{"MName=#"} << false << QList<int>{1};
    QTest::newRow("SSN that cannot be issued") << QStringList{"SSN=000-12-3456"} << false << QList<int>{3};
    QTest::newRow("state not on the list") << QStringList{"State=Texass"} << false << QList<int>{6};
    QTest::newRow("state stored as its code") << QStringList{"State=TX"} << false << QList<int>{};
    // 0 is a number the record can store, but not an age the check accepts; the upper limit of 120
    // is inclusive.
    QTest::newRow("age 0") << QStringList{"EmpAge=0"} << false << QList<int>{10};
    QTest::newRow("age 120") << QStringList{"EmpAge=120"} << false << QList<int>{};
    QTest::newRow("age 121") << QStringList{"EmpAge=121"} << false << QList<int>{10};
    QTest::newRow("EIN form is no SSN") << QStringList{"SSN=12-3456789"} << false << QList<int>{3};
    QTest::newRow("city with digit") << QStringList{"City=Akron 2"} << false << QList<int>{5};
    QTest::newRow("state None") << QStringList{"State=None"} << false << QList<int>{6};
    QTest::newRow("outside the US ignores the pop-up")
        << QStringList{"State=None", "state_notus_alerec=Ontario"} << true << QList<int>{};
    QTest::newRow("outside the US needs the free state")
        << QStringList{"state_notus_alerec="} << true << QList<int>{94};
    QTest::newRow("free state with digit") << QStringList{"state_notus_alerec=Zone 9"} << true << QList<int>{94};
    QTest::newRow("ZIP of 8 digits") << QStringList{"ZIP=12345678"} << false << QList<int>{7};
    QTest::newRow("ZIP+4 without its dash") << QStringList{"ZIP=123456789"} << false << QList<int>{};
    // Four digits pass for a state whose ZIPs begin with 0, where the zero has been lost: 2134
    // stands for 02134. Texas has no such ZIPs, so 7755 fails.
    QTest::newRow("4-digit ZIP of Massachusetts")
        << QStringList{"State=Massachusetts-MA", "ZIP=2134"} << false << QList<int>{};
    QTest::newRow("4-digit ZIP of Texas") << QStringList{"State=Texas-TX", "ZIP=7755"} << false << QList<int>{7};
    QTest::newRow("4-digit line 17 ZIP read by the employee's state")
        << QStringList{"State=Massachusetts-MA", "ZIP=02134", "All4=2134"} << false << QList<int>{};
    QTest::newRow("4-digit line 17 ZIP of Ohio") << QStringList{"All4=4430"} << false << QList<int>{95};
    QTest::newRow("street with . and accent")
        << QStringList{"Addr=12 Calle R\u00edo Apt. #3B"} << false << QList<int>{};
    QTest::newRow("street of two file lines") << QStringList{"Addr=7700 Old Mill Creek Industrial Way Ste 9"}
                                             << false << QList<int>{};
    QTest::newRow("city of 22") << QStringList{"City=Port Saint Lucie Westi"} << false << QList<int>{};
    QTest::newRow("city of 23") << QStringList{"City=Port Saint Lucie Westsi"} << false << QList<int>{5};
    QTest::newRow("city of Chinese letters") << QStringList{"City=\u5317\u4eac"} << false << QList<int>{5};
    QTest::newRow("free state of 17") << QStringList{"state_notus_alerec=Nord Pas de Calai"} << true << QList<int>{};
    QTest::newRow("free state of 18") << QStringList{"state_notus_alerec=Nord Pas de Calais"} << true
                                      << QList<int>{94};
    QTest::newRow("country empty") << QStringList{"Country="} << false << QList<int>{8};
    QTest::newRow("country with digit") << QStringList{"Country=U5"} << false << QList<int>{8};
    QTest::newRow("country 16 long") << QStringList{"Country=ABCDEFGHIJKLMNOP"} << false << QList<int>{8};
    QTest::newRow("start month empty skipped") << QStringList{"StartMnth="} << false << QList<int>{};
    QTest::newRow("start month 00") << QStringList{"StartMnth=00"} << false << QList<int>{};
    QTest::newRow("start month 12") << QStringList{"StartMnth=12"} << false << QList<int>{};
    QTest::newRow("start month 13") << QStringList{"StartMnth=13"} << false << QList<int>{9};
    // The check wants two digits, although the transfer to the record accepts "7" as 7. Once
    // stored, the month is shown as "07" and passes.
    QTest::newRow("start month 7") << QStringList{"StartMnth=7"} << false << QList<int>{9};
    QTest::newRow("start month ab") << QStringList{"StartMnth=ab"} << false << QList<int>{9};
}

void TestAleEmployeeForm::partOneChecks()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, notUs);
    QFETCH(QList<int>, failingSlots);
    fw::FormSnapshot s = validEmployee();
    // The mark and its default state are set before the cells, so a case can still replace Ontario
    // or empty it.
    s.setTick("checkbox_alerec_notus", notUs);
    if (notUs)
        s.setText("state_notus_alerec", "Ontario");
    for (const QString& c : cells)
        s.setText(c.section('=', 0, 0), c.section('=', 1));
    QCOMPARE(failing(validateEmployee(s)), failingSlots);
}

void TestAleEmployeeForm::coveredRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<QString>("dob");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QList<int>>("failingSlots");
    // Rows 1 to 13 have three slots each from 50 on: first name, SSN, birth date. Row 2 therefore
    // starts at 53, and its SSN is 54. The last name has its own run, 108 for row 1 up to 120 for
    // row 13.
    QTest::newRow("empty row") << 1 << "" << "" << "" << "" << false << QList<int>{};
    QTest::newRow("a box alone puts the row in use") << 1 << "" << "" << "" << "" << true << QList<int>{50, 51, 108};
    // The birth date stands in for the SSN, so slot 51 passes; only the two names are missing.
    QTest::newRow("DOB only") << 1 << "" << "" << "" << "2001-02-03" << true << QList<int>{50, 108};
    QTest::newRow("dependant with a birth date, no SSN")
        << 13 << "Kid" << "Lee" << "" << "2001-02-28" << true << QList<int>{};
    QTest::newRow("birth date that is no day") << 13 << "Kid" << "Lee" << "" << "2001-02-31" << true << QList<int>{88};
    QTest::newRow("birth date badly written") << 13 << "Kid" << "Lee" << "" << "2001-2-3" << true << QList<int>{88};
    QTest::newRow("name and SSN") << 2 << "Kid" << "Lee" << "123-45-6788" << "" << true << QList<int>{};
    // A person covered in no month: the row's own slot, its All box coloured.
    QTest::newRow("name and SSN, no month") << 2 << "Kid" << "Lee" << "123-45-6788" << "" << false << QList<int>{187};
    // The slot for a person without a covered month is 185 plus the row: 187 for row 2, 203 for
    // row 18.
    QTest::newRow("row 18, no month") << 18 << "Ana" << "Ruiz" << "" << "2020-05-01" << false << QList<int>{203};
    QTest::newRow("EIN form is no SSN") << 2 << "Kid" << "Lee" << "12-3456789" << "" << true << QList<int>{54};
    QTest::newRow("SSN that cannot be issued") << 2 << "Kid" << "Lee" << "666-12-3456" << "" << true << QList<int>{54};
    // SSN and birth date exclude each other, and the fault is laid on the birth date (slot 52),
    // not on the SSN.
    QTest::newRow("SSN and birth date both") << 1 << "Kid" << "Lee" << "123456788" << "2001-02-03" << true
                                             << QList<int>{52};
    QTest::newRow("first name of 21") << 1 << "ABCDEFGHIJKLMNOPQRSTU" << "Lee" << "123456788" << "" << true
                                      << QList<int>{50};
    QTest::newRow("no last name") << 1 << "Kid" << "" << "123456788" << "" << true << QList<int>{108};
    QTest::newRow("accented names") << 3 << QString::fromUtf8("Zoë") << QString::fromUtf8("Nuñez") << "123456788"
                                    << "" << true << QList<int>{};
    // From row 14 on, the four slots of a row lie together: 121 to 124 for row 14, and 137 to 140
    // for row 18, with the last name at the end.
    QTest::newRow("row 14 is checked as the others")
        << 14 << "" << "" << "bad" << "bad" << true << QList<int>{121, 122, 123, 124};
    QTest::newRow("row 18 dependant") << 18 << "Ana" << "Ruiz" << "" << "2020-05-01" << true << QList<int>{};
}

void TestAleEmployeeForm::coveredRows()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, last);
    QFETCH(QString, ssn);
    QFETCH(QString, dob);
    QFETCH(bool, ticked);
    QFETCH(QList<int>, failingSlots);
    fw::FormSnapshot s = validEmployee();
    s.setText(coveredText(0, row), name);
    s.setText(coveredText(2, row), last);
    s.setText(coveredText(3, row), ssn);
    s.setText(coveredText(4, row), dob);
    // Ticks the February box. A single month is enough to put the row in use and to count as
    // coverage.
    s.setTick(coveredBox(2, row), ticked);
    QCOMPARE(failing(validateEmployee(s)), failingSlots);
}

void TestAleEmployeeForm::errorTexts()
{
    // A new employee with nothing typed: the pop-up shows "None".
    fw::FormSnapshot blank;
    blank.setText("State", "None");
    // Thirteen failing code slots give one message here, not thirteen. Last name and SSN are not
    // mentioned, because with the whole name group empty only the first name is tested. Messages
    // do not follow slot order either: country (8) comes before ZIP (7).
    QCOMPARE(generateErrorStrings(validateEmployee(blank), blank),
             (QStringList{
                 "Employee's First Name is empty: enter it.",
                 QString::fromUtf8("Employee\u2019s Address is empty: enter it."),
                 "Employee's City is empty: enter it.",
                 "Employee's State: Please select a State or Province.",
                 "Employee's Country: Must be between 1 and 15 characters and it should not have any numerics.",
                 "Employee's ZIP: no ZIP is given: write 5 digits, or 5 and 4 more (XXXXX or XXXXX-XXXX).",
                 "Any of the 12 months or All months 'Offer of Coverage' must have value from '1A' to '1U', for "
                 "more details refer instructions.",
             }));

    fw::FormSnapshot s = validEmployee();
    s.setText("StartMnth", "13");
    s.setText("ZIP", "1");
    s.setText("Country", "9");
    // The All code and amount are cleared so that the February and March cells are the ones read.
    s.setText(gridField(1, 0), QString());
    s.setText(gridField(2, 0), QString());
    s.setText("Febb1", "1I");
    s.setText("Feb2", "3600");
    s.setText("Febb3", "2Z");
    s.setText("Feb4", "x");
    s.setText("FName1", "Kid");
    s.setText("LName1", "Lee");
    s.setText("SSN1", "123456788");
    s.setText("DOB1", "2001-01-01");
    s.setText("DOB2", "soon");
    s.setText("FName2", "Kid");
    s.setText("LName2", "Lee");
    // Both rows get a covered box, so that the missing-coverage message does not join the expected
    // list.
    s.setTick(coveredBox(0, 1), true);
    s.setTick(coveredBox(5, 2), true);
    s.setText("Marr1", "1E");
    // Covered rows are named by their line number on the form, which is the row plus 17: DOB1 is
    // reported as DOB18 and DOB2 as DOB19. Row 2 has no SSN but gets no message about it, since
    // its birth date field is filled, if badly.
    QCOMPARE(generateErrorStrings(validateEmployee(s), s),
             (QStringList{
                 "Employee's Country: \"9\" cannot be used in it: use letters only.",
                 "Employee's ZIP: \"1\" is not a ZIP: write 5 digits, or 5 and 4 more (XXXXX or XXXXX-XXXX).",
                 "Employee's Plan Start Month: Must be between from 0 to 12.",
                 "Feb 'Offer of Coverage' must be of any value from '1A' to '1U', for more details refer "
                 "instructions.",
                 "Feb month 'Employee Required Contribution' should be less than or equal to $3500, for more "
                 "details refer instructions.",
                 "Mar 'Employee Required Contribution' (line 15) is required for offer code 1E, for more details "
                 "refer instructions.",
                 "Feb 'Section 4980H Transition Relief Indicator' must be of any value from '2A' to '2H', for more "
                 "details refer instructions.",
                 "Feb 'ZIP Code' \"x\" is not a ZIP: write 5 digits, or 5 and 4 more (XXXXX or XXXXX-XXXX).",
                 "Employee's Covered Individual DOB18 is not required if SSN18 is given.",
                 "Employee's Covered Individual DOB19: Must be a real date of the form (YYYY-MM-DD).",
             }));
    fw::FormSnapshot noSsn = validEmployee();
    noSsn.setText("FName3", "Kid");
    noSsn.setText("LName3", "Lee");
    // With a name and coverage but neither SSN nor birth date, the row gives a single message that
    // covers both.
    noSsn.setTick(coveredBox(0, 3), true);
    QCOMPARE(generateErrorStrings(validateEmployee(noSsn), noSsn),
             QStringList{"Employee's Covered Individual SSN20: Must be of form XXX-XX-XXXX or XXXXXXXXX and if "
                         "DOB20 is blank then SSN20 is must."});
    QVERIFY(generateErrorStrings(validateEmployee(validEmployee()), validEmployee()).isEmpty());

    // Each message names the real reason.
    fw::FormSnapshot why = validEmployee();
    why.setText("SSN", "900-00-0801");
    why.setText(gridField(2, 0), "9,50");
    // January's 5000.00 is over the limit, but the All code is in use, so the amount is not
    // checked. It is only named, with February's code, in the message about values beside the All
    // column.
    why.setText(gridField(2, 1), "5000.00");
    why.setText(gridField(1, 2), "1B");
    QCOMPARE(generateErrorStrings(validateEmployee(why), why),
             (QStringList{
                 "Employee's SSN: 900-00-0801 cannot be an SSN: no number has 00 as its middle digits.",
                 "All month 'Employee Required Contribution': \"9,50\" is not an amount; write it as 95.00 or "
                 "1234.56, for more details refer instructions.",
                 "Lines 14 to 17 hold values for Jan, Feb besides the All 12 Months offer code: the form has no "
                 "place for them beside it. Empty the month values, or the All 12 Months offer code to use the "
                 "months.",
             }));
    // A stored amount that was no amount shows as INVALID and is told so.
    RecipientALEInfo stored;
    // Builds the record from a valid snapshot, so the bad amount set on the next line is the only
    // thing to report. The message speaks of the stored value and does not quote INVALID, a word
    // the user never typed.
    snapshotToRecord(validEmployee(), stored);
    stored.setAllEmpShare(-2);
    const fw::FormSnapshot shown = recordToSnapshot(stored);
    QCOMPARE(generateErrorStrings(validateEmployee(shown), shown),
             QStringList{"All month 'Employee Required Contribution': the value stored is not an amount; write it "
                         "as 95.00 or 1234.56, for more details refer instructions."});
}

void TestAleEmployeeForm::colourMapCoversEveryTestedSlot()
{
    // Every slot some snapshot can fail has a control to colour.
    QSet<int> coloured;
    for (const auto& [slot, name] : colourMap()) {
        QVERIFY(slot >= 0 && slot < kSlots);
        coloured.insert(slot);
    }
    // Equal sizes mean that no slot is listed twice, as the set would have dropped a repeat.
    QCOMPARE(coloured.size(), colourMap().size());
    const QList<int> neverTested = {89, 90, 91, 92, 93};
    // Checks both ways: a slot outside the short list must have a control, and a slot on it must
    // have none. A new slot without an entry in colourMap() fails here.
    for (int slot = 0; slot < kSlots; ++slot)
        QCOMPARE(coloured.contains(slot), !neverTested.contains(slot));
    QVERIFY(colourMap().contains({6, "State"}));
    // 11 is All and 12 January, so March is 14. These samples catch a map that covers the right
    // slots but ties them to the wrong controls.
    QVERIFY(colourMap().contains({14, "Marr1"}));
    QVERIFY(colourMap().contains({88, "DOB13"}));
    QVERIFY(colourMap().contains({120, "LName13"}));
    QVERIFY(colourMap().contains({140, "LName18"}));
    QVERIFY(colourMap().contains({141, "All2"}));
}

FW_TEST_GUILESS_MAIN(TestAleEmployeeForm)
#include "tst_aleemployeeform.moc"
