#pragma once
// The folder walk and path filter that the two find windows (current-year
// databases and prior-year databases) share.

#include <QString>
#include <QStringList>

namespace dbsearch {

// Appends every file below folder, depth first in name order; hidden entries
// are skipped, a folder that cannot be listed gives nothing, and a symbolic
// link is collected like a file, never followed.
void collectFiles(const QString& folder, QStringList& into);

// The files whose path holds yearText and ".db", in the given order. An empty
// year text matches nothing.
QStringList matchingPaths(const QStringList& files, const QString& yearText);

} // namespace dbsearch
