#pragma once
#include "records/CoveredIndividuals.h"
#include "records/CoveredMonthFlags.h"
#include "records/RecordFields.h"

// Fields in declaration order: kind, name, setter stem, value of a new record,
// accessor style (see RecordFields.h).
#define RECIPIENTGENINFO_FIELDS(F) \
    F(TEXT, Name, Name, "", STD) \
    F(TEXT, MName, MName, "", STD) \
    F(TEXT, LName, LName, "", STD) \
    F(TEXT, SSN, SSN, "", STD) \
    F(TEXT, DOB, DOB, "", STD) \
    F(TEXT, Street, Street, "", STD) \
    F(TEXT, City, City, "", STD) \
    F(TEXT, State, State, "", STD) \
    F(TEXT, Zip, Zip, "", STD) \
    F(TEXT, Country1, Country1, "", STD) \
    F(TEXT, PolicyOrigin, PolicyOrigin, "", STD) \
    F(TEXT, Shop, Shop, "", STD) \
    F(TEXT, IssuerName, IssuerName, "", OWN) \
    F(TEXT, IssuerEIN, IssuerEIN, "", OWN) \
    F(TEXT, IssuerCtPhone, IssuerCtPhone, "", OWN) \
    F(TEXT, IssuerStreet, IssuerStreet, "", OWN) \
    F(TEXT, IssuerCity, IssuerCity, "", OWN) \
    F(TEXT, IssuerState, IssuerState, "", OWN) \
    F(TEXT, IssuerZip, IssuerZip, "", OWN) \
    F(TEXT, IssuerCountry, IssuerCountry, "", OWN) \
    FW_COVERED_INDIVIDUALS(F) \
    FW_COVERED_MONTH_FLAGS(F) \
    F(FLAG, printed, Printed, false, STD) \
    F(FLAG, completed, Completed, false, STD) \
    F(FLAG, validated, Validated, false, STD) \
    F(FLAG, corrected, Corrected, false, STD) \
    F(FLAG, address_not_us_greccheckbox, Address_not_us_greccheckbox, false, STD) \
    F(FLAG, voided, Voided, false, STD) \
    F(FLAG, selfed, Selfed, false, STD) \
    F(INT, RecordID, RecordID, 0, STD) \
    F(INT, SubmissionID, SubmissionID, 0, STD) \
    F(INT, Filed, Filed, 0, STD) \
    F(INT, temp, Temp, 0, OWN) \
    F(INT, PK, PK, -1, STD) \
    F(INT, Company_FK, Company_FK, -1, STD) \
    F(INT, type, Type, 1, STD)

// The responsible individual of a Form 1095-B: Part I, the 18 covered
// individuals of Part IV, keys, AIR identifiers and status flags. Part II (the
// sponsoring employer) is RecipientGENInfo1; Part III comes from the 1094-B
// employer. The Issuer* fields are never used or stored.
class RecipientGENInfo {
public:
    // The defaults of a new record, each member from its own initialiser:
    // user-provided, so that a new record is not first cleared byte by byte
    // (a read of tens of thousands of records makes one each).
    RecipientGENInfo() {}
    static RecipientGENInfo init() { return RecipientGENInfo(); }

    // Pairs that reach a differently named field, and further names.
    const QString& getEIN() const { return m_SSN; }
    void setEIN(const QString& v) { m_SSN = v; }
    const QString& getCountry() const { return m_Country1; }
    void setCountry(const QString& v) { m_Country1 = v; }
    bool getSelf() const { return m_selfed; }
    void setSelf(bool v) { m_selfed = v; }
    bool getaddress_genrec_notus() const { return m_address_not_us_greccheckbox; }
    void setaddress_genrec_notus(bool v) { m_address_not_us_greccheckbox = v; }

    FW_RECORD_BODY(RecipientGENInfo, RECIPIENTGENINFO_FIELDS)
};
