#include "import/RowSurvey.h"

#include "import/EmployeeMapping.h"
#include "import/PeopleOnFile.h"
#include "platform/JobProgress.h"

namespace fw::import {

namespace {

// Rows that hold no one, held until the row after them says what they are.
constexpr qsizetype kMaxHeldRows = 16;

// The count of cells most rows hold, on a tie the fewer; `otherwise` when none.
int mostRows(const QHash<int, int>& rowsByCells, int otherwise)
{
    int most = 0, cells = otherwise;
    for (auto it = rowsByCells.cbegin(); it != rowsByCells.cend(); ++it)
        if (it.value() > most || (it.value() == most && it.key() < cells)) {
            most = it.value();
            cells = it.key();
        }
    return cells;
}

} // namespace

QString lineSsnKey(const ChosenColumns& columns, qsizetype ssnColumn, const QStringList& fields)
{
    if (ssnColumn < 0 || ssnColumn >= fields.size() || columns.noValue(ssnColumn, fields.at(ssnColumn)) != NoValue::None)
        return QString();
    return ssnMatchKey(fields.at(ssnColumn));
}

bool surveyRows(const ImportText& text, Separator separator, fw::JobProgress* progress, const RowJudge& judge,
                const ChosenColumns& columns, RowSurvey& survey)
{
    SsnLines& seen = survey.ssns;
    QHash<int, int> rowsByCells; // an amount cut in two counted as one cell
    int cutRows = 0;
    auto person = [&](const ImportLine& line) {
        const int cuts = columns.likelyCuts(line.fields);
        cutRows += cuts > 0 ? 1 : 0;
        ++rowsByCells[int(line.fields.size()) - cuts];
        QStringList joined;
        const QStringList* fields = &line.fields;
        if (line.fields.size() > survey.rowCells) {
            joined = line.fields;
            columns.joinCutAmounts(joined, survey.rowCells);
            fields = &joined;
        }
        // A line that is not stored for its values' places has no person's SSN.
        if (survey.ssnColumn < 0 || columns.misplacedSsnColumn(*fields) >= 0)
            return;
        const QString key = lineSsnKey(columns, survey.ssnColumn, *fields);
        const int earlier = key.isEmpty() ? 0 : seen.earlierLine(key, line.row);
        if (earlier > 0) {
            QList<int>& group = survey.ssnGroups[key];
            if (group.isEmpty())
                group << earlier;
            group << line.row;
            survey.sharedRows << earlier << line.row;
        }
    };
    auto skip = [&survey](const ImportLine& line, bool title, bool noOne) {
        survey.skippedRows.append({line.row, title, line.fields, noOne});
    };

    // Rows that may be titles, or hold no one, held until the row after them says.
    struct Held {
        ImportLine line;
        bool noOne;
    };
    QList<Held> held;
    qsizetype heldTitles = 0;
    bool anyPerson = false;   // a row read as a person's so far
    bool afterPerson = false; // the last such row holds someone, not a run of rows that hold no one
    auto asPeople = [&] {
        for (const Held& h : std::as_const(held))
            person(h.line);
        held.clear();
        heldTitles = 0;
    };
    const bool read = forEachImportLine(
        text, separator,
        [&](ImportLine&& line) {
            if (progress && progress->cancelled())
                return false;
            if (survey.skipped.contains(line.row))
                return true;
            if (line.fields == survey.headingCells || judge.judge(line.fields) == FirstLine::Headings) {
                // A row above the headings is never a person: a title, or
                // a row of no one (the earlier export's total).
                for (const Held& h : std::as_const(held)) {
                    const bool title = !h.noOne || judge.titleLike(h.line.fields);
                    skip(h.line, title, !title);
                }
                held.clear();
                heldTitles = 0;
                skip(line, false, false);
                return true;
            }
            const bool chosen = survey.people.contains(line.row);
            const bool noOne = !chosen && judge.holdsNoOne(line.fields);
            const bool title = !chosen && !noOne && heldTitles < kMaxTitleRows && judge.titleLike(line.fields);
            if (noOne || title) {
                if (held.size() < kMaxHeldRows) {
                    heldTitles += title ? 1 : 0;
                    held.append({std::move(line), noOne});
                    return true;
                }
                // So many such rows are the file's data.
                asPeople();
                person(line);
                anyPerson = true;
                afterPerson = false;
                return true;
            }
            // A person: rows holding no one before the first are none.
            for (const Held& h : std::as_const(held)) {
                if (h.noOne && !anyPerson)
                    skip(h.line, false, true);
                else
                    person(h.line);
            }
            held.clear();
            heldTitles = 0;
            anyPerson = afterPerson = true;
            person(line);
            return true;
        },
        progress);
    // After the last person; a file of no person but such rows holds them.
    for (const Held& h : std::as_const(held)) {
        if (h.noOne && afterPerson)
            skip(h.line, false, true);
        else
            person(h.line);
    }
    survey.foundRowCells = cutRows > 0 ? mostRows(rowsByCells, survey.rowCells) : survey.rowCells;
    return read;
}

} // namespace fw::import
