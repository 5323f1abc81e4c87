/*
 * Builds the window that turns cloud backup on or off for one stored account, plus the portal
 * links that carry that account's details. On opening, the stored record fills the fields; ticking
 * or clearing the box decides whether they can be edited, and Continue checks them before a new
 * record is inserted through the shared application database. Database calls here are guarded by
 * IsReady, so without a ready database the window still opens and closes. The link functions keep
 * no state: they combine their arguments with install settings and a fixed year.
 */
#include "dashboard/CloudBackupDialog.h"

#include "app/AppDatabase.h"
#include "app/LengthLimit.h"
#include "dashboard/DashboardStore.h"
#include "platform/Digest.h"
#include "platform/InstallSettings.h"
#include "platform/Platform.h"
#include "records/Utils.h"
#include "storage/company/fwDatabase.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCloudTitle = QStringLiteral("Fennowick 1095 Cloud Backup");
// Serves two purposes: it is sent as the year in both links, and it is the text cut out of the
// application title in productCode. A title carrying another year would keep it, which changes the
// product digest.
const QString kYear = QStringLiteral("2025");

// Takes its argument by value so it can append to its own copy. "portal" becomes "portal/",
// "portal/" stays as it is, and an empty base becomes "/".
QString baseWithSlash(QString base)
{
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

// Values are joined as given, so callers must percent-encode anything outside plain URL characters
// first. The page text brings its own "?", and pairs appear in list order.
QUrl link(const QString& page, const QList<QPair<QString, QByteArray>>& pairs)
{
    QByteArray query;
    for (const auto& [key, value] : pairs) {
        if (!query.isEmpty())
            query += "&&";
        query += key.toLatin1() + '=' + value;
    }
    // The text is already encoded, hence fromEncoded. StrictMode yields an invalid QUrl for
    // malformed input instead of repairing it, so a bad portal setting shows up as an invalid
    // link.
    return QUrl::fromEncoded(baseWithSlash(fw::InstallSettings::current().cloudPortal).toUtf8() + page.toLatin1()
                                 + query,
                             QUrl::StrictMode);
}
} // namespace

namespace cloudbackup {

// Hashes the UTF-8 bytes exactly as given, so a change of case or one extra space gives a
// different result.
QString digest(const QString& text)
{
    return fw::sha256Hex(text.toUtf8());
}

QString productCode()
{
    const QString configured = fw::InstallSettings::current().productCode;
    if (!configured.isEmpty())
        return configured;
    // Without the setting, the application title less its year names product
    // and edition.
    QString title = fw::InstallSettings::current().appTitle;
    // Removes every occurrence of the year; trimmed then strips only the outer spaces. "Forms
    // 2025" gives "Forms", while a year in mid-title leaves two adjacent spaces that count in the
    // digest.
    title.replace(kYear, QString());
    return title.trimmed();
}

QString informationPage()
{
    return baseWithSlash(fw::InstallSettings::current().webSite) + QStringLiteral("cloud-backup");
}

// The email travels in readable form, percent-encoded so that "@" becomes %40 and "+" becomes %2B.
// Customer number, product and backup name go only as digests, and the year as plain text.
QUrl backupLink(const QString& email, const QString& customerId, const QString& backupName)
{
    return link(QStringLiteral("process-backup?"),
                {{QStringLiteral("uid"), QUrl::toPercentEncoding(email)},
                 {QStringLiteral("cno"), digest(customerId).toLatin1()},
                 {QStringLiteral("prod"), digest(productCode()).toLatin1()},
                 {QStringLiteral("file"), digest(backupName).toLatin1()},
                 {QStringLiteral("year"), kYear.toLatin1()}});
}

// Uses the same account and product values as backupLink but names no backup file.
QUrl downloadLink(const QString& email, const QString& customerId)
{
    return link(QStringLiteral("process-download?"),
                {{QStringLiteral("uid"), QUrl::toPercentEncoding(email)},
                 {QStringLiteral("cno"), digest(customerId).toLatin1()},
                 {QStringLiteral("prod"), digest(productCode()).toLatin1()},
                 {QStringLiteral("year"), kYear.toLatin1()}});
}

} // namespace cloudbackup

