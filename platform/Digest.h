#pragma once
#include <QByteArray>
#include <QString>

namespace fw {
// Lowercase hexadecimal SHA-256.
QString sha256Hex(const QByteArray& bytes);
// Empty when the file cannot be read. Never for a database file: its bytes
// are read through SQLite only (storage/sqlite/DatabaseFile.h says why).
QString sha256HexOfFile(const QString& path);
// A new random UUID, lowercase, without braces.
QString newUuid();
} // namespace fw
