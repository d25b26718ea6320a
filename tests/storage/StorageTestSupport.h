/*
 * Gives storage tests a temporary folder, raw file access and a builder for expected record bytes.
 * The builder starts from zeros or from given bytes, and its chained setters change them in place,
 * so gaps between fields keep what was there. The file helpers report no errors: a file that can't
 * be opened reads as no bytes, just like an empty one.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace zenkaru::test {

// A fresh folder for one test, removed with everything in it.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zenkaru-storage-XXXXXX").string();
        // mkdtemp replaces the X's in place, so afterwards the pattern is the path. On failure
        // m_path stays empty.
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TempDir()
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(std::string_view name) const { return (m_path / name).string(); }
    // The order is that of the directory iteration, which the standard leaves unspecified.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

private:
    std::filesystem::path m_path;
};

inline void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator takes every byte as it is; istream_iterator would skip whitespace.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The expected bytes of a record, put together field by field as the layout tables give them.
// Texts are given as code page 932 bytes.
class ByteImage
{
public:
    explicit ByteImage(std::size_t size) : m_bytes(size, 0) {}
    explicit ByteImage(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    ByteImage& Byte(std::size_t offset, std::uint8_t value)
    {
        // at() throws for an offset outside the record. The other setters write through here, so
        // they are checked too.
        m_bytes.at(offset) = value;
        return *this;
    }
    ByteImage& Int32(std::size_t offset, std::int32_t value)
    {
        // Shifting the unsigned form gives the two's complement bytes, lowest first: -55 becomes
        // C9 FF FF FF.
        const auto bits = static_cast<std::uint32_t>(value);
        Byte(offset, static_cast<std::uint8_t>(bits & 0xFF));
        Byte(offset + 1, static_cast<std::uint8_t>((bits >> 8) & 0xFF));
        Byte(offset + 2, static_cast<std::uint8_t>((bits >> 16) & 0xFF));
        Byte(offset + 3, static_cast<std::uint8_t>((bits >> 24) & 0xFF));
        return *this;
    }
    ByteImage& Text(std::size_t offset, std::string_view cp932)
    {
        // A length byte, then the text without a terminator: "ab" at offset 4 fills offsets 4 to 6
        // with 02 61 62.
        Byte(offset, static_cast<std::uint8_t>(cp932.size()));
        for (std::size_t i = 0; i < cp932.size(); ++i) {
            Byte(offset + 1 + i, static_cast<std::uint8_t>(cp932[i]));
        }
        return *this;
    }

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace zenkaru::test
