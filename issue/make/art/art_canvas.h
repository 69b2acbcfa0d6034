// Drawing helpers of the art generators: one-bit masks built from shapes, and an indexed canvas
// they are painted on. Shapes are sampled at pixel centres, so edges come out crisp (no blending,
// which an indexed palette could not show anyway).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace art {

struct Point {
    double x = 0, y = 0;
};

struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> bits;

    Mask() = default;
    Mask(int w, int h) : width(w), height(h), bits(static_cast<std::size_t>(w) * h, 0) {}
    bool Get(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && bits[y * width + x] != 0;
    }
    void Set(int x, int y, bool on = true) {
        if (x >= 0 && y >= 0 && x < width && y < height) bits[y * width + x] = on ? 1 : 0;
    }
    bool Empty() const;
};

void FillRect(Mask& mask, int x1, int y1, int x2, int y2);  // inclusive corners
// Where the line at height `y` crosses the polygon's edges, left to right (pairs of them enclose
// the inside by the even-odd rule).
void PolygonCrossings(std::span<const Point> corners, double y, std::vector<double>& crossings);
// Even-odd rule over the polygon's edges.
void FillPolygon(Mask& mask, std::span<const Point> corners);
void FillEllipse(Mask& mask, double cx, double cy, double rx, double ry);
// The part of the ring between the two radii whose angle (degrees, 0 = right, 90 = down) lies
// from `from_deg` to `to_deg` going clockwise on the screen.
void FillArc(Mask& mask, double cx, double cy, double r_outer, double r_inner, double from_deg,
             double to_deg);
// A line with round ends.
void StrokeLine(Mask& mask, Point a, Point b, double width);

Mask Grown(const Mask& mask);  // every pixel next to a set one (8 neighbours) set too
Mask Moved(const Mask& mask, int dx, int dy);
Mask Without(const Mask& mask, const Mask& cut);
Mask Joined(const Mask& a, const Mask& b);
Mask Intersected(const Mask& a, const Mask& b);
Mask FlippedVertically(const Mask& mask);

struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    Canvas() = default;
    Canvas(int w, int h, uint8_t colour = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, colour) {}
    uint8_t Get(int x, int y) const { return pixels[y * width + x]; }
    void Set(int x, int y, uint8_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * width + x] = colour;
    }
};

void Fill(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour);  // inclusive, clipped
// Sets every pixel of the mask, placed with its corner at (x, y), to colour(px, py) of the
// canvas position.
template <typename ColourAt>
void Paint(Canvas& canvas, const Mask& mask, int x, int y, ColourAt colour) {
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx)
            if (mask.bits[my * mask.width + mx]) canvas.Set(x + mx, y + my, colour(x + mx, y + my));
}
void PaintSolid(Canvas& canvas, const Mask& mask, int x, int y, uint8_t colour);
void Blit(Canvas& target, const Canvas& source, int x, int y);

// Ordered (4 x 4 Bayer) threshold of a pixel, 0 <= t < 1, for dithered gradients.
double BayerThreshold(int x, int y);
// Smooth value noise in 0..1 with a cell of `cell` pixels; the same seed gives the same field.
double ValueNoise(double x, double y, double cell, uint32_t seed);

}  // namespace art
