#include <algorithm>
#include <cstdlib>

#include "issue/make/pictures/pixel_parts.h"
#include "issue/make/pictures/title_scenes.h"

namespace art {

namespace {

void Polygon(Mask& m, std::initializer_list<XY> corners) {
    FillPolygon(m, std::span<const XY>(corners.begin(), corners.size()));
}

// Digits three pixels wide and five high.
void Digit3x5(RgbPicture& p, int digit, int x, int y, Rgb ink) {
    static constexpr const char* kDigits[][5] = {
        {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"##.", "..#", ".#.", "#..", "###"},
        {"##.", "..#", ".#.", "..#", "##."}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "##.", "..#", "##."},
        {".##", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
        {"###", "#.#", "###", "..#", "##."},
    };
    const auto& rows = kDigits[digit % 10];
    Stamp(p, {rows[0], rows[1], rows[2], rows[3], rows[4]}, x, y, ink);
}

}  // namespace

// Dice on the gaming table: a red twenty-sided die with its 20 up, an ivory six-sided one, a
// green four-sided one and a pencil, on a character sheet half filled in, under the lamp.
void PaintDice(RgbPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const Rgb ink = p.AddColour(0x0C0604);
    const Shades wood = p.AddRamp({0x120806, 0x241008, 0x3A1C0C, 0x542A12, 0x70401A, 0x8E5826}, 40);
    const Shades paper = p.AddRamp({0x6A5E4A, 0x9E9076, 0xCABC9C, 0xE8DCBC, 0xFAF2DC}, 20);
    const Shades red = p.AddRamp({0x2A0406, 0x54080C, 0x861218, 0xB42026, 0xDC4438, 0xFF8A70}, 24);
    const Shades ivory = p.AddRamp({0x4A4032, 0x7E705A, 0xB0A286, 0xD8CCAE, 0xF4ECD4, 0xFFFFF4}, 24);
    const Shades green = p.AddRamp({0x06200E, 0x0E3E1C, 0x1A6430, 0x2E9048, 0x62C070}, 20);
    const Shades graphite = p.AddRamp({0x2A2A30, 0x5A5A64, 0x9898A4}, 12);
    const Shades yellow = p.AddRamp({0x6A4A08, 0xB8881C, 0xF0C040}, 12);
    const Rgb pencil_ink = p.AddColour(0x4A4650);
    const Rgb blue_ink = p.AddColour(0x1A2A6A);
    const GoldRamps gold = AddGoldRamps(p, 0x0A0404);

    // The sheet and the dice, so that the table knows where their shadows fall.
    constexpr int sx1 = 16, sy1 = 64, sx2 = 150, sy2 = 210;
    Mask sheet(w, h);
    FillBox(sheet, sx1, sy1, sx2, sy2);
    const int cx = 214, cy = 118, R = 36;  // the twenty-sided die
    const XY hex[6] = {{cx, cy - R}, {cx + 31 * R / 36, cy - R / 2}, {cx + 31 * R / 36, cy + R / 2},
                       {cx, cy + R}, {cx - 31 * R / 36, cy + R / 2}, {cx - 31 * R / 36, cy - R / 2}};
    const XY tri[3] = {{cx, cy - 15 * R / 36}, {cx + 20 * R / 36, cy + 15 * R / 36}, {cx - 20 * R / 36, cy + 15 * R / 36}};
    Mask d20(w, h);
    FillPolygon(d20, std::span<const XY>(hex, 6));
    const int bx = 262, by = 150, s = 22;  // the six-sided die: front corner at (bx, by)
    const XY top[] = {{bx, by - s}, {bx + s, by - s - s / 2}, {bx + 2 * s, by - s}, {bx + s, by - s / 2}};
    const XY left[] = {{bx, by - s}, {bx + s, by - s / 2}, {bx + s, by + s / 2}, {bx, by}};
    const XY right[] = {{bx + s, by - s / 2}, {bx + 2 * s, by - s}, {bx + 2 * s, by}, {bx + s, by + s / 2}};
    Mask d6(w, h);
    for (const auto* face : {top, left, right}) FillPolygon(d6, std::span<const XY>(face, 4));
    const XY d4_apex{172, 150}, d4_left{154, 184}, d4_right{194, 182}, d4_front{168, 192};
    Mask d4(w, h);
    Polygon(d4, {d4_apex, d4_right, d4_front, d4_left});

    // The table: planks under a lamp above the dice, falling off to the corners.
    // The lamp is up and to the left: shadows fall down and right, soft at their edges, the
    // dice's longer than the flat sheet's.
    const Cover shadows = Union(Softened(FromMask(Moved(sheet, 3, 3)), 1),
                                Softened(FromMask(Joined(Joined(Moved(d20, 7, 6), Moved(d6, 7, 5)), Moved(d4, 5, 4))), 2));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int level = WoodLevel(x, y + 3, 11, r.seed) + LightAt(x, y, 190, 100, 260, 3 * kLevel, 2) - kLevel / 2;
            level -= shadows.Get(x, y) * 2 * kLevel / kCovered;
            p.Set(x, y, wood.At(level));
        }

