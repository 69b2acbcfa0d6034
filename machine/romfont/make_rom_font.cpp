// Build-time converter: makes the VGA adapter's 8x16 ROM font (code page 437) from Linux console
// fonts (PSF 1 or 2, gzip-compressed) by looking every code page character up in their Unicode
// tables. A character's glyph comes from the first font that draws it with a glyph of its own:
// small fonts map some characters onto look-alikes (double box lines onto single ones, "å" onto
// "a"), and those stand in only when no font has the real one.
//
// Usage: make_rom_font OUTPUT.cpp FONT.psf.gz [MORE_FONTS.psf.gz...]
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphBytes = 16;

// Code page 437 with the glyphs of the control range, as the adapter shows them.
constexpr std::array<uint16_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Characters the console fonts often carry under a sibling code point.
const std::map<uint16_t, uint16_t> kAlternates = {
    {0x25BA, 0x25B6}, {0x25C4, 0x25C0}, {0x00B5, 0x03BC}, {0x00DF, 0x03B2},
    {0x2219, 0x00B7}, {0x03A9, 0x2126}, {0x00A0, 0x0020},
};

struct Font {
    std::vector<std::array<uint8_t, kGlyphBytes>> glyphs;
    std::map<uint32_t, size_t> by_code_point;
};

bool ReadGzip(const char* path, std::vector<uint8_t>& out) {
    gzFile file = gzopen(path, "rb");
    if (!file) return false;
    std::array<uint8_t, 65536> chunk{};
    int n = 0;
    while ((n = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
        out.insert(out.end(), chunk.begin(), chunk.begin() + n);
    bool ok = n == 0;
    gzclose(file);
    return ok;
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// Decodes one UTF-8 sequence at `at`; returns false at a malformed one.
bool NextUtf8(const std::vector<uint8_t>& d, size_t& at, size_t end, uint32_t& cp) {
    uint8_t lead = d[at++];
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || at + extra > end) return false;
    cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) cp = (cp << 6) | (d[at++] & 0x3F);
    return true;
}

bool ParsePsf(const std::vector<uint8_t>& d, Font& font, std::string& error) {
    size_t count = 0, height = 0, glyph_bytes = 0, header = 0;
    bool psf2 = false, has_table = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        count = (d[2] & 1) ? 512 : 256;
        has_table = d[2] & 6;
        height = glyph_bytes = d[3];
        header = 4;
    } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572) {
        psf2 = true;
        header = Le32(d, 8);
        has_table = Le32(d, 12) & 1;
        count = Le32(d, 16);
        glyph_bytes = Le32(d, 20);
        height = Le32(d, 24);
        if (Le32(d, 28) != 8) {
            error = "not 8 pixels wide";
            return false;
        }
    } else {
        error = "not a PSF font";
        return false;
    }
    if (height != kGlyphBytes || glyph_bytes != kGlyphBytes || !has_table) {
        error = "not an 8x16 font with a Unicode table";
        return false;
    }
    size_t at = header + count * glyph_bytes;
    if (at > d.size()) {
        error = "truncated glyphs";
        return false;
    }
    font.glyphs.resize(count);
    for (size_t g = 0; g < count; ++g)
        for (int row = 0; row < kGlyphBytes; ++row) font.glyphs[g][row] = d[header + g * glyph_bytes + row];
    for (size_t g = 0; g < count && at < d.size(); ++g) {
        bool sequences = false;  // after the separator come combining sequences: not single glyphs
        if (psf2) {
            while (at < d.size() && d[at] != 0xFF) {
                if (d[at] == 0xFE) {
                    sequences = true;
                    ++at;
                    continue;
                }
                uint32_t cp = 0;
                if (!NextUtf8(d, at, d.size(), cp)) {
                    error = "bad Unicode table";
                    return false;
                }
                if (!sequences) font.by_code_point.emplace(cp, g);
            }
            ++at;
        } else {
            while (at + 1 < d.size()) {
                uint32_t cp = d[at] | (d[at + 1] << 8);
                at += 2;
                if (cp == 0xFFFF) break;
                if (cp == 0xFFFE) {
                    sequences = true;
                    continue;
                }
                if (!sequences) font.by_code_point.emplace(cp, g);
            }
        }
    }
    return true;
}

// The glyph index of a code page character in one font, through its alternate code point too.
std::optional<size_t> GlyphIndex(const Font& font, uint16_t cp) {
    auto it = font.by_code_point.find(cp);
    if (it != font.by_code_point.end()) return it->second;
    auto alt = kAlternates.find(cp);
    if (alt == kAlternates.end()) return std::nullopt;
    it = font.by_code_point.find(alt->second);
    if (it != font.by_code_point.end()) return it->second;
    return std::nullopt;
}

bool OwnGlyph(const Font& font, int code, size_t glyph) {
    for (int other = 1; other < 256; ++other) {
        if (other != code && GlyphIndex(font, kCp437[other]) == glyph) return false;
    }
    return true;
}

const std::array<uint8_t, kGlyphBytes>* Find(const std::vector<Font>& fonts, int code) {
    for (const Font& font : fonts) {
        std::optional<size_t> glyph = GlyphIndex(font, kCp437[code]);
        if (glyph && OwnGlyph(font, code, *glyph)) return &font.glyphs[*glyph];
    }
    for (const Font& font : fonts) {
        std::optional<size_t> glyph = GlyphIndex(font, kCp437[code]);
        if (glyph) return &font.glyphs[*glyph];
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp FONT.psf.gz [MORE.psf.gz...]\n", argv[0]);
        return 2;
    }
    std::vector<Font> fonts;
    for (int i = 2; i < argc; ++i) {
        std::vector<uint8_t> data;
        std::string error;
        Font font;
        if (!ReadGzip(argv[i], data) || !ParsePsf(data, font, error)) {
            std::fprintf(stderr, "%s: cannot use this font%s%s\n", argv[i], error.empty() ? "" : ": ",
                         error.c_str());
            return 1;
        }
        fonts.push_back(std::move(font));
    }
    std::array<std::array<uint8_t, kGlyphBytes>, 256> rom{};
    for (int c = 0; c < 256; ++c) {
        if (kCp437[c] == 0) continue;
        const auto* glyph = Find(fonts, c);
        if (!glyph) {
            std::fprintf(stderr, "warning: no glyph for U+%04X (code %02Xh); left blank\n", kCp437[c], c);
            continue;
        }
        rom[c] = *glyph;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated at build time from the console fonts; do not edit.\n");
    std::fprintf(out, "#include \"machine/rom_font.h\"\n\n");
    std::fprintf(out, "const std::array<uint8_t, 256 * 16> pc::kRomFont8x16 = {\n");
    for (int c = 0; c < 256; ++c) {
        std::fprintf(out, "   ");
        for (int row = 0; row < kGlyphBytes; ++row) std::fprintf(out, " 0x%02X,", rom[c][row]);
        std::fprintf(out, "  // %02X\n", c);
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
