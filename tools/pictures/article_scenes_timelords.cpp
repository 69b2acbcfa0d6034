#include <algorithm>

#include "tools/pictures/article_scenes.h"

namespace art {

namespace {

// Rough stone blocks in courses, `course` rows high and twice as wide; the level is in ramp
// sixteenths, before the caller's light.
int StoneLevel(int x, int y, int course, uint32_t seed) {
    const int row = y / course;
    const int shifted = x + (row % 2) * course;
    const int column = shifted / (2 * course);
    const int u = shifted % (2 * course), v = y % course;
    if (u == 0 || v == 0) return 0;  // mortar
    int level = 2 * kLevel + static_cast<int>(Hash(column, row, seed) % 20) - 10;
    level += (Fractal(x, y, 6, 2, seed + 1) - 128) / 10;
    if (u == 1 || v == 1) level += 8;                                  // lit upper and left edges
    if (u == 2 * course - 1 || v == course - 1) level -= 10;           // shadowed lower edges
    return level;
}

}  // namespace

// "Zil": the Soviet fridge in the cellar whose thermostat, turned below zero, opens onto another
// moment. Its door stands ajar, the moment's cold light leaking out with the watches it carries.
void PaintTimeFridge(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x0A0608);
    const Tones stone = p.AddRamp({0x161014, 0x2A2226, 0x40363A, 0x5A4E4C, 0x786A62});
    const Tones cold_stone = p.AddRamp({0x10162A, 0x1A2644, 0x26385E, 0x344C7A, 0x48689A});
    const Tones floor = p.AddRamp({0x120E12, 0x221C20, 0x2C3248, 0x3C5A86, 0x6A92C4});
    const Tones enamel = p.AddRamp({0x2C2630, 0x585058, 0x8A8078, 0xB6AC96, 0xDAD2B8, 0xF6F0DC});
    const Tones chrome = p.AddRamp({0x2A2C36, 0x6A7284, 0xB0BACC, 0xF0F4FF});
    const Tones glow = p.AddRamp({0x2A4A96, 0x5A9AE8, 0xA8DCFF, 0xFFFFFF});
    const Tones wood = p.AddRamp({0x2A160C, 0x4A2A14, 0x6E4420, 0x946030});
    const Tones pickle = p.AddRamp({0x1A300E, 0x36601C, 0x6A9836, 0xB0D070});
    const Tones lid = p.AddRamp({0x4A1008, 0x8A2A14, 0xC85A2A});
    const Tones bulb = p.AddRamp({0xC08A3A, 0xFFE6A0, 0xFFFFF0});

    const int floor_y = 158;
    const XY slit{90, 100};  // the middle of the gap between the door and the body
    // The cellar wall: stone, lit warm near the bulb and cold near the open door.
    for (int y = 0; y < floor_y; ++y)
        for (int x = 0; x < w; ++x) {
            const int base = StoneLevel(x, y, 12, r.seed);
            const int near_bulb = std::max(0, 70 - Distance(x - 58, y - 16)) / 3;
            const int cold = std::max(0, 64 - Distance(x - slit.x - 8, (y - slit.y) / 2));
            const int level = base == 0 ? 0 : base + near_bulb - 12;
            p.Set(x, y, cold * kLevel / 48 > Bayer(x, y) + 2 ? Shade(cold_stone, level + cold / 3, x, y)
                                                            : Shade(stone, level, x, y));
        }
    // The floor: worn concrete, the leaking light spread in front of the door.
    for (int y = floor_y; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int grain = (Fractal(x, y * 3, 8, 2, r.seed + 2) - 128) / 12;
            const int lit = std::max(0, 3 * kLevel - Distance((x - 104) * 2, (y - 176) * 5) / 2);
            int level = kLevel + grain + lit + (y - floor_y) / 4;
            if (y == floor_y) level = 0;
            p.Set(x, y, Shade(floor, level, x, y));
        }

    // A shelf of pickled peppers, and the bare bulb on its wire.
    Mask shelf(w, h);
    FillBox(shelf, 0, 40, 24, 43);
    PaintMaskWith(p, shelf, [&](int x, int y) { return y == 40 ? wood[3] : Shade(wood, 24 - (x % 9 == 0 ? 12 : 0) - (y - 41) * 6, x, y); });
    for (int jar = 0; jar < 2; ++jar) {
        const int jx = 3 + jar * 11;
        Mask glass(w, h);
        FillBox(glass, jx, 29, jx + 7, 39);
        FillBox(glass, jx + 1, 28, jx + 6, 28);
        PaintMaskWith(p, glass, [&](int x, int y) {
            const int level = 24 + (x == jx + 1 ? 16 : 0) + (Hash(x / 2, y / 2, jar) % 12) - (x - jx) * 3;
            return Shade(pickle, level, x, y);
        });
        FillRect(p, jx, 25, jx + 7, 27, lid[1]);
        FillRect(p, jx + 1, 25, jx + 6, 25, lid[2]);
        FillRect(p, jx, 27, jx + 7, 27, lid[0]);
        Mask outline = Rim(glass);
        PaintMask(p, outline, ink);
    }
    for (int y = 0; y < 10; ++y) p.Set(58, y, ink);
    Mask globe(w, h);
    FillDisc(globe, 58, 14, 3, 4);
    PaintMaskWith(p, globe, [&](int x, int y) { return bulb[x <= 58 && y <= 14 ? 2 : 1]; });
    FillRect(p, 57, 9, 59, 10, chrome[1]);
    p.Set(57, 12, bulb[2]);

