#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

namespace fw {
// SHA-256 fed piece by piece, over a message file as it is written (Qt's
// QCryptographicHash, the one SHA-256 of the program).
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

// A 64-bit digest of bytes fed piece by piece, several times as fast as
// SHA-256: to tell whether bytes read back are the bytes written (any one
// changed 8-byte word always changes it), never as a checksum others read.
class QuickDigest {
public:
    void add(const char* data, qint64 size);
    // The digest of everything added so far (the same pieces in any cut).
    quint64 value() const;

private:
    // Four lanes of 8-byte words, one 32-byte block at a time: the lanes'
    // steps do not wait for one another.
    quint64 m_lane[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                         0x27D4EB2F165667C5ull};
    quint64 m_length = 0;
    unsigned char m_tail[32] = {};
    int m_tailSize = 0;
};

// Lowercase hexadecimal SHA-256.
QString sha256Hex(const QByteArray& bytes);
// Both digests of a file in one read: the SHA-256 in lowercase hexadecimal
// and the quick digest; read is false when the file cannot be read. Never
// for a database file (see sha256HexOfFile).
struct FileDigests {
    bool read = false;
    int systemErrno = 0; // why it could not be read, when the system said
    QString sha256;
    quint64 quick = 0;
};
FileDigests digestsOfFile(const QString& path);
// Empty when the file cannot be read. Never for a database file: its bytes
// are read through SQLite only (storage/sqlite/DatabaseFile.h says why).
QString sha256HexOfFile(const QString& path);
// A new random UUID, lowercase, without braces.
QString newUuid();
} // namespace fw