CloudBackupDialog::CloudBackupDialog(QWidget* parent) : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("CloudBackupDialog"));
    setWindowTitle(kCloudTitle);

    CloudBackupCB = new QCheckBox(tr("Enable Cloud Backup"), this);
    CloudBackupCB->setObjectName(QStringLiteral("CloudBackupCB"));
    EmailAdress = new QLineEdit(this);
    EmailAdress->setObjectName(QStringLiteral("EmailAdress"));
    CustID = new QLineEdit(this);
    CustID->setObjectName(QStringLiteral("CustID"));
    Continue = new QPushButton(tr("Continue"), this);
    Continue->setObjectName(QStringLiteral("Continue"));
    Cancel = new QPushButton(tr("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(CloudBackupCB, 0, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Email Address:"), this), 1, 0);
    grid->addWidget(EmailAdress, 1, 1);
    grid->addWidget(new QLabel(tr("Customer Number:"), this), 2, 0);
    grid->addWidget(CustID, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cancel);
    buttons->addWidget(Continue);
    auto* box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addLayout(buttons);
    setMinimumWidth(420);

    connect(CloudBackupCB, &QCheckBox::clicked, this, &CloudBackupDialog::CloudBackupCB_A);
    connect(Continue, &QPushButton::clicked, this, &CloudBackupDialog::Continue_A);
    connect(Cancel, &QPushButton::clicked, this, &CloudBackupDialog::Cancel_A);
    connect(EmailAdress, &QLineEdit::editingFinished, this, &CloudBackupDialog::EmailAddress_A);
    connect(CustID, &QLineEdit::editingFinished, this, &CloudBackupDialog::CustId_A);
    fw::limitLength(EmailAdress, EmailLimit);
    fw::limitLength(CustID, CustomerLimit);

    // Start locked; only a stored record with its check set to 1 unlocks the fields below.
    setFieldsOn(false);
    databaseInfo stored;
    if (dashboard::appDb().IsReady())
        dashboard::appDb().GetCloudBackupInfo(stored);
    if (stored.CloudCheck() == 1) {
        // setChecked does not emit clicked, so CloudBackupCB_A does not run here and the fields
        // have to be enabled explicitly.
        CloudBackupCB->setChecked(true);
        CustID->setText(stored.CustomerId());
        EmailAdress->setText(stored.Emailaddress());
        setFieldsOn(true);
    }
    setReturnButton(Continue);
}

// A locked field takes the window's own background colour so that it looks inactive; an unlocked
// one is white.
void CloudBackupDialog::setFieldsOn(bool on)
{
    for (QLineEdit* f : {EmailAdress, CustID}) {
        f->setEnabled(on);
        QPalette p = f->palette();
        p.setColor(QPalette::Base, on ? QColor(Qt::white) : palette().color(QPalette::Window));
        f->setPalette(p);
    }
}

void CloudBackupDialog::EmailAddress_A()
{
    // setText does not emit editingFinished, so this handler does not call itself again.
    EmailAdress->setText(EmailAdress->text().left(EmailLimit));
}

void CloudBackupDialog::CustId_A()
{
    CustID->setText(CustID->text().left(CustomerLimit));
}

// Clearing the box empties both fields and deletes the stored record at once, without waiting for
// Continue. Ticking it only unlocks the fields; nothing is stored until Continue.
void CloudBackupDialog::CloudBackupCB_A()
{
    const bool on = CloudBackupCB->isChecked();
    if (!on) {
        EmailAdress->clear();
        CustID->clear();
    }
    setFieldsOn(on);
    AppDatabase& app = dashboard::appDb();
    if (!on && app.IsReady() && app.SelectCloudBackup()) {
        databaseInfo stored;
        stored.setCloudCheck(1);
        app.DeleteCloudBackupInfo(stored);
    }
}

