#pragma once
// Recipients of both families written straight into a company file, as
// another program or an older version may have left them: random values of
// every kind in every column (NULL, empty, texts beyond ASCII, numbers and
// blobs in text columns, texts, fractions and numbers beyond 32 bits in
// number and flag columns), child rows missing or doubled (the lower key,
// a negative one too, written before or after the other), and covered
// individuals of whom many hold one value only. Each record is then read
// by the plain read of a new record (`plainALE`, `plainGEN`) to hold the
// other reads against.

#include "storage/company/CompanyDatabase.h"
#include "storage/company/StorageMaps.h"
#include "storage/company/fwDatabase.h"
#include "storage/sqlite/Sqlite.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace fwrandom {

struct FamilyTables {
    QString main;
    QString company; // the main row's employer column
    QString owner;   // the child rows' recipient column
    QString covered; // the child table of the covered individuals
    QString other;   // the other child table (monthly rows, or the sponsor)
};

inline FamilyTables tablesOf(bool ale)
{
    if (ale)
        return {QStringLiteral("recipient_C_1"), QStringLiteral("Company_FK"), QStringLiteral("Rec_C_1_FK"),
                QStringLiteral("recipient_C_3"), QStringLiteral("recipient_C_2")};
    return {QStringLiteral("recipient_B_1"), QStringLiteral("company_FK"), QStringLiteral("recipient_B_1_FK"),
            QStringLiteral("recipient_B_2"), QStringLiteral("recipient_B_3")};
}

// The columns of a table as the file has them, and which of them take a number.
struct TableColumn {
    QString name;
    bool number = false;
};

inline QList<TableColumn> columnsOf(fw::sql::Database& db, const QString& table)
{
    QList<TableColumn> out;
    fw::sql::Statement s = db.prepare(QStringLiteral("select name, type from pragma_table_info(?);"));
    s.bind(1, table);
    while (s.next())
        out.append({s.text(0), s.text(1).contains(QLatin1String("INT"), Qt::CaseInsensitive)});
    return out;
}

// Names of the columns stored through the field cipher, in any recipient table.
inline QSet<QString> cipherColumns()
{
    QSet<QString> names;
    const auto add = [&names](const auto& cols) {
        for (const auto& c : cols)
            if (c.conv == fw::storage::Conv::Cipher)
                names.insert(c.name.toLower());
    };
    add(fw::storage::aleRecipientColumns());
    add(fw::storage::aleCoveredColumns());
    add(fw::storage::genRecipientColumns());
    add(fw::storage::genCoveredColumns());
    add(fw::storage::genSponsorColumns());
    return names;
}

class RecipientMaker {
public:
    RecipientMaker(CompanyDatabase& db, quint32 seed) : m_db(db), m_rng(seed), m_cipher(cipherColumns()) {}

    // Writes n recipients of employer `company` (with every other one's
    // rows among them in key order when called in turn), answers their keys.
    QList<int> add(bool ale, int company, int n)
    {
        const FamilyTables t = tablesOf(ale);
        fw::sql::Database& db = m_db.db();
        const int first = db.scalar(QStringLiteral("select coalesce(max(pk), -1) + 1 from %1;").arg(t.main)).toInt();
        QList<int> keys;
        for (int i = 0; i < n; ++i)
            keys << first + i;
        // Written in another order than their keys', so that the file's
        // order of rows is not the keys'.
        QList<int> order = keys;
        std::shuffle(order.begin(), order.end(), m_rng);
        fw::sql::Transaction tx(db);
        for (int key : std::as_const(order)) {
            const QStringList set{QStringLiteral("pk"), t.company};
            QStringList names = set, values{QString::number(key), QString::number(company)};
            fillRow(columnsOf(db, t.main), set, names, values, -1);
            insert(t.main, names, values);
            // The sponsor is read as its one row (the editor's read): none or one.
            childRows(t.other, key, company, ale ? 3 : 2);
            childRows(t.covered, key, company, 3);
        }
        tx.commit();
        return keys;
    }

