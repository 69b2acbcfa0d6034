// The graphics edition's settings and its ten bookmarks, kept in TN15.CFG (75 raw bytes).
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"

namespace tn15 {

struct Rgb {
    uint8_t red = 0;  // 6-bit DAC components, 0-63
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct Bookmark {
    uint8_t item = 0;  // content-table item; 0 = empty
    int32_t line = 0;  // top line of the reader when it was set
};

constexpr uint8_t kFontCount = 6;  // TNCHARS0.DAT ... TNCHARS5.DAT
constexpr uint8_t kBookmarkCount = 10;
constexpr uint32_t kConfigFileBytes = 75;
// What ApplyDefaultSettings sets (also the colours of the exported issue): the menu background
// and selection bar, the title ink (palette entry 254) and the body text (255).
constexpr Rgb kDefaultMenuBackground{10, 0, 10};
constexpr Rgb kDefaultSelectionBar{40, 0, 25};
constexpr std::array<Rgb, 2> kDefaultInkColours{Rgb{60, 50, 20}, Rgb{20, 35, 55}};
constexpr uint8_t kDefaultFontNumber = 2;

struct Settings {
    uint8_t font_number = 2;                          // FontNumber: TNCHARSn.DAT, n < kFontCount
    std::array<uint8_t, 3> channel_order{1, 2, 3};    // ChannelOrder for DAC red, green, blue
    std::array<Rgb, 5> menu_colours{};                // MenuColours: 1 background, 2 selection bar
    std::array<Rgb, 2> ink_colours{};                 // InkColours: palette entries 254, 255
    std::array<Bookmark, kBookmarkCount> bookmarks{}; // BookmarkTable, bookmark n at [n - 1]
};

struct Tn15State;

// True when TN15.CFG was opened and held all 75 bytes; otherwise the settings stay untouched.
bool LoadSettings(Machine& m, Settings& settings);
void ApplyDefaultSettings(Settings& settings);
// Carries palette entries 254 and 255 into InkColours, then writes the file; failures are silent.
void SaveSettings(Machine& m, Tn15State& state);

// The file form, for tests and tools.
std::array<uint8_t, kConfigFileBytes> EncodeSettings(const Settings& settings);
Settings DecodeSettings(const std::array<uint8_t, kConfigFileBytes>& bytes);

}  // namespace tn15
