#pragma once
// The employees already on file that an import's lines may be: found by the
// SSN a line holds, by name (and birth date) where it holds none a person
// holds, and, where its SSN cell gives none a spreadsheet can give back,
// only where the rest of the line leaves no doubt who it is.

#include "storage/company/CompanyDatabase.h"

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace fw::import {

// An employee on file, as a line is matched to it.
struct OnFile {
    int key = -1;
    QString name; // "First Middle Last"
    QString first, last;
    QString dob;  // the form's spelling, "" for none
    QString ssn;  // as stored
    int at = -1;  // its place among those on file (PeopleOnFile::at)
};

class SsnLines;

// Those on file of a line's first and last name, for a line whose SSN is
// no key (none, a placeholder, words, a part of one).
struct Namesakes {
    QList<OnFile> all;     // whatever SSN each holds
    QList<OnFile> fitting; // of those, each not born on another day than the line's
    // The line is that one for certain: one fits, and where others share
    // the name the birth dates are the same.
    bool certain = false;
};

class PeopleOnFile {
public:
    // `sheet`: the SSNs the file's people give, which outlive this.
    PeopleOnFile(QList<CompanyDatabase::RecipientOnFile> stored, const SsnLines& sheet);

    // Those whose SSN has the match key (ssnMatchKey), none when none.
    QList<OnFile> withSsn(const QString& key) const;
    // Whether anyone's SSN has the match key.
    bool holds(const QString& key) const;
    // Whether a line of the file gives the SSN this one on file holds (one
    // without an SSN a person holds has none the file gives).
    bool ssnInFile(const OnFile& f) const { return !std::binary_search(m_absent.cbegin(), m_absent.cend(), f.at); }
    // For a line whose SSN no one on file holds: those of the same first
    // and last name (and the same birth date where both have one) whose SSN
    // the file does not give: none a person holds, or one no line of the
    // file has any more (corrected, or an ITIN the person's SSN replaced).
    // One whose own SSN the file gives is another person.
    QList<OnFile> absentNamed(const QString& first, const QString& last, const QString& dob) const;
    // For a line whose SSN is no key: everyone of its name, whatever SSN
    // each holds, since the SSN typed in the program since, or the sheet's
    // placeholder, tells nothing.
    Namesakes namesakes(const QString& first, const QString& last, const QString& dob) const;
    // For a line whose SSN cell gives none (`cell`, a spreadsheet's error
    // value or a number shown in scientific notation): everyone of the same
    // first and last name and birth date where both have one, and, for such
    // a number, whose SSN it shows. The line is one of them for certain only
    // when exactly one fits.
    QList<OnFile> fittingUnreadableSsn(const QString& first, const QString& last, const QString& dob,
                                       const QString& cell) const;

    // The one at a place among those on file (OnFile::at).
    OnFile at(int place) const { return entry(place); }

    // "Ann Lee, Ann Lee (born 1980-01-02)", as the error list names them.
    static QString names(const QList<OnFile>& all);

private:
    // Those on file by name: (the name key's hash, position in m_stored),
    // sorted, those of one hash in the list's order; a name is compared
    // whole once its hash is found. No piece of memory for each name.
    using ByName = std::vector<std::pair<size_t, int>>;
    template <class Positions>
    ByName index(const Positions& positions) const;
    // The positions of those of the first and last name, in the list's order.
    QList<int> lookUp(const ByName& byName, const QString& first, const QString& last) const;
    OnFile entry(int at) const;
    // Everyone on file by first and last name, made when a line first asks.
    const ByName& byName() const;
    QList<OnFile> named(const ByName& byName, const QString& first, const QString& last, const QString& dob) const;

    // As read, in the list's order; each employee's OnFile is made when a
    // line fits it. A file of a large employer holds tens of thousands,
    // and every piece of memory kept for each of them is memory first
    // touched: the SSNs are found in one sorted array, the names in
    // another only once a line asks by name (whose SSN is no key, or no
    // one's on file, or names another than the SSN's holder).
    QList<CompanyDatabase::RecipientOnFile> m_stored;
    std::vector<std::pair<qint64, int>> m_bySsn; // the match key's number, position
    // Those whose SSN the file does not give, by position, in order; by
    // name once a line whose SSN no one on file holds asks.
    std::vector<int> m_absent;
    mutable std::optional<ByName> m_absentByName;
    mutable std::optional<ByName> m_byName;
};

// The line of each SSN seen so far in a file, held by number where the SSN
// is nine digits so that a file of many employees keeps its memory small.
class SsnLines {
public:
    // The earlier line of the SSN, or 0 when the SSN is new (it is then
    // noted with this line).
    int earlierLine(const QString& key, int line);
    // Whether a line of the file gives the SSN of this match key.
    bool holds(const QString& key) const;

private:
    QHash<qint64, int> m_digits;
    QHash<QString, int> m_other;
};

} // namespace fw::import
