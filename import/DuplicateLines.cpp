/*
 * Settles which line of each shared SSN goes on to be stored. The shared lines are laid out group
 * after group in one flat list, with groupOfRow and canStore beside it under the same index, and
 * the user's picks come back as positions in it. These are reduced to one position a group in
 * storedRow; the lines not taken go into leftOut by file row, where takeLine looks them up.
 */
#include "import/DuplicateLines.h"

#include "import/LineMatching.h"
#include "platform/JobProgress.h"

namespace fw::import {

Choice chooseAmongDuplicates(const ImportText& text, Separator separator, const QHash<QString, QList<int>>& groups,
                             const QSet<int>& shared, const std::function<EmployeeRow(const ImportLine&)>& describe,
                             const std::function<bool(const ImportLine&)>& storable, ImportQuestions& ask,
                             fw::JobProgress* progress, QHash<int, bool>& leftOut)
{
    if (groups.isEmpty())
        return Choice::Made;
    if (progress && progress->cancelled())
        return Choice::Cancelled;
    QHash<int, ImportLine> lines;
    forEachImportLine(text, separator, [&](ImportLine&& line) {
        if (shared.contains(line.row))
            lines.insert(line.row, std::move(line));
        return true;
    });
    QList<QList<int>> ordered = groups.values();
    // A QHash has no fixed order, so the groups are put in the order of their first lines; first()
    // needs each group to hold a row.
    std::sort(ordered.begin(), ordered.end(),
              [](const QList<int>& a, const QList<int>& b) { return a.first() < b.first(); });
    QList<EmployeeRow> rows;
    QList<int> preselected;
    QList<int> groupOfRow;
    QList<bool> canStore;
    for (qsizetype g = 0; g < ordered.size(); ++g) {
        QList<bool> named;
        for (int number : std::as_const(ordered.at(g))) {
            const ImportLine& line = lines[number];
            named << storable(line);
            canStore << named.last();
            EmployeeRow row = describe(line);
            row.line = number;
            row.reason = line.fields.join(QStringLiteral(" | "));
            rows.append(row);
            groupOfRow << int(g);
        }
        // The group's rows are already appended, so the subtraction gives where it begins: after
        // groups of 2 and 3 lines, 5 - 3 = 2, and an offset of 1 preselects position 3.
        preselected << int(rows.size() - named.size()) + preselectedOfShared(named);
    }
    const std::optional<QList<int>> chosen = ask.chooseDuplicateLines(rows, preselected);
    if (!chosen)
        return Choice::Refused;
    // Of each group the last row chosen is stored, the others not.
    QList<int> storedRow(ordered.size(), -1);
    // Positions outside the list are passed over; a group with no pick keeps -1, and all its lines
    // are left out.
    for (int row : *chosen)
        if (row >= 0 && row < rows.size())
            storedRow[groupOfRow.at(row)] = std::max(storedRow[groupOfRow.at(row)], row);
    for (qsizetype g = 0; g < ordered.size(); ++g) {
        const int row = storedRow.at(g);
        if (row < 0 || canStore.at(row))
            continue;
        // The line chosen has no first name and cannot be stored.
        int other = -1;
        for (qsizetype r = 0; r < rows.size(); ++r)
            if (groupOfRow.at(r) == g && canStore.at(r))
                other = int(r);
        const EmployeeRow& bad = rows.at(row);
        if (other < 0) {
            storedRow[g] = row; // a lone nameless line meets the first-name question
            continue;
        }
        const std::optional<bool> instead = ask.askYesNoOrCancel(
            QStringLiteral("Lines with the Same SSN"),
            QStringLiteral("Line %1, chosen for the SSN ending in %2, has no first name and cannot be imported. "
                           "Import line %3 (%4) for that SSN instead? No imports no line of that SSN. Cancel "
                           "stops the import: nothing is imported.")
                .arg(bad.line)
                .arg(bad.ssnLast4)
                .arg(rows.at(other).line)
                .arg(rows.at(other).name),
            false);
        if (!instead)
            return Choice::Refused;
        storedRow[g] = *instead ? other : -1;
    }
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const int taken = storedRow.at(groupOfRow.at(row));
        if (taken != row)
            leftOut.insert(rows.at(row).line, taken >= 0 && canStore.at(taken));
    }
    return Choice::Made;
}

} // namespace fw::import
