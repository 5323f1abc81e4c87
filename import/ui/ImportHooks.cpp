#include "import/ui/ImportHooks.h"

#include "dashboard/AppDelegate.h"
#include "import/ui/ImportEmployer.h"
#include "import/ui/ImportWindow.h"

void installImportHooks()
{
    AppDelegate::Hooks& hooks = AppDelegate::hooks();
    // The main window runs it with no editor open (the command brings an
    // open one forward instead), so no window holds rows it would overwrite.
    hooks.runEmployeeImport = [](fw::CompanySession& session, fw::FormFamily family, int employer) {
        ImportWindow window(family == fw::FormFamily::GEN ? fw::import::ImportKind::GenEmployee
                                                          : fw::import::ImportKind::AleEmployee,
                            &session);
        window.setEmployer(employer);
        window.runModal();
    };
    // The chooser, then the window of the family chosen; the window closes
    // the session's file only once it is about to make the new company file,
    // so a Cancel anywhere before (chooser, column window, file panel, a
    // question) leaves it open as it was.
    hooks.importEmployer = [](fw::CompanySession& session) {
        std::optional<fw::FormFamily> family;
        {
            ImportEmployer chooser(session.window());
            family = ImportEmployer::familyOfCode(chooser.runModal());
        }
        if (!family)
            return;
        ImportWindow window(*family == fw::FormFamily::GEN ? fw::import::ImportKind::GenEmployer
                                                           : fw::import::ImportKind::AleEmployer,
                            &session);
        window.runModal();
    };
}
