/*
 * Reads a PSF or .hex font, plain or gzipped, and fits it to the 256 bytes of a code page.
 * LoadSourceFont picks the parser, which fills a map from code point to 8x16 glyph; MapFont then
 * looks up the character of each byte, trying substitutes and drawn block shapes where the map has
 * none. ImportFont joins the two steps. The parsers check sizes before they cut out glyphs, since
 * MakeGlyph itself checks nothing.
 */
#include "tools/fonts/font_import.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "tools/text/text_lines.h"

namespace {

constexpr std::array<uint8_t, 2> kPsf1Magic = {0x36, 0x04};
constexpr std::array<uint8_t, 4> kPsf2Magic = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t kPsf1Has512 = 0x01;
constexpr uint8_t kPsf1HasTable = 0x02;
constexpr uint8_t kPsf1HasSequences = 0x04;
constexpr uint32_t kPsf2HasTable = 0x01;

uint32_t Le32(std::span<const uint8_t> b, std::size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}

// One glyph of `height` rows of `row_bytes` bytes, the leftmost 8 pixels, centred in 16 rows.
Glyph MakeGlyph(std::span<const uint8_t> rows, uint32_t height, uint32_t row_bytes) {
    Glyph glyph{};
    // An odd remainder puts the spare blank row at the bottom: height 11 starts at row 2 and
    // leaves 3 rows free below. A height above 16 would wrap around here, hence CheckSize comes
    // first.
    const uint32_t top = (kGlyphRows - height) / 2;
    for (uint32_t r = 0; r < height; ++r) glyph[top + r] = rows[r * row_bytes];
    return glyph;
}

bool CheckSize(uint32_t width, uint32_t height, std::string& error) {
    if (width == 0 || width > 8 || height == 0 || height > kGlyphRows) {
        error = "glyphs are " + std::to_string(width) + "x" + std::to_string(height) +
                ", an 8x16 font (or smaller) is needed";
        return false;
    }
    return true;
}

void AddGlyph(SourceFont& font, char32_t code_point, const Glyph& glyph) {
    font.emplace(code_point, glyph);  // the first glyph that claims a code point keeps it
}

// Expects ParsePsf to have seen four bytes, as the mode and the height are read at once. `shape`
// is set before the size is checked, so the caller learns the size of a refused font too.
bool ParsePsf1(std::span<const uint8_t> b, SourceFont& font, std::string& error, FontShape& shape) {
    const uint8_t mode = b[2];
    const uint32_t height = b[3];
    shape = {8, height};
    const uint32_t count = (mode & kPsf1Has512) ? 512 : 256;
    if (!CheckSize(8, height, error)) return false;
    const std::size_t glyph_bytes = height;
    // The Unicode table follows the bitmaps: 256 glyphs of 16 rows put it at 4100.
    std::size_t pos = 4 + count * glyph_bytes;
    if (b.size() < pos) {
        error = "PSF1 font cut short";
        return false;
    }
    if (!(mode & (kPsf1HasTable | kPsf1HasSequences))) {
        error = "the font has no Unicode table, so its characters cannot be placed";
        return false;
    }
    for (uint32_t g = 0; g < count; ++g) {
        const Glyph glyph = MakeGlyph(b.subspan(4 + g * glyph_bytes, glyph_bytes), height, 1);
        // Each glyph has a list of 16-bit values ended by FFFFh. After FFFEh come sequences of
        // several characters for one glyph; they are read past, because a cell stands for a single
        // code point.
        bool in_sequence = false;
        for (;;) {
            if (pos + 2 > b.size()) {
                error = "PSF1 Unicode table cut short";
                return false;
            }
            const uint16_t u = static_cast<uint16_t>(b[pos] | b[pos + 1] << 8);
            pos += 2;
            if (u == 0xFFFF) break;
            if (u == 0xFFFE) in_sequence = true;
            else if (!in_sequence) AddGlyph(font, u, glyph);
        }
    }
    return true;
}

bool NextTableUtf8(std::span<const uint8_t> b, std::size_t& pos, char32_t& code_point) {
    const std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
    const std::optional<char32_t> c = NextUtf8(text, pos);
    if (!c) return false;
    code_point = *c;
    return true;
}

bool ParsePsf2(std::span<const uint8_t> b, SourceFont& font, std::string& error, FontShape& shape) {
    if (b.size() < 32) {
        error = "PSF2 header cut short";
        return false;
    }
    const uint32_t header_bytes = Le32(b, 8);
    const uint32_t flags = Le32(b, 12);
    const uint32_t count = Le32(b, 16);
    const uint32_t glyph_bytes = Le32(b, 20);
    const uint32_t height = Le32(b, 24);
    const uint32_t width = Le32(b, 28);
    shape = {width, height};
    if (!CheckSize(width, height, error)) return false;
    const uint32_t row_bytes = (width + 7) / 8;
    // The 64-bit sum cannot wrap, whatever glyph size the header states. Once this check holds,
    // each glyph's subspan lies within the file; bytes of a glyph beyond its rows are ignored.
    if (count == 0 || count > 65536 || glyph_bytes < height * row_bytes || header_bytes < 32 ||
        uint64_t{header_bytes} + uint64_t{count} * glyph_bytes > b.size()) {
        error = "PSF2 font cut short or damaged";
        return false;
    }
    if (!(flags & kPsf2HasTable)) {
        error = "the font has no Unicode table, so its characters cannot be placed";
        return false;
    }
    std::size_t pos = header_bytes + std::size_t{count} * glyph_bytes;
    for (uint32_t g = 0; g < count; ++g) {
        const Glyph glyph =
            MakeGlyph(b.subspan(header_bytes + std::size_t{g} * glyph_bytes, glyph_bytes), height,
                      row_bytes);
        bool in_sequence = false;
        for (;;) {
            if (pos >= b.size()) {
                error = "PSF2 Unicode table cut short";
                return false;
            }
            // FFh and FEh cannot occur in UTF-8, so they serve as the end of a list and the start
            // of sequences, and must be tested before decoding.
            if (b[pos] == 0xFF) {
                ++pos;
                break;
            }
            if (b[pos] == 0xFE) {
                in_sequence = true;
                ++pos;
                continue;
            }
            char32_t code_point = 0;
            if (!NextTableUtf8(b, pos, code_point)) {
                error = "PSF2 Unicode table damaged";
                return false;
            }
            if (!in_sequence) AddGlyph(font, code_point, glyph);
        }
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool ReadWholeFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes,
                   std::string& error) {
    // gzread passes plain files through unchanged.
    gzFile in = gzopen(file.c_str(), "rb");
    if (!in) {
        error = file.string() + ": cannot be opened";
        return false;
    }
    bytes.clear();
    std::array<uint8_t, 65536> chunk{};
    for (;;) {
        const int n = gzread(in, chunk.data(), chunk.size());
        if (n < 0) {
            error = file.string() + ": cannot be read";
            gzclose(in);
            return false;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    }
    gzclose(in);
    return true;
}

// Fallbacks for characters a font lacks, nearest first.
struct Substitute {
    char32_t wanted;
    // Places left out are zero, which FindSubstitute takes as the end of the list.
    std::array<char32_t, 3> instead;
};
// A substitute is not itself looked up for further substitutes, so each entry must list its whole
// chain: ═ tries ─ and then =. For ő, a font with ó but no ö gives ó.
constexpr Substitute kSubstitutes[] = {
    {U'ő', {U'ö', U'ó', U'o'}}, {U'ű', {U'ü', U'ú', U'u'}}, {U'Ő', {U'Ö', U'Ó', U'O'}},
    {U'Ű', {U'Ü', U'Ú', U'U'}}, {U'á', {U'a'}}, {U'à', {U'a'}}, {U'â', {U'a'}}, {U'ä', {U'a'}},
    {U'å', {U'a'}}, {U'é', {U'e'}}, {U'è', {U'e'}}, {U'ê', {U'e'}}, {U'ë', {U'e'}},
    {U'í', {U'i'}}, {U'ì', {U'i'}}, {U'î', {U'i'}}, {U'ï', {U'i'}}, {U'ó', {U'o'}},
    {U'ò', {U'o'}}, {U'ô', {U'o'}}, {U'ö', {U'o'}}, {U'ú', {U'u'}}, {U'ù', {U'u'}},
    {U'û', {U'u'}}, {U'ü', {U'u'}}, {U'ÿ', {U'y'}}, {U'ñ', {U'n'}}, {U'ç', {U'c'}},
    {U'Á', {U'A'}}, {U'Ä', {U'A'}}, {U'Å', {U'A'}}, {U'É', {U'E'}}, {U'Í', {U'I'}},
    {U'Ó', {U'O'}}, {U'Ö', {U'O'}}, {U'Ú', {U'U'}}, {U'Ü', {U'U'}}, {U'Ñ', {U'N'}},
    {U'Ç', {U'C'}}, {U'\u00A0', {U' '}}, {U'─', {U'-'}}, {U'│', {U'|'}}, {U'┌', {U'+'}},
    {U'┐', {U'+'}}, {U'└', {U'+'}}, {U'┘', {U'+'}}, {U'├', {U'+'}}, {U'┤', {U'+'}},
    {U'┬', {U'+'}}, {U'┴', {U'+'}}, {U'┼', {U'+'}}, {U'═', {U'─', U'='}},
    {U'║', {U'│', U'|'}}, {U'╔', {U'┌', U'+'}}, {U'╗', {U'┐', U'+'}}, {U'╚', {U'└', U'+'}},
    {U'╝', {U'┘', U'+'}}, {U'╠', {U'├', U'+'}}, {U'╣', {U'┤', U'+'}}, {U'╦', {U'┬', U'+'}},
    {U'╩', {U'┴', U'+'}}, {U'╬', {U'┼', U'+'}}, {U'╒', {U'┌', U'+'}}, {U'╓', {U'┌', U'+'}},
    {U'╕', {U'┐', U'+'}}, {U'╖', {U'┐', U'+'}}, {U'╘', {U'└', U'+'}}, {U'╙', {U'└', U'+'}},
    {U'╛', {U'┘', U'+'}}, {U'╜', {U'┘', U'+'}}, {U'╞', {U'├', U'+'}}, {U'╟', {U'├', U'+'}},
    {U'╡', {U'┤', U'+'}}, {U'╢', {U'┤', U'+'}}, {U'╤', {U'┬', U'+'}}, {U'╥', {U'┬', U'+'}},
    {U'╧', {U'┴', U'+'}}, {U'╨', {U'┴', U'+'}}, {U'╪', {U'┼', U'+'}}, {U'╫', {U'┼', U'+'}},
    {U'•', {U'·', U'*'}}, {U'∙', {U'·', U'.'}}, {U'·', {U'.'}}, {U'≡', {U'='}},
    {U'÷', {U':'}}, {U'±', {U'+'}}, {U'«', {U'<'}}, {U'»', {U'>'}},
};

// Block and shade characters are simple enough to draw when a font lacks them.
bool DrawBlockCharacter(char32_t code_point, Glyph& glyph) {
    // Cleared first, so that a character not drawn here leaves a blank glyph behind.
    glyph = {};
    for (std::size_t r = 0; r < kGlyphRows; ++r) {
        switch (code_point) {
            case U'█': glyph[r] = 0xFF; break;
            case U'▄': glyph[r] = r >= 8 ? 0xFF : 0; break;
            case U'▀': glyph[r] = r < 8 ? 0xFF : 0; break;
            case U'▌': glyph[r] = 0xF0; break;
            case U'▐': glyph[r] = 0x0F; break;
            // The shades repeat every 4 rows and so join without a seam from cell to cell. Here 4
            // of each 32 pixels are lit; ▓ below is the exact inverse, with 28.
            case U'░': glyph[r] = r % 4 == 0 ? 0x88 : r % 4 == 2 ? 0x22 : 0; break;
            case U'▒': glyph[r] = r % 2 == 0 ? 0xAA : 0x55; break;
            case U'▓': glyph[r] = r % 4 == 0 ? 0x77 : r % 4 == 2 ? 0xDD : 0xFF; break;
            case U'■': glyph[r] = r >= 4 && r < 12 ? 0x7E : 0; break;
            default: return false;
        }
    }
    return true;
}

// The font's own near characters are preferred and drawing comes last. When both fail the glyph is
// blank, which MapFont relies on.
bool FindSubstitute(const SourceFont& font, char32_t wanted, Glyph& glyph) {
    for (const Substitute& s : kSubstitutes) {
        if (s.wanted != wanted) continue;
        for (char32_t c : s.instead) {
            if (c == 0) break;
            if (auto it = font.find(c); it != font.end()) {
                glyph = it->second;
                return true;
            }
        }
    }
    return DrawBlockCharacter(wanted, glyph);
}

}  // namespace

bool ParsePsf(std::span<const uint8_t> bytes, SourceFont& font, std::string& error, FontShape* shape) {
    FontShape ignored;
    FontShape& out = shape ? *shape : ignored;
    // A parser that fails midway can leave the glyphs read so far, so the map must not be used
    // after false.
    font.clear();
    if (bytes.size() >= 4 && std::equal(kPsf1Magic.begin(), kPsf1Magic.end(), bytes.begin()))
        return ParsePsf1(bytes, font, error, out);
    if (bytes.size() >= 4 && std::equal(kPsf2Magic.begin(), kPsf2Magic.end(), bytes.begin()))
        return ParsePsf2(bytes, font, error, out);
    error = "not a PSF font";
    return false;
}

// A line is a code point, a colon and the rows as hex digits: "0041:" with 32 digits after it
// gives the glyph of 41h. Lines with another number of digits are skipped, but a bad digit in a
// code point or an 8x16 glyph ends the whole import.
bool ParseHexFont(std::string_view text, SourceFont& font, std::string& error) {
    font.clear();
    std::size_t line_number = 0;
    while (!text.empty()) {
        const std::string_view line = TakeLine(text);
        ++line_number;
        if (line.empty() || line[0] == '#') continue;
        const std::size_t colon = line.find(':');
        // With at most 6 digits the code point needs no more than 24 bits, so the shifts below
        // lose nothing.
        if (colon == std::string_view::npos || colon == 0 || colon > 6) {
            error = "line " + std::to_string(line_number) + ": not a .hex font line";
            return false;
        }
        char32_t code_point = 0;
        for (char c : line.substr(0, colon)) {
            const int d = HexDigit(c);
            if (d < 0) {
                error = "line " + std::to_string(line_number) + ": bad code point";
                return false;
            }
            code_point = code_point << 4 | static_cast<char32_t>(d);
        }
        const std::string_view bits = line.substr(colon + 1);
        if (bits.size() != 2 * kGlyphRows) continue;  // wide (16 x 16) glyphs do not fit a cell
        Glyph glyph{};
        for (std::size_t r = 0; r < kGlyphRows; ++r) {
            // Two digits make a row: "3C" gives 3 << 4 | 12, the four middle pixels.
            const int hi = HexDigit(bits[2 * r]);
            const int lo = HexDigit(bits[2 * r + 1]);
            if (hi < 0 || lo < 0) {
                error = "line " + std::to_string(line_number) + ": bad glyph bits";
                return false;
            }
            glyph[r] = static_cast<uint8_t>(hi << 4 | lo);
        }
        AddGlyph(font, code_point, glyph);
    }
    // Skipped lines are no errors, so a font of wide glyphs alone arrives here empty.
    if (font.empty()) {
        error = "no 8x16 glyphs in the .hex font";
        return false;
    }
    return true;
}

// Meant for a shape that has passed CheckSize. 8x16 gives an empty text, 8x14 mentions the rows
// alone, and 6x12 both the cell and the rows, joined by "and".
std::string FontShapeNote(const FontShape& shape) {
    if (shape.width == 8 && shape.height == kGlyphRows) return {};
    const bool narrow = shape.width < 8, short_rows = shape.height < kGlyphRows;
    return "its glyphs are " + std::to_string(shape.width) + "x" + std::to_string(shape.height) +
           " pixels, the programs' fonts 8x16: each glyph " +
           (narrow ? "stands at the left of its 8-pixel cell" : "") + (narrow && short_rows ? " and " : "") +
           (short_rows ? "is centred in its 16 rows" : "");
}

bool LoadSourceFont(const std::filesystem::path& file, SourceFont& font, std::string& error,
                    FontShape* shape) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(file, bytes, error)) return false;
    std::string name = file.filename().string();
    // Dropping .gz shows the extension beneath, so "a.hex.gz" goes to the .hex parser. Any other
    // name is tried as PSF, where the first bytes decide. A .hex font leaves `shape` as the caller
    // had it.
    if (name.ends_with(".gz")) name.resize(name.size() - 3);
    const bool ok =
        name.ends_with(".hex")
            ? ParseHexFont(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                           font, error)
            : ParsePsf(bytes, font, error, shape);
    // ReadWholeFile puts the file's name into its own errors; the parsers do not know it, so it is
    // added here.
    if (!ok) error = file.string() + ": " + error;
    return ok;
}

