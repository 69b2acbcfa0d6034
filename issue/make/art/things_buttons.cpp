/*
 * Draws push buttons, each an icon on a bevelled steel key, and the sunken sockets around an area.
 * MakeIcon builds an icon as a stack of layers, each a mask with a ramp and a run of shades;
 * DrawButton paints the key first, then clips the icon to the area inside the bevel and paints
 * shadow, outline and layers over it. A disabled button uses the same layers but shades them all
 * from the steel ramp. Nothing is kept between calls.
 */
#include "issue/make/art/things_buttons.h"

#include <stdexcept>
#include <vector>

namespace {

using art::Mask;
using art::Point;

// One part of an icon: its shape, and the ramp shades it runs through from its top to its bottom.
struct Layer {
    Mask mask;
    // Borrowed from the palette, which must outlive the icon.
    const art::Ramp* ramp;
    double top, bottom;
};

// Layers are kept in painting order, so a later one covers those before it. Cutting a part out of
// the one beneath still matters: it gives the lower part an edge along the join, which the
// disabled button darkens, and it changes the rows the shading is spread over.
struct Icon {
    int width = kButtonSize;
    std::vector<Layer> layers;

    // References to earlier layers stay valid: the icons have fewer layers than this.
    static constexpr std::size_t kMaxLayers = 12;

