#pragma once
// Records filled field by field from their own field lists, and a comparison
// over those lists, so that round trips cover every field without naming each.

#include "records/RecordFields.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/storage/CompanyFixtures.h"

#include <QStringList>

namespace fwsample {

// Every field gets a value of its own: texts "<field>#<variant>", integers
// 1000 * variant + position, flags alternating by position, the other way
// round for the next variant.
template <class R>
R filled(int variant)
{
    R r;
    int i = 0;
    for (const auto& f : R::fields()) {
        switch (f.kind) {
        case fw::FieldKind::Text:
            f.set(r, QStringLiteral("%1#%2").arg(QLatin1String(f.name)).arg(variant));
            break;
        case fw::FieldKind::Int:
            f.set(r, 1000 * variant + i);
            break;
        case fw::FieldKind::Flag:
            f.set(r, (i + variant) % 2 == 0);
            break;
        }
        ++i;
    }
    return r;
}

// The first field (outside `skip`) whose values differ, as "name: a != b";
// "" when all agree.
template <class R>
QString firstDifference(const R& actual, const R& expected, const QStringList& skip)
{
    for (const auto& f : R::fields()) {
        const QString name = QLatin1String(f.name);
        if (skip.contains(name))
            continue;
        if (f.get(actual) != f.get(expected))
            return QStringLiteral("%1: %2 != %3").arg(name, f.get(actual).toString(), f.get(expected).toString());
    }
    return QString();
}

inline QString newFile(const QString& dir, const QString& name = QStringLiteral("Store 2025.db"))
{
    return dir + QLatin1Char('/') + name;
}

inline int count(CompanyDatabase& db, const QString& sql, std::initializer_list<QVariant> values = {})
{
    fw::sql::Statement s = db.db().prepare(sql);
    s.bindAll(values);
    return s.next() ? s.toInt(0) : -1;
}

inline QString text(CompanyDatabase& db, const QString& sql, std::initializer_list<QVariant> values = {})
{
    fw::sql::Statement s = db.db().prepare(sql);
    s.bindAll(values);
    return s.next() ? s.text(0) : QStringLiteral("<no row>");
}

} // namespace fwsample
