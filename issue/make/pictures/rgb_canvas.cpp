/*
 * Turns shapes into coverage from 0 to 256, paints them in full colour through that coverage, and
 * finally reduces the picture to an indexed image. Polygons and swept curves go through a mask
 * four times finer that is averaged down, while ellipses count their sample points directly;
 * covers can then be joined, cut, moved or blurred before painting. Ramps and single colours serve
 * twice: the caller gets the fine colour to paint with, and the picture's palette gets entries
 * rounded for the display. They must therefore be added before ReduceToPalette, which chooses only
 * from that palette.
 */
#include "issue/make/pictures/rgb_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace art {

namespace {

// The VGA's DAC has six bits a channel: a palette entry is kept at what the screen shows.
uint32_t Vga(uint32_t rgb) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        // Rounds to the nearest six-bit value; without the limit 255 would become 64, which needs
        // a seventh bit.
        const uint32_t six = std::min<uint32_t>(63, (((rgb >> shift) & 255) + 2) / 4);
        // Repeating the top two bits at the bottom spreads 0-63 over the whole of 0-255: 63
        // becomes 255, and 32 becomes 130.
        out |= ((six << 2) | (six >> 4)) << shift;
    }
    return out;
}

}  // namespace

Rgb FromHex(uint32_t rgb) {
    return {static_cast<int>((rgb >> 16) & 255) * 16, static_cast<int>((rgb >> 8) & 255) * 16,
            static_cast<int>(rgb & 255) * 16};
}

Rgb Mix(Rgb a, Rgb b, int t) {
    // The limits keep the result between a and b, and at 256 the division is exact, so b comes
    // back unchanged.
    t = std::clamp(t, 0, 256);
    return {a.r + (b.r - a.r) * t / 256, a.g + (b.g - a.g) * t / 256, a.b + (b.b - a.b) * t / 256};
}

Rgb Lit(Rgb c, int percent) {
    const auto one = [percent](int v) { return std::clamp(v * percent / 100, 0, kFull); };
    return {one(c.r), one(c.g), one(c.b)};
}

Rgb Shades::At(int level) const {
    // An empty ramp has a negative Top(), which would give the clamp below a reversed range.
    if (keys.empty()) return {};
    level = std::clamp(level, 0, Top());
    const int key = level / kLevel, f = level % kLevel;
    // Besides saving a blend, this keeps the top level from reading a key past the end. Level 24,
    // by contrast, has key 1 and f 8, so it mixes keys 1 and 2 with weight 128.
    if (f == 0) return keys[static_cast<std::size_t>(key)];
    return Mix(keys[static_cast<std::size_t>(key)], keys[static_cast<std::size_t>(key) + 1], f * 256 / kLevel);
}

Rgb Shades::operator[](int key) const {
    if (keys.empty()) return {};
    return keys[static_cast<std::size_t>(std::clamp(key, 0, static_cast<int>(keys.size()) - 1))];
}

// Each output pixel counts the set pixels in its sub x sub block. At sub 4 a set pixel is worth
// 16, so 5 of them give 80 and all 16 give 256, one more than a byte holds. Fine columns or rows
// left over after the division are ignored.
Cover Downsampled(const Mask& fine, int sub) {
    Cover out(fine.width / sub, fine.height / sub);
    const std::size_t span = static_cast<std::size_t>(out.width) * sub;
    for (int y = 0; y < out.height; ++y) {
        // Most shapes are small: rows of fine pixels with nothing set are passed over whole.
        const uint8_t* band = &fine.bits[static_cast<std::size_t>(y * sub) * fine.width];
        bool any = false;
        for (int j = 0; j < sub && !any; ++j) {
            const uint8_t* row = band + static_cast<std::size_t>(j) * fine.width;
            any = std::find_if(row, row + span, [](uint8_t v) { return v != 0; }) != row + span;
        }
        // The cover starts out as zeros, so a skipped row is already right.
        if (!any) continue;
        for (int x = 0; x < out.width; ++x) {
            int n = 0;
            for (int j = 0; j < sub; ++j) {
                const uint8_t* row = band + static_cast<std::size_t>(j) * fine.width + x * sub;
                for (int i = 0; i < sub; ++i) n += row[i] != 0;
            }
            out.alpha[static_cast<std::size_t>(y) * out.width + x] = static_cast<uint16_t>(n * kCovered / (sub * sub));
        }
    }
    return out;
}

