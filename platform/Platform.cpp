#include "platform/Platform.h"

#include <QtGlobal>

namespace fw {
namespace {
Platform* g_platform = nullptr;
}

Platform& platform()
{
    if (!g_platform)
        qFatal("no platform installed");
    return *g_platform;
}

void setPlatform(Platform* p) { g_platform = p; }
bool hasPlatform() { return g_platform != nullptr; }

} // namespace fw
