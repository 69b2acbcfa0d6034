// The two code pages the programs write in: code page 437 (the adapter's own characters) and CWI
// (437 with the Hungarian letters in place of some accented ones), and UTF-8 for the host side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class CodePage : uint8_t { Cp437, Cwi };

// The character the adapter shows for a byte: 00h and FFh are blanks, 01h..1Fh and 7Fh the
// graphic symbols of the character generator.
char32_t GlyphToUnicode(CodePage page, uint8_t byte);
// As GlyphToUnicode, but the C0 controls (00h..1Fh) and 7Fh stay themselves: for text files,
// where 0Dh 0Ah end a line.
char32_t TextToUnicode(CodePage page, uint8_t byte);

// The byte for a code point: the controls U+0000..U+001F and U+007F give themselves, every other
// code point the byte whose glyph it is. Empty when the code page has no such character.
std::optional<uint8_t> UnicodeToByte(CodePage page, char32_t code_point);

void AppendUtf8(std::string& out, char32_t code_point);
// Decodes the code point at `pos` and advances past it. Empty (pos unchanged) on a malformed,
// overlong or surrogate sequence, or at the end.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& pos);

// Bytes to UTF-8, each through GlyphToUnicode (screens) or TextToUnicode (files).
std::string GlyphsToUtf8(CodePage page, std::string_view bytes);
std::string TextToUtf8(CodePage page, std::string_view bytes);

// UTF-8 to bytes. Empty when the text is not UTF-8 or holds a character the code page lacks;
// `bad_offset` then gives the byte offset of the offending character.
std::optional<std::string> Utf8ToBytes(CodePage page, std::string_view utf8, size_t* bad_offset = nullptr);
