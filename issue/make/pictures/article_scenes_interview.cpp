/*
 * Paints a pale man at a table by night, from back to front: the wall and the moonlit window, then
 * his body, collar and head, then the table with a recorder and a mug. The table goes over the
 * lower end of the torso, so it has to come after the figure. Shapes are masks, joined and cut
 * from one another, then shaded by position, with the light mostly from the left, where the window
 * is. The figure is laid out round cx and the other things at fixed positions; the seed varies the
 * wall, the moon's spots, the roofs and the wood.
 */
#include <algorithm>
#include <cstdlib>

#include "issue/make/pictures/article_paint.h"
#include "issue/make/pictures/article_scenes.h"
#include "issue/make/pictures/pixel_parts.h"

namespace art {

// The interview: Lord Vargyasi Ottokár of the Ventrue in a black turtleneck at the editorial
// table, late at night, the moon in the window behind him. Before him the dictaphone taping,
// and the coffee he has just declined.
void PaintVampireInterview(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x06040A);
    const Ramp wall = AddFineRamp(p, 2, {0x0E0A16, 0x1A1426, 0x2A2238, 0x3C324C});
    const Ramp night = AddFineRamp(p, 2, {0x0A1030, 0x1A2450, 0x2E3C78});
    const Ramp moon = AddFineRamp(p, 1, {0xA8A898, 0xDCDAC8, 0xFFFFF4});
    const uint8_t roofs = p.AddColour(0x080A18), lit_window = p.AddColour(0xE8C060);
    const Ramp skin = AddFineRamp(p, 2, {0x3A2E44, 0x6A5A74, 0x9A8CA0, 0xC8BCC8, 0xECE4EC});
    const Ramp hair = AddFineRamp(p, 2, {0x040408, 0x12121C, 0x26263A, 0x42425E});
    const Ramp wool = AddFineRamp(p, 2, {0x060608, 0x121218, 0x1E1E28, 0x30303E});
    const uint8_t eye_red = p.AddColour(0xE02018), fang = p.AddColour(0xFFFFFF), lips = p.AddColour(0x5A2A40);
    const Ramp table = AddFineRamp(p, 2, {0x1A0E0A, 0x2E1A10, 0x4A2C18, 0x6A4224});
    const Ramp plastic = AddFineRamp(p, 2, {0x101014, 0x24242C, 0x3C3C48, 0x5A5A6A});
    const Ramp cup = AddFineRamp(p, 2, {0x5A5A62, 0x9A9AA6, 0xD8D8E2, 0xFFFFFF});
    const Ramp coffee = AddFineRamp(p, 1, {0x1A0C04, 0x3A1E0C, 0x5A3418});
    const uint8_t rec = p.AddColour(0xFF2A1A), steam = p.AddColour(0x5A5468);

