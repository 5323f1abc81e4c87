#include "platform/Digest.h"

#include <QFile>
#include <QUuid>

#include <openssl/evp.h>

#include <cstring>

namespace fw {

struct Sha256::State {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    QString hex;
    bool done = false;
    ~State() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : m_state(std::make_unique<State>())
{
    EVP_DigestInit_ex(m_state->ctx, EVP_sha256(), nullptr);
}

Sha256::~Sha256() = default;

void Sha256::add(const char* data, qint64 size)
{
    if (size > 0 && !m_state->done)
        EVP_DigestUpdate(m_state->ctx, data, size_t(size));
}

QString Sha256::hex()
{
    if (!m_state->done) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_state->ctx, digest, &length);
        m_state->hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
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

void QuickDigest::word(quint64 w)
{
    // Each step maps the state one to one for a given word, and the word
    // one to one for a given state.
    m_state = (m_state ^ w) * 0xFF51AFD7ED558CCDull;
    m_state ^= m_state >> 29;
}

void QuickDigest::add(const char* data, qint64 size)
{
    if (size <= 0)
        return;
    m_length += quint64(size);
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    if (m_tailSize > 0) {
        const int take = int(qMin<qint64>(8 - m_tailSize, size));
        std::memcpy(m_tail + m_tailSize, p, size_t(take));
        m_tailSize += take;
        p += take;
        size -= take;
        if (m_tailSize < 8)
            return;
        quint64 w;
        std::memcpy(&w, m_tail, 8);
        word(w);
        m_tailSize = 0;
    }
    for (; size >= 8; p += 8, size -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        word(w);
    }
    std::memcpy(m_tail, p, size_t(size));
    m_tailSize = int(size);
}

quint64 QuickDigest::value() const
{
    QuickDigest last = *this;
    quint64 w = 0;
    std::memcpy(&w, m_tail, size_t(m_tailSize));
    last.word(w);
    last.word(m_length);
    return last.m_state;
}

FileDigests digestsOfFile(const QString& path)
{
    FileDigests out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return out;
    Sha256 h;
    QuickDigest quick;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(buffer.data(), buffer.size());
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
