// Data passes over the stored rows that the upgrade chain runs (steps 15 to
// 18) live in CompanyDatabase_Passes.cpp; the chain only relies on their
// effect on the rows.
