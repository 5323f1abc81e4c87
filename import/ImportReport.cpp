/*
 * Turns what an import run found into the words the user reads: the rows of the error list and the
 * text of the completion box. ErrorList::add() collects failures and notes; notes of one cause in
 * one column share a group, which rows() later tells as one row through rowsText() and
 * notesText(). rows() sorts a copy, so the stored lists keep the order in which they were filled.
 * completeText() does not use the error list: it reads a finished ImportOutcome and builds its
 * message piece by piece, leaving out the parts that do not apply.
 */
#include "import/ImportReport.h"

#include "import/EmployeeMapping.h"
#include "import/EmployeeWords.h"
#include "import/FirstLine.h"
#include "import/ImportColumns.h"
#include "import/ImportOutcome.h"

#include <algorithm>

namespace fw::import {

// Failures are kept one row each until the list is full; after that only their lines are counted.
// Notes go to m_notes and never reach the full() test. The stored copy of who has its field,
// reason and note flag overwritten, whatever who held there.
void ErrorList::add(const EmployeeRow& who, const QString& field, const QString& reason, bool note, NoteCause cause)
{
    if (note) {
        // A note of no cause named is told alone.
        const QString key = cause == NoteCause::None ? QString()
                                                     : field + QChar(0x1f) + QString::number(int(cause));
        // Notes share a group when field and cause both match; the 0x1f character keeps the two
        // parts of the key apart. An empty key skips the lookup, so each note without a cause
        // opens a group of its own.
        const auto at = key.isEmpty() ? m_noteGroupOf.cend() : m_noteGroupOf.constFind(key);
        if (at == m_noteGroupOf.cend()) {
            // The limit counts groups, not notes: once kMaxRows groups exist, a note that would
            // open another is not kept, while notes for a group already open are still counted
            // below.
            if (m_notes.size() >= kMaxRows)
                return;
            // The size before emplace_back is the index the new group gets. The map holds indexes
            // because references into m_notes could be invalidated when it grows.
            if (!key.isEmpty())
                m_noteGroupOf.insert(key, m_notes.size());
            NoteGroup& g = m_notes.emplace_back();
            g.first = who;
            g.first.field = field;
            g.first.reason = reason;
            g.first.note = true;
            g.cause = cause;
            g.count = 1;
            g.spans << std::pair{who.line, who.line};
            return;
        }
        NoteGroup& g = m_notes[at.value()];
        // The count rises with each note, the spans only with lines they do not cover yet: two
        // notes on row 7 give a count of 2 and one span 7–7. A line right after a span lengthens
        // it, so 3, 4, 5 and 9 become 3–5 and 9–9.
        ++g.count;
        const int line = who.line;
        for (std::pair<int, int>& span : g.spans) {
            if (line >= span.first && line <= span.second)
                return;
            if (line == span.second + 1) {
                span.second = line;
                return;
            }
        }
        // A group holds at most kShownSpans spans, which keeps its text short when the lines are
        // scattered. Past that, a line that neither falls in a span nor extends one is only
        // counted.
        if (g.spans.size() < kShownSpans)
            g.spans << std::pair{line, line};
        else
            ++g.rowsNotShown;
        return;
    }
    if (full()) {
        unlisted(who.line);
        return;
    }
    EmployeeRow& row = m_rows.emplace_back(who);
    row.field = field;
    row.reason = reason;
    row.note = false;
}

void ErrorList::unlisted(int line)
{
    if (line != m_lastUnlisted)
        ++m_more;
    m_lastUnlisted = line;
}

namespace {

// "3–44", "2, 5, 9–12 and 30 more".
QString rowsText(QList<std::pair<int, int>> spans, int notShown)
{
    // Lines settled after the read (by name, held to overwrite) come last:
    // told in the sheet's order, touching spans as one.
    std::sort(spans.begin(), spans.end());
    // With the spans sorted by first line, one that overlaps or adjoins the last merged span
    // extends it: 5–6, 2–3 and 4–4 end as 2–6. std::max keeps the end from moving back when a span
    // lies inside the one before.
    QList<std::pair<int, int>> merged;
    for (const std::pair<int, int>& span : std::as_const(spans)) {
        if (!merged.isEmpty() && span.first <= merged.last().second + 1)
            merged.last().second = std::max(merged.last().second, span.second);
        else
            merged << span;
    }
    QStringList parts;
    for (const auto& [from, to] : std::as_const(merged))
        parts << (from == to ? QString::number(from) : QStringLiteral("%1\u2013%2").arg(from).arg(to));
    if (notShown > 0)
        return parts.join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(notShown);
    // takeLast() needs at least one part, which holds because add() opens every group with its
    // first line as a span.
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// The notes of one cause in one column, told once.
QString notesText(NoteCause cause, int count, const QString& rows)
{
    const char* what = nullptr;
    // There is no default label, so a compiler that warns about unhandled enum values points to a
    // cause added without words here; for such a cause, what would stay null.
    switch (cause) {
    case NoteCause::GroupedSsnRead:
        what = "SSNs written with thousands separators were read as the numbers";
        break;
    case NoteCause::GroupedSsnOnFile:
        what = "SSNs written with thousands separators were taken as the SSNs on file";
        break;
    case NoteCause::SsnZerosGivenBack:
        what = "SSNs whose leading zeros a spreadsheet dropped were taken as the SSNs on file";
        break;
    case NoteCause::ZipZerosGivenBack:
        what = "ZIPs whose leading zeros a spreadsheet dropped were taken as the ZIPs on file";
        break;
    case NoteCause::ShortZip:
        what = "ZIPs of 3 or 8 digits may have lost their leading zeros in a spreadsheet";
        break;
    case NoteCause::LineBreakInCell:
        what = "quoted values hold a line break, as a spreadsheet writes one in a cell, and were each read as one value";
        break;
    case NoteCause::SsnKeptOnFile:
        what = "SSN cells hold no SSN a person holds, so the SSNs on file are kept";
        break;
    case NoteCause::SsnOfAnotherName:
        what = "lines have the SSN of someone on file under another name: each overwrites that one only where you "
               "choose its row itself in the list that follows";
        break;
    case NoteCause::CoveredSsnOfAnother:
        what = "lines give a covered individual the SSN of another covered individual on file: each overwrites the "
               "one on file only where you choose it itself in what follows";
        break;
    case NoteCause::CoveredSsnOfAnotherStored:
        what = "new lines give a covered individual the SSN of another covered individual on file, stored as the "
               "lines give them; check the sheet";
        break;
    case NoteCause::BirthDateBesideKeptSsn:
        what = "birth dates were not stored beside the SSNs kept on file: the form takes a birth date only where "
               "there is no SSN";
        break;
    case NoteCause::SsnMovedInGroup:
        what = "lines give one another's SSNs on file, as where an SSN column moved or was sorted alone: you answer "
               "them next in \"SSNs Changed in the File\", each group as one question, the same people with their "
               "SSNs changed or none of them, never as new people";
        break;
    case NoteCause::None:
        // A group without a cause never gathers a second note, so rows() shows that note's own
        // reason and does not come here for words.
        return QString();
    }
    return QStringLiteral("%1 %2, rows %3").arg(count).arg(QLatin1String(what), rows);
}

} // namespace

QList<EmployeeRow> ErrorList::rows() const
{
    // The stable sort below keeps the failures of one line in the order add() received them.
    QList<EmployeeRow> out = m_rows;
    // Lines settled after the reading (which employee on file they are) are
    // listed where their lines stand.
    std::stable_sort(out.begin(), out.end(), [](const EmployeeRow& a, const EmployeeRow& b) { return a.line < b.line; });
    // Appended after the sort so that it stays below the listed failures. It borrows the line
    // number of the last of them, so the list must not be empty here. The number told is of lines,
    // not of failing values.
    if (m_more > 0) {
        EmployeeRow last;
        last.line = out.constLast().line;
        last.reason = QStringLiteral("... and %1 more lines with failing values after these, not listed").arg(m_more);
        out << last;
    }
    // Notes follow all failures, in the order their groups were opened. A single note keeps its
    // person and its own reason; a shared row leaves name and SSN empty, as it speaks for several
    // notes, and carries the line of the first.
    for (const NoteGroup& g : m_notes) {
        if (g.count == 1) {
            out << g.first;
            continue;
        }
        EmployeeRow& row = out.emplace_back();
        row.line = g.first.line;
        row.field = g.first.field;
        row.reason = notesText(g.cause, g.count, rowsText(g.spans, g.rowsNotShown));
        row.note = true;
    }
    return out;
}

QString joinName(const QString& first, const QString& middle, const QString& last)
{
    // Blank parts are dropped and the others trimmed before joining, so no doubled or outer space
    // appears: "Ann", " " and "Lee" give "Ann Lee". Three blank parts give an empty string.
    QStringList parts;
    for (const QString& p : {first, middle, last})
        if (!p.trimmed().isEmpty())
            parts << p.trimmed();
    return parts.join(QLatin1Char(' '));
}

QString coveredApartWords(const CoveredApart& a)
{
    // The last marker names an employee only where the row on file belongs to someone other than
    // the line's own employee: "(covered row 2 of Bob Lee)", otherwise "(covered row 2)".
    return QStringLiteral("its covered individual %1 (row %2) is given the SSN %3, which is %4's on file (covered "
                          "row %5%6)")
        .arg(a.name)
        .arg(a.row)
        .arg(a.ssn, a.onFile)
        .arg(a.onFileRow)
        .arg(a.onFileOf.isEmpty() ? QString() : QStringLiteral(" of %1").arg(a.onFileOf));
}

QString lastFour(const QString& ssn)
{
    // Such cells can hold digits that are no part of an SSN: 1.23E+08 would leave 12308 and be
    // shown as 2308. The empty string is what EmployeeRow uses for a line without an SSN.
    if (spreadsheetError(ssn) || scientificNumber(ssn))
        return QString();
    QString digits;
    for (QChar c : ssn)
        if (c.isDigit())
            digits += c;
    // With fewer than four digits, right() returns all there are, so "12-3" gives "123" and a cell
    // without digits gives "".
    return digits.right(4);
}

QString storeFailedText(const People& people)
{
    return QStringLiteral("The %1 could not be stored in the company database, so nothing of this import was kept.")
        .arg(people.many);
}

namespace {

// The file's columns no caption was chosen for, each named once: by its
// heading where the file has one ("Column 9 (\"Notes\")").
QString unchosenText(const ImportOutcome& o)
{
    constexpr qsizetype kNamed = 10;
    QStringList named;
    // At most kNamed columns are named and the rest are counted: with twelve unchosen columns the
    // list ends in "and 2 more".
    for (qsizetype i = 0; i < o.unchosenColumns.size() && i < kNamed; ++i) {
        const int column = o.unchosenColumns.at(i);
        // Columns count from 1, headingCells from 0. value() gives an empty string past the end,
        // so a file without headings, or with a heading row that is too short, falls back to the
        // bare number.
        const QString heading = o.headingCells.value(column - 1).trimmed();
        named << (heading.isEmpty() ? QString::number(column)
                                    : QStringLiteral("%1 (\"%2\")").arg(column).arg(heading));
    }
    if (o.unchosenColumns.size() > kNamed)
        named << QStringLiteral("%1 more").arg(o.unchosenColumns.size() - kNamed);
    // takeLast() needs a list that is not empty, so this function may be called only with at least
    // one unchosen column; completeText() tests for that first.
    const QString last = named.takeLast();
    const QString list = named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    const bool one = o.unchosenColumns.size() == 1;
    // The texts go in through one arg() call, which fills its markers in a single pass. A percent
    // sign and digit inside a heading of the file are therefore not taken for a marker, as they
    // could be in a chain of calls.
    return QStringLiteral("%1 %2 of the file %3 not imported: no field was chosen for %4.")
        .arg(one ? QStringLiteral("Column") : QStringLiteral("Columns"), list,
             one ? QStringLiteral("was") : QStringLiteral("were"), one ? QStringLiteral("it") : QStringLiteral("them"));
}

} // namespace

QString completeText(ImportKind kind, const ImportOutcome& o)
{
    const People people = peopleOf(kind);
    QString text = QStringLiteral("%1 new %2(s) imported, %3 %2(s) on file overwritten%4, %5 line(s) left out.")
                       .arg(o.stored)
                       .arg(people.one)
                       .arg(o.overwritten)
                       .arg(o.ssnChanged > 0 ? QStringLiteral(" (%1 of them with the SSN changed as you chose)")
                                                   .arg(o.ssnChanged)
                                             : QString())
                       .arg(o.leftOut());
    // The reasons below use the same counters as leftOut(), so their numbers add up to the total
    // of lines left out told above. A new counter has to go into both places, or the total and its
    // reasons disagree.
    QStringList why;
    auto add = [&why](int n, const QString& what) {
        if (n > 0)
            why << QString::number(n) + QLatin1Char(' ') + what;
    };
    add(o.notChosen, QStringLiteral("of %1 on file not chosen for overwriting").arg(people.many));
    add(o.duplicates, QStringLiteral("with the SSN of another line, which was chosen instead"));
    add(o.noLineOfSsn, QStringLiteral("with an SSN that other lines share, none of which was imported"));
    add(o.ambiguous, QStringLiteral("that fit more than one %1 on file, or one that another line fits too (see the "
                                    "list of errors)")
                         .arg(people.one));
    add(o.unreadableSsn, QStringLiteral("whose SSN cell gives no SSN (a spreadsheet's error value, or a number it "
                                        "showed in scientific notation) and who are no one on file for certain (see "
                                        "the list of errors)"));
    add(o.notAdded, QStringLiteral("without an SSN a person holds, whose name fits %1 on file who could not be "
                                   "told for certain, not chosen to be added as new (see the list of errors)")
                        .arg(people.many));
    add(o.notChanged, QStringLiteral("asked in \"SSNs Changed in the File\" and answered neither as that %1's SSN "
                                     "changed nor as a new %1")
                          .arg(people.one));
    add(o.ssnStillHeld, QStringLiteral("asked in \"SSNs Changed in the File\" whose SSN stays another %1's on file, "
                                       "whose own SSN change was not chosen: no two %2 are given one SSN")
                            .arg(people.one, people.many));
    add(o.nameless, QStringLiteral("without a first name"));
    add(o.misplaced, QStringLiteral("whose values do not fit their columns: a value shaped as an SSN stands in "
                                    "another column (see the list of errors)"));
    if (!why.isEmpty())
        text += QStringLiteral(" Left out: %1.").arg(why.join(QStringLiteral("; ")));
    // What is due for people an e-file carried: a line each, however many,
    // so that the box reads them one under another.
    for (const QString& f : o.filed)
        text += QLatin1Char('\n') + f;
    const QString form = EmployeeWords(kind).formName();
    // Starts with a line break, so the sentence before it can end at its colon; each person then
    // stands indented on a line of their own.
    const auto eachOnItsLine = [](const QStringList& people) {
        return QStringLiteral("\n    ") + people.join(QStringLiteral("\n    "));
    };
    if (!o.filedChanged.isEmpty())
        text += QStringLiteral("\nA CORRECTED %1 is due for %2 %3 an e-file carried whose values this import "
                               "changed:%4")
                    .arg(form)
                    .arg(o.filedChanged.size())
                    .arg(o.filedChanged.size() == 1 ? people.one : people.many, eachOnItsLine(o.filedChanged));
    if (!o.correctionsTakenBack.isEmpty())
        text += QStringLiteral("\nThe filed record of %1 %2 whose values this import changed was a correction: the "
                               "import took back the values that correction filed where the line gave others, and "
                               "%3 marked CORRECTED:%4")
                    .arg(o.correctionsTakenBack.size())
                    .arg(o.correctionsTakenBack.size() == 1 ? people.one : people.many,
                         o.correctionsTakenBack.size() == 1 ? QStringLiteral("stays") : QStringLiteral("stay"),
                         eachOnItsLine(o.correctionsTakenBack));
    if (!o.printedChanged.isEmpty())
        text += QStringLiteral("\nA CORRECTED %1 (and a %2 counting it) is due for %3 %4 whose printed statement "
                               "this import changed, if it went out:%5")
                    .arg(form, EmployeeWords(kind).transmittalName())
                    .arg(o.printedChanged.size())
                    .arg(o.printedChanged.size() == 1 ? people.one : people.many, eachOnItsLine(o.printedChanged));
    if (!o.printedCorrectionsTakenBack.isEmpty())
        text += QStringLiteral("\nThe statement of %1 %2 whose values this import changed was a correction: the "
                               "import took back what it corrected where the line gave other values, and %3 marked "
                               "CORRECTED:%4")
                    .arg(o.printedCorrectionsTakenBack.size())
                    .arg(o.printedCorrectionsTakenBack.size() == 1 ? people.one : people.many,
                         o.printedCorrectionsTakenBack.size() == 1 ? QStringLiteral("stays") : QStringLiteral("stay"),
                         eachOnItsLine(o.printedCorrectionsTakenBack));
    // The blocks above end without a line break. One is added here so that the sentences that
    // follow do not run on from the last person's name.
    if (!o.filed.isEmpty() || !o.filedChanged.isEmpty() || !o.correctionsTakenBack.isEmpty()
        || !o.printedChanged.isEmpty() || !o.printedCorrectionsTakenBack.isEmpty())
        text += QLatin1Char('\n');
    // Separates running sentences with a blank, except right after a line break, where the blank
    // would indent the new line.
    const auto sentence = [&text](const QString& s) {
        if (!text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char(' ');
        text += s;
    };
    if (!o.unchosenColumns.isEmpty())
        sentence(unchosenText(o));
    if (!o.columnsPastTheFile.isEmpty()) {
        constexpr qsizetype kNamed = 10;
        // first() must not be asked for more entries than the list holds, hence the std::min.
        QStringList named = o.columnsPastTheFile.first(std::min(kNamed, o.columnsPastTheFile.size()));
        if (o.columnsPastTheFile.size() > kNamed)
            named << QStringLiteral("%1 more").arg(o.columnsPastTheFile.size() - kNamed);
        // Captions are paired with cells by place, so the columns chosen are the file's cells plus
        // the captions past them: 6 cells and 2 captions past the end make 8 chosen.
        sentence(QStringLiteral("The file's rows have %1 cells, fewer than the %2 columns chosen: the last %3 (%4) "
                                "%5 empty for every %6.")
                    .arg(o.fileColumns)
                    .arg(o.fileColumns + o.columnsPastTheFile.size())
                    .arg(o.columnsPastTheFile.size())
                    .arg(named.join(QStringLiteral(", ")),
                         o.columnsPastTheFile.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                         people.one));
    }
    // Rows that hold no one are told here on their own; leftOut() has no term for them, so they
    // are not in the total at the start of the text.
    if (!o.skipped.isEmpty())
        sentence(skippedRowsText(o.skipped));
    // The main window's command is named for employees; its button reads "Update".
    sentence(QStringLiteral("%1 whose data as stored fail the form's checks are marked as 'NOT Validated' until you "
                           "review them using the %2 button; some %3 may still need more information before filing.")
                .arg(people.Many,
                     kind == ImportKind::GenEmployee ? QStringLiteral("list's 'Update'") : QStringLiteral("'Update Employee'"),
                     people.many));
    return text;
}

} // namespace fw::import
