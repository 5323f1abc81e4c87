#include "efile/ui/EFileFrameController.h"
#include "storage/company/CompanyDatabase.h"
#include "app/AccountSettings.h"

#include "editors/forms/FieldRules.h"
#include "editors/forms/TransmitterRules.h"

#include "app/FormErrorDialog.h"
#include "app/LengthLimit.h"
#include "app/RecordAccess.h"
#include "app/ScreenFit.h"
#include "app/SharedState.h"
#include "app/StatePopup.h"
#include "efile/AirText.h"
#include "efile/ui/EFileJobs.h"
#include "efile/ui/EFileWindows.h"
#include "platform/Platform.h"
#include "records/TransmittalParts.h"
#include "records/Utils.h"
#include "storage/company/fwDatabase.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kInfoImage = QStringLiteral("fennowick_info_64_mac.png");

bool sameFields(const E_FileInfo& a, const E_FileInfo& b)
{
    for (const auto& f : E_FileInfo::fields())
        if (f.get(a) != f.get(b))
            return false;
    return true;
}

void colour(QWidget* w, bool ok)
{
    QPalette p = w->palette();
    const QColor c = ok ? QColor(Qt::black) : QColor(Qt::red);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

} // namespace

EFileFrameController::EFileFrameController(fw::CompanySession& session, QWidget* parent)
    : QWidget(parent, Qt::Window), m_file(session.file()), m_session(&session)
{
    setObjectName(QStringLiteral("EFileFrameController"));
    setWindowTitle(QStringLiteral("E-File: Transmitter Information"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The boxes take what the manifest carries.
    const int kName = fw::rules::transmitterBoxLength(QStringLiteral("name"));
    const int kStreet = fw::rules::transmitterBoxLength(QStringLiteral("address"));
    const int kCity = fw::rules::transmitterBoxLength(QStringLiteral("city"));
    const int kContact = fw::rules::transmitterBoxLength(QStringLiteral("contact"));
    const int kProvince = fw::rules::provinceBoxLength();
    TCC = field("TCC", 5);
    TIN = field("TIN", 11);
    TName = field("TName", kName);
    TCompany = field("TCompany", kName);
    TAddress = field("TAddress", kStreet);
    TCity = field("TCity", kCity);
    TState = new QComboBox(this);
    TState->setObjectName(QStringLiteral("TState"));
    not_us_transmitter = new QCheckBox(QStringLiteral("Address is outside the US"), this);
    not_us_transmitter->setObjectName(QStringLiteral("not_us_transmitter"));
    notus_state_transmitter = field("notus_state_transmitter", kProvince);
    TZip = field("TZip", 10);
    CFName = field("CFName", kContact);
    CLName = field("CLName", kContact);
    TCPhone = field("TCPhone", 18);
    CEmail = field("CEmail", 50);
    Recipt = field("Recipt", 0);
    Test = new QCheckBox(QStringLiteral("Test File"), this);
    Test->setObjectName(QStringLiteral("Test"));
    ReSubmitBox = new QCheckBox(QStringLiteral("Replaces a rejected transmission"), this);
    ReSubmitBox->setObjectName(QStringLiteral("ReSubmit"));
    ReSubmit1Box = new QCheckBox(QStringLiteral("Replaces a rejected submission"), this);
    ReSubmit1Box->setObjectName(QStringLiteral("ReSubmit1"));
    Create_btn = new QPushButton(QStringLiteral("Create E-File"), this);
    Create_btn->setObjectName(QStringLiteral("Create_btn"));
    Cancel_btn = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel_btn->setObjectName(QStringLiteral("Cancel_btn"));
    Howtoefile_btn = new QPushButton(QStringLiteral("How to E-File..."), this);
    Howtoefile_btn->setObjectName(QStringLiteral("Howtoefile_btn"));
    Create_btn->setDefault(true);

    // Layout: transmitter, address, contact, filing, in a scroll area over
    // the buttons, so that on a small screen or in a large font the window
    // still fits and its buttons stay in sight.
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("TransmitterScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    auto group = [this, fields](const QString& title) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        grid->setColumnStretch(1, 1);
        fields->addWidget(box);
        return grid;
    };
    auto row = [this](QGridLayout* g, int r, const QString& label, QWidget* w, int span = 1) {
        auto* l = new QLabel(label, this);
        l->setBuddy(w);
        g->addWidget(l, r, 0, Qt::AlignRight);
        g->addWidget(w, r, 1, 1, span);
    };
    QGridLayout* t = group(QStringLiteral("Transmitter"));
    row(t, 0, QStringLiteral("Transmitter Control Code (TCC):"), TCC);
    row(t, 1, QStringLiteral("Transmitter's TIN:"), TIN);
    row(t, 2, QStringLiteral("Transmitter Name:"), TName);
    row(t, 3, QStringLiteral("Company Name:"), TCompany);
    QGridLayout* a = group(QStringLiteral("Mailing Address"));
    row(a, 0, QStringLiteral("Address:"), TAddress);
    row(a, 1, QStringLiteral("City:"), TCity);
    row(a, 2, QStringLiteral("State:"), TState);
    a->addWidget(not_us_transmitter, 3, 1);
    row(a, 4, QStringLiteral("State or Province:"), notus_state_transmitter);
    row(a, 5, QStringLiteral("ZIP Code:"), TZip);
    QGridLayout* c = group(QStringLiteral("Contact"));
    row(c, 0, QStringLiteral("First Name:"), CFName);
    row(c, 1, QStringLiteral("Last Name:"), CLName);
    row(c, 2, QStringLiteral("Phone:"), TCPhone);
    row(c, 3, QStringLiteral("E-mail:"), CEmail);
    QGridLayout* f = group(QStringLiteral("This Filing"));
    row(f, 0, QStringLiteral("Original Receipt ID:"), Recipt);
    f->addWidget(Test, 1, 1);
    f->addWidget(ReSubmitBox, 2, 1);
    f->addWidget(ReSubmit1Box, 3, 1);
    fields->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Howtoefile_btn);
    buttons->addStretch(1);
    buttons->addWidget(Cancel_btn);
    buttons->addWidget(Create_btn);
    outer->addLayout(buttons);
    // As wide and tall as the fields need at the program's font; fitting it
    // on the screen may take some off (the fields then scroll).
    const QMargins m = outer->contentsMargins();
    const QSize whole(std::max(520, m.left() + content->sizeHint().width()
                                        + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll) + m.right()),
                      m.top() + content->sizeHint().height() + outer->spacing() + Create_btn->sizeHint().height()
                          + m.bottom());
    resize(520, whole.height());
    fw::placeOrFit(this, objectName(), fw::wantedSize({}, 1.0, whole, fw::roomOnScreen(this)));

    // Cuts on leaving a field guard texts that arrive other than by typing.
    const std::pair<QLineEdit*, int> cuts[] = {{TCC, 5},          {TIN, 11},         {TName, kName},
                                               {TCompany, kName}, {TAddress, kStreet}, {TCity, kCity},
                                               {notus_state_transmitter, kProvince}, {TZip, 10},
                                               {CFName, kContact}, {CLName, kContact}, {TCPhone, 18},
                                               {CEmail, 50}};
    for (const auto& [f2, n] : cuts)
        fw::cutOnLeaving(f2, n);
    connect(not_us_transmitter, &QCheckBox::clicked, this, &EFileFrameController::onclicking_not_us_transmitter_Checkbox);
    connect(ReSubmitBox, &QCheckBox::clicked, this, &EFileFrameController::ReSubmit);
    connect(ReSubmit1Box, &QCheckBox::clicked, this, &EFileFrameController::ReSubmit1);
    connect(Create_btn, &QPushButton::clicked, this, &EFileFrameController::CreateEFile);
    connect(Cancel_btn, &QPushButton::clicked, this, &EFileFrameController::EFile_Cancel);
    connect(Howtoefile_btn, &QPushButton::clicked, this, &EFileFrameController::HowToEFile_);

    windowDidLoad();
}

