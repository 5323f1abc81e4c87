// The commands that act on the chosen employer or employees: the list
// buttons, the family conversions and printing.

#include "dashboard/AppDelegate.h"
#include "dashboard/AppDelegateShared.h"
#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/BackgroundTask.h"
#include "app/FileAccess.h"
#include "app/FormErrorDialog.h"
#include "app/InformationDialog.h"
#include "app/UpdateCheck.h"
#include "app/fwDatabaseHelpers.h"
#include "convert/FamilyConversion.h"
#include "dashboard/CreateDatabaseDialog.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/DeleteDialogs.h"
#include "dashboard/RowLists.h"
#include "dashboard/LoginDialog.h"
#include "dashboard/NewCompanyFrame.h"
#include "dashboard/OpenDatabase.h"
#include "dashboard/RowTextModel.h"
#include "platform/InstallSettings.h"
#include "platform/MessageBoxService.h"
#include "platform/Platform.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QLocale>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

using dashboard::appTitle;

void AppDelegate::ConvertGENtoALECommand() { convertEmployer(true); }
void AppDelegate::ConvertALEtoGENCommand() { convertEmployer(false); }

void AppDelegate::convertEmployer(bool toAle)
{
    // An editor still holding the employer or one of its people would write
    // the old family back: each closes first, with its own save question.
    if (!hasOpenDatabase() || !CloseEditors())
        return;
    EnableMenus(false);
    const int family = companyTypeIndex();
    const QList<int> selected = comp_details.selectedCompanies().values();
    CompanyDatabase& db = dashboard::companyDb();
    int converted = -1;
    const bool refresh = toAle ? fw::convert::ConvertGENtoALE(db, family, selected, &converted)
                               : fw::convert::ConvertALEtoGEN(db, family, selected, &converted);
    EnableMenus(true);
    if (converted >= 0) {
        // The employer is shown where it went, selected, with its people.
        ShowEmployer(toAle ? 1 : 0, converted);
        return;
    }
    if (refresh) {
        FillCompanyList(family);
        ReselectCompanies();
        UpdateCompanyButtons(1);
        FillRecipientList(family);
        ReselectRecipients();
        UpdateRecipientButtons(NoOfRecipients);
    }
    Refresh();
}


// ---------------------------------------------------------------------------
// List buttons

void AppDelegate::NewCompany()
{
    const int index = companyTypeIndex();
    comp_details.setModeToNew();
    if (index == 0 || index == 1)
        Open1095Dialog(1, index);
    FillCompanyList(index);
    reloadTable(Empr_Sel, EmprVec);
    ReselectCompanies();
    FillRecipientList(index);
    Refresh();
    SelectRecipient();
}

void AppDelegate::UpdateCompany()
{
    const int index = companyTypeIndex();
    comp_details.setModeToEdit();
    // The editor opens the first selected employer; with none there is nothing to open.
    if (comp_details.selectedCompanies().isEmpty())
        return;
    if (index == 0 || index == 1)
        Open1095Dialog(1, index);
    FillCompanyList(index);
    reloadTable(Empr_Sel, EmprVec);
    FillRecipientList(index);
    Refresh();
    SelectCompany();
    SelectRecipient();
}

void AppDelegate::DeleteCompany()
{
    const QModelIndexList rows = Empr_Sel->selectionModel()->selectedRows();
    const int r = rows.isEmpty() ? -1 : rows.first().row();
    if (r < 0 || r >= EmprVec.size() || comp_details.selectedCompanies().isEmpty())
        return;
    DeleteCompController dialog(this);
    dialog.Getstring({EmprVec.at(r)});
    DisableMenuButtons();
    const int code = dialog.runModal();
    Refresh();
    if (code != DeleteCompController::DeleteCode)
        return;
    const int index = companyTypeIndex();
    if (CompanyDeleted) {
        EmprVec.removeAt(r);
        UpdateCompanyButtons(0);
        reloadTable(Empr_Sel, EmprVec);
        FillCompanyList(index);
        Empr_Sel->clearSelection();
    } else {
        UpdateCompanyButtons(1);
    }
    ReselectCompanies();
    SelectCompany();
    SelectRecipient();
    FillRecipientList(index);
}

