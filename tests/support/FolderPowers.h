#pragma once
// Takes from the calling thread the powers by which root reads and writes
// in any folder (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so that a folder's
// permissions hold for it as for any account, and gives them back when the
// object goes. An account that is not root has none to take.

#include <initializer_list>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fw::test {

class WithoutFolderPowers {
public:
    WithoutFolderPowers()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct data[2] = {m_saved[0], m_saved[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            data[cap / 32].effective &= ~(1u << (cap % 32));
        m_dropped = ::syscall(SYS_capset, &m_header, data) == 0;
    }
    ~WithoutFolderPowers()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutFolderPowers(const WithoutFolderPowers&) = delete;
    WithoutFolderPowers& operator=(const WithoutFolderPowers&) = delete;

    // False when the powers could not be taken.
    bool dropped() const { return m_dropped; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

} // namespace fw::test
