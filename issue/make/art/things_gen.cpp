/*
 * Turns a short text recipe into one block of interface bitmaps with a fixed size. Control runs in
 * a straight line: the recipe is read and checked, the art is drawn into canvases of palette
 * indexes, and the canvases are written out one behind another. The palette comes first because
 * the drawing functions take their colours from it. A failure comes back as false with a message
 * in `error`, and nothing is drawn until the recipe has passed its checks.
 */
#include "issue/make/art/things_gen.h"

#include <map>
#include <sstream>

#include "issue/make/art/art_calligraphy.h"
#include "issue/make/art/things_buttons.h"
#include "tools/pack/pack_file.h"

namespace {

using art::Canvas;
using art::Mask;
using art::Point;

// ButtonImages 1-22: odd numbers the disabled look, even numbers the enabled one.
constexpr ButtonIcon kButtonIcons[11] = {
    ButtonIcon::LineDown, ButtonIcon::LineUp,    ButtonIcon::PageDown, ButtonIcon::PageUp,
    ButtonIcon::Exit,     ButtonIcon::Help,      ButtonIcon::Bookmarks, ButtonIcon::Back,
    ButtonIcon::Save,     ButtonIcon::Picture,   ButtonIcon::Jukebox,
};

// Lets a shape be written as a braced list of corners, which is wrapped in a span without copying.
// The list lives until the call ends, so the span must not be kept.
void Polygon(Mask& m, std::initializer_list<Point> corners) {
    art::FillPolygon(m, std::span<const Point>(corners.begin(), corners.size()));
}

// White with a black rim; pixels outside stay 0, which the pointer leaves transparent.
Canvas PointerFrom(const ThingsPalette& p, const Mask& fill) {
    // The grown shape goes down first and the fill then covers its middle, so only the rim stays
    // dark. The rim's black is steel[0], not entry 0, and so it does not turn transparent.
    Canvas c(16, 16, 0);
    art::PaintSolid(c, art::Grown(fill), 0, 0, p.steel[0]);
    art::Paint(c, fill, 0, 0, [&](int, int y) { return p.steel.At(1.0 - 0.02 * y); });
    return c;
}

Canvas ArrowPointer(const ThingsPalette& p) {
    // kPointerHotX and kPointerHotY repeat this spot, so moving the first corner means changing
    // them as well.
    Mask fill(16, 16);
    // The tip's rim pixel is the hot spot (3, 1).
    Polygon(fill, {{3.5, 1.6}, {3.5, 12.5}, {6.3, 9.8}, {8.4, 14.2}, {10, 13.5}, {8, 9.2}, {11.8, 9.2}});
    return PointerFrom(p, fill);
}

// Big arrows for the screen edges: page down at the right edge, page up at the left.
Canvas PagePointer(const ThingsPalette& p, bool up) {
    Mask down(16, 16);
    art::FillRect(down, 6, 2, 9, 6);
    Polygon(down, {{1.5, 7}, {14.5, 7}, {8, 13.5}});
    art::FillRect(down, 2, 14, 13, 14);
    const Mask fill = up ? art::FlippedVertically(down) : down;
    // Only the rim of this pointer survives; the white fill is painted over in green below.
    Canvas c = PointerFrom(p, fill);
    // The fill carries the reader's green, as on the scroll buttons, lightest at the arrow's tail.
    art::Paint(c, fill, 0, 0, [&](int, int y) { return p.green.At(0.95 - 0.03 * (up ? 15 - y : y)); });
    return c;
}

// A sunken square; the used one carries a bold cross.
Canvas BookmarkBox(const ThingsPalette& p, bool crossed) {
    constexpr int n = 27;
    Canvas c(n, n, 0);
    // The floor of the box brightens from 0.1 at the top row to 0.22 at the bottom one.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) c.Set(x, y, p.steel.Dithered(0.1 + 0.12 * y / (n - 1), x, y));
    // Two bevels, one inside the other, dark at the top and left and light at the bottom and
    // right. The light lines start one pixel in, so the two corners where dark meets light stay
    // dark.
    art::Fill(c, 0, 0, n - 1, 0, p.steel.At(0.3));
    art::Fill(c, 0, 0, 0, n - 1, p.steel.At(0.3));
    art::Fill(c, 1, n - 1, n - 1, n - 1, p.steel.At(0.85));
    art::Fill(c, n - 1, 1, n - 1, n - 1, p.steel.At(0.85));
    art::Fill(c, 1, 1, n - 2, 1, p.steel.At(0.04));
    art::Fill(c, 1, 1, 1, n - 2, p.steel.At(0.04));
    art::Fill(c, 2, n - 2, n - 2, n - 2, p.steel.At(0.62));
    art::Fill(c, n - 2, 2, n - 2, n - 2, p.steel.At(0.62));
    if (crossed) {
        Mask cross(n, n);
        // The ends 7 and 20 add up to n, which centres the strokes in the box.
        art::StrokeLine(cross, {7, 7}, {20, 20}, 4.2);
        art::StrokeLine(cross, {20, 7}, {7, 20}, 4.2);
        // Order matters here: the shadow, shifted one pixel down and right, lies under the dark
        // outline, and the gold face comes last.
        art::PaintSolid(c, art::Moved(art::Grown(cross), 1, 1), 0, 0, p.steel[0]);
        art::PaintSolid(c, art::Without(art::Grown(cross), cross), 0, 0, p.gold[0]);
        art::Paint(c, cross, 0, 0, [&](int x, int y) { return p.gold.Dithered(1.0 - 0.5 * y / n, x, y); });
    }
    return c;
}

// Each image is its width and height as 16-bit numbers, low byte first, then its pixels row data
// as it stands. A width of 640 becomes the bytes 0x80 0x02; the four header bytes count towards
// the offsets in the header file.
void Append(std::vector<uint8_t>& out, const Canvas& image) {
    out.push_back(static_cast<uint8_t>(image.width & 0xFF));
    out.push_back(static_cast<uint8_t>(image.width >> 8));
    out.push_back(static_cast<uint8_t>(image.height & 0xFF));
    out.push_back(static_cast<uint8_t>(image.height >> 8));
    out.insert(out.end(), image.pixels.begin(), image.pixels.end());
}

}  // namespace

