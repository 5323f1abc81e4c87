#pragma once
// Moving an employer with all its recipients between the two form families.
// The shared fields are copied; what only one family has is dropped and the
// new records keep a new record's values elsewhere (so they are not
// validated). A conversion is one transaction: it stores every copy and
// deletes every source, or changes nothing.

#include "records/CompanyALEInfo.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"

#include <QList>

class CompanyDatabase;

namespace fw::convert {

CompanyALEInfo aleEmployerFrom(const CompanyGENInfo& source);
CompanyGENInfo genEmployerFrom(const CompanyALEInfo& source);
RecipientALEInfo aleEmployeeFrom(const RecipientGENInfo& source, int companyKey);
RecipientGENInfo genRecipientFrom(const RecipientALEInfo& source, int companyKey);

// Answer the new employer's key, or -1 when nothing was changed.
int convertGENtoALE(CompanyDatabase& db, int genEmployerKey);
int convertALEtoGEN(CompanyDatabase& db, int aleEmployerKey);

// The menu commands: the family check, the confirmation, the conversion and
// its closing box. `family` is the main window's form-family pop-up (0 the
// 1094-B family, 1 the 1094-C family). Answer whether the main window's
// lists should be refreshed.
bool ConvertGENtoALE(CompanyDatabase& db, int family, const QList<int>& selectedCompanies);
bool ConvertALEtoGEN(CompanyDatabase& db, int family, const QList<int>& selectedCompanies);

} // namespace fw::convert
