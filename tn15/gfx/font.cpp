#include "tn15/gfx/font.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "tn15/gfx/display.h"
#include "tn15/gfx/heap.h"

namespace tn15 {

namespace {

// A glyph row's eight pixels, the leftmost from its top bit: 0xFF where the bit is set.
constexpr std::array<std::array<uint8_t, 8>, 256> kGlyphRowMask = [] {
    std::array<std::array<uint8_t, 8>, 256> masks{};
    for (uint32_t bits = 0; bits < 256; ++bits)
        for (uint32_t bit = 0; bit < 8; ++bit) masks[bits][bit] = (bits & (0x80u >> bit)) != 0 ? 0xFF : 0;
    return masks;
}();

// Renders the whole string into one temporary image, so it reaches the screen in one put. Each
// glyph row is eight bytes of its mask and the colour.
void DrawTextImage(Machine& m, Display& d, uint16_t x, uint16_t y, std::string_view text,
                   uint8_t colour, bool transparent) {
    if (text.empty()) return;
    if (text.size() > 255) text = text.substr(0, 255);
    const auto count = static_cast<uint16_t>(text.size());
    const auto width = static_cast<uint16_t>(8 * count);
    const auto size_bytes = static_cast<uint16_t>(kImageHeaderBytes + 128u * count);
    uint8_t* image = GetMemChecked(m, size_bytes);
    SetImageSize(image, width, 16);
    uint8_t* pixels = ImagePixels(image);
    const uint64_t colour_bytes = colour * 0x0101010101010101ull;
    for (uint16_t i = 0; i < count; ++i) {
        const auto code = static_cast<uint8_t>(text[i]);
        for (uint32_t row = 0; row < 16; ++row) {
            uint64_t row_pixels = 0;
            std::memcpy(&row_pixels, kGlyphRowMask[d.font.glyphs[16u * code + row]].data(), 8);
            row_pixels &= colour_bytes;
            std::memcpy(pixels + row * width + 8u * i, &row_pixels, 8);
        }
    }
    if (transparent) {
        PutImageTransparent(m, d.vesa, x, y, image);
    } else {
        PutImage(m, d.vesa, x, y, image);
    }
    FreeMem(m, image, size_bytes);
}

}  // namespace

void DrawText(Machine& m, Display& d, uint16_t x, uint16_t y, std::string_view text,
              uint8_t colour) {
    DrawTextImage(m, d, x, y, text, colour, false);
}

void DrawTextTransparent(Machine& m, Display& d, uint16_t x, uint16_t y, std::string_view text,
                         uint8_t colour) {
    DrawTextImage(m, d, x, y, text, colour, true);
}

}  // namespace tn15
