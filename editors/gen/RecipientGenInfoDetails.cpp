/*
 * Runs the 1095-B window, which adds a recipient, edits one, or steps through a list of them. A
 * recipient is a pair of records, m_recipient and m_sponsor for Part II, which are exchanged with
 * the widgets through a FormSnapshot and stored together. Reads land in m_readRecipient and
 * m_readSponsor and become the working pair once they have succeeded. Each time a stored recipient
 * is shown, rememberShown takes the baselines from which Doupdate later tells what the user
 * changed. That has to happen before Validate, which hands the working records over for updating.
 */
#include "editors/gen/RecipientGenInfoDetails.h"
#include "storage/company/CompanyDatabase.h"

#include "app/FormErrorDialog.h"
#include "app/SharedState.h"
#include "editors/gen/GenEditorSupport.h"
#include "platform/InstallSettings.h"
#include "platform/Platform.h"
#include "platform/qt/ScaledFont.h"
#include "records/FormFamily.h"
#include "records/Utils.h"
#include "storage/company/fwDatabase.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QUrl>
#include <QVBoxLayout>

using namespace fw::gen;
using namespace fw::gen::recipient;

namespace {

// The navigation steps only through the 1095-B recipients of the list.
bool isRecipient(const RecipientGENInfo& e)
{
    return fw::familyOfRecipientType(e.getType()) == fw::FormFamily::GEN;
}

// Whatever is not plainly unchecked counts as ticked, a partially checked box included.
bool ticked(const QCheckBox* b) { return b->checkState() != Qt::Unchecked; }

} // namespace

RecipientGenInfoDetails::RecipientGenInfoDetails(const fw::EditorChoice& choice, QWidget* parent)
    : fw::EditorBase(choice, parent)
{
    setObjectName(QStringLiteral("RecipientGenInfoDetails"));
    setWindowTitle(windowTitleText());
    setPromptTitle(windowTitleText());
    build();

    // Next and Previous follow the main window's list as it is shown.
    const QList<int> listed = listedEmployees();
    // The entries carry just a key. That is enough for stepping, since showEntry reads the full
    // record when its turn comes.
    for (int key : listed) {
        RecipientGENInfo e; // of the GEN family from its making
        e.setPK(key);
        v_Recipient_Info.append(e);
    }
    // Everything the window shows is read before any of it is shown.
    readFirst(QStringLiteral("The recipient"), [&] {
        CompanyDatabase* db = companyDb();
        const int company = chosenEmployer();
        // With no list from the main window, the chosen employer's recipients take its place,
        // provided an employer is chosen.
        if (listed.isEmpty() && company >= 0)
            v_Recipient_Info = db->getRecipientInfo1(0, {company});
        m_company = db->getCompanyInfo(company);
        if (choice.edit && choice.record >= 0) {
            // The stored pair is only parked here; init moves it into the working records once the
            // window has been reset.
            const int key = choice.record;
            m_readRecipient = db->getGENRecipientInfo(key);
            m_readSponsor = db->getGENRecipientInfo1(key);
        }
    });
    // A failed read stops here, before init, so the window is never filled with half of its data.
    if (!loaded())
        return;
    CancelEmp_P->setEnabled(true);
    m_flags.fill(true);
    setCancelButton(CancelEmp_P);
    setNameRule(QStringLiteral("Fname"), [](const QString& name) { return Utils().IsValidEmprName(Utils().removeSpace(name), 1, 23); },
                QStringLiteral("You must enter a Recipient's Name between 1 and 23 characters to save this recipient."));
    init();
    setTabChain(tabOrder());
    text(QStringLiteral("Fname"))->setFocus();
    // A stored recipient, unchanged, can be updated (it is checked again),
    // as in the other editors; Return presses Update once something changed.
    setReturnButton(m_edit ? nullptr : Add_Emp_P);
    // init has set m_edit, so this line and the one before it must come after it.
    UpdateEmp_P->setEnabled(m_edit);
    // Follows init, whose filling and opening check must not leave the window marked as changed.
    setModified(false);
    // VOID and CORRECTED mark the window as changed.
    for (const QString& name : {kVoid, kCorrected})
        connect(box(name), &QCheckBox::clicked, this, &RecipientGenInfoDetails::UpdatingButtons);
}

// Switching on marks the window as modified, but switching off does not clear the mark. init,
// showEntry and the constructor enable the button directly, to offer Update for an unchanged
// recipient.
void RecipientGenInfoDetails::setUpdateOn(bool on)
{
    UpdateEmp_P->setEnabled(on);
    if (on)
        setModified(true);
}

QStringList RecipientGenInfoDetails::tabOrder() const
{
    // Part I as it reads, Part II, then each covered row across: names, SSN,
    // birth date, the all-year box and the twelve months.
    QStringList chain = {kVoid, kCorrected, kSIBox, QStringLiteral("Fname"), QStringLiteral("Mname"),
                         QStringLiteral("Lname"), QStringLiteral("SSN"), QStringLiteral("DOB"),
                         QStringLiteral("Street"), QStringLiteral("City"), kStatePopup, kNotUsBox, kNotUsState,
                         QStringLiteral("Country"), QStringLiteral("ZIP"), QStringLiteral("ID_HealthCov"),
                         QStringLiteral("Shop"), kSponsorBox};
    chain << sponsorFields();
    // Each row adds 18 stops: five text fields, the all-year box and twelve months.
    for (int k = 1; k <= kRows; ++k) {
        for (const QString& prefix : rowTextPrefixes())
            chain << rowName(prefix, k);
        chain << allYearBox(k);
        for (int m = 0; m < 12; ++m)
            chain << monthBox(m, k);
    }
    chain << QStringLiteral("PrevEmp_P") << QStringLiteral("NextEmp_P") << QStringLiteral("Link1095B")
          << QStringLiteral("CancelEmp_P") << QStringLiteral("UpdateEmp_P") << QStringLiteral("Add_Emp_P");
    return chain;
}