    // The character sheet, a coffee ring on it.
    PaintMaskWith(p, sheet, [&](int x, int y) {
        int level = 3 * kLevel + 6 + (Fractal(x, y, 16, 2, r.seed + 3) - 128) / 10 + LightAt(x, y, 190, 100, 260, kLevel);
        const int ring = Distance(x - 118, (y - 160) * 5 / 4);
        if (ring == 15 || ring == 16) level -= kLevel;
        else if (ring == 14 || ring == 17) level -= kLevel / 2;
        return paper.At(level);
    });
    PaintMask(p, Rim(sheet), paper[0]);
    InkText(p, "Karakterlap", {.scale = 6, .nib = 100, .tracking = 2}, sx1 + 10, sy1 + 16, ink);
    for (int x = sx1 + 8; x < sx2 - 8; ++x) p.Set(x, sy1 + 20, paper[1]);
    const PenStyle hand{.scale = 5, .nib = 100, .tracking = 2};
    const struct {
        const char* label;
        int value;
    } stats[] = {{"Erő", 15}, {"Ügy", 17}, {"Áll", 12}, {"Int", 9}, {"Egs", 14}};
    for (int i = 0; i < 5; ++i) {
        const int y = sy1 + 36 + i * 16;
        InkText(p, stats[i].label, hand, sx1 + 10, y, ink);
        Mask box(w, h);
        FillBox(box, sx1 + 44, y - 11, sx1 + 62, y + 2);
        PaintMask(p, Rim(box), paper[1]);
        InkText(p, std::to_string(stats[i].value), hand, sx1 + 47, y, blue_ink);
        for (int x = sx1 + 70; x < sx2 - 10; ++x)
            if ((x + i) % 9 < 6) p.Set(x, y + 1, paper[1]);
    }
    InkText(p, "tünde", hand, sx1 + 72, sy1 + 36, blue_ink);
    InkText(p, "varázsló", hand, sx1 + 72, sy1 + 52, blue_ink);
    // The portrait corner: a quick sketch of the character's pointed hat.
    Mask frame(w, h), hat(w, h);
    FillBox(frame, 104, 128, 144, 170);
    PaintMask(p, Rim(frame), paper[1]);
    Polygon(hat, {{116, 158}, {126, 134}, {134, 158}});
    Polygon(hat, {{108, 158}, {140, 158}, {138, 161}, {110, 161}});
    PaintMask(p, Rim(hat), pencil_ink);
    for (int y = 138; y < 158; y += 3) p.Set(126 - (y - 134) / 3, y + 1, pencil_ink);
    for (int i = 0; i < 5; ++i) p.Set(120 + i * 2, 163 + i % 2, pencil_ink);

    // The pencil, lying across the sheet.
    Mask body(w, h), tip(w, h);
    DrawThick(body, {22, 194}, {76, 166}, 5);
    Polygon(tip, {{76, 163}, {86, 162}, {79, 170}});
    PaintMaskWith(p, body, [&](int x, int y) { return yellow.At((x + y) % 5 == 0 ? kLevel : kLevel * 2 - ((x - y + 300) % 4 == 0 ? 8 : 0)); });
    PaintMaskWith(p, tip, [&](int x, int y) { return x > 82 ? graphite[0] : wood.At(4 * kLevel + (y - 162) * 2); });
    PaintMask(p, Rim(Joined(body, tip)), ink);

