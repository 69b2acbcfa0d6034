// What the terminal host shows, as a grid of character cells, and the bytes that bring a
// terminal from one grid to the next: cursor moves and colours only where cells differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal/terminal_caps.h"
#include "machine/host_api.h"

enum class TermColourKind : uint8_t { Default, Ansi, Rgb, Palette256 };

struct TermColour {
    TermColourKind kind = TermColourKind::Default;
    uint32_t value = 0;  // Ansi: 0..15 in ANSI order; Rgb: 0xRRGGBB; Palette256: 0..255
    bool operator==(const TermColour&) const = default;
};

struct TermCell {
    char32_t ch = U' ';
    TermColour fg, bg;
    bool blink = false;
    bool underline = false;
    bool operator==(const TermCell&) const = default;
};

struct TermGrid {
    int columns = 0, rows = 0;
    std::vector<TermCell> cells;  // row by row
    bool cursor_shown = false;
    int cursor_column = 0, cursor_row = 0;
    TermCell& At(int column, int row) { return cells[static_cast<size_t>(row) * columns + column]; }
    const TermCell& At(int column, int row) const { return cells[static_cast<size_t>(row) * columns + column]; }
};

// Where a frame lies in the grid, in cells, so that a terminal cell can be turned into a pixel of
// the frame for the mouse.
struct FramePlacement {
    int column = 0, row = 0, columns = 0, rows = 0;
    int frame_width = 720, frame_height = 400;
};

enum class ColourDepth : uint8_t { Palette256, TrueColour };

TermGrid BlankGrid(int columns, int rows);

// The 80x25 text screen, centred: every byte through the CWI code page (the edition's own
// characters; box, shade and block characters are the same as code page 437's), colours from the
// attribute (monochrome adapters: normal, bright, underlined, reverse), bit 7 as blink, and the
// mouse driver's text cursor and the hardware cursor where the frame shows them.
FramePlacement DrawTextFrame(const Frame& frame, bool mono, TermGrid& grid);
// A graphics frame as half blocks (two pixels a cell), at 4:3 as large as the grid allows, centred
// on black.
FramePlacement DrawPictureFrame(const Frame& frame, ColourDepth depth, TermGrid& grid);
// The notice for a terminal smaller than `needed_columns` x `needed_rows`.
void DrawTooSmall(int needed_columns, int needed_rows, TermGrid& grid);

// The pixel of the frame that a terminal cell stands for (cells outside count as the nearest edge).
void CellToFramePixel(const FramePlacement& placement, int column, int row, int& x_px, int& y_px);

// The 256-colour palette entry nearest to an RGB colour (colour cube or grey ramp), nearest as
// the eye sees it (in CIE L*a*b*).
uint8_t NearestPalette256(uint32_t rgb);

// The bytes that turn a terminal showing `shown` into one showing `wanted`. A `shown` grid of
// another size (or none yet, columns 0) is cleared and drawn whole.
// The bytes go out in the terminal's character set and colours as `output` says.
std::string GridUpdate(const TermGrid& shown, const TermGrid& wanted, const TermOutput& output = {});
