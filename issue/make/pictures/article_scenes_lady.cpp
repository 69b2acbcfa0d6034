/*
 * Paints one still life into the caller's picture, back to front: wall and panelling, lace,
 * letter, bonnet, then the cup. Objects are built as masks, which are then shaded and outlined,
 * with shadows laid down before the object itself. Later paint covers earlier paint, so the order
 * of the blocks decides what lies on top. Objects sit at fixed pixel coordinates, while the
 * picture's size only bounds the backgrounds and masks. The recipe's seed affects nothing but the
 * gaps in the handwriting.
 */
#include <algorithm>
#include <cstdlib>

#include "issue/make/pictures/article_paint.h"
#include "issue/make/pictures/article_scenes.h"
#include "issue/make/pictures/pixel_parts.h"

namespace art {

// What the young lady's role-playing game needs instead of a sword: a good bonnet, a long
// letter with its seal just broken, and a cup of tea going cold, on the lace of a parlour table.
void PaintBonnetAndLetter(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x1A1014);
    // Ramps list their colours from dark to light, and the shading functions return a position
    // along them in units of kLevel, so a positive term lightens and a negative one darkens.
    const Ramp wall = AddFineRamp(p, 2, {0x5A6A56, 0x72846A, 0x8EA082, 0xAABA9A});
    const Ramp wainscot = AddFineRamp(p, 2, {0x3A2A1E, 0x5A4230, 0x7A5A40, 0x9A7856});
    const Ramp lace = AddFineRamp(p, 2, {0x8A8278, 0xB8B0A4, 0xDCD6CA, 0xF8F4EC});
    const Ramp straw = AddFineRamp(p, 3, {0x6A4A18, 0x9A7028, 0xC89A40, 0xE8C468, 0xFAE4A0});
    const Ramp ribbon = AddFineRamp(p, 2, {0x5A1A3A, 0x9A3060, 0xD05A88, 0xF098B8});
    const Ramp paper = AddFineRamp(p, 2, {0x8A7A60, 0xC0B090, 0xE8DCC0, 0xFCF6E6});
    const uint8_t wax = p.AddColour(0xA01818), wax_light = p.AddColour(0xE04A3A);
    const Ramp china = AddFineRamp(p, 2, {0x7A7A8A, 0xB8BACA, 0xE8EAF4, 0xFFFFFF});
    const uint8_t china_blue = p.AddColour(0x2A4AA0);
    const Ramp tea = AddFineRamp(p, 2, {0x4A2408, 0x7A3E10, 0xA0601C});
    const uint8_t writing = p.AddColour(0x3A2A5A);
    const Ramp leaf = AddFineRamp(p, 2, {0x1A3A14, 0x3A6A22, 0x6A9A3A});

    const int table_y = 92;
    // Striped wallpaper above a panelled wainscot.
    // The light comes from a window on the upper left.
    ShadeMask(p, Box(p, 0, 0, w - 1, 63), wall, [&](int x, int y) {
        const int u = x % 16;
        return kLevel + 2 + (u < 6 ? 10 : 0) + (u == 8 && y % 6 < 3 ? 12 : 0) + LightAt(x, y, 20, -20, 200, kLevel + 8);
    });
    ShadeMask(p, Box(p, 0, 64, w - 1, table_y - 1), wainscot, [&](int x, int y) {
        const int u = x % 40;
        // Row 64 is a bright rail with a groove at row 66; every 40 pixels a dark joint has a
        // light edge on its right.
        return (y == 64 ? 3 : 2) * kLevel + (u == 0 ? -16 : u == 1 ? 10 : 0) + (y == 66 ? -8 : 0) - x / 24;
    });
    // The table under its lace: a regular pattern of holes and scallops.
    Mask holes(w, h);
    for (int y = table_y; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int u = x % 8, v = (y - table_y) % 8;
            // Each 8 by 8 cell gets a 2 by 2 hole in its middle. Cells are counted down from
            // table_y, so the first holes fall on rows 95 and 96.
            if ((u == 3 || u == 4) && (v == 3 || v == 4)) holes.Set(x, y);
        }
    ShadeMask(p, Without(Box(p, 0, table_y, w - 1, h - 1), holes), lace, [&](int x, int y) {
        const int u = x % 8, v = (y - table_y) % 8;
        // Doubling the offsets puts the centre between pixels 3 and 4: u = 3 gives -1 and u = 4
        // gives 1. Only alternate cells get the darker ring, as on a chequerboard.
        const bool ring = Distance(u * 2 - 7, v * 2 - 7) < 7 && ((x / 8 + (y - table_y) / 8) % 2 == 0);
        if (y == table_y) return 3 * kLevel + 8;
        return 2 * kLevel + 8 + LightAt(x, y, 40, table_y, 170, kLevel + 4, 2) - (y - table_y) / 6 - (ring ? 10 : 0);
    });
    PaintMaskWith(p, holes, [&](int x, int) { return wainscot[x < 100 ? 1 : 0]; });
    // The object's own area is left out, so only the part of the shadow that shows beside it is
    // darkened.
    const auto shadow = [&](const Mask& m, int dx, int dy) { CastShadow(p, Without(Moved(m, dx, dy), m), 8); };

