/*
 * Keeps the window's state, position, size and two column widths in a small fixed record. The
 * default layout is computed from the screen size, then encoded as the base over which a load lays
 * the file's bytes. Decode turns the result into a layout and corrects an unknown window state.
 * Saving writes the given layout as it is.
 */
#include "storage/WindowFile.h"

#include <algorithm>

#include "storage/RecordCodec.h"
#include "storage/RecordFile.h"

namespace zenkaru {

namespace {

using W = WindowLayout;

// clang-format off
constexpr std::array kWindowFields{
    ByteAt(0, &W::WindowState),
    // 1..3: filler
    IntegerAt(4, &W::Top),
    IntegerAt(8, &W::Left),
    IntegerAt(12, &W::Height),
    IntegerAt(16, &W::Width),
    IntegerAt(20, &W::lstvOldWidth),
    IntegerAt(24, &W::lstvNewWidth),
};
// clang-format on
static_assert(FieldsFit(kWindowFields, kWindowFileSize));

// Corrects only the state; positions and sizes pass through as read, even when they lie off the
// screen.
WindowLayout Decode(std::span<const std::uint8_t> record)
{
    WindowLayout layout;
    ReadFields<W>(kWindowFields, record, layout);
    // Only a damaged or foreign file holds another state; a normal window is the safe reading.
    if (layout.WindowState > 2) {
        layout.WindowState = 0;
    }
    return layout;
}

} // namespace

WindowLayout DefaultWindowLayout(int screenWidth, int screenHeight)
{
    WindowLayout layout;
    // Division of a negative difference truncates toward zero: 599 - 710 gives -55, as 600 does.
    layout.Top = static_cast<int>((static_cast<long long>(screenHeight) - kDefaultWindowHeight) / 2);
    layout.Left = static_cast<int>((static_cast<long long>(screenWidth) - kDefaultWindowWidth) / 2);
    return layout;
}

std::array<std::uint8_t, kWindowFileSize> WindowLayoutBytes(const WindowLayout& layout)
{
    // Zeroed first, so the filler bytes 1 to 3, which no field writes, are the same in every saved
    // file.
    std::array<std::uint8_t, kWindowFileSize> record{};
    WriteFields<W>(kWindowFields, layout, record);
    return record;
}

bool LoadWindowLayout(std::span<const std::uint8_t> bytes, int screenWidth, int screenHeight, WindowLayout& layout)
{
    auto record = WindowLayoutBytes(DefaultWindowLayout(screenWidth, screenHeight));
    const std::size_t taken = std::min(bytes.size(), record.size());
    // A 12-byte input, for example, gives the state, Top and Left, while the sizes and column
    // widths stay at the defaults.
    std::copy_n(bytes.begin(), taken, record.begin());
    layout = Decode(record);
    return taken == record.size();
}

bool ReadWriteWindowFile(const std::string& path, int mode, WindowLayout& layout, bool optionOn, int screenWidth,
                         int screenHeight)
{
    if (mode == 0) {
        // With the option off the file isn't opened, and the default layout counts as a successful
        // load. Mode 1 doesn't look at the option, so a caller that wants no save must not ask for
        // one.
        if (!optionOn) {
            layout = DefaultWindowLayout(screenWidth, screenHeight);
            return true;
        }
        auto record = WindowLayoutBytes(DefaultWindowLayout(screenWidth, screenHeight));
        std::size_t read = 0;
        const std::error_code error = ReadRecordFile(path, record, read);
        // Decoded before the error is looked at, so `layout` is usable even when the result is
        // false.
        layout = Decode(record);
        return !error && read == record.size();
    }
    if (mode == 1) {
        return !WriteRecordFile(path, WindowLayoutBytes(layout));
    }
    return false;
}

} // namespace zenkaru
