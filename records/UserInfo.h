#pragma once
#include "records/RecordFields.h"

// Fields in declaration order: kind, name, setter stem, value of a new record,
// accessor style (see RecordFields.h).
#define USERINFO_FIELDS(F) \
    F(INT, PK, PK, -1, STD) \
    F(TEXT, userName, UserName, "", STD) \
    F(TEXT, password, Password, "", STD) \
    F(INT, userType, UserType, -1, STD) \
    F(TEXT, path, Path, "", OWN)

// One account row as the account windows see it. The password is plain text
// here; the table keeps it enciphered.
class UserInfo {
public:
    UserInfo() = default; // the defaults of a new record
    static UserInfo init() { return UserInfo(); }

    // Pairs that reach a differently named field, and further names.


    FW_RECORD_BODY(UserInfo, USERINFO_FIELDS)
};
