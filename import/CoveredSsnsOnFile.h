#pragma once
// The SSNs the covered individuals on file hold, and who holds each: a
// line's covered row that gives someone the SSN of another covered
// individual on file, in the employee the line is or in another (an SSN
// column sorted alone, an SSN pasted a row off, two rows' SSNs exchanged),
// would store one person over another. Such a row is found here; the same
// person, by the name and birth date, is not (a child on file under both
// parents, a row moved, a name written with another case or accent or
// its first and last names the other way round).

#include "import/ImportQuestions.h"
#include "records/FormFamily.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class CompanyDatabase;

namespace fw::import {

class CoveredSsnsOnFile {
public:
    // Reads those of the employers' employees of the family; false when the
    // read failed.
    bool read(CompanyDatabase& db, fw::FormFamily family, const QList<int>& companies);

    // A covered row of a line whose SSN is another's on file, and the
    // employee on file whose row holds that one (-1 for the line's own,
    // else for the caller to name).
    struct Found {
        CoveredApart what;
        int holderOwner = -1;
    };
    // The named covered rows of `record` (the employee as the line would
    // store it) whose SSN is held on file only by others than the one the
    // row names. `owner`: the employee on file the line overwrites, -1 for
    // a new one. `stored` answers an employee on file read whole (null when
    // it cannot be read), asked only where a quick look cannot tell.
    template <class Record>
    QList<Found> apart(const Record& record, int owner,
                       const std::function<const Record*(int owner)>& stored) const;

private:
    // One covered individual on file who holds an SSN: 16 bytes each,
    // since a large employer's file holds hundreds of thousands. The name
    // is kept as a hash of its texts as stored: the same texts beside a
    // line's row without a birth date (one not given agrees with any) are
    // the same person at once; anything else is judged on the employee on
    // file read again.
    struct Holder {
        quint32 ssn = 0;  // the SSN's nine digits as a number
        quint32 name = 0; // hash of first name, U+001F, last name
        int owner = -1;
        int row = 0;
    };
    // Those of one employee.
    std::pair<const Holder*, const Holder*> ofOwner(int owner) const;
    // Those of one SSN, as positions in m_holders.
    std::pair<const quint32*, const quint32*> ofSsn(quint32 ssn) const;

    // By employee and row: a line finds its own employee's in one place,
    // which settles nearly every covered row of a file imported again.
    std::vector<Holder> m_holders;
    // By SSN, made when a line first needs someone else's.
    mutable std::vector<quint32> m_bySsn;
};

// The hash the holders' names are kept by, of a text's UTF-16 units.
quint32 coveredNameHash(QStringView first, QStringView last);

} // namespace fw::import
