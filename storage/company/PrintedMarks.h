#pragma once
// The printed mark of a stored record, set alone: a printed form changes no
// other column of its record.

class CompanyDatabase;

namespace PrintedMarks {
// form 1: a 1094-C employer, 4: a 1095-B recipient, 7: a 1095-C employee.
// True when a stored row was marked.
bool SetPrinted(CompanyDatabase& db, int form, int key);
} // namespace PrintedMarks
