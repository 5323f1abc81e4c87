#pragma once
// The 1094-B employer window: the filer of the open company database with
// the issuer block every Form 1095-B of the filer shows. Opened by the main
// window in new or edit mode (its EditorChoice), one at a time.

#include "editors/common/EditorBase.h"
#include "editors/forms/CompanyGenForm.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CompanyGenInfoDetails : public fw::EditorBase {
    Q_OBJECT
public:
    static QString windowTitleText() { return QStringLiteral("1094-B Employer Details"); }

    explicit CompanyGenInfoDetails(const fw::EditorChoice& choice, QWidget* parent = nullptr);

    // Commands.
    void UpdateEmpr_Btn();
    void AddEmpr_Btn();
    void CancelCommand(); // the Cancel button

    // Checks the window (flags, colours, validated flag); a record that
    // passes and is on file is stored at once unless the caller stores it
    // itself right after.
    bool Validate(bool storeWhenValid = true);
    // After a failed Validate: the name box, then the error list; true when
    // the user chose to go on.
    bool VerifySave();
    // Add, Update and the Yes of the close question: the name rule, the
    // error list when a check fails, then the store (an insert for a new
    // employer); false when nothing was stored and the window stays.
    bool saveRecord();

    const CompanyGENInfo& theCompany() const { return m_company; }
    const decltype(fw::gen::CompanyGenCheck::flags)& flags() const { return m_flags; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool saveForClose() override { return saveRecord(); }
    void closed(int code) override;
    void userChanged(QWidget* control) override;

private:
    void build();
    void init();
    void CompanyInfoToView();
    void ViewToCompanyInfo();
    fw::gen::FormSnapshot snapshot() const;
    void showErrors();
    QList<QWidget*> failingControls() override;
    void markChanged();  // a keystroke within the limit
    void stateChanged(); // a state choice or the outside-the-US box
    void onclickingcheckbox_gen_comp();
    bool store(bool insert);
    // Update is on exactly while the window holds unsaved changes.
    void setUpdateOn(bool on);
    void makeReturnButton(QPushButton* b);

    QLineEdit* field(const QString& name) const { return lineEdit(name); }

    QComboBox* State_Province_txt = nullptr;
    QComboBox* Issuer_State_txt = nullptr;
    QCheckBox* AddressCheckbox_GenComp = nullptr;
    QPushButton* UpdateEmpr_P = nullptr;
    QPushButton* AddEmpr_P = nullptr;
    QPushButton* Cancel_B = nullptr;

    CompanyGENInfo m_company;
    // The employer as read, and as the window gave it back when it was shown:
    // a save keeps every value the user did not change as it was stored.
    CompanyGENInfo m_asRead, m_asShown;
    decltype(fw::gen::CompanyGenCheck::flags) m_flags;
    QStringList m_messages;
    int Button = 0;
    bool m_edit = false;
};

namespace fw::gen {
// Connects the B-family editors to the main window's editor hooks (the
// makers of the 1094-B and the 1095-B editor).
void installGenEditorHooks(EditorMaker& companyGen, EditorMaker& recipientGen);
} // namespace fw::gen