// --- building ---------------------------------------------------------------

QLineEdit* RecipientGenInfoDetails::addText(const QString& name, int limit)
{
    // The page is only the first parent; when a part's layout takes the field in, it moves to that
    // part's group box.
    return addLineEdit(name, limit, page());
}

QCheckBox* RecipientGenInfoDetails::addBox(const QString& name, const QString& title)
{
    return addCheckBox(name, title, page());
}

void RecipientGenInfoDetails::userChanged(QWidget* control)
{
    // Boxes and the pop-up mark the window through their own actions; a
    // keystroke marks a recipient on file as changed (textEdited comes only
    // from the user, so loading a record marks nothing).
    if (qobject_cast<QLineEdit*>(control))
        UpdatingButtons();
}

void RecipientGenInfoDetails::build()
{
    // Text fields first, in the window's order, so every one has its limit.
    for (const RecipientTextField& f : recipientTextFields())
        addText(f.outlet, f.limit);

    QWidget* content = page();
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    // The part builders fetch the text fields by name, so the loop above must have run. The tick
    // boxes are created by the builders themselves, which is why the connections to them come at
    // the end.
    left->addWidget(buildPartOne());
    auto* parts23 = new QHBoxLayout;
    parts23->addWidget(buildPartTwo());
    parts23->addWidget(buildPartThree());
    left->addLayout(parts23);
    left->addStretch(1);
    left->setContentsMargins(0, 0, 0, 0);

    instruc_1095b = new QLabel(content);
    instruc_1095b->setObjectName(QStringLiteral("instruc_1095b"));
    instruc_1095b->setWordWrap(true);
    instruc_1095b->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    instruc_1095b->setFrameShape(QFrame::StyledPanel);
    instruc_1095b->setMargin(6);
    fw::keepFontScaled(instruc_1095b, 0.9);
    // The instructions scroll beside Parts I to III rather than pushing the
    // covered individuals down.
    auto* instructions = new QScrollArea(content);
    instructions->setObjectName(QStringLiteral("instructionsScroll"));
    instructions->setWidget(instruc_1095b);
    instructions->setWidgetResizable(true);
    instructions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* leftWidget = new QWidget(content);
    leftWidget->setLayout(left);
    top->addWidget(leftWidget, 3);
    top->addWidget(instructions, 2, Qt::AlignTop);
    // Measured once the three parts are in the layout, so the instructions get no taller than the
    // parts beside them.
    instructions->setMaximumHeight(leftWidget->sizeHint().height());

    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addLayout(top);
    contentLayout->addWidget(buildPartFour());
    contentLayout->addStretch(1);

    PrevEmp_P = addButton(QStringLiteral("PrevEmp_P"), QStringLiteral("Previous"), this);
    NextEmp_P = addButton(QStringLiteral("NextEmp_P"), QStringLiteral("Next"), this);
    Add_Emp_P = addButton(QStringLiteral("Add_Emp_P"), QStringLiteral("Add"), this);
    UpdateEmp_P = addButton(QStringLiteral("UpdateEmp_P"), QStringLiteral("Update"), this);
    CancelEmp_P = addButton(QStringLiteral("CancelEmp_P"), QStringLiteral("Cancel"), this);
    m_link = addButton(QStringLiteral("Link1095B"), QStringLiteral("Instructions for Forms 1094-B and 1095-B"), this);
    fw::showAsLink(m_link);
    QHBoxLayout* buttons = buttonBar();
    buttons->addWidget(PrevEmp_P);
    buttons->addWidget(NextEmp_P);
    buttons->addSpacing(20);
    buttons->addWidget(m_link);
    buttons->addStretch();
    buttons->addWidget(CancelEmp_P);
    buttons->addWidget(UpdateEmp_P);
    buttons->addWidget(Add_Emp_P);
    resize(1280, 900);

    connect(PrevEmp_P, &QPushButton::clicked, this, &RecipientGenInfoDetails::PrevEmp_Btn);
    connect(NextEmp_P, &QPushButton::clicked, this, &RecipientGenInfoDetails::NextEmp_Btn);
    connect(Add_Emp_P, &QPushButton::clicked, this, &RecipientGenInfoDetails::Add_Emp_Btn);
    connect(UpdateEmp_P, &QPushButton::clicked, this, &RecipientGenInfoDetails::UpdateEmp_Btn);
    connect(CancelEmp_P, &QPushButton::clicked, this, &RecipientGenInfoDetails::CancelEmp_Btn);
    connect(m_link, &QPushButton::clicked, this, &RecipientGenInfoDetails::onclick1095link);
    connect(box(kSIBox), &QCheckBox::clicked, this, &RecipientGenInfoDetails::SI_checkbox);
    connect(box(kSponsorBox), &QCheckBox::clicked, this, &RecipientGenInfoDetails::Sponcheckbox);
    // toggled also fires when code changes the box, unlike clicked, so Part II is locked or
    // unlocked when a record is loaded as well as when the user ticks it.
    connect(box(kSponsorBox), &QCheckBox::toggled, this, &RecipientGenInfoDetails::showSponsorSource);
    connect(box(kNotUsBox), &QCheckBox::clicked, this,
            &RecipientGenInfoDetails::onclicking_address_not_inus_genrec_checkbox);
    connect(State, &QComboBox::activated, this, &RecipientGenInfoDetails::EmpGenState_A);
    connect(text(QStringLiteral("EmprState")), &QLineEdit::returnPressed, this,
            &RecipientGenInfoDetails::CovEmprState_A);
}

