/*
 * Checks an Ed25519 signature, reduces file names to their last component, builds the text that
 * ties a version and installer name to an archive's hash, and unpacks a ZIP held in memory.
 * Archive::open walks the entries without writing and records their names, total declared size and
 * whether every name is acceptable; unpackTo judges the archive by that record, then walks it
 * again to write the files. minizip reads the bytes through the mem callbacks, so they must stay
 * alive and unchanged while an Unzip exists. Neither Archive method looks at a signature, so
 * checking one first is up to the caller.
 */
#include "app/PatchArchive.h"

#include "platform/CheckedFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <minizip/unzip.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <memory>

namespace fw::patch {

bool verifySignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyDer)
{
    // An Ed25519 signature is 64 bytes long, so any other length is refused before OpenSSL is
    // called.
    if (signature.size() != 64 || publicKeyDer.isEmpty())
        return false;
    // d2i_PUBKEY moves the pointer it is given past the key, so it gets this separate variable.
    const auto* p = reinterpret_cast<const unsigned char*>(publicKeyDer.constData());
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(d2i_PUBKEY(nullptr, &p, long(publicKeyDer.size())),
                                                            &EVP_PKEY_free);
    // The key type is checked because the DER form can carry other kinds of key, such as RSA.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; OpenSSL then takes the data in one
    // EVP_DigestVerify call, not in pieces.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                            size_t(data.size()))
        == 1;
}

QString archiveName(const QString& fileName)
{
    // The name comes from a downloaded file: keep only its last component so
    // it can never place the archive outside the Desktop.
    QString name = fileName;
    // Backslashes are turned first, so that "a\b\Patch.pkg" is cut at its last separator too and
    // gives "Patch.zip". A name ending in a separator leaves nothing and is answered with an empty
    // string.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    name.replace(QLatin1String(".pkg"), QLatin1String(".zip"));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

QString installerName(const QString& fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

QByteArray signedStatement(const QByteArray& archive, const QString& version, const QString& installer)
{
    // A signature over this text holds only if every byte matches, including the order of the
    // lines, the lower-case hex and the final newline. Changing the layout means signing anew.
    return QByteArrayLiteral("fw1095-patch 1\nversion ") + version.toUtf8() + QByteArrayLiteral("\ninstaller ")
        + installer.toUtf8() + QByteArrayLiteral("\nsha256 ")
        + QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex() + QByteArrayLiteral("\n");
}

namespace {

// minizip reads through these callbacks straight from a QByteArray.
struct MemStream {
    // Borrowed from the Unzip's caller, never freed here.
    const QByteArray* bytes;
    qint64 pos = 0;
};

voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int mode)
{
    // Only reading is served; a request to write or create gets no stream.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    return new MemStream{static_cast<const QByteArray*>(opaque)};
}

uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* s = static_cast<MemStream*>(stream);
    const qint64 left = s->bytes->size() - s->pos;
    // Near the end the read is shortened: with 100 bytes, pos at 90 and 64 asked for, 10 are
    // copied. At the end the answer is 0.
    const qint64 n = qMin<qint64>(left, qint64(size));
    if (n <= 0)
        return 0;
    std::memcpy(buf, s->bytes->constData() + s->pos, size_t(n));
    s->pos += n;
    return uLong(n);
}

uLong ZCALLBACK memWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream) { return ZPOS64_T(static_cast<MemStream*>(stream)->pos); }

long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<MemStream*>(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = s->pos; break;
    case ZLIB_FILEFUNC_SEEK_END: base = s->bytes->size(); break;
    default: return -1;
    }
    const qint64 target = base + qint64(offset);
    // The exact end is allowed, as a seek there is how a reader learns the size. A refused seek
    // leaves pos as it was, which keeps it within 0 and the size for memRead.
    if (target < 0 || target > s->bytes->size())
        return -1;
    s->pos = target;
    return 0;
}

int ZCALLBACK memClose(voidpf, voidpf stream)
{
    // Frees what memOpen allocated.
    delete static_cast<MemStream*>(stream);
    return 0;
}

