// The commands that act on the chosen employer or employees: the list
// buttons, the family conversions and printing.

#include "dashboard/AppDelegate.h"
#include "app/Teller.h"
#include "dashboard/PrintChecks.h"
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
#include "dashboard/LostDatabases.h"
#include "dashboard/RowLists.h"
#include "dashboard/LoginDialog.h"
#include "dashboard/NewCompanyFrame.h"
#include "dashboard/OpenDatabase.h"
#include "dashboard/RowTextModel.h"
#include "platform/InstallSettings.h"
#include "platform/MessageBoxService.h"
#include "platform/Platform.h"
#include "print/jobs/FormPrintJobs.h"
#include "records/Utils.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QSet>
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
#include <optional>

using dashboard::appTitle;

void AppDelegate::ConvertGENtoALECommand() { convertEmployer(fw::FormFamily::ALE); }
void AppDelegate::ConvertALEtoGENCommand() { convertEmployer(fw::FormFamily::GEN); }

void AppDelegate::convertEmployer(fw::FormFamily to)
{
    const bool toAle = to == fw::FormFamily::ALE;
    if (chosenEmployers().isEmpty()) {
        sayNoEmployerChosen(toAle ? QStringLiteral("Convert 1094-B to 1094-C")
                                  : QStringLiteral("Convert 1094-C to 1094-B"));
        return;
    }
    // An editor still holding the employer or one of its people would write
    // the old family back: each closes first, with its own save question.
    if (!hasOpenDatabase() || !CloseEditors())
        return;
    EnableMenus(false);
    const std::optional<fw::FormFamily> family = shownFamily();
    const QList<int> selected = chosenEmployers();
    const fw::CompanyFile file = openFile();
    int converted = -1;
    // Each of the conversion's jobs works in the file runJob opens for it.
    const fw::convert::JobRunner job = [this, file](const QString& title, fw::JobProgress& progress,
                                                    const std::function<void(CompanyDatabase&)>& work) {
        return fw::runJob(title, progress, fw::JobFile::company(file),
                          [&](fw::JobContext& context) { work(context.company()); }, this);
    };
    const fw::convert::Teller failed = [](const fw::Failure& f, const QString& caption, const QString& what) {
        fw::tellFailure(f, caption, what);
    };
    const bool refresh = toAle ? fw::convert::ConvertGENtoALE(family, selected, job, failed, &converted)
                               : fw::convert::ConvertALEtoGEN(family, selected, job, failed, &converted);
    EnableMenus(true);
    if (converted >= 0) {
        // The employer is shown where it went, selected, with its people.
        ShowEmployer(to, converted);
        return;
    }
    if (refresh) {
        // Each list keeps its choice by key as it is read again.
        FillCompanyList(family);
        SelectCompany();
    }
    Refresh();
}


// ---------------------------------------------------------------------------
// List buttons

void AppDelegate::NewCompany()
{
    if (raiseOpenEditor())
        return;
    // A file holds the one employer it was made for: New gives one to a file
    // left without it, through the window Create Database asks with.
    CompanyDatabase& db = companyDatabase();
    if (!dashboard::holdsNoEmployer(db)) {
        Refresh();
        return;
    }
    databaseInfo entry;
    if (const std::optional<databaseInfo> listed = dashboard::listedEntryOf(db.GetPath())) {
        entry = *listed;
    } else {
        entry.setName(db.GetName());
        entry.setPath(db.GetPath());
        entry.setYear(db.GetYear());
    }
    EnableMenus(false);
    AddFirstEmployer(entry);
    EnableMenus(true);
}

void AppDelegate::UpdateCompany()
{
    if (raiseOpenEditor())
        return;
    const std::optional<fw::FormFamily> family = shownFamily();
    // The editor opens the employer the list has chosen; with none there is
    // nothing to open.
    if (!takeChosenEmployer()) {
        sayNoEmployerChosen(QStringLiteral("Update Employer"));
        return;
    }
    if (family)
        openEditor(true, *family, true);
    FillCompanyList(family);
    FillRecipientList(family);
    Refresh();
    SelectCompany();
    SelectRecipient();
}