    // The twenty-sided die: ten faces in view, lit from the upper left, edges catching the lamp.
    const struct {
        XY a, b, c;
        int level;
    } faces[] = {
        {hex[0], hex[1], tri[0], 3 * kLevel + 8}, {hex[1], tri[1], tri[0], 3 * kLevel},
        {hex[1], hex[2], tri[1], kLevel + 8},     {hex[2], hex[3], tri[1], kLevel},
        {hex[3], tri[2], tri[1], 2 * kLevel},     {hex[3], hex[4], tri[2], kLevel + 8},
        {hex[4], hex[5], tri[2], 2 * kLevel + 8}, {hex[5], tri[0], tri[2], 3 * kLevel + 8},
        {hex[5], hex[0], tri[0], 4 * kLevel},     {tri[0], tri[1], tri[2], 4 * kLevel - 4},
    };
    // The whole die first, so that the faces' blended edges meet red and not the table.
    PaintCover(p, CoverPolygon(w, h, hex), [&](int, int) { return red.At(2 * kLevel); });
    for (const auto& f : faces) {
        const XY corners[] = {f.a, f.b, f.c};
        PaintCover(p, CoverPolygon(w, h, corners), [&](int x, int y) { return red.At(f.level - Distance(x - cx + 12, y - cy + 16) / 6); });
    }
    Mask edges(w, h);
    for (int i = 0; i < 6; ++i) DrawLine(edges, hex[i], hex[(i + 1) % 6]);
    for (int i = 0; i < 3; ++i) DrawLine(edges, tri[i], tri[(i + 1) % 3]);
    for (const auto& [a, b] : {std::pair{hex[0], tri[0]}, {hex[1], tri[0]}, {hex[1], tri[1]}, {hex[2], tri[1]},
                               {hex[3], tri[1]}, {hex[3], tri[2]}, {hex[4], tri[2]}, {hex[5], tri[2]}, {hex[5], tri[0]}})
        DrawLine(edges, a, b);
    PaintMaskWith(p, Intersected(edges, d20), [&](int x, int y) { return x + y < cx + cy ? red[5] : red[3]; });
    PaintMask(p, Rim(d20), ink);
    Digit3x5(p, 2, cx - 4, cy + 1, ivory[5]);
    Digit3x5(p, 0, cx + 1, cy + 1, ivory[5]);
    p.Set(cx - 1, cy + 7, ivory[5]);  // the dot under the number
    Digit3x5(p, 8, cx + 16, cy - 14, red[1]);
    Digit3x5(p, 1, cx - 22, cy - 14, red[2]);
    Digit3x5(p, 4, cx - 18, cy - 14, red[2]);
    p.Set(cx - 12, cy - 26, red[5]);
    p.Set(cx - 11, cy - 26, red[5]);
    p.Set(cx - 12, cy - 25, red[4]);

