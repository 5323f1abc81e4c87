#pragma once
// What the employee run says of who each line is: the reasons its error
// list gives, the rows of its questions (the lines to add, "SSNs Changed in
// the File") and the sentences of the completion box about e-filed people.
// Words only: LineMatching decides, the run asks and EmployeeStore stores.

#include "import/ConflictList.h"
#include "import/ImportCaptions.h"
#include "import/LineMatching.h"

#include <QList>
#include <QString>

namespace fw::import {

class EmployeeWords {
public:
    explicit EmployeeWords(ImportKind kind) : m_kind(kind), m_people(peopleOf(kind)) {}

    const People& people() const { return m_people; }
    // "Form 1095-C", the form the people of the family get.
    QString formName() const;
    // "Form 1094-C", the transmittal that counts the family's forms on paper.
    QString transmittalName() const;
    // The caption of the SSN column of the employee and of covered row k.
    QString ssnCaption() const;
    QString coveredSsnCaption(int k) const;

    // A line left out as it is read (FirstLook::Listed): why, with those it fits.
    QString listed(FirstLook::Listed why, const QList<OnFile>& fits) const;
    // A line whose SSN cell gives none a spreadsheet can give back (`cell`,
    // `scientific` for a number shown in scientific notation), fitting
    // `fits` on file, none for certain.
    QString unreadableSsn(int row, const QString& cell, bool scientific, const QList<OnFile>& fits) const;
    // What a line whose SSN cell is no key gives for an SSN (`cell`, the
    // cell's value, "" for none).
    static QString noSsn(const QString& cell);
    // Why a line is no one on file for certain: `why`, those it may be,
    // what its SSN cell gives (noSsn), its birth date, and the other rows
    // that fit the one it is certainly of its name.
    QString uncertain(Uncertain why, const Namesakes& n, const QString& noSsnWords, const QString& dob,
                      const QList<int>& otherRows) const;
    // The list's row of such a line, before the user chooses.
    QString uncertainListed(int row, const QString& reason) const;
    // The reason of a row of the lines the user may add.
    QString toAdd(const QString& reason) const;
    // A line of a name alone whose person on file the user did not choose to overwrite.
    QString notChosenToAdd(const QString& noSsnWords, const QString& storedName, const QString& verdict,
                           const QList<CoveredApart>& covered) const;
    // What the rules say of a held line as a new person ("" where they pass it).
    QString asNewVerdict(const QStringList& failing) const;

    // A new person's covered individual given another's SSN on file.
    QString coveredOfOthersStored(int row, const CoveredApart& a) const;
    // Covered individuals given another's SSN on file, in one sentence.
    static QString covered(const QList<CoveredApart>& covered);

    // The notes of a line held to overwrite, once every line is read: of a
    // covered individual given another's SSN; of another's name; of a
    // changed SSN; of several lines fitting one on file (`lines`, the others).
    QString coveredApartNote(const Conflict& c, const ConflictTexts& t) const;
    QString ssnOfAnotherName(const Conflict& c, const ConflictTexts& t) const;
    // `grouped`: a line of a group of moved SSNs, answered with its group.
    QString changedSsnNote(const Conflict& c, const ConflictTexts& t, bool grouped = false) const;
    QString unreadableShared(const ConflictTexts& t, const QString& lines) const;
    QString ssnShared(const ConflictTexts& t, const QString& lines) const;
    QString nameShared(const Conflict& c, const ConflictTexts& t, const QString& lines) const;

    // The reason of a row of "Employees Already on File": whom the line
    // fits and what choosing it stores; where the line gives the names
    // the other way round, the names stored; of someone an e-file carried,
    // what changes from what was filed and that a CORRECTED form will be due.
    QString conflictReason(const Conflict& c, const ConflictTexts& t) const;
    // Of someone an e-file carried whose values the line changes: what it
    // changes, what the filed record was, and the CORRECTED form due, as
    // the row of either window tells it (`chosen`: the answer that stores
    // the line, "chosen", "ticked" or "the same person").
    QString filedChanges(const ConflictTexts& t, const QString& chosen) const;
    // The same of someone whose statement went out on paper (printed, or
    // marked CORRECTED or VOID): what the line changes beside the values on
    // file, and that, if the statement went out, a CORRECTED form and a
    // transmittal counting it will be due; of a printed correction, that
    // the line takes back what it corrected.
    QString printedChanges(const ConflictTexts& t, const QString& chosen) const;
    // What went out on paper, "a printed Form 1095-C", for the window's list.
    QString printedAs(PrintedRecord p) const;

    // The reason of a row of "SSNs Changed in the File" (`verdict`: as a new
    // person; `swapped`: the line gives the person's first and last names
    // the other way round).
    // `grouped`: a line of a group, which is never added as a new person.
    QString changedSsnReason(const ConflictTexts& t, bool swapped, const QString& verdict, bool grouped = false) const;
    QString changedSsnCovered(const QList<CoveredApart>& covered, bool grouped = false) const;
    // What "SSNs Changed in the File" says of lines that give one another's
    // SSNs on file (SsnGroup): their lines and the people on file they are,
    // in the file's order; `closed` where every SSN of theirs is one of
    // theirs on file. Both readings, what to check, and that unanswered
    // nothing of theirs changes.
    QString changedSsnGroup(const QList<int>& lines, const QStringList& people, bool closed) const;
    // Said after it where every line of the group gives the holder of its
    // SSN with first and last names the other way round (SsnGroup::
    // namesSwapped): that reading too, and that unanswered it stays right.
    QString changedSsnGroupNamesSwapped() const;

    // The completion box's sentences about people an e-file carried.
    QString filedTookSsn(const ConflictTexts& t, int line) const;
    QString filedSsnChanged(const ConflictTexts& t) const;
    QString filedAddedAsNew(const ConflictTexts& t) const;
    // The same of people whose statement went out on paper.
    QString printedTookSsn(const ConflictTexts& t, int line) const;
    QString printedSsnChanged(const ConflictTexts& t) const;
    QString printedAddedAsNew(const ConflictTexts& t) const;
    // How the completion box names such a person: "Ann Lee (line 2)", by
    // the name stored, the one on file before beside it where it changed.
    static QString filedPerson(const ConflictTexts& t);

private:
    ImportKind m_kind;
    People m_people;
};

} // namespace fw::import
