#pragma once
// Writes that fail for real: the work runs in a child process whose files
// cannot grow past a chosen size (SIGXFSZ ignored, so the system answers the
// write past it with EFBIG), or that has no right to write outside what its
// owner allows (root is dropped to an unprivileged user, so a folder's
// permissions hold). The child hands back the text the work said.

#include "tests/support/ChildProcess.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fw::test {

// While it lives, no file this process writes may grow past bytes: SIGXFSZ
// is ignored, so the system answers such a write with EFBIG, as it does a
// program over its limit. For a window's own store that a test lets fail
// for real mid-way, and for a child role from the moment its own world is
// made; the limit and the signal's handling before come back when it goes.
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

// In a test that runs with few descriptors: skipped in the sanitizer build,
// whose runtime checks a pointer it cannot vouch for through a pipe of its
// own and, with no descriptor left, reports every virtual call.
#if defined(__SANITIZE_ADDRESS__)
#define FW_SKIP_IF_SANITIZED_FEW_DESCRIPTORS() QSKIP("the sanitizers' runtime needs descriptors of its own")
#else
#define FW_SKIP_IF_SANITIZED_FEW_DESCRIPTORS() static_cast<void>(0)
#endif

// While it lives, this process may have 256 files open (a real
// RLIMIT_NOFILE) and all but spare of them are taken (on /dev/null): an
// open past those fails with EMFILE, as it does a program at its limit on
// open files. For a child role, after what it needs before is open; the
// descriptors and the limit come back when it goes.
class FewDescriptors {
public:
    explicit FewDescriptors(int spare);
    ~FewDescriptors();
    FewDescriptors(const FewDescriptors&) = delete;
    FewDescriptors& operator=(const FewDescriptors&) = delete;
    bool set() const { return m_set; }

private:
    unsigned long long m_before[2] = {0, 0};
    QList<int> m_taken;
    bool m_set = false;
};

// Why what a command told for want of descriptors is not what it should
// say ("" when it is): it names the limit on open files and what helps
// (close what is not needed, have the limit raised), and never blames
// access, a read-only file or folder, damage, a check that did not run, nor
// any of alsoWrong.
QString descriptorWantMistold(const QString& told, const QStringList& alsoWrong = {});

// Everything the child in role (with args) said, without the last line's
// newline; or a text starting "child " when it ended by a signal, did not
// end in time, or did not start.
QString inChild(const char* role, const QStringList& args = {}, const ChildOptions& options = {});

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
