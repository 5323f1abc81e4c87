/*
 * Runs the window that enters a new employer or edits the stored one. The constructor builds the
 * widgets, then init fills them, with m_edit deciding between insert and update from there on.
 * Values travel between m_company and the widgets through a FormSnapshot, which the checks also
 * work on, so they judge what is on screen. Add and Update both go through saveRecord: check, name
 * rule, error list, restoring of untouched values, store, report. Buttons are switched off while
 * the error list is open, and the paths that stay in the window switch them on again.
 */
#include "editors/gen/CompanyGenInfoDetails.h"
#include "storage/company/CompanyDatabase.h"

#include "app/FormErrorDialog.h"
#include "editors/forms/FieldRules.h"
#include "app/LengthLimit.h"
#include "app/SharedState.h"
#include "editors/gen/GenEditorSupport.h"
#include "editors/gen/RecipientGenInfoDetails.h"
#include "records/Utils.h"
#include "storage/company/fwDatabase.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace fw::gen;
using namespace fw::gen::employer;

namespace {

// Maps a field's outlet name to its caption; built on the first call and shared afterwards.
// Employer and issuer fields share captions such as "EIN" because their group boxes tell them
// apart. build() looks captions up with value(), so a field without an entry gets an empty one.
const QHash<QString, QString>& labels()
{
    static const QHash<QString, QString> l = {
        {kName, QStringLiteral("Employer Name")},
        {QStringLiteral("EIN_text"), QStringLiteral("EIN")},
        {QStringLiteral("Fname_txt"), QStringLiteral("Contact First Name")},
        {kMiddleName, QStringLiteral("Contact Middle Name")},
        {QStringLiteral("Lname_txt"), QStringLiteral("Contact Last Name")},
        {QStringLiteral("Contact_Tel_no_txt"), QStringLiteral("Contact Telephone")},
        {QStringLiteral("Street_txt"), QStringLiteral("Street Address")},
        {QStringLiteral("City_town_txt"), QStringLiteral("City or Town")},
        {kNotUsState, QStringLiteral("State or Province")},
        {QStringLiteral("Country_txt"), QStringLiteral("Country")},
        {QStringLiteral("Zip_ForeignPostalCode_txt"), QStringLiteral("ZIP or Foreign Postal Code")},
        {QStringLiteral("Issuer_Name_txt"), QStringLiteral("Name")},
        {QStringLiteral("Issuer_EIN_txt"), QStringLiteral("EIN")},
        {QStringLiteral("Issuer_Contact_Telno_txt"), QStringLiteral("Contact Telephone")},
        {QStringLiteral("Issuer_Street_txt"), QStringLiteral("Street Address")},
        {QStringLiteral("Issuer_CityTown"), QStringLiteral("City or Town")},
        {QStringLiteral("Issuer_Country_txt"), QStringLiteral("Country")},
        {QStringLiteral("Issuer_ZipForeignPostalCode_txt"), QStringLiteral("ZIP or Foreign Postal Code")},
    };
    return l;
}

} // namespace

CompanyGenInfoDetails::CompanyGenInfoDetails(const fw::EditorChoice& choice, QWidget* parent)
    : fw::EditorBase(choice, parent)
{
    setObjectName(QStringLiteral("CompanyGenInfoDetails"));
    setWindowTitle(windowTitleText());
    setPromptTitle(windowTitleText());
    // The button pointers are null until this has run, so everything below depends on it coming
    // first.
    build();

    // As the window loads: Cancel on, every check passed, a new record, Add
    // the Return-key button and Update off.
    Cancel_B->setEnabled(true);
    // No check has run yet, so no field may count as failed.
    m_flags.fill(true);
    m_company = CompanyGENInfo();
    makeReturnButton(AddEmpr_P);
    setUpdateOn(false);
    setCancelButton(Cancel_B);
    setNameRule(kName, fw::rules::employerNamePresent, fw::rules::employerNameRefusal());
    init();
    // Comes last so that filling the window does not count as a change by the user.
    setModified(false);
}

// Switching on also marks the window as modified, but switching off leaves that mark alone, so
// saveRecord clears it itself. init enables the button directly for a stored employer, because
// Update is offered there without any change having been made.
void CompanyGenInfoDetails::setUpdateOn(bool on)
{
    UpdateEmpr_P->setEnabled(on);
    if (on)
        setModified(true);
}

void CompanyGenInfoDetails::makeReturnButton(QPushButton* b) { setReturnButton(b); }

