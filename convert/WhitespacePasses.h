#pragma once
// Passes that remove surplus white space (Unicode blanks, tabs, line ends and
// line separators) from both ends of the stored text fields of one kind of
// record, keeping inner blanks. Identifying numbers are deciphered, trimmed
// and enciphered again. A NULL column stays NULL, and a value that needs no
// trimming is not written, so a second run changes nothing. Each pass is one
// transaction; it joins one the caller holds open.

class CompanyDatabase;

namespace fw::convert {

// Answers whether every row was written; a failing pass leaves the file as it was.
bool RemoveSpace_GenRecipient(CompanyDatabase& db);
bool RemoveSpace_GenCompany(CompanyDatabase& db);
bool RemoveSpace_ALECompany(CompanyDatabase& db);
bool RemoveSpace_ALERecipient(CompanyDatabase& db);

} // namespace fw::convert
