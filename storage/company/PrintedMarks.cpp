#include "storage/company/PrintedMarks.h"

#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/Sqlite.h"

namespace PrintedMarks {

namespace {
QString markSql(fw::FormKind form)
{
    switch (form) {
    case fw::FormKind::Transmittal1094C: return QStringLiteral("update companies_C_1 set printed = 1 where pk = ?;");
    case fw::FormKind::Statement1095B: return QStringLiteral("update recipient_B_1 set printed = 1 where pk = ?;");
    case fw::FormKind::Statement1095C: return QStringLiteral("update recipient_C_1 set printed = 1 where pk = ?;");
    case fw::FormKind::Transmittal1094B: break;
    }
    return QString();
}
} // namespace

bool SetPrinted(CompanyDatabase& db, fw::FormKind form, int key)
{
    const QString sql = markSql(form);
    if (sql.isEmpty() || !db.IsReady() || !db.db().exec(sql, {key}))
        return false;
    return db.db().changes() > 0;
}

bool SetPrinted(CompanyDatabase& db, fw::FormKind form, const QList<int>& keys)
{
    const QString sql = markSql(form);
    if (sql.isEmpty() || !db.IsReady())
        return false;
    fw::sql::Transaction t(db.db());
    if (!t.ok())
        return false;
    for (int key : keys)
        if (!db.db().exec(sql, {key}))
            return false; // the transaction rolls back as it goes
    return t.commit();
}

} // namespace PrintedMarks
