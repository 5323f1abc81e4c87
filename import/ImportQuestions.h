#pragma once
// What an import run asks of its window. The window library answers through
// the platform's panels and the program's boxes; tests answer from a script.

#include "import/ImportFile.h"
#include "platform/Failure.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace fw {
class JobProgress;
}

namespace fw::import {

// A covered individual a line names whose SSN, as the line would store
// it, is another covered individual's on file: the sheet's name beside
// the one on file, and where that one stands.
struct CoveredApart {
    int row = 0;        // the line's covered row (1 to 18)
    QString name;       // as the line names them
    QString ssn;        // as the line would store it
    QString onFile;     // the one on file who holds that SSN
    int onFileRow = 0;  // their covered row on file
    QString onFileOf;   // the employee on file whose row it is, "" for the one the line is
};

// One row of the employee error list or conflict list: who (full name and
// the last four SSN digits, as the user finds them on paper) and why.
struct EmployeeRow {
    int line = 0;     // line number in the file
    QString name;     // "First Middle Last"
    QString ssnLast4; // "" when the line has no SSN
    QString field;    // the column's caption ("" where no one field is meant)
    QString reason;
    // No failure: it tells how a value was read (a ZIP or SSN taken as on
    // file, a line break in a quoted cell) and leaves the employee as the
    // other rows do.
    bool note = false;
    // In the conflict list: the person on file the line would overwrite,
    // and whether the line names someone else (another first and last
    // name) or gives a covered individual another's SSN on file (`covered`,
    // each shown under the line), so that it is shown apart and chosen
    // only row by row, never with every other row.
    QString onFile{};
    bool apart = false;
    QList<CoveredApart> covered{};
    // In the conflict list: the line changes what an e-file carried of the
    // one on file, so that a CORRECTED form would be due (its reason says what).
    bool filed = false;
    // The same of a statement that went out on paper: if it went out, a
    // CORRECTED form (and a transmittal counting it) would be due.
    bool printed = false;
};

// A line whose name is plainly one person on file whose own SSN the file
// no longer gives (or gives only on another person's line), and whose SSN
// is another: no one's on file, or one that another person on file gives
// up in the same file. That person with the SSN changed, or someone new.
struct ChangedSsnRow {
    EmployeeRow line;   // the line: its name, and why it is asked (reason)
    QString ssn;        // the line's SSN, whole
    QString onFile;     // the person on file
    QString onFileSsn;  // that person's SSN, whole ("" for none)
    // The e-file that carried that person, where one that may have reached
    // the tax authority did ("" for none): a changed SSN makes a CORRECTED
    // form due.
    QString filedIn{};
    // Else, where that person's statement went out on paper, what it was
    // ("a printed Form 1095-C", …), "" for none: a changed SSN makes a
    // CORRECTED form due if it went out.
    QString printed{};
    // Lines that give one another's SSNs on file (a sheet sorted without its
    // SSN column, an SSN column shifted, or a file that had them so) are
    // one group, asked as one: its number (-1 for a row of none), and its
    // words, the same for each of its rows: both readings, and what to
    // check before answering.
    int group = -1;
    QString groupWords{};
};
struct ChangedSsnChoice {
    QList<int> samePerson; // rows whose person on file takes the line's SSN
    QList<int> newPerson;  // rows added as new people
};

class ImportQuestions {
public:
    virtual ~ImportQuestions() = default;

