#pragma once
// Another program in a company file, a process of its own: "exclusive"
// keeps readers out, "immediate" only writers, "read" keeps a reader's
// transaction open (as a SQLite tool's "begin; select ...;" does),
// "unsaved" keeps a change not yet committed, its journal beside the file
// (as a SQLite tool's edit not yet written), until the test lets it go (or
// the OtherProgram goes).

#include "tests/support/ChildProcess.h"

#include <QString>

namespace fw::test {

class OtherProgram {
public:
    // OnCue: the other program starts now but takes its lock only at
    // take(), so that a test can have it arrive partway through a job
    // at once, from a hook on the job's thread.
    enum class When { AtOnce, OnCue };
    OtherProgram(const QString& path, const char* lock, When when = When::AtOnce);
    // OnCue: takes the lock, waiting for readers in the file to finish
    // their statement as another program would; true once held.
    bool take();
    // True once the other program holds its lock.
    bool holds();
    // Stores kChangedName as the database's name in its transaction and
    // commits: "committed", else "failed: " and SQLite's words.
    QByteArray changeAndCommit();
    static constexpr const char* kChangedName = "Changed by another program";
    void release();

private:
    Child m_child;
    bool m_waitingForCue = false;
};

} // namespace fw::test
