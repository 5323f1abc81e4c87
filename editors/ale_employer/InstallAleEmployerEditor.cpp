/*
 * Sets the hook to build an employer window, or null when loading fails.
 */
#include "editors/ale_employer/CompanyAleInfoDetails.h"

void installAleEmployerEditorHook(fw::EditorMaker& makeEditor)
{
    makeEditor = [](const fw::EditorChoice& choice) {
        return fw::EditorBase::shownIfLoaded(new CompanyAleInfoDetails(choice));
    };
}
