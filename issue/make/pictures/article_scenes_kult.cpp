#include <algorithm>
#include <cstdlib>
#include <vector>

#include "issue/make/pictures/article_paint.h"
#include "issue/make/pictures/article_scenes.h"
#include "issue/make/pictures/pixel_parts.h"

namespace art {

namespace {

}  // namespace

// The Illusion: an ordinary street of blocks at dusk turns out to be a painted set; where it has
// torn away, the bars of the prison show and something watches from behind them.
void PaintIllusion(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x060408);
    const Ramp sky = AddFineRamp(p, 3, {0x2A2050, 0x5A3A6A, 0xA05A6A, 0xE08A6A, 0xF8C08A});
    const Ramp concrete = AddFineRamp(p, 2, {0x24242E, 0x3C3C48, 0x5A5864, 0x807C86});
    const Ramp glass = AddFineRamp(p, 1, {0x141628, 0x2C2C48});
    const Ramp warm = AddFineRamp(p, 1, {0xA86A28, 0xF0C060, 0xFFEAA8});
    const Ramp tv = AddFineRamp(p, 1, {0x3A5A9A, 0x8AB0E8});
    const uint8_t curtain = p.AddColour(0xC04A30);
    const Ramp street = AddFineRamp(p, 2, {0x121216, 0x22222A, 0x36363F});
    const Ramp lamp = AddFineRamp(p, 2, {0xB06A20, 0xF8B040, 0xFFF0B0});
    const Ramp backing = AddFineRamp(p, 2, {0x5A544C, 0x8E887A, 0xC8C0AE, 0xEEE8D8});
    const Ramp void_tones = AddFineRamp(p, 2, {0x040204, 0x12040A, 0x280810, 0x4A0E14, 0x7A1A1A});
    const Ramp iron = AddFineRamp(p, 1, {0x101014, 0x2A2A32, 0x54545E, 0x9090A0});
    const Ramp eye = AddFineRamp(p, 2, {0x5A0A0A, 0xC02818, 0xF8A030, 0xFFF4C0});

    // The set: a dusk sky, two blocks of flats lit from the sunset on the left, a street lamp.
    ShadeMask(p, Box(p, 0, 0, w - 1, 120), sky, [&](int x, int y) {
        return y * 4 * kLevel / 112 + (Fractal(x, y * 3, 40, 3, r.seed + 9) - 128) / 8 - x / 24;
    });
    const int ground = 132;
    struct Block {
        int x1, top, x2, side;  // the front face x1..x2, the side face x2+1..side
        int floors_from;
    };
    const Block blocks[] = {{4, 34, 62, 70, 0}, {80, 56, 140, 146, 1}};
    Dice lights(r.seed + 20);
    for (const Block& b : blocks) {
        const Mask front = Box(p, b.x1, b.top, b.x2, ground);
        const Mask side = Polygon(p, {{b.x2 + 1, b.top}, {b.side + 1, b.top + 3}, {b.side + 1, ground + 1}, {b.x2 + 1, ground + 1}});
        // Panels a storey high, their joints a shade darker, the sunset warming the upper floors.
        ShadeMask(p, front, concrete, [&](int x, int y) {
            const int joint = (y - b.top) % 11 == 0 || (x - b.x1) % 15 == 0 ? -7 : 0;
            return 2 * kLevel - 2 + joint - (y - b.top) / 12 + (b.x2 - x) / 16 + (Fractal(x, y, 8, 2, r.seed + 4) - 128) / 14;
        });
        ShadeMask(p, side, concrete, [&](int x, int y) { return kLevel / 2 + (y - b.top) / 30 + (x - b.x2) / 4; });
        FillRect(p, b.x1, b.top, b.x2, b.top, concrete[3]);  // the roof's edge catches the last light
        // Windows, two to a panel: dark glass showing the sky, curtains drawn, lamps and
        // television light; the odd one on the upper floors still gold with the sunset.
        for (int y = b.top + 3, floor = 0; y + 7 < ground - 4; y += 11, ++floor)
            for (int x = b.x1 + 3; x + 4 < b.x2; x += 15)
                for (int pane = 0; pane < 2; ++pane) {
                    const int wx = x + pane * 7;
                    const int kind = lights.Between(0, 15);
                    const int tall = pane == 1 && (floor + b.floors_from) % 2 == 0 ? 7 : 5;  // the balcony door
                    for (int yy = y; yy < y + tall; ++yy)
                        for (int xx = wx; xx < wx + 4; ++xx) {
                            const int v = yy - y;
                            uint8_t c;
                            if (kind < 8) c = Shade(glass, v * 16 / tall + (xx - wx == 0 ? 6 : 0), xx, yy);
                            else if (kind < 10) c = xx - wx < 1 + (kind & 1) ? curtain : Shade(warm, kLevel + 8 - v * 2, xx, yy);
                            else if (kind < 12) c = Shade(tv, kLevel - v * 3 + (Hash(xx, floor, r.seed) % 5 == 0 ? 6 : 0), xx, yy);
                            else if (kind < 14) c = Shade(warm, 2 * kLevel - v * 3, xx, yy);
                            else c = v < 2 ? curtain : Shade(warm, kLevel - 2, xx, yy);
                            p.Set(xx, yy, c);
                        }
                    FillRect(p, wx, y + tall, wx + 3, y + tall, concrete[0]);  // the sill's shadow
                }
        // A balcony slab and railing in front of every other floor of the second block.
        if (b.floors_from == 1)
            for (int y = b.top + 10; y < ground - 4; y += 22)
                for (int x = b.x1 + 9; x + 8 < b.x2; x += 15) {
                    FillRect(p, x, y - 3, x + 8, y - 1, concrete[1]);
                    FillRect(p, x, y - 3, x + 8, y - 3, concrete[3]);
                    FillRect(p, x, y, x + 8, y, concrete[0]);
                }
        Outline(p, Joined(front, side), ink);
    }
    // Antennas on the roof.
    Mask antennas(w, h);
    DrawLine(antennas, {20, 34}, {20, 20});
    DrawLine(antennas, {14, 24}, {26, 24});
    DrawLine(antennas, {16, 28}, {24, 28});
    DrawLine(antennas, {50, 34}, {50, 24});
    DrawLine(antennas, {45, 26}, {55, 26});
    PaintMask(p, antennas, ink);
    ShadeMask(p, Box(p, 0, ground, w - 1, h - 1), street, [&](int x, int y) {
        int level = kLevel + (y - ground) / 3;
        if (y == ground) level = 0;
        if (y > 150 && (x + 3 * (y - 150)) % 24 < 10 && y < 153) level = 2 * kLevel;  // a lane line
        return level;
    });
    Mask post(w, h);
    FillBox(post, 35, 80, 36, ground + 4);
    DrawLine(post, {36, 80}, {44, 76});
    FillBox(post, 42, 76, 48, 78);
    // The lamp's light: a cone through the dusk air and a pool on the pavement, brightest
    // under the bulb and fading out, laid over what is already there.
    const Mask cone = Polygon(p, {{42, 80}, {49, 80}, {62, ground + 1}, {22, ground + 1}});
    AddLight(p, cone, 0xF8B040, [&](int x, int y) {
        const int across = std::abs(x - 45) * 64 / (4 + (y - 80) * 2 / 3);
        return std::max(0, 70 - (y - 80) - across / 3);
    });
    AddLight(p, Box(p, 0, ground, w - 1, h - 1), 0xF8B040, [&](int x, int y) { return LightAt(x, y, 42, ground + 8, 44, 110, 3); });
    PaintMask(p, post, ink);
    FillRect(p, 43, 79, 47, 80, lamp[2]);
    AddLight(p, Disc(p, 45, 80, 9, 7), 0xFFE0A0, [&](int x, int y) { return 120 - Distance(x - 45, (y - 80) * 3 / 2) * 13; });

