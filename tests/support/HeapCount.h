#pragma once
// Counts the blocks the process asks malloc for (on every thread) while a
// HeapCount lives: whether a job makes fresh memory for every record it
// reads is a count, where its time on a shared machine is not. This test
// support defines malloc itself, handing each call on to the C library's,
// in the test programs that use it. Under AddressSanitizer, which keeps
// malloc for itself, nothing is counted: available() says so.

#include <QtGlobal>

namespace fw::test {

class HeapCount {
public:
    HeapCount();
    ~HeapCount();
    HeapCount(const HeapCount&) = delete;
    HeapCount& operator=(const HeapCount&) = delete;
    // The blocks asked for since this count began.
    qint64 blocks() const;
    static bool available();

private:
    qint64 m_start = 0;
};

} // namespace fw::test