Cover FromMask(const Mask& mask) {
    Cover out(mask.width, mask.height);
    for (std::size_t i = 0; i < mask.bits.size(); ++i) out.alpha[i] = mask.bits[i] ? kCovered : 0;
    return out;
}

Cover CoverPolygon(int width, int height, std::span<const XY> corners) {
    return Covered(width, height, [&](Mask& fine, int sub) {
        std::vector<XY> scaled;
        for (const XY& c : corners) scaled.push_back({c.x * sub, c.y * sub});
        FillPolygon(fine, scaled);
    });
}

Cover CoverPolygon16(int width, int height, std::span<const XY> corners) {
    return Covered(width, height, [&](Mask& fine, int sub) {
        std::vector<XY> scaled;
        // A fine pixel is 4 sixteenths wide, so a corner at 10 becomes (10 + 2) / 4 = 3 on the
        // fine grid.
        const int unit = 16 / sub;
        // Rounded to the fine grid's corners.
        for (const XY& c : corners) scaled.push_back({(c.x + unit / 2) / unit, (c.y + unit / 2) / unit});
        FillPolygon(fine, scaled);
    });
}

Cover CoverEllipse16(int width, int height, int cx, int cy, int rx, int ry) {
    Cover out(width, height);
    if (rx <= 0 || ry <= 0) return out;
    // The ellipse test is multiplied through by both squared radii to avoid fractions. Those
    // products outgrow 32 bits even at modest sizes, hence the 64-bit values.
    const int64_t rx2 = int64_t{rx} * rx, ry2 = int64_t{ry} * ry, limit = rx2 * ry2;
    // One spare pixel on each side makes up for the division's rounding; the limits then keep the
    // box inside the cover.
    const int x1 = std::max(0, (cx - rx) / 16 - 1), x2 = std::min(width - 1, (cx + rx) / 16 + 1);
    const int y1 = std::max(0, (cy - ry) / 16 - 1), y2 = std::min(height - 1, (cy + ry) / 16 + 1);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            int n = 0;
            for (int j = 0; j < kSub; ++j)
                for (int i = 0; i < kSub; ++i) {
                    // Samples sit at the centres of the 4 x 4 subpixels, at 2, 6, 10 and 14
                    // sixteenths into the pixel.
                    const int64_t dx = x * 16 + i * (16 / kSub) + 2 - cx, dy = y * 16 + j * (16 / kSub) + 2 - cy;
                    if (dx * dx * ry2 + dy * dy * rx2 <= limit) ++n;
                }
            out.Set(x, y, n * kCovered / (kSub * kSub));
        }
    return out;
}

