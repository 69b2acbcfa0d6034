#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "issue/make/pictures/article_paint.h"
#include "issue/make/pictures/article_scenes.h"
#include "issue/make/pictures/pixel_parts.h"

namespace art {

namespace {

// A card of the collectible card game laid on the table: frame, title bar with the cost in a
// circle, art window, type line and a text box with its rules. Returns the art window's corners
// (inclusive).
struct Window {
    int x1, y1, x2, y2;
};

constexpr int kCardWidth = 62, kCardHeight = 86;

struct CardFace {
    const char* title;
    const char* type;
    const char* rules[3];
    int cost;
};

Window DrawCard(PixelPicture& p, int x, int y, Ramp frame, Ramp parchment, uint8_t ink, Ramp gem, const CardFace& face) {
    const int w = kCardWidth, h = kCardHeight;
    const Mask card = Box(p, x, y, x + w - 1, y + h - 1);
    CastShadow(p, Without(Moved(Grown4(card), 2, 3), card), 8);
    ShadeMask(p, card, frame, [&](int px, int py) {
        const int edge = std::min({px - x, x + w - 1 - px, py - y, y + h - 1 - py});
        const int bevel = px - x < 2 || py - y < 2 ? 12 : x + w - 1 - px < 2 || y + h - 1 - py < 2 ? -10 : 0;
        return 2 * kLevel + bevel - (px - x + py - y) / 12 + (edge > 2 ? (Noise(px * 3, py * 3, 4, 91) - 128) / 12 : 0);
    });
    Outline(p, card, ink);
    const auto panel = [&](int x1, int y1, int x2, int y2, int level) {
        ShadeMask(p, Box(p, x1, y1, x2, y2), parchment, [&](int px, int py) {
            return level + (Fractal(px, py, 6, 2, 17) - 128) / 8 - (px - x1) / 16;
        });
        FillRect(p, x1, y1 - 1, x2, y1 - 1, frame[0]);
        FillRect(p, x1 - 1, y1, x1 - 1, y2, frame[0]);
    };
    panel(x + 4, y + 4, x + w - 5, y + 11, 3 * kLevel - 4);
    Print(p, face.title, x + 6, y + 6, ink);
    // The cost, a numeral in a gem at the end of the title bar.
    const Mask stone = Disc(p, x + w - 10, y + 7, 4, 4);
    ShadeMask(p, stone, gem, [&](int px, int py) { return 3 * kLevel - Distance(px - (x + w - 12), py - (y + 5)) * 5; });
    PaintMask(p, Rim(stone), ink);
    Print(p, std::string(1, static_cast<char>('0' + face.cost)), x + w - 11, y + 5, ink);
    const Window art{x + 5, y + 14, x + w - 6, y + 50};
    FillRect(p, art.x1 - 1, art.y1 - 1, art.x2 + 1, art.y2 + 1, ink);
    panel(x + 4, y + 53, x + w - 5, y + 59, 3 * kLevel - 8);
    Print(p, face.type, x + 6, y + 54, ink);
    panel(x + 4, y + 62, x + w - 5, y + h - 5, 3 * kLevel + 4);
    for (int line = 0; line < 3; ++line) Print(p, face.rules[line], x + 6, y + 64 + line * 6, frame[0]);
    return art;
}
}  // namespace

// Three cards of the new Planes expansion of the Hungarian card game, dealt across the club
// table under the lamp: a plane that changes the rules of the game, the fire elemental whose art is the
// set's finest, and a demon that will eat its owner's creatures.
void PaintPlaneCards(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x080608);
    const Ramp felt = AddFineRamp(p, 2, {0x04100C, 0x0A2016, 0x143422, 0x24503A});
    const Ramp parchment = AddFineRamp(p, 2, {0x7A6848, 0xB09A74, 0xDCCCA4, 0xF8F0D4});
    const Ramp bronze = AddFineRamp(p, 2, {0x2A1A0A, 0x6A4418, 0xA87030, 0xE8BC68});
    const Ramp crimson = AddFineRamp(p, 2, {0x2A0608, 0x601014, 0x982424, 0xD85444});
    const Ramp violet = AddFineRamp(p, 2, {0x140A22, 0x32184C, 0x583480, 0x8C6CC4});
    const Ramp fire = AddFineRamp(p, 2, {0x100404, 0x4A0A04, 0x9A2006, 0xE05A0C, 0xFFA830, 0xFFF0B0});
    const Ramp astral = AddFineRamp(p, 2, {0x04061A, 0x142A5A, 0x2A5AA0, 0x6AA4E4, 0xE0F6FF});
    const Ramp demon = AddFineRamp(p, 1, {0x140408, 0x360A16, 0x621626, 0x943040});
    const Ramp green_gem = AddFineRamp(p, 1, {0x0C4A20, 0x30A058, 0xA0F0B8});

    // The felt, lit by the lamp over the table.
    ShadeMask(p, Everything(p), felt, [&](int x, int y) {
        return kLevel - 4 + (Fractal(x, y, 6, 2, r.seed) - 128) / 10 + LightAt(x, y, 60, 80, 150, 2 * kLevel);
    });

    // The plane: the astral sea turning round a doorway of light, stars in it.
    const CardFace plane_face{"ASZTRÁL", "SÍK", {"MINDENKI", "KÉT LAPOT", "HÚZ PLUSZ."}, 3};
    const Window plane = DrawCard(p, 4, 4, bronze, parchment, ink, green_gem, plane_face);
    const int pcx = (plane.x1 + plane.x2) / 2, pcy = (plane.y1 + plane.y2) / 2;
    ShadeMask(p, Box(p, plane.x1, plane.y1, plane.x2, plane.y2), astral, [&](int x, int y) {
        const int d = Distance((x - pcx) * 2, (y - pcy) * 3);
        // Spiral arms: the angle round the centre, read off from where the pixel lies.
        const int turn = (x - pcx) * 3 > (y - pcy) * 4 ? 10 : (x - pcx) * 2 < -(y - pcy) * 3 ? 5 : 0;
        const int arm = (d / 3 + turn) % 10;
        return 4 * kLevel + 8 - d / 2 + (arm < 4 ? 10 : -4) + (Noise(x * 2, y * 2, 6, r.seed + 3) - 128) / 10;
    });
    Dice dice(r.seed);
    for (int i = 0; i < 18; ++i) {
        const int x = dice.Between(plane.x1, plane.x2), y = dice.Between(plane.y1, plane.y2);  // in this order
        p.Set(x, y, i % 3 ? astral[3] : astral[4]);
    }

