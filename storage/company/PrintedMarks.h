#pragma once
// The printed mark of stored records, set alone: a printed form changes no
// other column of its record. A job's marks are stored together in one
// transaction, all or none.

#include "records/FormKind.h"

#include <QList>

#include <optional>

class CompanyDatabase;

namespace PrintedMarks {
// A 1094-C marks its employer, a 1095-B or 1095-C its recipient; a 1094-B
// has no printed mark. True when a stored row was marked.
bool SetPrinted(CompanyDatabase& db, fw::FormKind form, int key);
// Marks every key in one transaction. False, with nothing marked, when any
// mark cannot be stored; a key with no stored row is passed over.
bool SetPrinted(CompanyDatabase& db, fw::FormKind form, const QList<int>& keys);

// How many statements an employer's transmittal counts: those of the
// choice that a filing carries, as E-File's Create files them. Of the keys
// chosen in the main window's list, each once, the employer's recipients of
// the family (1095-B recipients or 1095-C employees) that are filed
// (fw::statementFiled: those marked VOID are left out); with none chosen,
// every one of the employer's that is filed. None when they could not be
// read (the connection's failure tells why).
std::optional<int> filedStatementCount(CompanyDatabase& db, fw::FormFamily family, int employerKey,
                                       const QList<int>& chosen = {});
} // namespace PrintedMarks