void CloudBackupDialog::alert(const QString& title, const QString& message, const QString& informative)
{
    fw::AlertRequest request;
    request.style = fw::AlertStyle::Warning;
    request.windowTitle = title;
    request.messageText = message;
    request.informativeText = informative;
    request.buttons = {QStringLiteral("OK")};
    fw::platform().alert(request);
}

// Checks run in order and the first failure shows one message and returns, leaving the window open
// with the typed text intact.
void CloudBackupDialog::Continue_A()
{
    const QString more = QStringLiteral("For more information, contact Support or visit ") + cloudbackup::informationPage();
    // The window itself offers cloud backup: a backup without it goes on
    // with no further box.
    if (!CloudBackupCB->isChecked()) {
        endModal(ContinueCode);
        return;
    }
    const QString email = EmailAdress->text();
    const QString customer = CustID->text();
    const QString required = QStringLiteral("Information Required.");
    const QString requiredText = QStringLiteral("You must enter the Email Address and Customer Number on file with "
                                                "Fennowick to enable Cloud Backup Services.\n")
        + more;
    Utils u;
    if (email.isEmpty()) {
        alert(kCloudTitle, required, requiredText);
        return;
    }
    // Comes after the empty test so that a blank field gets the "required" message rather than the
    // "invalid" one.
    if (!u.ValidateEmail(email)) {
        alert(kCloudTitle, QStringLiteral("Invalid Email Address."),
              QStringLiteral("The Email Address you entered does not match our records, please enter the Email "
                             "Address on file with Fennowick. \n ")
                  + more);
        return;
    }
    if (customer.isEmpty()) {
        alert(kCloudTitle, required, requiredText);
        return;
    }
    // Both conditions must hold: "1234" is refused for its length whatever isValidUserID returns,
    // while "12345" passes the length test.
    if (u.isValidUserID(customer) != 1 || customer.size() < 5) {
        fwDatabase::fwMessageBox(
            QStringLiteral("Invalid Customer Number."),
            QStringLiteral("The Customer Number you entered does not match our records, please enter the Customer "
                           "Number on file with Fennowick.\n")
                + more,
            4, kCloudTitle, 0x200, false);
        return;
    }
    // The account already on file goes on as it is: nothing is made, so
    // nothing is announced.
    databaseInfo stored;
    if (dashboard::appDb().IsReady())
        dashboard::appDb().GetCloudBackupInfo(stored);
    // The comparison is exact and case-sensitive, so an email differing only in letter case counts
    // as a new entry.
    if (stored.CloudCheck() == 1 && stored.Emailaddress() == email && stored.CustomerId() == customer) {
        endModal(ContinueCode);
        return;
    }
    databaseInfo entry;
    entry.setCloudCheck(1);
    entry.setCustomerId(customer);
    entry.setEmailaddress(email);
    fwDatabase::fwMessageBox(
        QStringLiteral("Your Fennowick Cloud Backup account has been successfully created."),
        QStringLiteral("Your account details will be verified when you upload files to our Cloud Backup Portal from "
                       "the software. \n See steps below to get started:\n1. Go to Tools, select Backup Database and "
                       "backup your current data.\n2. The software will open the Cloud Backup Portal in your default "
                       "web browser.\n3. Locate the recently backed up data file and click on 'Upload'.\nYour file "
                       "will be uploaded to the Cloud Backup Portal."),
        4, kCloudTitle, 0x100, false);
    if (dashboard::appDb().IsReady())
        dashboard::appDb().InsertCloudBackupInfo(entry);
    // Same code as the unticked and unchanged paths, so the result alone does not tell the caller
    // which one was taken.
    endModal(ContinueCode);
}

// Drops unsaved field text, but does not restore a record already deleted by clearing the box.
void CloudBackupDialog::Cancel_A()
{
    endModal(CancelCode);
}
