#pragma once
// One line of an employee file into its record, for both families: each
// chosen column's cell through the family's mapping; a cell that gives no
// value (ChosenColumns::noValue) or an amount cut in two refused, the field
// left as an empty cell leaves it or, over an employee on file, kept as
// stored (OverwriteRule); the line's cells against those the file's rows
// hold; its quotes; and what the list says of it.

#include "import/EmployeeMapping.h"
#include "import/ImportCaptions.h"
#include "import/ImportColumns.h"
#include "import/ImportFile.h"
#include "import/ImportReport.h"
#include "import/LineMatching.h"
#include "records/IdentityRules.h"

namespace fw::import {

template <class F>
class EmployeeLines {
public:
    using Record = typename F::Record;

    EmployeeLines(const MappingContext& ctx, const ChosenColumns& columns, Separator separator)
        : m_ctx(ctx), m_columns(columns), m_separator(separator),
          m_nameColumn(columns.columnOf(kEmployeeFirstNamePosition)),
          m_zipColumn(columns.columnOf(kEmployeeZipPosition))
    {
    }

    // The cells a person's row of the file holds, once known.
    void setRowCells(int cells) { m_rowCells = cells; }

    // A line's values into the record, the failing ones noted in state; the
    // record's validated flag tells whether every value passed. A cell
    // that gives no value, or an amount cut in two, is refused: the field
    // is left as an empty cell leaves it, and `overwriting` an employee on
    // file it keeps the value on file (state.keepOnFile).
    void apply(Record& r, const ImportLine& line, const QList<CutAmount>& cuts, LineState& state,
               bool overwriting) const
    {
        r.setValidated(true);
        const qsizetype count = std::min(line.fields.size(), m_columns.size());
        qsizetype nextCut = 0;
        for (qsizetype c = 0; c < count; ++c) {
            const int position = m_columns.positions().at(c);
            const QString& cell = line.fields.at(c);
            QString reason;
            if (nextCut < cuts.size() && cuts.at(nextCut).column == c) {
                // Never stored smaller than the file wrote it: not at all.
                if (state.wantReasons)
                    reason = cutAmountReason(cuts.at(nextCut), line.row, overwriting);
                ++nextCut;
            } else if (const NoValue why = m_columns.noValue(c, cell); why != NoValue::None) {
                if (state.wantReasons)
                    reason = noValueReason(why, cell, line.row, overwriting);
            } else {
                F::map(r, position, cell, m_ctx, state);
                if (m_columns.ssnColumn(c))
                    readSsnCell(r, position, cell, line.row, overwriting, state);
                continue;
            }
            r.setValidated(false);
            state.failures.append({position, reason});
            state.keepOnFile << position;
            // Its one reason: what the empty field's own check says is left out.
            const qsizetype failures = state.failures.size();
            F::map(r, position, QString(), m_ctx, state);
            state.failures.resize(failures);
        }
        F::finish(r, state);
        // More or fewer cells than the file's rows hold, empty ones at the
        // end counted too: a value held a separator, or one is missing, and
        // values may stand in other columns. Its cells past the chosen
        // columns are stored nowhere, and the employee is never validated.
        // (A quote not closed on its line, and an amount cut in two, say
        // why themselves.)
        if (const qsizetype cells = line.fields.size();
            m_rowCells > 0 && cells != m_rowCells && line.quote != ImportLine::Quote::NotClosed) {
            r.setValidated(false);
            state.failures.append({-1, state.wantReasons ? shapeReason(line.row, cells, m_rowCells, m_separator) : QString()});
        }
        noteQuote(r, line, state);
    }

