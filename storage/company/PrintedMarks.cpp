#include "storage/company/PrintedMarks.h"

#include "storage/company/CompanyDatabase.h"
#include "records/FiledStatements.h"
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

std::optional<int> filedStatementCount(CompanyDatabase& db, fw::FormFamily family, int employerKey)
{
    if (!db.IsReady())
        return std::nullopt;
    // Each statement's VOID mark, read as the filing reads it.
    fw::sql::Statement marks = db.db().prepare(
        family == fw::FormFamily::GEN ? QStringLiteral("select void from recipient_B_1 where company_FK = ?;")
                                      : QStringLiteral("select void from recipient_C_1 where Company_FK = ?;"));
    marks.bind(1, employerKey);
    int filed = 0;
    while (marks.next())
        filed += fw::statementFiled(marks.toInt(0) != 0) ? 1 : 0;
    // A count cut short by a failed read is no count at all.
    if (marks.failed())
        return std::nullopt;
    return filed;
}

} // namespace PrintedMarks
