#pragma once
// The lines of an employee import that would overwrite an employee on
// file, kept until the user chooses which do: the employee as each would
// be stored, encoded, and the conflict list that asks.

#include "import/ImportQuestions.h"
#include "platform/LargeBlocks.h"
#include "storage/company/CompanyDatabase.h"

#include <QList>
#include <deque>

namespace fw::import {

// A line that would overwrite an employee on file.
struct Conflict {
    // What found the employee: the line's SSN; its name (and birth date),
    // the line without an SSN a person holds (the SSN on file kept), or
    // with one no one on file holds where the employee has none
    // (NameGivesSsn); its name where its SSN cell gives no SSN.
    enum class By { Ssn, Name, NameGivesSsn, UnreadableSsn };
    int storedKey = -1;
    By by = By::Ssn;
    bool ambiguous = false; // another line fits its employee too: neither overwrites it
    EmployeeRow row;        // its reason is made for the conflict list, from the name on file
    QString storedName;
    QString ssnCell;        // By::UnreadableSsn: what the SSN cell reads
    bool valid = false;     // the overwritten employee passes every check
    // The employee as it would be stored, encoded: its key and employer,
    // and where its rows are kept and the size of each.
    int key = -1;
    int companyKey = -1;
    const char* at = nullptr;
    int sizes[3] = {0, 0, 0};
};

class ConflictList {
public:
    // A new conflict, holding the employee as it would be stored.
    Conflict& add(const CompanyDatabase::EncodedRecipient& rows);
    std::deque<Conflict>& all() { return m_all; }
    // Shows every conflict that is not ambiguous, each with what it fits,
    // and answers those the user chose, in the list's order (none after
    // Cancel); `listed` gets how many were shown.
    QList<const Conflict*> choose(ImportQuestions& ask, int* listed) const;
    // The employee's rows as kept, for the update.
    static CompanyDatabase::EncodedRecipient encoded(const Conflict& c);

private:
    std::deque<Conflict> m_all;
    // All conflicts' rows in a few large chunks: thousands of long-lived
    // pieces of a kilobyte or two would scatter the heap that each line's
    // checks allocate from, and one buffer that grows copies them all.
    fw::KeptBytes m_bytes;
};

} // namespace fw::import