    // The fridge: rounded top, a side face in the cold light, the door ajar on its right edge.
    Mask front(w, h);
    FillBox(front, 26, 52, 89, 170);
    FillBox(front, 38, 40, 77, 52);
    FillDisc(front, 38, 52, 12, 12);
    FillDisc(front, 77, 52, 12, 12);
    Mask side(w, h);
    const XY side_face[] = {{90, 54}, {94, 44}, {100, 44}, {102, 48}, {102, 164}, {90, 171}};
    FillPolygon(side, side_face);
    Mask legs(w, h);
    FillBox(legs, 30, 171, 36, 175);
    FillBox(legs, 80, 171, 86, 175);
    FillBox(legs, 96, 165, 100, 168);
    PaintMask(p, legs, ink);
    PaintMaskWith(p, side, [&](int x, int y) {
        const int level = kLevel + 8 + (102 - x) * 2 - (y - 100) / 12;
        return Shade(cold_stone, level + 8, x, y);
    });
    PaintMaskWith(p, front, [&](int x, int y) {
        // Warm from the bulb up left, rounding off to the right edge; the cold light on the rim.
        int level = 4 * kLevel + 6 - Distance(x - 42, (y - 60) / 3) / 2;
        if (y < 52) level += 6 - Distance(x - 57, y - 54) / 4;
        level += (Fractal(x, y, 16, 2, r.seed + 5) - 128) / 24;
        if (x >= 84) level = 2 * kLevel + (x - 84) * 3;
        return Shade(enamel, level, x, y);
    });
    // Highlights along the rounded top and the left edge.
    for (int x = 40; x < 76; ++x) p.Set(x, 41, enamel[5]);
    for (int y = 54; y < 140; ++y)
        if (y % 7) p.Set(28, y, enamel[5]);
    // The door: a seam above the lower panel, the grille, the gap with the light.
    for (int x = 27; x < 89; ++x) {
        p.Set(x, 148, ink);
        p.Set(x, 149, enamel[1]);
    }
    for (int y = 153; y < 167; y += 3)
        for (int x = 34; x < 82; ++x) p.Set(x, y, x % 2 ? chrome[0] : enamel[1]);
    Mask gap(w, h);
    const XY opening[] = {{87, 50}, {91, 47}, {91, 148}, {87, 148}};
    FillPolygon(gap, opening);
    PaintMaskWith(p, gap, [&](int x, int y) { return Shade(glow, 3 * kLevel - (x == 87 ? 16 : 0) - (y % 11 == 0 ? 8 : 0), x, y); });
    for (int y = 48; y < 148; ++y) p.Set(86, y, ink);
    // The badge and the lever handle, in chrome.
    Mask plate(w, h);
    FillBox(plate, 45, 58, 70, 68);
    PaintMaskWith(p, plate, [&](int x, int y) { return Shade(chrome, y < 61 ? 40 : 24, x, y); });
    PaintMask(p, Rim(plate), enamel[1]);
    const int lx = 48;
    Stamp(p, {".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."}, lx, 60, chrome[0]);
    Stamp(p, {"#...#", "#...#", "#..##", "#.#.#", "##..#", "#...#", "#...#"}, lx + 7, 60, chrome[0]);
    Stamp(p, {"..###", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#", "#...#"}, lx + 14, 60, chrome[0]);
    Mask handle(w, h);
    FillBox(handle, 78, 88, 83, 118);
    FillDisc(handle, 80, 88, 3, 3);
    FillBox(handle, 76, 100, 79, 106);
    PaintMask(p, Rim(handle), ink);
    PaintMaskWith(p, handle, [&](int x, int y) { return Shade(chrome, x <= 79 ? 44 : x == 83 ? 8 : 28 - (y % 9 == 0 ? 8 : 0), x, y); });
    Mask body = Joined(Joined(front, side), gap);
    PaintMask(p, Rim(body), ink);

    // The moment's light: rays from the gap and watches drifting out of it.
    Dice dice(r.seed);
    for (int i = 0; i < 70; ++i) {
        const int x = dice.Between(92, w - 4), y = dice.Between(44, 150);
        const int reach = Distance(x - slit.x, (y - slit.y) / 2);
        if (reach < dice.Between(6, 44)) p.Set(x, y, glow[reach < 14 ? 3 : 2]);
    }
    const struct {
        int x, y, radius, hour, minute;  // hands as offsets from the centre, in eighths of turns
    } watches[] = {{112, 86, 5, 1, 6}, {120, 118, 4, 3, 0}, {106, 136, 3, 5, 2}, {126, 64, 3, 7, 4}};
    const XY hand[] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    for (const auto& watch : watches) {
        Mask face(w, h);
        FillDisc(face, watch.x, watch.y, watch.radius, watch.radius);
        PaintMask(p, Rim(face), glow[0]);
        PaintMaskWith(p, face, [&](int x, int y) { return x + y < watch.x + watch.y - 1 ? glow[3] : glow[2]; });
        Mask hands(w, h);
        const int long_hand = watch.radius - 1, short_hand = std::max(1, watch.radius / 2);
        DrawLine(hands, {watch.x, watch.y}, {watch.x + hand[watch.minute].x * long_hand, watch.y + hand[watch.minute].y * long_hand});
        DrawLine(hands, {watch.x, watch.y}, {watch.x + hand[watch.hour].x * short_hand, watch.y + hand[watch.hour].y * short_hand});
        PaintMask(p, hands, glow[0]);
        p.Set(watch.x, watch.y - watch.radius - 1, chrome[2]);  // the crown
    }
}

}  // namespace art
