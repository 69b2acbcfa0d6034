/*
 * Reads a PSF console font into a map from code point to unpacked glyphs of one byte per pixel,
 * and sets text by copying those glyphs into a mask. Loading pulls the whole file into memory,
 * takes the sizes from whichever of the two headers matches, checks them against the data, then
 * walks glyphs and Unicode table side by side. Setting text only reads the loaded font, so one
 * font can serve many calls.
 */
#include "tools/art/art_lettering.h"

#include <zlib.h>

#include <array>

#include "machine/codepage.h"

namespace art {

namespace {

// All four bytes must exist: the caller checks the size before it reads a header.
uint32_t Le32(const std::vector<uint8_t>& b, std::size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}

bool ReadGzip(const std::filesystem::path& file, std::vector<uint8_t>& bytes, std::string& error) {
    gzFile in = gzopen(file.c_str(), "rb");
    if (!in) {
        error = file.string() + ": cannot be opened";
        return false;
    }
    std::array<uint8_t, 65536> chunk{};
    for (int n; (n = gzread(in, chunk.data(), chunk.size())) > 0;)
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    gzclose(in);
    return true;
}

// Rows are padded to whole bytes and the highest bit is the leftmost pixel: at width 12 a row
// takes 2 bytes, and x = 9 is bit 6 of the second.
std::vector<uint8_t> Unpack(const std::vector<uint8_t>& b, std::size_t at, int width, int height) {
    const int row_bytes = (width + 7) / 8;
    std::vector<uint8_t> ink(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ink[y * width + x] = (b[at + y * row_bytes + x / 8] >> (7 - x % 8)) & 1;
    return ink;
}

}  // namespace

bool LoadLettering(const std::filesystem::path& file, Lettering& font, std::string& error) {
    std::vector<uint8_t> b;
    if (!ReadGzip(file, b, error)) return false;
    font = {};
    std::size_t header = 0, count = 0, glyph_bytes = 0;
    const bool psf2 = b.size() >= 32 && Le32(b, 0) == 0x864AB572u;
    if (psf2) {
        header = Le32(b, 8);
        count = Le32(b, 16);
        glyph_bytes = Le32(b, 20);
        font.height = static_cast<int>(Le32(b, 24));
        font.width = static_cast<int>(Le32(b, 28));
    } else if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        header = 4;
        count = (b[2] & 1) ? 512 : 256;
        glyph_bytes = b[3];
        font.height = b[3];
        font.width = 8;
    }
    const std::size_t table = header + count * glyph_bytes;
    // An unknown signature leaves the sizes at 0 and fails here too. These checks are what keeps
    // Unpack inside the buffer.
    if (font.width < 1 || font.width > 32 || font.height < 1 || font.height > 64 ||
        glyph_bytes < static_cast<std::size_t>((font.width + 7) / 8 * font.height) ||
        table > b.size()) {
        error = file.string() + ": not a PSF font of up to 32 x 64 pixels";
        return false;
    }
    std::size_t at = table;
    for (std::size_t g = 0; g < count && at < b.size(); ++g) {
        const std::vector<uint8_t> ink = Unpack(b, header + g * glyph_bytes, font.width, font.height);
        // After a sequence mark the code points form combinations, not single characters, so the
        // rest of this glyph's entry is read but not mapped.
        bool sequence = false;
        while (at < b.size()) {
            char32_t cp = 0;
            if (psf2) {
                if (b[at] == 0xFF) { ++at; break; }
                if (b[at] == 0xFE) { sequence = true; ++at; continue; }
                const std::string_view rest(reinterpret_cast<const char*>(b.data()), b.size());
                const std::optional<char32_t> c = NextUtf8(rest, at);
                if (!c) { ++at; continue; }
                cp = *c;
            } else {
                if (at + 1 >= b.size()) { at = b.size(); break; }
                const uint16_t u = static_cast<uint16_t>(b[at] | b[at + 1] << 8);
                at += 2;
                if (u == 0xFFFF) break;
                if (u == 0xFFFE) { sequence = true; continue; }
                cp = u;
            }
            // emplace keeps the first glyph if a code point turns up twice.
            if (!sequence) font.glyphs.emplace(cp, ink);
        }
    }
    if (font.glyphs.empty()) {
        error = file.string() + ": the font has no Unicode table";
        return false;
    }
    return true;
}

Mask SetText(const Lettering& font, std::string_view utf8, int stretch, int gap) {
    std::vector<char32_t> text;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::optional<char32_t> c = NextUtf8(utf8, pos);
        if (!c) break;
        text.push_back(*c);
    }
    // The last letter has no gap after it: three 8-pixel letters at stretch 2 and gap 1 give 3 *
    // 17 - 1 = 50. Empty text still yields a mask one pixel wide.
    const int cell = font.width * stretch + gap;
    Mask mask(std::max(1, cell * static_cast<int>(text.size()) - gap), font.height);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto it = font.glyphs.find(text[i]);
        if (it == font.glyphs.end()) continue;
        for (int y = 0; y < font.height; ++y)
            for (int x = 0; x < font.width * stretch; ++x)
                if (it->second[y * font.width + x / stretch])
                    mask.Set(static_cast<int>(i) * cell + x, y);
    }
    return mask;
}

}  // namespace art