QWidget* RecipientGenInfoDetails::buildPartOne()
{
    auto* group = new QGroupBox(QStringLiteral("Part I  Responsible Individual"), page());
    auto* grid = new QGridLayout(group);
    // Puts the label in column c and the widget in the next one. The street, called with column 0
    // and span 3, has its label in column 0 and its field over columns 1 to 3, which leaves 4 and
    // 5 for the city.
    auto row = [&](int r, int c, const QString& label, QWidget* w, int span = 1) {
        auto* l = new QLabel(label, group);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, r, c);
        grid->addWidget(w, r, c + 1, 1, span);
    };
    State = addPopUp(kStatePopup, group);
    State->setMaxVisibleItems(20);

    auto* status = new QHBoxLayout;
    status->addWidget(addBox(kVoid, QStringLiteral("VOID")));
    status->addWidget(addBox(kCorrected, QStringLiteral("CORRECTED")));
    status->addWidget(addBox(kSIBox, QStringLiteral("SI (self-insured: no Part II)")));
    status->addStretch();
    grid->addLayout(status, 0, 0, 1, 6);

    row(1, 0, QStringLiteral("1 First Name"), text(QStringLiteral("Fname")));
    row(1, 2, QStringLiteral("Middle"), text(QStringLiteral("Mname")));
    row(1, 4, QStringLiteral("Last Name"), text(QStringLiteral("Lname")));
    row(2, 0, QStringLiteral("2 SSN or other TIN"), text(QStringLiteral("SSN")));
    row(2, 2, QStringLiteral("3 Date of Birth"), text(QStringLiteral("DOB")));
    text(QStringLiteral("DOB"))->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    row(3, 0, QStringLiteral("4 Street Address"), text(QStringLiteral("Street")), 3);
    row(3, 4, QStringLiteral("5 City or Town"), text(QStringLiteral("City")));
    row(4, 0, QStringLiteral("6 State"), State);
    grid->addWidget(addBox(kNotUsBox, QStringLiteral("Address is outside the US")), 4, 2, 1, 2);
    row(4, 4, QStringLiteral("State or Province"), text(kNotUsState));
    row(5, 0, QStringLiteral("7 Country"), text(QStringLiteral("Country")));
    row(5, 2, QStringLiteral("ZIP or Postal Code"), text(QStringLiteral("ZIP")));
    row(6, 0, QStringLiteral("8 Origin of the Policy"), text(QStringLiteral("ID_HealthCov")));
    text(QStringLiteral("ID_HealthCov"))->setMaximumWidth(60);
    // The form's origin codes are capitals; "b" is taken as "B".
    takeCapitals(text(QStringLiteral("ID_HealthCov")));
    row(6, 2, QStringLiteral("9 (reserved)"), text(QStringLiteral("Shop")));
    // The fields sit in these columns and the labels in the even ones, so extra width goes to the
    // fields.
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    // The origin field is left out because it was given a maximum width of 60, which a minimum of
    // 150 would contradict.
    for (const QString& name : partOneFields())
        if (name != QLatin1String("ID_HealthCov"))
            text(name)->setMinimumWidth(150);
    // Row 7 is empty and takes the spare height, so the rows above stay together.
    grid->setRowStretch(7, 1);
    return group;
}

QWidget* RecipientGenInfoDetails::buildPartTwo()
{
    auto* group = new QGroupBox(QStringLiteral("Part II  Employer Sponsored Coverage"), page());
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QString(), addBox(kSponsorBox, QStringLiteral("The employer of this database")));
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const QStringList labels = {QStringLiteral("10 Employer Name"), QStringLiteral("11 EIN"),
                                QStringLiteral("12 Street Address"), QStringLiteral("13 City or Town"),
                                QStringLiteral("14 State or Province"), QStringLiteral("15 Country"),
                                QStringLiteral("ZIP or Postal Code")};
    // Captions and fields are paired by position, so a field added to sponsorFields() needs its
    // caption at the same place in labels, which must not be the shorter list.
    for (int i = 0; i < sponsorFields().size(); ++i)
        form->addRow(labels.at(i), text(sponsorFields().at(i)));
    return group;
}

QWidget* RecipientGenInfoDetails::buildPartThree()
{
    auto* group = new QGroupBox(QStringLiteral("Part III  Issuer or Other Coverage Provider"), page());
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const QStringList labels = {QStringLiteral("16 Name"), QStringLiteral("17 EIN"),
                                QStringLiteral("18 Contact Telephone"), QStringLiteral("19 Street Address"),
                                QStringLiteral("20 City or Town"), QStringLiteral("21 State or Province"),
                                QStringLiteral("22 Country"), QStringLiteral("ZIP or Postal Code")};
    // The issuer belongs to the employer and is edited in its window.
    for (int i = 0; i < issuerFields().size(); ++i) {
        QLineEdit* f = text(issuerFields().at(i));
        // Read-only with click focus lets the user select and copy the text with the mouse, while
        // Tab passes the field by.
        f->setReadOnly(true);
        f->setFocusPolicy(Qt::ClickFocus);
        form->addRow(labels.at(i), f);
    }
    return group;
}