    // The tear: a ragged edge down the right of the picture, the set's paper curling back.
    Dice dice(r.seed);
    std::vector<XY> edge;
    for (int y = -2; y <= h + 2; y += 6) edge.push_back({92 - y / 5 + dice.Between(-5, 5), y});
    std::vector<XY> torn = edge;
    torn.push_back({w + 1, h + 2});
    torn.push_back({w + 1, -2});
    Mask hole(w, h);
    FillPolygon(hole, torn);
    // Behind: darkness warmed by a fire far off, bars, and an eye.
    ShadeMask(p, hole, void_tones, [&](int x, int y) { return LightAt(x, y, 128, 100, 90, 3 * kLevel) + (Fractal(x, y, 16, 2, r.seed + 3) - 128) / 10; });
    // The eye's own glow on the dark round it.
    AddLight(p, hole, 0xF86020, [&](int x, int y) { return LightAt(x, y, 123, 93, 44, 110, 2); });
    Mask white(w, h);
    const XY almond[] = {{100, 94}, {110, 84}, {124, 80}, {138, 84}, {146, 94}, {134, 104}, {112, 104}};
    FillPolygon(white, almond);
    white = Intersected(white, hole);
    // A yellowed white, shadowed under the upper lid.
    ShadeMask(p, white, eye, [](int x, int y) { return 3 * kLevel - 2 - std::max(0, 90 - y) * 3 - std::abs(x - 123) / 4; });
    Mask iris(w, h);
    FillDisc(iris, 123, 93, 8, 8);
    iris = Intersected(iris, white);
    ShadeMask(p, iris, eye, [](int x, int y) {
        const int dx = x - 123, dy = y - 93, d = Distance(dx, dy);
        return kLevel + 8 + (8 - d) * 3 - (y < 88 ? 8 : 0) + ((dx * 7 + dy * 13 + 99) % 5 == 0 ? -7 : 0);
    });
    PaintMask(p, Intersected(Rim(iris), white), eye[0]);
    // The pupil, a cat's slit, narrow at its ends.
    Mask pupil(w, h);
    for (int y = 85; y <= 101; ++y) {
        const int half = std::abs(y - 93) < 3 ? 1 : 0;
        FillBox(pupil, 123 - half, y, 123 + half, y);
    }
    PaintMask(p, Intersected(pupil, white), ink);
    FillRect(p, 119, 88, 120, 88, eye[3]);
    p.Set(119, 89, eye[3]);
    Outline(p, white, void_tones[0]);
    SoftenEdges(p, Grown4(white));
    Mask bars(w, h);
    for (int x = 88; x < w; x += 13) FillBox(bars, x, 0, x + 3, h);
    FillBox(bars, 80, 40, w, 43);
    FillBox(bars, 80, 140, w, 143);
    bars = Intersected(bars, hole);
    ShadeMask(p, bars, iron, [&](int x, int y) {
        const int u = (x - 88 + 13) % 13;
        return (u == 0 ? 3 : u == 3 ? 1 : 2) * kLevel + (y % 40 == 41 % 40 ? -8 : 0) + LightAt(x, y, 124, 92, 50, kLevel);
    });
    PaintMask(p, Rim(bars), ink);
    // The paper's back, curled over along the tear, and its shadow on the set.
    std::vector<XY> curl;
    for (const XY& e : edge) curl.push_back(e);
    for (auto it = edge.rbegin(); it != edge.rend(); ++it) curl.push_back({it->x + 6 + (it->y * 7 % 5), it->y});
    Mask back(w, h);
    FillPolygon(back, curl);
    Mask shade = Without(Moved(back, -3, 2), Joined(back, hole));
    PaintMaskWith(p, shade, [&](int x, int y) { return Shade(concrete, 2, x, y); });
    ShadeMask(p, back, backing, [&](int x, int y) { return 2 * kLevel + ((x + y / 3) % 5 == 0 ? -10 : 0) - (y > 120 ? 8 : 0); });
    Outline(p, back, ink);
    Mask seam(w, h);
    for (std::size_t i = 0; i + 1 < edge.size(); ++i) DrawLine(seam, edge[i], edge[i + 1]);
    PaintMask(p, seam, ink);
}

