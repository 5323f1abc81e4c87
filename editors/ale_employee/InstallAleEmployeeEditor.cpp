#include "dashboard/AppDelegate.h"
#include "editors/ale_employee/RecipientAleInfoDetails.h"

void installAleEmployeeEditor()
{
    AppDelegate::hooks().makeEditor[AppDelegate::RecipientALE] = [] { return new RecipientAleInfoDetails; };
}
