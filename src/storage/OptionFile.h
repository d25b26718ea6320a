#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "types/DateFormatOptions.h"

namespace zenkaru {

inline constexpr std::size_t kOptionFileSize = 332;
// The capacities of the texts, in code page 932 bytes: the three start-up paths and the mark.
inline constexpr int kOptionPathCapacity = 100;
inline constexpr int kOptionMarkCapacity = 10;

// The options of the options dialog, named after its controls. Default member values are the
// defaults a missing option file leaves.
struct OptionSettings
{
    bool ckboxSetFmtFile = false;
    std::string editSetFmtFile;
    bool ckboxSetOldFolder = false;
    std::string editSetOldFolder;
    bool ckboxSetNewFolder = false;
    std::string editSetNewFolder;
    bool ckboxSetWindow = false;
    bool ckboxHistory = false;

    // The pieces of the user date format.
    DateFormatOptions dateFormat;

    bool operator==(const OptionSettings&) const = default;
};

// Mode 0 loads `path` over the defaults into `settings` (true only when all 332 bytes were read;
// a short file overlays what it had). Mode 1 saves `settings`. Never throws.
bool ReadWriteOptionFile(const std::string& path, int mode, OptionSettings& settings);

// The load of mode 0 from bytes in memory.
bool LoadOptionSettings(std::span<const std::uint8_t> bytes, OptionSettings& settings);
// The record that mode 1 writes.
std::array<std::uint8_t, kOptionFileSize> OptionSettingsBytes(const OptionSettings& settings);

} // namespace zenkaru
