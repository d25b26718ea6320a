#pragma once

#include "engine/ConversionSettings.h"

#include <string>

namespace zenkaru {

inline constexpr std::size_t kFormatFileSize = 688;

// Mode 0 loads `path` over the initial values into `settings` (true only when all 688 bytes
// were read; a short file overlays what it had). Mode 1 saves `settings`. Never throws.
bool ReadWriteFormatFile(const std::string& path, int mode, ConversionSettings& settings);

} // namespace zenkaru
