// The employer and employee lists: filling, searching, sorting, choosing.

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

namespace {

// The status pop-up's title as a test on a row. A row has five status
// words, each a flag's name with "NOT " before it when the flag is unset; a
// title lists the rows that have it as one of their words, "All Status"
// lists every row and any other title none.
class StatusFilter {
public:
    explicit StatusFilter(const QString& title)
    {
        if (title == QLatin1String("All Status")) {
            m_all = true;
            return;
        }
        const bool negated = title.startsWith(QLatin1String("NOT "));
        const QString word = negated ? title.mid(4) : title;
        static const char* const kWords[] = {"Voided", "Printed", "Completed", "Validated", "Corrected"};
        for (int i = 0; i < 5; ++i) {
            if (word == QLatin1String(kWords[i])) {
                m_flag = i;
                m_wanted = !negated;
            }
        }
    }
    bool accepts(const CompanyDatabase::RecipientListEntry& r) const
    {
        if (m_all)
            return true;
        switch (m_flag) {
        case 0: return r.voided == m_wanted;
        case 1: return r.printed == m_wanted;
        case 2: return r.completed == m_wanted;
        case 3: return r.validated == m_wanted;
        case 4: return r.corrected == m_wanted;
        }
        return false;
    }

private:
    bool m_all = false;
    int m_flag = -1;
    bool m_wanted = false;
};

} // namespace

bool AppDelegate::employerRowSelected() const
{
    return Empr_Sel->selectionModel()->hasSelection();
}

bool AppDelegate::recipientRowSelected() const
{
    return Emp_Sel->selectionModel()->hasSelection();
}

int AppDelegate::selectedRecipientRowCount() const
{
    return int(Emp_Sel->selectionModel()->selectedRows().size());
}

RowTextModel* AppDelegate::rowsOf(QTableView* table) const
{
    return table == Emp_Sel ? m_recipientRows : m_employerRows;
}

void AppDelegate::reloadTable(QTableView* table, const RowTexts& rows)
{
    if (table == Emp_Sel)
        m_recipientFill.reset();
    // Rows that remain keep their selection, as a reload does.
    rowsOf(table)->setRows(rows);
}

void AppDelegate::selectOnlyRow(QTableView* table, int row)
{
    table->clearSelection();
    if (row >= 0 && row < rowsOf(table)->rowCount())
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}


// ---------------------------------------------------------------------------
// Lists

void AppDelegate::FillCompanyList(int family)
{
    if (family != 0 && family != 1)
        return;
    EmprVec.clear();
    CompanyFilterString = Filter_Text->text();
    const QList<dashboard::EmployerRow> employers = dashboard::listEmployers(family, CompanyFilterString, CompanySort);
    Company_PTL.clear();
    if (!employers.isEmpty()) {
        // A company database holds one employer: only the first is listed.
        const dashboard::EmployerRow& first = employers.first();
        EmprVec << first.name;
        theCompanyPKMap = company_PK_Map();
        theCompanyPKMap.setCompanyPK(first.key);
        theCompanyPKMap.setCompanyType(first.type);
        theCompanyPKMap.setLocationInCompanyList(0);
        Company_PTL << theCompanyPKMap;
    }
    reloadTable(Empr_Sel, EmprVec);
}

void AppDelegate::FillCompanyListlicense(int family)
{
    if (family != 1) {
        FillCompanyList(family);
        return;
    }
    EmprVec.clear();
    CompanyFilterString = Filter_Text->text();
    const QList<dashboard::EmployerRow> employers = dashboard::listEmployers(family, CompanyFilterString, CompanySort);
    Company_PTL.clear();
    if (!employers.isEmpty()) {
        EmprVec << employers.first().name;
        // The new database's one employer has key 0.
        theCompanyPKMap = company_PK_Map();
        theCompanyPKMap.setCompanyPK(0);
        theCompanyPKMap.setCompanyType(1);
        theCompanyPKMap.setLocationInCompanyList(0);
        Company_PTL << theCompanyPKMap;
    }
}

AppDelegate::RecipientFill AppDelegate::recipientFillNow(int family) const
{
    RecipientFill f;
    f.family = family;
    f.employers = comp_details.selectedCompanies().values();
    f.search = FilterEmp_Text->text();
    f.status = AllStatus->currentText();
    f.sort = recipientSort_;
    f.filingState = Recip_details.getFilingState();
    CompanyDatabase& db = dashboard::companyDb();
    f.database = db.IsReady() ? db.GetPath() : QString();
    f.countLine = EmployeeCount->text();
    return f;
}

