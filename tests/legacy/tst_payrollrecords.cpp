// Defaults of the payroll data shapes: every field starts at 0, "" or false
// unless listed, lists hold the given number of entries, and records made by
// a creation are never shared.
#include "legacy/EFileTotals.h"
#include "legacy/PayrollFile.h"
#include "legacy/PayrollPay.h"
#include "legacy/PayrollTotals.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace fw::legacy;
using Expect = QMap<QString, QString>;

// Builds a default R and checks the name and summary pairs from its describeFields() against the
// expected map. A field found in the map must have exactly that summary; any other must read 0, ""
// or false, so a new field with a different default fails until it is listed. The QtTest macros
// return from the function they stand in, so a failed check ends this function only: the calling
// slot goes on to its next record, though the test is still marked as failed.
template <class R>
static void checkDefaults(const Expect& expected, const char* cls)
{
    const R r;
    QStringList names;
    for (const auto& [name, summary] : r.describeFields()) {
        names << name;
        const QString where = QStringLiteral("%1.%2 = %3").arg(QLatin1String(cls), name, summary);
        if (expected.contains(name))
            QVERIFY2(summary == expected.value(name), qPrintable(where + " expected " + expected.value(name)));
        else
            QVERIFY2(summary == "0" || summary == "\"\"" || summary == "false", qPrintable(where));
    }
    // The loop above visits only the fields the record reports, so a misspelled or removed name in
    // expected would go unnoticed there. This pass catches it.
    for (const QString& k : expected.keys())
        QVERIFY2(names.contains(k), qPrintable(QStringLiteral("%1 has no %2").arg(QLatin1String(cls), k)));
    // A set drops repeats, so the sizes differ when describeFields() reports one name twice.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
}
// The expected pairs contain commas that the preprocessor takes as argument separators, since
// braces do not protect them. The variadic part joins them again behind Expect, and #R supplies
// the record's name for the failure texts.
#define CHECK_DEFAULTS(R, ...) checkDefaults<R>(Expect __VA_ARGS__, #R)

// Holds the four range fields that start at -1 in the line records below. Entries in more are
// added afterwards and replace a default of the same name.
static Expect ranges(const Expect& more = {})
{
    Expect e{{"Range1", "-1"}, {"Range2", "-1"}, {"Range1_actual", "-1"}, {"Range2_actual", "-1"}};
    e.insert(more);
    return e;
}

// QtTest runs the private slots in the order they are declared. Each slot builds its own records
// and the class has no data members, so the slots do not depend on one another.
class TestPayrollRecords : public QObject {
    Q_OBJECT
private slots:
    void taxTables();
    void payeeDepartmentCheck();
    void filingExportFont();
    void employeeIncomeDeduction();
    void companyInformation();
    void checkAccrualSmall();
    void taxTotals();
    void eFileTotals();
    void writersKeepWhatTheyAreGiven();
};

