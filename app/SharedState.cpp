#include "app/SharedState.h"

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