void AppDelegate::FillRecipientList(int family)
{
    const int n = comp_details.selectedCompanies().count();
    if (m_keepUnchangedRecipientList && m_recipientFill && *m_recipientFill == recipientFillNow(family)
        && m_recipientRows->rowCount() == Empvec.size()) {
        setOn(New_Emp_B, n == 1);
        return;
    }
    m_recipientFill.reset();
    EmployeeCount->setText(QStringLiteral(" Employee 0 of 0"));
    RecipientFilterString = FilterEmp_Text->text();
    if (family == 0 || family == 1) {
        const CompanyDatabase::RecipientList shown = dashboard::listRecipients(
            family, RecipientFilterString, recipientSort_, Recip_details.getFilingState());
        // Without a search text the list holds every recipient: one read
        // serves both numbers of the count line.
        const int all = RecipientFilterString.isEmpty() ? int(shown.size())
                                                        : dashboard::countRecipients(family, QString());
        // The shown rows of all the employer's recipients: "Employee 3 of 2,009".
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        EmployeeCount->setText(QStringLiteral(" Employee %1 of %2").arg(us.toString(shown.size()), us.toString(all)));
        // The rows are pieces of the one text the list was read into.
        Empvec = RowTexts(shown.texts);
        Recipient_PTL.clear();
        Empvec.reserve(shown.size());
        Recipient_PTL.reserve(shown.size());
        const StatusFilter status(AllStatus->currentText());
        for (int i = 0; i < shown.size(); ++i) {
            const CompanyDatabase::RecipientListEntry& r = shown.entries.at(i);
            if (!status.accepts(r))
                continue;
            Empvec.appendPiece(r.textFrom, r.textSize);
            theRecipientPKMap = Recipient_PK_Map();
            theRecipientPKMap.setRecipientPK(r.key);
            theRecipientPKMap.setRecipientType(family == 0 ? 1 : 2);
            theRecipientPKMap.setLocationInRecipientList(i);
            Recipient_PTL << theRecipientPKMap;
        }
        reloadTable(Emp_Sel, Empvec);
        m_recipientFill = recipientFillNow(family);
    }
    setOn(New_Emp_B, n == 1);
}

void AppDelegate::SelectCompany()
{
    const OnBatch once(*this);
    KeyArray keys = comp_details.selectedCompanies();
    KeyArray types = comp_details.selectedType();
    keys.clear();
    types.clear();
    const QModelIndexList rows = Empr_Sel->selectionModel()->selectedRows();
    const int r = rows.isEmpty() ? -1 : rows.first().row();
    const int c = int(rows.size());
    if (c > 0) {
        for (const company_PK_Map& m : std::as_const(Company_PTL)) {
            if (m.locationInCompanyList() == r) {
                keys.append(m.companyPK());
                types.append(m.CompanyType());
            }
        }
    }
    UpdateCompanyButtons(c);
    FillRecipientList(companyTypeIndex());
    SelectRecipient();
    UpdateRecipientButtons(no_ofSelections);
}

void AppDelegate::SelectRecipient()
{
    KeyArray keys = Recip_details.selectedRecipients();
    KeyArray types = Recip_details.selectedType();
    keys.clear();
    types.clear();
    no_ofSelections = NoOfRecipients = selectedRecipientRowCount();
    QItemSelectionModel* sel = Emp_Sel->selectionModel();
    for (int i = 0; i < m_recipientRows->rowCount(); ++i) {
        if (sel->isRowSelected(i, QModelIndex()) && i < Recipient_PTL.size()) {
            keys.append(Recipient_PTL.at(i).RecipientPK());
            types.append(Recipient_PTL.at(i).RecipientType());
        }
    }
    UpdateRecipientButtons(no_ofSelections);
}

void AppDelegate::ReselectCompanies()
{
    const QList<int> keys = comp_details.selectedCompanies().values();
    const QList<int> types = comp_details.selectedType().values();
    for (int p = 0; p < keys.size() && p < types.size(); ++p) {
        for (int j = 0; j < Company_PTL.size(); ++j) {
            const company_PK_Map& m = Company_PTL.at(j);
            if (m.companyPK() == keys.at(p) && m.CompanyType() == types.at(p))
                selectOnlyRow(Empr_Sel, j);
        }
    }
    SelectCompany();
}

