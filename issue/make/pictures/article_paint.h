// How the article pictures are shaded: ramps with in-between steps mixed from a few key
// colours, shapes shaded with the error carried from pixel to pixel (no grid of dots on a smooth
// surface), and the stair steps of an edge eased with an in-between colour of the palette, as a
// painter smooths them by hand. Integer arithmetic only, so every build paints the same bytes.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "issue/make/pictures/pixel_canvas.h"

namespace art {

// A ramp of one material given by key colours (dark to light) with `per_key` palette steps from
// one key to the next. Levels are in sixteenths of a key step, as for Tones.
struct Ramp {
    Tones fine;
    int per_key = 1;
    uint8_t operator[](int key) const { return fine[key * per_key]; }
    int Keys() const { return (fine.steps - 1) / per_key + 1; }
};

Ramp AddFineRamp(PixelPicture& picture, int per_key, std::initializer_list<uint32_t> keys);

// The ramp's colour for a level (sixteenths of a key step), dithered by a scattered threshold.
uint8_t Shade(Ramp ramp, int level, int x, int y);

// Paints the mask's pixels with levels[y * width + x], the error of each pixel carried on to
// its neighbours inside the mask.
void Diffuse(PixelPicture& picture, const Mask& mask, Ramp ramp, const std::vector<int>& levels);

template <typename LevelAt>
void ShadeMask(PixelPicture& picture, const Mask& mask, Ramp ramp, LevelAt level) {
    std::vector<int> levels(static_cast<std::size_t>(picture.width) * picture.height, 0);
    for (int y = 0; y < picture.height && y < mask.height; ++y)
        for (int x = 0; x < picture.width && x < mask.width; ++x)
            if (mask.Get(x, y)) levels[static_cast<std::size_t>(y) * picture.width + x] = level(x, y);
    Diffuse(picture, mask, ramp, levels);
}

Mask Everything(const PixelPicture& picture);
Mask Box(const PixelPicture& picture, int x1, int y1, int x2, int y2);  // inclusive corners
Mask Disc(const PixelPicture& picture, int cx, int cy, int rx, int ry);
Mask Polygon(const PixelPicture& picture, std::initializer_list<XY> corners);

// The palette entry in use nearest to a colour (0xRRGGBB).
uint8_t Nearest(const PixelPicture& picture, uint32_t rgb);
uint32_t ColourOf(const PixelPicture& picture, uint8_t index);
// A mix of two colours, `weight` sixteenths of the second, as the nearest palette entry when
// that lies between them; otherwise the first.
uint8_t Mix(const PixelPicture& picture, uint8_t a, uint8_t b, int weight);

// Eases the shape's stair steps: each pixel outside it in a step's inner corner takes a colour
// between its own and the shape's.
void SoftenEdges(PixelPicture& picture, const Mask& shape);

// A shadow falling on what is already painted: every pixel of the mask darkened to the nearest
// palette colour `depth` sixteenths of the way to black, with a softer rim.
void CastShadow(PixelPicture& picture, const Mask& mask, int depth);

}  // namespace art

namespace art {

// Where each row of a shape begins and ends (left > right on an empty row), for shading a
// shape as a rounded body lit from one side.
struct Spans {
    std::vector<int> left, right;
};
Spans RowSpans(const Mask& shape);
// Across a row of the shape: -16 at its left edge, 16 at its right edge.
int Across(const Spans& spans, int x, int y);

}  // namespace art

namespace art {

// Light falling on what is already painted: each pixel of the mask takes the palette colour
// nearest to its own plus `strength(x, y)` 256ths of the light's colour, scattered a little so
// that a smooth fall-off does not band.
template <typename StrengthAt>
void AddLight(PixelPicture& picture, const Mask& mask, uint32_t light, StrengthAt strength);
uint8_t Lit(const PixelPicture& picture, uint8_t colour, uint32_t light, int strength);

template <typename StrengthAt>
void AddLight(PixelPicture& picture, const Mask& mask, uint32_t light, StrengthAt strength) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (mask.Get(x, y)) {
                const int s = strength(x, y);
                if (s <= 0) continue;
                const int jitter = static_cast<int>(Hash(x, y, 0x11647u) % 17) - 8;
                picture.Set(x, y, Lit(picture, picture.Get(x, y), light, s + jitter * s / 64));
            }
}

}  // namespace art

namespace art {

// A threshold 0-15 for hand-scattered dots: the same for a pixel every time, with no lattice.
int Scatter(int x, int y);

}  // namespace art

namespace art {

// A candle flame with its foot at (x, y), five rows high, from the first three keys of a ramp.
void Flame(PixelPicture& picture, int x, int y, Ramp flame);

}  // namespace art

namespace art {

// Printing in capitals three pixels wide and five high, four pixels to the letter, Hungarian
// accents in the row above; each letter `rise` tenths of a pixel higher than the one before,
// for a line on a tilted page.
void Print(PixelPicture& picture, std::string_view text, int x, int y, uint8_t colour, int rise = 0);

}  // namespace art
