#pragma once
// What every form editor shares: the form in a scroll area above a button
// bar, controls made by name and reached through one name-to-control map, the
// modified mark driven only by the user's own edits, the Return key on the
// default button, red and black error text, the "Save before closing?"
// prompt, and the end of the window's life (report-back and deleteLater).
//
// The rules every editor keeps live here too, so the four windows behave the
// same: a changed record, new or stored, is never dropped without the
// Save / Don't Save / Cancel question (on closing, Cancel, Esc and before
// another record is shown); nothing is stored without a name; a stored state
// is matched to the state list or kept as it is; over-long stored texts are
// cut when the user leaves the field.
//
// A subclass builds its form into page() and its buttons into buttonBar(),
// fills the form (texts set by code never mark it modified), clears the mark
// with setModified(false), and implements saveForClose() and closed().

#include "app/EditorChoice.h"
#include "records/FormFamily.h"
#include "editors/forms/FormSnapshot.h"

#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>

class CompanyDatabase;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QScrollArea;

namespace fw {

class EditorBase : public QWidget, public ClosesBeforeSwitch {
    Q_OBJECT
public:
    // Answers of the close prompt, as the message box gives them.
    enum PromptAnswer { PromptSave = 2, PromptCancel = 8, PromptDiscard = 16 };
    // End codes of the window.
    static constexpr int SavedCode = 1234;
    static constexpr int CancelledCode = 1000;

    explicit EditorBase(const EditorChoice& choice = {}, QWidget* parent = nullptr);
    ~EditorBase() override;

    // --- the modified mark
    bool isModified() const { return m_modified; }
    void setModified(bool modified = true);

    // --- the controls, by object name
    QWidget* control(const QString& name) const { return m_controls.value(name); }
    template <class T>
    T* control(const QString& name) const
    {
        return qobject_cast<T*>(control(name));
    }
    QLineEdit* lineEdit(const QString& name) const;
    QCheckBox* checkBox(const QString& name) const;
    QComboBox* popUp(const QString& name) const;
    QPushButton* button(const QString& name) const;
    // Every registered name, in the order the controls were made.
    const QStringList& controlNames() const { return m_order; }

    // The texts and ticks of the registered fields, check boxes and pop-ups.
    FormSnapshot snapshot() const;
    // Puts a snapshot's entries into their controls (names it lacks are left
    // alone). Text set here never marks the window modified.
    void showSnapshot(const FormSnapshot& s);

    // --- error colouring: red text for a field that failed, black otherwise.
    // A mark a check set follows the user's changes until the next check:
    // the field turns black as soon as it holds a valid value (and red
    // again should it fail again), through failingControls.
    static void setFailed(QWidget* control, bool failed);
    static bool isShownFailed(const QWidget* control);
    static QColor failedColour();
    // White for a field in use, the window's background for one that is
    // locked or only shown.
    static void setInUseBackground(QLineEdit* field, bool inUse);
    static bool hasInUseBackground(const QLineEdit* field);

    // --- the Return key: the button that answers it (drawn as default);
    // nullptr gives it to none. A disabled button does not answer it.
    void setReturnButton(QPushButton* b);
    QPushButton* returnButton() const { return m_return; }

    // --- closing
    // The title of the close prompt box (each editor names its window).
    void setPromptTitle(const QString& title) { m_promptTitle = title; }
    // Asks "Save before closing?" while modified; answers true when the
    // window may close (nothing to save, No, or Yes with a save that stored).
    bool confirmClose();
    // The main window lets go of the company file: closes the window as its
    // close box does, the question saying that the file is being closed.
    bool closeBeforeSwitch() override;
    // The desktop session: the session manager's request to save asks about
    // the changes (Save stores them and closes the window, as the close
    // question's Save does; Don't Save leaves them in the window); the
    // session's end closes the window without asking or saving.
    bool holdsUnsavedChanges() override { return !m_finished && m_modified; }
    bool askBeforeSessionEnds() override;
    void closeAtSessionEnd() override;
    // Ends the window without asking: closes it, runs closed(code), refreshes
    // the main window and releases the window with deleteLater.
    void finish(int code);
    bool isFinished() const { return m_finished; }
    // Runs the window application-modally through the platform until finish().
    int runModal();
    // Asks "Save changes?" before another record replaces a modified one;
    // answers true when it may be shown (nothing to save, No, or a Yes whose
    // save stored).
    bool confirmMove();
    // The button Esc presses (the window's Cancel); with none Esc closes the
    // window through the close question.
    void setCancelButton(QPushButton* b) { m_cancel = b; }

    // --- reading and storing through the window's connection
    // Runs read() until it reads without a failed statement, or the user
    // gives up at the box that tells why (fw::readForWindow): what names the
    // record ("The employee"), cancelTo what Cancel does. A window whose
    // first read failed is not shown: it reads in its constructor through
    // readFirst, and the editor hooks drop it (shownIfLoaded).
    bool readRecords(const QString& what, const QString& cancelTo, const std::function<void()>& read);
    void readFirst(const QString& what, const std::function<void()>& read);
    bool loaded() const { return m_loaded; }
    // The window, or nullptr (the window deleted) when it could not read its
    // records.
    static QWidget* shownIfLoaded(EditorBase* window);
    // Runs write(); when it failed, says why (a lock, a full disk, a
    // read-only file) naming what was not stored ("The employee").
    bool storeOrTell(const QString& what, const std::function<bool()>& write);