void TestPayrollRecords::taxTables()
{
    CHECK_DEFAULTS(EMPTAX, {});
    CHECK_DEFAULTS(DEPARTMENT, {});
    CHECK_DEFAULTS(DEPARTMENT1, {});
    CHECK_DEFAULTS(TAXLINE, {});
    CHECK_DEFAULTS(TAXSTUB, {});
    // These go straight to the template because the macro writes Expect in front of its argument,
    // which works for a brace list but not for the map that ranges() returns.
    checkDefaults<PHASELINE>(ranges(), "PHASELINE");
    checkDefaults<EXEMPLINE>(ranges(), "EXEMPLINE");
    checkDefaults<RECAPLINE>(ranges(), "RECAPLINE");
    checkDefaults<TAXCREDITLINE>(ranges(), "TAXCREDITLINE");
    // A list's summary gives only its length, so this line fixes the 20 entries but not what they
    // hold. Where the contents matter, a separate check follows further down.
    CHECK_DEFAULTS(FEDTABLE, {{"taxline", "list[20]"}});
    CHECK_DEFAULTS(STATE, {});
    CHECK_DEFAULTS(STATETABLE, {{"taxline", "list[20]"}, {"phaseline", "list[11]"}, {"exempline", "list[24]"},
                                {"recapline", "list[40]"}, {"tcline", "list[28]"}});
    CHECK_DEFAULTS(LOCALTABLE, {{"taxline", "list[20]"}});
    CHECK_DEFAULTS(ACCT, {});
    CHECK_DEFAULTS(POSTACCTS, {{"CashWagesEICX", "list[4]"}, {"Inc", "list[40]"}, {"Inc_Cr", "list[40]"},
                               {"FedFicaHiX", "list[4]"}, {"DeptFedFicaHiX", "list[4]"},
                               {"StateWH", "list[200]"}, {"DeptStateWH", "list[200]"}, {"xLocalWH", "list[5]"},
                               {"Ded", "list[60]"}, {"Tax", "list[7]"}, {"SutaLiab", "list[200]"},
                               {"SutaExp", "list[200]"}, {"DepartTax", "list[7]"}, {"DeptSutaExp", "list[200]"},
                               {"LocalWH", "list[50]"}, {"DeptWage", "list[99]"}, {"DeptTax", "list[99]"},
                               {"JobWage", "none"}, {"JobTax", "none"}, {"spares", "list[8]"}});
    CHECK_DEFAULTS(PORTTYPE, {{"ImportFields", "none"}, {"ExportFields", "none"}});
    CHECK_DEFAULTS(CompRSDATA, {{"rsData", "record"}});

    const STATETABLE st;
    // Compares each entry with a fresh PHASELINE, so the -1 ranges checked above also hold for the
    // rows inside the table.
    for (const auto& row : st.phaseline()) QCOMPARE(row->describeFields(), PHASELINE().describeFields());
    // The entries are pointers. A list filled with copies of one pointer would have the right
    // length and contents, yet a write to one row would change them all.
    QVERIFY(st.taxline().at(0) != st.taxline().at(1));
    const POSTACCTS pa;
    // Adds up the lengths of the lists in POSTACCTS. For "list[200]", mid(5) leaves "200]" and
    // chopped(1) leaves "200"; the two "none" fields do not match the prefix and add nothing.
    int total = 0;
    for (const auto& [name, summary] : pa.describeFields())
        if (summary.startsWith("list[")) total += summary.mid(5).chopped(1).toInt();
    QCOMPARE(total, 1427);
    // Both temporaries live until the end of the expression, so the two records exist at the same
    // time and different addresses really mean different records.
    QVERIFY(CompRSDATA().rsData() != CompRSDATA().rsData());
}

void TestPayrollRecords::payeeDepartmentCheck()
{
    CHECK_DEFAULTS(COMPANYLISTSTRUCT1, {});
    CHECK_DEFAULTS(EMPDATA, {});
    CHECK_DEFAULTS(PAYEE, {{"Amount", "list[10]"}, {"xtype", "list[10]"}, {"xindex", "list[10]"},
                           {"Xspare", "list[10]"}});
    CHECK_DEFAULTS(DEPT, {{"Amount", "block[10]"}});
    CHECK_DEFAULTS(XCHECK, {{"Amount", "list[10]"}, {"xtype", "list[10]"}, {"xindex", "list[10]"},
                            {"Xspare", "list[10]"}});
    CHECK_DEFAULTS(DIRDEP, {});
    CHECK_DEFAULTS(BANKINFO, {});
    CHECK_DEFAULTS(WAGEDATA, {});
    CHECK_DEFAULTS(HDIST, {});
    CHECK_DEFAULTS(DIST, {});

    const PAYEE p;
    // PAYEE and XCHECK give the same "list[10]" summaries, but their element types differ: Amount
    // is 64-bit here and 32-bit in XCHECK, and xtype holds numbers here and text there. These
    // comparisons fix the types as well as the zero or empty contents.
    QCOMPARE(p.Amount(), QList<qint64>(10, 0));
    QCOMPARE(p.xtype(), QList<qint32>(10, 0));
    const XCHECK x;
    QCOMPARE(x.xtype(), QList<QString>(10));
    QCOMPARE(x.Amount(), QList<qint32>(10, 0));

    // Two departments never share their amount block.
    DEPT a, b;
    QVERIFY(a.Amount() != b.Amount());
    (*a.Amount())[3] = 42;
    // The write through a must not show in b. The next check, that a reads 42, rules out that
    // Amount() handed out a temporary copy and the write was simply lost.
    QCOMPARE((*b.Amount())[3], 0);
    QCOMPARE((*a.Amount())[3], 42);

    // Unsigned fields read back their largest value, never a negative one.
    EMPDATA e;
    // 65535 is the largest 16-bit unsigned value. A signed 16-bit field would give it back as -1,
    // which the widening to int would make visible.
    e.setCalcdate(65535);
    QCOMPARE(int(e.calcdate()), 65535);
    XCHECK y;
    y.setUi1(65535);
    QCOMPARE(int(y.ui1()), 65535);
}

