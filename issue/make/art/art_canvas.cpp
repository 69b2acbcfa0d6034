/*
 * Rasterises shapes into one-bit masks, combines masks pixel by pixel, paints them on indexed
 * canvases and supplies the dither and noise values used for shading. The ellipse, arc and line
 * fillers scan the whole mask and test each pixel's centre at (x + 0.5, y + 0.5). Mask::Set drops
 * writes outside the mask, so shapes may overhang its edges. The combining functions build a new
 * mask of the first operand's size, so a caller may assign the result over an operand.
 */
#include "issue/make/art/art_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

bool Mask::Empty() const {
    return std::none_of(bits.begin(), bits.end(), [](uint8_t b) { return b != 0; });
}

void FillRect(Mask& mask, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) mask.Set(x, y);
}

void PolygonCrossings(std::span<const Point> corners, double y, std::vector<double>& crossings) {
    crossings.clear();
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = corners[i], b = corners[(i + 1) % n];
        // An end exactly at y counts as above it, so a corner touched by the scan line still
        // leaves the crossings in pairs. Horizontal edges fail both tests, which keeps the divisor
        // below from being zero.
        if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y))
            crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
}

void FillPolygon(Mask& mask, std::span<const Point> corners) {
    if (corners.size() < 3) return;
    std::vector<double> crossings;
    for (int y = 0; y < mask.height; ++y) {
        PolygonCrossings(corners, y + 0.5, crossings);
        // Each pair fills the centres from the left crossing up to, but not including, the right
        // one: crossings 2.5 and 5.5 set x = 2, 3 and 4. Polygons that share an edge therefore
        // don't overlap.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int x = static_cast<int>(std::ceil(crossings[i] - 0.5));
                 x + 0.5 < crossings[i + 1]; ++x)
                mask.Set(x, y);
    }
}

void FillEllipse(Mask& mask, double cx, double cy, double rx, double ry) {
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) mask.Set(x, y);
        }
}

void FillArc(Mask& mask, double cx, double cy, double r_outer, double r_inner, double from_deg,
             double to_deg) {
    // fmod keeps the sign of its first argument, so a turn is added and folded again: from 180 to
    // 80 gives -100, then 260.
    const double span = std::fmod(std::fmod(to_deg - from_deg, 360.0) + 360.0, 360.0);
    // A full turn folds to a span of 0, so it needs its own flag.
    const bool whole = to_deg - from_deg >= 360.0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double r = std::hypot(dx, dy);
            if (r > r_outer || r < r_inner) continue;
            const double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
            const double from_start = std::fmod(std::fmod(angle - from_deg, 360.0) + 360.0, 360.0);
            if (whole || from_start <= span) mask.Set(x, y);
        }
}

void StrokeLine(Mask& mask, Point a, Point b, double width) {
    const double r = width / 2;
    const double lx = b.x - a.x, ly = b.y - a.y;
    const double length2 = lx * lx + ly * ly;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
            // The nearest point on the segment; clamping t to its ends is what rounds them. Equal
            // end points leave t at 0 and draw a dot.
            const double t = length2 > 0 ? std::clamp((px * lx + py * ly) / length2, 0.0, 1.0) : 0;
            if (std::hypot(px - t * lx, py - t * ly) <= r) mask.Set(x, y);
        }
}

Mask Grown(const Mask& mask) {
    // Written to a separate mask, since growing in place would go on to spread the pixels just
    // added.
    Mask out(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = mask.Get(x + dx, y + dy);
            out.Set(x, y, near);
        }
    return out;
}

Mask Moved(const Mask& mask, int dx, int dy) {
    Mask out(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) out.Set(x, y, mask.Get(x - dx, y - dy));
    return out;
}

Mask Without(const Mask& mask, const Mask& cut) {
    Mask out = mask;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (cut.Get(x, y)) out.Set(x, y, false);
    return out;
}

Mask Joined(const Mask& a, const Mask& b) {
    Mask out = a;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (b.Get(x, y)) out.Set(x, y);
    return out;
}

Mask Intersected(const Mask& a, const Mask& b) {
    Mask out(a.width, a.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) out.Set(x, y, a.Get(x, y) && b.Get(x, y));
    return out;
}

Mask FlippedVertically(const Mask& mask) {
    Mask out(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) out.Set(x, y, mask.Get(x, mask.height - 1 - y));
    return out;
}

void Fill(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour) {
    // Clipped here because the loop writes the pixels directly, without the check in Canvas::Set.
    for (int y = std::max(y1, 0); y <= std::min(y2, canvas.height - 1); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, canvas.width - 1); ++x)
            canvas.pixels[y * canvas.width + x] = colour;
}

void PaintSolid(Canvas& canvas, const Mask& mask, int x, int y, uint8_t colour) {
    Paint(canvas, mask, x, y, [colour](int, int) { return colour; });
}

void Blit(Canvas& target, const Canvas& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy)
        for (int sx = 0; sx < source.width; ++sx) target.Set(x + sx, y + sy, source.Get(sx, sy));
}

// The thresholds run from 0.03125 to 0.96875, so a fraction of 0 exceeds none and 0.5 exceeds 8 of
// the 16. The & 3 repeats the tile for negative coordinates too.
double BayerThreshold(int x, int y) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}

namespace {

double Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
                 seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / double(0x1000000);
}

// The slope is 0 at both ends, so neighbouring noise cells meet without a crease.
double Smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double ValueNoise(double x, double y, double cell, uint32_t seed) {
    const double fx = x / cell, fy = y / cell;
    // floor, unlike a plain cast, keeps negative positions in the right cell: -0.3 lies in cell -1
    // at 0.7, not in cell 0.
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = Smooth(fx - ix), ty = Smooth(fy - iy);
    const double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const double c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

}  // namespace art