    // Lists a line left out for a value shaped as an SSN in another column,
    // naming the person with every such value masked.
    void listMisplaced(ErrorList& failures, const ImportLine& line, const QList<CutAmount>& cuts, qsizetype column) const
    {
        if (failures.full()) {
            failures.unlisted(line.row);
            return;
        }
        auto masked = [](const QString& value) { return QStringLiteral("***-**-") + lastFour(value); };
        ImportLine shown = line;
        const qsizetype count = std::min(shown.fields.size(), m_columns.size());
        for (qsizetype c = 0; c < count; ++c)
            if (!m_columns.ssnColumn(c) && ssnShaped(shown.fields.at(c), m_columns.zipColumn(c)))
                shown.fields[c] = masked(shown.fields.at(c));
        Record r;
        LineState state;
        state.wantReasons = false;
        apply(r, shown, cuts, state, false);
        failures.add({line.row, fullName(r), lastFour(r.getSSN()), QString(), QString()},
                     captions(F::kind).value(m_columns.positions().at(column)),
                     QStringLiteral("line %1: the value here reads as an SSN (%2), which belongs in an SSN column "
                                    "only: the line's values do not fit their columns, so it is not imported. Check "
                                    "the line for a separator too many or too few, then import it again")
                         .arg(line.row)
                         .arg(masked(line.fields.at(column))));
    }

    // The list says what a ZIP cut short by a spreadsheet may have been,
    // where the form's rules do not (they tell four digits themselves).
    void noteShortZip(const ImportLine& line, LineState& state) const
    {
        if (!state.wantReasons || m_zipColumn < 0 || m_zipColumn >= line.fields.size())
            return;
        const QString zip = line.fields.at(m_zipColumn).trimmed();
        if ((zip.size() != 3 && zip.size() != 8) || !std::all_of(zip.begin(), zip.end(), [](QChar c) { return c.isDigit(); }))
            return;
        const QString padded = QString((zip.size() == 8 ? 9 : 5) - zip.size(), QLatin1Char('0')) + zip;
        state.notes.append({kEmployeeZipPosition,
                            QStringLiteral("line %1: the ZIP %2 may have lost its leading zeros in a spreadsheet: %3, "
                                           "if that is the ZIP")
                                .arg(line.row)
                                .arg(zip, padded.size() == 9 ? padded.left(5) + QLatin1Char('-') + padded.mid(5) : padded),
                            NoteCause::ShortZip});
    }

    // Whether the line leaves the first name empty, as applying it would.
    // A first-name cell that gives no value leaves an employee on file
    // (`keepsStoredName`) the name it has.
    bool nameless(const QStringList& fields, bool keepsStoredName)
    {
        const qsizetype c = m_nameColumn;
        if (c < 0 || c >= fields.size())
            return true;
        const QString& cell = fields.at(c);
        if (m_columns.noValue(c, cell) != NoValue::None)
            return !keepsStoredName;
        LineState state;
        F::map(m_nameScratch, kEmployeeFirstNamePosition, cell, m_ctx, state);
        return m_nameScratch.getName().isEmpty();
    }

    // What the line gives to tell who it is (LineMatching): its first and
    // last name and birth date as applying it would store them, and
    // whether its name columns give a value. `ssnKey`: its SSN's match key.
    LineFacts facts(const ImportLine& line, const QString& ssnKey)
    {
        LineFacts out;
        out.row = line.row;
        out.ssnKey = ssnKey;
        out.givesFirst = gives(kEmployeeFirstNamePosition, line.fields);
        out.givesLast = gives(kEmployeeLastNamePosition, line.fields);
        const bool givesDob = F::kind == ImportKind::GenEmployee && gives(kGenBirthDatePosition, line.fields);
        LineState state;
        state.wantReasons = false;
        m_nameScratch.setName(QString());
        m_nameScratch.setLName(QString());
        m_nameScratch.setDOB(QString());
        const auto map = [&](bool given, int position) {
            if (given)
                F::map(m_nameScratch, position, line.fields.at(m_columns.columnOf(position)), m_ctx, state);
        };
        map(out.givesFirst, kEmployeeFirstNamePosition);
        map(out.givesLast, kEmployeeLastNamePosition);
        map(givesDob, kGenBirthDatePosition);
        out.first = m_nameScratch.getName();
        out.last = m_nameScratch.getLName();
        out.dob = m_nameScratch.getDOB();
        return out;
    }

