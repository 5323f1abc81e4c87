#pragma once
// A disk that cannot read one file at the moment: while a ReadFault lives,
// every read SQLite makes of that file (known by its device and inode, so
// every name and copy of a descriptor meets it) fails with EIO, as a failing
// disk or a dropped network folder has it fail. SQLite's own read system
// calls are replaced through its VFS (no LD_PRELOAD, no device mapper);
// reads of every other file go through untouched, and the calls come back
// when the fault goes.

#include <QString>

namespace fw::test {

class ReadFault {
public:
    // Armed at once; reads of path fail until disarmed or destroyed.
    explicit ReadFault(const QString& path);
    ~ReadFault();
    ReadFault(const ReadFault&) = delete;
    ReadFault& operator=(const ReadFault&) = delete;
    // Whether SQLite's read calls could be replaced (the file must exist).
    bool armed() const { return m_armed; }
    // How many reads failed so far.
    static int failedReads();
    void disarm();

private:
    bool m_armed = false;
};

} // namespace fw::test
