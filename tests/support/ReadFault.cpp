#include "tests/support/ReadFault.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace fw::test {

namespace {

using ReadCall = ssize_t (*)(int, void*, size_t);
using PreadCall = ssize_t (*)(int, void*, size_t, off_t);
using Pread64Call = ssize_t (*)(int, void*, size_t, off64_t);

ReadCall g_read = nullptr;
PreadCall g_pread = nullptr;
Pread64Call g_pread64 = nullptr;
std::atomic<bool> g_on{false};
std::atomic<dev_t> g_dev{0};
std::atomic<ino_t> g_ino{0};
std::atomic<int> g_failed{0};

// Whether a read of fd is one the disk cannot do now.
bool failing(int fd)
{
    if (!g_on.load())
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != g_dev.load() || st.st_ino != g_ino.load())
        return false;
    ++g_failed;
    errno = EIO;
    return true;
}

ssize_t faultyRead(int fd, void* buffer, size_t n)
{
    return failing(fd) ? -1 : g_read(fd, buffer, n);
}

ssize_t faultyPread(int fd, void* buffer, size_t n, off_t at)
{
    return failing(fd) ? -1 : g_pread(fd, buffer, n, at);
}

ssize_t faultyPread64(int fd, void* buffer, size_t n, off64_t at)
{
    return failing(fd) ? -1 : g_pread64(fd, buffer, n, at);
}

// The replacements stay installed once made; they pass every read through
// while no fault is armed.
bool install()
{
    static const bool installed = [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
            return false;
        g_read = reinterpret_cast<ReadCall>(vfs->xGetSystemCall(vfs, "read"));
        g_pread = reinterpret_cast<PreadCall>(vfs->xGetSystemCall(vfs, "pread"));
        g_pread64 = reinterpret_cast<Pread64Call>(vfs->xGetSystemCall(vfs, "pread64"));
        bool any = false;
        if (g_read)
            any |= vfs->xSetSystemCall(vfs, "read", reinterpret_cast<sqlite3_syscall_ptr>(faultyRead)) == SQLITE_OK;
        if (g_pread)
            any |= vfs->xSetSystemCall(vfs, "pread", reinterpret_cast<sqlite3_syscall_ptr>(faultyPread)) == SQLITE_OK;
        if (g_pread64)
            any |= vfs->xSetSystemCall(vfs, "pread64", reinterpret_cast<sqlite3_syscall_ptr>(faultyPread64))
                == SQLITE_OK;
        return any;
    }();
    return installed;
}

} // namespace

ReadFault::ReadFault(const QString& path)
{
    struct stat st {};
    if (!install() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    g_dev = st.st_dev;
    g_ino = st.st_ino;
    g_on = true;
    m_armed = true;
}

ReadFault::~ReadFault() { disarm(); }

void ReadFault::disarm()
{
    if (m_armed)
        g_on = false;
    m_armed = false;
}

int ReadFault::failedReads() { return g_failed.load(); }

} // namespace fw::test
