#include "host/terminal/terminal_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "host/terminal/terminal_charset.h"
#include "machine/codepage.h"

namespace {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr char32_t kUpperHalfBlock = U'\u2580';
// The blank of code FFh; some terminals draw it otherwise than a blank.
constexpr char32_t kNoBreakSpace = U'\u00A0';

// The adapter's colour numbers (blue first) in ANSI order (red first).
constexpr std::array<uint8_t, 8> kAdapterToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

TermColour Ansi(int adapter_colour) {
    const int base = kAdapterToAnsi[adapter_colour & 7];
    return {TermColourKind::Ansi, static_cast<uint32_t>(adapter_colour & 8 ? base + 8 : base)};
}

TermCell ColourAttribute(uint8_t attr, bool blink_enabled) {
    TermCell cell;
    cell.fg = Ansi(attr & 0x0F);
    cell.bg = Ansi(blink_enabled ? (attr >> 4) & 7 : attr >> 4);
    cell.blink = blink_enabled && (attr & 0x80);
    return cell;
}

// The monochrome adapter knows normal, bright, underlined, reverse and invisible.
TermCell MonoAttribute(uint8_t attr, bool blink_enabled) {
    constexpr int kBlack = 0, kNormal = 7, kBright = 15;
    const int fg_bits = attr & 7;
    const int bg_bits = (attr >> 4) & 7;
    TermCell cell;
    cell.fg = {TermColourKind::Ansi, kBlack};
    cell.bg = {TermColourKind::Ansi, kBlack};
    if (fg_bits == 0 && bg_bits == 7) {
        cell.bg.value = !blink_enabled && (attr & 0x80) ? kBright : kNormal;
    } else if (fg_bits != 0) {
        cell.fg.value = attr & 0x08 ? kBright : kNormal;
        cell.underline = fg_bits == 1;
    }
    cell.blink = blink_enabled && (attr & 0x80);
    return cell;
}

TermColour PictureColour(uint32_t rgb, ColourDepth depth) {
    if (depth == ColourDepth::TrueColour) return {TermColourKind::Rgb, rgb};
    return {TermColourKind::Palette256, NearestPalette256(rgb)};
}

// The mean colour of the frame pixels that one half-block pixel covers.
uint32_t MeanColour(const Frame& frame, int x, int y, int width, int height) {
    const int x0 = x * frame.width / width;
    const int x1 = std::max(x0 + 1, (x + 1) * frame.width / width);
    const int y0 = y * frame.height / height;
    const int y1 = std::max(y0 + 1, (y + 1) * frame.height / height);
    uint32_t r = 0, g = 0, b = 0, n = 0;
    for (int py = y0; py < y1 && py < frame.height; ++py) {
        for (int px = x0; px < x1 && px < frame.width; ++px) {
            const uint32_t c = frame.rgb[static_cast<size_t>(py) * frame.width + px];
            r += c >> 16 & 0xFF;
            g += c >> 8 & 0xFF;
            b += c & 0xFF;
            ++n;
        }
    }
    if (n == 0) return 0;
    return (r / n) << 16 | (g / n) << 8 | (b / n);
}

void AppendNumber(std::string& out, uint32_t n) { out += std::to_string(n); }

// The 16 colours of ANSI order as the adapter shows them.
constexpr std::array<uint32_t, 16> kAnsiRgb = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                               0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                               0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

uint32_t ColourRgb(const TermColour& c);

// The nearest of the first `count` ANSI colours (8 or 16), by squared distance.
uint32_t NearestAnsi(uint32_t rgb, int count) {
    uint32_t best = 0;
    long best_distance = -1;
    for (int i = 0; i < count; ++i) {
        long d = 0;
        for (int shift : {16, 8, 0}) {
            const long delta = static_cast<long>(rgb >> shift & 0xFF) - static_cast<long>(kAnsiRgb[i] >> shift & 0xFF);
            d += delta * delta;
        }
        if (best_distance < 0 || d < best_distance) best = static_cast<uint32_t>(i), best_distance = d;
    }
    return best;
}

// A colour the terminal can show: 256-colour and 24-bit colours down to the ANSI ones where it has
// only those; bright ANSI colours of an 8-colour terminal come as the normal ones (the caller
// makes a bright foreground bold).
TermColour Reachable(const TermColour& c, int colours) {
    if (c.kind == TermColourKind::Default || colours >= 256) return c;
    const int count = colours >= 16 ? 16 : 8;
    const uint32_t ansi = c.kind == TermColourKind::Ansi ? c.value : NearestAnsi(ColourRgb(c), count);
    return {TermColourKind::Ansi, count == 8 ? ansi % 8 : ansi};
}

void AppendColour(std::string& out, const TermColour& c, bool background) {
    switch (c.kind) {
    case TermColourKind::Default:
        out += background ? "49" : "39";
        break;
    case TermColourKind::Ansi:
        AppendNumber(out, (c.value < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + c.value % 8);
        break;
    case TermColourKind::Rgb:
        out += background ? "48;2;" : "38;2;";
        AppendNumber(out, c.value >> 16 & 0xFF);
        out += ';';
        AppendNumber(out, c.value >> 8 & 0xFF);
        out += ';';
        AppendNumber(out, c.value & 0xFF);
        break;
    case TermColourKind::Palette256:
        out += background ? "48;5;" : "38;5;";
        AppendNumber(out, c.value & 0xFF);
        break;
    }
}

bool Bright(const TermColour& c) {
    return c.kind == TermColourKind::Ansi ? c.value >= 8 : c.kind != TermColourKind::Default && (ColourRgb(c) & 0x808080);
}

void AppendStyle(std::string& out, const TermCell& cell, const TermOutput& output) {
    out += "\x1b[0";
    if (output.colours >= 8) {
        out += ';';
        AppendColour(out, Reachable(cell.fg, output.colours), false);
        out += ';';
        AppendColour(out, Reachable(cell.bg, output.colours), true);
        if (output.colours < 16 && Bright(cell.fg)) out += ";1";
    } else {
        // No colours: a bright foreground bold, a light background as reverse video.
        if (Bright(cell.fg)) out += ";1";
        if (cell.bg.kind == TermColourKind::Ansi && cell.bg.value != 0 && cell.bg.value != 8) out += ";7";
    }
    if (cell.blink) out += ";5";
    if (cell.underline) out += ";4";
    out += 'm';
}

bool SameStyle(const TermCell& a, const TermCell& b) {
    return a.fg == b.fg && a.bg == b.bg && a.blink == b.blink && a.underline == b.underline;
}

void AppendMove(std::string& out, int column, int row) {
    out += "\x1b[";
    AppendNumber(out, static_cast<uint32_t>(row + 1));
    out += ';';
    AppendNumber(out, static_cast<uint32_t>(column + 1));
    out += 'H';
}

// Words of `text` in lines of at most `width` characters (a longer word is cut).
std::vector<std::u32string> WrapWords(const std::u32string& text, int width) {
    std::vector<std::u32string> lines;
    std::u32string line;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(U' ', pos);
        if (end == std::u32string::npos) end = text.size();
        std::u32string word = text.substr(pos, end - pos);
        pos = end + 1;
        while (static_cast<int>(word.size()) > width) {
            if (!line.empty()) lines.push_back(line);
            lines.push_back(word.substr(0, static_cast<size_t>(width)));
            line.clear();
            word.erase(0, static_cast<size_t>(width));
        }
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += U' ';
        line += word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::u32string Widen(std::string_view ascii) { return std::u32string(ascii.begin(), ascii.end()); }

std::u32string Size(int columns, int rows) {
    return Widen(std::to_string(columns)) + U"\u00D7" + Widen(std::to_string(rows));
}

}  // namespace

TermGrid BlankGrid(int columns, int rows) {
    TermGrid grid;
    grid.columns = std::max(columns, 0);
    grid.rows = std::max(rows, 0);
    grid.cells.assign(static_cast<size_t>(grid.columns) * grid.rows, TermCell{});
    return grid;
}

FramePlacement DrawTextFrame(const Frame& frame, bool mono, TermGrid& grid) {
    FramePlacement place;
    place.column = std::max(0, (grid.columns - kTextColumns) / 2);
    place.row = std::max(0, (grid.rows - kTextRows) / 2);
    place.columns = kTextColumns;
    place.rows = kTextRows;
    place.frame_width = frame.width;
    place.frame_height = frame.height;
    for (int row = 0; row < kTextRows && place.row + row < grid.rows; ++row) {
        for (int column = 0; column < kTextColumns && place.column + column < grid.columns; ++column) {
            const size_t i = static_cast<size_t>(row) * kTextColumns + column;
            uint8_t attr = frame.attrs[i];
            // The mouse driver's text cursor: its default masks keep the character and invert
            // the colours.
            if (frame.mouse_cursor_shown && row == frame.mouse_row && column == frame.mouse_column) {
                attr = static_cast<uint8_t>((attr & 0x77) ^ 0x77);
            }
            TermCell cell = mono ? MonoAttribute(attr, frame.blink_enabled) : ColourAttribute(attr, frame.blink_enabled);
            cell.ch = GlyphToUnicode(frame.code_page, frame.chars[i]);
            if (cell.ch == kNoBreakSpace) cell.ch = U' ';
            grid.At(place.column + column, place.row + row) = cell;
        }
    }
    grid.cursor_shown = frame.cursor_shown && frame.cursor_row < kTextRows && frame.cursor_column < kTextColumns &&
                        place.column + frame.cursor_column < grid.columns && place.row + frame.cursor_row < grid.rows;
    grid.cursor_column = place.column + frame.cursor_column;
    grid.cursor_row = place.row + frame.cursor_row;
    return place;
}

FramePlacement DrawPictureFrame(const Frame& frame, ColourDepth depth, TermGrid& grid) {
    // Half-block pixels are about square; the monitor shows every mode at 4:3.
    const int width = std::min(grid.columns, grid.rows * 2 * 4 / 3);
    const int rows = std::min(grid.rows, (width * 3 / 4 + 1) / 2);
    FramePlacement place;
    place.columns = width;
    place.rows = rows;
    place.column = (grid.columns - width) / 2;
    place.row = (grid.rows - rows) / 2;
    place.frame_width = frame.width;
    place.frame_height = frame.height;
    TermCell black;
    black.fg = black.bg = PictureColour(0, depth);
    std::fill(grid.cells.begin(), grid.cells.end(), black);
    grid.cursor_shown = false;
    if (width <= 0 || rows <= 0 || frame.rgb.size() < static_cast<size_t>(frame.width) * frame.height) return place;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            TermCell& cell = grid.At(place.column + x, place.row + y);
            cell.ch = kUpperHalfBlock;
            cell.fg = PictureColour(MeanColour(frame, x, 2 * y, width, 2 * rows), depth);
            cell.bg = PictureColour(MeanColour(frame, x, 2 * y + 1, width, 2 * rows), depth);
        }
    }
    return place;
}

