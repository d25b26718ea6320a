/*
 * Helpers that let tests work on real files and real process state and put both back afterwards.
 * The classes change something in the constructor (a folder, the TZ variable, the thread's
 * capabilities) and undo it in the destructor, so declaration order in a test matters: what is
 * declared last is restored first. The free functions go straight to system calls and report
 * trouble as test failures that name the path.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zenkaru::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir final
{
public:
    TempDir()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
        // finished name is read back from that same string.
        std::string pattern = (std::filesystem::temp_directory_path() / "zenkaru-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        m_path = pattern;
    }
    ~TempDir()
    {
        // Tests take permissions away; give them back so that the removal can go through.
        std::error_code ignored;
        // The iterator enters a folder only when it is incremented, so the chmod in the body comes
        // just in time to make that folder readable. Links are left out because chmod follows them
        // and would change a folder outside this one.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                ::chmod(it->path().c_str(), 0700);
            }
        }
        ::chmod(m_path.c_str(), 0700);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Returns void because ASSERT_* needs that. A failed assertion leaves only this helper, not the
// test that called it.
inline void writeFile(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())) << path;
    ::close(fd);
}

// Gives nullopt only when the file cannot be opened. An empty file gives an empty string, so the
// two can be told apart.
inline std::optional<std::string> readFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

// lstat does not follow links, so a link whose target is gone still counts as existing.
inline bool exists(const std::string& path)
{
    struct stat ignored = {};
    return ::lstat(path.c_str(), &ignored) == 0;
}

inline void setModificationTime(const std::string& path, std::int64_t seconds, long nanoseconds = 0)
{
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the
    // modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

inline struct stat statOf(const std::string& path)
{
    struct stat result = {};
    EXPECT_EQ(::lstat(path.c_str(), &result), 0) << path;
    return result;
}

// Sets TZ for the test's lifetime so that expected local texts do not depend on the machine.
class ScopedTimeZone final
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        // The old value is copied because setenv may invalidate the pointer from getenv. An empty
        // optional means that TZ was not set at all.
        if (const char* old = std::getenv("TZ")) {
            m_old = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_old) {
            ::setenv("TZ", m_old->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};

// Root passes every permission check, so tests about missing permissions take away the
// capabilities that grant that (from the effective set only, so they can be raised again).
class WithoutPermissionBypass final
{
public:
    WithoutPermissionBypass()
    {
        if (::geteuid() != 0) {
            m_works = true;
            return;
        }
        if (::syscall(SYS_capget, &m_header, m_saved) != 0) {
            return;
        }
        // Version 3 of the interface splits the capability bits over two structs of 32 bits. The
        // three cleared here have numbers below 32, so only the first struct changes.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER));
        m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
        m_works = m_dropped;
    }
    ~WithoutPermissionBypass()
    {
        if (m_dropped) {
            ::syscall(SYS_capset, &m_header, m_saved);
        }
    }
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

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test
// itself.
#define ZENKARU_SKIP_UNLESS_PERMISSIONS_APPLY(guard)                                                                   \
    if (!(guard).works()) {                                                                                            \
        GTEST_SKIP() << "running as root and the capabilities that bypass permissions could not be dropped";           \
    }

} // namespace zenkaru::test
