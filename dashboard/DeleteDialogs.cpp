#include "dashboard/DeleteDialogs.h"

#include "app/ScreenFit.h"
#include "app/SharedState.h"
#include "dashboard/DashboardStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget* makeList(QWidget* parent, const char* name)
{
    auto* t = new QTableWidget(0, 1, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->horizontalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    return t;
}

void fillList(QTableWidget* t, const QStringList& names)
{
    t->setRowCount(int(names.size()));
    for (int i = 0; i < names.size(); ++i)
        t->setItem(i, 0, new QTableWidgetItem(names.at(i)));
}

void layOut(QWidget* w, const QString& heading, QTableWidget* list, QPushButton* cancel, QPushButton* confirm)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    auto* box = new QVBoxLayout(w);
    box->addWidget(new QLabel(heading, w));
    box->addWidget(list, 1);
    box->addLayout(buttons);
    fw::keepFitted(w, {420, 300});
}

} // namespace

DeleteEmployeesDialog::DeleteEmployeesDialog(QWidget* parent, bool recipients) : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("DeleteEmployeesDialog"));
    setWindowTitle(recipients ? tr("Delete Recipients") : tr("Delete Employees"));
    Delete_Emp_List = makeList(this, "Delete_Emp_List");
    ConfirmDelete = new QPushButton(tr("Delete"), this);
    ConfirmDelete->setObjectName(QStringLiteral("ConfirmDelete"));
    CancelButton = new QPushButton(tr("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("Cancel"));
    layOut(this, recipients ? tr("Delete the following recipients?") : tr("Delete the following employees?"),
           Delete_Emp_List, CancelButton, ConfirmDelete);
    connect(ConfirmDelete, &QPushButton::clicked, this, &DeleteEmployeesDialog::ConfirmDeleteClicked);
    connect(CancelButton, &QPushButton::clicked, this, &DeleteEmployeesDialog::Cancel);
    setReturnButton(ConfirmDelete);
}

void DeleteEmployeesDialog::Getstring(const QStringList& names)
{
    DeleteString = names;
    fillList(Delete_Emp_List, DeleteString);
}

void DeleteEmployeesDialog::ConfirmDeleteClicked()
{
    // The main window deletes the employees it chose, as a job.
    ButtonSelection = 1;
    endModal(DeleteCode);
}

void DeleteEmployeesDialog::Cancel()
{
    endModal(CancelCode);
}

DeleteCompController::DeleteCompController(QWidget* parent) : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("DeleteCompController"));
    setWindowTitle(tr("Delete Employer"));
    Delete_Comp_List = makeList(this, "Delete_Comp_List");
    ConfirmDelete = new QPushButton(tr("Delete"), this);
    ConfirmDelete->setObjectName(QStringLiteral("ConfirmDelete"));
    CancelButton = new QPushButton(tr("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("Cancel"));
    layOut(this, tr("Delete the following employer?"), Delete_Comp_List, CancelButton, ConfirmDelete);
    connect(ConfirmDelete, &QPushButton::clicked, this, &DeleteCompController::Confirmdelete);
    connect(CancelButton, &QPushButton::clicked, this, &DeleteCompController::Cancel);
    setReturnButton(ConfirmDelete);
}

void DeleteCompController::Getstring(const QStringList& names)
{
    deletestring = names;
    fillList(Delete_Comp_List, deletestring);
}

void DeleteCompController::Confirmdelete()
{
    buttonSelection = 1;
    endModal(DeleteCode);
}

void DeleteCompController::Cancel()
{
    endModal(CancelCode);
}