void DrawTooSmall(int needed_columns, int needed_rows, TermGrid& grid) {
    std::fill(grid.cells.begin(), grid.cells.end(), TermCell{});
    grid.cursor_shown = false;
    if (grid.columns <= 0 || grid.rows <= 0) return;
    // In the programs' own language first, the English under it.
    const std::u32string hungarian = U"Ehhez a programhoz legalább " + Size(needed_columns, needed_rows) +
                                     U" karakteres terminál kell, ez csak " + Size(grid.columns, grid.rows) +
                                     U" karakteres. Nagyítsd meg a folytatáshoz, vagy nyomj Esc-et a kilépéshez.";
    const std::u32string english = U"This program needs a terminal of at least " + Size(needed_columns, needed_rows) +
                                   U" characters; this one has " + Size(grid.columns, grid.rows) +
                                   U". Make it larger to go on, or press Esc to leave.";
    std::vector<std::u32string> lines = WrapWords(hungarian, grid.columns);
    lines.emplace_back();
    for (std::u32string& line : WrapWords(english, grid.columns)) lines.push_back(std::move(line));
    const int shown = std::min(static_cast<int>(lines.size()), grid.rows);
    const int top = (grid.rows - shown) / 2;
    for (int i = 0; i < shown; ++i) {
        const std::u32string& line = lines[static_cast<size_t>(i)];
        const int left = (grid.columns - static_cast<int>(line.size())) / 2;
        for (size_t k = 0; k < line.size(); ++k) grid.At(left + static_cast<int>(k), top + i).ch = line[k];
    }
}

