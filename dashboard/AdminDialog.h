#pragma once
// The user accounts window: the accounts of the open company database (the
// two built-in ones hidden) with Add, Update and Delete for an administrator.
// While accounts exist, at least one of them stays an administrator.

#include "app/ModalWindow.h"
#include "records/UserInfo.h"

#include <QList>
#include <QStringList>

class CompanyDatabase;
class QPushButton;
namespace fw {
class CompanySession;
}
class QTableWidget;

class user_PK_Map {
public:
    int userPK() const { return m_userPK; }
    void setUserPK(int v) { m_userPK = v; }
    int locationInUserList() const { return m_locationInUserList; }
    void setLocationInUserList(int v) { m_locationInUserList = v; }

private:
    int m_userPK = -1;
    int m_locationInUserList = -1;
};

class AdminDialog : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int CloseCode = 1000;

    // session: the main window's, whose company file's accounts the window
    // shows and changes, over its window.
    explicit AdminDialog(fw::CompanySession& session);

    void FillUserList();
    void UpdateUserButtons();
    void SelectCurrentUser();
    void UserList();
    void AddBtn();
    void UpdateBtn();
    void DelBtn();
    void CloseBtn();

    const QStringList& shownNames() const { return userVector; }
    // Key of the selected row's account, -1 with none selected.
    int selectedKey() const;

    QTableWidget* UserListTable = nullptr;
    QPushButton* Add = nullptr;
    QPushButton* Update = nullptr;
    QPushButton* Delete = nullptr;
    QPushButton* Close = nullptr;

private:
    int selectedRow() const;
    fw::CompanySession& m_session;
    CompanyDatabase& m_db;
    void selectRow(int row);

    QList<UserInfo> theUserInfo;
    QStringList userVector;
    QList<user_PK_Map> User_PTL;
    user_PK_Map theUserPKMap;
    // The account the window works on and chooses again after a change.
    int m_current = 0;
};
