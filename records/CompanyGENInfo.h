#pragma once
#include "records/RecordFields.h"

// Fields in declaration order: kind, name, setter stem, value of a new record,
// accessor style (see RecordFields.h).
#define COMPANYGENINFO_FIELDS(F) \
    F(TEXT, name1, Name1, "", OWN) \
    F(TEXT, address, Address, "", STD) \
    F(TEXT, city, City, "", STD) \
    F(TEXT, state, State, "", STD) \
    F(TEXT, zip, Zip, "", STD) \
    F(TEXT, phone, Phone, "", STD) \
    F(TEXT, EIN, EIN, "", OWN) \
    F(TEXT, Country1, Country1, "", OWN) \
    F(TEXT, email, Email, "", OWN) \
    F(TEXT, contact, Contact, "", STD) \
    F(TEXT, contact1, Contact1, "", STD) \
    F(TEXT, contactmiddle, Contactmiddle, "", STD) \
    F(TEXT, contactPhone, ContactPhone, "", STD) \
    F(TEXT, IssuerName, IssuerName, "", STD) \
    F(TEXT, IssuerEIN, IssuerEIN, "", STD) \
    F(TEXT, IssuerCtPhone, IssuerCtPhone, "", STD) \
    F(TEXT, IssuerStreet, IssuerStreet, "", STD) \
    F(TEXT, IssuerCity, IssuerCity, "", STD) \
    F(TEXT, IssuerState, IssuerState, "", STD) \
    F(TEXT, IssuerZip, IssuerZip, "", STD) \
    F(TEXT, IssuerCountry, IssuerCountry, "", STD) \
    F(FLAG, finalFlag, FinalFlag, false, OWN) \
    F(INT, filingMode, FilingMode, 0, STD) \
    F(INT, PK, PK, -1, STD) \
    F(FLAG, validated, Validated, false, STD) \
    F(FLAG, address_not_us_checkbox, Address_not_us_checkbox, false, OWN) \
    F(INT, Type, Type, 0, STD) \
    F(INT, SubmissionId, SubmissionId, 1, OWN) \
    F(INT, RecordId, RecordId, 1, OWN) \
    F(INT, OriginalSubmissionId, OriginalSubmissionId, 1, OWN)

// A Form 1094-B transmittal of one filer (the GEN family's employer) with the
// issuer block that every Form 1095-B of the filer shows. PK is -1 until
// stored; Type is always 0 (GEN).
class CompanyGENInfo {
public:
    CompanyGENInfo() = default; // the defaults of a new record
    static CompanyGENInfo init() { return CompanyGENInfo(); }

    // Pairs that reach a differently named field, and further names.
    const QString& getName() const { return m_name1; }
    void setName(const QString& v) { m_name1 = v; }
    const QString& getTaxID1() const { return m_EIN; }
    void setTaxID1(const QString& v) { m_EIN = v; }
    const QString& getCountry() const { return m_Country1; }
    void setCountry(const QString& v) { m_Country1 = v; }
    int getSubmissionID() const { return m_SubmissionId; }
    void setSubmissionID(int v) { m_SubmissionId = v; }
    int getRecordID() const { return m_RecordId; }
    void setRecordID(int v) { m_RecordId = v; }
    int getOrgSubmissionID() const { return m_OriginalSubmissionId; }
    void setOrgSubmissionID(int v) { m_OriginalSubmissionId = v; }
    bool getaddress_gencomp_notus() const { return m_address_not_us_checkbox; }
    void setaddress_gencomp_notus(bool v) { m_address_not_us_checkbox = v; }

    FW_RECORD_BODY(CompanyGENInfo, COMPANYGENINFO_FIELDS)
};
