#pragma once
// The 1094-C employer window: Part I with the designated government entity,
// Part II, Part III's monthly member information and Part IV's other members
// of the aggregated group, on three tabs. Rules, messages and transfers live
// in AleEmployerForm; this class holds the window's behaviour.

#include "editors/forms/AleEmployerForm.h"
#include "editors/common/EditorBase.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

class CompanyAleInfoDetails : public fw::EditorBase {
    Q_OBJECT
public:
    // Opens the employer the choice names (edit mode) or a new one.
    explicit CompanyAleInfoDetails(const fw::EditorChoice& choice, QWidget* parent = nullptr);

    const CompanyALEInfo& company() const { return theCompany; }
    const aleemployer::Flags& flags() const { return m_flags; }
    bool editMode() const { return m_editMode; }

    // The window's commands, as its buttons run them.
    void AddEmployer();
    void UpdateEmpr();
    void Cancel();

    // Runs the rules on the window; true when every rule passed (the record
    // has then been stored as validated when it is already on file, unless
    // storeVerdict is off: the caller stores it itself).
    bool Validate(bool storeVerdict = true);

protected:
    bool saveForClose() override;
    void closed(int code) override;
    void userChanged(QWidget* control) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildPartOne(QWidget* tab);
    void buildPartThree(QWidget* tab);
    void buildPartFour(QWidget* tab);
    void load();
    void LoadStates(const QString& name, const QString& stored);
    void InitializeValues();
    void ViewToCompanyInfo();
    void CompanyInfoToView();
    void showErrors();
    QList<QPair<QWidget*, int>> colouredControls() const;
    QList<QWidget*> failingControls() override;
    bool VerifySave();
    bool save();

    // Section boxes.
    void DesignCBAction();
    void IsAuthorized();
    void AggGrpCB();
    void onclicking_alecomp_addressnotus_checkbox();
    void EnableControls();
    void tab2controls(bool open);
    void tab3controls(bool open);
    void AggGrp12CBs(bool enabled);
    void setEntityEnabled(bool on);
    bool askDataLost(const QString& details);

    // Change marks on the buttons.
    void UpdatingButtons();
    void stateChoiceButtons();

    void setEnabled(const QString& name, bool on);
    void setTick(const QString& name, bool on);
    void setText(const QString& name, const QString& text);
    void setInUse(const QString& name, bool inUse);

    CompanyALEInfo theCompany;

    // The employer as read, and as the window gave it back when it was shown:

    // a save keeps every value the user did not change as it was stored.

    CompanyALEInfo m_asRead, m_asShown;

    bool m_shownRemembered = false;
    aleemployer::Flags m_flags;
    int Button = 0;
    bool m_editMode = false;

    QTabWidget* ALE_FrameTab = nullptr;
    QPlainTextEdit* ale_instruc = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* UpdateBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

// Connects the window to the main window's 1094-C employer editor hook,
// handed in.
void installAleEmployerEditorHook(fw::EditorMaker& makeEditor);
