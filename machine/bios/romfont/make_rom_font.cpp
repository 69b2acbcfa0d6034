// Build-time converter: makes the VGA adapter's 8x16 ROM fonts (the Hungarian CWI character set
// and plain code page 437) from Linux console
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
#include <string_view>
#include <vector>

#include "machine/codepage.h"

namespace {

constexpr int kGlyphBytes = 16;

// Characters the console fonts often carry under a sibling code point.
const std::map<char32_t, char32_t> kAlternates = {
    {0x25BA, 0x25B6}, {0x25C4, 0x25C0}, {0x00B5, 0x03BC}, {0x00DF, 0x03B2},
    {0x2219, 0x00B7}, {0x03A9, 0x2126}, {0x00A0, 0x0020},
};

struct Font {
    std::vector<std::array<uint8_t, kGlyphBytes>> glyphs;
    std::map<char32_t, size_t> by_code_point;
};

char32_t Character(CodePage page, int code) { return GlyphToUnicode(page, static_cast<uint8_t>(code)); }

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
    const std::string_view text(reinterpret_cast<const char*>(d.data()), d.size());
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
                const std::optional<char32_t> cp = NextUtf8(text, at);
                if (!cp) {
                    error = "bad Unicode table";
                    return false;
                }
                if (!sequences) font.by_code_point.emplace(*cp, g);
            }
            ++at;
        } else {
            while (at + 1 < d.size()) {
                const char32_t cp = d[at] | (d[at + 1] << 8);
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
std::optional<size_t> GlyphIndex(const Font& font, char32_t cp) {
    auto it = font.by_code_point.find(cp);
    if (it != font.by_code_point.end()) return it->second;
    auto alt = kAlternates.find(cp);
    if (alt == kAlternates.end()) return std::nullopt;
    it = font.by_code_point.find(alt->second);
    if (it != font.by_code_point.end()) return it->second;
    return std::nullopt;
}

bool OwnGlyph(const Font& font, CodePage page, int code, size_t glyph) {
    for (int other = 1; other < 256; ++other) {
        if (other != code && GlyphIndex(font, Character(page, other)) == glyph) return false;
    }
    return true;
}

const std::array<uint8_t, kGlyphBytes>* Find(const std::vector<Font>& fonts, CodePage page, int code) {
    for (const Font& font : fonts) {
        std::optional<size_t> glyph = GlyphIndex(font, Character(page, code));
        if (glyph && OwnGlyph(font, page, code, *glyph)) return &font.glyphs[*glyph];
    }
    for (const Font& font : fonts) {
        std::optional<size_t> glyph = GlyphIndex(font, Character(page, code));
        if (glyph) return &font.glyphs[*glyph];
    }
    return nullptr;
}

bool WriteTable(FILE* out, const std::vector<Font>& fonts, CodePage page, const char* name) {
    std::array<std::array<uint8_t, kGlyphBytes>, 256> rom{};
    for (int c = 0; c < 256; ++c) {
        if (c == 0) continue;  // a blank cell
        const auto* glyph = Find(fonts, page, c);
        if (!glyph) {
            std::fprintf(stderr, "warning: no glyph for U+%04X (code %02Xh of %s); left blank\n",
                         static_cast<unsigned>(Character(page, c)), c, name);
            continue;
        }
        rom[c] = *glyph;
    }
    std::fprintf(out, "const std::array<uint8_t, 256 * 16> pc::%s = {\n", name);
    for (int c = 0; c < 256; ++c) {
        std::fprintf(out, "   ");
        for (int row = 0; row < kGlyphBytes; ++row) std::fprintf(out, " 0x%02X,", rom[c][row]);
        std::fprintf(out, "  // %02X\n", c);
    }
    return std::fprintf(out, "};\n\n") > 0;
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
    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated at build time from the console fonts; do not edit.\n");
    std::fprintf(out, "#include \"machine/bios/rom_font.h\"\n\n");
    const bool written = WriteTable(out, fonts, CodePage::Cwi, "kRomFontCwi8x16") &&
                         WriteTable(out, fonts, CodePage::Cp437, "kRomFont437_8x16");
    return std::fclose(out) == 0 && written ? 0 : 1;
}
