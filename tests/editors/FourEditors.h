#pragma once
// The four editor windows made as the main window makes them, on a world
// holding a 1094-C and a 1094-B employer: for the tests that try one thing
// on each of them.

#include "editors/ale_employee/RecipientAleInfoDetails.h"
#include "editors/ale_employer/CompanyAleInfoDetails.h"
#include "editors/gen/CompanyGenInfoDetails.h"
#include "records/CompanyALEInfo.h"
#include "tests/editors/gen/GenWorld.h"

#include <QWidget>
#include <memory>

namespace foureditors {

enum class Editor { AleEmployee, AleEmployer, GenEmployer, GenRecipient };

// The editor of kind over a new record, or (edit) over the stored employer
// of its family; nullptr when an employer could not be stored.
inline std::unique_ptr<QWidget> open(genworld::World& world, Editor kind, bool edit = false)
{
    CompanyALEInfo ale;
    ale.setName(QStringLiteral("Acme Inc"));
    ale.setEIN(QStringLiteral("12-3456789"));
    if (!world.db().insertCompanyALEInfo(ale))
        return nullptr;
    const int gen = world.addEmployer();
    fw::EditorMaker make, other;
    int employer = gen;
    switch (kind) {
    case Editor::AleEmployee: installAleEmployeeEditor(make); employer = ale.getPK(); break;
    case Editor::AleEmployer: installAleEmployerEditorHook(make); employer = ale.getPK(); break;
    case Editor::GenEmployer: fw::gen::installGenEditorHooks(make, other); break;
    case Editor::GenRecipient: fw::gen::installGenEditorHooks(other, make); break;
    }
    return std::unique_ptr<QWidget>(make(genworld::World::choice(edit, employer, edit ? employer : -1)));
}

} // namespace foureditors

Q_DECLARE_METATYPE(foureditors::Editor)