    // The fire elemental: a body of flame with its arms flung up, tongues licking off it.
    const CardFace fire_face{"ELEMENTÁL", "LÉNY", {"REPÜL.", "3 TŰZSEBZÉST", "OKOZ."}, 5};
    const Ramp red_gem = AddFineRamp(p, 1, {0x5A0808, 0xD02A18, 0xFFB090});
    const Window blaze = DrawCard(p, 37, 56, crimson, parchment, ink, red_gem, fire_face);
    const int ex = (blaze.x1 + blaze.x2) / 2, top = blaze.y1;
    Mask body(w, h);
    FillDisc(body, ex, top + 11, 4, 5);
    FillPolygon(body, std::vector<XY>{{ex - 8, top + 17}, {ex + 9, top + 17}, {ex + 6, top + 27}, {ex + 3, top + 34},
                                      {ex + 1, blaze.y2 + 1}, {ex - 4, top + 32}, {ex - 6, top + 27}});
    DrawThick(body, {ex - 7, top + 18}, {ex - 13, top + 12}, 4);
    DrawThick(body, {ex - 13, top + 12}, {ex - 16, top + 3}, 3);
    DrawThick(body, {ex + 8, top + 18}, {ex + 14, top + 13}, 4);
    DrawThick(body, {ex + 14, top + 13}, {ex + 18, top + 4}, 3);
    // Heat: the body blurred, then carried upwards by tongues of uneven length.
    std::vector<int> heat(static_cast<std::size_t>(w) * h, 0);
    const auto at = [&](int x, int y) -> int& { return heat[static_cast<std::size_t>(y) * w + x]; };
    for (int y = blaze.y1; y <= blaze.y2; ++y)
        for (int x = blaze.x1; x <= blaze.x2; ++x) {
            int sum = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) sum += body.Get(x + dx, y + dy) ? 5 : 0;
            at(x, y) = sum;  // up to 245
        }
    ShadeMask(p, Box(p, blaze.x1, blaze.y1, blaze.x2, blaze.y2), fire, [&](int x, int y) {
        const int tongue = Noise(x * 6, y * 2 + 400, 12, r.seed + 1);  // tall cells: flames rise in columns
        const int lift = tongue * 16 / 256;
        int hot = 0;
        for (int k = 0; k <= lift; ++k) {
            const int sway = (Noise(x, (y + k) * 3, 10, r.seed + 3) - 128) / 40;
            if (y + k <= blaze.y2 && x + sway >= blaze.x1 && x + sway <= blaze.x2)
                hot = std::max(hot, at(x + sway, y + k) - k * 9);
        }
        hot -= (255 - Noise(x * 3, y * 2, 5, r.seed + 2)) / 4;
        const int floor = (y - blaze.y2 + 8) * 20 - (255 - tongue) / 3;  // the ground burns under it
        return std::max({hot, floor, 0}) * 5 * kLevel / 210 + (blaze.y2 - y) / 16;
    });
    // Eyes: slits of a cooler red in the white heat.
    Stamp(p, {"##...##", ".##.##."}, ex - 3, top + 10, fire[2]);

    // The demon: horns, burning eyes, wings spread in the dark.
    const CardFace fiend_face{"POKOLÚR", "DÉMON", {"KÖRÖD ELEJÉN", "FELÁLDOZOL", "EGY LÉNYT."}, 7};
    const Ramp violet_gem = AddFineRamp(p, 1, {0x2A104A, 0x8A50D0, 0xE0C8FF});
    const Window fiend = DrawCard(p, 70, 108, violet, parchment, ink, violet_gem, fiend_face);
    const Mask art = Box(p, fiend.x1, fiend.y1, fiend.x2, fiend.y2);
    const int dx = (fiend.x1 + fiend.x2) / 2, dy = fiend.y1 + 16;
    ShadeMask(p, art, violet, [&](int x, int y) {
        return kLevel / 2 + LightAt(x, y, dx, fiend.y2 + 4, 44, 2 * kLevel) + (Fractal(x, y, 8, 2, r.seed + 6) - 128) / 10;
    });
    Mask wings(w, h);
    FillPolygon(wings, std::vector<XY>{{dx - 4, dy + 4}, {dx - 22, dy - 12}, {dx - 19, dy + 1}, {dx - 25, dy + 4},
                                       {dx - 17, dy + 11}, {dx - 21, dy + 18}, {dx - 6, dy + 14}});
    FillPolygon(wings, std::vector<XY>{{dx + 4, dy + 4}, {dx + 22, dy - 12}, {dx + 19, dy + 1}, {dx + 25, dy + 4},
                                       {dx + 17, dy + 11}, {dx + 21, dy + 18}, {dx + 6, dy + 14}});
    wings = Intersected(wings, art);
    ShadeMask(p, wings, demon, [&](int x, int y) {
        const int rib = (std::abs(x - dx) * 2 + (y - dy) * 3) % 11 == 0 ? 12 : 0;  // the bones of the wing
        return kLevel + 4 + rib - std::abs(x - dx) / 5 + (y < dy ? 6 : 0);
    });
    Mask head(w, h);
    FillDisc(head, dx, dy, 5, 6);
    FillPolygon(head, std::vector<XY>{{dx - 9, dy + 7}, {dx + 9, dy + 7}, {dx + 11, fiend.y2 + 1}, {dx - 11, fiend.y2 + 1}});
    head = Intersected(head, art);
    Mask horns(w, h);
    FillPolygon(horns, std::vector<XY>{{dx - 5, dy - 3}, {dx - 11, dy - 13}, {dx - 2, dy - 6}});
    FillPolygon(horns, std::vector<XY>{{dx + 5, dy - 3}, {dx + 11, dy - 13}, {dx + 2, dy - 6}});
    const Spans head_spans = RowSpans(head);
    ShadeMask(p, head, demon, [&](int x, int y) { return 2 * kLevel - Across(head_spans, x, y) / 2 - (y > dy + 7 ? 6 : 0) + (y > fiend.y2 - 6 ? 8 : 0); });
    ShadeMask(p, horns, parchment, [&](int x, int y) { return kLevel + (x < dx ? 10 : 0) + (dy - y) / 2; });
    const Mask whole = Joined(Joined(head, horns), wings);
    PaintMask(p, Intersected(Rim(whole), art), ink);
    SoftenEdges(p, Grown4(whole));
    FillRect(p, dx - 3, dy - 1, dx - 2, dy, fire[8]);
    FillRect(p, dx + 2, dy - 1, dx + 3, dy, fire[8]);
    Stamp(p, {"#.#.#.#"}, dx - 3, dy + 4, parchment[3]);  // teeth
}

