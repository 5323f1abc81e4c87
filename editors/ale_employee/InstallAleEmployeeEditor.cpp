#include "editors/ale_employee/RecipientAleInfoDetails.h"

void installAleEmployeeEditor(std::function<QWidget*()>& makeEditor)
{
    makeEditor = [] { return fw::EditorBase::shownIfLoaded(new RecipientAleInfoDetails); };
}
