#include "tests/support/OtherProgram.h"

#include <QFile>
#include <sqlite3.h>

// Another program's side: opens the file, takes the lock at once or on the
// parent's cue (with "begin <lock>" and a write, or for "read" a read in an
// open transaction), says "locked" or "failed", and lets go on the parent's
// go; "change" first stores a name in the file and commits, saying
// "committed" or why not.
FW_CHILD_ROLE(other_program_lock)
{
    const QByteArray path = QFile::encodeName(channel.args.value(0));
    const QByteArray lock = channel.args.value(1).toLatin1();
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(h, 5000);
    if (channel.args.value(2) == QLatin1String("cue"))
        channel.waitForGo();
    const QByteArray begin = lock == "read"  ? QByteArray("begin; select count(*) from sqlite_master;")
        : lock == "unsaved" ? QByteArray("begin immediate; update database set name = name || ' (unsaved)';")
                            : "begin " + lock + "; update database set in_Use = in_Use;";
    const int rc = sqlite3_exec(h, begin.constData(), nullptr, nullptr, nullptr);
    channel.say(rc == SQLITE_OK ? "locked" : "failed");
    QByteArray word;
    while (channel.nextLine(&word) && word == "change") {
        char* error = nullptr;
        const QByteArray change = "update database set name = '" + QByteArray(fw::test::OtherProgram::kChangedName)
            + "'; commit;";
        if (sqlite3_exec(h, change.constData(), nullptr, nullptr, &error) == SQLITE_OK)
            channel.say("committed");
        else
            channel.say(QByteArray("failed: ") + (error ? error : sqlite3_errmsg(h)));
        sqlite3_free(error);
    }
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

QByteArray OtherProgram::changeAndCommit()
{
    m_child.tell("change");
    return m_child.nextLine();
}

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
