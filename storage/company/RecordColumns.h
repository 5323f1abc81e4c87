#pragma once
// Column maps between the form records and the company database tables. Each
// table's columns are tied once to the record's field list, so the insert,
// update and read of a record walk the same map. Column names are constants of
// the schema; values always travel as bound parameters.

#include "platform/Log.h"
#include "records/RecordFields.h"
#include "storage/company/Utf8Text.h"
#include "storage/company/fwDatabase.h"
#include "storage/sqlite/Sqlite.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <type_traits>
#include <utility>

namespace fw::storage {

// How a value crosses the table boundary.
enum class Conv {
    Text,     // text unchanged; NULL reads as ""
    Cipher,   // text through the field cipher
    Int,      // integer unchanged; NULL reads as 0
    Flag,     // written 0/1, read as set when > 0
    FlagNZ,   // written 0/1, read as set when not 0
    FlagOne,  // written 0/1, read as set only when 1
    WriteOnly,    // text written, never read back
    FlagWriteOnly // flag written 0/1, never read back
};

template <class R>
struct Column {
    QString name;                 // the column as the schema names it
    const fw::RecordField<R>* field;
    Conv conv;
};

template <class R>
const fw::RecordField<R>* recordField(const char* name)
{
    const auto* f = fw::findRecordField(R::fields(), QString::fromLatin1(name));
    if (!f)
        qFatal("record has no field %s", name);
    return f;
}

template <class R>
Column<R> col(const QString& column, const char* field, Conv conv = Conv::Text)
{
    return {column, recordField<R>(field), conv};
}

inline const QStringList& monthNames()
{
    static const QStringList names = {QStringLiteral("All"), QStringLiteral("Jan"), QStringLiteral("Feb"),
                                      QStringLiteral("Mar"), QStringLiteral("Apr"), QStringLiteral("May"),
                                      QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
                                      QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"),
                                      QStringLiteral("Dec")};
    return names;
}

// The 18 covered-individual rows shared by recipient_B_2 and recipient_C_3.
template <class R>
QList<Column<R>> coveredIndividualColumns()
{
    QList<Column<R>> cols;
    for (int n = 1; n <= 18; ++n) {
        const QString s = QString::number(n);
        const QByteArray b = s.toLatin1();
        cols << col<R>(QStringLiteral("name") + s, QByteArray("CName" + b).constData())
             << col<R>(QStringLiteral("Mname") + s, QByteArray("CMName" + b).constData())
             << col<R>(QStringLiteral("Lname") + s, QByteArray("CLName" + b).constData())
             << col<R>(QStringLiteral("SSN") + s, QByteArray("SSN" + b).constData(), Conv::Cipher)
             << col<R>(QStringLiteral("BirthDate") + s, QByteArray("DOB" + b).constData())
             << col<R>(QStringLiteral("All_months") + s, QByteArray("All" + b).constData(), Conv::Flag);
        for (int m = 1; m < 13; ++m) {
            const QString month = monthNames().at(m);
            cols << col<R>(month + QStringLiteral("_Flag") + s,
                           QByteArray(month.toLatin1() + b).constData(), Conv::Flag);
        }
    }
    return cols;
}

template <class R>
QVariant columnValue(const R& r, const Column<R>& c)
{
    const QVariant v = c.field->get(r);
    switch (c.conv) {
    case Conv::Text:
    case Conv::WriteOnly:
        return QVariant(v.toString());
    case Conv::Cipher:
        return QVariant(fwDatabase::Encrypt(v.toString()));
    case Conv::Int:
        return QVariant(v.toInt());
    case Conv::Flag:
    case Conv::FlagNZ:
    case Conv::FlagOne:
    case Conv::FlagWriteOnly:
        return QVariant(v.toBool() ? 1 : 0);
    }
    return {};
}

// A result row addressed by column name; the name index is built on first
// use only (a file that is not yet upgraded simply lacks some columns).
// A reader may stand for a run of the row's columns only (one table's part
// of a joined row, [first, end)); its positions are those of the statement.
class RowReader {
public:
    explicit RowReader(const fw::sql::Statement& s, int first = 0, int end = -1)
        : m_s(s), m_first(first), m_end(end)
    {
    }
    int index(const QString& column) const
    {
        if (!m_built) {
            const int end = m_end < 0 ? m_s.columnCount() : qMin(m_end, m_s.columnCount());
            for (int i = m_first; i < end; ++i)
                m_index.insert(m_s.columnName(i).toLower(), i);
            m_built = true;
        }
        return m_index.value(column.toLower(), -1);
    }
    int first() const { return m_first; }
    const fw::sql::Statement& statement() const { return m_s; }
    QString text(int i) const { return i < 0 ? QString(QLatin1String("")) : m_s.text(i); }
    int toInt(int i) const { return i < 0 ? 0 : m_s.toInt(i); }
    QString text(const QString& column) const { return text(index(column)); }
    int toInt(const QString& column) const { return toInt(index(column)); }

private:
    const fw::sql::Statement& m_s;
    int m_first = 0;
    int m_end = -1;
    mutable QHash<QString, int> m_index;
    mutable bool m_built = false;
};

// The statement's column positions of a column map. A map meets the same
// table layout again and again, so the last positions found are kept and
// only checked by name; a file with another layout resolves them anew.
// Kept per thread: print and e-file jobs read on workers of their own.
template <class R>
QList<int> resolveColumns(const RowReader& row, const QList<Column<R>>& cols)
{
    struct Layout {
        int columnCount = -1;
        QList<int> idx;
        QList<QByteArray> names; // the statement's names at idx, as SQLite gave them
    };
    // By map and where its table's part of the row starts: a joined read and
    // a single-table read of the same map each keep their own.
    thread_local QHash<QPair<const void*, int>, Layout> known;
    const fw::sql::Statement& s = row.statement();
    Layout& last = known[qMakePair(static_cast<const void*>(&cols), row.first())];
    bool same = last.columnCount == s.columnCount() && last.idx.size() == cols.size();
    for (qsizetype i = 0; same && i < cols.size(); ++i) {
        // Byte for byte against the names that resolved last time: a
        // single-record read checks hundreds of names and must not copy or
        // fold each.
        const int at = last.idx.at(i);
        same = at < 0 || s.columnNameUtf8(at) == QByteArrayView(last.names.at(i));
    }
    if (same)
        return last.idx;
    QList<int> idx;
    QList<QByteArray> names;
    idx.reserve(cols.size());
    names.reserve(cols.size());
    for (const auto& c : cols) {
        const int at = row.index(c.name);
        idx << at;
        names << (at < 0 ? QByteArray() : s.columnNameUtf8(at).toByteArray());
    }
    last = {s.columnCount(), idx, names};
    return idx;
}

// Stores a value read from a row straight into the field's member when the
// field is of the value's kind (no QVariant on the way: a batch read fills
// hundreds of fields a record), else through the field's converting setter;
// a value that does not convert leaves the field as a new record has it,
// never as the record filled again held it.
template <class R, class T>
void storeField(R& r, const fw::RecordField<R>& f, T&& value)
{
    using V = std::decay_t<T>;
    if (const auto* m = std::get_if<V R::*>(&f.member))
        r.*(*m) = std::forward<T>(value);
    else if (!f.set(r, QVariant::fromValue(V(value))))
        f.set(r, f.initial);
}

// Each text goes into the memory its member holds when it has room
// (assignUtf8), so a record filled again makes no heap text per value.
template <class R>
void fillFromRow(R& r, const RowReader& row, const QList<Column<R>>& cols, const QList<int>& idx)
{
    // Read straight from SQLite: a child row has hundreds of columns. A
    // column the row lacks reads as "" or 0, as RowReader answers.
    sqlite3_stmt* st = row.statement().handle();
    const int count = st ? sqlite3_column_count(st) : 0;
    // The column's bytes, cut to the connection's read cap (Statement::utf8
    // notes a cut).
    const fw::sql::Statement& statement = row.statement();
    auto bytes = [&statement](int at, qsizetype& n) -> const char* {
        const QByteArrayView v = statement.utf8(at);
        n = v.size();
        return v.data();
    };
    auto text = [&bytes](int at) {
        QString s;
        qsizetype n = 0;
        const char* p = bytes(at, n);
        assignUtf8(s, p, n);
        return s;
    };
    auto number = [st, count](int at) { return at < 0 || at >= count ? 0 : sqlite3_column_int(st, at); };
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const Column<R>& c = cols.at(i);
        const int at = idx.at(i);
        switch (c.conv) {
        case Conv::WriteOnly:
        case Conv::FlagWriteOnly:
            break;
        case Conv::Text:
            if (const auto* m = std::get_if<QString R::*>(&c.field->member)) {
                qsizetype n = 0;
                const char* p = bytes(at, n);
                assignUtf8(r.*(*m), p, n);
            } else {
                storeField(r, *c.field, text(at));
            }
            break;
        case Conv::Cipher:
            storeField(r, *c.field, fwDatabase::Decrypt(text(at)));
            break;
        case Conv::Int:
            storeField(r, *c.field, number(at));
            break;
        case Conv::Flag:
            storeField(r, *c.field, number(at) > 0);
            break;
        case Conv::FlagNZ:
            storeField(r, *c.field, number(at) != 0);
            break;
        case Conv::FlagOne:
            storeField(r, *c.field, number(at) == 1);
            break;
        }
    }
}

