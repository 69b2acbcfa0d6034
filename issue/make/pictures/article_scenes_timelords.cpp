#include <algorithm>
#include <span>

#include "issue/make/pictures/article_paint.h"
#include "issue/make/pictures/article_scenes.h"
#include "issue/make/pictures/pixel_parts.h"

namespace art {

// "Zil": the Soviet fridge in the cellar whose thermostat, turned below zero, opens onto another
// moment. Its door stands ajar, the moment's cold light leaking out with the watches it carries.
void PaintTimeFridge(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x0A0608);
    const Ramp stone = AddFineRamp(p, 2, {0x161014, 0x2A2226, 0x40363A, 0x5A4E4C, 0x786A62});
    const Ramp cold_stone = AddFineRamp(p, 2, {0x10162A, 0x1A2644, 0x26385E, 0x344C7A, 0x48689A});
    const Ramp floor = AddFineRamp(p, 2, {0x120E12, 0x221C20, 0x2C3248, 0x3C5A86, 0x6A92C4});
    const Ramp enamel = AddFineRamp(p, 2, {0x2C2630, 0x585058, 0x8A8078, 0xB6AC96, 0xDAD2B8, 0xF6F0DC});
    const Ramp chrome = AddFineRamp(p, 2, {0x2A2C36, 0x6A7284, 0xB0BACC, 0xF0F4FF});
    const Ramp glow = AddFineRamp(p, 2, {0x2A4A96, 0x5A9AE8, 0xA8DCFF, 0xFFFFFF});
    const Ramp wood = AddFineRamp(p, 2, {0x2A160C, 0x4A2A14, 0x6E4420, 0x946030});
    const Ramp pickle = AddFineRamp(p, 1, {0x1A300E, 0x36601C, 0x6A9836, 0xB0D070});
    const Ramp lid = AddFineRamp(p, 1, {0x4A1008, 0x8A2A14, 0xC85A2A});
    const Ramp bulb = AddFineRamp(p, 1, {0xC08A3A, 0xFFE6A0, 0xFFFFF0});

