#include "dashboard/AppDelegate.h"
#include "efile/ui/EFileFrameController.h"
#include "efile/ui/EFileJobs.h"

void installEFileHooks()
{
    AppDelegate::hooks().makeEFileFrame = [](const fw::CompanyFile& file) -> QWidget* {
        auto* window = new EFileFrameController(file);
        if (window->loaded())
            return window;
        delete window;
        return nullptr;
    };
    AppDelegate::hooks().tellLeftByStoppedRuns = [] { efileui::tellFilesLeftByStoppedRuns(); };
}
