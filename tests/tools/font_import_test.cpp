/*
 * Checks how source fonts become a code page font. A parser reads .hex or PSF data into a
 * SourceFont keyed by Unicode code point, then MapFont places the glyphs at their code page codes
 * and lists the codes it had to substitute or leave blank; ImportFont goes from file to mapped
 * font in one call. The last test feeds damaged PSF data to the parser.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tools/fonts/font_import.h"
#include "tools/pack/pack_file.h"

namespace {

Glyph GlyphOf(const FontMember& font, uint8_t code) {
    Glyph g{};
    // Glyphs lie in code order, 16 bytes each, one byte per row: 'A', code 65, starts at byte
    // 1040.
    std::copy_n(font.begin() + code * 16, 16, g.begin());
    return g;
}

TEST(FontImportTest, HexGlyphsLandOnTheirCodePageCodes) {
    SourceFont font;
    std::string error;
    // 32 hex digits give 16 rows of 8 pixels; the third entry has 64 digits, a glyph 16 pixels
    // wide, which does not fit the cell.
    ASSERT_TRUE(ParseHexFont("0041:00000000183C6666667E666666000000\n"
                             "00F6:00000066003C666666663C0000000000\n"
                             "4E00:0000000000000000000000000000000000000000000000000000000000000000\n",
                             font, error))
        << error;
    EXPECT_EQ(font.size(), 2u);  // the wide glyph is left out
    const MappedFont cwi = MapFont(font, CodePage::Cwi);
    EXPECT_EQ(GlyphOf(cwi.glyphs, 'A'), font.at(U'A'));
    EXPECT_EQ(GlyphOf(cwi.glyphs, 0x94), font.at(U'ö'));
    // ő is missing: it is drawn as ö; o is missing too, so ó stays blank.
    EXPECT_EQ(GlyphOf(cwi.glyphs, 0x93), font.at(U'ö'));
    EXPECT_NE(std::find(cwi.substituted.begin(), cwi.substituted.end(), 0x93), cwi.substituted.end());
    EXPECT_NE(std::find(cwi.blank.begin(), cwi.blank.end(), 0xA2), cwi.blank.end());
    // Shades and blocks are drawn when the font lacks them.
    Glyph full;
    // DBh is the full block, so all 8 pixels are set in all 16 rows.
    full.fill(0xFF);
    EXPECT_EQ(GlyphOf(cwi.glyphs, 0xDB), full);
    EXPECT_FALSE(ParseHexFont("zz:00\n", font, error));
}

TEST(FontImportTest, Psf2WithUnicodeTable) {
    std::string error;
    MappedFont font;
    ASSERT_TRUE(ImportFont(std::filesystem::path(TN_FIXTURE_DIR) / "issue" / "adapter.psf",
                           CodePage::Cp437, font, error))
        << error;
    EXPECT_EQ(GlyphOf(font.glyphs, 'A')[1], 0x24);
    // Row 7 of the line glyph is set across the full width, so neighbouring cells join.
    EXPECT_EQ(GlyphOf(font.glyphs, 0xC4)[7], 0xFF);  // ─
    // ═ falls back to ─.
    EXPECT_EQ(GlyphOf(font.glyphs, 0xCD)[7], 0xFF);
    // The PSF2 signature is right, but 8 bytes are too few for the 32-byte header that should
    // follow.
    const std::vector<uint8_t> garbage = {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0};
    SourceFont source;
    EXPECT_FALSE(ParsePsf(garbage, source, error));
}

TEST(FontImportTest, DebianConsoleFontsCoverTheHungarianLetters) {
    const std::filesystem::path file = "/usr/share/consolefonts/Lat2-Terminus16.psf.gz";
    // The font comes from a system package, so the test is skipped where that is not installed.
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "console-setup-linux fonts not installed";
    MappedFont font;
    std::string error;
    ASSERT_TRUE(ImportFont(file, CodePage::Cwi, font, error)) << error;
    // The codes of the 18 accented Hungarian letters; each must have a glyph of its own in the
    // font.
    for (uint8_t code : {0xA0, 0x82, 0xA1, 0xA2, 0x94, 0x93, 0xA3, 0x81, 0x96, 0x8F, 0x90, 0x8D,
                         0x95, 0x99, 0x97, 0x9A, 0xA7, 0x98})
        EXPECT_EQ(std::count(font.substituted.begin(), font.substituted.end(), code), 0) << int(code);
    EXPECT_EQ(GlyphOf(font.glyphs, 0x93) == GlyphOf(font.glyphs, 0x94), false);  // ő is not ö
}

}  // namespace

namespace {

TEST(FontImportTest, DamagedFontsAreRefusedNeverOverrun) {
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(ReadFileBytes(std::filesystem::path(TN_FIXTURE_DIR) / "issue" / "adapter.psf", good, error));
    // A fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = good;
        for (int k = 0; k < 2; ++k) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        // About half the rounds also cut the data, to anything from nothing to one byte short of
        // the full length.
        if (random() % 2) bytes.resize(random() % bytes.size());
        SourceFont font;
        // Both refusal and acceptance are fine here; an accepted font must only stay within the
        // bound on its glyph count.
        if (ParsePsf(bytes, font, error)) {
            EXPECT_LE(font.size(), 65536u);
        }
    }
}

}  // namespace
