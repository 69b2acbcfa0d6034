#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <iostream>
#include <vector>

#include "machine/codepage.h"
#include "tools/fonts/font_import.h"
#include "tools/fonts/font_sheet.h"
#include "tools/pack/manifest.h"
#include "tools/pack/named_members.h"

namespace {

const std::filesystem::path kIssue = std::filesystem::path(TN_SOURCE_DIR) / "issue";

// A glyph is 16 bytes, one per pixel row, and the glyphs lie in code order: code 65 starts at byte
// 1040.
Glyph GlyphOf(const FontMember& font, uint8_t code) {
    Glyph g{};
    std::copy_n(font.begin() + code * 16, 16, g.begin());
    return g;
}

bool Blank(const Glyph& g) { return std::all_of(g.begin(), g.end(), [](uint8_t r) { return r == 0; }); }

// Takes the first byte of the conversion, so it is meant for one character at a time.
uint8_t Code(std::string_view utf8) { return static_cast<uint8_t>(Utf8ToBytes(CodePage::Cwi, utf8).value().at(0)); }

// The six fonts as the build makes them from the manifest's sources.
class IssueFontsTest : public ::testing::Test {
  protected:
    // gtest runs this once, before the first test of the suite. A failed ASSERT leaves it at once,
    // with the later fonts not loaded.
    static void SetUpTestSuite() {
        Manifest manifest;
        std::string error;
        ASSERT_TRUE(ReadManifest(kIssue / "manifest.txt", manifest, error)) << error;
        for (int n = 0; n < kFontCount; ++n) {
            // Entries are found by member name, so their order in the manifest does not matter to
            // the index in fonts.
            const auto entry = std::find_if(manifest.entries.begin(), manifest.entries.end(),
                                            [&](const ManifestEntry& e) { return e.name == FontMemberName(n); });
            ASSERT_NE(entry, manifest.entries.end()) << FontMemberName(n);
            ASSERT_EQ(entry->kind, MemberKind::Font);
            const std::filesystem::path source = kIssue / entry->source;
            MappedFont mapped;
            ASSERT_TRUE(ImportFont(source, CodePage::Cwi, mapped, error)) << error;
            // A face drawn for the issue holds every character of the code page itself.
            EXPECT_TRUE(mapped.substituted.empty()) << source;
            EXPECT_TRUE(mapped.blank.empty()) << source;
            fonts[n] = mapped.glyphs;
        }
    }
    static inline std::array<FontMember, kFontCount> fonts;
};

// Each letter is paired with a close lookalike: ő is checked against ö rather than o, since those
// two differ just in the marks above.
constexpr std::pair<const char*, const char*> kHungarian[] = {
    {"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ö", "o"}, {"ő", "ö"}, {"ú", "u"}, {"ü", "u"}, {"ű", "ü"},
    {"Á", "A"}, {"É", "E"}, {"Í", "I"}, {"Ó", "O"}, {"Ö", "O"}, {"Ő", "Ö"}, {"Ú", "U"}, {"Ü", "U"}, {"Ű", "Ü"}};

TEST_F(IssueFontsTest, HungarianLettersAreTheirOwnGlyphsInEveryFont) {
    for (int n = 0; n < kFontCount; ++n)
        for (const auto& [letter, plain] : kHungarian) {
            const Glyph g = GlyphOf(fonts[n], Code(letter));
            EXPECT_FALSE(Blank(g)) << "font " << n << " " << letter;
            EXPECT_NE(g, GlyphOf(fonts[n], Code(plain))) << "font " << n << ": " << letter << " looks like " << plain;
        }
}

TEST_F(IssueFontsTest, BoxDrawingSymbolsAndTheSmileyAreDrawn) {
    for (int n = 0; n < kFontCount; ++n) {
        for (const char* c : {"─", "│", "┌", "┼", "═", "║", "╔", "╬", "╡", "╥", "░", "▒", "▓", "█", "☺"})
            EXPECT_FALSE(Blank(GlyphOf(fonts[n], Code(c)))) << "font " << n << " " << c;
        EXPECT_NE(GlyphOf(fonts[n], Code("╔")), GlyphOf(fonts[n], Code("┌"))) << "font " << n;
        EXPECT_NE(GlyphOf(fonts[n], Code("║")), GlyphOf(fonts[n], Code("│"))) << "font " << n;
        // A vertical line meets the cells above and below.
        const Glyph bar = GlyphOf(fonts[n], Code("│"));
        EXPECT_NE(bar.front(), 0) << "font " << n;
        EXPECT_NE(bar.back(), 0) << "font " << n;
    }
}

// Each line of a box-drawing character runs to the edges its arms point to, and no further, so
// that frames close from cell to cell.
TEST_F(IssueFontsTest, BoxLinesMeetTheirNeighbours) {
    // The edges a character must reach; an arm set to false must stay clear of its edge.
    struct Arms {
        const char* c;
        bool up, down, left, right;
    };
    constexpr Arms kBoxes[] = {
        {"─", 0, 0, 1, 1}, {"│", 1, 1, 0, 0}, {"┌", 0, 1, 0, 1}, {"┐", 0, 1, 1, 0}, {"└", 1, 0, 0, 1},
        {"┘", 1, 0, 1, 0}, {"├", 1, 1, 0, 1}, {"┤", 1, 1, 1, 0}, {"┬", 0, 1, 1, 1}, {"┴", 1, 0, 1, 1},
        {"┼", 1, 1, 1, 1}, {"═", 0, 0, 1, 1}, {"║", 1, 1, 0, 0}, {"╒", 0, 1, 0, 1}, {"╓", 0, 1, 0, 1},
        {"╔", 0, 1, 0, 1}, {"╕", 0, 1, 1, 0}, {"╖", 0, 1, 1, 0}, {"╗", 0, 1, 1, 0}, {"╘", 1, 0, 0, 1},
        {"╙", 1, 0, 0, 1}, {"╚", 1, 0, 0, 1}, {"╛", 1, 0, 1, 0}, {"╜", 1, 0, 1, 0}, {"╝", 1, 0, 1, 0},
        {"╞", 1, 1, 0, 1}, {"╟", 1, 1, 0, 1}, {"╠", 1, 1, 0, 1}, {"╡", 1, 1, 1, 0}, {"╢", 1, 1, 1, 0},
        {"╣", 1, 1, 1, 0}, {"╤", 0, 1, 1, 1}, {"╥", 0, 1, 1, 1}, {"╦", 0, 1, 1, 1}, {"╧", 1, 0, 1, 1},
        {"╨", 1, 0, 1, 1}, {"╩", 1, 0, 1, 1}, {"╪", 1, 1, 1, 1}, {"╫", 1, 1, 1, 1}, {"╬", 1, 1, 1, 1},
    };
    for (int n = 0; n < kFontCount; ++n) {
        // The vertical lines' columns and the horizontal lines' rows, as │, ║, ─ and ═ draw them.
        const uint8_t single_columns = GlyphOf(fonts[n], Code("│"))[0];
        const uint8_t double_columns = GlyphOf(fonts[n], Code("║"))[0];
        for (const Arms& box : kBoxes) {
            const Glyph g = GlyphOf(fonts[n], Code(box.c));
            // This tells double verticals from double horizontals: ╓ is listed, ╒ is not. Each
            // character is several UTF-8 bytes, and a match cannot begin inside another character.
            const bool is_double_vertical = std::string_view("║╓╔╖╗╙╚╜╝╟╠╢╣╥╦╨╩╫╬").find(box.c) != std::string_view::npos;
            const uint8_t columns = is_double_vertical ? double_columns : single_columns;
            // Equality is stricter than touching the edge. For ┌, which points down and right, the
            // top row must be 0 and the bottom row must match the top row of │ bit for bit.
            EXPECT_EQ(g.front(), box.up ? columns : 0) << "font " << n << " " << box.c;
            EXPECT_EQ(g.back(), box.down ? columns : 0) << "font " << n << " " << box.c;
            bool left = false, right = false;
            // Bit 80h is the leftmost pixel and 01h the rightmost; one row that reaches the side
            // is enough.
            for (uint8_t row : g) {
                left = left || (row & 0x80);
                right = right || (row & 0x01);
            }
            EXPECT_EQ(left, box.left) << "font " << n << " " << box.c;
            EXPECT_EQ(right, box.right) << "font " << n << " " << box.c;
        }
    }
}

TEST_F(IssueFontsTest, SixDifferentFaces) {
    for (int a = 0; a < kFontCount; ++a)
        for (int b = a + 1; b < kFontCount; ++b) {
            int different = 0;
            // A to z spans 58 codes, including the six signs between Z and a; two faces must
            // differ in at least 31 of them.
            for (int c = 'A'; c <= 'z'; ++c)
                different += GlyphOf(fonts[a], static_cast<uint8_t>(c)) != GlyphOf(fonts[b], static_cast<uint8_t>(c));
            EXPECT_GT(different, 30) << "fonts " << a << " and " << b;
        }
}

// Of the pixels inked in either font's letters (A-Z, a-z and the Hungarian accented ones), the
// share that only one of them inks.
double LetterPixelsApart(const FontMember& a, const FontMember& b) {
    std::vector<uint8_t> codes;
    for (int c = 'A'; c <= 'Z'; ++c) codes.push_back(static_cast<uint8_t>(c));
    for (int c = 'a'; c <= 'z'; ++c) codes.push_back(static_cast<uint8_t>(c));
    for (const auto& [letter, plain] : kHungarian) codes.push_back(Code(letter));
    int apart = 0;
    int inked = 0;
    for (uint8_t code : codes) {
        const Glyph ga = GlyphOf(a, code);
        const Glyph gb = GlyphOf(b, code);
        for (int r = 0; r < 16; ++r) {
            apart += std::popcount(static_cast<unsigned>(ga[r] ^ gb[r]));
            inked += std::popcount(static_cast<unsigned>(ga[r] | gb[r]));
        }
    }
    return static_cast<double>(apart) / inked;
}

// The two black faces, the plain one (0) and the display face (5), must not pass for each other
// on a page: a third of their letters' pixels at least are one face's alone.
TEST_F(IssueFontsTest, ThePlainAndTheDisplayFaceDifferOnAThirdOfTheirLetters) {
    for (int a = 0; a < kFontCount; ++a)
        for (int b = a + 1; b < kFontCount; ++b)
            std::cout << "  fonts " << a << " and " << b << ": " << LetterPixelsApart(fonts[a], fonts[b]) << "\n";
    EXPECT_GE(LetterPixelsApart(fonts[0], fonts[5]), 1.0 / 3);
}

// A double quote is not an umlaut: its two marks stand taller than they are wide, where two
// square dots read as the mark over ü.
TEST_F(IssueFontsTest, TheDoubleQuoteIsTwoUprightMarks) {
    for (int n = 0; n < kFontCount; ++n) {
        const Glyph quote = GlyphOf(fonts[n], '"');
        const int height = static_cast<int>(std::count_if(quote.begin(), quote.end(), [](uint8_t r) { return r != 0; }));
        int widest = 0;
        for (uint8_t row : quote)
            for (int run = 0, c = 7; c >= 0; --c) {
                run = (row >> c & 1) ? run + 1 : 0;
                widest = std::max(widest, run);
            }
        EXPECT_GT(height, widest) << "font " << n;
    }
}

// The six side by side, for a person to look at: build/fonts.png.
TEST_F(IssueFontsTest, FontSheetShowsAllSix) {
    std::vector<FontSheetColumn> columns;
    for (int n = 0; n < kFontCount; ++n) columns.push_back({FontMemberName(n), fonts[n]});
    const IndexedImage sheet = RenderFontSheet(columns, 2);
    EXPECT_GT(sheet.width, 6u * 2 * 16 * 10);
    std::string error;
    EXPECT_TRUE(WriteIndexedPng(std::filesystem::path(TN_BINARY_DIR) / "fonts.png", sheet, error)) << error;
}

}  // namespace
