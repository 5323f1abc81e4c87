#pragma once
// A private world for one test: HOME and the XDG folders point into a
// temporary folder, the test's own installation settings are loaded and a
// scripted platform is installed.

#include "tests/support/ScriptedPlatform.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace fw::test {

class TestEnv {
public:
    // Where the world's folder is made: in the temporary folder, or where
    // another account can reach it (reachableTempBase, whatever TMPDIR is),
    // the world's folder then open for it to enter (0755).
    enum class Reach { Owner, OtherAccounts };
    explicit TestEnv(Reach reach = Reach::Owner);
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    QString root() const { return m_dir.path(); }
    QString path(const QString& rel) const;
    ScriptedPlatform& platform() { return *m_platform; }
    // Writes bytes to a file under the root (folders made as needed).
    QString writeFile(const QString& rel, const QByteArray& bytes) const;

    // Source folder of the test fixtures (a copy another account may read
    // in a child run as one, FW_TEST_FIXTURES).
    static QString fixture(const QString& rel);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedPlatform> m_platform;
    QByteArray m_oldHome;
};

// Loads the tests' own installation settings (the field cipher's key and
// the rest), as a TestEnv does: for a child role that works in the test's
// world without a world of its own.
void useTestSettings();

// A file's bytes; empty when it cannot be read.
QByteArray fileBytes(const QString& path);

} // namespace fw::test