    // --- the name rule: a record is stored only while `field` holds a name
    // that `valid` accepts and that is not blanks alone.
    void setNameRule(const QString& field, std::function<bool(const QString&)> valid, const QString& refusal);
    bool hasValidName() const;
    // Every storing path asks this first: false after telling the user why.
    bool nameAllowsStore();

    // --- the state pop-ups: the state list, with the entry that matches a
    // stored state selected (bare codes, names, other letter cases); a state
    // no entry matches is kept as an entry of its own and selected, so a save
    // stores it unchanged until the user picks another.
    static void showState(QComboBox* popup, const QString& stored);

    // A code field whose codes are all capitals (the offer and safe harbor
    // codes, the origin of the policy): lower case the user types or pastes
    // is taken in capitals, and shown so at once. Text set by code (a
    // stored record) is shown as it is stored.
    static void takeCapitals(QLineEdit* field);

    // Cuts a field's text to its first n characters when the user leaves the
    // field or presses Return in it. Text over the typing limit never counts
    // as acceptable input, so editingFinished would never come for it.
    static void cutOnLeaving(QLineEdit* field, int n);

signals:
    void modifiedChanged(bool modified);
    // A change the user made to one control (typing, a click, a choice).
    void edited(QWidget* control);
    void finishedWith(int code);

protected:
    // The form's content, inside the scroll area; and the bar below it.
    QWidget* page() const { return m_page; }
    QHBoxLayout* buttonBar() const { return m_buttonBar; }
    QScrollArea* scrollArea() const { return m_scroll; }

    // Control makers: set the object name, enter the map and track the
    // user's changes. A limit below 1 leaves the field unlimited.
    QLineEdit* addLineEdit(const QString& name, int limit, QWidget* parent);
    QCheckBox* addCheckBox(const QString& name, const QString& title, QWidget* parent);
    QComboBox* addPopUp(const QString& name, QWidget* parent);
    QPushButton* addButton(const QString& name, const QString& title, QWidget* parent);
    // Enters a control made elsewhere (its object name set) into the map and
    // tracks it as the makers do.
    void registerControl(QWidget* w);

    // Tab moves through the named controls in this order.
    void setTabChain(const QStringList& names);

    // The save the prompt's Yes runs; answers whether the record was stored.
    // A failed save has told the user why and keeps the window open.
    virtual bool saveForClose() = 0;
    // Runs once when the window ends, on every path: clear the main window's
    // reference here.
    virtual void closed(int code) { Q_UNUSED(code); }
    // A user change of one control; the default marks the window modified.
    virtual void userChanged(QWidget* control);
    // The controls the window's check colours red for the form as it stands
    // now: the same check on the window's snapshot and the same map as the
    // window's own colouring. A window without a check leaves its marks as
    // they are (the default).
    virtual QList<QWidget*> failingControls();

    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // The first show puts the window where this account left it last, and
    // fits it on its screen (fitOnScreen); hiding it remembers the place.
    // Opened for the first time, or left on another screen or at another
    // font, it takes the size its whole form wants at the program's font
    // (as far as the screen has room; the scroll area shows the rest), and
    // it grows so after a larger font while open.
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // --- report-back to the main window's session after a stored record:
    // the window lists the family again and chooses the record alone, by
    // its key; or, the records of a family changed, reads its list again.
    void reportRecipientSaved(int key, FormFamily family);
    void reportCompanySaved(int key, FormFamily family);
    void reportEmployersChanged(FormFamily family);
    void reportEmployeesChanged(FormFamily family);

    // What the main window handed this window when it opened it.
    const EditorChoice& choice() const { return m_choice; }
    // The company file the window was opened on, while that opening lasts
    // (nullptr after it ended: the window then reads and writes nothing),
    // and the key of the employer chosen when the window opened (-1 when none).
    CompanyDatabase* companyDb() const;
    int chosenEmployer() const { return m_choice.employer; }
    // The employees Next and Previous walk through: those the main window
    // lists, in its order (after its search and status filter); empty when
    // no main window lists any.
    QList<int> listedEmployees() const;
    // The employer windows: whether one opened on a stored employer colours
    // its faults at once (its main window's choice; none without a main
    // window), and the note that one of them closed, after which they do.
    bool checksEmployerOnOpening() const;
    void employerWindowClosed();

private:
    void track(QWidget* w);
    // After a user change: the marks the last check set, checked again.
    void followMarks();
    // The size for the whole form at the program's font, never below the
    // size the constructor gave, capped by the room on the screen.
    QSize wantedSize() const;

    EditorChoice m_choice;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_page = nullptr;
    QHBoxLayout* m_buttonBar = nullptr;
    QHash<QString, QWidget*> m_controls;
    QStringList m_order;
    QPointer<QPushButton> m_return;
    // The button that held Return when a Return reached a field, before the
    // field's own action could move it; and that key event.
    QPointer<QPushButton> m_returnAtPress;
    const QEvent* m_returnPress = nullptr;
    bool askToSave(const QString& caption, const QString& details, bool* saved);
    // ask shows the question and answers PromptSave, PromptDiscard or
    // PromptCancel.
    bool askToSave(const std::function<int()>& ask, bool* saved);

    QPointer<QPushButton> m_cancel;
    QString m_nameField;
    std::function<bool(const QString&)> m_nameValid;
    QString m_nameRefusal;
    QString m_promptTitle;
    bool m_modified = false;
    bool m_loaded = true;
    bool m_finished = false;
    bool m_fitted = false;
    bool m_growQueued = false;
    QSize m_smallest;
    bool m_inRun = false;
    bool m_savedOnClose = false;
    bool m_fileClosing = false; // asked by closeBeforeSwitch
    int m_endCode = CancelledCode;
};

} // namespace fw
