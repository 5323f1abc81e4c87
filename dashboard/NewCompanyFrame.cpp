#include "dashboard/NewCompanyFrame.h"
#include "dashboard/FamilyPopup.h"

#include "dashboard/AppDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewCompanyFrame::NewCompanyFrame(QWidget* parent) : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("NewCompanyFrame"));
    setWindowTitle(tr("New Employer"));

    Comp_Name = new QLineEdit(this);
    Comp_Name->setObjectName(QStringLiteral("Comp_Name"));
    Fed_Id = new QLineEdit(this);
    Fed_Id->setObjectName(QStringLiteral("Fed_Id"));
    refferencefordropdown = new QComboBox(this);
    refferencefordropdown->setObjectName(QStringLiteral("refferencefordropdown"));
    TestFileButton = new QCheckBox(tr("Test File"), this);
    TestFileButton->setObjectName(QStringLiteral("TestFileButton"));
    Newcompanynote = new QLabel(this);
    Newcompanynote->setObjectName(QStringLiteral("Newcompanynote"));
    CompName_OK = new QPushButton(tr("OK"), this);
    CompName_OK->setObjectName(QStringLiteral("CompName_OK"));
    CompName_Cancel = new QPushButton(tr("Cancel"), this);
    CompName_Cancel->setObjectName(QStringLiteral("CompName_Cancel"));

    auto* form = new QFormLayout;
    form->addRow(tr("Employer Name:"), Comp_Name);
    form->addRow(tr("EIN:"), Fed_Id);
    form->addRow(tr("Form Type:"), refferencefordropdown);
    form->addRow(QString(), TestFileButton);
    // What the choice is for, beside it; it can be unticked until OK.
    auto* testNote = new QLabel(tr("A test database is for trying the e-file with the tax authority's test system "
                                   "before filing for real. Its forms are not printed, since its people are test "
                                   "data. Untick Test File for the employer's own database."),
                                this);
    testNote->setObjectName(QStringLiteral("TestFileNote"));
    testNote->setWordWrap(true);
    form->addRow(QString(), testNote);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CompName_Cancel);
    buttons->addWidget(CompName_OK);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(Newcompanynote);
    box->addLayout(buttons);
    setMinimumWidth(460);

    // OK waits for a name (the fields start empty).
    CompName_OK->setEnabled(Comp_Name->text() == QLatin1String(" ") && Fed_Id->text() == QLatin1String(" "));
    // The employer windows rename a stored employer, so the note warns of
    // what a later rename cannot reach instead of forbidding it.
    Newcompanynote->setText(QStringLiteral(
        "Warning: Please ensure that the entered Employer's Name is correct. It goes on every form printed or filed "
        "for this employer. You can change it later in the employer's window, but forms already printed or filed "
        "keep the name they were made with."));
    Newcompanynote->setWordWrap(true);
    dashboard::fillFamilyPopup(refferencefordropdown);

    connect(Comp_Name, &QLineEdit::textChanged, this, &NewCompanyFrame::nameChanged);
    connect(Comp_Name, &QLineEdit::editingFinished, this, &NewCompanyFrame::Name_Text);
    connect(Fed_Id, &QLineEdit::editingFinished, this, &NewCompanyFrame::Fed_Text);
    connect(CompName_OK, &QPushButton::clicked, this, &NewCompanyFrame::OK_Click);
    connect(CompName_Cancel, &QPushButton::clicked, this, &NewCompanyFrame::Cancel_Click);
    setReturnButton(CompName_OK);
}

void NewCompanyFrame::nameChanged()
{
    CompName_OK->setEnabled(!Comp_Name->text().trimmed().isEmpty());
    QString text = Comp_Name->text();
    if (text.size() > NameLimit) {
        // Typing beyond the limit has no effect: drop the character before the cursor.
        int pos = Comp_Name->cursorPosition();
        if (pos <= 0 || pos > text.size())
            pos = int(text.size());
        text.remove(pos - 1, 1);
        const QSignalBlocker block(Comp_Name);
        Comp_Name->setText(text);
        Comp_Name->setCursorPosition(pos - 1);
        CompName_OK->setEnabled(!text.trimmed().isEmpty());
    }
}

void NewCompanyFrame::Name_Text()
{
    Comp_Name->setText(Comp_Name->text().trimmed().left(NameLimit));
}

void NewCompanyFrame::Fed_Text()
{
    FedId = Fed_Id->text().trimmed().left(EinLimit);
    Fed_Id->setText(FedId);
}

void NewCompanyFrame::OK_Click()
{
    // Both fields count as their edit's end leaves them, also while one is
    // still being edited (a pasted name may be longer than the limit).
    Name_Text();
    Fed_Text();
    m_family = dashboard::familyShownIn(refferencefordropdown).value_or(fw::FormFamily::GEN);
    Name = Comp_Name->text();
    testfile = TestFileButton->isChecked() ? 1 : 0;
    endModal(OkCode);
}

void NewCompanyFrame::Cancel_Click()
{
    endModal(CancelCode);
}
