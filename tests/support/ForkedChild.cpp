/*
 * Runs a function in a forked copy of the test and lets the two talk over a pair of pipes, one
 * each way. Text comes up as lines that the parent cuts out of a buffer, and a single byte goes
 * down to release the child. The exit status is collected once and kept, so killing the child and
 * asking for its result may come in either order.
 */
#include "tests/support/ForkedChild.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace fw::test {

void ForkedChild::Channel::say(const QByteArray& text) const
{
    const QByteArray line = text + '\n';
    qsizetype off = 0;
    while (off < line.size()) {
        const ssize_t n = ::write(toParent, line.constData() + off, size_t(line.size() - off));
        if (n <= 0)
            return;
        off += n;
    }
}

void ForkedChild::Channel::waitForGo() const
{
    char c = 0;
    while (::read(fromParent, &c, 1) < 0) {
    }
}

ForkedChild::ForkedChild(const std::function<int(const Channel&)>& body)
{
    int up[2];
    int down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(up[0]);
        ::close(down[1]);
        Channel channel{up[1], down[0]};
        // The child ends straight after body, without running the exit handlers it inherited from
        // the test.
        const int code = body(channel);
        ::_exit(code);
    }
    ::close(up[1]);
    ::close(down[0]);
    m_fromChild = up[0];
    m_toChild = down[1];
}

ForkedChild::~ForkedChild()
{
    if (!m_done && m_pid > 0)
        kill();
    if (m_fromChild >= 0)
        ::close(m_fromChild);
    if (m_toChild >= 0)
        ::close(m_toChild);
}

QByteArray ForkedChild::nextLine()
{
    for (;;) {
        // One read may bring several lines or part of one: "a\nb" gives "a" now and keeps "b" for
        // the next call.
        const qsizetype nl = m_pending.indexOf('\n');
        if (nl >= 0) {
            const QByteArray line = m_pending.left(nl);
            m_pending.remove(0, nl + 1);
            return line;
        }
        char buf[512];
        const ssize_t n = ::read(m_fromChild, buf, sizeof buf);
        if (n <= 0) {
            const QByteArray rest = m_pending;
            m_pending.clear();
            return rest;
        }
        m_pending.append(buf, n);
    }
}

void ForkedChild::go()
{
    const char c = 'g';
    if (::write(m_toChild, &c, 1) != 1)
        return;
}

int ForkedChild::finish()
{
    if (!m_done && m_pid > 0) {
        while (::waitpid(m_pid, &m_status, 0) < 0) {
        }
        m_done = true;
    }
    if (m_pid <= 0)
        return -1000;
    // Exit code 3 gives 3; death by SIGKILL (9) gives -10.
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1 - WTERMSIG(m_status);
}

void ForkedChild::kill()
{
    if (m_pid > 0 && !m_done)
        ::kill(m_pid, SIGKILL);
    finish();
}

} // namespace fw::test