// A nefarite, executioner and priest of the Inferno, stepping through a stone arch out of the
// red light: a pointed hood with ember eyes, a heavy robe in folds, a hooked knife in his hands.
void PaintNepharite(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height, cx = w / 2;
    const uint8_t ink = p.AddColour(0x060204);
    const Ramp fire = AddFineRamp(p, 3, {0x2A0404, 0x5A0A06, 0x9A200A, 0xD85014, 0xF8A030, 0xFFE8A0});
    const Ramp stone = AddFineRamp(p, 3, {0x120C0E, 0x221618, 0x36242A, 0x4E3436, 0x6A4640});
    const Ramp robe = AddFineRamp(p, 3, {0x0C080C, 0x1A1218, 0x2A1C24, 0x3E2A30, 0x5A3A3A});
    const Ramp flesh = AddFineRamp(p, 3, {0x4A3438, 0x8A6A6A, 0xC8ACA0});
    const Ramp steel = AddFineRamp(p, 3, {0x3A3440, 0x8A8290, 0xE0DCE8});
    const uint8_t ember = p.AddColour(0xFFF060);

    // The arch and the furnace glow inside it.
    const int arch_top = 14, floor_y = 186;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = x - cx;
            const bool inside = y > 44 ? std::abs(dx) < 38 : Distance(dx * 38 / 38, (y - 44) * 38 / 30) < 38;
            if (y >= floor_y) {
                const int level = kLevel + LightAt(x, y, cx, floor_y, 60, 2 * kLevel, 3) + (Fractal(x, y * 3, 8, 2, r.seed) - 128) / 12;
                p.Set(x, y, y == floor_y ? stone[4] : Shade(stone, level, x, y));
            } else if (inside) {
                const int heat = 5 * kLevel - Distance(dx, (y - 120) / 2) / 2 - (arch_top + 60 - std::min(y, arch_top + 60)) / 3;
                p.Set(x, y, Shade(fire, heat + (Fractal(x, y + 7, 12, 3, r.seed + 1) - 128) / 6, x, y));
            } else {
                int level = StoneLevel(x, y, 10, r.seed + 2);
                if (level) level += LightAt(x, y, cx, 100, 70, kLevel) - 4;
                p.Set(x, y, Shade(stone, level, x, y));
            }
        }
    // The arch's voussoirs: a dark rim round the opening.
    Mask opening(w, h);
    for (int y = 0; y < floor_y; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = x - cx;
            if (y > 44 ? std::abs(dx) < 38 : Distance(dx, (y - 44) * 38 / 30) < 38) opening.Set(x, y);
        }
    PaintMask(p, Rim(Grown4(opening)), stone[3]);
    PaintMask(p, Rim(opening), ink);
    // Hooks and chains hang in the glow.
    Mask chains(w, h);
    for (int c : {cx - 26, cx + 24}) {
        for (int y = 20; y < 70 + (c > cx ? 14 : 0); y += 4) FillBox(chains, c, y, c + 1, y + 2);
        DrawLine(chains, {c, 70 + (c > cx ? 14 : 0)}, {c + 3, 76 + (c > cx ? 14 : 0)});
        DrawLine(chains, {c + 3, 76 + (c > cx ? 14 : 0)}, {c, 80 + (c > cx ? 14 : 0)});
    }
    PaintMask(p, chains, fire[0]);

    // The figure.
    Mask body(w, h);
    const XY outline[] = {{cx - 2, 24}, {cx + 4, 22}, {cx + 10, 30}, {cx + 14, 44}, {cx + 16, 58}, {cx + 26, 68}, {cx + 32, 86},
                          {cx + 34, 120}, {cx + 38, 160}, {cx + 44, floor_y + 2}, {cx - 44, floor_y + 2}, {cx - 38, 160},
                          {cx - 34, 120}, {cx - 32, 86}, {cx - 26, 68}, {cx - 16, 58}, {cx - 14, 42}, {cx - 9, 30}};
    FillPolygon(body, outline);
    ShadeMask(p, body, robe, [&](int x, int y) {
        int level = FoldLevel(x + 3, y, y > 110 ? 11 : 8, r.seed) - kLevel;
        // The furnace behind lights the edges; the front is in shadow.
        const int from_edge = std::min({x - (cx - 44), (cx + 44) - x});
        if (!body.Get(x - 3, y) || !body.Get(x + 3, y)) level += 2 * kLevel;
        else if (!body.Get(x - 6, y) || !body.Get(x + 6, y)) level += kLevel;
        level += y > 150 ? (y - 150) / 6 : 0;
        (void)from_edge;
        return level;
    });
    // The furnace glow wraps round the robe's edges.
    AddLight(p, body, 0xF86020, [&](int x, int y) {
        const int near = !body.Get(x - 2, y) || !body.Get(x + 2, y) || !body.Get(x, y - 2) ? 80 : !body.Get(x - 4, y) || !body.Get(x + 4, y) ? 36 : 0;
        return near * std::max(0, 190 - y) / 190;
    });
    // The hood's opening: a black hollow, its rim catching the light, two embers for eyes.
    Mask hollow(w, h);
    FillDisc(hollow, cx + 1, 46, 8, 11);
    Mask rim = Rim(hollow);
    ShadeMask(p, Grown4(rim), robe, [](int x, int y) { return 3 * kLevel + ((x + y) % 3 == 0 ? 6 : 0); });
    PaintMask(p, hollow, ink);
    PaintMask(p, rim, robe[1]);
    Stamp(p, {"##...##"}, cx - 2, 46, fire[4]);
    p.Set(cx - 1, 46, ember);
    p.Set(cx + 3, 46, ember);
    // Sleeves meeting before the chest, hands holding the knife.
    Mask sleeves(w, h);
    const XY left_sleeve[] = {{cx - 28, 74}, {cx - 18, 70}, {cx - 2, 102}, {cx - 4, 114}, {cx - 16, 112}, {cx - 30, 96}};
    const XY right_sleeve[] = {{cx + 28, 74}, {cx + 18, 70}, {cx + 4, 102}, {cx + 6, 114}, {cx + 18, 112}, {cx + 30, 96}};
    FillPolygon(sleeves, left_sleeve);
    FillPolygon(sleeves, right_sleeve);
    ShadeMask(p, sleeves, robe, [&](int x, int y) { return kLevel + 8 + ((x + y * 2) % 9 < 2 ? -8 : 0) + (y < 80 ? 8 : 0); });
    Outline(p, sleeves, ink);
    // Two long-fingered hands, one over the other round the hilt.
    Mask hands(w, h);
    FillBox(hands, cx - 5, 106, cx + 5, 110);
    FillBox(hands, cx - 4, 111, cx + 6, 115);
    FillDisc(hands, cx - 6, 108, 2, 2);
    FillDisc(hands, cx + 7, 113, 2, 2);
    ShadeMask(p, hands, flesh, [&](int x, int y) { return (y == 106 || y == 111 ? 2 : 1) * kLevel + (x < cx ? 4 : -4); });
    for (int x = cx - 3; x <= cx + 5; x += 2) {
        p.Set(x, 108, flesh[0]);
        p.Set(x + 1, 113, flesh[0]);
    }
    Outline(p, hands, ink);
    FillRect(p, cx, 104, cx + 1, 105, steel[0]);
    Mask blade(w, h);
    const XY knife[] = {{cx - 1, 117}, {cx + 2, 117}, {cx + 3, 140}, {cx + 8, 152}, {cx + 2, 150}, {cx - 1, 136}};
    FillPolygon(blade, knife);
    ShadeMask(p, blade, steel, [&](int x, int) { return x <= cx ? 2 * kLevel : kLevel; });
    Outline(p, blade, ink);
    FillRect(p, cx - 4, 116, cx + 5, 117, steel[0]);
    // A cord round the waist.
    for (int x = cx - 30; x <= cx + 30; ++x)
        if (body.Get(x, 124) && !sleeves.Get(x, 124) && !blade.Get(x, 124)) p.Set(x, 124 + (std::abs(x - cx) > 20 ? 1 : 0), fire[1]);
    PaintMask(p, Rim(body), ink);
    SoftenEdges(p, Grown4(body));
}

