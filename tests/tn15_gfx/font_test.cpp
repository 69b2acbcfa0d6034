/*
 * Draws text on a simulated machine and compares video memory, pixel by pixel, with the bits of a
 * made-up font. PrepareScreen comes first in each run: it sets mode 100h and fills the screen with
 * colour 33, so that untouched pixels can be told from ink and from the black paper of opaque
 * text. Drawing happens inside RunOnMachine, while most pixels are read after it, from the memory
 * the machine still holds.
 */
#include "tn15/gfx/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_on_machine.h"
#include "tn15/gfx/display.h"

namespace tn15 {
namespace {

using fixture::MakeMachine;
using fixture::RunOnMachine;

// Glyph c: row r holds c ^ r, so every code and row has its own bits.
GlyphTable TestFont() {
    GlyphTable font;
    for (int c = 0; c < 256; ++c) {
        // r * 17 puts the row number in both halves of the byte, so the 16 rows of a glyph all
        // differ: A (41h) has 41h in row 0 and 41h ^ 33h = 72h in row 3.
        for (int r = 0; r < 16; ++r) font.glyphs[c * 16 + r] = static_cast<uint8_t>(c ^ (r * 17));
    }
    return font;
}

uint8_t Pixel(const Machine& m, int x, int y) { return VideoMemory(m)[y * 640 + x]; }

// Bit 7 is the leftmost pixel of a glyph row.
bool Ink(const GlyphTable& font, uint8_t code, int row, int column) {
    return (font.glyphs[code * 16 + row] & (0x80 >> column)) != 0;
}

// Returns void because ASSERT_EQ can only be used in such a function.
void PrepareScreen(Machine& m, Display& d) {
    ASSERT_EQ(SetVesaMode(m, d.vesa, 0x100, true), 0);
    FillBox(m, d.vesa, 0, 0, 639, 399, 33);
}

// x and y are the top left pixel of the text, not a character cell. name becomes part of the
// test's name, so it holds letters and digits only.
struct TextCase {
    std::string name;
    std::string text;
    uint16_t x, y;
    bool transparent;
};

class DrawTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DrawTextTest, DrawsEveryCellFromItsGlyph) {
    const TextCase& c = GetParam();
    auto m = MakeMachine();
    Display d;
    d.font = TestFont();
    RunOnMachine(*m, [&](Machine& mm) {
        PrepareScreen(mm, d);
        if (c.transparent) {
            DrawTextTransparent(mm, d, c.x, c.y, c.text, 200);
        } else {
            DrawText(mm, d, c.x, c.y, c.text, 200);
        }
    });
    const int width = 8 * static_cast<int>(c.text.size());
    // The whole screen is checked, not just the text, so a stray pixel fails too. For "A" at (100,
    // 100) the cell is columns 100-107 and rows 100-115.
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            uint8_t expected = 33;
            if (x >= c.x && x < c.x + width && y >= c.y && y < c.y + 16) {
                // The cast keeps code 255 from becoming -1 where char is signed.
                const auto code = static_cast<uint8_t>(c.text[(x - c.x) / 8]);
                if (Ink(d.font, code, y - c.y, (x - c.x) % 8)) {
                    expected = 200;
                } else if (!c.transparent) {
                    expected = 0;
                }
            }
            ASSERT_EQ(Pixel(*m, x, y), expected) << x << "," << y;
        }
    }
}

// Eighty characters of 8 pixels fill all 640 columns. The string with code 0 needs its length
// given, or it would end at once. The bank case covers rows 95-110 and columns 200-287: byte
// 65,536 is column 256 of row 102, in the middle of the text.
INSTANTIATE_TEST_SUITE_P(
    Texts, DrawTextTest,
    ::testing::Values(TextCase{"OneCharacter", "A", 100, 100, false},
                      TextCase{"FullScanLine", std::string(80, 'W'), 0, 96, false},
                      TextCase{"CodesZeroAnd255", std::string("\0\xFF", 2), 8, 8, false},
                      TextCase{"TransparentKeepsBackground", "\x82rt\xA0k", 300, 200, true},
                      TextCase{"AcrossABankBoundary", "Tavir Nolke", 200, 95, true}),
    [](const auto& info) { return info.param.name; });

