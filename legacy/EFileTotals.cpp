#include "legacy/EFileTotals.h"

#include "records/Utils.h"

#include <cstring>
#include <limits>

namespace fw::legacy {

int EFileTotals::keyIndex(char key)
{
    const char* at = key ? std::strchr(TotalKeys, key) : nullptr;
    return at ? int(at - TotalKeys) : -1;
}

quint64 EFileTotals::total(char key) const
{
    const int i = keyIndex(key);
    return i < 0 ? 0 : m_totals[i];
}

void EFileTotals::setTotal(char key, quint64 v)
{
    const int i = keyIndex(key);
    if (i >= 0) m_totals[i] = v;
}

void EFileTotals::addToTotal(char key, quint64 amount)
{
    const int i = keyIndex(key);
    if (i >= 0) m_totals[i] += amount; // unsigned: wraps modulo 2^64
}

qint32 EFileTotals::dollarStringToInt3(const QString& text)
{
    if (text.isEmpty()) return -1;
    if (!Utils().isValidDollarString(text)) return -2;
    const int point = text.indexOf(QLatin1Char('.'));
    const QString work = text + QStringLiteral("00");
    const int last = point >= 0 ? point + 2 : work.size() - 1;
    qint64 sum = 0;
    qint64 place = 1;
    for (int i = last; i >= 0; --i) {
        const QChar c = work.at(i);
        if (!c.isDigit()) continue;
        if (place > std::numeric_limits<qint32>::max()) {
            if (c != QLatin1Char('0')) return -2;
            continue;
        }
        sum += qint64(c.digitValue()) * place;
        if (sum > std::numeric_limits<qint32>::max()) return -2;
        place *= 10;
    }
    return qint32(sum);
}

qint64 EFileTotals::wxStringtolonglong(const QString& text)
{
    m_add_line = 0;
    m_add_nec = 0;
    if (text.isEmpty() || text.contains(QLatin1Char('-'))) return m_add_nec;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        const int d = c.unicode() - '0';
        if (value > (std::numeric_limits<qint64>::max() - d) / 10) return m_add_nec = 0;
        value = value * 10 + d;
    }
    m_add_nec = value;
    return m_add_nec;
}

} // namespace fw::legacy