// Lays the rows out on a grid: column 0 the line number, 1 to 5 the texts, 6 the all-year box, 7
// to 18 the months. Grid row 0 holds the headings, so covered row k sits in grid row k.
QWidget* RecipientGenInfoDetails::buildPartFour()
{
    auto* group = new QGroupBox(QStringLiteral("Part IV  Covered Individuals"), page());
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    const QStringList heads = {QStringLiteral("Line"), QStringLiteral("(a) First Name"), QStringLiteral("Middle"),
                               QStringLiteral("Last Name"), QStringLiteral("(b) SSN or other TIN"),
                               QStringLiteral("(c) DOB"), QStringLiteral("(d) All 12")};
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(new QLabel(heads.at(c), group), 0, c, Qt::AlignHCenter);
    for (int m = 0; m < 12; ++m)
        grid->addWidget(new QLabel(monthNames().at(m), group), 0, 7 + m, Qt::AlignHCenter);

    for (int k = 1; k <= kRows; ++k) {
        grid->addWidget(new QLabel(QString::number(22 + k), group), k, 0, Qt::AlignHCenter);
        for (int p = 0; p < 5; ++p) {
            QLineEdit* f = text(rowName(rowTextPrefixes().at(p), k));
            // The last of the five texts is the date of birth, which needs less room than the
            // names.
            f->setMinimumWidth(p == 4 ? 90 : 110);
            grid->addWidget(f, k, 1 + p);
        }
        QCheckBox* all = addBox(allYearBox(k), QString());
        grid->addWidget(all, k, 6, Qt::AlignHCenter);
        // The row number is captured by value, because the loop has moved on by the time the box
        // is clicked.
        connect(all, &QCheckBox::clicked, this, [this, k] { allYearClicked(k); });
        for (int m = 0; m < 12; ++m) {
            QCheckBox* b = addBox(monthBox(m, k), QString());
            grid->addWidget(b, k, 7 + m, Qt::AlignHCenter);
            connect(b, &QCheckBox::clicked, this, [this, k] { monthClicked(k); });
        }
    }
    for (int c = 1; c <= 5; ++c)
        grid->setColumnStretch(c, 1);
    // The row below the last covered individual is empty and takes the spare height.
    grid->setRowStretch(kRows + 1, 1);
    return group;
}

// --- loading ----------------------------------------------------------------

void RecipientGenInfoDetails::init()
{
    const QString instructions = recipientInstructions();
    // Keeps the text as it came. replace() changes a string in place, so the version with line
    // feeds is made on a copy.
    instruc_1095b->setProperty("instructionText", instructions);
    QString shown = instructions;
    instruc_1095b->setText(shown.replace(u'\r', u'\n'));
    CurrentIndex = 0;
    showState(State, QString());
    EnableControls();
    // The emptied window is copied into both records and shown again, so a new recipient starts
    // from what a blank window stands for.
    ViewToRecipientInfo();
    ViewToRecipientInfo1();
    RecipientInfoToView();
    CompanyInfoToView();

    const bool edit = choice().edit && choice().record >= 0;
    m_edit = edit;
    if (edit) {
        Add_Emp_P->setEnabled(false);
        // Replaces the blank records with the pair the constructor read; nothing is read from the
        // database here.
        m_recipient = m_readRecipient;
        m_sponsor = m_readSponsor;
        // A list of one has nowhere to step to.
        if (v_Recipient_Info.size() == 1) {
            PrevEmp_P->setEnabled(false);
            NextEmp_P->setEnabled(false);
        } else {
            // Finds the recipient's place by key, since the list's entries may hold little else.
            // In a list of three, index 0 leaves only Next on, index 1 both and index 2 only
            // Previous.
            for (int i = 0; i < v_Recipient_Info.size(); ++i) {
                const RecipientGENInfo& e = v_Recipient_Info.at(i);
                if (!isRecipient(e) || e.getPK() != m_recipient.getPK())
                    continue;
                PrevEmp_P->setEnabled(i > 0);
                NextEmp_P->setEnabled(i < v_Recipient_Info.size() - 1);
                CurrentIndex = i;
            }
        }
        RecipientInfoToView();
        // When the employer is the sponsor, Part II shows the employer's current details and not
        // the sponsor row stored with the recipient.
        if (m_sponsor.getSponCheck()) {
            box(kSponsorBox)->setChecked(true);
            CompanyInfoToView1();
        } else {
            RecipientInfoToView1();
        }
        // Must follow the filling of Part II, because RecipientInfoToView1 enables those fields,
        // and a self-insured recipient needs them empty and off.
        SponsoredEnable(m_recipient.getSelf());
        // Taken while the working records still equal what was read; the Validate below passes
        // both to applyValidationRead.
        rememberShown();
        // Opening checks and colours; it stores nothing.
        Validate(false);
        // Unchanged, Update still checks the employee again and stores a verdict that changed.
        UpdateEmp_P->setEnabled(true);
    } else {
        // A new recipient's country starts as a new employee's does.
        if (text(QStringLiteral("Country"))->text().isEmpty())
            text(QStringLiteral("Country"))->setText(QStringLiteral("US"));
        // Update stays off for a new recipient, and there are no neighbours to step to until it is
        // stored.
        setUpdateOn(false);
        Add_Emp_P->setEnabled(true);
        PrevEmp_P->setEnabled(false);
        NextEmp_P->setEnabled(false);
    }
}

