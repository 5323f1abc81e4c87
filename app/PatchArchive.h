#pragma once
// The downloaded patch archive: its detached signature check and a careful
// unpack. Both work on the bytes held in memory, so what was verified is
// exactly what gets unpacked.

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

class Archive {
public:
    explicit Archive(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // Reads the entry list. NO when the bytes are not a readable ZIP archive.
    bool open();
    QStringList entryNames() const { return m_names; }
    QString firstEntry() const { return m_names.value(0); }

    // Writes every entry below folder. Refuses the whole archive, before
    // writing anything, when an entry names an absolute path, climbs out
    // with "..", or is a symbolic link.
    bool unpackTo(const QString& folder, QString* error = nullptr);

private:
    QByteArray m_bytes;
    QStringList m_names;
    bool m_safe = false;
};

} // namespace fw::patch