    const int floor_y = 158;
    const XY slit{90, 100};  // the middle of the gap between the door and the body
    // The cellar wall: stone, lit warm near the bulb and cold near the open door.
    ShadeMask(p, Box(p, 0, 0, w - 1, floor_y - 1), stone, [&](int x, int y) {
        const int base = StoneLevel(x, y, 12, r.seed);
        const int near_bulb = std::max(0, 70 - Distance(x - 58, y - 16)) / 3;
        return base == 0 ? 0 : base + near_bulb - 12;
    });
    // The blue light leaking from the door, laid over the stones.
    AddLight(p, Box(p, 0, 0, w - 1, floor_y - 1), 0x3C6AB0, [&](int x, int y) {
        return std::max(0, 64 - Distance(x - slit.x - 8, (y - slit.y) / 2)) * 7 / 2 - (StoneLevel(x, y, 12, r.seed) == 0 ? 40 : 0);
    });
    // The floor: worn concrete, the leaking light spread in front of the door.
    ShadeMask(p, Box(p, 0, floor_y, w - 1, h - 1), floor, [&](int x, int y) {
        if (y == floor_y) return 0;
        const int grain = (Fractal(x, y * 3, 8, 2, r.seed + 2) - 128) / 12;
        const int lit = std::max(0, 3 * kLevel - Distance((x - 104) * 2, (y - 176) * 5) / 2);
        return kLevel + grain + lit + (y - floor_y) / 4;
    });
    // The fridge's shadow under the bulb, falling back and to the right.
    CastShadow(p, Disc(p, 70, 173, 44, 4), 10);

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
        if (x >= 80) level = 3 * kLevel - (x - 80) * 4;  // the front rounds off to the door edge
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
    // The door swung out a little: its edge and gasket, then the gap, white where it is widest.
    Mask gap(w, h);
    const XY opening[] = {{87, 50}, {92, 46}, {93, 148}, {87, 148}};
    FillPolygon(gap, opening);
    PaintMaskWith(p, gap, [&](int x, int y) {
        return Shade(glow, 3 * kLevel - (x == 87 ? 14 : 0) - (y % 11 == 0 ? 6 : 0) + (x >= 89 && x <= 90 && y > 60 && y < 140 ? 8 : 0), x, y);
    });
    for (int y = 48; y < 148; ++y) {
        p.Set(82, y, ink);
        p.Set(83, y, enamel[3]);
        p.Set(84, y, enamel[2]);
        p.Set(85, y, enamel[0]);  // the gasket
        p.Set(86, y, ink);
    }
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
    FillBox(handle, 74, 88, 79, 118);
    FillDisc(handle, 76, 88, 3, 3);
    FillBox(handle, 72, 100, 75, 106);
    PaintMask(p, Rim(handle), ink);
    PaintMaskWith(p, handle, [&](int x, int y) { return Shade(chrome, x <= 75 ? 44 : x == 79 ? 8 : 28 - (y % 9 == 0 ? 8 : 0), x, y); });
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

// The French salon of 1789 where Pöttöm won a small fortune with a card game he made up on the
// spot: his hand-drawn cards of the wizards' war on the baize, the marquis's louis d'or piled
// beside them, the candelabra, the velvet curtain and a portrait on the damask wall.
void PaintSalon(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x0C0608);
    const Ramp wall = AddFineRamp(p, 2, {0x1E0A0C, 0x34141A, 0x4E2028, 0x6A3034, 0x8A4A40});
    const Ramp gold = AddFineRamp(p, 2, {0x3A2408, 0x7A5214, 0xB8862A, 0xE8C050, 0xFFF0A0});
    const Ramp baize = AddFineRamp(p, 2, {0x0A1C12, 0x133222, 0x1E4A32, 0x2E6644, 0x4A8A5A});
    const Ramp mahogany = AddFineRamp(p, 2, {0x1A0A06, 0x3A1A0C, 0x5E2C14, 0x844020});
    const Ramp velvet = AddFineRamp(p, 2, {0x2A0408, 0x500A12, 0x7E141E, 0xB02A2A, 0xD8584A});
    const Ramp paper = AddFineRamp(p, 2, {0x6A5A44, 0xA89476, 0xD8C8A4, 0xF8F0DC});
    const Ramp silver = AddFineRamp(p, 2, {0x3A3A44, 0x7A7A88, 0xB8B8C8, 0xF0F0FF});
    const Ramp wax = AddFineRamp(p, 2, {0xB8A880, 0xE4DCC0, 0xFFFFF4});
    const Ramp flame = AddFineRamp(p, 1, {0xE07A20, 0xFFC040, 0xFFF8D0});
    const Ramp skin = AddFineRamp(p, 1, {0x5A3428, 0x9A6A50, 0xD8A888});
    const uint8_t red_ink = p.AddColour(0x9A1A14);