// Resets the ticks and the look of the fields the user does not fill in. The sponsor box is
// unticked here only together with a ticked SI box; Clear_CheckBoxes unticks it in every case.
void RecipientGenInfoDetails::EnableControls()
{
    if (ticked(box(kSIBox))) {
        box(kSIBox)->setChecked(false);
        box(kSponsorBox)->setChecked(false);
    }
    box(kVoid)->setChecked(false);
    box(kCorrected)->setChecked(false);
    for (int k = 1; k <= kRows; ++k) {
        box(allYearBox(k))->setChecked(false);
        for (int m = 0; m < 12; ++m)
            box(monthBox(m, k))->setChecked(false);
    }
    text(QStringLiteral("Shop"))->setEnabled(false);
    setInUseBackground(text(QStringLiteral("Shop")), false);
    for (const QString& name : issuerFields()) {
        if (name == QLatin1String("Isr_name") || name == QLatin1String("Isr_EIN"))
            setGridBackground(text(name));
        else
            setInUseBackground(text(name), false);
    }
}

// Wipes what one recipient could leave behind for the next: the Part II texts, the ticks, and the
// disabled state of the covered rows. RecipientInfoToView does not touch the boxes of some rows,
// so without this step the previous recipient's months would stay ticked there.
void RecipientGenInfoDetails::Clear_CheckBoxes()
{
    for (const QString& name : sponsorFields())
        text(name)->clear();
    for (const QString& name : {kSponsorBox, kSIBox, kVoid, kCorrected})
        box(name)->setChecked(false);
    for (int k = 1; k <= kRows; ++k) {
        box(allYearBox(k))->setChecked(false);
        box(allYearBox(k))->setEnabled(true);
        for (int m = 0; m < 12; ++m) {
            box(monthBox(m, k))->setChecked(false);
            box(monthBox(m, k))->setEnabled(true);
        }
    }
}

void RecipientGenInfoDetails::RecipientInfoToView()
{
    const FormSnapshot s = recipientToSnapshot(m_recipient);
    for (const QString& name : {kSIBox, kVoid, kCorrected, kNotUsBox})
        box(name)->setChecked(s.tick(name));
    for (const QString& name : partOneFields())
        text(name)->setText(s.text(name));
    const bool notUs = s.tick(kNotUsBox);
    // Outside the US the pop-up is blank and off and the free text field takes the state; inside
    // the US it is the other way round.
    showState(State, notUs ? QString() : s.text(kStatePopup));
    State->setEnabled(!notUs);
    text(kNotUsState)->setEnabled(notUs);

    for (int k = 1; k <= kRows; ++k) {
        for (const QString& prefix : rowTextPrefixes())
            text(rowName(prefix, k))->setText(s.text(rowName(prefix, k)));
        // Months and all-year exclude each other, so the side not in use is disabled. An all-year
        // row does not get its month boxes unticked here, and an untouched row keeps its boxes as
        // they are, so another recipient's ticks must be cleared before this runs.
        switch (rowBoxesFor(m_recipient, k)) {
        case RowBoxes::Months:
            box(allYearBox(k))->setEnabled(false);
            for (int m = 0; m < 12; ++m) {
                box(monthBox(m, k))->setEnabled(true);
                box(monthBox(m, k))->setChecked(s.tick(monthBox(m, k)));
            }
            break;
        case RowBoxes::AllYear:
            for (int m = 0; m < 12; ++m)
                box(monthBox(m, k))->setEnabled(false);
            box(allYearBox(k))->setEnabled(true);
            box(allYearBox(k))->setChecked(true);
            break;
        case RowBoxes::Untouched:
            break;
        }
    }
}

// Takes the widgets as they stand, disabled and read-only ones included. Fields that no longer
// apply must therefore be emptied when they are switched off, or their text would be stored.
FormSnapshot RecipientGenInfoDetails::snapshot() const
{
    FormSnapshot s;
    for (const RecipientTextField& f : recipientTextFields())
        s.setText(f.outlet, text(f.outlet)->text());
    s.setText(kStatePopup, State->currentText());
    for (const QString& name : recipientBoxes())
        s.setTick(name, ticked(box(name)));
    return s;
}

void RecipientGenInfoDetails::ViewToRecipientInfo() { snapshotToRecipient(snapshot(), m_recipient); }

// Part II goes to a record of its own, so a full copy of the window needs this and
// ViewToRecipientInfo.
void RecipientGenInfoDetails::ViewToRecipientInfo1() { snapshotToSponsor(snapshot(), m_sponsor); }

// Does two things: ties m_recipient to the employer by key, and fills the read-only Part III with
// that employer's issuer.
void RecipientGenInfoDetails::CompanyInfoToView()
{
    // m_company is the employer read with the window's records.
    m_recipient.setCompany_FK(m_company.getPK());
    FormSnapshot s;
    issuerToSnapshot(m_company, s);
    for (const QString& name : issuerFields()) {
        text(name)->setText(s.text(name));
        setInUseBackground(text(name), false);
    }
}

// Fills the Part II widgets only; m_sponsor takes these values when the window is next copied into
// it.
void RecipientGenInfoDetails::CompanyInfoToView1()
{
    FormSnapshot s;
    employerToSponsorSnapshot(m_company, s);
    for (const QString& name : sponsorFields())
        text(name)->setText(s.text(name));
}

// Shows Part II from the row as read, not from m_sponsor, so edits held there do not appear. It
// ends by enabling the fields, so for a self-insured recipient the caller has to switch them off
// afterwards, as init does, or skip this call, as showEntry does.
void RecipientGenInfoDetails::RecipientInfoToView1()
{
    if (m_edit) {
        // The sponsor row read with the recipient shown.
        FormSnapshot s;
        sponsorToSnapshot(m_readSponsor, s);
        box(kSponsorBox)->setChecked(s.tick(kSponsorBox));
        for (const QString& name : sponsorFields())
            text(name)->setText(s.text(name));
    } else {
        for (const QString& name : sponsorFields())
            text(name)->clear();
    }
    for (const QString& name : sponsorFields())
        text(name)->setEnabled(true);
}

