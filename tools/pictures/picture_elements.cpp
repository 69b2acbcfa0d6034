/*
 * Builds scene parts on top of the canvas helpers, in three kinds. Some functions paint straight
 * into a Picture, some add silhouettes to a Coverage that the caller composites later, and the
 * texture functions compute a colour for one position, which suits them as the colour callback of
 * Composite. Rows count downwards, so a greater height means a smaller y. The noise is seeded, so
 * equal arguments give equal results.
 */
#include "tools/pictures/picture_elements.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

void FillSky(Picture& picture, std::span<const Colour> stops, int y1, int y2) {
    for (int y = std::max(0, y1); y <= std::min(y2, picture.height - 1); ++y) {
        // The position is measured from the unclipped y1, so a sky starting above the picture
        // keeps its proportions. The max avoids dividing by zero when both rows are equal.
        const Colour c = Gradient(stops, (y - y1) / double(std::max(1, y2 - y1)));
        for (int x = 0; x < picture.width; ++x) picture.At(x, y) = c;
    }
}

// Every star draws five numbers whatever its brightness. Adding or removing a draw would change
// all the stars after it.
void ScatterStars(Picture& picture, Random& random, int count, int y_max, double brightness) {
    for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(random.Next() * picture.width);
        const int y = static_cast<int>(random.Next() * y_max);
        // The product of two random numbers favours small values, so most stars are dim, between
        // 0.3 and 1 times the brightness.
        const double k = brightness * (0.3 + 0.7 * random.Next() * random.Next());
        const Colour star = Mix(Hex(0xFFFFFF), Hex(0xA0C0FF), random.Next());
        picture.Blend(x, y, star, k);
        // The brightest stars spill 35% of their strength into the four neighbours; Blend drops
        // those outside the picture.
        if (k > 0.7 * brightness) {
            picture.Blend(x + 1, y, star, k * 0.35);
            picture.Blend(x - 1, y, star, k * 0.35);
            picture.Blend(x, y + 1, star, k * 0.35);
            picture.Blend(x, y - 1, star, k * 0.35);
        }
    }
}

void DrawMoon(Picture& picture, double cx, double cy, double r, Colour colour, uint32_t seed) {
    // The halo goes first, so that the disc then covers its bright middle.
    Glow(picture, cx, cy, r * 4, Scale(colour, 0.22));
    Coverage disc(picture.width, picture.height);
    AddEllipse(disc, cx, cy, r, r);
    Composite(picture, disc, [&](int x, int y) {
        // Noise is taken relative to the centre, so the markings travel with the moon. Only values
        // above 0.45 darken: 0.85 takes off a quarter. The rim loses a further 18%.
        const double maria = Fbm(x - cx, y - cy, r * 0.7, 3, seed);
        const double limb = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
        return Scale(colour, (1.0 - 0.25 * std::max(0.0, maria - 0.45) * 2.5) * (1 - 0.18 * limb * limb));
    });
}

// The ridge swings to both sides of base: noise of 0 puts it 0.3 amplitudes below, 0.5 puts it
// half an amplitude above, and 1 puts it 1.3 above.
double RidgeHeight(double x, double base, double amplitude, double cell, uint32_t seed) {
    const double n = Fbm(x, 0.5, cell, 5, seed);
    return base - amplitude * (n * 1.6 - 0.3);
}

void DrawRidge(Picture& picture, double base, double amplitude, double cell, uint32_t seed,
               const std::function<Colour(int, int)>& colour) {
    Coverage ground(picture.width, picture.height);
    for (int x = 0; x < picture.width; ++x) {
        double h[4];
        // Four samples across each column smooth steep slopes.
        for (int s = 0; s < 4; ++s) h[s] = RidgeHeight(x + (s + 0.5) / 4, base, amplitude, cell, seed);
        for (int y = std::max(0, static_cast<int>(*std::min_element(h, h + 4)) - 1); y < picture.height; ++y) {
            double a = 0;
            // A ridge at 10.25 covers 0.75 of row 10 and all of row 11.
            for (double hs : h) a += std::clamp(y + 1 - hs, 0.0, 1.0) / 4;
            ground.amount[static_cast<std::size_t>(y) * picture.width + x] = static_cast<float>(a);
        }
    }
    Composite(picture, ground, colour);
}

