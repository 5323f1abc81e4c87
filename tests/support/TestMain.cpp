#include "tests/support/TestMain.h"

#include "platform/ThreadCheck.h"
#include "tests/support/ChildProcess.h"

#include <QList>
#include <QMetaMethod>
#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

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

// With FW_TEST_REPORT_DIR set to a folder this account may write, the test
// also writes Qt Test's JUnit report there, as <test>.xml, beside its usual
// output: each function's and each row's time (scripts/test-times.sh).
int runTest(const std::string& name, TestRun run, int argc, char* argv[])
{
    const char* dir = std::getenv("FW_TEST_REPORT_DIR");
    if (!dir || !*dir || ::access(dir, W_OK) != 0)
        return run(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-o") == 0)
            return run(argc, argv);
    static std::string report, plain = "-,txt", option = "-o";
    // A function run apart reports as <test>.<function>.
    std::string reportName = name;
    if (argc > 1 && argv[1][0] != '-')
        reportName += "." + std::string(argv[1]).substr(0, std::string(argv[1]).find(':'));
    report = std::string(dir) + "/" + reportName + ".xml,junitxml";
    std::vector<char*> args(argv, argv + argc);
    for (char* extra : {option.data(), report.data(), option.data(), plain.data()})
        args.push_back(extra);
    args.push_back(nullptr);
    return run(int(args.size()) - 1, args.data());
}

// A function Qt Test runs as a test: a private slot without arguments that
// is neither a data function nor one of the set-ups.
bool isTestFunction(const QMetaMethod& m)
{
    static const QSet<QByteArray> setUps = {"initTestCase", "initTestCase_data", "cleanupTestCase", "init",
                                            "cleanup"};
    return m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Private && m.parameterCount() == 0
        && m.returnType() == QMetaType::Void && !m.name().endsWith("_data") && !setUps.contains(m.name());
}

} // namespace

bool registerTest(const char* file, TestRun run)
{
    return tests().emplace(baseName(file), run).second;
}

int exec(QObject* test, int argc, char* argv[])
{
    std::vector<char*> args;
    QSet<QByteArray> except;
    bool excepting = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "-except") == 0)
            excepting = true;
        else if (excepting && argv[i][0] != '-')
            except.insert(argv[i]);
        else {
            excepting = false;
            args.push_back(argv[i]);
        }
    }
    if (except.isEmpty())
        return QTest::qExec(test, argc, argv);
    static QList<QByteArray> others;
    others.clear();
    QSet<QByteArray> met;
    const QMetaObject* meta = test->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (!isTestFunction(m))
            continue;
        if (except.contains(m.name()))
            met.insert(m.name());
        else
            others.append(m.name());
    }
    // A function named apart that the test does not have would run nowhere.
    if (met != except || others.isEmpty()) {
        std::fprintf(stderr, "%s: -except names a function it does not have, or every one\n", meta->className());
        return 2;
    }
    for (QByteArray& name : others)
        args.push_back(name.data());
    args.push_back(nullptr);
    return QTest::qExec(test, int(args.size()) - 1, args.data());
}

} // namespace fw::test

// The executable's first argument names the test to run; the rest go to Qt
// Test. An executable of one test runs it without a name; "--child" runs a
// child role instead (ChildProcess.h). A use of a connection or a message
// box from the wrong thread stops the test, in every build.
int main(int argc, char* argv[])
{
    fw::setThreadChecksFatal(true);
    const auto& all = fw::test::tests();
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0)
        return fw::test::runChildRole(argc, argv);
    if (argc >= 2) {
        if (const auto it = all.find(argv[1]); it != all.end()) {
            argv[1] = argv[0];
            return fw::test::runTest(it->first, it->second, argc - 1, argv + 1);
        }
    }
    if (all.size() == 1)
        return fw::test::runTest(all.begin()->first, all.begin()->second, argc, argv);
    std::fprintf(stderr, "Usage: %s TEST [Qt Test options]\nTests:\n", argc > 0 ? argv[0] : "tests");
    for (const auto& [name, run] : all)
        std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}