TEST(DrawText, EmptyTextDrawsAndAllocatesNothing) {
    auto m = MakeMachine();
    Display d;
    d.font = TestFont();
    RunOnMachine(*m, [&](Machine& mm) {
        PrepareScreen(mm, d);
        const uint32_t free_before = HeapMemAvail(mm);
        // Cleared after PrepareScreen, so that the log can only hold calls made by the two draws.
        ClearCallLog(mm);
        DrawText(mm, d, 0, 0, std::string_view("garbage", 0), 5);
        DrawTextTransparent(mm, d, 0, 0, {}, 5);
        EXPECT_TRUE(CallLog(mm).empty());
        EXPECT_EQ(HeapMemAvail(mm), free_before);
    });
    EXPECT_EQ(Pixel(*m, 0, 0), 33);
}

TEST(DrawText, ColourZeroTransparentDrawsNothing) {
    auto m = MakeMachine();
    Display d;
    d.font = TestFont();
    RunOnMachine(*m, [&](Machine& mm) {
        PrepareScreen(mm, d);
        DrawTextTransparent(mm, d, 0, 0, "MMMM", 0);
    });
    // Row 3 of M is 4Dh ^ 33h = 7Eh, six pixels of ink in each cell, so a draw in colour 0 would
    // show here.
    for (int x = 0; x < 32; ++x) EXPECT_EQ(Pixel(*m, x, 3), 33);
}

TEST(DrawText, ANewFontChangesOnlyLaterText) {
    auto m = MakeMachine();
    Display d;
    d.font = TestFont();
    RunOnMachine(*m, [&](Machine& mm) {
        PrepareScreen(mm, d);
        DrawText(mm, d, 0, 0, "A", 1);
        d.font.glyphs.fill(0xFF);
        DrawText(mm, d, 0, 16, "A", 1);
    });
    // Rows 20 and 4 are both glyph row 4, of the second and the first A. The second is solid; the
    // first keeps 41h ^ 44h = 05h, ink in columns 5 and 7.
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(Pixel(*m, x, 20), 1);
        EXPECT_EQ(Pixel(*m, x, 4), Ink(TestFont(), 'A', 4, x) ? 1 : 0);
    }
}

TEST(DrawText, HeapShortageEndsInTextModeWithTheMessage) {
    MachineConfig config;
    config.heap_kb = 64;
    auto m = CreateMachine(config);
    Display d;
    d.font = TestFont();
    const RunOutcome outcome = fixture::RunOnMachine(*m, [&](Machine& mm) {
        PrepareScreen(mm, d);
        while (HeapMaxAvail(mm) > 1000) HeapAlloc(mm, HeapMaxAvail(mm) > 8000 ? 8000 : 500);
        // The loop above leaves no free block larger than 1,000 bytes. Twenty cells of 8 x 16
        // pixels take 2,560 bytes, so the allocation must fail and end the program inside this
        // call.
        DrawText(mm, d, 0, 0, std::string(20, 'x'), 5);  // needs 2,564 bytes
        ADD_FAILURE() << "DrawText returned";
    });
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(CurrentVideoMode(*m), 3);
    const auto text = SegmentMemory(*m, 0xB800);
    std::string first_row;
    // Text memory holds a character and an attribute for each cell, hence every second byte.
    for (int column = 0; column < 80; ++column) first_row += static_cast<char>(text[2 * column]);
    while (!first_row.empty() && first_row.back() == ' ') first_row.pop_back();
    EXPECT_EQ(first_row, "Nincs el\x82g mem\xA2ria a TN biztons\xA0gos futtat\xA0s\xA0hoz.");
}

}  // namespace
}  // namespace tn15