void CompanyGenInfoDetails::build()
{
    auto* employerBox = new QGroupBox(QStringLiteral("Employer or Other Coverage Provider"), page());
    auto* issuerBox = new QGroupBox(QStringLiteral("Issuer or Other Coverage Provider (shown on every 1095-B)"), page());
    auto* employerForm = new QFormLayout(employerBox);
    auto* issuerForm = new QFormLayout(issuerBox);
    for (auto* f : {employerForm, issuerForm}) {
        f->setLabelAlignment(Qt::AlignRight);
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    }

    // The form's parent is its group box, so the pop-up lands in the employer or the issuer half
    // along with its row.
    auto addPopup = [this](const QString& name, QFormLayout* form) {
        auto* popup = addPopUp(name, form->parentWidget());
        popup->setMaxVisibleItems(20);
        form->addRow(QStringLiteral("State"), popup);
        return popup;
    };

    // The order of employerTextFields() is the order of the rows. The state pop-ups and the
    // outside-the-US box are not in that list and are slipped in just ahead of the field they
    // belong before.
    for (const EmployerTextField& f : employerTextFields()) {
        const bool issuer = f.outlet.startsWith(QLatin1String("Issuer_"));
        QFormLayout* form = issuer ? issuerForm : employerForm;
        if (f.outlet == kNotUsState) {
            State_Province_txt = addPopup(kStatePopup, form);
            AddressCheckbox_GenComp = addCheckBox(kNotUsBox, QStringLiteral("Address is outside the US"), employerBox);
            form->addRow(QString(), AddressCheckbox_GenComp);
        }
        if (f.outlet == QLatin1String("Issuer_Country_txt"))
            Issuer_State_txt = addPopup(kIssuerStatePopup, form);
        QLineEdit* edit = addLineEdit(f.outlet, f.limit, form->parentWidget());
        form->addRow(labels().value(f.outlet), edit);
        // A cut of 0 means the field has no cut on leaving.
        if (f.cut > 0)
            cutOnLeaving(edit, f.cut);
        // After the cut, so a phone typed with punctuation is tidied first.
        if (f.outlet == QLatin1String("Contact_Tel_no_txt") || f.outlet == QLatin1String("Issuer_Contact_Telno_txt"))
            fw::limitPhone(edit, f.limit);
    }

    Cancel_B = addButton(QStringLiteral("Cancel_B"), QStringLiteral("Cancel"), this);
    UpdateEmpr_P = addButton(QStringLiteral("UpdateEmpr_P"), QStringLiteral("Update"), this);
    AddEmpr_P = addButton(QStringLiteral("AddEmpr_P"), QStringLiteral("Add"), this);

    auto* parts = new QHBoxLayout;
    parts->addWidget(employerBox, 1);
    parts->addWidget(issuerBox, 1);
    parts->setAlignment(issuerBox, Qt::AlignTop);
    auto* layout = new QVBoxLayout(page());
    layout->addLayout(parts);
    layout->addStretch();
    buttonBar()->addStretch();
    buttonBar()->addWidget(Cancel_B);
    buttonBar()->addWidget(UpdateEmpr_P);
    buttonBar()->addWidget(AddEmpr_P);
    resize(920, 560);

    connect(UpdateEmpr_P, &QPushButton::clicked, this, &CompanyGenInfoDetails::UpdateEmpr_Btn);
    connect(AddEmpr_P, &QPushButton::clicked, this, &CompanyGenInfoDetails::AddEmpr_Btn);
    connect(Cancel_B, &QPushButton::clicked, this, &CompanyGenInfoDetails::CancelCommand);
    connect(AddressCheckbox_GenComp, &QCheckBox::clicked, this, &CompanyGenInfoDetails::onclickingcheckbox_gen_comp);
    // activated and clicked come from the user's action and not from setCurrentIndex or
    // setChecked, so showing a record does not mark the window as changed.
    connect(State_Province_txt, &QComboBox::activated, this, &CompanyGenInfoDetails::stateChanged);
    connect(Issuer_State_txt, &QComboBox::activated, this, &CompanyGenInfoDetails::stateChanged);
}

void CompanyGenInfoDetails::init()
{
    for (QComboBox* popup : {State_Province_txt, Issuer_State_txt})
        showState(popup, QString());
    // The blank window is copied into m_company and shown again, so a new employer starts from the
    // values an empty window stands for.
    ViewToCompanyInfo();
    CompanyInfoToView();

    const bool edit = choice().edit && choice().record >= 0;
    m_edit = edit;
    if (edit) {
        AddEmpr_P->setEnabled(false);
        const int key = choice().record;
        // When the read fails, loaded() is false and init stops before the baselines are taken or
        // anything is checked.
        readFirst(QStringLiteral("The employer"), [&] { m_company = companyDb()->getCompanyInfo(key); });
        if (!loaded())
            return;
        CompanyInfoToView();
        // Two baselines for the save: m_asRead holds the stored values, m_asShown the same values
        // after passing through the widgets. A value the widgets reshape then still counts as
        // untouched when the window gives it back in that same shape. Both must be taken before
        // Validate copies the window into m_company.
        m_asRead = m_company;
        m_asShown = m_company;
        snapshotToCompany(snapshot(), m_asShown);
        // Opening checks and colours; it stores nothing.
        if (checksEmployerOnOpening())
            Validate(false);
        // Unchanged, Update still checks the employer again and stores the verdict.
        UpdateEmpr_P->setEnabled(true);
    } else {
        AddEmpr_P->setEnabled(true);
        setUpdateOn(false);
    }
}

