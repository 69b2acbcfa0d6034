#include <algorithm>
#include <cstdlib>

#include "issue/make/pictures/pixel_parts.h"
#include "issue/make/pictures/title_scenes.h"

namespace art {

namespace {

// The sheet between the two rolls, the rolls, and the knobs of their rods.
constexpr int kSheetX1 = 38, kSheetX2 = 281, kSheetY1 = 26, kSheetY2 = 174;
constexpr int kRollX1 = 30, kRollX2 = 289, kRollHalf = 7;

struct ScrollInks {
    Rgb ink;
    Shades wood, parchment;
};

// The table, the scroll laid open on it and its soft shadow; what is written on it is the
// caller's.
ScrollInks PaintScroll(RgbPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    ScrollInks s;
    s.ink = p.AddColour(0x140A06);
    s.wood = p.AddRamp({0x160A06, 0x2A140A, 0x3E2010, 0x562E16, 0x70401E, 0x8A5428}, 26);
    s.parchment = p.AddRamp({0x5A3C1C, 0x8A6636, 0xB49056, 0xD4B47A, 0xEAD2A0, 0xF8ECCC}, 36);
    const Shades knob = p.AddRamp({0x2A1206, 0x5A2C10, 0x8E4E20, 0xC07C3A}, 16);

    Mask sheet(w, h), rolls(w, h), knobs(w, h);
    FillBox(sheet, kSheetX1, kSheetY1, kSheetX2, kSheetY2);
    for (int ry : {kSheetY1, kSheetY2}) {
        FillBox(rolls, kRollX1, ry - kRollHalf, kRollX2, ry + kRollHalf);
        FillDisc(knobs, kRollX1 - 5, ry, 4, 4);
        FillDisc(knobs, kRollX2 + 5, ry, 4, 4);
        FillBox(knobs, kRollX1 - 3, ry - 1, kRollX1, ry + 1);
        FillBox(knobs, kRollX2, ry - 1, kRollX2 + 3, ry + 1);
    }
    const Mask all = Joined(Joined(sheet, rolls), knobs);
    // The shadow falls down and right and softens at its edge: the wood under it goes up to two
    // steps darker, its grain still showing.
    const Cover shadow = Softened(FromMask(Moved(all, 4, 5)), 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int level = WoodLevel(x + 400, y, 13, r.seed) + kLevel;
            level -= Distance(x - w / 2, (y - h / 2) * 2) / 12;  // the lamp is over the middle
            level -= shadow.Get(x, y) * 2 * kLevel / kCovered;
            p.Set(x, y, s.wood.At(level));
        }
    PaintMask(p, Rim(all), s.ink);
    // The sheet: stains and foxing, browned towards its edges and where it curls into a roll.
    PaintMaskWith(p, sheet, [&](int x, int y) {
        int level = 4 * kLevel + 4 + (Fractal(x, y, 24, 3, r.seed + 1) - 128) / 5;
        const int edge = std::min({x - kSheetX1, kSheetX2 - x, (y - kSheetY1 - kRollHalf) * 2, (kSheetY2 - kRollHalf - y) * 2});
        if (edge < 10) level -= (10 - edge) * 3;
        if (Hash(x / 3, y / 3, r.seed + 7) % 211 == 0) level -= kLevel;
        return s.parchment.At(level);
    });
    // The rolls: a cylinder lit from above, its spiral showing at the ends.
    for (int ry : {kSheetY1, kSheetY2}) {
        for (int y = ry - kRollHalf; y <= ry + kRollHalf; ++y)
            for (int x = kRollX1; x <= kRollX2; ++x) {
                const int v = y - (ry - kRollHalf);  // 0 .. 14
                static constexpr int kProfile[] = {1, 2, 3, 4, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0};
                int level = kProfile[v] * kLevel + (Noise(x, y * 4, 20, r.seed + 2) - 128) / 16;
                if (x - kRollX1 < 3 || kRollX2 - x < 3) level -= kLevel;
                p.Set(x, y, s.parchment.At(level));
            }
        for (int x : {kRollX1, kRollX2}) {
            Mask end(w, h);
            FillDisc(end, x, ry, 3, kRollHalf - 1);
            PaintMaskWith(p, end, [&](int px, int py) {
                const int d = Distance((px - x) * 2, py - ry);
                return d % 3 == 0 ? s.parchment[0] : s.parchment[2];
            });
        }
        for (int x = kRollX1 + 2; x <= kRollX2 - 2; ++x) p.Set(x, ry - kRollHalf + 2, s.parchment[5]);
    }
    PaintMaskWith(p, knobs, [&](int x, int y) {
        const int level = 2 * kLevel + (y % 4 == 0 ? -kLevel : 0) - (x + y) % 3 * 2;
        return knob.At(level);
    });
    for (int ry : {kSheetY1, kSheetY2}) {
        p.Set(kRollX1 - 6, ry - 2, knob[3]);
        p.Set(kRollX2 + 4, ry - 2, knob[3]);
    }
    PaintMask(p, Rim(knobs), s.ink);
    return s;
}

// A red wax seal with a ribbon, pressed with a dragon's head.
void Seal(RgbPicture& p, int cx, int cy, Rgb ink) {
    const Shades wax = p.AddRamp({0x3A0606, 0x6A0E0C, 0x9A1A14, 0xCC3A26, 0xF07A50}, 20);
    const Shades ribbon = p.AddRamp({0x10203A, 0x203C6A, 0x345C9A}, 12);
    Mask tails(p.width, p.height);
    const XY left[] = {{cx - 4, cy}, {cx - 1, cy + 2}, {cx - 7, cy + 19}, {cx - 10, cy + 15}, {cx - 13, cy + 18}};
    const XY right[] = {{cx + 1, cy + 2}, {cx + 4, cy}, {cx + 13, cy + 17}, {cx + 9, cy + 15}, {cx + 7, cy + 19}};
    FillPolygon(tails, left);
    FillPolygon(tails, right);
    PaintMaskWith(p, tails, [&](int x, int y) { return ribbon.At(2 * kLevel - (y - cy) * 2 + (x % 3 == 0 ? -6 : 0)); });
    PaintMask(p, Rim(tails), ink);
    Mask blob(p.width, p.height);
    FillDisc(blob, cx, cy, 10, 9);
    FillDisc(blob, cx + 7, cy - 5, 4, 4);
    FillDisc(blob, cx - 8, cy + 5, 3, 3);
    PaintMaskWith(p, blob, [&](int x, int y) {
        const int d = Distance(x - cx, y - cy);
        int level = 3 * kLevel - Distance(x - cx + 4, y - cy + 4) * 3;
        if (d >= 5 && d <= 6) level = (x - cx) + (y - cy) < 0 ? kLevel : 4 * kLevel;  // the pressed ring
        return wax.At(level);
    });
    Stamp(p, {"..##..", ".#####", "##.##.", ".####.", "..##..", ".#.#.."}, cx - 3, cy - 3, wax[0]);
    Stamp(p, {"......", "......", "...#..", "......", "......", "......"}, cx - 3, cy - 3, wax[4]);
    PaintMask(p, Rim(blob), ink);
}

}  // namespace

// The first scroll of the picture series: a page of the magazine written out by hand, with an
// illuminated initial, a red heading and the editors' seal.
void PaintWrittenScroll(RgbPicture& p, const SceneRecipe& r) {
    const ScrollInks s = PaintScroll(p, r);
    const Rgb brown = p.AddColour(0x3A2010);
    const Rgb rubric = p.AddColour(0x9A2014);
    const Shades lapis = p.AddRamp({0x0C1640, 0x1A2E78, 0x3050B0}, 12);
    const GoldRamps gold = AddGoldRamps(p, 0x0C1640);

    // The initial: a gold T on a lapis square framed in red, a vine running down from it.
    const int ix = 52, iy = 56, size = 34;
    Mask square(p.width, p.height);
    FillBox(square, ix, iy, ix + size - 1, iy + size - 1);
    PaintMaskWith(p, square, [&](int x, int y) {
        const bool dot = (x - ix) % 6 == 3 && (y - iy) % 6 == 3;
        return dot ? lapis[2] : lapis.At(kLevel + 4 - (y - iy) / 4);
    });
    PaintMask(p, Rim(square), rubric);
    PaintMask(p, Rim(Grown4(square)), s.ink);
    GoldTitle(p, "T", {.scale = 15, .nib = 110}, ix + size / 2, iy + 4, gold, 1);
    for (int y = iy + size + 2; y < 164; y += 7) {
        p.Set(ix + 3, y, rubric);
        p.Set(ix + 2, y + 1, s.wood[3]);
        p.Set(ix + 4, y + 1, s.wood[3]);
        p.Set(ix + 3, y + 2, brown);
    }
    for (int y = iy + size + 1; y < 164; ++y) p.Set(ix + 3 + ((y / 5) % 2), y, brown);

    // The heading in red, then the hand: the editors' greeting, line after line.
    const PenStyle heading{.scale = 7, .nib = 100, .tracking = 2};
    const std::string_view title = "Tavir Nolke, tizenötödik szám";
    InkText(p, title, heading, (kSheetX1 + kSheetX2 - TextWidth(title, heading)) / 2, 48, rubric);
    const PenStyle hand{.scale = 5, .nib = 100, .tracking = 2};
    // Beginning with the initial's T.
    constexpr std::string_view kWords[] = {
        "isztelt", "kalandozók,", "íme", "a", "tizenötödik", "szám!", "Sárkányok", "és", "kazamaták,",
        "kockák", "és", "térképek,", "a", "jövő", "utcái", "és", "a", "múlt", "várai", "várnak", "ránk.",
        "Írjátok", "meg,", "mit", "láttatok", "a", "kapun", "túl!", "Jó", "kalandot!",
    };
    const int left = ix + 12, right = kSheetX2 - 16;
    int x = ix + size + 8, y = iy + 9, line = 0;
    for (std::string_view word : kWords) {
        const int width = TextWidth(word, hand);
        const int line_left = line < 3 ? ix + size + 8 : left;
        if (x + width > right && x > line_left) {
            ++line;
            x = line < 3 ? ix + size + 8 : left;
            y += 13;
        }
        if (y > 150) break;
        InkText(p, word, hand, x, y, brown);
        x += width + 5;
    }
    InkText(p, "a szerkesztők", hand, 150, 162, rubric);
    Seal(p, 252, 152, s.ink);
}

namespace {

constexpr int kCell = 8, kPlanX = 46, kPlanY = 56, kCols = 28, kRows = 13;

enum Ground : uint8_t { Rock = 0, Room = 1, Hall = 2 };

struct Plan {
    Ground cells[kRows][kCols] = {};
    Ground At(int cx, int cy) const {
        return cx < 0 || cy < 0 || cx >= kCols || cy >= kRows ? Rock : cells[cy][cx];
    }
    void Fill(int x1, int y1, int x2, int y2, Ground g) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) cells[y][x] = g;
    }
};