void TestPayrollRecords::filingExportFont()
{
    CHECK_DEFAULTS(MMREF, {});
    CHECK_DEFAULTS(RSDATA, {});
    CHECK_DEFAULTS(MSDATA, {});
    CHECK_DEFAULTS(RECORDFIELD, {});
    CHECK_DEFAULTS(RVFIELD, {});
    CHECK_DEFAULTS(RECORDDATA, {{"fields", "list[20]"}});
    CHECK_DEFAULTS(RVDATA, {{"fields", "list[20]"}});
    CHECK_DEFAULTS(INFO2, {});
    CHECK_DEFAULTS(PAIDPREP, {});
    CHECK_DEFAULTS(FUTADATA, {{"val", "list[3]"}, {"exempt", "list[5]"}, {"exempt1", "list[4]"}});
    CHECK_DEFAULTS(IIF_ACCOUNT, {});
    // Built as a map of its own, because the loop below adds the single accounts, which share the
    // summary "record". Lists such as income are given by length.
    Expect qb{{"grossWages", "none"}, {"departmentWages", "list[99]"}, {"departmentTax", "list[99]"},
              {"stateWithholding", "list[200]"}, {"sutaLiability", "list[200]"}, {"sutaExpense", "list[200]"},
              {"localWithholding", "list[50]"}, {"deduction", "list[60]"}, {"deductionMatch", "list[60]"},
              {"income", "list[40]"}};
    for (const char* one : {"fedEmployee", "ficaEmployee", "medEmployee", "ficaCompany", "ficaTaxes",
                            "medCompany", "medTaxes", "futa", "futaTaxes"})
        qb.insert(one, "record");
    checkDefaults<QUICKBOOKS_ACCOUNTS>(qb, "QUICKBOOKS_ACCOUNTS");
    CHECK_DEFAULTS(XLOGFONT, {{"lfFaceName", "block[32]"}});

    // Naming one account names no other.
    const QUICKBOOKS_ACCOUNTS q;
    // q is const, but its lists hold pointers, so the account behind an entry can still be
    // changed. The name must then appear in that account alone.
    q.income().at(0)->setName("Wages");
    QCOMPARE(q.income().at(1)->Name(), QString());
    QCOMPARE(q.futa()->Name(), QString());
    QVERIFY(q.futa() != q.futaTaxes());

    XLOGFONT f1, f2;
    QVERIFY(f1.lfFaceName() != f2.lfFaceName());
    // The summary "block[32]" gives only the size, so the entries are checked for zero here.
    for (qint32 v : *f1.lfFaceName()) QCOMPARE(v, 0);
}

void TestPayrollRecords::employeeIncomeDeduction()
{
    CHECK_DEFAULTS(INCOME, {{"Spare3", "block[2]"}});
    // "none" is an optional without a value, which differs from one that holds 0 or an empty text.
    // companyInformation() checks the same through has_value().
    CHECK_DEFAULTS(DEDUCTION, {{"W2Code1", "none"}});
    CHECK_DEFAULTS(EMPLOYEE, {{"Rate", "list[8]"}, {"Allow", "list[3]"}, {"AddWH", "list[3]"},
                              {"Inc", "list[8]"}, {"Ded", "list[16]"}, {"Match", "list[16]"},
                              {"Accr", "list[6]"}, {"Avail", "list[6]"}, {"xdist", "list[10]"},
                              {"DirDep", "list[3]"}, {"limitmatch", "list[16]"}, {"Pay", "list[4]"},
                              {"Hours", "list[4]"}, {"StateTotal", "list[2]"}, {"ImportAccr", "list[6]"},
                              {"HrRate", "record"}, {"HrAmount", "record"}, {"TaxWage", "record"},
                              {"County", "record"}});
    const EMPLOYEE e;
    // HrRate and HrAmount are records of their own, apart from the Hours entries.
    e.HrRate()->setVal(QList<qint64>(9, 7));
    QCOMPARE(e.HrAmount()->Val(), QList<qint64>(9, 0));
    // Nine sevens were written to HrRate. If the constructor gave one record to several fields,
    // the sevens would turn up in HrAmount or in an Hours entry.
    for (const auto& h : e.Hours()) QCOMPARE(h->Val(), QList<qint64>(9, 0));
    // checkDefaults saw only "list[8]" and "list[2]" for these fields, so the -1 inside their
    // entries needs a look of its own.
    QCOMPARE(e.Inc().at(0)->Index(), -1);
    QCOMPARE(e.StateTotal().at(1)->sutaState(), -1);

    EMPLOYEE w;
    w.setFirstFlags(65535);
    QCOMPARE(int(w.FirstFlags()), 65535);
    // The lowest signed 16-bit value. An unsigned field would read back 32768 instead, so dept
    // must stay signed while FirstFlags above must stay unsigned.
    w.setDept(-32768);
    QCOMPARE(int(w.dept()), -32768);
}

