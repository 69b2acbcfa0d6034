/*
 * Draws shapes into masks, paints masks and rectangles into a paletted picture, and supplies the
 * dithering, noise and random numbers that give them texture. A scene adds its colours to a
 * PixelPicture, gets back palette indices or Tones ramps, paints with those, and ToIndexed copies
 * out the result. Shapes, noise and square roots use integer arithmetic throughout, so the same
 * input and seed give the same pixels.
 */
#include "issue/make/pictures/pixel_canvas.h"

#include <algorithm>
#include <cstdlib>

namespace art {

// Steps outside the ramp stick to its ends: with first 10 and 4 steps, step 7 gives colour 13 and
// step -2 gives colour 10.
uint8_t Tones::operator[](int step) const {
    return static_cast<uint8_t>(first + std::clamp(step, 0, steps - 1));
}

// Every pixel starts as first_colour, which is also the index the first AddColour call fills, so
// the first colour added becomes the background.
PixelPicture::PixelPicture(int w, int h, int first_colour)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, static_cast<uint8_t>(first_colour)),
      colours(first_colour) {}

uint8_t PixelPicture::AddColour(uint32_t rgb) {
    // A full palette raises the flag and returns a valid index, so the painter can carry on and
    // PaintScene rejects the picture afterwards.
    if (colours >= 256) {
        overflow = true;
        return 255;
    }
    palette[colours * 3] = static_cast<uint8_t>(rgb >> 16);
    palette[colours * 3 + 1] = static_cast<uint8_t>(rgb >> 8);
    palette[colours * 3 + 2] = static_cast<uint8_t>(rgb);
    return static_cast<uint8_t>(colours++);
}

Tones PixelPicture::AddRamp(std::initializer_list<uint32_t> rgb) {
    Tones ramp;
    // Taken before the colours are added, since a ramp is a run of consecutive indices from here.
    // The minimum keeps a full palette's 256 from wrapping to 0 in a byte.
    ramp.first = static_cast<uint8_t>(std::min(colours, 255));
    // At least one step, because an empty ramp would give the clamp in Tones an upper bound below
    // its lower one.
    ramp.steps = static_cast<uint8_t>(std::max<std::size_t>(1, rgb.size()));
    for (uint32_t c : rgb) AddColour(c);
    return ramp;
}

// Dither thresholds 0 to 15, each once in a 4 by 4 tile. Masking with 3 also repeats the tile over
// negative coordinates, where -1 maps to 3.
int Bayer(int x, int y) {
    static constexpr int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return kMatrix[y & 3][x & 3];
}

uint8_t Shade(Tones ramp, int level, int x, int y) {
    // The upper bound is an exact multiple of kLevel, so the top tone has no remainder and never
    // mixes with a step beyond the ramp.
    level = std::clamp(level, 0, (ramp.steps - 1) * kLevel);
    const int step = level / kLevel;
    // The remainder decides how many pixels of the tile take the next tone: a remainder of 3
    // exceeds thresholds 0, 1 and 2, so 3 pixels in 16 do.
    return ramp[step + (level % kLevel > Bayer(x, y) ? 1 : 0)];
}

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero: -1 over 4 gives -1, not
// 0. Noise cells and polygon edges left of the origin depend on this.
int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

}  // namespace

