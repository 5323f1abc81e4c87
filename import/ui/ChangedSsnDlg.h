#pragma once
// Lines of an employee import whose name is that of one person on file
// whose own SSN the file no longer gives as theirs, and whose SSN is no
// one's on file or one its holder gives up in the same file: for
// each the user says whether it is that person with the SSN changed (a
// digit corrected, an ITIN replaced by an SSN) or someone new; a line of
// neither is not imported. Each row shows the line's name and SSN whole
// beside the person on file and theirs, so that the change can be judged,
// and the answer chosen; the rows sort by any column, and the pane under
// them shows the current row's reason whole (a line of a group, its
// group's words after it). People an e-file carried are counted above the
// list and listed with that e-file (a list that scrolls, however many),
// since a changed SSN makes a CORRECTED form due for them. Lines that give one another's SSNs on file are one question:
// a row of the group with its lines under it, answered as one (the same
// people with their SSNs changed, or none of them); no line of it is a new
// person. A line that would also give a covered individual another's SSN
// on file is answered the same person or a new one only on its own, never
// with other rows. Cancel, Esc and the close box answer nothing. The
// dialog only collects the answers; the import does the writing.

#include "app/ModalWindow.h"
#include "import/ImportCaptions.h"
#include "import/ImportQuestions.h"

#include <QList>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class ChangedSsnDlg : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int OkCode = 1234;
    static constexpr int CancelCode = 1000; // also Esc and the close box

    explicit ChangedSsnDlg(QWidget* parent = nullptr,
                           const fw::import::People& people = fw::import::peopleOf(fw::import::ImportKind::AleEmployee));

    // The rows, each tied to its index in the caller's list however the
    // user sorts them; none answered yet.
    void setRows(const QList<fw::import::ChangedSsnRow>& rows);
    int run();
    // The answers as they stand.
    fw::import::ChangedSsnChoice choice() const;

    // The buttons: the selected rows (or the current one) answered so; a
    // group's row or any line of it answers the whole group (a group is
    // answered no new people); of several, a line giving a covered
    // individual another's SSN on file is left as it is for the same
    // person or a new one.
    void chooseSamePerson() { answer(Answer::SamePerson); }
    void chooseNewPerson() { answer(Answer::NewPerson); }
    void leaveOut() { answer(Answer::LeaveOut); }

private:
    enum class Answer { LeaveOut, SamePerson, NewPerson };
    void answer(Answer a);
    // One line's answer, kept and shown.
    void setAnswer(QTreeWidgetItem* line, Answer a);
    QString answerText(Answer a) const;
    // The rows the buttons answer: those selected, else the current one.
    QList<QTreeWidgetItem*> answered() const;
    // New is offered only where a row answered is of no group; the pane
    // says why it is not.
    void showAnswers();

    fw::import::People m_people;
    QList<Answer> m_answers; // by the caller's index
    QTreeWidget* m_table = nullptr;
    QLabel* m_filed = nullptr;          // how many an e-file carried, where any
    QListWidget* m_filedList = nullptr; // each of them, with the e-file
    QLabel* m_groups = nullptr;         // where lines are asked as a group
    QLabel* m_coveredApart = nullptr;   // where a line gives a covered individual another's SSN
    QPlainTextEdit* m_reason = nullptr; // the current row's reason, whole
    QString m_noNewForGroups;           // why a group's row or line offers no New
    QPushButton* m_same = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_leave = nullptr;
    QPushButton* m_ok = nullptr;
};
