#include "print/jobs/FormPrintJobs.h"

#include "app/SharedState.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "print/FormPages.h"
#include "print/FormRenderer.h"
#include "print/Report.h"
#include "print/ReportWriters.h"
#include "storage/company/PrintedMarks.h"
#include "storage/company/fwDatabase.h"

#include <QDir>
#include <QPdfDocument>
#include <QTemporaryDir>

namespace {

void tell(const QString& caption, const QString& details)
{
    fwDatabase::fwMessageBox(caption, details, 20, QString(), 512, false);
}

int firstEmployer()
{
    const KeyArray keys = comp_details.selectedCompanies();
    return keys.isEmpty() ? -1 : keys.at(0);
}

QList<int> selectedRecipients() { return Recip_details.selectedRecipients().values(); }

// Renders the pages into a private temporary folder, checks the document
// reads back whole and hands it to the print panel. True when printed or
// saved; every failure is told to the user. The folder goes on every path.
bool printPages(const QList<PageModel>& pages, const QString& title)
{
    if (pages.isEmpty()) {
        tell(QStringLiteral("There is nothing to print."),
             QStringLiteral("No form page was composed. To resolve this issue, select the records to print and "
                            "try again."));
        return false;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        tell(QStringLiteral("Unable to print the forms."),
             QStringLiteral("No temporary folder could be made. To resolve this issue, make sure the temporary "
                            "folder has free space and try again."));
        return false;
    }
    const QString path = QDir(dir.path()).filePath(title + QStringLiteral(".pdf"));
    QString error;
    FormRenderer renderer;
    if (!renderer.writePdf(pages, path, &error)) {
        tell(QStringLiteral("Unable to print the forms."),
             error + QStringLiteral(" To resolve this issue, reinstall the program or place the form page in its "
                                    "forms folder (%1).").arg(FormRenderer::defaultFormsFolder()));
        return false;
    }
    {
        QPdfDocument check;
        if (check.load(path) != QPdfDocument::Error::None || check.pageCount() != pages.size()) {
            tell(QStringLiteral("Unable to print the forms."),
                 QStringLiteral("The document of the forms could not be read back. To resolve this issue, make "
                                "sure the temporary folder has free space and try again."));
            return false;
        }
    }
    return fw::platform().printPdf(path, title);
}

void markPrinted(int form, const QList<int>& keys)
{
    CompanyDatabase* db = DBH->companyDatabase();
    bool allMarked = true;
    for (int key : keys)
        if (!PrintedMarks::SetPrinted(*db, form, key)) {
            qCWarning(fwLog) << "A printed record could not be marked";
            allMarked = false;
        }
    // Otherwise the user would take the unmarked records for not yet printed.
    if (!allMarked)
        tell(QStringLiteral("The forms were printed but not all were marked printed."),
             QStringLiteral("The company database could not store the printed mark of every printed record. To "
                            "resolve this issue, make sure the company database can be written and try again."));
}

} // namespace

namespace FormPrintJobs {

bool GenEmployer(PrtForm&)
{
    CompanyDatabase* db = DBH->companyDatabase();
    const CompanyGENInfo employer = db->getCompanyInfo(firstEmployer());
    return printPages(FormPages::form1094B(employer, int(selectedRecipients().size())), QStringLiteral("Form 1094-B"));
}

bool ALEEmployer(PrtForm&)
{
    CompanyDatabase* db = DBH->companyDatabase();
    const int key = firstEmployer();
    const CompanyALEInfo employer = db->getCompanyALEInfo(key);
    const bool printed = printPages(FormPages::form1094C(employer, int(selectedRecipients().size())),
                                    QStringLiteral("Form 1094-C"));
    if (printed && employer.getPK() >= 0)
        markPrinted(1, {key});
    return printed;
}

bool GenEmployee(PrtForm&)
{
    CompanyDatabase* db = DBH->companyDatabase();
    const CompanyGENInfo employer = db->getCompanyInfo(firstEmployer());
    const QList<int> keys = selectedRecipients();
    QList<PageModel> pages;
    for (int key : keys)
        pages += FormPages::form1095B(employer, db->getGENRecipientInfo(key), db->getGENRecipientInfo1(key));
    const bool printed = printPages(pages, QStringLiteral("Form 1095-B"));
    if (printed)
        markPrinted(4, keys);
    return printed;
}

bool ALEEmployee(PrtForm&)
{
    CompanyDatabase* db = DBH->companyDatabase();
    const CompanyALEInfo employer = db->getCompanyALEInfo(firstEmployer());
    const QList<int> keys = selectedRecipients();
    QList<PageModel> pages;
    QStringList beyond;
    for (int key : keys) {
        const RecipientALEInfo e = db->getALERecipientInfo(key);
        pages += FormPages::form1095C(employer, e);
        if (FormPages::hasUnprintedCovered(e))
            beyond << e.getLName() + QStringLiteral(", ") + e.getName();
    }
    if (!beyond.isEmpty())
        fwDatabase::NewMessageDialog(
            QStringLiteral("Covered individuals 14 to 18 are not printed."),
            QStringLiteral("Form 1095-C has rows for 13 covered individuals; the rows after the 13th of these "
                           "employees are not on the printed form:\n")
                + beyond.join(QLatin1Char('\n')),
            4, QString(), false, false);
    const bool printed = printPages(pages, QStringLiteral("Form 1095-C"));
    if (printed)
        markPrinted(7, keys);
    return printed;
}

void install()
{
    ReportWriters::setFormWriter(0, GenEmployer);
    ReportWriters::setFormWriter(1, ALEEmployer);
    ReportWriters::setFormWriter(4, GenEmployee);
    ReportWriters::setFormWriter(7, ALEEmployee);
}

} // namespace FormPrintJobs
