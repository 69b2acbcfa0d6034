// The pixel painter's canvas: an indexed picture whose palette is built from short hand-chosen
// ramps (a few steps of one material, dark to light), shapes filled at pixel centres, ordered
// dithering between the steps of a ramp, and noise for texture. Everything is integer
// arithmetic, so every compiler and machine paints the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "issue/make/art/art_canvas.h"
#include "tools/pictures/png_io.h"

namespace art {

// A pixel position; as a polygon corner, the top-left corner of that pixel.
struct XY {
    int x = 0, y = 0;
};

// A ramp of one material: palette entries first .. first + steps - 1, dark to light.
struct Tones {
    uint8_t first = 0, steps = 1;
    uint8_t operator[](int step) const;  // clamped to the ramp
};

// Sixteenth steps of a ramp: level 16 * s is step s, levels between dither towards s + 1.
inline constexpr int kLevel = 16;

struct PixelPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::array<uint8_t, 768> palette{};
    int colours = 0;  // palette entries in use (entries below the first colour stay black)
    bool overflow = false;  // a colour was asked for past 256

    // Entries below first_colour are left black and unused.
    PixelPicture(int w, int h, int first_colour = 0);
    uint8_t Get(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void Set(int x, int y, uint8_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t AddColour(uint32_t rgb);  // 0xRRGGBB
    Tones AddRamp(std::initializer_list<uint32_t> rgb);
};

// 4 x 4 ordered-dither threshold of a pixel, 0-15.
int Bayer(int x, int y);
// The ramp's colour for a level in sixteenths of a step, dithered by the pixel's place.
uint8_t Shade(Tones ramp, int level, int x, int y);

// Masks of shapes, sampled at pixel centres (crisp edges, no blending).
void FillPolygon(Mask& mask, std::span<const XY> corners);  // even-odd rule
void FillBox(Mask& mask, int x1, int y1, int x2, int y2);  // inclusive corners
// Pixels whose centres lie in the ellipse centred on the pixel (cx, cy), slightly rounded out
// so that small discs do not come out as diamonds.
void FillDisc(Mask& mask, int cx, int cy, int rx, int ry);
// A one-pixel line between two pixels, both ends included.
void DrawLine(Mask& mask, XY a, XY b);
// A line drawn with a round pen `width` pixels across.
void DrawThick(Mask& mask, XY a, XY b, int width);
// Every pixel beside a set one (4 neighbours), not itself set: a one-pixel outline.
Mask Rim(const Mask& mask);
Mask Grown4(const Mask& mask);

void PaintMask(PixelPicture& picture, const Mask& mask, uint8_t colour);
// Sets every pixel of the mask to colour(x, y).
template <typename ColourAt>
void PaintMaskWith(PixelPicture& picture, const Mask& mask, ColourAt colour) {
    for (int y = 0; y < mask.height && y < picture.height; ++y)
        for (int x = 0; x < mask.width && x < picture.width; ++x)
            if (mask.bits[static_cast<std::size_t>(y) * mask.width + x]) picture.Set(x, y, colour(x, y));
}
void FillRect(PixelPicture& picture, int x1, int y1, int x2, int y2, uint8_t colour);  // inclusive
// A small drawing given as rows of text, its top-left at (x, y): '#' pixels take the colour,
// every other character leaves the picture as it is.
void Stamp(PixelPicture& picture, std::initializer_list<const char*> rows, int x, int y, uint8_t colour);

// A repeatable hash of a lattice point.
uint32_t Hash(int x, int y, uint32_t seed);
// Smooth value noise, 0-255, with a lattice cell of `cell` pixels.
int Noise(int x, int y, int cell, uint32_t seed);
// Octaves of noise, each half the cell of the one before and half the weight; 0-255.
int Fractal(int x, int y, int cell, int octaves, uint32_t seed);
int SquareRoot(int64_t value);  // rounded down
int Distance(int dx, int dy);

// A repeatable generator for scattering things (stars, stones, leaves). Draw once a statement or
// declarator: two draws among one call's arguments come in the order the compiler picks.
struct Dice {
    uint32_t state;
    explicit Dice(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    uint32_t Next();
    int Between(int low, int high);  // inclusive
};

IndexedImage ToIndexed(const PixelPicture& picture);

}  // namespace art
