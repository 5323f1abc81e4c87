#include "dashboard/AppDelegate.h"
#include "efile/ui/EFileFrameController.h"
#include "efile/ui/EFileJobs.h"

void installEFileHooks()
{
    AppDelegate::hooks().makeEFileFrame = [](fw::CompanySession& session) -> QWidget* {
        auto* window = new EFileFrameController(session);
        if (window->loaded())
            return window;
        delete window;
        return nullptr;
    };
    AppDelegate::hooks().tellLeftByStoppedRuns = [] { efileui::tellFilesLeftByStoppedRuns(); };
}