void RecipientGenInfoDetails::setPartTwoEnabled(bool on)
{
    for (const QString& name : sponsorFields())
        text(name)->setEnabled(on);
    box(kSponsorBox)->setEnabled(on);
}

// A self-insured recipient has no Part II, so its texts are emptied as well as disabled; otherwise
// snapshot() would still pick them up.
void RecipientGenInfoDetails::SponsoredEnable(bool self)
{
    if (self)
        for (const QString& name : sponsorFields())
            text(name)->clear();
    setPartTwoEnabled(!self);
}

// --- actions ----------------------------------------------------------------

void RecipientGenInfoDetails::UpdatingButtons()
{
    setModified(true);
    // A new recipient keeps Add as the default and Update off.
    if (!m_edit)
        return;
    setUpdateOn(true);
    setReturnButton(UpdateEmp_P);
}

// Like UpdatingButtons, but it also sets the Add button, off for a recipient on file and on for a
// new one. The state pop-up, the outside-the-US box and Return in the Part II state field come
// here.
void RecipientGenInfoDetails::changeStep()
{
    setModified(true);
    if (m_edit) {
        setUpdateOn(true);
        setReturnButton(UpdateEmp_P);
        Add_Emp_P->setEnabled(false);
    } else {
        Add_Emp_P->setEnabled(true);
        setUpdateOn(false);
    }
}

void RecipientGenInfoDetails::SI_checkbox()
{
    const QString country = QStringLiteral("EmprCountry");
    if (ticked(box(kSIBox))) {
        // If the box was ticked, this runs showSponsorSource at once through toggled, while the
        // fields are still enabled. The loop below then paints them as not in use, so it has to
        // come after.
        box(kSponsorBox)->setChecked(false);
        setPartTwoEnabled(false);
        for (const QString& name : sponsorFields()) {
            text(name)->clear();
            setInUseBackground(text(name), false);
        }
    } else {
        setPartTwoEnabled(true);
        for (const QString& name : sponsorFields())
            setInUseBackground(text(name), true);
        if (ticked(box(kSponsorBox)))
            CompanyInfoToView1();
    }
    text(country)->setText(QStringLiteral("US"));
    // Called directly because toggled stays silent when the sponsor box did not change, while the
    // fields' enabled state and background did.
    showSponsorSource();
    UpdatingButtons();
}

void RecipientGenInfoDetails::showSponsorSource()
{
    // Part II ticked as the employer's is printed and filed from the
    // employer: its fields show the employer and take no typing, so nothing
    // typed there is stored unseen by the form and the file.
    const bool fromFiler = ticked(box(kSponsorBox));
    for (const QString& name : sponsorFields()) {
        QLineEdit* field = text(name);
        field->setReadOnly(fromFiler);
        // Disabled fields keep the background they were given when they were switched off, so a
        // self-insured recipient's Part II does not look open for typing.
        if (field->isEnabled())
            setInUseBackground(field, !fromFiler);
    }
}

// By the time clicked arrives, toggled has already run showSponsorSource, so the fields are locked
// or open and only their contents are left to change. Unticking clears them, so that the
// employer's details do not stay behind as if typed for another sponsor.
void RecipientGenInfoDetails::Sponcheckbox()
{
    if (ticked(box(kSponsorBox))) {
        CompanyInfoToView1();
    } else {
        m_sponsor.setSponCheck(false);
        for (const QString& name : sponsorFields())
            text(name)->clear();
        text(QStringLiteral("EmprCountry"))->setText(QStringLiteral("US"));
    }
    UpdatingButtons();
}

void RecipientGenInfoDetails::onclicking_address_not_inus_genrec_checkbox()
{
    // The side that is switched off is also emptied, so the window never holds a chosen state and
    // a typed province together.
    if (box(kNotUsBox)->checkState() == Qt::Checked) {
        State->setEnabled(false);
        State->setCurrentIndex(0);
        text(kNotUsState)->setEnabled(true);
    } else {
        State->setEnabled(true);
        text(kNotUsState)->clear();
        text(kNotUsState)->setEnabled(false);
    }
    changeStep();
}

void RecipientGenInfoDetails::EmpGenState_A() { changeStep(); }

void RecipientGenInfoDetails::CovEmprState_A() { changeStep(); }

void RecipientGenInfoDetails::onclick1095link()
{
    // Only a secure web address goes to the browser.
    const QUrl url(fw::InstallSettings::current().instructions1095B, QUrl::StrictMode);
    // The address comes from the install settings and is parsed strictly, so a malformed one is
    // refused rather than mended. A plain http address fails on the scheme, and one without a host
    // on the last test; in both cases the click does nothing.
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        fw::platform().openUrl(url);
}

void RecipientGenInfoDetails::allYearClicked(int row)
{
    const bool all = ticked(box(allYearBox(row)));
    for (int m = 0; m < 12; ++m) {
        box(monthBox(m, row))->setEnabled(!all);
        // Runs for ticking and unticking alike: the all-year box replaces the single months, and
        // unticking it gives back twelve empty boxes, not the months ticked before.
        box(monthBox(m, row))->setChecked(false);
    }
    UpdatingButtons();
}

// The counterpart of allYearClicked: the all-year box is available only while no month of the row
// is ticked. Ticking March disables it, and unticking March again, if it was the last month left,
// brings it back.
void RecipientGenInfoDetails::monthClicked(int row)
{
    bool any = false;
    for (int m = 0; m < 12; ++m)
        any = any || ticked(box(monthBox(m, row)));
    QCheckBox* all = box(allYearBox(row));
    if (any) {
        all->setEnabled(false);
        all->setChecked(false);
    } else {
        all->setEnabled(true);
    }
    UpdatingButtons();
}