void CompanyGenInfoDetails::CompanyInfoToView()
{
    const FormSnapshot s = companyToSnapshot(m_company);
    const bool notUs = s.tick(kNotUsBox);
    AddressCheckbox_GenComp->setChecked(notUs);
    for (const EmployerTextField& f : employerTextFields())
        field(f.outlet)->setText(s.text(f.outlet));
    // An address outside the US uses the free text field and one inside uses the pop-up. The
    // unused one is disabled here, and the pop-up is also blanked.
    showState(State_Province_txt, notUs ? QString() : s.text(kStatePopup));
    State_Province_txt->setEnabled(!notUs);
    field(kNotUsState)->setEnabled(notUs);
    showState(Issuer_State_txt, s.text(kIssuerStatePopup));
}

// Reads the widgets without regard to whether they are enabled, so a disabled state field still
// contributes its text. onclickingcheckbox_gen_comp therefore empties the one it switches off.
FormSnapshot CompanyGenInfoDetails::snapshot() const
{
    FormSnapshot s;
    for (const EmployerTextField& f : employerTextFields())
        s.setText(f.outlet, field(f.outlet)->text());
    s.setTick(kNotUsBox, AddressCheckbox_GenComp->isChecked());
    s.setText(kStatePopup, State_Province_txt->currentText());
    s.setText(kIssuerStatePopup, Issuer_State_txt->currentText());
    return s;
}

void CompanyGenInfoDetails::ViewToCompanyInfo() { snapshotToCompany(snapshot(), m_company); }

// Paints from m_flags, the result of the last Validate, and also takes the colour off fields that
// now pass.
void CompanyGenInfoDetails::showErrors()
{
    for (const auto& [outlet, flag] : employerColouredFields())
        setFailed(field(outlet), !m_flags[flag]);
}

// Checks the window afresh instead of using m_flags, so a field corrected since the last Validate
// is no longer listed.
QList<QWidget*> CompanyGenInfoDetails::failingControls()
{
    const auto flags = companyGenFlags(snapshot());
    QList<QWidget*> out;
    for (const auto& [outlet, flag] : employerColouredFields())
        if (!flags[flag])
            out << field(outlet);
    return out;
}

bool CompanyGenInfoDetails::Validate(bool storeWhenValid)
{
    const CompanyGenCheck check = validateCompanyGen(snapshot());
    m_flags = check.flags;
    m_messages = check.messages;
    ViewToCompanyInfo();
    showErrors();
    // Set after the window's values were copied in, so the verdict belongs to the values it was
    // reached for.
    m_company.setValidated(check.passed());
    // A negative key means the employer is not on file yet, so there is no row to update.
    if (check.passed() && storeWhenValid && m_company.getPK() >= 0)
        store(false);
    return check.passed();
}

// The buttons stay off when the user goes on, because saveRecord then either closes the window or,
// after a failed store, switches them on again. Going back enables Cancel and whichever of Update
// and Add fits m_edit.
bool CompanyGenInfoDetails::VerifySave()
{
    FormErrorDialog dialog;
    dialog.geterrors(m_messages);
    for (QPushButton* b : {UpdateEmpr_P, AddEmpr_P, Cancel_B})
        b->setEnabled(false);
    if (dialog.run() == FormErrorDialog::CancelCode) {
        // Back in the window, its changes are still unsaved: Update stays
        // available for them.
        UpdateEmpr_P->setEnabled(m_edit);
        AddEmpr_P->setEnabled(!m_edit);
        Cancel_B->setEnabled(true);
    }
    return dialog.getbuttonSelection() == 1;
}

// Works on m_company itself and not on a copy, which is how saveRecord can report the key an
// insert assigned.
bool CompanyGenInfoDetails::store(bool insert)
{
    return storeOrTell(QStringLiteral("The employer"), [&] {
        CompanyDatabase* db = companyDb();
        return insert ? db->insertCompanyInfo(m_company) : db->updateCompanyInfo(m_company);
    });
}

void CompanyGenInfoDetails::userChanged(QWidget* control)
{
    // Boxes and pop-ups mark the window through their own actions.
    if (qobject_cast<QLineEdit*>(control))
        markChanged();
}

void CompanyGenInfoDetails::markChanged()
{
    setModified(true);
    // While a new employer is entered Add stays the default and Update off.
    if (!m_edit)
        return;
    setUpdateOn(true);
    makeReturnButton(UpdateEmpr_P);
}

