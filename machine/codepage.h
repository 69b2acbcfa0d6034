// The two code pages the programs write in: code page 437 (the adapter's own characters) and CWI
// (437 with the Hungarian letters in place of some accented ones), and UTF-8 for the host side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/codepage_table.h"

// The character the adapter shows for a byte: 00h and FFh are blanks, 01h..1Fh and 7Fh the
// graphic symbols of the character generator.
char32_t GlyphToUnicode(CodePage page, uint8_t byte);
// As GlyphToUnicode, but the C0 controls (00h..1Fh) and 7Fh stay themselves: for text files,
// where 0Dh 0Ah end a line.
char32_t TextToUnicode(CodePage page, uint8_t byte);

// The byte for a code point: the controls U+0000..U+001F and U+007F give themselves, every other
// code point the byte whose glyph it is. Empty when the code page has no such character.
constexpr std::optional<uint8_t> UnicodeToByte(CodePage page, char32_t code_point) {
    if (codepage_detail::IsControl(code_point) || (code_point >= 0x20 && code_point < 0x7F)) {
        return static_cast<uint8_t>(code_point);
    }
    const std::array<char16_t, 256>& table = codepage_detail::Table(page);
    for (int byte = 1; byte < 256; ++byte) {
        if (table[byte] == code_point) return static_cast<uint8_t>(byte);
    }
    return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t code_point);
// Decodes the code point at `pos` and advances past it. Empty (pos unchanged) on a malformed,
// overlong or surrogate sequence, or at the end.
constexpr std::optional<char32_t> NextUtf8(std::string_view text, size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    const auto lead = static_cast<uint8_t>(text[pos]);
    size_t length = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - pos < length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return std::nullopt;
    pos += length;
    return c;
}

// Bytes to UTF-8, each through GlyphToUnicode (screens) or TextToUnicode (files).
std::string GlyphsToUtf8(CodePage page, std::string_view bytes);
std::string TextToUtf8(CodePage page, std::string_view bytes);

// UTF-8 to bytes. Empty when the text is not UTF-8 or holds a character the code page lacks;
// `bad_offset` then gives the byte offset of the offending character.
std::optional<std::string> Utf8ToBytes(CodePage page, std::string_view utf8, size_t* bad_offset = nullptr);
