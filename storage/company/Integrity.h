#pragma once
// Checks of a company database file that opening does not run: opening looks
// only at what it relies on (SQLite's header checks, the schema and the
// version), so it costs the same at any size; the page-by-page check belongs
// to backup, restore and a check after opening that runs off the window's
// thread. A lock met on the way means the file is in use, never damaged.

#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/Sqlite.h"

#include <QString>

namespace fw::storage {

using fw::sql::kDamagedWords;
using fw::sql::kInUseSentence;
// A database file whose tax year is not set: the program makes no such file.
inline const QString kNoYearWords =
    QStringLiteral("The file is a database, but it holds no tax year, so it is not a company database of this "
                   "program (or it was not finished when it was made).");

// Runs SQLite's full page check (integrity_check) on its own read-only
// connection, so it may run on any thread beside the connection the program
// works on.
fw::sql::FileCheck checkCompanyFile(const QString& path, JobProgress* progress = nullptr);

// The check's finding in words for the user; "" when the file is sound.
QString checkWords(const fw::sql::FileCheck& check);

// Why a statement on the company file at path failed, in words for the
// user: what happened (a lock held by another program in its one sentence,
// a full disk with its folder, a file or folder this account may not write
// with its owner, a read-only disk, damage), never what to do: the teller
// advises by the reason (app/Teller.h), and only after a check ran does it
// send anyone to a backup.
QString failureWords(const QString& path, const fw::sql::Database::Failure& failure);
// The same for a command's message, when a statement watched failed;
// otherwise fallback (a store that answered no by itself).
QString failureText(const QString& path, const fw::sql::FailureWatch& watch, const QString& fallback);
// A failed statement on the company file at path as a whole failure: its
// reason (a lock, a full disk, a read-only file or folder, damage), the
// words above and the file.
fw::Failure failureOf(const QString& path, const fw::sql::Database::Failure& failure);
// The watch's failure the same way; when nothing it watched failed (a store
// that answered no by itself), a failure of reason Other in fallback's words.
fw::Failure failureOf(const QString& path, const fw::sql::FailureWatch& watch, const QString& fallback);

} // namespace fw::storage
