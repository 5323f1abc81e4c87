#pragma once
// Who each line of an employee file is among the people on file. No
// database and no windows: a table of the people on file (PeopleOnFile)
// and what each line gives to tell who it is (LineFacts) in, decisions out.
// A line is found by its SSN; by its name (and birth date where both have
// one) where its SSN is no key, or no one's on file; where that depends on
// the other lines, it waits until every line is read (settle). The run
// acts on the decisions (EmployeeImport), the store holds and writes what
// they say (EmployeeStore), and the words tell them (EmployeeWords).

#include "import/PeopleOnFile.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace fw::import {

// What found the employee on file a line would overwrite: the line's SSN;
// its name (and birth date), the line without an SSN a person holds (the
// SSN on file kept), or with one no one on file holds where the employee
// has none (NameGivesSsn) or has one the file no longer gives (ChangedSsn:
// the same person with the SSN corrected, or a new one, the user says); its
// name where its SSN cell gives no SSN.
enum class FoundBy { Ssn, Name, NameGivesSsn, ChangedSsn, UnreadableSsn };

// What a line gives to tell who it is, as it would store it.
struct LineFacts {
    int row = 0;
    QString ssnKey;       // the match key of its SSN (ssnMatchKey), "" for none a person holds
    QString first, last;  // its first and last name
    QString dob;          // its birth date, "" for none
    bool givesFirst = false; // its first-name column gives a value
    bool givesLast = false;
};

// How a line names the one on file it is found to be: the holder of its
// SSN (names maybe the other way round), or someone else, plainly one
// other person on file (`named`) or not; or, of an SSN no one on file
// holds, that person whose first and last names it gives the other way
// round (`swapped`).
struct Naming {
    bool another = false;
    bool swapped = false;
    std::optional<OnFile> named{};
};
// Neither its first nor its last name the holder's (a name the line does
// not give is none of theirs: a full name chosen as the first name), or
// its first and last name another's on file (names sorted apart from their
// SSNs), is someone else. A name changed on one side (a married name) is
// the same person; the holder's first and last names the other way round
// are the holder, unless they are another's on file.
Naming nameOf(const PeopleOnFile& onFile, const LineFacts& line, const OnFile& holder);

// What a line is, as far as it can be told when it is read.
struct FirstLook {
    enum class Is {
        New,    // no one on file: a new employee
        OnFile, // the one on file `whom`, found `by`
        Listed, // left out, listed for `listed`, with those it fits
        Waits,  // which one it is waits for every line (LineMatcher::settle)
    };
    enum class Listed {
        None,
        SsnOfSeveral,      // several on file hold its SSN
        SeveralWithoutSsn, // an SSN no one holds, and several of its name on file have none
        UnreadableSsn,     // its SSN cell gives none, and the rest of it is no one on file for certain
    };
    Is is = Is::New;
    FoundBy by = FoundBy::Ssn;
    OnFile whom{};
    Naming naming{};       // by Ssn
    Listed listed = Listed::None;
    QList<OnFile> fits{};  // Listed: those it fits
};

// Why a line whose SSN tells nothing (or is no one's on file) is no one on
// file for certain: the words say it (EmployeeWords).
enum class Uncertain {
    Namesakes,        // its name fits several, or one born on another day, or another line fits the one
    SeveralAbsent,    // several of its name whose SSNs the file no longer gives
    SeveralOnOthersLines, // several of its name whose SSNs the file gives only on other people's lines
};

// A line that waited, once every line is read.
struct Settled {
    int held = -1; // the caller's number of the line
    int row = 0;
    enum class Is { New, OnFile, Uncertain };
    Is is = Is::New;
    // OnFile: the one on file and what found them. By Ssn, the SSN's
    // holder, the line naming someone else (shown apart); ChangedSsn, the
    // person its name is, with `holder` the one on file who holds the
    // line's SSN now where one does.
    FoundBy by = FoundBy::Ssn;
    OnFile whom{};
    std::optional<OnFile> holder{};
    Naming naming{};
    // ChangedSsn: the group of lines whose SSNs move among the same people
    // on file this line is one of (SsnGroup), -1 for none.
    int group = -1;
    // Uncertain: those of its name it may be, and why it cannot be told.
    Namesakes namesakes{};
    Uncertain why = Uncertain::Namesakes;
};

// Lines of changed SSNs that give one another's SSNs on file: each line's
// SSN is held on file by the person another line of the group is (a sheet
// sorted without its SSN column, an SSN column shifted, or a file that had
// them so). Which reading is right the lines cannot tell: they are asked
// as one.
struct SsnGroup {
    int lines = 0;
    // Every SSN of the group is one of the group's on file (a permutation,
    // as a sort gives); else one line gives an SSN no one holds (a shift's
    // end).
    bool closed = true;
    // Every line gives its SSN's holder's first and last names the other
    // way round (two on file each other's names reversed, the sheet's name
    // columns chosen the wrong way round): a further reading, in which
    // each line is the holder of its SSN.
    bool namesSwapped = false;
};

