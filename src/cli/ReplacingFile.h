#pragma once

#include <functional>
#include <string>
#include <system_error>

namespace zenkaru {

// Writes a file so that a failed write never leaves it half-written: the content goes to a
// temporary file beside it, which then takes the file's place in one rename. Creating the
// temporary file first also tells, before any work is done, whether the file can be written.
class ReplacingFile final
{
public:
    explicit ReplacingFile(std::string path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Empty when the temporary file could be made.
    std::error_code openError() const { return m_openError; }

    // `write` fills the temporary path (replacing it); on success it takes the place of the file.
    std::error_code commit(const std::function<std::error_code(const std::string& temporaryPath)>& write);

private:
    std::string m_path;
    std::string m_temporaryPath;
    std::error_code m_openError;
};

} // namespace zenkaru
