#include "editors/ale_employer/CompanyAleInfoDetails.h"

void installAleEmployerEditorHook(std::function<QWidget*()>& makeEditor)
{
    makeEditor = [] { return fw::EditorBase::shownIfLoaded(new CompanyAleInfoDetails); };
}
