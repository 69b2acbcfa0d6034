/*
 * Paints shaded shapes, shadows, light and tiny lettering into pictures made of palette indexes. A
 * ramp is added to the picture's palette first; masks of the picture's size then say where to
 * paint, and levels say how far along the ramp each pixel lies. The blending functions add no
 * colours: they work out the colour they want in RGB and pick an entry the palette already has, so
 * the palette should be filled before they are called. Scatter and dithering depend on the pixel's
 * position rather than on a running random state.
 */
#include "issue/make/pictures/article_paint.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace art {

namespace {

// Signed components, so that differences and sums outside 0 to 255 can be held until Join clamps
// them.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Unpacks 0xRRGGBB; Join is the way back.
Rgb Split(uint32_t rgb) {
    return {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF)};
}

// Clamps each component on its own, so callers may pass sums that overshoot or fall below zero.
uint32_t Join(Rgb c) {
    return static_cast<uint32_t>(std::clamp(c.r, 0, 255)) << 16 | static_cast<uint32_t>(std::clamp(c.g, 0, 255)) << 8 |
           static_cast<uint32_t>(std::clamp(c.b, 0, 255));
}

// The DAC keeps six bits of each component: a colour is stored as it will be shown.
int SixBits(int v) {
    // Adding 2 rounds to the nearest step; 255 would give 64, hence the clamp to 63. The next line
    // spreads the result over the full range again: 63 becomes 252 + 3 = 255, and 128 becomes 32
    // and then 130.
    const int six = std::clamp((v + 2) / 4, 0, 63);
    return six * 4 + six / 16;
}

// Distance as the eye weighs it, roughly: green counts most, blue least.
int Far(Rgb a, Rgb b) {
    // A squared distance, good for comparing; a limit on it has to be squared too, as in Mix.
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

Rgb RgbOf(const PixelPicture& p, uint8_t i) {
    return {p.palette[i * 3], p.palette[i * 3 + 1], p.palette[i * 3 + 2]};
}

// Goes weight/of of the way from a to b. Multiplying before dividing keeps the precision: from 10
// to 20 with weight 4 of 16 gives 10 + 40 / 16 = 12.
Rgb Lerp(Rgb a, Rgb b, int weight, int of) {
    return {a.r + (b.r - a.r) * weight / of, a.g + (b.g - a.g) * weight / of, a.b + (b.b - a.b) * weight / of};
}

}  // namespace

// Puts per_key steps between neighbouring keys and the last key once, so three keys with four
// steps make 2 * 4 + 1 = 9 entries. The ramp returned may have a smaller per_key than was asked
// for; Shade and Diffuse read it from the ramp, so levels keep their meaning.
Ramp AddFineRamp(PixelPicture& picture, int per_key, std::initializer_list<uint32_t> keys) {
    const std::vector<uint32_t> k(keys);
    // The steps between two keys, as the DAC shows them.
    const auto steps_for = [&](int between) {
        std::vector<uint32_t> out;
        for (std::size_t i = 0; i < k.size(); ++i)
            for (int t = 0; t < (i + 1 < k.size() ? between : 1); ++t) {
                const Rgb c = i + 1 < k.size() ? Lerp(Split(k[i]), Split(k[i + 1]), t, between) : Split(k[i]);
                out.push_back(Join({SixBits(c.r), SixBits(c.g), SixBits(c.b)}));
            }
        return out;
    };
    // Keys too close for that many steps get fewer: no two neighbours the screen shows alike.
    Ramp ramp;
    ramp.per_key = std::max(per_key, 1);
    std::vector<uint32_t> entries = steps_for(ramp.per_key);
    // Compares colours after rounding to six bits. Black to 0x080808 with four steps rounds to two
    // equal neighbours, and so does three; two steps give 0, 4 and 8, which differ. At one step
    // the loop stops even if two keys are equal.
    while (ramp.per_key > 1 && std::adjacent_find(entries.begin(), entries.end()) != entries.end())
        entries = steps_for(--ramp.per_key);
    // Read before the colours are added, as this is where the first one goes; the ramp counts on
    // its entries lying in a row from here.
    ramp.fine.first = static_cast<uint8_t>(std::min(picture.colours, 255));
    for (uint32_t c : entries) picture.AddColour(c);
    // At least one step, so that the clamps in Shade and Diffuse keep a valid range even for an
    // empty key list.
    ramp.fine.steps = static_cast<uint8_t>(std::max<std::size_t>(entries.size(), 1));
    return ramp;
}

