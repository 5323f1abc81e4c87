#pragma once
// What the employee run stores, for both families: a new employee, and the
// employee on file a line would overwrite, held as it would be stored
// (ConflictList) until the user chooses, then written over. Each judged by
// the form's rules as stored, its failures listed. The run says which
// (EmployeeImport over LineMatching); this only reads and writes.

#include "import/ConflictList.h"
#include "import/CoveredSsnsOnFile.h"
#include "import/EmployeeLines.h"
#include "import/EmployeeWords.h"
#include "import/ImportOutcome.h"
#include "import/ImportReport.h"
#include "import/LineMatching.h"
#include "records/KeptEFiles.h"

#include <QHash>
#include <QList>
#include <QStringList>

class CompanyDatabase;

namespace fw::import {

// What the run has stored, held and listed so far.
struct Ledger {
    explicit Ledger(ImportOutcome& o) : out(o) {}
    ImportOutcome& out;
    ErrorList failures;
    ConflictList conflicts;
    bool ok = true;            // false once the database refused or a read failed: the run stops
    bool setAsideLost = false; // an overwrite's rows could not be read back
};

template <class F>
class EmployeeStore {
public:
    using Record = typename F::Record;

    EmployeeStore(CompanyDatabase& db, EmployeeLines<F>& lines, const ChosenColumns& columns, int employerKey);

    // The SSNs of the covered individuals on file, where the chosen columns
    // name or give covered individuals; false when the read failed.
    bool readCovered(const QList<int>& companies);

    // A line of an employee on file (`match`, found `by`) is applied over
    // the stored record, read without the fields of the chosen columns:
    // those hold what a fresh import of the line stores, also past the end
    // of a short line, and the columns not chosen keep their stored values;
    // the cells that give no value keep them too. Its failures and name are
    // those of the employee as it would be overwritten. Held in the
    // conflict list. `naming`: by SSN, how the line names the holder.
    // `holder`: for a changed SSN, the person on file who holds the line's
    // SSN now. False when the employee could not be read.
    bool hold(Ledger& l, const ImportLine& line, const QList<CutAmount>& cuts, const OnFile& match, FoundBy by,
              const Naming& naming = {}, const OnFile* holder = nullptr);
    // A line no one on file is, stored as a new employee: `r` and `state`
    // the line applied.
    bool storeAsNew(Ledger& l, const ImportLine& line, Record& r, LineState& state);
    // A new employee of the employer, counted as the completion box tells.
    bool storeNew(Ledger& l, Record& r, bool valid);
    // Writes a chosen conflict's employee over the one on file.
    void overwrite(Ledger& l, const Conflict& c);

    // The line applied to a new record, its reasons made while the list has room.
    void apply(Record& r, const ImportLine& line, const QList<CutAmount>& cuts, LineState& state) const
    {
        m_lines.apply(r, line, cuts, state, false);
    }
    // A held line as a new employee would be stored: its record, and what
    // the form's rules say of it ("" where they pass it).
    QString asNew(const ImportLine& line, const QList<CutAmount>& cuts, Record& r, bool* valid) const;
    // Lists a line as it would be stored and judges it: whether the form's
    // rules pass it.
    bool listed(Ledger& l, const EmployeeRow& who, const LineState& state, const Record& r);
    // A new employee takes no one's place on file, but a covered individual
    // of the line given another's SSN on file is told.
    void noteCoveredOfOthers(Ledger& l, const EmployeeRow& who, const Record& r);

    static void listFieldFailures(Ledger& l, const EmployeeRow& who, const LineState& state);
    // Every line also meets the form's rules, and the list names what they
    // find besides the line's own failures. The employee is marked
    // validated exactly when the rules pass the record as it is stored (a
    // new one as the line has it, one on file as it would be overwritten),
    // as print and E-File judge it. Once the list is full, only the verdict
    // is made.
    static bool rulesPass(Ledger& l, const EmployeeRow& who, const LineState& state, const Record& record);
    // A line's own checks make their reasons only while the list has room.
    static LineState lineState(const Ledger& l)
    {
        LineState state;
        state.wantReasons = !l.failures.full();
        return state;
    }

    const EmployeeWords& words() const { return m_words; }

private:
    // The birth date a line gives (the form's spelling), "" where it gives none.
    QString lineDob(const Record& applied, const QStringList& fields) const;
    // The e-file that carried a record on file, where one that may have
    // reached the tax authority did (not a test): "e-file submission 3
    // (…) as record 2"; "" where none did.
    QString filedIn(const Record& stored);
    // The kept e-file of the submission that last carried it, none where
    // none is kept (or only a test of that number).
    const fw::KeptEFile* lastFiledIn(const Record& stored);
    // What the record of someone an e-file carried was when filed.
    FiledRecord filedRecord(const Record& stored);
    bool coveredColumnsChosen() const;
    // The covered rows of `record` that give someone the SSN of another
    // covered individual on file. `owner`: the employee on file the line
    // would overwrite, -1 for a new one. `holder`: of a changed SSN, the
    // one on file who holds the line's SSN now. A read that fails stops
    // the run (l.ok).
    QList<CoveredApart> coveredApart(Ledger& l, const Record& record, int owner, const OnFile* holder = nullptr);
    // The fields that the chosen columns set, sorted: an employee on file
    // is read without them, so that they hold a new record's values where a
    // short line ends before their column.
    const QStringList& fieldsOfChosenColumns();

    CompanyDatabase& m_db;
    EmployeeLines<F>& m_lines;
    const ChosenColumns& m_columns;
    const qsizetype m_ssnColumn;
    const int m_employerKey;
    const EmployeeWords m_words{F::kind};
    Record m_over;   // the employee on file being overwritten; its memory serves the next
    Record m_stored; // an employee on file read whole
    QHash<int, QList<fw::KeptEFile>> m_keptEFiles; // by employer, read once someone e-filed asks
    // By kept e-file, read once a correction asks: whether each person's
    // form it kept was a correction.
    QHash<int, QHash<int, bool>> m_keptForms;
    CoveredSsnsOnFile m_covered; // who holds each covered individual's SSN on file
    Record m_holder; // the employee on file whose covered row holds an SSN a line gives
    int m_holderKey = -1;
    QStringList m_setFields;
};

} // namespace fw::import