void AppDelegate::DeleteCompany()
{
    if (raiseOpenEditor())
        return;
    const QModelIndexList rows = Empr_Sel->selectionModel()->selectedRows();
    const std::optional<fw::FormFamily> family = shownFamily();
    if (rows.isEmpty() || !takeChosenEmployer() || !family) {
        sayNoEmployerChosen(QStringLiteral("Delete Employer"));
        return;
    }
    const int key = chosenEmployers().first();
    DeleteCompController dialog(this);
    dialog.Getstring({rows.first().data().toString()});
    int code = 0;
    {
        const CommandsHeld held(*this);
        code = dialog.runModal();
    }
    Refresh();
    if (code != DeleteCompController::DeleteCode)
        return;
    const dashboard::EmployerDeleted deletion = dashboard::deleteEmployer(companyDatabase(), *family, key);
    const CompanyDatabase::EmployerDeletion outcome = deletion.state;
    switch (outcome) {
    case CompanyDatabase::EmployerDeletion::Deleted:
        break;
    case CompanyDatabase::EmployerDeletion::HasEmployees: {
        // A 1094-B employer's people are recipients, a 1094-C employer's employees.
        const QString people = *family == fw::FormFamily::GEN ? QStringLiteral("recipients")
                                                              : QStringLiteral("employee's");
        fwDatabase::fwMessageBox(QStringLiteral("Employer Delete Error!"),
                                 QStringLiteral("You can not delete this employer since there are %1 still "
                                                "associated with it (You must delete all %1 from employer before "
                                                "deleting the employer.")
                                     .arg(people),
                                 4, QStringLiteral("Fennowick Error"), 512, false);
        break;
    }
    case CompanyDatabase::EmployerDeletion::Failed:
        fw::tellFailure(deletion.failure, QStringLiteral("The employer was not deleted."),
                        QStringLiteral("Nothing was deleted."));
        break;
    }
    if (outcome == CompanyDatabase::EmployerDeletion::Deleted) {
        FillCompanyList(family);
        Empr_Sel->clearSelection();
    }
    SelectCompany();
    SelectRecipient();
    FillRecipientList(family);
}

void AppDelegate::NewRecipient()
{
    if (raiseOpenEditor())
        return;
    if (!takeChosenEmployer()) {
        sayNoEmployerChosen(QStringLiteral("New Employee"));
        return;
    }
    const std::optional<fw::FormFamily> family = shownFamily();
    if (family)
        openEditor(false, *family, false);
    FillRecipientList(family);
    SelectRecipient();
}

void AppDelegate::UpdateRecipient()
{
    if (raiseOpenEditor())
        return;
    // The editor opens the first employee the list has chosen.
    if (!takeChosenEmployer() || !takeChosenEmployees()) {
        sayNoEmployeeChosen(QStringLiteral("Update Employee"));
        return;
    }
    const std::optional<fw::FormFamily> family = shownFamily();
    if (family)
        openEditor(false, *family, true);
    FillRecipientList(family);
    SelectRecipient();
}

void AppDelegate::DeleteRecipient()
{
    if (raiseOpenEditor())
        return;
    // The employees deleted are the rows the list shows chosen, of the family
    // it shows: the holders are not read back.
    const QList<int> keys = chosenEmployees();
    const std::optional<fw::FormFamily> family = shownFamily();
    if (!takeChosenEmployer() || keys.isEmpty() || !family) {
        sayNoEmployeeChosen(QStringLiteral("Delete Employees"));
        return;
    }
    QStringList names;
    for (const QModelIndex& row : Emp_Sel->selectionModel()->selectedRows())
        names << row.data().toString();
    const bool gen = *family == fw::FormFamily::GEN;
    const QString people = gen ? QStringLiteral("recipients") : QStringLiteral("employees");
    DeleteEmployeesDialog dialog(this, gen);
    dialog.Getstring(names);
    int code = 0;
    {
        const CommandsHeld held(*this);
        code = dialog.runModal();
    }
    if (code != DeleteEmployeesDialog::DeleteCode) {
        Refresh();
        return;
    }
    // A job on a connection of its own: thousands of employees take a while.
    EnableMenus(false);
    fw::JobProgress progress;
    progress.setLabel(QStringLiteral("Deleting the chosen %1...").arg(people));
    const fw::JobOutcome job = fw::runJob(QStringLiteral("Delete Employees"), progress,
                                          fw::JobFile::company(openFile()),
                                          [&](fw::JobContext& context) {
        const fw::sql::FailureWatch watch(context.company().db());
        if (dashboard::deleteRecipients(context.company(), *family, keys, context.progress()))
            context.setCommitted();
        else
            context.fail(fw::storage::failureOf(context.company().GetPath(), watch,
                                                QStringLiteral("The company database did not delete them.")));
    }, this);
    EnableMenus(true);
    fw::tellFailure(job, QStringLiteral("The %1 were not deleted.").arg(people),
                    QStringLiteral("None of the chosen %1 was deleted.").arg(people));
    FillRecipientList(family);
    SelectRecipient();
    Refresh();
}

