#pragma once
#include <QString>

namespace fw {
// The user's folders. They follow HOME and the XDG variables, so tests point
// them at a temporary folder.
struct Folders {
    static QString home();
    static QString documents();
    static QString desktop();
    // Where the design's Library preferences folder lives on this platform.
    static QString configuration();
};
} // namespace fw