// The mental balance: an old brass scale between the light of waking and the dark of the
// Inferno. A candle in the rising pan (love, sacrifice, endurance), a bloodied knife and a purse
// in the sinking one (the lie, the theft, the killing).
void PaintBalance(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x060406);
    const Ramp dusk = AddFineRamp(p, 3, {0x060408, 0x140A12, 0x2A1420, 0x4A2430, 0x7A4440, 0xB8805A, 0xF0C888});
    const Ramp brass = AddFineRamp(p, 3, {0x2A1A08, 0x5A3A10, 0x946420, 0xC89838, 0xF0D070, 0xFFF4C0});
    const Ramp wax = AddFineRamp(p, 3, {0xA89878, 0xE0D8C0, 0xFFFFF0});
    const Ramp flame = AddFineRamp(p, 2, {0xE07A20, 0xFFC040, 0xFFF8D0});
    const Ramp steel = AddFineRamp(p, 2, {0x3A3440, 0x8A8290, 0xE0DCE8});
    const Ramp blood = AddFineRamp(p, 2, {0x3A0406, 0x7A0A0C, 0xB81A16});
    const Ramp leather = AddFineRamp(p, 2, {0x2A160C, 0x4E2C16, 0x7A4A24});
    const Ramp wood = AddFineRamp(p, 2, {0x1A0E08, 0x3A2010, 0x5E3A1C, 0x84562A});

    // Light from the upper left, darkness to the lower right.
    ShadeMask(p, Everything(p), dusk, [&](int x, int y) {
        return 6 * kLevel - Distance(x - 20, y - 10) * 6 * kLevel / 230 + (Fractal(x, y, 24, 3, r.seed) - 128) / 8;
    });
    // Rays from the light, soft at their sides, and the red of the pit at the bottom right.
    AddLight(p, Everything(p), 0xFFE0A8, [&](int x, int y) {
        const int t = (x * 3 - y * 2 + 600) % 40;
        return t < 8 ? (16 - std::abs(2 * t - 7)) * std::max(0, 150 - Distance(x, y)) / 60 : 0;
    });
    AddLight(p, Everything(p), 0x901010, [&](int x, int y) { return LightAt(x, y, w, h, 80, 200, 1) - (Fractal(x, y, 10, 2, r.seed + 5) - 128) / 3; });

    const XY pivot{92, 44};
    const int tilt = 18;  // how much lower the right end of the beam hangs
    const XY left_end{pivot.x - 62, pivot.y - tilt}, right_end{pivot.x + 62, pivot.y + tilt};
    const int chain = 74;
    const XY left_pan{left_end.x, left_end.y + chain}, right_pan{right_end.x, right_end.y + chain};

    // The stand on its wooden foot.
    Mask foot(w, h);
    const XY base[] = {{pivot.x - 34, 186}, {pivot.x + 34, 186}, {pivot.x + 28, 174}, {pivot.x - 28, 174}};
    FillPolygon(foot, base);
    ShadeMask(p, foot, wood, [&](int x, int y) { return 2 * kLevel - (x - pivot.x) / 6 + (y == 174 ? 16 : 0) + WoodLevel(x, y, 6, r.seed) / 8; });
    Outline(p, foot, ink);
    Mask column(w, h);
    FillBox(column, pivot.x - 3, pivot.y, pivot.x + 3, 174);
    FillBox(column, pivot.x - 9, 166, pivot.x + 9, 173);
    FillBox(column, pivot.x - 6, 160, pivot.x + 6, 165);
    FillDisc(column, pivot.x, 100, 5, 3);
    FillDisc(column, pivot.x, pivot.y - 4, 5, 5);
    const XY finial[] = {{pivot.x - 3, pivot.y - 9}, {pivot.x, pivot.y - 18}, {pivot.x + 3, pivot.y - 9}};
    FillPolygon(column, finial);
    const auto metal = [&](int x, int y, int cx) { return 3 * kLevel + (x < cx - 1 ? 20 : x > cx + 2 ? -14 : 0) - y / 20 + (y % 13 == 0 ? -6 : 0); };
    ShadeMask(p, column, brass, [&](int x, int y) { return metal(x, y, pivot.x); });
    Outline(p, column, ink);
    // The beam, tilted.
    Mask beam(w, h);
    DrawThick(beam, left_end, right_end, 4);
    FillDisc(beam, left_end.x, left_end.y, 3, 3);
    FillDisc(beam, right_end.x, right_end.y, 3, 3);
    ShadeMask(p, beam, brass, [&](int x, int y) {
        const int centre_y = pivot.y + (x - pivot.x) * tilt / 62;
        return 3 * kLevel + (y < centre_y ? 20 : y > centre_y ? -12 : 4) - x / 14;
    });
    Outline(p, beam, ink);
    Mask hub(w, h);
    FillDisc(hub, pivot.x, pivot.y, 3, 3);
    ShadeMask(p, hub, brass, [&](int x, int y) { return x + y < pivot.x + pivot.y ? 5 * kLevel : 2 * kLevel; });
    Outline(p, hub, ink);

    // Chains to the pans: three from each end, link by link.
    const auto chains = [&](XY top, XY pan) {
        for (int side : {-1, 0, 1}) {
            const XY bottom{pan.x + side * 22, pan.y - (side ? 0 : 4)};
            const int steps = chain / 3;
            for (int i = 0; i < steps; ++i) {
                const int x = top.x + (bottom.x - top.x) * i / steps, y = top.y + (bottom.y - top.y) * i / steps;
                p.Set(x, y, i % 2 ? brass[1] : brass[4]);
                p.Set(x + (i % 2), y + 1, brass[2]);
                if (i % 2 == 0) p.Set(x - 1, y, ink);
            }
        }
    };
    chains(left_end, left_pan);
    chains(right_end, right_pan);
    const auto pan = [&](XY c) {
        Mask dish(w, h);
        FillDisc(dish, c.x, c.y, 26, 5);
        Mask bowl(w, h);
        const XY under[] = {{c.x - 26, c.y}, {c.x + 26, c.y}, {c.x + 18, c.y + 9}, {c.x - 18, c.y + 9}};
        FillPolygon(bowl, under);
        ShadeMask(p, bowl, brass, [&](int x, int y) { return 2 * kLevel + 6 - (x - c.x) / 5 - (y - c.y) * 2; });
        ShadeMask(p, dish, brass, [&](int x, int y) { return (y < c.y ? 4 : 2) * kLevel - (x - c.x) / 4; });
        Outline(p, Joined(dish, bowl), ink);
    };
    pan(left_pan);
    pan(right_pan);

    // The left pan: a candle burning.
    Mask candle(w, h);
    FillBox(candle, left_pan.x - 4, left_pan.y - 24, left_pan.x + 3, left_pan.y - 1);
    FillDisc(candle, left_pan.x - 5, left_pan.y - 10, 1, 3);  // a run of wax
    ShadeMask(p, candle, wax, [&](int x, int) { return x < left_pan.x - 1 ? 2 * kLevel : x > left_pan.x + 1 ? kLevel - 6 : kLevel + 8; });
    Outline(p, candle, ink);
    p.Set(left_pan.x, left_pan.y - 25, ink);
    p.Set(left_pan.x, left_pan.y - 26, ink);
    Flame(p, left_pan.x, left_pan.y - 26, flame);
    AddLight(p, Without(Box(p, left_pan.x - 18, left_pan.y - 52, left_pan.x + 18, left_pan.y - 18), Grown4(candle)), 0xFFD890,
             [&](int x, int y) { return LightAt(x, y, left_pan.x, left_pan.y - 30, 18, 90); });
    // The right pan: a knife with blood on it, and a purse of coins.
    Mask purse(w, h);
    FillDisc(purse, right_pan.x + 8, right_pan.y - 8, 10, 8);
    FillBox(purse, right_pan.x + 5, right_pan.y - 19, right_pan.x + 11, right_pan.y - 15);
    ShadeMask(p, purse, leather, [&](int x, int y) { return kLevel + (x < right_pan.x + 6 && y < right_pan.y - 8 ? 12 : 0) + ((x + y) % 5 == 0 ? -6 : 0); });
    Outline(p, purse, ink);
    FillRect(p, right_pan.x + 4, right_pan.y - 15, right_pan.x + 12, right_pan.y - 14, brass[3]);
    Mask blade(w, h), hilt(w, h);
    const XY knife[] = {{right_pan.x - 24, right_pan.y - 5}, {right_pan.x - 2, right_pan.y - 9}, {right_pan.x + 1, right_pan.y - 6}, {right_pan.x - 2, right_pan.y - 3}};
    FillPolygon(blade, knife);
    DrawThick(hilt, {right_pan.x + 2, right_pan.y - 7}, {right_pan.x + 10, right_pan.y - 8}, 3);
    ShadeMask(p, blade, steel, [&](int, int y) { return y < right_pan.y - 6 ? 2 * kLevel : kLevel; });
    for (int x = right_pan.x - 18; x < right_pan.x - 4; ++x)
        if (blade.Get(x, right_pan.y - 5) && Hash(x, 0, r.seed) % 3) p.Set(x, right_pan.y - 5, blood[1 + (x % 2)]);
    ShadeMask(p, hilt, wood, [](int, int) { return kLevel + 8; });
    Outline(p, Joined(blade, hilt), ink);
    p.Set(right_pan.x - 6, right_pan.y + 10, blood[2]);  // a drop falling from the pan
    p.Set(right_pan.x - 6, right_pan.y + 11, blood[1]);
    p.Set(right_pan.x - 6, right_pan.y + 16, blood[1]);
}