// Even-odd scanline fill with corners on pixel boundaries: a box with corners at x 2 and 5 covers
// columns 2 to 4. Fewer than three corners draw nothing.
void FillPolygon(Mask& mask, std::span<const XY> corners) {
    if (corners.size() < 3) return;
    int top = corners[0].y, bottom = corners[0].y;
    for (const XY& p : corners) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    struct Crossing {
        int64_t n, d;  // x - 1/2 = n / d, d > 0
    };
    std::vector<Crossing> crossings;
    for (int y = std::max(0, top); y < std::min(bottom, mask.height); ++y) {
        crossings.clear();
        const int64_t centre2 = 2 * int64_t{y} + 1;  // the row's centre, doubled
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const XY a = corners[i], b = corners[(i + 1) % corners.size()];
            if (a.y == b.y) continue;
            // The span is half open, so a corner shared by two edges is never counted twice and
            // crossings come in pairs. Doubling the coordinates keeps the half-pixel row centre an
            // integer.
            const bool spans = a.y < b.y ? 2 * a.y <= centre2 && centre2 < 2 * b.y
                                         : 2 * b.y <= centre2 && centre2 < 2 * a.y;
            if (!spans) continue;
            // a.x - 1/2 + (centre - a.y) (b.x - a.x) / (b.y - a.y)
            int64_t d = 2 * int64_t{b.y - a.y};
            int64_t n = (2 * int64_t{a.x} - 1) * (b.y - a.y) + (centre2 - 2 * a.y) * (b.x - a.x);
            if (d < 0) {
                d = -d;
                n = -n;
            }
            crossings.push_back({n, d});
        }
        // Both denominators are positive, so cross-multiplying compares the fractions exactly
        // without dividing.
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.n * r.d < r.n * l.d; });
        // A pixel whose centre lies on an edge counts as inside on either side, so a shape and
        // its mirror image cover mirrored pixels.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Negating around FloorDiv rounds up. For a vertical edge at x 2, n / d is 1.5 and the
            // first pixel is 2; for one at x 5 it is 4.5 and the last pixel is 4.
            const int64_t first = -FloorDiv(-crossings[i].n, crossings[i].d);
            const int64_t last = FloorDiv(crossings[i + 1].n, crossings[i + 1].d);
            for (int64_t x = std::max<int64_t>(0, first); x <= std::min<int64_t>(last, mask.width - 1); ++x)
                mask.Set(static_cast<int>(x), y);
        }
    }
}

// Both corners are included and may come in either order, so x 2 to 4 covers three columns.
void FillBox(Mask& mask, int x1, int y1, int x2, int y2) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) mask.Set(x, y);
}

void FillDisc(Mask& mask, int cx, int cy, int rx, int ry) {
    // With a zero radius the ellipse degenerates to a line along the other axis, or to a single
    // pixel.
    if (rx <= 0 || ry <= 0) {
        DrawLine(mask, {cx - std::max(rx, 0), cy - std::max(ry, 0)}, {cx + std::max(rx, 0), cy + std::max(ry, 0)});
        return;
    }
    const int64_t rx2 = int64_t{rx} * rx, ry2 = int64_t{ry} * ry;
    // The extra term widens the edge by about half a pixel. For a circle the test becomes dx² +
    // dy² <= r² + r: at radius 2 the limit is 6, so (2,1) is in and (2,2) is out.
    const int64_t limit = rx2 * ry2 + int64_t{rx} * ry * std::min(rx, ry);
    for (int dy = -ry; dy <= ry; ++dy)
        for (int dx = -rx; dx <= rx; ++dx)
            if (dx * dx * ry2 + dy * dy * rx2 <= limit) mask.Set(cx + dx, cy + dy);
}

namespace {

// Bresenham's line, plotting both ends; equal ends plot once. Both tests use the same e2, so one
// step may move diagonally. From (0,0) to (3,1) it visits (1,0) and (2,1) on the way.
template <typename Plot>
void Walk(XY a, XY b, Plot plot) {
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int error = dx + dy;
    for (XY p = a;;) {
        plot(p);
        if (p.x == b.x && p.y == b.y) return;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            p.y += sy;
        }
    }
}

}  // namespace

void DrawLine(Mask& mask, XY a, XY b) {
    Walk(a, b, [&](XY p) { mask.Set(p.x, p.y); });
}

void DrawThick(Mask& mask, XY a, XY b, int width) {
    if (width <= 1) return DrawLine(mask, a, b);
    Mask pen(width, width);
    const int r = width / 2;
    // An even pen is centred between pixels: its disc is sampled on the doubled grid.
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x) {
            // Offsets from the pen's centre in half pixels. At width 5 a corner gives 16 + 16 = 32
            // against a limit of 30 and is dropped; pens up to width 4 stay full squares.
            const int dx = 2 * x + 1 - width, dy = 2 * y + 1 - width;
            if (dx * dx + dy * dy <= width * width + width) pen.Set(x, y);
        }
    Walk(a, b, [&](XY p) {
        for (int y = 0; y < width; ++y)
            for (int x = 0; x < width; ++x)
                if (pen.Get(x, y)) mask.Set(p.x - r + x, p.y - r + y);
    });
}