    // The torso polygon runs on to table_y + 4, so the table painted later cuts it off cleanly and
    // no wall shows between the two.
    const int table_y = 162;
    // The office wall and the window with the moon over the roofs.
    ShadeMask(p, Box(p, 0, 0, w - 1, (table_y) - 1), wall, [&](int x, int y) { return kLevel + LightAt(x, y, 30, 40, 150, kLevel + 8) + (Fractal(x, y, 16, 2, r.seed) - 128) / 16; });
    const int wx1 = 8, wy1 = 10, wx2 = 62, wy2 = 92;
    // The sky climbs from the darkest key at the top of the pane to the lightest of its three at
    // the bottom, before the moon's light is added.
    for (int y = wy1; y <= wy2; ++y)
        for (int x = wx1; x <= wx2; ++x) p.Set(x, y, Shade(night, (y - wy1) * 2 * kLevel / (wy2 - wy1) + LightAt(x, y, 30, 30, 30, 12), x, y));
    Mask disc(w, h);
    FillDisc(disc, 30, 30, 9, 9);
    // The halo is added to the sky before the moon's disc covers its middle. Its strength is 40 at
    // ten pixels from the centre and still 10 at the rim of the 16-pixel disc.
    AddLight(p, Disc(p, 30, 30, 16, 16), 0x6A78B0, [&](int x, int y) { return 90 - Distance(x - 30, y - 30) * 5; });
    ShadeMask(p, disc, moon, [&](int x, int y) { return 2 * kLevel - (Noise(x * 4, y * 4, 6, r.seed) > 170 ? 12 : 0) + (x + y < 56 ? 10 : 0); });
    for (int x = wx1; x <= wx2; ++x) {
        // Dividing x by 7 gives all columns of a house the same hash, hence flat roofs seven
        // pixels wide. Tops lie between rows 74 and 83, and house 4, at x = 28 to 34, stands ten
        // rows higher.
        const int top = 74 + static_cast<int>(Hash(x / 7, 0, r.seed) % 10) - (x / 7 == 4 ? 10 : 0);
        for (int y = top; y <= wy2; ++y) p.Set(x, y, roofs);
        // Only a house's middle column can hold a lit window, on about one house in three. The
        // lowest possible one is at row 87, still inside the dark wall that reaches down to wy2.
        if (x % 7 == 3 && Hash(x, 1, r.seed) % 3 == 0) p.Set(x, top + 4, lit_window);
    }
    Mask frame(w, h);
    FillBox(frame, wx1 - 3, wy1 - 3, wx2 + 3, wy2 + 3);
    Mask glass(w, h);
    FillBox(glass, wx1, wy1, wx2, wy2);
    Mask bars(w, h);
    FillBox(bars, (wx1 + wx2) / 2 - 1, wy1, (wx1 + wx2) / 2 + 1, wy2);
    FillBox(bars, wx1, 50, wx2, 52);
    // The glass is cut out of the frame and only the cross bars are put back, so the painted sky
    // and moon survive in the panes.
    ShadeMask(p, Joined(Without(frame, glass), bars), wall, [](int x, int y) { return 2 * kLevel + ((x + y) % 4 == 0 ? 8 : 0); });
    Outline(p, frame, ink);

    // The turtleneck: broad shoulders, the rolled collar up to the jaw.
    const int cx = 96;
    Mask body(w, h);
    const XY torso[] = {{cx - 14, 106}, {cx + 14, 106}, {cx + 40, 120}, {cx + 56, 136}, {cx + 62, table_y + 4}, {cx - 62, table_y + 4}, {cx - 56, 136}, {cx - 40, 120}};
    FillPolygon(body, torso);
    // The moon behind his right shoulder rims it and the slope of the left; the chest is in shade.
    const Spans body_spans = RowSpans(body);
    ShadeMask(p, body, wool, [&](int x, int y) {
        const int u = Across(body_spans, x, y);
        // Levels add up here: the knit, the moonlit rim on the left (18 where u is below -12, 8
        // from there to -7), up to 8 for the shoulder, and up to 6 less towards the right edge.
        int level = kLevel + 4 + ((x + y * 3) % 5 == 0 ? -4 : 0);  // the knit
        level += u < -12 ? 18 : u < -6 ? 8 : 0;
        level += std::max(0, 16 - Distance(x - (cx - 34), (y - 124) * 2)) / 2;  // the round of the shoulder
        level -= std::max(0, u - 4) / 2;
        if (std::abs(x - cx) < 4 && y > 122) level -= 6;
        return level;
    });
    Mask collar(w, h);
    FillBox(collar, cx - 14, 96, cx + 14, 112);
    FillDisc(collar, cx, 112, 16, 4);
    // Odd columns are 12 sixteenths darker than even ones, which gives the ribbing, and the top
    // row is lightened as a fold.
    ShadeMask(p, collar, wool, [&](int x, int y) { return 2 * kLevel + (x % 2 ? -8 : 4) + (x < cx - 6 ? 8 : -6) + (y == 96 ? 12 : 0); });
    Outline(p, Joined(body, collar), ink);
    SoftenEdges(p, Grown4(Joined(body, collar)));

