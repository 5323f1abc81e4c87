/*
 * Builds the three-tab 1094-C employer window, fills it from a blank or stored record and writes
 * the user's changes back. Controls are found by object name, and a form snapshot carries values
 * between them and theCompany, so a name used when building must match the one used by the
 * transfer, section and validation code. The constructor builds the controls and then calls load;
 * after that, clicks on the section boxes open, lock or clear their parts. Add, Update and the
 * close prompt share save, which validates, asks about failures, merges untouched values back from
 * the record as read, and then stores. m_flags holds the last verdict for each slot and drives the
 * field colours and the error list.
 */
#include "editors/ale_employer/CompanyAleInfoDetails.h"
#include "storage/company/CompanyDatabase.h"

#include "app/FormErrorDialog.h"
#include "editors/forms/FieldRules.h"
#include "app/LengthLimit.h"
#include "app/ScreenFit.h"
#include "app/SharedState.h"
#include "platform/qt/FixedPitchFont.h"
#include "records/Utils.h"
#include "storage/company/fwDatabase.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace aleemployer;

namespace {
const QString kNotUs = QStringLiteral("Address_notus_alecomp_check");
const QString kFreeState = QStringLiteral("state_not_in_us_aleComp");
const QStringList kRowTitles = {"23  All 12 Months", "24  January", "25  February", "26  March",  "27  April",
                                "28  May",          "29  June",    "30  July",     "31  August", "32  September",
                                "33  October",      "34  November", "35  December"};

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}
} // namespace

// Order matters here: the tabs and buttons must exist before the connections look them up by name,
// and load comes last because it reads and sets nearly all of them.
CompanyAleInfoDetails::CompanyAleInfoDetails(const fw::EditorChoice& choice, QWidget* parent)
    : fw::EditorBase(choice, parent)
{
    setObjectName(QStringLiteral("CompanyAleInfoDetails"));
    setWindowTitle(QStringLiteral("1094-C Employer Details"));
    setPromptTitle(windowTitle());
    // A true flag means the slot passes, so nothing counts as failing before the first validation.
    m_flags.fill(true);

    auto* layout = new QVBoxLayout(page());
    ALE_FrameTab = new QTabWidget(page());
    ALE_FrameTab->setObjectName(QStringLiteral("ALE_FrameTab"));
    layout->addWidget(ALE_FrameTab);
    const QList<QPair<QString, QString>> tabs = {{"General_Infromation", "Part I - ALE Member"},
                                                 {"ALE_Information", "Parts II and III - ALE Member Information"},
                                                 {"Agg_Grp", "Part IV - Aggregated ALE Group Members"}};
    for (const auto& [name, title] : tabs) {
        auto* tab = new QWidget(ALE_FrameTab);
        tab->setObjectName(name);
        ALE_FrameTab->addTab(tab, title);
    }
    // The builders take their tab by position, so the order of the list above decides which part
    // lands on which tab.
    buildPartOne(ALE_FrameTab->widget(0));
    buildPartThree(ALE_FrameTab->widget(1));
    buildPartFour(ALE_FrameTab->widget(2));

    buttonBar()->addStretch(1);
    CancelBtn = addButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), this);
    UpdateBtn = addButton(QStringLiteral("UpdateBtn"), QStringLiteral("Update"), this);
    AddBtn = addButton(QStringLiteral("AddBtn"), QStringLiteral("Add"), this);
    for (QPushButton* b : {CancelBtn, UpdateBtn, AddBtn}) buttonBar()->addWidget(b);
    connect(AddBtn, &QPushButton::clicked, this, &CompanyAleInfoDetails::AddEmployer);
    connect(UpdateBtn, &QPushButton::clicked, this, &CompanyAleInfoDetails::UpdateEmpr);
    connect(CancelBtn, &QPushButton::clicked, this, &CompanyAleInfoDetails::Cancel);
    setCancelButton(CancelBtn);
    setNameRule(QStringLiteral("Firstname"), fw::rules::employerNamePresent, fw::rules::employerNameRefusal());

    // Section boxes run their own steps after the change mark.
    connect(checkBox("DesignCB"), &QCheckBox::clicked, this, &CompanyAleInfoDetails::DesignCBAction);
    // The section steps hang on clicked, which Qt sends for user clicks but not for setChecked.
    // Loading a record or putting a tick back in code therefore raises no data-loss question and
    // clears nothing.
    connect(checkBox("IsAuthorize"), &QCheckBox::clicked, this, &CompanyAleInfoDetails::IsAuthorized);
    connect(checkBox("IsGroup"), &QCheckBox::clicked, this, &CompanyAleInfoDetails::AggGrpCB);
    connect(checkBox(kNotUs), &QCheckBox::clicked, this,
            &CompanyAleInfoDetails::onclicking_alecomp_addressnotus_checkbox);
    // Text that reached a field other than by typing is cut when the user
    // leaves the field; telephone numbers are tidied before that.
    for (const QString& name : controlNames()) {
        // controlNames also covers check boxes and pop-ups; lineEdit gives null for those and they
        // are skipped.
        QLineEdit* e = lineEdit(name);
        if (e && hasEndOfEditingCut(name)) cutOnLeaving(e, typingLimit(name));
    }
    for (const char* phone : {"Phone", "DGEPhone"})
        fw::limitPhone(lineEdit(QLatin1String(phone)), typingLimit(QLatin1String(phone)));
    resize(1000, 740);
    // Must stay the last step, since it fills and enables the controls made above.
    load();
}

