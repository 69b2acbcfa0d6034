// 8x16 bitmap fonts (the VGA character generator layout) and text drawing in the CWI code page.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "machine/machine.h"

namespace tn15 {

struct Display;

constexpr uint32_t kGlyphTableBytes = 4096;

// 16 bytes per character code, top row first; bit 7 is the leftmost pixel.
struct GlyphTable {
    std::array<uint8_t, kGlyphTableBytes> glyphs{};
    uint8_t height = 16;
};

// Ink in `colour`, background in palette index 0. At most 255 characters, no clipping.
void DrawText(Machine& m, Display& d, uint16_t x, uint16_t y, std::string_view text,
              uint8_t colour);
// Ink in `colour`; the screen keeps its pixels under the background.
void DrawTextTransparent(Machine& m, Display& d, uint16_t x, uint16_t y, std::string_view text,
                         uint8_t colour);

}  // namespace tn15
