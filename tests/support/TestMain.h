#pragma once

// A test file ends with FW_TEST_MAIN(Class) (or FW_TEST_GUILESS_MAIN) instead
// of QTEST_MAIN. The test files of one folder are built into one executable,
// largely compiled together; each file's test still runs in a process of its
// own, named by the file: `tests_storage tst_recipients [Qt Test options]`.

#include <QtTest>

namespace fw::test {

using TestRun = int (*)(int argc, char* argv[]);

// Registers the test of source file `file` under the file's base name.
bool registerTest(const char* file, TestRun run);

// Runs the test object as QTest::qExec does. With "-except" and function
// names (functions CTest runs apart, as tests of their own), it runs every
// other test function of the object.
int exec(QObject* test, int argc, char* argv[]);

} // namespace fw::test

#define FW_TEST_RUN_(TestObject, ...)                                                                        \
    [[maybe_unused]] static const bool fwTestRegistered_##TestObject = fw::test::registerTest(               \
        __FILE__, [](int argc, char* argv[]) -> int {                                                        \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                               \
            __VA_ARGS__                                                                                      \
            TestObject tc;                                                                                   \
            QTEST_SET_MAIN_SOURCE_PATH                                                                       \
            return fw::test::exec(&tc, argc, argv);                                                          \
        });

// The same application set-up as QTEST_MAIN and QTEST_GUILESS_MAIN.
#define FW_TEST_MAIN(TestObject) FW_TEST_RUN_(TestObject, QTEST_MAIN_SETUP())
#define FW_TEST_GUILESS_MAIN(TestObject) FW_TEST_RUN_(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