// The same, the column positions resolved for this row.
template <class R>
void fillFromRow(R& r, const RowReader& row, const QList<Column<R>>& cols)
{
    fillFromRow(r, row, cols, resolveColumns(row, cols));
}

template <class R>
QStringList columnNames(const QList<Column<R>>& cols)
{
    QStringList names;
    for (const auto& c : cols)
        names << c.name;
    return names;
}

// "insert into T(a, b, ...) values (?, ?, ...);"
inline QString insertSql(const QString& table, const QStringList& columns)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into %1(%2) values (%3);")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// "update T set a = ?, b = ? where <where>;"
inline QString updateSql(const QString& table, const QStringList& columns, const QString& where)
{
    QStringList sets;
    for (const auto& c : columns)
        sets << c + QStringLiteral(" = ?");
    return QStringLiteral("update %1 set %2 where %3;").arg(table, sets.join(QStringLiteral(", ")), where);
}

// The condition that picks one employee's child row by its recipient key and
// its employer key, in that order of parameters. The unary plus keeps SQLite
// from searching by the employer's index, which visits every employee of the
// employer for each row written (quadratic when a whole file is rewritten);
// the recipient key's index finds the row at once.
inline QString childRowWhere(const QString& recipientColumn, const QString& companyColumn)
{
    return QStringLiteral("%1 = ? and +%2 = ?").arg(recipientColumn, companyColumn);
}

