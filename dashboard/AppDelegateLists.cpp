// The employer and employee lists: filling, searching, sorting, choosing.

#include "dashboard/AppDelegate.h"
#include "app/AccountSettings.h"
#include "dashboard/AppDelegateShared.h"
#include "app/AppDatabase.h"
#include "app/AppMessageBoxes.h"
#include "app/BackgroundTask.h"
#include "app/FileAccess.h"
#include "app/FormErrorDialog.h"
#include "app/InformationDialog.h"
#include "app/RecordAccess.h"
#include "app/UpdateCheck.h"
#include "app/fwDatabaseHelpers.h"
#include "convert/FamilyConversion.h"
#include "dashboard/CreateDatabaseDialog.h"
#include "dashboard/DashboardStore.h"
#include "dashboard/DeleteDialogs.h"
#include "dashboard/FamilyPopup.h"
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
    bool acceptsAll() const { return m_all; }
    bool accepts(const CompanyDatabase::RecipientList& list, qsizetype row) const
    {
        if (m_all)
            return true;
        using L = CompanyDatabase::RecipientList;
        static const L::Status kFlags[] = {L::Voided, L::Printed, L::Completed, L::Validated, L::Corrected};
        return m_flag >= 0 && list.has(row, kFlags[m_flag]) == m_wanted;
    }

private:
    bool m_all = false;
    int m_flag = -1;
    bool m_wanted = false;
};

} // namespace

RowTextModel* AppDelegate::rowsOf(QTableView* table) const
{
    return table == Emp_Sel ? m_recipientRows : m_employerRows;
}

void AppDelegate::reloadTable(QTableView* table, const RowTexts& rows, const QList<int>& keys)
{
    if (table == Emp_Sel)
        m_recipientFill.reset();
    // A row stays chosen only while its key is listed.
    setRowsKeepingChoice(table, rows, keys);
}

QList<int> AppDelegate::chosenEmployers() const
{
    return chosenKeys(Empr_Sel);
}

QList<int> AppDelegate::chosenEmployees() const
{
    return chosenKeys(Emp_Sel);
}