EFileFrameController::~EFileFrameController() = default;

QLineEdit* EFileFrameController::field(const char* name, int limit)
{
    auto* f = new QLineEdit(this);
    f->setObjectName(QLatin1String(name));
    if (limit > 0)
        fw::limitLength(f, limit);
    return f;
}

void EFileFrameController::LoadStates(QComboBox* list)
{
    list->clear();
    list->addItems(Utils().StateWithCode());
    fw::findStateByTyping(list);
}

void EFileFrameController::windowDidLoad()
{
    LoadStates(TState);
    m_flags.fill(true);
    if (CompanyDatabase* db = m_file.database()) {
        // Never empty fields for a record that could not be read: the user
        // would take them for the stored data, and every check would fail.
        m_readable = fw::readForWindow(db,
                                       {QStringLiteral("The E-File information could not be read."),
                                        QStringLiteral("The transmitter information"), QStringLiteral("E-File"),
                                        QStringLiteral("close the E-File window")},
                                       [&] { return db->readEFileInfo(0, m_loaded); }, m_session);
        m_info = m_loaded;
    }
    EFileInfoToView();
    ViewToEFileInfo();
    // A test database files test files only; any other shows the stored
    // choice, so that a test run reopened stays a test.
    if (m_file.isTestFile())
        Test->setChecked(true);
    Test->setEnabled(!m_file.isTestFile());
    ViewToEFileInfo();
    m_shown = m_info;
}