    // Whether the line's chosen column at a caption position gives a value.
    bool gives(int position, const QStringList& fields) const
    {
        const qsizetype c = m_columns.columnOf(position);
        return c >= 0 && c < fields.size() && m_columns.noValue(c, fields.at(c)) == NoValue::None;
    }

private:
    // An SSN column's cell. A number shown with thousands separators is its
    // digits, noted (over an employee on file, the overwrite rule notes how
    // it was taken). Over an employee on file, a cell that is no SSN a
    // person holds (a placeholder, too few digits, words) keeps the value
    // on file, listed: such a line was matched by name, never by that value.
    // So does an empty cell, the employee's or a covered individual's the
    // line names, where the SSN on file is one (OverwriteRule).
    void readSsnCell(Record& r, int position, const QString& cell, int row, bool overwriting, LineState& state) const
    {
        bool grouped = false;
        const QString value = ssnCellValue(cell, &grouped);
        if (value.isEmpty()) {
            if (overwriting)
                state.keepOnFile << position;
            return;
        }
        if (overwriting && ssnMatchKey(value).isEmpty()) {
            r.setValidated(false);
            state.failures.append(
                {position, state.wantReasons ? QStringLiteral("line %1: the SSN cell reads \"%2\", which is no SSN a "
                                                              "person holds (%3), so the value on file is kept. "
                                                              "Enter the SSN in the sheet once it is known, then "
                                                              "import it again")
                                                   .arg(row)
                                                   .arg(cell.trimmed(), fw::ssnUnissuedReason(value))
                                             : QString()});
            state.keepOnFile << position;
            return;
        }
        if (grouped && !overwriting && state.wantReasons)
            state.notes.append({position,
                                QStringLiteral("line %1: the SSN cell reads \"%2\", a number the spreadsheet showed "
                                               "with thousands separators: read as %3")
                                    .arg(row)
                                    .arg(cell.trimmed(), value),
                                NoteCause::GroupedSsnRead});
    }

    // A quote that opened a value and did not close it on its line, a
    // stray quote having stopped it: read as a character, the line is
    // listed and not validated. A value that ran on as a spreadsheet's
    // cell with a line break is listed as such.
    void noteQuote(Record& r, const ImportLine& line, LineState& state) const
    {
        if (line.quote == ImportLine::Quote::None)
            return;
        const qsizetype at = line.quoteField;
        const int position = at >= 0 && at < m_columns.size() ? m_columns.positions().at(at) : -1;
        auto where = [&] {
            return position >= 0 ? captions(F::kind).value(position) : QStringLiteral("cell %1").arg(at + 1);
        };
        if (line.quote == ImportLine::Quote::NotClosed) {
            r.setValidated(false);
            state.failures.append(
                {position, state.wantReasons ? QStringLiteral("line %1: the quote opened in %2 is not closed on that "
                                                              "line, and a stray quote stops it on a line below; it "
                                                              "is read as a character, and the line as one %3 of its "
                                                              "own")
                                                   .arg(line.row)
                                                   .arg(where(), peopleOf(F::kind).one)
                                             : QString()});
            return;
        }
        if (state.wantReasons)
            state.notes.append({position,
                                QStringLiteral("line %1: the quoted value in %2 holds a line break, as a spreadsheet "
                                               "writes one in a cell: read as one value")
                                    .arg(line.row)
                                    .arg(where()),
                                NoteCause::LineBreakInCell});
    }

    const MappingContext& m_ctx;
    const ChosenColumns& m_columns;
    const Separator m_separator;
    const qsizetype m_nameColumn; // where the first name and the ZIP stand in a line
    const qsizetype m_zipColumn;
    int m_rowCells = 0;
    Record m_nameScratch;
};

} // namespace fw::import
