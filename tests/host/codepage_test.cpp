/*
 * Pins code page conversion to hand-written expected values, one character at a time in both
 * directions, then whole strings through UTF-8. Bytes decode either as screen glyphs or as text,
 * while encoding has a single function that must serve both readings. The last test exercises the
 * UTF-8 decoder and encoder alone, without a code page.
 */
#include "machine/codepage.h"

#include <gtest/gtest.h>

namespace {

struct Letter {
    uint8_t byte;
    char32_t code_point;
};
constexpr Letter kHungarian[] = {
    {0xA0, U'á'}, {0x82, U'é'}, {0xA1, U'í'}, {0xA2, U'ó'}, {0x94, U'ö'}, {0x93, U'ő'},
    {0xA3, U'ú'}, {0x81, U'ü'}, {0x96, U'ű'}, {0x8F, U'Á'}, {0x90, U'É'}, {0x8D, U'Í'},
    {0x95, U'Ó'}, {0x99, U'Ö'}, {0x97, U'Ú'}, {0x9A, U'Ü'}, {0xA7, U'Ő'}, {0x98, U'Ű'},
};

TEST(CodePage, CwiHoldsEveryHungarianLetter) {
    for (const Letter& letter : kHungarian) {
        // The braces turn the byte into an int so that a failure prints its number instead of a
        // raw character.
        EXPECT_EQ(GlyphToUnicode(CodePage::Cwi, letter.byte), letter.code_point) << int{letter.byte};
        EXPECT_EQ(UnicodeToByte(CodePage::Cwi, letter.code_point), letter.byte) << int{letter.byte};
    }
}

TEST(CodePage, Cp437KeepsItsOwnLettersWhereCwiDiffers) {
    // Each of these bytes is a Hungarian letter in the other page: 0x93 is ô here and ő there.
    constexpr Letter kCp437[] = {{0x93, U'ô'}, {0x96, U'û'}, {0x8F, U'Å'}, {0x8D, U'ì'},
                                 {0x95, U'ò'}, {0x97, U'ù'}, {0x98, U'ÿ'}, {0xA7, U'º'}};
    for (const Letter& letter : kCp437) {
        EXPECT_EQ(GlyphToUnicode(CodePage::Cp437, letter.byte), letter.code_point);
        // A letter that lost its place has no byte at all; the encoder must not fall back on a
        // look-alike.
        EXPECT_FALSE(UnicodeToByte(CodePage::Cwi, letter.code_point)) << int{letter.byte};
    }
    EXPECT_FALSE(UnicodeToByte(CodePage::Cp437, U'ő'));
}

TEST(CodePage, EveryGlyphEncodesBackToItsByte) {
    for (CodePage page : {CodePage::Cp437, CodePage::Cwi}) {
        // Byte 0 is left out because its glyph is a space, which belongs to 0x20. The counter is
        // an int since a uint8_t would wrap before reaching 256.
        for (int byte = 1; byte < 256; ++byte) {
            EXPECT_EQ(UnicodeToByte(page, GlyphToUnicode(page, static_cast<uint8_t>(byte))), byte) << byte;
        }
    }
}

TEST(CodePage, ScreenAndTextDecodingDifferOnlyInControls) {
    EXPECT_EQ(GlyphToUnicode(CodePage::Cwi, 0x00), U' ');
    EXPECT_EQ(GlyphToUnicode(CodePage::Cwi, 0x01), U'☺');
    EXPECT_EQ(GlyphToUnicode(CodePage::Cwi, 0x0D), U'♪');
    EXPECT_EQ(GlyphToUnicode(CodePage::Cwi, 0x7F), U'⌂');
    EXPECT_EQ(GlyphToUnicode(CodePage::Cwi, 0xC9), U'╔');
    EXPECT_EQ(GlyphToUnicode(CodePage::Cwi, 0xFF), U'\u00A0');
    EXPECT_EQ(TextToUnicode(CodePage::Cwi, 0x0D), U'\r');
    EXPECT_EQ(TextToUnicode(CodePage::Cwi, 0x7F), U'\x7F');
    EXPECT_EQ(TextToUnicode(CodePage::Cwi, 0x93), U'ő');
    // Encoding takes the control character as well as the glyph: the round trip above already
    // requires ♪ to give 0x0D.
    EXPECT_EQ(UnicodeToByte(CodePage::Cwi, U'\n'), 0x0A);
}

TEST(CodePage, Utf8ConversionsBothWays) {
    const std::string cwi = "\x8Frv\xA1zt\x96r\x93 t\x81k\x94r""f\xA3r\xA2g\x82p\r\n";
    EXPECT_EQ(TextToUtf8(CodePage::Cwi, cwi), "Árvíztűrő tükörfúrógép\r\n");
    EXPECT_EQ(GlyphsToUtf8(CodePage::Cwi, "\xC9\xCD\xBB"), "╔═╗");
    EXPECT_EQ(Utf8ToBytes(CodePage::Cwi, "Árvíztűrő tükörfúrógép\r\n"), cwi);
    // A starting value that no offset in these short strings can equal.
    size_t bad = 99;
    EXPECT_FALSE(Utf8ToBytes(CodePage::Cwi, "ab€", &bad));
    // The offset counts bytes and points at the start of the refused character, here just after
    // "ab".
    EXPECT_EQ(bad, 2u);
    EXPECT_FALSE(Utf8ToBytes(CodePage::Cwi, "ab\xC3", &bad));
    EXPECT_EQ(bad, 2u);
}

TEST(Utf8, DecodesAndRefusesMalformedSequences) {
    struct Case {
        std::string_view bytes;
        std::optional<char32_t> code_point;
        size_t length;
    };
    // The refused values work out as follows: C0 AF would be 0x2F in two bytes, ED A0 80 is
    // U+D800, and F4 90 80 80 is 0x110000. A refusal must leave the position where it was, hence
    // length 0.
    const Case cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA1", U'á', 2},
        {"\xE2\x95\x94", U'╔', 3},
        {"\xF0\x9F\x8E\xB2", U'\U0001F3B2', 4},
        {"\x80", std::nullopt, 0},              // continuation byte first
        {"\xC3", std::nullopt, 0},              // cut short
        {"\xC3\x41", std::nullopt, 0},          // not a continuation
        {"\xC0\xAF", std::nullopt, 0},          // overlong
        {"\xED\xA0\x80", std::nullopt, 0},      // surrogate
        {"\xF4\x90\x80\x80", std::nullopt, 0},  // beyond U+10FFFF
        {"\xFF", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        size_t pos = 0;
        EXPECT_EQ(NextUtf8(c.bytes, pos), c.code_point) << testing::PrintToString(c.bytes);
        EXPECT_EQ(pos, c.length);
    }
    // One character for each encoded length, from one byte to four.
    for (char32_t c : {U'A', U'á', U'╔', U'\U0001F3B2'}) {
        std::string out;
        AppendUtf8(out, c);
        size_t pos = 0;
        EXPECT_EQ(NextUtf8(out, pos), c);
        EXPECT_EQ(pos, out.size());
    }
}

}  // namespace