void TestPayrollRecords::companyInformation()
{
    CHECK_DEFAULTS(HOURCAT, {});
    CHECK_DEFAULTS(INFO, {{"MonthLink", "list[12]"}, {"Deduct", "list[60]"}, {"Income", "list[40]"},
                          {"Hour", "list[9]"}, {"Emps", "none"}});
    const INFO i;
    // toInt() gives 0 for an empty text as well as for "0", so this holds for either form of an
    // unset year.
    QCOMPARE(i.PayYear().toInt(), 0);
    for (const auto& h : i.Hour()) QCOMPARE(h->describeFields(), HOURCAT().describeFields());
    QVERIFY(!i.Deduct().at(0)->W2Code1().has_value());
}

void TestPayrollRecords::checkAccrualSmall()
{
    Expect chk{{"ChkNum", "-1"}, {"dept", "-1"}, {"EmpRec", "-1"}, {"Inc", "list[8]"}, {"Ded", "list[16]"},
               {"Acc", "list[6]"}, {"AccHrs", "list[6]"}, {"Avail", "list[6]"}, {"COH", "list[6]"},
               {"MonthFlag", "list[6]"}, {"QuarterlyFlag", "list[6]"}, {"CarryOverFlag", "list[6]"},
               {"Qty", "list[8]"}, {"Rate", "list[8]"}, {"Pay", "record"}, {"Hours", "record"},
               {"HrRate", "record"}, {"xdist", "list[10]"}, {"Match", "list[16]"}};
    // These codes start at 255 and the names in the next loop at -1. The summaries are compared as
    // text, so the two starting values cannot stand in for each other.
    for (const char* code : {"status", "statetab", "sutastate", "local", "dirdep", "taxflag"})
        chk.insert(code, "255");
    for (const char* minus : {"spare1", "DistPos", "FicaWage", "MedWage", "FutaWage", "SutaWage", "spare2",
                              "EmpLink", "MonthLink", "EmprMed", "allowances", "allowancesfed", "statusfed",
                              "COAmtDiff"})
        chk.insert(minus, "-1");
    checkDefaults<CHECK>(chk, "CHECK");
    CHECK_DEFAULTS(ACCRUAL, {{"Index", "-1"}});
    CHECK_DEFAULTS(PAYVALS, {{"Val", "list[33]"}});
    CHECK_DEFAULTS(HOURVALS, {{"Val", "list[9]"}});
    CHECK_DEFAULTS(TAXWAGE, {{"Val", "list[5]"}});
    CHECK_DEFAULTS(COUNTY, {});
    CHECK_DEFAULTS(DIRPAY, {});
    CHECK_DEFAULTS(EMPRDIRPAY, {});
    CHECK_DEFAULTS(StateWHTotal, {{"sutaState", "-1"}});
    CHECK_DEFAULTS(EMPINCOME, {{"Index", "-1"}});
    CHECK_DEFAULTS(EMPDEDUCT, {{"Index", "-1"}});
    CHECK_DEFAULTS(DISTPAY, {});
    CHECK_DEFAULTS(EMPDEPT, {});
    CHECK_DEFAULTS(DEPT_TAX, {});
    // The keys must match the names from describeFields() letter for letter, sutaStae included, or
    // the reverse pass in checkDefaults fails.
    CHECK_DEFAULTS(CHECK_STATECHANGE, {{"sutaStae", "-1"}, {"state1", "-1"}, {"allowances", "-1"},
                                       {"COHDiff", "none"}});
    CHECK_DEFAULTS(PAYEELIST, {{"seq", "-1"}, {"key", "-1"}});

    const CHECK c;
    QVERIFY(c.Hours() != c.HrRate());
    QCOMPARE(c.Pay()->Val(), QList<qint64>(33, 0));
}

