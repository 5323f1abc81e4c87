/*
 * Holds payroll data in plain classes that store values and neither calculate nor check them.
 * FW_LEGACY_RECORD expands a class's field list three times, into accessors, describeFields() and
 * private members, so a field added to the list gets all three and its place there sets its place
 * in the summary. Readers return by value. Copying a record copies its pointers, so nested records
 * and blocks stay shared between the copies, while texts and numbers do not. A class that creates
 * others must come after them, because makeRecords and make_shared need the complete type.
 */
#pragma once
// Payroll data shapes of the payroll file unit: filing, account-export, font, payee, department, check and tax-table records.
// Generated field lists: see legacy/LegacyRecord.h.

#include "legacy/LegacyRecord.h"

namespace fw::legacy {

// The settings of a wage-report submission.
#define FWL_MMREF_FIELDS(F) \
    F(QString, PIN, PIN, QString()) \
    F(QString, contact, Contact, QString()) \
    F(QString, phone, Phone, QString()) \
    F(QString, fax, Fax, QString()) \
    F(QString, email, Email, QString()) \
    F(QString, WFID, WFID, QString()) \
    F(QString, xw3943, Xw3943, QString()) \
    F(QString, xw3944, Xw3944, QString()) \
    F(QString, preparer, Preparer, QString()) \
    F(QString, ecode, Ecode, QString()) \
    F(QString, kindOfEmployer, KindOfEmployer, QString()) \
    F(qint16, resub, Resub, 0) \
    F(qint16, term, Term, 0) \
    F(qint16, notify, Notify, 0) \
    F(QString, einsub, Einsub, QString()) \
    F(QString, namesub, Namesub, QString()) \
    F(QString, addrsub, Addrsub, QString()) \
    F(QString, citysub, Citysub, QString()) \
    F(QString, statesub, Statesub, QString()) \
    F(QString, zipsub, Zipsub, QString()) \
    F(QString, plancode, Plancode, QString()) \
    F(QString, phoneExt, PhoneExt, QString())

// The three flags resub, term and notify start at 0; the other fields start as null texts. The
// third entry of a field line names the writer, so xw3943 is read with xw3943() and written with
// setXw3943().
class MMREF {
public:
    // The expansion ends under private:, so a member written after this line would be private
    // unless a new access label comes first.
    FW_LEGACY_RECORD(MMREF, FWL_MMREF_FIELDS)
};

// State wage-reporting data; amounts and counts are held as texts.
#define FWL_RSDATA_FIELDS(F) \
    F(QString, Foreign_State_Province, Foreign_State_Province, QString()) \
    F(QString, Foreign_Postal_Code, Foreign_Postal_Code, QString()) \
    F(QString, CountryCode, CountryCode, QString()) \
    F(QString, ReportingPeriod, ReportingPeriod, QString()) \
    F(QString, StateQUI_TotalWages, StateQUI_TotalWages, QString()) \
    F(QString, StateQUI_TaxableWages, StateQUI_TaxableWages, QString()) \
    F(QString, No_OfWeeks_Worked, No_OfWeeks_Worked, QString()) \
    F(QString, TaxType_Code, TaxType_Code, QString()) \
    F(QString, Local_TaxableWages, Local_TaxableWages, QString()) \
    F(QString, LocalIncome_TaxWithheld, LocalIncome_TaxWithheld, QString()) \
    F(QString, TaxType_MS_code, TaxType_MS_code, QString()) \
    F(QString, UIWAGE, UIWAGE, QString()) \
    F(QString, UITAXABLEWAGE, UITAXABLEWAGE, QString())

// Since wages and week counts are texts, digits and leading zeros stay as given, and a caller must
// convert them before doing arithmetic. A null text converts to 0 with QString's number functions,
// so the ok flag is what tells an unset amount from a real zero.
class RSDATA {
public:
    FW_LEGACY_RECORD(RSDATA, FWL_RSDATA_FIELDS)
};

// A tax-type code.
#define FWL_MSDATA_FIELDS(F) \
    F(QString, TaxType_Code, TaxType_Code, QString())

// Shares the field name TaxType_Code with RSDATA, but the two are separate values; setting one
// leaves the other alone.
class MSDATA {
public:
    FW_LEGACY_RECORD(MSDATA, FWL_MSDATA_FIELDS)
};

// One field of a fixed-position record.
#define FWL_RECORDFIELD_FIELDS(F) \
    F(qint32, startPos, StartPos, 0) \
    F(QString, fieldText, FieldText, QString())

// The position is stored as given: nothing here fixes whether counting starts at 0 or 1, checks
// for overlap or limits the text's length.
class RECORDFIELD {
public:
    FW_LEGACY_RECORD(RECORDFIELD, FWL_RECORDFIELD_FIELDS)
};

// One field of a fixed-position record.
#define FWL_RVFIELD_FIELDS(F) \
    F(qint32, startPos, StartPos, 0) \
    F(QString, fieldText, FieldText, QString())

// Has the same two fields as RECORDFIELD but is an unrelated type, so a pointer to one cannot be
// put in a list of the other.
class RVFIELD {
public:
    FW_LEGACY_RECORD(RVFIELD, FWL_RVFIELD_FIELDS)
};

// A fixed-position record of a state.
#define FWL_RECORDDATA_FIELDS(F) \
    F(QString, state, State, QString()) \
    F(QString, record, Record, QString()) \
    F(QList<std::shared_ptr<RECORDFIELD>>, fields, Fields, makeRecords<RECORDFIELD>(20))

// The 20 entries of fields exist from construction, so an unused one shows as position 0 with a
// null text, not as a null pointer. The record text and the entries are independent: setting one
// does not rebuild the other.
class RECORDDATA {
public:
    FW_LEGACY_RECORD(RECORDDATA, FWL_RECORDDATA_FIELDS)
};

// A fixed-position record.
#define FWL_RVDATA_FIELDS(F) \
    F(QList<std::shared_ptr<RVFIELD>>, fields, Fields, makeRecords<RVFIELD>(20))

// A change made through an entry, as in fields().at(3)->setStartPos(5), reaches this record
// because the returned list holds the same pointers. Appending to the returned list does not; the
// longer list has to go back through setFields.
class RVDATA {
public:
    FW_LEGACY_RECORD(RVDATA, FWL_RVDATA_FIELDS)
};

// The second part of the payroll company information.
#define FWL_INFO2_FIELDS(F) \
    F(qint64, numemp, Numemp, 0) \
    F(qint64, numcobra, Numcobra, 0) \
    F(QString, trade, Trade, QString()) \
    F(QString, statecode, Statecode, QString()) \
    F(QString, designee, Designee, QString()) \
    F(QString, phone, Phone, QString()) \
    F(QString, pin, Pin, QString()) \
    F(QString, BusinessClosed941, BusinessClosed941, QString()) \
    F(QString, BusinessClosed944, BusinessClosed944, QString()) \
    F(qint16, semiweekly, Semiweekly, 0) \
    F(qint16, addrchange, Addrchange, 0) \
    F(qint16, exss, Exss, 0) \
    F(qint16, thirdparty, Thirdparty, 0) \
    F(qint16, overpay, Overpay, 0) \
    F(qint16, FileReturn, FileReturn, 0) \
    F(qint16, BusinessClosedCB941, BusinessClosedCB941, 0) \
    F(qint16, Seasonal, Seasonal, 0) \
    F(qint16, BusinessClosedCB944, BusinessClosedCB944, 0)

// Similar names hide different types: BusinessClosed941 and BusinessClosed944 are texts, while
// BusinessClosedCB941 and BusinessClosedCB944 are 16-bit numbers. The number and the text are not
// kept in step, so a caller that changes one must set the other itself.
class INFO2 {
public:
    FW_LEGACY_RECORD(INFO2, FWL_INFO2_FIELDS)
};

// A paid preparer.
#define FWL_PAIDPREP_FIELDS(F) \
    F(QString, Firm, Firm, QString()) \
    F(QString, Addr, Addr, QString()) \
    F(QString, City, City, QString()) \
    F(QString, State, State, QString()) \
    F(QString, Zip, Zip, QString()) \
    F(QString, Phone, Phone, QString()) \
    F(QString, EIN, EIN, QString()) \
    F(QString, SSN, SSN, QString()) \
    F(QString, SSN_actual, SSN_actual, QString()) \
    F(QString, Name, Name, QString()) \
    F(QString, spares, Spares, QString()) \
    F(QString, self1, Self1, QString())

// SSN and SSN_actual are stored separately, and writing one never updates the other.
// describeFields() quotes both in full, so its output carries whatever personal numbers the record
// holds.
class PAIDPREP {
public:
    FW_LEGACY_RECORD(PAIDPREP, FWL_PAIDPREP_FIELDS)
};

// Federal unemployment tax data.
#define FWL_FUTADATA_FIELDS(F) \
    F(QList<QString>, val, Val, QList<QString>(3)) \
    F(QList<QString>, exempt, Exempt, QList<QString>(5)) \
    F(QList<QString>, exempt1, Exempt1, QList<QString>(4)) \
    F(QString, spares, Spares, QString()) \
    F(QString, abbrev, Abbrev, QString()) \
    F(QString, onestate, Onestate, QString()) \
    F(QString, line9, Line9, QString()) \
    F(QString, overpay, Overpay, QString()) \
    F(QString, notused, Notused, QString())

// The lists start with 3, 5 and 4 null texts, so valid indexes are 0 to 2 for val, 0 to 4 for
// exempt and 0 to 3 for exempt1. A writer accepts a list of another length, which would move those
// limits. To change one text, read the list, edit it and set it back.
class FUTADATA {
public:
    FW_LEGACY_RECORD(FUTADATA, FWL_FUTADATA_FIELDS)
};

// One account of an account export.
#define FWL_IIF_ACCOUNT_FIELDS(F) \
    F(QString, Name, Name, QString())

// Wrapping the single name in a record lets several holders point to one account, so a rename
// through one pointer is seen by all of them.
class IIF_ACCOUNT {
public:
    FW_LEGACY_RECORD(IIF_ACCOUNT, FWL_IIF_ACCOUNT_FIELDS)
};

// The accounts of a payroll account export; grossWages starts unset.
#define FWL_QUICKBOOKS_ACCOUNTS_FIELDS(F) \
    F(std::optional<QString>, grossWages, GrossWages, std::nullopt) \
    F(QList<std::shared_ptr<IIF_ACCOUNT>>, departmentWages, DepartmentWages, makeRecords<IIF_ACCOUNT>(99)) \
    F(QList<std::shared_ptr<IIF_ACCOUNT>>, departmentTax, DepartmentTax, makeRecords<IIF_ACCOUNT>(99)) \
    F(std::shared_ptr<IIF_ACCOUNT>, fedEmployee, FedEmployee, std::make_shared<IIF_ACCOUNT>()) \
    F(std::shared_ptr<IIF_ACCOUNT>, ficaEmployee, FicaEmployee, std::make_shared<IIF_ACCOUNT>()) \
    F(std::shared_ptr<IIF_ACCOUNT>, medEmployee, MedEmployee, std::make_shared<IIF_ACCOUNT>()) \
    F(std::shared_ptr<IIF_ACCOUNT>, ficaCompany, FicaCompany, std::make_shared<IIF_ACCOUNT>()) \
    F(std::shared_ptr<IIF_ACCOUNT>, ficaTaxes, FicaTaxes, std::make_shared<IIF_ACCOUNT>()) \
    F(std::shared_ptr<IIF_ACCOUNT>, medCompany, MedCompany, std::make_shared<IIF_ACCOUNT>()) \
    F(std::shared_ptr<IIF_ACCOUNT>, medTaxes, MedTaxes, std::make_shared<IIF_ACCOUNT>()) \
    F(std::shared_ptr<IIF_ACCOUNT>, futa, Futa, std::make_shared<IIF_ACCOUNT>()) \
    F(std::shared_ptr<IIF_ACCOUNT>, futaTaxes, FutaTaxes, std::make_shared<IIF_ACCOUNT>()) \
    F(QList<std::shared_ptr<IIF_ACCOUNT>>, stateWithholding, StateWithholding, makeRecords<IIF_ACCOUNT>(200)) \
    F(QList<std::shared_ptr<IIF_ACCOUNT>>, sutaLiability, SutaLiability, makeRecords<IIF_ACCOUNT>(200)) \
    F(QList<std::shared_ptr<IIF_ACCOUNT>>, sutaExpense, SutaExpense, makeRecords<IIF_ACCOUNT>(200)) \
    F(QList<std::shared_ptr<IIF_ACCOUNT>>, localWithholding, LocalWithholding, makeRecords<IIF_ACCOUNT>(50)) \
    F(QList<std::shared_ptr<IIF_ACCOUNT>>, deduction, Deduction, makeRecords<IIF_ACCOUNT>(60)) \
    F(QList<std::shared_ptr<IIF_ACCOUNT>>, deductionMatch, DeductionMatch, makeRecords<IIF_ACCOUNT>(60)) \
    F(QList<std::shared_ptr<IIF_ACCOUNT>>, income, Income, makeRecords<IIF_ACCOUNT>(40))

// Construction makes 1,017 separate accounts: 1,008 in the lists (99 + 99 + 3 x 200 + 50 + 2 x 60
// + 40) and 9 single ones, so creating this record is not cheap. Only grossWages can tell unset
// from empty: its summary is none before it is set and a pair of quotes after an empty text is
// stored.
class QUICKBOOKS_ACCOUNTS {
public:
    FW_LEGACY_RECORD(QUICKBOOKS_ACCOUNTS, FWL_QUICKBOOKS_ACCOUNTS_FIELDS)
};

// A logical font; the face name is a block of 32 zeros of its own.
#define FWL_XLOGFONT_FIELDS(F) \
    F(qint16, lfHeight, LfHeight, 0) \
    F(qint16, lfWidth, LfWidth, 0) \
    F(qint16, lfEscapement, LfEscapement, 0) \
    F(qint16, lfOrientation, LfOrientation, 0) \
    F(qint16, lfWeight, LfWeight, 0) \
    F(qint32, lfItalic, LfItalic, 0) \
    F(qint32, lfUnderline, LfUnderline, 0) \
    F(qint32, lfStrikeOut, LfStrikeOut, 0) \
    F(qint32, fCharSet, FCharSet, 0) \
    F(qint32, fOutPrecision, FOutPrecision, 0) \
    F(qint32, lfClipPrecision, LfClipPrecision, 0) \
    F(qint32, lfQuality, LfQuality, 0) \
    F(qint32, lfPitchAndFamily, LfPitchAndFamily, 0) \
    F(std::shared_ptr<FaceNameBlock>, lfFaceName, LfFaceName, newBlock<FaceNameBlock>())

// The block type needs its alias, because the comma in std::array<qint32, 32> would split the
// macro's arguments. A copied XLOGFONT points to the same face-name block, so a copy that is to
// have its own name needs a new block through setLfFaceName.
class XLOGFONT {
public:
    FW_LEGACY_RECORD(XLOGFONT, FWL_XLOGFONT_FIELDS)
};

// A company number with an employee number.
#define FWL_COMPANYLISTSTRUCT1_FIELDS(F) \
    F(qint32, Company, Company, 0) \
    F(qint32, EmpNum, EmpNum, 0)

// Holds two numbers and no pointers, so a copy is fully independent of the original.
class COMPANYLISTSTRUCT1 {
public:
    FW_LEGACY_RECORD(COMPANYLISTSTRUCT1, FWL_COMPANYLISTSTRUCT1_FIELDS)
};

// An employee's payroll settings.
#define FWL_EMPDATA_FIELDS(F) \
    F(qint32, Key, Key, 0) \
    F(qint32, Department, Department, 0) \
    F(qint32, PayFreq, PayFreq, 0) \
    F(qint32, StateTable, StateTable, 0) \
    F(qint32, LocalTable, LocalTable, 0) \
    F(qint32, SutaState, SutaState, 0) \
    F(quint16, calcdate, Calcdate, 0) \
    F(bool, Calculated, Calculated, false) \
    F(bool, Inactive, Inactive, false) \
    F(bool, Hourly, Hourly, false)

// calcdate is unsigned 16-bit: it holds 0 to 65535, and storing -1 gives 65535. Calculated is a
// plain flag, and changing other settings does not reset it, so code that relies on it must clear
// it itself.
class EMPDATA {
public:
    FW_LEGACY_RECORD(EMPDATA, FWL_EMPDATA_FIELDS)
};

// A payee.
#define FWL_PAYEE_FIELDS(F) \
    F(QString, Name, Name, QString()) \
    F(QString, Addr1, Addr1, QString()) \
    F(QString, Addr2, Addr2, QString()) \
    F(QString, City, City, QString()) \
    F(QString, State, State, QString()) \
    F(QString, Zip, Zip, QString()) \
    F(QString, AcctNum, AcctNum, QString()) \
    F(qint32, Type, Type, 0) \
    F(qint32, uspare, Uspare, 0) \
    F(QString, StartDate, StartDate, QString()) \
    F(QString, EndDate, EndDate, QString()) \
    F(qint16, Index, Index, 0) \
    F(QList<qint64>, Amount, Amount, zeros<qint64>(10)) \
    F(qint16, ispare1, Ispare1, 0) \
    F(qint16, ispare2, Ispare2, 0) \
    F(QList<qint32>, xtype, Xtype, zeros<qint32>(10)) \
    F(QList<qint32>, xindex, Xindex, zeros<qint32>(10)) \
    F(QList<qint32>, Xspare, Xspare, zeros<qint32>(10)) \
    F(QString, DedStr, DedStr, QString()) \
    F(qint32, prenote, Prenote, 0)

// Amount, xtype, xindex and Xspare start as lists of ten zeros, indexed 0 to 9. They are values:
// editing the list that Amount() returns leaves the record as it was until setAmount stores it.
// DEPT behaves differently here.
class PAYEE {
public:
    FW_LEGACY_RECORD(PAYEE, FWL_PAYEE_FIELDS)
};

// The record named for a department; its amounts are a block of its own.
#define FWL_DEPT_FIELDS(F) \
    F(QString, Name, Name, QString()) \
    F(QString, Addr1, Addr1, QString()) \
    F(QString, Addr2, Addr2, QString()) \
    F(QString, Prenote, Prenote, QString()) \
    F(QString, City, City, QString()) \
    F(QString, State, State, QString()) \
    F(QString, Zip, Zip, QString()) \
    F(QString, AcctNum, AcctNum, QString()) \
    F(quint8, Type, Type, 0) \
    F(quint8, uspare, Uspare, 0) \
    F(QString, StartDate, StartDate, QString()) \
    F(QString, EndDate, EndDate, QString()) \
    F(qint16, Index, Index, 0) \
    F(std::shared_ptr<AmountBlock>, Amount, Amount, newBlock<AmountBlock>()) \
    F(qint16, ispare1, Ispare1, 0) \
    F(qint16, ispare2, Ispare2, 0) \
    F(QString, xtype, Xtype, QString()) \
    F(QString, xindex, Xindex, QString()) \
    F(QString, Xspare, Xspare, QString()) \
    F(QString, DedStr, DedStr, QString())

// Unlike PAYEE, the ten amounts sit in a shared block: (*d.Amount())[2] = 500 changes the record
// at once, and also any copy of it that still points to that block. Types differ as well, since
// xtype and xindex are single texts here but number lists in PAYEE, so moving data between the two
// needs a conversion for each field.
class DEPT {
public:
    FW_LEGACY_RECORD(DEPT, FWL_DEPT_FIELDS)
};

// A check.
#define FWL_XCHECK_FIELDS(F) \
    F(quint8, xstatus, Xstatus, 0) \
    F(quint8, xflag, Xflag, 0) \
    F(qint16, Payee, Payee, 0) \
    F(quint16, ui0, Ui0, 0) \
    F(quint16, ui1, Ui1, 0) \
    F(qint64, ChkNum, ChkNum, 0) \
    F(QString, ChkDate, ChkDate, QString()) \
    F(QString, StartDate, StartDate, QString()) \
    F(QString, EndDate, EndDate, QString()) \
    F(qint16, i1, I1, 0) \
    F(qint64, LastNum, LastNum, 0) \
    F(QList<qint32>, Amount, Amount, zeros<qint32>(10)) \
    F(QList<QString>, xtype, Xtype, QList<QString>(10)) \
    F(QList<QString>, xindex, Xindex, QList<QString>(10)) \
    F(QList<QString>, Xspare, Xspare, QList<QString>(10))

// Amounts are 32-bit here but 64-bit in PAYEE, so a value above 2,147,483,647 does not fit when
// carried over and must be checked first. The entries of xtype, xindex and Xspare are texts, ten
// of each, where PAYEE holds numbers.
class XCHECK {
public:
    FW_LEGACY_RECORD(XCHECK, FWL_XCHECK_FIELDS)
};

// Direct-deposit settings.
#define FWL_DIRDEP_FIELDS(F) \
    F(QString, OName, OName, QString()) \
    F(QString, ORoute, ORoute, QString()) \
    F(QString, ORoute_actual, ORoute_actual, QString()) \
    F(QString, DName, DName, QString()) \
    F(QString, DRoute, DRoute, QString()) \
    F(QString, DRoute_actual, DRoute_actual, QString()) \
    F(QString, CoID, CoID, QString()) \
    F(QString, Desc, Desc, QString()) \
    F(QString, Discr, Discr, QString()) \
    F(QString, Effdate, Effdate, QString()) \
    F(QString, Modifier, Modifier, QString()) \
    F(QString, Balance, Balance, QString()) \
    F(QString, Prenote, Prenote, QString()) \
    F(QString, AcctNum, AcctNum, QString()) \
    F(QString, AcctNum_actual, AcctNum_actual, QString()) \
    F(QString, NoSS, NoSS, QString())

// ORoute, DRoute and AcctNum each have an _actual partner that is stored on its own, so both
// writers must be called when both values are to change. Balance and Effdate are texts too, and
// nothing here checks their format.
class DIRDEP {
public:
    FW_LEGACY_RECORD(DIRDEP, FWL_DIRDEP_FIELDS)
};

// Bank information.
#define FWL_BANKINFO_FIELDS(F) \
    F(QString, binfo, Binfo, QString())

// The text is kept as one unit: no part of it is split out or checked here.
class BANKINFO {
public:
    FW_LEGACY_RECORD(BANKINFO, FWL_BANKINFO_FIELDS)
};

// A wage record.
#define FWL_WAGEDATA_FIELDS(F) \
    F(qint64, wages, Wages, 0) \
    F(qint64, taxes, Taxes, 0)

// The two totals are independent 64-bit numbers. The record does not state their unit or derive
// taxes from wages.
class WAGEDATA {
public:
    FW_LEGACY_RECORD(WAGEDATA, FWL_WAGEDATA_FIELDS)
};

// A distribution header.
#define FWL_HDIST_FIELDS(F) \
    F(QString, tag, Tag, QString()) \
    F(QString, tag2, Tag2, QString()) \
    F(qint64, rec, Rec, 0)

// Both tags are texts here but 8-bit numbers in DIST, so comparing a header's tag with a line's
// tag needs a conversion.
class HDIST {
public:
    FW_LEGACY_RECORD(HDIST, FWL_HDIST_FIELDS)
};

// A distribution line.
#define FWL_DIST_FIELDS(F) \
    F(quint8, tag, Tag, 0) \
    F(quint8, tag2, Tag2, 0) \
    F(qint16, deptjob, Deptjob, 0) \
    F(qint16, index, Index, 0) \
    F(qint64, val, Val, 0)

// The tags hold 0 to 255, so 256 would be stored as 0; deptjob and index are signed and end at
// 32767. In the summary a tag appears as a number, not as a character, because quint8 is promoted
// to int.
class DIST {
public:
    FW_LEGACY_RECORD(DIST, FWL_DIST_FIELDS)
};

// An employee's tax amounts.
#define FWL_EMPTAX_FIELDS(F) \
    F(qint64, Fica, Fica, 0) \
    F(qint64, Med, Med, 0) \
    F(qint64, Futa, Futa, 0) \
    F(qint64, Suta, Suta, 0) \
    F(qint64, Total, Total, 0) \
    F(double, FicaWH, FicaWH, 0) \
    F(double, MedWH, MedWH, 0) \
    F(double, FicaWage, FicaWage, 0) \
    F(double, MedWage, MedWage, 0)

// Total is a stored field, not a sum: setting Fica to 100 and Med to 20 leaves it at 0 until
// setTotal is called. The amounts up to Total are whole numbers and the remaining four are
// doubles, so combining them brings in floating-point rounding.
class EMPTAX {
public:
    FW_LEGACY_RECORD(EMPTAX, FWL_EMPTAX_FIELDS)
};

// A department's name and number.
#define FWL_DEPARTMENT_FIELDS(F) \
    F(QString, Name, Name, QString()) \
    F(QString, Num, Num, QString())

// Num is a text, so 007 and 7 are different values and sort as texts.
class DEPARTMENT {
public:
    FW_LEGACY_RECORD(DEPARTMENT, FWL_DEPARTMENT_FIELDS)
};

// A department's name and number with an index.
#define FWL_DEPARTMENT1_FIELDS(F) \
    F(QString, Name, Name, QString()) \
    F(QString, Num, Num, QString()) \
    F(qint32, IndexArray, IndexArray, 0)

// Despite its name, IndexArray is a single number. The class does not derive from DEPARTMENT, so
// neither can stand in for the other.
class DEPARTMENT1 {
public:
    FW_LEGACY_RECORD(DEPARTMENT1, FWL_DEPARTMENT1_FIELDS)
};

// One row of a graduated tax table.
#define FWL_TAXLINE_FIELDS(F) \
    F(qint64, Over, Over, 0) \
    F(float, Percent, Percent, 0) \
    F(qint64, Base, Base, 0) \
    F(float, Additional, Additional, 0) \
    F(qint64, Over_actual, Over_actual, 0) \
    F(qint64, Base_actual, Base_actual, 0)

// Percent and Additional are floats with about seven significant digits, so a rate such as 2.7 is
// not stored exactly and should not be compared for equality with a double. Over and Base are
// separate from their _actual partners, and setting one of a pair does not change the other.
class TAXLINE {
public:
    FW_LEGACY_RECORD(TAXLINE, FWL_TAXLINE_FIELDS)
};

// A tax-table row without its last three fields.
#define FWL_TAXSTUB_FIELDS(F) \
    F(qint64, Over, Over, 0) \
    F(float, Percent, Percent, 0) \
    F(qint64, Base, Base, 0)

// There is no conversion from TAXLINE; the three values have to be copied one by one.
class TAXSTUB {
public:
    FW_LEGACY_RECORD(TAXSTUB, FWL_TAXSTUB_FIELDS)
};

// A phase-out row of a state tax table.
#define FWL_PHASELINE_FIELDS(F) \
    F(qint64, Range1, Range1, -1) \
    F(qint64, Range2, Range2, -1) \
    F(qint64, amt, Amt, 0) \
    F(qint64, Range1_actual, Range1_actual, -1) \
    F(qint64, Range2_actual, Range2_actual, -1) \
    F(qint64, amt_actual, Amt_actual, 0)

// Ranges start at -1 and amounts at 0, so a fresh row can be told from one whose range really
// begins at 0. Code that walks the rows should test for -1 before using the bounds.
class PHASELINE {
public:
    FW_LEGACY_RECORD(PHASELINE, FWL_PHASELINE_FIELDS)
};

// An exemption row of a state tax table.
#define FWL_EXEMPLINE_FIELDS(F) \
    F(qint64, Range1, Range1, -1) \
    F(qint64, Range2, Range2, -1) \
    F(qint64, amt, Amt, 0) \
    F(qint64, Range1_actual, Range1_actual, -1) \
    F(qint64, Range2_actual, Range2_actual, -1) \
    F(qint64, amt_actual, Amt_actual, 0)

// Matches PHASELINE field by field, including the -1 defaults, yet is its own type, so a row
// cannot be put in the wrong list of STATETABLE by mistake.
class EXEMPLINE {
public:
    FW_LEGACY_RECORD(EXEMPLINE, FWL_EXEMPLINE_FIELDS)
};

// A recapture row of a state tax table.
#define FWL_RECAPLINE_FIELDS(F) \
    F(qint64, Range1, Range1, -1) \
    F(qint64, Range2, Range2, -1) \
    F(qint64, amt, Amt, 0) \
    F(qint64, Range1_actual, Range1_actual, -1) \
    F(qint64, Range2_actual, Range2_actual, -1) \
    F(qint64, amt_actual, Amt_actual, 0)

// A field added here is not added to PHASELINE or EXEMPLINE; the three lists are written out
// separately and must be changed one by one.
class RECAPLINE {
public:
    FW_LEGACY_RECORD(RECAPLINE, FWL_RECAPLINE_FIELDS)
};

// A tax-credit row of a state tax table.
#define FWL_TAXCREDITLINE_FIELDS(F) \
    F(qint64, Range1, Range1, -1) \
    F(qint64, Range2, Range2, -1) \
    F(qint64, Range1_actual, Range1_actual, -1) \
    F(qint64, Range2_actual, Range2_actual, -1) \
    F(qint64, amt_actual, Amt_actual, 0) \
    F(float, amt, Amt, 0)

// Here amt is a float and comes last, while amt_actual stays a 64-bit whole number. A float holds
// whole numbers exactly only up to 16,777,216, so 16,777,217 would be stored as 16,777,216, and
// copying amt_actual into amt can lose digits.
class TAXCREDITLINE {
public:
    FW_LEGACY_RECORD(TAXCREDITLINE, FWL_TAXCREDITLINE_FIELDS)
};

// The federal tax table.
#define FWL_FEDTABLE_FIELDS(F) \
    F(qint16, NumLines, NumLines, 0) \
    F(QList<std::shared_ptr<TAXLINE>>, taxline, Taxline, makeRecords<TAXLINE>(20))

// NumLines starts at 0 although 20 rows already exist, and neither value follows the other. Code
// that fills rows must set the count too, and code that loops by the count must keep it within the
// list's size.
class FEDTABLE {
public:
    FW_LEGACY_RECORD(FEDTABLE, FWL_FEDTABLE_FIELDS)
};

// A state's unemployment-tax settings.
#define FWL_STATE_FIELDS(F) \
    F(QString, Name, Name, QString()) \
    F(QString, State_Id, State_Id, QString()) \
    F(float, SutaRate, SutaRate, 0) \
    F(qint64, MaxSuta, MaxSuta, 0)

// SutaRate is a float and MaxSuta a whole number, so their product is worked out in float unless
// the caller widens it to double first.
class STATE {
public:
    FW_LEGACY_RECORD(STATE, FWL_STATE_FIELDS)
};

// A state tax table.
#define FWL_STATETABLE_FIELDS(F) \
    F(QString, Name, Name, QString()) \
    F(qint16, NumLines, NumLines, 0) \
    F(qint32, PerCentFed, PerCentFed, 0) \
    F(qint32, SubFed, SubFed, 0) \
    F(qint32, Round, Round, 0) \
    F(qint32, spare, Spare, 0) \
    F(qint64, MaxSutaWage, MaxSutaWage, 0) \
    F(qint64, ExemptAmt, ExemptAmt, 0) \
    F(qint64, TaxCredAmt, TaxCredAmt, 0) \
    F(qint64, MinStdDed, MinStdDed, 0) \
    F(qint64, MaxStdDed, MaxStdDed, 0) \
    F(float, PctStdDed, PctStdDed, 0) \
    F(qint64, SubFedMax, SubFedMax, 0) \
    F(float, PctSubFed, PctSubFed, 0) \
    F(qint64, LowIncExmp, LowIncExmp, 0) \
    F(float, percent, Percent, 0) \
    F(qint64, over, Over, 0) \
    F(QList<std::shared_ptr<TAXLINE>>, taxline, Taxline, makeRecords<TAXLINE>(20)) \
    F(QList<std::shared_ptr<PHASELINE>>, phaseline, Phaseline, makeRecords<PHASELINE>(11)) \
    F(QList<std::shared_ptr<EXEMPLINE>>, exempline, Exempline, makeRecords<EXEMPLINE>(24)) \
    F(QList<std::shared_ptr<RECAPLINE>>, recapline, Recapline, makeRecords<RECAPLINE>(40)) \
    F(QList<std::shared_ptr<TAXCREDITLINE>>, tcline, Tcline, makeRecords<TAXCREDITLINE>(28)) \
    F(QString, Status, Status, QString())

// Construction makes 123 rows in five lists: 20 + 11 + 24 + 40 + 28. NumLines is the only count,
// so the extent of the -1 based rows has to be read from their ranges. Names that differ from a
// TAXLINE field only in case, such as over and percent, belong to the table itself and not to its
// rows.
class STATETABLE {
public:
    FW_LEGACY_RECORD(STATETABLE, FWL_STATETABLE_FIELDS)
};

// A local tax table.
#define FWL_LOCALTABLE_FIELDS(F) \
    F(QString, Name, Name, QString()) \
    F(qint16, NumLines, NumLines, 0) \
    F(qint32, Method, Method, 0) \
    F(qint32, Round, Round, 0) \
    F(qint32, AmtPer, AmtPer, 0) \
    F(qint32, PerCentState, PerCentState, 0) \
    F(qint32, uc, Uc, 0) \
    F(qint64, ExemptAmt, ExemptAmt, 0) \
    F(qint64, TaxCredAmt, TaxCredAmt, 0) \
    F(qint64, StdDed, StdDed, 0) \
    F(qint64, Amount, Amount, 0) \
    F(float, Rate, Rate, 0) \
    F(qint64, Limit, Limit, 0) \
    F(float, PctStdDed, PctStdDed, 0) \
    F(qint64, MaxStdDed, MaxStdDed, 0) \
    F(QList<std::shared_ptr<TAXLINE>>, taxline, Taxline, makeRecords<TAXLINE>(20))

// Uses the same row type as the federal and state tables, so a row pointer can be moved between
// them. A row placed in two tables is one object, and an edit made through either shows in both.
class LOCALTABLE {
public:
    FW_LEGACY_RECORD(LOCALTABLE, FWL_LOCALTABLE_FIELDS)
};

// An account.
#define FWL_ACCT_FIELDS(F) \
    F(QString, Desc, Desc, QString())

// Like IIF_ACCOUNT it wraps one text, but the field is Desc and the types do not convert into each
// other.
class ACCT {
public:
    FW_LEGACY_RECORD(ACCT, FWL_ACCT_FIELDS)
};

// A set of posting accounts.
#define FWL_POSTACCTS_FIELDS(F) \
    F(QList<std::shared_ptr<ACCT>>, CashWagesEICX, CashWagesEICX, makeRecords<ACCT>(4)) \
    F(QList<std::shared_ptr<ACCT>>, Inc, Inc, makeRecords<ACCT>(40)) \
    F(QList<std::shared_ptr<ACCT>>, Inc_Cr, Inc_Cr, makeRecords<ACCT>(40)) \
    F(QList<std::shared_ptr<ACCT>>, FedFicaHiX, FedFicaHiX, makeRecords<ACCT>(4)) \
    F(QList<std::shared_ptr<ACCT>>, DeptFedFicaHiX, DeptFedFicaHiX, makeRecords<ACCT>(4)) \
    F(QList<std::shared_ptr<ACCT>>, StateWH, StateWH, makeRecords<ACCT>(200)) \
    F(QList<std::shared_ptr<ACCT>>, DeptStateWH, DeptStateWH, makeRecords<ACCT>(200)) \
    F(QList<std::shared_ptr<ACCT>>, xLocalWH, XLocalWH, makeRecords<ACCT>(5)) \
    F(QList<std::shared_ptr<ACCT>>, Ded, Ded, makeRecords<ACCT>(60)) \
    F(QList<std::shared_ptr<ACCT>>, Tax, Tax, makeRecords<ACCT>(7)) \
    F(QList<std::shared_ptr<ACCT>>, SutaLiab, SutaLiab, makeRecords<ACCT>(200)) \
    F(QList<std::shared_ptr<ACCT>>, SutaExp, SutaExp, makeRecords<ACCT>(200)) \
    F(QList<std::shared_ptr<ACCT>>, DepartTax, DepartTax, makeRecords<ACCT>(7)) \
    F(QList<std::shared_ptr<ACCT>>, DeptSutaExp, DeptSutaExp, makeRecords<ACCT>(200)) \
    F(QList<std::shared_ptr<ACCT>>, LocalWH, LocalWH, makeRecords<ACCT>(50)) \
    F(QList<std::shared_ptr<ACCT>>, DeptWage, DeptWage, makeRecords<ACCT>(99)) \
    F(QList<std::shared_ptr<ACCT>>, DeptTax, DeptTax, makeRecords<ACCT>(99)) \
    F(std::shared_ptr<ACCT>, JobWage, JobWage, nullptr) \
    F(std::shared_ptr<ACCT>, JobTax, JobTax, nullptr) \
    F(QList<std::shared_ptr<ACCT>>, spares, Spares, makeRecords<ACCT>(8))

// Construction makes 1,427 accounts across the lists, but JobWage and JobTax start as null
// pointers and must be set, or tested, before they are used. xLocalWH with 5 entries and LocalWH
// with 50 are different lists whose writers, setXLocalWH and setLocalWH, are easy to confuse.
class POSTACCTS {
public:
    FW_LEGACY_RECORD(POSTACCTS, FWL_POSTACCTS_FIELDS)
};

// A pair of field lists for an import and an export; neither exists until set.
#define FWL_PORTTYPE_FIELDS(F) \
    F(std::optional<QList<QString>>, ImportFields, ImportFields, std::nullopt) \
    F(std::optional<QList<QString>>, ExportFields, ExportFields, std::nullopt)

// Unset and empty are different states: the summary shows none for the first and list[0] for the
// second. Test the optional before reading it; to add a name, take the list out, append to it and
// set it back.
class PORTTYPE {
public:
    FW_LEGACY_RECORD(PORTTYPE, FWL_PORTTYPE_FIELDS)
};

// A company's state wage-reporting data.
#define FWL_COMPRSDATA_FIELDS(F) \
    F(qint32, CompanyFK, CompanyFK, 0) \
    F(std::shared_ptr<RSDATA>, rsData, RsData, std::make_shared<RSDATA>())

// rsData exists from construction, so it can be filled without a null test unless a null pointer
// has been stored through setRsData. A copied CompRSDATA has its own CompanyFK but shares rsData,
// so giving the copy to another company also needs a new RSDATA.
class CompRSDATA {
public:
    FW_LEGACY_RECORD(CompRSDATA, FWL_COMPRSDATA_FIELDS)
};

} // namespace fw::legacy
