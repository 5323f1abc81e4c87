#pragma once
// The log-in asked for when a company database has accounts besides its two
// built-in ones.

#include "app/ModalWindow.h"

class CompanyDatabase;
class QLineEdit;
class QPushButton;

class LoginDialog : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int LoginCode = 1234;
    static constexpr int CancelCode = 1000; // also closing from the title bar

    // Logs in to the opening of the file open in db (the main window's).
    explicit LoginDialog(CompanyDatabase& db, QWidget* parent = nullptr);

    bool getValiDLogin() const { return validLogin; }

    void Execute_Login_M();
    void Cencel_Login_M();

    QLineEdit* UserName_P = nullptr;
    QLineEdit* Password_P = nullptr;
    QPushButton* Execute_Login = nullptr;
    QPushButton* Cancel_Login = nullptr;

private:
    CompanyDatabase& m_db;
    bool validLogin = false;
};
