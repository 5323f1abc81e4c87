#pragma once
// Another program in a company file: "exclusive" keeps readers out,
// "immediate" only writers, until the test lets it go.

#include "tests/support/ChildProcess.h"

#include <QString>

namespace fw::test {

class OtherProgram {
public:
    OtherProgram(const QString& path, const char* lock);
    // True once the other program holds its lock.
    bool holds();
    void release();

private:
    Child m_child;
};

} // namespace fw::test
