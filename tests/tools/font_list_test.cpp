/*
 * Checks how LoadFontList merges several font files into one font for a code page. Each test
 * writes small .hex faces and a list file into a directory of its own, loads the list, and looks
 * glyphs up by code point. Glyphs have the same byte in all 16 rows, and the byte differs between
 * faces, so it tells which face a glyph came from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tools/fonts/font_list.h"

namespace {

Glyph Filled(uint8_t row) {
    Glyph g;
    g.fill(row);
    return g;
}

// A .hex line for one code point, every row the same byte.
std::string HexLine(char32_t code_point, uint8_t row) {
    // Room for the colon, the terminator and up to 8 hex digits; ő gives \"0151:\".
    char head[16];
    std::snprintf(head, sizeof head, "%04X:", static_cast<unsigned>(code_point));
    std::string line = head;
    char byte[3];
    std::snprintf(byte, sizeof byte, "%02X", row);
    // Sixteen rows of two digits make the 32 digits of an 8-pixel-wide glyph.
    for (int r = 0; r < 16; ++r) line += byte;
    return line + "\n";
}

class FontListTest : public ::testing::Test {
  protected:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("font_list_test_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
};

TEST_F(FontListTest, FirstFaceWinsAndLaterFacesFillGaps) {
    Write("first.hex", HexLine(U'A', 0x11) + HexLine(U'B', 0x22));
    Write("second.hex", HexLine(U'A', 0x33) + HexLine(U'C', 0x44) + HexLine(U'ő', 0x55));
    // Comments, blank lines and leading spaces in the list must not count as font names.
    Write("list.fonts", "# comment\n\nfirst.hex\n  second.hex\n");
    SourceFont font;
    std::string error;
    ASSERT_TRUE(LoadFontList(dir / "list.fonts", CodePage::Cwi, font, error)) << error;
    // Both faces have A; the 11h of the first one listed must win over 33h.
    EXPECT_EQ(font.at(U'A'), Filled(0x11));
    EXPECT_EQ(font.at(U'B'), Filled(0x22));
    EXPECT_EQ(font.at(U'C'), Filled(0x44));
    EXPECT_EQ(font.at(U'ő'), Filled(0x55));  // CWI code 93h
    EXPECT_FALSE(font.contains(U'ô'));       // not in the CWI page
}

TEST_F(FontListTest, LookAlikeGlyphsGiveWayToRealOnes) {
    // The first face draws the double corner with its single corner's glyph.
    Write("small.hex", HexLine(U'┌', 0x1F) + HexLine(U'╔', 0x1F) + HexLine(U'x', 0x66));
    Write("full.hex", HexLine(U'┌', 0x1E) + HexLine(U'╔', 0x3C));
    Write("list.fonts", "small.hex\nfull.hex\n");
    SourceFont font;
    std::string error;
    ASSERT_TRUE(LoadFontList(dir / "list.fonts", CodePage::Cwi, font, error)) << error;
    EXPECT_EQ(font.at(U'╔'), Filled(0x3C));
    // Sharing one glyph makes both corners of the first face doubtful, so the single corner is
    // also taken from the second face; x, which only the first face has, stays.
    EXPECT_EQ(font.at(U'┌'), Filled(0x1E));
    EXPECT_EQ(font.at(U'x'), Filled(0x66));
}

TEST_F(FontListTest, BoldWidensStrokesButNotBoxLines) {
    Write("face.hex", HexLine(U'l', 0x10) + HexLine(U'║', 0x24));
    Write("list.fonts", "!bold\nface.hex\n");
    SourceFont font;
    std::string error;
    ASSERT_TRUE(LoadFontList(dir / "list.fonts", CodePage::Cwi, font, error)) << error;
    // Bold adds each row shifted right by one pixel: 10h with 08h gives 18h.
    EXPECT_EQ(font.at(U'l'), Filled(0x18));
    // The same step would turn 24h into 36h and thicken the double line, so box characters are
    // left alone.
    EXPECT_EQ(font.at(U'║'), Filled(0x24));
}

TEST_F(FontListTest, RefusesEmptyListsAndMissingFaces) {
    const struct {
        const char* list;
        const char* expect;
    } cases[] = {{"# nothing\n", "names no font"}, {"absent.hex\n", "list.fonts:1:"}};
    for (const auto& c : cases) {
        Write("list.fonts", c.list);
        SourceFont font;
        std::string error;
        EXPECT_FALSE(LoadFontList(dir / "list.fonts", CodePage::Cwi, font, error));
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

}  // namespace