namespace {

void Rect(Coverage& c, double x1, double y1, double x2, double y2) {
    const Point p[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    AddPolygon(c, p);
}

// A tower with a battlement, or a pointed roof when `roof` > 0.
void Tower(Coverage& c, double cx, double ground, double width, double height, double roof) {
    const double top = ground - height;
    Rect(c, cx - width / 2, top, cx + width / 2, ground);
    if (roof > 0) {
        // The roof starts one pixel inside the body to leave no seam, and its eaves overhang by
        // 12% of the width on each side.
        const Point p[] = {{cx - width * 0.62, top + 1}, {cx, top - roof}, {cx + width * 0.62, top + 1}};
        AddPolygon(c, p);
        return;
    }
    // n merlons and n - 1 gaps share the width equally. A width of 20 gives 4 merlons and 3 gaps,
    // each 20 / 7 wide.
    const int merlons = std::max(2, static_cast<int>(width / 5));
    const double step = width / (2 * merlons - 1);
    for (int m = 0; m < merlons; ++m) {
        const double x = cx - width / 2 + 2 * m * step;
        Rect(c, x, top - step * 1.1, x + step, top + 0.5);
    }
}

}  // namespace

// All measures are fractions of s. With s = 100 the keep is 100 high, its roof ends at 145 and the
// flag pole at 165. Parts overlap freely because AddPolygon caps the coverage at 1.
void AddCastle(Coverage& cover, double x, double ground, double s) {
    Tower(cover, x, ground, s * 0.42, s, s * 0.45);                    // keep
    Tower(cover, x - s * 0.55, ground, s * 0.22, s * 0.72, s * 0.28);  // left tower
    Tower(cover, x + s * 0.6, ground, s * 0.24, s * 0.8, s * 0.3);     // right tower
    Tower(cover, x - s * 0.28, ground, s * 0.5, s * 0.42, 0);          // walls
    Tower(cover, x + s * 0.3, ground, s * 0.56, s * 0.46, 0);
    Tower(cover, x - s * 0.95, ground, s * 0.16, s * 0.5, 0);          // outer turrets
    Tower(cover, x + s * 1.0, ground, s * 0.16, s * 0.54, 0);
    Rect(cover, x - s * 0.95, ground - s * 0.3, x + s * 1.0, ground);
    Rect(cover, x - s * 0.012, ground - s * 1.45 - s * 0.2, x + s * 0.012, ground - s * 1.4);  // flag pole
    const Point flag[] = {{x + s * 0.012, ground - s * 1.65}, {x + s * 0.16, ground - s * 1.6}, {x + s * 0.012, ground - s * 1.54}};
    AddPolygon(cover, flag);
}

// The places are offsets from x and heights above ground in units of s, matched by hand to the
// towers of AddCastle, so a change there has to be repeated here. Use a separate Coverage, since
// windows added to the silhouette's own mask would vanish into it.
void AddCastleWindows(Coverage& cover, double x, double ground, double s) {
    const double w = std::max(1.0, s * 0.035), h = std::max(1.6, s * 0.07);
    const double places[][2] = {{0, 0.78}, {-0.08, 0.55}, {0.08, 0.55}, {-0.55, 0.58}, {0.6, 0.64},
                                {0.6, 0.4}, {-0.3, 0.25}, {0.32, 0.28}, {0.14, 0.22}};
    for (const auto& p : places) {
        const double wx = x + p[0] * s, wy = ground - p[1] * s;
        Rect(cover, wx - w / 2, wy - h / 2, wx + w / 2, wy + h / 2);
    }
}

// At a height of 100 the four tiers start 0, 20, 40 and 60 below the tip and are 38 tall, so they
// overlap. The last one ends 2 above the ground, and the trunk bridges that gap.
void AddPine(Coverage& cover, double x, double ground, double height) {
    const double w = height * 0.42;
    for (int tier = 0; tier < 4; ++tier) {
        const double top = ground - height + tier * height * 0.2;
        const double bottom = top + height * 0.38;
        const double half = w * (0.35 + tier * 0.22) / 1.2;
        const Point p[] = {{x, top}, {x + half, bottom}, {x - half, bottom}};
        AddPolygon(cover, p);
    }
    Rect(cover, x - height * 0.03, ground - height * 0.12, x + height * 0.03, ground);
}

// Call this once everything above the horizon is painted, as it copies finished pixels. With the
// horizon at 100, row 100 mirrors row 99 and row 130 mirrors row 69; past the top, row 0 repeats.
void ReflectWater(Picture& picture, int horizon, Colour tint, double darkness, uint32_t seed) {
    for (int y = horizon; y < picture.height; ++y) {
        const int depth = y - horizon;
        for (int x = 0; x < picture.width; ++x) {
            // The sideways shift grows with depth, from at most about 1 pixel at the horizon to 4
            // at depth 50.
            const double ripple = (Fbm(x * 0.15, y * 1.8, 6, 2, seed) - 0.5) * (2 + depth * 0.12);
            const int sx = std::clamp(static_cast<int>(x + ripple), 0, picture.width - 1);
            const int sy = std::clamp(horizon - 1 - depth, 0, picture.height - 1);
            const Colour mirrored = picture.At(sx, sy);
            // The tint's share rises from a quarter at the horizon to almost 0.6 at the bottom.
            picture.At(x, y) = Mix(Scale(mirrored, 1 - darkness), tint, 0.25 + 0.35 * depth / (picture.height - horizon + 1.0));
        }
    }
}

Colour Parchment(double x, double y, uint32_t seed) {
    const double n = Fbm(x, y, 60, 5, seed);
    // Scaling x up and y down stretches this noise into fine vertical streaks.
    const double fibre = Fbm(x * 3, y * 0.4, 8, 2, seed + 5);
    const Colour light = Hex(0xEEDCB0), dark = Hex(0xB89860);
    return Mix(light, dark, std::clamp(n * 1.1 - 0.2 + 0.15 * fibre, 0.0, 1.0));
}

Colour Wood(double x, double y, uint32_t seed) {
    const double warp = Fbm(x, y, 90, 4, seed) * 14;
    // The sine runs over y, so the grain lies along x with a line about every 7 rows, bent by the
    // warp.
    const double grain = 0.5 + 0.5 * std::sin((y + warp) * 0.9 + Fbm(x * 0.2, y, 20, 2, seed + 3) * 4);
    // A seam of 1.2 rows at half brightness parts the planks every 40 rows.
    const double plank = std::fmod(y, 40.0) < 1.2 ? 0.5 : 1.0;
    return Scale(Mix(Hex(0x5A3418), Hex(0x8A5A30), grain * 0.7 + 0.3 * Fbm(x, y, 25, 3, seed + 7)), plank);
}

Colour StoneWall(double u, double v, double course, uint32_t seed) {
    const double row = std::floor(v / course);
    // Odd courses move by half a block, so vertical joints don't line up. A course of 20 makes
    // blocks 36 wide.
    const double shift = std::fmod(row, 2.0) * 0.5;
    const double brick = u / (course * 1.8) + shift;
    const double fu = brick - std::floor(brick), fv = v / course - row;
    const double edge = std::min({fu, 1 - fu, fv * 1.8, (1 - fv) * 1.8});
    // Rounded-down block and row numbers give one shade for the whole block.
    const double id = ValueNoise(std::floor(brick) * 7.3, row * 3.1, 1, seed);
    const double grain = Fbm(u * 3, v * 3, course * 0.8, 3, seed + 1);
    Colour stone = Mix(Hex(0x4A4650), Hex(0x8A8278), 0.35 + 0.4 * id + 0.25 * grain);
    // Joints darken towards the block's edge, from about 0.71 of the stone's brightness down to
    // 0.35.
    if (edge < 0.06) stone = Scale(stone, 0.35 + edge * 6);
    return stone;
}

// Writes to a new mask, so pixels already grown don't grow again. The work rises with the square
// of the radius.
Coverage Dilated(const Coverage& cover, int radius) {
    Coverage out(cover.width, cover.height);
    for (int y = 0; y < cover.height; ++y)
        for (int x = 0; x < cover.width; ++x) {
            float best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                    if (dx * dx + dy * dy <= radius * radius + radius) best = std::max(best, cover.Get(x + dx, y + dy));
            out.amount[static_cast<std::size_t>(y) * cover.width + x] = best;
        }
    return out;
}

// Positive offsets move the shape right and down. What leaves the mask is lost, and the uncovered
// border becomes 0.
Coverage Shifted(const Coverage& cover, int dx, int dy) {
    Coverage out(cover.width, cover.height);
    for (int y = 0; y < cover.height; ++y)
        for (int x = 0; x < cover.width; ++x)
            out.amount[static_cast<std::size_t>(y) * cover.width + x] = cover.Get(x - dx, y - dy);
    return out;
}

}  // namespace art
