#pragma once
// The lines of an employee import that would overwrite an employee on
// file, kept until the user chooses which do: the employee as each would
// be stored, encoded, what the lists say of it, and the conflict list that
// asks.

#include "import/ImportQuestions.h"
#include "import/LineMatching.h"
#include "import/ValueChanges.h"
#include "platform/SpilledBytes.h"
#include "storage/company/CompanyDatabase.h"

#include <QList>
#include <deque>
#include <optional>

namespace fw::import {

class EmployeeWords;

// What the record on file of someone an e-file carried was when filed, as
// far as the company file tells: a form as first filed, or one marked
// CORRECTED whose correction the last e-file that carried it filed, did
// not file (it is still to be filed), or may have filed (an e-file kept by
// an earlier version, which did not keep what kind of run it was).
enum class FiledRecord { Original, Correction, CorrectionNotFiled, CorrectionUntold };

// What went out on paper of the record on file: nothing told (never
// printed nor marked, or carried by an e-file that may have been filed,
// which is told as filed), a statement printed, a printed correction, a
// correction not yet printed (a statement went out before it), or one
// marked VOID (a statement went out before it too).
enum class PrintedRecord { None, Original, Correction, CorrectionNotPrinted, Voided };

// The rule, from the record's marks and whether an e-file told of it.
inline PrintedRecord printedRecordOf(bool printed, bool corrected, bool voided, bool toldAsFiled)
{
    if (toldAsFiled)
        return PrintedRecord::None;
    if (voided)
        return PrintedRecord::Voided;
    if (corrected)
        return printed ? PrintedRecord::Correction : PrintedRecord::CorrectionNotPrinted;
    return printed ? PrintedRecord::Original : PrintedRecord::None;
}

// A line that would overwrite an employee on file. Its texts and the
// employee's rows are set aside (see ConflictList): an overwrite of every
// employee of a large employer holds one of these for each until the user
// has chosen.
struct Conflict {
    using By = FoundBy; // what found the employee
    int storedKey = -1;
    By by = By::Ssn;
    bool ambiguous = false; // another line fits its employee too: neither overwrites it
    // By SSN, but the line names someone else (another first and last
    // name, or another employee's on file): shown apart, overwritten only
    // where the user chooses its row itself.
    bool apart = false;
    // The line gives the first and last names of the one on file the other
    // way round: by SSN, the holder; of a changed SSN, the person it is.
    bool namesSwapped = false;
    // The line gives a covered individual the SSN of another covered
    // individual on file (ConflictTexts::covered): shown apart too.
    bool coveredApart = false;
    bool valid = false;     // the overwritten employee passes every check
    // The employee on file was carried by an e-file that may have reached
    // the tax authority (ConflictTexts::filedIn says which).
    bool filed = false;
    // Of those, the line changes values on file (ConflictTexts::changes):
    // overwritten, a CORRECTED form is due.
    bool filedChanged = false;
    // The same of a statement that went out on paper (ConflictTexts::
    // printedRecord says what), never of one an e-file carried.
    bool printed = false;
    bool printedChanged = false;
    int line = 0;           // the line's number in the file
    // The employee as it would be stored, encoded: its key and employer,
    // and where its rows are kept and the size of each.
    int key = -1;
    int companyKey = -1;
    fw::SpilledBytes::Piece rows;
    int sizes[3] = {0, 0, 0};
    fw::SpilledBytes::Piece texts; // ConflictTexts
};

// What the error list and the conflict list say of a conflict.
struct ConflictTexts {
    EmployeeRow row;    // the line as it would overwrite (its reason is made for the conflict list)
    QString storedName; // the employee on file
    QString ssnCell;    // By::UnreadableSsn: what the SSN cell reads
    QString lineSsn;    // By::ChangedSsn: the line's SSN and the one on file, whole
    QString storedSsn;
    // By::ChangedSsn: the person on file who holds the line's SSN now
    // (whose own SSN changes in the same file), "" where no one does; and
    // the birth dates where they differ, the one on file corrected.
    QString ssnHolder{};
    QString lineDob{};
    QString storedDob{};
    // The e-file that carried the employee on file, in the words the user
    // knows it by; "" where none that may have been filed did.
    QString filedIn{};
    QList<CoveredApart> covered{}; // its covered individuals given another's SSN on file
    // What overwriting changes in the values on file: of someone an e-file
    // carried, every value of the form (what the company file holds is what
    // was last filed unless changed since: no copy of a filed form is kept),
    // and what that record was; else, of names the other way round, the
    // names stored.
    QList<ValueChange> changes{};
    FiledRecord filedRecord = FiledRecord::Original;
    // Of a statement that went out on paper, what it was; `changes` then
    // holds every value of the form, as for someone e-filed.
    PrintedRecord printedRecord = PrintedRecord::None;
};

class ConflictList {
public:
    // A new conflict of the line row.line, holding the employee as it would
    // be stored and its texts.
    Conflict& add(const CompanyDatabase::EncodedRecipient& rows, const ConflictTexts& texts);
    std::deque<Conflict>& all() { return m_all; }
    // A conflict's texts; nullopt when they could not be read back.
    std::optional<ConflictTexts> texts(const Conflict& c);
    // Shows every conflict that is not ambiguous (those of a changed SSN
    // are asked apart), each with what it fits in the words of `words`, and
    // answers those the user chose, in the list's order (none after
    // Cancel); `listed` gets how many were shown. Nullopt when the texts to
    // show could not be read back. The rows are made under `progress` (when
    // given), whose Cancel asks nothing and chooses none.
    std::optional<QList<const Conflict*>> choose(ImportQuestions& ask, const EmployeeWords& words, int* listed,
                                                 fw::JobProgress* progress = nullptr);
    // The employee's rows as kept, for the update, valid until the next
    // call; nullopt when they could not be read back.
    std::optional<CompanyDatabase::EncodedRecipient> encoded(const Conflict& c);

private:
    std::deque<Conflict> m_all;
    // The conflicts' rows and texts, set aside outside the process's
    // memory: a kilobyte or two each, most of what an overwrite of many
    // employees would hold, memory first touched (see SpilledBytes). Two
    // sets, so that the list shown reads the texts alone.
    fw::SpilledBytes m_rows;
    fw::SpilledBytes m_texts;
    QByteArray m_joined; // a conflict's rows or texts as one piece, its room used again
};

} // namespace fw::import
