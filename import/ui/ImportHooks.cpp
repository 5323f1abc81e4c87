#include "import/ui/ImportHooks.h"

#include "app/SharedState.h"
#include "dashboard/AppDelegate.h"
#include "dashboard/HelpLinks.h"
#include "import/ui/ImportEmployer.h"
#include "import/ui/ImportWindow.h"

namespace {

// Closes the open editors through their own close (which offers to save);
// answers NO when one of them stayed open.
bool closeEditors()
{
    auto* w = dynamic_cast<AppDelegate*>(appDelegate());
    if (!w)
        return true;
    for (QWidget* editor : {w->cmpyGenInfo(), w->cmpyAleInfo(), w->recipGenInfo(), w->recipAleInfo()}) {
        if (editor && editor->isVisible()) {
            editor->close();
            if (editor->isVisible())
                return false;
        }
    }
    return true;
}

} // namespace

void installImportHooks()
{
    AppDelegate::Hooks& hooks = AppDelegate::hooks();
    hooks.runEmployeeImport = [](const fw::CompanyFile& file, fw::FormFamily family, int employer) {
        // Imported rows must not be overwritten by an editor still holding old values.
        if (!closeEditors())
            return;
        ImportWindow window(family == fw::FormFamily::GEN ? fw::import::ImportKind::GenEmployee
                                                          : fw::import::ImportKind::AleEmployee,
                            file, appDelegate() ? appDelegate()->mainWindow() : nullptr);
        window.setEmployer(employer);
        window.runModal();
    };

    HelpCommands::ImportWindows& employer = HelpCommands::importWindows();
    employer.runChooser = [] {
        ImportEmployer chooser(appDelegate() ? appDelegate()->mainWindow() : nullptr);
        return ImportEmployer::familyOfCode(chooser.runModal());
    };
    employer.runEmployerImport = [](fw::FormFamily family,
                                    const std::function<bool(QWidget* asker)>& closeOpenDatabase) {
        ImportWindow window(family == fw::FormFamily::GEN ? fw::import::ImportKind::GenEmployer
                                                          : fw::import::ImportKind::AleEmployer,
                            fw::CompanyFile(), appDelegate() ? appDelegate()->mainWindow() : nullptr);
        window.setCloseOpenDatabase([&] { return closeOpenDatabase(&window); });
        window.runModal();
    };
    hooks.importEmployer = [] {
        if (auto* w = dynamic_cast<AppDelegate*>(appDelegate()))
            HelpCommands::importEmployer(*w);
    };
}
