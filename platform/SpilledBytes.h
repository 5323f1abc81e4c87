#pragma once
// Pieces of bytes set aside for a while (an import's rows to overwrite,
// while the user chooses which), kept in a file that lives in memory
// (memfd) rather than in the process's own memory. Each page a process
// takes fresh from the kernel costs its first touch, tens of microseconds
// in the virtual machines the program and its CI run in, and more the
// busier the host; the kernel's own pages behind such a file cost a copy.
// The pieces go to the file in blocks of a few dozen kilobytes and are read
// back a block at a time, so reading them in the order they were put costs
// one system call a block. Where no such file can be made, or the kernel
// refuses to write more to it, the rest is kept in the process's memory
// (fw::KeptBytes), as it was before: every piece reads back all the same.
// Nothing is written to a disk, so nothing outlives the process.

#include "platform/LargeBlocks.h"

#include <QByteArray>
#include <QtGlobal>

namespace fw {

class SpilledBytes {
public:
    // Where a piece is kept.
    struct Piece {
        qint64 at = 0;               // in the file, or in the block not yet written
        qint64 size = 0;
        const char* kept = nullptr;  // in memory instead
    };

    SpilledBytes();
    ~SpilledBytes();
    SpilledBytes(const SpilledBytes&) = delete;
    SpilledBytes& operator=(const SpilledBytes&) = delete;

    // Sets n bytes aside.
    Piece put(const char* bytes, qint64 n);
    // The piece's bytes, valid until the next put() or read(); null when
    // they could not be read back.
    const char* read(const Piece& piece);
    // Whether the pieces go to the file (false: all kept in memory since
    // the file could not be made or written).
    bool spilling() const { return m_fd >= 0 && !m_rescued; }

    // The bytes every SpilledBytes of the process holds in its files now,
    // and the most since resetMostHeld(): memory outside the process's own
    // that its peak does not count, told beside it by the benchmarks.
    static qint64 heldInFiles();
    static qint64 mostHeldInFiles();
    static void resetMostHeld();

private:
    bool flush();
    void keepPendingInMemory();

    int m_fd = -1;
    qint64 m_written = 0;  // bytes in the file
    QByteArray m_pending;  // the block being filled, written when full
    QByteArray m_window;   // a block read back
    qint64 m_windowAt = -1;
    // The block that could not be written, from m_written on, and every
    // piece after it.
    const char* m_rescued = nullptr;
    qint64 m_rescuedSize = 0;
    KeptBytes m_memory;
};

} // namespace fw
