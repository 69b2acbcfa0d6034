// Drawing helpers of the true-colour painter (the scenes all paint on the pixel canvas):
// a true-colour canvas, shapes with antialiased edges (coverage from four sub-rows and exact
// spans) and noise for textures. The painter's output is quantized by the pack build.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "tools/art/art_canvas.h"
#include "tools/pictures/png_io.h"

namespace art {

struct Colour {
    double r = 0, g = 0, b = 0;  // 0-1
};
Colour Mix(Colour a, Colour b, double t);
Colour Scale(Colour c, double k);
Colour Add(Colour a, Colour b);
// 0xRRGGBB
constexpr Colour Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}
// The colour at t along evenly spaced stops.
Colour Gradient(std::span<const Colour> stops, double t);

struct Picture {
    int width = 0, height = 0;
    std::vector<Colour> pixels;

    Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
    Colour& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Colour& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void Blend(int x, int y, Colour c, double alpha);  // clipped
};

// How much of each pixel a shape covers, 0-1.
struct Coverage {
    int width = 0, height = 0;
    std::vector<float> amount;

    Coverage(int w, int h) : width(w), height(h), amount(static_cast<std::size_t>(w) * h, 0.f) {}
    float Get(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? amount[y * width + x] : 0.f;
    }
};

void AddPolygon(Coverage& cover, std::span<const Point> corners);
void AddEllipse(Coverage& cover, double cx, double cy, double rx, double ry);
// A polyline of the given width (round joins approximated by the segments' overlap).
void AddStroke(Coverage& cover, std::span<const Point> points, double width);

// Pixels under the coverage take colour(x, y), blended by the coverage.
void Composite(Picture& picture, const Coverage& cover, const std::function<Colour(int, int)>& colour);
void CompositeSolid(Picture& picture, const Coverage& cover, Colour colour);
// A soft round light added to the picture (additive, falling off with the square).
void Glow(Picture& picture, double cx, double cy, double radius, Colour colour);

// Fractal noise in 0-1: `octaves` of value noise, each half the cell of the one before.
double Fbm(double x, double y, double cell, int octaves, uint32_t seed);

// A deterministic generator for scattering things (stars, stones).
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    double Next();  // 0-1
    double Between(double low, double high) { return low + (high - low) * Next(); }
};

RgbaImage ToRgba(const Picture& picture);

}  // namespace art