// Collects the lines into a map and then takes the expected keys out of it, so a missing key and a
// left-over one are both errors. On failure `texts` may already be partly filled.
bool ReadThingsRecipe(const std::filesystem::path& recipe, FrameTexts& texts, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(recipe, bytes, error)) return false;
    std::map<std::string, std::string> values;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        const std::size_t start = line.find_first_not_of(' ');
        // A '#' starts a comment only as the first visible character; later in a line it belongs
        // to the value.
        if (start == std::string::npos || line[start] == '#') continue;
        const std::size_t space = line.find(' ', start);
        // For "name  Abc" the key ends at 4 and the value starts at 6. Without a space both
        // positions are npos, and the substr below then takes the whole rest of the line as the
        // key.
        const std::size_t value = space == std::string::npos ? space : line.find_first_not_of(' ', space);
        const std::string key = line.substr(start, space - start);
        if (value == std::string::npos) {
            error = recipe.string() + ":" + std::to_string(number) + ": " + key + " has no value";
            return false;
        }
        // A key given twice keeps its last value.
        values[key] = line.substr(value);
    }
    // Moves one value out of the map. Erasing it is what lets the check for unknown keys work
    // afterwards.
    const auto take = [&](const std::string& key, std::string& into) {
        const auto it = values.find(key);
        if (it == values.end()) {
            error = recipe.string() + ": no " + key;
            return false;
        }
        into = it->second;
        values.erase(it);
        return true;
    };
    if (!take("name", texts.name) || !take("issue", texts.issue) ||
        !take("issue-word", texts.issue_word) || !take("motto", texts.motto))
        return false;
    // Whatever was not taken is unknown; the map is sorted, so the alphabetically first such key
    // is reported.
    if (!values.empty()) {
        error = recipe.string() + ": unknown key " + values.begin()->first;
        return false;
    }
    // Checked here because the drawing functions have no way to report a letter that cannot be
    // drawn.
    for (const std::string* text : {&texts.name, &texts.issue, &texts.issue_word, &texts.motto})
        if (const std::string missing = art::PenMissingLetter(*text); !missing.empty()) {
            error = recipe.string() + ": the magazine's hand has no letter \"" + missing + "\"";
            return false;
        }
    return true;
}

ThingsArt DrawThings(const FrameTexts& texts) {
    ThingsArt a;
    a.palette = MakeThingsPalette();
    // Button number 2i + 1, counted from 1, is the disabled look and lands at index 2i, with the
    // enabled one after it. The wide button must stay last in kButtonIcons, since the layout puts
    // both wide images after the twenty narrow ones.
    for (std::size_t i = 0; i < std::size(kButtonIcons); ++i) {
        a.buttons[2 * i] = DrawButton(a.palette, kButtonIcons[i], false);
        a.buttons[2 * i + 1] = DrawButton(a.palette, kButtonIcons[i], true);
    }
    a.bottom_strip = DrawBottomStrip(a.palette);
    a.top_strip = DrawTopStrip(a.palette, texts);
    a.pointers = {ArrowPointer(a.palette), PagePointer(a.palette, false), PagePointer(a.palette, true)};
    a.boxes = {BookmarkBox(a.palette, false), BookmarkBox(a.palette, true)};
    return a;
}

// The order of these loops is the file format: the offsets in the header file follow from it. The
// palette takes 256 * 3 = 768 bytes, and each narrow button 4 + 33 * 33 = 1093, so the wide ones
// start at 768 + 20 * 1093 = 22628.
std::vector<uint8_t> LayOutThings(const ThingsArt& a) {
    std::vector<uint8_t> out;
    out.reserve(kThingsSize);
    for (const art::Rgb6& c : a.palette.colours) out.insert(out.end(), {c.r, c.g, c.b});
    for (const Canvas& b : a.buttons) Append(out, b);
    Append(out, a.bottom_strip);
    Append(out, a.top_strip);
    for (const Canvas& p : a.pointers) Append(out, p);
    for (const Canvas& b : a.boxes) Append(out, b);
    return out;
}

bool MakeThings(const std::filesystem::path& recipe, std::vector<uint8_t>& things, std::string& error) {
    FrameTexts texts;
    if (!ReadThingsRecipe(recipe, texts, error)) return false;
    things = LayOutThings(DrawThings(texts));
    // Catches a canvas whose dimensions have changed. Only the total is compared, so the order of
    // the parts rests on LayOutThings alone.
    if (things.size() != kThingsSize) {
        error = "the interface bitmaps came out " + std::to_string(things.size()) + " bytes long";
        return false;
    }
    return true;
}
