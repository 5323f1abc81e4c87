#pragma once
#include "records/RecordFields.h"

// Fields in declaration order: kind, name, setter stem, value of a new record,
// accessor style (see RecordFields.h).
#define RECIPIENTGENINFO1_FIELDS(F) \
    F(TEXT, SName, SName, "", STD) \
    F(TEXT, SEIN, SEIN, "", STD) \
    F(TEXT, SStreet, SStreet, "", STD) \
    F(TEXT, SCity, SCity, "", STD) \
    F(TEXT, SState, SState, "", STD) \
    F(TEXT, SZip, SZip, "", STD) \
    F(TEXT, SCountry, SCountry, "", STD) \
    F(FLAG, sponcheck, Sponcheck, false, STD)

// Part II of a Form 1095-B, the employer sponsoring the coverage. It has no
// key of its own: storage ties it to its RecipientGENInfo.
class RecipientGENInfo1 {
public:
    // The defaults of a new record, each member from its own initialiser:
    // user-provided, so that a new record is not first cleared byte by byte
    // (a read of tens of thousands of records makes one each).
    RecipientGENInfo1() {}
    static RecipientGENInfo1 init() { return RecipientGENInfo1(); }

    // Pairs that reach a differently named field, and further names.
    bool getSponCheck() const { return m_sponcheck; }
    void setSponCheck(bool v) { m_sponcheck = v; }

    FW_RECORD_BODY(RecipientGENInfo1, RECIPIENTGENINFO1_FIELDS)
};
