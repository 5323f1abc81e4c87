#include "import/EmployeeImport.h"

#include "import/ConflictList.h"
#include "import/CoveredSsnsOnFile.h"
#include "import/DuplicateLines.h"
#include "import/EmployeeFamilies.h"
#include "import/EmployeeLines.h"
#include "import/EmployeeMapping.h"
#include "import/FirstLine.h"
#include "import/ImportColumns.h"
#include "import/ImportReport.h"
#include "import/OverwriteRule.h"
#include "import/PeopleOnFile.h"
#include "import/RowSurvey.h"
#include "platform/JobProgress.h"
#include "platform/Log.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/sqlite/DatabaseFile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace fw::import {

namespace {

const QString kUnableTitle = QStringLiteral("Unable to Import");

ImportOutcome endedWith(ImportEnd end)
{
    ImportOutcome o;
    o.end = end;
    return o;
}

fw::Failure storeFailure(const QString& path, const fw::sql::FailureWatch& watch)
{
    return fw::storage::failureOf(path, watch, QString());
}

template <class F>
class Run {
public:
    using Record = typename F::Record;

    Run(CompanyDatabase& db, const EmployeeImportSetup& setup, ImportQuestions& ask, fw::JobProgress* progress)
        : m_db(db), m_setup(setup), m_ask(ask), m_progress(progress),
          m_ctx(MappingContext::make(setup.selected, F::middleCaption(), setup.separator == Separator::Comma)),
          m_columns(F::kind, setup.selected), m_lines(m_ctx, m_columns, setup.separator),
          m_ssnColumn(m_columns.columnOf(kEmployeeSsnPosition)), m_judge(setup.selected, m_ctx, m_ssnColumn)
    {
    }

    ImportOutcome fromText(const ImportText& text, const QString& fileName)
    {
        ImportOutcome out;
        if (text.problem == ReadProblem::Cancelled)
            return cancelled();
        if (text.problem != ReadProblem::None) {
            refuse(fileName, text.problem, text.problemLine, QChar(), text.systemErrno);
            return ended(ImportEnd::NoData);
        }

        // The file's own shape and its first rows, before anything is
        // stored: each row is read against the cells the file's rows hold,
        // whatever columns were chosen.
        setPhase(QStringLiteral("Reading the file's rows..."), text);
        FileShape shape;
        if (!readFileShape(text, m_setup.separator, shape, m_progress))
            return cancelled();
        // A quote nothing closes: the rest of the file would be one value.
        if (shape.open.row > 0) {
            refuse(fileName, shape.open.problem(), shape.open.row);
            return ended(ImportEnd::NoData);
        }
        m_fileColumns = shape.columns;
        // Columns of fixed width, or, with fewer cells a row than columns
        // chosen, another separator than the file's kind says: it would be
        // read as people whose names hold whole rows.
        if (const OtherLayout other = otherLayout(text, m_setup.separator, shape, int(m_columns.size()));
            other.found()) {
            refuse(fileName, other.fixedWidth ? ReadProblem::FixedWidth : ReadProblem::OtherSeparator, 0,
                   other.separator);
            return ended(ImportEnd::NoData);
        }
        switch (readFirstLine(text, out)) {
        case Choice::Made:
            break;
        case Choice::Cancelled:
            return cancelled();
        case Choice::Refused:
            return ended(ImportEnd::FirstLineCancelled);
        }
        if (!survey(text, out))
            return cancelled();
        out.fileColumns = m_fileColumns;
        for (qsizetype c = m_columns.size(); c < m_rowCells; ++c)
            out.unchosenColumns << int(c + 1);
        for (qsizetype c = m_fileColumns; c > 0 && c < m_columns.size(); ++c)
            out.columnsPastTheFile << m_setup.selected.at(c);

        // One pass over the file inside one transaction: each line checked
        // and its new employee stored at once, no record kept. Nothing is
        // committed before the duplicate test, the error list and the
        // conflict list have been passed, so every way out before the end
        // leaves the company file as it was. Only the employees on file that
        // the file's lines would overwrite are kept, as they would be stored,
        // encoded for the update.
        const PeopleOnFile onFile(m_db.recipientsOnFile(F::family, m_setup.selectedCompanies), m_survey.ssns);
        Pass p{out, onFile};
        const fw::sql::FailureWatch watch(m_db.db());
        // The import is named for its own unit alone: a change after its
        // commit (the blanks' removal) is not the import.
        std::optional<fw::sql::WorkUnderway> importing(std::in_place, fw::sql::Work::Import);
        fw::sql::Transaction t(m_db.db());
        p.ok = t.ok();
        // The SSNs of the covered individuals on file, where the sheet names
        // or gives covered individuals: read inside the transaction, so that
        // they are what the lines are held against.
        if (p.ok && coveredColumnsChosen())
            p.ok = m_covered.read(m_db, F::family, m_setup.selectedCompanies);

        // Lines that share an SSN are found first, shown whole, and the user
        // chooses the one of each that is stored.
        if (p.ok) {
            const auto describe = [this](const ImportLine& line) {
                ImportLine aligned = line;
                const QList<CutAmount> cuts = m_columns.joinCutAmounts(aligned.fields, m_rowCells);
                Record r;
                LineState state;
                state.wantReasons = false;
                m_lines.apply(r, aligned, cuts, state, false);
                return EmployeeRow{line.row, fullName(r), lastFour(r.getSSN()), QString(), QString()};
            };
            const auto storable = [this](const ImportLine& line) {
                QStringList fields = line.fields;
                m_columns.joinCutAmounts(fields, m_rowCells);
                return !m_lines.nameless(fields, false);
            };
            switch (chooseAmongDuplicates(text, m_setup.separator, m_survey.ssnGroups, m_survey.sharedRows, describe,
                                          storable, m_ask, m_progress, p.leftOut)) {
            case Choice::Made:
                break;
            case Choice::Cancelled:
                t.rollback();
                return cancelled();
            case Choice::Refused:
                t.rollback();
                return ended(ImportEnd::DuplicatesCancelled);
            }
        }

        setPhase(QStringLiteral("Importing the %1...").arg(peopleOf(F::kind).many), text);
        QuoteLeftOpen open;
        const bool read = p.ok
            && forEachImportLine(
                               text, m_setup.separator,
                               [&](ImportLine&& line) { return takeLine(std::move(line), p); }, m_progress, &open);
        if (p.cancelledAtLine) {
            t.rollback();
            return ended(ImportEnd::CancelledAtLine);
        }
        if (p.ok && !read) {
            t.rollback();
            return cancelled();
        }
        if (p.ok && p.cutLine > 0 && open.row == 0) {
            t.rollback();
            refuse(fileName, ReadProblem::CutLastLine, p.cutLine);
            return ended(ImportEnd::NoData);
        }
        if (p.ok && open.row > 0) {
            t.rollback();
            refuse(fileName, open.problem(), open.row);
            return ended(ImportEnd::NoData);
        }
        if (p.ok && !p.anyLine) {
            t.rollback();
            refuse(fileName, ReadProblem::Empty);
            return ended(ImportEnd::NoData);
        }
        if (p.ok)
            p.ok = settleOtherNames(p) && settleByName(p);
        settleSharedEmployees(p);
        if (p.ok && !p.failures.isEmpty() && !m_ask.continueDespiteErrors(p.failures.rows())) {
            t.rollback();
            return ended(ImportEnd::ErrorListCancelled);
        }
        p.failures = ErrorList();
        if (!overwriteChosen(p) || !settleChangedSsns(p) || !addChosenLines(p)) {
            t.rollback();
            return cancelled();
        }
        // The last look at the file, as close to the commit as can be: a
        // program that went on writing it meanwhile makes what was read a
        // part of the file only.
        if (p.ok && m_setup.whileImporting)
            m_setup.whileImporting();
        int recheckErrno = 0;
        const ReadProblem again = p.ok ? recheckImportFile(text, &recheckErrno) : ReadProblem::None;
        if (again != ReadProblem::None) {
            t.rollback();
            refuse(fileName, again, 0, QChar(), recheckErrno);
            return ended(again == ReadProblem::Changed ? ImportEnd::FileChanged : ImportEnd::NoData);
        }
        if (!(p.ok && t.commit())) {
            t.rollback();
            qCWarning(fwLog) << "employee import: storing failed; the import was rolled back";
            m_ask.failed(QStringLiteral("Import Failed"), storeFailedText(peopleOf(F::kind)),
                         p.setAsideLost
                             ? fw::Failure::of(fw::Failure::Reason::Other,
                                               QStringLiteral("The %1 to overwrite, set aside while they were "
                                                              "chosen, could not be read back from memory.")
                                                   .arg(peopleOf(F::kind).many))
                             : storeFailure(m_db.filePath(), watch));
            return ended(ImportEnd::StoreFailed);
        }
        importing.reset();

        if (m_progress)
            m_progress->setCommitted();
        out.end = ImportEnd::Completed;
        m_ask.message(QStringLiteral("Import Complete"), completeText(F::kind, out));
        // What was imported is stored by now; a failed pass keeps the blanks
        // around the stored values, and the user hears of it.
        const fw::sql::FailureWatch trimWatch(m_db.db());
        if (!F::afterImport(m_db))
            m_ask.failed(QStringLiteral("Blanks Not Removed"),
                         QStringLiteral("The import is stored, but the blanks before and after the stored values "
                                        "could not be removed; they are kept as the file had them."),
                         storeFailure(m_db.filePath(), trimWatch));
        return out;
    }

private:
    // A line held until it is known whom it is: as read (its amounts cut
    // in two joined), and what it fits on file.
    struct HeldLine {
        ImportLine line;
        QList<CutAmount> cuts;
        Namesakes namesakes;
        EmployeeRow row; // as the list of lines to add shows it
        bool valid = false; // stored as a new employee, it passes every check
        // Why it waits for the user, where its SSN is one no one on file
        // holds (its namesakes' SSNs the file no longer gives); "" where its
        // SSN is no key and its namesakes tell why.
        QString why{};
    };
    // A line that would overwrite an employee on file, also kept as read
    // where the user may rather add it as new: of a name alone, or of a
    // changed SSN. `conflict` is its place in the conflict list.
    struct OfferedLine {
        size_t conflict = 0;
        HeldLine held;
    };

