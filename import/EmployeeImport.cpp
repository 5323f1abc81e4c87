#include "import/EmployeeImport.h"

#include "import/ConflictList.h"
#include "import/DuplicateLines.h"
#include "import/EmployeeFamilies.h"
#include "import/EmployeeLines.h"
#include "import/EmployeeMapping.h"
#include "import/EmployeeStore.h"
#include "import/EmployeeWords.h"
#include "import/FirstLine.h"
#include "import/HeldLines.h"
#include "import/ImportColumns.h"
#include "import/ImportReport.h"
#include "import/LineMatching.h"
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
          m_ssnColumn(m_columns.columnOf(kEmployeeSsnPosition)), m_judge(setup.selected, m_ctx, m_ssnColumn),
          m_store(db, m_lines, m_columns, setup.employerKey)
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
        LineMatcher match(onFile);
        Pass p{out, match};
        const fw::sql::FailureWatch watch(m_db.db());
        // The import is named for its own unit alone: a change after its
        // commit (the blanks' removal) is not the import.
        std::optional<fw::sql::WorkUnderway> importing(std::in_place, fw::sql::Work::Import);
        fw::sql::Transaction t(m_db.db());
        p.ok = t.ok();
        // The SSNs of the covered individuals on file, where the sheet names
        // or gives covered individuals: read inside the transaction, so that
        // they are what the lines are held against.
        if (p.ok)
            p.ok = m_store.readCovered(m_setup.selectedCompanies);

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
        if ((p.ok && !settleWaiting(p)) || (p.ok && !settleSharedEmployees(p))) {
            t.rollback();
            return cancelled();
        }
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
                                               QStringLiteral("The file's lines set aside while the import "
                                                              "matched them, or the %1 to overwrite set aside "
                                                              "while they were chosen, could not be read back "
                                                              "from memory.")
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
    // A line kept as read (HeldLines) until it is known whom it is, or
    // where the user may rather add it as new.
    struct HeldLine {
        HeldLines::Piece line;
        EmployeeRow row{};  // as the list of lines to add shows it
        bool valid = false; // stored as a new employee, it passes every check
        // Of a changed SSN, what the rules say of it as a new employee (""
        // where they pass it), judged while the line is at hand, unless
        // it is of a group, which is never one.
        QString asNew{};
        bool judged = false;
        // Offered after its employee on file was not chosen for overwriting:
        // not added, it is counted as not chosen.
        bool declined = false;
    };
    // A line that would overwrite an employee on file, also kept as read
    // where the user may rather add it as new: of a name alone, or of a
    // changed SSN. `conflict` is its place in the conflict list.
    struct OfferedLine {
        size_t conflict = 0;
        HeldLine held;
        int group = -1; // of lines that give one another's SSNs (LineMatcher::groups)
    };

    // What the pass that stores keeps from line to line.
    struct Pass : Ledger {
        Pass(ImportOutcome& o, LineMatcher& m) : Ledger(o), match(m) {}
        LineMatcher& match; // who each line is
        QHash<int, bool> leftOut; // rows whose SSN another line takes: true when it is stored instead
        // The lines whose person waits for every line (LineMatcher::settle),
        // by the number the matcher knows them by.
        std::deque<HeldLine> waiting;
        // Those that are no one on file for certain, until the user says
        // which are added as new.
        std::deque<HeldLine> uncertain;
        // The lines of a name alone, and of a changed SSN, beside their conflicts.
        std::deque<OfferedLine> offered;
        HeldLines shelf; // where those lines are kept
        bool anyLine = false;
        bool cancelledAtLine = false;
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
        // Over someone on file of its SSN, a first-name cell that gives no
        // value keeps the name on file; otherwise the line is applied as a
        // new employee's, which most such lines are.
        const bool bySsn = !key.isEmpty() && p.match.onFile().holds(key);
        Record r;
        LineState state = m_store.lineState(p);
        if (bySsn) {
            if (skipNameless(m_lines.nameless(line.fields, true), line.row, p))
                return !p.cancelledAtLine;
        } else {
            m_lines.apply(r, line, cuts, state, false);
            if (skipNameless(r.getName().isEmpty(), line.row, p))
                return !p.cancelledAtLine;
        }
        const FirstLook look = p.match.look(m_lines.facts(line, key), int(p.waiting.size()));
        switch (look.is) {
        case FirstLook::Is::New:
            return m_store.storeAsNew(p, line, r, state);
        case FirstLook::Is::Waits:
            p.waiting.push_back({p.shelf.put(line, cuts)});
            return true;
        case FirstLook::Is::Listed:
            if (bySsn)
                m_lines.apply(r, line, cuts, state, false);
            listAmbiguous(p, {line.row, fullName(r), lastFour(r.getSSN()), QString(), QString()},
                          m_words.listed(look.listed, look.fits));
            return true;
        case FirstLook::Is::OnFile:
            break;
        }
        const size_t at = p.conflicts.all().size();
        if (!(p.ok = m_store.hold(p, line, cuts, look.whom, look.by, look.naming)))
            return false;
        if (look.by == FoundBy::ChangedSsn) {
            HeldLine h{p.shelf.put(line, cuts)};
            judgeAsNew(h, line, cuts);
            p.offered.push_back({at, std::move(h)});
        }
        return true;
    }

    // A line whose SSN cell gives no SSN is never a new employee: it
    // overwrites the one employee on file the rest of it names for certain
    // (that employee's SSN kept), or is left out and listed.
    bool takeUnreadableSsn(const ImportLine& line, const QList<CutAmount>& cuts, Pass& p)
    {
        Record r;
        LineState state = m_store.lineState(p);
        state.wantReasons = false;
        m_lines.apply(r, line, cuts, state, false);
        const QString cell = line.fields.at(m_ssnColumn).trimmed();
        const FirstLook look = p.match.lookUnreadable(m_lines.facts(line, QString()), cell);
        if (look.is == FirstLook::Is::OnFile)
            return p.ok = m_store.hold(p, line, cuts, look.whom, FoundBy::UnreadableSsn);
        ++p.out.unreadableSsn;
        if (p.failures.full()) {
            p.failures.unlisted(line.row);
            return true;
        }
        p.failures.add({line.row, fullName(r), QString(), QString(), QString()}, m_words.ssnCaption(),
                       m_words.unreadableSsn(line.row, cell, scientificNumber(cell), look.fits));
        return true;
    }

    // Once every line is read, the lines that waited, as the matcher
    // settles them: stored as new, held to overwrite the one on file they
    // are (a changed SSN or a name alone offered, so that the user may
    // rather add it as new), or held for the user to add or leave out.
    // False for the progress window's Cancel; a failure stops the run (p.ok).
    bool settleWaiting(Pass& p)
    {
        std::vector<Settled> settled = p.match.settle();
        startStep(QStringLiteral("Matching the lines to the %1 on file...").arg(peopleOf(F::kind).many),
                  qint64(settled.size()));
        for (Settled& s : settled) {
            if (!p.ok)
                return true;
            if (!stepDone())
                return false;
            HeldLine& h = p.waiting.at(size_t(s.held));
            if (!readBack(h, p))
                return true;
            switch (s.is) {
            case Settled::Is::New: {
                Record r;
                LineState state = m_store.lineState(p);
                m_lines.apply(r, m_line, m_cuts, state, false);
                m_store.storeAsNew(p, m_line, r, state);
                break;
            }
            case Settled::Is::OnFile: {
                const size_t at = p.conflicts.all().size();
                if (!(p.ok = m_store.hold(p, m_line, m_cuts, s.whom, s.by, s.naming, s.holder ? &*s.holder : nullptr)))
                    return true;
                if (s.by == FoundBy::ChangedSsn && s.group < 0)
                    judgeAsNew(h, m_line, m_cuts);
                if (s.by != FoundBy::Ssn)
                    p.offered.push_back({at, std::move(h), s.group});
                break;
            }
            case Settled::Is::Uncertain:
                holdUncertain(h, s, p);
                break;
            }
        }
        p.waiting.clear();
        return true;
    }

    // What the rules say of a line of a changed SSN as a new employee, for
    // its row in "SSNs Changed in the File".
    void judgeAsNew(HeldLine& h, const ImportLine& line, const QList<CutAmount>& cuts)
    {
        Record r;
        h.asNew = m_store.asNew(line, cuts, r, &h.valid);
        h.judged = true;
    }

    // A held line read back into m_line and m_cuts; false, the run stopped,
    // where it could not be.
    bool readBack(const HeldLine& h, Pass& p)
    {
        if (p.shelf.read(h.line, m_line, m_cuts))
            return true;
        p.ok = false;
        p.setAsideLost = true;
        return false;
    }

    // A line that is no one on file for certain (read back): listed as it
    // would be stored, and why it waits for the user.
    void holdUncertain(HeldLine& h, const Settled& s, Pass& p)
    {
        Record r;
        LineState state = m_store.lineState(p);
        m_lines.apply(r, m_line, m_cuts, state, false);
        m_lines.noteShortZip(m_line, state);
        const QList<int> others = s.namesakes.certain
            ? p.match.otherRowsFitting(s.namesakes.fitting.first().key, m_line.row)
            : QList<int>();
        h.row = {m_line.row, fullName(r), lastFour(r.getSSN()), QString(),
                 m_words.uncertain(s.why, s.namesakes, noSsnWords(m_line), r.getDOB(), others)};
        h.valid = m_store.listed(p, h.row, state, r);
        m_store.noteCoveredOfOthers(p, h.row, r);
        if (!p.ok)
            return;
        p.failures.add(h.row, m_words.ssnCaption(), m_words.uncertainListed(m_line.row, h.row.reason));
        p.uncertain.push_back(std::move(h));
    }

    // What a line whose SSN cell is no key gives for an SSN.
    QString noSsnWords(const ImportLine& line) const
    {
        return EmployeeWords::noSsn(m_ssnColumn >= 0 && m_ssnColumn < line.fields.size()
                                        ? ssnCellValue(line.fields.at(m_ssnColumn))
                                        : QString());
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
            row.reason = m_words.toAdd(h.row.reason);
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
            if (!readBack(h, p))
                break;
            Record r;
            LineState state;
            state.wantReasons = false;
            m_lines.apply(r, m_line, m_cuts, state, false);
            m_store.storeNew(p, r, h.valid);
            if (m_progress)
                m_progress->advance();
        }
        // A line offered after its employee on file was declined stays
        // counted as not chosen, unless the user added it.
        int declined = 0;
        for (const HeldLine& h : p.uncertain)
            declined += h.declined ? 1 : 0;
        int declinedAdded = 0;
        for (int i : std::as_const(picked))
            declinedAdded += p.uncertain.at(size_t(i)).declined ? 1 : 0;
        p.out.notChosen -= declinedAdded;
        p.out.notAdded = int(p.uncertain.size()) - declined - (int(picked.size()) - declinedAdded);
        p.uncertain.clear();
        return !(m_progress && m_progress->cancelled());
    }

    // An employee on file that several lines fit, by SSN or by name, is
    // overwritten by none of those: which is the person cannot be told.
    // (A line of a name alone is offered only where no other line fits.)
    // A line of a changed SSN, of the SSN of someone of another name, or
    // that gives a covered individual another's SSN on file, that is not so
    // is told how it is asked about.
    // False for the progress window's Cancel.
    bool settleSharedEmployees(Pass& p)
    {
        const QString ssnField = m_words.ssnCaption();
        startStep(QStringLiteral("Checking the lines that fit %1 on file...").arg(peopleOf(F::kind).many),
                  qint64(p.conflicts.all().size()));
        // The lines of a group of moved SSNs are told in one note, the first
        // line's words for them all: none of the others is read back for it.
        QSet<size_t> grouped;
        for (const OfferedLine& o : p.offered)
            if (o.group >= 0)
                grouped.insert(o.conflict);
        bool groupTold = false;
        size_t at = 0;
        for (Conflict& c : p.conflicts.all()) {
            if (!stepDone())
                return false;
            const bool shared = p.match.sharedWithOtherLines(c.by, c.storedKey);
            if (!shared && c.by != FoundBy::ChangedSsn && !c.apart && !c.coveredApart) {
                ++at;
                continue;
            }
            const bool ofGroup = !shared && c.by == FoundBy::ChangedSsn && grouped.contains(at++);
            if (ofGroup && groupTold && !c.coveredApart) {
                p.failures.add({c.line, QString(), QString(), QString(), QString()}, ssnField, QString(), true,
                               NoteCause::SsnMovedInGroup);
                continue;
            }
            const std::optional<ConflictTexts> t = p.conflicts.texts(c);
            if (!t) {
                p.ok = false;
                p.setAsideLost = true;
                return true;
            }
            if (!shared && c.coveredApart)
                p.failures.add(t->row, m_words.coveredSsnCaption(t->covered.constFirst().row),
                               m_words.coveredApartNote(c, *t), true, NoteCause::CoveredSsnOfAnother);
            if (c.by == FoundBy::Name)
                continue;
            if (!shared && c.apart) {
                p.failures.add(t->row, ssnField, m_words.ssnOfAnotherName(c, *t), true, NoteCause::SsnOfAnotherName);
                continue;
            }
            if (!shared) {
                if (c.by == FoundBy::ChangedSsn)
                    p.failures.add(t->row, ssnField, m_words.changedSsnNote(c, *t, ofGroup), true,
                                   ofGroup ? NoteCause::SsnMovedInGroup : NoteCause::None);
                groupTold = groupTold || ofGroup;
                continue;
            }
            c.ambiguous = true;
            QStringList others;
            for (int row : p.match.otherRowsFitting(c.storedKey, c.line))
                others << QString::number(row);
            const QString lines = others.join(QStringLiteral(", "));
            switch (c.by) {
            case FoundBy::UnreadableSsn:
                ++p.out.unreadableSsn;
                p.failures.add(t->row, QString(), m_words.unreadableShared(*t, lines));
                break;
            case FoundBy::Ssn:
                listAmbiguous(p, t->row, m_words.ssnShared(*t, lines));
                break;
            default:
                listAmbiguous(p, t->row, m_words.nameShared(c, *t, lines));
                break;
            }
        }
        return true;
    }

    // The conflict list: each line with the one employee on file it fits;
    // those chosen are overwritten. A line of a name alone not chosen waits
    // for the user to say whether it is someone new. False for the progress
    // window's Cancel.
    bool overwriteChosen(Pass& p)
    {
        int listed = 0;
        const std::optional<QList<const Conflict*>> shown =
            p.ok ? p.conflicts.choose(m_ask, m_words, &listed, m_progress) : QList<const Conflict*>();
        if (m_progress && m_progress->cancelled())
            return false;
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
            m_store.overwrite(p, *c);
            // An SSN given to someone an e-file carried without one.
            if (c->filed && c->by == FoundBy::NameGivesSsn && p.out.overwritten > before) {
                const std::optional<ConflictTexts> t = p.conflicts.texts(*c);
                if (!t) {
                    p.ok = false;
                    p.setAsideLost = true;
                    break;
                }
                p.out.filed << m_words.filedTookSsn(*t, c->line);
            } else if (c->printed && c->by == FoundBy::NameGivesSsn && p.out.overwritten > before) {
                const std::optional<ConflictTexts> t = p.conflicts.texts(*c);
                if (!t) {
                    p.ok = false;
                    p.setAsideLost = true;
                    break;
                }
                p.out.filed << m_words.printedTookSsn(*t, c->line);
            }
            if (m_progress)
                m_progress->advance();
        }
        p.out.notChosen = listed - p.out.overwritten;
        if (p.ok && !offerNotChosenAsNew(chosen, p))
            return false;
        return !(m_progress && m_progress->cancelled());
    }

    // A line of a name alone whose employee on file was not chosen may be
    // someone new of that name: it joins the lines the user may add. False
    // for the progress window's Cancel.
    bool offerNotChosenAsNew(const QList<const Conflict*>& chosen, Pass& p)
    {
        if (p.offered.empty())
            return true;
        const QSet<const Conflict*> overwritten(chosen.cbegin(), chosen.cend());
        startStep(QStringLiteral("Listing the lines you may add as new..."), qint64(p.offered.size()));
        for (OfferedLine& o : p.offered) {
            if (!stepDone())
                return false;
            const Conflict& c = p.conflicts.all().at(o.conflict);
            if (!newWhenNotChosen(c.by) || c.ambiguous || overwritten.contains(&c))
                continue;
            const std::optional<ConflictTexts> t = p.conflicts.texts(c);
            if (!t) {
                p.ok = false;
                p.setAsideLost = true;
                return true;
            }
            HeldLine& h = o.held;
            if (!readBack(h, p))
                return true;
            Record r;
            const QString verdict = m_store.asNew(m_line, m_cuts, r, &h.valid);
            h.row = {m_line.row, fullName(r), lastFour(r.getSSN()), QString(),
                     m_words.notChosenToAdd(noSsnWords(m_line), t->storedName, verdict, t->covered)};
            h.declined = true;
            p.uncertain.push_back(std::move(h));
        }
        return true;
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
        // Room for every line offered at once: a list of 40,000 texts grown
        // step by step touches each byte of it several times over. A row's
        // texts are read back again where they are wanted rather than kept
        // beside the rows made of them.
        rows.reserve(qsizetype(p.offered.size()));
        asked.reserve(qsizetype(p.offered.size()));
        startStep(QStringLiteral("Listing the changed SSNs..."), qint64(p.offered.size()));
        for (OfferedLine& o : p.offered) {
            if (!p.ok)
                return true;
            if (!stepDone())
                return false;
            const Conflict& c = p.conflicts.all().at(o.conflict);
            if (c.by != FoundBy::ChangedSsn || c.ambiguous)
                continue;
            std::optional<ConflictTexts> t = p.conflicts.texts(c);
            if (!t) {
                p.ok = false;
                p.setAsideLost = true;
                return true;
            }
            EmployeeRow line = t->row;
            line.onFile = t->storedName;
            line.covered = t->covered;
            ChangedSsnRow& row =
                rows.emplace_back(ChangedSsnRow{line, t->lineSsn, t->storedName, t->storedSsn, t->filedIn});
            if (t->filedIn.isEmpty())
                row.printed = m_words.printedAs(t->printedRecord);
            if (!t->storedDob.isEmpty()) {
                row.line.name += QStringLiteral(" (born %1)").arg(t->lineDob);
                row.onFile += QStringLiteral(" (born %1)").arg(t->storedDob);
            }
            row.group = o.group;
            asked << &o;
        }
        if (rows.isEmpty())
            return true;
        groupRows(rows, p.match.groups());
        // The reasons once the groups are known: a line of a group is never
        // offered as a new employee, nor judged as one.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            HeldLine& h = asked.at(i)->held;
            const bool grouped = rows.at(i).group >= 0;
            if (!grouped && !h.judged) {
                if (!readBack(h, p))
                    return true;
                judgeAsNew(h, m_line, m_cuts);
            }
            const Conflict& c = p.conflicts.all().at(asked.at(i)->conflict);
            const std::optional<ConflictTexts> t = p.conflicts.texts(c);
            if (!t) {
                p.ok = false;
                p.setAsideLost = true;
                return true;
            }
            EmployeeRow& line = rows[i].line;
            line.reason = m_words.changedSsnReason(*t, c.namesSwapped, h.asNew, grouped);
            // Its covered individuals given another's SSN on file are stored
            // as the line gives them, as the same person or a new one: said
            // before the choice, which the window takes for this row alone.
            if (!t->covered.isEmpty())
                line.reason += m_words.changedSsnCovered(t->covered, grouped);
            // Made in steps, its room is up to twice its length: kept for
            // as long as the rows are, tens of thousands of them.
            line.reason.squeeze();
        }
        const ChangedSsnChoice choice = m_ask.chooseChangedSsns(rows).value_or(ChangedSsnChoice{});
        // A row answered both ways is answered neither.
        std::vector<char> same(size_t(asked.size()), 0), added(size_t(asked.size()), 0);
        for (const auto& [rows, marks] : {std::pair{&choice.samePerson, &same}, std::pair{&choice.newPerson, &added}})
            for (int i : *rows)
                if (i >= 0 && i < asked.size())
                    (*marks)[size_t(i)] = 1;
        std::vector<AskedChange> answers;
        answers.reserve(size_t(asked.size()));
        for (qsizetype i = 0; i < asked.size(); ++i) {
            const bool s = same.at(size_t(i)), a = added.at(size_t(i));
            answers.push_back({p.conflicts.all().at(asked.at(i)->conflict).storedKey,
                               ssnMatchKey(rows.at(i).ssn),
                               s && !a   ? AskedChange::Answer::Same
                                   : a && !s ? AskedChange::Answer::New
                                             : AskedChange::Answer::None});
        }
        // Stored only where the line's SSN is no one's on file once the
        // changes chosen are made.
        const std::vector<bool> held = ssnStillHeld(p.match.onFile(), answers);
        if (m_progress) {
            m_progress->setLabel(QStringLiteral("Storing the changed SSNs..."));
            m_progress->setTotal(asked.size());
            m_progress->setDone(0);
        }
        for (qsizetype i = 0; i < asked.size(); ++i) {
            if (!p.ok)
                break;
            if (m_progress && m_progress->cancelled())
                return false;
            const OfferedLine& o = *asked.at(i);
            const Conflict& c = p.conflicts.all().at(o.conflict);
            // The texts of someone an e-file carried or whose statement was
            // printed, for the words of the completion box.
            const auto wentOutTexts = [&]() {
                std::optional<ConflictTexts> t = p.conflicts.texts(c);
                if (!t) {
                    p.ok = false;
                    p.setAsideLost = true;
                }
                return t;
            };
            if (held.at(size_t(i))) {
                ++p.out.ssnStillHeld;
            } else if (answers.at(size_t(i)).answer == AskedChange::Answer::Same) {
                const int before = p.out.overwritten;
                m_store.overwrite(p, c);
                p.out.ssnChanged += p.out.overwritten - before;
                if (p.out.overwritten > before && (c.filed || c.printed)) {
                    const std::optional<ConflictTexts> t = wentOutTexts();
                    if (!t)
                        break;
                    if (!t->filedIn.isEmpty())
                        p.out.filed << m_words.filedSsnChanged(*t);
                    else if (t->printedRecord != PrintedRecord::None)
                        p.out.filed << m_words.printedSsnChanged(*t);
                }
            } else if (answers.at(size_t(i)).answer == AskedChange::Answer::New) {
                if (!readBack(o.held, p))
                    break;
                Record r;
                bool valid = o.held.valid;
                if (o.held.judged) {
                    LineState state;
                    state.wantReasons = false;
                    m_lines.apply(r, m_line, m_cuts, state, false);
                } else {
                    m_store.asNew(m_line, m_cuts, r, &valid); // a line of a group, answered so by a script
                }
                const int before = p.out.stored;
                m_store.storeNew(p, r, valid);
                if (p.out.stored > before && (c.filed || c.printed)) {
                    const std::optional<ConflictTexts> t = wentOutTexts();
                    if (!t)
                        break;
                    if (!t->filedIn.isEmpty())
                        p.out.filed << m_words.filedAddedAsNew(*t);
                    else if (t->printedRecord != PrintedRecord::None)
                        p.out.filed << m_words.printedAddedAsNew(*t);
                }
            } else {
                ++p.out.notChanged;
            }
            if (m_progress)
                m_progress->advance();
        }
        return !(m_progress && m_progress->cancelled());
    }

    // The rows of lines that give one another's SSNs, each group numbered
    // as asked and told in its words; a group of which one row is asked
    // (the others fitting someone with other lines) is none.
    void groupRows(QList<ChangedSsnRow>& rows, const std::vector<SsnGroup>& groups) const
    {
        QHash<int, QList<qsizetype>> of; // by the matcher's number
        QList<int> order;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const int g = rows.at(i).group;
            if (g < 0)
                continue;
            if (!of.contains(g))
                order << g;
            of[g] << i;
            rows[i].group = -1;
        }
        int number = 0;
        for (int g : std::as_const(order)) {
            // Told in line order, however the matcher found them.
            QList<qsizetype> members = of.value(g);
            if (members.size() < 2)
                continue;
            std::sort(members.begin(), members.end(),
                      [&](qsizetype a, qsizetype b) { return rows.at(a).line.line < rows.at(b).line.line; });
            QList<int> lines;
            QStringList names;
            for (qsizetype i : members) {
                lines << rows.at(i).line.line;
                names << rows.at(i).onFile;
            }
            const SsnGroup& group = groups.at(size_t(g));
            const QString words = m_words.changedSsnGroup(lines, names, group.closed)
                + (group.namesSwapped ? m_words.changedSsnGroupNamesSwapped() : QString());
            for (qsizetype i : members) {
                rows[i].group = number;
                rows[i].groupWords = words;
            }
            ++number;
        }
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

    // A step of the run after the reading, of `total` steps, shown in the
    // progress window.
    void startStep(const QString& label, qint64 total) const
    {
        if (!m_progress || total == 0)
            return;
        m_progress->setLabel(label);
        m_progress->setTotal(total);
        m_progress->setDone(0);
    }
    // One step on; false once the user cancelled.
    bool stepDone() const
    {
        if (!m_progress)
            return true;
        if (m_progress->cancelled())
            return false;
        m_progress->advance();
        return true;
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
    EmployeeStore<F> m_store;
    const EmployeeWords m_words{F::kind};
    ImportLine m_line;       // a held line read back; its memory serves the next
    QList<CutAmount> m_cuts;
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