int ZCALLBACK memError(voidpf, voidpf) { return 0; }

struct Unzip {
    unzFile f = nullptr;
    explicit Unzip(const QByteArray& bytes)
    {
        zlib_filefunc64_def io{};
        io.zopen64_file = memOpen;
        io.zread_file = memRead;
        io.zwrite_file = memWrite;
        io.ztell64_file = memTell;
        io.zseek64_file = memSeek;
        io.zclose_file = memClose;
        io.zerror_file = memError;
        io.opaque = const_cast<QByteArray*>(&bytes);
        // The name is only a label, since memOpen ignores it and takes the bytes from opaque. f
        // stays null when minizip finds no archive in them, so users of an Unzip test it first.
        f = unzOpen2_64("patch", &io);
    }
    ~Unzip()
    {
        if (f)
            unzClose(f);
    }
};

struct Entry {
    QString name;
    bool isLink = false;
    // Stays false when the entry's header could not be read; the other fields then mean nothing.
    bool ok = false;
    quint64 size = 0; // declared, uncompressed
};

Entry currentEntry(unzFile f)
{
    unz_file_info64 info{};
    // The first call only learns the length of the name, and the second fills a buffer of exactly
    // that size.
    if (unzGetCurrentFileInfo64(f, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return {};
    QByteArray raw(qsizetype(info.size_filename), '\0');
    if (unzGetCurrentFileInfo64(f, &info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return {};
    Entry e;
    // Bit 11 marks UTF-8 names; older archives use code page 437, of which
    // only the ASCII part matters for the checks below.
    e.name = (info.flag & (1u << 11)) ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
    // Unix mode bits live in the upper half of the external attributes.
    const unsigned mode = unsigned(info.external_fa >> 16);
    // These bits are the file type: a mode of 0120777 masks to 0120000, a symbolic link, while a
    // regular file's 0100644 masks to 0100000.
    e.isLink = (mode & 0170000u) == 0120000u;
    e.size = info.uncompressed_size;
    e.ok = true;
    return e;
}

bool safeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return false;
    // "a/b/" splits into "a", "b" and an empty last part and passes; "a//b" has its empty part in
    // the middle and "a/../b" has a "..", so both are refused.
    const QStringList parts = name.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return false;
        // Only a directory entry's trailing "/" may leave an empty part.
        if (part.isEmpty() && i != parts.size() - 1)
            return false;
    }
    return true;
}

// Makes each folder of relative below root, owner-only.
// Makes the folders of relative below root (owner-only). No failure, or the
// system's about the folder it could not make; an entry already in the way
// (the archive names a file and a folder alike) is the archive's fault.
Failure makeFolders(const QDir& root, const QString& relative)
{
    QString path = root.path();
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        // isDir follows links, so a link to a folder has to be ruled out separately, or files
        // would be written through it.
        if (info.isDir() && !info.isSymLink())
            continue;
        // exists is false for a link whose target is gone, hence the second test.
        if (info.exists() || info.isSymLink())
            return Failure::of(Failure::Reason::Damaged, QStringLiteral("two entries named %1").arg(relative));
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
            return failureOfErrno(errno, path);
    }
    return {};
}

} // namespace