bool EFileFrameController::changed()
{
    ViewToEFileInfo();
    return !sameFields(m_info, m_shown);
}

void EFileFrameController::EFileInfoToView()
{
    not_us_transmitter->setChecked(m_info.getaddress_Tcomp_notus());
    TCC->setText(m_info.getTCC());
    TIN->setText(m_info.getTIN());
    TName->setText(m_info.getName());
    TCompany->setText(m_info.getCompany());
    TAddress->setText(m_info.getAddress());
    TCity->setText(m_info.getCity());
    if (m_info.getaddress_Tcomp_notus()) {
        notus_state_transmitter->setText(m_info.getState());
        TState->setCurrentIndex(0);
        TState->setEnabled(false);
        notus_state_transmitter->setEnabled(true);
    } else {
        fw::showStoredState(TState, m_info.getState());
        notus_state_transmitter->clear();
        notus_state_transmitter->setEnabled(false);
        TState->setEnabled(true);
    }
    TZip->setText(m_info.getZip());
    CFName->setText(m_info.getContact());
    CLName->setText(m_info.getContact1());
    CEmail->setText(m_info.getEmail());
    Recipt->setText(m_info.getRecipitId());
    TCPhone->setText(m_info.getPhone());
    Test->setChecked(m_info.getTest());
    ReSubmitBox->setChecked(m_info.getReSubmit());
    ReSubmit1Box->setChecked(m_info.getReSubmit1());
}

void EFileFrameController::ViewToEFileInfo()
{
    m_info.setTCC(TCC->text());
    m_info.setTIN(TIN->text());
    m_info.setName(TName->text());
    m_info.setCompany(TCompany->text());
    m_info.setAddress(TAddress->text());
    m_info.setCity(TCity->text());
    m_info.setState(not_us_transmitter->isChecked() ? notus_state_transmitter->text() : TState->currentText());
    m_info.setZip(TZip->text());
    m_info.setContact(CFName->text());
    m_info.setContact1(CLName->text());
    m_info.setPhone(TCPhone->text());
    m_info.setEmail(CEmail->text());
    // Blanks around a pasted receipt ID are no part of it.
    m_info.setRecipitId(fw::efile::filedReceiptId(Recipt->text()));
    m_info.setaddress_Tcomp_notus(not_us_transmitter->isChecked());
    m_info.setTest(Test->isChecked());
    m_info.setReSubmit(ReSubmitBox->isChecked());
    m_info.setReSubmit1(ReSubmit1Box->isChecked());
}

bool EFileFrameController::Validate()
{
    ViewToEFileInfo();
    // The rules the forms share: what the manifest cannot carry is refused.
    const fw::rules::TransmitterCheck c = fw::rules::checkTransmitterFields(m_info);
    m_messages = c.messages;
    m_flags[SlotTCC] = c.tcc;
    m_flags[SlotTIN] = c.tin;
    m_flags[SlotName] = c.name;
    m_flags[SlotCompany] = c.company;
    m_flags[SlotAddress] = c.street;
    m_flags[SlotCity] = c.city;
    m_flags[SlotState] = c.state && (m_info.getaddress_Tcomp_notus() || fw::showsListedState(TState));
    m_flags[SlotState2] = c.province;
    m_flags[SlotZip] = c.zip;
    m_flags[SlotFirst] = c.first;
    m_flags[SlotLast] = c.last;
    m_flags[SlotPhone] = c.phone;
    m_flags[SlotEmail] = c.email;
    m_flags[12] = m_flags[13] = true;
    showErrors(m_flags);
    for (bool ok : m_flags)
        if (!ok)
            return false;
    return saveRow();
}

