#pragma once
// A disk that fills up for real: a small tmpfs mounted on a folder of the
// test (root only; tests skip without it), unmounted when the object goes.
// fill() leaves only the bytes asked for free, so the next write past them
// fails with ENOSPC, as on a full disk.

#include <QString>

namespace fw::test {

class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const QString& folder() const { return m_folder; }
    // Fills the disk with a hidden file until at most leave bytes are free.
    bool fill(qint64 leave = 0);

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace fw::test