// A level counts kLevel units from one key to the next. What is left over after the whole fine
// steps is the chance of taking the next step, decided by a threshold from the pixel's position.
// At the top the remainder is 0, so the index cannot run past the last step.
uint8_t Shade(Ramp ramp, int level, int x, int y) {
    const int fine = std::clamp(level * ramp.per_key, 0, (ramp.fine.steps - 1) * kLevel);
    const int threshold = static_cast<int>(Hash(x, y, 0x5EEDu) % kLevel);
    return ramp.fine[fine / kLevel + (fine % kLevel > threshold ? 1 : 0)];
}

// Spreads each pixel's rounding error to its neighbours, row by row. `levels` holds one value per
// pixel, in rows as wide as the picture, and sixteen units make one key: with per_key 4, level 16
// is 16 * 4 * 16 = 1024, or four fine steps.
void Diffuse(PixelPicture& picture, const Mask& mask, Ramp ramp, const std::vector<int>& levels) {
    const int w = picture.width, h = std::min(picture.height, mask.height);
    const int top = (ramp.fine.steps - 1) * 256;
    // Errors in 1/256 of a fine step for this row and the next, one pixel of margin each side.
    std::vector<int> here(static_cast<std::size_t>(w) + 2, 0), next(here.size(), 0);
    for (int y = 0; y < h; ++y) {
        std::fill(next.begin(), next.end(), 0);
        // Every other row runs backwards, so the errors do not all drift to one side.
        const bool forward = y % 2 == 0;
        const int dir = forward ? 1 : -1;
        for (int i = 0; i < w; ++i) {
            const int x = forward ? i : w - 1 - i;
            if (!mask.Get(x, y)) continue;
            const int want = std::clamp(levels[static_cast<std::size_t>(y) * w + x] * ramp.per_key * 16, 0, top);
            // Pixel x has its error at x + 1; the margin takes what would fall beside the picture.
            const int v = want + here[x + 1];
            // A little scatter in the threshold keeps flat levels from settling into a lattice.
            const int jitter = static_cast<int>(Hash(x, y, 0xD17Fu) % 97) - 48;
            // With per_key 1, level 8 wants 128, halfway between two steps, and the jitter
            // decides. If step 1 is taken the error is -128, the next pixel gets -56 and wants 72,
            // and that rounds to step 0 with any jitter.
            const int step = std::clamp((v + 128 + jitter) / 256, 0, ramp.fine.steps - 1);
            picture.Set(x, y, ramp.fine[step]);
            // At the ends of the ramp the step is clamped and the error could pile up, so it is
            // limited.
            const int e = std::clamp(v - step * 256, -200, 200);
            // The shares are 7, 3, 5 and 1 sixteenths. Those that would land outside the mask are
            // dropped, so a shape's edge is not influenced from beyond it.
            if (mask.Get(x + dir, y)) here[x + 1 + dir] += e * 7 / 16;
            if (mask.Get(x - dir, y + 1)) next[x + 1 - dir] += e * 3 / 16;
            if (mask.Get(x, y + 1)) next[x + 1] += e * 5 / 16;
            if (mask.Get(x + dir, y + 1)) next[x + 1 + dir] += e / 16;
        }
        std::swap(here, next);
    }
}

// The mask makers here use the picture's own size, so mask and picture share their coordinates.
Mask Everything(const PixelPicture& picture) {
    Mask m(picture.width, picture.height);
    std::fill(m.bits.begin(), m.bits.end(), 1);
    return m;
}

Mask Box(const PixelPicture& picture, int x1, int y1, int x2, int y2) {
    Mask m(picture.width, picture.height);
    FillBox(m, x1, y1, x2, y2);
    return m;
}

