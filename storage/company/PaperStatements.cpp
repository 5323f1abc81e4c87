#include "storage/company/PaperStatements.h"

#include "records/FiledStatements.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/sqlite/Sqlite.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace fw::storage {

namespace {

// A statement's marks as the records read them: set when not 0.
struct Marks {
    bool voided = false;
    bool corrected = false;
    bool printed = false;
};

Marks marksOf(const fw::sql::Statement& row, int first)
{
    return {row.toInt(first) != 0, row.toInt(first + 1) != 0, row.toInt(first + 2) != 0};
}

// Counts n counted statements of those marks on the chosen side or the
// employer's others.
void addChosen(fw::PaperChoice& c, const Marks& m, int n)
{
    (m.corrected ? c.chosenCorrected : c.chosenOriginals) += n;
}
void addOther(fw::PaperChoice& c, const Marks& m, int n)
{
    (m.corrected ? c.otherCorrected : m.printed ? c.otherPrinted : c.otherNew) += n;
}

} // namespace

std::optional<PaperStatements> paperStatements(CompanyDatabase& db, fw::FormFamily family, int employer,
                                               const QList<int>& chosen)
{
    if (!db.IsReady())
        return std::nullopt;
    const bool gen = family == fw::FormFamily::GEN;
    // The columns the lists' indexes hold, so no row itself is read.
    QString sql = gen ? QStringLiteral("select pk, void, corrected, printed from recipient_B_1 where company_FK = ?1")
                      : QStringLiteral("select pk, void, corrected, printed from recipient_C_1 where Company_FK = ?1");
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
    const auto add = [&paper](int key, const Marks& m) {
        paper.printed << key;
        if (fw::statementFiled(m.voided))
            addChosen(paper.marks, m, 1);
        else
            ++paper.voided;
    };
    if (chosen.isEmpty()) {
        while (rows.next())
            add(rows.toInt(0), marksOf(rows, 1));
        paper.employerStatements = int(paper.printed.size());
        paper.employerVoided = paper.voided;
        return rows.failed() ? std::nullopt : std::optional(paper);
    }
    // The rows found, in key order; a row is taken by the first choice of
    // its key, so a key chosen again prints once.
    struct Row {
        int key;
        Marks marks;
        bool taken;
    };
    std::vector<Row> stored;
    stored.reserve(size_t(chosen.size()));
    while (rows.next())
        stored.push_back({rows.toInt(0), marksOf(rows, 1), false});
    if (rows.failed())
        return std::nullopt;
    // The employer's own, told by their stored marks: a count, not a list,
    // so that a choice of a few costs little more than its keys. The others
    // are those less the ones chosen.
    fw::sql::Statement whole = db.db().prepare(
        gen ? QStringLiteral("select void, corrected, printed, count(*) from recipient_B_1 where company_FK = ?1 "
                             "group by void, corrected, printed;")
            : QStringLiteral("select void, corrected, printed, count(*) from recipient_C_1 where Company_FK = ?1 "
                             "group by void, corrected, printed;"));
    whole.bind(1, employer);
    fw::PaperChoice employers;
    while (whole.next()) {
        const Marks m = marksOf(whole, 0);
        const int n = whole.toInt(3);
        paper.employerStatements += n;
        if (fw::statementFiled(m.voided))
            addOther(employers, m, n);
        else
            paper.employerVoided += n;
    }
    if (whole.failed())
        return std::nullopt;
    // In the order of the numbers read, whatever order the file keeps.
    std::sort(stored.begin(), stored.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    QSet<int> missing;
    fw::PaperChoice taken;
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
            add(key, it->marks);
            if (fw::statementFiled(it->marks.voided))
                addOther(taken, it->marks, 1);
        }
    }
    paper.marks.otherCorrected = employers.otherCorrected - taken.otherCorrected;
    paper.marks.otherPrinted = employers.otherPrinted - taken.otherPrinted;
    paper.marks.otherNew = employers.otherNew - taken.otherNew;
    return paper;
}

} // namespace fw::storage
