#include <algorithm>
#include <cstdlib>
#include <vector>

#include "issue/make/pictures/pixel_parts.h"
#include "issue/make/pictures/title_scenes.h"

namespace art {

namespace {

constexpr int P(int v) { return v * 16; }

// The morning sun stands low on the left: faces turned to it are lit, shadows fall to the right.
constexpr int kSunX = 70, kSunY = 96;

struct Stone {
    int x, foot, half, height;  // the base's middle, the row it stands on, half its width, its height
    int lean;                   // how far its top leans right, pixels
};

// A standing stone's outline in sixteenths: a rough slab, wider at the foot, its top worn round.
std::vector<XY> StoneOutline(const Stone& s, uint32_t seed) {
    std::vector<XY> out;
    const int n = 14;
    for (int i = 0; i <= n; ++i) {
        // Up the left side, over the top, down the right side.
        const int t = i * 256 / n;
        int x, y;
        if (t < 96) {
            y = s.foot - s.height * t / 96;
            x = s.x - s.half + (s.lean - 0) * (s.foot - y) / std::max(1, s.height) + s.half * (s.foot - y) / (5 * std::max(1, s.height));
        } else if (t < 160) {
            const int u = t - 96;  // 0..64 over the top
            const int arc = 64 * 64 - (2 * u - 64) * (2 * u - 64);
            x = s.x + s.lean - s.half * 4 / 5 + s.half * 8 / 5 * u / 64;
            y = s.foot - s.height - s.half * arc / (64 * 64 * 3) + s.half / 3;
        } else {
            y = s.foot - s.height + s.height * (t - 160) / 96;
            x = s.x + s.half + s.lean * (s.foot - y) / std::max(1, s.height) - s.half * (s.foot - y) / (5 * std::max(1, s.height));
        }
        const int rough = (static_cast<int>(Hash(i, s.x, seed) % 7) - 3) * std::max(1, s.half / 6);
        out.push_back({P(x + rough / 2), P(y) + rough * 4});
    }
    out.push_back({P(s.x + s.half), P(s.foot + 2)});
    out.push_back({P(s.x - s.half), P(s.foot + 2)});
    return out;
}

}  // namespace

// The other title picture of the graphics edition: a ring of standing stones on a green hill in
// the early morning, the sun low on the left throwing the stones' shadows long across the
// grass, mist lying in the valley below the far mountains, clouds lit from the side.
void PaintStones(RgbPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const Shades sky = p.AddRamp({0x1E4C96, 0x2E64B0, 0x4A82C4, 0x74A2D2, 0xA6C4E0, 0xD8E4EA, 0xFFF4DC}, 44);
    const Shades cloud = p.AddRamp({0x5A6A88, 0x8090AA, 0xA8B4C8, 0xCED6E2, 0xEEF0F2, 0xFFFCF2}, 26);
    const Shades far = p.AddRamp({0x6A84A8, 0x8CA2C0, 0xB0C2D6, 0xD4DEE8}, 16);
    const Shades hills = p.AddRamp({0x3A5A6A, 0x4E7276, 0x6A8C80, 0x8AA68E}, 14);
    const Shades grass = p.AddRamp({0x0E200C, 0x1C3812, 0x2E5418, 0x46701E, 0x648C26, 0x86A834, 0xB4C450, 0xDCDC7A}, 46);
    const Shades stone = p.AddRamp({0x16161A, 0x2A2A2E, 0x44423E, 0x625E54, 0x86806E, 0xAAA28A, 0xD2C8AA, 0xF2E8C8}, 40);
    const Shades lichen = p.AddRamp({0x4A5220, 0x7A8030, 0xA8A848, 0xD0C86A}, 10);
    const Shades earth = p.AddRamp({0x2A1E12, 0x4A3620, 0x6E5434, 0x947650, 0xBCA07A}, 14);
    const GoldRamps gold = AddGoldRamps(p, 0x10243C, 20);

    // The sky: deep blue overhead, paler and warmer towards the sun and the horizon.
    const int horizon = 250;
    FilterAll(p, [&](int x, int y, Rgb) {
        const int t = y * 256 / horizon;
        int level = t * 4 * kLevel / 256 + LightAt(x, y, kSunX, kSunY, 420, 2 * kLevel);
        level += LightAt(x, y, kSunX, kSunY, 90, 2 * kLevel);
        return sky.At(level);
    });
    PaintCover(p, Softened(CoverEllipse16(w, h, P(kSunX), P(kSunY), P(30), P(30)), 6), [&](int x, int y) {
        return Mix(p.Get(x, y), sky[6], 150);
    });
    PaintCover(p, CoverEllipse16(w, h, P(kSunX), P(kSunY), P(13), P(13)), [&](int, int) { return cloud[5]; });
    // Heaped clouds, lit on their left, grey where they turn from the sun, thin at their edges.
    for (int y = 100; y < 236; ++y)
        for (int x = 0; x < w; ++x) {
            const int band = 150 + std::abs(y - 176) * 3 / 2 - (x > 260 ? (x - 260) / 10 : 0);
            const int n = Fractal(x, y * 3, 110, 4, r.seed + 1);
            if (n <= band - 10) continue;
            const int a = std::min(kCovered, (n - band + 10) * kCovered / 22);
            // Denser towards the sun: the sunward side faces the light.
            const int towards = Fractal(x - 5, y * 3 - 9, 110, 4, r.seed + 1);
            int level = 3 * kLevel + (n - towards) * 2 + (236 - y) / 6 - (n - band) / 6;
            level += LightAt(x, y, kSunX, kSunY, 300, kLevel);
            p.Blend(x, y, cloud.At(level), a);
        }
    // The far mountains, pale with distance, and a nearer blue-green range.
    const auto range = [&](const Shades& ramp, int base, int amplitude, int cell, uint32_t seed, int dark) {
        std::vector<XY> outline = {{0, P(h)}};
        for (int x = 0; x <= w; x += 2) outline.push_back({P(x), P(RidgeRow(x, base, amplitude, cell, r.seed + seed))});
        outline.push_back({P(w), P(h)});
        const Cover c = CoverPolygon16(w, h, outline);
        PaintCover(p, c, [&](int x, int y) {
            // The ridge smoothed over a few columns, so that the shading runs down the slopes
            // instead of in streaks under every notch of the crest.
            const auto smooth = [&](int cx) {
                int sum = 0;
                for (int d = -12; d <= 12; d += 4) sum += RidgeRow(cx + d, base, amplitude, cell, r.seed + seed);
                return sum / 7;
            };
            const int top = smooth(x);
            // Slopes that face the sun are lit: compare the ridge a little to the left.
            const int slope = std::clamp(smooth(x - 6) - top, -8, 8);
            int level = 2 * kLevel - dark + slope * 3 * std::max(0, 30 - (y - top)) / 30 + (y - top) / 5;
            level += (Fractal(x, y, 30, 3, r.seed + seed + 7) - 128) / 10;
            return ramp.At(level);
        });
    };
    range(far, 226, 70, 130, 2, kLevel);
    range(hills, 250, 36, 80, 3, kLevel);
    // Mist in the valley: a pale band laid over the feet of the hills.
    FilterAll(p, [&](int x, int y, Rgb c) {
        const int d = std::abs(y - 252);
        if (d > 26) return c;
        const int thick = (26 - d) * (150 + Fractal(x, y * 4, 60, 3, r.seed + 4) / 2) / 26;
        return Mix(c, cloud[4], std::min(220, thick));
    });

    // The hill of the stones: its crest rises to the right of the middle.
    const auto crest = [&](int x) {
        const int d = x - 420;
        return 262 - (90 * 90 - std::min(90 * 90, d * d / 6)) / 160 + (Fractal(x, 0, 40, 2, r.seed + 5) - 128) / 12;
    };
    std::vector<XY> hill = {{0, P(h)}};
    for (int x = 0; x <= w; x += 2) hill.push_back({P(x), P(crest(x))});
    hill.push_back({P(w), P(h)});
    const Cover hill_cover = CoverPolygon16(w, h, hill);

    // The ring: stones on an ellipse seen from the side, the far ones smaller; a trilithon at the
    // back; one stone fallen in front.
    std::vector<Stone> stones;
    const int ring_x = 420, ring_y = 300, ring_rx = 176, ring_ry = 34;
    Dice dice(r.seed);
    static constexpr int kAngles[] = {200, 228, 256, 284, 312, 340, 20, 56, 92, 128, 164};  // degrees, 90 = nearest
    for (int a : kAngles) {
        // cos and sin in 1/256, by a small table on the quarter.
        static constexpr int kSin[] = {0, 22, 44, 66, 88, 108, 128, 147, 165, 181, 196, 209, 222, 232, 241, 247, 252, 255, 256};
        const auto sin256 = [&](int deg) {
            deg = ((deg % 360) + 360) % 360;
            const int q = deg % 180, s = q <= 90 ? kSin[q / 5] : kSin[(180 - q) / 5];
            return deg < 180 ? s : -s;
        };
        const int x = ring_x + ring_rx * sin256(a + 90) / 256;
        const int foot = ring_y + ring_ry * sin256(a) / 256;
        const int near = 100 + (foot - ring_y) * 100 / ring_ry / 3;  // percent
        const int height = dice.Between(46, 70) * near / 100;
        const int half = dice.Between(10, 16) * near / 100;
        const int lean = dice.Between(-4, 4);
        stones.push_back({x, foot, half, height, lean});
    }
    std::sort(stones.begin(), stones.end(), [](const Stone& a, const Stone& b) { return a.foot < b.foot || (a.foot == b.foot && a.x < b.x); });
    // The two farthest stand upright and level, to carry the lintel.
    const int lintel_top = std::min(stones[0].foot - stones[0].height, stones[1].foot - stones[1].height) - 4;
    for (Stone* s : {&stones[0], &stones[1]}) {
        s->height = s->foot - lintel_top;
        s->lean = 0;
    }

    // Shadows: each stone's outline thrown to the right along the ground, longer than it is tall.
    Cover shadow(w, h);
    for (const Stone& s : stones) {
        std::vector<XY> cast;
        for (const XY& c : StoneOutline(s, r.seed)) {
            const int up = P(s.foot) - c.y;  // height above the foot, sixteenths
            cast.push_back({c.x + up * 3 / 2, P(s.foot) + up / 4 + P(1)});
        }
        shadow = Union(shadow, CoverPolygon16(w, h, cast));
    }
    shadow = Softened(shadow, 1);

    // The grass: blades in streaks, lit on the slope that faces the sun, darker in the shadows
    // and towards the bottom, where the hill turns away.
    PaintCover(p, hill_cover, [&](int x, int y) {
        const int top = crest(x);
        const int slope = crest(x - 6) - top;  // positive where the ground climbs to the right
        int level = 4 * kLevel + slope * 4 - (y - top) / 5 + LightAt(x, y, kSunX, kSunY, 500, kLevel);
        level += (Fractal(x * 4, y, 24, 3, r.seed + 6) - 128) / 5 + (Fractal(x, y, 60, 2, r.seed + 9) - 128) / 6;
        if (Hash(x, y / 2, r.seed + 7) % 9 == 0) level += 6;
        if (y - top < 2) level += kLevel;
        level -= shadow.Get(x, y) * 5 * kLevel / (2 * kCovered);
        return grass.At(level);
    });
    // Worn ground inside the ring, where feet have trodden.
    PaintCover(p, CoverEllipse16(w, h, P(ring_x), P(ring_y), P(ring_rx - 20), P(ring_ry - 8)), [&](int x, int y) {
        const Rgb here = p.Get(x, y);
        return Mix(here, Lit(here, 86), 128 + (Fractal(x, y * 3, 30, 2, r.seed + 8) - 128));
    });

    // A footpath climbing to the ring, narrowing with the distance, grass creeping over its edges.
    const Knot path[] = {{P(250), P(406), P(28)}, {P(232), P(384), P(18)}, {P(286), P(362), P(12)}, {P(350), P(346), P(8)}, {P(392), P(336), P(6)}};
    const Cover track = CoverSwept16(w, h, path);
    PaintCover(p, track, [&](int x, int y) {
        const Rgb here = p.Get(x, y);
        const int edge = track.Get(x - 3, y) + track.Get(x + 3, y) + track.Get(x, y - 2) + track.Get(x, y + 2);
        if (edge < 4 * kCovered && Fractal(x * 2, y * 3, 10, 2, r.seed + 50) < 150) return here;
        int level = 3 * kLevel + (Fractal(x * 3, y * 2, 8, 3, r.seed + 51) - 128) / 5 + (y - 330) / 12;
        level -= shadow.Get(x, y) * 2 * kLevel / kCovered;
        if (Hash(x, y, r.seed + 52) % 17 == 0) level += kLevel;  // a pebble
        return earth.At(level);
    });
    // The stones, far ones first: the face turned to the sun lit, the other in shade, lichen
    // on the lit side, a dark seam where they meet the grass.
    const auto paint_stone = [&](const Stone& s, uint32_t seed) {
        const Cover c = CoverPolygon16(w, h, StoneOutline(s, seed));
        const int split = s.x + s.lean / 2 + s.half / 4;
        PaintCover(p, c, [&](int x, int y) {
            const int up = s.foot - y;
            int level = x < split ? 5 * kLevel + (split - x) * kLevel / std::max(1, s.half) : 2 * kLevel + kLevel / 2 - (x - split) * kLevel / std::max(1, 2 * s.half);
            level += up * kLevel / std::max(1, 2 * s.height) - (up < 4 ? (4 - up) * 6 : 0);
            const int grain = Fractal(x * 2, y, 8, 3, seed + 11) - 128;
            level += grain / 6;
            // Pits and cracks catch shadow.
            if (Fractal(x, y * 2, 5, 2, seed + 12) > 196) level -= kLevel;
            const int moss = Fractal(x, y, 7, 2, seed + 13);
            if (x < split + 2 && moss > 170 && up > 6) return lichen.At((moss - 170) / 2 + (x < split ? kLevel : 0));
            return stone.At(level);
        });
        // The edge facing the sun catches it.
        PaintCover(p, c, [&](int x, int y) {
            const Rgb here = p.Get(x, y);
            return c.Get(x - 1, y) < kCovered && x < split ? Mix(here, stone[7], 140) : here;
        });
    };
    for (const Stone& s : stones) {
        paint_stone(s, r.seed + static_cast<uint32_t>(s.x));
        if (&s == &stones[2]) {
            // The lintel over the trilithon's two uprights at the back.
            const Stone& a = stones[0];
            const Stone& b = stones[1];
            const int left = std::min(a.x, b.x) - 14, right = std::max(a.x, b.x) + 14;
            const int top = std::min(a.foot - a.height, b.foot - b.height);
            const XY lintel[] = {{P(left), P(top + 2)}, {P(left + 3), P(top - 9)}, {P(right - 2), P(top - 10)}, {P(right + 1), P(top + 1)}};
            const Cover lc = CoverPolygon16(w, h, lintel);
            PaintCover(p, lc, [&](int x, int y) {
                int level = 4 * kLevel + (top + 2 - y) * kLevel / 6 + (Fractal(x * 2, y, 8, 3, r.seed + 30) - 128) / 6;
                if (y > top - 1) level -= 2 * kLevel;
                return stone.At(level);
            });
        }
    }
    // Boulders and tufts in the foreground, their shadows too.
    // Boulders: rounded, lit on their upper left, their shadows thrown to the right.
    const struct {
        int x, y, rx, ry;
    } boulders[] = {{100, 384, 40, 30}, {152, 392, 16, 12}, {588, 390, 30, 22}};
    for (const auto& b : boulders) {
        std::vector<XY> outline;
        for (int i = 0; i < 12; ++i) {
            static constexpr int kCos[12] = {256, 222, 128, 0, -128, -222, -256, -222, -128, 0, 128, 222};
            const int bump = 100 + static_cast<int>(Hash(i, b.x, r.seed + 60) % 18) - 9;
            const int dy = kCos[(i + 9) % 12] * b.ry * bump / 25600;
            outline.push_back({P(b.x) + kCos[i] * b.rx * bump / 1600, P(b.y) + (dy > 0 ? dy / 3 : dy) * 16});
        }
        const Cover c = CoverSmooth16(w, h, outline);
        ShadeCover(p, Softened(Shifted(c, b.rx / 2, b.ry / 3), 2), 40);
        PaintCover(p, c, [&](int x, int y) {
            const int u = (x - b.x) * 256 / b.rx, v = (y - b.y) * 256 / b.ry;
            int level = 4 * kLevel - (u + v) * 3 * kLevel / 512 + (Fractal(x * 2, y * 2, 6, 3, r.seed + 61) - 128) / 5;
            if (v > 100) level -= (v - 100) * kLevel / 100;
            const int moss = Fractal(x, y, 6, 2, r.seed + 62);
            if (moss > 176 && u + v < 0) return lichen.At((moss - 176) / 2);
            return stone.At(level);
        });
    }
    // Flowers in the foreground grass, in small clusters.
    for (int i = 0; i < 34; ++i) {
        const int cx = dice.Between(0, w - 1);
        const int cy = dice.Between(344, h - 6);
        const int kind = dice.Between(0, 2);
        for (int k = 0; k < 6; ++k) {
            const int x = cx + static_cast<int>(Hash(i, k, r.seed + 70) % 13) - 6;
            const int y = cy + static_cast<int>(Hash(k, i, r.seed + 71) % 7) - 3;
            if (track.Get(x, y) > 0 || y < crest(x) + 20) continue;
            const Rgb petal = kind == 0 ? cloud[5] : kind == 1 ? lichen[3] : Mix(cloud[5], FromHex(0xC070C0), 160);
            p.Blend(x, y, petal, 230);
            p.Blend(x + 1, y, petal, 110);
            p.Blend(x, y + 1, grass[1], 120);
        }
    }
    for (int i = 0; i < 260; ++i) {
        const int x = dice.Between(0, w - 1);
        const int y = dice.Between(300, h - 1);
        if (y < crest(x) + 10) continue;
        const int tall = dice.Between(3, 4 + (y - 300) / 10);
        const int lean = dice.Between(-2, 3);
        const Knot blade[] = {{P(x), P(y), 10}, {P(x + lean / 2), P(y - tall / 2), 7}, {P(x + lean), P(y - tall), 2}};
        const int lit = dice.Between(0, 2);
        PaintCover(p, CoverSwept16(w, h, blade), [&](int bx, int by) {
            return grass.At(3 * kLevel + lit * kLevel + (y - by) * 4 - shadow.Get(bx, by) * 2 * kLevel / kCovered);
        });
    }

    const int under = GoldTitle(p, r.title, {.scale = 36, .nib = 85, .tracking = 3}, w / 2 + 40, 22, gold, 3);
    if (!r.subtitle.empty()) GoldTitle(p, r.subtitle, {.scale = 11, .nib = 90, .tracking = 2}, w / 2 + 40, under + 8, gold, 1);
}

}  // namespace art
