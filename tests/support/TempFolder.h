#pragma once

#include <string>
#include <vector>

namespace zenkaru::test {

// A fresh folder under the system's temporary folder (or under `parent`), removed with everything
// in it. Tests take permissions away, so the removal gives them back first. Throws when the folder
// cannot be made.
class TempFolder final
{
public:
    TempFolder();
    explicit TempFolder(const std::string& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // The names of the entries in the folder itself, sorted.
    std::vector<std::string> names() const;
    // The same for any folder.
    static std::vector<std::string> namesIn(const std::string& folder);

private:
    std::string m_path;
};

} // namespace zenkaru::test
