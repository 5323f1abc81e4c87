#include "app/SharedState.h"

#include "storage/company/fwDatabase.h"

QString NameEntered;
Company comp_details;
Recipient Recip_details;
int companyedit = 0;

void resetSharedState()
{
    comp_details = Company();
    Recip_details = Recipient();
    companyedit = 0;
    NameEntered.clear();
}

void fw::sayNoneChosen(NoneChosen whom, const QString& details)
{
    QString caption;
    switch (whom) {
    case NoneChosen::Employer: caption = QStringLiteral("No employer is chosen."); break;
    case NoneChosen::Employee: caption = QStringLiteral("No employee is chosen."); break;
    case NoneChosen::Recipient: caption = QStringLiteral("No recipient is chosen."); break;
    }
    fwDatabase::fwMessageBox(caption, details, 4, QString(), 0x100, false);
}
