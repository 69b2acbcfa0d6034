// The painter's true-colour canvas: a scene is painted in full colour, with shapes whose edges
// are blended against what lies behind them (each pixel sampled 4 x 4 times), and only then
// reduced to its palette: the ramps the scene chose for its materials, each a run of evenly
// spaced colours from dark to light. The reduction diffuses each pixel's error onto the pixels
// after it, so gradients come out as the fine irregular stipple a painter works in by hand
// instead of a grid. Everything is integer arithmetic, so every compiler paints the same bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "issue/make/art/art_canvas.h"
#include "issue/make/pictures/pixel_canvas.h"
#include "tools/pictures/png_io.h"

namespace art {

// A colour in sixteenths of a unit per channel (0-4080), so that smooth gradients keep their
// fractions until the reduction.
struct Rgb {
    int r = 0, g = 0, b = 0;
};
inline constexpr int kFull = 255 * 16;
Rgb FromHex(uint32_t rgb);
// t = 0 gives a, 256 gives b.
Rgb Mix(Rgb a, Rgb b, int t);
// Each channel times `percent` / 100 (light falling off, or above 100 a highlight), clamped.
Rgb Lit(Rgb c, int percent);

// A material's colours dark to light. Levels count sixteenths of the step between two keys (as
// on the pixel canvas), and between keys the colour is interpolated.
struct Shades {
    std::vector<Rgb> keys;
    Rgb At(int level) const;  // clamped to the ramp
    Rgb operator[](int key) const;
    int Top() const { return (static_cast<int>(keys.size()) - 1) * kLevel; }
};

// Coverage of a pixel by a shape, 0 (outside) to 256 (inside).
inline constexpr int kCovered = 256;
// Shapes are drawn on a mask kSub times finer and averaged down.
inline constexpr int kSub = 4;
struct Cover {
    int width = 0, height = 0;
    std::vector<uint16_t> alpha;
    Cover() = default;
    Cover(int w, int h) : width(w), height(h), alpha(static_cast<std::size_t>(w) * h, 0) {}
    int Get(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? alpha[static_cast<std::size_t>(y) * width + x] : 0;
    }
    void Set(int x, int y, int a) {
        if (x >= 0 && y >= 0 && x < width && y < height) alpha[static_cast<std::size_t>(y) * width + x] = static_cast<uint16_t>(a);
    }
};

// The mask averaged down by `sub` in each direction.
Cover Downsampled(const Mask& fine, int sub = kSub);
// A crisp mask as full or no coverage.
Cover FromMask(const Mask& mask);
// Shapes on a fine mask of `width` x `height` pixels: `draw(fine, kSub)` draws them at kSub times
// the size (pixel corners times kSub).
template <typename Draw>
Cover Covered(int width, int height, Draw draw) {
    Mask fine(width * kSub, height * kSub);
    draw(fine, kSub);
    return Downsampled(fine);
}
// A polygon with corners in pixels (as on the pixel canvas) and one in sixteenths of a pixel.
Cover CoverPolygon(int width, int height, std::span<const XY> corners);
Cover CoverPolygon16(int width, int height, std::span<const XY> corners);
// An ellipse around the point (cx, cy) in sixteenths of a pixel (pixel x's centre is 16 x + 8).
Cover CoverEllipse16(int width, int height, int cx, int cy, int rx, int ry);
// A point of a curve in sixteenths of a pixel, with the curve's half thickness there.
struct Knot {
    int x = 0, y = 0, r = 0;
};
// A smooth curve (Catmull-Rom) through the knots, `steps` points a span, ends included; its
// thickness interpolated along it.
std::vector<Knot> Spline(std::span<const Knot> knots, bool closed, int steps = 12);
// A closed outline smoothed through its corners (sixteenths of a pixel).
Cover CoverSmooth16(int width, int height, std::span<const XY> corners);
// A tube swept along the smooth curve through the knots: limbs, necks, tails.
Cover CoverSwept16(int width, int height, std::span<const Knot> knots);
Cover Union(const Cover& a, const Cover& b);
Cover Minus(const Cover& a, const Cover& b);  // a where b does not cover
Cover Shifted(const Cover& c, int dx, int dy);
// Coverage blurred with a box `radius` pixels out (twice: soft shadows and glows).
Cover Softened(const Cover& c, int radius);
// Pixels that are mostly covered.
Mask Solid(const Cover& c, int threshold = kCovered / 2);

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    std::vector<uint32_t> palette;  // 0xRRGGBB, the colours the reduction may use

    RgbPicture(int w, int h);
    Rgb Get(int x, int y) const {
        x = x < 0 ? 0 : x >= width ? width - 1 : x;
        y = y < 0 ? 0 : y >= height ? height - 1 : y;
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
    void Set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y) * width + x] = c;
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // `alpha` of 256 sets the colour, less lets what is there show through.
    void Blend(int x, int y, Rgb c, int alpha);
    // The ramp's keys, with `colours` palette entries spread evenly along it (at least its keys).
    Shades AddRamp(std::initializer_list<uint32_t> keys, int colours);
    Rgb AddColour(uint32_t rgb);
};

// Paints colour(x, y) over every pixel the shape covers, blended at its edges.
template <typename ColourAt>
void PaintCover(RgbPicture& picture, const Cover& cover, ColourAt colour) {
    for (int y = 0; y < cover.height && y < picture.height; ++y)
        for (int x = 0; x < cover.width && x < picture.width; ++x)
            if (const int a = cover.alpha[static_cast<std::size_t>(y) * cover.width + x]) picture.Blend(x, y, colour(x, y), a);
}
void PaintCoverSolid(RgbPicture& picture, const Cover& cover, Rgb colour);
// Darkens what the shape covers by `percent` at full coverage (a cast shadow).
void ShadeCover(RgbPicture& picture, const Cover& cover, int percent);
// Every pixel through colour(x, y, current).
template <typename Filter>
void FilterAll(RgbPicture& picture, Filter filter) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.Set(x, y, filter(x, y, picture.Get(x, y)));
}

// Crisp masks on the true-colour canvas, as on the pixel canvas.
template <typename ColourAt>
void PaintMaskWith(RgbPicture& picture, const Mask& mask, ColourAt colour) {
    for (int y = 0; y < mask.height && y < picture.height; ++y)
        for (int x = 0; x < mask.width && x < picture.width; ++x)
            if (mask.bits[static_cast<std::size_t>(y) * mask.width + x]) picture.Set(x, y, colour(x, y));
}
void PaintMask(RgbPicture& picture, const Mask& mask, Rgb colour);
void FillRect(RgbPicture& picture, int x1, int y1, int x2, int y2, Rgb colour);  // inclusive
void Stamp(RgbPicture& picture, std::initializer_list<const char*> rows, int x, int y, Rgb colour);

// The picture in palette colours: each pixel's nearest palette colour, its error spread
// onto the pixels right and below (rows alternating direction). Entries below first_colour
// stay black and unused; palette colours no pixel took are left out. False when the
// palette has more than `colours` entries.
bool ReduceToPalette(const RgbPicture& picture, int first_colour, int colours, IndexedImage& out);

}  // namespace art
