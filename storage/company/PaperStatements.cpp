#include "storage/company/PaperStatements.h"

#include "records/FiledStatements.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/Sqlite.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace fw::storage {

std::optional<PaperStatements> paperStatements(CompanyDatabase& db, fw::FormFamily family, int employer,
                                               const QList<int>& chosen)
{
    if (!db.IsReady())
        return std::nullopt;
    const bool gen = family == fw::FormFamily::GEN;
    QString sql = gen ? QStringLiteral("select pk, void from recipient_B_1 where company_FK = ?1")
                      : QStringLiteral("select pk, void from recipient_C_1 where Company_FK = ?1");
    // The keys chosen travel as one bound JSON array of numbers.
    QByteArray keys = "[";
    if (!chosen.isEmpty()) {
        keys.reserve(chosen.size() * 8);
        sql += QStringLiteral(" and pk in (select value from json_each(?2))");
        for (qsizetype i = 0; i < chosen.size(); ++i) {
            if (i > 0)
                keys += ',';
            keys += QByteArray::number(chosen.at(i));
        }
    }
    keys += ']';
    fw::sql::Statement rows = db.db().prepare(sql + QStringLiteral(" order by pk;"));
    rows.bind(1, employer);
    if (!chosen.isEmpty())
        rows.bind(2, QString::fromLatin1(keys));

    PaperStatements paper;
    // The VOID mark as the statement's print reads it: set when not 0.
    const auto add = [&paper](int key, int voidMark) {
        paper.printed << key;
        paper.voided += fw::statementFiled(voidMark != 0) ? 0 : 1;
    };
    if (chosen.isEmpty()) {
        while (rows.next())
            add(rows.toInt(0), rows.toInt(1));
        paper.employerStatements = int(paper.printed.size());
        paper.employerVoided = paper.voided;
        return rows.failed() ? std::nullopt : std::optional(paper);
    }
    // The rows found, in key order; a row is taken by the first choice of
    // its key, so a key chosen again prints once.
    struct Row {
        int key;
        int voidMark;
        bool taken;
    };
    std::vector<Row> stored;
    stored.reserve(size_t(chosen.size()));
    while (rows.next())
        stored.push_back({rows.toInt(0), rows.toInt(1), false});
    if (rows.failed())
        return std::nullopt;
    // The employer's own, told by their stored VOID marks: a count, not a
    // list, so that a choice of a few costs little more than its keys.
    fw::sql::Statement whole = db.db().prepare(
        gen ? QStringLiteral("select void, count(*) from recipient_B_1 where company_FK = ?1 group by void;")
            : QStringLiteral("select void, count(*) from recipient_C_1 where Company_FK = ?1 group by void;"));
    whole.bind(1, employer);
    while (whole.next()) {
        const int n = whole.toInt(1);
        paper.employerStatements += n;
        paper.employerVoided += fw::statementFiled(whole.toInt(0) != 0) ? 0 : n;
    }
    if (whole.failed())
        return std::nullopt;
    // In the order of the numbers read, whatever order the file keeps.
    std::sort(stored.begin(), stored.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    QSet<int> missing;
    for (int key : chosen) {
        const auto it = std::lower_bound(stored.begin(), stored.end(), key,
                                         [](const Row& row, int k) { return row.key < k; });
        if (it == stored.end() || it->key != key) {
            if (!missing.contains(key)) {
                missing.insert(key);
                ++paper.notOnFile;
            }
        } else if (!it->taken) {
            it->taken = true;
            add(key, it->voidMark);
        }
    }
    return paper;
}

} // namespace fw::storage
