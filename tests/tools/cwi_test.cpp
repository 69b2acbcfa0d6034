/*
 * Checks the conversion between UTF-8 and the one-byte CWI code page in both directions.
 * EncodeCwiLine either fills the output string and returns true, or returns false and reports the
 * column and code point in CwiFailure; CwiToUtf8 must give the accepted text back unchanged.
 */
#include <gtest/gtest.h>

#include "tools/text/cwi.h"

namespace {

TEST(CwiTest, HungarianLettersHaveTheirCodes) {
    struct Letter {
        const char* utf8;
        uint8_t code;
    };
    const Letter letters[] = {
        {"á", 0xA0}, {"é", 0x82}, {"í", 0xA1}, {"ó", 0xA2}, {"ö", 0x94}, {"ő", 0x93},
        {"ú", 0xA3}, {"ü", 0x81}, {"ű", 0x96}, {"Á", 0x8F}, {"É", 0x90}, {"Í", 0x8D},
        {"Ó", 0x95}, {"Ö", 0x99}, {"Ú", 0x97}, {"Ü", 0x9A}, {"Ő", 0xA7}, {"Ű", 0x98},
    };
    for (const Letter& l : letters) {
        std::string cwi;
        CwiFailure failure;
        ASSERT_TRUE(EncodeCwiLine(l.utf8, cwi, failure)) << l.utf8;
        // Must hold before cwi[0] is read; a letter of two UTF-8 bytes becomes a single byte.
        ASSERT_EQ(cwi.size(), 1u);
        EXPECT_EQ(static_cast<uint8_t>(cwi[0]), l.code) << l.utf8;
        EXPECT_EQ(CwiToUtf8(cwi), l.utf8);
    }
}

TEST(CwiTest, AsciiBoxDrawingAndSymbolsPassThrough) {
    std::string cwi;
    CwiFailure failure;
    ASSERT_TRUE(EncodeCwiLine("Árvíztűrő ┌─┐ ░▒▓ ☺ 1+1=2", cwi, failure));
    EXPECT_EQ(CwiToUtf8(cwi), "Árvíztűrő ┌─┐ ░▒▓ ☺ 1+1=2");
    // Nine letters and a space come before the corner, so it sits at index 10, though in UTF-8 it
    // starts at byte 14.
    EXPECT_EQ(static_cast<uint8_t>(cwi[10]), 0xDA);
    ASSERT_TRUE(EncodeCwiLine("a\tb", cwi, failure));
    EXPECT_EQ(cwi, "a\tb");
}

TEST(CwiTest, RefusalsNameTheColumnAndCharacter) {
    struct Case {
        const char* utf8;
        std::size_t column;
        char32_t code_point;
    };
    // Columns count characters from 1, not bytes: in the third case â takes two bytes, yet the
    // note is in column 3. The note and ◙ are refused because their codes, 0Dh and 0Ah, are line
    // ends.
    const Case cases[] = {
        {"abc€", 4, 0x20AC}, {"ŕ", 1, 0x0155}, {"xâ♪", 3, 0x266A}, {"◙", 1, 0x25D9}, {"\r", 1, 0x0D},
    };
    for (const Case& c : cases) {
        std::string cwi;
        CwiFailure failure;
        EXPECT_FALSE(EncodeCwiLine(c.utf8, cwi, failure)) << c.utf8;
        EXPECT_EQ(failure.column, c.column) << c.utf8;
        EXPECT_EQ(failure.code_point, c.code_point) << c.utf8;
    }
    EXPECT_EQ(DescribeCodePoint(0x151), "U+0151 'ő'");
}

}  // namespace
