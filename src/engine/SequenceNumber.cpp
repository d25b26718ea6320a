/*
 * Turns row numbers into text, as decimal digits or as letters in base 26. The Write functions
 * fill the caller's buffer from its end and return a view of the part used, so the text lasts only
 * as long as that buffer is left alone. The Format functions copy that view into a string of their
 * own.
 */
#include "engine/SequenceNumber.h"

#include <algorithm>
#include <cstring>

namespace zenkaru {
namespace {

constexpr int kMaxLetters = 6;

// Magnitude without the overflow that negating INT64_MIN would be.
std::uint64_t magnitudeOf(std::int64_t value)
{
    // The cast comes first, so the subtraction wraps in unsigned arithmetic: -5 becomes 2^64 - 5,
    // and 0 minus that is 5.
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

} // namespace

std::string_view WriteNumber(NumberText& buffer, std::int64_t value, int digits)
{
    // Written backwards from the end of the buffer.
    // Two digits per division: this runs twice per row on every keystroke.
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    std::size_t pos = buffer.size();
    std::uint64_t rest = magnitudeOf(value);
    // 12345 gives "45", then "23", and leaves 1 for the single digit below.
    while (rest >= 100) {
        pos -= 2;
        std::memcpy(buffer.data() + pos, kPairs + 2 * (rest % 100), 2);
        rest /= 100;
    }
    if (rest >= 10) {
        pos -= 2;
        std::memcpy(buffer.data() + pos, kPairs + 2 * rest, 2);
    } else {
        buffer[--pos] = static_cast<char>('0' + rest);
    }
    if (value < 0) {
        buffer[--pos] = '-';
    } else if (digits >= 2 && digits <= 6) {
        while (buffer.size() - pos < static_cast<std::size_t>(digits)) {
            buffer[--pos] = '0';
        }
    }
    return {buffer.data() + pos, buffer.size() - pos};
}

std::string_view WriteAlphaNumber(NumberText& buffer, std::int64_t value, int digits, bool lowerCase)
{
    const char zero = lowerCase ? 'a' : 'A';
    std::size_t pos = buffer.size();
    std::uint64_t rest = magnitudeOf(value);
    int letters = 0;
    // Runs at least once, so that 0 still gives a letter. A is zero, so 27 is "BB"; past six
    // letters the higher ones are dropped.
    do {
        buffer[--pos] = static_cast<char>(zero + rest % 26);
        rest /= 26;
        ++letters;
    } while (rest != 0 && letters < kMaxLetters);
    if (value < 0) {
        buffer[--pos] = '-';
    } else {
        for (const int width = std::min(digits, kMaxLetters); letters < width; ++letters) {
            buffer[--pos] = zero;
        }
    }
    return {buffer.data() + pos, buffer.size() - pos};
}

std::string FormatNumber(std::int32_t value, int digits)
{
    NumberText buffer;
    return std::string(WriteNumber(buffer, value, digits));
}

std::string FormatAlphaNumber(std::int32_t value, int digits, bool lowerCase)
{
    NumberText buffer;
    return std::string(WriteAlphaNumber(buffer, value, digits, lowerCase));
}

} // namespace zenkaru
