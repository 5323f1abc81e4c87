#include "storage/company/fwDatabase.h"

#include "platform/InstallSettings.h"
#include "platform/Log.h"
#include "platform/MessageBoxService.h"

#include <QByteArray>
#include <QHash>
#include <algorithm>
#include <iterator>

namespace {
constexpr int kKeyLength = 15;

// Only bits 3 to 6 of a key byte take part, so an index never leaves 0..255.
int keyByte(const QByteArray& key, qsizetype position)
{
    if (key.size() < kKeyLength)
        return 0;
    return static_cast<unsigned char>(key.at(position % kKeyLength)) & 0x78;
}
} // namespace

QString fwDatabase::Encrypt(const QString& text)
{
    if (text.isEmpty())
        return QString(QLatin1String(""));
    const auto& settings = fw::InstallSettings::current();
    const QByteArray key = settings.cipherKey.toLatin1();
    const QStringList& table = settings.codeTable;
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int v = static_cast<unsigned char>(bytes.at(i)) ^ keyByte(key, i);
        if (v < table.size())
            out += table.at(v);
    }
    return out;
}

namespace {
// The code table's reverse: a pair's position among the first 255 entries
// (the last entry is never searched for), built once per table. A pair that
// matches no entry counts as the last one, 255. Pairs of ASCII characters
// (all of a usual table) are found in a flat array, others in a hash.
class ReverseTable {
public:
    ReverseTable() { std::fill(std::begin(m_ascii), std::end(m_ascii), quint8(255)); }
    int position(const QStringList& table, QChar a, QChar b)
    {
        if (!(table == m_table)) // same shared list: a pointer comparison
            rebuild(table);
        if (a.unicode() < 128 && b.unicode() < 128)
            return m_ascii[(a.unicode() << 7) | b.unicode()];
        return m_positions.value(pairKey(a, b), 255);
    }
    // The key's bytes, kept while the key stays the same.
    const QByteArray& keyBytes(const QString& key)
    {
        if (key != m_key) {
            m_key = key;
            m_keyBytes = key.toLatin1();
        }
        return m_keyBytes;
    }

private:
    static quint32 pairKey(QChar a, QChar b) { return (quint32(a.unicode()) << 16) | b.unicode(); }
    void rebuild(const QStringList& table)
    {
        m_table = table;
        m_positions.clear();
        std::fill(std::begin(m_ascii), std::end(m_ascii), quint8(255));
        const qsizetype searchable = qMin<qsizetype>(table.size(), 255);
        m_positions.reserve(searchable);
        for (qsizetype e = 0; e < searchable; ++e) {
            const QString& entry = table.at(e);
            // Only two-character entries can equal a pair; the first wins.
            if (entry.size() == 2 && !m_positions.contains(pairKey(entry.at(0), entry.at(1)))) {
                m_positions.insert(pairKey(entry.at(0), entry.at(1)), int(e));
                if (entry.at(0).unicode() < 128 && entry.at(1).unicode() < 128)
                    m_ascii[(entry.at(0).unicode() << 7) | entry.at(1).unicode()] = quint8(e);
            }
        }
    }
    QStringList m_table;
    QHash<quint32, int> m_positions;
    quint8 m_ascii[128 * 128];
    QString m_key;
    QByteArray m_keyBytes;
};
} // namespace

QString fwDatabase::Decrypt(const QString& text)
{
    QString out;
    Decrypt(text, out);
    return out;
}

void fwDatabase::Decrypt(const QString& text, QString& into)
{
    if (text.size() < 2) {
        into = QLatin1StringView("", qsizetype(0));
        return;
    }
    const auto& settings = fw::InstallSettings::current();
    thread_local ReverseTable reverse;
    const QByteArray& key = reverse.keyBytes(settings.cipherKey);
    const qsizetype pairs = text.size() / 2;
    // A taxpayer number (every record has several) is decoded on the stack.
    char small[64];
    QByteArray large;
    char* out = small;
    if (pairs > qsizetype(sizeof small)) {
        large.resize(pairs);
        out = large.data();
    }
    const QChar* in = text.constData();
    bool ascii = true;
    for (qsizetype p = 0; p < pairs; ++p) {
        const int j = reverse.position(settings.codeTable, in[2 * p], in[2 * p + 1]);
        out[p] = char(j ^ keyByte(key, p));
        ascii = ascii && static_cast<unsigned char>(out[p]) < 0x80;
    }
    if (ascii)
        into = QLatin1StringView(out, pairs);
    else
        into = QString::fromUtf8(out, pairs);
}

namespace {
quint64 longMask()
{
    // The mask is a 32-bit value widened with its sign.
    return quint64(qint64(qint32(fw::InstallSettings::current().longMask)));
}
quint64 longAddend() { return quint64(qint64(qint32(fw::InstallSettings::current().longAddend))); }
} // namespace

qint64 fwDatabase::Encrypt_long(qint64 value)
{
    return qint64((quint64(value) ^ longMask()) + longAddend());
}

qint64 fwDatabase::Decrypt_long(qint64 value)
{
    return qint64((quint64(value) - longAddend()) ^ longMask());
}