// The reviewer's room: the map of the world pinned to the wallpaper, the corner curling, and
// under it the stack of the magazine's new, thicker issues, the top one's cover showing.
void PaintPinnedMap(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x080604);
    const Ramp paper = AddFineRamp(p, 3, {0x7A6440, 0xA88A5A, 0xCCB080, 0xE8D4A4, 0xFAEECC});
    const Ramp sea = AddFineRamp(p, 3, {0x5A7A80, 0x7A9A98, 0x9CB8B0});
    const Ramp land = AddFineRamp(p, 3, {0x8A8048, 0xB0A060, 0xD0C080});
    const uint8_t forest = p.AddColour(0x3A6A2A), mountain = p.AddColour(0x5A4630), river = p.AddColour(0x3A6A9A), city = p.AddColour(0xB02018);
    const Ramp wall = AddFineRamp(p, 3, {0x2A2A22, 0x3E3E30, 0x545440, 0x6C6A50});
    const Ramp pin = AddFineRamp(p, 3, {0x6A0A0A, 0xD02A1A, 0xFF9A80});
    const Ramp shelf = AddFineRamp(p, 3, {0x1E100A, 0x3A2012, 0x5C361C, 0x82502A});
    const Ramp covers[3] = {AddFineRamp(p, 1, {0x2A0A08, 0x5A1A10, 0x8A3018}), AddFineRamp(p, 1, {0x0A1A2A, 0x1A3656, 0x305A84}),
                            AddFineRamp(p, 1, {0x1A2A0A, 0x34501A, 0x54782A})};
    const uint8_t gold = p.AddColour(0xE8C050);

    const int shelf_y = 150;
    for (int y = 0; y < shelf_y; ++y)
        for (int x = 0; x < w; ++x) {
            const int stripe = x % 12 < 2 ? -6 : x % 12 == 6 ? 4 : 0;
            p.Set(x, y, Shade(wall, kLevel + 8 + stripe + LightAt(x, y, 30, 0, 160, kLevel), x, y));
        }

    // The map: parchment, a coast drawn from noise, mountains, forests, rivers and cities.
    const int mx1 = 8, my1 = 12, mx2 = 115, my2 = 124;
    Mask sheet(w, h);
    const XY corners[] = {{mx1, my1}, {mx2 + 1, my1 + 2}, {mx2 + 1, my2 - 10}, {mx2 - 10, my2 + 1}, {mx1 + 1, my2 + 1}};
    FillPolygon(sheet, corners);
    // Its shadow on the wall.
    PaintMaskWith(p, Without(Moved(sheet, 3, 3), sheet), [&](int x, int y) { return Shade(wall, 4, x, y); });
    const auto is_land = [&](int x, int y) {
        const int cx = (mx1 + mx2) / 2, cy = (my1 + my2) / 2;
        const int falloff = Distance((x - cx) * 3, (y - cy) * 3) / 2;
        return Fractal(x, y, 32, 4, r.seed) - falloff + 60 > 128;
    };
    PaintMaskWith(p, sheet, [&](int x, int y) {
        const int age = (Fractal(x, y, 20, 3, r.seed + 5) - 128) / 8;
        if (x < mx1 + 4 || y < my1 + 4 || x > mx2 - 4 || y > my2 - 4) return Shade(paper, 3 * kLevel + age, x, y);
        if (!is_land(x, y)) return (y % 4 == 0 && Hash(x / 3, y, r.seed) % 5 == 0) ? sea[2] : Shade(sea, kLevel + age, x, y);
        const bool coast = !is_land(x - 1, y) || !is_land(x + 1, y) || !is_land(x, y - 1) || !is_land(x, y + 1);
        return coast ? mountain : Shade(land, kLevel + 8 + age, x, y);
    });
    FillRect(p, mx1 + 3, my1 + 3, mx2 - 3, my1 + 3, paper[1]);
    FillRect(p, mx1 + 3, my2 - 3, mx2 - 3, my2 - 3, paper[1]);
    FillRect(p, mx1 + 3, my1 + 3, mx1 + 3, my2 - 3, paper[1]);
    FillRect(p, mx2 - 3, my1 + 3, mx2 - 3, my2 - 3, paper[1]);
    Dice dice(r.seed);
    // A mountain chain along a line, forests, rivers running to the sea, cities on the coast.
    for (int i = 0; i < 14; ++i) {
        const int x = 28 + i * 5 + dice.Between(-1, 1), y = 40 + i * 4 + dice.Between(-2, 2);
        if (!is_land(x - 3, y + 2) || !is_land(x + 3, y + 2)) continue;
        Stamp(p, {"...#...", "..#.#..", ".#...#.", "#.....#"}, x - 3, y - 2, mountain);
        Stamp(p, {".......", "...#...", "..#....", ".#....."}, x - 3, y - 2, paper[4]);
    }
    for (int i = 0; i < 160; ++i) {
        const int x = dice.Between(mx1 + 6, mx2 - 6), y = dice.Between(my1 + 6, my2 - 6);
        if (is_land(x - 2, y) && is_land(x + 2, y + 2) && Fractal(x, y, 16, 2, r.seed + 9) > 136)
            Stamp(p, {".#.", "###", ".#."}, x - 1, y - 1, forest);
    }
    for (int start = 0; start < 3; ++start) {
        XY at{44 + start * 14, 54 + start * 8};
        for (int step = 0; step < 40 && is_land(at.x, at.y); ++step) {
            p.Set(at.x, at.y, river);
            at.x += (Hash(at.x, at.y, r.seed) % 3) - (start == 0 ? 1 : 0);
            at.y += 1;
        }
    }
    for (int i = 0; i < 60; ++i) {
        const int x = dice.Between(mx1 + 8, mx2 - 8), y = dice.Between(my1 + 8, my2 - 8);
        if (is_land(x, y) && !is_land(x + 3, y)) {
            FillRect(p, x - 1, y - 1, x, y, city);
            i += 6;
        }
    }
    // A compass rose in the sea at the lower left, a title cartouche at the top.
    const XY rose{mx1 + 14, my2 - 16};
    Stamp(p, {"...#...", "...#...", "..###..", "#######", "..###..", "...#...", "...#..."}, rose.x - 3, rose.y - 3, ink);
    p.Set(rose.x, rose.y - 5, city);
    FillRect(p, 38, my1 + 6, 86, my1 + 13, paper[4]);
    FillRect(p, 38, my1 + 6, 86, my1 + 6, paper[1]);
    FillRect(p, 38, my1 + 13, 86, my1 + 13, paper[1]);
    Print(p, "YNEV VILÁGA", 41, my1 + 8, ink);
    // The curling corner at the lower right shows the back of the paper.
    Mask curl(w, h);
    const XY turned[] = {{mx2 + 1, my2 - 10}, {mx2 - 10, my2 + 1}, {mx2 - 14, my2 - 12}};
    FillPolygon(curl, turned);
    ShadeMask(p, curl, paper, [&](int x, int y) { return kLevel + (x + y - mx2 - my2 + 20) / 2; });
    Outline(p, Joined(sheet, curl), ink);
    // Drawing pins.
    for (const XY& at : {XY{mx1 + 3, my1 + 3}, XY{mx2 - 3, my1 + 4}, XY{mx1 + 4, my2 - 3}}) {
        Mask head(w, h);
        FillDisc(head, at.x, at.y, 2, 2);
        PaintMask(p, Rim(head), ink);
        PaintMask(p, head, pin[1]);
        p.Set(at.x - 1, at.y - 1, pin[2]);
        p.Set(at.x + 1, at.y + 1, pin[0]);
    }

    // The shelf and the stack of issues.
    for (int y = shelf_y; y < h; ++y)
        for (int x = 0; x < w; ++x) p.Set(x, y, y == shelf_y ? shelf[3] : Shade(shelf, WoodLevel(x, y, 50, r.seed) + (y > 160 ? -8 : 0), x, y));
    for (int issue = 0; issue < 5; ++issue) {
        const int y = 184 - issue * 7, x = 14 + (issue % 2) * 3 - issue;
        const Ramp c = covers[issue % 3];
        Mask magazine(w, h);
        FillBox(magazine, x, y, x + 92, y + 6);
        ShadeMask(p, magazine, c, [&](int, int yy) { return yy == y ? 2 * kLevel : kLevel + 4; });
        FillRect(p, x + 1, y + 5, x + 91, y + 5, paper[3]);  // the pages' edge
        FillRect(p, x + 70, y + 2, x + 86, y + 3, gold);
        Outline(p, magazine, ink);
    }
    // The top issue lying open to its cover: the title in gold and a dragon's head.
    const int cy = 136, cx = 12;
    Mask cover(w, h);
    const XY cover_corners[] = {{cx + 4, cy}, {cx + 96, cy}, {cx + 100, cy + 14}, {cx, cy + 14}};
    FillPolygon(cover, cover_corners);
    ShadeMask(p, cover, covers[0], [](int x, int) { return 2 * kLevel - x / 40; });
    Outline(p, cover, ink);
    Stamp(p, {"###..#..#.#..#..#.", "#..#.#..#.##.#.#.#", "###..#..#.#.##.###", "#.#..#..#.#..#.#.#", "#..#..##..#..#.#.#"}, cx + 10, cy + 5, gold);
    Stamp(p, {"....#.............", "...#.............."}, cx + 10, cy + 2, gold);  // the accent of Ú
    Stamp(p, {"..####...", ".#.#..##.", "#######.#", ".##...##.", "...###..."}, cx + 76, cy + 5, paper[3]);
}

