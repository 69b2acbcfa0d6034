/*
 * Drives the machine's text display through its BIOS, mouse and console services and judges the
 * result from captured frames. Tests write character and attribute pairs into text memory, call a
 * service, then compare single pixels or whole cell pictures with the expected palette colours. A
 * frame is a snapshot, so a change to memory, font, cursor or time shows only in a capture taken
 * after it. The colour tests work at segment B800h; the monochrome tests need a "mono" machine and
 * segment B000h.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "machine_test_support.h"

namespace {

using machine_test::NewMachine;

constexpr uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kBrown = 0xAA5500, kGrey = 0xAAAAAA;
constexpr uint32_t kYellow = 0xFFFF55, kWhite = 0xFFFFFF;

// Writes into page 0 of an 80-column screen, two bytes a cell: row 2, column 3 is cell 163, so the
// character goes to offset 326 and the attribute to 327. Nothing is range-checked, and the segment
// must be one the machine maps; a colour machine's B000h span is empty.
void PutCell(Machine& m, int row, int column, uint8_t ch, uint8_t attr, uint16_t segment = 0xB800) {
    auto text = SegmentMemory(m, segment);
    text[static_cast<size_t>((row * 80 + column) * 2)] = ch;
    text[static_cast<size_t>((row * 80 + column) * 2 + 1)] = attr;
}

uint32_t Pixel(const Frame& f, int x, int y) { return f.rgb[static_cast<size_t>(y * f.width + x)]; }

// The 9x16 pixels of one cell, row by row, as "#" for the given colour and "." otherwise.
std::vector<std::string> CellPicture(const Frame& f, int row, int column, uint32_t ink) {
    std::vector<std::string> lines;
    for (int y = 0; y < 16; ++y) {
        std::string line;
        // Cell (row, column) starts at pixel (column * 9, row * 16), so row 2, column 3 starts at
        // (27, 32).
        for (int x = 0; x < 9; ++x) line += Pixel(f, column * 9 + x, row * 16 + y) == ink ? '#' : '.';
        lines.push_back(line);
    }
    return lines;
}

void LetTimePass(Machine& m, uint32_t ms) { Delay(m, ms); }

TEST(TextScreen, GlyphsComeFromTheCharacterGeneratorInNineDotCells) {
    MachinePtr m = NewMachine();
    std::array<uint8_t, 32> glyphs{};
    // Even rows hold 3Ch (..####..) and odd rows 81h (#......#). Only the odd rows light the
    // eighth dot, which is what lets the test tell a repeated eighth column from a background one.
    for (int i = 0; i < 16; ++i) glyphs[i] = glyphs[16 + i] = static_cast<uint8_t>(i % 2 ? 0x81 : 0x3C);
    LoadUserFont(*m, glyphs, 16, 1, 'A', 0);
    LoadUserFont(*m, std::span(glyphs).subspan(16), 16, 1, 0xC5, 0);
    PutCell(*m, 2, 3, 'A', 0x1E);
    PutCell(*m, 2, 4, 0xC5, 0x1E);
    Frame f = CaptureFrame(*m);
    EXPECT_EQ(f.chars[2 * 80 + 3], 'A');
    EXPECT_EQ(f.attrs[2 * 80 + 3], 0x1E);
    auto letter = CellPicture(f, 2, 3, kYellow);
    auto line_graphics = CellPicture(f, 2, 4, kYellow);
    for (int y = 0; y < 16; ++y) {
        // The ninth column shows the background, except for the line graphics C0h-DFh where
        // it repeats the eighth.
        EXPECT_EQ(letter[y], y % 2 ? "#......#." : "..####...") << y;
        EXPECT_EQ(line_graphics[y], y % 2 ? "#......##" : "..####...") << y;
    }
    // Glyph row 1 of 'A' is 81h, so its eighth dot is lit, yet the ninth must still be background
    // blue.
    EXPECT_EQ(Pixel(f, 3 * 9 + 8, 2 * 16 + 1), kBlue);
}

TEST(TextScreen, RomFontHasTheCodePage437Shapes) {
    MachinePtr m = NewMachine();
    PutCell(*m, 0, 0, 0xDB, 0x07);  // full block
    PutCell(*m, 0, 1, 0xC4, 0x07);  // horizontal line
    PutCell(*m, 0, 2, ' ', 0x07);
    PutCell(*m, 0, 3, 'A', 0x07);
    Frame f = CaptureFrame(*m);
    for (const std::string& line : CellPicture(f, 0, 0, kGrey)) EXPECT_EQ(line, "#########");
    auto dash = CellPicture(f, 0, 1, kGrey);
    int full_lines = 0;
    for (const std::string& line : dash) {
        if (line == "#########") ++full_lines;
        else EXPECT_EQ(line, ".........");
    }
    // The test does not fix which rows the line occupies or how many; it asks only that a row is
    // either lit across all nine dots, so that neighbouring cells join, or empty.
    EXPECT_GE(full_lines, 1);
    for (const std::string& line : CellPicture(f, 0, 2, kGrey)) EXPECT_EQ(line, ".........");
    int lit = 0;
    for (const std::string& line : CellPicture(f, 0, 3, kGrey)) lit += static_cast<int>(std::count(line.begin(), line.end(), '#'));
    EXPECT_GT(lit, 20);
}

TEST(TextScreen, BlinkingCharactersVanishInTheOffPhaseOrBrightenTheBackground) {
    MachinePtr m = NewMachine();
    // Attribute 8Eh is yellow (14) on black with bit 7 set, which means blinking while blink is
    // enabled.
    PutCell(*m, 0, 0, 0xDB, 0x8E);
    Frame on = CaptureFrame(*m);
    EXPECT_EQ(Pixel(on, 4, 4), kYellow);
    // A blink phase lasts 16 frames at 70 Hz. The integer division gives 228 ms, and the 5 ms more
    // carry the clock past the boundary into the off phase.
    LetTimePass(*m, 16 * 1000 / 70 + 5);
    Frame off = CaptureFrame(*m);
    EXPECT_EQ(Pixel(off, 4, 4), kBlack);
    SetBlink(*m, false);
    // With blinking off, bit 7 becomes the background's intensity: 9Eh is yellow on colour 9. The
    // first cell still holds 8Eh and must be visible again without waiting for another phase.
    PutCell(*m, 0, 1, ' ', 0x9E);
    Frame bright = CaptureFrame(*m);
    EXPECT_EQ(Pixel(bright, 4, 4), kYellow);
    EXPECT_EQ(Pixel(bright, 9 + 4, 4), 0x5555FFu);  // light blue background
}

TEST(TextScreen, CursorFollowsPositionAndShape) {
    MachinePtr m = NewMachine();
    SetCursorPosition(*m, 0, 5, 10);
    CursorInfo info = GetCursor(*m, 0);
    EXPECT_EQ(info.row, 5);
    EXPECT_EQ(info.column, 10);
    EXPECT_EQ(info.start_line, 6);
    EXPECT_EQ(info.end_line, 7);
    auto cell = CellPicture(CaptureFrame(*m), 5, 10, kGrey);
    // The shape 6-7 is given for an 8-line cell; in the 16-line cell it is drawn on rows 13 and
    // 14.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(cell[y], y == 13 || y == 14 ? "#########" : ".........") << y;
    SetCursorShape(*m, 0, 15);
    for (const std::string& line : CellPicture(CaptureFrame(*m), 5, 10, kGrey)) EXPECT_EQ(line, "#########");
    // Bit 5 of the start line hides the cursor. The value is kept as given, so GetCursor reports
    // 26h and not 6.
    SetCursorShape(*m, 0x20 | 6, 7);
    for (const std::string& line : CellPicture(CaptureFrame(*m), 5, 10, kGrey)) EXPECT_EQ(line, ".........");
    EXPECT_EQ(GetCursor(*m, 0).start_line, 0x26);
}

TEST(TextScreen, SelectedPageIsShown) {
    MachinePtr m = NewMachine();
    PutCell(*m, 0, 0, 'a', 0x07);
    // Page 1 starts at 4096, not at 4000, the size of 80 * 25 two-byte cells.
    SegmentMemory(*m, 0xB800)[4096] = 'b';
    SelectDisplayPage(*m, 1);
    EXPECT_EQ(PeekBda8(*m, 0x62), 1);
    EXPECT_EQ(CaptureFrame(*m).chars[0], 'b');
    SelectDisplayPage(*m, 0);
    EXPECT_EQ(CaptureFrame(*m).chars[0], 'a');
}

TEST(TextScreen, ModeSetClearsTheScreenAndRestoresTheRomFont) {
    MachinePtr m = NewMachine();
    std::array<uint8_t, 16> blank{};
    // An empty glyph replaces the full block, so the same cell is black with the user font and
    // grey with the ROM font, and its colour tells which one is loaded.
    LoadUserFont(*m, blank, 16, 1, 0xDB, 0);
    PutCell(*m, 0, 0, 0xDB, 0x07);
    EXPECT_EQ(Pixel(CaptureFrame(*m), 4, 4), kBlack);
    // The detour through graphics mode 13h makes the return to mode 3 a real mode change.
    SetVideoMode(*m, 0x13);
    SetVideoMode(*m, 3);
    EXPECT_EQ(CaptureFrame(*m).chars[0], ' ');
    PutCell(*m, 0, 0, 0xDB, 0x07);
    EXPECT_EQ(Pixel(CaptureFrame(*m), 4, 4), kGrey);
    EXPECT_EQ(GetVideoMode(*m), 3);
}

TEST(TextScreen, MouseDriverCursorInvertsTheCellUnderIt) {
    MachinePtr m = NewMachine();
    PutCell(*m, 12, 40, ' ', 0x1E);
    MouseRegs regs;
    MouseCall(*m, regs);  // reset: the pointer in the middle of the screen, hidden
    EXPECT_EQ(Pixel(CaptureFrame(*m), 40 * 9 + 4, 12 * 16 + 4), kBlue);
    // The function number goes in ax: 1 shows the pointer and 2 hides it again.
    regs.ax = 1;
    MouseCall(*m, regs);
    Frame shown = CaptureFrame(*m);
    // Inverting the three background colour bits turns blue (1) into brown (6).
    EXPECT_EQ(Pixel(shown, 40 * 9 + 4, 12 * 16 + 4), kBrown);
    EXPECT_EQ(shown.attrs[12 * 80 + 40], 0x1E);  // the memory keeps the program's attribute
    regs.ax = 2;
    MouseCall(*m, regs);
    EXPECT_EQ(Pixel(CaptureFrame(*m), 40 * 9 + 4, 12 * 16 + 4), kBlue);
}

TEST(MonoScreen, TextMemoryIsAtB000Only) {
    MachinePtr m = NewMachine("mono");
    EXPECT_TRUE(SegmentMemory(*m, 0xB800).empty());
    EXPECT_EQ(SegmentMemory(*m, 0xB000).size(), 32768u);
    EXPECT_EQ(GetVideoMode(*m), 7);
    // A monochrome machine has no colour text mode, so the request for mode 3 leaves it in mode 7.
    SetVideoMode(*m, 3);
    EXPECT_EQ(CurrentVideoMode(*m), 7);
    MachinePtr colour = NewMachine();
    EXPECT_TRUE(SegmentMemory(*colour, 0xB000).empty());
}

TEST(MonoScreen, AttributesFollowTheMonochromeRules) {
    MachinePtr m = NewMachine("mono");
    struct Case {
        uint8_t attr;
        uint32_t block_ink;     // a full block's colour
        uint32_t space_bottom;  // a blank's pixel on the underline row
        uint32_t space_top;     // a blank's pixel elsewhere
    };
    // Bit 3 brightens the ink, and foreground 1 underlines: 01h and 09h light a blank on the
    // underline row only. 70h is reverse video and 00h shows nothing. Another background, as in
    // 17h, stays black.
    const Case cases[] = {
        {0x07, kGrey, kBlack, kBlack},   {0x0F, kWhite, kBlack, kBlack},
        {0x01, kGrey, kGrey, kBlack},    {0x09, kWhite, kWhite, kBlack},
        {0x70, kBlack, kGrey, kGrey},    {0x00, kBlack, kBlack, kBlack},
        {0x17, kGrey, kBlack, kBlack},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case takes one row: the full block in column 0 shows the ink, and the blank in
        // column 1 shows the background and the underline without any glyph dots.
        PutCell(*m, static_cast<int>(i), 0, 0xDB, cases[i].attr, 0xB000);
        PutCell(*m, static_cast<int>(i), 1, ' ', cases[i].attr, 0xB000);
    }
    Frame f = CaptureFrame(*m);
    EXPECT_EQ(f.mode, 7);
    for (size_t i = 0; i < std::size(cases); ++i) {
        int y = static_cast<int>(i) * 16;
        EXPECT_EQ(Pixel(f, 4, y + 4), cases[i].block_ink) << std::hex << int{cases[i].attr};
        // Row 14 of the cell carries the underline; row 4 is clear of it.
        EXPECT_EQ(Pixel(f, 9 + 4, y + 14), cases[i].space_bottom) << std::hex << int{cases[i].attr};
        EXPECT_EQ(Pixel(f, 9 + 4, y + 4), cases[i].space_top) << std::hex << int{cases[i].attr};
    }
    // Bit 7 blinks here too: the block of 87h is gone after one phase of 16 frames.
    PutCell(*m, 10, 0, 0xDB, 0x87, 0xB000);
    LetTimePass(*m, 16 * 1000 / 70 + 5);
    EXPECT_EQ(Pixel(CaptureFrame(*m), 4, 10 * 16 + 4), kBlack);
}

TEST(Console, WritesAtTheCursorWithTheTextColourAndScrolls) {
    MachinePtr m = NewMachine();
    TextColor(*m, 14);
    TextBackground(*m, 1);
    ClrScr(*m);
    ConsoleWrite(*m, "ab");
    ConsoleWriteLn(*m, "c");
    EXPECT_EQ(WhereX(*m), 1);
    EXPECT_EQ(WhereY(*m), 2);
    GotoXY(*m, 79, 25);
    // Console positions count from 1. 'x' and 'y' fill columns 79 and 80 of row 25, the wrap
    // scrolls the screen by one row, and 'z' lands in column 1. The first two are therefore found
    // in frame row 23, the last in row 24, and the cursor rests at (2, 25).
    ConsoleWrite(*m, "xyz");
    EXPECT_EQ(WhereX(*m), 2);
    EXPECT_EQ(WhereY(*m), 25);
    Frame f = CaptureFrame(*m);
    EXPECT_EQ(f.chars[0], ' ');  // "abc" scrolled off with the wrap of the last row
    EXPECT_EQ(f.chars[23 * 80 + 78], 'x');
    EXPECT_EQ(f.chars[23 * 80 + 79], 'y');
    EXPECT_EQ(f.chars[24 * 80], 'z');
    EXPECT_EQ(f.attrs[24 * 80], 0x1E);
    // Column 81 is outside the screen, so the call is ignored and the cursor keeps column 2.
    GotoXY(*m, 81, 1);
    EXPECT_EQ(WhereX(*m), 2);
}

}  // namespace