void CellToFramePixel(const FramePlacement& placement, int column, int row, int& x_px, int& y_px) {
    const int c = std::clamp(column - placement.column, 0, std::max(placement.columns - 1, 0));
    const int r = std::clamp(row - placement.row, 0, std::max(placement.rows - 1, 0));
    const int columns = std::max(placement.columns, 1), rows = std::max(placement.rows, 1);
    x_px = (2 * c + 1) * placement.frame_width / (2 * columns);
    y_px = (2 * r + 1) * placement.frame_height / (2 * rows);
}

namespace {

struct Lab {
    float l = 0, a = 0, b = 0;
};

// CIE L*a*b* of an sRGB colour (D65 white): distances in it follow what the eye sees, so a dark
// brown finds the nearest brownish entry rather than the grey an RGB distance picks.
Lab ToLab(uint32_t rgb) {
    const auto linear = [](uint32_t c) {
        const float v = static_cast<float>(c & 0xFF) / 255.0f;
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    const float r = linear(rgb >> 16), g = linear(rgb >> 8), b = linear(rgb);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

float LabDistance(const Lab& p, const Lab& q) {
    return (p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
}

// Entries 16..255 of the xterm palette: the 6x6x6 cube, then 24 greys.
uint32_t Palette256Rgb(int entry) {
    static constexpr std::array<uint32_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
    if (entry >= 232) {
        const uint32_t v = static_cast<uint32_t>(8 + 10 * (entry - 232));
        return v << 16 | v << 8 | v;
    }
    const int i = entry - 16;
    return kLevels[i / 36] << 16 | kLevels[i / 6 % 6] << 8 | kLevels[i % 6];
}

uint32_t ColourRgb(const TermColour& c) {
    switch (c.kind) {
    case TermColourKind::Ansi: return kAnsiRgb[c.value & 15];
    case TermColourKind::Rgb: return c.value;
    case TermColourKind::Palette256: return c.value < 16 ? kAnsiRgb[c.value] : Palette256Rgb(static_cast<int>(c.value & 0xFF));
    case TermColourKind::Default: break;
    }
    return 0xAAAAAA;
}

}  // namespace

uint8_t NearestPalette256(uint32_t rgb) {
    static const std::array<Lab, 240> kEntries = [] {
        std::array<Lab, 240> entries{};
        for (int e = 16; e < 256; ++e) entries[static_cast<size_t>(e - 16)] = ToLab(Palette256Rgb(e));
        return entries;
    }();
    const Lab wanted = ToLab(rgb);
    size_t best = 0;
    for (size_t e = 1; e < kEntries.size(); ++e) {
        if (LabDistance(wanted, kEntries[e]) < LabDistance(wanted, kEntries[best])) best = e;
    }
    return static_cast<uint8_t>(16 + best);
}

std::string GridUpdate(const TermGrid& shown, const TermGrid& wanted, const TermOutput& output) {
    std::string out;
    const bool whole = shown.columns != wanted.columns || shown.rows != wanted.rows;
    if (whole) out += "\x1b[0m\x1b[2J";
    bool any = false;
    bool have_style = false;
    TermCell style;
    int at_column = -1, at_row = -1;
    for (int row = 0; row < wanted.rows; ++row) {
        for (int column = 0; column < wanted.columns; ++column) {
            const TermCell& cell = wanted.At(column, row);
            if (!whole && cell == shown.At(column, row)) continue;
            if (!any && !whole && shown.cursor_shown) out += "\x1b[?25l";
            any = true;
            if (at_row != row || at_column != column) AppendMove(out, column, row);
            if (!have_style || !SameStyle(style, cell)) {
                AppendStyle(out, cell, output);
                style = cell;
                have_style = true;
            }
            AppendTerminalChar(out, cell.ch, output.charset);
            at_row = row;
            at_column = column + 1;
            // Past the last column the terminal's cursor stands still, waiting to wrap.
            if (at_column >= wanted.columns) at_row = -1;
        }
    }
    const bool cursor_moved = shown.cursor_column != wanted.cursor_column || shown.cursor_row != wanted.cursor_row;
    if (wanted.cursor_shown) {
        if (whole || any || !shown.cursor_shown || cursor_moved) {
            AppendMove(out, wanted.cursor_column, wanted.cursor_row);
            out += "\x1b[?25h";
        }
    } else if (whole || shown.cursor_shown) {
        out += "\x1b[?25l";
    }
    // Terminals that know synchronized output show the change at once, without tearing.
    if (!out.empty() && output.synchronized) out = "\x1b[?2026h" + out + "\x1b[?2026l";
    return out;
}