    // Returns the new layer's empty mask for the caller to draw in. The space is reserved on the
    // first call, and the limit check stops a push that would reallocate and leave earlier
    // references dangling. The mask takes the icon's width as it is now, so a different width has
    // to be set before the first call.
    Mask& Add(const art::Ramp& ramp, double top, double bottom) {
        if (layers.empty()) layers.reserve(kMaxLayers);
        if (layers.size() == kMaxLayers) throw std::length_error("too many icon layers");
        layers.push_back({Mask(width, kButtonSize), &ramp, top, bottom});
        return layers.back().mask;
    }
    // The union of the layers, from which DrawButton derives the outline and shadow of the icon as
    // a whole.
    Mask Shape() const {
        Mask all(width, kButtonSize);
        for (const Layer& l : layers) all = art::Joined(all, l.mask);
        return all;
    }
};

void Polygon(Mask& m, std::initializer_list<Point> corners) {
    art::FillPolygon(m, std::span<const Point>(corners.begin(), corners.size()));
}

// Arrows for scrolling: one head for a line, two for a page, and the bar of the text edge they
// move towards.
Icon ScrollIcon(const ThingsPalette& p, bool page, bool up) {
    Icon icon;
    // Both heads of the page icon share this mask, so one run of shades spans the pair instead of
    // starting again at the second head.
    Mask& arrows = icon.Add(p.green, 0.95, 0.45);
    if (page) {
        Polygon(arrows, {{7, 6}, {26, 6}, {16.5, 15}});
        Polygon(arrows, {{7, 14}, {26, 14}, {16.5, 23}});
    } else {
        Polygon(arrows, {{6, 9}, {27, 9}, {16.5, 20}});
    }
    Mask& bar = icon.Add(p.gold, 0.95, 0.55);
    art::FillRect(bar, 8, 25, 25, 27);
    // The upward icons are the downward ones mirrored. Swapping the shades keeps them with the
    // shape: an arrow that is 0.95 at its base and 0.45 at its tip stays so when the tip points
    // up.
    if (up)
        for (Layer& l : icon.layers) {
            l.mask = art::FlippedVertically(l.mask);
            std::swap(l.top, l.bottom);
        }
    return icon;
}

// A U-turn: back to where the reader came from.
Icon BackIcon(const ThingsPalette& p) {
    Icon icon;
    Mask& arrow = icon.Add(p.blue, 0.95, 0.5);
    // The right half of a ring. Its upper end spans 16.5 - 10 = 6.5 to 16.5 - 4 = 12.5, which the
    // bar in rows 6 to 12 carries on to the arrowhead; the lower bar extends the other end.
    art::FillArc(arrow, 19.5, 16.5, 10, 4, -90, 90);
    art::FillRect(arrow, 12, 6, 19, 12);
    art::FillRect(arrow, 9, 21, 19, 26);
    Polygon(arrow, {{3, 9.5}, {14, 1.5}, {14, 17.5}});
    return icon;
}

// A framed landscape.
Icon PictureIcon(const ThingsPalette& p) {
    Icon icon;
    Mask& frame = icon.Add(p.gold, 0.95, 0.4);
    art::FillRect(frame, 4, 6, 28, 26);
    Mask& sky = icon.Add(p.blue, 0.85, 0.55);
    art::FillRect(sky, 7, 9, 25, 23);
    // Done while the sky still fills the whole opening; once the hills and sun are cut out of it,
    // the frame would keep pixels beneath them.
    frame = art::Without(frame, sky);
    Mask& sun = icon.Add(p.gold, 1.0, 0.8);
    art::FillEllipse(sun, 20.5, 13, 2.6, 2.6);
    Mask& hills = icon.Add(p.green, 0.8, 0.35);
    Polygon(hills, {{7, 24}, {7, 20}, {12, 14}, {16.5, 19}, {19.5, 16}, {26, 22}, {26, 24}});
    // Clipping needs the uncut sky as well: after the next line the two masks have no pixel in
    // common, and the hills would come out empty.
    hills = art::Intersected(hills, sky);
    sky = art::Without(art::Without(sky, hills), sun);
    return icon;
}

// A 3.5-inch diskette.
Icon SaveIcon(const ThingsPalette& p) {
    Icon icon;
    Mask& body = icon.Add(p.blue, 0.55, 0.2);
    Polygon(body, {{5, 4}, {25, 4}, {29, 8}, {29, 29}, {5, 29}});
    Mask& shutter = icon.Add(p.steel, 0.92, 0.7);
    art::FillRect(shutter, 10, 4, 23, 12);
    Mask& slot = icon.Add(p.steel, 0.25, 0.25);
    art::FillRect(slot, 18, 6, 20, 10);
    shutter = art::Without(shutter, slot);
    Mask& label = icon.Add(p.parchment, 1.0, 0.7);
    art::FillRect(label, 8, 17, 26, 29);
    Mask& lines = icon.Add(p.red, 0.6, 0.6);
    art::FillRect(lines, 10, 20, 24, 20);
    art::FillRect(lines, 10, 24, 21, 24);
    label = art::Without(label, lines);
    body = art::Without(art::Without(body, shutter), label);
    // The shutter had already lost the slot when it was cut from the body, so the slot needs a cut
    // of its own.
    body = art::Without(body, slot);
    return icon;
}

// A question mark on a round badge.
Icon HelpIcon(const ThingsPalette& p) {
    Icon icon;
    Mask& badge = icon.Add(p.blue, 0.8, 0.3);
    art::FillEllipse(badge, 16.5, 16.5, 12.5, 12.5);
    Mask& mark = icon.Add(p.gold, 1.0, 0.75);
    // Runs clockwise for 260 degrees: from the left over the top and the right to just short of
    // straight down, where the polygon takes over and leads into the stem.
    art::FillArc(mark, 16.5, 11.5, 6.2, 2.6, 180, 80);
    Polygon(mark, {{17.2, 14.5}, {20.5, 15.8}, {18.4, 19.6}, {14.6, 19.6}, {14.6, 17}});
    art::FillRect(mark, 15, 19, 18, 20);
    art::FillEllipse(mark, 16.5, 24.2, 2.1, 2.1);
    badge = art::Without(badge, mark);
    return icon;
}

// An open book with a ribbon bookmark lying across its right page and hanging out below it,
// its end cut in a swallowtail.
Icon BookmarksIcon(const ThingsPalette& p) {
    Icon icon;
    Mask& cover = icon.Add(p.blue, 0.6, 0.25);
    Polygon(cover, {{3, 10}, {16.5, 12}, {30, 10}, {30, 26}, {16.5, 29}, {3, 26}});
    Mask& pages = icon.Add(p.parchment, 1.0, 0.55);
    Polygon(pages, {{4, 7}, {10, 7}, {16.5, 9.5}, {23, 7}, {29, 7}, {29, 24}, {23, 24}, {16.5, 27}, {10, 24}, {4, 24}});
    Mask& lines = icon.Add(p.steel, 0.45, 0.45);
    for (int y = 12; y <= 21; y += 3) {
        art::FillRect(lines, 6, y, 14, y);
        // Only two pixels long, because the ribbon begins at column 21.
        art::FillRect(lines, 19, y, 20, y);
    }
    Mask& gutter = icon.Add(p.parchment, 0.35, 0.35);
    art::FillRect(gutter, 16, 10, 16, 26);
    Mask& ribbon = icon.Add(p.red, 1.0, 0.45);
    // The point at 23.5, 25.5 lifts the middle of the lower edge between two tips at row 29, which
    // makes the notch.
    Polygon(ribbon, {{21, 3}, {26, 3}, {26, 29}, {23.5, 25.5}, {21, 29}});
    // The cover is cut by the whole pages before these lose the lines, gutter and ribbon; the
    // other way round it would keep pixels under those parts. The ribbon is cut from the cover
    // separately, as it hangs out below the pages.
    cover = art::Without(cover, pages);
    pages = art::Without(art::Without(art::Without(pages, lines), gutter), ribbon);
    lines = art::Without(lines, ribbon);
    cover = art::Without(cover, ribbon);
    return icon;
}

// Eighth notes around a jukebox.
Icon JukeboxIcon(const ThingsPalette& p) {
    Icon icon;
    // Has to precede the first Add, which sizes the mask from it.
    icon.width = kWideButtonWidth;
    Mask& box = icon.Add(p.wood, 0.85, 0.3);
    art::FillEllipse(box, 33.5, 14.5, 11.5, 11.5);
    art::FillRect(box, 22, 14, 44, 29);
    Mask& arch = icon.Add(p.neon, 1.0, 0.55);
    // The upper half of a ring; the two bars below carry its ends down as straight legs.
    art::FillArc(arch, 33.5, 14.5, 9, 6.2, 180, 360);
    art::FillRect(arch, 25, 14, 27, 21);
    art::FillRect(arch, 40, 14, 42, 21);
    Mask& window = icon.Add(p.gold, 1.0, 0.7);
    art::FillEllipse(window, 33.5, 14.5, 4.6, 4.6);
    art::FillRect(window, 29, 14, 37, 19);
    Mask& grille = icon.Add(p.steel, 0.85, 0.55);
    // Five bars two pixels wide with one-pixel gaps, starting at columns 26, 29, 32, 35 and 38.
    for (int x = 26; x <= 40; x += 3) art::FillRect(grille, x, 23, x + 1, 27);
    box = art::Without(art::Without(art::Without(box, arch), window), grille);
    Mask& notes = icon.Add(p.gold, 1.0, 0.55);
    // Two beamed notes on the left, a flagged one on the right.
    art::FillEllipse(notes, 7.5, 24, 3.3, 2.4);
    art::FillEllipse(notes, 15.5, 22, 3.3, 2.4);
    art::FillRect(notes, 10, 8, 11, 23);
    art::FillRect(notes, 18, 6, 19, 21);
    // The beam rises 2.5 pixels to the right at an even thickness of 3.5. The stems start at rows
    // 8 and 6, inside it, so their tops don't show.
    Polygon(notes, {{10, 6.5}, {20, 4}, {20, 7.5}, {10, 10}});
    art::FillEllipse(notes, 53.5, 24, 3.3, 2.4);
    art::FillRect(notes, 56, 6, 57, 23);
    Polygon(notes, {{56, 5}, {58, 5}, {62.5, 11}, {61, 16}, {60, 11.5}, {56, 10}});
    return icon;
}

// An open door with the way out.
Icon ExitIcon(const ThingsPalette& p) {
    Icon icon;
    Mask& frame = icon.Add(p.wood, 0.55, 0.25);
    art::FillRect(frame, 6, 3, 22, 29);
    Mask& opening = icon.Add(p.steel, 0.1, 0.2);
    art::FillRect(opening, 9, 6, 19, 29);
    Mask& door = icon.Add(p.wood, 0.95, 0.55);
    Polygon(door, {{9, 6}, {15, 9}, {15, 30}, {9, 29}});
    Mask& arrow = icon.Add(p.red, 0.95, 0.5);
    art::FillRect(arrow, 13, 15, 23, 19);
    Polygon(arrow, {{22, 9.5}, {30.5, 17}, {22, 24.5}});
    // The frame is cut by the whole opening first, so it keeps nothing under the door; only then
    // does the opening lose the door. The arrow crosses all three and is cut from each.
    frame = art::Without(art::Without(frame, opening), arrow);
    opening = art::Without(art::Without(opening, door), arrow);
    door = art::Without(door, arrow);
    return icon;
}

// A value outside the listed cases gives an icon without layers, which DrawButton shows as a bare
// key of normal width.
Icon MakeIcon(const ThingsPalette& p, ButtonIcon which) {
    switch (which) {
        case ButtonIcon::LineDown: return ScrollIcon(p, false, false);
        case ButtonIcon::PageDown: return ScrollIcon(p, true, false);
        case ButtonIcon::PageUp: return ScrollIcon(p, true, true);
        case ButtonIcon::LineUp: return ScrollIcon(p, false, true);
        case ButtonIcon::Back: return BackIcon(p);
        case ButtonIcon::Picture: return PictureIcon(p);
        case ButtonIcon::Save: return SaveIcon(p);
        case ButtonIcon::Help: return HelpIcon(p);
        case ButtonIcon::Bookmarks: return BookmarksIcon(p);
        case ButtonIcon::Jukebox: return JukeboxIcon(p);
        case ButtonIcon::Exit: return ExitIcon(p);
    }
    return {};
}

// Rows from the top of a mask to its bottom, for shading a layer from `top` to `bottom`.
void Bounds(const Mask& m, int& first, int& last) {
    // An empty mask leaves first at the height and last at -1; PaintLayer then has no pixel to
    // shade, so the values do no harm.
    first = m.height;
    last = -1;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.Get(x, y)) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
}

