#include "dashboard/AdminDialog.h"

#include "app/CompanySession.h"
#include "app/ScreenFit.h"
#include "app/SharedState.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/DialogButtons.h"
#include "dashboard/UserDetailsDialog.h"
#include "platform/InstallSettings.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>


AdminDialog::AdminDialog(fw::CompanySession& session)
    : ModalWindow(CloseCode, session.window()), m_session(session), m_db(session.database())
{
    setObjectName(QStringLiteral("AdminDialog"));
    setWindowTitle(tr("User Accounts"));

    UserListTable = new QTableWidget(0, 1, this);
    UserListTable->setObjectName(QStringLiteral("UserList"));
    UserListTable->setHorizontalHeaderLabels({tr("User Name")});
    UserListTable->horizontalHeader()->setStretchLastSection(true);
    UserListTable->verticalHeader()->hide();
    UserListTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    UserListTable->setSelectionMode(QAbstractItemView::SingleSelection);
    UserListTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Add = dashboard::makeButton(this, tr("Add"), "AddBtn");
    Update = dashboard::makeButton(this, tr("Update"), "UpdateBtn");
    Delete = dashboard::makeButton(this, tr("Delete"), "DelBtn");
    Close = dashboard::makeButton(this, tr("Close"), "CloseBtn");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Add);
    buttons->addWidget(Update);
    buttons->addWidget(Delete);
    buttons->addStretch();
    buttons->addWidget(Close);
    auto* box = new QVBoxLayout(this);
    box->addWidget(UserListTable, 1);
    box->addLayout(buttons);
    fw::keepFitted(this, {420, 320});

    connect(UserListTable, &QTableWidget::itemSelectionChanged, this, &AdminDialog::UserList);
    connect(Add, &QPushButton::clicked, this, &AdminDialog::AddBtn);
    connect(Update, &QPushButton::clicked, this, &AdminDialog::UpdateBtn);
    connect(Delete, &QPushButton::clicked, this, &AdminDialog::DelBtn);
    connect(Close, &QPushButton::clicked, this, &AdminDialog::CloseBtn);
    // Every way out, the title bar's close box included, refreshes the main
    // window once.
    connect(this, &ModalWindow::windowClosed, &m_session, &fw::CompanySession::reportChanged);

    FillUserList();
}

int AdminDialog::selectedRow() const
{
    const QList<QTableWidgetItem*> items = UserListTable->selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
}

int AdminDialog::selectedKey() const
{
    const int row = selectedRow();
    return row >= 0 && row < User_PTL.size() ? User_PTL.at(row).userPK() : -1;
}

void AdminDialog::selectRow(int row)
{
    const QSignalBlocker quiet(UserListTable);
    UserListTable->clearSelection();
    if (row >= 0 && row < UserListTable->rowCount())
        UserListTable->selectRow(row);
}

void AdminDialog::FillUserList()
{
    const int noted = selectedRow();
    const fw::InstallSettings& s = fw::InstallSettings::current();
    theUserInfo = m_db.getUsers();
    userVector.clear();
    User_PTL.clear();
    for (const UserInfo& u : theUserInfo) {
        if (u.getUserName() == s.reservedAccountName || u.getUserName() == s.defaultAccountName)
            continue;
        user_PK_Map m;
        m.setUserPK(u.getPK());
        m.setLocationInUserList(int(userVector.size()));
        User_PTL << m;
        userVector << u.getUserName();
    }
    {
        const QSignalBlocker quiet(UserListTable);
        UserListTable->clearSelection();
        UserListTable->setRowCount(int(userVector.size()));
        for (int i = 0; i < userVector.size(); ++i)
            UserListTable->setItem(i, 0, new QTableWidgetItem(userVector.at(i)));
    }
    selectRow(noted < userVector.size() ? noted : -1);
    UpdateUserButtons();
}

void AdminDialog::UpdateUserButtons()
{
    const bool selected = selectedRow() >= 0;
    Add->setEnabled(true);
    Update->setEnabled(selected);
    Delete->setEnabled(selected);
}

void AdminDialog::SelectCurrentUser()
{
    int row = -1;
    for (const user_PK_Map& m : User_PTL)
        if (m.userPK() == m_current)
            row = m.locationInUserList();
    selectRow(row);
}

void AdminDialog::UserList()
{
    const int row = selectedRow();
    if (row >= 0 && row < User_PTL.size()) {
        theUserPKMap = User_PTL.at(row);
        m_current = theUserPKMap.userPK();
    }
    UpdateUserButtons();
}

void AdminDialog::AddBtn()
{
    m_current = 0;
    int code = 0;
    {
        UserDetailsDialog details(m_db, 0, 0, this);
        code = details.runModal();
    }
    m_current = code == UserDetailsDialog::AddedCode ? m_db.getNewUserPK() : theUserPKMap.userPK();
    FillUserList();
    SelectCurrentUser();
    UpdateUserButtons();
}

void AdminDialog::UpdateBtn()
{
    const int row = selectedRow();
    if (row < 0 || row >= User_PTL.size())
        return;
    theUserPKMap = User_PTL.at(row);
    m_current = theUserPKMap.userPK();
    int code = 0;
    {
        UserDetailsDialog details(m_db, 1, m_current, this);
        code = details.runModal();
    }
    if (code != UserDetailsDialog::UpdatedCode)
        return;
    FillUserList();
    m_current = theUserPKMap.userPK();
    SelectCurrentUser();
    UpdateUserButtons();
}

void AdminDialog::DelBtn()
{
    const int row = selectedRow();
    if (row < 0 || row >= User_PTL.size())
        return;
    theUserPKMap = User_PTL.at(row);
    const int key = theUserPKMap.userPK();
    m_current = key;
    CompanyDatabase& db = m_db;
    if (db.hasNonDefaultLogin(false, key) && !db.hasNonDefaultLogin(true, key)) {
        fwDatabase::NewMessageDialog(
            QString(),
            QStringLiteral("Unable to delete user. If User Accounts are used, at least one of them must have Admin "
                           "privileges. To delete this account, assign another user Admin privileges or delete "
                           "all non-Admin Users first."),
            4, QStringLiteral("Error"), false, false);
        CloseBtn();
        return;
    }
    int code = 0;
    {
        UserDelete confirm(m_db, key, this);
        code = confirm.runModal();
    }
    if (code != UserDelete::DeletedCode)
        return;
    FillUserList();
    selectRow(-1);
    Update->setEnabled(false);
    Delete->setEnabled(false);
}

void AdminDialog::CloseBtn()
{
    endModal(CloseCode);
}