bool AppDelegate::takeChosenEmployer()
{
    m_takenEmployers = chosenEmployers();
    m_takenEmployersFamily = shownFamily();
    return !m_takenEmployers.isEmpty();
}

bool AppDelegate::takeChosenEmployees()
{
    publishChosenEmployees();
    return m_chosenEmployeeCount > 0;
}

// A test database's forms are not printed: say why rather than grey the
// commands with no word. True when the command must stop.
static bool refusedInTestDatabase(const fw::CompanyFile& file)
{
    if (!file.isTestFile())
        return false;
    fwDatabase::fwMessageBox(
        QStringLiteral("Forms are not printed from a test database."),
        QStringLiteral("This company database is a test database (Test File was ticked when its employer was made). "
                       "A test database is for trying the e-file with the tax authority's test system; its people are "
                       "test data, so its forms are not printed and cannot reach an employee by mistake. Print from "
                       "the employer's own database."),
        4, appTitle(), 0x100, false);
    return true;
}

void AppDelegate::sayNoEmployerChosen(const QString& command)
{
    fw::sayNoneChosen(fw::NoneChosen::Employer,
                      command + QStringLiteral(" acts on the employer chosen in the Employers list, and none is "
                                               "chosen. Click the employer, then choose ")
                          + command + QStringLiteral(" again."));
}

void AppDelegate::sayNoEmployeeChosen(const QString& command)
{
    // The 1095-B forms are of recipients; the commands and the list keep their names.
    const bool gen = shownFamily() == fw::FormFamily::GEN;
    fw::sayNoneChosen(
        gen ? fw::NoneChosen::Recipient : fw::NoneChosen::Employee,
        command + QStringLiteral(" acts on the %1 chosen in the Employees list, and none is chosen. Click %2 "
                                 "(Ctrl+click or Shift+click for more, Ctrl+A for all that are listed), then choose ")
                      .arg(gen ? QStringLiteral("recipients") : QStringLiteral("employees"),
                           gen ? QStringLiteral("a recipient") : QStringLiteral("an employee"))
            + command + QStringLiteral(" again."));
}


// ---------------------------------------------------------------------------
// Print commands

// The employer's lines of the errors list before printing, if its rules
// fail: its name, then what to fill in or correct, field by field.
static QStringList employerErrors(CompanyDatabase& db, fw::FormFamily family, int key)
{
    const QStringList problems = dashboard::employerProblems(db, family, key);
    if (problems.isEmpty())
        return {};
    QStringList lines{QStringLiteral("EMPLOYER WITH ERRORS:"), dashboard::readEmployer(db, family, key).name};
    for (const QString& problem : problems)
        lines << QStringLiteral("    ") + problem.trimmed();
    return lines;
}

// The recipients' part of the errors list: the names, in the list's order,
// of those whose rules fail, each with the last four digits of its SSN.
static QStringList recipientErrors(CompanyDatabase& db, fw::FormFamily family, int employer, const QSet<int>& failing,
                                   const QHash<int, QString>& ssnEnding)
{
    QStringList errors;
    if (failing.isEmpty())
        return errors; // no need to read the sorted list
    const CompanyDatabase::RecipientList list = dashboard::listRecipients(db, family, {employer}, QString(), 0);
    for (qsizetype row = 0; row < list.size() && !failing.isEmpty(); ++row) {
        if (!failing.contains(list.keys.at(row)))
            continue;
        if (errors.isEmpty())
            errors << QStringLiteral("EMPLOYEE WITH ERRORS:");
        const QString ending = ssnEnding.value(list.keys.at(row));
        errors << (ending.isEmpty() ? list.text(row).toString()
                                    : list.text(row).trimmed().toString() + QStringLiteral(" (SSN ending %1)").arg(ending));
    }
    return errors;
}

// The form's rules on the chosen records as stored (a flag set by an older
// version may be stale). Many records take a moment: a job on a connection
// of its own, started with the command so that it runs while the user is in
// the print panel, and waited for (with progress and Cancel) only when the
// print needs its verdict, before anything is composed.
class ChosenRecipientsCheck {
public:
    ChosenRecipientsCheck(const fw::CompanyFile& file, fw::FormFamily family, const QList<int>& keys)
        : m_job(m_progress, fw::JobFile::company(file), [this, family, keys](fw::JobContext& context) {
            m_check = dashboard::recipientsFailingRules(context.company(), family, keys, &context.progress());
        })
    {
        m_progress.setLabel(family == fw::FormFamily::ALE ? QStringLiteral("Checking the chosen employees...")
                                                          : QStringLiteral("Checking the chosen recipients..."));
    }