Mask Disc(const PixelPicture& picture, int cx, int cy, int rx, int ry) {
    Mask m(picture.width, picture.height);
    FillDisc(m, cx, cy, rx, ry);
    return m;
}

Mask Polygon(const PixelPicture& picture, std::initializer_list<XY> corners) {
    Mask m(picture.width, picture.height);
    const std::vector<XY> c(corners);
    FillPolygon(m, c);
    return m;
}

// Looks through the used entries only. The first of two equally near colours wins, and a picture
// without colours gives 0.
uint8_t Nearest(const PixelPicture& picture, uint32_t rgb) {
    const Rgb want = Split(rgb);
    int best = 0, best_far = -1;
    for (int i = 0; i < picture.colours; ++i) {
        const int f = Far(RgbOf(picture, static_cast<uint8_t>(i)), want);
        if (best_far < 0 || f < best_far) {
            best = i;
            best_far = f;
        }
    }
    return static_cast<uint8_t>(best);
}

uint32_t ColourOf(const PixelPicture& picture, uint8_t index) { return Join(RgbOf(picture, index)); }

// The weight counts sixteenths towards b. When the palette has nothing suitable the answer is a,
// so the order of the two matters: a should be the colour to keep.
uint8_t Mix(const PixelPicture& picture, uint8_t a, uint8_t b, int weight) {
    if (a == b) return a;
    const Rgb ca = RgbOf(picture, a), cb = RgbOf(picture, b);
    const Rgb want = Lerp(ca, cb, weight, 16);
    const uint8_t c = Nearest(picture, Join(want));
    // Only a colour that really lies between the two: close to the mix, far from both ends.
    const Rgb cc = RgbOf(picture, c);
    // Distances are squared, so the factor 9 allows an error of a third of the way from a to b.
    // Between black and grey 96 the middle is 48, and a grey up to 80 passes while 84 does not.
    if (c == a || c == b || 9 * Far(cc, want) > Far(ca, cb)) return a;
    return c;
}

// Smooths the stairs along a shape's outline by recolouring pixels just outside it, never the
// shape itself. Results go to a copy, so a softened pixel does not feed into the next one.
void SoftenEdges(PixelPicture& picture, const Mask& shape) {
    std::vector<uint8_t> out = picture.pixels;
    static constexpr int kDx[4] = {1, 0, -1, 0}, kDy[4] = {0, 1, 0, -1};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (shape.Get(x, y)) continue;
            bool in[4];
            int count = 0;
            for (int d = 0; d < 4; ++d) {
                // The directions go round as right, down, left and up, so d and d + 1 are at right
                // angles. A straight edge has one neighbour inside and stays sharp.
                in[d] = picture.Inside(x + kDx[d], y + kDy[d]) && shape.Get(x + kDx[d], y + kDy[d]);
                count += in[d];
            }
            // An inner corner: two neighbours at right angles inside the shape.
            int corner = -1;
            for (int d = 0; d < 4 && corner < 0; ++d)
                if (in[d] && in[(d + 1) % 4]) corner = d;
            if (corner < 0) continue;
            const int d2 = (corner + 1) % 4;
            const uint8_t a = picture.Get(x + kDx[corner], y + kDy[corner]);
            const uint8_t b = picture.Get(x + kDx[d2], y + kDy[d2]);
            // First the two neighbours are blended half and half, then the pixel moves towards
            // that, further when three or four sides touch the shape. Mix falls back to its first
            // colour, so a pixel without a fitting blend keeps its own.
            const uint8_t inner = Mix(picture, a, b, 8);
            out[static_cast<std::size_t>(y) * picture.width + x] =
                Mix(picture, picture.Get(x, y), inner, count >= 3 ? 11 : 8);
        }
    picture.pixels = std::move(out);
}