    // A line found by an SSN whose holder it does not name: the holder,
    // and the one person on file its name is.
    struct OtherNamedLine {
        ImportLine line;
        QList<CutAmount> cuts;
        OnFile holder;
        OnFile named;
    };
    // How a line found by its SSN names the holder: the holder (names
    // maybe the other way round), or someone else, plainly one other
    // person on file (`named`) or not.
    struct Naming {
        bool another = false;
        bool swapped = false;
        std::optional<OnFile> named{};
    };

    // What the pass that stores keeps from line to line.
    struct Pass {
        Pass(ImportOutcome& o, const PeopleOnFile& people) : out(o), onFile(people) {}
        ImportOutcome& out;
        const PeopleOnFile& onFile;
        ErrorList failures;
        ConflictList conflicts;
        // The lines that fit each employee on file, as (its key, the line)
        // in the file's order, by SSN or by name: one line fitting one
        // employee overwrites it; no line of several fitting does. One pair
        // a line, not a list an employee: an overwrite of every employee of
        // a large employer keeps one for each.
        std::vector<std::pair<int, int>> linesFitting;
        QHash<int, bool> leftOut; // rows whose SSN another line takes: true when it is stored instead
        // The lines whose SSN is no key, of a name someone on file has,
        // until every line is read: which one each is depends on the others.
        std::deque<HeldLine> byName;
        // Those that are no one on file for certain, until the user says
        // which are added as new.
        std::deque<HeldLine> uncertain;
        // The lines of a name alone, and of a changed SSN, beside their conflicts.
        std::deque<OfferedLine> offered;
        // Those on file whose SSN a line gives that names someone else: a
        // line of the file gives each SSN once, so the sheet no longer
        // gives it as theirs.
        QSet<int> ssnOnOthersLine;
        // Lines found by an SSN whose holder on file they do not name, but
        // another person on file plainly, until every line is read: that
        // person's SSN changed where the holder's changes too.
        std::deque<OtherNamedLine> otherNamed;
        // Lines whose SSN is no one's on file, of a name someone on file
        // has whose SSN the file gives (maybe only on another's line) or
        // who has none and another birth date, until every line is read.
        std::deque<HeldLine> laterNamed;
        bool ok = true;
        bool anyLine = false;
        bool cancelledAtLine = false;
        bool setAsideLost = false; // an overwrite's rows could not be read back
        int cutLine = 0;
    };

    // One line of the pass: left out, stored as a new employee, or kept to
    // overwrite one on file. False stops the pass.
    bool takeLine(ImportLine&& line, Pass& p)
    {
        if (m_setup.whileImporting)
            m_setup.whileImporting();
        if (m_progress && m_progress->cancelled())
            return false;
        // A last line without its line end that is short of the columns is
        // a file cut short or still being written.
        if (!line.ended && line.fields.size() < m_fileColumns) {
            p.cutLine = line.row;
            return true; // the last line: the reading ends
        }
        if (m_skipped.contains(line.row))
            return true;
        p.anyLine = true;
        const QList<CutAmount> cuts = m_columns.joinCutAmounts(line.fields, m_rowCells);
        // A value shaped as an SSN in another column: the line's values do
        // not fit their columns, and none of it is stored.
        if (const qsizetype column = m_columns.misplacedSsnColumn(line.fields); column >= 0) {
            m_lines.listMisplaced(p.failures, line, cuts, column);
            ++p.out.misplaced;
            return true;
        }
        if (const auto left = p.leftOut.constFind(line.row); left != p.leftOut.cend()) {
            ++(left.value() ? p.out.duplicates : p.out.noLineOfSsn);
            return true;
        }
        if (ssnCellGivesNoValue(line.fields))
            return takeUnreadableSsn(line, cuts, p);
        const QString key = lineSsnKey(m_columns, m_ssnColumn, line.fields);
        if (const QList<OnFile> match = key.isEmpty() ? QList<OnFile>() : p.onFile.withSsn(key); !match.isEmpty()) {
            if (skipNameless(m_lines.nameless(line.fields, true), line.row, p))
                return !p.cancelledAtLine;
            if (match.size() > 1) {
                Record r;
                LineState state = lineState(p);
                m_lines.apply(r, line, cuts, state, false);
                listAmbiguous(p, {line.row, fullName(r), lastFour(r.getSSN()), QString(), QString()},
                              QStringLiteral("%1 %2 on file have this SSN (%3): the line is not imported, and none "
                                             "of them is changed")
                                  .arg(match.size())
                                  .arg(peopleOf(F::kind).many, PeopleOnFile::names(match)));
                return true;
            }
            // A line that plainly names another person on file waits: that
            // person's SSN changed, where the holder's changes too.
            std::optional<OnFile> named;
            if (!(p.ok = holdOverwrite(line, cuts, match.first(), Conflict::By::Ssn, p, &named)))
                return false;
            if (named)
                p.otherNamed.push_back({std::move(line), cuts, match.first(), *named});
            else
                p.linesFitting.emplace_back(match.first().key, line.row);
            return true;
        }
        Record r;
        LineState state = lineState(p);
        m_lines.apply(r, line, cuts, state, false);
        if (skipNameless(r.getName().isEmpty(), line.row, p))
            return !p.cancelledAtLine;
        // A file imported again must not add anyone a second time. A line
        // whose SSN is no key (none, a placeholder, words, a part of one)
        // is someone on file of its name, whatever SSN was typed in the
        // program since: settled once every line is read. Nor are those on
        // file without one (none, or a placeholder) whose SSN the file now
        // gives, which no one on file holds, added again: each is the one
        // of its name on file, offered, never joined unasked.
        if (key.isEmpty()) {
            if (Namesakes n = p.onFile.namesakes(r.getName(), r.getLName(), r.getDOB()); !n.all.isEmpty()) {
                for (const OnFile& f : std::as_const(n.fitting))
                    p.linesFitting.emplace_back(f.key, line.row);
                p.byName.push_back({std::move(line), cuts, std::move(n), {}, false});
                return true;
            }
        } else if (const QList<OnFile> named = p.onFile.absentNamed(r.getName(), r.getLName(), r.getDOB());
                   !named.isEmpty()) {
            // Of its name on file, someone whose SSN the file does not give:
            // none a person holds (the SSN now known), or one the file no
            // longer has (corrected, an ITIN replaced): never added unasked.
            for (const OnFile& f : named)
                p.linesFitting.emplace_back(f.key, line.row);
            const auto holdsSsn = [](const OnFile& f) { return !ssnMatchKey(f.ssn).isEmpty(); };
            const bool anySsn = std::any_of(named.cbegin(), named.cend(), holdsSsn);
            if (named.size() > 1 && !anySsn) {
                listAmbiguous(p, {line.row, fullName(r), lastFour(r.getSSN()), QString(), QString()},
                              QStringLiteral("an SSN no one on file holds, and %1 %2 on file without one fit this "
                                             "line (%3): the line is not imported, and none of them is changed. "
                                             "Enter their SSNs on file, then import it again")
                                  .arg(named.size())
                                  .arg(peopleOf(F::kind).many, PeopleOnFile::names(named)));
                return true;
            }
            if (named.size() > 1) {
                // Which of them, if any: the user says whether it is added as new.
                Namesakes n{named, named, false};
                const QString why =
                    QStringLiteral("its SSN is no one's on file, and its name fits %1 %2 on file whose SSNs the "
                                   "file no longer gives (%3): which one it is, if any, cannot be told")
                        .arg(named.size())
                        .arg(peopleOf(F::kind).many, PeopleOnFile::names(named));
                p.byName.push_back({std::move(line), cuts, std::move(n), {}, false, why});
                return true;
            }
            const Conflict::By by = holdsSsn(named.first()) ? Conflict::By::ChangedSsn : Conflict::By::NameGivesSsn;
            const size_t at = p.conflicts.all().size();
            if (!(p.ok = holdOverwrite(line, cuts, named.first(), by, p)))
                return false;
            if (by == Conflict::By::ChangedSsn)
                p.offered.push_back({at, HeldLine{std::move(line), cuts, {}, {}, false, {}}});
            return true;
        } else if (Namesakes n = p.onFile.namesakes(r.getName(), r.getLName(), r.getDOB()); !n.all.isEmpty()) {
            // Of its name on file, only people whose SSN the file gives, or
            // of another birth date: which it is waits for every line.
            p.laterNamed.push_back({std::move(line), cuts, std::move(n), {}, false, {}});
            return true;
        }
        return storeAsNew(line, r, state, p);
    }

