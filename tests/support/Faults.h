#pragma once

#include <string>
#include <sys/resource.h>

#include <linux/capability.h>

#include "support/TempFolder.h"

namespace zenkaru::test {

// Real faults for tests that must show that a failed step loses nothing.

// Makes writes past `bytes` fail with EFBIG (as a full disk would) instead of killing the process,
// for the object's lifetime.
class FileSizeLimit final
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool set() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

// A small tmpfs of its own, in a mount namespace of this process where one can be made, so that
// nothing is left mounted if the test dies. Only root (with CAP_SYS_ADMIN) gets one.
class SmallTmpfs final
{
public:
    explicit SmallTmpfs(const std::string& size);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    std::string operator/(const std::string& name) const { return m_folder / name; }

private:
    TempFolder m_folder;
    bool m_mounted = false;
};

// Root passes every permission check, so tests about missing permissions take away the
// capabilities that grant that (from the effective set only, so they can be raised again).
class WithoutPermissionBypass final
{
public:
    WithoutPermissionBypass();
    ~WithoutPermissionBypass();
    WithoutPermissionBypass(const WithoutPermissionBypass&) = delete;
    WithoutPermissionBypass& operator=(const WithoutPermissionBypass&) = delete;

    // False when running as root and the capabilities could not be dropped.
    bool works() const { return m_works; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
    bool m_works = false;
};

// For a GoogleTest body.
#define ZENKARU_SKIP_UNLESS_PERMISSIONS_APPLY(guard)                                                                   \
    if (!(guard).works()) {                                                                                            \
        GTEST_SKIP() << "running as root and the capabilities that bypass permissions could not be dropped";           \
    }

} // namespace zenkaru::test