void TestPayrollRecords::taxTotals()
{
    CHECK_DEFAULTS(TAXDATA, {{"month941", "list[3]"}, {"day941", "list[31]"}, {"NumEmp", "list[3]"},
                             {"Num12", "list[3]"}, {"ficeawage", "list[31]"}, {"medwage", "list[31]"},
                             {"sum", "list[10]"}, {"perwage", "list[10]"}, {"ytdwage", "list[10]"},
                             {"stateWH", "list[200]"}, {"stateindex", "-1"}, {"localindex", "-1"},
                             {"statewhflag", "list[200]"}});
    CHECK_DEFAULTS(W2TOTAL, {{"sum", "list[48]"}, {"val", "list[48]"}, {"StateTab", "list[2]"},
                             {"LocalTab", "list[2]"}, {"StateTax", "list[2]"}, {"StateWages", "list[2]"},
                             {"LocalTax", "list[2]"}, {"LocalWages", "list[2]"}});
    const TAXDATA t;
    // The summary counted the 31 outer entries only; each of them is itself a list of three zeros.
    for (const auto& triple : t.day941()) QCOMPARE(triple, QList<qint64>(3, 0));
    QCOMPARE(W2TOTAL().sum(), QList<qint64>(48, 0));
}

void TestPayrollRecords::eFileTotals()
{
    EFileTotals t;
    QCOMPARE(t.typeOfReturn(), 1u);
    QCOMPARE(t.numPayees(), 0u);
    QVERIFY(!t.state().has_value());
    QVERIFY(t.stateCode().isEmpty());
    // Reads each total through its one-character key. A key added to TotalKeys is therefore
    // covered here without further change.
    for (char k : QByteArray(EFileTotals::TotalKeys)) QCOMPARE(t.total(k), 0u);

    t.addPayee();
    t.addPayee();
    t.addPayee();
    QCOMPARE(t.numPayees(), 3u);
    t.addToTotalA(5);
    t.addToTotalA(7);
    QCOMPARE(t.totalA(), 12u);
    QCOMPARE(t.getTotalA(), 12u);
    QCOMPARE(t.totalB(), 0u);
    // Totals are unsigned 64-bit numbers and wrap: the largest value plus 1 gives 0, with no error
    // and no stop at the top.
    t.setTotalG(std::numeric_limits<quint64>::max());
    t.addToTotalG(1);
    QCOMPARE(t.totalG(), 0u);
    t.setTotal9(9);
    // The named setter and the lookup by character must reach the same total.
    QCOMPARE(t.total('9'), 9u);
    QCOMPARE(t.total('Z'), 0u);
}

void TestPayrollRecords::writersKeepWhatTheyAreGiven()
{
    PAYEE p;
    // Three amounts, although a new PAYEE has ten: the setter takes the list as it is and neither
    // pads nor trims it. Code that indexes up to ten must not rely on the length after a write.
    const QList<qint64> amounts{1, 2, 3};
    p.setAmount(amounts);
    QCOMPARE(p.Amount(), amounts);
    CompRSDATA c;
    auto rs = std::make_shared<RSDATA>();
    c.setRsData(rs);
    QCOMPARE(c.rsData(), rs);
    // The setter keeps the caller's record and makes no copy, so a later change through rs is
    // visible through c. Only records made by a constructor are separate.
    rs->setUIWAGE("12");
    QCOMPARE(c.rsData()->UIWAGE(), QString("12"));
    // A replaced block is released when nothing else holds it.
    DEPT d;
    // A weak pointer watches the block without owning it. A shared pointer here would keep the
    // block alive, and expired() could not become true.
    std::weak_ptr<AmountBlock> old = d.Amount();
    d.setAmount(std::make_shared<AmountBlock>());
    QVERIFY(old.expired());
    PORTTYPE pt;
    pt.setImportFields(QList<QString>{"Name"});
    QCOMPARE(pt.ImportFields().value(), QList<QString>{"Name"});
}

FW_TEST_GUILESS_MAIN(TestPayrollRecords)
#include "tst_payrollrecords.moc"