// Neighbours are read from the original mask, not from out, so the shape grows by exactly one
// pixel, without diagonals.
Mask Grown4(const Mask& mask) {
    Mask out = mask;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.Get(x - 1, y) || mask.Get(x + 1, y) || mask.Get(x, y - 1) || mask.Get(x, y + 1)) out.Set(x, y);
    return out;
}

Mask Rim(const Mask& mask) { return Without(Grown4(mask), mask); }

void PaintMask(PixelPicture& picture, const Mask& mask, uint8_t colour) {
    PaintMaskWith(picture, mask, [colour](int, int) { return colour; });
}

void FillRect(PixelPicture& picture, int x1, int y1, int x2, int y2, uint8_t colour) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) picture.Set(x, y, colour);
}

// Only '#' paints; any other character leaves the picture as it was. Rows may differ in length.
void Stamp(PixelPicture& picture, std::initializer_list<const char*> rows, int x, int y, uint8_t colour) {
    int row = 0;
    for (const char* line : rows) {
        for (int column = 0; line[column]; ++column)
            if (line[column] == '#') picture.Set(x + column, y + row, colour);
        ++row;
    }
}

// Mixes position and seed into 32 bits. The unsigned casts make negative coordinates and
// overflowing products wrap in a defined way.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Value noise from 0 to 255: hashes at the four corners of the cell are blended with smooth
// weights, so neighbouring cells meet without a seam. A cell below 1 counts as 1.
int Noise(int x, int y, int cell, uint32_t seed) {
    cell = std::max(cell, 1);
    const int gx = static_cast<int>(FloorDiv(x, cell)), gy = static_cast<int>(FloorDiv(y, cell));
    const int fx = x - gx * cell, fy = y - gy * cell;
    // Smoothstep weights in 0-256.
    const auto smooth = [cell](int f) {
        const int64_t t = int64_t{f} * 256 / cell;
        return static_cast<int>(t * t * (768 - 2 * t) / 65536);
    };
    const int wx = smooth(fx), wy = smooth(fy);
    const auto corner = [&](int i, int j) { return static_cast<int>(Hash(gx + i, gy + j, seed) >> 24); };
    const int top = corner(0, 0) * (256 - wx) + corner(1, 0) * wx;
    const int bottom = corner(0, 1) * (256 - wx) + corner(1, 1) * wx;
    // Each blend scales by 256, so the shift by 16 removes both factors.
    return (top * (256 - wy) + bottom * wy) >> 16;
}

// Each octave halves the cell and the weight and takes its own seed. Dividing by the total weight
// keeps the result within 0 to 255. It stops early once the cell reaches 0, and no octaves give 0.
int Fractal(int x, int y, int cell, int octaves, uint32_t seed) {
    int sum = 0, total = 0, weight = 256;
    for (int o = 0; o < octaves && cell >= 1; ++o) {
        sum += weight * Noise(x, y, cell, seed + 977u * o);
        total += weight;
        weight /= 2;
        cell /= 2;
    }
    return total ? sum / total : 0;
}

// Finds the root bit by bit, rounded down, starting at the largest power of four within value. For
// 10, bit 4 leaves 6 with r 4, then bit 1 leaves 1 with r 3. Negative input gives 0.
int SquareRoot(int64_t value) {
    if (value <= 0) return 0;
    int64_t r = 0, bit = int64_t{1} << 62;
    while (bit > value) bit >>= 2;
    while (bit) {
        if (value >= r + bit) {
            value -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<int>(r);
}

int Distance(int dx, int dy) { return SquareRoot(int64_t{dx} * dx + int64_t{dy} * dy); }

// An xorshift step: the state must not be zero, since zero would only ever produce zero.
uint32_t Dice::Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

int Dice::Between(int low, int high) {
    // An empty or single-value range returns without drawing, so it doesn't advance the sequence
    // for later calls.
    if (high <= low) return low;
    return low + static_cast<int>(Next() % static_cast<uint32_t>(high - low + 1));
}

// Copies the indices as painted and doesn't look at overflow; PaintScene checks that before
// calling.
IndexedImage ToIndexed(const PixelPicture& picture) {
    IndexedImage image;
    image.width = static_cast<uint32_t>(picture.width);
    image.height = static_cast<uint32_t>(picture.height);
    image.pixels = picture.pixels;
    image.palette = picture.palette;
    return image;
}

}  // namespace art
