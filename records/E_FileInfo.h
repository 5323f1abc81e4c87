#pragma once
#include "records/RecordFields.h"

// Fields in declaration order: kind, name, setter stem, value of a new record,
// accessor style (see RecordFields.h).
#define E_FILEINFO_FIELDS(F) \
    F(TEXT, TCC, TCC, "", STD) \
    F(TEXT, TIN, TIN, "", STD) \
    F(TEXT, name, Name, "", STD) \
    F(TEXT, company, Company, "", STD) \
    F(TEXT, address, Address, "", STD) \
    F(TEXT, city, City, "", STD) \
    F(TEXT, state, State, "", STD) \
    F(TEXT, zip, Zip, "", STD) \
    F(TEXT, contact, Contact, "", STD) \
    F(TEXT, contact1, Contact1, "", STD) \
    F(TEXT, phone, Phone, "", STD) \
    F(TEXT, email, Email, "", STD) \
    F(TEXT, RecipitId, RecipitId, "", STD) \
    F(TEXT, OrgRecipitId, OrgRecipitId, "", STD) \
    F(FLAG, isTest, IsTest, false, OWN) \
    F(FLAG, isResubmit, IsResubmit, false, OWN) \
    F(FLAG, isResubmit1, IsResubmit1, false, OWN) \
    F(FLAG, state_not_us_check, State_not_us_check, false, OWN) \
    F(FLAG, isCombinedFedState, IsCombinedFedState, false, OWN) \
    F(INT, pk, Pk, -1, OWN)

// Transmitter data of electronic filing (the transmitter row, key 0) and the
// options of the next filing. The message file's name, path, size and UUID
// live in the same row but have operations of their own in the storage.
class E_FileInfo {
public:
    E_FileInfo() = default; // the defaults of a new record
    static E_FileInfo init() { return E_FileInfo(); }

    // Pairs that reach a differently named field, and further names.
    bool getTest() const { return m_isTest; }
    void setTest(bool v) { m_isTest = v; }
    bool getReSubmit() const { return m_isResubmit; }
    void setReSubmit(bool v) { m_isResubmit = v; }
    bool getReSubmit1() const { return m_isResubmit1; }
    void setReSubmit1(bool v) { m_isResubmit1 = v; }
    bool getCombinedFedState() const { return m_isCombinedFedState; }
    void setCombinedFedState(bool v) { m_isCombinedFedState = v; }
    bool getaddress_Tcomp_notus() const { return m_state_not_us_check; }
    void setaddress_Tcomp_notus(bool v) { m_state_not_us_check = v; }
    int getPK() const { return m_pk; }
    void setPK(int v) { m_pk = v; }

    FW_RECORD_BODY(E_FileInfo, E_FILEINFO_FIELDS)
};
