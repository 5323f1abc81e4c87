#pragma once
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
    F(TEXT, CName1, CName1, "", STD) \
    F(TEXT, CName2, CName2, "", STD) \
    F(TEXT, CName3, CName3, "", STD) \
    F(TEXT, CName4, CName4, "", STD) \
    F(TEXT, CName5, CName5, "", STD) \
    F(TEXT, CName6, CName6, "", STD) \
    F(TEXT, CName7, CName7, "", STD) \
    F(TEXT, CName8, CName8, "", STD) \
    F(TEXT, CName9, CName9, "", STD) \
    F(TEXT, CName10, CName10, "", STD) \
    F(TEXT, CName11, CName11, "", STD) \
    F(TEXT, CName12, CName12, "", STD) \
    F(TEXT, CName13, CName13, "", STD) \
    F(TEXT, CName14, CName14, "", STD) \
    F(TEXT, CName15, CName15, "", STD) \
    F(TEXT, CName16, CName16, "", STD) \
    F(TEXT, CName17, CName17, "", STD) \
    F(TEXT, CName18, CName18, "", STD) \
    F(TEXT, CMName1, CMName1, "", STD) \
    F(TEXT, CMName2, CMName2, "", STD) \
    F(TEXT, CMName3, CMName3, "", STD) \
    F(TEXT, CMName4, CMName4, "", STD) \
    F(TEXT, CMName5, CMName5, "", STD) \
    F(TEXT, CMName6, CMName6, "", STD) \
    F(TEXT, CMName7, CMName7, "", STD) \
    F(TEXT, CMName8, CMName8, "", STD) \
    F(TEXT, CMName9, CMName9, "", STD) \
    F(TEXT, CMName10, CMName10, "", STD) \
    F(TEXT, CMName11, CMName11, "", STD) \
    F(TEXT, CMName12, CMName12, "", STD) \
    F(TEXT, CMName13, CMName13, "", STD) \
    F(TEXT, CMName14, CMName14, "", STD) \
    F(TEXT, CMName15, CMName15, "", STD) \
    F(TEXT, CMName16, CMName16, "", STD) \
    F(TEXT, CMName17, CMName17, "", STD) \
    F(TEXT, CMName18, CMName18, "", STD) \
    F(TEXT, CLName1, CLName1, "", STD) \
    F(TEXT, CLName2, CLName2, "", STD) \
    F(TEXT, CLName3, CLName3, "", STD) \
    F(TEXT, CLName4, CLName4, "", STD) \
    F(TEXT, CLName5, CLName5, "", STD) \
    F(TEXT, CLName6, CLName6, "", STD) \
    F(TEXT, CLName7, CLName7, "", STD) \
    F(TEXT, CLName8, CLName8, "", STD) \
    F(TEXT, CLName9, CLName9, "", STD) \
    F(TEXT, CLName10, CLName10, "", STD) \
    F(TEXT, CLName11, CLName11, "", STD) \
    F(TEXT, CLName12, CLName12, "", STD) \
    F(TEXT, CLName13, CLName13, "", STD) \
    F(TEXT, CLName14, CLName14, "", STD) \
    F(TEXT, CLName15, CLName15, "", STD) \
    F(TEXT, CLName16, CLName16, "", STD) \
    F(TEXT, CLName17, CLName17, "", STD) \
    F(TEXT, CLName18, CLName18, "", STD) \
    F(TEXT, SSN1, SSN1, "", STD) \
    F(TEXT, SSN2, SSN2, "", STD) \
    F(TEXT, SSN3, SSN3, "", STD) \
    F(TEXT, SSN4, SSN4, "", STD) \
    F(TEXT, SSN5, SSN5, "", STD) \
    F(TEXT, SSN6, SSN6, "", STD) \
    F(TEXT, SSN7, SSN7, "", STD) \
    F(TEXT, SSN8, SSN8, "", STD) \
    F(TEXT, SSN9, SSN9, "", STD) \
    F(TEXT, SSN10, SSN10, "", STD) \
    F(TEXT, SSN11, SSN11, "", STD) \
    F(TEXT, SSN12, SSN12, "", STD) \
    F(TEXT, SSN13, SSN13, "", STD) \
    F(TEXT, SSN14, SSN14, "", STD) \
    F(TEXT, SSN15, SSN15, "", STD) \
    F(TEXT, SSN16, SSN16, "", STD) \
    F(TEXT, SSN17, SSN17, "", STD) \
    F(TEXT, SSN18, SSN18, "", STD) \
    F(TEXT, DOB1, DOB1, "", STD) \
    F(TEXT, DOB2, DOB2, "", STD) \
    F(TEXT, DOB3, DOB3, "", STD) \
    F(TEXT, DOB4, DOB4, "", STD) \
    F(TEXT, DOB5, DOB5, "", STD) \
    F(TEXT, DOB6, DOB6, "", STD) \
    F(TEXT, DOB7, DOB7, "", STD) \
    F(TEXT, DOB8, DOB8, "", STD) \
    F(TEXT, DOB9, DOB9, "", STD) \
    F(TEXT, DOB10, DOB10, "", STD) \
    F(TEXT, DOB11, DOB11, "", STD) \
    F(TEXT, DOB12, DOB12, "", STD) \
    F(TEXT, DOB13, DOB13, "", STD) \
    F(TEXT, DOB14, DOB14, "", STD) \
    F(TEXT, DOB15, DOB15, "", STD) \
    F(TEXT, DOB16, DOB16, "", STD) \
    F(TEXT, DOB17, DOB17, "", STD) \
    F(TEXT, DOB18, DOB18, "", STD) \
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
    RecipientGENInfo() = default; // the defaults of a new record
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
