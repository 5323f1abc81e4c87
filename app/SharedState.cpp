#include "app/SharedState.h"

#include "storage/company/fwDatabase.h"

QString NameEntered;
Company comp_details;
Recipient Recip_details;
int companyedit = 0;

namespace {
AppDelegateLink* g_appDelegate = nullptr;
}

AppDelegateLink* appDelegate() { return g_appDelegate; }
void setAppDelegate(AppDelegateLink* d) { g_appDelegate = d; }

namespace {
QList<AppDelegateLink*>& fileHolders()
{
    static QList<AppDelegateLink*> holders;
    return holders;
}
} // namespace

AppDelegateLink* appDelegateHolding(const CompanyDatabase& db)
{
    for (AppDelegateLink* w : fileHolders())
        if (w->holdsFile(db))
            return w;
    return nullptr;
}

void addFileHolder(AppDelegateLink* w)
{
    if (w && !fileHolders().contains(w))
        fileHolders().append(w);
}

void removeFileHolder(AppDelegateLink* w)
{
    fileHolders().removeAll(w);
}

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