    const int table_y = 118, candle_x = 58, flame_y = 58;
    // Damask: a lattice of diamonds with a dot in each, warmed by the candles.
    for (int y = 0; y < table_y; ++y)
        for (int x = 0; x < w; ++x) {
            const int u = (x + y) % 18, v = (x - y + 180) % 18;
            int level = kLevel + 4;
            if (u == 0 || v == 0) level -= 8;
            if ((u == 9 && v == 9) || (u == 8 && v == 9)) level += 10;
            level += LightAt(x, y, candle_x, flame_y, 110, 3 * kLevel);
            p.Set(x, y, Shade(wall, level, x, y));
        }
    // The portrait in its gilt frame: a powdered gentleman who might well be the marquis.
    Mask frame(w, h), canvas(w, h);
    FillBox(frame, 92, 10, 140, 70);
    FillBox(canvas, 97, 15, 135, 65);
    ShadeMask(p, Without(frame, canvas), gold, [&](int x, int y) {
        const int edge = std::min({x - 92, 140 - x, y - 10, 70 - y});
        return (edge == 0 ? 1 : edge == 1 ? 3 : edge >= 4 ? 1 : 2) * kLevel + ((x + y) % 4 == 0 ? 8 : 0) +
               LightAt(x, y, candle_x, flame_y, 80, kLevel);
    });
    ShadeMask(p, canvas, wall, [&](int x, int y) { return 4 + (Fractal(x, y, 8, 2, r.seed) - 128) / 12; });
    Mask coat(w, h), face(w, h), wig(w, h);
    const XY shoulders[] = {{100, 66}, {104, 52}, {112, 47}, {122, 47}, {130, 52}, {134, 66}};
    FillPolygon(coat, shoulders);
    FillDisc(face, 117, 38, 6, 8);
    FillDisc(wig, 117, 30, 9, 6);
    FillDisc(wig, 108, 38, 3, 5);
    FillDisc(wig, 126, 38, 3, 5);
    DrawThick(wig, {121, 42}, {124, 52}, 2);  // the queue tied with a ribbon
    ShadeMask(p, coat, velvet, [&](int x, int y) { return kLevel + (x < 112 ? 10 : 0) - (y - 47) / 3; });
    FillBox(coat, 114, 46, 120, 50);
    Stamp(p, {"#######", ".#####.", "..###.."}, 114, 47, paper[3]);  // the jabot
    ShadeMask(p, wig, silver, [&](int x, int y) { return 2 * kLevel + (x < 115 ? 10 : -4) + ((x + y) % 4 == 0 ? 6 : 0); });
    Mask skin_part(w, h);
    FillBox(skin_part, 110, 33, 124, 48);
    skin_part = Intersected(face, skin_part);
    ShadeMask(p, skin_part, skin, [&](int x, int) { return x < 117 ? 2 * kLevel : kLevel + 6; });
    Stamp(p, {"#...#", ".....", "..#..", ".....", ".###."}, 115, 37, skin[0]);
    p.Set(115, 37, ink);
    p.Set(119, 37, ink);
    Outline(p, Joined(Joined(coat, wig), skin_part), ink);

    // The curtain, gathered by a gold cord.
    Mask curtain(w, h);
    const XY drape[] = {{156, 0}, {w, 0}, {w, table_y}, {176, table_y}, {170, 84}, {160, 40}};
    FillPolygon(curtain, drape);
    ShadeMask(p, curtain, velvet, [&](int x, int y) {
        return FoldLevel(x, y, 9, r.seed) - (y > 80 ? (y - 80) / 4 : 0) + LightAt(x, y, candle_x, flame_y, 170, kLevel);
    });
    Outline(p, curtain, ink);
    Mask cord(w, h);
    DrawThick(cord, {166, 80}, {w - 1, 72}, 3);
    ShadeMask(p, Intersected(cord, curtain), gold, [](int x, int) { return 2 * kLevel + (x % 3 == 0 ? 16 : 0); });

    // The table: baize in perspective, lit round the candelabra, on a mahogany apron.
    Mask top(w, h);
    const XY surface[] = {{14, table_y}, {w - 14, table_y}, {w, 166}, {0, 166}};
    FillPolygon(top, surface);
    ShadeMask(p, top, baize, [&](int x, int y) {
        return kLevel + (Fractal(x, y * 2, 6, 2, r.seed + 4) - 128) / 14 + LightAt(x, y, candle_x, 140, 90, 2 * kLevel + 8, 2);
    });
    for (int x = 0; x < w; ++x) p.Set(x, 166, gold[3]);
    for (int y = 167; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int level = WoodLevel(x, y - 167, 40, r.seed) + LightAt(x, y, candle_x, 150, 80, kLevel);
            if (y == 167 || y == 172) level = 3 * kLevel;
            if (y == 171) level = 0;
            p.Set(x, y, y == 172 ? gold[2] : Shade(mahogany, level, x, y));
        }
    Outline(p, top, ink);