    QRandomGenerator& rng() { return m_rng; }

private:
    int pick(int n) { return int(m_rng.bounded(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    QString quoted(const QString& s) const
    {
        QString q = s;
        q.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + q + QLatin1Char('\'');
    }
    QString emptyValue(bool number)
    {
        static const char* const texts[] = {"NULL", "''", "x''"};
        static const char* const numbers[] = {"NULL", "0"};
        return number ? QLatin1String(numbers[pick(2)]) : QLatin1String(texts[pick(3)]);
    }
    QString givenValue(const TableColumn& c)
    {
        if (m_cipher.contains(c.name.toLower())) {
            if (chance(10))
                return QStringLiteral("'x'"); // too short to decipher
            return quoted(fwDatabase::Encrypt(QString::number(100000000 + pick(899999999))));
        }
        if (c.number) {
            static const char* const numbers[] = {"1", "2", "-1", "1234", "'x'", "'7'", "2.5", "0.5",
                                                  "9999999999", "-4294967295", "1"};
            return QLatin1String(numbers[pick(int(std::size(numbers)))]);
        }
        switch (pick(9)) {
        case 0: return QStringLiteral("'O''Neil'");
        case 1: return QStringLiteral("'Zo\u00eb \u00c5se'");
        case 2: return QStringLiteral("' '");
        case 3: return QStringLiteral("42");
        case 4: return QStringLiteral("1.5");
        case 5: return QStringLiteral("x'4142'");
        case 6: return quoted(QString(300 + pick(50), QLatin1Char('L')));
        default: return quoted(QStringLiteral("w%1").arg(m_rng.generate()));
        }
    }
    QString anyValue(const TableColumn& c) { return chance(35) ? emptyValue(c.number) : givenValue(c); }

    // The columns outside `set`; a covered individual's columns (suffix 1
    // to 18, `covered` >= 0) are empty, hold one value or are random each.
    void fillRow(const QList<TableColumn>& cols, const QStringList& set, QStringList& names, QStringList& values,
                 int covered)
    {
        static const QRegularExpression suffix(QStringLiteral("^\\D+(\\d+)$"));
        std::array<int, 19> state{};     // 0 empty, 1 one value, 2 random
        std::array<QString, 19> only{}; // the column of the one value
        if (covered >= 0) {
            for (int k = 1; k <= 18; ++k) {
                const int p = pick(100);
                state[size_t(k)] = p < 50 ? 0 : p < 80 ? 1 : 2;
            }
            for (int k = 1; k <= 18; ++k) {
                QStringList own;
                for (const TableColumn& c : cols) {
                    const auto m = suffix.match(c.name);
                    if (m.hasMatch() && m.captured(1).toInt() == k)
                        own << c.name;
                }
                if (!own.isEmpty())
                    only[size_t(k)] = own.at(pick(int(own.size())));
            }
        }
        for (const TableColumn& c : cols) {
            if (set.contains(c.name, Qt::CaseInsensitive))
                continue;
            names << c.name;
            const auto m = suffix.match(c.name);
            const int k = covered >= 0 && m.hasMatch() ? m.captured(1).toInt() : 0;
            if (k < 1 || k > 18)
                values << anyValue(c);
            else if (state[size_t(k)] == 0)
                values << emptyValue(c.number);
            else if (state[size_t(k)] == 1)
                values << (c.name == only[size_t(k)] ? givenValue(c) : emptyValue(c.number));
            else
                values << anyValue(c);
        }
    }

    // None, one or (up to `most`) two rows of a child table; of two, the
    // lower key counts, written before or after the other, negative or not.
    void childRows(const QString& table, int owner, int company, int most)
    {
        const FamilyTables b = tablesOf(false), c = tablesOf(true);
        const QString ownerColumn = table.startsWith(QLatin1String("recipient_C")) ? c.owner : b.owner;
        const int p = pick(100);
        const int rows = p < 15 ? 0 : (most > 2 && p >= 85) ? 2 : 1;
        QList<int> keys;
        for (int i = 0; i < rows; ++i)
            keys << (i == 1 && chance(50) ? --m_lowKey : m_childKey++);
        if (rows == 2 && chance(50))
            std::swap(keys[0], keys[1]);
        fw::sql::Database& db = m_db.db();
        for (int key : std::as_const(keys)) {
            // Each table has its employer column under one of these names.
            const QList<TableColumn> cols = columnsOf(db, table);
            QString companyColumn;
            for (const TableColumn& col : cols)
                if (col.name.compare(QLatin1String("company_FK"), Qt::CaseInsensitive) == 0)
                    companyColumn = col.name;
            const QStringList set{QStringLiteral("pk"), ownerColumn, companyColumn};
            QStringList names = set;
            QStringList values{QString::number(key), QString::number(owner), QString::number(company)};
            fillRow(cols, set, names, values, table == b.covered || table == c.covered ? 1 : -1);
            insert(table, names, values);
        }
    }

    void insert(const QString& table, const QStringList& names, const QStringList& values)
    {
        const QString sql = QStringLiteral("insert into %1(%2) values (%3);")
                                .arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
        if (!m_db.db().exec(sql))
            qFatal("fixture row not written: %s", qPrintable(sql.left(200)));
    }

    CompanyDatabase& m_db;
    QRandomGenerator m_rng;
    QSet<QString> m_cipher;
    int m_childKey = 1000000; // above the keys the program gives
    int m_lowKey = 0;         // below them, for the rows that count first
};

// The plain reads: each record read on its own into a new record.
inline RecipientALEInfo plainALE(CompanyDatabase& db, int key)
{
    RecipientALEInfo r;
    if (!db.readALERecipient(key, r))
        r = RecipientALEInfo();
    return r;
}
inline RecipientGENInfo plainGEN(CompanyDatabase& db, int key)
{
    RecipientGENInfo r;
    if (!db.readGENRecipient(key, r))
        r = RecipientGENInfo();
    return r;
}

// The first field whose values differ, as "name: actual | expected"; a
// text differs too when one is null and the other not (written back, one
// would be NULL and the other ''). "" when every field agrees.
template <class R>
QString difference(const R& actual, const R& expected)
{
    for (const auto& f : R::fields()) {
        const QVariant a = f.get(actual), e = f.get(expected);
        const bool nullDiffers = f.kind == fw::FieldKind::Text && a.toString().isNull() != e.toString().isNull();
        if (a != e || nullDiffers)
            return QStringLiteral("%1: %2 | %3").arg(QLatin1String(f.name), a.toString(), e.toString());
    }
    return QString();
}

// The covered individual (1 to 18) a field belongs to; 0 for the others.
inline int individualOf(const char* field)
{
    static const QRegularExpression covered(
        QStringLiteral("^(CName|CMName|CLName|SSN|DOB|All|Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)"
                       "([0-9]+)$"));
    const auto m = covered.match(QLatin1String(field));
    const int k = m.hasMatch() ? m.captured(2).toInt() : 0;
    return k >= 1 && k <= 18 ? k : 0;
}

// What a read that takes of the covered individuals only those `mode`
// names gives of the plain record: the others as a new record has them.
template <class R>
R coveredAsRead(const R& plain, CompanyDatabase::ALECovered mode)
{
    using Mode = CompanyDatabase::ALECovered;
    const auto text = [&plain](const char* f, int k) {
        return plain.fieldValue(QLatin1String(f) + QString::number(k)).toString();
    };
    // Each field's individual, worked out once.
    static const QList<int> owners = [] {
        QList<int> o;
        for (const auto& f : R::fields())
            o << individualOf(f.name);
        return o;
    }();
    R out = plain;
    const R fresh;
    for (int k = 1; k <= 18; ++k) {
        bool inUse = false;
        for (const char* f : {"CName", "CMName", "CLName", "SSN", "DOB"})
            inUse = inUse || !text(f, k).isEmpty();
        for (const char* m : {"All", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
            inUse = inUse || plain.fieldValue(QLatin1String(m) + QString::number(k)).toBool();
        const bool named = !text("CName", k).isEmpty() && !text("CLName", k).isEmpty();
        const bool read = mode == Mode::InUse ? inUse : mode == Mode::Named ? named : false;
        if (read)
            continue;
        for (qsizetype i = 0; i < owners.size(); ++i)
            if (owners.at(i) == k)
                R::fields().at(i).set(out, R::fields().at(i).get(fresh));
    }
    return out;
}

// A record's values in the columns of a map, as the stored row holds them
// once the record is written: texts as they are (ciphered ones in clear),
// numbers in digits, flags as 0 or 1.
template <class R>
QStringList valuesOf(const R& r, const QList<fw::storage::Column<R>>& cols)
{
    using fw::storage::Conv;
    QStringList out;
    for (const auto& c : cols) {
        const QVariant v = c.field->get(r);
        switch (c.conv) {
        case Conv::Text:
        case Conv::Cipher:
        case Conv::WriteOnly:
            out << v.toString();
            break;
        case Conv::Int:
            out << QString::number(v.toInt());
            break;
        case Conv::Flag:
        case Conv::FlagNZ:
        case Conv::FlagOne:
        case Conv::FlagWriteOnly:
            out << (v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        }
    }
    return out;
}

// The same columns of the row of `table` whose `keyColumn` is `key` (the
// lowest "pk" of them), read through SQLite alone: NULL as "", ciphered
// texts deciphered. Empty when there is no such row.
template <class R>
QStringList storedValues(fw::sql::Database& db, const QString& table, const QString& keyColumn, int key,
                         const QList<fw::storage::Column<R>>& cols)
{
    fw::sql::Statement s = db.prepare(QStringLiteral("select %1 from %2 where %3 = ? order by pk limit 1;")
                                          .arg(fw::storage::columnNames(cols).join(QStringLiteral(", ")), table,
                                               keyColumn));
    s.bind(1, key);
    QStringList out;
    if (!s.next())
        return out;
    for (int i = 0; i < cols.size(); ++i) {
        const QString text = s.isNull(i) ? QString(QLatin1String("")) : s.text(i);
        out << (cols.at(i).conv == fw::storage::Conv::Cipher ? fwDatabase::Decrypt(text) : text);
    }
    return out;
}

// Where the two differ first, as "column: stored | expected"; "" when they agree.
template <class R>
QString firstWrongColumn(const QStringList& stored, const QStringList& expected,
                         const QList<fw::storage::Column<R>>& cols)
{
    if (stored.size() != expected.size())
        return QStringLiteral("%1 columns stored, %2 expected").arg(stored.size()).arg(expected.size());
    for (qsizetype i = 0; i < stored.size(); ++i)
        if (stored.at(i) != expected.at(i))
            return QStringLiteral("%1: %2 | %3").arg(cols.at(i).name, stored.at(i), expected.at(i));
    return QString();
}

// The first of a new file's recipients (keys `made`, in order) whose stored
// rows are not those `expected` gives for the same place, with the rows of
// each table through SQLite alone; "" when all agree.
template <class R, class Expected>
QString firstWrongStored(fw::sql::Database& db, bool ale, const QList<int>& made, Expected expected)
{
    using namespace fw::storage;
    const FamilyTables t = tablesOf(ale);
    for (qsizetype i = 0; i < made.size(); ++i) {
        const R e = expected(i);
        QString wrong;
        const auto compare = [&](const QString& table, const QString& keyColumn, const auto& cols, const auto& record) {
            if (wrong.isEmpty())
                wrong = firstWrongColumn(storedValues(db, table, keyColumn, made.at(i), cols), valuesOf(record, cols),
                                         cols);
        };
        if constexpr (std::is_same_v<R, RecipientALEInfo>) {
            compare(t.main, QStringLiteral("pk"), aleRecipientColumns(), e);
            compare(t.other, t.owner, aleMonthlyColumns(), e);
            compare(t.covered, t.owner, aleCoveredColumns(), e);
        } else {
            compare(t.main, QStringLiteral("pk"), genRecipientColumns(), e);
            compare(t.covered, t.owner, genCoveredColumns(), e);
        }
        if (!wrong.isEmpty())
            return QStringLiteral("person %1 (key %2), %3").arg(i).arg(made.at(i)).arg(wrong);
    }
    return QString();
}

} // namespace fwrandom
