#include "platform/Digest.h"

#include <QFile>
#include <QUuid>

#include <openssl/evp.h>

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

QString sha256HexOfFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    Sha256 h;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (n == 0)
            break;
        h.add(buffer.constData(), n);
    }
    return h.hex();
}

QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
} // namespace fw
