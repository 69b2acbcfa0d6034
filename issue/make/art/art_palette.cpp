/*
 * Lays colour ramps into the free entries of a palette and picks shades from them by index, by
 * nearest position or by dithering. The picks all end in operator[], whose clamp needs a ramp with
 * at least one entry. Reserve doesn't look at what is taken, so it has to run before AddRamp or it
 * repaints a ramp's entries.
 */
#include "issue/make/art/art_palette.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "issue/make/art/art_canvas.h"

namespace art {

uint8_t Ramp::operator[](int i) const { return entries[std::clamp(i, 0, Size() - 1)]; }

uint8_t Ramp::At(double t) const {
    return (*this)[static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * (Size() - 1)))];
}

uint8_t Ramp::Dithered(double t, int x, int y) const {
    const double position = std::clamp(t, 0.0, 1.0) * (Size() - 1);
    const int low = static_cast<int>(std::floor(position));
    // Position 2.25 shows shade 3 on 4 of every 16 pixels and shade 2 on the rest.
    return (*this)[position - low > BayerThreshold(x, y) ? low + 1 : low];
}

void PaletteBuilder::Reserve(int first, int last, Rgb6 colour) {
    for (int i = first; i <= last; ++i) {
        colours[i] = colour;
        taken[i] = true;
    }
}

Ramp PaletteBuilder::AddRamp(int count, std::initializer_list<Rgb6> stops) {
    Ramp ramp;
    const std::vector<Rgb6> points(stops);
    int entry = 0;
    for (int k = 0; k < count; ++k) {
        while (entry < 256 && taken[entry]) ++entry;
        if (entry == 256) throw std::length_error("palette full");
        const double t = count > 1 ? double(k) / (count - 1) * (points.size() - 1) : 0;
        // Capping the segment lets the last entry hit the last stop: 5 entries over 3 stops reach
        // t = 2 at k = 4, hence segment 1 with f = 1. With a single stop, size() - 2 wraps to a
        // huge value and t keeps the segment at 0.
        const std::size_t seg = std::min(static_cast<std::size_t>(t), points.size() - 2);
        const double f = points.size() > 1 ? t - seg : 0;
        const Rgb6 a = points[seg], b = points.size() > 1 ? points[seg + 1] : a;
        auto mix = [f](uint8_t p, uint8_t q) {
            return static_cast<uint8_t>(std::lround(p + (q - p) * f));
        };
        colours[entry] = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
        taken[entry] = true;
        ramp.entries.push_back(static_cast<uint8_t>(entry));
    }
    return ramp;
}

}  // namespace art
