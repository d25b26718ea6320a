#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace zenkaru {

// The settings files are fixed records written by the Windows program: little-endian 32-bit
// integers, one-byte flags and texts of a fixed capacity in code page 932. These read and write
// one field at a time; a field that would lie outside `record` reads as zero or empty and is not
// written.

std::int32_t GetInt32(std::span<const std::uint8_t> record, std::size_t offset);
void PutInt32(std::span<std::uint8_t> record, std::size_t offset, std::int32_t value);

std::uint8_t GetByte(std::span<const std::uint8_t> record, std::size_t offset);
void PutByte(std::span<std::uint8_t> record, std::size_t offset, std::uint8_t value);

// Any byte but 0 is on; on is written as 1.
bool GetFlag(std::span<const std::uint8_t> record, std::size_t offset);
void PutFlag(std::span<std::uint8_t> record, std::size_t offset, bool value);

// A text of capacity N takes N + 1 bytes: a length byte, then N bytes of which the first
// "length" hold the text. A length above N (a damaged file) takes N bytes, never more.
std::string GetText(std::span<const std::uint8_t> record, std::size_t offset, std::size_t capacity);
// Writes the length byte and the text, cut to the capacity at a whole character; the rest of
// the field is left as it is (zero in a fresh record).
void PutText(std::span<std::uint8_t> record, std::size_t offset, std::size_t capacity, std::string_view text);

// Code page 932 bytes to UTF-8. Bytes that are not code page 932 become U+FFFD; a lone lead byte
// at the end (a character cut in half by a byte-wise cut) is dropped.
std::string Cp932ToUtf8(std::string_view bytes);
// UTF-8 to code page 932, at most `capacity` bytes, cut after the last whole character that
// fits so that no lead byte is left without its trail byte. A character that code page 932
// can't hold becomes its best fit where it has one, else "?".
std::string Utf8ToCp932(std::string_view text, std::size_t capacity = std::string::npos);

// A record layout as a table: one line per field, giving its offset, its kind and the member of
// `Record` that holds its value. The same table reads and writes the record.
enum class RecordFieldKind { Int32, ChosenItem, Byte, Flag, Text };

template <typename Record> struct RecordField
{
    std::size_t offset = 0;
    RecordFieldKind kind = RecordFieldKind::Int32;
    // Capacity of a text; last item of a chosen item (a radio group).
    int bound = 0;
    std::variant<int Record::*, bool Record::*, std::string Record::*> member;
};

template <typename Record> constexpr RecordField<Record> IntegerAt(std::size_t offset, int Record::*member)
{
    return {offset, RecordFieldKind::Int32, 0, member};
}

// A radio group's chosen item: below -1 reads as -1 (nothing chosen), beyond the last item as
// the last item.
template <typename Record>
constexpr RecordField<Record> ChosenItemAt(std::size_t offset, int Record::*member, int lastItem)
{
    return {offset, RecordFieldKind::ChosenItem, lastItem, member};
}

template <typename Record> constexpr RecordField<Record> ByteAt(std::size_t offset, int Record::*member)
{
    return {offset, RecordFieldKind::Byte, 0, member};
}

template <typename Record> constexpr RecordField<Record> FlagAt(std::size_t offset, bool Record::*member)
{
    return {offset, RecordFieldKind::Flag, 0, member};
}

template <typename Record>
constexpr RecordField<Record> TextAt(std::size_t offset, std::string Record::*member, int capacity)
{
    return {offset, RecordFieldKind::Text, capacity, member};
}

template <typename Record> constexpr std::size_t FieldSize(const RecordField<Record>& field)
{
    switch (field.kind) {
    case RecordFieldKind::Int32:
    case RecordFieldKind::ChosenItem:
        return 4;
    case RecordFieldKind::Byte:
    case RecordFieldKind::Flag:
        return 1;
    case RecordFieldKind::Text:
        return static_cast<std::size_t>(field.bound) + 1;
    }
    return 0;
}

// For a static_assert on each table: fields in rising order, none overlapping the next, all
// inside the record, every text's capacity within what a length byte can say.
template <typename Record, std::size_t N>
constexpr bool FieldsFit(const std::array<RecordField<Record>, N>& fields, std::size_t recordSize)
{
    std::size_t end = 0;
    for (const auto& field : fields) {
        if (field.offset < end) {
            return false;
        }
        if (field.kind == RecordFieldKind::Text && (field.bound < 0 || field.bound > 255)) {
            return false;
        }
        end = field.offset + FieldSize(field);
    }
    return end <= recordSize;
}

template <typename Record>
void ReadFields(std::span<const RecordField<Record>> fields, std::span<const std::uint8_t> bytes, Record& record)
{
    for (const auto& field : fields) {
        switch (field.kind) {
        case RecordFieldKind::Int32:
            record.*std::get<int Record::*>(field.member) = GetInt32(bytes, field.offset);
            break;
        case RecordFieldKind::ChosenItem: {
            const std::int32_t item = GetInt32(bytes, field.offset);
            record.*std::get<int Record::*>(field.member) = item < -1 ? -1 : item > field.bound ? field.bound : item;
            break;
        }
        case RecordFieldKind::Byte:
            record.*std::get<int Record::*>(field.member) = GetByte(bytes, field.offset);
            break;
        case RecordFieldKind::Flag:
            record.*std::get<bool Record::*>(field.member) = GetFlag(bytes, field.offset);
            break;
        case RecordFieldKind::Text:
            record.*std::get<std::string Record::*>(field.member) =
                GetText(bytes, field.offset, static_cast<std::size_t>(field.bound));
            break;
        }
    }
}

template <typename Record>
void WriteFields(std::span<const RecordField<Record>> fields, const Record& record, std::span<std::uint8_t> bytes)
{
    for (const auto& field : fields) {
        switch (field.kind) {
        case RecordFieldKind::Int32:
        case RecordFieldKind::ChosenItem:
            PutInt32(bytes, field.offset, record.*std::get<int Record::*>(field.member));
            break;
        case RecordFieldKind::Byte:
            PutByte(bytes, field.offset, static_cast<std::uint8_t>(record.*std::get<int Record::*>(field.member)));
            break;
        case RecordFieldKind::Flag:
            PutFlag(bytes, field.offset, record.*std::get<bool Record::*>(field.member));
            break;
        case RecordFieldKind::Text:
            PutText(bytes, field.offset, static_cast<std::size_t>(field.bound),
                    record.*std::get<std::string Record::*>(field.member));
            break;
        }
    }
}

} // namespace zenkaru