    // Nothing when cancelled, or when the file or some records could not be
    // read (then the user is told why: a record not read is neither passed
    // nor listed as failing).
    std::optional<dashboard::RecipientsChecked> verdict(QWidget* parent)
    {
        const fw::JobOutcome job = m_job.finish(QStringLiteral("Print Forms for Employee"), parent);
        if (job.state == fw::JobOutcome::State::Cancelled || m_progress.cancelled())
            return std::nullopt;
        const QString what = QStringLiteral("The company database could not be read to check the chosen forms "
                                            "before printing, so nothing was printed.");
        if (fw::tellFailure(job, QStringLiteral("Unable to print the forms."), what))
            return std::nullopt;
        if (m_check.unread.failed()) {
            fw::tellFailure(m_check.unread, QStringLiteral("Unable to print the forms."), what);
            return std::nullopt;
        }
        return m_check;
    }

private:
    fw::JobProgress m_progress;
    dashboard::RecipientsChecked m_check;
    // Last: a check not waited for ends before what it writes into goes.
    fw::BackgroundJob m_job;
};

bool AppDelegate::goOnDespite(const QStringList& errors)
{
    if (errors.isEmpty())
        return true;
    FormErrorDialog dialog(this);
    dialog.geterrors(errors);
    return dialog.run() == FormErrorDialog::ContinueCode;
}

void AppDelegate::PrintformsforEmployer()
{
    if (refusedInTestDatabase(openFile()))
        return;
    if (!takeChosenEmployer()) {
        sayNoEmployerChosen(QStringLiteral("Print Forms for Employer"));
        return;
    }
    EnableMenus(false);
    const QList<int> keys = chosenEmployers();
    const std::optional<fw::FormFamily> family = shownFamily();
    if (!keys.isEmpty() && family) {
        QStringList errors = employerErrors(companyDatabase(), *family, keys.at(0));
        const bool print = goOnDespite(errors);
        // The menus stay off until the print job has ended.
        if (print) {
            FormJob::Request request;
            request.form = fw::transmittalOf(*family);
            request.employer = keys.at(0);
            // Line 18 (line 9) counts the employees chosen, as their print puts them on paper.
            request.recipients = chosenEmployees();
            FormPrintJobs::printForms(openFile(), request);
        }
    }
    EnableMenus(true);
    Refresh();
}

void AppDelegate::PrintformsforEmployee()
{
    if (refusedInTestDatabase(openFile()))
        return;
    // The print acts on the rows the list shows chosen, nothing else.
    if (!takeChosenEmployer() || !takeChosenEmployees()) {
        sayNoEmployeeChosen(QStringLiteral("Print Forms for Employee"));
        Refresh();
        return;
    }
    EnableMenus(false);
    const QList<int> keys = chosenEmployers();
    const QList<int> recipients = chosenEmployees();
    const std::optional<fw::FormFamily> family = shownFamily();
    if (!keys.isEmpty() && !recipients.isEmpty() && family) {
        CompanyDatabase& db = companyDatabase();
        // The check and the print act on this opening of the file alone.
        const fw::CompanyFile file = db.opening();
        // The check starts now and the print panel comes meanwhile: nothing is
        // composed, printed or marked before its verdict, and a record that
        // fails is listed as before, once the panel is answered.
        ChosenRecipientsCheck check(file, *family, recipients);
        FormJob::Request request;
        request.form = fw::statementOf(*family);
        request.employer = keys.at(0);
        request.recipients = recipients;
        FormPrintJobs::printForms(file, request, [&] {
            FormPrintJobs::Verdict v;
            const std::optional<dashboard::RecipientsChecked> found = check.verdict(this);
            if (!found
                || !goOnDespite(employerErrors(db, *family, keys.at(0))
                                + recipientErrors(db, *family, keys.at(0), found->failing, found->ssnEnding)))
                return v;
            v.goOn = true;
            // Every record read: the document's exact page count is known.
            if (found->pages.read == recipients.size())
                v.continuations = found->pages.continuations;
            return v;
        });
    }
    EnableMenus(true);
    Refresh();
}
