#include "editors/ale_employee/RecipientAleInfoDetails.h"

void installAleEmployeeEditor(fw::EditorMaker& makeEditor)
{
    makeEditor = [](const fw::EditorChoice& choice) {
        return fw::EditorBase::shownIfLoaded(new RecipientAleInfoDetails(choice));
    };
}