    // A line no one on file is, stored as a new employee: `r` and `state`
    // the line applied.
    bool storeAsNew(const ImportLine& line, Record& r, LineState& state, Pass& p)
    {
        m_lines.noteShortZip(line, state);
        const EmployeeRow who{line.row, fullName(r), lastFour(r.getSSN()), QString(), QString()};
        listFieldFailures(p, who, state);
        const bool valid = rulesPass(p, who, state, r);
        noteCoveredOfOthers(p, who, r);
        return p.ok && storeNew(r, valid, p);
    }

    // A new employee takes no one's place on file, but a covered
    // individual of the line given another's SSN on file is told.
    void noteCoveredOfOthers(Pass& p, const EmployeeRow& who, const Record& r)
    {
        for (const CoveredApart& a : coveredApart(r, -1, p))
            p.failures.add(who, coveredSsnCaption(a.row),
                           QStringLiteral("line %1: %2: as a new %3, stored as the line gives it; check the sheet")
                               .arg(who.line)
                               .arg(coveredApartWords(a), peopleOf(F::kind).one),
                           true, NoteCause::CoveredSsnOfAnotherStored);
    }

    // A new employee of the employer, counted as the completion box tells.
    bool storeNew(Record& r, bool valid, Pass& p)
    {
        r.setCompany_FK(m_setup.employerKey);
        r.setValidated(valid);
        p.ok = F::insert(m_db, r);
        if (p.ok) {
            ++p.out.stored;
            p.out.validated += valid ? 1 : 0;
        }
        return p.ok;
    }

    // A line whose SSN cell gives no SSN is never a new employee: it
    // overwrites the one employee on file the rest of it names for certain
    // (that employee's SSN kept), or is left out and listed.
    bool takeUnreadableSsn(const ImportLine& line, const QList<CutAmount>& cuts, Pass& p)
    {
        Record r;
        LineState state = lineState(p);
        state.wantReasons = false;
        m_lines.apply(r, line, cuts, state, false);
        const QString cell = line.fields.at(m_ssnColumn).trimmed();
        const QList<OnFile> fit = p.onFile.fittingUnreadableSsn(r.getName(), r.getLName(), r.getDOB(), cell);
        for (const OnFile& f : fit)
            p.linesFitting.emplace_back(f.key, line.row);
        if (fit.size() == 1)
            return p.ok = holdOverwrite(line, cuts, fit.first(), Conflict::By::UnreadableSsn, p);
        ++p.out.unreadableSsn;
        if (p.failures.full()) {
            p.failures.unlisted(line.row);
            return true;
        }
        const bool scientific = scientificNumber(cell);
        const QString who = fit.isEmpty()
            ? QStringLiteral("no %1 on file has its name%2").arg(peopleOf(F::kind).one, scientific ? QStringLiteral(" and an SSN it could show") : QString())
            : QStringLiteral("%1 %2 on file fit it (%3)").arg(fit.size()).arg(peopleOf(F::kind).many, PeopleOnFile::names(fit));
        p.failures.add({line.row, fullName(r), QString(), QString(), QString()}, captions(F::kind).value(kEmployeeSsnPosition),
                       QStringLiteral("line %1: the SSN cell reads \"%2\", %3, from which no SSN can be read, and %4: "
                                      "the line is not imported. Enter the SSN whole in the sheet (its column "
                                      "formatted as text), save the file again and import it again")
                           .arg(line.row)
                           .arg(cell,
                                scientific ? QStringLiteral("a number the spreadsheet showed in scientific notation")
                                           : QStringLiteral("a spreadsheet's error value"),
                                who));
        return true;
    }

    // A line of an employee on file is applied over the stored record,
    // read without the fields of the chosen columns: those hold what a
    // fresh import of the line stores, also past the end of a short line,
    // and the columns not chosen keep their stored values; the cells that
    // give no value keep them too. Its failures and name are those of the
    // employee as it would be overwritten: a line overwrites one employee
    // on file or none.
    // By SSN, a line that names someone else than the holder is noted so
    // (its SSN no longer the holder's in the sheet); where its name is
    // plainly another person on file, that person goes to `named` and
    // nothing is held yet (the caller decides once every line is read).
    // `holder`: for a changed SSN, the person on file who holds the line's
    // SSN now.
    bool holdOverwrite(const ImportLine& line, const QList<CutAmount>& cuts, const OnFile& match, Conflict::By by,
                       Pass& p, std::optional<OnFile>* named = nullptr, const OnFile* holder = nullptr)
    {
        Record& over = m_over;
        if (!F::readStored(m_db, match.key, fieldsOfChosenColumns(), over))
            return false;
        LineState state = lineState(p);
        m_lines.apply(over, line, cuts, state, true);
        Naming naming;
        if (by == Conflict::By::Ssn) {
            naming = nameOf(over, line.fields, match, p);
            if (naming.another)
                p.ssnOnOthersLine.insert(match.key);
            if (named && naming.named) {
                *named = naming.named;
                return true;
            }
        }
        forgetUnnamedCoveredRows(over, m_columns, line.fields, state);
        // A line that ends before its SSN column gives no SSN: the one on
        // file stays, as for an empty cell.
        if (m_ssnColumn >= line.fields.size())
            state.keepOnFile << kEmployeeSsnPosition;
        if (!state.keepOnFile.isEmpty() || holdsDroppedZeros(m_columns, line.fields)) {
            // Read whole only for such a line, which few are.
            if (!F::readStored(m_db, match.key, {}, m_stored))
                return false;
            keepWhatCellsCannotGive(over, m_stored, m_columns, line.fields, line.row, match.name, F::abroad(over),
                                    state);
        }
        const EmployeeRow who{line.row, fullName(over), lastFour(over.getSSN()), QString(), QString()};
        listFieldFailures(p, who, state);
        const bool valid = rulesPass(p, who, state, over);
        over.setValidated(valid);
        ConflictTexts texts{who, match.name, QString(), QString(), QString()};
        if (by == Conflict::By::UnreadableSsn)
            texts.ssnCell = line.fields.at(m_ssnColumn).trimmed();
        if (by == Conflict::By::ChangedSsn) {
            texts.lineSsn = over.getSSN();
            texts.storedSsn = match.ssn;
            if (holder)
                texts.ssnHolder = holder->name;
            // A birth date corrected beside the SSN given.
            const QString dob = lineDob(over, line.fields);
            if (!dob.isEmpty() && !match.dob.isEmpty() && dob != match.dob) {
                texts.lineDob = dob;
                texts.storedDob = match.dob;
            }
        }
        // Where the SSN on file changes, the e-file that carried the person.
        if (by == Conflict::By::ChangedSsn || by == Conflict::By::NameGivesSsn)
            texts.filedIn = filedIn(over);
        // Its covered individuals as it would store them: one given the
        // SSN of another on file would be stored over that one.
        texts.covered = coveredApart(over, match.key, p, holder);
        if (!p.ok)
            return false;
        Conflict& c = p.conflicts.add(F::encode(over), texts);
        c.valid = valid;
        c.storedKey = match.key;
        c.by = by;
        c.apart = naming.another;
        c.namesSwapped = naming.swapped;
        c.filed = !texts.filedIn.isEmpty();
        c.coveredApart = !texts.covered.isEmpty();
        return true;
    }

    // The birth date a line gives (the form's spelling), "" where it gives none.
    QString lineDob(const Record& applied, const QStringList& fields) const
    {
        return F::kind == ImportKind::GenEmployee && gives(kGenBirthDatePosition, fields)
            ? storedDate(applied.getDOB())
            : QString();
    }