    // The head: a long pale face, the hair slicked back to a widow's peak.
    Mask face(w, h);
    FillDisc(face, cx, 70, 17, 24);
    Mask chin(w, h);
    const XY jaw[] = {{cx - 15, 78}, {cx + 15, 78}, {cx + 9, 96}, {cx, 100}, {cx - 9, 96}};
    FillPolygon(chin, jaw);
    face = Joined(face, chin);
    Mask below(w, h);
    FillBox(below, 0, 98, w, h);
    // The jaw polygon reaches row 100, but the face stops at row 97, so the chin ends flat against
    // the collar, overlapping its top two rows.
    face = Without(face, below);
    ShadeMask(p, face, skin, [&](int x, int y) {
        int level = 3 * kLevel - (x - cx + 8) / 3 - (y > 84 ? (y - 84) / 3 : 0);
        if (x > cx + 10) level -= 12;
        const int side = std::abs(x - cx);
        if (y >= 71 && y <= 73 && side >= 7 && side <= 12) level += 6;                    // cheekbones
        // The hollow narrows on its way down: in row 77 it covers 9 to 14 pixels from the middle
        // of the face, in row 82 only the fourteenth.
        if (y >= 76 && y <= 82 && side >= 9 && side <= 14 && y - 76 < side - 7) level -= 6;  // hollow cheeks
        return level;
    });
    // Slicked back: high temples, the widow's peak pointing down the forehead, short at the sides.
    Mask hair_mask(w, h);
    FillDisc(hair_mask, cx, 57, 19, 13);
    Mask forehead(w, h);
    // The forehead polygon is cut out of the hair. Its upper edge dips from row 51 to row 59 at
    // cx, and the hair left in that dip is the widow's peak.
    const XY peak[] = {{cx - 14, 60}, {cx - 7, 51}, {cx, 59}, {cx + 7, 51}, {cx + 14, 60}, {cx + 14, 74}, {cx - 14, 74}};
    FillPolygon(forehead, peak);
    hair_mask = Without(hair_mask, forehead);
    Mask below_temples(w, h);
    FillBox(below_temples, 0, 66, w, h);
    hair_mask = Without(hair_mask, below_temples);
    ShadeMask(p, hair_mask, hair, [&](int x, int y) {
        const int streak = (x - cx) * 2 - (y - 44) * (x < cx ? -1 : 1);  // combed back from the peak
        // The remainder is taken twice because streak is negative over much of the left half. A
        // streak of -4 becomes 2 and stays dark; with a plain % it would be -4, below 2, and
        // nearly the whole side would turn light.
        return kLevel + ((streak % 6 + 6) % 6 < 2 ? 16 : 0) + (x < cx ? 8 : -8);
    });
    Outline(p, Joined(face, hair_mask), ink);
    SoftenEdges(p, Grown4(Joined(face, hair_mask)));
    // Ears.
    for (int side : {-1, 1}) {
        Mask ear(w, h);
        FillDisc(ear, cx + side * 18, 74, 2, 5);
        // Cutting the head away leaves only the part of the ear that sticks out, so the finished
        // face is not painted over.
        ear = Without(ear, Joined(face, hair_mask));
        ShadeMask(p, ear, skin, [&](int, int) { return side < 0 ? 2 * kLevel : kLevel; });
        Outline(p, ear, ink);
    }
    // Brows, eyes red in the dark of their sockets, the nose, a thin smile with one fang.
    Stamp(p, {"#####.", "......"}, cx - 12, 64, hair[1]);
    Stamp(p, {".#####", "......"}, cx + 6, 64, hair[1]);
    p.Set(cx - 13, 65, hair[1]);
    p.Set(cx + 12, 65, hair[1]);
    for (int side : {-1, 1}) {
        // The offsets are multiplied by side to mirror the eyes: the red covers the middle pixel
        // and the one next to it towards the nose, and the ink marks the outer corner. Both go
        // over the white laid just before.
        const int ex = cx + side * 8;
        FillRect(p, ex - 3, 67, ex + 3, 69, skin[1]);
        FillRect(p, ex - 2, 68, ex + 2, 68, skin[4]);
        p.Set(ex, 68, eye_red);
        p.Set(ex - side, 68, eye_red);
        p.Set(ex + side * 2, 68, ink);
    }
    for (int y = 70; y < 80; ++y) p.Set(cx + 2, y, skin[1]);
    Stamp(p, {"#...#", ".###."}, cx - 2, 80, skin[1]);
    Stamp(p, {"##########"}, cx - 6, 87, lips);
    Stamp(p, {"..######.."}, cx - 6, 88, skin[1]);
    p.Set(cx + 2, 88, fang);
    p.Set(cx + 2, 89, fang);
    // One extra pixel a row higher lifts the mouth at the left end only, which makes the smile
    // crooked.
    p.Set(cx - 7, 86, lips);

