/*
 * Defines the payroll records as field lists that one macro, FW_LEGACY_RECORD, turns into class
 * bodies. Each list entry gives a type, a name, the same name with a capital first letter, and the
 * value the field starts with. Small records come first, because CHECK, EMPLOYEE and INFO create
 * them through shared pointers and need their complete types. INFO is the outermost record: it
 * holds deduction, income and hour-category records and, optionally, the employees, which in turn
 * hold their own entries. CHECK stands apart, as neither INFO nor EMPLOYEE holds one. The report
 * routines read INFO through accessors such as PayYear() and TradeFlag().
 */
#pragma once
// Payroll data shapes of the payroll pay unit: company information, employee, income, deduction, check and accrual records.
// Generated field lists: see legacy/LegacyRecord.h.

#include "legacy/LegacyRecord.h"

namespace fw::legacy {

// Pay values.
#define FWL_PAYVALS_FIELDS(F) \
    F(QList<qint64>, Val, Val, zeros<qint64>(33))

// One list of 33 slots, held once by a CHECK and four times by an EMPLOYEE. The slots have no
// names, so writers and readers must agree on the positions 0 to 32, and inserting a value in the
// middle would shift the meaning of those after it.
class PAYVALS {
public:
    // Types and starting values in a field list must not contain a bare comma, because the
    // preprocessor splits macro arguments there. A type such as QMap<int, QString> would need an
    // alias first; angle brackets do not protect the comma, though round brackets do.
    FW_LEGACY_RECORD(PAYVALS, FWL_PAYVALS_FIELDS)
};

// Hour values.
#define FWL_HOURVALS_FIELDS(F) \
    F(QList<qint64>, Val, Val, zeros<qint64>(9))

// The same nine slots serve hours, rates and amounts: CHECK uses this type for Hours and HrRate,
// EMPLOYEE also for HrAmount. The type therefore does not tell the unit; only the field that holds
// it does. INFO starts with nine HOURCAT records, so check that count too before changing this
// one.
class HOURVALS {
public:
    FW_LEGACY_RECORD(HOURVALS, FWL_HOURVALS_FIELDS)
};

// Taxable wages.
#define FWL_TAXWAGE_FIELDS(F) \
    F(QList<qint64>, Val, Val, zeros<qint64>(5))

// Five unnamed slots, positions 0 to 4. EMPLOYEE holds one such record, created together with the
// employee.
class TAXWAGE {
public:
    FW_LEGACY_RECORD(TAXWAGE, FWL_TAXWAGE_FIELDS)
};

// A county with its wage and withholding, kept as text.
#define FWL_COUNTY_FIELDS(F) \
    F(QString, code, Code, QString()) \
    F(QString, CountyWage, CountyWage, QString()) \
    F(QString, CountyWH, CountyWH, QString())

// The wage and withholding need converting before any arithmetic. They start as empty text, which
// QString's number conversions report as failed while returning 0, so check the ok flag where an
// unfilled value must differ from a real zero.
class COUNTY {
public:
    // Every line of a field list but the last ends in a backslash. Lines are joined before
    // comments are removed, so a // comment inside a list would swallow all the entries after it;
    // notes belong above the #define.
    FW_LEGACY_RECORD(COUNTY, FWL_COUNTY_FIELDS)
};

// A direct-deposit account of an employee.
#define FWL_DIRPAY_FIELDS(F) \
    F(QString, RouteNum, RouteNum, QString()) \
    F(QString, RouteNum_actual, RouteNum_actual, QString()) \
    F(QString, BankAcct, BankAcct, QString()) \
    F(QString, BankAcct_actual, BankAcct_actual, QString()) \
    F(qint32, Type, Type, 0) \
    F(qint32, PCflag, PCflag, 0) \
    F(qint64, Amount, Amount, 0) \
    F(qint32, amount2Check, Amount2Check, 0) \
    F(qint32, amount3Check, Amount3Check, 0)

// An EMPLOYEE starts with three of these in DirDep. The plain and _actual texts are separate
// fields that the list does not tie together, so code that changes an account has to consider
// both.
class DIRPAY {
public:
    // Amount has 64 bits but amount2Check and amount3Check have 32, so a value above 2,147,483,647
    // fits the first and not the other two.
    FW_LEGACY_RECORD(DIRPAY, FWL_DIRPAY_FIELDS)
};

// An employer's direct-deposit account.
#define FWL_EMPRDIRPAY_FIELDS(F) \
    F(QString, RouteNum, RouteNum, QString()) \
    F(QString, RouteNum_actual, RouteNum_actual, QString()) \
    F(QString, BankAcct, BankAcct, QString()) \
    F(QString, BankAcct_actual, BankAcct_actual, QString()) \
    F(qint32, Type, Type, 0) \
    F(qint32, PCflag, PCflag, 0)

// Repeats the first six fields of DIRPAY without sharing a base class. The two types cannot stand
// in for each other, and a change meant for both accounts has to be made in both lists.
class EMPRDIRPAY {
public:
    FW_LEGACY_RECORD(EMPRDIRPAY, FWL_EMPRDIRPAY_FIELDS)
};

// A state withholding total.
#define FWL_STATEWHTOTAL_FIELDS(F) \
    F(qint32, sutaState, SutaState, -1) \
    F(qint32, state, State, 0) \
    F(qint64, val, Val, 0) \
    F(qint32, isChecksThere, IsChecksThere, 0) \
    F(qint32, isExempt, IsExempt, 0) \
    F(qint32, isNone, IsNone, 0)

// An EMPLOYEE starts with two of these in StateTotal. An untouched record has sutaState at -1 but
// state at 0, so only sutaState can show by its value that nothing was entered; a state of 0 may
// be unset or chosen.
class StateWHTotal {
public:
    FW_LEGACY_RECORD(StateWHTotal, FWL_STATEWHTOTAL_FIELDS)
};

// An employee's income entry.
#define FWL_EMPINCOME_FIELDS(F) \
    F(qint32, Index, Index, -1) \
    F(qint32, Used, Used, 0) \
    F(qint64, Amount, Amount, 0) \
    F(float, Rate, Rate, 0) \
    F(float, fQty, FQty, 0) \
    F(qint64, vQty, VQty, 0)

// An EMPLOYEE starts with eight of these, filled or not, so the length of its Inc list says
// nothing about how many are in use. Index starts at -1, which is no valid list position, and must
// be checked before it is used as a subscript.
class EMPINCOME {
public:
    // The float fQty and the 64-bit integer vQty are two separate quantities. Copying one to the
    // other needs a deliberate conversion, since a cast to an integer drops the fraction: 7.5
    // becomes 7.
    FW_LEGACY_RECORD(EMPINCOME, FWL_EMPINCOME_FIELDS)
};

// An employee's deduction entry.
#define FWL_EMPDEDUCT_FIELDS(F) \
    F(qint32, Index, Index, -1) \
    F(qint32, Used, Used, 0) \
    F(qint64, Amount, Amount, 0) \
    F(qint64, Limit, Limit, 0) \
    F(float, Rate, Rate, 0) \
    F(qint64, Matchval, Matchval, 0) \
    F(qint64, LimitMatch, LimitMatch, 0)

// An EMPLOYEE starts with sixteen of these in Ded, the same length as its Match and limitmatch
// lists and as Ded and Match on a CHECK. Keep these counts equal, or a loop over one list can run
// past the end of another. As with incomes, an Index of -1 marks a slot with no position set.
class EMPDEDUCT {
public:
    FW_LEGACY_RECORD(EMPDEDUCT, FWL_EMPDEDUCT_FIELDS)
};

// A distribution entry.
#define FWL_DISTPAY_FIELDS(F) \
    F(qint16, dept, Dept, 0) \
    F(float, Percent, Percent, 0)

// CHECK and EMPLOYEE each start with ten of these in xdist. Percent is a float, so sums of shares
// should be compared with a tolerance: adding 0.1 ten times in float arithmetic gives slightly
// more than 1.
class DISTPAY {
public:
    FW_LEGACY_RECORD(DISTPAY, FWL_DISTPAY_FIELDS)
};

// An employee's department taxes.
#define FWL_EMPDEPT_FIELDS(F) \
    F(QString, Federal, Federal, QString()) \
    F(QString, State, State, QString()) \
    F(QString, Local, Local, QString())

// Holds its three values as text, unlike DEPT_TAX, whose values are 64-bit integers. Moving a
// value between the two takes a conversion and a decision on what empty text means.
class EMPDEPT {
public:
    FW_LEGACY_RECORD(EMPDEPT, FWL_EMPDEPT_FIELDS)
};

// A department's taxes.
#define FWL_DEPT_TAX_FIELDS(F) \
    F(qint64, Fica, Fica, 0) \
    F(qint64, FUTA, FUTA, 0) \
    F(qint64, SUTA, SUTA, 0) \
    F(qint64, Med, Med, 0) \
    F(qint64, Tax, Tax, 0)

// All five values start at 0, so totals can be added up in a fresh record without an initialising
// step. A zero does not show whether anything was added.
class DEPT_TAX {
public:
    FW_LEGACY_RECORD(DEPT_TAX, FWL_DEPT_TAX_FIELDS)
};

// A state change on a check.
#define FWL_CHECK_STATECHANGE_FIELDS(F) \
    F(qint32, sutaStae, SutaStae, -1) \
    F(qint32, state1, State1, -1) \
    F(qint64, val, Val, 0) \
    F(qint32, EmpLink, EmpLink, 0) \
    F(qint32, allowances, Allowances, -1) \
    F(std::optional<QList<qint64>>, COHDiff, COHDiff, std::nullopt)

// The two state fields and allowances start at -1, so 0 remains usable as a real value. EmpLink
// starts at 0 here but at -1 in CHECK, and it is 32 bits wide here against 64 there; a test for an
// unset link cannot be shared between them.
class CHECK_STATECHANGE {
public:
    // COHDiff distinguishes no list at all from an empty list. Test it before reading, because
    // dereferencing an empty std::optional is undefined behaviour.
    FW_LEGACY_RECORD(CHECK_STATECHANGE, FWL_CHECK_STATECHANGE_FIELDS)
};

// A payee list entry.
#define FWL_PAYEELIST_FIELDS(F) \
    F(qint32, seq, Seq, -1) \
    F(qint32, key, Key, -1)

// Both numbers start at -1, so an entry at position 0 with key 0 can be told from an unfilled one.
class PAYEELIST {
public:
    FW_LEGACY_RECORD(PAYEELIST, FWL_PAYEELIST_FIELDS)
};

// One accrual.
#define FWL_ACCRUAL_FIELDS(F) \
    F(qint32, Type, Type, 0) \
    F(qint32, Type1, Type1, 0) \
    F(qint32, Max, Max, 0) \
    F(qint32, YearFlag, YearFlag, 0) \
    F(qint32, QuarterlyFlag, QuarterlyFlag, 0) \
    F(qint32, MonthFlag, MonthFlag, 0) \
    F(qint32, TMax, TMax, 0) \
    F(qint32, CCAAHAU, CCAAHAU, 0) \
    F(qint32, COH, COH, 0) \
    F(qint32, HACB, HACB, 0) \
    F(float, PerMonth, PerMonth, 0) \
    F(float, PerQuarterly, PerQuarterly, 0) \
    F(float, PerYear, PerYear, 0) \
    F(float, PerHour, PerHour, 0) \
    F(qint32, Index, Index, -1) \
    F(qint32, Used, Used, 0) \
    F(qint32, u3, U3, 0) \
    F(qint32, u4, U4, 0) \
    F(float, MaxPerPay, MaxPerPay, 0) \
    F(qint64, MaxAmt, MaxAmt, 0) \
    F(qint64, TMaxAmt, TMaxAmt, 0) \
    F(qint64, COHAmt, COHAmt, 0) \
    F(qint64, CalcVal, CalcVal, 0) \
    F(qint64, CalcVal1, CalcVal1, 0) \
    F(qint64, CalcBal, CalcBal, 0) \
    F(qint64, Avail, Avail, 0) \
    F(QString, StartDate, StartDate, QString()) \
    F(QString, Date, Date, QString()) \
    F(QString, CODate, CODate, QString()) \
    F(qint32, Availused, Availused, 0) \
    F(qint64, TAvail, TAvail, 0) \
    F(qint64, Hour, Hour, 0) \
    F(qint64, AUMaxFlag, AUMaxFlag, 0) \
    F(qint64, TAMax, TAMax, 0) \
    F(qint64, AAMax, AAMax, 0) \
    F(qint64, TotHours, TotHours, 0) \
    F(qint32, count, Count, 0) \
    F(qint64, Avail1, Avail1, 0) \
    F(qint64, IPFlag, IPFlag, 0) \
    F(qint64, COHFlag, COHFlag, 0) \
    F(qint64, CarryOverFlag, CarryOverFlag, 0) \
    F(qint64, AvailInUse, AvailInUse, 0)

// An EMPLOYEE holds three lists of six of these: Accr, Avail and ImportAccr. The shared type lets
// values move between the lists, but each list has its own records. Copying a shared pointer from
// one list to another makes both refer to one record, so a later change shows in both; copy the
// values where they must stay apart.
class ACCRUAL {
public:
    // Max, TMax and COH are 32-bit integers, while MaxAmt, TMaxAmt and COHAmt are separate 64-bit
    // fields, not wider views of the same values. The dates are text, so comparing them with <
    // orders them by character: "12/01/23" sorts after "01/01/24".
    FW_LEGACY_RECORD(ACCRUAL, FWL_ACCRUAL_FIELDS)
};

// One paycheck; the one-byte codes start with all bits set.
#define FWL_CHECK_FIELDS(F) \
    F(quint8, status, Status, 255) \
    F(quint8, statetab, Statetab, 255) \
    F(quint8, sutastate, Sutastate, 255) \
    F(quint8, local, Local, 255) \
    F(quint8, dirdep, Dirdep, 255) \
    F(quint8, taxflag, Taxflag, 255) \
    F(QString, ChkDate, ChkDate, QString()) \
    F(QString, PerEnd, PerEnd, QString()) \
    F(qint16, dept, Dept, -1) \
    F(qint16, EmpRec, EmpRec, -1) \
    F(qint64, ChkNum, ChkNum, -1) \
    F(QList<qint16>, Inc, Inc, zeros<qint16>(8)) \
    F(QList<qint16>, Ded, Ded, zeros<qint16>(16)) \
    F(QList<qint16>, Acc, Acc, zeros<qint16>(6)) \
    F(QList<qint64>, AccHrs, AccHrs, zeros<qint64>(6)) \
    F(QList<qint64>, Avail, Avail, zeros<qint64>(6)) \
    F(QList<qint64>, COH, COH, zeros<qint64>(6)) \
    F(QList<qint64>, MonthFlag, MonthFlag, zeros<qint64>(6)) \
    F(QList<qint64>, QuarterlyFlag, QuarterlyFlag, zeros<qint64>(6)) \
    F(QList<qint64>, CarryOverFlag, CarryOverFlag, zeros<qint64>(6)) \
    F(QList<float>, Qty, Qty, zeros<float>(8)) \
    F(QList<float>, Rate, Rate, zeros<float>(8)) \
    F(qint64, spare1, Spare1, -1) \
    F(quint16, PerStart, PerStart, 0) \
    F(std::shared_ptr<PAYVALS>, Pay, Pay, std::make_shared<PAYVALS>()) \
    F(std::shared_ptr<HOURVALS>, Hours, Hours, std::make_shared<HOURVALS>()) \
    F(std::shared_ptr<HOURVALS>, HrRate, HrRate, std::make_shared<HOURVALS>()) \
    F(qint64, DistPos, DistPos, -1) \
    F(qint64, FicaWage, FicaWage, -1) \
    F(qint64, MedWage, MedWage, -1) \
    F(qint64, FutaWage, FutaWage, -1) \
    F(qint64, SutaWage, SutaWage, -1) \
    F(qint64, spare2, Spare2, -1) \
    F(qint64, EmpLink, EmpLink, -1) \
    F(qint64, MonthLink, MonthLink, -1) \
    F(QList<std::shared_ptr<DISTPAY>>, xdist, Xdist, makeRecords<DISTPAY>(10)) \
    F(QList<qint64>, Match, Match, zeros<qint64>(16)) \
    F(qint64, AddMedWage, AddMedWage, 0) \
    F(bool, FirstInQuarter, FirstInQuarter, false) \
    F(bool, SutaState_Changed, SutaState_Changed, false) \
    F(qint64, EmprMed, EmprMed, -1) \
    F(qint64, allowances, Allowances, -1) \
    F(qint64, allowancesfed, Allowancesfed, -1) \
    F(QString, check_status, Check_status, QString()) \
    F(qint64, statusfed, Statusfed, -1) \
    F(qint64, COAmtDiff, COAmtDiff, -1)

// The lists run in parallel by length: Inc, Qty and Rate have 8 slots, Ded and Match have 16, and
// Acc, AccHrs, Avail, COH and the three flag lists have 6. Changing a count means changing its
// whole group, together with the matching lists in EMPLOYEE.
class CHECK {
public:
    // Comparing an unset one-byte code with -1 fails, because a quint8 of 255 is promoted to the
    // int 255; compare with 255 instead. The wage fields really do start at -1, so totals must
    // skip unset ones: adding three untouched wages would give -3, not 0.
    FW_LEGACY_RECORD(CHECK, FWL_CHECK_FIELDS)
};

// One income item of a payroll company.
#define FWL_INCOME_FIELDS(F) \
    F(QString, Name, Name, QString()) \
    F(qint32, Type, Type, 0) \
    F(qint32, AllocTip, AllocTip, 0) \
    F(qint32, ReptdTip, ReptdTip, 0) \
    F(qint32, NonCash, NonCash, 0) \
    F(qint32, notused, Notused, 0) \
    F(qint32, FedExmt, FedExmt, 0) \
    F(qint32, FicaExmt, FicaExmt, 0) \
    F(qint32, MedExmt, MedExmt, 0) \
    F(qint32, FutaExmt, FutaExmt, 0) \
    F(qint32, StateExmt, StateExmt, 0) \
    F(qint32, SutaExmt, SutaExmt, 0) \
    F(qint32, LocExmt, LocExmt, 0) \
    F(qint32, PercentWage, PercentWage, 0) \
    F(qint32, IncInWage, IncInWage, 0) \
    F(QString, W2BoxCode0, W2BoxCode0, QString()) \
    F(QString, w2BoxCode1, W2BoxCode1, QString()) \
    F(qint32, FixAmtPer, FixAmtPer, 0) \
    F(qint32, W2Box12, W2Box12, 0) \
    F(qint32, W2Box14, W2Box14, 0) \
    F(qint64, Amount, Amount, 0) \
    F(float, Rate, Rate, 0) \
    F(qint32, DedExmt, DedExmt, 0) \
    F(qint32, W2Box10, W2Box10, 0) \
    F(qint32, W2Box11, W2Box11, 0) \
    F(qint32, Sec457, Sec457, 0) \
    F(std::shared_ptr<SpareBlock>, Spare3, Spare3, newBlock<SpareBlock>()) \
    F(bool, UseInDisposableWages, UseInDisposableWages, false) \
    F(bool, OmitFromGrossOnCheckStub, OmitFromGrossOnCheckStub, false) \
    F(bool, PostToAcct, PostToAcct, false) \
    F(bool, DontPost, DontPost, false)

// INFO starts with forty of these, so an unnamed item is a normal state, not an error. Most
// switches are integers and the last four are bool; test the integer ones against zero, as CoHdr
// does with TradeFlag, rather than against 1.
class INCOME {
public:
    // Spare3 is a shared pointer, so a member-by-member copy of it refers to the same block as its
    // source.
    FW_LEGACY_RECORD(INCOME, FWL_INCOME_FIELDS)
};

// One deduction item of a payroll company; W2Code1 starts missing.
#define FWL_DEDUCTION_FIELDS(F) \
    F(QString, Name, Name, QString()) \
    F(qint32, Type, Type, 0) \
    F(qint32, PreFed, PreFed, 0) \
    F(qint32, PreFica, PreFica, 0) \
    F(qint32, PreMed, PreMed, 0) \
    F(qint32, PreFuta, PreFuta, 0) \
    F(qint32, PreState, PreState, 0) \
    F(qint32, PreSuta, PreSuta, 0) \
    F(qint32, PreLoc, PreLoc, 0) \
    F(qint32, W2Box10, W2Box10, 0) \
    F(qint32, W2Box12, W2Box12, 0) \
    F(qint32, W2Box14, W2Box14, 0) \
    F(qint32, W2Box20, W2Box20, 0) \
    F(qint32, W2Code2, W2Code2, 0) \
    F(qint32, matchType, MatchType, 0) \
    F(qint32, matchZero, MatchZero, 0) \
    F(qint32, matchUpto, MatchUpto, 0) \
    F(qint32, matchPercent4, MatchPercent4, 0) \
    F(qint32, FixAmtPer, FixAmtPer, 0) \
    F(qint32, ApplyTo, ApplyTo, 0) \
    F(qint32, LimitPer, LimitPer, 0) \
    F(qint32, ApplyToMatchChoice, ApplyToMatchChoice, 0) \
    F(std::optional<QString>, W2Code1, W2Code1, std::nullopt) \
    F(qint32, Spare2_0, Spare2_0, 0) \
    F(qint32, Spare2_1, Spare2_1, 0) \
    F(qint32, Spare2_2, Spare2_2, 0) \
    F(qint64, Amount, Amount, 0) \
    F(qint64, Limit, Limit, 0) \
    F(float, Rate, Rate, 0) \
    F(qint64, MatchVal, MatchVal, 0) \
    F(qint64, MatchLimit, MatchLimit, 0) \
    F(qint64, Spare, Spare, 0) \
    F(bool, UseInDisposableWages, UseInDisposableWages, false) \
    F(bool, ApplyTo940, ApplyTo940, false)

// INFO starts with sixty of these while an employee has sixteen deduction entries, so positions in
// the two lists are not interchangeable: 59 is valid here and out of range there.
class DEDUCTION {
public:
    // W2Code1 can be missing as well as empty, so read it with a test or value_or. Limit and
    // MatchLimit start at 0, which means the stored number alone cannot separate a limit never
    // entered from a limit of zero.
    FW_LEGACY_RECORD(DEDUCTION, FWL_DEDUCTION_FIELDS)
};

// One payroll employee.
#define FWL_EMPLOYEE_FIELDS(F) \
    F(QString, LName, LName, QString()) \
    F(QString, FName, FName, QString()) \
    F(QString, Addr1, Addr1, QString()) \
    F(QString, Addr2, Addr2, QString()) \
    F(QString, City, City, QString()) \
    F(QString, State, State, QString()) \
    F(QString, Zip, Zip, QString()) \
    F(QString, Phone, Phone, QString()) \
    F(QString, SSN, SSN, QString()) \
    F(QString, SSN_actual, SSN_actual, QString()) \
    F(qint64, Num, Num, 0) \
    F(qint16, dept, Dept, 0) \
    F(qint32, Inactive, Inactive, 0) \
    F(qint32, UC1, UC1, 0) \
    F(qint32, UC2, UC2, 0) \
    F(qint32, UC3, UC3, 0) \
    F(qint32, CalcFlag, CalcFlag, 0) \
    F(qint32, dirdep, Dirdep, 0) \
    F(qint32, MedX, MedX, 0) \
    F(qint32, prenote, Prenote, 0) \
    F(qint32, HireActQualified, HireActQualified, 0) \
    F(qint64, Salary, Salary, 0) \
    F(qint64, HireActQualifiedTotalPaid, HireActQualifiedTotalPaid, 0) \
    F(qint64, employeeType, EmployeeType, 0) \
    F(QString, Birth, Birth, QString()) \
    F(QString, xpad, Xpad, QString()) \
    F(QString, Hire, Hire, QString()) \
    F(QString, Term, Term, QString()) \
    F(QString, LastRaise, LastRaise, QString()) \
    F(QString, CalcStart, CalcStart, QString()) \
    F(QString, Comments, Comments, QString()) \
    F(QString, CalcDate, CalcDate, QString()) \
    F(QString, CalcEnd, CalcEnd, QString()) \
    F(qint32, PayFreq, PayFreq, 0) \
    F(qint32, W2Statutory, W2Statutory, 0) \
    F(qint32, W2Pension, W2Pension, 0) \
    F(qint32, xW2DefComp, XW2DefComp, 0) \
    F(qint32, W2SickPay, W2SickPay, 0) \
    F(qint32, EicApply, EicApply, 0) \
    F(qint32, EicVal, EicVal, 0) \
    F(qint32, FicaX, FicaX, 0) \
    F(qint32, FutaX, FutaX, 0) \
    F(qint32, SutaX, SutaX, 0) \
    F(qint32, FedTable, FedTable, 0) \
    F(qint32, StateTable, StateTable, 0) \
    F(qint32, LocTable, LocTable, 0) \
    F(qint32, SutaState, SutaState, 0) \
    F(qint32, fedpc, Fedpc, 0) \
    F(qint32, statepc, Statepc, 0) \
    F(qint64, StateExemTot, StateExemTot, 0) \
    F(qint64, LocExemTot, LocExemTot, 0) \
    F(qint64, StateTaxCred, StateTaxCred, 0) \
    F(qint64, LocTaxCred, LocTaxCred, 0) \
    F(quint16, FirstFlags, FirstFlags, 0) \
    F(qint64, ChkLink, ChkLink, 0) \
    F(qint64, ThirdTax, ThirdTax, 0) \
    F(qint64, DistPos, DistPos, 0) \
    F(qint16, FirstInQuarterFlags, FirstInQuarterFlags, 0) \
    F(qint16, SutaTable_Changed, SutaTable_Changed, 0) \
    F(qint64, EmprMed, EmprMed, 0) \
    F(QList<qint64>, Rate, Rate, zeros<qint64>(8)) \
    F(QList<qint64>, Allow, Allow, zeros<qint64>(3)) \
    F(QList<qint64>, AddWH, AddWH, zeros<qint64>(3)) \
    F(QList<std::shared_ptr<EMPINCOME>>, Inc, Inc, makeRecords<EMPINCOME>(8)) \
    F(QList<std::shared_ptr<EMPDEDUCT>>, Ded, Ded, makeRecords<EMPDEDUCT>(16)) \
    F(QList<qint64>, Match, Match, zeros<qint64>(16)) \
    F(QList<std::shared_ptr<ACCRUAL>>, Accr, Accr, makeRecords<ACCRUAL>(6)) \
    F(QList<std::shared_ptr<ACCRUAL>>, Avail, Avail, makeRecords<ACCRUAL>(6)) \
    F(QList<std::shared_ptr<DISTPAY>>, xdist, Xdist, makeRecords<DISTPAY>(10)) \
    F(QList<std::shared_ptr<DIRPAY>>, DirDep, DirDep, makeRecords<DIRPAY>(3)) \
    F(QString, email, Email, QString()) \
    F(QString, avail1, Avail1, QString()) \
    F(QString, Availused, Availused, QString()) \
    F(QList<qint64>, limitmatch, Limitmatch, zeros<qint64>(16)) \
    F(QList<std::shared_ptr<PAYVALS>>, Pay, Pay, makeRecords<PAYVALS>(4)) \
    F(QList<std::shared_ptr<HOURVALS>>, Hours, Hours, makeRecords<HOURVALS>(4)) \
    F(QList<std::shared_ptr<StateWHTotal>>, StateTotal, StateTotal, makeRecords<StateWHTotal>(2)) \
    F(std::shared_ptr<HOURVALS>, HrRate, HrRate, std::make_shared<HOURVALS>()) \
    F(std::shared_ptr<HOURVALS>, HrAmount, HrAmount, std::make_shared<HOURVALS>()) \
    F(std::shared_ptr<TAXWAGE>, TaxWage, TaxWage, std::make_shared<TAXWAGE>()) \
    F(std::shared_ptr<COUNTY>, County, County, std::make_shared<COUNTY>()) \
    F(QList<std::shared_ptr<ACCRUAL>>, ImportAccr, ImportAccr, makeRecords<ACCRUAL>(6)) \
    F(qint32, FedFilSta, FedFilSta, 0) \
    F(qint32, Checkbox, Checkbox, 0) \
    F(qint32, selectType, SelectType, 0) \
    F(qint64, StepA, StepA, 0) \
    F(qint64, StepB, StepB, 0) \
    F(qint64, StepC, StepC, 0) \
    F(qint64, ExemptTotal, ExemptTotal, 0) \
    F(qint64, Depend, Depend, 0)

// Creating one employee also creates 69 smaller records: 65 in ten lists and four held singly.
// Readers can rely on the starting list lengths, but code that replaces a list has to keep its
// length for that to stay true.
class EMPLOYEE {
public:
    // FirstFlags is unsigned and FirstInQuarterFlags is signed, both 16 bits wide. Setting the top
    // bit makes the signed one negative, so mask single bits instead of testing for a value above
    // zero. Rate holds 64-bit integers here, whereas Rate on a CHECK holds floats.
    FW_LEGACY_RECORD(EMPLOYEE, FWL_EMPLOYEE_FIELDS)
};

// One hour category of a payroll company.
#define FWL_HOURCAT_FIELDS(F) \
    F(QString, Name, Name, QString()) \
    F(qint32, RateNum, RateNum, 0) \
    F(qint32, RateMult, RateMult, 0) \
    F(qint32, Include, Include, 0) \
    F(qint32, Track, Track, 0) \
    F(qint32, spare, Spare, 0)

// INFO starts with nine of these, in positions 0 to 8. The rate number and multiplier are whole
// numbers, so a fractional multiplier cannot be stored directly.
class HOURCAT {
public:
    FW_LEGACY_RECORD(HOURCAT, FWL_HOURCAT_FIELDS)
};

// One payroll company.
#define FWL_INFO_FIELDS(F) \
    F(QString, avail, Avail, QString()) \
    F(QString, Phone, Phone, QString()) \
    F(QString, Addr1, Addr1, QString()) \
    F(QString, Addr2, Addr2, QString()) \
    F(QString, City, City, QString()) \
    F(QString, State, State, QString()) \
    F(QString, Zip, Zip, QString()) \
    F(QString, FedID, FedID, QString()) \
    F(QString, FedID_actual, FedID_actual, QString()) \
    F(QString, PayYear, PayYear, QString()) \
    F(QString, avail2, Avail2, QString()) \
    F(qint32, xFixFed, XFixFed, 0) \
    F(qint32, DirDepNumFlag, DirDepNumFlag, 0) \
    F(qint32, PrintFlag, PrintFlag, 0) \
    F(qint32, SplitFica, SplitFica, 0) \
    F(qint32, MarkPost, MarkPost, 0) \
    F(qint32, FixDist, FixDist, 0) \
    F(qint32, ImportHour, ImportHour, 0) \
    F(qint32, TradeFlag, TradeFlag, 0) \
    F(qint32, XSSN, XSSN, 0) \
    F(qint32, Freq, Freq, 0) \
    F(QString, LastStart, LastStart, QString()) \
    F(QString, LastDate, LastDate, QString()) \
    F(QString, LastEnd, LastEnd, QString()) \
    F(qint32, SaveHour, SaveHour, 0) \
    F(qint32, HourlyFirst, HourlyFirst, 0) \
    F(qint32, Version, Version, 0) \
    F(qint32, FmtFlag, FmtFlag, 0) \
    F(qint32, QIFPrint, QIFPrint, 0) \
    F(qint32, SecondStub, SecondStub, 0) \
    F(QString, QIFAcct, QIFAcct, QString()) \
    F(qint32, DeptSort, DeptSort, 0) \
    F(qint32, NumSort, NumSort, 0) \
    F(qint32, CheckFmt, CheckFmt, 0) \
    F(qint32, NoFrame, NoFrame, 0) \
    F(qint32, PostJob, PostJob, 0) \
    F(qint32, useCompanySpecificW2W3CheckFormat, UseCompanySpecificW2W3CheckFormat, 0) \
    F(qint32, DeptTax, DeptTax, 0) \
    F(QString, LastDirDep, LastDirDep, QString()) \
    F(qint32, ImpExpFileMap, ImpExpFileMap, 0) \
    F(qint32, ImportOverr, ImportOverr, 0) \
    F(qint16, wPrtSize, WPrtSize, 0) \
    F(qint64, LastNum, LastNum, 0) \
    F(qint64, XLastNum, XLastNum, 0) \
    F(qint32, NumEmp, NumEmp, 0) \
    F(qint32, NumCheck, NumCheck, 0) \
    F(qint32, NumPayee, NumPayee, 0) \
    F(qint32, NumXCheck, NumXCheck, 0) \
    F(QList<qint16>, MonthLink, MonthLink, zeros<qint16>(12)) \
    F(qint16, TableYear, TableYear, 0) \
    F(qint64, FedAllow, FedAllow, 0) \
    F(qint64, MaxFutaWage, MaxFutaWage, 0) \
    F(qint64, MaxFicaWage, MaxFicaWage, 0) \
    F(qint64, MaxMedWage, MaxMedWage, 0) \
    F(float, FutaPct, FutaPct, 0) \
    F(float, EmpeFicaPct, EmpeFicaPct, 0) \
    F(float, EmprFicaPct, EmprFicaPct, 0) \
    F(float, EmpeMedPct, EmpeMedPct, 0) \
    F(float, EmprMedPct, EmprMedPct, 0) \
    F(QList<std::shared_ptr<DEDUCTION>>, Deduct, Deduct, makeRecords<DEDUCTION>(60)) \
    F(QList<std::shared_ptr<INCOME>>, Income, Income, makeRecords<INCOME>(40)) \
    F(QList<std::shared_ptr<HOURCAT>>, Hour, Hour, makeRecords<HOURCAT>(9)) \
    F(std::optional<QList<std::shared_ptr<EMPLOYEE>>>, Emps, Emps, std::nullopt) \
    F(qint64, DistEOF, DistEOF, 0) \
    F(QString, RouteNum, RouteNum, QString()) \
    F(QString, BankAcct, BankAcct, QString()) \
    F(QString, RouteNum_actual, RouteNum_actual, QString()) \
    F(QString, BankAcct_actual, BankAcct_actual, QString()) \
    F(qint32, PrintMeta, PrintMeta, 0) \
    F(qint32, CR_LF, CR_LF, 0) \
    F(qint32, notused, Notused, 0) \
    F(qint32, MICRflag, MICRflag, 0) \
    F(qint32, RoundFed, RoundFed, 0) \
    F(qint16, mPrtSize, MPrtSize, 0) \
    F(qint16, mPrtFont, MPrtFont, 0) \
    F(QString, Name, Name, QString()) \
    F(QString, Password, Password, QString()) \
    F(QString, Password2, Password2, QString()) \
    F(QString, avail3, Avail3, QString()) \
    F(QString, Password_actual, Password_actual, QString()) \
    F(QString, Password2_actual, Password2_actual, QString()) \
    F(qint16, deleted, Deleted, 0) \
    F(qint64, AddMedStartWage, AddMedStartWage, 0) \
    F(float, EmpeAddMedPct, EmpeAddMedPct, 0) \
    F(float, EmprAddMedPct, EmprAddMedPct, 0) \
    F(bool, doNotShowFedParmWarning, DoNotShowFedParmWarning, false) \
    F(bool, showLast4SSN, ShowLast4SSN, false) \
    F(bool, showLast4SSN1, ShowLast4SSN1, false) \
    F(bool, separateChkNum, SeparateChkNum, false) \
    F(qint32, nextPeriodFrequency, NextPeriodFrequency, 0) \
    F(qint32, PrintReverseOrder, PrintReverseOrder, 0) \
    F(qint32, BINinfoonstub, BINinfoonstub, 0) \
    F(qint32, dolleronCheck, DolleronCheck, 0) \
    F(qint32, allowances1, Allowances1, 0) \
    F(qint32, matchamt, Matchamt, 0)

// Emps starts absent, which differs from a present list with no employees, so test it before
// looping. NumEmp is a separate number that the list does not update; code that adds or removes an
// employee must keep the two in step.
class INFO {
public:
    // PayYear is text and periodLine drops its first two characters, so it expects four digits:
    // "2024" gives "24". The percentages are floats, and multiplying a 64-bit amount by a float
    // first rounds the amount to about seven digits: 16,777,217 becomes 16,777,216. Convert to
    // double first where every unit counts.
    FW_LEGACY_RECORD(INFO, FWL_INFO_FIELDS)
};

} // namespace fw::legacy