// --- validation -------------------------------------------------------------

// A control some slots colour is red when any of them fails.
static QSet<QString> failedOutlets(const RecipientGenFlags& flags)
{
    QSet<QString> failed;
    for (const auto& [outlet, slot] : recipientColouredFields())
        if (!flags[slot])
            failed.insert(outlet);
    return failed;
}

void RecipientGenInfoDetails::showErrors()
{
    // Gathered before any painting because several slots can colour one control. Painting slot by
    // slot would let a later slot that passes take the red off a control an earlier one had
    // failed.
    const QSet<QString> failed = failedOutlets(m_flags);
    for (const auto& [outlet, slot] : recipientColouredFields())
        setFailed(control(outlet), failed.contains(outlet));
}

// Checks the window as it is now, not as m_flags remembers it. A control appears once however many
// of its checks fail, and the order is not fixed, since it comes from a set.
QList<QWidget*> RecipientGenInfoDetails::failingControls()
{
    QList<QWidget*> out;
    for (const QString& outlet : failedOutlets(validateRecipientGen(snapshot()).flags))
        out << control(outlet);
    return out;
}

bool RecipientGenInfoDetails::Validate(bool storeWhenValid)
{
    // One snapshot serves both the records and the check, so the verdict belongs to the same
    // values the records are given.
    const FormSnapshot s = snapshot();
    applyValidationRead(s, m_recipient, m_sponsor);
    const RecipientGenCheck check = validateRecipientGen(s);
    m_flags = check.flags;
    m_messages = check.messages;
    showErrors();
    m_recipient.setValidated(check.passed());
    // A negative key means there is no row to update yet. The result of the store is not passed
    // on: the return value is the verdict of the checks alone.
    if (check.passed() && storeWhenValid && m_recipient.getPK() >= 0) {
        storeOrTell(QStringLiteral("The recipient"),
                    [this] { return companyDb()->updateGENRecipientInfo(m_recipient, &m_sponsor); });
    }
    return check.passed();
}

// Shows the messages of the last Validate and returns true when the user chose to go on. The
// caller sets Button first: 2 from addRecord, 3 from Doupdate. After going on, the buttons stay
// off, and the caller switches on those it needs if the store fails.
bool RecipientGenInfoDetails::VerifySave()
{
    // After going back to the window a recipient on file still holds its
    // unsaved changes, so Update stays available for them.
    const bool editing = Button != 2;
    FormErrorDialog dialog;
    dialog.geterrors(m_messages);
    for (QPushButton* b : {UpdateEmp_P, Add_Emp_P, CancelEmp_P})
        b->setEnabled(false);
    // Remembered rather than worked out again: at either end of the list one of them was already
    // off and must stay so.
    const bool prev = PrevEmp_P->isEnabled(), next = NextEmp_P->isEnabled();
    PrevEmp_P->setEnabled(false);
    NextEmp_P->setEnabled(false);
    if (dialog.run() == FormErrorDialog::CancelCode) {
        if (!editing) {
            Add_Emp_P->setEnabled(true);
        } else {
            UpdateEmp_P->setEnabled(true);
            PrevEmp_P->setEnabled(prev);
            NextEmp_P->setEnabled(next);
        }
        CancelEmp_P->setEnabled(true);
        return false;
    }
    return dialog.getbuttonSelection() == 1;
}

// --- commands ---------------------------------------------------------------

void RecipientGenInfoDetails::showEntry(int index)
{
    // Read first: a record that could not be read leaves the one shown.
    if (!readEntry(v_Recipient_Info.at(index).getPK(), QStringLiteral("keep the recipient shown")))
        return;
    // Must come before the filling, which leaves the boxes of some rows alone.
    Clear_CheckBoxes();
    m_recipient = m_readRecipient;
    m_sponsor = m_readSponsor;
    RecipientInfoToView();
    SponsoredEnable(m_recipient.getSelf());
    // Skipped for a self-insured recipient, because it would fill and enable the Part II that
    // SponsoredEnable has just emptied and switched off.
    if (!m_recipient.getSelf())
        RecipientInfoToView1();
    // Fixes the new baselines once the whole window is filled and before Validate works on the
    // records.
    rememberShown();
    Validate(false);
    // Moves only now that the read has succeeded, so CurrentIndex keeps matching the recipient
    // shown.
    CurrentIndex = index;
    PrevEmp_P->setEnabled(index > 0);
    NextEmp_P->setEnabled(index < v_Recipient_Info.size() - 1);
    // The recipient shown is as stored; Update checks it again.
    UpdateEmp_P->setEnabled(true);
    // Stays last, so the recipient just shown starts without unsaved changes and the next step
    // asks nothing.
    setModified(false);
}

// Both records are read into locals and handed over together. If the second read fails, the
// earlier pair stays whole, which matters because RecipientInfoToView1 still shows Part II from
// it.
bool RecipientGenInfoDetails::readEntry(int key, const QString& cancelTo)
{
    RecipientGENInfo recipient;
    RecipientGENInfo1 sponsor;
    if (!readRecords(QStringLiteral("The recipient"), cancelTo, [&] {
            recipient = companyDb()->getGENRecipientInfo(key);
            sponsor = companyDb()->getGENRecipientInfo1(key);
        }))
        return false;
    m_readRecipient = recipient;
    m_readSponsor = sponsor;
    return true;
}

