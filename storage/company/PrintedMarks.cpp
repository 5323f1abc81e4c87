#include "storage/company/PrintedMarks.h"

#include "storage/company/CompanyDatabase.h"

namespace PrintedMarks {

namespace {
QString markSql(int form)
{
    switch (form) {
    case 1: return QStringLiteral("update companies_C_1 set printed = 1 where pk = ?;");
    case 4: return QStringLiteral("update recipient_B_1 set printed = 1 where pk = ?;");
    case 7: return QStringLiteral("update recipient_C_1 set printed = 1 where pk = ?;");
    default: return QString();
    }
}
} // namespace

bool SetPrinted(CompanyDatabase& db, int form, int key)
{
    const QString sql = markSql(form);
    if (sql.isEmpty() || !db.IsReady() || !db.db().exec(sql, {key}))
        return false;
    return db.db().changes() > 0;
}

bool SetPrinted(CompanyDatabase& db, int form, const QList<int>& keys)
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

int recipientCount(CompanyDatabase& db, int form, int employerKey)
{
    if (!db.IsReady())
        return 0;
    const QString sql = form == 0 || form == 4
                            ? QStringLiteral("select count(*) from recipient_B_1 where company_FK = ?;")
                            : QStringLiteral("select count(*) from recipient_C_1 where Company_FK = ?;");
    return db.db().scalar(sql, {employerKey}).toInt();
}

} // namespace PrintedMarks
