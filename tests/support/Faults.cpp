/*
 * Brings about real failures through the kernel for the lifetime of a guard object: a file size
 * limit, a small mounted file system, or reduced capabilities. The constructors record the outcome
 * in a flag instead of throwing, so a test has to ask for it before relying on the fault. The
 * destructors put the saved state back or unmount.
 */
#include "support/Faults.h"

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zenkaru::test {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Keeping the hard limit lets the destructor raise the soft one again without privileges.
    const rlimit limited{bytes, m_old.rlim_max};
    m_set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

SmallTmpfs::SmallTmpfs(const std::string& size)
{
    // Static, so the process changes its mount namespace once, however many objects are made.
    static const bool privateNamespace =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    static_cast<void>(privateNamespace);
    m_mounted = ::mount("tmpfs", m_folder.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + size).c_str()) == 0;
}

SmallTmpfs::~SmallTmpfs()
{
    // This runs before m_folder is destroyed, so the folder is no longer a mount point when it is
    // removed.
    if (m_mounted) {
        ::umount2(m_folder.path().c_str(), MNT_DETACH);
    }
}

WithoutPermissionBypass::WithoutPermissionBypass()
{
    if (::geteuid() != 0) {
        m_works = true;
        return;
    }
    if (::syscall(SYS_capget, &m_header, m_saved) != 0) {
        return;
    }
    __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
    // These are capabilities 1, 2 and 3, so their bits lie in the first of the two 32-bit words.
    reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER));
    m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
    m_works = m_dropped;
}

WithoutPermissionBypass::~WithoutPermissionBypass()
{
    if (m_dropped) {
        ::syscall(SYS_capset, &m_header, m_saved);
    }
}

} // namespace zenkaru::test