QList<int> AppDelegate::listedEmployees() const
{
    return m_recipientRows->keys();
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

void AppDelegate::FillCompanyList(std::optional<fw::FormFamily> shown)
{
    if (!shown)
        return;
    CompanyFilterString = Filter_Text->text();
    QList<dashboard::EmployerRow> employers;
    if (!readForList(QStringLiteral("The employer list"),
                     [&] { employers = dashboard::listEmployers(companyDatabase(), *shown, CompanyFilterString, CompanySort); }))
        employers.clear();
    RowTexts rows;
    QList<int> keys;
    if (!employers.isEmpty()) {
        // A company database holds one employer: only the first is listed.
        rows.append(employers.first().name);
        keys.append(employers.first().key);
    }
    reloadTable(Empr_Sel, rows, keys);
}

bool AppDelegate::readForList(const QString& what, const std::function<void()>& read)
{
    CompanyDatabase& db = companyDatabase();
    if (!db.IsReady()) {
        read(); // nothing open: nothing is read
        return true;
    }
    if (m_listReadGivenUp) {
        const fw::sql::FailureWatch watch(db.db());
        read();
        return !watch.failed();
    }
    const bool done = fw::readForWindow(&db,
                                        {QStringLiteral("%1 could not be read.").arg(what), what,
                                         QStringLiteral("Fennowick 1095"), QStringLiteral("leave the list empty")},
                                        [&] {
                                            read();
                                            return true;
                                        },
                                        m_session);
    if (!done) {
        m_listReadGivenUp = true;
        QTimer::singleShot(0, this, [this] { m_listReadGivenUp = false; });
    }
    return done;
}

AppDelegate::RecipientFill AppDelegate::recipientFillNow(std::optional<fw::FormFamily> family) const
{
    RecipientFill f;
    f.family = family;
    f.employers = chosenEmployers();
    f.search = FilterEmp_Text->text();
    f.status = AllStatus->currentText();
    f.sort = recipientSort_;
    CompanyDatabase& db = companyDatabase();
    f.database = db.IsReady() ? db.GetPath() : QString();
    f.countLine = EmployeeCount->text();
    return f;
}

void AppDelegate::FillRecipientList(std::optional<fw::FormFamily> family)
{
    if (m_keepUnchangedRecipientList && m_recipientFill && *m_recipientFill == recipientFillNow(family))
        return;
    m_recipientFill.reset();
    EmployeeCount->setText(QStringLiteral(" Employee 0 of 0"));
    RecipientFilterString = FilterEmp_Text->text();
    if (const std::optional<fw::FormFamily> listed = family) {
        CompanyDatabase::RecipientList shown;
        int all = 0;
        const bool read = readForList(QStringLiteral("The employee list"), [&] {
            shown = dashboard::listRecipients(companyDatabase(), *listed, chosenEmployers(), RecipientFilterString, recipientSort_);
            // Without a search text the list holds every recipient: one read
            // serves both numbers of the count line.
            all = RecipientFilterString.isEmpty() ? int(shown.size())
                                                  : dashboard::countRecipients(companyDatabase(), *listed, chosenEmployers(), QString());
        });
        if (!read)
            shown = {};
        // The rows are pieces of the one text the list was read into; every
        // row shown, the list's own keys and pieces are shown as they are.
        const StatusFilter status(AllStatus->currentText());
        RowTexts rows(shown.texts, status.acceptsAll() ? shown.spans : QList<fw::TextSpan>());
        QList<int> keys = status.acceptsAll() ? shown.keys : QList<int>();
        if (!status.acceptsAll()) {
            rows.reserve(shown.size());
            keys.reserve(shown.size());
            for (qsizetype i = 0; i < shown.size(); ++i) {
                if (!status.accepts(shown, i))
                    continue;
                rows.appendPiece(shown.spans.at(i));
                keys.append(shown.keys.at(i));
            }
        }
        reloadTable(Emp_Sel, rows, keys);
        // The rows the list shows (after the search and the status filter) of
        // all the employer's recipients: "Employee 3 of 2,009".
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        EmployeeCount->setText(read ? QStringLiteral(" Employee %1 of %2").arg(us.toString(keys.size()), us.toString(all))
                                    : QStringLiteral(" The employees could not be read."));
        // Whoever the new list no longer shows is no longer chosen.
        publishChosenEmployees();
        // A list that could not be read is read again at the next fill.
        if (read)
            m_recipientFill = recipientFillNow(family);
    }
}

void AppDelegate::SelectCompany()
{
    takeChosenEmployer();
    FillRecipientList(shownFamily());
    SelectRecipient();
}

void AppDelegate::publishChosenEmployees()
{
    // The windows and jobs the main window starts are handed the list's
    // keys; the window keeps only their count, which its buttons need.
    m_chosenEmployeeCount = int(chosenEmployees().size());
    m_employeeChoiceUntaken = false;
}

void AppDelegate::SelectRecipient()
{
    publishChosenEmployees();
    applyCommandState();
}

void AppDelegate::chooseEmployer(int key)
{
    chooseKeys(Empr_Sel, key >= 0 ? QList<int>{key} : QList<int>{}, key);
    SelectCompany();
}

void AppDelegate::chooseEmployees(const QList<int>& keys)
{
    chooseKeys(Emp_Sel, keys, keys.isEmpty() ? -1 : keys.last());
    SelectRecipient();
}

void AppDelegate::showSavedEmployer(fw::FormFamily family, int key)
{
    Refresh();
    if (shownFamily() != family)
        return;
    FillCompanyList(shownFamily());
    chooseEmployer(key);
}

void AppDelegate::showSavedEmployee(fw::FormFamily family, int key)
{
    Refresh();
    if (shownFamily() != family)
        return;
    // The list is read first: the saved employee may be new to it.
    FillRecipientList(shownFamily());
    chooseEmployees({key});
}

void AppDelegate::EmprFilterBtn()
{
    CompanyFilterString = Filter_Text->text();
    FillCompanyList(shownFamily());
    SelectCompany();
    SelectRecipient();
}

void AppDelegate::EmpFilterBtn()
{
    RecipientFilterString = FilterEmp_Text->text();
    FillRecipientList(shownFamily());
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
    const std::optional<fw::FormFamily> family = shownFamily();
    Empr_Sel->clearSelection();
    reloadTable(Emp_Sel, {}, {});
    EmployeeCount->setText(QStringLiteral("Employee 0 of 0"));
    FillCompanyList(family);
    // Nothing is chosen in the family shown now.
    takeChosenEmployer();
    SelectRecipient();
}


void AppDelegate::ShowEmployer(fw::FormFamily family, int key)
{
    dashboard::showFamilyIn(CompanyType, family);
    CompanyTypeChanged();
    chooseEmployer(key);
    Refresh();
}

void AppDelegate::EmprSelComboBox()
{
    Empr_Sel->clearSelection();
    reloadTable(Emp_Sel, {}, {});
    FillCompanyList(shownFamily());
    SelectRecipient();
}

void AppDelegate::AllStatusChanged()
{
    FillRecipientList(shownFamily());
}

void AppDelegate::Empr_table()
{
    // The employees stay chosen while their employer is: the list keeps
    // its choice by key.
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

namespace {
// The sort order kept in the login of the file the window holds (which == 0:
// the employers', else the employees').
void setLoginSort(const fw::CompanyFile& file, int which, int order)
{
    Login_Info login = file.login();
    if (which == 0)
        login.setCompanySort(order);
    else
        login.setRecipientSort(order);
    file.setLogin(login);
}
} // namespace

void AppDelegate::setSort(int which, int order)
{
    if (which == 0) {
        Sort_Comp_Ascen->setChecked(false);
        Sort_Comp_Desc->setChecked(false);
        CompanySort = order;
        setLoginSort(openFile(), which, order);
        fw::accountSettings().setValue(kEmployerSortSetting, QString::number(order));
        // Each list keeps its choice by key as it is read again.
        FillCompanyList(shownFamily());
        SelectCompany();
        SelectRecipient();
    } else {
        Sort_Emp_Ascen->setChecked(order == 0);
        Sort_Emp_Desc->setChecked(order == 1);
        recipientSort_ = order;
        setLoginSort(openFile(), which, order);
        fw::accountSettings().setValue(kEmployeeSortSetting, QString::number(order));
        FillRecipientList(shownFamily());
        SelectRecipient();
    }
}

void AppDelegate::Sort_Comp_Ascen_A() { setSort(0, 0); }
void AppDelegate::Sort_Comp_Desc_A() { setSort(0, 1); }
void AppDelegate::Sort_Emp_Ascen_A() { setSort(1, 0); }
void AppDelegate::Sort_Emp_Desc_A() { setSort(1, 1); }
