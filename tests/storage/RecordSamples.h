#pragma once
// Records filled field by field from their own field lists, and a comparison
// over those lists, so that round trips cover every field without naming each.

#include "records/RecordFields.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/storage/CompanyFixtures.h"

#include <QStringList>
#include <sqlite3.h>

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

// Fields a stored round trip does not keep: those no table holds and those
// the storage sets itself.
inline QStringList genCompanySkip()
{
    return {QStringLiteral("phone"),        QStringLiteral("email"),    QStringLiteral("finalFlag"),
            QStringLiteral("filingMode"),   QStringLiteral("PK"),       QStringLiteral("Type"),
            QStringLiteral("SubmissionId"), QStringLiteral("RecordId"), QStringLiteral("OriginalSubmissionId")};
}
inline QStringList aleCompanySkip()
{
    QStringList s = {QStringLiteral("Identity"), QStringLiteral("finalFlag"), QStringLiteral("PK"),
                     QStringLiteral("Type"), QStringLiteral("SubmissionId"), QStringLiteral("RecordId"),
                     QStringLiteral("OrigSubmissionID")};
    for (const auto& f : CompanyALEInfo::fields())
        if (QByteArray(f.name).startsWith("DG"))
            s << QLatin1String(f.name);
    return s;
}
inline QStringList genRecipientSkip()
{
    return {QStringLiteral("IssuerName"),   QStringLiteral("IssuerEIN"),    QStringLiteral("IssuerCtPhone"),
            QStringLiteral("IssuerStreet"), QStringLiteral("IssuerCity"),   QStringLiteral("IssuerState"),
            QStringLiteral("IssuerZip"),    QStringLiteral("IssuerCountry"), QStringLiteral("temp"),
            QStringLiteral("type"),         QStringLiteral("Shop"),         QStringLiteral("RecordID"),
            QStringLiteral("SubmissionID"), QStringLiteral("Filed"),        QStringLiteral("PK")};
}
inline QStringList aleRecipientSkip()
{
    return {QStringLiteral("DOB"),       QStringLiteral("EIN"),      QStringLiteral("type"),
            QStringLiteral("temp"),      QStringLiteral("completed"), QStringLiteral("RecordID"),
            QStringLiteral("SubmissionID"), QStringLiteral("Filed"),     QStringLiteral("PK")};
}

// An SQLite authorizer that denies max(), so that the key queries fail while
// plain inserts would still work.
inline int denyMax(void*, int action, const char*, const char* a2, const char*, const char*)
{
    return action == SQLITE_FUNCTION && a2 && qstrcmp(a2, "max") == 0 ? SQLITE_DENY : SQLITE_OK;
}

} // namespace fwsample
