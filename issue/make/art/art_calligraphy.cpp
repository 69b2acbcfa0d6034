/*
 * Writes a line of text as if with a broad-nibbed pen and returns it as a mask cropped to the ink.
 * PenLettering looks up the letters, sets them side by side on a grid, and has DrawPath and
 * DrawMark turn their strokes into calls of Sweep, which fills the area the nib passes over. Grid
 * units times the scale give sixteenths of a pixel, the unit of the drawing steps, so the work is
 * done in integers. PenMissingLetter uses the same letter tables to tell beforehand which
 * character cannot be written.
 */
#include "issue/make/art/art_calligraphy.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "machine/codepage.h"

namespace art {

namespace {

// A letter: its advance in grid units and its strokes, each "m x y" followed by "l x y" lines
// and "q cx cy x y" quadratic curves.
struct Glyph {
    char32_t c;
    // Distance to the next letter's origin before tracking is added; a stroke may reach past it,
    // as the hook of 'f' does.
    int advance;
    const char* path;
};

// Rows grow downwards: capitals stand between about 0 and 28, small letters start at 10, the
// baseline is 28 and descenders reach 37. A new letter has to keep to these rows, because
// PenLettering sizes its mask and places the accents by them.
constexpr Glyph kGlyphs[] = {
    {' ', 9, ""},
    {'.', 6, "m 2 26 l 3 27"},
    {',', 6, "m 3 26 q 4 30 1 33"},
    {'-', 12, "m 1 19 l 10 19"},
    {'\'', 6, "m 3 0 l 2 6"},
    {':', 6, "m 2 14 l 3 15 m 2 26 l 3 27"},
    {'!', 7, "m 3 0 l 3 19 m 3 26 l 4 27"},
    {'?', 17, "m 2 4 q 5 0 9 0 q 15 0 15 6 q 15 11 9 14 l 9 19 m 9 26 l 10 27"},
    {'0', 20, "m 10 0 q 2 0 2 14 q 2 28 10 28 q 18 28 18 14 q 18 0 10 0"},
    {'1', 16, "m 5 5 l 11 1 l 11 28"},
    {'2', 20, "m 3 5 q 6 0 10 0 q 17 0 17 7 q 17 13 3 28 l 18 28"},
    {'3', 20, "m 3 3 q 6 0 10 0 q 16 0 16 6 q 16 13 8 13 q 18 13 18 20 q 18 28 10 28 q 5 28 2 25"},
    {'4', 20, "m 14 28 l 14 1 l 2 20 l 19 20"},
    {'5', 20, "m 17 1 l 5 1 l 4 12 q 7 10 10 10 q 18 10 18 19 q 18 28 10 28 q 5 28 2 25"},
    {'6', 20, "m 16 2 q 13 0 10 0 q 2 0 2 16 q 2 28 10 28 q 18 28 18 20 q 18 12 10 12 q 5 12 3 16"},
    {'7', 19, "m 2 1 l 18 1 l 7 28"},
    {'8', 20, "m 10 0 q 3 0 3 7 q 3 13 10 14 q 18 15 18 21 q 18 28 10 28 q 2 28 2 21 q 2 15 10 14 "
              "q 17 13 17 7 q 17 0 10 0"},
    {'9', 20, "m 4 26 q 7 28 10 28 q 18 28 18 12 q 18 0 10 0 q 2 0 2 8 q 2 16 10 16 q 15 16 17 12"},
    {'A', 22, "m 1 28 l 11 0 l 21 28 m 5 18 l 17 18"},
    {'B', 20, "m 3 1 l 3 28 m 3 1 q 16 0 16 7 q 16 13 3 13 m 3 13 q 18 13 18 20 q 18 28 3 28"},
    {'C', 21, "m 19 4 q 16 0 12 0 q 2 0 2 14 q 2 28 12 28 q 17 28 20 24"},
    {'D', 22, "m 3 1 l 3 28 m 3 1 q 20 0 20 14 q 20 28 3 28"},
    {'E', 19, "m 3 1 l 3 28 m 3 1 l 17 1 m 3 14 l 14 14 m 3 28 l 18 28"},
    {'F', 18, "m 3 1 l 3 28 m 3 1 l 17 1 m 3 14 l 14 14"},
    {'G', 22, "m 19 4 q 16 0 12 0 q 2 0 2 14 q 2 28 12 28 q 18 28 19 23 l 19 16 m 13 16 l 20 16"},
    {'H', 21, "m 3 1 l 3 28 m 18 1 l 18 28 m 3 14 l 18 14"},
    {'I', 8, "m 4 1 l 4 28"},
    {'J', 15, "m 12 1 l 12 22 q 12 28 6 28 q 2 28 1 25"},
    {'K', 19, "m 3 1 l 3 28 m 17 1 l 3 16 m 8 12 l 18 28"},
    {'L', 18, "m 3 1 l 3 28 l 17 28"},
    {'M', 26, "m 2 28 l 4 1 l 13 24 l 22 1 l 24 28"},
    {'N', 22, "m 3 28 l 3 1 l 19 28 l 19 1"},
    {'O', 24, "m 12 0 q 2 0 2 14 q 2 28 12 28 q 22 28 22 14 q 22 0 12 0"},
    {'P', 18, "m 3 1 l 3 28 m 3 1 q 17 0 17 8 q 17 15 3 15"},
    {'Q', 24, "m 12 0 q 2 0 2 14 q 2 28 12 28 q 22 28 22 14 q 22 0 12 0 m 12 24 q 16 30 22 33"},
    {'R', 19, "m 3 1 l 3 28 m 3 1 q 17 0 17 8 q 17 15 3 15 m 9 15 l 18 28"},
    {'S', 19, "m 16 3 q 13 0 9 0 q 3 0 3 7 q 3 12 10 14 q 17 16 17 21 q 17 28 9 28 q 4 28 2 25"},
    {'T', 20, "m 0 2 q 9 0 20 1 m 10 1 l 10 28"},
    {'U', 22, "m 3 1 l 3 20 q 3 28 11 28 q 19 28 19 20 l 19 1"},
    {'V', 22, "m 1 1 l 11 28 l 21 1"},
    {'W', 28, "m 1 1 l 7 28 l 14 8 l 21 28 l 27 1"},
    {'X', 21, "m 2 1 l 19 28 m 19 1 l 2 28"},
    {'Y', 20, "m 1 1 l 10 14 l 19 1 m 10 14 l 10 28"},
    {'Z', 21, "m 2 1 l 18 1 l 2 28 l 19 28"},
    {'a', 18, "m 4 12 q 10 8 14 12 l 14 25 q 14 28 17 28 m 14 18 q 4 16 4 23 q 4 28 9 28 q 13 28 14 25"},
    {'b', 19, "m 2 1 q 4 0 5 2 l 5 28 m 5 15 q 8 10 11 10 q 17 10 17 19 q 17 28 11 28 q 7 28 5 26"},
    {'c', 17, "m 15 12 q 13 10 10 10 q 3 10 3 19 q 3 28 10 28 q 14 28 16 25"},
    {'d', 20, "m 13 2 q 15 0 16 2 l 16 25 q 16 28 19 28 m 16 13 q 13 10 10 10 q 3 10 3 19 q 3 28 10 28 "
              "q 14 28 16 25"},
    {'e', 18, "m 3 19 l 16 18 q 16 10 10 10 q 3 10 3 19 q 3 28 10 28 q 14 28 16 25"},
    {'f', 13, "m 14 3 q 12 0 9 0 q 6 0 6 5 l 6 28 m 2 11 l 12 11"},
    {'g', 19, "m 10 10 q 3 10 3 17 q 3 24 10 24 q 16 24 16 17 q 16 10 10 10 m 16 11 l 16 33 q 16 37 10 37 "
              "q 5 37 3 35"},
    {'h', 18, "m 2 1 q 4 0 5 2 l 5 28 m 5 14 q 8 10 11 10 q 14 10 14 14 l 14 25 q 14 28 17 28"},
    {'i', 10, "m 3 11 q 5 10 6 12 l 6 25 q 6 28 9 28 m 5 3 l 5 5"},
    {'j', 11, "m 5 11 q 7 10 8 12 l 8 33 q 8 37 3 37 m 7 3 l 7 5"},
    {'k', 16, "m 2 1 q 4 0 5 2 l 5 28 m 14 11 l 5 20 m 8 18 l 12 26 q 13 28 16 28"},
    {'l', 10, "m 3 1 q 5 0 6 2 l 6 25 q 6 28 9 28"},
    {'m', 26, "m 1 11 q 3 10 4 12 l 4 28 m 4 14 q 7 10 10 10 q 13 10 13 14 l 13 28 m 13 14 q 16 10 19 10 "
              "q 22 10 22 14 l 22 25 q 22 28 25 28"},
    {'n', 18, "m 1 11 q 3 10 4 12 l 4 28 m 4 14 q 7 10 11 10 q 14 10 14 14 l 14 25 q 14 28 17 28"},
    {'o', 19, "m 10 10 q 2 10 2 19 q 2 28 10 28 q 17 28 17 19 q 17 10 10 10"},
    {'p', 19, "m 1 11 q 3 10 4 12 l 4 37 m 4 15 q 7 10 11 10 q 17 10 17 19 q 17 28 11 28 q 7 28 4 25"},
    {'q', 19, "m 16 13 q 13 10 10 10 q 3 10 3 19 q 3 28 10 28 q 14 28 16 25 m 16 10 l 16 37"},
    {'r', 14, "m 2 11 q 4 10 5 12 l 5 28 m 5 15 q 8 10 14 11"},
    {'s', 17, "m 14 12 q 11 10 8 10 q 3 10 3 14 q 3 18 9 19 q 15 20 15 24 q 15 28 9 28 q 5 28 2 26"},
    {'t', 14, "m 5 4 l 5 25 q 5 28 9 28 q 11 28 13 26 m 1 11 l 12 11"},
    {'u', 19, "m 1 11 q 3 10 4 12 l 4 23 q 4 28 9 28 q 13 28 15 24 m 15 10 l 15 25 q 15 28 18 28"},
    {'v', 18, "m 1 10 q 3 10 4 12 l 9 28 l 15 12 q 16 10 18 10"},
    {'w', 25, "m 1 11 q 3 10 4 12 l 8 28 l 13 14 l 18 28 l 22 12 q 23 10 25 10"},
    {'x', 17, "m 2 10 l 15 28 m 15 10 l 2 28"},
    {'y', 17, "m 1 11 q 3 10 4 12 l 9 27 m 16 10 l 8 32 q 6 37 2 37"},
    {'z', 17, "m 2 11 l 15 11 l 2 27 l 16 27"},
};

enum class Mark { None, Acute, Dieresis, DoubleAcute };

// Accented letters: the base letter and the mark set over its middle.
struct Accented {
    char32_t c, base;
    Mark mark;
};

// Each base must have an entry of its own in kGlyphs: HasLetter accepts an accented letter without
// checking its base, and PenLettering would then leave the letter out.
constexpr Accented kAccented[] = {
    {U'á', 'a', Mark::Acute},       {U'é', 'e', Mark::Acute},       {U'í', 'i', Mark::Acute},
    {U'ó', 'o', Mark::Acute},       {U'ö', 'o', Mark::Dieresis},    {U'ő', 'o', Mark::DoubleAcute},
    {U'ú', 'u', Mark::Acute},       {U'ü', 'u', Mark::Dieresis},    {U'ű', 'u', Mark::DoubleAcute},
    {U'Á', 'A', Mark::Acute},       {U'É', 'E', Mark::Acute},       {U'Í', 'I', Mark::Acute},
    {U'Ó', 'O', Mark::Acute},       {U'Ö', 'O', Mark::Dieresis},    {U'Ő', 'O', Mark::DoubleAcute},
    {U'Ú', 'U', Mark::Acute},       {U'Ü', 'U', Mark::Dieresis},    {U'Ű', 'U', Mark::DoubleAcute},
};

// Null means that the character has no strokes of its own; for an accented letter the callers go
// on to kAccented.
const Glyph* FindGlyph(char32_t c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

struct P16 {
    int64_t x = 0, y = 0;  // sixteenths of a pixel
};

// Twice the signed area of the triangle o, a, b: positive when the turn from a to b is clockwise
// on the screen, where y grows downwards, and 0 when the three lie on one line. Sweep relies on
// this sign both to build the hull and to test pixels against it.
int64_t Cross(P16 o, P16 a, P16 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The pen: the nib's half length along its edge and half its thickness across it, both as
// vectors in sixteenths of a pixel.
struct Pen {
    P16 half_edge, half_thickness;
};

Pen MakePen(const PenStyle& style) {
    const int64_t s = style.scale, nib = style.nib;
    Pen pen;
    pen.half_edge = {44 * s * nib / 1600, -26 * s * nib / 1600};
    // A hairline stays at least half a pixel on either side, so thin strokes never break up.
    const int64_t across = std::max<int64_t>(6 * s / 16, 8);
    // 51 is about the length of (26, 44), so the division leaves a vector about `across` long; for
    // 8 it gives (4, 6) after truncation. The floor of 8 takes effect at scales below 22.
    pen.half_thickness = {26 * across / 51, 44 * across / 51};
    return pen;
}

// The sweep of the nib from a to b: the convex hull of the nib's corners at both ends.
void Sweep(Mask& mask, const Pen& pen, P16 a, P16 b) {
    // Four corners at either end. When a equals b the points come in pairs and the hull is the nib
    // itself, which is how a stroke's starting point is stamped.
    std::vector<P16> corners;
    for (P16 at : {a, b})
        for (int e : {-1, 1})
            for (int t : {-1, 1})
                corners.push_back({at.x + e * pen.half_edge.x + t * pen.half_thickness.x,
                                   at.y + e * pen.half_edge.y + t * pen.half_thickness.y});
    // The hull is built in two passes over the sorted points, so this order is required.
    std::sort(corners.begin(), corners.end(),
              [](P16 l, P16 r) { return l.x != r.x ? l.x < r.x : l.y < r.y; });
    std::vector<P16> hull(2 * corners.size());
    std::size_t k = 0;
    // First pass, from the leftmost corner to the rightmost. Dropping on 0 as well as on a wrong
    // turn removes duplicates and points in the middle of a side.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
        hull[k++] = corners[i];
    }
    // Second pass, back to the leftmost corner. `lower` keeps it from removing points of the first
    // pass, and it starts at the last corner but one because the last is already in the hull.
    for (std::size_t i = corners.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
        hull[k++] = corners[i];
    }
    // The second pass ends on the starting corner again, so the last entry is a repeat.
    hull.resize(k - 1);
    // Points that all fall on one line enclose no area, and nothing is drawn.
    if (hull.size() < 3) return;
    int64_t x1 = hull[0].x, x2 = x1, y1 = hull[0].y, y2 = y1;
    for (const P16& p : hull) {
        x1 = std::min(x1, p.x), x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
    }
    // The box is widened by a pixel because the division truncates, and cut to the mask, so ink
    // beyond the border is dropped.
    for (int64_t y = std::max<int64_t>(0, y1 / 16 - 1); y <= y2 / 16 + 1 && y < mask.height; ++y)
        for (int64_t x = std::max<int64_t>(0, x1 / 16 - 1); x <= x2 / 16 + 1 && x < mask.width; ++x) {
            // A pixel is tested at its centre: column 3 at 3 * 16 + 8 = 56.
            const P16 centre{16 * x + 8, 16 * y + 8};
            bool inside = true;
            for (std::size_t i = 0; i < hull.size() && inside; ++i)
                inside = Cross(hull[i], hull[(i + 1) % hull.size()], centre) >= 0;
            if (inside) mask.Set(static_cast<int>(x), static_cast<int>(y));
        }
}

// Draws a glyph's path with its grid origin at `origin` (sixteenths of a pixel).
void DrawPath(Mask& mask, const Pen& pen, const char* path, P16 origin, int scale) {
    std::vector<int> numbers;
    char op = 0;
    P16 at = origin;
    // At scale 32, grid column 10 lies 320 sixteenths, or 20 pixels, right of the origin.
    const auto point = [&](int gx, int gy) { return P16{origin.x + int64_t{gx} * scale, origin.y + int64_t{gy} * scale}; };
    // Carries out the command whose numbers have been gathered. Only the first point (for q, the
    // first two) is used, so a further line or curve needs its own letter in the path.
    const auto flush = [&] {
        if (op == 'm' && numbers.size() >= 2) {
            at = point(numbers[0], numbers[1]);
            Sweep(mask, pen, at, at);
        } else if (op == 'l' && numbers.size() >= 2) {
            const P16 to = point(numbers[0], numbers[1]);
            Sweep(mask, pen, at, to);
            at = to;
        } else if (op == 'q' && numbers.size() >= 4) {
            const P16 c = point(numbers[0], numbers[1]), to = point(numbers[2], numbers[3]);
            constexpr int kSteps = 12;
            P16 last = at;
            for (int i = 1; i <= kSteps; ++i) {
                // Quadratic curve in whole-number weights u * u, 2 * u * t and t * t, which add up
                // to 144. Halfway, at i = 6, they are 36, 72 and 36; at i = 12 the point is
                // exactly the curve's end, so the next stroke joins on.
                const int64_t u = kSteps - i, t = i, n2 = kSteps * kSteps;
                const P16 next{(at.x * u * u + 2 * c.x * u * t + to.x * t * t) / n2,
                               (at.y * u * u + 2 * c.y * u * t + to.y * t * t) / n2};
                Sweep(mask, pen, last, next);
                last = next;
            }
            at = to;
        }
        numbers.clear();
    };
    for (const char* s = path; *s;) {
        if (*s == 'm' || *s == 'l' || *s == 'q') {
            // Numbers follow their letter, so a command is complete when the next letter arrives.
            flush();
            op = *s++;
        } else if (*s == '-' || (*s >= '0' && *s <= '9')) {
            char* end = nullptr;
            numbers.push_back(static_cast<int>(std::strtol(s, &end, 10)));
            s = end;
        } else {
            ++s;
        }
    }
    // No letter follows the last command, so it has to be carried out here.
    flush();
}

// `centre` and `top` are grid units. For é the letter e is 18 wide, so centre is 9 and top is 2,
// and the acute runs from (12, 2) down to (8, 7), above the small letters' top at 10.
void DrawMark(Mask& mask, const Pen& pen, Mark mark, int centre, int top, P16 origin, int scale) {
    const auto stroke = [&](int x1, int y1, int x2, int y2) {
        const P16 a{origin.x + int64_t{centre + x1} * scale, origin.y + int64_t{top + y1} * scale};
        const P16 b{origin.x + int64_t{centre + x2} * scale, origin.y + int64_t{top + y2} * scale};
        Sweep(mask, pen, a, b);
    };
    switch (mark) {
        case Mark::Acute: stroke(3, 0, -1, 5); break;
        case Mark::DoubleAcute:
            stroke(0, 0, -3, 5);
            stroke(5, 0, 2, 5);
            break;
        case Mark::Dieresis:
            stroke(-4, 2, -3, 3);
            stroke(3, 2, 4, 3);
            break;
        case Mark::None: break;
    }
}

bool HasLetter(char32_t c) {
    if (FindGlyph(c)) return true;
    for (const Accented& a : kAccented)
        if (a.c == c) return true;
    return false;
}

}  // namespace

// Gives the bytes of the first character without strokes, or an empty string when the whole text
// can be written. Malformed input yields at least one byte, so it is not mistaken for success.
std::string PenMissingLetter(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const std::optional<char32_t> c = NextUtf8(utf8, pos);
        if (!c || !HasLetter(*c)) return std::string(utf8.substr(start, std::max<std::size_t>(pos - start, 1)));
    }
    return {};
}

// Works in three steps: place the letters, draw them on a mask with room to spare, then copy the
// inked part with `pad` empty pixels on all four sides. `baseline` may be null.
Mask PenLettering(std::string_view utf8, const PenStyle& style, int pad, int* baseline) {
    struct Placed {
        const Glyph* glyph;
        Mark mark;
        int x;  // grid units
    };
    std::vector<Placed> placed;
    int x = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::optional<char32_t> c = NextUtf8(utf8, pos);
        // Malformed UTF-8 ends the text here; what came before it is still drawn.
        if (!c) break;
        Placed p{FindGlyph(*c), Mark::None, x};
        for (const Accented& a : kAccented)
            if (a.c == *c) p = {FindGlyph(a.base), a.mark, x};
        // A character without strokes is left out and takes no room.
        if (!p.glyph) continue;
        placed.push_back(p);
        // With tracking 1, the o of "To" starts at 20 + 1 = 21. The tracking after the last letter
        // disappears in the crop.
        x += p.glyph->advance + style.tracking;
    }
    // Room for the nib, the accents over the capitals and the descenders.
    const int margin = 8, above = 12, grid_height = 38;
    const int scale = std::max(style.scale, 1);
    // "To" with tracking 1 ends at x = 41, so at scale 32 the mask is (41 + 16) * 2 + 2 = 116 wide
    // and 58 * 2 + 2 = 118 high.
    const int width = (x + 2 * margin) * scale / 16 + 2, height = (grid_height + above + margin) * scale / 16 + 2;
    // Strongly negative tracking can bring the width below 1.
    Mask ink(std::max(width, 1), std::max(height, 1));
    const Pen pen = MakePen(style);
    for (const Placed& p : placed) {
        const P16 origin{int64_t{p.x + margin} * scale, int64_t{above} * scale};
        DrawPath(ink, pen, p.glyph->path, origin, scale);
        // The glyph is the base letter, so É is tested as E and gets its mark at the height for
        // capitals.
        const bool capital = p.glyph->c >= 'A' && p.glyph->c <= 'Z';
        DrawMark(ink, pen, p.mark, p.glyph->advance / 2, capital ? -8 : 2, origin, scale);
    }
    // The bounds start inside out, so x2 is still -1 when no pixel is inked.
    int x1 = ink.width, x2 = -1, y1 = ink.height, y2 = -1;
    for (int yy = 0; yy < ink.height; ++yy)
        for (int xx = 0; xx < ink.width; ++xx)
            if (ink.Get(xx, yy)) {
                x1 = std::min(x1, xx), x2 = std::max(x2, xx);
                y1 = std::min(y1, yy), y2 = std::max(y2, yy);
            }
    // An empty text or one of spaces gives a blank mask with a single pixel inside the padding.
    if (x2 < 0) {
        if (baseline) *baseline = pad;
        return Mask(1 + 2 * pad, 1 + 2 * pad);
    }
    // Grid row 28 as a row of the returned mask: at scale 32 it is row 80 of `ink`, and with the
    // topmost ink at row 20 and a pad of 4 the result is 64.
    if (baseline) *baseline = (above + 28) * scale / 16 - y1 + pad;
    Mask out(x2 - x1 + 1 + 2 * pad, y2 - y1 + 1 + 2 * pad);
    for (int yy = y1; yy <= y2; ++yy)
        for (int xx = x1; xx <= x2; ++xx)
            if (ink.Get(xx, yy)) out.Set(xx - x1 + pad, yy - y1 + pad);
    return out;
}

}  // namespace art