// Takes the ramp and shades apart from the layer, so that the disabled button can pass steel and a
// flat grey. A layer in rows 9 to 19 shaded from 0.95 to 0.45 gets 0.70 in row 14.
void PaintLayer(art::Canvas& c, const Layer& layer, const art::Ramp& ramp, double top, double bottom) {
    int first = 0, last = 0;
    Bounds(layer.mask, first, last);
    // At least 1, since a layer of a single row would otherwise divide by zero; it gets the top
    // shade.
    const double span = std::max(1, last - first);
    art::Paint(c, layer.mask, 0, 0, [&](int x, int y) {
        return ramp.Dithered(top + (bottom - top) * (y - first) / span, x, y);
    });
}

// The pixels whose four neighbours are all in the mask.
Mask Shrunk(const Mask& m) {
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            out.Set(x, y, m.Get(x, y) && m.Get(x - 1, y) && m.Get(x + 1, y) && m.Get(x, y - 1) && m.Get(x, y + 1));
    return out;
}

// 0 (black) to 1 (white) of a ramp's shade.
double Brightness(const ThingsPalette& p, const art::Ramp& ramp, double t) {
    const art::Rgb6 c = p.colours[ramp.At(t)];
    // The weights add up to 1 and 63 is the highest DAC value, so full white gives exactly 1.
    return (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) / 63.0;
}