    // The three flames warm the wall and the cloth round them.
    AddLight(p, Everything(p), 0xFFC060, [&](int x, int y) { return LightAt(x, y, candle_x, flame_y + 4, 80, 40); });
    // The candelabra: three candles on silver arms.
    Mask stand(w, h);
    FillBox(stand, candle_x - 1, 72, candle_x + 1, 134);
    FillDisc(stand, candle_x, 136, 9, 3);
    FillDisc(stand, candle_x, 100, 3, 2);
    DrawThick(stand, {candle_x - 20, 76}, {candle_x - 16, 90}, 2);
    DrawThick(stand, {candle_x - 16, 90}, {candle_x + 16, 90}, 2);
    DrawThick(stand, {candle_x + 16, 90}, {candle_x + 20, 76}, 2);
    for (int cx : {candle_x - 20, candle_x, candle_x + 20}) FillBox(stand, cx - 3, cx == candle_x ? 70 : 74, cx + 3, cx == candle_x ? 72 : 76);
    ShadeMask(p, stand, silver, [&](int x, int y) { return (x < candle_x - 8 || (x >= candle_x - 1 && x <= candle_x)) ? 3 * kLevel : kLevel + 8 + (y % 5 == 0 ? 12 : 0); });
    Outline(p, stand, ink);
    SoftenEdges(p, Grown4(stand));
    for (int cx : {candle_x - 20, candle_x, candle_x + 20}) {
        const int top_y = cx == candle_x ? flame_y : flame_y + 6;
        const int foot = cx == candle_x ? 69 : 73;
        Mask candle(w, h);
        FillBox(candle, cx - 2, top_y, cx + 1, foot);
        ShadeMask(p, candle, wax, [&](int x, int) { return x <= cx - 1 ? 2 * kLevel : kLevel; });
        Outline(p, candle, ink);
        p.Set(cx, top_y - 1, ink);
        Flame(p, cx, top_y - 1, flame);
    }

    // The marquis's gold: a stack and a scatter of louis d'or.
    Dice dice(r.seed);
    for (int i = 0; i < 7; ++i) {
        const int cx = 150, cy = 150 - i * 3;
        Mask coin(w, h);
        FillDisc(coin, cx, cy, 9, 3);
        ShadeMask(p, coin, gold, [&](int x, int y) { return y < cy ? 3 * kLevel + (x < cx ? 12 : 0) : kLevel + 8 + (x % 3 == 0 ? 8 : 0); });
        Outline(p, Without(coin, Moved(coin, 0, -3)), gold[0]);
    }
    for (int i = 0; i < 6; ++i) {
        const int cx = dice.Between(128, 184), cy = dice.Between(152, 162);
        Mask coin(w, h);
        FillDisc(coin, cx, cy, 4, 2);
        ShadeMask(p, coin, gold, [&](int x, int y) { return y <= cy - 1 ? 4 * kLevel : 2 * kLevel + (x & 1) * 8; });
        Outline(p, coin, gold[0]);
    }
    // The cards, drawn by hand with quill and red ink: a wizard's hat, a dragon, a lightning bolt,
    // a tower.
    const XY card_corners[][4] = {{{76, 128}, {96, 122}, {104, 148}, {84, 154}},
                                  {{94, 126}, {114, 124}, {116, 152}, {96, 154}},
                                  {{110, 128}, {130, 132}, {124, 158}, {104, 154}},
                                  {{30, 146}, {52, 140}, {58, 160}, {36, 166}}};
    const char* const pictures[][9] = {
        {"...#...", "..###..", "..#.#..", ".##.##.", ".#...#.", "#######", ".......", ".......", "......."},
        {"#....#.", "##..##.", ".####..", "..###..", ".##.##.", "#...#..", "....##.", ".......", "......."},
        {"....#..", "...#...", "..###..", "....#..", "...#...", "..#....", ".#.....", ".......", "......."},
        {".#.#.#.", ".#####.", "..###..", "..#.#..", "..###..", "..###..", ".#####.", ".......", "......."}};
    for (int c = 0; c < 4; ++c) {
        Mask card(w, h);
        FillPolygon(card, card_corners[c]);
        CastShadow(p, Without(Moved(card, 2, 3), card), 8);
        ShadeMask(p, card, paper, [&](int x, int y) { return 2 * kLevel + 6 - (x - card_corners[c][0].x) / 5 + (c == 3 ? -8 : 0) + (y % 7 == 0 ? -4 : 0); });
        Outline(p, card, ink);
        SoftenEdges(p, Grown4(card));
        const XY centre{(card_corners[c][0].x + card_corners[c][2].x) / 2, (card_corners[c][0].y + card_corners[c][2].y) / 2};
        const char* const* rows = pictures[c];
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 7; ++column)
                if (rows[row][column] == '#') p.Set(centre.x - 3 + column, centre.y - 4 + row, c == 1 ? red_ink : ink);
    }
    // The wizard of the first card has a face under his hat.
    p.Set(89, 139, red_ink);
}

