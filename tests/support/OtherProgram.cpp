#include "tests/support/OtherProgram.h"

#include <QFile>
#include <sqlite3.h>

// Another program's side: opens the file, takes the lock at once or on the
// parent's cue (with "begin <lock>" and a write), says "locked" or
// "failed", and lets go on the parent's go.
FW_CHILD_ROLE(other_program_lock)
{
    const QByteArray path = QFile::encodeName(channel.args.value(0));
    const QByteArray lock = channel.args.value(1).toLatin1();
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(h, 5000);
    if (channel.args.value(2) == QLatin1String("cue"))
        channel.waitForGo();
    const QByteArray begin = "begin " + lock + "; update database set in_Use = in_Use;";
    const int rc = sqlite3_exec(h, begin.constData(), nullptr, nullptr, nullptr);
    channel.say(rc == SQLITE_OK ? "locked" : "failed");
    channel.waitForGo();
    sqlite3_exec(h, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return 0;
}

namespace fw::test {

OtherProgram::OtherProgram(const QString& path, const char* lock, When when)
    : m_child("other_program_lock",
              {path, QString::fromLatin1(lock), when == When::OnCue ? QStringLiteral("cue") : QStringLiteral("now")}),
      m_waitingForCue(when == When::OnCue)
{
}

bool OtherProgram::take()
{
    if (!m_waitingForCue)
        return false;
    m_waitingForCue = false;
    m_child.go();
    return holds();
}

bool OtherProgram::holds() { return m_child.nextLine() == "locked"; }

void OtherProgram::release()
{
    if (m_waitingForCue) { // never took its lock: past the cue, then let go
        m_waitingForCue = false;
        m_child.go();
    }
    m_child.go();
    m_child.finish();
}

} // namespace fw::test
