#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

namespace fw {
// SHA-256 fed piece by piece, fast enough to run over a message file of
// hundreds of megabytes as it is written (the CPU's SHA instructions,
// through OpenSSL).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(const char* data, qint64 size);
    // Lowercase hexadecimal; the digest is finished by the first call.
    QString hex();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Lowercase hexadecimal SHA-256.
QString sha256Hex(const QByteArray& bytes);
// Empty when the file cannot be read. Never for a database file: its bytes
// are read through SQLite only (storage/sqlite/DatabaseFile.h says why).
QString sha256HexOfFile(const QString& path);
// A new random UUID, lowercase, without braces.
QString newUuid();
} // namespace fw
