#pragma once
// Writes that fail for real: the work runs in a child process whose files
// cannot grow past a chosen size (SIGXFSZ ignored, so the system answers the
// write past it with EFBIG), or that has no right to write outside what its
// owner allows (root is dropped to an unprivileged user, so a folder's
// permissions hold). The child hands back the text the work said.

#include "tests/support/ChildProcess.h"

#include <QString>
#include <functional>

namespace fw::test {

using ChildLimits = ChildOptions;

// While it lives, no file this process writes may grow past bytes: SIGXFSZ
// is ignored, so the system answers such a write with EFBIG, as it does a
// program over its limit. For a window's own store that a test lets fail
// for real mid-way (a child cannot drive the window); the limit and the
// signal's handling before come back when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return m_set; }

private:
    unsigned long long m_before[2] = {0, 0};
    void (*m_handler)(int) = nullptr;
    bool m_handled = false;
    bool m_set = false;
};

// Everything the child in role (with args) said, without the last line's
// newline; or a text starting "child " when it ended by a signal, did not
// end in time, or did not start.
QString inChild(const char* role, const QStringList& args = {}, const ChildOptions& options = {});
// The forked form, on its way out (ForkedChild.h): what work returned.
QString inChild(const ChildLimits& limits, const std::function<QString()>& work);

// Makes folder (and its folders below the temporary folder, or below
// reachableTempBase() when it lies there) readable and enterable by an
// unprivileged child, and folder itself unwritable when writable is false.
void openFolderToChild(const QString& folder, bool writable);

// Where a test whose child works as another account makes its folders:
// the temporary folder when every account may enter it and the folders
// above it, else the first of /tmp, /var/tmp and /dev/shm that they may (a
// TMPDIR only its owner may enter keeps every other account out of all
// below it). Empty when there is none.
QString reachableTempBase();
// A template for QTemporaryDir in that folder (the temporary folder when
// there is none).
QString reachableTempTemplate(const QString& name);

} // namespace fw::test
