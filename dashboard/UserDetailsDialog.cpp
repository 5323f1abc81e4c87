#include "dashboard/UserDetailsDialog.h"
#include "storage/company/CompanyFile.h"

#include "dashboard/AdminDialog.h"
#include "dashboard/DashboardStore.h"
#include "app/SharedState.h"
#include "dashboard/DialogButtons.h"
#include "platform/InstallSettings.h"
#include "platform/Platform.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Why an account's change did not reach the company file, from the
// statement's own failure (another program holding it, a full disk, a file
// this account may not write), with the teller's advice.
QString notWrittenText(const CompanyDatabase& db, const fw::sql::FailureWatch& watch, const QString& what)
{
    const fw::Failure why =
        fw::storage::failureOf(db.GetPath(), watch, QStringLiteral("The database did not take the change."));
    return fw::failureMessage(why, what + QStringLiteral(":\n\n    ") + db.GetPath());
}

} // namespace

UserDetailsDialog::UserDetailsDialog(CompanyDatabase& db, int mode, int key, QWidget* parent)
    : ModalWindow(CancelCode, parent), m_db(db), theMode(mode)
{
    setObjectName(QStringLiteral("UserDetailsDialog"));
    setWindowTitle(tr("User Details"));

    UserName = new QLineEdit(this);
    UserName->setObjectName(QStringLiteral("UserName"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    RePasword = new QLineEdit(this);
    RePasword->setObjectName(QStringLiteral("RePasword"));
    RePasword->setEchoMode(QLineEdit::Password);
    ADMINCheckbox = new QCheckBox(tr("Administrator"), this);
    ADMINCheckbox->setObjectName(QStringLiteral("ADMINCheckbox"));
    AddUser = dashboard::makeButton(this, tr("Add"), "AddUser");
    UpdateUser = dashboard::makeButton(this, tr("Update"), "UpdateUser");
    Cancel = dashboard::makeButton(this, tr("Cancel"), "Cancel");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("User Name:"), this), 0, 0);
    grid->addWidget(UserName, 0, 1);
    grid->addWidget(new QLabel(tr("Password:"), this), 1, 0);
    grid->addWidget(Password, 1, 1);
    grid->addWidget(new QLabel(tr("Re-enter Password:"), this), 2, 0);
    grid->addWidget(RePasword, 2, 1);
    grid->addWidget(ADMINCheckbox, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cancel);
    buttons->addWidget(UpdateUser);
    buttons->addWidget(AddUser);
    auto* box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addLayout(buttons);
    setMinimumWidth(360);

    connect(AddUser, &QPushButton::clicked, this, &UserDetailsDialog::AddUser_A);
    connect(UpdateUser, &QPushButton::clicked, this, &UserDetailsDialog::UpdateUser_A);
    connect(Cancel, &QPushButton::clicked, this, &UserDetailsDialog::Cancel_A);

    PK = mode == 1 ? key : 0;
    forceAdmin = false;
    account = UserInfo();
    // The first account of a database is always an administrator.
    if (!db.hasNonDefaultLogin(false, -1))
        forceAdmin = true;
    if (theMode == 1) {
        account = db.getUserInfo(PK);
        if (account.getPK() == db.opening().login().getPK())
            forceAdmin = true;
    }
    // Somebody must stay able to manage the accounts.
    if (!db.hasNonDefaultLogin(true, account.getPK()))
        forceAdmin = true;

    if (theMode == 1)
        ADMINCheckbox->setChecked(account.getUserType() == 1);
    if (forceAdmin) {
        ADMINCheckbox->setChecked(true);
        ADMINCheckbox->setEnabled(false);
    } else if (theMode == 0) {
        ADMINCheckbox->setChecked(false);
    }
    if (theMode == 1)
        UserName->setText(account.getUserName());

    const bool adding = theMode == 0;
    AddUser->setEnabled(adding);
    UpdateUser->setEnabled(!adding);
    setReturnButton(adding ? AddUser : UpdateUser);
    UserName->setFocus();
}

void UserDetailsDialog::errorAlert(const QString& title, const QString& headline, const QString& informative)
{
    fw::AlertRequest request;
    request.style = fw::AlertStyle::Critical;
    request.windowTitle = title;
    request.messageText = headline;
    request.informativeText = informative;
    request.buttons = {QStringLiteral("OK")};
    fw::platform().alert(request);
}

