#include "import/EmployeeStore.h"

#include "import/EmployeeFamilies.h"
#include "import/OverwriteRule.h"
#include "records/FiledStatements.h"
#include "records/KeptEFileKind.h"
#include "storage/company/CompanyDatabase.h"

namespace fw::import {

template <class F>
EmployeeStore<F>::EmployeeStore(CompanyDatabase& db, EmployeeLines<F>& lines, const ChosenColumns& columns,
                                int employerKey)
    : m_db(db), m_lines(lines), m_columns(columns), m_ssnColumn(columns.columnOf(kEmployeeSsnPosition)),
      m_employerKey(employerKey)
{
}

template <class F>
bool EmployeeStore<F>::readCovered(const QList<int>& companies)
{
    return !coveredColumnsChosen() || m_covered.read(m_db, F::family, companies);
}

template <class F>
bool EmployeeStore<F>::hold(Ledger& l, const ImportLine& line, const QList<CutAmount>& cuts, const OnFile& match,
                            FoundBy by, const Naming& naming, const OnFile* holder)
{
    Record& over = m_over;
    if (!F::readStored(m_db, match.key, fieldsOfChosenColumns(), over))
        return false;
    LineState state = lineState(l);
    m_lines.apply(over, line, cuts, state, true);
    forgetUnnamedCoveredRows(over, m_columns, line.fields, state);
    // A line that ends before its SSN column gives no SSN: the one on file
    // stays, as for an empty cell.
    if (m_ssnColumn >= line.fields.size())
        state.keepOnFile << kEmployeeSsnPosition;
    bool storedWhole = false;
    if (!state.keepOnFile.isEmpty() || holdsDroppedZeros(m_columns, line.fields)) {
        // Read whole only for such a line, which few are.
        if (!F::readStored(m_db, match.key, {}, m_stored))
            return false;
        storedWhole = true;
        keepWhatCellsCannotGive(over, m_stored, m_columns, line.fields, line.row, match.name, F::abroad(over), state);
    }
    const EmployeeRow who{line.row, fullName(over), lastFour(over.getSSN()), QString(), QString()};
    listFieldFailures(l, who, state);
    const bool valid = rulesPass(l, who, state, over);
    over.setValidated(valid);
    ConflictTexts texts{who, match.name, QString(), QString(), QString()};
    // Someone an e-file carried, whatever found them: what the line changes
    // from what was filed. Names the other way round: which are stored.
    // Someone whose statement went out on paper, the same, unless an
    // e-file told of them already.
    texts.filedIn = filedIn(over);
    texts.printedRecord =
        printedRecordOf(over.getPrinted(), over.getCorrected(), over.getVoided(), !texts.filedIn.isEmpty());
    const bool wentOut = !texts.filedIn.isEmpty() || texts.printedRecord != PrintedRecord::None;
    const bool swapped = (by == FoundBy::Ssn || by == FoundBy::ChangedSsn) && naming.swapped;
    if (wentOut || swapped) {
        if (!storedWhole && !F::readStored(m_db, match.key, {}, m_stored))
            return false;
        texts.changes = changedValues(m_stored, over, wentOut ? Compared::Form : Compared::Names);
        if (!texts.filedIn.isEmpty())
            texts.filedRecord = filedRecord(m_stored);
    }
    if (by == FoundBy::UnreadableSsn)
        texts.ssnCell = line.fields.at(m_ssnColumn).trimmed();
    if (by == FoundBy::ChangedSsn) {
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
    // Its covered individuals as it would store them: one given the SSN of
    // another on file would be stored over that one.
    texts.covered = coveredApart(l, over, match.key, holder);
    if (!l.ok)
        return false;
    Conflict& c = l.conflicts.add(F::encode(over), texts);
    c.valid = valid;
    c.storedKey = match.key;
    c.by = by;
    c.apart = by == FoundBy::Ssn && naming.another;
    c.namesSwapped = (by == FoundBy::Ssn || by == FoundBy::ChangedSsn) && naming.swapped;
    c.filed = !texts.filedIn.isEmpty();
    c.filedChanged = c.filed && !texts.changes.isEmpty();
    c.printed = texts.printedRecord != PrintedRecord::None;
    c.printedChanged = c.printed && !texts.changes.isEmpty();
    c.coveredApart = !texts.covered.isEmpty();
    return true;
}

template <class F>
bool EmployeeStore<F>::storeAsNew(Ledger& l, const ImportLine& line, Record& r, LineState& state)
{
    m_lines.noteShortZip(line, state);
    const EmployeeRow who{line.row, fullName(r), lastFour(r.getSSN()), QString(), QString()};
    const bool valid = listed(l, who, state, r);
    noteCoveredOfOthers(l, who, r);
    return l.ok && storeNew(l, r, valid);
}

template <class F>
bool EmployeeStore<F>::listed(Ledger& l, const EmployeeRow& who, const LineState& state, const Record& r)
{
    listFieldFailures(l, who, state);
    return rulesPass(l, who, state, r);
}

template <class F>
void EmployeeStore<F>::noteCoveredOfOthers(Ledger& l, const EmployeeRow& who, const Record& r)
{
    for (const CoveredApart& a : coveredApart(l, r, -1))
        l.failures.add(who, m_words.coveredSsnCaption(a.row), m_words.coveredOfOthersStored(who.line, a), true,
                       NoteCause::CoveredSsnOfAnotherStored);
}

template <class F>
bool EmployeeStore<F>::storeNew(Ledger& l, Record& r, bool valid)
{
    r.setCompany_FK(m_employerKey);
    r.setValidated(valid);
    l.ok = F::insert(m_db, r);
    if (l.ok) {
        ++l.out.stored;
        l.out.validated += valid ? 1 : 0;
    }
    return l.ok;
}

template <class F>
void EmployeeStore<F>::overwrite(Ledger& l, const Conflict& c)
{
    // Only what the file has columns for was replaced; the read and the
    // update are in the same transaction, so the record on file is still
    // the one the line was applied to.
    if (c.key != c.storedKey)
        return;
    const std::optional<CompanyDatabase::EncodedRecipient> rows = l.conflicts.encoded(c);
    if (!rows) {
        l.ok = false;
        l.setAsideLost = true;
        return;
    }
    l.out.validated += c.valid ? 1 : 0;
    l.ok = F::update(m_db, *rows);
    if (!l.ok)
        return;
    ++l.out.overwritten;
    if (!c.filedChanged && !c.printedChanged)
        return;
    // The box names whom a CORRECTED form is due for; those of a changed
    // SSN, in a sentence of their own.
    const std::optional<ConflictTexts> t = l.conflicts.texts(c);
    if (!t) {
        l.ok = false;
        l.setAsideLost = true;
        return;
    }
    const bool ownSentence = c.by == FoundBy::ChangedSsn || c.by == FoundBy::NameGivesSsn;
    if (c.filedChanged) {
        if (!ownSentence)
            l.out.filedChanged << EmployeeWords::filedPerson(*t);
        if (t->filedRecord == FiledRecord::Correction)
            l.out.correctionsTakenBack << EmployeeWords::filedPerson(*t);
        return;
    }
    if (!ownSentence)
        l.out.printedChanged << EmployeeWords::filedPerson(*t);
    if (t->printedRecord == PrintedRecord::Correction || t->printedRecord == PrintedRecord::CorrectionNotPrinted)
        l.out.printedCorrectionsTakenBack << EmployeeWords::filedPerson(*t);
}

template <class F>
QString EmployeeStore<F>::asNew(const ImportLine& line, const QList<CutAmount>& cuts, Record& r, bool* valid) const
{
    // The list where the user may add it tells this, since the error list
    // told the line as it would overwrite.
    LineState state;
    state.wantReasons = false;
    m_lines.apply(r, line, cuts, state, false);
    // Most pass: their messages are made only where they fail.
    *valid = F::editorPasses(r);
    return *valid ? QString() : m_words.asNewVerdict(F::editorFailures(r));
}

template <class F>
void EmployeeStore<F>::listFieldFailures(Ledger& l, const EmployeeRow& who, const LineState& state)
{
    for (const FieldFailure& f : state.failures)
        l.failures.add(who, captions(F::kind).value(f.position), f.reason);
    for (const FieldFailure& f : state.notes)
        l.failures.add(who, captions(F::kind).value(f.position), f.reason, true, f.cause);
}

template <class F>
bool EmployeeStore<F>::rulesPass(Ledger& l, const EmployeeRow& who, const LineState& state, const Record& record)
{
    // A cell that kept the value on file, or that the line's own checks
    // refused, is listed, and the mark says what the stored record is.
    if (l.failures.full()) {
        const bool pass = F::editorPasses(record);
        if (!pass || !state.failures.isEmpty())
            l.failures.unlisted(who.line);
        return pass;
    }
    const QStringList editor = F::editorFailures(record);
    for (const QString& message : editor)
        l.failures.add(who, QString(), message);
    return editor.isEmpty();
}

template <class F>
QString EmployeeStore<F>::lineDob(const Record& applied, const QStringList& fields) const
{
    return F::kind == ImportKind::GenEmployee && m_lines.gives(kGenBirthDatePosition, fields)
        ? storedDate(applied.getDOB())
        : QString();
}

template <class F>
const fw::KeptEFile* EmployeeStore<F>::lastFiledIn(const Record& stored)
{
    const int employer = stored.getCompany_FK();
    auto kept = m_keptEFiles.find(employer);
    if (kept == m_keptEFiles.end()) {
        QList<fw::KeptEFile> read;
        if (!m_db.readKeptEFiles(F::family, employer, read))
            read.clear(); // named by its number alone
        kept = m_keptEFiles.insert(employer, read);
    }
    const fw::KeptEFile* found = nullptr;
    for (const fw::KeptEFile& e : std::as_const(*kept))
        if (e.submission == stored.getSubmissionID() && fw::counts(e.kind, false))
            found = &e;
    return found;
}

template <class F>
QString EmployeeStore<F>::filedIn(const Record& stored)
{
    const fw::Filing f = fw::filingOf(stored.getFiled());
    // Unsure tells no filing at all.
    if (f == fw::Filing::Unsure || !fw::counts(f, false))
        return QString();
    const fw::KeptEFile* e = lastFiledIn(stored);
    const QString words = e ? fw::keptEFileWords(*e) : QStringLiteral("submission %1").arg(stored.getSubmissionID());
    return QStringLiteral("e-file %1 as record %2").arg(words).arg(stored.getRecordID());
}

template <class F>
FiledRecord EmployeeStore<F>::filedRecord(const Record& stored)
{
    if (!stored.getCorrected())
        return FiledRecord::Original;
    // Marked CORRECTED: a correction once the last e-file that carried it
    // carried it as one (its forms kept with it say; where they are not,
    // that it carried corrections); still to be filed where that e-file,
    // told, did not.
    const fw::KeptEFile* e = lastFiledIn(stored);
    if (!e || e->run == fw::KeptEFile::Run::Unknown)
        return FiledRecord::CorrectionUntold;
    if (e->run != fw::KeptEFile::Run::Correction && !e->carriesCorrections())
        return FiledRecord::CorrectionNotFiled;
    auto forms = m_keptForms.find(e->key);
    if (forms == m_keptForms.end()) {
        // By person, so that a re-import of everyone it carried looks each
        // up at once, never along the whole e-file.
        QList<fw::KeptForm> read;
        QHash<int, bool> corrected;
        if (m_db.readKeptForms(e->key, read)) // else told by the run's kind alone
            for (const fw::KeptForm& f : std::as_const(read))
                if (!corrected.contains(f.recipient))
                    corrected.insert(f.recipient, f.corrected);
        forms = m_keptForms.insert(e->key, corrected);
    }
    const auto form = forms->constFind(stored.getPK());
    if (form != forms->cend())
        return *form ? FiledRecord::Correction : FiledRecord::CorrectionNotFiled;
    return FiledRecord::Correction;
}

template <class F>
bool EmployeeStore<F>::coveredColumnsChosen() const
{
    for (int position : m_columns.positions())
        for (const QString& field : fieldsSetByColumn(F::kind, position))
            for (const char* stem : {"CName", "CLName", "SSN"})
                if (const qsizetype n = qsizetype(qstrlen(stem));
                    field.size() > n && field.startsWith(QLatin1String(stem)) && field.at(n).isDigit())
                    return true;
    return false;
}

template <class F>
QList<CoveredApart> EmployeeStore<F>::coveredApart(Ledger& l, const Record& record, int owner, const OnFile* holder)
{
    // A covered row given the line's own SSN, where the holder's row holds
    // it (each her own covered individual), is the change already asked,
    // not another's.
    const auto read = [&](int key) -> const Record* {
        if (m_holderKey == key)
            return &m_holder;
        m_holderKey = -1;
        if (!F::readStored(m_db, key, {}, m_holder)) {
            l.ok = false;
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
            const Record* holderRecord = read(f.holderOwner);
            f.what.onFileOf = holderRecord ? fullName(*holderRecord) : QString();
        }
        out << std::move(f.what);
    }
    return out;
}

template <class F>
const QStringList& EmployeeStore<F>::fieldsOfChosenColumns()
{
    if (m_setFields.isEmpty()) {
        for (int position : m_columns.positions())
            m_setFields += fieldsSetByColumn(F::kind, position);
        m_setFields.sort();
        m_setFields.removeDuplicates();
    }
    return m_setFields;
}

template class EmployeeStore<GenEmployeeFamily>;
template class EmployeeStore<AleEmployeeFamily>;

} // namespace fw::import
