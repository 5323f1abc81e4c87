#include "dashboard/AppDelegate.h"
#include "editors/ale_employer/CompanyAleInfoDetails.h"

void installAleEmployerEditorHook()
{
    AppDelegate::hooks().makeEditor[AppDelegate::CompanyALE] = [] { return new CompanyAleInfoDetails; };
}
