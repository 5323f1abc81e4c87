#pragma once
#include "records/RecordFields.h"

// Fields in declaration order: kind, name, setter stem, value of a new record,
// accessor style (see RecordFields.h).
#define COMPANYLISTSTRUCT_FIELDS(F) \
    F(INT, CompanyPK, CompanyPK, 0, OWN) \
    F(TEXT, companyName, CompanyName, "", OWN) \
    F(TEXT, Fed_Id, Fed_Id, "", OWN) \
    F(INT, locationInList, LocationInList, 0, OWN)

// One employer of a company database as listed for duplicate checks and the
// new-year import. Fed_Id is the deciphered EIN.
class COMPANYLISTSTRUCT {
public:
    COMPANYLISTSTRUCT() = default; // the defaults of a new record
    static COMPANYLISTSTRUCT init() { return COMPANYLISTSTRUCT(); }

    // Pairs that reach a differently named field, and further names.


    FW_RECORD_BODY(COMPANYLISTSTRUCT, COMPANYLISTSTRUCT_FIELDS)
};
