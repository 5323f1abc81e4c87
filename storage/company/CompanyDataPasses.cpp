// Data passes over the stored rows that the upgrade chain runs (steps 15 to
// 18). They belong to the conversions work and are empty until it lands; the
// chain only relies on their effect on the rows.

#include "storage/company/CompanyDatabase.h"

void CompanyDatabase::StateName_GenCompany() {}
void CompanyDatabase::StateName_AleCompany() {}
void CompanyDatabase::StateName_GenRecipient() {}
void CompanyDatabase::StateName_ALERecipient() {}
void CompanyDatabase::StateName_Transmitter() {}
void CompanyDatabase::offercoverage_1095C() {}
void CompanyDatabase::offer_covarage_prioryear() {}
void CompanyDatabase::countryName_GenCompany() {}
void CompanyDatabase::countryName_AleCompany() {}
void CompanyDatabase::countryName_GenRecipient() {}
void CompanyDatabase::countryName_AleRecipient() {}
