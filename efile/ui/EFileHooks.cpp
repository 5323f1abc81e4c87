#include "dashboard/AppDelegate.h"
#include "efile/ui/EFileFrameController.h"
#include "efile/ui/EFileJobs.h"

void installEFileHooks()
{
    AppDelegate::hooks().makeEFileFrame = []() -> QWidget* {
        auto* window = new EFileFrameController;
        if (window->loaded())
            return window;
        delete window;
        return nullptr;
    };
    AppDelegate::hooks().tellLeftByStoppedRuns = [] { efileui::tellFilesLeftByStoppedRuns(); };
}
