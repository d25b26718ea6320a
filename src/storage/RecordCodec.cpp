/*
 * Reads and writes single fields of a fixed record and converts their texts between UTF-8 and code
 * page 932 through ICU. Integers are put together byte by byte, so the layout doesn't depend on
 * the machine's byte order. Texts go through UTF-16 in both directions, with one converter kept
 * for each thread. Bounds are checked in the field functions themselves, so the table-driven
 * callers need no checks of their own.
 */
#include "storage/RecordCodec.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

namespace zenkaru {

static_assert(sizeof(int) == 4, "record integers are held in int");

namespace {

struct ConverterCloser
{
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// Opened once per thread: a converter keeps state and must not be shared between threads.
UConverter* Cp932Converter()
{
    // A failed opening is kept as null for the life of the thread and not tried again; both
    // conversions then return an empty text.
    thread_local const std::unique_ptr<UConverter, ConverterCloser> converter = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UConverter, ConverterCloser> opened(ucnv_open("windows-31j", &status));
        if (U_FAILURE(status)) {
            return std::unique_ptr<UConverter, ConverterCloser>();
        }
        // A one-byte substitute also stays within the two bytes per UTF-16 unit that Utf8ToCp932
        // reserves.
        ucnv_setSubstChars(opened.get(), "?", 1, &status);
        // The fallback mappings are the best fits Windows uses too (U+00A5 to "\", U+301C to "～").
        ucnv_setFallback(opened.get(), true);
        return opened;
    }();
    return converter.get();
}

// The bytes between the two ranges, 0xA0 to 0xDF, stand alone, as the half-width katakana do.
bool IsLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

} // namespace

std::int32_t GetInt32(std::span<const std::uint8_t> record, std::size_t offset)
{
    // The offset is compared first because the unsigned subtraction would wrap for an offset
    // beyond the end.
    if (offset > record.size() || record.size() - offset < 4) {
        return 0;
    }
    // Widened to unsigned before shifting, so a high byte of 0x80 or more never shifts into a sign
    // bit. Bytes 0A 01 00 00 give 266, and four FF bytes give -1.
    const std::uint32_t value = std::uint32_t{record[offset]} | std::uint32_t{record[offset + 1]} << 8 |
                                std::uint32_t{record[offset + 2]} << 16 | std::uint32_t{record[offset + 3]} << 24;
    return static_cast<std::int32_t>(value);
}

void PutInt32(std::span<std::uint8_t> record, std::size_t offset, std::int32_t value)
{
    if (offset > record.size() || record.size() - offset < 4) {
        return;
    }
    // Shifting the unsigned form writes a negative value as its two's complement: -1 becomes four
    // FF bytes, which GetInt32 turns back into -1.
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        record[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

std::uint8_t GetByte(std::span<const std::uint8_t> record, std::size_t offset)
{
    return offset < record.size() ? record[offset] : 0;
}

void PutByte(std::span<std::uint8_t> record, std::size_t offset, std::uint8_t value)
{
    if (offset < record.size()) {
        record[offset] = value;
    }
}

bool GetFlag(std::span<const std::uint8_t> record, std::size_t offset)
{
    return GetByte(record, offset) != 0;
}

void PutFlag(std::span<std::uint8_t> record, std::size_t offset, bool value)
{
    PutByte(record, offset, value ? 1 : 0);
}

std::string GetText(std::span<const std::uint8_t> record, std::size_t offset, std::size_t capacity)
{
    if (offset >= record.size()) {
        return {};
    }
    // One byte is taken off for the length byte; the check above keeps this from going below zero.
    const std::size_t room = std::min(capacity, record.size() - offset - 1);
    // For a capacity of 10, a length byte of 200 still takes only 10 bytes.
    const std::size_t length = std::min<std::size_t>(record[offset], room);
    const auto* text = reinterpret_cast<const char*>(record.data() + offset + 1);
    return Cp932ToUtf8(std::string_view(text, length));
}

void PutText(std::span<std::uint8_t> record, std::size_t offset, std::size_t capacity, std::string_view text)
{
    capacity = std::min<std::size_t>(capacity, 255);
    // The whole field must fit, not just this text; otherwise not even the length byte is written.
    if (offset >= record.size() || record.size() - offset - 1 < capacity) {
        return;
    }
    const std::string bytes = Utf8ToCp932(text, capacity);
    record[offset] = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

std::string Cp932ToUtf8(std::string_view bytes)
{
    std::size_t whole = 0;
    // Walks from the start because a trail byte can have a lead byte's value, so the last byte
    // alone doesn't tell. Bytes 41 82 stop at 1 and leave "A"; 41 82 A0 are kept whole.
    while (whole < bytes.size()) {
        const bool lead = IsLeadByte(static_cast<unsigned char>(bytes[whole]));
        if (lead && whole + 1 == bytes.size()) {
            break;
        }
        whole += lead ? 2 : 1;
    }
    bytes = bytes.substr(0, whole);
    if (bytes.empty()) {
        return {};
    }

    UConverter* converter = Cp932Converter();
    if (converter == nullptr) {
        return {};
    }
    // Every code page 932 byte gives at most one UTF-16 unit.
    std::vector<UChar> units(bytes.size());
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter);
    const int32_t unitCount = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                                            static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        return {};
    }

    // A UTF-16 unit takes at most three UTF-8 bytes; a surrogate pair takes four for its two
    // units.
    std::string result(static_cast<std::size_t>(unitCount) * 3, '\0');
    int32_t length = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length, units.data(), unitCount, 0xFFFD,
                       nullptr, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        return {};
    }
    result.resize(static_cast<std::size_t>(length));
    return result;
}

// Converts the whole text first and cuts afterwards, since the capacity counts code page 932
// bytes, which are known only after the conversion. Any ICU failure gives an empty text.
std::string Utf8ToCp932(std::string_view text, std::size_t capacity)
{
    if (text.empty() || capacity == 0) {
        return {};
    }
    UConverter* converter = Cp932Converter();
    if (converter == nullptr) {
        return {};
    }
    // Every UTF-8 byte gives at most one UTF-16 unit.
    std::vector<UChar> units(text.size());
    int32_t unitCount = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &unitCount, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        return {};
    }
    // Every UTF-16 unit gives at most two bytes.
    std::string bytes(static_cast<std::size_t>(unitCount) * 2, '\0');
    status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter);
    const int32_t byteCount =
        ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()), units.data(), unitCount, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        return {};
    }
    bytes.resize(static_cast<std::size_t>(byteCount));

    std::size_t fits = 0;
    while (fits < bytes.size()) {
        const std::size_t width = IsLeadByte(static_cast<unsigned char>(bytes[fits])) ? 2 : 1;
        // With capacity 2, an "A" followed by a two-byte character is cut to 1 byte, since 1 + 2
        // is over the capacity.
        if (fits + width > capacity || fits + width > bytes.size()) {
            break;
        }
        fits += width;
    }
    bytes.resize(fits);
    return bytes;
}

} // namespace zenkaru
