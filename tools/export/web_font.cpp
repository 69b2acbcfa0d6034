/*
 * Turns a bitmap font into a TrueType file in memory. MakeWebFont finds the baseline, then has
 * MakeGlyph outline the 16 rows of each byte, which Rectangles first reduces to rectangles. The
 * outlines are joined into the glyf table while loca and hmtx are filled in the same order, so
 * that a glyph's number is its index in all three. The file is assembled last, because its
 * directory and checksums need the finished tables.
 */
#include "tools/export/web_font.h"

#include <algorithm>
#include <array>
#include <map>

#include "machine/codepage.h"

namespace {

constexpr int kUnit = 64;  // font units per pixel: the em is 16 pixels of 64
constexpr int kEm = 16 * kUnit;
constexpr int kAdvance = 8 * kUnit;
constexpr int kRows = 16;

// Writes numbers with the high byte first, as TrueType stores them. U16 keeps the low 16 bits, so
// S16(-64) is written as FFh C0h; callers must keep their values in range.
struct Bytes {
    std::vector<uint8_t> data;
    void U8(uint32_t v) { data.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) { U8(v >> 8), U8(v); }
    void S16(int v) { U16(static_cast<uint16_t>(static_cast<int16_t>(v))); }
    void U32(uint32_t v) { U16(v >> 16), U16(v & 0xFFFF); }
    void Tag(std::string_view tag) { for (char c : tag) U8(static_cast<uint8_t>(c)); }
    void Pad4() { while (data.size() % 4) U8(0); }
    void Append(const std::vector<uint8_t>& more) { data.insert(data.end(), more.begin(), more.end()); }
};

struct Rect {
    int x0, x1, top_row, bottom_row;  // pixel columns [x0, x1), rows top_row..bottom_row
};

struct Glyph {
    std::vector<uint8_t> outline;  // the glyf entry
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    int points = 0, contours = 0;
};

// Runs of lit pixels per row, a run carried on downwards while the next row has the same one.
std::vector<Rect> Rectangles(std::span<const uint8_t> rows) {
    std::vector<Rect> done, open;
    // The pass beyond the last row finds no runs, so whatever is still open moves to `done`;
    // without it a shape touching the bottom row would be lost.
    for (int r = 0; r <= kRows; ++r) {
        std::vector<Rect> runs;
        if (r < kRows)
            for (int x = 0; x < 8;) {
                if (!(rows[r] & (0x80 >> x))) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < 8 && (rows[r] & (0x80 >> end))) ++end;
                runs.push_back({x, end, r, r});
                x = end;
            }
        std::vector<Rect> next;
        for (Rect& run : runs) {
            // A rectangle grows only when both edges agree. With 18h in rows 2 to 4 and 3Ch in row
            // 5, the result is columns [3, 5) for rows 2..4 and [2, 6) for row 5.
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](const Rect& o) { return o.x0 == run.x0 && o.x1 == run.x1; });
            if (same != open.end()) {
                same->bottom_row = r;
                next.push_back(*same);
                open.erase(same);
            } else {
                next.push_back(run);
            }
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    return done;
}

