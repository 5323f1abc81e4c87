#include "dashboard/AppDelegate.h"
#include "efile/ui/EFileFrameController.h"
#include "efile/ui/EFileJobs.h"

void installEFileHooks()
{
    AppDelegate::hooks().makeEFileFrame = [] { return static_cast<QWidget*>(new EFileFrameController); };
}
