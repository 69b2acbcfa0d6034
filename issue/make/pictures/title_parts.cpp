/*
 * Draws the parts that the full-screen pictures share: lettering, ridge lines and a castle.
 * Lettering is made as a mask kSub times finer than the picture and then downsampled, so that
 * partial cover blends its edges into what is already painted; the background must therefore be on
 * the canvas first. A GoldTitle call needs the inks that AddGoldRamps has put in the same picture.
 * RidgeRow and CastleShape paint nothing: they return a row or fill the caller's masks, and the
 * caller does the colouring.
 */
#include <algorithm>

#include "issue/make/pictures/pixel_parts.h"
#include "issue/make/pictures/title_scenes.h"

namespace art {

// `colours` counts the gold ramp only; the outline and shadow inks are added besides it.
GoldRamps AddGoldRamps(RgbPicture& p, uint32_t shadow_rgb, int colours) {
    GoldRamps inks;
    inks.gold = p.AddRamp({0x4A2406, 0x8E5214, 0xC2801E, 0xE8AE34, 0xFFD868, 0xFFF6C8}, colours);
    inks.outline = p.AddColour(0x1C0C04);
    inks.shadow = p.AddColour(shadow_rgb);
    return inks;
}

namespace {

// The lettering drawn kSub times finer, padded to whole pixels; `row` receives the fine row
// of its baseline.
Mask FineLettering(std::string_view text, const PenStyle& style, int pad, int* row) {
    const Mask ink = PenLettering(text, {.scale = style.scale * kSub, .nib = style.nib, .tracking = style.tracking}, pad * kSub, row);
    // Rounded up to a multiple of kSub, so that the last column and row of pixels are made from
    // full blocks.
    Mask out((ink.width + kSub - 1) / kSub * kSub, (ink.height + kSub - 1) / kSub * kSub);
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (ink.Get(x, y)) out.Set(x, y);
    return out;
}

// A fine mask grown by `fine_pixels` with a roughly round pen.
Mask Swollen(const Mask& m, int fine_pixels) {
    Mask out = m;
    // Alternating the two kinds of growth, Grown first, keeps corners from taking the shape of
    // either one alone.
    for (int i = 0; i < fine_pixels; ++i) out = i % 2 ? Grown4(out) : Grown(out);
    return out;
}

// `colour` is asked in picture coordinates, not the cover's own, and only where the cover is not
// zero.
template <typename ColourAt>
void PlaceCover(RgbPicture& p, const Cover& c, int x0, int y0, ColourAt colour) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (const int a = c.Get(x, y)) p.Blend(x0 + x, y0 + y, colour(x0 + x, y0 + y), a);
}

}  // namespace

int GoldTitle(RgbPicture& p, std::string_view text, const PenStyle& style, int centre_x, int top,
              const GoldRamps& inks, int depth) {
    // Room on every side for the outline's one and a half pixels and the shadow's shift.
    const int pad = depth + 2;
    const Mask fine = FineLettering(text, style, pad, nullptr);
    const Cover ink = Downsampled(fine);
    const Cover outline = Downsampled(Swollen(fine, kSub + kSub / 2));
    const int x0 = centre_x - ink.width / 2, y0 = top - pad;
    // At least 1, because the shading divides by it.
    const int height = std::max(1, ink.height - 2 * pad);
    Cover shadow(outline.width, outline.height);
    // Joining every step from 1 to `depth` gives a solid slab of shadow instead of a detached
    // copy.
    for (int d = 1; d <= depth; ++d) shadow = Union(shadow, Shifted(outline, d, d));
    PlaceCover(p, Softened(shadow, 1), x0, y0, [&](int, int) { return inks.shadow; });
    PlaceCover(p, outline, x0, y0, [&](int, int) { return inks.outline; });
    PlaceCover(p, ink, x0, y0, [&](int x, int y) {
        const int lx = x - x0, ly = y - y0;
        // Polished metal: light falling from the top, a dark horizon under the middle, the
        // lower half lit again from below; the upper edges catch the light, the lower ones not.
        const int f = (ly - pad) * 64 / height;
        // In kLevel units: 5 at the top falling to about 2.8 at f = 31, a drop to 1.5 at 32, then
        // a jump to 3.5 at 40 that fades to about 1.4.
        int level = f < 32 ? 5 * kLevel - f * 2 * kLevel / 28
                  : f < 40 ? kLevel + kLevel / 2 + (f - 32) * kLevel / 16
                           : 3 * kLevel + kLevel / 2 - (f - 40) * 2 * kLevel / 22;
        if (ink.Get(lx, ly - 1) < kCovered || ink.Get(lx - 1, ly - 1) < kCovered) level += kLevel;
        if (ink.Get(lx + 1, ly + 1) < kCovered) level -= kLevel;
        return inks.gold.At(level);
    });
    // With top 22, depth 3 and an ink cover 50 rows high, pad is 5 and y0 17: the letters fill
    // rows 22 to 61 and the result is 65.
    return y0 + ink.height - pad + depth;
}

