#pragma once
// The two small dialogs of the user accounts window: the details of one
// account (add or update) and the confirmation of a delete.

#include "app/ModalWindow.h"
#include "records/UserInfo.h"

class CompanyDatabase;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class UserDetailsDialog : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int AddedCode = 1234;
    static constexpr int UpdatedCode = 1010;
    static constexpr int CancelCode = 1000; // also closing from the title bar

    // mode: 0 add, 1 update the account whose key is key; the account is
    // read from and stored into db (the main window's file).
    UserDetailsDialog(CompanyDatabase& db, int mode, int key = 0, QWidget* parent = nullptr);

    int mode() const { return theMode; }
    bool isAdminForced() const { return forceAdmin; }

    void AddUser_A();
    void UpdateUser_A();
    void Cancel_A();

    QLineEdit* UserName = nullptr;
    QLineEdit* Password = nullptr;
    QLineEdit* RePasword = nullptr;
    QCheckBox* ADMINCheckbox = nullptr;
    QPushButton* AddUser = nullptr;
    QPushButton* UpdateUser = nullptr;
    QPushButton* Cancel = nullptr;

private:
    // The input checks shared by Add and Update; false after an alert.
    bool checkInput(bool adding);
    void errorAlert(const QString& title, const QString& headline, const QString& informative);

    CompanyDatabase& m_db;
    int theMode = 0;
    int PK = 0;
    bool forceAdmin = false;
    UserInfo account;
};

class UserDelete : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int DeletedCode = 1234;
    static constexpr int CancelCode = 1000; // also closing from the title bar

    // Deletes the account whose key is key from db (the main window's file).
    UserDelete(CompanyDatabase& db, int key, QWidget* parent = nullptr);

    void DeleteUser_A();
    void Cancel_A();

    QLabel* UserToDelete = nullptr;
    QPushButton* DeleteUser = nullptr;
    QPushButton* Cancel = nullptr;

private:
    CompanyDatabase& m_db;
    int m_key = 0;
};