    // The letter, long, folded in three, unfolding across the table.
    Mask letter(w, h);
    const XY sheet[] = {{62, 110}, {150, 98}, {166, 146}, {76, 158}};
    FillPolygon(letter, sheet);
    shadow(letter, 3, 3);
    ShadeMask(p, letter, paper, [&](int x, int y) {
        // Equal values run along slanted lines, one pixel left for every three down. On row 110
        // the creases fall at x = 93 (fold 93) and x = 125 (fold 189).
        const int fold = (x - 62) * 3 + (y - 110);  // creases a third of the way along
        return 2 * kLevel + 8 - ((fold > 90 && fold < 96) || (fold > 186 && fold < 192) ? 12 : 0) + ((fold / 96) % 2 ? -4 : 4);
    });
    Outline(p, letter, paper[0]);
    for (int line = 0; line < 8; ++line) {
        const int x0 = 70 + line * 2, y0 = 118 + line * 4;
        for (int x = x0; x < x0 + 70 - (line == 7 ? 36 : 0); ++x) {
            // The writing climbs 12 pixels in 88, the slope of the sheet's top edge from (62, 110)
            // to (150, 98).
            const int y = y0 - (x - x0) * 12 / 88;
            // Every ninth pixel is a word gap, shifted from line to line; the hash drops further
            // pixels, and the mask test keeps ink on the paper.
            if ((x + line * 3) % 9 != 0 && Hash(x, line, r.seed) % 5 != 0 && letter.Get(x, y)) p.Set(x, y, writing);
        }
    }
    // The broken seal.
    Mask seal(w, h);
    FillDisc(seal, 148, 134, 4, 4);
    PaintMask(p, seal, wax);
    Outline(p, seal, ink);
    p.Set(147, 133, wax_light);
    p.Set(146, 134, wax_light);
    DrawLine(seal, {148, 130}, {149, 138});
    p.Set(148, 131, paper[2]);
    p.Set(149, 135, paper[2]);

    // The bonnet: a straw brim, the crown, a silk ribbon with a bow and a sprig on it.
    const XY b{44, 74};
    Mask brim(w, h);
    FillDisc(brim, b.x, b.y + 12, 38, 14);
    Mask crown(w, h);
    FillDisc(crown, b.x + 4, b.y, 24, 20);
    Mask cut(w, h);
    FillBox(cut, 0, b.y + 8, w, h);
    crown = Without(crown, cut);
    // The cut leaves only the dome above row b.y + 8. This box gives it straight sides and a flat
    // base, and matches the disc's width: b.x + 4 plus or minus 24.
    FillBox(crown, b.x - 20, b.y, b.x + 28, b.y + 10);
    shadow(Joined(brim, crown), 5, 5);
    const auto weave = [&](int x, int y) { return ((x / 2 + y / 2) % 2 ? 4 : -4) + ((x + y) % 5 == 0 ? -6 : 0); };
    ShadeMask(p, brim, straw, [&](int x, int y) { return 2 * kLevel + weave(x, y) + (y < b.y + 12 ? 10 : -6) - std::abs(x - b.x) / 6; });
    ShadeMask(p, crown, straw, [&](int x, int y) { return 3 * kLevel + weave(x, y) - (x - b.x) / 3 - (b.y + 10 - y) / 6; });
    // Outlining the union avoids an ink line where crown and brim meet.
    Outline(p, Joined(brim, crown), ink);
    Mask band(w, h);
    FillBox(band, b.x - 20, b.y + 2, b.x + 28, b.y + 8);
    band = Intersected(band, crown);
    ShadeMask(p, band, ribbon, [&](int x, int y) { return 2 * kLevel - (x - b.x) / 4 + (y == b.y + 3 ? 12 : 0); });
    Mask bow(w, h);
    const XY loop_left[] = {{b.x + 24, b.y + 5}, {b.x + 14, b.y - 4}, {b.x + 14, b.y + 12}};
    const XY loop_right[] = {{b.x + 24, b.y + 5}, {b.x + 36, b.y - 2}, {b.x + 34, b.y + 12}};
    const XY tail[] = {{b.x + 24, b.y + 6}, {b.x + 30, b.y + 28}, {b.x + 26, b.y + 30}, {b.x + 22, b.y + 8}};
    FillPolygon(bow, loop_left);
    FillPolygon(bow, loop_right);
    FillPolygon(bow, tail);
    ShadeMask(p, bow, ribbon, [&](int x, int y) { return 2 * kLevel + 8 - std::abs(x - b.x - 24) / 2 - (y - b.y) / 4; });
    Outline(p, bow, ink);
    SoftenEdges(p, Grown4(Joined(Joined(brim, crown), bow)));
    // The knot covers the point shared by both loops and the tail, and comes after the softening
    // so that it stays crisp.
    FillRect(p, b.x + 23, b.y + 4, b.x + 25, b.y + 6, ribbon[3]);
    for (const XY& l : {XY{b.x - 12, b.y + 1}, XY{b.x - 8, b.y - 1}, XY{b.x - 15, b.y + 4}}) {
        Mask sprig(w, h);
        FillDisc(sprig, l.x, l.y, 2, 1);
        ShadeMask(p, sprig, leaf, [](int x, int) { return x % 2 ? 2 * kLevel : kLevel; });
    }
    FillRect(p, b.x - 11, b.y - 1, b.x - 10, b.y, ribbon[3]);

