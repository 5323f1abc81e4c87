#pragma once
// Shared machinery of the payroll data shapes. Each record lists its fields
// once, in declaration order, as an X-macro of entries
//     F(type, name, Cap, initial value)
// which yields the member, the reader named as the field and the writer
// set<Cap>. Texts and lists are values (Qt shares them on copy, so a writer
// keeps what it is given); records and fixed blocks are held through
// shared_ptr, so a record keeps the very object it is given and owns it.

#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <type_traits>

namespace fw::legacy {

using Triples = QList<QList<qint64>>;
using AmountBlock = std::array<qint64, 10>;
using FaceNameBlock = std::array<qint32, 32>;
using SpareBlock = std::array<qint64, 2>;

template <class T>
QList<T> zeros(int n) { return QList<T>(n, T(0)); }

// n lists of three 64-bit zeros, each a list of its own.
inline Triples triples(int n)
{
    Triples t;
    t.reserve(n);
    for (int i = 0; i < n; ++i) t.append(QList<qint64>(3, 0));
    return t;
}

// n records made afresh, none shared.
template <class R>
QList<std::shared_ptr<R>> makeRecords(int n)
{
    QList<std::shared_ptr<R>> l;
    l.reserve(n);
    for (int i = 0; i < n; ++i) l.append(std::make_shared<R>());
    return l;
}

template <class B>
std::shared_ptr<B> newBlock() { return std::make_shared<B>(); } // zero-filled

template <class T> QString describeOther(const QList<T>& l);
template <class T> QString describeOther(const std::optional<T>& o);
template <class T, std::size_t N> QString describeOther(const std::shared_ptr<std::array<T, N>>& b);
template <class R> QString describeOther(const std::shared_ptr<R>& r);

// One-line summaries of field values, for checking a record's defaults as a
// whole: numbers as written, texts quoted, lists by their size, absent
// values as "none".
template <class T>
QString describe(const T& v)
{
    if constexpr (std::is_same_v<T, bool>) return v ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_arithmetic_v<T>) return QString::number(v);
    else if constexpr (std::is_same_v<T, QString>) return QLatin1Char('"') + v + QLatin1Char('"');
    else return describeOther(v);
}
template <class T>
QString describeOther(const QList<T>& l) { return QStringLiteral("list[%1]").arg(l.size()); }
template <class T>
QString describeOther(const std::optional<T>& o) { return o ? describe(*o) : QStringLiteral("none"); }
template <class T, std::size_t N>
QString describeOther(const std::shared_ptr<std::array<T, N>>& b)
{
    return b ? QStringLiteral("block[%1]").arg(N) : QStringLiteral("none");
}
template <class R>
QString describeOther(const std::shared_ptr<R>& r) { return r ? QStringLiteral("record") : QStringLiteral("none"); }

using FieldSummary = QList<QPair<QString, QString>>;

} // namespace fw::legacy

#define FWL_ACCESS(T, n, C, init)        \
    T n() const { return m_##n; }        \
    void set##C(T v) { m_##n = std::move(v); }
#define FWL_MEMBER(T, n, C, init) T m_##n = init;
#define FWL_DESCRIBE(T, n, C, init) out.append({QStringLiteral(#n), fw::legacy::describe(m_##n)});

// Declares the accessors, the members and describeFields() of record R.
#define FW_LEGACY_RECORD(R, LIST)                         \
    LIST(FWL_ACCESS)                                      \
    fw::legacy::FieldSummary describeFields() const      \
    {                                                     \
        fw::legacy::FieldSummary out;                     \
        LIST(FWL_DESCRIBE)                                \
        return out;                                       \
    }                                                     \
                                                          \
private:                                                  \
    LIST(FWL_MEMBER)
