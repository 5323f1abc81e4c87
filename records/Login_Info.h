#pragma once
#include "records/RecordFields.h"

// Fields in declaration order: kind, name, setter stem, value of a new record,
// accessor style (see RecordFields.h).
#define LOGIN_INFO_FIELDS(F) \
    F(TEXT, name, Name, "", STD) \
    F(TEXT, passWord, PassWord, "", STD) \
    F(INT, PK, PK, -1, STD) \
    F(INT, userType, UserType, 0, STD) \
    F(INT, fontSize, FontSize, 0, OWN) \
    F(INT, companySort, CompanySort, 0, OWN) \
    F(INT, recipientSort, RecipientSort, 0, OWN) \
    F(FLAG, doNotShowWelcomeDialog, DoNotShowWelcomeDialog, false, STD) \
    F(FLAG, doNotShowPrintAlignmentDialog, DoNotShowPrintAlignmentDialog, false, STD) \
    F(TEXT, customPDFDirectory, CustomPDFDirectory, "", STD) \
    F(FLAG, useDefaultPDFs, UseDefaultPDFs, false, OWN)

// The user logged in to one opening of a company file (fw::CompanyFile::login).
// userType 1 is an administrator; any other value an ordinary user.
class Login_Info {
public:
    Login_Info() = default; // the defaults of a new record
    static Login_Info init() { return Login_Info(); }

    // Pairs that reach a differently named field, and further names.
    bool isAdministrator() const { return m_userType == 1; }

    FW_RECORD_BODY(Login_Info, LOGIN_INFO_FIELDS)
};