void AppDelegate::ReselectRecipients()
{
    const QList<int> keys = Recip_details.selectedRecipients().values();
    const QList<int> types = Recip_details.selectedType().values();
    for (int p = 0; p < keys.size() && p < types.size(); ++p) {
        for (int j = 0; j < Recipient_PTL.size(); ++j) {
            const Recipient_PK_Map& m = Recipient_PTL.at(j);
            if (m.RecipientPK() == keys.at(p) && m.RecipientType() == types.at(p)) {
                selectOnlyRow(Emp_Sel, j);
                break;
            }
        }
    }
    SelectRecipient();
}

void AppDelegate::EmprFilterBtn()
{
    CompanyFilterString = Filter_Text->text();
    FillCompanyList(companyTypeIndex());
    SelectCompany();
    SelectRecipient();
    // The recipient list was just read; reselecting the same employer
    // leaves it standing.
    const QScopedValueRollback keep(m_keepUnchangedRecipientList, true);
    ReselectCompanies();
}

void AppDelegate::EmpFilterBtn()
{
    RecipientFilterString = FilterEmp_Text->text();
    FillRecipientList(companyTypeIndex());
    // The list was just read from these very inputs.
    const QScopedValueRollback keep(m_keepUnchangedRecipientList, true);
    SelectCompany();
    SelectRecipient();
}

void AppDelegate::FindInLists()
{
    // The employee search while it can be used, else the employer search.
    QLineEdit* field = FilterEmp_Text->isEnabled() ? FilterEmp_Text : Filter_Text;
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void AppDelegate::CompanyTypeChanged()
{
    const int index = companyTypeIndex();
    Empr_Sel->selectAll();
    Empr_Sel->clearSelection();
    Empvec.clear();
    Recipient_PTL.clear();
    reloadTable(Emp_Sel, Empvec);
    comp_details.selectedCompanies().clear();
    comp_details.selectedType().clear();
    Recip_details.setType(index == 1 ? 1 : 0);
    EmployeeCount->setText(QStringLiteral("Employee 0 of 0"));
    FillCompanyList(index);
    ReselectRecipients();
    UpdateCompanyButtons(int(Empr_Sel->selectionModel()->selectedRows().size()));
    UpdateRecipientButtons(selectedRecipientRowCount());
}


void AppDelegate::ShowEmployer(int family, int key)
{
    if (family != 0 && family != 1)
        return;
    CompanyType->setCurrentIndex(family);
    CompanyTypeChanged();
    KeyArray keys = comp_details.selectedCompanies();
    KeyArray types = comp_details.selectedType();
    keys.clear();
    types.clear();
    keys.append(key);
    types.append(family);
    ReselectCompanies();
    Refresh();
}

void AppDelegate::EmprSelComboBox()
{
    const int index = companyTypeIndex();
    Empr_Sel->selectAll();
    Empr_Sel->clearSelection();
    Empvec.clear();
    Recipient_PTL.clear();
    reloadTable(Emp_Sel, Empvec);
    Recip_details.setType(index == 1 ? 1 : 0);
    FillCompanyList(index);
    ReselectRecipients();
    UpdateCompanyButtons(int(Empr_Sel->selectionModel()->selectedRows().size()));
    UpdateRecipientButtons(selectedRecipientRowCount());
}

void AppDelegate::AllStatusChanged()
{
    FillRecipientList(companyTypeIndex());
}

void AppDelegate::Empr_table()
{
    Emp_Sel->clearSelection();
    SelectCompany();
}

void AppDelegate::Emp_table()
{
    SelectRecipient();
}

void AppDelegate::Company_Sel()
{
    SelectCompany();
}

void AppDelegate::setSort(int which, int order)
{
    if (which == 0) {
        Sort_Comp_Ascen->setChecked(false);
        Sort_Comp_Desc->setChecked(false);
        CompanySort = order;
        loginInfo.setCompanySort(order);
        FillCompanyList(companyTypeIndex());
        ReselectCompanies();
        // Reselecting the employer has just read the recipient list.
        const QScopedValueRollback keep(m_keepUnchangedRecipientList, true);
        FillRecipientList(companyTypeIndex());
        ReselectRecipients();
    } else {
        Sort_Emp_Ascen->setChecked(order == 0);
        Sort_Emp_Desc->setChecked(order == 1);
        recipientSort_ = order;
        loginInfo.setRecipientSort(order);
        FillRecipientList(companyTypeIndex());
        ReselectRecipients();
    }
}

void AppDelegate::Sort_Comp_Ascen_A() { setSort(0, 0); }
void AppDelegate::Sort_Comp_Desc_A() { setSort(0, 1); }
void AppDelegate::Sort_Emp_Ascen_A() { setSort(1, 0); }
void AppDelegate::Sort_Emp_Desc_A() { setSort(1, 1); }