// A record's values for a column map, written as they are bound: a tag byte
// each, the flags 0 and 1 in the tag itself, other integers in 4 bytes, a
// text as its length (1 byte below 255, else 4) and its UTF-8 bytes. Made
// straight from the record's members (no QVariant per value), and small
// enough that an import can hold thousands of employees' rows while the user
// chooses which to overwrite.
namespace encoded {
constexpr char kNull = 'N';
constexpr char kZero = '0';
constexpr char kOne = '1';
constexpr char kInt = 'I';
constexpr char kShortText = 't'; // length in 1 byte
constexpr char kText = 'T';      // length in 4 bytes

inline void putInt(QByteArray& out, qint32 v)
{
    if (v == 0 || v == 1) {
        out.append(v ? kOne : kZero);
        return;
    }
    out.append(kInt);
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

inline void putBytes(QByteArray& out, const char* bytes, qint32 n)
{
    if (n < 255) {
        out.append(kShortText);
        out.append(char(quint8(n)));
    } else {
        out.append(kText);
        out.append(reinterpret_cast<const char*>(&n), sizeof n);
    }
    out.append(bytes, n);
}

// A null text binds NULL, as a null QString always has.
inline void putText(QByteArray& out, const QString& text)
{
    if (text.isNull()) {
        out.append(kNull);
        return;
    }
    const qsizetype n = text.size();
    const QChar* p = text.constData();
    qsizetype ascii = 0;
    while (ascii < n && p[ascii].unicode() < 0x80)
        ++ascii;
    if (ascii != n) {
        const QByteArray utf8 = text.toUtf8();
        putBytes(out, utf8.constData(), qint32(utf8.size()));
        return;
    }
    char small[64];
    if (n <= qsizetype(sizeof small)) {
        for (qsizetype i = 0; i < n; ++i)
            small[i] = char(p[i].unicode());
        putBytes(out, small, qint32(n));
        return;
    }
    putBytes(out, text.toLatin1().constData(), qint32(n));
}

// The value columnValue() gives, for the rare column whose conversion does
// not suit its member's kind.
inline void putVariant(QByteArray& out, const QVariant& v)
{
    if (v.typeId() == QMetaType::Int)
        putInt(out, v.toInt());
    else
        putText(out, v.toString());
}
} // namespace encoded

template <class R>
void encodeColumns(QByteArray& out, const R& r, const QList<Column<R>>& cols)
{
    out.reserve(out.size() + cols.size() * 8);
    for (const auto& c : cols) {
        const auto& m = c.field->member;
        switch (c.conv) {
        case Conv::Text:
        case Conv::WriteOnly:
            if (const auto* t = std::get_if<QString R::*>(&m)) {
                encoded::putText(out, r.*(*t));
                continue;
            }
            break;
        case Conv::Cipher:
            if (const auto* t = std::get_if<QString R::*>(&m)) {
                encoded::putText(out, fwDatabase::Encrypt(r.*(*t)));
                continue;
            }
            break;
        case Conv::Int:
            if (const auto* n = std::get_if<int R::*>(&m)) {
                encoded::putInt(out, r.*(*n));
                continue;
            }
            break;
        case Conv::Flag:
        case Conv::FlagNZ:
        case Conv::FlagOne:
        case Conv::FlagWriteOnly:
            if (const auto* b = std::get_if<bool R::*>(&m)) {
                encoded::putInt(out, r.*(*b) ? 1 : 0);
                continue;
            }
            break;
        }
        encoded::putVariant(out, columnValue(r, c));
    }
}

template <class R>
QByteArray encodedColumns(const R& r, const QList<Column<R>>& cols)
{
    QByteArray values;
    encodeColumns(values, r, cols);
    return values;
}

// Binds encoded values from parameter `first` on; answers the next free
// parameter index. Without `copy` the statement reads the text from `values`,
// which must then stay unchanged until the statement has run.
inline int bindEncoded(fw::sql::Statement& s, int first, const QByteArray& values, bool copy = false)
{
    sqlite3_stmt* st = s.handle();
    const char* p = values.constData();
    const char* end = p + values.size();
    int i = first;
    for (; p < end && st; ++i) {
        const char tag = *p++;
        qint32 v = 0;
        switch (tag) {
        case encoded::kNull:
            sqlite3_bind_null(st, i);
            continue;
        case encoded::kZero:
        case encoded::kOne:
            sqlite3_bind_int(st, i, tag == encoded::kOne ? 1 : 0);
            continue;
        case encoded::kInt:
            std::memcpy(&v, p, sizeof v);
            p += sizeof v;
            sqlite3_bind_int(st, i, v);
            continue;
        case encoded::kShortText:
            v = quint8(*p++);
            break;
        default:
            std::memcpy(&v, p, sizeof v);
            p += sizeof v;
            break;
        }
        sqlite3_bind_text(st, i, p, v, copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
        p += v;
    }
    return i;
}

// Binds the record's mapped values from parameter `first` on; answers the next
// free parameter index.
template <class R>
int bindColumns(fw::sql::Statement& s, int first, const R& r, const QList<Column<R>>& cols)
{
    thread_local QByteArray values;
    values.clear();
    encodeColumns(values, r, cols);
    return bindEncoded(s, first, values, true);
}

// The highest key of a table; -1 when it is empty or cannot be read.
inline int highestKey(fw::sql::Database& db, const QString& table)
{
    fw::sql::CachedStatement sCached(db, QStringLiteral("select max(pk) as newest from %1;").arg(table));
    fw::sql::Statement& s = *sCached;
    if (!s.isValid() || !s.next() || s.isNull(0))
        return -1;
    return s.toInt(0);
}

// The key for a new row: 0 in an empty table, else the largest key + 1. No
// key when the table cannot be read, so a writer never guesses one.
inline std::optional<int> allocateKey(fw::sql::Database& db, const QString& table)
{
    fw::sql::CachedStatement sCached(db, QStringLiteral("select max(pk) as newest from %1;").arg(table));
    fw::sql::Statement& s = *sCached;
    if (!s.isValid() || !s.next())
        return std::nullopt;
    return s.isNull(0) ? 0 : s.toInt(0) + 1;
}

// The list search pattern: "*" is the user's wildcard; a text without "%"
// matches anywhere in the name.
inline QString searchPattern(const QString& text)
{
    QString p = text;
    p.replace(QLatin1Char('*'), QLatin1Char('%'));
    if (!p.contains(QLatin1Char('%')))
        p = QLatin1Char('%') + p + QLatin1Char('%');
    return p;
}

// Fixed direction words of the list orders.
inline QString sortDirection(int sortOrder)
{
    if (sortOrder == 0)
        return QStringLiteral(" ASC");
    if (sortOrder == 1)
        return QStringLiteral(" DESC");
    return QString();
}

} // namespace fw::storage
