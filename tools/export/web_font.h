// A TrueType font made from an 8 x 16 bitmap font of the pack (4,096 bytes, CWI code page): every
// lit pixel a square, so a browser or an e-book reader shows the magazine's own letters. Each
// glyph is reachable by the Unicode character the code page gives its byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kBitmapFontBytes = 4096;

// False when `glyphs` is not 4,096 bytes.
bool MakeWebFont(std::span<const uint8_t> glyphs, std::string_view family, std::vector<uint8_t>& ttf,
                 std::string& error);