void RecipientGenInfoDetails::PrevEmp_Btn()
{
    const int i = CurrentIndex - 1;
    if (v_Recipient_Info.isEmpty() || i < 0 || !isRecipient(v_Recipient_Info.at(i)))
        return;
    // Asked once there is a recipient to go to, so a click that leads nowhere raises no question
    // about unsaved changes.
    if (!confirmMove())
        return;
    showEntry(i);
}

void RecipientGenInfoDetails::NextEmp_Btn()
{
    int target = -1;
    // Stops at the first later entry that is a 1095-B recipient other than the one shown. From
    // index 0, with another family's entry at 1 and a recipient at 2, the target is 2.
    for (int i = CurrentIndex + 1; i < v_Recipient_Info.size() && target < 0; ++i) {
        const RecipientGENInfo& e = v_Recipient_Info.at(i);
        if (isRecipient(e) && e.getPK() != m_recipient.getPK())
            target = i;
    }
    if (target < 0 || !confirmMove())
        return;
    EnableControls();
    showEntry(target);
}

void RecipientGenInfoDetails::Add_Emp_Btn()
{
    if (addRecord())
        finish(SavedCode);
}

bool RecipientGenInfoDetails::addRecord()
{
    // Passing false leaves storing to the insert below. The check comes before the name rule, so
    // failing fields are coloured even when the name is refused.
    const bool passed = Validate(false);
    if (!nameAllowsStore())
        return false;
    if (!passed) {
        // Tells VerifySave that this is a new recipient, so going back enables Add and not Update
        // or the stepping buttons.
        Button = 2;
        if (!VerifySave())
            return false;
    }
    ViewToRecipientInfo();
    ViewToRecipientInfo1();
    // A recipient that is just being added has not been printed.
    m_recipient.setPrinted(false);
    RecipientInfoToView();
    // Takes the employer chosen at this moment, set after the window's values are in and right
    // before the insert that stores it.
    m_recipient.setCompany_FK(chosenEmployer());
    // Both rows or neither; the record takes the key the insert gave it.
    if (!storeOrTell(QStringLiteral("The recipient"),
                     [this] { return companyDb()->insertGENRecipientInfoImportPrioryears(m_recipient, m_sponsor); })) {
        // VerifySave may have switched these off, and the window stays open after a failed insert.
        Add_Emp_P->setEnabled(true);
        CancelEmp_P->setEnabled(true);
        return false;
    }
    setModified(false);
    reportRecipientSaved(m_recipient.getPK(), fw::FormFamily::GEN);
    return true;
}

// Takes two baselines for each record: as read, and as the widgets give it back. They can differ
// without any edit. If a state stored as "tx" selects the pop-up's own entry for it, the window
// returns that entry's text. With the shown form on record, Doupdate sees no change and keeps "tx"
// as stored.
void RecipientGenInfoDetails::rememberShown()
{
    m_asRead = m_recipient;
    m_sponsorAsRead = m_sponsor;
    m_asShown = m_recipient;
    m_sponsorAsShown = m_sponsor;
    const FormSnapshot shown = snapshot();
    snapshotToRecipient(shown, m_asShown);
    snapshotToSponsor(shown, m_sponsorAsShown);
}

// Saves a recipient on file. The window is copied into the records and shown again before the
// check, so Validate judges it as redisplayed.
bool RecipientGenInfoDetails::Doupdate()
{
    ViewToRecipientInfo();
    RecipientInfoToView();
    ViewToRecipientInfo1();
    const bool passed = Validate(false);
    if (!nameAllowsStore())
        return false;
    if (!passed) {
        // Any value but 2 makes VerifySave treat this as a recipient on file, so going back
        // restores Update and the stepping buttons.
        Button = 3;
        if (!VerifySave())
            return false;
    }
    // Only what the user changed is stored; nothing changed, nothing is written.
    const bool validated = m_recipient.getValidated();
    // Each record is compared with its own pair of baselines, and values the user left alone go
    // back to their stored form.
    fw::keepUnchanged(m_recipient, m_asShown, m_asRead);
    fw::keepUnchanged(m_sponsor, m_sponsorAsShown, m_sponsorAsRead);
    // keepUnchanged has just worked on the record, so the verdict of this check is set again
    // before the comparison and the store.
    m_recipient.setValidated(validated);
    // A change in either record is enough, and both are then handed to the update, so recipient
    // and sponsor do not drift apart.
    const bool changed = !fw::sameValues(m_recipient, m_asRead) || !fw::sameValues(m_sponsor, m_sponsorAsRead);
    if (changed && !storeOrTell(QStringLiteral("The recipient"),
                                [this] { return companyDb()->updateGENRecipientInfo(m_recipient, &m_sponsor); })) {
        // The window stays open, so the buttons VerifySave may have switched off are needed again.
        UpdateEmp_P->setEnabled(true);
        CancelEmp_P->setEnabled(true);
        return false;
    }
    setUpdateOn(false);
    // Needed beside the line above, because switching Update off does not clear the modified mark.
    setModified(false);
    reportRecipientSaved(m_recipient.getPK(), fw::FormFamily::GEN);
    return true;
}

void RecipientGenInfoDetails::UpdateEmp_Btn()
{
    if (Doupdate())
        finish(SavedCode);
}

void RecipientGenInfoDetails::CancelEmp_Btn()
{
    // Yes in the close question runs the Update save; going back from its
    // error list keeps the window and its changes.
    if (!confirmClose()) {
        setReturnButton(m_edit ? UpdateEmp_P : Add_Emp_P);
        CancelEmp_P->setEnabled(true);
        return;
    }
    finish(CancelledCode);
}

