#include "dashboard/AppDelegate.h"
#include "efile/ui/EFileFrameController.h"

void installEFileHooks()
{
    AppDelegate::hooks().makeEFileFrame = [] { return static_cast<QWidget*>(new EFileFrameController); };
}
