/*
 * Checks the text-mode drawing and mouse routines cell by cell, by calling them on a machine held
 * in memory and reading the screen memory back. The fixture gives each of its tests a fresh
 * machine and state with the default colours loaded, because the expected attributes are those
 * defaults. A test draws something, then reads characters and attributes by one-based row and
 * column, or compares whole rows where nothing may change. The mouse tests do without the fixture:
 * they place the host pointer and read cell numbers, once DetectMouse has settled mouse_present.
 */
#include <gtest/gtest.h>

#include "machine/host_api.h"
#include "tests/tn15b/settings_fixture.h"
#include "tn15b/menu.h"
#include "tn15b/text_config.h"
#include "tn15b/text_screen.h"
#include "tn15b/text_state.h"

namespace tn15b_test {
namespace {

using namespace tn15b;

// The primitives on a fresh machine, called directly: no program runs.
class PrimitivesTest : public ::testing::Test {
protected:
    // The display mode has to be set before the colours, because ApplyDefaultColours chooses its
    // values by that mode.
    PrimitivesTest() : machine_(CreateMachine({})), s_(*machine_) {
        s_.settings.display_mode = kDisplayColour;
        ApplyDefaultColours(s_);
    }
    uint8_t Char(int row, int column) { return CellChar(TextMemory(s_), row, column); }
    uint8_t Attr(int row, int column) { return CellAttribute(TextMemory(s_), row, column); }
    // A row is 80 cells of two bytes, character then attribute, hence 160. In the returned copy
    // the attribute of column c is at index (c - 1) * 2 + 1, so column 12 is at 23. Later drawing
    // does not alter the copy.
    std::vector<uint8_t> Row(int row) {
        const std::span<uint8_t> memory = TextMemory(s_);
        return {memory.begin() + (row - 1) * 160, memory.begin() + row * 160};
    }
    // Must stay declared before s_, which is constructed from it: members are built in this order
    // and destroyed in reverse.
    MachinePtr machine_;
    Tn15bState s_;
};

TEST_F(PrimitivesTest, MenuBoxForASixtyCharacterTitleSpansColumns8To73) {
    // The last field ties the record to menu 40, the number passed to DrawMenuBox below.
    s_.content[81] = {MakeShortString<60>(std::string(60, 'x')), ItemKind::Submenu, MakeShortString<20>("1"), 40};
    s_.content[82] = {MakeShortString<60>("rövid"), ItemKind::Submenu, MakeShortString<20>("1"), 40};
    const MenuGeometry g = DrawMenuBox(s_, 40);
    EXPECT_EQ(g.count, 2);
    EXPECT_EQ(g.widest, 60);
    // The box is 60 + 6 = 66 columns wide, which leaves 7 free columns on each side.
    EXPECT_EQ(g.left, 8);
    // Two items need 2 + 4 = 6 rows, so top is 10. That is the row above the box: the borders fall
    // on rows 11 and 16, the items on 13 and 14.
    EXPECT_EQ(g.top, (24 - 6) / 2 + 1);
    const int top_border = g.top + 1;
    EXPECT_EQ(Char(top_border, 8), 218);
    EXPECT_EQ(Char(top_border, 9), 196);
    EXPECT_EQ(Char(top_border, 72), 196);
    EXPECT_EQ(Char(top_border, 73), 183);
    EXPECT_EQ(Char(top_border + 1, 8), 179);
    EXPECT_EQ(Char(top_border + 1, 73), 186);
    EXPECT_EQ(Char(g.top + 6, 8), 212);
    EXPECT_EQ(Char(g.top + 6, 73), 188);
    EXPECT_EQ(Char(top_border + 1, 9), 0);
    EXPECT_EQ(Attr(top_border + 1, 9), 0);
    // The 60 characters start three columns in, the short one centred under them.
    EXPECT_EQ(Char(g.top + 3, 10), 0);
    EXPECT_EQ(Char(g.top + 3, 11), 'x');
    EXPECT_EQ(Char(g.top + 3, 70), 'x');
    EXPECT_EQ(Attr(g.top + 3, 11), 2);
    // The halving rounds down to 27, so the r lands in column 38.
    EXPECT_EQ(Char(g.top + 4, 11 + (60 - 5) / 2), 'r');
    // Positions within a menu count from 1; the result is the index into content, and 0 means no
    // such item.
    EXPECT_EQ(MenuRecord(s_, 40, 1), 81);
    EXPECT_EQ(MenuRecord(s_, 40, 2), 82);
    EXPECT_EQ(MenuRecord(s_, 40, 3), 0);
}

TEST_F(PrimitivesTest, AnEmptyMenuDrawsAnEmptyBoxAndNoRecord) {
    const MenuGeometry g = DrawMenuBox(s_, 55);
    EXPECT_EQ(g.count, 0);
    EXPECT_EQ(MenuRecord(s_, 55, 1), 0);
    EXPECT_EQ(Char(g.top + 1, g.left), 218);
}

TEST_F(PrimitivesTest, BackgroundTextRunsOnAcrossRows) {
    s_.settings.background = kBackgroundTitle;
    DrawBackground(s_);
    const std::string text = "Tavir Nolke XV.  ";
    for (int row = 2; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            // The text is 17 characters long and is not restarted at a row's start. Row 3 begins
            // at index 80 % 17 = 12, the X.
            const size_t index = static_cast<size_t>((row - 2) * 80 + column - 1) % text.size();
            ASSERT_EQ(Char(row, column), static_cast<uint8_t>(text[index])) << row << "," << column;
        }
    }
    EXPECT_EQ(Char(3, 1), 'X');
    // The background does not use the per-character colours: the full stop in column 15 gets 10
    // here, while its own default entry is 3.
    EXPECT_EQ(Attr(2, 1), 3);
    EXPECT_EQ(Attr(2, 2), 11);
    EXPECT_EQ(Attr(2, 15), 10);
    EXPECT_EQ(Attr(2, 6), 11);
    const std::vector<uint8_t> title_row = Row(1);
    s_.settings.background = 3;
    DrawBackground(s_);
    EXPECT_EQ(Char(3, 1), 'X') << "another value leaves the rows as they are";
    s_.settings.background = kBackgroundPattern;
    DrawBackground(s_);
    EXPECT_EQ(Char(25, 80), 176);
    EXPECT_EQ(Attr(25, 80), 9);
    EXPECT_EQ(Row(1), title_row) << "row 1 is never touched";
}

TEST_F(PrimitivesTest, TitleBars) {
    DrawTitleBar(s_);
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(Attr(1, c), 11);
    // 15 characters centred in 80 columns leave (80 - 15) / 2 = 32 blanks in front, so the text
    // fills columns 33 to 47.
    EXPECT_EQ(Char(1, 32), ' ');
    EXPECT_EQ(Char(1, 33), 'T');
    EXPECT_EQ(Char(1, 47), '.');
    EXPECT_EQ(Char(1, 48), ' ');

    std::string title(59, 'y');
    title += 'z';  // built in place: g++ 12 at -O1 warns falsely about operator+ on a temporary
    DrawArticleTitleBar(s_, title);
    EXPECT_EQ(Char(1, 1), ' ');
    EXPECT_EQ(Char(1, 2), 'T');
    EXPECT_EQ(Char(1, 16), '.');
    EXPECT_EQ(Char(1, 19), ' ');
    // The article title is set flush right against column 79, so 60 characters start at 79 - 60 +
    // 1 = 20.
    EXPECT_EQ(Char(1, 20), 'y');
    EXPECT_EQ(Char(1, 79), 'z');
    EXPECT_EQ(Char(1, 80), ' ');
    // Drawn over the long title, so the blanks show that the old text is wiped as well.
    DrawArticleTitleBar(s_, "");
    for (int c = 17; c <= 80; ++c) EXPECT_EQ(Char(1, c), ' ') << c;
}

// The arguments are first column, row, last column. Highlighting is an XOR with 0x50, which undoes
// itself when repeated. In colour it covers the whole span; in monochrome only cells holding code
// 0 or 255 change, for example 0x07 to 0x57.
TEST_F(PrimitivesTest, HighlightTwiceRestoresInBothDisplayModes) {
    for (uint8_t mode : {kDisplayColour, kDisplayMono}) {
        s_.settings.display_mode = mode;
        s_.settings.background = kBackgroundTitle;
        DrawBackground(s_);
        // One cell of each code that monochrome highlighting reacts to, placed inside the span
        // from 5 to 60.
        PutCell(TextMemory(s_), 5, 10, 0, 0x07);
        PutCell(TextMemory(s_), 5, 11, 255, 0x87);
        const std::vector<uint8_t> before = Row(5);
        ToggleHighlight(s_, 5, 5, 60);
        if (mode == kDisplayMono) {
            EXPECT_EQ(Attr(5, 10), 0x07 ^ 0x50);
            EXPECT_EQ(Attr(5, 11), 0x87 ^ 0x50);
            EXPECT_EQ(Attr(5, 12), before[11 * 2 + 1]) << "other characters keep their attributes";
        } else {
            EXPECT_EQ(Attr(5, 12), before[11 * 2 + 1] ^ 0x50);
            EXPECT_EQ(Attr(5, 4), before[3 * 2 + 1]);
            EXPECT_EQ(Attr(5, 61), before[60 * 2 + 1]);
        }
        ToggleHighlight(s_, 5, 5, 60);
        EXPECT_EQ(Row(5), before);
        ToggleHighlight(s_, 9, 5, 8);
        EXPECT_EQ(Row(5), before) << "nothing when first > last";
    }
    s_.settings.display_mode = kDisplayMono;
    DrawBackground(s_);
    const std::vector<uint8_t> letters = Row(6);
    ToggleHighlight(s_, 1, 6, 80);
    EXPECT_EQ(Row(6), letters) << "a span without codes 0 or 255 does not change in monochrome";
}

// Each call puts one coordinate just past an edge, and the last passes an empty span, which has no
// cell at all.
TEST_F(PrimitivesTest, CellsOutsideTheScreenAreNotWritten) {
    const std::vector<uint8_t> first = Row(1);
    PutCell(TextMemory(s_), 0, 1, 'q', 1);
    PutCell(TextMemory(s_), 26, 1, 'q', 1);
    PutCell(TextMemory(s_), 1, 81, 'q', 1);
    PutCell(TextMemory(s_), 1, 0, 'q', 1);
    PutCell({}, 1, 1, 'q', 1);
    EXPECT_EQ(Row(1), first);
}

TEST(MouseCells, TopLeftIsOneAndBottomRightIs80By25) {
    MachinePtr machine = CreateMachine({});
    Tn15bState s(*machine);
    DetectMouse(s);
    ASSERT_TRUE(s.mouse_present);
    SetHostMouse(*machine, 0, 0);
    EXPECT_EQ(MouseColumn(s), 1);
    EXPECT_EQ(MouseRow(s), 1);
    // The host area is 720 by 400 pixels, or 80 by 25 cells of 9 by 16: 719 / 9 = 79 and 399 / 16
    // = 24, plus one each.
    SetHostMouse(*machine, 719, 399);
    EXPECT_EQ(MouseColumn(s), 80);
    EXPECT_EQ(MouseRow(s), 25);
    SetHostButtons(*machine, true, false);
    EXPECT_TRUE(LeftButtonDown(s));
    EXPECT_FALSE(RightButtonDown(s));
}

TEST(MouseCells, NoMouseNoDriverCalls) {
    MachineConfig config;
    config.mouse = false;
    MachinePtr machine = CreateMachine(config);
    Tn15bState s(*machine);
    DetectMouse(s);
    EXPECT_FALSE(s.mouse_present);
    // Without a mouse the column still reads as a valid cell, the first one.
    EXPECT_EQ(MouseColumn(s), 1);
}

}  // namespace
}  // namespace tn15b_test
