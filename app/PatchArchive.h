#pragma once
// The downloaded patch archive: its detached signature check and a careful
// unpack. Both work on the bytes held in memory, so what was verified is
// exactly what gets unpacked.

#include "platform/Failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fw::patch {

// YES when signature is a valid Ed25519 signature (64 raw bytes) of data
// under the public key given in DER (SubjectPublicKeyInfo) form.
bool verifySignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyDer);

// The name the patch is saved under: the last path component of fileName
// with every ".pkg" made ".zip"; "" when nothing usable is left.
QString archiveName(const QString& fileName);
// The installer's name inside the archive: the last path component of
// fileName; "" when nothing usable is left.
QString installerName(const QString& fileName);

// The text the maker signs for one patch. It names the version and the
// installer, and binds the archive by its SHA-256, so a signature made for
// one patch cannot pass for another version or another installer:
//   "fw1095-patch 1\nversion <version>\ninstaller <name>\nsha256 <hex>\n"
QByteArray signedStatement(const QByteArray& archive, const QString& version, const QString& installerName);

// Limits of an unpack: the sum of the entries' declared sizes, and how many
// times the archive's own size that sum may be (beyond a small allowance).
constexpr qint64 kMaxUnpackedBytes = qint64(2) << 30;
constexpr qint64 kMaxRatio = 100;
constexpr qint64 kRatioAllowance = qint64(16) << 20;

class Archive {
public:
    explicit Archive(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // Reads the entry list. NO when the bytes are not a readable ZIP archive.
    bool open();
    QStringList entryNames() const { return m_names; }
    QString firstEntry() const { return m_names.value(0); }

    // Writes every entry below folder, files owner-only (0600) and folders
    // 0700. Refuses the whole archive, before writing anything, when an
    // entry names an absolute path, climbs out with "..", or is a symbolic
    // link, or when the declared sizes pass the limits above; refuses an
    // entry whose data does not match its declared size or CRC. An archive
    // refused is Damaged (about no file); a file or folder the disk would
    // not take is told by the system's reason, about that file.
    bool unpackTo(const QString& folder, Failure* failure = nullptr);

private:
    QByteArray m_bytes;
    QStringList m_names;
    bool m_safe = false;
    qint64 m_declared = 0;
};

} // namespace fw::patch
