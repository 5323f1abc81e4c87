#include "storage/company/PrintedMarks.h"

#include "storage/company/CompanyDatabase.h"

namespace PrintedMarks {

bool SetPrinted(CompanyDatabase& db, int form, int key)
{
    QString sql;
    switch (form) {
    case 1: sql = QStringLiteral("update companies_C_1 set printed = 1 where pk = ?;"); break;
    case 4: sql = QStringLiteral("update recipient_B_1 set printed = 1 where pk = ?;"); break;
    case 7: sql = QStringLiteral("update recipient_C_1 set printed = 1 where pk = ?;"); break;
    default: return false;
    }
    if (!db.IsReady() || !db.db().exec(sql, {key}))
        return false;
    return db.db().changes() > 0;
}

} // namespace PrintedMarks
