#pragma once
// Writes that fail for real: the work runs in a child process whose files
// cannot grow past a chosen size (SIGXFSZ ignored, so the system answers the
// write past it with EFBIG), or that has no right to write outside what its
// owner allows (root is dropped to an unprivileged user, so a folder's
// permissions hold). The child hands back the text the work returned.

#include <QString>
#include <functional>

namespace fw::test {

struct ChildLimits {
    qint64 fileSizeLimit = -1; // bytes; -1 for none
    bool unprivileged = false;
};

// What work returned in the child, or a text starting "child " when the
// child could not run it to its end.
QString inChild(const ChildLimits& limits, const std::function<QString()>& work);

// Makes folder (and its folders below the temporary folder) readable and enterable by an
// unprivileged child, and folder itself unwritable when writable is false.
void openFolderToChild(const QString& folder, bool writable);

} // namespace fw::test
