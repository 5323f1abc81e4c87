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

void resetSharedState()
{
    comp_details = Company();
    Recip_details = Recipient();
    companyedit = 0;
    NameEntered.clear();
}