// Darkens the masked pixels by depth sixteenths, and those at the mask's rim by half as much for a
// soft border. With depth 6 a component of 200 becomes 200 * 10 / 16 = 125 inside and 200 * 13 /
// 16 = 162 at the rim, before the nearest palette colour is taken.
void CastShadow(PixelPicture& picture, const Mask& mask, int depth) {
    std::vector<uint8_t> out = picture.pixels;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (!mask.Get(x, y)) continue;
            const bool rim = !mask.Get(x - 1, y) || !mask.Get(x + 1, y) || !mask.Get(x, y - 1) || !mask.Get(x, y + 1);
            const Rgb c = RgbOf(picture, picture.Get(x, y));
            const int keep = 16 - (rim ? depth / 2 : depth);
            out[static_cast<std::size_t>(y) * picture.width + x] =
                Nearest(picture, Join({c.r * keep / 16, c.g * keep / 16, c.b * keep / 16}));
        }
    picture.pixels = std::move(out);
}

}  // namespace art

namespace art {

// The first and last column of the shape in each row; gaps between them are ignored. An empty row
// keeps left = width and right = -1, which Across recognises by left > right.
Spans RowSpans(const Mask& shape) {
    Spans s{std::vector<int>(static_cast<std::size_t>(shape.height), shape.width),
            std::vector<int>(static_cast<std::size_t>(shape.height), -1)};
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x)
            if (shape.Get(x, y)) {
                s.left[y] = std::min(s.left[y], x);
                s.right[y] = std::max(s.right[y], x);
            }
    return s;
}

// Tells where x lies across its row, from -16 at the left edge to 16 at the right: with edges 10
// and 42, x = 26 gives 16 * 32 / 32 - 16 = 0. Rows that are empty or outside give 0, and so does a
// row one pixel wide, which would otherwise divide by zero.
int Across(const Spans& spans, int x, int y) {
    if (y < 0 || y >= static_cast<int>(spans.left.size()) || spans.left[y] > spans.right[y]) return 0;
    const int l = spans.left[y], r = spans.right[y];
    return r == l ? 0 : std::clamp((x - l) * 32 / (r - l) - 16, -16, 16);
}

}  // namespace art

namespace art {

// Adds strength/256 of the light to the colour. At strength 128 a full component adds 127, so 100
// becomes 227, while 200 is cut off at 255.
uint8_t Lit(const PixelPicture& picture, uint8_t colour, uint32_t light, int strength) {
    const Rgb c = RgbOf(picture, colour), l = Split(light);
    return Nearest(picture, Join({c.r + l.r * strength / 256, c.g + l.g * strength / 256, c.b + l.b * strength / 256}));
}

}  // namespace art

namespace art {

// A fixed number from 0 to 15 for each position, so repainting gives the same grain.
int Scatter(int x, int y) { return static_cast<int>(Hash(x, y, 0x5CA7u) % 16); }

}  // namespace art

namespace art {

// Three patterns, each lying inside the one before, are stamped from the outside in, so the order
// must stay. The point (x, y) is just below the middle of the flame's foot, and the tip reaches up
// to y - 6.
void Flame(PixelPicture& picture, int x, int y, Ramp flame) {
    Stamp(picture, {"..#..", ".###.", ".###.", "#####", ".###."}, x - 2, y - 5, flame[0]);
    Stamp(picture, {".....", "..#..", "..#..", ".###.", "..#.."}, x - 2, y - 5, flame[1]);
    Stamp(picture, {".....", ".....", "..#..", "..#..", "....."}, x - 2, y - 5, flame[2]);
    picture.Set(x, y - 6, flame[0]);
}

}  // namespace art