// A byte ends in one of three ways: with the font's own glyph, with a replacement noted in
// `substituted`, or with an empty cell noted in `blank`.
MappedFont MapFont(const SourceFont& font, CodePage page) {
    MappedFont mapped;
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<uint8_t>(code);
        const char32_t wanted = GlyphToUnicode(page, byte);
        Glyph glyph{};
        if (auto it = font.find(wanted); it != font.end()) {
            glyph = it->second;
        } else if (FindSubstitute(font, wanted, glyph)) {
            mapped.substituted.push_back(byte);
        } else {
            // A missing space is not noted, since an empty cell is just what it looks like.
            if (wanted != U' ') mapped.blank.push_back(byte);
        }
        // The glyphs lie in byte order, 16 bytes each: byte 41h goes to 65 * 16 = 1040.
        std::memcpy(mapped.glyphs.data() + code * kGlyphRows, glyph.data(), kGlyphRows);
    }
    return mapped;
}

bool ImportFont(const std::filesystem::path& file, CodePage page, MappedFont& font,
                std::string& error) {
    SourceFont source;
    FontShape shape;
    if (!LoadSourceFont(file, source, error, &shape)) return false;
    // MapFont returns a whole new result, so the shape must be set after it. When loading fails,
    // `font` stays untouched.
    font = MapFont(source, page);
    font.shape = shape;
    return true;
}
