// The banked VESA driver: mode set, display start, retrace, DAC and the rectangle primitives that
// every graphics screen rests on. No clipping: callers keep coordinates on the screen.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"

namespace tn15 {

// A ScreenImage is a block of 4 + width x height bytes: width word, height word (little-endian),
// then the rows top to bottom without padding. Whoever allocates one owns it.
constexpr uint32_t kImageHeaderBytes = 4;
uint16_t ImageWidth(const uint8_t* image);
uint16_t ImageHeight(const uint8_t* image);
void SetImageSize(uint8_t* image, uint16_t width, uint16_t height);
inline uint8_t* ImagePixels(uint8_t* image) { return image + kImageHeaderBytes; }
inline const uint8_t* ImagePixels(const uint8_t* image) { return image + kImageHeaderBytes; }

struct VesaDriver {
    uint16_t granularity_kb = 64;
    uint16_t bytes_per_line = 640;
    std::array<uint16_t, 256> bank_position{};  // window position of each 64 KB bank
    uint16_t current_bank = 0;                  // the bank last selected into window A
    uint16_t draw_origin_y = 0;                 // DrawOriginY: 0 or 400, the page drawn on
};

// 0 when the mode is set, -1 when the VBE is missing, foreign or refuses the mode.
int16_t SetVesaMode(Machine& m, VesaDriver& vesa, uint16_t mode, bool clear);
void RestoreTextMode(Machine& m);
void SetDisplayStart(Machine& m, uint16_t x, uint16_t y);
void WaitRetrace(Machine& m);
void SetDacEntry(Machine& m, uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

void PutImage(Machine& m, VesaDriver& vesa, uint16_t x, uint16_t y, const uint8_t* image);
void PutImageTransparent(Machine& m, VesaDriver& vesa, uint16_t x, uint16_t y,
                         const uint8_t* image);
// `image` must hold at least ImageSize(x1, y1, x2, y2) bytes.
void GetImage(Machine& m, VesaDriver& vesa, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
              uint8_t* image);
uint32_t ImageSize(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void FillBox(Machine& m, VesaDriver& vesa, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
             uint8_t colour);

// The page not being drawn on: 400 - DrawOriginY.
inline void FlipDrawOrigin(VesaDriver& vesa) { vesa.draw_origin_y = 400 - vesa.draw_origin_y; }

}  // namespace tn15
