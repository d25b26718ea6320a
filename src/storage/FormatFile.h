#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "types/ConversionSettings.h"

namespace zenkaru {

inline constexpr std::size_t kFormatFileSize = 688;

// Mode 0 loads `path` over the initial values into `settings` (true only when all 688 bytes
// were read; a short file overlays what it had). Mode 1 saves `settings`. Never throws.
bool ReadWriteFormatFile(const std::string& path, int mode, ConversionSettings& settings);

// The load of mode 0 from bytes in memory: the initial values overlaid by the first 688 bytes,
// true when there were 688.
bool LoadConversionSettings(std::span<const std::uint8_t> bytes, ConversionSettings& settings);
// The record that mode 1 writes.
std::array<std::uint8_t, kFormatFileSize> ConversionSettingsBytes(const ConversionSettings& settings);

// A text that the file can't hold as given: a character outside code page 932 (written as its best
// fit or "?"), or more bytes than its field's capacity (cut there).
struct FormatTextLoss
{
    std::string ConversionSettings::*member;
    std::size_t capacity;
    bool replaced;
    bool cut;
};
std::vector<FormatTextLoss> FormatFileTextLosses(const ConversionSettings& settings);

} // namespace zenkaru
