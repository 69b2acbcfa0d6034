// Console fonts to font members: PSF1 and PSF2 (gzipped or not) and GNU Unifont .hex, 8 pixels
// wide and up to 16 rows, mapped through Unicode onto a code page's 256 characters (CWI for the
// issue's fonts, 437 for the text edition's adapter font). 4,096 bytes, 16 per character.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "machine/codepage.h"

inline constexpr std::size_t kGlyphRows = 16;
inline constexpr std::size_t kFontBytes = 256 * kGlyphRows;
using Glyph = std::array<uint8_t, kGlyphRows>;
using FontMember = std::array<uint8_t, kFontBytes>;

// A font's glyphs by code point, already 8 x 16 (shorter glyphs centred vertically).
using SourceFont = std::map<char32_t, Glyph>;

// The glyph size the font file itself gives.
struct FontShape {
    uint32_t width = 8, height = 16;
};

// Empty for 8 x 16; otherwise what becomes of glyphs of this size in the programs' 8 x 16 cells,
// naming the size the file gives ("its glyphs are 6x12 pixels, ...").
std::string FontShapeNote(const FontShape& shape);

bool ParsePsf(std::span<const uint8_t> bytes, SourceFont& font, std::string& error,
              FontShape* shape = nullptr);
bool ParseHexFont(std::string_view text, SourceFont& font, std::string& error);
// A .psf, .psfu or .hex file, each possibly gzipped.
bool LoadSourceFont(const std::filesystem::path& file, SourceFont& font, std::string& error,
                    FontShape* shape = nullptr);

struct MappedFont {
    FontMember glyphs{};
    FontShape shape;                   // as the file says (ImportFont)
    std::vector<uint8_t> substituted;  // codes drawn with a stand-in (the unaccented letter...)
    std::vector<uint8_t> blank;        // codes the font had nothing for
};

// Every code's character from the font; where it lacks one: a near character (ő -> ö -> o, a
// double box line -> the single one -> ASCII), block and shade characters drawn here, else blank.
MappedFont MapFont(const SourceFont& font, CodePage page);

bool ImportFont(const std::filesystem::path& file, CodePage page, MappedFont& font,
                std::string& error);
