/*
 * Checks the drawing side of the terminal host without a real terminal. Frames, made by hand or
 * captured from a machine, are drawn onto grids of cells whose characters, colours, cursor and
 * placement are compared with worked-out values. Grids are turned into escape bytes by GridUpdate,
 * and Play puts those bytes onto a model screen that must end up equal to the wanted grid. The
 * rest covers the nearest palette entry, the way back from a terminal cell to a frame pixel, and
 * the notice for a terminal that is too small.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "host/terminal/terminal_screen.h"
#include "machine/host_api.h"
#include "tests/terminal/screen_model.h"

namespace {

using terminal_test::Play;
using terminal_test::RowText;

// The value follows the terminal's numbering, where 1 is red and 4 blue. PC attributes have these
// two the other way round, so the blue background 1 of a frame is expected as Ansi(4).
TermColour Ansi(uint32_t v) { return {TermColourKind::Ansi, v}; }
TermColour Rgb(uint32_t v) { return {TermColourKind::Rgb, v}; }
TermColour Palette(uint32_t v) { return {TermColourKind::Palette256, v}; }

Frame TextFrame() {
    Frame f;
    f.chars.fill(' ');
    f.attrs.fill(0x07);
    return f;
}

void Put(Frame& f, int row, int column, uint8_t ch, uint8_t attr) {
    f.chars[static_cast<size_t>(row) * 80 + column] = ch;
    f.attrs[static_cast<size_t>(row) * 80 + column] = attr;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
    return n;
}

// A grid with something different in every cell, so that updates between two of them touch a lot.
TermGrid Patterned(int columns, int rows, int seed) {
    TermGrid g = BlankGrid(columns, rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            TermCell& cell = g.At(c, r);
            // Steps of 3 and 7 are no multiples of 11, so neighbours in a row and in a column get
            // different values. Between seeds 0 and 1 every cell changes as well. With v = 4 a
            // cell is a blinking 'e' in an RGB colour; v = 6 gives an underlined box character in
            // Ansi(6).
            const int v = (r * 7 + c * 3 + seed) % 11;
            cell.ch = v < 5 ? static_cast<char32_t>('a' + v) : v < 8 ? U'\u2554' : U'\u2580';
            cell.fg = v % 3 == 0 ? Ansi(static_cast<uint32_t>(v)) : v % 3 == 1 ? Rgb(0x123456u * static_cast<uint32_t>(v)) : Palette(static_cast<uint32_t>(16 + v));
            cell.bg = (v + seed) % 4 == 0 ? TermColour{} : Ansi(static_cast<uint32_t>((v + seed) % 16));
            cell.blink = v == 4;
            cell.underline = v == 6;
        }
    }
    return g;
}

void ExpectSameScreen(const TermGrid& got, const TermGrid& wanted, const std::string& what) {
    // An ASSERT leaves only this helper, and the calling test goes on. The sizes come first
    // because the loops index both grids by the wanted one's rows and columns.
    ASSERT_EQ(got.cells.size(), wanted.cells.size()) << what;
    for (int r = 0; r < wanted.rows; ++r) {
        for (int c = 0; c < wanted.columns; ++c) {
            ASSERT_EQ(got.At(c, r), wanted.At(c, r)) << what << ": cell " << c << "," << r;
        }
    }
    EXPECT_EQ(got.cursor_shown, wanted.cursor_shown) << what;
    // The place of a hidden cursor is not compared, so an update may leave it anywhere.
    if (wanted.cursor_shown) {
        EXPECT_EQ(got.cursor_column, wanted.cursor_column) << what;
        EXPECT_EQ(got.cursor_row, wanted.cursor_row) << what;
    }
}

TEST(GridUpdate, BringsAnyScreenToTheWantedOne) {
    struct Step {
        const char* what;
        TermGrid wanted;
    };
    TermGrid with_cursor = Patterned(30, 6, 3);
    with_cursor.cursor_shown = true;
    with_cursor.cursor_column = 29;
    with_cursor.cursor_row = 5;
    TermGrid moved_cursor = with_cursor;
    moved_cursor.cursor_column = 2;
    TermGrid one_cell = moved_cursor;
    one_cell.At(29, 5).ch = U'Z';
    const Step steps[] = {
        {"first picture", Patterned(30, 6, 0)},
        {"everything changes", Patterned(30, 6, 1)},
        {"the cursor shows", with_cursor},
        {"the cursor moves", moved_cursor},
        {"the bottom right cell", one_cell},
        {"the cursor goes", Patterned(30, 6, 1)},
        {"a new size", Patterned(40, 3, 2)},
        {"blank", BlankGrid(40, 3)},
    };
    TermGrid shown;   // what the host believes
    TermGrid screen;  // what the terminal shows
    for (const Step& step : steps) {
        // On a change of size the old text differs from the wanted picture in every cell, while
        // shown still has the former size. The step therefore passes only if the update repaints
        // the whole screen instead of trusting what was shown before.
        if (screen.columns != step.wanted.columns || screen.rows != step.wanted.rows) {
            screen = Patterned(step.wanted.columns, step.wanted.rows, 9);  // a terminal full of old text
        }
        Play(screen, GridUpdate(shown, step.wanted));
        ExpectSameScreen(screen, step.wanted, step.what);
        shown = step.wanted;
    }
}

TEST(GridUpdate, WritesOnlyWhatChanged) {
    const TermGrid before = Patterned(80, 25, 0);
    // An empty update must lack even the synchronization marks.
    EXPECT_EQ(GridUpdate(before, before), "") << "nothing changed, nothing written";

    TermGrid after = before;
    after.At(40, 12).ch = U'X';
    const std::string one = GridUpdate(before, after);
    // H ends a cursor move and m a colour change. Counting them works because the pattern's
    // letters run only from a to e and the marks around the update end in a small h and l.
    EXPECT_EQ(Count(one, "H"), 1u) << one;
    EXPECT_NE(one.find("\x1b[13;41H"), std::string::npos) << one;
    EXPECT_NE(one.find('X'), std::string::npos);
    EXPECT_LT(one.size(), 60u) << one;

    // A run of changed cells in a row takes one move and, with one look, one colour change.
    TermGrid run = before;
    for (int c = 10; c < 20; ++c) run.At(c, 3) = TermCell{U'-', Ansi(2), Ansi(0), false, false};
    const std::string ten = GridUpdate(before, run);
    EXPECT_EQ(Count(ten, "H"), 1u) << ten;
    EXPECT_EQ(Count(ten, "m"), 1u) << ten;
    EXPECT_EQ(Count(ten, "-"), 10u) << ten;
}

// The bytes a cell becomes in each character set, and its colours where the terminal has few.
TEST(GridUpdate, CharacterSetsAndFewColours) {
    TermGrid after = BlankGrid(4, 1);
    after.At(0, 0) = {U'ő', Ansi(12), Ansi(1)};
    after.At(1, 0) = {U'Ű', Palette(196), Ansi(0)};
    after.At(2, 0) = {U'═', Ansi(7), Ansi(0)};
    after.At(3, 0) = {U'╗', Ansi(7), Ansi(0)};
    struct Case {
        TermOutput output;
        std::vector<std::string> present, absent;
    };
    // In Latin-2 ő is F5h and Ű is DBh, while box lines turn into - and +. With 8 colours bright
    // blue 12 becomes 34 with bold. With none, only bold and reverse video are left for the first
    // cell. The third field is false in the Latin-2 case, which also demands that the
    // synchronization mark is missing.
    const Case cases[] = {
        {{TermCharset::Utf8, 256, true}, {"ő", "Ű", "═╗", "94", "38;5;196"}, {}},
        {{TermCharset::Latin2, 16, false}, {"\xF5", "\xDB", "-+", "94", "31"}, {"38;5", "\x1b[?2026h"}},
        {{TermCharset::Ascii, 8, false}, {"o", "U", "-+", "34", ";1m", "31"}, {"94", "38;5"}},
        {{TermCharset::Ascii, 0, false}, {"o", "\x1b[0;1;7m"}, {"34", "31", "38;5"}},
    };
    for (const Case& c : cases) {
        const std::string bytes = GridUpdate(BlankGrid(4, 1), after, c.output);
        for (const std::string& part : c.present) EXPECT_NE(bytes.find(part), std::string::npos) << part;
        for (const std::string& part : c.absent) EXPECT_EQ(bytes.find(part), std::string::npos) << part;
    }
}

TEST(GridUpdate, UpdatesAreSynchronized) {
    TermGrid after = BlankGrid(10, 2);
    after.At(0, 0).ch = U'a';
    const std::string bytes = GridUpdate(BlankGrid(10, 2), after);
    EXPECT_TRUE(bytes.starts_with("\x1b[?2026h"));
    EXPECT_TRUE(bytes.ends_with("\x1b[?2026l"));
}

TEST(TextFrame, CharactersColoursBlinkAndCursors) {
    Frame f = TextFrame();
    Put(f, 0, 0, 0xC9, 0x1E);  // ╔, yellow on blue
    Put(f, 0, 1, 0xB0, 0x9F);  // ░, blinking white on blue
    Put(f, 0, 2, 0x93, 0x4A);  // ő (CWI), light green on red
    Put(f, 0, 3, 0x01, 0x70);  // ☺, black on light grey
    Put(f, 0, 4, 0x00, 0x07);
    Put(f, 0, 5, 0xFF, 0x07);
    Put(f, 24, 79, 'z', 0x6C);  // light red on brown
    Put(f, 3, 5, 'm', 0x1E);
    f.mouse_cursor_shown = true;
    f.mouse_row = 3;
    f.mouse_column = 5;
    f.cursor_shown = true;
    f.cursor_row = 10;
    f.cursor_column = 20;

    TermGrid grid = BlankGrid(100, 30);
    // The 100x30 grid leaves 20 columns and 5 rows over, so the frame starts at column 10 and,
    // rounded down, row 2.
    const FramePlacement place = DrawTextFrame(f, false, grid);
    EXPECT_EQ(place.column, 10);
    EXPECT_EQ(place.row, 2);
    const auto cell = [&](int row, int column) { return grid.At(10 + column, 2 + row); };
    EXPECT_EQ(cell(0, 0), (TermCell{U'╔', Ansi(11), Ansi(4), false, false}));
    EXPECT_EQ(cell(0, 1), (TermCell{U'░', Ansi(15), Ansi(4), true, false}));
    // Attribute 4Ah: red 4 on the PC is Ansi 1, while light green 10 has the same number in both
    // orders, as only the red and blue bits trade places.
    EXPECT_EQ(cell(0, 2), (TermCell{U'ő', Ansi(10), Ansi(1), false, false}));
    EXPECT_EQ(cell(0, 3), (TermCell{U'☺', Ansi(0), Ansi(7), false, false}));
    EXPECT_EQ(cell(0, 4).ch, U' ');
    EXPECT_EQ(cell(0, 5).ch, U' ');
    EXPECT_EQ(cell(24, 79), (TermCell{U'z', Ansi(9), Ansi(3), false, false}));
    // The mouse driver's cursor inverts the colours: 1Eh becomes 61h, blue on brown.
    EXPECT_EQ(cell(3, 5), (TermCell{U'm', Ansi(4), Ansi(3), false, false}));
    EXPECT_TRUE(grid.cursor_shown);
    EXPECT_EQ(grid.cursor_column, 30);
    EXPECT_EQ(grid.cursor_row, 12);
    EXPECT_EQ(grid.At(0, 0), TermCell{}) << "around the screen the terminal's own colours";
    EXPECT_EQ(RowText(grid, 2).substr(0, 10), std::string(10, ' '));

    f.blink_enabled = false;
    DrawTextFrame(f, false, grid);
    // 9Fh without blinking: the background is 9, light blue, which the terminal numbers 12.
    EXPECT_EQ(cell(0, 1), (TermCell{U'░', Ansi(15), Ansi(12), false, false})) << "bit 7 brightens the background";
}

TEST(TextFrame, AMachineFrameTellsWhereItsCursorsAre) {
    MachinePtr m = CreateMachine(MachineConfig{});
    SetVideoMode(*m, 3);
    ConsoleWrite(*m, "  Mono vagy Sz\xA1nes m\xA2" "d? ");
    Frame f = CaptureFrame(*m);
    TermGrid grid = BlankGrid(80, 25);
    DrawTextFrame(f, false, grid);
    // The text fills 24 columns but takes 26 bytes, since í and ó are two bytes each in UTF-8. The
    // cursor is checked in columns, hence 24.
    EXPECT_EQ(RowText(grid, 0).substr(0, 26), "  Mono vagy Színes mód? ");
    EXPECT_TRUE(grid.cursor_shown);
    EXPECT_EQ(grid.cursor_column, 24);
    EXPECT_EQ(grid.cursor_row, 0);
    EXPECT_FALSE(f.mouse_cursor_shown);

    SetCursorShape(*m, 0x20, 7);
    MouseRegs regs;
    MouseCall(*m, regs);
    regs = MouseRegs{};
    regs.ax = 1;
    MouseCall(*m, regs);
    f = CaptureFrame(*m);
    DrawTextFrame(f, false, grid);
    EXPECT_FALSE(grid.cursor_shown) << "start line bit 5 hides the cursor";
    EXPECT_TRUE(f.mouse_cursor_shown);
    EXPECT_EQ(f.mouse_column, 40) << "the driver starts in the middle";
    EXPECT_EQ(f.mouse_row, 12);
    EXPECT_EQ(grid.At(40, 12).bg, Ansi(7)) << "grey on black inverted";
}

// The second argument of DrawTextFrame selects the monochrome reading of an attribute: 01h is
// underlined, 09h underlined and bright, 70h inverse, and bit 7 blinks. 00h is black on black, so
// the character is there but cannot be seen.
TEST(TextFrame, MonochromeAttributes) {
    struct Case {
        uint8_t attr;
        TermCell look;
    };
    const Case cases[] = {
        {0x07, {U'x', Ansi(7), Ansi(0), false, false}},
        {0x0F, {U'x', Ansi(15), Ansi(0), false, false}},
        {0x01, {U'x', Ansi(7), Ansi(0), false, true}},
        {0x09, {U'x', Ansi(15), Ansi(0), false, true}},
        {0x70, {U'x', Ansi(0), Ansi(7), false, false}},
        {0x00, {U'x', Ansi(0), Ansi(0), false, false}},
        {0x87, {U'x', Ansi(7), Ansi(0), true, false}},
    };
    for (const Case& c : cases) {
        Frame f = TextFrame();
        Put(f, 0, 0, 'x', c.attr);
        TermGrid grid = BlankGrid(80, 25);
        DrawTextFrame(f, true, grid);
        EXPECT_EQ(grid.At(0, 0), c.look) << "attribute " << int{c.attr};
    }
}

// Calls pixel for each of the 64,000 positions and stores the result row by row as 0xRRGGBB. As a
// plain function pointer it takes only lambdas without captures.
Frame PictureFrame(uint32_t (*pixel)(int x, int y)) {
    Frame f;
    f.kind = FrameKind::Graphics;
    f.mode = 0x13;
    f.width = 320;
    f.height = 200;
    f.rgb.resize(320 * 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) f.rgb[static_cast<size_t>(y) * 320 + x] = pixel(x, y);
    }
    return f;
}

TEST(PictureFrame, HalfBlocksAtFourToThreeCentredOnBlack) {
    const Frame f = PictureFrame([](int x, int y) -> uint32_t { return y < 100 ? (x < 160 ? 0xFF0000 : 0x0000FF) : 0xFFFFFF; });
    TermGrid grid = BlankGrid(80, 25);
    const FramePlacement place = DrawPictureFrame(f, ColourDepth::TrueColour, grid);
    // 25 rows are 50 pixels high: 66 wide at 4:3, centred.
    EXPECT_EQ(place.columns, 66);
    EXPECT_EQ(place.rows, 25);
    EXPECT_EQ(place.column, 7);
    EXPECT_EQ(place.row, 0);
    EXPECT_EQ(grid.At(7, 0), (TermCell{U'▀', Rgb(0xFF0000), Rgb(0xFF0000), false, false}));
    EXPECT_EQ(grid.At(72, 0), (TermCell{U'▀', Rgb(0x0000FF), Rgb(0x0000FF), false, false}));
    EXPECT_EQ(grid.At(7, 24), (TermCell{U'▀', Rgb(0xFFFFFF), Rgb(0xFFFFFF), false, false}));
    // Row 12 holds pixel rows 24 and 25 of 50: the top one still red, the bottom one white.
    EXPECT_EQ(grid.At(8, 12).fg, Rgb(0xFF0000));
    EXPECT_EQ(grid.At(8, 12).bg, Rgb(0xFFFFFF));
    EXPECT_EQ(grid.At(0, 0).bg, Rgb(0));
    EXPECT_EQ(grid.At(79, 24).bg, Rgb(0));
    EXPECT_FALSE(grid.cursor_shown);

    // Drawn again over the same grid. The colour cube starts at 16, so pure red is 16 + 36 * 5 =
    // 196, pure blue 16 + 5 = 21, and the black margin 16.
    DrawPictureFrame(f, ColourDepth::Palette256, grid);
    EXPECT_EQ(grid.At(7, 0).fg, Palette(196));
    EXPECT_EQ(grid.At(72, 0).fg, Palette(21));
    EXPECT_EQ(grid.At(0, 0).bg, Palette(16));
}

TEST(PictureFrame, ScalesToWideAndLargeTerminals) {
    const Frame f = PictureFrame([](int x, int) -> uint32_t { return x < 2 ? 0x00FF00 : 0x000000; });
    // Here the height is the limit: 30 rows are 60 pixels, 80 wide at 4:3, with 120 spare columns
    // split in two.
    TermGrid wide = BlankGrid(200, 30);
    const FramePlacement w = DrawPictureFrame(f, ColourDepth::TrueColour, wide);
    EXPECT_EQ(w.columns, 80);
    EXPECT_EQ(w.rows, 30);
    EXPECT_EQ(w.column, 60);
    // Here the width is the limit: 400 columns ask for 300 pixels, which are 150 rows, fewer than
    // the 200 there are.
    TermGrid large = BlankGrid(400, 200);
    const FramePlacement l = DrawPictureFrame(f, ColourDepth::TrueColour, large);
    EXPECT_EQ(l.columns, 400);
    EXPECT_EQ(l.rows, 150);
    // Enlarged, the two green source columns cover the first cells.
    EXPECT_EQ(large.At(0, l.row).fg, Rgb(0x00FF00));
    EXPECT_EQ(large.At(1, l.row).fg, Rgb(0x00FF00));
    // Each source column is 1.25 cells wide, so the green ends at 2.5 cells. Cell 2 lies across
    // that edge and is not checked; cell 3 is past it.
    EXPECT_EQ(large.At(3, l.row).fg, Rgb(0));
    TermGrid tiny = BlankGrid(2, 1);
    DrawPictureFrame(f, ColourDepth::TrueColour, tiny);
}

TEST(Palette256, NearestEntries) {
    const std::pair<uint32_t, int> cases[] = {
        {0x000000, 16}, {0xFFFFFF, 231}, {0xFF0000, 196}, {0x00FF00, 46}, {0x0000FF, 21},
        {0x808080, 244}, {0x5F87AF, 67}, {0x080808, 232}, {0xEEEEEE, 255}, {0xAA5500, 130},
    };
    for (const auto& [rgb, entry] : cases) EXPECT_EQ(NearestPalette256(rgb), entry) << std::hex << rgb;
    // Dark browns of a picture stay brownish (red above green above blue), not grey.
    for (const uint32_t brown : {0x553311u, 0x6B4423u, 0x5A3A1Eu}) {
        const uint8_t entry = NearestPalette256(brown);
        ASSERT_TRUE(entry >= 16 && entry < 232) << std::hex << brown << " -> grey " << std::dec << int{entry};
        // Splits the entry into its cube levels: i / 36 is red, i / 6 % 6 green, i % 6 blue. Entry
        // 130 gives i = 114 and levels 3, 1, 0. One step down, from red to green or from green to
        // blue, is enough to pass.
        const int i = entry - 16;
        EXPECT_TRUE(i / 36 > i / 6 % 6 || i / 6 % 6 > i % 6) << std::hex << brown << " -> " << std::dec << int{entry};
    }
}

TEST(Placement, TerminalCellsToFramePixels) {
    const FramePlacement text{10, 2, 80, 25, 720, 400};
    struct Case {
        int column, row, x, y;
    };
    // Each cell maps to its middle: column 11 is the second of the frame, 1 * 9 + 4 = 13. Cells
    // outside the frame are pulled to the nearest edge cell, so 0,0 gives the same pixel as 10,2.
    const Case cases[] = {
        {10, 2, 4, 8}, {11, 2, 13, 8}, {89, 26, 715, 392}, {0, 0, 4, 8}, {500, 500, 715, 392}, {50, 14, 364, 200},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        CellToFramePixel(text, c.column, c.row, x, y);
        EXPECT_EQ(x, c.x) << c.column << "," << c.row;
        EXPECT_EQ(y, c.y) << c.column << "," << c.row;
        // The machine's text mouse counts 9x16 cells: the pixel lands in the cell it stands for.
        EXPECT_EQ(x / 9, std::clamp(c.column - 10, 0, 79));
        EXPECT_EQ(y / 16, std::clamp(c.row - 2, 0, 24));
    }
    const FramePlacement picture{7, 0, 66, 25, 320, 200};
    int x = 0, y = 0;
    // The last cell of the picture: 65.5 / 66 of 320 is 317.6, cut to 317, and 24.5 / 25 of 200 is
    // 196.
    CellToFramePixel(picture, 7 + 65, 24, x, y);
    EXPECT_EQ(x, 317);
    EXPECT_EQ(y, 196);
}

TEST(TooSmall, TheNoticeSaysWhatIsNeededAndFits) {
    TermGrid grid = BlankGrid(60, 20);
    DrawTooSmall(80, 25, grid);
    std::string all;
    // The line break after each row keeps a search from matching text that runs from one row into
    // the next.
    for (int r = 0; r < grid.rows; ++r) all += RowText(grid, r) + "\n";
    EXPECT_NE(all.find("80×25"), std::string::npos) << all;
    EXPECT_NE(all.find("60×20"), std::string::npos) << all;
    EXPECT_NE(all.find("Esc"), std::string::npos) << all;
    // Hungarian first, the English under it.
    EXPECT_LT(all.find("Ehhez a programhoz legalább"), all.find("This program needs")) << all;
    EXPECT_NE(all.find("terminál"), std::string::npos) << all;
    for (const int columns : {1, 7, 30}) {
        TermGrid narrow = BlankGrid(columns, 2);
        DrawTooSmall(80, 25, narrow);
        // Even a tiny terminal shows the start of the notice.
        EXPECT_TRUE(std::any_of(narrow.cells.begin(), narrow.cells.end(),
                                [](const TermCell& cell) { return cell.ch != U' ' && cell.ch != 0; }))
            << columns;
    }
}

}  // namespace
