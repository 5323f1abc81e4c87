#pragma once
// Copies a finished file to where the user asked for it: written to a
// private temporary beside the target (owner-only, 0600) and renamed into
// place, so the target is either the whole new file or, on any failure, the
// earlier file of that name untouched. Not for databases: those are copied
// through SQLite (storage/sqlite/DatabaseFile.h).

#include <QString>

namespace fw {
// False with error naming the cause when the copy could not be made whole.
bool copyFileSafely(const QString& source, const QString& target, QString* error);
} // namespace fw
