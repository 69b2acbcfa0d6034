/*
 * Paints a glowing monitor, a keyboard, envelopes with disks, a loose disk and a mug on a desk,
 * from back to front, so that later shapes cover earlier ones. The palette comes first; then a
 * typical object is built as a mask, shaded by a function of the pixel's position and outlined in
 * ink. Shadows and added light change colours already on the canvas, so whatever they fall on has
 * to be painted before them. Objects stand at fixed pixel positions; the canvas size only bounds
 * the wall, the desk and the masks, and the seed varies the wood and the menu's line lengths.
 */
#include <algorithm>

#include "issue/make/pictures/article_paint.h"
#include "issue/make/pictures/article_scenes.h"
#include "issue/make/pictures/pixel_parts.h"

namespace art {

// The editorial's fifteenth night: the PC still on (the one mothers want switched off), the
// magazine's menu on its screen, and the envelopes with floppy disks peeking out that the
// postman eyes with suspicion; a labelled disk of issue XV in front.
void PaintEditorsDesk(PixelPicture& p, const SceneRecipe& r) {
    const int w = p.width, h = p.height;
    const uint8_t ink = p.AddColour(0x08060A);
    // Four keys with two palette steps from one to the next make seven entries, and wall[1] is
    // entry 2, a key colour and not an in-between one.
    const Ramp wall = AddFineRamp(p, 2, {0x0E0C16, 0x1A1826, 0x282638, 0x3A384E});
    const Ramp wood = AddFineRamp(p, 2, {0x1E100A, 0x361E10, 0x54301A, 0x744624, 0x986032});
    const Ramp beige = AddFineRamp(p, 2, {0x4A4236, 0x7A705C, 0xA89C82, 0xCEC4A8, 0xECE4CC});
    const Ramp screen = AddFineRamp(p, 2, {0x060A3A, 0x0E1A72, 0x1C34AA, 0x3A5CD8});
    const uint8_t cyan = p.AddColour(0x5AE0E8), white = p.AddColour(0xF8F8F8), yellow = p.AddColour(0xF8E040);
    const Ramp paper = AddFineRamp(p, 2, {0x6A6456, 0xA29A88, 0xD2CAB6, 0xF4EEE0});
    const Ramp kraft = AddFineRamp(p, 2, {0x5A3A1C, 0x8A6030, 0xB88A4C, 0xDAB070});
    const Ramp plastic = AddFineRamp(p, 2, {0x0C0C16, 0x1C1E30, 0x30344E, 0x4C5272});
    const Ramp metal = AddFineRamp(p, 2, {0x50545E, 0x9098A6, 0xD8DEE8});
    const Ramp mug = AddFineRamp(p, 1, {0x4A0C0C, 0x8A1C18, 0xC83A2A, 0xF07050});
    const uint8_t stamp_red = p.AddColour(0xC02020);
    const uint8_t label_blue = p.AddColour(0x2A3AA0);

    const int desk_y = 112;
    const XY glow{66, 54};
    // The screen is the only light: the wall and the desk glow round it and fall off to the dark.
    ShadeMask(p, Box(p, 0, 0, w - 1, desk_y - 1), wall, [&](int x, int y) {
        const int stripe = (x / 6) % 2 ? 4 : 0;
        return 6 + stripe + LightAt(x, y, glow.x, glow.y, 130, 2 * kLevel + 4);
    });
    ShadeMask(p, Box(p, 0, desk_y, w - 1, h - 1), wood, [&](int x, int y) {
        // The desk's back edge is a single bright row that loses one sixteenth of a key step for
        // each 12 pixels to the right.
        if (y == desk_y) return 4 * kLevel - x / 12;
        return WoodLevel(x, y - desk_y, 18, r.seed) + LightAt(x, y, glow.x, desk_y + 10, 120, 2 * kLevel, 2) - 4;
    });
    // Shadows thrown away from the screen, to the right and towards us.
    const auto shadow = [&](const Mask& m, int dx, int dy) { CastShadow(p, Without(Moved(Grown4(m), dx, dy), Grown4(m)), 9); };

    // The monitor on the computer case, the keyboard before them.
    Mask case_box(w, h);
    FillBox(case_box, 14, 86, 122, 110);
    ShadeMask(p, case_box, beige, [&](int x, int y) { return (y == 86 ? 4 : 2) * kLevel + (x < 30 ? 6 : 0) - (y - 86) / 4; });
    FillRect(p, 76, 94, 112, 96, beige[1]);  // the floppy drive
    FillRect(p, 80, 95, 108, 95, ink);
    FillRect(p, 22, 100, 26, 101, 0 + p.AddColour(0x30E040));  // the power lamp
    Outline(p, case_box, ink);
    Mask monitor(w, h);
    FillBox(monitor, 22, 6, 112, 80);
    FillBox(monitor, 50, 80, 84, 86);
    // The left three columns and the top three rows catch the light, and the foot below row 80 is
    // 12 sixteenths darker than the housing.
    ShadeMask(p, monitor, beige, [&](int x, int y) { return 3 * kLevel - (x - 22) / 10 - (y > 80 ? 12 : 0) + (x < 25 || y < 9 ? 10 : 0); });
    Outline(p, monitor, ink);
    Mask glass(w, h);
    FillBox(glass, 31, 14, 103, 70);
    PaintMask(p, Rim(glass), beige[0]);
    ShadeMask(p, glass, screen, [&](int x, int y) { return 2 * kLevel + 4 - Distance(x - 67, y - 42) / 6; });
    // The menu: a title bar, the items, the bar on the editorial.
    FillRect(p, 34, 17, 100, 23, screen[3]);
    // Block 4 takes the title bar's own colour and so vanishes into it, leaving a gap between two
    // words of four and five letters.
    for (int i = 0; i < 10; ++i) FillRect(p, 40 + i * 6, 19, 43 + i * 6, 21, i == 4 ? screen[3] : yellow);
    for (int row = 0; row < 6; ++row) {
        const int y = 29 + row * 6;
        if (row == 1) FillRect(p, 36, y - 1, 98, y + 3, cyan);
        // Lengths run from 30 to 55, so the longest item ends at x = 94, inside the selection bar
        // that ends at 98.
        const int length = 30 + static_cast<int>(Hash(row, 1, r.seed) % 26);
        for (int x = 40; x < 40 + length; ++x)
            if ((x - 40) % 7 != 6) {
                p.Set(x, y, row == 1 ? screen[0] : white);
                p.Set(x, y + 1, row == 1 ? screen[0] : white);
            }
    }
    // This has to follow the menu, because it finds its pixels by colour: on even rows the two
    // lightest screen keys drop to screen[1], title bar included, while white, cyan and yellow
    // lettering keeps its full brightness.
    for (int y = 14; y <= 70; y += 2)
        for (int x = 31; x <= 103; ++x)
            if (p.Get(x, y) == screen[2] || p.Get(x, y) == screen[3]) p.Set(x, y, screen[1]);  // scan lines
    FillRect(p, 96, 74, 102, 75, p.AddColour(0xF8A020));
    Mask keyboard(w, h);
    const XY keys[] = {{20, 124}, {116, 124}, {122, 140}, {14, 140}};
    FillPolygon(keyboard, keys);
    // Each fourth row and each sixth column is dark, which leaves keys five pixels wide and three
    // high.
    ShadeMask(p, keyboard, beige, [](int x, int y) { return (y - 124) % 4 == 0 || x % 6 == 0 ? kLevel : 3 * kLevel - 4; });
    Mask keyboard_front(w, h);
    FillBox(keyboard_front, 14, 141, 122, 143);
    PaintMask(p, keyboard_front, beige[1]);
    Outline(p, Joined(keyboard, keyboard_front), ink);
    // The helper moves the grown shape and takes the unmoved one away again, so only the strip
    // that sticks out is darkened and the keyboard keeps its colours.
    shadow(Joined(keyboard, keyboard_front), 2, 3);
    // Doubling the vertical distance makes the blue glow fade faster towards the viewer than
    // sideways: below the screen's middle the strength is 56 at row 124 and 40 at row 140.
    AddLight(p, keyboard, 0x3A5CD8, [&](int x, int y) { return 70 - Distance(x - glow.x, (y - 110) * 2) / 2; });

    // The envelopes, disks sticking out of them.
    const struct {
        int x, y, tilt;
        bool brown;
    } envelopes[] = {{132, 66, -4, true}, {150, 76, 3, false}, {138, 90, -2, false}};
    // Later envelopes overlap earlier ones. Within a turn the disk is painted before its envelope,
    // which then hides the disk's lower end.
    for (const auto& e : envelopes) {
        const XY disk_corners[] = {{e.x + 18, e.y - 20 - e.tilt}, {e.x + 42, e.y - 20}, {e.x + 42, e.y + 4}, {e.x + 18, e.y + 4}};
        Mask disk(w, h);
        FillPolygon(disk, disk_corners);
        ShadeMask(p, disk, plastic, [&](int x, int y) { return kLevel + 8 + (x - e.x - 18 < 3 ? 16 : 0) - (y - e.y + 20) / 8; });
        Mask shutter(w, h);
        FillBox(shutter, e.x + 24, e.y - 19 - e.tilt / 2, e.x + 36, e.y - 10);
        ShadeMask(p, shutter, metal, [&](int x, int) { return x < e.x + 27 ? 2 * kLevel : kLevel; });
        FillRect(p, e.x + 32, e.y - 17, e.x + 33, e.y - 12, plastic[0]);
        Outline(p, Joined(disk, shutter), ink);
        Mask envelope(w, h);
        // A positive tilt raises the left side and lowers the right by the same amount. With tilt
        // -4 at (132, 66) the top edge runs from y = 70 on the left up to y = 62 on the right.
        const XY corners[] = {{e.x, e.y - e.tilt}, {e.x + 62, e.y + e.tilt}, {e.x + 62, e.y + 34 + e.tilt}, {e.x, e.y + 34 - e.tilt}};
        FillPolygon(envelope, corners);
        const Ramp t = e.brown ? kraft : paper;
        // Of each 31 diagonal steps the last 11 are 4 sixteenths lighter, since 20 to 30 divided
        // by 20 gives 1 and smaller remainders give 0.
        ShadeMask(p, envelope, t, [&](int x, int y) { return 2 * kLevel + ((x - e.x) + (y - e.y)) % 31 / 20 * 4 - (y - e.y) / 8; });
        Mask flap(w, h);
        DrawLine(flap, {e.x, e.y - e.tilt}, {e.x + 31, e.y + 16});
        DrawLine(flap, {e.x + 31, e.y + 16}, {e.x + 62, e.y + e.tilt});
        PaintMask(p, Intersected(flap, envelope), t[0]);
        // A stamp and an address.
        FillRect(p, e.x + 50, e.y + 20, e.x + 57, e.y + 28, stamp_red);
        FillRect(p, e.x + 51, e.y + 21, e.x + 56, e.y + 27, paper[3]);
        FillRect(p, e.x + 52, e.y + 22, e.x + 55, e.y + 25, stamp_red);
        // The ramp's first palette index tells which paper this is: blue writing on the pale
        // envelopes, ink on the brown one. Each line is three pixels shorter than the one above.
        for (int line = 0; line < 3; ++line) FillRect(p, e.x + 14, e.y + 22 + line * 3, e.x + 34 - line * 3, e.y + 22 + line * 3, t[0] == paper[0] ? label_blue : ink);
        Outline(p, envelope, ink);
        // Only an envelope reaching below the desk's back edge throws a shadow on it. The bottoms
        // lie at 100, 110 and 124 against desk_y = 112, so just the third one does.
        if (e.y + 34 > desk_y) shadow(Intersected(envelope, Box(p, 0, desk_y - 2, w - 1, h - 1)), 4, 2);
    }

    // Issue XV on its disk, the label written by hand.
    Mask disk(w, h);
    const XY corners[] = {{132, 132}, {168, 128}, {172, 164}, {136, 168}};
    FillPolygon(disk, corners);
    ShadeMask(p, disk, plastic, [](int x, int y) { return kLevel + 6 + (x + y) % 5 / 4 * 4; });
    Mask label(w, h);
    const XY label_corners[] = {{137, 141}, {165, 138}, {168, 162}, {140, 165}};
    FillPolygon(label, label_corners);
    PaintMask(p, label, paper[3]);
    Stamp(p, {"###.#..#...#.#.#.#", ".#..##.#...#.#.#.#", ".#..#.##....#..#.#", ".#..#..#...#.#.#.#", ".#..#..#...#.#..#."}, 143, 146, label_blue);
    FillRect(p, 143, 155, 161, 155, label_blue);
    Mask shutter(w, h);
    const XY shutter_corners[] = {{139, 130}, {158, 128}, {158, 136}, {140, 138}};
    FillPolygon(shutter, shutter_corners);
    ShadeMask(p, shutter, metal, [](int x, int) { return x < 144 ? 2 * kLevel : kLevel + 4; });
    Outline(p, Joined(disk, shutter), ink);
    shadow(Joined(disk, shutter), 4, 2);
    // Softening comes after the shadow, because the eased pixels are mixed from the colours that
    // surround the disk at this moment.
    SoftenEdges(p, Grown4(Joined(disk, shutter)));

    // The mug, cold since the evening.
    Mask cup(w, h);
    FillBox(cup, 186, 122, 206, 148);
    FillDisc(cup, 196, 148, 10, 3);
    Mask handle(w, h);
    FillDisc(handle, 208, 134, 6, 7);
    Mask hole(w, h);
    FillDisc(hole, 208, 134, 3, 4);
    handle = Without(Without(handle, hole), cup);
    shadow(Joined(cup, handle), 5, 2);
    // The spans are taken from the cup without its handle; with it, the rows beside the handle
    // would be wider and the light on the body would shift there. That is also why handle pixels
    // return before Across is called.
    const Spans cup_spans = RowSpans(cup);
    ShadeMask(p, Joined(cup, handle), mug, [&](int x, int y) {
        if (!cup.Get(x, y)) return kLevel - (x - 206) / 2;  // the handle, away from the screen
        const int u = Across(cup_spans, x, y);
        // The side towards the screen is lighter: u = -16 adds 12 sixteenths and u = 16 takes 12
        // away, with a narrow gleam where u is -11 to -8.
        return 2 * kLevel + 4 - u * 3 / 4 + (u > -12 && u < -7 ? 10 : 0);
    });
    Mask coffee(w, h);
    FillDisc(coffee, 196, 122, 10, 3);
    // The coffee borrows the dark end of the wood ramp and is painted after the cup, whose top it
    // covers.
    ShadeMask(p, coffee, wood, [](int x, int) { return x < 194 ? 8 : 2; });
    Outline(p, Joined(Joined(cup, handle), coffee), ink);
    SoftenEdges(p, Grown4(Joined(Joined(cup, handle), coffee)));
}

}  // namespace art
