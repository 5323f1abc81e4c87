#pragma once
// Checks of a company database file that opening does not run: opening looks
// only at what it relies on (the header, the schema and the version), so it
// costs the same at any size; the page-by-page check belongs to backup,
// restore and a check after opening that runs off the window's thread.

#include <QString>

namespace fw::storage {

// Whether the file's header is that of an SQLite database and the file holds
// every page the header counts (a file cut short fails). Reads 100 bytes.
bool headerIsSound(const QString& path);

// Runs SQLite's full page check on its own read-only connection, so it may
// run on any thread beside the connection the program works on. Answers ""
// when the file is sound, else why not, in words for the user.
QString integrityProblem(const QString& path);

} // namespace fw::storage
