/*
 * Computes two digests of bytes that come in pieces: SHA-256 through Qt, and a quick 64-bit digest
 * built from four lanes of 8-byte words. digestsOfFile hands each piece it reads to both, so one
 * pass over the file serves both.
 */
#include "platform/Digest.h"
#include "platform/WholeFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUuid>

#include <cstring>

namespace fw {

struct Sha256::State {
    QCryptographicHash hash{QCryptographicHash::Sha256};
    QString hex;
    bool done = false;
};

Sha256::Sha256() : m_state(std::make_unique<State>()) {}

Sha256::~Sha256() = default;

void Sha256::add(const char* data, qint64 size)
{
    // Bytes added after hex() are dropped, so the digest once given stays as it was.
    if (size > 0 && !m_state->done)
        m_state->hash.addData(QByteArrayView(data, size));
}

QString Sha256::hex()
{
    if (!m_state->done) {
        m_state->hex = QString::fromLatin1(m_state->hash.result().toHex());
        m_state->done = true;
    }
    return m_state->hex;
}

QString sha256Hex(const QByteArray& bytes)
{
    Sha256 h;
    h.add(bytes.constData(), bytes.size());
    return h.hex();
}

namespace {
// Maps the state one to one for a given word, and the word one to one for a
// given state: any one changed word changes every state after it.
inline quint64 mix(quint64 state, quint64 word)
{
    state = (state ^ word) * 0xFF51AFD7ED558CCDull;
    return state ^ (state >> 29);
}

inline quint64 wordAt(const unsigned char* p)
{
    quint64 w;
    std::memcpy(&w, p, 8);
    return w;
}
} // namespace

void QuickDigest::add(const char* data, qint64 size)
{
    if (size <= 0)
        return;
    m_length += quint64(size);
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    quint64 a = m_lane[0], b = m_lane[1], c = m_lane[2], d = m_lane[3];
    // The tail held from the last call is filled first, so blocks fall at the same offsets however
    // the bytes are cut: with 20 bytes held and 50 added, 12 complete a block, 32 go through the
    // loop below and 6 wait in the tail.
    if (m_tailSize > 0) {
        const int take = int(qMin<qint64>(32 - m_tailSize, size));
        std::memcpy(m_tail + m_tailSize, p, size_t(take));
        m_tailSize += take;
        p += take;
        size -= take;
        // The lanes have not moved yet, so leaving without storing them back loses nothing.
        if (m_tailSize < 32)
            return;
        a = mix(a, wordAt(m_tail));
        b = mix(b, wordAt(m_tail + 8));
        c = mix(c, wordAt(m_tail + 16));
        d = mix(d, wordAt(m_tail + 24));
        m_tailSize = 0;
    }
    for (; size >= 32; p += 32, size -= 32) {
        a = mix(a, wordAt(p));
        b = mix(b, wordAt(p + 8));
        c = mix(c, wordAt(p + 16));
        d = mix(d, wordAt(p + 24));
    }
    m_lane[0] = a;
    m_lane[1] = b;
    m_lane[2] = c;
    m_lane[3] = d;
    std::memcpy(m_tail, p, size_t(size));
    m_tailSize = int(size);
}

quint64 QuickDigest::value() const
{
    // Only m_tailSize bytes are copied over the zeros: m_tail may still hold bytes of an earlier
    // block behind them.
    unsigned char tail[32] = {};
    std::memcpy(tail, m_tail, size_t(m_tailSize));
    // Starting from the length tells apart inputs that differ only in zero bytes at the end, which
    // the zero padding would otherwise make equal.
    quint64 h = m_length;
    for (int lane = 0; lane < 4; ++lane)
        h = mix(h, mix(m_lane[lane], wordAt(tail + 8 * lane)));
    return h;
}

FileDigests digestsOfFile(const QString& path)
{
    FileDigests out;
    QFile f;
    if ((out.systemErrno = openToRead(f, path, QIODevice::Unbuffered)) != 0)
        return out;
    Sha256 h;
    QuickDigest quick;
    // Small enough to stay in the core's cache between the two digests, and
    // to cost few first touches of fresh memory (a page fault every 4 KB).
    QByteArray buffer(1 << 17, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(buffer.data(), buffer.size());
        // A failed read leaves read false and both digests unset, so a digest of half a file never
        // gets out.
        if (n < 0)
            return out;
        if (n == 0)
            break;
        h.add(buffer.constData(), n);
        quick.add(buffer.constData(), n);
    }
    out.read = true;
    out.sha256 = h.hex();
    out.quick = quick.value();
    return out;
}

QString sha256HexOfFile(const QString& path)
{
    return digestsOfFile(path).sha256;
}

QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
} // namespace fw
