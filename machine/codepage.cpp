/*
 * Converts whole strings between code page bytes and UTF-8, one character at a time. Going out,
 * each byte becomes a code point through the page's table and AppendUtf8 encodes it; coming in,
 * NextUtf8 decodes and UnicodeToByte searches the table. The inward way is all or nothing.
 */
#include "machine/codepage.h"

char32_t GlyphToUnicode(CodePage page, uint8_t byte) { return codepage_detail::Table(page)[byte]; }

char32_t TextToUnicode(CodePage page, uint8_t byte) {
    return codepage_detail::IsControl(byte) ? char32_t{byte} : GlyphToUnicode(page, byte);
}

void AppendUtf8(std::string& out, char32_t c) {
    // Surrogates and values past the Unicode range have no UTF-8 form, so U+FFFD goes out instead.
    if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+0151 gives C5h 91h: 151h >> 6 is 5, and its low six bits are 11h.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string GlyphsToUtf8(CodePage page, std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes) AppendUtf8(out, GlyphToUnicode(page, static_cast<uint8_t>(b)));
    return out;
}

std::string TextToUtf8(CodePage page, std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes) AppendUtf8(out, TextToUnicode(page, static_cast<uint8_t>(b)));
    return out;
}

std::optional<std::string> Utf8ToBytes(CodePage page, std::string_view utf8, size_t* bad_offset) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        // NextUtf8 moves `pos` past a good character, so the start is kept to report one the page
        // lacks.
        const size_t start = pos;
        const std::optional<char32_t> c = NextUtf8(utf8, pos);
        const std::optional<uint8_t> byte = c ? UnicodeToByte(page, *c) : std::nullopt;
        if (!byte) {
            if (bad_offset) *bad_offset = start;
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}