QStringList EFileFrameController::generateErrorStrings() const
{
    return m_messages;
}

void EFileFrameController::showErrors(const std::array<bool, 16>& flags)
{
    const std::pair<QWidget*, int> controls[] = {
        {TCC, SlotTCC},     {TIN, SlotTIN},       {TName, SlotName},   {TCompany, SlotCompany},
        {TAddress, SlotAddress}, {TCity, SlotCity}, {notus_state_transmitter, SlotState2}, {TZip, SlotZip},
        {CFName, SlotFirst}, {CLName, SlotLast},   {TCPhone, SlotPhone}, {CEmail, SlotEmail}, {TState, SlotState}};
    for (const auto& [w, slot] : controls)
        colour(w, flags[slot]);
}

bool EFileFrameController::VerifySave()
{
    const QStringList errors = generateErrorStrings();
    if (errors.isEmpty())
        return true;
    QString joined;
    for (const QString& e : errors)
        joined += e + QLatin1Char('\n');
    return AlertMsgEfile2(QStringLiteral("The following errors were discovered:"), joined, QStringLiteral("Error")) == 1003;
}

void EFileFrameController::AlertMsgEfile(const QString& message, const QString& informative, const QString& title,
                                         const QString& /*image*/)
{
    fw::platform().alert({message, informative, title, fw::AlertStyle::Warning, {QStringLiteral("OK")}, {}});
}

int EFileFrameController::AlertMsgEfile2(const QString& message, const QString& informative, const QString& title)
{
    // Only "Cancel " and "Continue Anyway" are shown; they answer 1002 and 1003.
    const int answer = fw::platform().alert({message, informative, title, fw::AlertStyle::Warning,
                                             {QStringLiteral("Cancel "), QStringLiteral("Continue Anyway")}, {}});
    return answer == fw::AlertFirstButtonReturn + 1 ? 1003 : 1002;
}

void EFileFrameController::onclicking_not_us_transmitter_Checkbox()
{
    if (not_us_transmitter->isChecked()) {
        TState->setEnabled(false);
        TState->setCurrentIndex(0);
        notus_state_transmitter->setEnabled(true);
    } else {
        TState->setEnabled(true);
        notus_state_transmitter->clear();
        notus_state_transmitter->setEnabled(false);
    }
}

void EFileFrameController::ReSubmit()
{
    ReSubmit1Box->setChecked(false);
    ReSubmit1Box->setEnabled(!ReSubmitBox->isChecked());
}

void EFileFrameController::ReSubmit1()
{
    ReSubmitBox->setChecked(false);
    ReSubmitBox->setEnabled(!ReSubmit1Box->isChecked());
}

void EFileFrameController::HowToEFile_()
{
    if (!m_howTo)
        m_howTo = new HowToEFile(this);
    m_howTo->setWindowFlag(Qt::Window);
    m_howTo->runModal();
}

bool EFileFrameController::saveChecked()
{
    m_saveFailed = false;
    if (Validate())
        return true;
    return !m_saveFailed && VerifySave() && saveRow();
}

bool EFileFrameController::saveRow()
{
    // A row as it was read needs no write (the original receipt id is
    // stored on its own).
    E_FileInfo unchanged = m_info;
    unchanged.setOrgRecipitId(m_loaded.getOrgRecipitId());
    unchanged.setPk(m_loaded.getPK());
    if (m_readable && sameFields(unchanged, m_loaded)) {
        m_shown = m_info;
        return true;
    }
    CompanyDatabase* db = m_file.database();
    const bool stored = fw::storeOrTell(db, QStringLiteral("Unable to save the transmitter information."),
                                        QStringLiteral("The transmitter information"), QStringLiteral("E-File"),
                                        [&] { return db->updateEFileInfo(m_info); });
    if (stored) {
        m_loaded = unchanged;
        m_shown = m_info;
    }
    m_saveFailed = !stored;
    return stored;
}

void EFileFrameController::closeWindow()
{
    if (m_closing)
        return;
    m_closing = true;
    hide();
    deleteLater();
}

