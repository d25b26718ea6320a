/*
 * Gives tests a throwaway folder that lives as long as its object, and free functions that write,
 * read and date files in it by full path, so a test can join a name with operator/ and hand the
 * result straight to them.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/DateTime.h"
#include "platform/FileTimes.h"

namespace zenkaru::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TestFolder final
{
public:
    TestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zenkaru-run-XXXXXX").string();
        // mkdtemp writes the unique name over the six X's in place, so it needs the string's own
        // buffer. On failure m_path stays empty, which a test can check through path().
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would name the same folder, and the first of the two destroyed would remove it under
    // the other.
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

private:
    std::string m_path;
};

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes of a file, or nothing when it is missing or not a regular file.
inline std::optional<std::string> readFile(const std::string& path)
{
    struct stat info
    {
    };
    // stat follows links, so a link to a regular file is read through, while a folder gives
    // nothing.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool exists(const std::string& path)
{
    struct stat info
    {
    };
    // lstat looks at the name itself, so a link whose target is gone still counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

inline timespec modificationTime(const std::string& path)
{
    struct stat info
    {
    };
    ::stat(path.c_str(), &info);
    return info.st_mtim;
}

inline void setModificationTime(const std::string& path, std::time_t seconds)
{
    // The first entry is the access time and the second the modification time.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The file's modification time as the lists show it.
inline std::string modificationText(const std::string& path)
{
    const timespec t = modificationTime(path);
    return FormatDateTimeText(
        FileTimeToLocalDateTime(FileTimeFromUnixTime(t.tv_sec, static_cast<std::uint32_t>(t.tv_nsec))));
}

inline DateTime dateTime(int year, int month, int day, int hour, int minute, int second)
{
    return EncodeDateTime(year, month, day, hour, minute, second).value();
}

} // namespace zenkaru::test