Glyph MakeGlyph(std::span<const uint8_t> rows, int baseline_row) {
    Glyph glyph;
    const std::vector<Rect> rects = Rectangles(rows);
    // A glyph without lit pixels stays empty: its two neighbouring offsets in loca are then equal,
    // which is how TrueType marks a blank.
    if (rects.empty()) return glyph;
    Bytes out;
    std::vector<std::array<int, 2>> points;
    for (const Rect& r : rects) {
        const int left = r.x0 * kUnit, right = r.x1 * kUnit;
        // Rows count downwards, font units upwards from the baseline. With baseline 12, rows 2..4
        // give top 640 and bottom 448; the extra 1 takes in the whole of the inclusive last row.
        const int top = (baseline_row - r.top_row) * kUnit, bottom = (baseline_row - r.bottom_row - 1) * kUnit;
        // Clockwise, as TrueType wants an outer contour.
        points.push_back({left, top});
        points.push_back({right, top});
        points.push_back({right, bottom});
        points.push_back({left, bottom});
    }
    glyph.x_min = glyph.x_max = points[0][0];
    glyph.y_min = glyph.y_max = points[0][1];
    for (const auto& p : points) {
        glyph.x_min = std::min(glyph.x_min, p[0]), glyph.x_max = std::max(glyph.x_max, p[0]);
        glyph.y_min = std::min(glyph.y_min, p[1]), glyph.y_max = std::max(glyph.y_max, p[1]);
    }
    glyph.contours = static_cast<int>(rects.size());
    glyph.points = static_cast<int>(points.size());
    out.S16(glyph.contours);
    out.S16(glyph.x_min), out.S16(glyph.y_min), out.S16(glyph.x_max), out.S16(glyph.y_max);
    // Each contour is given by its last point: 3, 7, 11 and so on, four corners to a rectangle.
    for (int c = 0; c < glyph.contours; ++c) out.U16(static_cast<uint32_t>(4 * c + 3));
    out.U16(0);  // no instructions
    for (std::size_t i = 0; i < points.size(); ++i) out.U8(0x01);  // on the curve, 16-bit deltas
    // Coordinates are stored as differences from the point before, first all x, then all y. `last`
    // is carried from one rectangle to the next and returns to 0 just between the axes. A first
    // rectangle over columns [3, 5) gives the x differences 192, 128, 0, -128.
    int last = 0;
    for (const auto& p : points) out.S16(p[0] - last), last = p[0];
    last = 0;
    for (const auto& p : points) out.S16(p[1] - last), last = p[1];
    out.Pad4();
    glyph.outline = std::move(out.data);
    return glyph;
}

// Adds up big-endian words modulo 2^32. Bytes missing at the end count as zero, so a table sums
// the same before and after padding.
uint32_t Checksum(const std::vector<uint8_t>& table) {
    uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < table.size() ? table[i + k] : 0);
        sum += word;
    }
    return sum;
}

std::vector<uint8_t> NameTable(std::string_view family) {
    std::string postscript;
    for (char c : family)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) postscript += c;
    const std::array<std::pair<int, std::string>, 6> names = {{
        {1, std::string(family)}, {2, "Regular"}, {3, std::string(family) + " bitmap"},
        {4, std::string(family)}, {5, "Version 1.0"}, {6, postscript.empty() ? "Font" : postscript},
    }};
    Bytes strings, table;
    // The text starts after the 6-byte header and six 12-byte records, at 78. The records must
    // stay in ascending id order, and their offsets count from the start of the text.
    table.U16(0), table.U16(names.size()), table.U16(6 + 12 * names.size());
    for (const auto& [id, text] : names) {
        const std::size_t offset = strings.data.size();
        for (char c : text) strings.U16(static_cast<uint8_t>(c) < 0x80 ? static_cast<uint8_t>(c) : '?');
        table.U16(3), table.U16(1), table.U16(0x409), table.U16(id);
        table.U16(static_cast<uint32_t>(strings.data.size() - offset)), table.U16(offset);
    }
    table.Append(strings.data);
    return table.data;
}

// Builds a format 4 subtable in which each character is a segment of its own. The map's order
// gives the ascending codes the format demands, with FFFFh closing the list. That entry's
// difference is 0 - FFFFh, 1 in 16 bits, which leads FFFFh back to glyph 0.
std::vector<uint8_t> CmapTable(const std::map<uint16_t, uint16_t>& glyph_of) {
    std::vector<std::pair<uint16_t, uint16_t>> segments(glyph_of.begin(), glyph_of.end());
    segments.push_back({0xFFFF, 0});
    const auto count = static_cast<uint32_t>(segments.size());
    uint32_t search = 1, selector = 0;
    while (search * 2 <= count) search *= 2, ++selector;
    Bytes sub;
    sub.U16(4), sub.U16(16 + 8 * count), sub.U16(0);
    sub.U16(2 * count), sub.U16(2 * search), sub.U16(selector), sub.U16(2 * count - 2 * search);
    for (const auto& s : segments) sub.U16(s.first);
    sub.U16(0);
    for (const auto& s : segments) sub.U16(s.first);
    // A reader adds this to the character, modulo 65536, to get the glyph: character 41h at glyph
    // 66 stores 1.
    for (const auto& s : segments) sub.U16(static_cast<uint16_t>(s.second - s.first));
    for (std::size_t i = 0; i < segments.size(); ++i) sub.U16(0);
    Bytes table;
    table.U16(0), table.U16(1), table.U16(3), table.U16(1), table.U32(12);
    table.Append(sub.data);
    return table.data;
}

}  // namespace