// Friday night at the club's corner table, the moment the game master puts the Timelords book
// down and says "today you play yourselves": the book with its hourglass, the Rubik's cube it
// was traded for, a blank sheet where a character should be, dice and a pencil.
void PaintClubTable(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x0A0608);
    const Ramp wood = AddFineRamp(p, 3, {0x24140C, 0x3E2414, 0x5C381E, 0x7C5028, 0xA06C38});
    const Ramp cover = AddFineRamp(p, 3, {0x0C0E24, 0x1A2248, 0x2A3A72, 0x44609E});
    const Ramp gold = AddFineRamp(p, 2, {0x6A4410, 0xC08A2A, 0xFFE080});
    const Ramp paper = AddFineRamp(p, 2, {0x8A8070, 0xBEB4A0, 0xE6DECA, 0xFFFAEE});
    const Ramp ivory = AddFineRamp(p, 2, {0x9A8C70, 0xD8CCB0, 0xFFF8E8});
    const Ramp pencil = AddFineRamp(p, 1, {0xA06A10, 0xE8B830, 0xFFE070});
    const uint8_t graphite = p.AddColour(0x3A3A40);
    const Ramp sticker[6] = {AddFineRamp(p, 1, {0x6A0A0A, 0xB01A16, 0xE8402E}), AddFineRamp(p, 1, {0x064A1E, 0x0E8036, 0x34B856}),
                             AddFineRamp(p, 1, {0x0C2058, 0x1A409A, 0x4272DA}), AddFineRamp(p, 1, {0x806E08, 0xC8B016, 0xF8E444}),
                             AddFineRamp(p, 1, {0x8A8A8A, 0xC8C8C8, 0xFCFCFC}), AddFineRamp(p, 1, {0x803806, 0xC8600C, 0xFC9834})};

    // The table under the lamp.
    ShadeMask(p, Everything(p), wood, [&](int x, int y) { return WoodLevel(x, y, 22, r.seed) - kLevel / 2 + LightAt(x, y, 140, 80, 200, 2 * kLevel); });

    const auto shadow = [&](const Mask& m, int dx, int dy) {
        CastShadow(p, Without(Moved(m, dx, dy), m), 9);
    };
    // The book, a little askew: a dark blue cover, a gold hourglass, gilt rules, page edges.
    Mask book(w, h);
    const XY book_corners[] = {{34, 34}, {124, 24}, {134, 140}, {44, 150}};
    FillPolygon(book, book_corners);
    Mask pages(w, h);
    const XY page_edge[] = {{124, 24}, {128, 27}, {138, 142}, {134, 140}};
    FillPolygon(pages, page_edge);
    const XY bottom_edge[] = {{44, 150}, {134, 140}, {138, 142}, {48, 153}};
    FillPolygon(pages, bottom_edge);
    shadow(Joined(book, pages), 4, 4);
    ShadeMask(p, pages, paper, [](int x, int y) { return (x + y) % 2 ? 2 * kLevel : kLevel; });
    ShadeMask(p, book, cover, [&](int x, int y) {
        return kLevel + 8 + LightAt(x, y, 60, 40, 120, kLevel + 8) + (Noise(x * 3, y * 3, 4, r.seed) - 128) / 20;
    });
    Outline(p, Joined(book, pages), ink);
    // Gilt frame lines follow the tilted cover: rows of the mask inset by a few pixels.
    Mask inner(w, h);
    const XY frame_corners[] = {{42, 41}, {117, 33}, {126, 133}, {51, 142}};
    FillPolygon(inner, frame_corners);
    Mask inset(w, h);
    const XY inset_corners[] = {{44, 43}, {115, 35}, {124, 131}, {53, 140}};
    FillPolygon(inset, inset_corners);
    PaintMask(p, Without(inner, inset), gold[1]);
    // The title band and the hourglass.
    Mask band(w, h);
    const XY band_corners[] = {{50, 50}, {112, 44}, {113, 56}, {51, 62}};
    FillPolygon(band, band_corners);
    PaintMask(p, band, gold[1]);
    Print(p, "TIMELORDS", 64, 51, cover[0], 4);
    Mask glass(w, h);
    const XY upper[] = {{72, 76}, {100, 73}, {87, 100}};
    const XY lower[] = {{87, 100}, {104, 126}, {76, 129}};
    FillPolygon(glass, upper);
    FillPolygon(glass, lower);
    ShadeMask(p, glass, cover, [](int x, int) { return 3 * kLevel - (x % 5 == 0 ? 6 : 0); });
    Mask sand(w, h);
    const XY sand_top[] = {{80, 86}, {95, 84}, {87, 99}};
    const XY sand_heap[] = {{87, 112}, {100, 125}, {78, 127}};
    FillPolygon(sand, sand_top);
    FillPolygon(sand, sand_heap);
    DrawLine(sand, {87, 100}, {87, 112});
    ShadeMask(p, sand, gold, [](int x, int y) { return kLevel + ((x + y) % 3 == 0 ? 12 : 4); });
    Outline(p, glass, gold[2]);
    FillRect(p, 68, 70, 104, 72, gold[1]);
    FillRect(p, 72, 128, 108, 130, gold[1]);
    FillRect(p, 68, 70, 104, 70, gold[2]);
    FillRect(p, 72, 128, 108, 128, gold[2]);

    // The character sheet: a name, and nothing where the numbers should be but question marks.
    Mask sheet(w, h);
    const XY sheet_corners[] = {{150, 86}, {226, 78}, {236, 172}, {160, 176}};
    FillPolygon(sheet, sheet_corners);
    shadow(sheet, 3, 3);
    ShadeMask(p, sheet, paper, [&](int x, int y) { return 2 * kLevel + 6 + LightAt(x, y, 170, 100, 90, kLevel) - (x - 150) / 12; });
    Outline(p, sheet, paper[0]);
    for (int line = 0; line < 8; ++line) {
        const int y0 = 100 + line * 9;
        const int x0 = 158 + line * 10 / 9;
        Mask rule(w, h);
        DrawLine(rule, {x0 + 2, y0 + 2}, {x0 + 60, y0 - 5});
        PaintMask(p, Intersected(rule, sheet), paper[1]);
        if (line < 6) {
            Mask word(w, h);
            DrawLine(word, {x0 + 4, y0}, {x0 + 4 + 10 + (line * 7) % 9, y0 - 1 - ((line * 7) % 9) / 8});
            PaintMask(p, word, graphite);
            Stamp(p, {".##.", "#..#", "..#.", ".#..", "....", ".#.."}, x0 + 36, y0 - 8, graphite);
        }
    }
    // A pencil across the sheet, sharpened to a point.
    Mask wood_part(w, h), lead(w, h);
    DrawThick(wood_part, {176, 160}, {240, 128}, 4);
    DrawThick(lead, {168, 164}, {173, 161}, 2);
    Mask tip(w, h);
    const XY cone[] = {{166, 166}, {176, 157}, {179, 163}};
    FillPolygon(tip, cone);
    shadow(Joined(wood_part, tip), 2, 3);
    ShadeMask(p, tip, ivory, [](int, int y) { return y < 161 ? 2 * kLevel : kLevel; });
    ShadeMask(p, wood_part, pencil, [](int x, int y) { return (x + 2 * y) % 7 < 3 ? 2 * kLevel : kLevel; });
    PaintMask(p, lead, graphite);
    Outline(p, Joined(wood_part, tip), ink);

    // The Rubik's cube, scrambled, in true isometric: every edge of the top face runs two
    // pixels across for one down, the sides stand straight. Stickers sit on black plastic;
    // the lamp on the left lights the top most, the left face less, the right face least.
    const XY top{232, 12};
    const XY a{8, 4}, b{-8, 4}, c{0, 9};  // one cubie along the three edges
    const auto at = [&](XY o, int i, XY u, int j, XY v) { return XY{o.x + i * u.x + j * v.x, o.y + i * u.y + j * v.y}; };
    const XY left_face = at(top, 3, b, 0, a), front = at(top, 3, a, 3, b), right_corner = at(top, 3, a, 0, b);
    const Mask cube = Polygon(p, {top, right_corner, at(right_corner, 1, c, 2, c), at(front, 3, c, 0, c), at(left_face, 3, c, 0, c), left_face});
    CastShadow(p, Without(Moved(cube, 5, 4), cube), 9);
    PaintMask(p, cube, ink);
    const auto erode = [&](const Mask& m) {
        Mask out(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (m.Get(x, y) && m.Get(x - 1, y) && m.Get(x + 1, y) && m.Get(x, y - 1) && m.Get(x, y + 1)) out.Set(x, y);
        return out;
    };
    for (int face = 0; face < 3; ++face)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                XY o, u, v;
                if (face == 0) o = at(top, i, a, j, b), u = a, v = b;
                else if (face == 1) o = at(left_face, i, a, j, c), u = a, v = c;
                else o = at(front, i, XY{8, -4}, j, c), u = XY{8, -4}, v = c;
                const Mask cell = erode(Polygon(p, {o, at(o, 1, u, 0, v), at(o, 1, u, 1, v), at(o, 0, u, 1, v)}));
                const Ramp colour = sticker[Hash(i * 3 + j, face, r.seed) % 6];
                ShadeMask(p, cell, colour, [&](int x, int y) {
                    const int base = face == 0 ? 2 * kLevel : face == 1 ? kLevel + 4 : 4;
                    return base + (face == 0 ? (right_corner.x - x) / 6 : 0) - (face > 0 ? (y - top.y) / 10 : 0);
                });
            }
    // A glint along the top's front edges.
    Mask glint(w, h);
    DrawLine(glint, {left_face.x + 1, left_face.y}, {front.x, front.y - 1});
    PaintMaskWith(p, glint, [&](int x, int y) { return Mix(p, p.Get(x, y), sticker[4][2], 6); });
    SoftenEdges(p, cube);
    // Two six-sided dice showing a five and a three.
    const auto die = [&](int x, int y, std::initializer_list<XY> pips) {
        Mask body(w, h);
        FillBox(body, x, y, x + 13, y + 13);
        Mask side(w, h);
        const XY depth[] = {{x + 14, y + 1}, {x + 17, y + 4}, {x + 17, y + 17}, {x + 3, y + 17}, {x, y + 14}, {x + 14, y + 14}};
        FillPolygon(side, depth);
        shadow(Joined(body, side), 3, 3);
        ShadeMask(p, side, ivory, [](int, int) { return 6; });
        ShadeMask(p, body, ivory, [&](int px, int py) { return 2 * kLevel - (px - x + py - y) / 4; });
        Outline(p, Joined(body, side), ink);
        for (const XY& pip : pips) FillRect(p, x + pip.x, y + pip.y, x + pip.x + 1, y + pip.y + 1, ink);
    };
    die(104, 150, {{2, 2}, {10, 2}, {6, 6}, {2, 10}, {10, 10}});
    die(14, 150, {{2, 2}, {6, 6}, {10, 10}});
}

}  // namespace art
