#pragma once
#include "records/CoveredIndividuals.h"
#include "records/CoveredMonthFlags.h"
#include "records/RecordFields.h"

// Fields in declaration order: kind, name, setter stem, value of a new record,
// accessor style (see RecordFields.h).
#define RECIPIENTALEINFO_FIELDS(F) \
    F(TEXT, Name, Name, "", STD) \
    F(TEXT, MName, MName, "", STD) \
    F(TEXT, LName, LName, "", STD) \
    F(TEXT, SSN, SSN, "", STD) \
    F(TEXT, DOB, DOB, "", STD) \
    F(TEXT, EIN, EIN, "", RAW) \
    F(TEXT, Street, Street, "", STD) \
    F(TEXT, City, City, "", STD) \
    F(TEXT, State, State, "", STD) \
    F(TEXT, Zip, Zip, "", STD) \
    F(TEXT, Country1, Country1, "", OWN) \
    F(TEXT, AllOffCov, AllOffCov, "", STD) \
    F(TEXT, AllSection, AllSection, "", STD) \
    F(TEXT, JanOffCov, JanOffCov, "", STD) \
    F(TEXT, JanSection, JanSection, "", STD) \
    F(TEXT, FebOffCov, FebOffCov, "", STD) \
    F(TEXT, FebSection, FebSection, "", STD) \
    F(TEXT, MarOffCov, MarOffCov, "", STD) \
    F(TEXT, MarSection, MarSection, "", STD) \
    F(TEXT, AprOffCov, AprOffCov, "", STD) \
    F(TEXT, AprSection, AprSection, "", STD) \
    F(TEXT, MayOffCov, MayOffCov, "", STD) \
    F(TEXT, MaySection, MaySection, "", STD) \
    F(TEXT, JunOffCov, JunOffCov, "", STD) \
    F(TEXT, JunSection, JunSection, "", STD) \
    F(TEXT, JulOffCov, JulOffCov, "", STD) \
    F(TEXT, JulSection, JulSection, "", STD) \
    F(TEXT, AugOffCov, AugOffCov, "", STD) \
    F(TEXT, AugSection, AugSection, "", STD) \
    F(TEXT, SepOffCov, SepOffCov, "", STD) \
    F(TEXT, SepSection, SepSection, "", STD) \
    F(TEXT, OctOffCov, OctOffCov, "", STD) \
    F(TEXT, OctSection, OctSection, "", STD) \
    F(TEXT, NovOffCov, NovOffCov, "", STD) \
    F(TEXT, NovSection, NovSection, "", STD) \
    F(TEXT, DecOffCov, DecOffCov, "", STD) \
    F(TEXT, DecSection, DecSection, "", STD) \
    FW_COVERED_INDIVIDUALS(F) \
    F(INT, temp, Temp, 0, OWN) \
    F(INT, StartMonth, StartMonth, 0, STD) \
    F(INT, EmployeeAge_n, EmployeeAge_n, -1, STD) \
    F(INT, type, Type, 2, STD) \
    F(INT, AllEmpShare, AllEmpShare, -1, STD) \
    F(INT, JanEmpShare, JanEmpShare, -1, STD) \
    F(INT, FebEmpShare, FebEmpShare, -1, STD) \
    F(INT, MarEmpShare, MarEmpShare, -1, STD) \
    F(INT, AprEmpShare, AprEmpShare, -1, STD) \
    F(INT, MayEmpShare, MayEmpShare, -1, STD) \
    F(INT, JunEmpShare, JunEmpShare, -1, STD) \
    F(INT, JulEmpShare, JulEmpShare, -1, STD) \
    F(INT, AugEmpShare, AugEmpShare, -1, STD) \
    F(INT, SepEmpShare, SepEmpShare, -1, STD) \
    F(INT, OctEmpShare, OctEmpShare, -1, STD) \
    F(INT, NovEmpShare, NovEmpShare, -1, STD) \
    F(INT, DecEmpShare, DecEmpShare, -1, STD) \
    F(TEXT, AllZip, AllZip, "", STD) \
    F(TEXT, JanZip, JanZip, "", STD) \
    F(TEXT, FebZip, FebZip, "", STD) \
    F(TEXT, MarZip, MarZip, "", STD) \
    F(TEXT, AprZip, AprZip, "", STD) \
    F(TEXT, MayZip, MayZip, "", STD) \
    F(TEXT, JunZip, JunZip, "", STD) \
    F(TEXT, JulZip, JulZip, "", STD) \
    F(TEXT, AugZip, AugZip, "", STD) \
    F(TEXT, SepZip, SepZip, "", STD) \
    F(TEXT, OctZip, OctZip, "", STD) \
    F(TEXT, NovZip, NovZip, "", STD) \
    F(TEXT, DecZip, DecZip, "", STD) \
    F(INT, PK, PK, -1, STD) \
    F(INT, Company_FK, Company_FK, -1, STD) \
    F(INT, RecordID, RecordID, 0, STD) \
    F(INT, SubmissionID, SubmissionID, 0, STD) \
    F(INT, Filed, Filed, 0, STD) \
    F(FLAG, SelfCoverage, SelfCoverage, false, STD) \
    F(FLAG, printed, Printed, false, STD) \
    F(FLAG, check_ale_address_notus, Check_ale_address_notus, false, OWN) \
    F(FLAG, completed, Completed, false, STD) \
    F(FLAG, validated, Validated, false, STD) \
    F(FLAG, corrected, Corrected, false, STD) \
    F(FLAG, voided, Voided, false, STD) \
    FW_COVERED_MONTH_FLAGS(F)

// One employee's Form 1095-C: Part I (employee), Part II (age, plan start
// month, lines 14 to 17 in 13 columns All, Jan..Dec), Part III (self-insured
// box and 18 covered-individual rows, of which the form shows 13), keys, AIR
// identifiers and status flags. Amounts are whole cents, -1 empty, -2 invalid.
class RecipientALEInfo {
public:
    // The defaults of a new record, each member from its own initialiser:
    // user-provided, so that a new record is not first cleared byte by byte
    // (a read of tens of thousands of records makes one each).
    RecipientALEInfo() {}
    static RecipientALEInfo init() { return RecipientALEInfo(); }

    // Pairs that reach a differently named field, and further names.
    // Second names of the SSN pair: they read and write SSN, not EIN.
    const QString& getEIN() const { return m_SSN; }
    void setEIN(const QString& v) { m_SSN = v; }
    // EIN is written only through setTaxID.
    const QString& getTaxID() const { return m_EIN; }
    void setTaxID(const QString& v) { m_EIN = v; }
    const QString& getCountry() const { return m_Country1; }
    void setCountry(const QString& v) { m_Country1 = v; }
    bool getaddress_alerec_notus() const { return m_check_ale_address_notus; }
    void setaddress_alerec_notus(bool v) { m_check_ale_address_notus = v; }

    FW_RECORD_BODY(RecipientALEInfo, RECIPIENTALEINFO_FIELDS)
};
