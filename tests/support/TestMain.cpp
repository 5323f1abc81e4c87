#include "tests/support/TestMain.h"

#include "platform/ThreadCheck.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace fw::test {
namespace {

std::map<std::string, TestRun>& tests()
{
    static std::map<std::string, TestRun> all;
    return all;
}

std::string baseName(const char* file)
{
    std::string name(file);
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool registerTest(const char* file, TestRun run)
{
    return tests().emplace(baseName(file), run).second;
}

} // namespace fw::test

// The executable's first argument names the test to run; the rest go to Qt
// Test. An executable of one test runs it without a name. A use of a
// connection or a message box from the wrong thread stops the test, in every
// build.
int main(int argc, char* argv[])
{
    fw::setThreadChecksFatal(true);
    const auto& all = fw::test::tests();
    if (argc >= 2) {
        if (const auto it = all.find(argv[1]); it != all.end()) {
            argv[1] = argv[0];
            return it->second(argc - 1, argv + 1);
        }
    }
    if (all.size() == 1)
        return all.begin()->second(argc, argv);
    std::fprintf(stderr, "Usage: %s TEST [Qt Test options]\nTests:\n", argc > 0 ? argv[0] : "tests");
    for (const auto& [name, run] : all)
        std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}