// Where Kult works best: the night tram past a Pest block of flats, in the rain. Few
// passengers; the one standing in the last window has no face.
void PaintNightTram(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x040408);
    const Ramp sky = AddFineRamp(p, 3, {0x06060E, 0x101026, 0x1E1A3A, 0x3A2A44});
    const Ramp concrete = AddFineRamp(p, 3, {0x121218, 0x1E1E28, 0x2C2C38, 0x3E3E4C});
    const uint8_t window_dark = p.AddColour(0x0A0A14), window_lit = p.AddColour(0xE8C870), curtain = p.AddColour(0x9A5A30);
    const Ramp yellow = AddFineRamp(p, 3, {0x4A3208, 0x8A6010, 0xC89018, 0xF0C030, 0xFFE890});
    const Ramp inside = AddFineRamp(p, 3, {0x6A7A50, 0xB8C890, 0xF0F8D0});
    const Ramp asphalt = AddFineRamp(p, 3, {0x08080C, 0x121218, 0x1E1E26, 0x2E2E38});
    const Ramp sodium = AddFineRamp(p, 3, {0x6A3A10, 0xD07A20, 0xFFC060});
    const uint8_t rain = p.AddColour(0x5A6A8A);
    const uint8_t rail = p.AddColour(0x6A6A78);
    const uint8_t tv = p.AddColour(0x4A6AB0);

    const int street_y = 166;
    ShadeMask(p, Box(p, 0, 0, w - 1, (street_y) - 1), sky, [&](int x, int y) { return y * 3 * kLevel / street_y + LightAt(x, y, 178, 150, 90, kLevel); });
    // The block of flats: panels, a grid of windows, a handful lit.
    Mask block(w, h);
    FillBox(block, 0, 14, 150, 150);
    FillBox(block, 150, 38, w - 1, 150);
    ShadeMask(p, block, concrete, [&](int x, int y) {
        int level = kLevel + ((x % 25 == 0 || (y - 14) % 14 == 0) ? -10 : 0) + LightAt(x, y, 178, 150, 80, kLevel + 8);
        if (x >= 150 && y < 150) level -= 6;
        return level;
    });
    for (int y = 18; y < 146; y += 14)
        for (int x = 4; x < w - 6; x += 12) {
            if (x > 146 && y < 40) continue;
            // Most asleep; a lamp, a television's blue, a curtain lit from behind here and there.
            const uint32_t kind = Hash(x, y, r.seed) % 23;
            const bool lit = kind < 2;
            FillRect(p, x, y, x + 6, y + 7, lit ? window_lit : kind == 2 ? tv : kind == 3 ? curtain : window_dark);
            if (lit) FillRect(p, x, y, x + 1 + static_cast<int>(kind) * 2, y + 7, curtain);
            if (kind == 2) FillRect(p, x + 1, y + 5, x + 5, y + 7, window_dark);  // someone's head before the set
            FillRect(p, x, y + 8, x + 6, y + 8, concrete[3]);  // the sill
        }
    Outline(p, block, ink);
    // Overhead wires and a pole.
    Mask wires(w, h);
    DrawLine(wires, {0, 66}, {w - 1, 62});
    DrawLine(wires, {0, 70}, {w - 1, 67});
    FillBox(wires, 186, 56, 188, street_y);
    DrawLine(wires, {186, 60}, {170, 64});
    PaintMask(p, wires, ink);
    // A street lamp by the pole.
    Mask head(w, h);
    FillBox(head, 176, 72, 186, 74);
    PaintMask(p, head, ink);
    FillRect(p, 177, 75, 184, 76, sodium[2]);

    // The tram, a long yellow box on the rails, its windows lit.
    const int top = 92, bottom = 160, front = 8, back = 196;
    Mask body(w, h);
    FillBox(body, front + 4, top, back, bottom);
    FillDisc(body, front + 8, top + 8, 6, 8);
    FillBox(body, front, top + 8, front + 8, bottom);
    ShadeMask(p, body, yellow, [&](int x, int y) {
        int level = 3 * kLevel - (y - top) / 6 + LightAt(x, y, 178, 110, 70, kLevel);
        if (y == top + 2 || y == top + 3) level += 12;
        if (y > 140) level -= kLevel;
        if (y == 141) level = 4 * kLevel;
        return level;
    });
    // Roof with the pole up to the wire, the skirt and the wheels.
    Mask roof(w, h);
    FillBox(roof, front + 14, top - 4, back - 8, top - 1);
    FillBox(roof, 70, top - 8, 100, top - 5);
    DrawLine(roof, {86, top - 8}, {112, 70});
    PaintMask(p, roof, concrete[1]);
    Outline(p, roof, ink);
    Mask skirt(w, h);
    FillBox(skirt, front, 152, back, bottom);
    ShadeMask(p, skirt, yellow, [](int, int y) { return y == 152 ? 8 : 2; });
    for (int wheel : {30, 54, 150, 174}) {
        Mask wh(w, h);
        FillDisc(wh, wheel, bottom + 1, 6, 4);
        PaintMask(p, wh, ink);
        p.Set(wheel - 2, bottom - 1, rail);
    }
    // The windows: a row with passengers, a folding door.
    for (int i = 0; i < 9; ++i) {
        const int x1 = front + 16 + i * 19, x2 = x1 + 13;
        if (x2 > back - 4) break;
        const bool door = i == 2 || i == 6;
        const int y1 = door ? top + 10 : top + 12, y2 = door ? bottom - 4 : top + 34;
        Mask pane(w, h);
        FillBox(pane, x1, y1, x2, y2);
        ShadeMask(p, pane, inside, [&](int x, int y) { return kLevel + 8 - (y - y1) / 5 + (x == x1 + 1 ? 10 : 0); });
        if (door) {
            FillRect(p, (x1 + x2) / 2, y1, (x1 + x2) / 2, y2, yellow[1]);
            FillRect(p, x1, (y1 + y2) / 2, x2, (y1 + y2) / 2, yellow[1]);
        }
        PaintMask(p, Rim(pane), yellow[0]);
        // Passengers: a seated head here and there, and the standing one at the back.
        if (i == 1 || i == 4) {
            Mask passenger(w, h);
            FillDisc(passenger, x1 + 6, y2 - 9, 3, 4);
            FillBox(passenger, x1 + 2, y2 - 4, x1 + 10, y2);
            PaintMask(p, Intersected(passenger, pane), inside[0]);
        }
        if (i == 8) {
            Mask figure(w, h);
            FillDisc(figure, x1 + 6, y1 + 6, 3, 4);
            FillBox(figure, x1 + 1, y1 + 10, x1 + 11, y2);
            FillBox(figure, x1 + 5, y1 + 9, x1 + 7, y1 + 10);
            PaintMask(p, Intersected(figure, pane), ink);
            FillRect(p, x1 + 5, y1 + 4, x1 + 7, y1 + 8, inside[0]);  // a blank pale face
        }
    }
    // The front: a headlight, the line number board.
    FillRect(p, front + 2, 140, front + 5, 144, inside[2]);
    FillRect(p, front + 20, top + 3, front + 44, top + 9, ink);
    Stamp(p, {"#.#.###", "#.#.#.#", "###.###", "..#...#", "..#.###"}, front + 28, top + 4, inside[2]);
    Outline(p, Joined(body, skirt), ink);

    // The wet street: rails, the tram's windows mirrored in streaks.
    ShadeMask(p, Box(p, 0, street_y, w - 1, h - 1), asphalt, [&](int x, int y) {
        if (y == street_y) return 4;
        return kLevel + (Fractal(x, y * 4, 8, 2, r.seed + 7) - 128) / 10 + LightAt(x, y, 180, street_y + 8, 50, kLevel, 3);
    });
    // The tram mirrored in the wet asphalt: its colours laid over the street, broken by ripples
    // and fading with the distance from the skirt.
    for (int y = street_y + 1; y < h; ++y) {
        const int from = (y - street_y) * 2, ripple = (Noise(0, y * 8, 12, r.seed + 8) - 128) / 40;
        const int mirrored = bottom - from;
        if (mirrored < top + 4) break;
        for (int x = std::max(front, 0); x <= std::min(back, w - 1); ++x) {
            const int sx = std::clamp(x + ripple, 0, w - 1);
            const uint8_t seen = p.Get(sx, mirrored);
            if (seen == ink || Noise(x * 2, y * 6, 6, r.seed + 9) < 90) continue;
            const int strength = std::max(0, 10 - from / 3);
            p.Set(x, y, Mix(p, p.Get(x, y), seen, strength));
        }
    }
    for (int x = 0; x < w; ++x) {
        p.Set(x, bottom + 6, rail);
        p.Set(x, 188, rail);
    }
    // Rain over everything.
    Dice dice(r.seed);
    for (int i = 0; i < 170; ++i) {
        const int x = dice.Between(0, w + 20), y = dice.Between(0, h), length = dice.Between(3, 6);
        for (int k = 0; k < length; ++k)
            if (p.Inside(x - k / 2, y + k)) p.Set(x - k / 2, y + k, rain);
    }
}

