#pragma once
// The one read of every row of an employee file before anything is stored:
// which rows hold no person (the titles and headings of a second export
// joined on, and the rows holding no one's name or SSN before and after
// the people), the cells a person's row holds, and the rows that share an
// SSN.

#include "import/FirstLine.h"
#include "import/ImportColumns.h"
#include "import/ImportFile.h"
#include "import/PeopleOnFile.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

namespace fw {
class JobProgress;
}

namespace fw::import {

struct RowSurvey {
    // Given: what the rows above the data told.
    QSet<int> skipped;         // rows already skipped, titles and headings
    QSet<int> people;          // rows the user said are people
    QStringList headingCells;  // the headings skipped there, which a joined export repeats
    int rowCells = 0;          // the cells a person's row holds, as far as known
    qsizetype ssnColumn = -1;  // the chosen column of the person's own SSN

    // Found.
    QList<SkippedRow> skippedRows; // in the file's order
    // The SSN of every person's row, by its match key.
    SsnLines ssns;
    // The rows that share an SSN, by its match key, and those rows.
    QHash<QString, QList<int>> ssnGroups;
    QSet<int> sharedRows;
    // The cells a person's row holds: `rowCells`, or, where rows have an
    // amount cut in two at an unquoted comma (ChosenColumns::likelyCuts),
    // most rows' cells with such a cut counted as one (on a tie, the fewer).
    int foundRowCells = 0;
};

// False for the progress window's Cancel. Rows of a second export's titles
// and headings are skipped, as is a row holding no one (RowJudge::holdsNoOne)
// that stands before the first person or after the last one of a block
// (before headings or the file's end); such a row between people is read as
// one, and so is every such row of a file without another. A person's row counts its cells, and its SSN, read where its cells
// stand once amounts cut in two are joined against `rowCells`, joins the
// rows that share it.
bool surveyRows(const ImportText& text, Separator separator, fw::JobProgress* progress, const RowJudge& judge,
                const ChosenColumns& columns, RowSurvey& survey);

// The match key of a line's own SSN, "" where the line gives none or its
// cell gives no value.
QString lineSsnKey(const ChosenColumns& columns, qsizetype ssnColumn, const QStringList& fields);

} // namespace fw::import