namespace art {

namespace {

// The capitals' shapes, three pixels wide and five high.
const char* const* TinyGlyph(char c) {
    // Static, because the caller gets a pointer to the five rows and reads them after the return.
    static constexpr const char* kLetters[26][5] = {
        {".#.", "#.#", "###", "#.#", "#.#"}, {"##.", "#.#", "##.", "#.#", "##."}, {".##", "#..", "#..", "#..", ".##"},
        {"##.", "#.#", "#.#", "#.#", "##."}, {"###", "#..", "##.", "#..", "###"}, {"###", "#..", "##.", "#..", "#.."},
        {".##", "#..", "#.#", "#.#", ".##"}, {"#.#", "#.#", "###", "#.#", "#.#"}, {"###", ".#.", ".#.", ".#.", "###"},
        {"..#", "..#", "..#", "#.#", ".#."}, {"#.#", "#.#", "##.", "#.#", "#.#"}, {"#..", "#..", "#..", "#..", "###"},
        {"#.#", "###", "###", "#.#", "#.#"}, {"##.", "#.#", "#.#", "#.#", "#.#"}, {".#.", "#.#", "#.#", "#.#", ".#."},
        {"##.", "#.#", "##.", "#..", "#.."}, {".#.", "#.#", "#.#", "##.", ".##"}, {"##.", "#.#", "##.", "#.#", "#.#"},
        {".##", "#..", ".#.", "..#", "##."}, {"###", ".#.", ".#.", ".#.", ".#."}, {"#.#", "#.#", "#.#", "#.#", "###"},
        {"#.#", "#.#", "#.#", "#.#", ".#."}, {"#.#", "#.#", "###", "###", "#.#"}, {"#.#", "#.#", ".#.", "#.#", "#.#"},
        {"#.#", "#.#", ".#.", ".#.", ".#."}, {"###", "..#", ".#.", "#..", "###"}};
    static constexpr const char* kDigits[10][5] = {
        {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"##.", "..#", ".#.", "#..", "###"},
        {"##.", "..#", ".#.", "..#", "##."}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "##.", "..#", "##."},
        {".##", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
        {"###", "#.#", "###", "..#", "##."}};
    static constexpr const char* kStop[5] = {"...", "...", "...", "...", ".#."};
    if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    if (c == '.') return kStop;
    // Spaces, small letters and other characters have no shape; Print leaves their cell blank.
    return nullptr;
}

}  // namespace

// Hungarian capitals take their accents in the row above: one dot for the acute, two for the
// umlaut, two close together for the long umlaut.
void Print(PixelPicture& p, std::string_view text, int x, int y, uint8_t colour, int rise) {
    const int x0 = x, y0 = y;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The rise is in tenths of a pixel per character: with 5, the character at position 4 sits
        // 4 * 5 / 10 = 2 rows higher. It is reckoned from the start each time, so rounding does
        // not add up.
        y = y0 - (x - x0) / 4 * rise / 10;
        char c = text[i];
        const char* accent = "";
        // These letters take two bytes in UTF-8, and 0xC3 or 0xC5 is the first. The length check
        // keeps a lone lead byte at the end from reading past the text.
        if ((c == '\xC3' || c == '\xC5') && i + 1 < text.size()) {
            static constexpr struct {
                char lead, trail, base;
                const char* accent;
            } kAccented[] = {{'\xC3', '\x81', 'A', "..#"}, {'\xC3', '\x89', 'E', "..#"}, {'\xC3', '\x8D', 'I', "..#"},
                             {'\xC3', '\x93', 'O', "..#"}, {'\xC3', '\x96', 'O', "#.#"}, {'\xC3', '\x9A', 'U', "..#"},
                             {'\xC3', '\x9C', 'U', "#.#"}, {'\xC5', '\x90', 'O', ".##"}, {'\xC5', '\xB0', 'U', ".##"}};
            for (const auto& a : kAccented)
                if (a.lead == c && a.trail == text[i + 1]) {
                    c = a.base;
                    accent = a.accent;
                }
            // Skips the second byte even if the letter is not in the table, so an unknown one
            // takes one blank cell and not two.
            ++i;
        }
        if (const char* const* glyph = TinyGlyph(c))
            for (int row = 0; row < 5; ++row)
                for (int column = 0; column < 3; ++column)
                    if (glyph[row][column] == '#') p.Set(x + column, y + row, colour);
        // The accent lies at y - 1, so a line of text needs a free row above it.
        for (int column = 0; accent[column]; ++column)
            if (accent[column] == '#') p.Set(x + column, y - 1, colour);
        x += 4;
    }
}

}  // namespace art
