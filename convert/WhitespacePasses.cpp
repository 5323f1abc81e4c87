#include "convert/WhitespacePasses.h"

#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"

#include <QStringList>

namespace fw::convert {

namespace {

struct TrimColumn {
    QString name;
    bool enciphered = false;
};

QStringList monthColumns()
{
    return {QStringLiteral("All"), QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
            QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"),
            QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"),
            QStringLiteral("Dec")};
}

QList<TrimColumn> plain(std::initializer_list<const char*> names)
{
    QList<TrimColumn> out;
    for (const char* n : names)
        out.append({QString::fromLatin1(n), false});
    return out;
}

QList<TrimColumn> coveredTrimColumns()
{
    QList<TrimColumn> out;
    for (int n = 1; n <= 18; ++n) {
        const QString s = QString::number(n);
        out.append({QStringLiteral("Name") + s, false});
        out.append({QStringLiteral("Mname") + s, false});
        out.append({QStringLiteral("LName") + s, false});
        out.append({QStringLiteral("SSN") + s, true});
        out.append({QStringLiteral("BirthDate") + s, false});
    }
    return out;
}

// A present value is never written back as NULL.
QString nonNull(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// Trims the listed columns of every row of the table. Table and column names
// come from this file only; every value is bound.
bool trimTable(fw::sql::Database& db, const QString& table, const QList<TrimColumn>& wanted)
{
    if (!db.tableExists(table))
        return true;
    QList<TrimColumn> columns;
    for (const TrimColumn& c : wanted)
        if (db.columnExists(table, c.name))
            columns << c;
    if (columns.isEmpty())
        return true;

    QStringList names;
    for (const TrimColumn& c : columns)
        names << c.name;
    fw::sql::Statement select =
        db.prepare(QStringLiteral("select rowid, %1 from %2;").arg(names.join(QStringLiteral(", ")), table));
    struct Change {
        qint64 rowid;
        QList<std::pair<int, QString>> values;
    };
    QList<Change> changes;
    const Utils u;
    while (select.next()) {
        Change change{select.toInt64(0), {}};
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const int col = int(i) + 1;
            if (select.isNull(col))
                continue;
            const QString stored = select.text(col);
            if (columns.at(i).enciphered) {
                const QString clear = fwDatabase::Decrypt(stored);
                const QString trimmed = u.removeSpace(clear);
                if (trimmed != clear)
                    change.values.append({int(i), nonNull(fwDatabase::Encrypt(trimmed))});
            } else {
                const QString trimmed = u.removeSpace(stored);
                if (trimmed != stored)
                    change.values.append({int(i), nonNull(trimmed)});
            }
        }
        if (!change.values.isEmpty())
            changes << change;
    }
    if (select.failed())
        return false;

    for (const Change& change : changes) {
        QStringList sets;
        for (const auto& v : change.values)
            sets << columns.at(v.first).name + QStringLiteral(" = ?");
        fw::sql::Statement update =
            db.prepare(QStringLiteral("update %1 set %2 where rowid = ?;").arg(table, sets.join(QStringLiteral(", "))));
        int index = 1;
        for (const auto& v : change.values)
            update.bind(index++, v.second);
        update.bind(index, change.rowid);
        if (!update.exec())
            return false;
    }
    return true;
}

bool runPass(CompanyDatabase& cdb, const QList<std::pair<QString, QList<TrimColumn>>>& tables)
{
    if (!cdb.IsReady())
        return false;
    fw::sql::Database& db = cdb.db();
    fw::sql::Transaction t(db);
    if (!t.ok())
        return false;
    for (const auto& [table, columns] : tables)
        if (!trimTable(db, table, columns))
            return false;
    return t.commit();
}

} // namespace

bool RemoveSpace_GenRecipient(CompanyDatabase& db)
{
    QList<TrimColumn> b1 = plain({"respo_name", "Mname", "Lname", "DOB", "street", "city", "state", "country", "zip"});
    b1.append({QStringLiteral("taxID"), true});
    QList<TrimColumn> b3 = plain({"name", "address", "city", "state", "country", "zip"});
    b3.append({QStringLiteral("EIN"), true});
    return runPass(db, {{QStringLiteral("recipient_B_1"), b1},
                        {QStringLiteral("recipient_B_3"), b3},
                        {QStringLiteral("recipient_B_2"), coveredTrimColumns()}});
}

bool RemoveSpace_GenCompany(CompanyDatabase& db)
{
    QList<TrimColumn> b = plain({"name", "contact", "contact1", "contactPhone", "address", "city", "state", "zip",
                                 "country"});
    b.append({QStringLiteral("EIN"), true});
    QList<TrimColumn> issuer = plain({"Issuer_name", "Issuer_Con_Phone", "Issuer_address", "Issuer_city",
                                      "Issuer_State", "Issuer_country", "Issuer_zip"});
    issuer.append({QStringLiteral("Issuer_SSN"), true});
    return runPass(db, {{QStringLiteral("companies_B"), b}, {QStringLiteral("Companies_B_Issuer"), issuer}});
}

bool RemoveSpace_ALECompany(CompanyDatabase& db)
{
    QList<TrimColumn> c1 = plain({"name", "address", "city", "state", "country", "zip", "contact", "contact1",
                                  "contactPhone", "DesignName", "DesignStreet", "DesignCity", "DesignState",
                                  "DesignCountry", "DesignZip", "DesignContact", "DesignLContact", "DesignCtPhone"});
    c1.append({QStringLiteral("EIN"), true});
    c1.append({QStringLiteral("DesignEIN"), true});
    QList<TrimColumn> c2;
    for (const QString& m : monthColumns()) {
        c2.append({m + QStringLiteral("_Emp_Count"), false});
        c2.append({m + QStringLiteral("_Total_Emp_count"), false});
    }
    QList<TrimColumn> c3;
    for (int n = 1; n <= 30; ++n) {
        c3.append({QStringLiteral("name%1").arg(n), false});
        c3.append({QStringLiteral("EIN%1").arg(n), true});
    }
    return runPass(db, {{QStringLiteral("companies_C_1"), c1},
                        {QStringLiteral("companies_C_2"), c2},
                        {QStringLiteral("companies_C_3"), c3}});
}

bool RemoveSpace_ALERecipient(CompanyDatabase& db)
{
    QList<TrimColumn> c1 = plain({"name", "Mname", "Lname", "Address", "City", "State", "Country", "Zip"});
    c1.append({QStringLiteral("SSN"), true});
    QList<TrimColumn> c2;
    for (const QString& m : monthColumns()) {
        c2.append({m + QStringLiteral("_Off_Cov"), false});
        c2.append({m + QStringLiteral("_App"), false});
    }
    return runPass(db, {{QStringLiteral("recipient_C_1"), c1},
                        {QStringLiteral("recipient_C_2"), c2},
                        {QStringLiteral("recipient_C_3"), coveredTrimColumns()}});
}

} // namespace fw::convert
