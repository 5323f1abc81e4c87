#pragma once
// The 1095-B window: one responsible individual's form with Part I, the
// sponsoring employer (Part II), the employer's issuer (Part III, shown only)
// and 18 covered individuals with their all-year and month boxes. Opened by
// the main window in new or edit mode (its EditorChoice); in edit mode Previous
// and Next step through the employer's 1095-B recipients.

#include "editors/common/EditorBase.h"
#include "editors/forms/RecipientGenForm.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class RecipientGenInfoDetails : public fw::EditorBase {
    Q_OBJECT
public:
    static QString windowTitleText() { return QStringLiteral("1095-B Recipient Details"); }

    explicit RecipientGenInfoDetails(const fw::EditorChoice& choice, QWidget* parent = nullptr);

    // Commands.
    void PrevEmp_Btn();
    void NextEmp_Btn();
    void Add_Emp_Btn();
    void UpdateEmp_Btn();
    void CancelEmp_Btn();
    // Validates and stores the recipient shown (Update), or a new one (Add);
    // false when nothing was stored and the window stays.
    bool Doupdate();
    bool addRecord();

    bool Validate(bool storeWhenValid = true);
    bool VerifySave();

    // Box and field actions.
    void UpdatingButtons();
    void SI_checkbox();
    void Sponcheckbox();
    void onclicking_address_not_inus_genrec_checkbox();
    void EmpGenState_A();
    void CovEmprState_A();
    void onclick1095link();
    void allYearClicked(int row);
    void monthClicked(int row);

    const RecipientGENInfo& theRecipient() const { return m_recipient; }
    const RecipientGENInfo1& theRecipient1() const { return m_sponsor; }
    const fw::gen::RecipientGenFlags& flags() const { return m_flags; }
    int currentIndex() const { return CurrentIndex; }

protected:
    bool saveForClose() override { return m_edit ? Doupdate() : addRecord(); }
    void userChanged(QWidget* control) override;

private:
    void build();
    QWidget* buildPartOne();
    QWidget* buildPartTwo();
    QWidget* buildPartThree();
    QWidget* buildPartFour();
    QLineEdit* addText(const QString& name, int limit);
    QCheckBox* addBox(const QString& name, const QString& title);

    void init();
    void EnableControls();
    void Clear_CheckBoxes();
    void RecipientInfoToView();
    void ViewToRecipientInfo();
    void ViewToRecipientInfo1();
    void RecipientInfoToView1();
    void CompanyInfoToView();
    void CompanyInfoToView1();
    void SponsoredEnable(bool self);
    void showSponsorSource();
    void showErrors();
    QList<QWidget*> failingControls() override;
    void changeStep();
    void setPartTwoEnabled(bool on);
    fw::gen::FormSnapshot snapshot() const;
    void showEntry(int index);
    // Reads the recipient of key and its sponsor row into m_read*; false
    // (the window unchanged) when they could not be read and the user gave up.
    bool readEntry(int key, const QString& cancelTo);
    QStringList tabOrder() const;
    // Update is on exactly while the window holds unsaved changes.
    void setUpdateOn(bool on);

    QLineEdit* text(const QString& name) const { return lineEdit(name); }
    QCheckBox* box(const QString& name) const { return checkBox(name); }

    QComboBox* State = nullptr;
    QLabel* instruc_1095b = nullptr;
    QPushButton* PrevEmp_P = nullptr;
    QPushButton* NextEmp_P = nullptr;
    QPushButton* Add_Emp_P = nullptr;
    QPushButton* UpdateEmp_P = nullptr;
    QPushButton* CancelEmp_P = nullptr;
    QPushButton* m_link = nullptr;

    RecipientGENInfo m_recipient;
    RecipientGENInfo1 m_sponsor;
    // The recipient and sponsor as read, and as the window gave them back when
    // they were shown: a save keeps every value the user did not change as
    // it was stored.
    RecipientGENInfo m_asRead, m_asShown;
    RecipientGENInfo1 m_sponsorAsRead, m_sponsorAsShown;
    void rememberShown();
    CompanyGENInfo m_company;
    // The recipient and sponsor rows as last read, before the window's own
    // values are taken into m_recipient and m_sponsor.
    RecipientGENInfo m_readRecipient;
    RecipientGENInfo1 m_readSponsor;
    QList<RecipientGENInfo> v_Recipient_Info;
    fw::gen::RecipientGenFlags m_flags;
    QStringList m_messages;
    int CurrentIndex = 0;
    int Button = 0;
    bool m_edit = false;
};