void AppDelegate::NewRecipient()
{
    Recip_details.setModeToNew();
    if (comp_details.selectedCompanies().isEmpty())
        return;
    const int index = companyTypeIndex();
    if (index == 0)
        Open1095Dialog(2, 1);
    else if (index == 1)
        Open1095Dialog(2, 2);
    FillRecipientList(index);
    ReselectRecipients();
}

void AppDelegate::UpdateRecipient()
{
    Recip_details.setModeToEdit();
    if (comp_details.selectedCompanies().isEmpty() || Recip_details.selectedRecipients().isEmpty())
        return;
    int family = 1;
    const int k = Recip_details.selectedRecipients().at(0);
    for (const Recipient_PK_Map& m : std::as_const(Recipient_PTL))
        if (m.RecipientPK() == k)
            family = m.RecipientType();
    Open1095Dialog(2, family);
    const int index = companyTypeIndex();
    FillRecipientList(index);
    ReselectRecipients();
}

void AppDelegate::DeleteRecipient()
{
    QStringList names;
    QList<int> selectedRows;
    QItemSelectionModel* sel = Emp_Sel->selectionModel();
    for (int i = 0; i < m_recipientRows->rowCount() && i < Empvec.size(); ++i) {
        if (sel->isRowSelected(i, QModelIndex())) {
            names << Empvec.at(i);
            selectedRows << i;
        }
    }
    if (selectedRows.isEmpty())
        return;
    DeleteEmployeesDialog dialog(this);
    dialog.Getstring(names);
    SelectRecipient();
    DisableMenuButtons();
    const int code = dialog.runModal();
    Refresh();
    if (code != DeleteEmployeesDialog::DeleteCode)
        return;
    if (selectedRows.size() > 1)
        Set = selectedRows;
    for (int i = int(selectedRows.size()) - 1; i >= 0; --i)
        Empvec.removeAt(selectedRows.at(i));
    Emp_Sel->selectAll();
    Emp_Sel->clearSelection();
    reloadTable(Emp_Sel, Empvec);
    FillRecipientList(companyTypeIndex());
    ReselectRecipients();
}


// ---------------------------------------------------------------------------
// Print commands

void AppDelegate::PrintformsforEmployer()
{
    EnableMenus(false);
    const KeyArray keys = comp_details.selectedCompanies();
    const int index = companyTypeIndex();
    if (!keys.isEmpty() && (index == 0 || index == 1)) {
        QStringList errors;
        const dashboard::EmployerRow employer = dashboard::readEmployer(index, keys.at(0));
        if (!employer.validated)
            errors << QStringLiteral("EMPLOYER WITH ERRORS:") << employer.name;
        bool print = errors.isEmpty();
        if (!print) {
            FormErrorDialog dialog(this);
            ErrorDlg = &dialog;
            dialog.geterrors(errors);
            print = dialog.run() == FormErrorDialog::ContinueCode;
            ErrorDlg = nullptr;
        }
        // The menus stay off until the print job has ended.
        if (print && hooks().printEmployer)
            hooks().printEmployer();
    }
    EnableMenus(true);
    Refresh();
}

void AppDelegate::PrintformsforEmployee()
{
    EnableMenus(false);
    const KeyArray keys = comp_details.selectedCompanies();
    const QList<int> recipients = Recip_details.selectedRecipients().values();
    const int index = companyTypeIndex();
    if (!keys.isEmpty() && !recipients.isEmpty() && (index == 0 || index == 1)) {
        QStringList errors;
        const dashboard::EmployerRow employer = dashboard::readEmployer(index, keys.at(0));
        if (!employer.validated)
            errors << QStringLiteral("EMPLOYER WITH ERRORS:") << employer.name;
        bool headed = false;
        for (int key : recipients) {
            const dashboard::RecipientRow r = dashboard::readRecipient(index, key);
            if (r.validated)
                continue;
            if (!headed) {
                errors << QStringLiteral("EMPLOYEE WITH ERRORS:");
                headed = true;
            }
            errors << r.lastName + QStringLiteral(", ") + r.firstName + QStringLiteral(" ") + r.middleName;
        }
        bool print = errors.isEmpty();
        if (!print) {
            FormErrorDialog dialog(this);
            ErrorDlg = &dialog;
            dialog.geterrors(errors);
            print = dialog.run() == FormErrorDialog::ContinueCode;
            ErrorDlg = nullptr;
        }
        if (print && hooks().printEmployee)
            hooks().printEmployee(index);
    }
    EnableMenus(true);
    Refresh();
}