bool UserDetailsDialog::checkInput(bool adding)
{
    const QString name = UserName->text();
    const QString error = QStringLiteral("Error");
    if (name.isEmpty() || Password->text().isEmpty()) {
        errorAlert(error, QStringLiteral("Please enter both a User Name and a Password."), QString());
        return false;
    }
    const fw::InstallSettings& s = fw::InstallSettings::current();
    for (const QString& reserved : {s.reservedAccountName, s.defaultAccountName}) {
        if (name == reserved) {
            errorAlert(error,
                       QStringLiteral("'") + reserved
                           + QStringLiteral("' is a reserved User Name. Please use a different User Name."),
                       QString());
            return false;
        }
    }
    CompanyDatabase& db = m_db;
    bool taken = false;
    if (adding) {
        for (const UserInfo& u : db.getUsers())
            taken = taken || u.getUserName() == name;
    } else {
        taken = name != account.getUserName() && db.isNameTaken(name);
    }
    if (taken) {
        errorAlert(error,
                   QStringLiteral("The desired User Name is already being used. Please use a different User Name."),
                   QString());
        return false;
    }
    if (Password->text() != RePasword->text()) {
        const QString text = QStringLiteral("Passwords do not match. Please re-enter both passwords.");
        if (adding)
            errorAlert(QStringLiteral("Passwords do not match!"), QString(), text);
        else
            errorAlert(QStringLiteral("Passwords do not match!"), text, QString());
        return false;
    }
    return true;
}

void UserDetailsDialog::AddUser_A()
{
    if (!checkInput(true))
        return;
    UserInfo u;
    u.setUserName(UserName->text());
    u.setPassword(Password->text());
    u.setUserType(ADMINCheckbox->isChecked() ? 1 : 0);
    const fw::sql::FailureWatch watch(m_db.db());
    if (!m_db.insertUser(u)) {
        errorAlert(QStringLiteral("Error"), QStringLiteral("Unable to add the user."),
                   notWrittenText(m_db, watch, QStringLiteral("The account was not added to the database")));
        return;
    }
    endModal(AddedCode);
}

void UserDetailsDialog::UpdateUser_A()
{
    if (!checkInput(false))
        return;
    UserInfo u;
    u.setPK(PK);
    u.setUserName(UserName->text());
    u.setPassword(Password->text());
    u.setUserType(ADMINCheckbox->isChecked() ? 1 : 0);
    const fw::sql::FailureWatch watch(m_db.db());
    if (!m_db.updateUser(u)) {
        errorAlert(QStringLiteral("Error"), QStringLiteral("Unable to update the user."),
                   notWrittenText(m_db, watch, QStringLiteral("The change was not saved in the database")));
        return;
    }
    endModal(UpdatedCode);
}

void UserDetailsDialog::Cancel_A()
{
    endModal(CancelCode);
}

// ---------------------------------------------------------------------------

UserDelete::UserDelete(CompanyDatabase& db, int key, QWidget* parent)
    : ModalWindow(CancelCode, parent), m_db(db), m_key(key)
{
    setObjectName(QStringLiteral("UserDelete"));
    setWindowTitle(tr("Delete User"));
    UserToDelete = new QLabel(this);
    UserToDelete->setObjectName(QStringLiteral("UserToDelete"));
    DeleteUser = dashboard::makeButton(this, tr("Delete"), "DeleteUser");
    Cancel = dashboard::makeButton(this, tr("Cancel"), "Cancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cancel);
    buttons->addWidget(DeleteUser);
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(tr("Delete the following user?"), this));
    box->addWidget(UserToDelete);
    box->addLayout(buttons);
    setMinimumWidth(300);

    connect(DeleteUser, &QPushButton::clicked, this, &UserDelete::DeleteUser_A);
    connect(Cancel, &QPushButton::clicked, this, &UserDelete::Cancel_A);

    UserToDelete->setText(m_db.getUserInfo(m_key).getUserName());
    DeleteUser->setEnabled(true);
    setReturnButton(DeleteUser);
}

void UserDelete::DeleteUser_A()
{
    const UserInfo user = m_db.getUserInfo(m_key);
    const fw::sql::FailureWatch watch(m_db.db());
    if (!m_db.deleteUser(user)) {
        fw::AlertRequest request;
        request.style = fw::AlertStyle::Critical;
        request.windowTitle = QStringLiteral("Error");
        request.messageText = QStringLiteral("Unable to delete the user.");
        request.informativeText = notWrittenText(m_db, watch, QStringLiteral("The account was not deleted from the database"));
        request.buttons = {QStringLiteral("OK")};
        fw::platform().alert(request);
        return;
    }
    endModal(DeletedCode);
}

void UserDelete::Cancel_A()
{
    endModal(CancelCode);
}