    // The open panel for the kind of file; "" when the user cancelled.
    virtual QString chooseFile(Separator separator) = 0;
    // A box with one OK button.
    virtual void message(const QString& title, const QString& text) = 0;
    // A Yes/No box; answers true for Yes.
    virtual bool askYesNo(const QString& title, const QString& text, bool errorIcon) = 0;
    // A Yes/No question with a way out: Cancel, Esc and the close box
    // answer nothing, which stops the run with nothing stored. Stand-ins
    // ask it as askYesNo.
    virtual std::optional<bool> askYesNoOrCancel(const QString& title, const QString& text, bool errorIcon)
    {
        return askYesNo(title, text, errorIcon);
    }
    // A question whose Yes stops the run ("Do you want to cancel import
    // instead?"): true for Yes, and for Cancel, Esc and the close box, which
    // never let a run go on; false for No. Stand-ins ask it as askYesNo.
    virtual bool askToCancel(const QString& title, const QString& text, bool errorIcon)
    {
        return askYesNo(title, text, errorIcon);
    }
    // The employees whose values failed, one row per failing value; true
    // for Continue Anyway.
    virtual bool continueDespiteErrors(const QList<EmployeeRow>& rows) = 0;
    // The form error list under its default heading (employer imports).
    virtual bool continueEmployerErrors(const QStringList& names) = 0;
    // The first line of the file could be column headings or a person: the
    // question, with the line shown whole (its cells joined by " | ").
    // true: headings, the line is skipped; false: it is imported;
    // nothing: Cancel, nothing is imported.
    virtual std::optional<bool> firstLineIsHeadings(const QString& question, const QString& line) = 0;
    // A file that could not be made or written: what the run could not do,
    // and why (the window tells it by its reason, app/Teller.h; any other
    // asker in the same words, its advice with it).
    virtual void failed(const QString& title, const QString& what, const Failure& why)
    {
        message(title, fw::failureMessage(why, what));
    }
    // The platform's critical alert with one OK button.
    virtual void alert(const QString& title, const QString& text) { message(title, text); }
    // The conflict dialog: the rows chosen for overwriting after OK (indexes
    // into rows), nothing after Cancel or the close box. Rows marked apart
    // are chosen each on its own, never with the others at once.
    virtual std::optional<QList<int>> chooseConflicts(const QList<EmployeeRow>& rows) = 0;
    // Lines of the file that share an SSN, each shown whole (its cells in
    // the row's reason), grouped by SSN in the file's order, with the later
    // line of each group preselected: the rows whose lines are stored (of a
    // group, the last chosen; a group with none chosen stores none),
    // nothing after Cancel. Stand-ins that never meet such lines keep the
    // preselection.
    virtual std::optional<QList<int>> chooseDuplicateLines(const QList<EmployeeRow>& rows,
                                                           const QList<int>& preselected)
    {
        Q_UNUSED(rows);
        return preselected;
    }
    // Lines whose SSN is none a person holds and whose name fits someone on
    // file who cannot be told for certain (several of the name, another
    // birth date, another line of the name), each with why: the rows added
    // as new people (indexes into rows), the others left out; nothing after
    // Cancel or the close box, which adds none. Stand-ins that never meet
    // such lines add none.
    virtual std::optional<QList<int>> chooseLinesToAdd(const QList<EmployeeRow>& rows)
    {
        Q_UNUSED(rows);
        return QList<int>{};
    }
    // Lines whose name is one person's on file and whose SSN is another
    // (ChangedSsnRow): the rows (indexes
    // into rows) that are that person with the SSN changed, and those added
    // as new people; a row in neither is not imported. Nothing after Cancel
    // or the close box, which changes and adds none. Stand-ins that never
    // meet such lines change and add none.
    virtual std::optional<ChangedSsnChoice> chooseChangedSsns(const QList<ChangedSsnRow>& rows)
    {
        Q_UNUSED(rows);
        return std::nullopt;
    }
};

// Hands every question of a run working off the window's thread to the
// window's thread (through the job's progress) and waits for the answer.
class JobQuestions : public ImportQuestions {
public:
    JobQuestions(ImportQuestions& window, fw::JobProgress& progress) : m_window(window), m_progress(progress) {}

    QString chooseFile(Separator separator) override;
    void message(const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text, bool errorIcon) override;
    std::optional<bool> askYesNoOrCancel(const QString& title, const QString& text, bool errorIcon) override;
    bool askToCancel(const QString& title, const QString& text, bool errorIcon) override;
    bool continueDespiteErrors(const QList<EmployeeRow>& rows) override;
    bool continueEmployerErrors(const QStringList& names) override;
    std::optional<bool> firstLineIsHeadings(const QString& question, const QString& line) override;
    void alert(const QString& title, const QString& text) override;
    void failed(const QString& title, const QString& what, const Failure& why) override;
    std::optional<QList<int>> chooseConflicts(const QList<EmployeeRow>& rows) override;
    std::optional<QList<int>> chooseDuplicateLines(const QList<EmployeeRow>& rows,
                                                   const QList<int>& preselected) override;
    std::optional<QList<int>> chooseLinesToAdd(const QList<EmployeeRow>& rows) override;
    std::optional<ChangedSsnChoice> chooseChangedSsns(const QList<ChangedSsnRow>& rows) override;

private:
    ImportQuestions& m_window;
    fw::JobProgress& m_progress;
};

} // namespace fw::import