    // The e-file that carried a record on file, where one that may have
    // reached the tax authority did (not a test): "e-file submission 3
    // (…) as record 2"; "" where none did.
    QString filedIn(const Record& stored)
    {
        const fw::Filing f = fw::filingOf(stored.getFiled());
        if (f != fw::Filing::RealRun && f != fw::Filing::Carried)
            return QString();
        const int employer = stored.getCompany_FK();
        auto kept = m_keptEFiles.find(employer);
        if (kept == m_keptEFiles.end()) {
            QList<fw::KeptEFile> read;
            if (!m_db.readKeptEFiles(F::family, employer, read))
                read.clear(); // named by its number alone
            kept = m_keptEFiles.insert(employer, read);
        }
        QString words = QStringLiteral("submission %1").arg(stored.getSubmissionID());
        for (const fw::KeptEFile& e : std::as_const(*kept))
            if (e.submission == stored.getSubmissionID() && e.kind != fw::Filing::TestRun)
                words = fw::keptEFileWords(e);
        return QStringLiteral("e-file %1 as record %2").arg(words).arg(stored.getRecordID());
    }

    // Whether the chosen columns name or give covered individuals.
    bool coveredColumnsChosen() const
    {
        for (int position : m_columns.positions())
            for (const QString& field : fieldsSetByColumn(F::kind, position))
                for (const char* stem : {"CName", "CLName", "SSN"})
                    if (const qsizetype n = qsizetype(qstrlen(stem));
                        field.size() > n && field.startsWith(QLatin1String(stem)) && field.at(n).isDigit())
                        return true;
        return false;
    }

    // The covered rows of `record` that give someone the SSN of another
    // covered individual on file, each with who that one is and, in
    // another employee, whose row it is. `owner`: the employee on file the
    // line would overwrite, -1 for a new one. `holder`: of a changed SSN,
    // the one on file who holds the line's SSN now; a covered row given
    // that SSN, the line's own, where the holder's row holds it (each her
    // own covered individual) is the change already asked, not another's.
    // A read that fails stops the run (p.ok).
    QList<CoveredApart> coveredApart(const Record& record, int owner, Pass& p, const OnFile* holder = nullptr)
    {
        const auto read = [&](int key) -> const Record* {
            if (m_holderKey == key)
                return &m_holder;
            m_holderKey = -1;
            if (!F::readStored(m_db, key, {}, m_holder)) {
                p.ok = false;
                return nullptr;
            }
            m_holderKey = key;
            return &m_holder;
        };
        QList<CoveredApart> out;
        for (CoveredSsnsOnFile::Found& f : m_covered.apart<Record>(record, owner, read)) {
            if (holder && f.holderOwner == holder->key && ssnMatchKey(f.what.ssn) == ssnMatchKey(record.getSSN()))
                continue;
            if (f.holderOwner >= 0) {
                const Record* holder = read(f.holderOwner);
                f.what.onFileOf = holder ? fullName(*holder) : QString();
            }
            out << std::move(f.what);
        }
        return out;
    }

    // What the list says of covered individuals given another's SSN on file.
    static QString coveredWords(const QList<CoveredApart>& covered)
    {
        QStringList said;
        for (const CoveredApart& a : covered)
            said << coveredApartWords(a);
        return said.join(QStringLiteral("; "));
    }

    // The caption of covered row k's SSN column.
    static QString coveredSsnCaption(int k)
    {
        const QStringList& all = captions(F::kind);
        const QString field = QStringLiteral("SSN") + QString::number(k);
        for (qsizetype position = 0; position < all.size(); ++position)
            if (fieldsSetByColumn(F::kind, int(position)).value(0) == field)
                return all.at(position);
        return QString();
    }

    // Whether the line's chosen column at a caption position gives a value.
    bool gives(int position, const QStringList& fields) const
    {
        const qsizetype c = m_columns.columnOf(position);
        return c >= 0 && c < fields.size() && m_columns.noValue(c, fields.at(c)) == NoValue::None;
    }

    // Whether a line found by its SSN names someone else than the one on
    // file who holds it: neither its first nor its last name is theirs (a
    // name the line does not give is none of theirs: a full name chosen as
    // the first name), or its first and last name are another's on file
    // (names sorted apart from their SSNs). A name changed on one side (a
    // married name) is the same person.
    // A line whose first and last names are the holder's last and first is
    // the holder, the names put right, unless they are another's on file.
    // Where the line names someone else, `named` is the one person on file
    // its first and last name (and birth date where both have one) plainly
    // are.
    Naming nameOf(const Record& over, const QStringList& fields, const OnFile& match, const Pass& p) const
    {
        Naming out;
        const bool givesFirst = gives(kEmployeeFirstNamePosition, fields);
        const bool givesLast = gives(kEmployeeLastNamePosition, fields);
        const bool first = givesFirst && nameKey(over.getName()) == nameKey(match.first);
        const bool last = givesLast && nameKey(over.getLName()) == nameKey(match.last);
        if (first && last)
            return out;
        const Namesakes n = givesFirst && givesLast
            ? p.onFile.namesakes(over.getName(), over.getLName(), lineDob(over, fields))
            : Namesakes{};
        const bool another =
            std::any_of(n.fitting.cbegin(), n.fitting.cend(), [&](const OnFile& f) { return f.key != match.key; });
        if (another && n.certain)
            out.named = n.fitting.first();
        if (!first && !last && !another && givesFirst && givesLast && nameKey(over.getName()) == nameKey(match.last)
            && nameKey(over.getLName()) == nameKey(match.first)) {
            out.swapped = true;
            return out;
        }
        out.another = another || (!first && !last);
        return out;
    }

