#include "tn15/gfx/font.h"

#include "tn15/gfx/display.h"
#include "tn15/gfx/heap.h"

namespace tn15 {

namespace {

// Renders the whole string into one temporary image, so it reaches the screen in one put.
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
    for (uint16_t i = 0; i < count; ++i) {
        const auto code = static_cast<uint8_t>(text[i]);
        for (uint32_t row = 0; row < 16; ++row) {
            const uint8_t bits = d.font.glyphs[16u * code + row];
            uint8_t* out = pixels + row * width + 8u * i;
            for (uint32_t bit = 0; bit < 8; ++bit) {
                out[bit] = (bits & (0x80u >> bit)) != 0 ? colour : 0;
            }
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
