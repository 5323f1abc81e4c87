#include "editors/ale_employee/RecipientAleInfoDetails.h"

#include "app/FormErrorDialog.h"
#include "app/SharedState.h"
#include "editors/forms/AleEmployeeForm.h"
#include "editors/forms/FieldRules.h"
#include "platform/InstallSettings.h"
#include "platform/Platform.h"
#include "platform/qt/FixedPitchFont.h"
#include "platform/qt/ScaledFont.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QUrl>
#include <QVBoxLayout>

using namespace ale;

namespace {

const QString kTitle = QStringLiteral("1095-C Employee Details");

// Typing limits, equal to what validation accepts.
constexpr int kNameLimit = fw::rules::kPersonName;
// What the file takes of a city and of a state or province abroad.
const int kCityLimit = fw::rules::cityBoxLength();
const int kForeignStateLimit = fw::rules::provinceBoxLength();
constexpr int kCountryLimit = 15;
constexpr int kZipLimit = 10;
constexpr int kSsnLimit = 11;
constexpr int kDateLimit = 10;
constexpr int kStartMonthLimit = 2;
constexpr int kAgeLimit = 3;
constexpr int kCodeLimit = 2;
constexpr int kAmountLimit = 10;
constexpr int kCoveredNameLimit = 20;
constexpr int kEmployerLimit = 80;

// Covered-row text columns: limit and width.
constexpr int kCoveredLimits[5] = {kCoveredNameLimit, kCoveredNameLimit, kCoveredNameLimit, kSsnLimit, kDateLimit};
constexpr int kCoveredWidths[5] = {120, 90, 120, 100, 90};

int lineLimit(int line)
{
    switch (line) {
    case 1:
    case 3: return kCodeLimit;
    case 2: return kAmountLimit;
    default: return kZipLimit;
    }
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

RecipientAleInfoDetails::RecipientAleInfoDetails(const fw::EditorChoice& choice, QWidget* parent)
    : fw::EditorBase(choice, parent)
{
    setObjectName(QStringLiteral("RecipientAleInfoDetails"));
    setWindowTitle(kTitle);
    setPromptTitle(kTitle);

    auto* form = new QVBoxLayout(page());
    form->setContentsMargins(12, 12, 12, 12);
    form->setSpacing(10);
    setupTop(page());
    auto* partOne = new QHBoxLayout;
    partOne->addWidget(setupEmployee(), 3);
    partOne->addWidget(setupEmployer(), 3);
    m_instructions = new QPlainTextEdit(page());
    m_instructions->setObjectName(QStringLiteral("instruc_1095c"));
    m_instructions->setReadOnly(true);
    m_instructions->setMinimumWidth(260);
    registerControl(m_instructions);
    partOne->addWidget(m_instructions, 2);
    form->addLayout(partOne);
    form->addWidget(setupPartTwo());
    form->addWidget(setupPartThree());
    form->addStretch(1);
    setupButtons();
    wireActions();
    connect(this, &fw::EditorBase::modifiedChanged, this, &RecipientAleInfoDetails::refreshButtons);

    setCancelButton(button(QStringLiteral("Cancel")));
    setNameRule(QStringLiteral("FName"), [](const QString& name) { return fw::rules::personNameOk(name); },
                QStringLiteral("You must enter an Employee's Name between 1 and 20 characters to save this employee."));
    windowDidLoad();
    // The whole form when the screen has room, else what fits; the scroll
    // area shows the rest.
    QSize want = page()->minimumSizeHint() + QSize(40, 70);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        want = want.boundedTo(screen->availableSize());
    resize(want);
}

RecipientAleInfoDetails::~RecipientAleInfoDetails() = default;

QList<int> RecipientAleInfoDetails::navigationKeys() const
{
    QList<int> keys;
    for (const NavEntry& e : m_nav)
        keys << e.key;
    return keys;
}

// ---------------------------------------------------------------- building

void RecipientAleInfoDetails::setupTop(QWidget* page)
{
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("<b>Form 1095-C</b>  Employer-Provided Health Insurance Offer and Coverage"),
                             page);
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(addCheckBox(QStringLiteral("Void"), QStringLiteral("VOID"), page));
    top->addWidget(addCheckBox(QStringLiteral("Corrected"), QStringLiteral("CORRECTED"), page));
    auto* link = new QPushButton(QStringLiteral("Instructions for Forms 1094-C and 1095-C"), page);
    link->setObjectName(QStringLiteral("instructionsLink"));
    fw::showAsLink(link);
    link->setAutoDefault(false);
    link->setFocusPolicy(Qt::NoFocus);
    connect(link, &QPushButton::clicked, this, &RecipientAleInfoDetails::onclick1095cin);
    top->addWidget(link);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(top);
}

QWidget* RecipientAleInfoDetails::setupEmployee()
{
    auto* box = new QGroupBox(QStringLiteral("Part I  Employee"), page());
    auto* g = new QGridLayout(box);
    g->addWidget(caption(QStringLiteral("1 Name of employee (first name, middle name, last name)"), box), 0, 0, 1, 3);
    g->addWidget(addLineEdit(QStringLiteral("FName"), kNameLimit, box), 1, 0);
    g->addWidget(addLineEdit(QStringLiteral("MName"), kNameLimit, box), 1, 1);
    g->addWidget(addLineEdit(QStringLiteral("LName"), kNameLimit, box), 1, 2);
    g->addWidget(caption(QStringLiteral("2 Social security number (SSN)"), box), 2, 0, 1, 3);
    g->addWidget(addLineEdit(QStringLiteral("SSN"), kSsnLimit, box), 3, 0);
    g->addWidget(caption(QStringLiteral("3 Street address (including apartment no.)"), box), 4, 0, 1, 3);
    g->addWidget(addLineEdit(QStringLiteral("Addr"), fw::rules::streetBoxLength(), box), 5, 0, 1, 3);
    g->addWidget(caption(QStringLiteral("4 City or town"), box), 6, 0);
    g->addWidget(caption(QStringLiteral("5 State or province"), box), 6, 1, 1, 2);
    g->addWidget(addLineEdit(QStringLiteral("City"), kCityLimit, box), 7, 0);
    QComboBox* state = addPopUp(QStringLiteral("State"), box);
    g->addWidget(state, 7, 1, 1, 2);
    g->addWidget(addCheckBox(QStringLiteral("checkbox_alerec_notus"), QStringLiteral("Address is outside the US"), box), 8, 0);
    QLineEdit* freeState = addLineEdit(QStringLiteral("state_notus_alerec"), kForeignStateLimit, box);
    freeState->setPlaceholderText(QStringLiteral("State or province"));
    g->addWidget(freeState, 8, 1, 1, 2);
    g->addWidget(caption(QStringLiteral("6 Country and ZIP or foreign postal code"), box), 9, 0, 1, 3);
    g->addWidget(addLineEdit(QStringLiteral("Country"), kCountryLimit, box), 10, 0);
    g->addWidget(addLineEdit(QStringLiteral("ZIP"), kZipLimit, box), 10, 1, 1, 2);
    return box;
}

QWidget* RecipientAleInfoDetails::setupEmployer()
{
    auto* box = new QGroupBox(QStringLiteral("Applicable Large Employer Member (Employer)"), page());
    auto* g = new QGridLayout(box);
    struct Field {
        const char* name;
        const char* label;
        int row, col, span;
    };
    const Field fields[] = {
        {"EmprName", "7 Name of employer", 0, 0, 2},
        {"EmprEIN", "8 Employer identification number (EIN)", 2, 0, 1},
        {"EmprAddr", "9 Street address (including room or suite no.)", 4, 0, 2},
        {"EmprTel", "10 Contact telephone number", 2, 1, 1},
        {"EmprCity", "11 City or town", 6, 0, 1},
        {"EmprState", "12 State or province", 6, 1, 1},
        {"EmprCnty", "13 Country and ZIP or foreign postal code", 8, 0, 1},
        {"EmprZIP", nullptr, 8, 1, 1},
    };
    for (const Field& f : fields) {
        if (f.label)
            g->addWidget(caption(QString::fromLatin1(f.label), box), f.row, f.col, 1, f.span);
        QLineEdit* e = addLineEdit(QString::fromLatin1(f.name), kEmployerLimit, box);
        e->setReadOnly(true);
        g->addWidget(e, f.row + 1, f.col, 1, f.span);
    }
    g->setRowStretch(10, 1);
    return box;
}

QWidget* RecipientAleInfoDetails::setupPartTwo()
{
    auto* box = new QGroupBox(QStringLiteral("Part II  Employee Offer of Coverage"), page());
    auto* outer = new QVBoxLayout(box);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Employee's Age on January 1"), box));
    QLineEdit* age = addLineEdit(QStringLiteral("EmpAge"), kAgeLimit, box);
    age->setFixedWidth(60);
    head->addWidget(age);
    head->addSpacing(24);
    head->addWidget(new QLabel(QStringLiteral("Plan Start Month (enter 2-digit number)"), box));
    QLineEdit* start = addLineEdit(QStringLiteral("StartMnth"), kStartMonthLimit, box);
    start->setFixedWidth(50);
    head->addWidget(start);
    head->addStretch(1);
    outer->addLayout(head);

    // Narrow titles and columns, so that December fits a 1366-pixel screen.
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(2);
    const QStringList lineTitles = {
        QStringLiteral("14 Offer of\nCoverage (enter\nrequired code)"),
        QStringLiteral("15 Employee\nRequired\nContribution"),
        QStringLiteral("16 Section\n4980H Safe\nHarbor Code"),
        QStringLiteral("17 ZIP Code"),
    };
    for (int m = 0; m < kColumns; ++m) {
        auto* h = new QLabel(m == 0 ? QStringLiteral("All 12\nMonths") : monthWord(m), box);
        h->setAlignment(Qt::AlignCenter);
        g->addWidget(h, 0, m + 1);
    }
    for (int line = 1; line <= 4; ++line) {
        g->addWidget(new QLabel(lineTitles.at(line - 1), box), line, 0);
        for (int m = 0; m < kColumns; ++m) {
            QLineEdit* e = addLineEdit(gridField(line, m), lineLimit(line), box);
            e->setAlignment(line == 2 ? Qt::AlignRight : Qt::AlignCenter);
            g->addWidget(e, line, m + 1);
            if (line == 1 || line == 3) {
                takeCapitals(e);
                // The data-less twins of the code fields: present, never shown.
                auto* spare = new QLineEdit(box);
                spare->setObjectName(spareGridField(line, m));
                spare->hide();
                registerControl(spare);
            }
        }
    }
    outer->addLayout(g);
    return box;
}

QWidget* RecipientAleInfoDetails::setupPartThree()
{
    auto* box = new QGroupBox(QStringLiteral("Part III  Covered Individuals"), page());
    auto* outer = new QVBoxLayout(box);
    outer->addWidget(addCheckBox(QStringLiteral("SelfCoveredCB"),
                                 QStringLiteral("If Employer provided self-insured coverage, check the box and enter "
                                                "the information for each individual enrolled in coverage, including "
                                                "the employee."),
                                 box));
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    const QStringList heads = {QStringLiteral("First name"), QStringLiteral("Middle name"), QStringLiteral("Last name"),
                               QStringLiteral("SSN or other TIN"), QStringLiteral("DOB (YYYY-MM-DD)")};
    for (int f = 0; f < 5; ++f)
        g->addWidget(new QLabel(heads.at(f), box), 0, f + 1);
    for (int m = 0; m < kColumns; ++m) {
        auto* h = new QLabel(m == 0 ? QStringLiteral("All 12") : monthWord(m), box);
        h->setAlignment(Qt::AlignCenter);
        g->addWidget(h, 0, m + 6);
    }
    for (int row = 1; row <= kWindowRows; ++row) {
        g->addWidget(new QLabel(QString::number(17 + row), box), row, 0);
        for (int f = 0; f < 5; ++f) {
            QLineEdit* e = addLineEdit(coveredText(f, row), kCoveredLimits[f], box);
            e->setMinimumWidth(kCoveredWidths[f]);
            g->addWidget(e, row, f + 1);
        }
        for (int m = 0; m < kColumns; ++m) {
            QCheckBox* c = addCheckBox(coveredBox(m, row), QString(), box);
            c->setToolTip(m == 0 ? QStringLiteral("Covered all 12 months") : monthWord(m));
            g->addWidget(c, row, m + 6, Qt::AlignCenter);
        }
    }
    outer->addLayout(g);
    return box;
}

void RecipientAleInfoDetails::setupButtons()
{
    QHBoxLayout* bar = buttonBar();
    bar->addWidget(addButton(QStringLiteral("PrevBtn"), QStringLiteral("Previous"), this));
    bar->addWidget(addButton(QStringLiteral("NextBtn"), QStringLiteral("Next"), this));
    bar->addStretch(1);
    bar->addWidget(addButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"), this));
    bar->addWidget(addButton(QStringLiteral("UpdateBtn"), QStringLiteral("Update"), this));
    bar->addWidget(addButton(QStringLiteral("AddBtn"), QStringLiteral("Add"), this));
}

void RecipientAleInfoDetails::wireActions()
{
    connect(button(QStringLiteral("AddBtn")), &QPushButton::clicked, this, &RecipientAleInfoDetails::AddBtn);
    connect(button(QStringLiteral("UpdateBtn")), &QPushButton::clicked, this, &RecipientAleInfoDetails::UpdateBtn);
    connect(button(QStringLiteral("Cancel")), &QPushButton::clicked, this, &RecipientAleInfoDetails::Cancel);
    connect(button(QStringLiteral("PrevBtn")), &QPushButton::clicked, this, &RecipientAleInfoDetails::PrevBtn);
    connect(button(QStringLiteral("NextBtn")), &QPushButton::clicked, this, &RecipientAleInfoDetails::NextBtn);
    connect(checkBox(QStringLiteral("checkbox_alerec_notus")), &QCheckBox::clicked, this,
            &RecipientAleInfoDetails::onclicking_notus_checkbox_alerec);
    connect(popUp(QStringLiteral("State")), &QComboBox::activated, this, &RecipientAleInfoDetails::modeButtonRefresh);

    // The grid steps run at every keystroke of a line 14 field; committing a
    // code field (Return) repeats the step and marks the employee changed.
    QLineEdit* allCode = lineEdit(gridField(1, 0));
    connect(allCode, &QLineEdit::textEdited, this, [this] {
        allStep();
        modeButtonRefresh();
    });
    connect(allCode, &QLineEdit::returnPressed, this, [this] {
        allStep();
        modeButtonRefresh();
    });
    for (int m = 1; m < kColumns; ++m) {
        QLineEdit* code = lineEdit(gridField(1, m));
        connect(code, &QLineEdit::textEdited, this, &RecipientAleInfoDetails::monthStep);
        connect(code, &QLineEdit::returnPressed, this, [this] {
            monthStep();
            modeButtonRefresh();
        });
    }
    for (int m = 0; m < kColumns; ++m)
        connect(lineEdit(gridField(3, m)), &QLineEdit::returnPressed, this,
                &RecipientAleInfoDetails::modeButtonRefresh);

    // The covered rows' boxes keep the all-year box and the months apart.
    for (int row = 1; row <= kWindowRows; ++row) {
        connect(checkBox(coveredBox(0, row)), &QCheckBox::clicked, this, [this, row] { allBoxClicked(row); });
        for (int m = 1; m < kColumns; ++m)
            connect(checkBox(coveredBox(m, row)), &QCheckBox::clicked, this, [this, row] { monthBoxClicked(row); });
    }
}

// ---------------------------------------------------------------- life cycle

void RecipientAleInfoDetails::windowDidLoad()
{
    readFirst(QStringLiteral("The employee"), [this] { loadRecords(); });
}

void RecipientAleInfoDetails::loadRecords()
{
    InitializeControls();
    theRecipient = RecipientALEInfo();
    theCompany = CompanyALEInfo();
    m_nav.clear();
    // Next and Previous follow the main window's list as it is shown.
    const QList<int> listed = listedEmployees();
    for (int key : listed)
        m_nav.append({key, fw::FormFamily::ALE});
    if (CompanyDatabase* db = companyDb(); db && db->IsReady() && listed.isEmpty() && chosenEmployer() >= 0) {
        // Only keys and kinds are kept: the navigation needs nothing more.
        for (const RecipientALEInfo& r : db->getRecipientInfo2(0, {chosenEmployer()}))
            m_nav.append({r.getPK(), fw::familyOfRecipientType(r.getType())});
    }
    m_flags = Flags(kSlots, true);
    init();
    SetNextKeyView();
    SetFonttxt();
}

void RecipientAleInfoDetails::init()
{
    m_instructions->setPlainText(instructionsText().remove(QLatin1Char('\r')));
    CurrentIndex = 0;
    NextAndPrevious = false;
    QComboBox* state = popUp(QStringLiteral("State"));
    state->clear();
    state->addItems(stateList());
    ViewToRecipientInfo();
    RecipientInfoToView();
    CompanyInfoToView();
    EnableControls();

    m_editMode = choice().edit;
    if (m_editMode) {
        CompanyDatabase* db = companyDb();
        if (choice().record >= 0 && db)
            theRecipient = db->getALERecipientInfo(choice().record);
        bool prevOn = false, nextOn = false;
        if (m_nav.size() > 1) {
            for (int i = 0; i < m_nav.size(); ++i) {
                if (m_nav.at(i).family == fw::FormFamily::ALE && m_nav.at(i).key == theRecipient.getPK()) {
                    prevOn = i > 0;
                    nextOn = i < m_nav.size() - 1;
                    CurrentIndex = i;
                }
            }
        }
        setNavigation(prevOn, nextOn);
        RecipientInfoToView();
        rememberShown();
        Validate();
    } else {
        // A new employee's country starts as a new employer's does.
        if (lineEdit(QStringLiteral("Country"))->text().isEmpty())
            lineEdit(QStringLiteral("Country"))->setText(QStringLiteral("US"));
        setNavigation(false, false);
    }
    setModified(false);
    refreshButtons();
    lineEdit(QStringLiteral("FName"))->setFocus();
}

void RecipientAleInfoDetails::SetNextKeyView()
{
    QStringList chain = {QStringLiteral("FName"), QStringLiteral("MName"),   QStringLiteral("LName"),
                         QStringLiteral("SSN"),   QStringLiteral("Addr"),    QStringLiteral("City"),
                         QStringLiteral("State"), QStringLiteral("checkbox_alerec_notus"),
                         QStringLiteral("state_notus_alerec"), QStringLiteral("Country"),
                         QStringLiteral("ZIP"),   QStringLiteral("EmpAge"), QStringLiteral("StartMnth")};
    for (int m = 0; m < kColumns; ++m)
        for (int line = 1; line <= 4; ++line)
            chain << gridField(line, m);
    // Part III follows line 17, row by row along each individual's boxes.
    chain << QStringLiteral("SelfCoveredCB");
    for (int row = 1; row <= kWindowRows; ++row) {
        for (int f = 0; f < 5; ++f)
            chain << coveredText(f, row);
        for (int m = 0; m < kColumns; ++m)
            chain << coveredBox(m, row);
    }
    chain << QStringLiteral("UpdateBtn") << QStringLiteral("AddBtn") << QStringLiteral("Cancel")
          << QStringLiteral("Void") << QStringLiteral("Corrected") << QStringLiteral("PrevBtn")
          << QStringLiteral("NextBtn");
    for (int i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(control(chain.at(i)), control(chain.at(i + 1)));
}

void RecipientAleInfoDetails::SetFonttxt()
{
    // The size is the program's, as the form was drawn with the desktop's
    // own size, so the grid grows and shrinks with View > Font Size.
    const QFont font = fw::fixedPitchFont();
    lineEdit(QStringLiteral("StartMnth"))->setFont(font);
    lineEdit(QStringLiteral("EmpAge"))->setFont(font);
    // Each grid column is wide enough for the longest entry of its lines.
    const QFontMetrics fm = lineEdit(QStringLiteral("EmpAge"))->fontMetrics();
    const QString widest[5] = {QString(), QStringLiteral("1A"), QStringLiteral("3500.00"), QStringLiteral("2A"),
                               QStringLiteral("00000-0000")};
    for (int m = 0; m < kColumns; ++m) {
        for (int line = 1; line <= 4; ++line) {
            QLineEdit* e = lineEdit(gridField(line, m));
            e->setFont(font);
            e->setMinimumWidth(fm.horizontalAdvance(widest[line]) + 10);
        }
    }
}

void RecipientAleInfoDetails::changeEvent(QEvent* e)
{
    EditorBase::changeEvent(e);
    if (e->type() == QEvent::FontChange && lineEdit(QStringLiteral("EmpAge")))
        SetFonttxt();
}

void RecipientAleInfoDetails::InitializeControls()
{
    checkBox(QStringLiteral("SelfCoveredCB"))->setChecked(false);
    for (int row = 1; row <= kWindowRows; ++row)
        for (int m = 0; m < kColumns; ++m)
            checkBox(coveredBox(m, row))->setChecked(false);
}

void RecipientAleInfoDetails::Clear_CheckBoxes()
{
    InitializeControls();
    checkBox(QStringLiteral("SelfCoveredCB"))->setEnabled(true);
    for (int row = 1; row <= kWindowRows; ++row)
        for (int m = 0; m < kColumns; ++m)
            checkBox(coveredBox(m, row))->setEnabled(true);
}

void RecipientAleInfoDetails::EnableControls()
{
    lineEdit(QStringLiteral("StartMnth"))->setText(QStringLiteral("00"));
    for (const char* name : {"EmprName", "EmprEIN", "EmprAddr", "EmprTel", "EmprCity", "EmprState", "EmprCnty", "EmprZIP"})
        setInUseBackground(lineEdit(QString::fromLatin1(name)), false);
}

// ---------------------------------------------------------------- transfers

void RecipientAleInfoDetails::ViewToRecipientInfo() { snapshotToRecord(snapshot(), theRecipient); }

void RecipientAleInfoDetails::rememberShown()
{
    m_asRead = theRecipient;
    m_asShown = theRecipient;
    snapshotToRecord(snapshot(), m_asShown);
}

bool RecipientAleInfoDetails::takeWindowRecord()
{
    const bool validated = theRecipient.getValidated();
    ViewToRecipientInfo();
    theRecipient.setValidated(validated);
    if (!m_editMode)
        return true;
    fw::keepUnchanged(theRecipient, m_asShown, m_asRead);
    theRecipient.setValidated(validated);
    return !fw::sameValues(theRecipient, m_asRead);
}

void RecipientAleInfoDetails::RecipientInfoToView()
{
    const fw::FormSnapshot shown = recordToSnapshot(theRecipient);
    showSnapshot(shown);
    showState(popUp(QStringLiteral("State")), shown.text(QStringLiteral("State")));
    setGridMode(gridModeOf(theRecipient), false);
    // Values stored in the columns not in use show and stay editable, so
    // that the user can empty them; the check names them.
    for (int line = 1; line <= 4; ++line) {
        for (int m = 0; m < kColumns; ++m) {
            QLineEdit* e = lineEdit(gridField(line, m));
            if (!e->isEnabled() && !e->text().isEmpty() && e->text() != QLatin1String("None")) {
                e->setEnabled(true);
                setInUseBackground(e, true);
            }
        }
    }
    showNotUsState(theRecipient.getaddress_alerec_notus());
    for (int row = 1; row <= kFormRows; ++row) {
        const RowBoxes boxes = rowBoxesOf(theRecipient, row);
        if (boxes == RowBoxes::Clear)
            continue;
        checkBox(coveredBox(0, row))->setEnabled(boxes == RowBoxes::AllYear);
        for (int m = 1; m < kColumns; ++m)
            checkBox(coveredBox(m, row))->setEnabled(boxes == RowBoxes::Months);
    }
}

void RecipientAleInfoDetails::CompanyInfoToView()
{
    if (CompanyDatabase* db = companyDb(); db && chosenEmployer() >= 0)
        theCompany = db->getCompanyALEInfo(chosenEmployer());
    lineEdit(QStringLiteral("EmprName"))->setText(theCompany.getName());
    lineEdit(QStringLiteral("EmprEIN"))->setText(theCompany.getEIN());
    lineEdit(QStringLiteral("EmprAddr"))->setText(theCompany.getStreet());
    lineEdit(QStringLiteral("EmprCity"))->setText(theCompany.getCity());
    lineEdit(QStringLiteral("EmprState"))->setText(theCompany.getState());
    lineEdit(QStringLiteral("EmprZIP"))->setText(theCompany.getZip());
    lineEdit(QStringLiteral("EmprCnty"))->setText(theCompany.getCountry());
    lineEdit(QStringLiteral("EmprTel"))->setText(theCompany.getContactPhone());
}

bool RecipientAleInfoDetails::Validate()
{
    m_flags = validateEmployee(snapshot());
    showErrors();
    const bool pass = allPass(m_flags);
    theRecipient.setValidated(pass);
    return pass;
}

// A control some slots colour is red when any of them fails.
static QSet<QString> failedNames(const Flags& flags)
{
    QSet<QString> failed;
    for (const auto& [slot, name] : colourMap())
        if (!flags.at(slot))
            failed.insert(name);
    return failed;
}

void RecipientAleInfoDetails::showErrors()
{
    const QSet<QString> failed = failedNames(m_flags);
    for (const auto& [slot, name] : colourMap())
        setFailed(control(name), failed.contains(name));
}

QList<QWidget*> RecipientAleInfoDetails::failingControls()
{
    QList<QWidget*> out;
    for (const QString& name : failedNames(validateEmployee(snapshot())))
        out << control(name);
    return out;
}

// ---------------------------------------------------------------- Part II

void RecipientAleInfoDetails::setGridMode(GridMode mode, bool emptyLocked)
{
    for (int line = 1; line <= 4; ++line) {
        for (int m = 0; m < kColumns; ++m) {
            QLineEdit* e = lineEdit(gridField(line, m));
            const bool inUse = mode == GridMode::Open || (mode == GridMode::AllYear) == (m == 0);
            e->setEnabled(inUse);
            setInUseBackground(e, inUse);
            if (!inUse && emptyLocked)
                e->clear();
        }
    }
}

void RecipientAleInfoDetails::allStep()
{
    setGridMode(lineEdit(gridField(1, 0))->text().isEmpty() ? GridMode::Open : GridMode::AllYear, true);
}

void RecipientAleInfoDetails::monthStep()
{
    bool any = false;
    for (int m = 1; m < kColumns; ++m)
        any = any || !lineEdit(gridField(1, m))->text().isEmpty();
    // Only the All column changes here; the month fields keep their texts
    // and their enabling.
    for (int line = 1; line <= 4; ++line) {
        QLineEdit* e = lineEdit(gridField(line, 0));
        if (any)
            e->clear();
        e->setEnabled(!any);
        setInUseBackground(e, !any);
    }
}

void RecipientAleInfoDetails::modeButtonRefresh()
{
    setModified(true);
}

// ---------------------------------------------------------------- Part III

void RecipientAleInfoDetails::allBoxClicked(int row)
{
    const bool all = checkBox(coveredBox(0, row))->isChecked();
    for (int m = 1; m < kColumns; ++m) {
        QCheckBox* c = checkBox(coveredBox(m, row));
        c->setEnabled(!all);
        c->setChecked(false);
    }
}

void RecipientAleInfoDetails::monthBoxClicked(int row)
{
    bool any = false;
    for (int m = 1; m < kColumns; ++m)
        any = any || checkBox(coveredBox(m, row))->isChecked();
    QCheckBox* all = checkBox(coveredBox(0, row));
    all->setEnabled(!any);
    if (any)
        all->setChecked(false);
}

// ---------------------------------------------------------------- Part I

void RecipientAleInfoDetails::onclicking_notus_checkbox_alerec()
{
    const bool notUs = checkBox(QStringLiteral("checkbox_alerec_notus"))->isChecked();
    QComboBox* state = popUp(QStringLiteral("State"));
    QLineEdit* freeState = lineEdit(QStringLiteral("state_notus_alerec"));
    state->setEnabled(!notUs);
    freeState->setEnabled(notUs);
    if (notUs)
        state->setCurrentIndex(0);
    else
        freeState->clear();
}

void RecipientAleInfoDetails::showNotUsState(bool notUs)
{
    popUp(QStringLiteral("State"))->setEnabled(!notUs);
    lineEdit(QStringLiteral("state_notus_alerec"))->setEnabled(notUs);
}

void RecipientAleInfoDetails::onclick1095cin() { fw::platform().openUrl(instructionsUrl()); }

QUrl RecipientAleInfoDetails::instructionsUrl()
{
    // The tax authority's host is the one the installation settings name for
    // its TCC page; the document's path is fixed.
    QString host = QStringLiteral("www.irs.gov");
    if (fw::InstallSettings::isLoaded()) {
        const QUrl tcc(fw::InstallSettings::current().tccPage);
        if (tcc.isValid() && !tcc.host().isEmpty())
            host = tcc.host();
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(QStringLiteral("/pub/irs-pdf/i109495c.pdf"));
    return url;
}

// ---------------------------------------------------------------- buttons

void RecipientAleInfoDetails::setNavigation(bool prevOn, bool nextOn)
{
    m_prevOn = prevOn;
    m_nextOn = nextOn;
    refreshButtons();
}

void RecipientAleInfoDetails::refreshButtons()
{
    QPushButton* add = button(QStringLiteral("AddBtn"));
    QPushButton* update = button(QStringLiteral("UpdateBtn"));
    if (m_busy) {
        for (const char* name : {"AddBtn", "UpdateBtn", "Cancel", "PrevBtn", "NextBtn"})
            button(QString::fromLatin1(name))->setEnabled(false);
        return;
    }
    button(QStringLiteral("Cancel"))->setEnabled(true);
    button(QStringLiteral("PrevBtn"))->setEnabled(m_editMode && m_prevOn);
    button(QStringLiteral("NextBtn"))->setEnabled(m_editMode && m_nextOn);
    if (m_editMode) {
        add->setEnabled(false);
        // Unchanged, Update still checks the employee again and stores the
        // verdict, so a record made valid elsewhere needs no dummy edit.
        update->setEnabled(true);
        setReturnButton(isModified() ? update : nullptr);
    } else {
        add->setEnabled(true);
        update->setEnabled(false);
        setReturnButton(add);
    }
}

bool RecipientAleInfoDetails::storeRecord(bool insert)
{
    return storeOrTell(QStringLiteral("The employee"), [&] {
        CompanyDatabase* db = companyDb();
        if (insert) {
            theRecipient.setCompany_FK(chosenEmployer());
            return db->insertALERecipientInfo(theRecipient);
        }
        return db->updateALERecipientInfo(theRecipient);
    });
}

bool RecipientAleInfoDetails::VerifySave()
{
    FormErrorDialog dialog(this);
    dialog.geterrors(generateErrorStrings(m_flags, snapshot()));
    m_busy = true;
    refreshButtons();
    const int code = dialog.run();
    m_busy = false;
    refreshButtons();
    // The close box of the list ends it as its Cancel does.
    return code == FormErrorDialog::ContinueCode && dialog.getbuttonSelection() == 1;
}

void RecipientAleInfoDetails::saveAndFinish(bool insert)
{
    const bool passed = Validate();
    if (!nameAllowsStore())
        return;
    if (!passed) {
        Button = insert ? 2 : 3;
        if (!VerifySave())
            return;
    }
    // Nothing changed, and the verdict as stored: nothing is written.
    const bool changed = takeWindowRecord();
    RecipientInfoToView();
    if (changed && !storeRecord(insert))
        return;
    reportRecipientSaved(theRecipient.getPK(), fw::FormFamily::ALE);
    finish(SavedCode);
}

void RecipientAleInfoDetails::AddBtn() { saveAndFinish(true); }

void RecipientAleInfoDetails::UpdateBtn() { saveAndFinish(false); }

bool RecipientAleInfoDetails::DoSave()
{
    if (!isModified())
        return false;
    // A save without the error list still records whether the employee
    // passes, so an invalid employee is never stored as validated.
    const Flags flags = validateEmployee(snapshot());
    if (!nameAllowsStore())
        return false;
    theRecipient.setValidated(allPass(flags));
    if (takeWindowRecord() && !storeRecord(!m_editMode))
        return false;
    if (!m_editMode) {
        // The window closes after this save, so the insert happens once.
        reportRecipientSaved(theRecipient.getPK(), fw::FormFamily::ALE);
    } else {
        // The list keeps its choice by key as it is read again.
        reportEmployeesChanged(fw::FormFamily::ALE);
    }
    return true;
}

void RecipientAleInfoDetails::Cancel()
{
    if (!confirmClose())
        return;
    finish(CancelledCode);
}

bool RecipientAleInfoDetails::showEmployee(int index)
{
    // Unsaved changes are not dropped without the question.
    if (!confirmMove())
        return false;
    // Read first: a record that could not be read leaves the one shown.
    RecipientALEInfo next;
    if (!readRecords(QStringLiteral("The employee"), QStringLiteral("keep the employee shown"),
                     [&] { next = companyDb()->getALERecipientInfo(m_nav.at(index).key); }))
        return false;
    Clear_CheckBoxes();
    EnableControls();
    theRecipient = next;
    RecipientInfoToView();
    rememberShown();
    Validate();
    CurrentIndex = index;
    setModified(false);
    return true;
}

void RecipientAleInfoDetails::PrevBtn()
{
    const int index = CurrentIndex - 1;
    if (m_nav.isEmpty() || index < 0 || index >= m_nav.size() || m_nav.at(index).family != fw::FormFamily::ALE)
        return;
    if (!showEmployee(index))
        return;
    NextAndPrevious = true;
    setNavigation(index > 0, true);
}

void RecipientAleInfoDetails::NextBtn()
{
    // Find the next employee first: with none, the one shown stays as it is.
    int index = -1;
    for (int i = CurrentIndex + 1; i < m_nav.size(); ++i) {
        if (m_nav.at(i).family == fw::FormFamily::ALE && m_nav.at(i).key != theRecipient.getPK()) {
            index = i;
            break;
        }
    }
    if (index < 0 || !showEmployee(index))
        return;
    setNavigation(true, index < m_nav.size() - 1);
}
