#pragma once
// The 1095-C employee window: one employee of the selected 1094-C employer,
// new or stored, with Previous and Next through the employer's employees.
// The form's rules live in AleEmployeeForm and AleEmployeeValidation; this
// class puts them on screen and runs the commands.

#include "editors/forms/AleEmployeeForm.h"
#include "editors/forms/AleEmployeeValidation.h"
#include "editors/common/EditorBase.h"
#include "records/CompanyALEInfo.h"
#include "records/FormFamily.h"
#include "records/RecipientALEInfo.h"

#include <QList>
#include <functional>
#include <optional>

class QPlainTextEdit;

class RecipientAleInfoDetails : public fw::EditorBase {
    Q_OBJECT
public:
    explicit RecipientAleInfoDetails(const fw::EditorChoice& choice, QWidget* parent = nullptr);
    ~RecipientAleInfoDetails() override;

    // What the window holds, for the main window and tests.
    const RecipientALEInfo& recipient() const { return theRecipient; }
    const ale::Flags& flags() const { return m_flags; }
    int currentIndex() const { return CurrentIndex; }
    bool isEditMode() const { return m_editMode; }
    // Keys of the navigation list, in its order.
    QList<int> navigationKeys() const;

    // --- commands (the buttons' actions)
    void AddBtn();
    void UpdateBtn();
    void Cancel();
    void PrevBtn();
    void NextBtn();
    void onclick1095cin();

    // Validates the window into the flags, colours the fields and sets the
    // record's validated mark.
    bool Validate();
    // Asks whether an invalid employee is saved anyway; false keeps the
    // window open.
    bool VerifySave();
    // The save of the close prompt and of Previous/Next.
    bool DoSave();

    // The web address of the form instructions.
    static QUrl instructionsUrl();

protected:
    bool saveForClose() override { return DoSave(); }
    // The grid's columns are measured again in the program's new font.
    void changeEvent(QEvent* e) override;

private:
    struct NavEntry {
        int key;
        std::optional<fw::FormFamily> family;
    };

    // Building, one part of the form each.
    void setupTop(QWidget* page);
    QWidget* setupEmployee();
    QWidget* setupEmployer();
    QWidget* setupPartTwo();
    QWidget* setupPartThree();
    void setupButtons();
    void wireActions();

    // Life cycle.
    void windowDidLoad();
    void loadRecords();
    void init();
    void SetNextKeyView();
    void SetFonttxt();
    void InitializeControls();
    void Clear_CheckBoxes();
    void EnableControls();

    // Transfers.
    void ViewToRecipientInfo();
    void RecipientInfoToView();
    void CompanyInfoToView();
    void showErrors();
    QList<QWidget*> failingControls() override;

    // Part II and Part III steps.
    void setGridMode(ale::GridMode mode, bool emptyLocked);
    void allStep();
    void monthStep();
    void modeButtonRefresh();
    void allBoxClicked(int row);
    void monthBoxClicked(int row);
    void onclicking_notus_checkbox_alerec();
    void showNotUsState(bool notUs);

    // Buttons follow the mode, the modified mark and the navigation.
    void refreshButtons();
    void setNavigation(bool prevOn, bool nextOn);
    bool showEmployee(int index);
    bool storeRecord(bool insert);
    // Add (insert) and Update: the error list if the form fails, the store,
    // the report-back and the end of the window.
    void saveAndFinish(bool insert);

    RecipientALEInfo theRecipient;
    // The record as read, and as the window gave it back when it was shown:
    // a save keeps every value the user did not change as it was stored.
    RecipientALEInfo m_asRead, m_asShown;
    void rememberShown();
    // The window's record with the untouched values as stored; whether it
    // differs from the stored record at all.
    bool takeWindowRecord();
    CompanyALEInfo theCompany;
    QList<NavEntry> m_nav;
    int CurrentIndex = 0;
    bool NextAndPrevious = false;
    ale::Flags m_flags;
    int Button = 0;
    bool m_editMode = false;
    bool m_busy = false;
    bool m_prevOn = false;
    bool m_nextOn = false;
    QPlainTextEdit* m_instructions = nullptr;
};

// Puts the window behind the main window's New, Edit and double-click on a
// 1095-C employee: the main window's editor hook of that kind, handed in.
void installAleEmployeeEditor(fw::EditorMaker& makeEditor);
