#include "dashboard/LoginDialog.h"
#include "storage/company/CompanyFile.h"

#include "dashboard/DashboardStore.h"
#include "app/SharedState.h"
#include "platform/Platform.h"
#include "storage/company/CompanyDatabase.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginDialog::LoginDialog(CompanyDatabase& db, QWidget* parent) : ModalWindow(CancelCode, parent), m_db(db)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(tr("Login"));

    UserName_P = new QLineEdit(this);
    UserName_P->setObjectName(QStringLiteral("UserName_P"));
    Password_P = new QLineEdit(this);
    Password_P->setObjectName(QStringLiteral("Password_P"));
    Password_P->setEchoMode(QLineEdit::Password);
    Execute_Login = new QPushButton(tr("Login"), this);
    Execute_Login->setObjectName(QStringLiteral("Execute_Login"));
    Cancel_Login = new QPushButton(tr("Cancel"), this);
    Cancel_Login->setObjectName(QStringLiteral("Cancel_Login"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("User Name:"), this), 0, 0);
    grid->addWidget(UserName_P, 0, 1);
    grid->addWidget(new QLabel(tr("Password:"), this), 1, 0);
    grid->addWidget(Password_P, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cancel_Login);
    buttons->addWidget(Execute_Login);
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(tr("Please log in to open this database."), this));
    box->addLayout(grid);
    box->addLayout(buttons);
    setMinimumWidth(340);

    connect(Execute_Login, &QPushButton::clicked, this, &LoginDialog::Execute_Login_M);
    connect(Cancel_Login, &QPushButton::clicked, this, &LoginDialog::Cencel_Login_M);
    setReturnButton(Execute_Login);
    UserName_P->setFocus();
    validLogin = false;
}

void LoginDialog::Execute_Login_M()
{
    Login_Info login;
    login.setName(UserName_P->text());
    login.setPassWord(Password_P->text());
    CompanyDatabase& db = m_db;
    if (db.IsReady() && db.validateLogin(login, false)) {
        db.getLoginInfo(login);
        // Logged in to this opening of the file alone.
        db.opening().setLogin(login);
        validLogin = true;
        endModal(LoginCode);
        return;
    }
    fw::AlertRequest request;
    request.style = fw::AlertStyle::Critical;
    request.windowTitle = QStringLiteral("Invalid Login");
    request.messageText = QString();
    request.informativeText = QStringLiteral("Invalid Login, Please try again");
    request.buttons = {QStringLiteral("OK")};
    fw::platform().alert(request);
    UserName_P->clear();
    Password_P->clear();
    UserName_P->setFocus();
}

void LoginDialog::Cencel_Login_M()
{
    endModal(CancelCode);
}
