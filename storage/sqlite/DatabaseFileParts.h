#pragma once
// What the parts of DatabaseFile.h's implementation share; not for use
// outside storage/sqlite.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace fw::sql {

// A path as the system calls take it.
inline QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

} // namespace fw::sql