// Digits three pixels wide, for the room numbers.
void SmallDigit(RgbPicture& p, int digit, int x, int y, Rgb ink) {
    static constexpr const char* kDigits[][5] = {
        {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"##.", "..#", ".#.", "#..", "###"},
        {"##.", "..#", ".#.", "..#", "##."}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "##.", "..#", "##."},
        {".##", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    };
    const auto& rows = kDigits[digit % 8];
    Stamp(p, {rows[0], rows[1], rows[2], rows[3], rows[4]}, x, y, ink);
}

}  // namespace

// The second scroll: the plan of a crypt as a game master draws it, rooms and passages hewn
// into hatched rock, numbered rooms, doors, a secret door, stairs, pillars, a well, a trap and
// the sarcophagi, with the compass and the map's title.
void PaintDungeonPlan(RgbPicture& p, const SceneRecipe& r) {
    const ScrollInks s = PaintScroll(p, r);
    const Rgb grid = p.AddColour(0xB4A280);
    const Rgb red = p.AddColour(0x9A2014);
    const Rgb pencil = p.AddColour(0x5A4A3A);
    const Rgb floor = p.AddColour(0xF2E4BC);

    Plan plan;
    const struct {
        int x1, y1, x2, y2;
    } rooms[] = {{1, 8, 5, 11}, {9, 7, 15, 12}, {19, 8, 23, 11}, {2, 1, 7, 4}, {11, 1, 16, 4}, {20, 0, 26, 5}};
    for (const auto& room : rooms) plan.Fill(room.x1, room.y1, room.x2, room.y2, Room);
    plan.Fill(0, 10, 0, 10, Hall);    // the stairs down from the entrance
    plan.Fill(6, 10, 8, 10, Hall);
    plan.Fill(16, 9, 18, 9, Hall);
    plan.Fill(4, 5, 4, 7, Hall);
    plan.Fill(8, 2, 10, 2, Hall);
    plan.Fill(17, 3, 19, 3, Hall);
    plan.Fill(24, 6, 24, 7, Hall);
    plan.Fill(13, 5, 13, 6, Hall);    // behind the secret door

    const auto px = [](int cx) { return kPlanX + cx * kCell; };
    const auto py = [](int cy) { return kPlanY + cy * kCell; };
    Mask open(p.width, p.height);
    for (int cy = 0; cy < kRows; ++cy)
        for (int cx = 0; cx < kCols; ++cx)
            if (plan.At(cx, cy) != Rock) FillBox(open, px(cx), py(cy), px(cx) + kCell - 1, py(cy) + kCell - 1);
    // Squared paper, faint, over the whole plan.
    for (int y = py(0) - 4; y <= py(kRows) + 4; ++y)
        for (int x = px(0) - 4; x <= px(kCols) + 4; ++x)
            if (((x - kPlanX) % kCell == 0 || (y - kPlanY) % kCell == 0) && (x + y) % 2 == 0) p.Set(x, y, grid);
    // Hatched rock along every wall, the floors clean.
    Mask near = open;
    for (int i = 0; i < 4; ++i) near = Grown(near);
    PaintMaskWith(p, Without(near, open), [&](int x, int y) {
        return (x + y) % 3 == 0 || Hash(x, y, r.seed) % 9 == 0 ? pencil : p.Get(x, y);
    });
    PaintMask(p, open, floor);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (open.Get(x, y) && ((x - kPlanX) % kCell == 0 || (y - kPlanY) % kCell == 0) && (x + y) % 2 == 0)
                p.Set(x, y, grid);
    // Walls: two pixels of ink wherever floor meets rock.
    PaintMask(p, Rim(open), s.ink);
    PaintMaskWith(p, Without(Grown4(Rim(open)), open), [&](int x, int y) { return (x + y) % 2 ? s.ink : p.Get(x, y); });

    // Doors where a passage enters a room: a leaf across the opening.
    bool secret_drawn = false;
    for (int cy = 0; cy < kRows; ++cy)
        for (int cx = 0; cx < kCols; ++cx) {
            if (plan.At(cx, cy) != Hall) continue;
            const int steps[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : steps) {
                if (plan.At(cx + d[0], cy + d[1]) != Room) continue;
                const bool secret = cx == 13 && cy == 6 && !secret_drawn;
                if (d[0] != 0) {
                    const int x = d[0] > 0 ? px(cx + 1) - 1 : px(cx);
                    if (secret) continue;
                    FillRect(p, x - 1, py(cy) + 1, x + 1, py(cy) + kCell - 2, s.ink);
                    FillRect(p, x, py(cy) + 2, x, py(cy) + kCell - 3, floor);
                } else {
                    const int y = d[1] > 0 ? py(cy + 1) - 1 : py(cy);
                    if (secret) {
                        // The secret door: the wall drawn through, an S beside it.
                        FillRect(p, px(cx), y - 1, px(cx) + kCell - 1, y, s.ink);
                        Stamp(p, {".##", "#..", ".#.", "..#", "##."}, px(cx) + kCell + 1, y - 3, red);
                        secret_drawn = true;
                        continue;
                    }
                    FillRect(p, px(cx) + 1, y - 1, px(cx) + kCell - 2, y + 1, s.ink);
                    FillRect(p, px(cx) + 2, y, px(cx) + kCell - 3, y, floor);
                }
            }
        }
    // The stairs down from the entrance, steps narrowing into the dark.
    for (int i = 0; i < 4; ++i) FillRect(p, px(0) + 1 + 2 * i, py(10) + 1 + i / 2, px(0) + 1 + 2 * i, py(10) + kCell - 2 - i / 2, s.ink);
    Stamp(p, {"#...", "##..", "###.", "##..", "#..."}, px(0) - 6, py(10) + 1, red);
    // Pillars of the great hall, the well, the trap, the sarcophagi and the altar.
    for (int cx : {10, 14})
        for (int cy : {8, 11}) {
            Mask pillar(p.width, p.height);
            FillDisc(pillar, px(cx) + 4, py(cy) + 4, 2, 2);
            PaintMask(p, pillar, s.ink);
        }
    Mask well(p.width, p.height);
    FillDisc(well, px(5), py(2) + 4, 4, 4);
    PaintMask(p, Rim(well), s.ink);
    PaintMask(p, well, s.parchment[1]);
    Mask water(p.width, p.height);
    FillDisc(water, px(5), py(2) + 4, 2, 2);
    PaintMask(p, water, s.ink);
    Mask trap(p.width, p.height);
    DrawLine(trap, {px(17) + 1, py(9) + 1}, {px(17) + 6, py(9) + 6});
    DrawLine(trap, {px(17) + 6, py(9) + 1}, {px(17) + 1, py(9) + 6});
    PaintMask(p, trap, red);
    for (int i = 0; i < 3; ++i) {
        const int x = px(21) + i * 14, y = py(2) + 1;
        FillRect(p, x, y, x + 6, y + 13, s.ink);
        FillRect(p, x + 1, y + 1, x + 5, y + 12, s.parchment[2]);
        FillRect(p, x + 3, y + 3, x + 3, y + 9, s.ink);
        FillRect(p, x + 2, y + 5, x + 4, y + 5, s.ink);
    }
    FillRect(p, px(12), py(1) + 3, px(15) + 3, py(1) + 9, s.ink);
    FillRect(p, px(12) + 1, py(1) + 4, px(15) + 2, py(1) + 8, s.parchment[2]);
    // A chest in the last room, drawn in red: what the players are after.
    FillRect(p, px(21) + 2, py(10) + 1, px(21) + 9, py(10) + 6, red);
    FillRect(p, px(21) + 2, py(10) + 3, px(21) + 9, py(10) + 3, s.ink);
    // Room numbers in red.
    int number = 1;
    for (const auto& room : rooms) SmallDigit(p, number++, px(room.x1) + 2, py(room.y1) + 2, red);

    // The title and the compass.
    InkText(p, "Az elveszett kripta", {.scale = 6, .nib = 100, .tracking = 2}, kPlanX, 46, s.ink);
    const int cx = 190, cy = 45;
    Mask star(p.width, p.height);
    const XY north[] = {{cx - 2, cy}, {cx, cy - 8}, {cx + 3, cy}, {cx, cy + 8}};
    const XY east[] = {{cx, cy - 2}, {cx + 8, cy}, {cx, cy + 3}, {cx - 7, cy}};
    FillPolygon(star, north);
    FillPolygon(star, east);
    PaintMask(p, star, s.ink);
    FillRect(p, cx, cy - 6, cx, cy - 1, s.parchment[4]);
    Stamp(p, {"#..#", "##.#", "#.##", "#..#"}, cx + 4, cy - 10, red);
}

}  // namespace art
