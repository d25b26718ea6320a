/*
 * Packs nine combo box lists into one fixed 15090-byte record and appends a record's entries to
 * the lists again. The kHistoryLists table drives saving, loading and clearing alike, so a list's
 * position and capacity are stated once. A load from a file or from memory needs a full record
 * before AddEntries touches a list. Unlike a save, a load adds to what is there, so it belongs on
 * a fresh window's lists.
 */
#include "storage/HistoryFile.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "storage/RecordCodec.h"
#include "storage/RecordFile.h"

namespace zenkaru {

namespace {

using H = InputHistory;

struct HistoryListField
{
    // Where the first entry starts; the list's other nine follow it at steps of EntrySize.
    std::size_t offset;
    std::size_t capacity;
    HistoryList H::*list;
    // Items every window has from the start, which a load doesn't add again.
    std::array<std::string_view, 2> fixedItems{};
};

// clang-format off
constexpr std::array kHistoryLists{
    HistoryListField{0, 200, &H::cbboxOldFolder},
    HistoryListField{2010, 200, &H::cbboxNewFolder},
    HistoryListField{4020, 50, &H::cbboxExt, {"*", "FileFolder"}},
    HistoryListField{4530, 200, &H::cbboxFName},
    HistoryListField{6540, 200, &H::cbboxBName},
    HistoryListField{8550, 50, &H::cbboxNewExt},
    HistoryListField{9060, 200, &H::cbboxOldStr},
    HistoryListField{11070, 200, &H::cbboxNewStr},
    HistoryListField{13080, 200, &H::cbboxSubMark, {"-"}},
};
// clang-format on

constexpr std::size_t EntrySize(const HistoryListField& field)
{
    // One more for the length byte: a capacity of 200 takes 201 bytes, so ten entries fill 2010.
    return field.capacity + 1;
}

// Holds the table to the file size with no gap or overlap: cbboxExt starts at 4020, takes 10 * 51
// bytes and so ends at 4530, where cbboxFName starts. 255 is the most a length byte can say.
constexpr bool ListsFollowOneAnother()
{
    std::size_t end = 0;
    for (const auto& field : kHistoryLists) {
        if (field.offset != end || field.capacity > 255) {
            return false;
        }
        end = field.offset + kHistoryEntries * EntrySize(field);
    }
    return end == kHistoryFileSize;
}
static_assert(ListsFollowOneAnother());

bool IsFixedItem(const HistoryListField& field, std::string_view entry)
{
    return std::any_of(field.fixedItems.begin(), field.fixedItems.end(),
                       [entry](std::string_view fixed) { return !fixed.empty() && fixed == entry; });
}

void AddEntries(std::span<const std::uint8_t> record, InputHistory& history)
{
    for (const auto& field : kHistoryLists) {
        HistoryList& list = history.*field.list;
        for (std::size_t i = 0; i < kHistoryEntries; ++i) {
            std::string entry = GetText(record, field.offset + i * EntrySize(field), field.capacity);
            // Unused slots read as empty. The other items are not compared, so loading the same
            // record twice appends its entries twice.
            if (entry.empty() || entry == list.text || IsFixedItem(field, entry)) {
                continue;
            }
            list.items.push_back(std::move(entry));
        }
    }
}

} // namespace

std::vector<std::uint8_t> InputHistoryBytes(const InputHistory& history)
{
    std::vector<std::uint8_t> record(kHistoryFileSize, 0);
    for (const auto& field : kHistoryLists) {
        const HistoryList& list = history.*field.list;
        // Fixed items use slots too: with "*" and "FileFolder" in front, cbboxExt has room for
        // eight more. Slots past `count` stay zero and load as empty.
        const std::size_t count = std::min(list.items.size(), kHistoryEntries);
        for (std::size_t i = 0; i < count; ++i) {
            PutText(record, field.offset + i * EntrySize(field), field.capacity, list.items[i]);
        }
    }
    return record;
}

bool AddHistoryEntries(std::span<const std::uint8_t> bytes, InputHistory& history)
{
    if (bytes.size() < kHistoryFileSize) {
        return false;
    }
    AddEntries(bytes.first(kHistoryFileSize), history);
    return true;
}

bool ReadWriteHistoryFile(const std::string& path, int mode, InputHistory& history)
{
    if (mode == 0) {
        std::vector<std::uint8_t> record(kHistoryFileSize, 0);
        std::size_t read = 0;
        // The separate record keeps `history` unchanged when the file is short or can't be read.
        if (ReadRecordFile(path, record, read) || read != record.size()) {
            return false;
        }
        AddEntries(record, history);
        return true;
    }
    if (mode == 1) {
        return !WriteRecordFile(path, InputHistoryBytes(history));
    }
    return false;
}

InputHistory ClearedHistory(InputHistory history)
{
    for (const auto& field : kHistoryLists) {
        (history.*field.list).items.clear();
    }
    // The loop has emptied the fixed items as well, and a load skips them, so they must be put
    // back here.
    history.cbboxExt = {{"*", "FileFolder"}, "*"};
    history.cbboxSubMark = {{"-"}, "-"};
    return history;
}

} // namespace zenkaru
