#include <algorithm>
#include <cstdlib>

#include "issue/make/pictures/pixel_parts.h"
#include "issue/make/pictures/title_scenes.h"

namespace art {

namespace {

// A pine: a trunk and tiers of drooping branches with ragged ends, `height` rows tall from `foot`,
// drawn `unit` times finer than the picture.
void Pine(Mask& m, Dice& dice, int x, int foot, int height, int unit) {
    FillBox(m, x - unit, foot - height / 5, x + unit, foot);
    // Tiers of drooping branches, each wider than the one above, their tips hanging down.
    const int tiers = std::max(4, height / (16 * unit));
    const int step = height * 4 / (5 * tiers);
    for (int t = 0; t < tiers; ++t) {
        const int top = foot - height + t * step;
        const int bottom = top + step * 2;
        const int half = (t + 1) * height / (tiers * 3) + 2 * unit;
        std::vector<XY> tier = {{x, top}};
        const int teeth = 3 + t / 2;
        for (int i = 0; i <= 2 * teeth; ++i) {
            const int tx = x + half - i * half / teeth;
            tier.push_back({tx, bottom - (i % 2) * (step / 2 + dice.Between(0, 3) * unit)});
        }
        FillPolygon(m, tier);
    }
    FillBox(m, x, foot - height - 3 * unit, x + unit - 1, foot - height);
}

// The mirror image of rows above `horizon` below it, each row shifted by a ripple and darkened
// towards the water's own colour; thin lines of calm water break the image up.
void Reflect(RgbPicture& p, int horizon, uint32_t seed, const Shades& water) {
    const std::vector<Rgb> above = p.pixels;
    for (int y = horizon; y < p.height; ++y) {
        const int source = 2 * horizon - y - 1;
        if (source < 0) continue;
        const int depth = y - horizon;
        for (int x = 0; x < p.width; ++x) {
            const int ripple = (Noise(x / 3, y * 7, 9, seed) - 128) * (2 + depth / 12) / 128;
            const int sx = std::clamp(x + ripple, 0, p.width - 1);
            Rgb c = above[static_cast<std::size_t>(source) * p.width + sx];
            c = Mix(c, water.At(depth / 6), 70 + depth * 80 / (p.height - horizon));
            if ((y + Hash(x / 23, y, seed) % 3) % (5 + depth / 30) == 0) c = Mix(c, water[0], 150);
            p.Set(x, y, c);
        }
    }
}

}  // namespace

// The title picture of the graphics edition: a castle on a hill above a lake at sunset, ridges
// fading into the haze, long clouds lit from below, pines on both shores, and all of it again
// in the water.
void PaintDusk(RgbPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const int horizon = 292, sun_x = 276;
    const Shades sky = p.AddRamp({0x0E0624, 0x1C0A3A, 0x2E1050, 0x481660, 0x6A1E68, 0x92286A, 0xBA3A62, 0xDC5A50,
                                  0xF0843E, 0xFCB44C, 0xFFDC80}, 64);
    const Shades star = p.AddRamp({0x6A5A9A, 0xB8B0E0, 0xFFFFFF}, 4);
    const Shades sun = p.AddRamp({0xFFC860, 0xFFE8A0, 0xFFFCE8}, 8);
    const Shades cloud = p.AddRamp({0x2A0E3A, 0x4A1A4E, 0x782A5A, 0xB44A5A, 0xF08A58, 0xFFC070}, 26);
    const Shades far_hills = p.AddRamp({0x5A2866, 0x7A3672, 0x9A4A7E, 0xBA6486}, 14);
    const Shades near_hills = p.AddRamp({0x2A1040, 0x3C1850, 0x56225E, 0x743068}, 12);
    const Shades hill = p.AddRamp({0x120616, 0x200C28, 0x341438, 0x5A2040}, 10);
    const Shades stone = p.AddRamp({0x10060E, 0x1C0C1C, 0x2C1428, 0x4A2232, 0x7A3A3A, 0xB0583E}, 20);
    const Shades window = p.AddRamp({0xC86A1A, 0xFFC050, 0xFFF0A0}, 6);
    const Shades pine = p.AddRamp({0x040206, 0x0A0610, 0x2A1020, 0x8A3A2A, 0xD06A30}, 12);
    const Shades water = p.AddRamp({0x0A0418, 0x10082A, 0x1C0E3C}, 6);
    const GoldRamps gold = AddGoldRamps(p, 0x0A0414, 22);

    // The sky, darkest at the top, brightest at the horizon behind the sun.
    FilterAll(p, [&](int x, int y, Rgb c) {
        if (y >= horizon) return c;
        const int t = y * 256 / horizon;
        int level = t * t / 256 * 10 * kLevel / 256;
        level += LightAt(x, y, sun_x, horizon, 240, 2 * kLevel, 2);
        return sky.At(level);
    });
    Dice dice(r.seed);
    for (int i = 0; i < 220; ++i) {
        const int x = dice.Between(0, w - 1), y = dice.Between(0, 110);
        const int kind = dice.Between(0, 15);
        const Rgb c = star.At(kind < 6 ? 0 : kind < 12 ? kLevel : 2 * kLevel);
        p.Blend(x, y, c, 200 - y);
        if (kind == 0)
            for (const XY d : {XY{-1, 0}, XY{1, 0}, XY{0, -1}, XY{0, 1}}) p.Blend(x + d.x, y + d.y, c, 90);
    }
    // The sun, half set, with a glow round it.
    PaintCover(p, Softened(CoverEllipse16(w, h, sun_x * 16 + 8, (horizon - 14) * 16, 36 * 16, 36 * 16), 3),
               [&](int x, int y) { return Mix(p.Get(x, y), sun[0], 110); });
    PaintCover(p, CoverEllipse16(w, h, sun_x * 16 + 8, (horizon - 14) * 16, 30 * 16, 30 * 16),
               [&](int x, int y) { return sun.At(2 * kLevel - Distance(x - sun_x + 10, y - horizon + 20) / 3); });
    // Long clouds: dark bellies, their undersides lit by the sun below them, soft at the edges.
    for (int y = 120; y < horizon - 20; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = Fractal(x, y * 7, 96, 3, r.seed + 5);
            const int band = 160 - std::abs(y - 200) / 2;
            if (n < band - 8) continue;
            int level = 2 * kLevel - (n - band) / 3;
            const int under = Fractal(x, (y + 2) * 7, 96, 3, r.seed + 5) - (160 - std::abs(y + 2 - 200) / 2);
            if (under < 0) level = 4 * kLevel + under / 2;
            level += LightAt(x, y, sun_x, horizon, 220, kLevel + kLevel / 2);
            p.Blend(x, y, cloud.At(level), std::min(kCovered, (n - band + 8) * 24));
        }
    // Ridges: the far range in the haze, the near one darker, each lit along its crest; the
    // ranges part where the sun goes down.
    const auto valley = [](int x) { return std::max(0, 90 - std::abs(x - sun_x) / 2); };
    const auto ridge = [&](const Shades& tones, int base, int amplitude, int cell, uint32_t seed) {
        const auto top_at = [&](int x) { return std::min(horizon - 3, RidgeRow(x, base, amplitude, cell, r.seed + seed) + valley(x)); };
        std::vector<XY> outline = {{0, horizon * 16}};
        for (int x = 0; x <= w; x += 2) outline.push_back({x * 16, top_at(x) * 16});
        outline.push_back({w * 16, horizon * 16});
        PaintCover(p, CoverPolygon16(w, h, outline), [&](int x, int y) {
            const int top = top_at(x);
            int level = kLevel - (y - top) / 3 + (y - top < 2 ? kLevel : 0);
            level += LightAt(x, y, sun_x, horizon, 260, kLevel);
            level += (Fractal(x, y, 24, 2, r.seed + seed + 30) - 128) / 14;
            return tones.At(level);
        });
    };
    ridge(far_hills, 246, 80, 150, 1);
    ridge(near_hills, 274, 50, 90, 2);
    // The castle's hill and the castle, its walls catching the last light on their west faces.
    const int castle_x = 470;
    const int ground = RidgeRow(castle_x, 282, 30, 120, r.seed + 3);
    {
        std::vector<XY> outline = {{0, horizon * 16}};
        for (int x = 0; x <= w; x += 2) outline.push_back({x * 16, RidgeRow(x, 290, 30, 120, r.seed + 3) * 16});
        outline.push_back({w * 16, horizon * 16});
        PaintCover(p, CoverPolygon16(w, h, outline), [&](int x, int y) {
            const int top = RidgeRow(x, 290, 30, 120, r.seed + 3);
            return hill.At(kLevel + (y - top < 2 ? kLevel : 0) - (y - top) / 4 + LightAt(x, y, sun_x, horizon, 200, kLevel / 2));
        });
    }
    Mask fine_castle(w * kSub, h * kSub), fine_windows(w * kSub, h * kSub);
    CastleShape(fine_castle, fine_windows, castle_x * kSub, (ground + 2) * kSub, 118 * kSub);
    const Cover castle = Downsampled(fine_castle), windows = Downsampled(fine_windows);
    PaintCover(p, castle, [&](int x, int y) {
        int level = StoneLevel(x, y, 5, r.seed + 4) / 2 + 4;
        // West faces lit by the sun, fading towards the east.
        if (castle.Get(x - 2, y) < kCovered) level += 3 * kLevel;
        else if (castle.Get(x - 4, y) < kCovered) level += kLevel;
        level += LightAt(x, y, sun_x, horizon, 320, kLevel) - (ground - y) / 30;
        return stone.At(level);
    });
    PaintCover(p, Softened(windows, 2), [&](int x, int y) { return Mix(p.Get(x, y), window[0], 90); });
    PaintCover(p, windows, [&](int x, int y) { return window.At(kLevel + (Noise(x, y, 3, r.seed + 12) - 128) / 6 + (windows.Get(x, y - 1) < kCovered ? 0 : kLevel / 2)); });
    // The lake mirrors everything above it; the sun leaves a path of glints.
    Reflect(p, horizon, r.seed + 6, water);
    for (int i = 0; i < 420; ++i) {
        const int y = dice.Between(horizon + 1, h - 1);
        const int spread = 20 + (y - horizon) / 2;
        const int x = sun_x + dice.Between(-spread, spread);
        const int length = dice.Between(2, 10);
        const int step = std::abs(x - sun_x) < spread / 3 ? 2 : 1;
        for (int dx = 0; dx < length; ++dx)
            p.Blend(x + dx, y, sun.At(step * kLevel), dx == 0 || dx == length - 1 ? 110 : 230);
    }
    // The near shores with their pines, rim-lit on the side towards the sun.
    Mask fine_shore(w * kSub, h * kSub);
    for (int x = 0; x < w * kSub; ++x) {
        const int px = x / kSub;
        const int left_bank = 340 + (px * px) / 640 - Fractal(px, 0, 40, 2, r.seed + 8) / 12;
        const int right_bank = 344 + (w - px) * (w - px) / 900 - Fractal(px, 0, 40, 2, r.seed + 9) / 12;
        if (px < 220) FillBox(fine_shore, x, left_bank * kSub, x, h * kSub - 1);
        if (px > 450) FillBox(fine_shore, x, right_bank * kSub, x, h * kSub - 1);
    }
    // One draw a statement: the order of a call's arguments is up to the compiler.
    for (int i = 0; i < 15; ++i) {
        const bool left = i < 8;
        const int height = dice.Between(90, left ? 170 : 160);
        const int foot = (left ? 352 : 354) + dice.Between(0, 14);
        const int x = (left ? 10 + i * 26 : 478 + (i - 8) * 26) + dice.Between(-6, 6);
        Pine(fine_shore, dice, x * kSub, foot * kSub, height * kSub, kSub);
    }
    const Cover shore = Downsampled(fine_shore);
    PaintCover(p, shore, [&](int x, int y) {
        // The edges that face the sun catch it; under each tier, a shadow.
        const int towards = x < sun_x ? 1 : -1;
        const int open1 = kCovered - shore.Get(x + towards, y), open2 = kCovered - shore.Get(x + 2 * towards, y);
        int level = kLevel / 2 + static_cast<int>(Hash(x / 2, y / 2, r.seed) % 10) - (shore.Get(x, y - 1) < kCovered ? 6 : 0);
        if (y < 352) level += (open1 * 3 * kLevel + open2 * kLevel) / kCovered * std::max(0, 360 - std::abs(x - sun_x)) / 360;
        return pine.At(level);
    });

    const int under = GoldTitle(p, r.title, {.scale = 36, .nib = 85, .tracking = 3}, w / 2, 22, gold, 3);
    if (!r.subtitle.empty()) GoldTitle(p, r.subtitle, {.scale = 11, .nib = 90, .tracking = 2}, w / 2, under + 10, gold, 1);
}

}  // namespace art