void InkText(RgbPicture& p, std::string_view text, const PenStyle& style, int x, int baseline, Rgb ink) {
    int row = 0;
    const Cover c = Downsampled(FineLettering(text, style, 0, &row));
    // `row` is in fine rows, hence the division.
    PlaceCover(p, c, x, baseline - row / kSub, [&](int, int) { return ink; });
}

int TextWidth(std::string_view text, const PenStyle& style) { return PenLettering(text, style).width; }

// Callers repeat the call with the same arguments to find the crest again when lighting it. Noise
// of 128 with amplitude 80 lifts the row by 40.
int RidgeRow(int x, int base, int amplitude, int cell, uint32_t seed) {
    return base - amplitude * Fractal(x, 0, cell, 3, seed) / 255;
}

// Windows are not cut out of `castle`, so they have to be painted after it.
void CastleShape(Mask& castle, Mask& windows, int x, int ground, int height) {
    const int u = std::max(2, height / 24);  // one stone course of the design, in pixels
    const auto box = [&](int x1, int y1, int x2, int y2) { FillBox(castle, x1, y1, x2, y2); };
    const auto merlons = [&](int x1, int x2, int top) {
        // A merlon that would not fit whole is left out.
        for (int mx = x1; mx + u - 1 <= x2; mx += 2 * u) box(mx, top - u, mx + u - 1, top - 1);
    };
    const auto tower = [&](int cx, int half, int top, bool roof) {
        box(cx - half, top, cx + half, ground);
        if (roof) {
            const XY cone[] = {{cx - half - u, top}, {cx, top - 5 * half / 2}, {cx + half + u + 1, top}};
            FillPolygon(castle, cone);
            FillBox(castle, cx, top - 5 * half / 2 - 3 * u, cx, top - 5 * half / 2);
        } else {
            box(cx - half - u / 2, top - u / 2, cx + half + u / 2, top);
            merlons(cx - half - u / 2, cx + half + u / 2, top - u / 2);
        }
    };
    // Curtain walls, two flanking towers, the keep with its turret.
    const int wall_top = ground - 7 * u;
    box(x - 16 * u, wall_top, x + 16 * u, ground);
    merlons(x - 16 * u, x + 16 * u, wall_top);
    tower(x - 17 * u, 2 * u, ground - 11 * u, true);
    tower(x + 17 * u, 2 * u, ground - 12 * u, true);
    tower(x, 4 * u, ground - 17 * u, false);
    tower(x + 6 * u, 2 * u, ground - 21 * u, true);
    tower(x - 8 * u, 2 * u, ground - 13 * u, false);
    // A flag on the turret's spire.
    const int spire = ground - 21 * u - 5 * u - 3 * u;
    // `spire` repeats the tip that tower() works out for the turret: top at 21 u, cone 5 u, needle
    // 3 u. Move or resize the turret and this must follow.
    const XY flag[] = {{x + 6 * u + 1, spire}, {x + 6 * u + 4 * u, spire + u}, {x + 6 * u + 1, spire + 2 * u}};
    FillPolygon(castle, flag);
    // Lit windows: narrow slits in the keep and the towers, a gate below.
    const auto slit = [&](int cx, int y) { FillBox(windows, cx, y, cx + std::max(1, u / 2), y + u + u / 2); };
    slit(x - 2 * u, ground - 14 * u);
    slit(x + 2 * u, ground - 14 * u);
    slit(x - u / 2, ground - 10 * u);
    slit(x + 6 * u, ground - 18 * u);
    slit(x - 17 * u, ground - 9 * u);
    slit(x + 17 * u, ground - 10 * u);
    slit(x - 8 * u, ground - 11 * u);
    slit(x + 11 * u, ground - 5 * u);
    slit(x - 12 * u, ground - 5 * u);
    const XY gate[] = {{x - 2 * u, ground + 1}, {x - 2 * u, ground - 3 * u}, {x, ground - 4 * u - u / 2},
                       {x + 2 * u + 1, ground - 3 * u}, {x + 2 * u + 1, ground + 1}};
    FillPolygon(windows, gate);
}

}  // namespace art