void EFileFrameController::EFile_Cancel() { closeWindow(); }

void EFileFrameController::keyPressEvent(QKeyEvent* e)
{
    // Esc is the window's Cancel.
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        e->accept();
        EFile_Cancel();
        return;
    }
    // Return presses the button that has the focus, else Create E-File,
    // which is drawn as the default: a plain window has no dialog to do it.
    const bool isReturn = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (isReturn && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* target = focused ? focused : Create_btn;
        if (target->isEnabled() && target->isVisible()) {
            e->accept();
            target->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void EFileFrameController::closeEvent(QCloseEvent* e)
{
    // Nothing is saved on closing: the row is written only by Create (and
    // by Save when the main window lets go of the file, closeBeforeSwitch).
    e->accept();
    fw::keepPlace(this, objectName());
    m_closing = true;
}

bool EFileFrameController::closeBeforeSwitch()
{
    if (m_closing)
        return true;
    if (m_readable && changed()) {
        const fw::MenusHeld held(m_session);
        const int answer = fwDatabase::fwMessageBox(
            QStringLiteral("Save before closing?"),
            QStringLiteral("You may have unsaved changes to the transmitter information. Would you like to save "
                           "them before the company file is closed?"),
            26, QStringLiteral("E-File"), 1024, false);
        // Save stores what Create would: a row the check passed, or one the
        // user chose to keep despite its errors. Cancel there, like Cancel
        // here or a save that did not store, keeps the window and the file.
        if (answer == 8 || (answer == 2 && !saveChecked()))
            return false;
    }
    fw::keepPlace(this, objectName());
    closeWindow();
    return true;
}

bool EFileFrameController::askBeforeSessionEnds()
{
    if (!holdsUnsavedChanges())
        return true;
    const fw::MenusHeld held(m_session);
    const int answer = askToSaveAtSessionEnd(
        QStringLiteral("the transmitter information in this window has changes"), QStringLiteral("E-File"));
    return answer == kSessionDontSave || (answer == kSessionSave && saveChecked());
}

void EFileFrameController::CreateEFile()
{
    // The main window's menus stay off while the run's questions, panels
    // and jobs are up.
    const fw::MenusHeld held(m_session);
    // 1. Validate, or go on despite the errors; a row that passed but
    // could not be stored has been told and stops the run.
    m_saveFailed = false;
    if (!Validate() && (m_saveFailed || !VerifySave()))
        return;
    // 2.
    ViewToEFileInfo();
    EFileInfoToView();
    CompanyDatabase* db = m_file.database();
    // 3. The family of the first selected employer.
    // What the main window's lists have chosen now, read from them.
    const fw::CompanySession* main = m_session;
    const QList<int> companies = main ? main->chosenEmployers() : QList<int>();
    const std::optional<fw::FormFamily> shown = main ? main->shownFamily() : std::nullopt;
    if (!db || companies.isEmpty() || !shown) {
        fw::sayNoneChosen(fw::NoneChosen::Employer,
                          QStringLiteral("Choose the employer to e-file in the main window's Employers list, then "
                                         "press Create again."));
        return;
    }
    const fw::efile::Family family = *shown;
    // 5. The selected recipients of this family, and whether any is corrected.
    const QList<int> keys = main->chosenEmployees();
    if (keys.isEmpty()) {
        // A corrected 1094-C may go alone, asked; nothing else goes without forms.
        const bool gen = family == fw::efile::Family::GEN;
        CompanyALEInfo employer;
        if (!gen
            && !fw::readForWindow(db,
                                  {QStringLiteral("The employer could not be read."), QStringLiteral("The employer"),
                                   QStringLiteral("E-File"), QStringLiteral("stop; nothing is filed")},
                                  [&] {
                                      employer = db->getCompanyALEInfo(companies.at(0));
                                      return true;
                                  },
                                  m_session))
            return;
        if (gen || !fw::goesAlone(employer)) {
            // The 1095-B forms are of recipients; the main window's list keeps its one title.
            fw::sayNoneChosen(gen ? fw::NoneChosen::Recipient : fw::NoneChosen::Employee,
                              QStringLiteral("An e-file carries the forms of the %1 chosen in the main window's "
                                             "Employees list, and none is chosen there now. Choose them (Ctrl+A "
                                             "chooses all that are listed), then press Create again.%2")
                                  .arg(gen ? QStringLiteral("recipients") : QStringLiteral("employees"),
                                       gen ? QString()
                                           : QStringLiteral(" Only a Form 1094-C marked CORRECTED is filed alone.")));
            return;
        }
        if (!efileui::confirmTransmittalAlone(employer.getName()))
            return;
    }
    bool stopped = false;
    const bool corrected = efileui::anyCorrected(m_file, family, keys, &stopped, this);
    if (stopped)
        return;
    // 6. Required transmitter data.
    const E_FileInfo& e = m_info;
    const bool missing = e.getAddress().isEmpty() || e.getCity().isEmpty() || e.getName().isEmpty()
                         || e.getContact().isEmpty() || e.getContact1().isEmpty() || e.getPhone().isEmpty()
                         || e.getState() == QLatin1String("None") || e.getTCC().isEmpty() || e.getTIN().isEmpty()
                         || e.getZip().isEmpty();
    if (missing) {
        AlertMsgEfile(QStringLiteral("Additional Information Missing!!"),
                      QStringLiteral("Please fill all the Additional Information to generate an E-File."),
                      QStringLiteral(" Additional Information for E-File"), kInfoImage);
        return;
    }
    // 7. Receipt id of the earlier filing.
    if (corrected && e.getRecipitId().isEmpty()) {
        AlertMsgEfile(QStringLiteral("Original Receipt ID is required while generating the Corrected forms. "), QString(),
                      QStringLiteral("Original Receipt ID Missing"), kInfoImage);
        return;
    }
    if ((e.getReSubmit() || e.getReSubmit1()) && e.getRecipitId().isEmpty()) {
        AlertMsgEfile(QStringLiteral("Original Receipt ID is required while generating the Replacement forms. "),
                      QString(), QStringLiteral("Original Receipt ID Missing"), kInfoImage);
        return;
    }
    // 8. The receipt id the replacement of the transmission was first asked
    // for is kept in the row (the manifest names the one typed, which the
    // run names its e-file by).
    if (e.getReSubmit() && (!m_loaded.getReSubmit() || db->getEFileInfo(0).getOrgRecipitId().isEmpty())
        && !fw::storeOrTell(db, QStringLiteral("Unable to save the transmitter information."),
                            QStringLiteral("The receipt ID the replacement names"), QStringLiteral("E-File"), [&] {
                                const fw::sql::FailureWatch watch(db->db());
                                db->UpdateOrgRecipitId(e.getRecipitId(), 0);
                                return !watch.failed();
                            }))
        return;
    // 9.
    if (!saveRow())
        return;
    // 10. The test company name, typed for this run.
    QString testCompany;
    if (e.getTest() && m_file.isTestFile()) {
        TestFileComp prompt(this);
        prompt.setWindowFlag(Qt::Window);
        if (prompt.runModal() != TestFileComp::OkCode || prompt.name().isEmpty())
            return;
        testCompany = prompt.name();
    }
    // 11. What cannot be written is listed before anything moves.
    fw::efile::MessageJob job{db, companies.at(0), keys, m_file.isTestFile(), testCompany};
    job.messageFolders = efileui::messageFolders(m_file);
    fw::efile::AirPlan plan;
    if (!efileui::checkRun(m_file, family, job, plan, this))
        return;
    // What an earlier version's e-file was, which the run rests on, is
    // read from its message file: asked where it is where it was not found.
    if (efileui::findOlderMessageFile(plan, job) && !efileui::checkRun(m_file, family, job, plan, this))
        return;
    if (!efileui::confirmPlan(plan) || !efileui::confirmOriginalRun(family, plan)
        || !efileui::chooseEarlierEFile(plan, job))
        return;
    // A rejected correction named: the run is its replacement, checked as
    // such; a correction named by a replacement is refused before anything
    // is asked for.
    if (efileui::choiceChangesTheRun(plan, job)
        && (!efileui::checkRun(m_file, family, job, plan, this)
            || ((!plan.blocking.isEmpty() || plan.tooLarge()) && !efileui::confirmPlan(plan))))
        return;
    if (!efileui::confirmReplacedCorrection(family, plan))
        return;
    // 12. The two jobs, message file first; the window goes first.
    hide();
    efileui::runJobs(m_file, family, job, plan, parentWidget());
    closeWindow();
}