// The Colour of Magic: the flat world on four elephants on the back of the great turtle, and
// below, on the cobbles of the city, the Luggage of thinking pearwood on its hundreds of little
// legs, lid ajar and teeth showing.
void PaintLuggage(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x060408);
    const Ramp space = AddFineRamp(p, 2, {0x04040C, 0x0A0A1E, 0x141434});
    const uint8_t star = p.AddColour(0xE8E8FF);
    const Ramp shell = AddFineRamp(p, 3, {0x1A2210, 0x34401C, 0x56602C, 0x808A44});
    const Ramp skin = AddFineRamp(p, 2, {0x3A3020, 0x6A5A3A, 0x9A8A5A});
    const Ramp hide = AddFineRamp(p, 2, {0x2A2A30, 0x54545E, 0x8A8A94});
    const Ramp disc_land = AddFineRamp(p, 2, {0x1A4A1A, 0x3A7A2A, 0x6AA040});
    const Ramp disc_sea = AddFineRamp(p, 3, {0x0A2A5A, 0x1A4A8A, 0x5A8AD0, 0xC0E0FF});
    const Ramp pearwood = AddFineRamp(p, 3, {0x4A2A12, 0x7A4A22, 0xA87038, 0xD09A58, 0xF0C888});
    const Ramp iron = AddFineRamp(p, 2, {0x1A1A20, 0x44444E, 0x7A7A88});
    const Ramp cobble = AddFineRamp(p, 2, {0x1A161A, 0x2E282C, 0x463E40, 0x625856});
    const uint8_t tooth = p.AddColour(0xF8F4E0), tongue = p.AddColour(0xB02030);

    // Space and stars.
    const int ground = 118;
    Dice dice(r.seed);
    ShadeMask(p, Box(p, 0, 0, w - 1, ground - 1), space, [&](int, int y) { return y * 2 * kLevel / ground; });
    for (int i = 0; i < 60; ++i) {
        const int x = dice.Between(0, w - 1), y = dice.Between(0, ground - 1);  // in this order
        p.Set(x, y, i % 5 ? space[2] : star);
    }
    // The turtle: shell in plates, head and flippers.
    const XY t{56, 78};
    Mask turtle(w, h);
    FillDisc(turtle, t.x, t.y, 38, 14);
    Mask under(w, h);
    FillBox(under, t.x - 38, t.y, t.x + 38, t.y + 14);
    turtle = Without(turtle, under);
    FillDisc(turtle, t.x, t.y, 36, 5);
    Mask limbs(w, h);
    FillDisc(limbs, t.x + 44, t.y + 2, 7, 5);  // head
    const XY front_flipper[] = {{t.x + 20, t.y + 2}, {t.x + 36, t.y + 10}, {t.x + 26, t.y + 14}};
    const XY back_flipper[] = {{t.x - 22, t.y + 2}, {t.x - 40, t.y + 12}, {t.x - 30, t.y + 14}};
    FillPolygon(limbs, front_flipper);
    FillPolygon(limbs, back_flipper);
    ShadeMask(p, limbs, skin, [&](int x, int y) { return kLevel + (y < t.y + 2 ? 12 : 0) + (x > t.x + 44 ? -6 : 0); });
    Outline(p, limbs, ink);
    p.Set(t.x + 47, t.y, ink);
    ShadeMask(p, turtle, shell, [&](int x, int y) {
        const int plate = (std::abs(x - t.x) / 9 + (y - t.y + 14) / 5) % 2;
        const int seam = (x - t.x + 45) % 9 == 0 || (y - t.y + 14) % 5 == 0;
        return 2 * kLevel - Distance(x - t.x + 10, (y - t.y + 10) * 3) / 4 + (plate ? 6 : 0) - (seam ? 12 : 0);
    });
    Outline(p, turtle, ink);
    // Four elephants on the shell, their backs holding up the disc.
    static constexpr const char* kElephant[] = {"....######...", "..#########..", ".###########.", "############.",
                                                  "###########.#", ".##..##..##.#", ".##..##..##.."};
    for (int e = 0; e < 4; ++e) {
        const int ex = t.x - 32 + e * 17, ey = t.y - 21 + (e == 0 || e == 3 ? 3 : 0);
        Mask elephant(w, h);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; kElephant[row][column]; ++column)
                if (kElephant[row][column] == '#') elephant.Set(ex + column, ey + row, true);
        ShadeMask(p, elephant, hide, [&](int x, int y) { return y < ey + 2 ? 2 * kLevel : y > ey + 4 ? 4 : kLevel + (x > ex + 8 ? 4 : 0); });
        Outline(p, elephant, ink);
        p.Set(ex + 9, ey + 2, ink);  // an eye
        p.Set(ex + 7, ey + 2, hide[0]);  // the ear's edge
        p.Set(ex + 7, ey + 3, hide[0]);
    }
    // The disc, seen nearly edge on: land, the rim ocean, the waterfall round the edge.
    const XY d{56, 44};
    Mask disc(w, h);
    FillDisc(disc, d.x, d.y, 50, 11);
    ShadeMask(p, disc, disc_sea, [&](int x, int y) { return 2 * kLevel - Distance(x - d.x, (y - d.y) * 4) / 8 + ((x + y) % 9 == 0 ? 6 : 0); });
    Mask lands(w, h);
    FillDisc(lands, d.x - 8, d.y - 1, 30, 6);
    FillDisc(lands, d.x + 22, d.y + 2, 14, 4);
    lands = Intersected(lands, disc);
    ShadeMask(p, lands, disc_land, [&](int x, int y) { return kLevel + (Fractal(x, y * 3, 8, 2, r.seed) - 128) / 6 + (y < d.y ? 8 : 0); });
    FillRect(p, d.x - 2, d.y - 4, d.x - 1, d.y - 2, hide[2]);  // Cori Celesti, the mountain at the hub
    p.Set(d.x - 1, d.y - 5, star);
    Mask fall(w, h);
    FillDisc(fall, d.x, d.y + 2, 50, 11);
    fall = Without(fall, disc);
    ShadeMask(p, fall, disc_sea, [&](int x, int y) { return (x % 3 == 0 ? 3 : 2) * kLevel + (y - d.y) / 2; });
    Outline(p, Joined(disc, fall), ink);
    // Cobbles under the Luggage.
    ShadeMask(p, Box(p, 0, ground, w - 1, h - 1), cobble, [&](int x, int y) {
        // Rows grow deeper towards the viewer, so the street lies flat; each cobble is a low
        // dome lit from the upper left, the joints between them dark.
        const int depth = SquareRoot(int64_t{y - ground} * 40);
        const int row = depth / 6, v = depth % 6;
        const int size = 4 + row * 2, shifted = x + (row % 2) * size / 2 + 200, u = shifted % size;
        if (u == 0 || v == 0) return 0;
        const int dome = 24 - Distance((u * 6 - size * 2) * 4 / size, (v - 2) * 4) * 2;
        return kLevel / 2 + dome + static_cast<int>(Hash(shifted / size, row, r.seed) % 10) + (y - ground) / 6;
    });
    // The Luggage.
    const int bx1 = 16, bx2 = 96, lid_y = 138, by2 = 172;
    Mask box(w, h);
    FillBox(box, bx1, lid_y, bx2, by2);
    Mask lid(w, h);
    const XY lid_corners[] = {{bx1 - 2, lid_y - 2}, {bx1 + 6, 124}, {bx2 - 2, 118}, {bx2 + 2, lid_y - 6}};
    FillPolygon(lid, lid_corners);
    FillBox(lid, bx1 + 6, 118, bx2 - 2, 125);
    Mask mouth(w, h);
    const XY gape[] = {{bx1 - 1, lid_y - 1}, {bx2 + 1, lid_y - 5}, {bx2, lid_y + 1}, {bx1, lid_y + 1}};
    FillPolygon(mouth, gape);
    PaintMask(p, mouth, ink);
    for (int x = bx1 + 4; x < bx2 - 2; x += 5) {
        const int top = lid_y - 1 - (x - bx1) * 4 / (bx2 - bx1);
        Stamp(p, {"###", ".#."}, x, top, tooth);
        Stamp(p, {".#.", "###"}, x + 2, lid_y - 1, tooth);
    }
    FillRect(p, bx1 + 30, lid_y - 2, bx1 + 44, lid_y - 1, tongue);
    const auto wood = [&](int x, int y, int base) {
        return base + WoodLevel(x, y, 9, r.seed + 3) / 3 - (x - bx1) / 12;
    };
    // Its right side, turned from the light.
    const Mask side = Polygon(p, {{bx2 + 1, lid_y - 4}, {bx2 + 7, lid_y - 8}, {bx2 + 7, by2 - 4}, {bx2 + 1, by2 + 1}});
    CastShadow(p, Without(Disc(p, (bx1 + bx2) / 2 + 10, by2 + 6, 52, 6), Joined(box, side)), 10);
    ShadeMask(p, side, pearwood, [&](int x, int y) { return kLevel - 2 + WoodLevel(x * 3, y, 9, r.seed + 4) / 4 - (y - lid_y) / 10; });
    ShadeMask(p, box, pearwood, [&](int x, int y) { return wood(x, y, 2 * kLevel); });
    ShadeMask(p, lid, pearwood, [&](int x, int y) { return wood(x, y, 3 * kLevel - (y - 118) / 2); });
    // Iron bands and a keyhole.
    for (int x : {bx1 + 10, bx2 - 12}) {
        Mask band(w, h);
        FillBox(band, x, lid_y, x + 4, by2);
        FillBox(band, x - 1, 121, x + 3, 131);
        band = Intersected(band, Joined(box, lid));
        ShadeMask(p, band, iron, [&](int xx, int) { return xx == x ? 2 * kLevel : kLevel; });
        for (int y = lid_y + 4; y < by2; y += 8) p.Set(x + 2, y, iron[2]);
    }
    FillRect(p, 54, 146, 60, 154, iron[1]);
    FillRect(p, 56, 148, 58, 151, ink);
    Outline(p, Joined(Joined(box, lid), side), ink);
    // Hundreds of little legs, scuttling.
    for (int i = 0; i < 18; ++i) {
        const int x = bx1 + 3 + i * 4 + (i % 2), swing = (i % 3) - 1;
        Mask leg(w, h);
        DrawLine(leg, {x, by2 + 1}, {x + swing, by2 + 6});
        DrawLine(leg, {x + swing, by2 + 6}, {x + swing + 1, by2 + 8});
        PaintMask(p, Grown4(leg), ink);
        PaintMask(p, leg, skin[2]);
    }
    SoftenEdges(p, Grown4(Joined(Joined(box, lid), side)));
}