// Each span runs from p1 to p2, with p0 and p3 setting the slopes at its ends. A closed curve does
// not repeat its first point: 3 knots at 12 steps give 36 points closed and 25 open. Fewer than
// two knots are returned as they are.
std::vector<Knot> Spline(std::span<const Knot> knots, bool closed, int steps) {
    std::vector<Knot> out;
    const int n = static_cast<int>(knots.size());
    if (n < 2) {
        out.assign(knots.begin(), knots.end());
        return out;
    }
    // Neighbours beyond the ends wrap round on a closed curve; on an open one the end knot stands
    // in for them.
    const auto at = [&](int i) {
        if (closed) return knots[static_cast<std::size_t>(((i % n) + n) % n)];
        return knots[static_cast<std::size_t>(std::clamp(i, 0, n - 1))];
    };
    const int spans = closed ? n : n - 1;
    const int64_t s = steps, s2 = s * s, s3 = s2 * s;
    for (int i = 0; i < spans; ++i) {
        const Knot p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // A span leaves its end point to the next span's start, so only the last span of an open
        // curve takes the extra step.
        for (int k = 0; k < steps || (!closed && i == spans - 1 && k == steps); ++k) {
            const int64_t t = k, t2 = t * t, t3 = t2 * t;
            // 2 * Catmull-Rom, in steps^3 units.
            const auto curve = [&](int64_t a, int64_t b, int64_t c, int64_t d) {
                // At t = 0 this comes to 2 * b * s3 and at t = s to 2 * c * s3, so the curve
                // passes exactly through its knots.
                const int64_t v = 2 * b * s3 + (c - a) * t * s2 + (2 * a - 5 * b + 4 * c - d) * t2 * s + (3 * b - a - 3 * c + d) * t3;
                return static_cast<int>(v / (2 * s3));
            };
            out.push_back({curve(p0.x, p1.x, p2.x, p3.x), curve(p0.y, p1.y, p2.y, p3.y),
                           static_cast<int>(p1.r + (p2.r - p1.r) * t / s)});
        }
    }
    return out;
}

// The thickness plays no part in an outline, so the knots carry 0.
Cover CoverSmooth16(int width, int height, std::span<const XY> corners) {
    std::vector<Knot> knots;
    for (const XY& c : corners) knots.push_back({c.x, c.y, 0});
    std::vector<XY> outline;
    for (const Knot& k : Spline(knots, true)) outline.push_back({k.x, k.y});
    return CoverPolygon16(width, height, outline);
}

// Stamps round discs along the curve into one fine mask, so overlapping discs merge instead of
// adding up. A single knot gives a single disc.
Cover CoverSwept16(int width, int height, std::span<const Knot> knots) {
    Mask fine(width * kSub, height * kSub);
    const int unit = 16 / kSub;  // a fine pixel in sixteenths
    const std::vector<Knot> curve = Spline(knots, false);
    const auto stamp = [&](Knot k) {
        const int r = std::max(k.r, 1);
        const int64_t r2 = int64_t{r} * r;
        for (int fy = (k.y - r) / unit - 1; fy <= (k.y + r) / unit + 1; ++fy)
            for (int fx = (k.x - r) / unit - 1; fx <= (k.x + r) / unit + 1; ++fx) {
                const int64_t dx = fx * unit + unit / 2 - k.x, dy = fy * unit + unit / 2 - k.y;
                if (dx * dx + dy * dy <= r2) fine.Set(fx, fy);
            }
    };
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
        const Knot a = curve[i], b = curve[i + 1];
        // Discs are placed about one fine pixel apart, which leaves no gaps: a segment 40
        // sixteenths long gets 10. The segment's end is left to the next one, and the curve's last
        // point is stamped after the loop.
        const int n = std::max(1, Distance(b.x - a.x, b.y - a.y) / unit);
        for (int j = 0; j < n; ++j)
            stamp({a.x + (b.x - a.x) * j / n, a.y + (b.y - a.y) * j / n, a.r + (b.r - a.r) * j / n});
    }
    if (!curve.empty()) stamp(curve.back());
    return Downsampled(fine);
}

// Treats the two coverages as independent, so two halves give 128 + 128 - 64 = 192 rather than
// full cover. Pixels are paired by their place in the array, so both covers need the same width.
Cover Union(const Cover& a, const Cover& b) {
    Cover out = a;
    for (std::size_t i = 0; i < out.alpha.size() && i < b.alpha.size(); ++i) {
        const int x = a.alpha[i], y = b.alpha[i];
        out.alpha[i] = static_cast<uint16_t>(x + y - x * y / kCovered);
    }
    return out;
}

// Keeps the share of a that b leaves free: 128 less a cover of 64 gives 128 * 192 / 256 = 96. The
// widths must match here too.
Cover Minus(const Cover& a, const Cover& b) {
    Cover out = a;
    for (std::size_t i = 0; i < out.alpha.size() && i < b.alpha.size(); ++i)
        out.alpha[i] = static_cast<uint16_t>(a.alpha[i] * (kCovered - b.alpha[i]) / kCovered);
    return out;
}