void CompanyAleInfoDetails::buildPartOne(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    auto* member = new QGroupBox(QStringLiteral("Applicable Large Employer Member (ALE Member)"), tab);
    auto* g = new QGridLayout(member);
    // The name serves twice, as the control's object name and as the key for its typing limit, so
    // renaming a field here also affects typingLimit and each lookup by name.
    auto field = [&](const QString& name, int row, int col, const QString& title) {
        QLineEdit* e = addLineEdit(name, typingLimit(name), member);
        g->addWidget(label(title, member), row, col);
        g->addWidget(e, row, col + 1);
        return e;
    };
    field("Firstname", 0, 0, "1  Name of ALE Member (Employer)");
    field("EIN", 0, 2, "2  Employer identification number (EIN)");
    field("Addr", 1, 0, "3  Street address (including room or suite no.)");
    field("City", 1, 2, "4  City or town");
    g->addWidget(label("5  State or province", member), 2, 0);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(addPopUp("State", member), 1);
    stateRow->addWidget(addCheckBox(kNotUs, "Address is outside the US", member));
    stateRow->addWidget(addLineEdit(kFreeState, typingLimit(kFreeState), member), 1);
    g->addLayout(stateRow, 2, 1, 1, 3);
    field("Country", 3, 0, "6  Country");
    field("ZIP", 3, 2, "6  ZIP or foreign postal code");
    field("Fname", 4, 0, "7  Contact person: first name");
    field("Lname", 4, 2, "7  Contact person: last name");
    field("Phone", 5, 0, "8  Contact telephone number");
    g->addWidget(addCheckBox("Corrected", "CORRECTED", member), 5, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addWidget(member);

    v->addWidget(addCheckBox("DesignCB", "A Designated Government Entity files for this ALE Member (lines 9-16)", tab));
    auto* entity = new QGroupBox(QStringLiteral("Designated Government Entity (only if applicable)"), tab);
    auto* e = new QGridLayout(entity);
    auto efield = [&](const QString& name, int row, int col, const QString& title) {
        e->addWidget(label(title, entity), row, col);
        e->addWidget(addLineEdit(name, typingLimit(name), entity), row, col + 1);
    };
    efield("DGEname", 0, 0, "9  Name of Designated Government Entity");
    efield("DGEEIN", 0, 2, "10  Employer identification number (EIN)");
    efield("DGEAddr", 1, 0, "11  Street address (including room or suite no.)");
    efield("DGECity", 1, 2, "12  City or town");
    e->addWidget(label("13  State or province", entity), 2, 0);
    e->addWidget(addPopUp("DEState", entity), 2, 1);
    efield("DGECountry", 3, 0, "14  Country");
    efield("DGEZIP", 3, 2, "14  ZIP or foreign postal code");
    efield("DGEFname", 4, 0, "15  Contact person: first name");
    efield("DGELname", 4, 2, "15  Contact person: last name");
    efield("DGEPhone", 5, 0, "16  Contact telephone number");
    e->setColumnStretch(1, 1);
    e->setColumnStretch(3, 1);
    v->addWidget(entity);

    ale_instruc = new QPlainTextEdit(tab);
    ale_instruc->setObjectName(QStringLiteral("ale_instruc"));
    ale_instruc->setReadOnly(true);
    ale_instruc->setMinimumHeight(150);
    v->addWidget(ale_instruc, 1);
}

// Monthly controls are named row prefix plus suffix, such as EssCover or TotEmpCount. The section
// methods loop over RowPrefixes and rebuild the same names, so a suffix changed here has to change
// there as well.
void CompanyAleInfoDetails::buildPartThree(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    auto* two = new QGroupBox(QStringLiteral("Part II - ALE Member Information"), tab);
    auto* g = new QGridLayout(two);
    g->addWidget(addCheckBox("IsAuthorize",
                             "19  This is the authoritative transmittal for this ALE Member", two), 0, 0, 1, 4);
    g->addWidget(label("20  Total number of Forms 1095-C filed by and/or on behalf of ALE Member", two), 1, 0, 1, 2);
    QLineEdit* forms = addLineEdit("no_of_forms", typingLimit("no_of_forms"), two);
    forms->setMaximumWidth(120);
    g->addWidget(forms, 1, 2);
    g->addWidget(label("21  Is ALE Member a member of an Aggregated ALE Group?", two), 2, 0, 1, 2);
    g->addWidget(addCheckBox("IsGroup", "Yes", two), 2, 2);
    g->addWidget(addCheckBox("IsGroupNo", "No", two), 2, 3);
    g->addWidget(label("22  Certifications of Eligibility:", two), 3, 0);
    g->addWidget(addCheckBox("Eligible_A", "A. Qualifying Offer Method", two), 3, 1);
    // B and C stay locked in use: load runs EnableControls while the authoritative box is still
    // unticked, and neither IsAuthorized nor CompanyInfoToView opens them.
    g->addWidget(addCheckBox("Eligible_B", "B. Reserved", two), 3, 2);
    g->addWidget(addCheckBox("Eligible_C", "C. Reserved", two), 3, 3);
    g->addWidget(addCheckBox("Eligible_D", "D. 98% Offer Method", two), 3, 4);
    v->addWidget(two);

    auto* three = new QGroupBox(QStringLiteral("Part III - ALE Member Information - Monthly"), tab);
    auto* grid = new QGridLayout(three);
    const QStringList heads = {"", "(a) Minimum Essential Coverage Offer Indicator", "",
                               "(b) Section 4980H Full-Time Employee Count", "(c) Total Employee Count",
                               "(d) Aggregated Group Indicator", "(e) Reserved"};
    for (int c = 0; c < heads.size(); ++c) grid->addWidget(label(heads[c], three), 0, c);
    // Grid row 0 holds the headings, so data row 0, the all-year line, sits in grid row 1 and
    // December in grid row 13.
    for (int row = 0; row < Rows; ++row) {
        const QString& p = RowPrefixes[row];
        grid->addWidget(label(kRowTitles[row], three), row + 1, 0);
        grid->addWidget(addCheckBox(p + "EssCover", "Yes", three), row + 1, 1);
        grid->addWidget(addCheckBox(p + "EssCoverNo", "No", three), row + 1, 2);
        grid->addWidget(addLineEdit(p + "FTEmpCount", 6, three), row + 1, 3);
        grid->addWidget(addLineEdit(p + "TotEmpCount", 6, three), row + 1, 4);
        grid->addWidget(addCheckBox(p + "AggGrp", QString(), three), row + 1, 5, Qt::AlignCenter);
        grid->addWidget(addLineEdit(p + "SectionTRI", -1, three), row + 1, 6);
    }
    v->addWidget(three);
    v->addStretch(1);
}

void CompanyAleInfoDetails::buildPartFour(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    auto* four = new QGroupBox(QStringLiteral("Part IV - Other ALE Members of Aggregated ALE Group"), tab);
    auto* g = new QGridLayout(four);
    for (int half = 0; half < 2; ++half) {
        g->addWidget(label("(a) Name", four), 0, half * 3 + 1);
        g->addWidget(label("(b) EIN", four), 0, half * 3 + 2);
    }
    for (int k = 1; k <= Members; ++k) {
        // Members run down two halves of 15 rows, each half three columns wide. Member 15 gives
        // half 0, row 15 and caption 50; member 16 gives half 1, row 1 and caption 51, with its
        // caption in column 3, name in column 4 and EIN in column 5.
        const int half = (k - 1) / 15, row = (k - 1) % 15 + 1;
        g->addWidget(label(QString::number(35 + k), four), row, half * 3);
        const QString name = QStringLiteral("Name%1").arg(k);
        g->addWidget(addLineEdit(name, typingLimit(name), four), row, half * 3 + 1);
        QLineEdit* ein = addLineEdit(QStringLiteral("EIN%1").arg(k), 11, four);
        fw::limitWidthToText(ein, QStringLiteral("00-0000000"), 130);
        g->addWidget(ein, row, half * 3 + 2);
    }
    // Columns 1 and 4 hold the names of the two halves, so spare width goes to them and not to the
    // EINs.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 1);
    v->addWidget(four);
    v->addStretch(1);
}

// --- small control helpers

void CompanyAleInfoDetails::setEnabled(const QString& name, bool on)
{
    // A name without a control is passed over silently, here and in setTick and setText, so a
    // misspelt name shows up only as a control that does not react.
    if (QWidget* w = control(name)) w->setEnabled(on);
}

void CompanyAleInfoDetails::setTick(const QString& name, bool on)
{
    if (QCheckBox* c = checkBox(name)) c->setChecked(on);
}

void CompanyAleInfoDetails::setText(const QString& name, const QString& text)
{
    if (QLineEdit* e = lineEdit(name)) e->setText(text);
}

// Changes the background only. Whether the field accepts input is set separately through
// setEnabled, and callers normally need both.
void CompanyAleInfoDetails::setInUse(const QString& name, bool inUse)
{
    setInUseBackground(lineEdit(name), inUse);
}

// --- loading

void CompanyAleInfoDetails::load()
{
    // Loading goes in two passes: first the window and theCompany are brought to a blank employer,
    // then in edit mode the stored record is read over it. The blank pass also sets the locks that
    // CompanyInfoToView does not set itself.
    CancelBtn->setEnabled(true);
    m_flags.fill(true);
    theCompany = CompanyALEInfo();
    setReturnButton(AddBtn);
    UpdateBtn->setEnabled(false);

    ale_instruc->setPlainText(instructionText());
    LoadStates("State", QString());
    LoadStates("DEState", QString());
    EnableControls();
    tab2controls(false);
    tab3controls(false);
    AggGrp12CBs(false);
    InitializeValues();
    setText("Country", QString());
    setText("DGECountry", QString());
    // Sends the emptied form into the record and back, so that both sides agree and the locks
    // follow a blank employer before any stored one is read.
    ViewToCompanyInfo();
    CompanyInfoToView();

    // Edit mode needs both the edit choice and a key of zero or more; anything else opens as a new
    // employer.
    m_editMode = choice().edit && choice().record >= 0;
    if (m_editMode) {
        AddBtn->setEnabled(false);
        setReturnButton(nullptr);
        const int key = choice().record;
        readFirst(QStringLiteral("The employer"), [&] { theCompany = companyDb()->getCompanyALEInfo(key); });
        // If the read fails, loading stops here with Add and Update both disabled, so a blank form
        // cannot be saved over the stored record.
        if (!loaded())
            return;
        CompanyInfoToView();
        m_asRead = theCompany;
        // Starts from the stored record and lays over it what the window gives back for it. A
        // value that merely changes form by being shown then equals m_asShown at save time and is
        // not taken for a user's edit. It has to be captured before the user can type.
        m_asShown = theCompany;
        aleemployer::ViewToCompanyInfo(snapshot(), m_asShown);
        m_shownRemembered = true;
        // Opening checks and colours; it stores nothing.
        if (checksEmployerOnOpening())
            Validate(false);
        // Unchanged, Update still checks the employer again and stores the verdict.
        UpdateBtn->setEnabled(true);
    } else {
        AddBtn->setEnabled(true);
        setReturnButton(AddBtn);
        UpdateBtn->setEnabled(false);
    }
    // At the program's size, which View > Font Size changes.
    lineEdit("no_of_forms")->setFont(fw::fixedPitchFont());
    // Last, so that filling the controls does not count as a change by the user.
    setModified(false);
}

void CompanyAleInfoDetails::LoadStates(const QString& name, const QString& stored)
{
    showState(popUp(name), stored);
}

void CompanyAleInfoDetails::InitializeValues()
{
    for (const char* n : {"Firstname", "EIN", "Addr", "City", "ZIP", "Fname", "Lname", "Phone", "no_of_forms"})
        setText(n, QString());
    popUp("State")->setCurrentIndex(0);
    popUp("DEState")->setCurrentIndex(0);
    // The entity's country is left out here, as is the member's country above; load empties both
    // itself right after this call.
    for (const QString& n : entityTextFields())
        if (n != "DGECountry") setText(n, QString());
    for (const char* n : {"DesignCB", "IsAuthorize", "IsGroup", "IsGroupNo", "Eligible_A", "Eligible_B",
                          "Eligible_C", "Eligible_D"})
        setTick(n, false);
    for (const QString& p : RowPrefixes) {
        for (const char* box : {"EssCover", "EssCoverNo", "AggGrp"}) setTick(p + box, false);
        for (const char* f : {"FTEmpCount", "TotEmpCount", "SectionTRI"}) setText(p + f, QString());
        setInUse(p + "SectionTRI", false);
    }
    for (int k = 1; k <= Members; ++k)
        for (const QString& n : memberFields(k)) setText(n, QString());
}

void CompanyAleInfoDetails::ViewToCompanyInfo() { aleemployer::ViewToCompanyInfo(snapshot(), theCompany); }

// Shows theCompany and sets the locks that follow from its marks. It runs on loading and again in
// save just before the store, so it must not wipe fields the record still holds.
void CompanyAleInfoDetails::CompanyInfoToView()
{
    const CompanyALEInfo& r = theCompany;
    fw::FormSnapshot view;
    aleemployer::CompanyInfoToView(r, view);
    const QString memberState = view.text("State");
    const QString entityState = view.text("DEState");
    // Both states are taken out of the view so that showSnapshot leaves the pop-ups alone; they
    // are filled through LoadStates below, depending on the address and entity marks.
    view.texts.remove("State");
    view.texts.remove("DEState");
    showSnapshot(view);

    // The outside-US mark decides which state control is live: with it the pop-up is emptied and
    // locked and the free text opens, without it the pop-up shows the stored state and the free
    // text is locked.
    if (r.getaddress_Alecomp_notus()) {
        LoadStates("State", QString());
        setEnabled("State", false);
        setEnabled(kFreeState, true);
    } else {
        LoadStates("State", memberState);
        setEnabled("State", true);
        setEnabled(kFreeState, false);
    }
    // There is no else branch: for an employer without an entity the fields stay as the caller
    // left them, which on opening means locked by EnableControls.
    if (r.getIsDesign()) {
        setEntityEnabled(true);
        LoadStates("DEState", entityState);
    }
    // Opens the same Part II and Part III controls as IsAuthorized does, but without clearing any
    // ticks, because here they already show the record's values.
    if (r.getIsMember()) {
        setEnabled("Eligible_A", true);
        setEnabled("Eligible_D", true);
        setEnabled("no_of_forms", true);
        setInUse("no_of_forms", true);
        for (const QString& p : RowPrefixes) {
            for (const char* n : {"EssCover", "EssCoverNo", "FTEmpCount", "TotEmpCount"}) setEnabled(p + n, true);
            setInUse(p + "FTEmpCount", true);
            setInUse(p + "TotEmpCount", true);
        }
    }
    AggGrp12CBs(r.getIsGroup());
    // Column (e) is locked for every record; the section methods do not open it either.
    for (const QString& p : RowPrefixes) setEnabled(p + "SectionTRI", false);
    // Called only to open. Passing false here would erase the text of all the Part IV fields, not
    // just lock them.
    if (r.getIsGroup()) tab3controls(true);
}

// --- sections

void CompanyAleInfoDetails::setEntityEnabled(bool on)
{
    // Opens or locks the entity section without touching its contents; DesignCBAction does the
    // clearing itself once the user has agreed.
    for (const QString& n : entityTextFields()) {
        setEnabled(n, on);
        setInUse(n, on);
    }
    setEnabled("DEState", on);
}

void CompanyAleInfoDetails::EnableControls()
{
    // Locks are derived from the two section boxes as they stand, so the result depends on when
    // this is called. The in-use backgrounds are switched off regardless, and CompanyInfoToView
    // sets them again where the record calls for it.
    const bool design = checkBox("DesignCB")->isChecked();
    for (const QString& n : entityTextFields()) {
        setEnabled(n, design);
        setInUse(n, false);
    }
    setEnabled("DEState", design);
    setEnabled("no_of_forms", false);
    setInUse("no_of_forms", false);
    const bool member = checkBox("IsAuthorize")->isChecked();
    for (const char* n : {"Eligible_A", "Eligible_B", "Eligible_C", "Eligible_D"}) setEnabled(n, member);
}

// The two directions are not mirror images. Opening enables just the coverage boxes, and
// IsAuthorized opens the counts itself; closing locks the whole grid and clears the coverage ticks
// and counts. Ticks in column (d) survive closing, so the caller has to remove them.
void CompanyAleInfoDetails::tab2controls(bool open)
{
    for (const QString& p : RowPrefixes) {
        setEnabled(p + "EssCover", open);
        setEnabled(p + "EssCoverNo", open);
    }
    if (open) return;
    for (const QString& p : RowPrefixes) {
        setTick(p + "EssCover", false);
        setTick(p + "EssCoverNo", false);
    }
    for (const QString& p : RowPrefixes) {
        for (const char* f : {"FTEmpCount", "TotEmpCount"}) {
            setEnabled(p + f, false);
            setText(p + f, QString());
        }
        setEnabled(p + "AggGrp", false);
        setEnabled(p + "SectionTRI", false);
        for (const char* f : {"FTEmpCount", "TotEmpCount", "SectionTRI"}) setInUse(p + f, false);
    }
}

// Closing erases the names and EINs as well as locking them, so ask the user before passing false
// when they may hold data.
void CompanyAleInfoDetails::tab3controls(bool open)
{
    for (const char* kind : {"Name", "EIN"}) {
        for (int k = 1; k <= Members; ++k) {
            const QString n = QString::fromLatin1(kind) + QString::number(k);
            setEnabled(n, open);
            if (!open) setText(n, QString());
            setInUse(n, open);
        }
    }
}

void CompanyAleInfoDetails::AggGrp12CBs(bool enabled)
{
    for (const QString& p : RowPrefixes) setEnabled(p + "AggGrp", enabled);
}

// True means the user accepts the loss and the caller may clear; any answer other than 2 keeps the
// data.
bool CompanyAleInfoDetails::askDataLost(const QString& details)
{
    return fwDatabase::fwMessageBox(QString(), details, 10, QStringLiteral("1095C Validation"), 1024, false) == 2;
}

// Unticking an empty section locks it at once, while a filled one is cleared only after the user
// agrees. Nothing is locked or erased before the answer, so a refusal needs only the tick put
// back.
void CompanyAleInfoDetails::DesignCBAction()
{
    QCheckBox* box = checkBox("DesignCB");
    if (box->isChecked()) {
        setEntityEnabled(true);
    } else {
        // The pop-up has no empty text; its entry "None" counts as no state chosen.
        bool empty = popUp("DEState")->currentText() == QLatin1String("None");
        for (const QString& n : entityTextFields()) empty = empty && lineEdit(n)->text().isEmpty();
        if (empty) {
            for (const QString& n : entityTextFields()) {
                setEnabled(n, false);
                setInUse(n, false);
            }
            setEnabled("DEState", false);
        } else if (askDataLost(QStringLiteral("Designated Government Entity's Data will be lost!!"))) {
            setEntityEnabled(false);
            for (const QString& n : entityTextFields()) setText(n, QString());
            popUp("DEState")->setCurrentIndex(0);
        } else {
            // Setting the tick in code does not send clicked, so this step does not run a second
            // time.
            box->setEnabled(true);
            box->setChecked(true);
        }
    }
}

void CompanyAleInfoDetails::IsAuthorized()
{
    QCheckBox* box = checkBox("IsAuthorize");
    if (box->isChecked()) {
        for (const char* n : {"Eligible_A", "Eligible_D", "no_of_forms"}) setEnabled(n, true);
        setInUse("no_of_forms", true);
        // Ticking always starts Parts II and III from unticked boxes.
        setTick("Eligible_A", false);
        setTick("Eligible_D", false);
        for (const char* b : {"EssCover", "EssCoverNo", "AggGrp"})
            for (const QString& p : RowPrefixes) setTick(p + b, false);
        tab2controls(true);
        for (const QString& p : RowPrefixes) {
            setEnabled(p + "FTEmpCount", true);
            setEnabled(p + "TotEmpCount", true);
            setEnabled(p + "AggGrp", false);
        }
        for (const QString& p : RowPrefixes) {
            setInUse(p + "FTEmpCount", true);
            setInUse(p + "TotEmpCount", true);
        }
        return;
    }
    // Anything entered in line 20, line 22 or the monthly grid is asked about
    // before it is cleared.
    bool entered = !lineEdit("no_of_forms")->text().isEmpty() || checkBox("Eligible_A")->isChecked()
                   || checkBox("Eligible_D")->isChecked();
    for (const QString& p : RowPrefixes) {
        for (const char* b : {"EssCover", "EssCoverNo", "AggGrp"}) entered = entered || checkBox(p + b)->isChecked();
        for (const char* f : {"FTEmpCount", "TotEmpCount"}) entered = entered || !lineEdit(p + f)->text().isEmpty();
    }
    // The question comes up only if something was entered. A refusal restores the tick and leaves
    // before the clearing below, so the section stays as it was.
    if (entered && !askDataLost(QStringLiteral("ALE Member Information - Monthly Data will be lost!!"))) {
        box->setEnabled(true);
        box->setChecked(true);
        return;
    }
    tab2controls(false);
    for (const char* n : {"Eligible_A", "Eligible_D"}) {
        setEnabled(n, false);
        setTick(n, false);
    }
    for (const QString& p : RowPrefixes) setTick(p + "AggGrp", false);
    setText("no_of_forms", QString());
    setEnabled("no_of_forms", false);
    setInUse("no_of_forms", false);
}

void CompanyAleInfoDetails::AggGrpCB()
{
    QCheckBox* box = checkBox("IsGroup");
    if (box->isChecked()) {
        // Column (d) belongs to the monthly grid, so it opens only if the authoritative box is
        // ticked too, whereas Part IV opens for any group member.
        if (checkBox("IsAuthorize")->isChecked()) AggGrp12CBs(true);
        tab3controls(true);
        return;
    }
    bool empty = true;
    // The outer loop stops after the first member with a name or EIN, as one entry is enough to
    // require the question. Only Part IV is examined, so column (d) ticks alone do not bring it
    // up.
    for (int k = 1; k <= Members && empty; ++k)
        for (const QString& n : memberFields(k)) empty = empty && lineEdit(n)->text().isEmpty();
    if (!empty && !askDataLost(QStringLiteral("Aggregated ALE Group's Data will be lost!!"))) {
        box->setEnabled(true);
        box->setChecked(true);
        return;
    }
    for (const QString& p : RowPrefixes) {
        setEnabled(p + "AggGrp", false);
        setTick(p + "AggGrp", false);
    }
    tab3controls(false);
}

// Keeps the two state controls exclusive: whichever one is closed is also emptied, so that the
// pop-up and the free text never both hold a state after a click.
void CompanyAleInfoDetails::onclicking_alecomp_addressnotus_checkbox()
{
    if (checkBox(kNotUs)->isChecked()) {
        setEnabled("State", false);
        popUp("State")->setCurrentIndex(0);
        setEnabled(kFreeState, true);
    } else {
        setEnabled("State", true);
        setText(kFreeState, QString());
        setEnabled(kFreeState, false);
    }
}

// --- change marks

void CompanyAleInfoDetails::userChanged(QWidget* c)
{
    const QString name = c->objectName();
    // Returns before the base class is told, so a click on these two leaves no change mark and
    // does not touch the buttons.
    if (name == "Eligible_B" || name == "Eligible_C") return; // never stored
    fw::EditorBase::userChanged(c);
    if (name == "State" || name == "DEState" || name == kNotUs)
        stateChoiceButtons();
    else
        UpdatingButtons();
}

void CompanyAleInfoDetails::UpdatingButtons()
{
    // A new employer needs nothing here: Add is already enabled and is the Return button from load
    // on.
    if (!m_editMode) return;
    UpdateBtn->setEnabled(true);
    setReturnButton(UpdateBtn);
    AddBtn->setEnabled(false);
}

// Differs from UpdatingButtons in one point: the Return key is not moved to Update after a state
// choice.
void CompanyAleInfoDetails::stateChoiceButtons()
{
    if (!m_editMode) return;
    AddBtn->setEnabled(false);
    UpdateBtn->setEnabled(true);
}

// --- validation

bool CompanyAleInfoDetails::Validate(bool storeVerdict)
{
    // Judges what is on screen now, not the stored record. With storeVerdict false the database is
    // left alone, which opening and save both rely on.
    const fw::FormSnapshot view = snapshot();
    m_flags = aleemployer::Validate(view);
    // Runs before the verdict is looked at, so theCompany takes over these fields even if the form
    // fails.
    copyValidatedFields(view, theCompany);
    showErrors();
    if (!allPass(m_flags)) {
        theCompany.setValidated(false);
        return false;
    }
    theCompany.setValidated(true);
    // A record not on file yet is inserted by Add afterwards.
    if (storeVerdict && theCompany.getPK() >= 0)
        storeOrTell(QStringLiteral("The employer"), [this] { return companyDb()->updateCompanyALEInfo(theCompany); });
    return true;
}

// Each coloured control with the slot that colours it.
QList<QPair<QWidget*, int>> CompanyAleInfoDetails::colouredControls() const
{
    // The shared table holds names and not widgets, because the widgets differ for each open
    // window; they are looked up again at each call.
    static const QList<QPair<int, const char*>> fixed = {
        {slot::Name, "Firstname"},   {slot::EIN, "EIN"},           {slot::Street, "Addr"},
        {slot::City, "City"},        {slot::FreeState, "state_not_in_us_aleComp"}, {slot::Zip, "ZIP"},
        {slot::Country, "Country"},  {slot::CtFirst, "Fname"},     {slot::CtLast, "Lname"},
        {slot::Phone, "Phone"},      {slot::DGEname, "DGEname"},   {slot::DGEEIN, "DGEEIN"},
        {slot::DGEAddr, "DGEAddr"},  {slot::DGECity, "DGECity"},   {slot::DGEZIP, "DGEZIP"},
        {slot::DGECountry, "DGECountry"}, {slot::DGEFname, "DGEFname"}, {slot::DGELname, "DGELname"},
        {slot::DGEPhone, "DGEPhone"}};
    QList<QPair<QWidget*, int>> out;
    for (const auto& [s, name] : fixed)
        out.append({control(QLatin1String(name)), s});
    for (int row = 0; row < Rows; ++row) {
        out.append({control(RowPrefixes[row] + "SectionTRI"), slot::sectionE(row)});
        // The verdict on a row's counts is shown on the total count alone; the full-time count has
        // no colour of its own.
        out.append({control(RowPrefixes[row] + "TotEmpCount"), slot::rowCounts(row)});
    }
    for (int k = 1; k <= Members; ++k) {
        out.append({control(QStringLiteral("Name%1").arg(k)), slot::memberName(k)});
        out.append({control(QStringLiteral("EIN%1").arg(k)), slot::memberEIN(k)});
    }
    return out;
}

void CompanyAleInfoDetails::showErrors()
{
    // Every slot is set either way, so a field that has been corrected loses its failure colour on
    // the next check.
    for (const auto& [c, s] : colouredControls())
        setFailed(c, !m_flags[s]);
}

QList<QWidget*> CompanyAleInfoDetails::failingControls()
{
    // Validates afresh into a local copy instead of using m_flags, which may be older than the
    // last keystroke. Neither the colours nor the record change.
    const aleemployer::Flags flags = aleemployer::Validate(snapshot());
    QList<QWidget*> out;
    for (const auto& [c, s] : colouredControls())
        if (!flags[s])
            out << c;
    return out;
}

// Shows the error list and returns true if the employer is to be saved in spite of it. m_flags
// must come from a check made just before, as save does, or the list would not fit the window.
bool CompanyAleInfoDetails::VerifySave()
{
    auto restoreButtons = [this] {
        // The window keeps its changes, so Update stays available for them.
        UpdateBtn->setEnabled(m_editMode);
        // save sets Button to 2 for a new employer that failed, so Add comes back for a new record
        // and stays off for a stored one.
        AddBtn->setEnabled(Button == 2);
        CancelBtn->setEnabled(true);
    };
    FormErrorDialog dialog(this);
    const fw::FormSnapshot view = snapshot();
    dialog.geterrors(generateErrorStrings(m_flags, checkBox("IsGroup")->isChecked(), &view));
    UpdateBtn->setEnabled(false);
    AddBtn->setEnabled(false);
    CancelBtn->setEnabled(false);
    const int code = dialog.run();
    // Both conditions are needed: the dialog must not have ended with its cancel code, and the
    // first choice must be selected. When the answer is yes the buttons stay disabled, and save
    // enables them again if the store fails.
    const bool goOn = code != FormErrorDialog::CancelCode && dialog.getbuttonSelection() == 1;
    if (!goOn) restoreButtons();
    return goOn;
}

// --- saving

bool CompanyAleInfoDetails::save()
{
    // Before Validate, which stores a passing employer on file at once; the
    // failing fields are still coloured.
    if (!hasValidName()) {
        // Without a valid name the employer only gets its fields coloured; the method ends here
        // with nameAllowsStore's answer, and none of the store steps below are reached.
        m_flags = aleemployer::Validate(snapshot());
        showErrors();
        return nameAllowsStore();
    }
    // save stores the verdict with the record below.
    if (!Validate(false)) {
        if (!m_editMode) Button = 2;
        if (!VerifySave()) return false;
    }
    // Remembered because the transfer and the merge below work on the whole record and could bring
    // back an older mark.
    const bool validated = theCompany.getValidated();
    ViewToCompanyInfo();
    bool changed = true;
    if (m_editMode && m_shownRemembered) {
        // Only what the user changed is stored; nothing changed, nothing is written.
        fw::keepUnchanged(theCompany, m_asShown, m_asRead);
        // Put back before the comparison, so that a verdict that differs from the stored one can
        // count as a change even if the user edited nothing.
        theCompany.setValidated(validated);
        changed = !fw::sameValues(theCompany, m_asRead);
    }
    theCompany.setValidated(validated);
    // Shows the record as merged, so the window agrees with what is about to be stored.
    CompanyInfoToView();
    // With nothing changed the store is skipped and the save still counts as successful.
    const bool stored = !changed || storeOrTell(QStringLiteral("The employer"), [this] {
        CompanyDatabase* db = companyDb();
        return m_editMode ? db->updateCompanyALEInfo(theCompany) : db->insertCompanyALEInfo(theCompany);
    });
    if (!stored) {
        // Needed because VerifySave leaves all three buttons disabled when the user goes on. The
        // modified mark is not cleared, so the entries still count as unsaved.
        UpdateBtn->setEnabled(m_editMode);
        AddBtn->setEnabled(!m_editMode);
        CancelBtn->setEnabled(true);
        return false;
    }
    UpdateBtn->setEnabled(false);
    setModified(false);
    // Reached after every successful save, including one that had nothing to write. The key is
    // read after the store, not before it.
    reportCompanySaved(theCompany.getPK(), fw::FormFamily::ALE);
    return true;
}

void CompanyAleInfoDetails::AddEmployer()
{
    // A false result leaves the window open with its contents, for Add and Update alike.
    if (save()) finish(SavedCode);
}

void CompanyAleInfoDetails::UpdateEmpr()
{
    if (save()) finish(SavedCode);
}

void CompanyAleInfoDetails::Cancel()
{
    // close() leads to closeEvent, which calls employerWindowClosed again, so that call has to
    // bear being made twice.
    employerWindowClosed();
    close();
}

// Saving from the close prompt takes the same path as the buttons, but without finish, since the
// window is already closing.
bool CompanyAleInfoDetails::saveForClose() { return save(); }

void CompanyAleInfoDetails::closeEvent(QCloseEvent* e)
{
    employerWindowClosed();
    fw::EditorBase::closeEvent(e);
    // Can be tested only after the base class has handled the event, because that is where the
    // closing is accepted or refused.
    if (!e->isAccepted()) {
        // Cancel at the prompt: the changes stay, without the Return key.
        setReturnButton(m_editMode ? nullptr : AddBtn);
    }
}

void CompanyAleInfoDetails::closed(int)
{
    // The result code is ignored: the change is reported however the window ended, a cancelled one
    // included.
    reportEmployersChanged(fw::FormFamily::ALE);
}