// The key: outline, two-pixel bevel, face; raised when enabled, flat when not.
void DrawKey(art::Canvas& c, const art::Ramp& steel, bool enabled) {
    const int w = c.width, h = c.height;
    const double face_top = enabled ? 0.66 : 0.47, face_bottom = enabled ? 0.5 : 0.45;
    // The face covers the whole key and the bevel and outline are then drawn over it. Needs a
    // height above 1 for the division.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.Set(x, y, steel.Dithered(face_top + (face_bottom - face_top) * y / (h - 1), x, y));
    const double light[2] = {enabled ? 0.92 : 0.6, enabled ? 0.78 : 0.53};
    const double dark[2] = {enabled ? 0.22 : 0.3, enabled ? 0.34 : 0.37};
    for (int i = 0; i < 2; ++i) {
        // The first pass draws the ring next to the outline, the second the one inside it, with
        // less contrast to the face.
        const int a = 1 + i, b_x = w - 2 - i, b_y = h - 2 - i;
        art::Fill(c, a, a, b_x, a, steel.At(light[i]));
        art::Fill(c, a, a, a, b_y, steel.At(light[i]));
        // Drawn after the light sides, so the lower left corner turns dark; the right side starts
        // one row down and leaves the upper right corner light.
        art::Fill(c, a, b_y, b_x, b_y, steel.At(dark[i]));
        art::Fill(c, b_x, a + 1, b_x, b_y, steel.At(dark[i]));
    }
    const uint8_t outline = steel.At(enabled ? 0.04 : 0.14);
    art::Fill(c, 0, 0, w - 1, 0, outline);
    art::Fill(c, 0, h - 1, w - 1, h - 1, outline);
    art::Fill(c, 0, 0, 0, h - 1, outline);
    art::Fill(c, w - 1, 0, w - 1, h - 1, outline);
}

}  // namespace