    // The table: the dictaphone taping, the coffee declined and pushed aside.
    for (int y = table_y; y < h; ++y)
        for (int x = 0; x < w; ++x) p.Set(x, y, y == table_y ? table[3] : Shade(table, WoodLevel(x, y - table_y, 40, r.seed) - 4 + LightAt(x, y, 80, table_y, 120, kLevel, 2), x, y));
    Mask recorder(w, h);
    FillBox(recorder, 32, 170, 86, 192);
    Mask top_face(w, h);
    const XY slant[] = {{32, 170}, {86, 170}, {82, 166}, {36, 166}};
    FillPolygon(top_face, slant);
    ShadeMask(p, top_face, plastic, [](int, int) { return 3 * kLevel; });
    // The front is painted after the top face and takes row 170, which both masks share.
    ShadeMask(p, recorder, plastic, [&](int x, int y) { return kLevel + 8 - (y - 170) / 4 + (x < 36 ? 8 : 0); });
    Mask window(w, h);
    FillBox(window, 38, 174, 66, 186);
    PaintMask(p, window, plastic[0]);
    for (int spool : {46, 58}) {
        Mask hub(w, h);
        FillDisc(hub, spool, 180, 3, 3);
        PaintMask(p, hub, cup[1]);
        p.Set(spool, 180, plastic[0]);
    }
    // Row 183 is the lowest row of both spools, so the tape runs along their undersides and four
    // pixels beyond their centres on either side.
    FillRect(p, 42, 183, 62, 183, coffee[2]);  // the tape
    // k % 2 picks the column and k / 2 the row; five-pixel buttons set seven apart leave gaps of
    // two. The first is the red one.
    for (int k = 0; k < 4; ++k) FillRect(p, 70 + (k % 2) * 7, 174 + (k / 2) * 7, 74 + (k % 2) * 7, 178 + (k / 2) * 7, k == 0 ? rec : plastic[3]);
    FillRect(p, 74, 166, 78, 167, rec);
    Outline(p, Joined(recorder, top_face), ink);
    // The shadow darkens the table halfway to black, and leaves out the recorder and its grown
    // edge so that they keep their colours.
    CastShadow(p, Without(Moved(Joined(recorder, top_face), 5, 3), Grown4(Joined(recorder, top_face))), 8);
    Mask mug(w, h);
    FillBox(mug, 116, 170, 136, 194);
    FillDisc(mug, 126, 194, 10, 3);
    Mask handle(w, h);
    FillDisc(handle, 138, 181, 5, 6);
    Mask hole(w, h);
    FillDisc(hole, 138, 181, 2, 3);
    handle = Without(Without(handle, hole), mug);
    const Mask whole_mug = Joined(mug, handle);
    CastShadow(p, Without(Moved(Grown4(whole_mug), 5, 2), Grown4(whole_mug)), 8);
    const Spans mug_spans = RowSpans(mug);
    ShadeMask(p, whole_mug, cup, [&](int x, int y) {
        if (!mug.Get(x, y)) return kLevel + 8 - (x - 134);  // the handle, turned from the light
        const int u = Across(mug_spans, x, y);
        // The left half stays even apart from a gleam and a darker edge, while the right half
        // loses two sixteenths for each unit of u, 32 at the far edge.
        return 3 * kLevel - 4 - std::max(0, u) * 2 + (u > -12 && u < -6 ? 10 : 0) - (u < -13 ? 10 : 0);
    });
    Mask surface(w, h);
    FillDisc(surface, 126, 170, 10, 3);
    ShadeMask(p, surface, coffee, [](int x, int) { return x < 124 ? 2 * kLevel : kLevel; });
    Outline(p, Joined(Joined(mug, handle), Grown4(surface)), ink);
    SoftenEdges(p, Grown4(Joined(Joined(mug, handle), Grown4(surface))));
    // The wisp steps sideways by one pixel every three rows and shifts two to the right above row
    // 158. It comes last because it rises in front of the table edge and the man's jersey.
    for (int y = 150; y < 166; ++y) p.Set(125 + ((y / 3) % 2) + (y < 158 ? 2 : 0), y, steam);
    for (int y = 154; y < 166; ++y) p.Set(130 - ((y / 3) % 2), y, steam);
}

}  // namespace art
