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

std::optional<int> filedStatementCount(CompanyDatabase& db, fw::FormFamily family, int employerKey,
                                       const QList<int>& chosen)
{
    if (!db.IsReady())
        return std::nullopt;
    const bool gen = family == fw::FormFamily::GEN;
    // Each statement's VOID mark, read as the filing reads it: every one of
    // the employer's, or those chosen (a key chosen twice is one statement).
    QString sql = gen ? QStringLiteral("select void from recipient_B_1 where company_FK = ?1")
                      : QStringLiteral("select void from recipient_C_1 where Company_FK = ?1");
    QByteArray keys = "[";
    if (!chosen.isEmpty()) {
        sql += QStringLiteral(" and pk in (select value from json_each(?2))");
        for (qsizetype i = 0; i < chosen.size(); ++i)
            keys += (i ? "," : "") + QByteArray::number(chosen.at(i));
    }
    keys += ']';
    fw::sql::Statement marks = db.db().prepare(sql + QLatin1Char(';'));
    marks.bind(1, employerKey);
    if (!chosen.isEmpty())
        marks.bind(2, QString::fromLatin1(keys));
    int filed = 0;
    while (marks.next())
        filed += fw::statementFiled(marks.toInt(0) != 0) ? 1 : 0;
    // A count cut short by a failed read is no count at all.
    if (marks.failed())
        return std::nullopt;
    return filed;
}

} // namespace PrintedMarks