    // The cup of tea on its saucer, one last thread of steam.
    const XY c{170, 106};
    Mask saucer(w, h);
    FillDisc(saucer, c.x, c.y + 14, 22, 6);
    shadow(saucer, 4, 3);
    ShadeMask(p, saucer, china, [&](int x, int y) { return 2 * kLevel + (y < c.y + 14 ? 10 : -8) - (x - c.x) / 6; });
    Outline(p, saucer, china[0]);
    Mask cup(w, h);
    FillBox(cup, c.x - 14, c.y - 4, c.x + 14, c.y + 8);
    FillDisc(cup, c.x, c.y + 8, 14, 5);
    Mask handle(w, h);
    FillDisc(handle, c.x + 17, c.y + 3, 5, 5);
    Mask hole(w, h);
    FillDisc(hole, c.x + 17, c.y + 3, 2, 2);
    // Removing the cup from the handle leaves the overlap to the cup, so the handle joins behind
    // its wall.
    handle = Without(Without(handle, hole), cup);
    const Spans cup_spans = RowSpans(cup);
    ShadeMask(p, Joined(cup, handle), china, [&](int x, int y) {
        // The handle must be dealt with first, because cup_spans describes the rows of the cup
        // alone.
        if (!cup.Get(x, y)) return 2 * kLevel - (x - c.x - 12) / 2;
        const int u = Across(cup_spans, x, y);
        // Only the right half darkens with distance: u = 10 loses 15. The highlight covers u from
        // -11 to -8.
        return 3 * kLevel - 2 - std::max(0, u) * 3 / 2 + (u > -12 && u < -7 ? 8 : 0) - (u < -14 ? 8 : 0);
    });
    for (int x = c.x - 12; x <= c.x + 12; x += 4) FillRect(p, x, c.y + 1, x + 1, c.y + 2, china_blue);
    Mask surface(w, h);
    FillDisc(surface, c.x, c.y - 4, 14, 4);
    Mask rim = Rim(surface);
    ShadeMask(p, surface, tea, [&](int x, int) { return x < c.x - 4 ? 2 * kLevel : kLevel; });
    PaintMask(p, Intersected(rim, Grown4(surface)), china[3]);
    // The tea's mask is grown here so that the outline falls outside the china rim instead of over
    // it.
    Outline(p, Joined(Joined(cup, handle), Grown4(surface)), china[0]);
    SoftenEdges(p, Grown4(Joined(Joined(Joined(cup, handle), Grown4(surface)), saucer)));
    for (int y = c.y - 26; y < c.y - 9; ++y) {
        // The thread sways by two pixels every four rows and its upper part leans right: row 80
        // gives c.x + 1. Rows divisible by three stay empty, which breaks it into wisps.
        const int x = c.x + ((y / 4) % 2 ? 1 : -1) + (y < c.y - 18 ? 2 : 0);
        if (y % 3) p.Set(x, y, wall[3]);
    }
}

}  // namespace art
