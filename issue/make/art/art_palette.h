// Palettes of indexed art: colour ramps laid into the free entries of a 256-colour palette
// around the entries whose meaning the programs fix.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace art {

struct Rgb6 {
    uint8_t r = 0, g = 0, b = 0;  // DAC values 0-63
};

// A run of palette entries from dark to light (not necessarily adjacent entries).
struct Ramp {
    std::vector<uint8_t> entries;

    int Size() const { return static_cast<int>(entries.size()); }
    uint8_t operator[](int i) const;  // clamped to the ramp
    // The nearest shade for 0 <= t <= 1.
    uint8_t At(double t) const;
    // t between two shades, ordered-dithered by the pixel position.
    uint8_t Dithered(double t, int x, int y) const;
};

struct PaletteBuilder {
    std::array<Rgb6, 256> colours{};
    std::array<bool, 256> taken{};

    // Entries the program writes or gives a meaning: they hold `colour` and no ramp uses them.
    void Reserve(int first, int last, Rgb6 colour);
    void Reserve(int entry, Rgb6 colour) { Reserve(entry, entry, colour); }
    // `count` free entries, the colour running piecewise linearly through the stops. Throws
    // std::length_error when the palette is full.
    Ramp AddRamp(int count, std::initializer_list<Rgb6> stops);
};

}  // namespace art
