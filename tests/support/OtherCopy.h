#pragma once
// Another copy of the program working in a company file, a process of its
// own: it opens the file for work (its claim held, as a window holds it)
// and keeps it until the test lets it go. For tests that link the storage.

#include "storage/company/CompanyDatabase.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>

namespace fw::test {

// The copy's side: opens the file (its path), says "open" or "refused: "
// and why, then waits for the test's word: "store" stores an employer
// before the file is closed (exit 0 once stored), anything else closes it.
inline int otherCopyRole(const Child::Channel& channel)
{
    QCoreApplication app(channel.argc, channel.argv);
    useTestSettings();
    CompanyDatabase db;
    if (!db.Init(channel.args.value(0), true, true, true, QString())) {
        channel.say(QStringLiteral("refused: ") + db.openFailure());
        return 1;
    }
    channel.say("open");
    QByteArray word;
    channel.nextLine(&word);
    bool stored = true;
    if (word == "store") {
        CompanyGENInfo c;
        c.setName1(QStringLiteral("Written After"));
        c.setTaxID1(QStringLiteral("98-7654321"));
        stored = db.insertCompanyInfo(c);
    }
    db.Close();
    return stored ? 0 : 2;
}
inline const bool kOtherCopyRegistered = registerChildRole("other_copy", otherCopyRole);

class OtherCopy {
public:
    explicit OtherCopy(const QString& path, const ChildOptions& options = {}) : m_child("other_copy", {path}, options)
    {
    }
    // "open" once it holds the file, else "refused: " and why.
    QString answer() { return QString::fromUtf8(m_child.nextLine()); }
    // Lets it go, storing an employer first with store: its exit code (0:
    // closed, having stored when asked).
    int release(bool store = false)
    {
        m_child.tell(store ? QByteArrayLiteral("store") : QByteArrayLiteral("go"));
        return m_child.finish();
    }

private:
    Child m_child;
};

} // namespace fw::test