art::Canvas DrawButton(const ThingsPalette& palette, ButtonIcon which, bool enabled) {
    const Icon icon = MakeIcon(palette, which);
    art::Canvas c(icon.width, kButtonSize);
    DrawKey(c, palette.steel, enabled);
    // Keep the icon inside the bevel.
    Mask inside(icon.width, kButtonSize);
    // Three pixels stay free on each side: one of outline and two of bevel.
    art::FillRect(inside, 3, 3, icon.width - 4, kButtonSize - 4);
    const Mask shape = art::Intersected(icon.Shape(), inside);
    // The shape widened by a pixel, still including the shape itself; taking the shape away leaves
    // the outline.
    const Mask rim = art::Intersected(art::Grown(shape), inside);
    if (enabled) {
        // What the moved rim covers beyond the rim itself: a one-pixel strip to the right and
        // below.
        const Mask shadow = art::Intersected(art::Without(art::Moved(rim, 1, 1), rim), inside);
        art::PaintSolid(c, shadow, 0, 0, palette.steel.At(0.36));
        art::PaintSolid(c, art::Without(rim, shape), 0, 0, palette.steel.At(0.03));
        for (const Layer& l : icon.layers) {
            Layer clipped = l;
            // Clipped before PaintLayer measures the rows, so the shades run over the part that is
            // seen.
            clipped.mask = art::Intersected(l.mask, inside);
            PaintLayer(c, clipped, *l.ramp, l.top, l.bottom);
        }
    } else {
        // The strip below and right of the shape is lighter than the disabled face (0.68 against
        // at most 0.47), so the icon looks pressed into the key.
        const Mask etch = art::Intersected(art::Without(art::Moved(shape, 1, 1), shape), inside);
        art::PaintSolid(c, etch, 0, 0, palette.steel.At(0.68));
        // Each part in the grey of its own brightness, squeezed towards the face: the icon
        // keeps its shapes but loses its colour and its punch.
        for (const Layer& l : icon.layers) {
            Layer clipped = l;
            clipped.mask = art::Intersected(l.mask, inside);
            // Ranges from 0.1 to 0.4, below the face's 0.45, so each part stays darker than the
            // key. Brightness 0.5 gives 0.25, and 0.18 for its edge.
            const double grey = 0.1 + 0.3 * Brightness(palette, *l.ramp, (l.top + l.bottom) / 2);
            PaintLayer(c, clipped, palette.steel, grey, grey);
            // A darker edge where a part meets another one keeps the drawing legible.
            art::PaintSolid(c, art::Without(clipped.mask, Shrunk(clipped.mask)), 0, 0,
                            palette.steel.At(grey - 0.07));
        }
    }
    return c;
}

// The position and size are those of the inner area, and the socket extends three pixels beyond
// it: x = 10 with width 20 has inner columns 10 to 29 and runs from 7 to 32. The inner area is
// filled too, so its contents have to be drawn afterwards.
void DrawSocket(art::Canvas& c, const ThingsPalette& p, int x, int y, int width, int height) {
    const int x1 = x - 3, y1 = y - 3, x2 = x + width + 2, y2 = y + height + 2;
    art::Fill(c, x1, y1, x2, y2, p.steel.At(0.08));
    // Dark above and left, light below and right, the reverse of DrawKey's bevel, so the area
    // looks sunken. The light sides start one pixel in and leave the shared corners dark.
    art::Fill(c, x1, y1, x2, y1, p.steel.At(0.22));
    art::Fill(c, x1, y1, x1, y2, p.steel.At(0.22));
    art::Fill(c, x1 + 1, y2, x2, y2, p.steel.At(0.8));
    art::Fill(c, x2, y1 + 1, x2, y2, p.steel.At(0.8));
    // A softer light line just outside, on the lower and right sides only, reaching to column x2 +
    // 1 and row y2 + 1.
    art::Fill(c, x1 - 1, y2 + 1, x2 + 1, y2 + 1, p.steel.At(0.62));
    art::Fill(c, x2 + 1, y1 - 1, x2 + 1, y2 + 1, p.steel.At(0.62));
}
