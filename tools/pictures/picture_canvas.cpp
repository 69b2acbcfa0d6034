/*
 * Shapes are first gathered as per-pixel amounts in a Coverage, and Composite then blends a colour
 * into the Picture through that mask. Ellipses and strokes are broken down into polygons, so
 * AddPolygon does the antialiasing for them too. Glow skips the mask and adds light to the pixels
 * directly. Colours stay unclamped doubles until ToRgba turns them into bytes.
 */
#include "tools/pictures/picture_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour Scale(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }
Colour Add(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// Needs at least one stop. The index stops at the last but one, so t = 1 still has a right-hand
// neighbour and lands fully on the last stop. With three stops, t = 0.75 gives position 1.5,
// halfway between the second and third.
Colour Gradient(std::span<const Colour> stops, double t) {
    if (stops.size() == 1) return stops[0];
    const double position = std::clamp(t, 0.0, 1.0) * (stops.size() - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(position), stops.size() - 2);
    return Mix(stops[i], stops[i + 1], position - i);
}

// An alpha above 1 is capped, as Mix would otherwise overshoot c.
void Picture::Blend(int x, int y, Colour c, double alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0) return;
    Colour& p = At(x, y);
    p = Mix(p, c, std::min(alpha, 1.0));
}

namespace {

constexpr int kSubRows = 4;

// Adds the span [a, b) of one sub-row, with fractional ends.
void AddSpan(Coverage& cover, int y, double a, double b) {
    // Clipping can leave b equal to the width, one past the last pixel, which is why the
    // right-hand end is tested again before it is written.
    a = std::max(a, 0.0);
    b = std::min(b, static_cast<double>(cover.width));
    if (b <= a || y < 0 || y >= cover.height) return;
    const double weight = 1.0 / kSubRows;
    float* row = &cover.amount[static_cast<std::size_t>(y) * cover.width];
    const int ia = static_cast<int>(std::floor(a)), ib = static_cast<int>(std::floor(b));
    if (ia == ib) {
        row[ia] += static_cast<float>((b - a) * weight);
        return;
    }
    // With a = 1.5 and b = 3.25, pixel 1 gets 0.5, pixel 2 gets 1 and pixel 3 gets 0.25, each
    // times the quarter weight of a sub-row.
    row[ia] += static_cast<float>((ia + 1 - a) * weight);
    for (int x = ia + 1; x < ib && x < cover.width; ++x) row[x] += static_cast<float>(weight);
    if (ib < cover.width) row[ib] += static_cast<float>((b - ib) * weight);
}

}  // namespace

void AddPolygon(Coverage& cover, std::span<const Point> corners) {
    if (corners.size() < 3) return;
    double top = corners[0].y, bottom = corners[0].y;
    for (const Point& p : corners) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int y1 = std::max(0, static_cast<int>(std::floor(top)));
    const int y2 = std::min(cover.height - 1, static_cast<int>(std::ceil(bottom)));
    // One scratch row collects the four sub-rows of this polygon before they are merged into the
    // cover.
    Coverage shape(cover.width, 1);
    std::vector<double> crossings;
    for (int y = y1; y <= y2; ++y) {
        std::fill(shape.amount.begin(), shape.amount.end(), 0.f);
        for (int s = 0; s < kSubRows; ++s) {
            // Samples lie at the middle of each sub-row: 0.125, 0.375, 0.625 and 0.875 below the
            // row's top. Crossings are taken in pairs as the start and end of an inside span.
            PolygonCrossings(corners, y + (s + 0.5) / kSubRows, crossings);
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
                AddSpan(shape, 0, crossings[i], crossings[i + 1]);
        }
        for (int x = 0; x < cover.width; ++x) {
            float& a = cover.amount[static_cast<std::size_t>(y) * cover.width + x];
            // Shapes sharing a mask add up to at most 1, so overlapping parts merge into one
            // silhouette.
            a = std::min(1.f, a + shape.amount[x]);
        }
    }
}

void AddEllipse(Coverage& cover, double cx, double cy, double rx, double ry) {
    // More segments for larger shapes: radii of 10 and 10 give 40, while tiny ones still get 24.
    const int segments = std::clamp(static_cast<int>((rx + ry) * 2), 24, 256);
    std::vector<Point> corners;
    for (int i = 0; i < segments; ++i) {
        const double a = 2 * std::numbers::pi * i / segments;
        corners.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    AddPolygon(cover, corners);
}

// Each segment is a rectangle with a disc at its far end, and the first point gets its own disc,
// so joins and both ends are round. A single point draws a dot.
void AddStroke(Coverage& cover, std::span<const Point> points, double width) {
    const double r = width / 2;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point a = points[i], b = points[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // Repeated points have no direction, and the normal would divide by zero.
        if (len == 0) continue;
        const double nx = -dy / len * r, ny = dx / len * r;
        const Point quad[] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
        AddPolygon(cover, quad);
        AddEllipse(cover, b.x, b.y, r, r);
    }
    if (!points.empty()) AddEllipse(cover, points[0].x, points[0].y, r, r);
}

void Composite(Picture& picture, const Coverage& cover, const std::function<Colour(int, int)>& colour) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Get returns 0 outside the mask, so a smaller cover is fine. The colour function runs
            // just for covered pixels.
            const float a = cover.Get(x, y);
            if (a > 0) picture.Blend(x, y, colour(x, y), a);
        }
}

void CompositeSolid(Picture& picture, const Coverage& cover, Colour colour) {
    Composite(picture, cover, [colour](int, int) { return colour; });
}

void Glow(Picture& picture, double cx, double cy, double radius, Colour colour) {
    const int x1 = std::max(0, static_cast<int>(cx - radius)), x2 = std::min(picture.width - 1, static_cast<int>(cx + radius));
    const int y1 = std::max(0, static_cast<int>(cy - radius)), y2 = std::min(picture.height - 1, static_cast<int>(cy + radius));
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
            if (d >= 1) continue;
            // Half the radius out, a quarter of the colour is added. Sums may pass 1 and are cut
            // off in ToRgba.
            const double k = (1 - d) * (1 - d);
            picture.At(x, y) = Add(picture.At(x, y), Scale(colour, k));
        }
}

// Needs at least one octave, or the final division is 0 / 0. Three octaves weigh 0.5, 0.25 and
// 0.125, and dividing by their sum of 0.875 restores the range of the underlying noise.
double Fbm(double x, double y, double cell, int octaves, uint32_t seed) {
    double sum = 0, weight = 0.5, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * ValueNoise(x, y, cell, seed + 977u * o);
        total += weight;
        weight *= 0.5;
        cell /= 2;
    }
    return sum / total;
}

double Random::Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The low 24 bits over 2^24 stay below 1, so Next() * width truncates to a valid column.
    return (state & 0xFFFFFF) / double(0x1000000);
}

RgbaImage ToRgba(const Picture& picture) {
    RgbaImage image;
    image.width = static_cast<uint32_t>(picture.width);
    image.height = static_cast<uint32_t>(picture.height);
    image.rgba.reserve(picture.pixels.size() * 4);
    const auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    for (const Colour& c : picture.pixels) image.rgba.insert(image.rgba.end(), {byte(c.r), byte(c.g), byte(c.b), 255});
    return image;
}

}  // namespace art
