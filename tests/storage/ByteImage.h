#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace zenkaru::test {

// The expected bytes of a record, put together field by field as the layout tables give them.
// Texts are given as code page 932 bytes.
class ByteImage
{
public:
    explicit ByteImage(std::size_t size) : m_bytes(size, 0) {}
    explicit ByteImage(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    ByteImage& Byte(std::size_t offset, std::uint8_t value)
    {
        m_bytes.at(offset) = value;
        return *this;
    }
    ByteImage& Int32(std::size_t offset, std::int32_t value)
    {
        const auto bits = static_cast<std::uint32_t>(value);
        Byte(offset, static_cast<std::uint8_t>(bits & 0xFF));
        Byte(offset + 1, static_cast<std::uint8_t>((bits >> 8) & 0xFF));
        Byte(offset + 2, static_cast<std::uint8_t>((bits >> 16) & 0xFF));
        Byte(offset + 3, static_cast<std::uint8_t>((bits >> 24) & 0xFF));
        return *this;
    }
    ByteImage& Text(std::size_t offset, std::string_view cp932)
    {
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
