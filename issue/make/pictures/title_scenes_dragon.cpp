#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "issue/make/pictures/pixel_parts.h"
#include "issue/make/pictures/title_scenes.h"

namespace art {

namespace {

constexpr int kSunX = 168, kSunY = 72, kSunR = 56;

// Pixel to sixteenths.
constexpr int P(int v) { return v * 16; }

// A bat's wing: the arm from the shoulder over the elbow to the wrist, four fingers fanning out
// from it, the skin between them pulled in a curve towards the wrist, the last span running
// back to the flank. Points in pixels.
struct Wing {
    XY shoulder, elbow, wrist;
    std::vector<XY> tips;  // leading finger first
    XY flank;
};

Cover WingSkin(int w, int h, const Wing& wing) {
    std::vector<XY> edge = {{P(wing.shoulder.x), P(wing.shoulder.y)}, {P(wing.elbow.x), P(wing.elbow.y)},
                            {P(wing.wrist.x), P(wing.wrist.y)}};
    for (std::size_t i = 0; i < wing.tips.size(); ++i) {
        const XY t = wing.tips[i];
        const XY next = i + 1 < wing.tips.size() ? wing.tips[i + 1] : wing.flank;
        edge.push_back({P(t.x), P(t.y)});
        // The scallop: the skin's edge sags towards the wrist between two fingers, in a curve.
        for (int k = 1; k < 8; ++k) {
            const int mx = t.x * 16 + (next.x - t.x) * 16 * k / 8, my = t.y * 16 + (next.y - t.y) * 16 * k / 8;
            const int sag = 30 - (2 * k - 8) * (2 * k - 8) * 30 / 64;  // percent towards the wrist
            const int depth = i + 1 < wing.tips.size() ? sag * 36 / 100 : sag * 24 / 100;
            edge.push_back({mx + (P(wing.wrist.x) - mx) * depth / 100, my + (P(wing.wrist.y) - my) * depth / 100});
        }
    }
    edge.push_back({P(wing.flank.x), P(wing.flank.y)});
    return CoverPolygon16(w, h, edge);
}

// The wing's bones: the arm thick, the fingers thinning to their tips.
Cover WingBones(int w, int h, const Wing& wing) {
    const Knot arm[] = {{P(wing.shoulder.x), P(wing.shoulder.y), 64}, {P(wing.elbow.x), P(wing.elbow.y), 40},
                        {P(wing.wrist.x), P(wing.wrist.y), 28}};
    Cover bones = CoverSwept16(w, h, arm);
    for (const XY& t : wing.tips) {
        const XY mid{(wing.wrist.x + t.x) / 2, (wing.wrist.y + t.y) / 2};
        const Knot finger[] = {{P(wing.wrist.x), P(wing.wrist.y), 18}, {P(mid.x), P(mid.y), 11}, {P(t.x), P(t.y), 5}};
        bones = Union(bones, CoverSwept16(w, h, finger));
    }
    // The thumb's claw at the wrist.
    const XY claw[] = {{P(wing.wrist.x) - 8, P(wing.wrist.y)}, {P(wing.wrist.x + 7), P(wing.wrist.y - 4)}, {P(wing.wrist.x) + 8, P(wing.wrist.y + 2)}};
    return Union(bones, CoverPolygon16(w, h, claw));
}

}  // namespace

// The title picture of the text edition: a dragon crossing the setting sun over the mountains.
// The sun is behind it: its body is a dark shape lit along every edge that faces the sun, and
// the light comes through the skin of its wings, red where it crosses the disc, the finger bones
// dark against it.
void PaintDragon(RgbPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const Shades sky = p.AddRamp({0x12040E, 0x2A0818, 0x4A0E22, 0x701826, 0x982826, 0xC04424, 0xE2702A, 0xF8A040, 0xFFD070}, 62);
    const Shades sun = p.AddRamp({0xFFB040, 0xFFD880, 0xFFF0C0, 0xFFFCF0}, 16);
    const Shades cloud = p.AddRamp({0x3A0A1A, 0x5E1622, 0x8E2A26, 0xD06030, 0xFFB060}, 20);
    const Shades far = p.AddRamp({0x2E0A1A, 0x4A1224, 0x6E1E2E, 0x9A3434}, 14);
    const Shades near = p.AddRamp({0x080206, 0x14060C, 0x260C14, 0x4A1A1C}, 12);
    const Shades hide = p.AddRamp({0x050103, 0x10040A, 0x1E0A10, 0x341418, 0x5A2418}, 16);
    const Shades skin = p.AddRamp({0x1A0408, 0x3A080C, 0x6A1010, 0xA42212, 0xDC4A14, 0xFF8A20, 0xFFC050}, 30);
    const Shades rim = p.AddRamp({0x8A3014, 0xE07020, 0xFFB848, 0xFFE8A0}, 12);
    const GoldRamps gold = AddGoldRamps(p, 0x12040E, 18);

    // The sky: deep red overhead, burning towards the sun, a glow around the disc.
    FilterAll(p, [&](int x, int y, Rgb) {
        const int d = Distance(x - kSunX, (y - kSunY) * 5 / 4);
        int level = y * 4 * kLevel / h + std::max(0, 170 - d) * 4 * kLevel / 170;
        level += std::max(0, 90 - d) * kLevel / 60;
        return sky.At(level);
    });
    // The sun, its limb a little darker, and a halo.
    const Cover disc = CoverEllipse16(w, h, P(kSunX) + 8, P(kSunY) + 8, P(kSunR), P(kSunR));
    PaintCover(p, disc, [&](int x, int y) {
        const int d = Distance(x - kSunX, y - kSunY);
        return sun.At(3 * kLevel - d * d * 3 * kLevel / (kSunR * kSunR) + (Distance(x - kSunX + 16, y - kSunY + 16) < 24 ? 4 : 0));
    });
    // Long thin clouds crossing the lower half of the sun, lit from below and behind.
    for (int y = 60; y < 150; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = Fractal(x, y * 9, 90, 3, r.seed + 3);
            const int band = 150 + std::abs(y - 118) * 2;
            if (n <= band - 12) continue;
            const int a = std::min(kCovered, (n - band + 12) * kCovered / 24);
            const int below = Fractal(x, (y + 2) * 9, 90, 3, r.seed + 3) < band ? kLevel : 0;
            const int d = Distance(x - kSunX, y - kSunY);
            const int level = kLevel + below + std::max(0, 150 - d) * 2 * kLevel / 150 + (d < kSunR ? kLevel : 0);
            p.Blend(x, y, cloud.At(level), a * 3 / 4);
        }
    // Mountains: the far range hazy with the light behind it, the near one nearly black, both with
    // a lit crest.
    const auto range = [&](const Shades& ramp, int base, int amplitude, int cell, uint32_t seed, int lit) {
        std::vector<XY> outline = {{0, P(h)}};
        for (int x = 0; x <= w; x += 2) outline.push_back({P(x), P(RidgeRow(x, base, amplitude, cell, r.seed + seed)) + (Noise(x, 0, 5, r.seed + seed) - 128) / 12});
        outline.push_back({P(w), P(h)});
        const Cover c = CoverPolygon16(w, h, outline);
        PaintCover(p, c, [&](int x, int y) {
            const int top = RidgeRow(x, base, amplitude, cell, r.seed + seed);
            const int d = Distance(x - kSunX, y - kSunY);
            int level = kLevel + std::max(0, 200 - d) * lit / 200 - (y - top) / 3;
            if (y - top < 2) level += kLevel;
            level += (Fractal(x, y, 12, 2, r.seed + seed + 9) - 128) / 16;
            return ramp.At(level);
        });
    };
    range(far, 160, 46, 70, 1, 2 * kLevel);
    range(near, 192, 30, 44, 2, kLevel);

    // The dragon, facing right, its near wing raised over the sun, the far one behind it.
    const Wing far_wing{{198, 90}, {204, 62}, {222, 38}, {{262, 20}, {246, 6}, {226, 4}}, {206, 90}};
    const Wing near_wing{{186, 92}, {160, 58}, {182, 24}, {{218, 2}, {150, 2}, {108, 18}, {86, 52}}, {140, 102}};
    // The body from the tail's tip to the nose: knots with the half thickness at each.
    const Knot spine[] = {{P(22), P(62), 8},    {P(44), P(82), 18},   {P(72), P(98), 34},  {P(104), P(108), 60},
                          {P(134), P(108), 150}, {P(160), P(102), 216}, {P(184), P(96), 230}, {P(202), P(84), 168},
                          {P(212), P(70), 124},  {P(222), P(60), 100},  {P(234), P(54), 80},  {P(242), P(54), 84}};
    const Cover torso = CoverSwept16(w, h, spine);
    // The head: a wedge of a skull, the jaw a little open, two horns swept back.
    const XY skull[] = {{P(236), P(48)}, {P(248), P(45)}, {P(262), P(50)}, {P(272), P(56)}, {P(268), P(59)}, {P(254), P(60)}, {P(242), P(62)}, {P(236), P(58)}};
    const XY jaw[] = {{P(244), P(60)}, {P(258), P(61)}, {P(268), P(64)}, {P(254), P(66)}, {P(242), P(65)}};
    const Knot horn_a[] = {{P(242), P(48), 18}, {P(234), P(40), 10}, {P(224), P(36), 2}};
    const Knot horn_b[] = {{P(246), P(47), 14}, {P(242), P(38), 8}, {P(236), P(32), 2}};
    Cover head = Union(CoverSmooth16(w, h, skull), CoverSmooth16(w, h, jaw));
    head = Union(Union(head, CoverSwept16(w, h, horn_a)), CoverSwept16(w, h, horn_b));
    // Legs tucked under in flight: the near hind leg with its thigh and claws, the forelegs bent.
    // The near haunch, a heavy thigh under the hip; the shin and the foot folded back under it.
    // In flight the hind legs trail back along the tail, the forelegs are drawn up.
    const Knot hind[] = {{P(144), P(112), 96}, {P(138), P(126), 60}, {P(124), P(133), 40}, {P(112), P(136), 20}};
    const Knot hind_far[] = {{P(156), P(110), 70}, {P(154), P(124), 44}, {P(142), P(130), 28}, {P(132), P(133), 14}};
    const Knot fore[] = {{P(190), P(104), 76}, {P(188), P(118), 50}, {P(198), P(124), 32}, {P(206), P(124), 16}};
    const Knot fore_far[] = {{P(200), P(98), 54}, {P(204), P(110), 34}, {P(214), P(112), 14}};
    Cover legs = Union(CoverSwept16(w, h, hind), CoverSwept16(w, h, fore));
    legs = Union(legs, CoverEllipse16(w, h, P(146), P(110), P(14), P(10)));
    // Claws: three short hooks on each foot.
    for (const auto& [fx, fy, dir] : {std::tuple{112, 136, -1}, std::tuple{206, 124, 1}})
        for (int k = 0; k < 3; ++k) {
            const Knot claw[] = {{P(fx), P(fy), 12}, {P(fx + 4 * dir), P(fy + k - 1), 7}, {P(fx + 6 * dir), P(fy + k + 2), 2}};
            legs = Union(legs, CoverSwept16(w, h, claw));
        }
    const Cover far_legs = Union(CoverSwept16(w, h, hind_far), CoverSwept16(w, h, fore_far));
    // The tail's spade and the spines along the back.
    const XY spade[] = {{P(26), P(66)}, {P(12), P(52)}, {P(26), P(56)}, {P(22), P(44)}, {P(32), P(58)}};
    Cover body = Union(Union(torso, head), CoverPolygon16(w, h, spade));
    const std::vector<Knot> back = Spline(spine, false);
    for (int i = 0; i < 11; ++i) {
        const Knot a = back[static_cast<std::size_t>(24 + i * 8)];
        const Knot b = back[static_cast<std::size_t>(24 + i * 8 + 3)];
        const int len = std::max(1, Distance(b.x - a.x, b.y - a.y));
        // Up from the spine's upper edge, leaning back.
        const int nx = (b.y - a.y) * 16 / len, ny = -(b.x - a.x) * 16 / len;
        const int size = i < 8 ? 3 + i / 2 : 10 - i;
        const XY spike[] = {{a.x + nx * a.r / 16, a.y + ny * a.r / 16},
                            {a.x + nx * (a.r + size * 16) / 16 - (b.x - a.x) / 2, a.y + ny * (a.r + size * 16) / 16 - (b.y - a.y) / 2},
                            {b.x + nx * b.r / 16, b.y + ny * b.r / 16}};
        body = Union(body, CoverPolygon16(w, h, spike));
    }
    body = Union(body, legs);

    // What is behind a wing shows through its skin, reddened and darkened: the sun's disc burns
    // orange through it, the sky deep red.
    const auto through = [&](const Cover& skin_cover, int thickness) {
        PaintCover(p, skin_cover, [&](int x, int y) {
            const Rgb behind = p.Get(x, y);
            const int light = (behind.r * 3 + behind.g * 5 + behind.b) / 9;  // 0..4080
            int level = light * skin.Top() / kFull - thickness;
            // Veins spreading from the wrist, and a thicker skin near the body.
            level += (Fractal(x, y, 10, 2, r.seed + 20) - 128) / 10;
            return skin.At(level);
        });
    };
    const auto bones_of = [&](const Cover& bones) {
        PaintCover(p, bones, [&](int x, int y) {
            const int d = Distance(x - kSunX, y - kSunY);
            return hide.At(kLevel + (d < kSunR ? kLevel : 0) + (Hash(x, y, r.seed) % 4));
        });
    };
    const Cover far_skin = WingSkin(w, h, far_wing);
    through(far_skin, 2 * kLevel);
    bones_of(WingBones(w, h, far_wing));
    bones_of(far_legs);
    // The body: dark, scales catching a little of the sky's light on its back, the belly in
    // shadow, every edge that faces the sun lit.
    PaintCover(p, body, [&](int x, int y) {
        int level = kLevel + (Fractal(x * 2, y * 3, 6, 2, r.seed + 5) - 128) / 12;
        // The belly and the undersides take a little warm light thrown up from the sky below.
        if (body.Get(x, y + 2) < kCovered) level += kLevel / 2 + (kCovered - body.Get(x, y + 2)) * kLevel / kCovered;
        if ((x / 3 + y / 2) % 3 == 0 && (Hash(x / 3, y / 2, r.seed) & 1)) level += 4;
        return hide.At(level);
    });
    const Cover near_skin = WingSkin(w, h, near_wing);
    through(near_skin, kLevel / 2);
    bones_of(WingBones(w, h, near_wing));

    // Rim light: where the dragon's edge faces the sun, the light wraps round it.
    const Cover all = Union(Union(Union(body, far_legs), near_skin), Union(WingBones(w, h, near_wing), far_skin));
    const Cover solid_all = Union(Union(body, far_legs), WingBones(w, h, near_wing));
    std::vector<Rgb> lit(p.pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = solid_all.Get(x, y);
            if (a == 0) continue;
            const int dx = kSunX - x, dy = kSunY - y, len = std::max(1, Distance(dx, dy));
            // How much of the way towards the sun, one and two pixels on, is open sky.
            const int open1 = kCovered - all.Get(x + dx * 3 / (2 * len), y + dy * 3 / (2 * len));
            const int open2 = kCovered - all.Get(x + dx * 3 / len, y + dy * 3 / len);
            const int open = std::max(open1, open2 / 2);
            if (open <= 0) continue;
            const int strength = std::max(0, 200 - len) * open / 280;
            const Rgb glow = rim.At(len < kSunR + 10 ? rim.Top() : 2 * kLevel * 256 / std::max(256, len * 2));
            lit[static_cast<std::size_t>(y) * w + x] = Mix(p.Get(x, y), glow, std::min(256, strength * a / kCovered));
        }
    p.pixels = lit;
    // The eye, a spark in the dark head.
    p.Blend(252, 52, rim[3], kCovered);
    p.Blend(253, 52, rim[1], 160);

    GoldTitle(p, r.title, {.scale = 19, .nib = 85, .tracking = 3}, w / 2, 156, gold, 2);
}

}  // namespace art
