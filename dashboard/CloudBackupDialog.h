#pragma once
// The cloud-backup settings shown before every backup, and the links that
// open the maker's portal after a backup and for downloads. The program
// uploads nothing itself.

#include "app/ModalWindow.h"

#include <QString>
#include <QUrl>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace cloudbackup {
// Lowercase hexadecimal SHA-256 of the text's UTF-8 bytes.
QString digest(const QString& text);
// The product and edition the portal files a backup under.
QString productCode();
// The maker's information page on cloud backup.
QString informationPage();
// "process-backup?" and "process-download?" links on the portal. The e-mail
// is percent-encoded as a query value so that "&", "+" and "=" in it cannot
// change the query.
QUrl backupLink(const QString& email, const QString& customerId, const QString& backupName);
QUrl downloadLink(const QString& email, const QString& customerId);
} // namespace cloudbackup

class CloudBackupDialog : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int ContinueCode = 1234;
    static constexpr int CancelCode = 1000; // also closing from the title bar
    static constexpr int EmailLimit = 100;
    static constexpr int CustomerLimit = 20;

    explicit CloudBackupDialog(QWidget* parent = nullptr);

    void CloudBackupCB_A();
    void Continue_A();
    void Cancel_A();
    void EmailAddress_A();
    void CustId_A();

    QCheckBox* CloudBackupCB = nullptr;
    QLineEdit* EmailAdress = nullptr;
    QLineEdit* CustID = nullptr;
    QPushButton* Continue = nullptr;
    QPushButton* Cancel = nullptr;

private:
    void setFieldsOn(bool on);
    void alert(const QString& title, const QString& message, const QString& informative);

};