bool Archive::open()
{
    m_names.clear();
    // Set again only after the whole list has been read. A listing that breaks off can leave names
    // behind, and unpackTo then refuses the archive because of this flag.
    m_safe = false;
    Unzip zip(m_bytes);
    if (!zip.f)
        return false;
    bool safe = true;
    quint64 declared = 0;
    int rc = unzGoToFirstFile(zip.f);
    while (rc == UNZ_OK) {
        const Entry e = currentEntry(zip.f);
        if (!e.ok)
            return false;
        if (e.isLink || !safeName(e.name))
            safe = false;
        // Saturating, so a crafted size cannot wrap round to a small sum.
        declared = e.size > quint64(kMaxUnpackedBytes) ? quint64(kMaxUnpackedBytes) + 1
                                                        : qMin(declared + e.size, quint64(kMaxUnpackedBytes) + 1);
        m_names << e.name;
        rc = unzGoToNextFile(zip.f);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        return false;
    m_safe = safe;
    m_declared = qint64(declared);
    return true;
}

bool Archive::unpackTo(const QString& folder, Failure* failure)
{
    // The archive is wrong: damaged, whatever the disk.
    auto fail = [&](const QString& why) {
        if (failure)
            *failure = Failure::of(Failure::Reason::Damaged, why);
        return false;
    };
    auto diskFailed = [&](const Failure& why) {
        if (failure)
            *failure = why;
        return false;
    };
    // Calling open beforehand is optional; its record is reused if it found any names.
    if (m_names.isEmpty() && !open())
        return fail(QStringLiteral("not a ZIP archive"));
    if (!m_safe)
        return fail(QStringLiteral("an entry would be written outside the folder"));
    // Two limits apply: a fixed total, and a ratio of declared to packed size that counts only
    // above the allowance, so small archives that compress very well still pass. Both come before
    // the first write.
    if (m_declared > kMaxUnpackedBytes
        || (m_declared > kRatioAllowance && m_declared / qMax<qint64>(1, m_bytes.size()) > kMaxRatio))
        return fail(QStringLiteral("the entries would unpack to %1 bytes").arg(m_declared));
    Unzip zip(m_bytes);
    if (!zip.f)
        return fail(QStringLiteral("not a ZIP archive"));
    const QDir root(folder);
    int rc = unzGoToFirstFile(zip.f);
    QByteArray buffer(64 * 1024, '\0');
    while (rc == UNZ_OK) {
        const Entry e = currentEntry(zip.f);
        // The names are tested again on this second walk, right before each is used as a path.
        if (!e.ok || e.isLink || !safeName(e.name))
            return fail(QStringLiteral("unsafe entry"));
        const QString target = root.filePath(e.name);
        if (e.name.endsWith(QLatin1Char('/'))) {
            if (const Failure made = makeFolders(root, e.name))
                return diskFailed(made);
        } else {
            // This takes all before the last slash: "a/b/c.txt" needs "a/b", while "c.txt" gives
            // an empty string and no folder is made.
            if (const Failure made = makeFolders(root, e.name.section(QLatin1Char('/'), 0, -2)))
                return diskFailed(made);
            if (unzOpenCurrentFile(zip.f) != UNZ_OK)
                return fail(QStringLiteral("cannot read %1").arg(e.name));
            fw::CheckedFile out(target);
            bool good = out.open();
            int n = 0;
            quint64 written = 0;
            // n is the number of bytes unpacked, 0 at the end of the entry and negative on an
            // error, which is tested after the loop.
            while (good && (n = unzReadCurrentFile(zip.f, buffer.data(), unsigned(buffer.size()))) > 0) {
                // Counted before the write, so a piece that would pass the declared size is not
                // written.
                written += quint64(n);
                // Never more than the entry declared.
                good = written <= e.size && out.write(buffer.constData(), n) == n;
            }
            // unzCloseCurrentFile reports a CRC mismatch once the entry is
            // read whole; data that ends early skips that check, so the
            // size is compared as well.
            const bool crcOk = unzCloseCurrentFile(zip.f) == UNZ_OK;
            // commit comes last, so it is reached only when the entry was read whole with the
            // right size and checksum. An empty entry passes with 0 bytes written.
            if (!good || n < 0 || !crcOk || written != e.size || !out.commit()) {
                out.cancel();
                // A failure of the output file is reported as the disk's, anything else as damage
                // to the archive.
                return out.failed() ? diskFailed(out.asFailure()) : fail(QStringLiteral("cannot unpack %1").arg(e.name));
            }
        }
        rc = unzGoToNextFile(zip.f);
    }
    // Nothing here removes the files of earlier entries, so a false answer can come with a partly
    // filled folder.
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        return fail(QStringLiteral("damaged archive"));
    return true;
}

} // namespace fw::patch
