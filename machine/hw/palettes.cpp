// The DAC contents the video BIOS loads at a mode set.
#include "machine/hw/palettes.h"

namespace pc {

namespace {

void Put(std::array<uint8_t, 768>& dac, int index, uint8_t r, uint8_t g, uint8_t b) {
    dac[index * 3] = r;
    dac[index * 3 + 1] = g;
    dac[index * 3 + 2] = b;
}

// The 24 hues of one brightness group, from blue over red and green back to blue; levels
// runs from the group's low to its high component value.
void PutHueRing(std::array<uint8_t, 768>& dac, int first, const std::array<uint8_t, 5>& levels) {
    static constexpr uint8_t kRing[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
    for (int i = 0; i < 24; ++i)
        Put(dac, first + i, levels[kRing[i][0]], levels[kRing[i][1]], levels[kRing[i][2]]);
}

}  // namespace

std::array<uint8_t, 768> DefaultVgaPalette() {
    std::array<uint8_t, 768> dac{};
    static constexpr uint8_t kCga[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 16; ++i) Put(dac, i, kCga[i][0], kCga[i][1], kCga[i][2]);
    static constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) Put(dac, 16 + i, kGreys[i], kGreys[i], kGreys[i]);
    static constexpr std::array<uint8_t, 5> kGroups[9] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    for (int g = 0; g < 9; ++g) PutHueRing(dac, 32 + g * 24, kGroups[g]);
    return dac;
}

std::array<uint8_t, 768> DefaultTextPalette() {
    // The text modes load the 64 colours of the EGA in their bit layout (rgbRGB); the attribute
    // controller maps the 16 text colours onto them.
    std::array<uint8_t, 768> dac = DefaultVgaPalette();
    for (int i = 0; i < 64; ++i) {
        auto level = [i](int high_bit, int low_bit) {
            return static_cast<uint8_t>(((i >> high_bit) & 1) * 42 + ((i >> low_bit) & 1) * 21);
        };
        Put(dac, i, level(2, 5), level(1, 4), level(0, 3));
    }
    return dac;
}

}  // namespace pc
