#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zenkaru {

inline constexpr std::size_t kWindowFileSize = 28;
inline constexpr int kDefaultWindowWidth = 764;
inline constexpr int kDefaultWindowHeight = 710;

// The main window's state, position and size and the widths of two of its lists, in pixels.
struct WindowLayout
{
    int WindowState = 0; // 0 normal, 1 minimised, 2 maximised
    int Top = 0;
    int Left = 0;
    int Height = kDefaultWindowHeight;
    int Width = kDefaultWindowWidth;
    int lstvOldWidth = 300;
    int lstvNewWidth = 200;

    bool operator==(const WindowLayout&) const = default;
};

// A default-sized window in the middle of a screen of the given size; on a screen smaller than
// the window the position is negative, the half pixel dropped toward zero.
WindowLayout DefaultWindowLayout(int screenWidth, int screenHeight);

// Mode 0 sets `layout` to the default for the screen and then, only when `optionOn`, reads the
// file over it; false only when the option is on and the file could not be read whole (a short
// file overlays what it had). Mode 1 saves `layout` (the caller saves only while the option is
// on). Never throws.
bool ReadWriteWindowFile(const std::string& path, int mode, WindowLayout& layout, bool optionOn, int screenWidth,
                         int screenHeight);

// The load of mode 0, option on, from bytes in memory. A state byte above 2 loads as 0.
bool LoadWindowLayout(std::span<const std::uint8_t> bytes, int screenWidth, int screenHeight, WindowLayout& layout);
// The record that mode 1 writes.
std::array<std::uint8_t, kWindowFileSize> WindowLayoutBytes(const WindowLayout& layout);

} // namespace zenkaru
