#pragma once
// Lines of an employee import whose name is that of one person on file
// whose own SSN the file no longer gives as theirs, and whose SSN is no
// one's on file or one its holder gives up in the same file: for
// each the user says whether it is that person with the SSN changed (a
// digit corrected, an ITIN replaced by an SSN) or someone new; a line of
// neither is not imported. Each row shows the line's name and SSN whole
// beside the person on file and theirs, so that the change can be judged,
// and the answer chosen; the rows sort by any column. People an e-file
// carried are named above the list with that e-file, since a changed SSN
// makes a CORRECTED form due for them. A line that would also give a
// covered individual another's SSN on file is answered the same person or
// a new one only on its own, never with other rows. Lines that give one
// another's SSNs on file (ChangedSsnRow::group) are answered as one group:
// an answer to one of its rows is the answer of every row of it, and its
// words, both readings and what to check, are shown while one of its rows
// is the current one. Cancel, Esc and the close box answer nothing. The dialog only collects the answers; the
// import does the writing.

#include "app/ModalWindow.h"
#include "import/ImportCaptions.h"
#include "import/ImportQuestions.h"

#include <QList>

class QTreeWidget;
class QPushButton;
class QLabel;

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

    // The buttons: the selected rows (or the current one) answered so; of
    // several, a line giving a covered individual another's SSN on file
    // is left as it is for the same person or a new one.
    void chooseSamePerson() { answer(Answer::SamePerson); }
    void chooseNewPerson() { answer(Answer::NewPerson); }
    void leaveOut() { answer(Answer::LeaveOut); }

private:
    enum class Answer { LeaveOut, SamePerson, NewPerson };
    void answer(Answer a);
    QString answerText(Answer a) const;

    fw::import::People m_people;
    QList<Answer> m_answers; // by the caller's index
    QTreeWidget* m_table = nullptr;
    QLabel* m_filed = nullptr; // the people an e-file carried, where any
    QLabel* m_coveredApart = nullptr; // where a line gives a covered individual another's SSN
    QLabel* m_group = nullptr; // the words of the current row's group
    QList<QString> m_groupWords; // by group number
    QPushButton* m_same = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_leave = nullptr;
    QPushButton* m_ok = nullptr;
};