// Does the work of markChanged for the pop-ups and the box, and also sets the Add button: off for
// an employer on file, on for a new one.
void CompanyGenInfoDetails::stateChanged()
{
    setModified(true);
    if (m_edit) {
        AddEmpr_P->setEnabled(false);
        setUpdateOn(true);
        makeReturnButton(UpdateEmpr_P);
    } else {
        AddEmpr_P->setEnabled(true);
        setUpdateOn(false);
    }
}

void CompanyGenInfoDetails::onclickingcheckbox_gen_comp()
{
    const bool notUs = AddressCheckbox_GenComp->isChecked();
    // The side being switched off is emptied as well, so a state chosen earlier is not stored
    // beside the other one. Index 0 is the pop-up's first entry.
    if (notUs) {
        State_Province_txt->setEnabled(false);
        State_Province_txt->setCurrentIndex(0);
        field(kNotUsState)->setEnabled(true);
    } else {
        State_Province_txt->setEnabled(true);
        field(kNotUsState)->clear();
        field(kNotUsState)->setEnabled(false);
    }
    stateChanged();
}

bool CompanyGenInfoDetails::saveRecord()
{
    // Passing false keeps Validate from storing, since the store follows below; otherwise a valid
    // employer on file would be written twice.
    const bool passed = Validate(false);
    // Asked after Validate, so the failing fields are coloured even when the name stops the save.
    // Unlike the other checks, the name rule cannot be passed by going on from the error list.
    if (!nameAllowsStore())
        return false;
    if (!passed) {
        Button = m_edit ? 3 : 2;
        if (!VerifySave())
            return false; // back in the window with its changes
    }
    // Held aside because the two steps below write over m_company, while the verdict to store is
    // the one just reached.
    const bool validated = m_company.getValidated();
    ViewToCompanyInfo();
    bool changed = true;
    if (m_edit) {
        // Only what the user changed is stored; nothing changed, nothing is written.
        fw::keepUnchanged(m_company, m_asShown, m_asRead);
        m_company.setValidated(validated);
        // The verdict is back in place before the comparison, so the record compared is the one
        // that would be stored. A new employer skips this block and changed stays true, so the
        // insert runs.
        changed = !fw::sameValues(m_company, m_asRead);
    }
    m_company.setValidated(validated);
    // Shows the record as it is about to be stored, including the values put back to their stored
    // form.
    CompanyInfoToView();
    // After a failed store the window stays open, so the buttons VerifySave may have switched off
    // have to come back.
    if (changed && !store(!m_edit)) {
        UpdateEmpr_P->setEnabled(m_edit);
        AddEmpr_P->setEnabled(!m_edit);
        Cancel_B->setEnabled(true);
        return false;
    }
    setUpdateOn(false);
    AddEmpr_P->setEnabled(false);
    setModified(false);
    // The employer becomes the only choice, under the key the insert gave it.
    reportCompanySaved(m_company.getPK(), fw::FormFamily::GEN);
    return true;
}

void CompanyGenInfoDetails::UpdateEmpr_Btn()
{
    if (saveRecord())
        finish(SavedCode);
}

void CompanyGenInfoDetails::AddEmpr_Btn()
{
    if (saveRecord())
        finish(SavedCode);
}

void CompanyGenInfoDetails::CancelCommand()
{
    employerWindowClosed();
    // False means the user stays, so Return goes to the button that saves in this mode.
    if (!confirmClose()) {
        makeReturnButton(m_edit ? UpdateEmpr_P : AddEmpr_P);
        return;
    }
    setUpdateOn(false);
    finish(CancelledCode);
}

void CompanyGenInfoDetails::closeEvent(QCloseEvent* e)
{
    // CancelCommand has already made this call by the time it finishes the window, so it is made
    // here only when the window is closed some other way.
    if (!isFinished())
        employerWindowClosed();
    fw::EditorBase::closeEvent(e);
}

// The exit code is ignored: the report goes out after a cancel as well as after a save.
void CompanyGenInfoDetails::closed(int)
{
    reportEmployersChanged(fw::FormFamily::GEN);
}

namespace fw::gen {

// Fills the two makers the main window calls to open an editor. Each new window goes through
// shownIfLoaded, because a constructor can stop early when its record could not be read.
void installGenEditorHooks(EditorMaker& companyGen, EditorMaker& recipientGen)
{
    companyGen = [](const EditorChoice& choice) { return EditorBase::shownIfLoaded(new CompanyGenInfoDetails(choice)); };
    recipientGen = [](const EditorChoice& choice) {
        return EditorBase::shownIfLoaded(new RecipientGenInfoDetails(choice));
    };
}

} // namespace fw::gen