// Pixels moved past the edge are dropped by Set, and the strip left behind stays at zero.
Cover Shifted(const Cover& c, int dx, int dy) {
    Cover out(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) out.Set(x + dx, y + dy, c.Get(x, y));
    return out;
}

// Each pass averages along rows into b and then along columns back into a, which costs far less
// than a square window. The second pass turns the box's straight ramp into a smoother one and
// spreads the edge up to 2 * radius pixels.
Cover Softened(const Cover& c, int radius) {
    if (radius <= 0) return c;
    Cover a = c, b(c.width, c.height);
    const int n = 2 * radius + 1;
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                int sum = 0;
                // Beyond the border the edge pixel is repeated, so a shape touching the side does
                // not fade there.
                for (int d = -radius; d <= radius; ++d) sum += a.Get(std::clamp(x + d, 0, c.width - 1), y);
                b.Set(x, y, sum / n);
            }
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                int sum = 0;
                for (int d = -radius; d <= radius; ++d) sum += b.Get(x, std::clamp(y + d, 0, c.height - 1));
                a.Set(x, y, sum / n);
            }
    }
    return a;
}

Mask Solid(const Cover& c, int threshold) {
    Mask m(c.width, c.height);
    for (std::size_t i = 0; i < c.alpha.size(); ++i) m.bits[i] = c.alpha[i] >= threshold ? 1 : 0;
    return m;
}

RgbPicture::RgbPicture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}

void RgbPicture::Blend(int x, int y, Rgb c, int alpha) {
    if (!Inside(x, y) || alpha <= 0) return;
    Rgb& p = pixels[static_cast<std::size_t>(y) * width + x];
    // Full coverage takes the colour directly; anything less mixes it with what was painted
    // before, so painting order matters.
    p = alpha >= kCovered ? c : Mix(p, c, alpha);
}

// The returned ramp keeps its exact colours for painting; only the palette entries are rounded.
// With 3 keys and 5 colours the entries come from levels 0, 8, 16, 24 and 32.
Shades RgbPicture::AddRamp(std::initializer_list<uint32_t> keys, int colours) {
    Shades ramp;
    for (uint32_t k : keys) ramp.keys.push_back(FromHex(k));
    const int n = std::max<int>(colours, static_cast<int>(ramp.keys.size()));
    for (int i = 0; i < n; ++i) {
        // A single entry takes level 0, which also avoids a division by zero.
        const Rgb c = ramp.At(n == 1 ? 0 : ramp.Top() * i / (n - 1));
        const auto byte = [](int v) { return static_cast<uint32_t>(std::clamp((v + 8) / 16, 0, 255)); };
        palette.push_back(Vga(byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b)));
    }
    return ramp;
}

Rgb RgbPicture::AddColour(uint32_t rgb) {
    palette.push_back(Vga(rgb & 0xFFFFFF));
    return FromHex(rgb);
}

void PaintCoverSolid(RgbPicture& picture, const Cover& cover, Rgb colour) {
    PaintCover(picture, cover, [colour](int, int) { return colour; });
}

void ShadeCover(RgbPicture& picture, const Cover& cover, int percent) {
    // Coverage scales the darkening: 40 percent at coverage 128 leaves 80 percent of the colour.
    for (int y = 0; y < cover.height && y < picture.height; ++y)
        for (int x = 0; x < cover.width && x < picture.width; ++x)
            if (const int a = cover.Get(x, y)) picture.Set(x, y, Lit(picture.Get(x, y), 100 - percent * a / kCovered));
}

void PaintMask(RgbPicture& picture, const Mask& mask, Rgb colour) {
    PaintMaskWith(picture, mask, [colour](int, int) { return colour; });
}