bool MakeWebFont(std::span<const uint8_t> glyphs, std::string_view family, std::vector<uint8_t>& ttf,
                 std::string& error) {
    if (glyphs.size() != kBitmapFontBytes) {
        error = "a font member is 4096 bytes, this one " + std::to_string(glyphs.size());
        return false;
    }
    // The baseline under the lowest lit row of "H", or after row 12 of a font without one.
    int baseline_row = 12;
    for (int r = kRows - 1; r >= 0; --r)
        if (glyphs['H' * kRows + r]) {
            baseline_row = r + 1;
            break;
        }
    // An "H" ending in row 11 gives baseline 12, ascender 768 and descender -256; their distance
    // is one em whatever the baseline.
    const int ascender = baseline_row * kUnit, descender = ascender - kEm;

    // Glyph 0 is .notdef (empty); glyph n + 1 is the byte n. Bytes whose character another byte
    // already gives (the blanks 00h and FFh) are drawn but not mapped.
    std::vector<Glyph> outlines(1);
    std::map<uint16_t, uint16_t> glyph_of;
    for (int byte = 0; byte < 256; ++byte) {
        outlines.push_back(MakeGlyph(glyphs.subspan(static_cast<std::size_t>(byte) * kRows, kRows), baseline_row));
        const char32_t c = byte == 0 ? U'\0' : GlyphToUnicode(CodePage::Cwi, static_cast<uint8_t>(byte));
        // The first byte to give a character keeps it. Control codes stay out, and so does FFFFh,
        // which CmapTable adds itself as the closing segment.
        if (c >= 0x20 && c < 0xFFFF && !glyph_of.contains(static_cast<uint16_t>(c)))
            glyph_of[static_cast<uint16_t>(c)] = static_cast<uint16_t>(byte + 1);
    }
    const auto count = static_cast<uint32_t>(outlines.size());
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0, max_points = 0, max_contours = 0;
    Bytes glyf, loca, hmtx;
    for (const Glyph& g : outlines) {
        // The offset is taken before the outline is added; the one further entry after the loop
        // marks where the last glyph ends.
        loca.U32(static_cast<uint32_t>(glyf.data.size()));
        glyf.Append(g.outline);
        hmtx.U16(kAdvance), hmtx.S16(g.x_min);
        if (g.contours) {
            x_min = std::min(x_min, g.x_min), y_min = std::min(y_min, g.y_min);
            x_max = std::max(x_max, g.x_max), y_max = std::max(y_max, g.y_max);
        }
        max_points = std::max(max_points, g.points), max_contours = std::max(max_contours, g.contours);
    }
    loca.U32(static_cast<uint32_t>(glyf.data.size()));

    Bytes head;
    // The third value, at byte 8 of the table, is the correction for the whole file's checksum. It
    // has to be zero until the final step computes it.
    head.U32(0x00010000), head.U32(0x00010000), head.U32(0), head.U32(0x5F0F3CF5);
    head.U16(0x000B), head.U16(kEm);
    head.U32(0), head.U32(0), head.U32(0), head.U32(0);  // created, modified: unknown
    head.S16(x_min), head.S16(y_min), head.S16(x_max), head.S16(y_max);
    // The 1 tells readers that loca holds 32-bit offsets, as written above.
    head.U16(0), head.U16(8), head.S16(2), head.S16(1), head.S16(0);

    Bytes hhea;
    hhea.U32(0x00010000), hhea.S16(ascender), hhea.S16(descender), hhea.S16(0);
    hhea.U16(kAdvance), hhea.S16(x_min), hhea.S16(kAdvance - x_max), hhea.S16(x_max);
    hhea.S16(1), hhea.S16(0), hhea.S16(0);
    for (int i = 0; i < 4; ++i) hhea.S16(0);
    hhea.S16(0), hhea.U16(count);

    Bytes maxp;
    maxp.U32(0x00010000), maxp.U16(count), maxp.U16(max_points), maxp.U16(max_contours);
    maxp.U16(0), maxp.U16(0), maxp.U16(2);
    for (int i = 0; i < 8; ++i) maxp.U16(0);

    Bytes post;
    post.U32(0x00030000), post.U32(0), post.S16(descender / 2), post.S16(kUnit), post.U32(1);
    for (int i = 0; i < 4; ++i) post.U32(0);

    Bytes os2;
    os2.U16(4), os2.S16(kAdvance), os2.U16(400), os2.U16(5), os2.U16(0);
    os2.S16(kAdvance), os2.S16(kEm / 2), os2.S16(0), os2.S16(kUnit * 2);   // subscript
    os2.S16(kAdvance), os2.S16(kEm / 2), os2.S16(0), os2.S16(kUnit * 6);   // superscript
    os2.S16(kUnit), os2.S16(kUnit * 5), os2.S16(0);                         // strikeout, class
    const std::array<uint8_t, 10> panose = {2, 0, 5, 9, 0, 0, 0, 0, 0, 0};  // monospaced
    for (uint8_t p : panose) os2.U8(p);
    os2.U32(0x7), os2.U32(0), os2.U32(0), os2.U32(0);  // Basic Latin, Latin-1, Latin Extended-A
    os2.Tag("TNXV");
    os2.U16(0x0040);
    os2.U16(glyph_of.begin()->first), os2.U16(std::prev(glyph_of.end())->first);
    os2.S16(ascender), os2.S16(descender), os2.S16(0);
    os2.U16(static_cast<uint32_t>(std::max(ascender, y_max))), os2.U16(static_cast<uint32_t>(std::max(-descender, -y_min)));
    os2.U32(0x3), os2.U32(0x80000000u);  // Latin 1 and 2; code page 437
    os2.S16(7 * kUnit), os2.S16(10 * kUnit), os2.U16(0), os2.U16(' '), os2.U16(1);

    // The tags stand in ascending byte order, capitals first, as the directory requires.
    const std::array<std::pair<std::string_view, std::vector<uint8_t>>, 10> tables = {{
        {"OS/2", os2.data}, {"cmap", CmapTable(glyph_of)}, {"glyf", glyf.data}, {"head", head.data},
        {"hhea", hhea.data}, {"hmtx", hmtx.data}, {"loca", loca.data}, {"maxp", maxp.data},
        {"name", NameTable(family)}, {"post", post.data},
    }};
    Bytes font;
    const uint32_t n = tables.size();
    uint32_t search = 1, selector = 0;
    while (search * 2 <= n) search *= 2, ++selector;
    font.U32(0x00010000), font.U16(n), font.U16(16 * search), font.U16(selector), font.U16(16 * n - 16 * search);
    // Data begins after the 12-byte header and ten 16-byte records, at 172. Each record keeps the
    // true length while the offset moves on by the padded one, so a table of 78 bytes takes up 80.
    uint32_t offset = 12 + 16 * n;
    std::size_t head_offset = 0;
    for (const auto& [tag, table] : tables) {
        font.Tag(tag), font.U32(Checksum(table)), font.U32(offset), font.U32(static_cast<uint32_t>(table.size()));
        if (tag == "head") head_offset = offset;
        offset += static_cast<uint32_t>((table.size() + 3) / 4 * 4);
    }
    for (const auto& [tag, table] : tables) {
        font.Append(table);
        font.Pad4();
    }
    // Summed while the correction is still zero, so that the finished file adds up to the
    // constant.
    const uint32_t adjustment = 0xB1B0AFBA - Checksum(font.data);
    for (int k = 0; k < 4; ++k) font.data[head_offset + 8 + k] = static_cast<uint8_t>(adjustment >> (24 - 8 * k));
    ttf = std::move(font.data);
    return true;
}