    // By employee, each one's lines in the file's order.
    static void sortLinesFitting(Pass& p)
    {
        std::stable_sort(p.linesFitting.begin(), p.linesFitting.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // The pairs of the employee on file `key`, once sorted.
    static auto linesFittingRange(const Pass& p, int key)
    {
        return std::equal_range(p.linesFitting.cbegin(), p.linesFitting.cend(), std::make_pair(key, 0),
                                [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // The lines that fit the employee on file `key`, once sorted.
    static QList<int> linesFitting(const Pass& p, int key)
    {
        QList<int> rows;
        for (auto [from, to] = linesFittingRange(p, key); from != to; ++from)
            rows << from->second;
        return rows;
    }

    // Once every line is read. A line whose SSN is no one's on file, of
    // the name of one person on file whose SSN the sheet gives only on
    // another person's line, is that person's SSN changed, asked; of
    // several such, the user says whether it is someone new; of one
    // without an SSN born on another day (the birth date corrected), asked
    // too; of none, a new employee. A line whose SSN is another's on file
    // and whose name is plainly one person on file is that person's SSN
    // changed, asked, where the holder's own SSN changes in the same file
    // (SSNs a row off, exchanged); otherwise it is shown apart, as one
    // that names another than the SSN's holder. False when an employee on
    // file could not be read.
    bool settleOtherNames(Pass& p)
    {
        for (HeldLine& h : p.laterNamed) {
            QList<OnFile> changed = h.namesakes.fitting;
            changed.removeIf([&](const OnFile& f) { return !p.ssnOnOthersLine.contains(f.key); });
            if (changed.isEmpty()) {
                // One without an SSN, of the name but born on another day.
                QList<OnFile> noSsn = h.namesakes.all;
                noSsn.removeIf([](const OnFile& f) { return !ssnMatchKey(f.ssn).isEmpty(); });
                if (noSsn.size() == 1)
                    changed = noSsn;
            }
            if (changed.size() == 1) {
                p.linesFitting.emplace_back(changed.first().key, h.line.row);
                const size_t at = p.conflicts.all().size();
                if (!holdOverwrite(h.line, h.cuts, changed.first(), Conflict::By::ChangedSsn, p))
                    return false;
                p.offered.push_back({at, std::move(h)});
                continue;
            }
            if (changed.size() > 1) {
                for (const OnFile& f : std::as_const(changed))
                    p.linesFitting.emplace_back(f.key, h.line.row);
                h.why = QStringLiteral("its SSN is no one's on file, and its name fits %1 %2 on file whose SSNs the "
                                       "file gives only on other people's lines (%3): which one it is, if any, "
                                       "cannot be told")
                            .arg(changed.size())
                            .arg(peopleOf(F::kind).many, PeopleOnFile::names(changed));
                h.namesakes = Namesakes{changed, changed, false};
                p.byName.push_back(std::move(h));
                continue;
            }
            Record r;
            LineState state = lineState(p);
            m_lines.apply(r, h.line, h.cuts, state, false);
            if (!storeAsNew(h.line, r, state, p))
                return false;
        }
        p.laterNamed.clear();
        if (p.otherNamed.empty())
            return true;

        // Whose SSN may change: the people asked about, and those the
        // waiting lines name, each as often as lines ask. A waiting line
        // whose SSN's holder keeps it cannot make it another's.
        QHash<int, int> changing;
        for (const Conflict& c : p.conflicts.all())
            if (c.by == Conflict::By::ChangedSsn)
                ++changing[c.storedKey];
        for (const OtherNamedLine& o : p.otherNamed)
            ++changing[o.named.key];
        std::vector<bool> asked(p.otherNamed.size(), true);
        for (bool dropped = true; dropped;) {
            dropped = false;
            for (size_t i = 0; i < p.otherNamed.size(); ++i) {
                const OtherNamedLine& o = p.otherNamed.at(i);
                if (!asked.at(i) || changing.value(o.holder.key) > 0)
                    continue;
                asked[i] = false;
                --changing[o.named.key];
                dropped = true;
            }
        }
        for (size_t i = 0; i < p.otherNamed.size(); ++i) {
            OtherNamedLine& o = p.otherNamed.at(i);
            if (!asked.at(i)) {
                p.linesFitting.emplace_back(o.holder.key, o.line.row);
                if (!holdOverwrite(o.line, o.cuts, o.holder, Conflict::By::Ssn, p))
                    return false;
                continue;
            }
            p.linesFitting.emplace_back(o.named.key, o.line.row);
            const size_t at = p.conflicts.all().size();
            if (!holdOverwrite(o.line, o.cuts, o.named, Conflict::By::ChangedSsn, p, nullptr, &o.holder))
                return false;
            p.offered.push_back({at, HeldLine{std::move(o.line), o.cuts, {}, {}, false, {}}});
        }
        p.otherNamed.clear();
        return true;
    }

    // The lines whose SSN is no key, once every line is read: a line that
    // is the one of its name on file for certain, and the only line that
    // fits that one, overwrites it (offered, the SSN on file kept); any
    // other is no one on file for certain, listed and held for the user to
    // add as new or leave out. False when an employee on file could not be
    // read.
    bool settleByName(Pass& p)
    {
        sortLinesFitting(p);
        for (HeldLine& h : p.byName) {
            const Namesakes& n = h.namesakes;
            if (n.certain && linesFitting(p, n.fitting.first().key).size() == 1) {
                // Offered to overwrite; not chosen, the user may add it as new.
                const size_t at = p.conflicts.all().size();
                if (!holdOverwrite(h.line, h.cuts, n.fitting.first(), Conflict::By::Name, p))
                    return false;
                p.offered.push_back({at, std::move(h)});
                continue;
            }
            Record r;
            LineState state = lineState(p);
            m_lines.apply(r, h.line, h.cuts, state, false);
            m_lines.noteShortZip(h.line, state);
            h.row = {h.line.row, fullName(r), lastFour(r.getSSN()), QString(), uncertainReason(h, r, p)};
            // Listed as it would be stored, and why it waits for the user.
            listFieldFailures(p, h.row, state);
            h.valid = rulesPass(p, h.row, state, r);
            noteCoveredOfOthers(p, h.row, r);
            if (!p.ok)
                return false;
            p.failures.add(h.row, captions(F::kind).value(kEmployeeSsnPosition),
                           QStringLiteral("line %1: %2. You choose next whether it is added as a new %3 or not "
                                          "imported")
                               .arg(h.line.row)
                               .arg(h.row.reason, peopleOf(F::kind).one));
            p.uncertain.push_back(std::move(h));
        }
        p.byName.clear();
        return true;
    }

    // Why a line whose SSN is no key is no one of its name on file for
    // certain.
    QString uncertainReason(const HeldLine& h, const Record& r, const Pass& p) const
    {
        if (!h.why.isEmpty())
            return h.why;
        const Namesakes& n = h.namesakes;
        const QString ssn = noSsnWords(h.line);
        const People people = peopleOf(F::kind);
        QString why;
        if (n.certain) {
            QStringList others;
            for (int row : linesFitting(p, n.fitting.first().key))
                if (row != h.line.row)
                    others << QString::number(row);
            why = QStringLiteral("its name fits %1 on file, and so do line(s) %2: which line is %1 cannot be told")
                      .arg(PeopleOnFile::names(n.fitting), others.join(QStringLiteral(", ")));
        } else if (n.fitting.isEmpty()) {
            why = QStringLiteral("its name fits %1 on file (%2), born on another day than the line's %3")
                      .arg(n.all.size() == 1 ? people.aOne : QStringLiteral("%1 %2").arg(n.all.size()).arg(people.many),
                           PeopleOnFile::names(n.all), storedDate(r.getDOB()));
        } else {
            why = QStringLiteral("its name fits %1 %2 on file (%3): which one it is cannot be told")
                      .arg(n.all.size())
                      .arg(people.many, PeopleOnFile::names(n.all));
        }
        return ssn + QStringLiteral(", and ") + why;
    }

    // What a line whose SSN cell is no key gives for an SSN.
    QString noSsnWords(const ImportLine& line) const
    {
        const QString cell = m_ssnColumn >= 0 && m_ssnColumn < line.fields.size()
            ? ssnCellValue(line.fields.at(m_ssnColumn))
            : QString();
        return cell.isEmpty() ? QStringLiteral("the line has no SSN")
                              : QStringLiteral("the SSN cell reads \"%1\", which is no SSN a person holds").arg(cell);
    }

    // A held line as a new employee would be stored: its record, and what
    // the form's rules say of it ("" where they pass it), which the list
    // where the user may add it tells, since the error list told the line
    // as it would overwrite.
    QString asNew(const HeldLine& h, Record& r, bool* valid)
    {
        LineState state;
        state.wantReasons = false;
        m_lines.apply(r, h.line, h.cuts, state, false);
        const QStringList failing = F::editorFailures(r);
        *valid = failing.isEmpty();
        if (failing.isEmpty())
            return QString();
        return QStringLiteral("; as a new %1 it is stored NOT validated: %2%3")
            .arg(peopleOf(F::kind).one, failing.first(),
                 failing.size() > 1 ? QStringLiteral(" (and %1 more)").arg(failing.size() - 1) : QString());
    }

    // The lines that are no one on file for certain: those the user
    // chooses are added as new employees, the others left out. False for
    // the progress window's Cancel.
    bool addChosenLines(Pass& p)
    {
        if (!p.ok || p.uncertain.empty())
            return true;
        QList<EmployeeRow> rows;
        for (const HeldLine& h : p.uncertain) {
            EmployeeRow& row = rows.emplace_back(h.row);
            row.reason = QStringLiteral("%1: chosen, the line is added as a new %2; not chosen, it is not "
                                        "imported")
                             .arg(h.row.reason, peopleOf(F::kind).one);
        }
        QList<int> picked = m_ask.chooseLinesToAdd(rows).value_or(QList<int>{});
        std::sort(picked.begin(), picked.end());
        picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
        picked.removeIf([&](int i) { return i < 0 || i >= int(p.uncertain.size()); });
        if (m_progress && !picked.isEmpty()) {
            m_progress->setLabel(QStringLiteral("Adding the chosen %1...").arg(peopleOf(F::kind).many));
            m_progress->setTotal(picked.size());
            m_progress->setDone(0);
        }
        for (int i : std::as_const(picked)) {
            if (!p.ok)
                break;
            if (m_progress && m_progress->cancelled())
                return false;
            const HeldLine& h = p.uncertain.at(size_t(i));
            Record r;
            LineState state;
            state.wantReasons = false;
            m_lines.apply(r, h.line, h.cuts, state, false);
            storeNew(r, h.valid, p);
            if (m_progress)
                m_progress->advance();
        }
        p.out.notAdded = int(p.uncertain.size()) - int(picked.size());
        p.uncertain.clear();
        return !(m_progress && m_progress->cancelled());
    }

    // An employee on file that several lines fit, by SSN or by name, is
    // overwritten by none of those: which is the person cannot be told.
    // (A line of a name alone is offered only where no other line fits.)
    // A line of a changed SSN, of the SSN of someone of another name, or
    // that gives a covered individual another's SSN on file, that is not so
    // is told how it is asked about.
    void settleSharedEmployees(Pass& p)
    {
        sortLinesFitting(p);
        const QString ssnField = captions(F::kind).value(kEmployeeSsnPosition);
        for (Conflict& c : p.conflicts.all()) {
            const auto [from, to] = linesFittingRange(p, c.storedKey);
            const bool shared = c.by != Conflict::By::Name && to - from > 1;
            if (!shared && c.by != Conflict::By::ChangedSsn && !c.apart && !c.coveredApart)
                continue;
            const std::optional<ConflictTexts> t = p.conflicts.texts(c);
            if (!t) {
                p.ok = false;
                p.setAsideLost = true;
                return;
            }
            if (!shared && c.coveredApart) {
                // A changed SSN answered a new person stores the line too.
                const QString where = c.by == Conflict::By::ChangedSsn
                    ? QStringLiteral("it is stored so only where you answer it on its own in the window that "
                                     "follows, as %1 or as a new %2")
                          .arg(t->storedName, peopleOf(F::kind).one)
                    : QStringLiteral("it overwrites %1 only where you choose its row itself in the list that follows")
                          .arg(t->storedName);
                p.failures.add(t->row, coveredSsnCaption(t->covered.constFirst().row),
                               QStringLiteral("line %1: %2: %3").arg(c.line).arg(coveredWords(t->covered), where),
                               true, NoteCause::CoveredSsnOfAnother);
            }
            if (c.by == Conflict::By::Name)
                continue;
            if (!shared && c.apart) {
                p.failures.add(t->row, ssnField,
                               QStringLiteral("line %1: its SSN is %2's on file, but the line names %3: it "
                                              "overwrites %2 only where you choose its row itself in the list that "
                                              "follows")
                                   .arg(c.line)
                                   .arg(t->storedName, t->row.name),
                               true, NoteCause::SsnOfAnotherName);
                continue;
            }
            if (!shared) {
                if (c.by != Conflict::By::ChangedSsn)
                    continue;
                QString why;
                if (!t->ssnHolder.isEmpty())
                    why = QStringLiteral("its SSN %1 is %2's on file, whose own SSN changes in this file too, and its "
                                         "name is %3's on file, whose SSN is %4")
                              .arg(t->lineSsn, t->ssnHolder, t->storedName, t->storedSsn);
                else if (!t->storedDob.isEmpty())
                    why = QStringLiteral("its SSN %1 is no one's on file, and its name fits %2 on file, who has no SSN "
                                         "and the birth date %3, the line %4")
                              .arg(t->lineSsn, t->storedName, t->storedDob, t->lineDob);
                else
                    why = QStringLiteral("its SSN %1 is no one's on file, and its name fits %2 on file, whose SSN %3 "
                                         "the file no longer gives")
                              .arg(t->lineSsn, t->storedName, t->storedSsn);
                if (!t->filedIn.isEmpty())
                    why += QStringLiteral(" (%1 was carried by %2)").arg(t->storedName, t->filedIn);
                p.failures.add(t->row, ssnField,
                               QStringLiteral("line %1: %2: you choose next whether it is %3's SSN changed, or a new "
                                              "%4")
                                   .arg(c.line)
                                   .arg(why, t->storedName, peopleOf(F::kind).one),
                               true);
                continue;
            }
            c.ambiguous = true;
            QStringList others;
            for (auto it = from; it != to; ++it)
                if (it->second != c.line)
                    others << QString::number(it->second);
            const QString lines = others.join(QStringLiteral(", "));
            switch (c.by) {
            case Conflict::By::UnreadableSsn:
                ++p.out.unreadableSsn;
                p.failures.add(t->row, QString(),
                               QStringLiteral("the SSN cell reads \"%1\", from which no SSN can be read, and line(s) "
                                              "%2 fit %3 on file too: none of these lines is imported for %3, and %3 "
                                              "is not changed. Enter the SSN whole in the sheet, then import it again")
                                   .arg(t->ssnCell, lines, t->storedName));
                break;
            case Conflict::By::Ssn:
                listAmbiguous(p, t->row,
                              QStringLiteral("its SSN is %1's on file, and line(s) %2 fit %1 too: which line is %1 "
                                             "cannot be told, so none of them overwrites %1, and %1 is not changed. "
                                             "Give each line its own SSN (or \"pending\" where it is not known) in "
                                             "the sheet, then import it again")
                                  .arg(t->storedName, lines));
                break;
            default: {
                const bool changed = c.by == Conflict::By::ChangedSsn;
                listAmbiguous(p, t->row,
                              (t->ssnHolder.isEmpty() ? QStringLiteral("an SSN no one on file holds")
                                                      : QStringLiteral("the SSN of %1 on file").arg(t->ssnHolder))
                                  + QStringLiteral(", and line(s) %1 fit %2, on file %3, too: none of these lines is "
                                                   "imported, and %2 is not changed. %4, then import them again")
                                        .arg(lines, t->storedName,
                                       changed ? QStringLiteral("with an SSN the file no longer gives")
                                               : QStringLiteral("without an SSN"),
                                       changed ? QStringLiteral("Correct the sheet")
                                               : QStringLiteral("Enter %1's SSN on file").arg(t->storedName)));
                break;
            }
            }
        }
    }

    // The conflict list: each line with the one employee on file it fits;
    // those chosen are overwritten. A line of a name alone not chosen waits
    // for the user to say whether it is someone new. False for the progress
    // window's Cancel.
    bool overwriteChosen(Pass& p)
    {
        int listed = 0;
        const std::optional<QList<const Conflict*>> shown =
            p.ok ? p.conflicts.choose(m_ask, &listed) : QList<const Conflict*>();
        if (!shown) {
            p.ok = false;
            p.setAsideLost = true;
            return true;
        }
        const QList<const Conflict*>& chosen = *shown;
        if (m_progress && !chosen.isEmpty()) {
            m_progress->setLabel(QStringLiteral("Overwriting the %1 on file...").arg(peopleOf(F::kind).many));
            m_progress->setTotal(chosen.size());
            m_progress->setDone(0);
        }
        for (const Conflict* c : chosen) {
            if (!p.ok)
                break;
            if (m_progress && m_progress->cancelled())
                return false;
            const int before = p.out.overwritten;
            overwrite(*c, p);
            // An SSN given to someone an e-file carried without one.
            if (c->filed && c->by == Conflict::By::NameGivesSsn && p.out.overwritten > before) {
                const std::optional<ConflictTexts> t = p.conflicts.texts(*c);
                if (!t) {
                    p.ok = false;
                    p.setAsideLost = true;
                    break;
                }
                p.out.filed << QStringLiteral("%1 took the SSN %2 of line %3; %1 was carried by %4: a CORRECTED %5 "
                                              "is due for %1.")
                                   .arg(t->storedName, t->lineSsn)
                                   .arg(c->line)
                                   .arg(t->filedIn, formName());
            }
            if (m_progress)
                m_progress->advance();
        }
        p.out.notChosen = listed - p.out.overwritten;
        if (p.ok)
            offerNotChosenAsNew(chosen, p);
        return !(m_progress && m_progress->cancelled());
    }

    // Writes a chosen conflict's employee over the one on file.
    void overwrite(const Conflict& c, Pass& p)
    {
        // Only what the file has columns for was replaced; the read and the
        // update are in the same transaction, so the record on file is
        // still the one the line was applied to.
        if (c.key != c.storedKey)
            return;
        const std::optional<CompanyDatabase::EncodedRecipient> rows = p.conflicts.encoded(c);
        if (!rows) {
            p.ok = false;
            p.setAsideLost = true;
            return;
        }
        p.out.validated += c.valid ? 1 : 0;
        p.ok = F::update(m_db, *rows);
        if (p.ok)
            ++p.out.overwritten;
    }

    // A line of a name alone whose employee on file was not chosen may be
    // someone new of that name: it joins the lines the user may add.
    void offerNotChosenAsNew(const QList<const Conflict*>& chosen, Pass& p)
    {
        if (p.offered.empty())
            return;
        const QSet<const Conflict*> overwritten(chosen.cbegin(), chosen.cend());
        for (OfferedLine& o : p.offered) {
            const Conflict& c = p.conflicts.all().at(o.conflict);
            if (c.by != Conflict::By::Name || c.ambiguous || overwritten.contains(&c))
                continue;
            const std::optional<ConflictTexts> t = p.conflicts.texts(c);
            if (!t) {
                p.ok = false;
                p.setAsideLost = true;
                return;
            }
            HeldLine& h = o.held;
            Record r;
            const QString verdict = asNew(h, r, &h.valid);
            // Told before as overwriting only where chosen; added, it is
            // stored as a new employee's line is.
            const QString covered = t->covered.isEmpty()
                ? QString()
                : QStringLiteral("; as a new %1, %2: stored as the line gives it")
                      .arg(peopleOf(F::kind).one, coveredWords(t->covered));
            h.row = {h.line.row, fullName(r), lastFour(r.getSSN()), QString(),
                     QStringLiteral("%1, and its name fits %2 on file, whom you chose not to overwrite%3%4")
                         .arg(noSsnWords(h.line), t->storedName, verdict, covered)};
            p.uncertain.push_back(std::move(h));
            --p.out.notChosen;
        }
    }

    // The form the people of the family get.
    static QString formName() { return F::kind == ImportKind::AleEmployee ? QStringLiteral("Form 1095-C") : QStringLiteral("Form 1095-B"); }

    // Why a line is asked in "SSNs Changed in the File", as its row says.
    static QString changedSsnReason(const ConflictTexts& t, const QString& verdict)
    {
        const People people = peopleOf(F::kind);
        QString why;
        if (!t.ssnHolder.isEmpty())
            why = QStringLiteral("Its SSN is %1's on file, whose own SSN changes in this file too, and its name is "
                                 "%2's on file")
                      .arg(t.ssnHolder, t.storedName);
        else if (!t.storedDob.isEmpty())
            why = QStringLiteral("Its SSN is no one's on file, and %1 on file has the same name, no SSN and another "
                                 "birth date (%2, the line %3)")
                      .arg(t.storedName, t.storedDob, t.lineDob);
        else
            why = QStringLiteral("Its SSN is no one's on file, and %1 on file has the same name and an SSN the file "
                                 "no longer gives as %1's")
                      .arg(t.storedName);
        why += QStringLiteral(": the same person, %1 takes the line's SSN%2 and values; a new %3, the line is added "
                              "as one%4")
                   .arg(t.storedName, t.storedDob.isEmpty() ? QString() : QStringLiteral(", birth date"), people.one,
                        verdict);
        if (!t.filedIn.isEmpty())
            why += QStringLiteral(". %1 was carried by %2: the same person, a CORRECTED %3 is due for %1 with the new "
                                  "SSN; a new %4, %1's filed record stays as filed")
                       .arg(t.storedName, t.filedIn, formName(), people.one);
        return why;
    }

    // The lines of a name that is one person's on file and of another SSN
    // (no one's on file, or one its holder gives up in the same file):
    // that person with the SSN changed, someone new, or left out, as the
    // user says. A change or a new person is stored only where no one on
    // file keeps the line's SSN: one whose holder's own change was not
    // chosen is left out, and so, in turn, are those it held up. False for
    // the progress window's Cancel.
    bool settleChangedSsns(Pass& p)
    {
        QList<ChangedSsnRow> rows;
        QList<OfferedLine*> asked;
        QList<ConflictTexts> told;
        for (OfferedLine& o : p.offered) {
            if (!p.ok)
                return true;
            const Conflict& c = p.conflicts.all().at(o.conflict);
            if (c.by != Conflict::By::ChangedSsn || c.ambiguous)
                continue;
            const std::optional<ConflictTexts> t = p.conflicts.texts(c);
            if (!t) {
                p.ok = false;
                p.setAsideLost = true;
                return true;
            }
            Record r;
            const QString verdict = asNew(o.held, r, &o.held.valid);
            EmployeeRow line = t->row;
            line.onFile = t->storedName;
            line.reason = changedSsnReason(*t, verdict);
            // Its covered individuals given another's SSN on file are stored
            // as the line gives them, as the same person or a new one: said
            // before the choice, which the window takes for this row alone.
            if (!t->covered.isEmpty()) {
                line.reason += QStringLiteral(". Also %1: answered on its own, the same person or a new %2, the line's "
                                              "covered individuals are stored as it gives them")
                                   .arg(coveredWords(t->covered), peopleOf(F::kind).one);
                line.covered = t->covered;
            }
            ChangedSsnRow& row = rows.emplace_back(ChangedSsnRow{line, t->lineSsn, t->storedName, t->storedSsn, t->filedIn});
            if (!t->storedDob.isEmpty()) {
                row.line.name += QStringLiteral(" (born %1)").arg(t->lineDob);
                row.onFile += QStringLiteral(" (born %1)").arg(t->storedDob);
            }
            asked << &o;
            told << *t;
        }
        if (rows.isEmpty())
            return true;
        const ChangedSsnChoice choice = m_ask.chooseChangedSsns(rows).value_or(ChangedSsnChoice{});
        // A row answered both ways is answered neither.
        enum class Answer { None, Same, New };
        QList<Answer> answers;
        for (qsizetype i = 0; i < asked.size(); ++i) {
            const bool same = choice.samePerson.contains(int(i));
            const bool added = choice.newPerson.contains(int(i));
            answers << (same && !added ? Answer::Same : added && !same ? Answer::New : Answer::None);
        }
        // Stored only where the line's SSN is no one's on file once the
        // changes chosen are made.
        QList<bool> held(asked.size(), false);
        for (bool dropped = true; dropped;) {
            dropped = false;
            QSet<int> changing;
            for (qsizetype i = 0; i < asked.size(); ++i)
                if (answers.at(i) == Answer::Same && !held.at(i))
                    changing.insert(p.conflicts.all().at(asked.at(i)->conflict).storedKey);
            for (qsizetype i = 0; i < asked.size(); ++i) {
                if (answers.at(i) == Answer::None || held.at(i))
                    continue;
                const QList<OnFile> holders = p.onFile.withSsn(ssnMatchKey(told.at(i).lineSsn));
                if (std::all_of(holders.cbegin(), holders.cend(),
                                [&](const OnFile& f) { return changing.contains(f.key); }))
                    continue;
                held[i] = true;
                dropped = true;
            }
        }
        if (m_progress) {
            m_progress->setLabel(QStringLiteral("Storing the changed SSNs..."));
            m_progress->setTotal(asked.size());
            m_progress->setDone(0);
        }
        const People people = peopleOf(F::kind);
        for (qsizetype i = 0; i < asked.size(); ++i) {
            if (!p.ok)
                break;
            if (m_progress && m_progress->cancelled())
                return false;
            const OfferedLine& o = *asked.at(i);
            const ConflictTexts& t = told.at(i);
            if (held.at(i)) {
                ++p.out.ssnStillHeld;
            } else if (answers.at(i) == Answer::Same) {
                const int before = p.out.overwritten;
                overwrite(p.conflicts.all().at(o.conflict), p);
                p.out.ssnChanged += p.out.overwritten - before;
                if (!t.filedIn.isEmpty() && p.out.overwritten > before)
                    p.out.filed << QStringLiteral("%1's SSN changed from %2 to %3 (line %4); %1 was carried by %5: "
                                                  "a CORRECTED %6 is due for %1.")
                                       .arg(t.storedName, t.storedSsn.isEmpty() ? QStringLiteral("none") : t.storedSsn,
                                            t.lineSsn)
                                       .arg(t.row.line)
                                       .arg(t.filedIn, formName());
            } else if (answers.at(i) == Answer::New) {
                Record r;
                LineState state;
                state.wantReasons = false;
                m_lines.apply(r, o.held.line, o.held.cuts, state, false);
                const int before = p.out.stored;
                storeNew(r, o.held.valid, p);
                if (!t.filedIn.isEmpty() && p.out.stored > before)
                    p.out.filed << QStringLiteral("Line %1 was added as a new %2 rather than as %3's SSN changed; %3's "
                                                  "filed record (%4) stays as filed.")
                                       .arg(t.row.line)
                                       .arg(people.one, t.storedName, t.filedIn);
            } else {
                ++p.out.notChanged;
            }
            if (m_progress)
                m_progress->advance();
        }
        return !(m_progress && m_progress->cancelled());
    }

    // A line's own checks make their reasons only while the list has room.
    static LineState lineState(const Pass& p)
    {
        LineState state;
        state.wantReasons = !p.failures.full();
        return state;
    }

    // A line without a first name is skipped, or ends the run.
    bool skipNameless(bool nameless, int row, Pass& p)
    {
        if (!nameless)
            return false;
        if (m_ask.askToCancel(QStringLiteral("Import Error"), F::noNameText(row), F::noNameErrorIcon(m_setup.separator)))
            p.cancelledAtLine = true;
        else
            ++p.out.nameless;
        return true;
    }

    // Lines that cannot be told which employee on file they are: listed
    // with the employees they fit, and neither imported nor overwriting.
    static void listAmbiguous(Pass& p, const EmployeeRow& who, const QString& reason)
    {
        p.failures.add(who, QString(), reason);
        ++p.out.ambiguous;
    }

    static void listFieldFailures(Pass& p, const EmployeeRow& who, const LineState& state)
    {
        for (const FieldFailure& f : state.failures)
            p.failures.add(who, captions(F::kind).value(f.position), f.reason);
        for (const FieldFailure& f : state.notes)
            p.failures.add(who, captions(F::kind).value(f.position), f.reason, true, f.cause);
    }

    // Every line also meets the form's rules, and the list names what they
    // find besides the line's own failures. The employee is marked
    // validated exactly when the rules pass the record as it is stored (a
    // new one as the line has it, one on file as it would be overwritten),
    // as print and E-File judge it: a cell that kept the value on file, or
    // that the line's own checks refused, is listed, and the mark says what
    // the stored record is. Once the list is full, only the verdict is made.
    static bool rulesPass(Pass& p, const EmployeeRow& who, const LineState& state, const Record& record)
    {
        if (p.failures.full()) {
            const bool pass = F::editorPasses(record);
            if (!pass || !state.failures.isEmpty())
                p.failures.unlisted(who.line);
            return pass;
        }
        const QStringList editor = F::editorFailures(record);
        for (const QString& message : editor)
            p.failures.add(who, QString(), message);
        return editor.isEmpty();
    }

    // The rows before the people: titles and a row of headings are
    // skipped; a row that could be headings or a person is the user's to
    // say, shown whole. The headings' cells may count the file's columns.
    Choice readFirstLine(const ImportText& text, ImportOutcome& out)
    {
        const QList<ImportLine> first = firstImportRows(text, m_setup.separator, kMaxTitleRows + 2);
        // A row of headings anywhere in the file (a sort may have put it
        // last), looked for only where a first row of one cell is in doubt.
        const auto headingsBelow = [&] {
            bool found = false;
            forEachImportLine(text, m_setup.separator, [&](ImportLine&& line) {
                found = m_judge.judge(line.fields) == FirstLine::Headings;
                return !found && !(m_progress && m_progress->cancelled());
            });
            return found;
        };
        const std::optional<QList<SkippedRow>> skipped = rowsBeforeTheData(
            first, m_judge, int(m_columns.size()),
            [this](const ImportLine& row) {
                const std::optional<bool> headings = m_ask.firstLineIsHeadings(
                    headingsQuestion(row.row, peopleOf(F::kind).aOne), row.fields.join(QStringLiteral(" | ")));
                if (headings && !*headings)
                    m_survey.people.insert(row.row); // the user's word: a person
                return headings;
            },
            headingsBelow);
        if (!skipped)
            return Choice::Refused;
        for (const SkippedRow& row : *skipped) {
            skip(row, out);
            m_survey.skipped.insert(row.row);
            if (row.title)
                continue;
            out.headingSkipped = true;
            out.heading = row.cells.join(QStringLiteral(" | "));
            out.headingCells = row.cells;
            m_survey.headingCells = row.cells;
            m_fileColumns = std::max(m_fileColumns, int(row.cells.size()));
        }
        return Choice::Made;
    }

    // One read of every row before anything is stored (RowSurvey), read
    // again where the cells a person's row holds prove other than the
    // file's shape told, since where a cut amount's cells stand moves its
    // SSN. False for the progress window's Cancel.
    bool survey(const ImportText& text, ImportOutcome& out)
    {
        setPhase(QStringLiteral("Looking for lines with the same SSN..."), text);
        m_survey.rowCells = m_fileColumns;
        m_survey.ssnColumn = m_ssnColumn;
        RowSurvey found = m_survey;
        if (!surveyRows(text, m_setup.separator, m_progress, m_judge, m_columns, found))
            return false;
        if (found.foundRowCells != m_survey.rowCells) {
            RowSurvey again = m_survey;
            again.rowCells = found.foundRowCells;
            if (!surveyRows(text, m_setup.separator, m_progress, m_judge, m_columns, again))
                return false;
            found = std::move(again);
        }
        m_rowCells = found.foundRowCells;
        m_lines.setRowCells(m_rowCells);
        for (const SkippedRow& row : std::as_const(found.skippedRows))
            skip(row, out);
        m_survey = std::move(found);
        return true;
    }

    void skip(const SkippedRow& row, ImportOutcome& out)
    {
        m_skipped.insert(row.row);
        out.skipped.append(row);
    }

    // Whether the line's own SSN cell gives no SSN a spreadsheet can give back.
    bool ssnCellGivesNoValue(const QStringList& fields) const
    {
        return m_ssnColumn >= 0 && m_ssnColumn < fields.size()
            && m_columns.noValue(m_ssnColumn, fields.at(m_ssnColumn)) != NoValue::None;
    }

    // The fields that the chosen columns set, sorted: an employee on file
    // is read without them, so that they hold a new record's values where a
    // short line ends before their column.
    const QStringList& fieldsOfChosenColumns()
    {
        if (m_setFields.isEmpty()) {
            for (int position : m_columns.positions())
                m_setFields += fieldsSetByColumn(F::kind, position);
            m_setFields.sort();
            m_setFields.removeDuplicates();
        }
        return m_setFields;
    }

    void setPhase(const QString& label, const ImportText& text) const
    {
        if (!m_progress)
            return;
        m_progress->setLabel(label);
        m_progress->setTotal(text.bytes.size());
        m_progress->setDone(0);
    }

    static ImportOutcome ended(ImportEnd end) { return endedWith(end); }
    static ImportOutcome cancelled() { return ended(ImportEnd::Cancelled); }

    void refuse(const QString& fileName, ReadProblem problem, int line = 0, QChar found = QChar(), int systemErrno = 0)
    {
        m_ask.message(kUnableTitle, problemMessage(problem, fileName, m_setup.separator, peopleOf(F::kind).many, line,
                                                   found, systemErrno));
    }

    CompanyDatabase& m_db;
    const EmployeeImportSetup& m_setup;
    ImportQuestions& m_ask;
    fw::JobProgress* m_progress;
    MappingContext m_ctx;
    ChosenColumns m_columns;
    EmployeeLines<F> m_lines;   // a line into its record
    qsizetype m_ssnColumn = -1; // where the SSN stands in a line
    RowJudge m_judge;
    int m_fileColumns = 0; // the cells the file's rows hold
    int m_rowCells = 0;    // the cells a person's row holds: the file's, less an amount cut in two
    RowSurvey m_survey;    // the rows around the people, and the rows that share an SSN
    QSet<int> m_skipped;   // the rows of titles, headings and no one, by row
    Record m_over;         // the employee on file being overwritten; its memory serves the next
    Record m_stored;       // an employee on file read whole
    QHash<int, QList<fw::KeptEFile>> m_keptEFiles; // by employer, read once a changed SSN asks
    CoveredSsnsOnFile m_covered; // who holds each covered individual's SSN on file
    Record m_holder;       // the employee on file whose covered row holds an SSN a line gives
    int m_holderKey = -1;
    QStringList m_setFields;
};

template <class F>
bool familyCaptionChosen(const EmployeeImportSetup& setup, ImportQuestions& ask)
{
    if (setup.selected.contains(requiredCaption(F::kind)))
        return true;
    ask.message(kUnableTitle, F::missingCaptionText(setup.separator));
    return false;
}

template <class F>
ImportOutcome runFamily(CompanyDatabase& db, const EmployeeImportSetup& setup, const QString* path,
                        const ImportText* given, ImportQuestions& ask, fw::JobProgress* progress)
{
    Run<F> run(db, setup, ask, progress);
    if (given)
        return run.fromText(*given, QString());
    if (progress)
        progress->setLabel(QStringLiteral("Reading the file..."));
    const ImportText text = readImportFile(*path, progress);
    return run.fromText(text, QFileInfo(*path).fileName());
}

ImportOutcome dispatch(CompanyDatabase& db, const EmployeeImportSetup& setup, const QString* path,
                       const ImportText* given, ImportQuestions& ask, fw::JobProgress* progress)
{
    if (setup.kind == ImportKind::AleEmployee)
        return runFamily<AleEmployeeFamily>(db, setup, path, given, ask, progress);
    return runFamily<GenEmployeeFamily>(db, setup, path, given, ask, progress);
}

} // namespace

bool requiredCaptionChosen(const EmployeeImportSetup& setup, ImportQuestions& ask)
{
    if (setup.kind == ImportKind::AleEmployee)
        return familyCaptionChosen<AleEmployeeFamily>(setup, ask);
    return familyCaptionChosen<GenEmployeeFamily>(setup, ask);
}

ImportOutcome runEmployeeImport(CompanyDatabase& db, const EmployeeImportSetup& setup, ImportQuestions& ask,
                                fw::JobProgress* progress)
{
    if (!requiredCaptionChosen(setup, ask))
        return endedWith(ImportEnd::MissingCaption);
    const QString path = ask.chooseFile(setup.separator);
    if (path.isEmpty())
        return endedWith(ImportEnd::NoFile);
    return dispatch(db, setup, &path, nullptr, ask, progress);
}

ImportOutcome runEmployeeImportFile(CompanyDatabase& db, const EmployeeImportSetup& setup, const QString& path,
                                    ImportQuestions& ask, fw::JobProgress* progress)
{
    return dispatch(db, setup, &path, nullptr, ask, progress);
}

ImportOutcome runEmployeeImportText(CompanyDatabase& db, const EmployeeImportSetup& setup, const ImportText& text,
                                    ImportQuestions& ask, fw::JobProgress* progress)
{
    return dispatch(db, setup, nullptr, &text, ask, progress);
}

} // namespace fw::import