// A line asked in "SSNs Changed in the File", as the user answered it: the
// person on file its name is, its SSN's match key, and the answer.
struct AskedChange {
    enum class Answer { None, Same, New };
    int storedKey = -1;
    QString ssnKey;
    Answer answer = Answer::None;
};
// Which answered lines are not stored: those whose SSN stays someone's on
// file once the changes chosen are made (that one's own change not chosen,
// or not stored in turn), so that a change or a new person never gives one
// SSN to two.
std::vector<bool> ssnStillHeld(const PeopleOnFile& onFile, const std::vector<AskedChange>& asked);

// Whether a line found `by` to be someone on file, not chosen to overwrite
// them, may be someone new: only one found by its name alone (its SSN
// telling nothing), offered to be added; a line of the SSN on file, or
// whose SSN changed, is that one, left as it is.
bool newWhenNotChosen(FoundBy by);

// Lines of one file that share an SSN are one person: one of them is
// stored. Of each set, the one preselected: the last that can be stored
// (`storable`: it has a first name), else the last; -1 for none.
int preselectedOfShared(const QList<bool>& storable);

class LineMatcher {
public:
    explicit LineMatcher(const PeopleOnFile& onFile) : m_onFile(onFile) {}

    const PeopleOnFile& onFile() const { return m_onFile; }

    // A line whose SSN cell gives a value. `held`: the number the caller
    // keeps the line under should it wait.
    FirstLook look(const LineFacts& line, int held);
    // A line whose SSN cell gives no SSN a spreadsheet can give back
    // (`cell`, an error value or a number shown in scientific notation):
    // never a new employee; the one on file the rest of it names for
    // certain, or listed.
    FirstLook lookUnreadable(const LineFacts& line, const QString& cell);

    // Once every line is read: each line that waited, in the order the
    // lines waited for (those of a name someone whose SSN the file gives
    // elsewhere has; those of another's SSN that name someone else; those
    // whose SSN tells nothing), each decided.
    std::vector<Settled> settle();

    // The groups the settled lines are of, by their number.
    const std::vector<SsnGroup>& groups() const { return m_groups; }

    // How many lines fit the employee on file `key`, by SSN or by name, and
    // their rows in the file's order; once settled.
    int linesFitting(int key) const;
    QList<int> rowsFitting(int key) const;
    // The rows of the other lines that fit the one on file `key` beside
    // the line of row `row`; once settled.
    QList<int> otherRowsFitting(int key, int row) const;
    // Whether a line found `by` to be the one on file `key` is one of
    // several lines that fit that one, so that none of them overwrites it
    // (which is the person cannot be told). A line of a name alone is
    // settled so only where no other line fits (settle); once settled.
    bool sharedWithOtherLines(FoundBy by, int key) const;

private:
    struct Waiting {
        enum class Kind { ByName, LaterNamed, OtherNamed };
        Kind kind = Kind::ByName;
        int held = -1;
        int row = 0;
        Namesakes namesakes{};
        Uncertain why = Uncertain::Namesakes;
        // OtherNamed: the SSN's holder, and the one person its name is (their
        // keys, and their places among those on file: a line of a sheet
        // whose SSN column moved keeps no texts while it waits).
        int holder = -1, holderAt = -1;
        int named = -1, namedAt = -1;
        bool swapped = false; // LaterNamed: of the names the other way round
    };
    // Of the lines of a changed SSN settled, those that give one another's
    // SSNs on file, grouped (Settled::group).
    void groupMovedSsns(std::vector<Settled>& settled, const std::vector<std::pair<int, int>>& moves);
    void fits(int key, int row) { m_fitting.emplace_back(key, row); }
    // A line of an SSN no one on file holds, by the names `first` and
    // `last`: true where that decides it (`out`).
    bool lookByName(const LineFacts& line, const QString& first, const QString& last, bool swapped, int held,
                    FirstLook& out);
    void sortFitting();
    // Whether the file gives one on file no SSN as theirs: they hold none,
    // no line gives theirs, or only a line that names someone else does
    // (known once every line is read).
    bool ssnNotTheirs(const OnFile& f) const;
    auto fittingRange(int key) const;

    const PeopleOnFile& m_onFile;
    // The lines that fit each employee on file, as (its key, the line's
    // row) in the file's order, by SSN or by name: one line fitting one
    // employee overwrites it; no line of several fitting does. One pair a
    // line, not a list an employee.
    std::vector<std::pair<int, int>> m_fitting;
    // Those on file whose SSN a line gives that names someone else: a line
    // of the file gives each SSN once, so the sheet no longer gives it as
    // theirs.
    QSet<int> m_ssnOnOthersLine;
    // Whose SSN may change, each as often as a line asks so.
    QHash<int, int> m_changing;
    std::vector<Waiting> m_byName;     // an SSN that tells nothing: which one waits for every line
    std::vector<Waiting> m_laterNamed; // no one's SSN, of a name whose SSN the file gives (maybe elsewhere)
    std::vector<Waiting> m_otherNamed; // another's SSN, naming one other person on file plainly
    std::vector<SsnGroup> m_groups;
};

} // namespace fw::import
