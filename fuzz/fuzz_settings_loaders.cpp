// Feeds arbitrary bytes to the four settings-file loaders and the code page 932 conversion.
// Besides crashes it checks that a loaded record, saved and loaded again, settles: a second
// round trip changes nothing. The history record is 15090 bytes, beyond libFuzzer's default
// length limit: run with -max_len=15090 or more, e.g.
//   build-fuzz/fuzz/fuzz_settings_loaders -max_len=16384 -max_total_time=60 corpus/

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/DatePattern.h"
#include "storage/FormatFile.h"
#include "storage/HistoryFile.h"
#include "storage/OptionFile.h"
#include "storage/RecordCodec.h"
#include "storage/WindowFile.h"

namespace {

using namespace zenkaru;

// The trap also fires in builds with NDEBUG, where assert would vanish, so a broken condition
// still ends the run and libFuzzer keeps the input.
void Require(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

void FuzzFormat(std::span<const std::uint8_t> bytes)
{
    ConversionSettings first;
    // The result must be true exactly when the input has at least a full record; longer input
    // counts as whole. The record is used further even after a short load.
    const bool whole = LoadConversionSettings(bytes, first);
    Require(whole == (bytes.size() >= kFormatFileSize));
    ConversionSettings second;
    Require(LoadConversionSettings(ConversionSettingsBytes(first), second));
    ConversionSettings third;
    Require(LoadConversionSettings(ConversionSettingsBytes(second), third));
    // The second and third records are compared, not the first: saving may still change what
    // arbitrary bytes put into `first`, but after one save nothing may move any more.
    Require(third == second);
    (void)AppliedTimesOf(first);
}

void FuzzOptions(std::span<const std::uint8_t> bytes)
{
    OptionSettings first;
    const bool whole = LoadOptionSettings(bytes, first);
    Require(whole == (bytes.size() >= kOptionFileSize));
    // This must hold for damaged and short input too, since it is checked whatever `whole` says.
    Require(first.dateFormat.rdgpYearFmt >= -1 && first.dateFormat.rdgpYearFmt <= 5);
    OptionSettings second;
    Require(LoadOptionSettings(OptionSettingsBytes(first), second));
    OptionSettings third;
    Require(LoadOptionSettings(OptionSettingsBytes(second), third));
    Require(third == second);
    (void)BuildUserDateFormat(first.dateFormat);
}

void FuzzWindow(std::span<const std::uint8_t> bytes)
{
    WindowLayout first;
    const bool whole = LoadWindowLayout(bytes, 1024, 768, first);
    Require(whole == (bytes.size() >= kWindowFileSize));
    Require(first.WindowState >= 0 && first.WindowState <= 2);
    WindowLayout second;
    Require(LoadWindowLayout(WindowLayoutBytes(first), 1024, 768, second));
    // Stricter than the other round trips: the very first save must already give back the same
    // layout. Both loads get the same 1024 by 768, so a difference cannot come from the screen
    // size.
    Require(second == first);
}

void FuzzHistory(std::span<const std::uint8_t> bytes)
{
    InputHistory first;
    const bool whole = AddHistoryEntries(bytes, first);
    Require(whole == (bytes.size() >= kHistoryFileSize));
    if (!whole) {
        // Short input must add nothing at all, so the history is still the empty one it started
        // as, and there is nothing to take round.
        Require(first == InputHistory{});
        return;
    }
    InputHistory second;
    Require(AddHistoryEntries(InputHistoryBytes(first), second));
    InputHistory third;
    Require(AddHistoryEntries(InputHistoryBytes(second), third));
    Require(third == second);
    (void)ClearedHistory(first);
}

void FuzzConversion(std::span<const std::uint8_t> bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    (void)Cp932ToUtf8(text);
    // The first byte is the capacity, 0 to 255, and also stays part of the text.
    const std::size_t capacity = bytes.empty() ? 0 : bytes[0];
    const std::string cut = Utf8ToCp932(text, capacity);
    Require(cut.size() <= capacity);
    // No lead byte may be left without its trail byte.
    for (std::size_t i = 0; i < cut.size();) {
        const auto byte = static_cast<unsigned char>(cut[i]);
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        // A lead byte needs one more byte after it: a cut ending in 0x82 fails at its last index,
        // while 0x82 0xA0 passes and moves `i` by two.
        Require(!lead || i + 1 < cut.size());
        i += lead ? 2 : 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    // No byte selects a target: every check gets the whole input, so a real settings file can
    // serve as a corpus entry unchanged.
    FuzzFormat(bytes);
    FuzzOptions(bytes);
    FuzzWindow(bytes);
    FuzzHistory(bytes);
    FuzzConversion(bytes);
    return 0;
}
