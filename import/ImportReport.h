#pragma once
// What an employee import tells: the rows of its error list, bounded so
// that a file failing on every line costs no more than one that passes, the
// names and last SSN digits it shows, and the completion box.

#include "import/EmployeeMapping.h"
#include "import/ImportCaptions.h"
#include "import/ImportQuestions.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace fw::import {

struct ImportOutcome;

// The rows of the error list. A file can fail on every line; past a bound
// the lines that fail are counted in one closing row instead of held, and
// their messages are not made, so that neither memory nor time grows with
// what no one is shown. Notes (how a value was read) come after the
// failures, and those of one cause in one column are told once, with their
// count and a few of their rows, so that a column a spreadsheet wrote one
// way throughout does not bury the one failure among them.
class ErrorList {
public:
    static constexpr int kMaxRows = 10000;

    bool full() const { return m_rows.size() >= kMaxRows; }
    void add(const EmployeeRow& who, const QString& field, const QString& reason, bool note = false,
             NoteCause cause = NoteCause::None);
    // A failing line whose messages are not listed.
    void unlisted(int line);
    bool isEmpty() const { return m_rows.isEmpty() && m_notes.isEmpty(); }
    // The failures one by one in the order of their lines, then the notes.
    QList<EmployeeRow> rows() const;

private:
    // The notes of one cause in one column: the first as it was told, how
    // many, and the rows as a few spans of lines.
    struct NoteGroup {
        EmployeeRow first;
        NoteCause cause = NoteCause::None;
        int count = 0;
        QList<std::pair<int, int>> spans;
        int rowsNotShown = 0;
    };
    static constexpr qsizetype kShownSpans = 4;

    QList<EmployeeRow> m_rows;
    qint64 m_more = 0;
    int m_lastUnlisted = 0;
    QList<NoteGroup> m_notes;
    QHash<QString, qsizetype> m_noteGroupOf; // by column and cause
};

// "First Middle Last", the blanks around each left out.
QString joinName(const QString& first, const QString& middle, const QString& last);
template <class Record>
QString fullName(const Record& r)
{
    return joinName(r.getName(), r.getMName(), r.getLName());
}
// "its covered individual Ben Lee (row 2) is given the SSN 400-11-3457,
// which is Ann Lee's on file (covered row 1 of Joe Lee)".
QString coveredApartWords(const CoveredApart& a);
// The last four digits of an SSN, "" for a text that holds none a person
// could find on paper (a spreadsheet's error value, a number it showed in
// scientific notation, whose digits are not the SSN's).
QString lastFour(const QString& ssn);

// What the store could not do; why is what the connection met.
QString storeFailedText(const People& people);

// The completion box: what became of every line, the rows skipped and the
// columns not imported.
QString completeText(ImportKind kind, const ImportOutcome& o);

} // namespace fw::import