// Roadside Picnic: Red in the Zone, seen from behind, has just thrown a nut with a strip of
// bandage tied to it; he watches where it falls before he takes the next step. The low sun
// breaks through the cloud ahead of him, so he stands against the light and his shadow falls
// back across the road; a rusted pylon and dead blocks on the horizon, grass over the road.
void PaintStalker(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x0A0C0A);
    const Ramp sky = AddFineRamp(p, 3, {0x3C423E, 0x5A6258, 0x7E8576, 0xA4A690, 0xDCD8B8});
    const Ramp far = AddFineRamp(p, 2, {0x343C36, 0x465048, 0x5C6458});
    const Ramp grass = AddFineRamp(p, 2, {0x1A220E, 0x2E3A16, 0x4A5420, 0x6C7030, 0x948C48});
    const Ramp road = AddFineRamp(p, 2, {0x24221E, 0x38352F, 0x4F4A42, 0x686258});
    const Ramp coat = AddFineRamp(p, 2, {0x16140E, 0x2A2619, 0x443C2C, 0x665A3E, 0x948256});
    const Ramp sack = AddFineRamp(p, 2, {0x1E2216, 0x363C26, 0x525838, 0x787C50});
    const Ramp skin = AddFineRamp(p, 2, {0x4A2E20, 0x8A5E40, 0xC49474});
    const Ramp metal = AddFineRamp(p, 2, {0x26262C, 0x66666E, 0xB8B8BE});
    const uint8_t rust_dark = p.AddColour(0x2C1E16), rust = p.AddColour(0x52321E);
    const uint8_t bandage = p.AddColour(0xF4F0E4);

    const int horizon = 100;
    const XY sun{24, 76};
    // An overcast sky torn open low on the left, cloud in long bands.
    ShadeMask(p, Box(p, 0, 0, w - 1, horizon - 1), sky, [&](int x, int y) {
        const int bands = (Fractal(x, y * 4, 48, 4, r.seed) - 128) / 4;
        return kLevel + y * 3 * kLevel / (2 * horizon) + bands + LightAt(x, y, sun.x, sun.y, 76, 2 * kLevel + 8, 2);
    });
    // The horizon: a line of dead trees on the left, blocks of flats on the right.
    Mask skyline(w, h);
    for (int x = 0; x < w; ++x) {
        const int trees = x < 64 ? 4 + Noise(x * 3, 0, 6, r.seed + 2) / 40 : 2;
        FillBox(skyline, x, horizon - trees, x, horizon);
    }
    FillBox(skyline, 74, 80, 86, horizon);
    FillBox(skyline, 88, 72, 106, horizon);
    FillBox(skyline, 108, 86, w - 1, horizon);
    ShadeMask(p, skyline, far, [&](int x, int) { return kLevel - x / 40 + 4; });
    Dice dice(r.seed);
    for (int y = 75; y < horizon - 2; y += 4)
        for (int x = 90; x < 105; x += 3)
            if (dice.Between(0, 5) == 0) p.Set(x, y, far[0]);  // a window with its glass gone
    // The pylon against the bright cloud, its wires sagging away to the right.
    Mask pylon(w, h);
    DrawLine(pylon, {14, horizon - 1}, {22, 48});
    DrawLine(pylon, {32, horizon - 1}, {25, 48});
    DrawLine(pylon, {23, 48}, {24, 40});
    DrawLine(pylon, {10, 56}, {37, 56});
    DrawLine(pylon, {14, 68}, {33, 68});
    const auto left_x = [&](int y) { return 14 + (horizon - y) * 8 / (horizon - 48); };
    const auto right_x = [&](int y) { return 32 - (horizon - y) * 7 / (horizon - 48); };
    for (int y = 50; y + 9 <= horizon; y += 9) {
        DrawLine(pylon, {left_x(y + 9), y + 9}, {right_x(y), y});
        DrawLine(pylon, {right_x(y + 9), y + 9}, {left_x(y), y});
    }
    PaintMask(p, pylon, rust_dark);
    for (int y = 52; y < horizon; y += 3) p.Set(left_x(y) - 1 + (y % 2), y, rust);  // light on the rust
    Mask wires(w, h);
    for (int x = 37; x < w; ++x) {
        const int t = x - 37;
        wires.Set(x, 56 + t * (w - 37 - t) / 300);
        wires.Set(x, 68 + t * (w - 37 - t) / 260);
    }
    for (int x = 0; x < 10; ++x) wires.Set(x, 58 - x / 5);
    PaintMask(p, wires, far[0]);

    // The road into the Zone, cracked and grown over, in a field of dead grass.
    const auto road_centre = [&](int y) { return 60 - (y - horizon) / 7; };
    const auto road_half = [&](int y) { return 2 + (y - horizon) * 42 / (h - horizon); };
    ShadeMask(p, Box(p, 0, horizon, w - 1, h - 1), grass, [&](int x, int y) {
        const int depth = y - horizon;
        const int blade = static_cast<int>(Hash(x, (y + static_cast<int>(Hash(x, 0, r.seed) % 7)) / (2 + depth / 16), r.seed) % 32) - 16;
        return 2 * kLevel + 8 - depth / 6 + blade * (4 + depth / 12) / 8 + (Fractal(x, y * 3, 24, 3, r.seed + 4) - 128) / 5;
    });
    Mask asphalt(w, h);
    for (int y = horizon; y < h; ++y) {
        const int c = road_centre(y), half = road_half(y);
        for (int x = c - half; x <= c + half; ++x) {
            const int n = Fractal(x * 2, y * 3, 10, 3, r.seed + 1);
            if (n < 168 || std::abs(x - c) < half / 3) asphalt.Set(x, y);
        }
    }
    ShadeMask(p, asphalt, road, [&](int x, int y) {
        const int depth = y - horizon;
        const int crack = std::abs(Noise(x * 3, y * 8, 14, r.seed + 7) - 128) < 4 ? -kLevel - 6 : 0;
        return kLevel + 12 + depth / 10 + crack + (Fractal(x, y * 2, 6, 2, r.seed + 8) - 128) / 10 +
               LightAt(x, y, sun.x + 30, horizon, 60, kLevel, 3);
    });
    SoftenEdges(p, asphalt);
    // A puddle holding the bright sky.
    const Mask puddle = Disc(p, 70, 146, 9, 2);
    ShadeMask(p, puddle, sky, [&](int x, int) { return 3 * kLevel - std::abs(x - 66) / 2; });
    SoftenEdges(p, puddle);
    // The first nut, thrown a while ago, lies ahead on the road with its white strip.
    FillRect(p, 63, 124, 65, 125, metal[1]);
    p.Set(64, 124, metal[2]);
    Stamp(p, {"##...", ".###.", "....#"}, 66, 123, bandage);

    // Red himself.
    const int cx = 50, feet = 186;
    Mask legs(w, h), boots(w, h);
    FillPolygon(legs, std::vector<XY>{{cx - 11, 158}, {cx - 1, 158}, {cx - 2, 181}, {cx - 10, 181}});
    FillPolygon(legs, std::vector<XY>{{cx + 1, 158}, {cx + 12, 158}, {cx + 10, 178}, {cx + 3, 178}});
    FillPolygon(boots, std::vector<XY>{{cx - 10, 180}, {cx - 2, 180}, {cx - 1, feet}, {cx - 11, feet}});
    FillPolygon(boots, std::vector<XY>{{cx + 3, 177}, {cx + 10, 177}, {cx + 11, feet - 3}, {cx + 2, feet - 3}});
    Mask torso(w, h);
    FillPolygon(torso, std::vector<XY>{{cx - 8, 118}, {cx + 8, 118}, {cx + 13, 122}, {cx + 14, 130}, {cx + 12, 148},
                                       {cx + 14, 161}, {cx - 13, 161}, {cx - 12, 148}, {cx - 14, 130}, {cx - 13, 122}});
    Mask hanging(w, h);  // his left arm, loose at his side
    DrawThick(hanging, {cx - 12, 125}, {cx - 16, 141}, 7);
    DrawThick(hanging, {cx - 16, 141}, {cx - 15, 155}, 6);
    Mask raised(w, h);  // his right arm, still up after the throw
    DrawThick(raised, {cx + 10, 125}, {cx + 20, 111}, 7);
    DrawThick(raised, {cx + 20, 111}, {cx + 25, 95}, 6);
    Mask pack(w, h);
    FillPolygon(pack, std::vector<XY>{{cx - 6, 123}, {cx + 6, 123}, {cx + 10, 130}, {cx + 10, 146}, {cx + 7, 152},
                                      {cx - 7, 152}, {cx - 10, 146}, {cx - 10, 130}});
    Mask head(w, h);
    FillDisc(head, cx, 112, 5, 6);
    Mask cap(w, h);
    FillDisc(cap, cx, 108, 6, 4);
    cap = Intersected(cap, Box(p, 0, 0, w - 1, 110));
    FillBox(cap, cx - 6, 109, cx + 6, 110);
    const Mask figure = Joined(Joined(Joined(legs, boots), Joined(torso, hanging)), Joined(Joined(raised, pack), Joined(head, cap)));

    // His shadow, thrown back towards us and to the right.
    Mask shadow(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (figure.Get(x, y)) {
                const int up = feet - y;
                for (int dx = 0; dx < 2; ++dx) shadow.Set(x + up * 9 / 16 + dx, feet - 1 + up / 6);
            }
    CastShadow(p, Without(Grown4(shadow), figure), 9);

    // Against the light: the sides turned to the sun catch a rim of it, the back is in shade.
    const auto body_light = [&](const Spans& s, int x, int y, int base) {
        const int u = Across(s, x, y);
        return base + (u < -11 ? 22 : u < -5 ? 9 : 0) - (u > 9 ? 6 : 0) + (Noise(x * 2, y, 5, r.seed + 11) - 128) / 16;
    };
    const Spans leg_spans = RowSpans(legs);
    ShadeMask(p, legs, coat, [&](int x, int y) { return body_light(leg_spans, x, y, kLevel - 2) + ((y + x / 3) % 9 == 0 ? -6 : 0); });
    ShadeMask(p, boots, coat, [&](int x, int y) { return (x < cx - 8 || (x > cx && x < cx + 5) ? kLevel : 2) + (y > feet - 4 ? -4 : 0); });
    const Spans arm_spans = RowSpans(hanging);
    ShadeMask(p, hanging, coat, [&](int x, int y) { return body_light(arm_spans, x, y, kLevel + 8) - (y > 148 ? 4 : 0); });
    const Mask left_hand = Disc(p, cx - 15, 158, 2, 2);
    ShadeMask(p, left_hand, skin, [&](int x, int) { return x < cx - 15 ? 2 * kLevel : kLevel; });
    const Spans torso_spans = RowSpans(torso);
    ShadeMask(p, torso, coat, [&](int x, int y) {
        const int fold = (y == 149 || y == 150) ? -10 : 0;  // the belt gathers the jacket
        return body_light(torso_spans, x, y, 2 * kLevel - (y - 118) / 5) + fold;
    });
    FillRect(p, cx - 3, 116, cx + 3, 118, skin[1]);  // the back of his neck
    PaintMaskWith(p, Box(p, cx - 8, 118, cx + 8, 121), [&](int x, int y) {
        return Shade(coat, 3 * kLevel - (x > cx + 3 ? 12 : 0) - (y == 121 ? 10 : 0), x, y);  // the collar turned up
    });
    const Spans pack_spans = RowSpans(pack);
    ShadeMask(p, pack, sack, [&](int x, int y) {
        const int u = Across(pack_spans, x, y);
        const int bulge = 16 - Distance(u, (y - 138) * 2) / 2;
        return kLevel + bulge / 2 + (u < -10 ? 10 : 0) + ((x - y / 2) % 7 == 0 && y > 128 ? -6 : 0);
    });
    FillRect(p, cx - 5, 124, cx + 5, 125, sack[0]);  // the drawstring at its neck
    FillRect(p, cx - 2, 122, cx + 2, 123, sack[2]);
    for (int y = 126; y < 151; ++y) {  // the straps over his shoulders
        p.Set(cx - 9 - (y < 130 ? 1 : 0), y, sack[0]);
        p.Set(cx + 9 + (y < 130 ? 1 : 0), y, sack[0]);
    }
    ShadeMask(p, head, coat, [&](int x, int y) { return y > 114 ? 4 : kLevel / 2 + (x < cx - 2 ? 10 : 0); });  // hair
    p.Set(cx - 6, 113, skin[1]);  // ears
    p.Set(cx + 6, 113, skin[0]);
    ShadeMask(p, cap, coat, [&](int x, int y) { return (y == 110 ? 4 : kLevel + 4) + (x < cx - 2 ? 14 : 0); });
    const Spans raised_spans = RowSpans(raised);
    ShadeMask(p, raised, coat, [&](int x, int y) { return body_light(raised_spans, x, y, kLevel + 10) + (y > 108 && y < 112 ? -8 : 0); });
    // The open hand that let the nut go, fingers spread.
    Mask right_hand(w, h);
    FillDisc(right_hand, cx + 26, 92, 2, 2);
    DrawLine(right_hand, {cx + 24, 90}, {cx + 23, 87});
    DrawLine(right_hand, {cx + 26, 89}, {cx + 26, 86});
    DrawLine(right_hand, {cx + 28, 90}, {cx + 29, 87});
    DrawLine(right_hand, {cx + 28, 93}, {cx + 30, 92});
    ShadeMask(p, right_hand, skin, [&](int x, int y) { return x < cx + 26 ? 2 * kLevel : kLevel + (y < 89 ? 8 : 0); });
    FillRect(p, cx + 24, 95, cx + 27, 96, coat[0]);  // the cuff
    const Mask whole = Joined(figure, Joined(left_hand, right_hand));
    PaintMask(p, Rim(whole), coat[0]);
    SoftenEdges(p, Grown4(whole));

    // The nut high in the air, its strip of bandage fluttering behind it.
    const XY nut{92, 44};
    Mask strip(w, h);
    for (int i = 0; i < 26; ++i) {
        static constexpr int kWave[8] = {0, 0, 1, 1, 1, 0, 0, -1};
        const int x = nut.x - 3 - i, y = nut.y + 3 + i * 2 / 5 + kWave[(i + 2) / 2 % 8];
        strip.Set(x, y);
        if (i < 20) strip.Set(x, y + 1);
    }
    PaintMaskWith(p, Rim(strip), [&](int x, int y) { return Mix(p, p.Get(x, y), metal[0], 6); });
    PaintMaskWith(p, strip, [&](int x, int y) { return strip.Get(x, y - 1) ? metal[2] : bandage; });
    Stamp(p, {"..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###.."}, nut.x - 3, nut.y - 3, ink);
    Stamp(p, {".......", "..##...", ".###...", ".##.#..", "...##..", ".......", "......."}, nut.x - 3, nut.y - 3, metal[2]);
    Stamp(p, {".......", "....#..", "....##.", "#...##.", ".#.###.", "..###..", "......."}, nut.x - 3, nut.y - 3, metal[1]);
    p.Set(nut.x, nut.y, sky[8]);  // the hole, with the sky through it
    p.Set(nut.x - 1, nut.y - 1, metal[3]);
    SoftenEdges(p, Disc(p, nut.x, nut.y, 3, 3));
}

}  // namespace art