namespace {

// A point of a parallelogram face: origin + u e1 + v e2, with u and v in 0-64.
XY OnFace(XY origin, XY e1, XY e2, int u, int v) {
    return {origin.x + (e1.x * u + e2.x * v) / 64, origin.y + (e1.y * u + e2.y * v) / 64};
}

// cos and sin of sixteenths of a turn, times 100.
constexpr int kCircle[16] = {100, 92, 71, 38, 0, -38, -71, -92, -100, -92, -71, -38, 0, 38, 71, 92};

}  // namespace

// The puzzle box of Hellraiser by candlelight: black lacquer inlaid with gold, one panel slid
// out and light pouring from the seam, hooks on chains coming down out of the dark.
void PaintPuzzleBox(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x040204);
    const Ramp room = AddFineRamp(p, 3, {0x050408, 0x0E0A12, 0x1A1420, 0x2A2030});
    const Ramp wood = AddFineRamp(p, 3, {0x140A06, 0x2A160C, 0x462614, 0x683C1E});
    const Ramp lacquer = AddFineRamp(p, 3, {0x08060A, 0x16121C, 0x282232, 0x403850});
    const Ramp gold = AddFineRamp(p, 3, {0x4A300C, 0x946418, 0xD8A838, 0xFFE890});
    const Ramp light = AddFineRamp(p, 3, {0x5A6AB0, 0xA8C0F8, 0xFFFFFF});
    const Ramp wax = AddFineRamp(p, 3, {0xA89878, 0xE0D8C0, 0xFFFFF0});
    const Ramp flame = AddFineRamp(p, 3, {0xE07A20, 0xFFC040, 0xFFF8D0});
    const Ramp steel = AddFineRamp(p, 3, {0x2A2830, 0x6A6874, 0xC8C4D0});

    const XY candle{38, 112};  // the flame
    const int table_y = 140;
    ShadeMask(p, Box(p, 0, 0, w - 1, (table_y) - 1), room, [&](int x, int y) { return kLevel / 2 + LightAt(x, y, candle.x, candle.y, 150, 2 * kLevel + 8) + LightAt(x, y, 160, 90, 60, kLevel); });
    ShadeMask(p, Box(p, 0, table_y, w - 1, h - 1), wood, [&](int x, int y) {
        if (y == table_y) return 3 * kLevel;
        return WoodLevel(x, y - table_y, 16, r.seed) - kLevel / 2 + LightAt(x, y, candle.x, table_y + 10, 140, 2 * kLevel, 2);
    });

    // Chains with hooks, down out of the dark.
    const struct {
        int x, length;
    } chains[] = {{84, 40}, {150, 22}, {196, 52}, {20, 30}};
    for (const auto& c : chains) {
        for (int y = 0; y < c.length; y += 3) {
            const bool across = (y / 3) % 2;
            const uint8_t shine = Shade(steel, kLevel + LightAt(c.x, y, candle.x, candle.y, 170, kLevel), c.x, y);
            if (across) FillRect(p, c.x - 1, y, c.x + 1, y + 1, shine);
            else FillRect(p, c.x, y, c.x, y + 2, shine);
        }
        Mask hook(w, h);
        const int y = c.length;
        DrawLine(hook, {c.x, y}, {c.x, y + 8});
        DrawLine(hook, {c.x, y + 8}, {c.x - 2, y + 11});
        DrawLine(hook, {c.x - 2, y + 11}, {c.x - 5, y + 10});
        DrawLine(hook, {c.x - 5, y + 10}, {c.x - 6, y + 6});
        PaintMask(p, Grown4(hook), ink);
        PaintMask(p, hook, steel[2]);
    }

    // The candle, low and guttering.
    Mask stub(w, h);
    FillBox(stub, candle.x - 4, candle.y + 2, candle.x + 3, table_y + 2);
    FillDisc(stub, candle.x, table_y + 2, 9, 2);
    ShadeMask(p, stub, wax, [&](int x, int y) { return y > table_y ? kLevel : x < candle.x ? 2 * kLevel : kLevel; });
    Outline(p, stub, ink);
    p.Set(candle.x, candle.y + 1, ink);
    Flame(p, candle.x, candle.y + 1, flame);

    // The box, a cube seen from above, its left face turned to the candle.
    const XY top{118, 64}, right{166, 86}, front{118, 108}, left{70, 86};
    const int depth = 46;
    const XY faces[3][4] = {{top, right, front, left},
                            {left, front, {front.x, front.y + depth}, {left.x, left.y + depth}},
                            {front, right, {right.x, right.y + depth}, {front.x, front.y + depth}}};
    const int face_light[3] = {2 * kLevel, 2 * kLevel + 4, kLevel - 4};
    Mask box(w, h);
    for (int f = 0; f < 3; ++f) {
        Mask face(w, h);
        FillPolygon(face, faces[f]);
        ShadeMask(p, face, lacquer, [&](int x, int y) {
            return face_light[f] + LightAt(x, y, candle.x, candle.y, 120, kLevel) - kLevel + (Noise(x * 4, y * 4, 8, r.seed) - 128) / 24;
        });
        box = Joined(box, face);
        // Gold inlay: a frame, a circle, and lines from the circle to the corners.
        const XY o = faces[f][0], e1{faces[f][1].x - o.x, faces[f][1].y - o.y}, e2{faces[f][3].x - o.x, faces[f][3].y - o.y};
        Mask inlay(w, h);
        const XY frame[] = {OnFace(o, e1, e2, 6, 6), OnFace(o, e1, e2, 58, 6), OnFace(o, e1, e2, 58, 58), OnFace(o, e1, e2, 6, 58)};
        for (int k = 0; k < 4; ++k) DrawLine(inlay, frame[k], frame[(k + 1) % 4]);
        for (int k = 0; k < 16; ++k) {
            const int k2 = (k + 1) % 16;
            DrawLine(inlay, OnFace(o, e1, e2, 32 + kCircle[k] * 16 / 100, 32 + kCircle[(k + 12) % 16] * 16 / 100),
                     OnFace(o, e1, e2, 32 + kCircle[k2] * 16 / 100, 32 + kCircle[(k2 + 12) % 16] * 16 / 100));
        }
        for (int k = 2; k < 16; k += 4)
            DrawLine(inlay, OnFace(o, e1, e2, 32 + kCircle[k] * 16 / 100, 32 + kCircle[(k + 12) % 16] * 16 / 100),
                     OnFace(o, e1, e2, 32 + kCircle[k] * 26 / 100, 32 + kCircle[(k + 12) % 16] * 26 / 100));
        PaintMaskWith(p, inlay, [&](int x, int y) { return Shade(gold, (f == 2 ? kLevel : 2 * kLevel) + LightAt(x, y, candle.x, candle.y, 110, kLevel + 8), x, y); });
    }
    // The slid panel: the middle of the right face pushed out, light from the seam.
    const XY o = faces[2][0], e1{faces[2][1].x - o.x, faces[2][1].y - o.y}, e2{faces[2][3].x - o.x, faces[2][3].y - o.y};
    const XY seam[] = {OnFace(o, e1, e2, 22, 22), OnFace(o, e1, e2, 42, 22), OnFace(o, e1, e2, 42, 42), OnFace(o, e1, e2, 22, 42)};
    Mask gap(w, h);
    FillPolygon(gap, seam);
    ShadeMask(p, gap, light, [](int x, int y) { return 2 * kLevel - ((x + y) % 4 == 0 ? 8 : 0); });
    const XY out{8, -2};
    XY panel[4];
    for (int k = 0; k < 4; ++k) panel[k] = {seam[k].x + out.x, seam[k].y + out.y};
    Mask side(w, h);
    const XY side_corners[] = {seam[1], panel[1], panel[2], seam[2]};
    FillPolygon(side, side_corners);
    const XY bottom_corners[] = {seam[3], seam[2], panel[2], panel[3]};
    FillPolygon(side, bottom_corners);
    PaintMask(p, side, gold[1]);
    Mask block(w, h);
    FillPolygon(block, panel);
    ShadeMask(p, block, lacquer, [](int, int) { return 2 * kLevel; });
    PaintMask(p, Rim(block), gold[2]);
    // Rays from the opening across the dark.
    Mask rays(w, h);
    const XY from{(seam[0].x + seam[2].x) / 2, (seam[0].y + seam[2].y) / 2};
    const XY ends[] = {{w - 1, 40}, {w - 1, 70}, {w - 1, 112}, {212, 0}, {w - 1, 150}};
    for (const XY& e : ends) DrawLine(rays, from, e);
    rays = Without(rays, Joined(box, block));
    PaintMaskWith(p, rays, [&](int x, int y) { return Distance(x - from.x, y - from.y) < 30 ? light[2] : Scatter(x, y) < 8 ? light[1] : light[0]; });
    // Edges: gold where they catch the candle, black elsewhere.
    Mask edges(w, h);
    DrawLine(edges, left, front);
    DrawLine(edges, front, {front.x, front.y + depth});
    PaintMask(p, edges, gold[3]);
    Outline(p, Joined(box, side), ink);
    // The box's shadow on the table.
    Mask shadow(w, h);
    for (int y = table_y + 1; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Distance(x - 150, (y - 150) * 3) < 50) shadow.Set(x, y);
    CastShadow(p, Without(shadow, Joined(box, side)), 10);
}

}  // namespace art
