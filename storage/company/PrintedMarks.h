#pragma once
// The printed mark of stored records, set alone: a printed form changes no
// other column of its record. A job's marks are stored together in one
// transaction, all or none.

#include "records/FormKind.h"

#include <QList>

class CompanyDatabase;

namespace PrintedMarks {
// A 1094-C marks its employer, a 1095-B or 1095-C its recipient; a 1094-B
// has no printed mark. True when a stored row was marked.
bool SetPrinted(CompanyDatabase& db, fw::FormKind form, int key);
// Marks every key in one transaction. False, with nothing marked, when any
// mark cannot be stored; a key with no stored row is passed over.
bool SetPrinted(CompanyDatabase& db, fw::FormKind form, const QList<int>& keys);
} // namespace PrintedMarks