    // The six-sided die: ivory faces, pips set as small pits, rounded edges catching the light.
    Mask top_face(w, h), left_face(w, h), right_face(w, h);
    FillPolygon(top_face, top);
    FillPolygon(left_face, left);
    FillPolygon(right_face, right);
    const XY outline6[] = {{bx, by - s}, {bx + s, by - s - s / 2}, {bx + 2 * s, by - s}, {bx + 2 * s, by}, {bx + s, by + s / 2}, {bx, by}};
    PaintCover(p, CoverPolygon(w, h, outline6), [&](int, int) { return ivory.At(2 * kLevel); });
    PaintCover(p, CoverPolygon(w, h, left), [&](int x, int y) { return ivory.At(3 * kLevel + 4 - (y - by + s) / 3 - (x - bx) / 3); });
    PaintCover(p, CoverPolygon(w, h, right), [&](int x, int y) { return ivory.At(2 * kLevel - (y - by + s) / 4 - (x - bx - s) / 4); });
    PaintCover(p, CoverPolygon(w, h, top), [&](int x, int y) { return ivory.At(5 * kLevel - (x - bx) / 4 - (y - by + s + s / 2) / 3); });
    Mask ridge(w, h);
    DrawLine(ridge, {bx + 1, by - s}, {bx + s, by - s / 2});
    DrawLine(ridge, {bx + s, by - s / 2}, {bx + 2 * s - 1, by - s});
    DrawLine(ridge, {bx + s, by - s / 2}, {bx + s, by + s / 2 - 1});
    PaintMask(p, ridge, ivory[5]);
    const auto pip = [&](int x, int y, Rgb dark) {
        FillRect(p, x, y, x + 2, y + 1, dark);
        p.Set(x + 2, y + 1, ivory[4]);
    };
    pip(bx + s - 1, by - s - 1, ivory[0]);  // one on top
    pip(bx + 4, by - s + 5, ivory[0]);  // two on the left, along its slope
    pip(bx + s - 6, by - 5, ivory[0]);
    for (int i = 0; i < 3; ++i) pip(bx + s + 4 + i * 6, by - s / 2 - 2 - i * 3 + 2 * s / 3 - 6, ivory[0]);  // three on the right
    PaintMask(p, Rim(d6), ink);

    // The four-sided die in green.
    Mask d4_left_face(w, h), d4_right_face(w, h);
    Polygon(d4_left_face, {d4_apex, d4_front, d4_left});
    Polygon(d4_right_face, {d4_apex, d4_right, d4_front});
    const XY d4_lit[] = {d4_apex, d4_front, d4_left}, d4_shade[] = {d4_apex, d4_right, d4_front};
    const XY d4_outline[] = {d4_apex, d4_right, d4_front, d4_left};
    PaintCover(p, CoverPolygon(w, h, d4_outline), [&](int, int) { return green.At(2 * kLevel); });
    PaintCover(p, CoverPolygon(w, h, d4_lit), [&](int x, int y) { return green.At(3 * kLevel + kLevel / 2 - (y - 150) / 4 - (x - 154) / 6); });
    PaintCover(p, CoverPolygon(w, h, d4_shade), [&](int x, int y) { return green.At(kLevel + 8 - (y - 150) / 6 + (x - 168) / 8); });
    Mask d4_edge(w, h);
    DrawLine(d4_edge, d4_apex, d4_front);
    PaintMask(p, d4_edge, green[4]);
    PaintMask(p, Rim(d4), ink);
    Digit3x5(p, 4, 162, 174, green[4]);

    GoldTitle(p, r.title, {.scale = 18, .nib = 85, .tracking = 3}, w / 2, 10, gold, 2);
}

}  // namespace art

