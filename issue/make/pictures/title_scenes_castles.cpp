#include <algorithm>
#include <cstdlib>

#include "issue/make/pictures/pixel_parts.h"
#include "issue/make/pictures/title_scenes.h"

namespace art {

namespace {

// A pine: a trunk and tiers of drooping branches with ragged ends, `height` rows tall from `foot`.
void Pine(Mask& m, Dice& dice, int x, int foot, int height) {
    FillBox(m, x - 1, foot - height / 5, x + 1, foot);
    // Tiers of drooping branches, each wider than the one above, their tips hanging down.
    const int tiers = std::max(4, height / 16);
    const int step = height * 4 / (5 * tiers);
    for (int t = 0; t < tiers; ++t) {
        const int top = foot - height + t * step;
        const int bottom = top + step * 2;
        const int half = (t + 1) * height / (tiers * 3) + 2;
        std::vector<XY> tier = {{x, top}};
        const int teeth = 3 + t / 2;
        for (int i = 0; i <= 2 * teeth; ++i) {
            const int tx = x + half - i * half / teeth;
            tier.push_back({tx, bottom - (i % 2) * (step / 2 + dice.Between(0, 3))});
        }
        FillPolygon(m, tier);
    }
    FillBox(m, x, foot - height - 3, x, foot - height);
}

// The mirror image of rows above `horizon` below it, each row shifted by a ripple and darkened.
void Reflect(PixelPicture& p, int horizon, uint32_t seed, int darken, Tones dark) {
    const std::vector<uint8_t> above = p.pixels;
    for (int y = horizon; y < p.height; ++y) {
        const int source = 2 * horizon - y - 1;
        if (source < 0) continue;
        const int depth = y - horizon;
        for (int x = 0; x < p.width; ++x) {
            const int ripple = (Noise(x / 3, y * 7, 9, seed) - 128) * (2 + depth / 12) / 128;
            const int sx = std::clamp(x + ripple, 0, p.width - 1);
            uint8_t c = above[static_cast<std::size_t>(source) * p.width + sx];
            // A line of calm water every few rows breaks the image up, as ripples do.
            if ((y + Hash(x / 23, y, seed) % 3) % (5 + depth / 30) == 0 || Bayer(x, y) < darken) c = dark[std::min<int>(dark.steps - 1, depth / 40)];
            p.Set(x, y, c);
        }
    }
}

}  // namespace

// The title picture of the graphics edition: a castle on a hill above a lake at sunset, ridges
// fading into the haze, long clouds lit from below, pines on both shores, and all of it again
// in the water.
void PaintDusk(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const int horizon = 292, sun_x = 276;
    const Tones sky = p.AddRamp({0x0E0624, 0x1C0A3A, 0x2E1050, 0x481660, 0x6A1E68, 0x92286A, 0xBA3A62, 0xDC5A50,
                                 0xF0843E, 0xFCB44C, 0xFFDC80});
    const Tones star = p.AddRamp({0x6A5A9A, 0xB8B0E0, 0xFFFFFF});
    const Tones sun = p.AddRamp({0xFFC860, 0xFFE8A0, 0xFFFCE8});
    const Tones cloud = p.AddRamp({0x2A0E3A, 0x4A1A4E, 0x782A5A, 0xB44A5A, 0xF08A58});
    const Tones far_hills = p.AddRamp({0x6A2E6E, 0x8A3E78, 0xAA5282});
    const Tones near_hills = p.AddRamp({0x2E1240, 0x441A50, 0x5E2460});
    const Tones hill = p.AddRamp({0x140818, 0x200C28, 0x341438, 0x5A2040});
    const Tones stone = p.AddRamp({0x10060E, 0x1C0C1C, 0x2C1428, 0x4A2232, 0x7A3A3A});
    const Tones window = p.AddRamp({0xC86A1A, 0xFFC050, 0xFFF0A0});
    const Tones pine = p.AddRamp({0x040206, 0x0A0610, 0x2A1020, 0x8A3A2A, 0xD06A30});
    const Tones water = p.AddRamp({0x0A0418, 0x10082A, 0x180C36});
    const GoldInks gold = AddGoldInks(p, 0x0A0414);

    // The sky, darkest at the top, brightest at the horizon behind the sun.
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < w; ++x) {
            const int t = y * 256 / horizon;
            int level = t * t / 256 * 10 * kLevel / 256;
            level += LightAt(x, y, sun_x, horizon, 240, 2 * kLevel, 2);
            p.Set(x, y, Shade(sky, level, x, y));
        }
    Dice dice(r.seed);
    Stars(p, dice, 220, 0, 110, star);
    // The sun, half set.
    Mask disc(w, h);
    FillDisc(disc, sun_x, horizon - 14, 30, 30);
    PaintMaskWith(p, disc, [&](int x, int y) { return Shade(sun, 2 * kLevel - Distance(x - sun_x + 10, y - horizon + 20) / 3, x, y); });
    // Long clouds: dark bellies, their undersides lit by the sun below them.
    for (int y = 120; y < horizon - 20; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = Fractal(x, y * 7, 96, 3, r.seed + 5);
            const int band = 160 - std::abs(y - 200) / 2;
            if (n < band) continue;
            int level = 2 * kLevel - (n - band) / 3;
            if (Fractal(x, (y + 2) * 7, 96, 3, r.seed + 5) < 160 - std::abs(y + 2 - 200) / 2) level = 4 * kLevel;
            level += LightAt(x, y, sun_x, horizon, 220, kLevel);
            p.Set(x, y, Shade(cloud, level, x, y));
        }
    // Ridges: the far range in the haze, the near one darker, each lit along its crest.
    // The ranges part where the sun goes down.
    const auto valley = [](int x) { return std::max(0, 90 - std::abs(x - sun_x) / 2); };
    const auto ridge = [&](Tones tones, int base, int amplitude, int cell, uint32_t seed) {
        for (int x = 0; x < w; ++x) {
            const int top = std::min(horizon - 3, RidgeRow(x, base, amplitude, cell, r.seed + seed) + valley(x));
            for (int y = top; y < horizon; ++y) {
                int level = kLevel - (y - top) / 3 + (y - top < 2 ? kLevel : 0);
                level += LightAt(x, y, sun_x, horizon, 260, kLevel / 2);
                p.Set(x, y, Shade(tones, level, x, y));
            }
        }
    };
    ridge(far_hills, 246, 80, 150, 1);
    ridge(near_hills, 274, 50, 90, 2);
    // The castle's hill and the castle, its walls catching the last light on their west faces.
    const int castle_x = 470;
    Mask castle(w, h), windows(w, h);
    const int ground = RidgeRow(castle_x, 282, 30, 120, r.seed + 3);
    CastleShape(castle, windows, castle_x, ground + 2, 118);
    for (int x = 0; x < w; ++x) {
        const int top = RidgeRow(x, 290, 30, 120, r.seed + 3);
        for (int y = top; y < horizon; ++y) p.Set(x, y, Shade(hill, kLevel + (y - top < 2 ? kLevel : 0) - (y - top) / 4, x, y));
    }
    PaintMaskWith(p, castle, [&](int x, int y) {
        int level = StoneLevel(x, y, 5, r.seed + 4) / 2 + 4;
        if (!castle.Get(x - 2, y)) level += 2 * kLevel;  // west edges lit
        return Shade(stone, level, x, y);
    });
    PaintMaskWith(p, windows, [&](int x, int y) { return window[(x + y) % 3 == 0 ? 2 : 1]; });
    // The lake mirrors everything above it; the sun leaves a path of glints.
    Reflect(p, horizon, r.seed + 6, 6, water);
    for (int i = 0; i < 420; ++i) {
        const int y = dice.Between(horizon + 1, h - 1);
        const int spread = 20 + (y - horizon) / 2;
        const int x = sun_x + dice.Between(-spread, spread);
        const int length = dice.Between(2, 10);
        const int step = std::abs(x - sun_x) < spread / 3 ? 2 : 1;
        for (int dx = 0; dx < length; ++dx) p.Set(x + dx, y, sun[step - (dx == 0 || dx == length - 1 ? 1 : 0)]);
    }
    // The near shores with their pines, rim-lit on the side towards the sun.
    Mask shore(w, h);
    for (int x = 0; x < w; ++x) {
        const int left_bank = 340 + (x * x) / 640 - Fractal(x, 0, 40, 2, r.seed + 8) / 12;
        const int right_bank = 344 + (w - x) * (w - x) / 900 - Fractal(x, 0, 40, 2, r.seed + 9) / 12;
        if (x < 220) FillBox(shore, x, left_bank, x, h - 1);
        if (x > 450) FillBox(shore, x, right_bank, x, h - 1);
    }
    // One draw a statement: the order of a call's arguments is up to the compiler.
    for (int i = 0; i < 15; ++i) {
        const bool left = i < 8;
        const int height = dice.Between(90, left ? 170 : 160);
        const int foot = (left ? 352 : 354) + dice.Between(0, 14);
        const int x = (left ? 10 + i * 26 : 478 + (i - 8) * 26) + dice.Between(-6, 6);
        Pine(shore, dice, x, foot, height);
    }
    PaintMaskWith(p, shore, [&](int x, int y) {
        // The edges that face the sun catch it; under each tier, a shadow.
        const int towards = x < sun_x ? 1 : -1;
        const bool edge = !shore.Get(x + towards, y), near_edge = !shore.Get(x + 2 * towards, y);
        if (y < 350 && edge) return pine[Bayer(x, y) < 8 ? 4 : 3];
        if (y < 350 && near_edge) return pine[Bayer(x, y) < 6 ? 3 : 2];
        return Shade(pine, kLevel / 2 + static_cast<int>(Hash(x / 2, y / 2, r.seed) % 12) - (shore.Get(x, y - 1) ? 0 : 8), x, y);
    });

    const int under = GoldTitle(p, r.title, {.scale = 36, .nib = 85, .tracking = 3}, w / 2, 22, gold, 3);
    if (!r.subtitle.empty()) GoldTitle(p, r.subtitle, {.scale = 11, .nib = 90, .tracking = 2}, w / 2, under + 10, gold, 1);
}

}  // namespace art
