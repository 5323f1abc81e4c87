#pragma once
// The printed mark of stored records, set alone: a printed form changes no
// other column of its record. A job's marks are stored together in one
// transaction, all or none.

#include <QList>

class CompanyDatabase;

namespace PrintedMarks {
// form 1: a 1094-C employer, 4: a 1095-B recipient, 7: a 1095-C employee.
// True when a stored row was marked.
bool SetPrinted(CompanyDatabase& db, int form, int key);
// Marks every key in one transaction. False, with nothing marked, when any
// mark cannot be stored; a key with no stored row is passed over.
bool SetPrinted(CompanyDatabase& db, int form, const QList<int>& keys);

// How many forms an employer files: its stored recipients of the family
// (form 0 or 4: 1095-B recipients; 1 or 7: 1095-C employees).
int recipientCount(CompanyDatabase& db, int form, int employerKey);
} // namespace PrintedMarks