void FillRect(RgbPicture& picture, int x1, int y1, int x2, int y2, Rgb colour) {
    // The corners may come in either order, and Set drops whatever lies outside the picture.
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) picture.Set(x, y, colour);
}

void Stamp(RgbPicture& picture, std::initializer_list<const char*> rows, int x, int y, Rgb colour) {
    int row = 0;
    for (const char* line : rows) {
        for (int column = 0; line[column]; ++column)
            if (line[column] == '#') picture.Set(x + column, y + row, colour);
        ++row;
    }
}

// Diffuses errors over the whole picture first, noting an entry for each pixel, and numbers the
// entries only once it is known which were used. On false, out is left untouched. Indexes are
// stored in bytes, so colours must not exceed 256.
bool ReduceToPalette(const RgbPicture& picture, int first_colour, int colours, IndexedImage& out) {
    // The palette without repeats, in the order the scene gave it.
    std::vector<uint32_t> palette;
    // Ramps may share a colour, or become equal once rounded; repeats would waste room in the
    // limit checked below.
    for (uint32_t c : picture.palette)
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    if (palette.empty() || first_colour + static_cast<int>(palette.size()) > colours) return false;
    struct Entry {
        int r, g, b;
    };
    std::vector<Entry> entries;
    for (uint32_t c : palette)
        entries.push_back({static_cast<int>(c >> 16) * 16, static_cast<int>((c >> 8) & 255) * 16, static_cast<int>(c & 255) * 16});
    // A squared distance that counts green most and blue least, roughly as the eye does.
    const auto distance = [](const Entry& e, int r, int g, int b) {
        const int64_t dr = r - e.r, dg = g - e.g, db = b - e.b;
        return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    };
    // The nearest entry to (r, g, b) among those not much farther from the pixel's own colour
    // than the two entries nearest to it: the error carried in from an edge dithers within the
    // pixel's material instead of dropping a stray colour of another one into it.
    constexpr int64_t kNear = 3 * 12 * 12 * 256;  // about 12 steps of 255 in each channel
    // The entries a pixel may take depend on its own colour only (to a unit of 255): found
    // once for each such colour.
    std::unordered_map<uint32_t, std::vector<uint8_t>> allowed_for;
    // Returning a reference is sound because an unordered_map keeps its elements in place when it
    // grows.
    const auto candidates = [&](Rgb own) -> const std::vector<uint8_t>& {
        const int r8 = own.r / 16, g8 = own.g / 16, b8 = own.b / 16;
        const uint32_t key = static_cast<uint32_t>(r8 << 16 | g8 << 8 | b8);
        auto found = allowed_for.find(key);
        if (found != allowed_for.end()) return found->second;
        // Uses the middle of the unit, so the list does not depend on which pixel of that colour
        // came first.
        const int r = r8 * 16 + 8, g = g8 * 16 + 8, b = b8 * 16 + 8;
        int64_t first = INT64_MAX, second = INT64_MAX;
        for (const Entry& e : entries) {
            const int64_t d = distance(e, r, g, b);
            if (d < first) {
                second = first;
                first = d;
            } else if (d < second) {
                second = d;
            }
        }
        // With a single entry, second is still INT64_MAX and doubling it would overflow. The limit
        // is never below first, so the list holds at least the nearest entry. Doubling a squared
        // distance allows about 1.4 times the distance.
        const int64_t allowed = std::max(second == INT64_MAX ? first : second * 2, kNear);
        std::vector<uint8_t> list;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (distance(entries[i], r, g, b) <= allowed) list.push_back(static_cast<uint8_t>(i));
        return allowed_for.emplace(key, std::move(list)).first->second;
    };
    const auto nearest = [&](Rgb own, int r, int g, int b) {
        int best = 0;
        int64_t best_d = INT64_MAX;
        for (const uint8_t i : candidates(own)) {
            const int64_t d = distance(entries[i], r, g, b);
            if (d < best_d) {
                best_d = d;
                best = i;
            }
        }
        return best;
    };
    const int w = picture.width, h = picture.height;
    std::vector<int> chosen(static_cast<std::size_t>(w) * h);
    // Errors carried to this row and the next, two pixels of margin on each side.
    std::vector<Entry> here(static_cast<std::size_t>(w) + 2), below(static_cast<std::size_t>(w) + 2);
    constexpr int kMaxError = 24 * 16;  // an edge's error is not smeared far across the next surface
    for (int y = 0; y < h; ++y) {
        // After the swap this row holds errors already spent, which must not be added again.
        std::fill(below.begin(), below.end(), Entry{0, 0, 0});
        // Changing direction on every row keeps the diffused error from drifting one way and
        // forming slanted streaks.
        const bool left_to_right = y % 2 == 0;
        for (int i = 0; i < w; ++i) {
            const int x = left_to_right ? i : w - 1 - i;
            const int dir = left_to_right ? 1 : -1;
            const Rgb p = picture.Get(x, y);
            const Entry& e = here[static_cast<std::size_t>(x) + 1];
            // The carried error is limited to 24 units of 255 first, then the sum to the valid
            // range.
            const int r = std::clamp(p.r + std::clamp(e.r, -kMaxError, kMaxError), 0, kFull);
            const int g = std::clamp(p.g + std::clamp(e.g, -kMaxError, kMaxError), 0, kFull);
            const int b = std::clamp(p.b + std::clamp(e.b, -kMaxError, kMaxError), 0, kFull);
            // The pixel's own colour picks the candidates, and the colour with its error picks
            // among them.
            const int k = nearest(p, r, g, b);
            chosen[static_cast<std::size_t>(y) * w + x] = k;
            // Measured from the limited values, so error cut off above is not passed on.
            const int er = r - entries[static_cast<std::size_t>(k)].r, eg = g - entries[static_cast<std::size_t>(k)].g,
                      eb = b - entries[static_cast<std::size_t>(k)].b;
            // Floyd-Steinberg weights, 7, 3, 5 and 1 sixteenths. Division drops the remainders: an
            // error of 40 passes on 17, 7, 12 and 2, or 38 in all.
            const auto spread = [&](std::vector<Entry>& row, int column, int weight) {
                Entry& t = row[static_cast<std::size_t>(column) + 1];
                t.r += er * weight / 16;
                t.g += eg * weight / 16;
                t.b += eb * weight / 16;
            };
            // Ahead and behind follow the row's direction. A share that would fall outside the
            // picture is dropped.
            if (x + dir >= 0 && x + dir < w) spread(here, x + dir, 7);
            if (x - dir >= 0 && x - dir < w) spread(below, x - dir, 3);
            spread(below, x, 5);
            if (x + dir >= 0 && x + dir < w) spread(below, x + dir, 1);
        }
        std::swap(here, below);
    }
    // Palette entries in use keep their order; the rest are dropped.
    std::vector<int> index(entries.size(), -1);
    std::vector<bool> used(entries.size(), false);
    for (int k : chosen) used[static_cast<std::size_t>(k)] = true;
    out = {};
    out.width = static_cast<uint32_t>(w);
    out.height = static_cast<uint32_t>(h);
    int next = first_colour;
    // Numbers used entries without gaps: with first_colour 16 and only entries 0 and 2 used, they
    // become 16 and 17. The rest keep -1, which no pixel looks up.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!used[i]) continue;
        index[i] = next;
        out.palette[static_cast<std::size_t>(next) * 3] = static_cast<uint8_t>(palette[i] >> 16);
        out.palette[static_cast<std::size_t>(next) * 3 + 1] = static_cast<uint8_t>(palette[i] >> 8);
        out.palette[static_cast<std::size_t>(next) * 3 + 2] = static_cast<uint8_t>(palette[i]);
        ++next;
    }
    out.pixels.resize(chosen.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) out.pixels[i] = static_cast<uint8_t>(index[static_cast<std::size_t>(chosen[i])]);
    return true;
}

}  // namespace art