namespace art {

// The treasure map: an island in a misty sea on browned parchment, mountains, forests and a
// river, the route in red to the cross, a sea serpent, the compass rose and a banner with the
// magazine's name.
void PaintTreasureMap(RgbPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const Rgb ink = p.AddColour(0x2A1608);
    const Shades paper = p.AddRamp({0x2A160A, 0x5A3416, 0x8A6030, 0xB48C52, 0xD2B074, 0xE8CE98, 0xF6E4B8}, 28);
    const Shades sea = p.AddRamp({0x6E8A7E, 0x8EA894, 0xB0C4A8}, 20);
    const Rgb sea_ink = p.AddColour(0x3A5A5A);
    const Rgb red = p.AddColour(0xA01C12);
    const Rgb green_ink = p.AddColour(0x3A4A1A);
    const Rgb blue_ink = p.AddColour(0x28486A);
    const Shades ribbon = p.AddRamp({0x5A0C0A, 0x8E1A12, 0xC0382A}, 12);

    // Land where the noise rises over the falloff from the middle.
    const auto land = [&](int x, int y) {
        return Fractal(x, y, 72, 4, r.seed) + 40 - Distance((x - 150) * 3 / 2, (y - 112) * 2) / 2 > 150;
    };
    Mask island(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (land(x, y)) island.Set(x, y);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Browned towards the edges, burnt at them, stained here and there.
            const int edge = std::min({x, w - 1 - x, y, h - 1 - y}) + (Fractal(x, y, 10, 2, r.seed + 1) - 128) / 12;
            int level = 5 * kLevel + (Fractal(x, y, 28, 3, r.seed + 2) - 128) / 5;
            if (edge < 18) level -= (18 - edge) * 5;
            if (edge < 3) level = 0;
            const auto height = [&](int hx, int hy) {
                return Fractal(hx, hy, 72, 4, r.seed) + 40 - Distance((hx - 150) * 3 / 2, (hy - 112) * 2) / 2;
            };
            const int here = height(x, y);
            if (!island.Get(x, y) && edge >= 10) {
                // Shallows paler towards the coast.
                p.Set(x, y, sea.At(kLevel + (Fractal(x, y, 28, 3, r.seed + 2) - 128) / 6 + std::max(0, here - 110)));
                continue;
            }
            // The land's relief washed in, lit from the north-west as map painters did.
            if (island.Get(x, y)) level += std::clamp((height(x - 2, y - 2) - height(x + 2, y + 2)) * 2, -2 * kLevel, 2 * kLevel);
            p.Set(x, y, paper.At(level));
        }
    // The coast in ink with a dotted line offshore, waves scattered on the sea.
    PaintMask(p, Rim(island), ink);
    const Mask offshore = Rim(Grown(Grown(Grown(island))));
    PaintMaskWith(p, offshore, [&](int x, int y) { return (x + y) % 3 == 0 ? sea_ink : p.Get(x, y); });
    Dice dice(r.seed + 3);
    for (int i = 0; i < 60; ++i) {
        const int x = dice.Between(14, w - 22), y = dice.Between(30, h - 16);
        Mask near(w, h);
        FillBox(near, x - 3, y - 3, x + 8, y + 3);
        if (!Intersected(near, Grown(Grown(Grown(Grown(island))))).Empty()) continue;
        Stamp(p, {".##...##.", "#..#.#..#"}, x, y, sea_ink);
    }
    // Mountains on the high ground, forests below them, a river to the sea.
    for (int i = 0; i < 400; ++i) {
        const int x = dice.Between(30, w - 40), y = dice.Between(40, h - 30);
        const int height = Fractal(x, y, 72, 4, r.seed) + 40 - Distance((x - 150) * 3 / 2, (y - 112) * 2) / 2;
        if (height > 196 && i % 2 == 0) {
            Mask peak(w, h);
            const XY m[] = {{x - 6, y + 5}, {x, y - 5}, {x + 7, y + 5}};
            FillPolygon(peak, m);
            if (!Without(peak, island).Empty()) continue;
            PaintMaskWith(p, peak, [&](int px, int) { return px >= x ? paper[2] : paper[5]; });
            PaintMask(p, Rim(peak), ink);
            i += 3;
        } else if (height > 166 && height < 186) {
            Mask tree(w, h);
            FillDisc(tree, x, y, 2, 2);
            FillBox(tree, x, y + 2, x, y + 4);
            if (!Without(tree, island).Empty()) continue;
            PaintMask(p, tree, green_ink);
            p.Set(x - 1, y - 1, paper[5]);
        }
    }
    Mask river(w, h);
    XY at{150, 96};
    for (int step = 0; step < 60 && island.Get(at.x, at.y); ++step) {
        const XY next{at.x - 2 + static_cast<int>(Hash(step, 0, r.seed + 4) % 3), at.y + 1 + static_cast<int>(Hash(step, 1, r.seed + 4) % 2)};
        DrawLine(river, at, next);
        at = next;
    }
    PaintMask(p, river, blue_ink);
    // The route from the landing to the cross, dashed in red.
    const XY route[] = {{96, 158}, {110, 146}, {132, 142}, {150, 128}, {176, 122}, {196, 108}, {214, 100}};
    for (std::size_t i = 0; i + 1 < std::size(route); ++i) {
        Mask leg(w, h);
        DrawLine(leg, route[i], route[i + 1]);
        PaintMaskWith(p, leg, [&](int x, int y) { return (x + y) % 6 < 3 ? red : p.Get(x, y); });
    }
    Mask cross(w, h);
    DrawThick(cross, {210, 96}, {218, 104}, 2);
    DrawThick(cross, {218, 96}, {210, 104}, 2);
    PaintMask(p, cross, red);
    // A sea serpent off the coast: three coils and a head.
    for (int i = 0; i < 3; ++i) {
        Mask coil(w, h), hole(w, h);
        FillDisc(coil, 246 + i * 12, 150, 5, 5);
        FillBox(hole, 238 + i * 12, 150, 256 + i * 12, 160);
        const Mask hump = Without(coil, hole);
        PaintMask(p, hump, sea[0]);
        PaintMask(p, Rim(hump), ink);
    }
    Stamp(p, {"..###.", ".#####", "###...", "##...."}, 280, 143, ink);
    // The compass rose: eight points, each half dark, half light.
    const int cx = 52, cy = 150;
    for (int i = 0; i < 8; ++i) {
        static constexpr XY kDirections[] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
        const XY d = kDirections[i];
        const int len = i % 2 == 0 ? 18 : 10;
        const XY tip{cx + d.x * len, cy + d.y * len};
        const XY side_a{cx - d.y * 3, cy + d.x * 3}, side_b{cx + d.y * 3, cy - d.x * 3};
        Mask a(w, h), b(w, h);
        const XY left_half[] = {{cx, cy}, side_a, tip};
        const XY right_half[] = {{cx, cy}, tip, side_b};
        FillPolygon(a, left_half);
        FillPolygon(b, right_half);
        PaintMask(p, a, i % 2 == 0 ? red : ink);
        PaintMask(p, b, paper[6]);
        PaintMask(p, Rim(Joined(a, b)), ink);
    }
    Stamp(p, {"#..#", "##.#", "#.##", "#..#"}, cx - 1, cy - 26, ink);
    // Names in the map-maker's hand.
    InkText(p, "Sárkány-sziget", {.scale = 5, .nib = 100, .tracking = 2}, 16, 96, ink);
    InkText(p, "Ködös-tenger", {.scale = 4, .nib = 100, .tracking = 2}, 212, 186, sea_ink);

    // The banner with the name: a ribbon whose ends fold back behind it.
    const PenStyle title{.scale = 14, .nib = 90, .tracking = 3};
    const int tw = TextWidth(r.title, title), bx1 = (w - tw) / 2 - 14, bx2 = (w + tw) / 2 + 14, by1 = 12, by2 = 44;
    Mask banner(w, h), ends(w, h);
    FillBox(banner, bx1, by1, bx2, by2);
    const XY left_end[] = {{bx1 - 22, by1 + 8}, {bx1 + 4, by1 + 8}, {bx1 + 4, by2 + 8}, {bx1 - 22, by2 + 8}, {bx1 - 12, by1 + 24}};
    const XY right_end[] = {{bx2 - 4, by1 + 8}, {bx2 + 22, by1 + 8}, {bx2 + 12, by1 + 24}, {bx2 + 22, by2 + 8}, {bx2 - 4, by2 + 8}};
    FillPolygon(ends, left_end);
    FillPolygon(ends, right_end);
    PaintMaskWith(p, ends, [&](int, int y) { return ribbon.At(kLevel - (y - by1) / 6); });
    PaintMask(p, Rim(ends), ink);
    PaintMaskWith(p, banner, [&](int x, int y) {
        const int v = y - by1;
        return ribbon.At((v < 3 ? 2 * kLevel + 8 : 2 * kLevel - v / 3) + (x + y) % 5 / 4 * 4);
    });
    PaintMask(p, Rim(banner), ink);
    for (int x = bx1 + 2; x <= bx2 - 2; ++x) {
        if (x % 3 == 0) p.Set(x, by1 + 2, paper[6]);
        if (x % 3 == 0) p.Set(x, by2 - 2, paper[6]);
    }
    const GoldRamps gold = AddGoldRamps(p, 0x2A0604);
    GoldTitle(p, r.title, title, w / 2, by1 + 6, gold, 1);
}

}  // namespace art
