#include "tests/support/OtherProgram.h"

#include <QFile>
#include <sqlite3.h>

namespace fw::test {

OtherProgram::OtherProgram(const QString& path, const char* lock, When when)
    : m_child([path, lock, when](const Child::Channel& channel) {
          sqlite3* h = nullptr;
          sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
          sqlite3_busy_timeout(h, 5000);
          if (when == When::OnCue)
              channel.waitForGo();
          const QByteArray begin = QByteArray("begin ") + lock + "; update database set in_Use = in_Use;";
          const int rc = sqlite3_exec(h, begin.constData(), nullptr, nullptr, nullptr);
          channel.say(rc == SQLITE_OK ? "locked" : "failed");
          channel.waitForGo();
          sqlite3_exec(h, "rollback;", nullptr, nullptr, nullptr);
          sqlite3_close(h);
          return 0;
      }),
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
