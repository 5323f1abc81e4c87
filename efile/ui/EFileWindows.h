#pragma once
// The small windows of electronic filing: the how-to window with its links to
// the tax authority's pages, the test-company prompt of the e-file run, and
// two windows no command opens (the offer-of-coverage warning and a small
// e-file window), kept with their result codes.

#include "app/ModalWindow.h"
#include "efile/CheckFindings.h"
#include "records/KeptEFiles.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class CheckLinesModel;

class HowToEFile : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int CloseCode = 10000;
    explicit HowToEFile(QWidget* parent = nullptr);

    void Form_4419();
    void Create_FIRE();
    void Login_FIRE();
    void Send_TestFile();
    void HowEFile_Close();

private:
    static void open(const QString& url);
};

// What the e-file run's check found, in two lists: problems (who, which
// field, what is wrong; the person is left out unless corrected) and notes
// (a value filed changed, the change named; nothing left out). Blocked:
// nothing can be filed and its only button, Close, ends the run. CanGoOn:
// Cancel, or Continue Anyway to file what can be filed. The texts name
// employees (1095-C) or recipients (1095-B).
class EFileCheckList : public ModalWindow {
    Q_OBJECT
public:
    enum Mode { Blocked, CanGoOn };
    static constexpr int CancelCode = 1000;
    static constexpr int ContinueCode = 1234;
    EFileCheckList(Mode mode, bool employees, QWidget* parent = nullptr);
    void setLists(const QStringList& problems, const QStringList& notes);
    // The check's lists as it keeps them (bounded: each person named and
    // counted, lines capped), after the lines that stop the run.
    void setFindings(const QStringList& blocking, const fw::efile::Findings& problems,
                     const fw::efile::Findings& notes);
    // The run carries the corrected Form 1094-C alone, no form of a person:
    // the caption speaks of it, not of people selected.
    void setTransmittalAlone(bool alone) { m_transmittalAlone = alone; }

    // The lines a list shows, joined by line breaks ("ErrorView", "NoteView").
    QString shownText(const QString& list) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTexts(fw::efile::FindingLines problems, fw::efile::FindingLines notes, const QString& counts);
    void widenToLines();

    Mode m_mode;
    QString m_people;
    bool m_transmittalAlone = false;
    QLabel* m_caption = nullptr;
    QLabel* m_problemHeading = nullptr;
    QLabel* m_noteHeading = nullptr;
    // Lists, not text boxes: a check of 200,000 people lists as many lines,
    // which a list draws only where shown.
    QListView* m_problems = nullptr;
    QListView* m_notes = nullptr;
    CheckLinesModel* m_problemLines = nullptr;
    CheckLinesModel* m_noteLines = nullptr;
    bool m_rewrapPosted = false;
};

// Which earlier e-file of the employer the Original Receipt ID typed is of,
// where the program cannot tell (fw::efile::EarlierEFile::State::Choose):
// the question, the e-files it may be, Cancel (writes nothing) and Name
// This E-File, which a chosen row enables.
class EarlierEFileChoice : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int CancelCode = 1000; // also Esc and the close box
    static constexpr int NameCode = 1234;
    EarlierEFileChoice(const QString& question, const QList<fw::KeptEFile>& choices, QWidget* parent = nullptr);
    // The key of the e-file named; -1 until one is.
    int chosen() const { return m_chosen; }

private:
    QList<fw::KeptEFile> m_choices;
    int m_chosen = -1;
    QListWidget* m_list = nullptr;
    QPushButton* m_name = nullptr;
};

class TestFileComp : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int OkCode = 1000;
    static constexpr int CancelCode = 1001; // also Esc and the close box
    static constexpr int MaxLength = 30;
    explicit TestFileComp(QWidget* parent = nullptr);

    void windowDidLoad();
    void controlTextDidChange();
    void onclikedok();
    // The name OK accepted; empty until then.
    const QString& name() const { return m_accepted; }

private:
    QString m_accepted;
    QLineEdit* m_name = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

class InfoEfile : public ModalWindow {
    Q_OBJECT
public:
    explicit InfoEfile(QWidget* parent = nullptr);

    void LoadData();
    void Ok_Btn();
    void Cancel_Btn();
    int getbuttonSelection() const { return m_buttonSelection; }
    void geterrors(const QStringList& errors) { m_errorString = errors; }
    void caption() {}

private:
    int m_buttonSelection = 0;
    QStringList m_errorString;
    QPlainTextEdit* m_view = nullptr;
};

class EFileFrame : public ModalWindow {
    Q_OBJECT
public:
    explicit EFileFrame(QWidget* parent = nullptr);
    void CreateEFile_A() { endModal(1234); }
    void Cancel_A() { endModal(1010); }
    void HowToFile_A() {}
};
