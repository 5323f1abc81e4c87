#include "platform/SpilledBytes.h"

#include <atomic>
#include <cerrno>

#include <unistd.h>
#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace fw {

namespace {
// A block of pieces written or read at once: few system calls, and little
// memory of the process's own.
constexpr qint64 kBlock = qint64(64) << 10;

std::atomic<qint64> g_held{0};
std::atomic<qint64> g_mostHeld{0};

void held(qint64 change)
{
    const qint64 now = g_held.fetch_add(change) + change;
    qint64 most = g_mostHeld.load();
    while (now > most && !g_mostHeld.compare_exchange_weak(most, now)) {
    }
}
} // namespace

qint64 SpilledBytes::heldInFiles()
{
    return g_held.load();
}

qint64 SpilledBytes::mostHeldInFiles()
{
    return g_mostHeld.load();
}

void SpilledBytes::resetMostHeld()
{
    g_mostHeld.store(g_held.load());
}

SpilledBytes::SpilledBytes()
{
#if defined(Q_OS_LINUX)
    m_fd = memfd_create("fennowick-set-aside", MFD_CLOEXEC);
#endif
    if (m_fd >= 0)
        m_pending.reserve(kBlock);
}

SpilledBytes::~SpilledBytes()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        held(-m_written);
    }
}

SpilledBytes::Piece SpilledBytes::put(const char* bytes, qint64 n)
{
    if (m_fd < 0 || m_rescued)
        return {0, n, m_memory.keep(bytes, std::size_t(n))};
    if (!m_pending.isEmpty() && m_pending.size() + n > kBlock && !flush())
        return {0, n, m_memory.keep(bytes, std::size_t(n))};
    const Piece piece{m_written + m_pending.size(), n, nullptr};
    m_pending.append(bytes, n); // a piece larger than a block makes the block larger
    return piece;
}

bool SpilledBytes::flush()
{
    const char* p = m_pending.constData();
    qint64 left = m_pending.size();
    qint64 at = m_written;
    while (left > 0) {
        const ssize_t wrote = ::pwrite(m_fd, p, std::size_t(left), at);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // No memory left for the file (or a limit on its size): what is
            // not written stays in the process's memory, and so does the rest.
            keepPendingInMemory();
            return false;
        }
        p += wrote;
        left -= wrote;
        at += wrote;
    }
    held(at - m_written);
    m_written = at;
    m_pending.resize(0); // its room kept for the next block
    return true;
}

void SpilledBytes::keepPendingInMemory()
{
    m_rescuedSize = m_pending.size();
    m_rescued = m_memory.keep(m_pending.constData(), std::size_t(m_rescuedSize));
    m_pending = QByteArray();
}

const char* SpilledBytes::read(const Piece& piece)
{
    if (piece.kept)
        return piece.kept;
    if (piece.at >= m_written) {
        const qint64 offset = piece.at - m_written;
        return m_rescued ? m_rescued + offset : m_pending.constData() + offset;
    }
    if (m_windowAt < 0 || piece.at < m_windowAt || piece.at + piece.size > m_windowAt + m_window.size()) {
        // The block from the piece on: the pieces after it come with it.
        const qint64 size = qMin(qMax(kBlock, piece.size), m_written - piece.at);
        m_windowAt = -1;
        m_window.resize(size);
        char* p = m_window.data();
        qint64 left = size;
        qint64 at = piece.at;
        while (left > 0) {
            const ssize_t got = ::pread(m_fd, p, std::size_t(left), at);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return nullptr;
            p += got;
            left -= got;
            at += got;
        }
        m_windowAt = piece.at;
    }
    return m_window.constData() + (piece.at - m_windowAt);
}

} // namespace fw
